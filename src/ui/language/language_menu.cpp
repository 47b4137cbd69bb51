/*
 * Builds the language menu as a frameless tool window whose body stacks one LanguageMenuRow per
 * entry of LANGUAGE_CHOICES, in that order. Each row shows its flag and its name from the shared
 * LanguageImages cache, and a tick only on the current language. Hovering swaps the row's
 * background and fetches the name image rendered on that background. A left-button release inside
 * a row passes its key to on_choose, while deactivation, focus loss and Escape go to the menu's
 * other callbacks, so closing the menu is left to whoever supplied them.
 */
#include "ui/language/language_menu.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QVBoxLayout>

#include "core/localization/language_choices.h"
#include "ui/language/language_flags.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

namespace {

constexpr int FLAG_PADDING_X = 7;
constexpr int FLAG_PADDING_Y = 4;
constexpr int NAME_PADDING = 4;
constexpr int TICK_SPACE_BEFORE = 2;
constexpr int TICK_SPACE_AFTER = 7;
constexpr int TICK_POINT_SIZE = 10;

void set_background(QWidget* widget, const QColor& color) {
    // Without auto-fill the palette's Window color is never painted and the widget shows its
    // parent's color instead.
    widget->setAutoFillBackground(true);
    QPalette colors = widget->palette();
    colors.setColor(QPalette::Window, color);
    widget->setPalette(colors);
}

// A part of a row: the pointer goes through it to the row.
QLabel* row_part(QWidget* row) {
    auto* label = new QLabel(row);
    // Enter, leave and release events then reach the row itself, so hover and click work over the
    // whole row, flag and tick included.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

}  // namespace

LanguageMenuRow::LanguageMenuRow(std::string language, bool current, LanguageImages& images,
                                 std::function<void(const std::string&)> on_choose, QWidget* parent)
    : QWidget(parent),
      language_(std::move(language)),
      images_(images),
      on_choose_(std::move(on_choose)) {
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    flag_ = row_part(this);
    // The flag is made once per key in images and reused by every menu built from the same cache.
    flag_->setPixmap(QPixmap::fromImage(images_.get_language_flag_image(language_)));
    flag_->setContentsMargins(FLAG_PADDING_X, FLAG_PADDING_Y, FLAG_PADDING_X, FLAG_PADDING_Y);
    layout->addWidget(flag_);

    name_ = row_part(this);
    name_->setContentsMargins(NAME_PADDING, NAME_PADDING, NAME_PADDING, NAME_PADDING);
    name_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Stretch 1 gives the name all the spare width, which pushes the tick to the row's right edge.
    layout->addWidget(name_, 1);

    // Only the current row gets a tick label, so tick_ stays null in the others and is_current()
    // reads exactly that.
    if (current) {
        tick_ = row_part(this);
        QFont font(to_qstring(INTERFACE_FONT_FAMILY), TICK_POINT_SIZE);
        font.setBold(true);
        tick_->setFont(font);
        tick_->setText(QStringLiteral("✓"));
        tick_->setAlignment(Qt::AlignCenter);
        QPalette colors = tick_->palette();
        colors.setColor(QPalette::WindowText, Qt::white);
        tick_->setPalette(colors);
        // Two characters wide.
        tick_->setFixedWidth(QFontMetrics(font).horizontalAdvance(QStringLiteral("✓✓")));
        layout->addSpacing(TICK_SPACE_BEFORE);
        layout->addWidget(tick_);
        layout->addSpacing(TICK_SPACE_AFTER);
    }
    // Gives the row its idle background and its first name image; name_ has no pixmap before this
    // call.
    set_hovered(false);
}

void LanguageMenuRow::set_hovered(bool hovered) {
    hovered_ = hovered;
    const QColor background = qcolor(hovered ? LANGUAGE_MENU_HOVER_BG : LANGUAGE_MENU_BG);
    // The parts are transparent: the row's color is theirs.
    set_background(this, background);
    // Label images are cached by key and background color, so after the first hover, swapping
    // between the two colors only looks up images already made.
    name_->setPixmap(QPixmap::fromImage(images_.get_language_label_image(language_, background)));
}

void LanguageMenuRow::enterEvent(QEnterEvent* event) {
    set_hovered(true);
    QWidget::enterEvent(event);
}

void LanguageMenuRow::leaveEvent(QEvent* event) {
    set_hovered(false);
    QWidget::leaveEvent(event);
}

void LanguageMenuRow::mouseReleaseEvent(QMouseEvent* event) {
    // The position is tested against rect(): a press that is dragged out of the row before release
    // chooses nothing and goes to the base handler.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        on_choose_) {
        // The menu, and this row with it, is closed by the choice: copy the key first.
        const std::string language = language_;
        // The callback is copied as well, since on_choose_ belongs to the row that the choice may
        // destroy during the call.
        const auto choose = on_choose_;
        choose(language);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

LanguageMenu::LanguageMenu(const std::string& current_language, LanguageImages& images,
                           Callbacks callbacks, QWidget* parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint), callbacks_(std::move(callbacks)) {
    setObjectName(QStringLiteral("LanguageMenu"));
    // Strong focus lets the menu hold the keyboard focus, which both the Escape key and the
    // FocusOut report depend on.
    setFocusPolicy(Qt::StrongFocus);
    set_background(this, qcolor(LANGUAGE_MENU_FRAME));
    auto* layout = new QVBoxLayout(this);
    // The 1-pixel frame is the window's own color around the body.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    auto* body = new QWidget(this);
    set_background(body, qcolor(LANGUAGE_MENU_BG));
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    layout->addWidget(body);
    for (const LanguageChoice& choice : LANGUAGE_CHOICES) {
        // Every row gets its own copy of on_choose; only the row whose key equals current_language
        // is marked current.
        auto* row = new LanguageMenuRow(std::string(choice.key), choice.key == current_language,
                                        images, callbacks_.on_choose, body);
        rows->addWidget(row);
        rows_.push_back(row);
    }
}

bool LanguageMenu::event(QEvent* event) {
    // Either event calls on_focus_lost, and the event is then passed on to QFrame unchanged.
    if ((event->type() == QEvent::WindowDeactivate || event->type() == QEvent::FocusOut) &&
        callbacks_.on_focus_lost) {
        callbacks_.on_focus_lost();
    }
    return QFrame::event(event);
}

void LanguageMenu::keyPressEvent(QKeyEvent* event) {
    // Escape is consumed only when on_escape is set; otherwise QFrame handles it as usual.
    if (event->key() == Qt::Key_Escape && callbacks_.on_escape) {
        callbacks_.on_escape();
        return;
    }
    QFrame::keyPressEvent(event);
}

}  // namespace vantrelle
