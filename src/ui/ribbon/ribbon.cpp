/*
 * Builds and drives the ribbon bar. Sections sit on a content widget that is moved horizontally
 * inside a canvas, with an arrow button at either end. Sections and separators are appended in
 * order, and controls join a section's row through the row widget stored as a property on that
 * section. Each button's pressed, hovered and disabled flags live on the button and are turned
 * into a background color by show_resting_or_hover. The ribbon tracks one open pop-up together
 * with the button that opened it, and defers to the floating pop-ups, which can swallow a press
 * and its release. One event filter on the content, the canvas, the controls and the pop-up
 * remeasures scrolling, routes Tab and forgets hidden menus.
 */
#include "ui/ribbon/ribbon.h"

#include <QAbstractItemView>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "core/app/popup_placement.h"
#include "core/app/ribbon_label_fit.h"
#include "core/localization/localization_manager.h"
#include "core/model/json_read.h"
#include "ui/app/floating_popups.h"
#include "ui/app/localized_widgets.h"
#include "ui/app/work_area.h"
#include "ui/icons/ribbon_icon_painter.h"
#include "ui/language/language_fonts.h"
#include "ui/ribbon/filter_field.h"

namespace vantrelle {

namespace {

// Pixel spacings of sections and separators. A separator is a 1-pixel line SEPARATOR_HEIGHT tall,
// placed SEPARATOR_SPACE_X from each side of its holder.
constexpr int SECTION_SPACE_BEFORE = 7;
constexpr int SECTION_MARGIN_Y = 4;
constexpr int SECTION_CONTROLS_TOP = 6;
constexpr int SECTION_TITLE_BOTTOM = 1;
constexpr int SEPARATOR_HEIGHT = 106;
constexpr int SEPARATOR_SPACE_X = 7;
constexpr int SEPARATOR_SPACE_Y = 6;
constexpr int CHECK_BOX_ROWS_TOP = 7;
// The scrollable area is a little taller than the buttons, as the bar is.
constexpr int RIBBON_SCROLL_AREA_EXTRA_HEIGHT = 36;

// The controls row of a section, kept as a property so callers only handle the section widget.
constexpr char SECTION_ROW_PROPERTY[] = "vantrelle_section_row";

// Returns null for a widget not made by create_option_section; callers then add nothing to any
// row.
QHBoxLayout* section_row(QWidget* section) {
    auto* row = section->property(SECTION_ROW_PROPERTY).value<QWidget*>();
    return row != nullptr ? qobject_cast<QHBoxLayout*>(row->layout()) : nullptr;
}

void set_window_color(QWidget* widget, const QColor& color) {
    QPalette colors = widget->palette();
    colors.setColor(QPalette::Window, color);
    widget->setPalette(colors);
}

// All three text roles are set, so labels, check boxes and buttons all take the one color.
void set_text_color(QWidget* widget, const QColor& color) {
    QPalette colors = widget->palette();
    colors.setColor(QPalette::WindowText, color);
    colors.setColor(QPalette::Text, color);
    colors.setColor(QPalette::ButtonText, color);
    widget->setPalette(colors);
}

// A label that toggles its check box when clicked, as the box itself would.
class CheckBoxLabel : public QLabel {
public:
    CheckBoxLabel(QCheckBox* box, QWidget* parent) : QLabel(parent), box_(box) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The box toggles only on a left release inside the label, as a click on the box would;
        // toggle() emits toggled, so the box's callback runs too.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            box_->toggle();
        }
        QLabel::mouseReleaseEvent(event);
    }

private:
    QCheckBox* box_;
};

}  // namespace

Ribbon::Ribbon(RibbonContext context, QWidget* parent)
    : QFrame(parent),
      context_(std::move(context)),
      icon_images_(context_.ribbon_icons_dir),
      bar_color_(qcolor(OPTIONS_TOPIC_BG)) {
    // The bar's Window color is set before any section exists; sections are transparent and show
    // it through.
    setFixedHeight(OPTIONS_BAR_HEIGHT);
    setAutoFillBackground(true);
    set_window_color(this, bar_color_);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The arrows start hidden and take no focus, so clicking one leaves the keyboard focus where
    // it was.
    const auto make_scroll_button = [this](const QString& arrow, int step) {
        auto* button = new QPushButton(arrow, this);
        button->setFont(interface_font(16, true));
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedWidth(RIBBON_SCROLL_BUTTON_WIDTH);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: %2; border: none; }"
                           "QPushButton:hover { background: %3; }"
                           "QPushButton:pressed { color: #ffffff; }")
                .arg(to_qstring(RIBBON_SCROLL_BUTTON_BG), to_qstring(RIBBON_SCROLL_BUTTON_TEXT),
                     to_qstring(OPTION_BUTTON_HOVER_BG)));
        button->hide();
        connect(button, &QPushButton::clicked, this, [this, step] { scroll_ribbon_by(step); });
        return button;
    };
    // A negative step scrolls toward the start; scroll_ribbon_by leaves clamping to
    // update_ribbon_scroll_controls.
    left_scroll_ = make_scroll_button(QStringLiteral("◀"), -RIBBON_SCROLL_STEP);
    right_scroll_ = make_scroll_button(QStringLiteral("▶"), RIBBON_SCROLL_STEP);
    canvas_ = new QWidget(this);
    canvas_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The canvas's resizes and the content's layout requests both reach eventFilter and are
    // remeasured there.
    canvas_->installEventFilter(this);
    layout->addWidget(left_scroll_);
    layout->addWidget(canvas_, 1);
    layout->addWidget(right_scroll_);

    // The content is a child of the canvas but not in any layout, so it can be wider than the
    // canvas and is moved by hand.
    content_ = new QWidget(canvas_);
    auto* content_layout = new QHBoxLayout(content_);
    content_layout->setContentsMargins(0, 0, 0, 0);
    content_layout->setSpacing(0);
    // SetFixedSize makes the content's size follow its sections, which is the width the scroll
    // controls measure.
    content_layout->setSizeConstraint(QLayout::SetFixedSize);
    content_->installEventFilter(this);
}

Ribbon::~Ribbon() = default;

QString Ribbon::translate(const std::string& key) const {
    // Without a localizer the key itself is shown as the text.
    if (context_.localizer == nullptr) {
        return to_qstring(key);
    }
    return to_qstring(context_.localizer->translate(key));
}

// Each section is preceded by SECTION_SPACE_BEFORE pixels. The controls row sits at the top and
// the title at the bottom, with a stretch between them; the top margin is 4 + 6 = 10 pixels and
// the bottom margin 4 + 1 = 5.
QWidget* Ribbon::create_option_section(const std::string& title_key) {
    auto* content_layout = qobject_cast<QHBoxLayout*>(content_->layout());
    content_layout->addSpacing(SECTION_SPACE_BEFORE);
    auto* section = new QWidget(content_);
    section->setFixedHeight(OPTIONS_BAR_HEIGHT);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, SECTION_MARGIN_Y + SECTION_CONTROLS_TOP, 0,
                               SECTION_MARGIN_Y + SECTION_TITLE_BOTTOM);
    layout->setSpacing(0);
    auto* row = new QWidget(section);
    auto* row_layout = new QHBoxLayout(row);
    row_layout->setContentsMargins(0, 0, 0, 0);
    row_layout->setSpacing(0);
    layout->addWidget(row, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addStretch(1);
    auto* title = new QLabel(translate(title_key), section);
    title->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    title->setFont(interface_font(8));
    set_text_color(title, qcolor(OPTION_SECTION_TITLE_COLOR));
    layout->addWidget(title, 0, Qt::AlignHCenter | Qt::AlignBottom);
    // Registered titles are retranslated when the language changes.
    if (context_.localized_widgets != nullptr) {
        context_.localized_widgets->register_localized_widget(title, title_key,
                                                              LocalizedFontRole::SectionUi);
    }
    section->setProperty(SECTION_ROW_PROPERTY, QVariant::fromValue<QWidget*>(row));
    content_layout->addWidget(section, 0, Qt::AlignTop);
    // last_section_ always names the most recently created section.
    last_section_ = section;
    return section;
}

void Ribbon::create_option_separator() {
    auto* content_layout = qobject_cast<QHBoxLayout*>(content_->layout());
    auto* holder = new QWidget(content_);
    // The holder is 2 * 7 + 1 = 15 pixels wide, with the 1-pixel line in its middle.
    holder->setFixedSize(2 * SEPARATOR_SPACE_X + 1, OPTIONS_BAR_HEIGHT);
    auto* line = new QFrame(holder);
    line->setGeometry(SEPARATOR_SPACE_X, SEPARATOR_SPACE_Y, 1, SEPARATOR_HEIGHT);
    line->setAutoFillBackground(true);
    set_window_color(line, qcolor(OPTION_SEPARATOR_BG));
    content_layout->addWidget(holder, 0, Qt::AlignTop);
}

void Ribbon::add_section_control(QWidget* section, QWidget* control, int space_before) {
    QHBoxLayout* row = section_row(section);
    if (row == nullptr) {
        return;
    }
    // A negative space_before means the default RIBBON_BUTTON_GAP between controls; the first
    // control of a row gets leading space only when space_before is positive.
    if (row->count() > 0) {
        row->addSpacing(space_before < 0 ? RIBBON_BUTTON_GAP : space_before);
    } else if (space_before > 0) {
        row->addSpacing(space_before);
    }
    row->addWidget(control, 0, Qt::AlignVCenter);
    // Controls added here send their Tab presses to eventFilter.
    route_tab(control);
}

RibbonButton* Ribbon::create_ribbon_button(QWidget* section, std::string label_key,
                                           QString icon_name, std::function<void()> command,
                                           int width, bool toggle, bool localized) {
    auto* button = new RibbonButton(*this, section, label_key, std::move(icon_name),
                                    std::move(command), width, toggle);
    // The resting color is set before the first paint, so later hover and press changes have a
    // color to return to.
    button->current_button_bg = bar_color_;
    button->show_color(bar_color_);
    button->label()->setText(translate(label_key));
    fit_ribbon_button_label(button);
    // On a language change the label is refitted; the QPointer skips the refit once the button has
    // been deleted.
    if (localized && context_.localized_widgets != nullptr) {
        context_.localized_widgets->register_localized_widget(
            button->label(), label_key, LocalizedFontRole::None,
            [this, target = QPointer<RibbonButton>(button)] {
                if (!target.isNull()) {
                    fit_ribbon_button_label(target);
                }
            });
    }
    QHBoxLayout* row = section_row(section);
    if (row != nullptr) {
        // Buttons are aligned to the top of the row, whereas other controls are centred
        // vertically, and buttons are not routed for Tab here.
        if (row->count() > 0) {
            row->addSpacing(RIBBON_BUTTON_GAP);
        }
        row->addWidget(button, 0, Qt::AlignTop);
    }
    // buttons_ holds every button for lookup by label key, for hover handling, for theming and for
    // icon refreshes.
    buttons_.push_back(button);
    return button;
}

QWidget* Ribbon::create_check_box_rows(QWidget* section, int width, int space_before) {
    auto* rows = new QWidget(section);
    if (width > 0) {
        rows->setFixedWidth(width);
    }
    rows->setFixedHeight(RIBBON_BUTTON_HEIGHT);
    auto* grid = new QGridLayout(rows);
    grid->setContentsMargins(0, CHECK_BOX_ROWS_TOP, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QHBoxLayout* row = section_row(section);
    if (row != nullptr) {
        // Unlike add_section_control, a space_before given for the first control of the row is not
        // added.
        if (row->count() > 0) {
            row->addSpacing(space_before < 0 ? RIBBON_BUTTON_GAP : space_before);
        }
        row->addWidget(rows, 0, Qt::AlignTop);
    }
    return rows;
}

QCheckBox* Ribbon::create_view_toggle_checkbox(QWidget* rows, const std::string& label_key,
                                               bool checked, std::function<void(bool)> on_toggle,
                                               bool small_ui) {
    auto* grid = qobject_cast<QGridLayout*>(rows->layout());
    auto* box = new QCheckBox(rows);
    box->setChecked(checked);
    box->setCursor(Qt::PointingHandCursor);
    box->setFocusPolicy(Qt::ClickFocus);
    QPalette colors = box->palette();
    colors.setColor(QPalette::Base, qcolor(CHECKBOX_INDICATOR_BG));
    colors.setColor(QPalette::Window, qcolor(CHECKBOX_INDICATOR_BG));
    colors.setColor(QPalette::Text, qcolor(OPTION_LABEL_COLOR));
    box->setPalette(colors);
    auto* label = new CheckBoxLabel(box, rows);
    label->setText(translate(label_key));
    // Without a localizer the label fonts fall back to those for "en".
    const std::string& code =
        context_.localizer != nullptr ? context_.localizer->current_language() : std::string("en");
    label->setFont(ribbon_label_font(code, ribbon_label_font_size(code), true));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    set_text_color(label, qcolor(OPTION_LABEL_COLOR));
    // An empty QGridLayout still reports one row, so the first pair goes to row 0 and each later
    // pair to a new row below. For example, an empty grid has rowCount 1 and count 0, giving row
    // 0; after one pair rowCount is 1 and count is 2, giving row 1.
    const int row_index = grid->rowCount() == 1 && grid->count() == 0 ? 0 : grid->rowCount();
    grid->addWidget(label, row_index, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(box, row_index, 1, Qt::AlignLeft | Qt::AlignVCenter);
    if (on_toggle) {
        connect(box, &QCheckBox::toggled, this,
                [callback = std::move(on_toggle)](bool value) { callback(value); });
    }
    // The label is registered so it is retranslated, with the small font role only when small_ui
    // is set.
    if (context_.localized_widgets != nullptr) {
        context_.localized_widgets->register_localized_widget(
            label, label_key, small_ui ? LocalizedFontRole::SmallUi : LocalizedFontRole::None);
    }
    route_tab(box);
    return box;
}

QComboBox* Ribbon::create_dropdown(QWidget* section, int characters) {
    auto* combo = new QComboBox(section);
    combo->setFont(interface_font(9, true));
    combo->setCursor(Qt::PointingHandCursor);
    combo->setFocusPolicy(Qt::ClickFocus);
    const QFontMetrics metrics(combo->font());
    // The extra 28 pixels match the 16-pixel drop-down plus the 6-pixel padding on each side.
    combo->setFixedWidth(metrics.averageCharWidth() * characters + 28);
    const QString style =
        QStringLiteral(
            "QComboBox { background: %1; color: %2; border: none; padding: 3px 6px; }"
            "QComboBox:hover, QComboBox:on { background: %3; color: #ffffff; }"
            "QComboBox::drop-down { border: none; width: 16px; }"
            "QComboBox QAbstractItemView { background: %1; color: %2; border: none;"
            " selection-background-color: %3; selection-color: #ffffff; outline: none; }")
            .arg(to_qstring(OPTION_DROPDOWN_BG), to_qstring(OPTION_LABEL_COLOR),
                 to_qstring(OPTION_DROPDOWN_ACTIVE_BG));
    combo->setStyleSheet(style);
    add_section_control(section, combo);
    return combo;
}

FilterField* Ribbon::create_filter_field(QWidget* section) {
    auto* field = new FilterField(section);
    field->set_placeholder_word(translate("filter"));
    // The clear button follows the entry with a fixed 4-pixel gap.
    add_section_control(section, field);
    add_section_control(section, field->clear_button(), 4);
    return field;
}

void Ribbon::route_tab(QWidget* control) {
    // The filter only forwards the control's events; eventFilter decides what happens to its Tab
    // presses.
    control->installEventFilter(this);
}

// A linear search that returns the first button with the key, or null when there is none.
RibbonButton* Ribbon::button(std::string_view label_key) const {
    for (RibbonButton* candidate : buttons_) {
        if (candidate->label_key == label_key) {
            return candidate;
        }
    }
    return nullptr;
}

void Ribbon::fit_ribbon_button_label(RibbonButton* button) {
    QLabel* label = button->label();
    const int available = get_ribbon_label_available_width(button->button_width);
    const std::string code =
        context_.localizer != nullptr ? context_.localizer->current_language() : "en";
    int points = ribbon_label_font_size(code);
    // Languages with their own ribbon label font keep a fixed size; all others shrink until each
    // word of the label fits the available width.
    if (!uses_language_ribbon_label_font(code)) {
        points = fit_ribbon_label_point_size(
            label->text(), available, [&code](const QString& word, int size) {
                return QFontMetrics(ribbon_label_font(code, size, true)).horizontalAdvance(word);
            });
    }
    const QFont font = ribbon_label_font(code, points, true);
    label->setFont(font);
    label->setFixedWidth(available);
    // At most three lines; longer labels are cut rather than pushing the button taller. The
    // height is the wrapped text's own: the button's layout would otherwise size the label by its
    // unwrapped hint, and cut the second line of scripts whose lines are taller (Devanagari).
    const int three_lines = QFontMetrics(font).lineSpacing() * 3;
    label->setMaximumHeight(three_lines);
    // The minimum height is the wrapped text's height for the available width, capped at three
    // lines.
    label->setMinimumHeight(std::min(label->heightForWidth(available), three_lines));
}

void Ribbon::draw_option_icon(QPainter& painter, RibbonButton& button) {
    const QString& name = button.icon_name;
    if (name.isEmpty()) {
        return;
    }
    const bool disabled = button.is_disabled;
    // The language icon is drawn by the context's callback when there is one; without one it falls
    // through to the drawn shapes.
    if (name == u"language" && context_.draw_language_flag) {
        context_.draw_language_flag(painter);
        return;
    }
    // The flag and the team circle change with the project, so they are always drawn.
    if (name != u"language" && name != u"team_tag_icon") {
        // Cached images come in enabled and disabled forms; a null image falls through to drawing.
        const QImage& image = icon_images_.image(name, disabled);
        if (!image.isNull()) {
            painter.drawImage(QPoint((RIBBON_ICON_WIDTH - image.width()) / 2,
                                     (RIBBON_ICON_HEIGHT - image.height()) / 2),
                              image);
            return;
        }
    }
    const QColor team_color =
        context_.team_icon_color ? context_.team_icon_color() : qcolor(OPTION_LABEL_COLOR);
    // The team icon is always drawn as shapes, with the disabled flag passed along; other disabled
    // icons without an image are rendered whole and drawn at the origin.
    if (!disabled || name == u"team_tag_icon") {
        draw_option_icon_shapes(painter, name, team_color, disabled);
        return;
    }
    const QImage drawn = render_option_icon(name, team_color, true);
    if (!drawn.isNull()) {
        painter.drawImage(QPoint(0, 0), drawn);
    }
}

// Repaints every button's icon canvas, so icons that depend on the project are redrawn.
void Ribbon::refresh_icons() {
    for (RibbonButton* button : buttons_) {
        button->icon_canvas()->update();
    }
}

// Pressed wins over hovered, and hover shows only on enabled buttons; otherwise the button shows
// its resting color.
void Ribbon::show_resting_or_hover(RibbonButton* button) {
    if (button->is_pressed) {
        set_ribbon_button_visual(button, qcolor(OPTION_BUTTON_PRESSED_BG));
    } else if (button->is_hovered && !button->is_disabled) {
        set_ribbon_button_visual(button, qcolor(OPTION_BUTTON_HOVER_BG));
    } else {
        set_ribbon_button_visual(button, button->current_button_bg);
    }
}

void Ribbon::set_ribbon_button_visual(RibbonButton* button, const QColor& color) {
    // The icon and label are transparent, so coloring the frame colors the whole button.
    button->show_color(color);
}

// A pressed or hovered button keeps that color until its state ends, and then shows the new
// resting color.
void Ribbon::set_ribbon_button_resting_color(RibbonButton* button, const QColor& color) {
    button->current_button_bg = color;
    show_resting_or_hover(button);
}

void Ribbon::on_ribbon_button_enter(RibbonButton* button) {
    if (button->is_disabled) {
        return;
    }
    // At most one button is shown hovered: any other still waiting on its leave timer is cleared
    // at once.
    for (RibbonButton* other : buttons_) {
        if (other != button && other->is_hovered) {
            other->is_hovered = false;
            show_resting_or_hover(other);
        }
    }
    button->is_hovered = true;
    show_resting_or_hover(button);
}

void Ribbon::on_ribbon_button_leave(RibbonButton* button) {
    // The timer belongs to the button, so it never fires after the button is gone, and the pointer
    // is tested again when it fires.
    QTimer::singleShot(RIBBON_BUTTON_LEAVE_DELAY_MS, button, [this, button] {
        if (!button->underMouse() && button->is_hovered) {
            button->is_hovered = false;
            show_resting_or_hover(button);
        }
    });
}

void Ribbon::leaveEvent(QEvent* event) {
    // After the bar-wide delay every hover is cleared, unless the pointer has come back onto the
    // bar.
    QTimer::singleShot(OPTIONS_BAR_LEAVE_DELAY_MS, this, [this] {
        if (underMouse()) {
            return;
        }
        for (RibbonButton* button : buttons_) {
            if (button->is_hovered) {
                button->is_hovered = false;
                show_resting_or_hover(button);
            }
        }
    });
    QFrame::leaveEvent(event);
}

void Ribbon::drop_hover(RibbonButton* button) {
    // Clears only the flag; the caller's finish_release repaints the button.
    button->is_hovered = false;
}

void Ribbon::finish_release(RibbonButton* button) {
    // A button whose pop-up is open stays pressed; clear_ribbon_popup releases it when the pop-up
    // goes.
    if (active_popup_button_ == button && !active_popup_.isNull()) {
        return;  // stays pressed while its pop-up is open
    }
    button->is_pressed = false;
    show_resting_or_hover(button);
}

void Ribbon::press_option_icon_button(RibbonButton* button) {
    if (button->is_disabled) {
        return;
    }
    FloatingPopups* popups = context_.floating_popups;
    if (popups != nullptr) {
        // While the ribbon is suppressed the press is swallowed and its release marked to be
        // swallowed too; with a floating pop-up open the button still shows pressed, but its
        // release runs no command.
        if (popups->is_ribbon_suppressed()) {
            popups->suppress_next_ribbon_release = true;
            return;
        }
        if (popups->active_floating_popup() != nullptr) {
            popups->suppress_next_ribbon_release = true;
        }
    }
    button->is_pressed = true;
    set_ribbon_button_visual(button, qcolor(OPTION_BUTTON_PRESSED_BG));
}

void Ribbon::release_option_icon_button(RibbonButton* button, bool pointer_inside) {
    if (button->is_disabled) {
        return;
    }
    FloatingPopups* popups = context_.floating_popups;
    // The checks run in order: a swallowed release, a release outside the button, an open floating
    // pop-up, a second click on this button's own menu, and only then the command.
    if (popups != nullptr &&
        (popups->is_ribbon_suppressed() || popups->suppress_next_ribbon_release)) {
        popups->suppress_next_ribbon_release = false;
        drop_hover(button);
        finish_release(button);
        return;
    }
    if (!pointer_inside) {
        drop_hover(button);
        finish_release(button);
        return;
    }
    if (popups != nullptr && popups->active_floating_popup() != nullptr) {
        popups->close_active_floating_popup();
        drop_hover(button);
        finish_release(button);
        return;
    }
    if (!active_popup_.isNull() && active_popup_button_ == button) {
        // A second click on a menu button closes its menu.
        close_active_ribbon_popup();
        finish_release(button);
        return;
    }
    // Any other ribbon pop-up is closed before the command runs, so a command that opens a menu
    // starts with none open.
    close_active_ribbon_popup();
    // The button is shown released even when the command fails; the failure itself is reported
    // by the event loop's handler.
    struct ReleaseOnExit {
        Ribbon* ribbon;
        QPointer<RibbonButton> button;
        ~ReleaseOnExit() {
            if (!button.isNull()) {
                ribbon->finish_release(button);
            }
        }
    } release_on_exit{this, button};
    if (button->command) {
        button->command();
    }
}

void Ribbon::set_ribbon_button_disabled(RibbonButton* button, bool disabled) {
    button->is_disabled = disabled;
    // The pressed and hovered flags are reset so the button shows its new resting color at once,
    // and the icon canvas is repainted for its disabled or enabled image.
    button->is_pressed = false;
    button->is_hovered = false;
    button->current_button_bg = disabled ? qcolor(OPTION_DISABLED_BG) : bar_color_;
    button->set_label_color(qcolor(disabled ? OPTION_DISABLED_LABEL : OPTION_LABEL_COLOR));
    show_resting_or_hover(button);
    button->icon_canvas()->update();
}

void Ribbon::register_ribbon_popup(QWidget* popup, RibbonButton* button) {
    if (popup == nullptr) {
        return;
    }
    // Registering a different pop-up closes the one already open; registering the same one again
    // keeps it.
    if (!active_popup_.isNull() && active_popup_ != popup) {
        close_active_ribbon_popup();
    }
    active_popup_ = popup;
    active_popup_button_ = button;
    if (button != nullptr) {
        button->is_pressed = true;
        set_ribbon_button_visual(button, qcolor(OPTION_BUTTON_PRESSED_BG));
    }
    // A widget tells of its end before the pointers to it are cleared, so the pointer is
    // compared, not tested for null: otherwise the button would stay pressed for good.
    connect(popup, &QObject::destroyed, this, [this, popup] {
        if (active_popup_.isNull() || active_popup_.data() == popup) {
            clear_ribbon_popup();
        }
    });
    // The filter lets a Hide of the pop-up start the delayed close, and exempts the pop-up's own
    // Tab presses from the ribbon's Tab routing.
    popup->installEventFilter(this);
}

void Ribbon::clear_ribbon_popup() {
    // The button is copied before both pointers are cleared; toggle buttons keep their pressed
    // state after their pop-up goes.
    QPointer<RibbonButton> button = active_popup_button_;
    active_popup_.clear();
    active_popup_button_.clear();
    if (!button.isNull() && !button->is_toggle) {
        button->is_pressed = false;
        show_resting_or_hover(button);
    }
    if (context_.restore_focus) {
        // Focus is restored on the next turn of the event loop, after the pop-up has finished
        // closing.
        QTimer::singleShot(0, this, [this] {
            if (context_.restore_focus) {
                context_.restore_focus();
            }
        });
    }
}

void Ribbon::close_active_ribbon_popup() {
    // Closing a ribbon pop-up also closes any floating pop-up.
    if (context_.floating_popups != nullptr) {
        context_.floating_popups->close_active_floating_popup();
    }
    QWidget* popup = active_popup_.data();
    if (popup == nullptr) {
        active_popup_button_.clear();
        return;
    }
    // The filter is removed and the pointer cleared before hide(), so the Hide does not start the
    // delayed close a second time.
    popup->removeEventFilter(this);
    clear_ribbon_popup();
    popup->hide();
    popup->deleteLater();
}

void Ribbon::position_popup_below_ribbon(QWidget* popup, QWidget* anchor) {
    if (popup == nullptr) {
        return;
    }
    // A pop-up not shown yet and never sized has only its hint to go by.
    QSize size = popup->size();
    if (!popup->isVisible() && !popup->testAttribute(Qt::WA_Resized) &&
        popup->sizeHint().isValid()) {
        size = popup->sizeHint().expandedTo(popup->minimumSize());
    }
    // The pop-up is centred under the anchor, or under the bar when there is no anchor, and its
    // top is placed at the bar's bottom edge.
    const int centre_x = anchor != nullptr ? anchor->mapToGlobal(QPoint(anchor->width() / 2, 0)).x()
                                           : mapToGlobal(QPoint(width() / 2, 0)).x();
    const int bar_bottom = mapToGlobal(QPoint(0, height())).y();
    QRect work_area = get_work_area(this);
    // Without a valid work area the pop-up is placed centred with no fitting to the screen.
    if (!work_area.isValid()) {
        popup->move(centre_x - size.width() / 2, bar_bottom);
        return;
    }
    popup->move(place_popup_below_ribbon(centre_x, bar_bottom, size, work_area));
}

void Ribbon::apply_options_bar_theme(bool people_family) {
    bar_color_ = qcolor(people_family ? OPTIONS_PEOPLE_BG : OPTIONS_TOPIC_BG);
    // Sections, rows and labels are transparent: the bar's own color shows through them.
    set_window_color(this, bar_color_);
    const QColor disabled = qcolor(OPTION_DISABLED_BG);
    const QColor filter_active = qcolor(OPTION_FILTER_ACTIVE_BG);
    // Disabled buttons take the disabled color, and pressed buttons and buttons showing the
    // filter-active color keep theirs; every other button takes the new bar color.
    for (RibbonButton* button : buttons_) {
        if (button->is_disabled) {
            button->current_button_bg = disabled;
        } else if (!button->is_pressed && button->current_button_bg.rgb() != filter_active.rgb()) {
            button->current_button_bg = bar_color_;
        }
        show_resting_or_hover(button);
    }
    // The scroll controls are updated on the next turn of the event loop, once the layout has
    // settled.
    QTimer::singleShot(0, this, [this] { update_ribbon_scroll_controls(); });
}

void Ribbon::scroll_ribbon_by(int pixels) {
    // The offset may leave its range here; update_ribbon_scroll_controls clamps it.
    scroll_offset_ += pixels;
    update_ribbon_scroll_controls();
}

void Ribbon::update_ribbon_scroll_controls() {
    const int content_width = std::max(1, content_->sizeHint().width());
    // Measured on the whole bar, not the space left beside the arrows: otherwise arrows shown for
    // a narrower window would keep themselves shown after the window grew wide enough.
    const int full_width = std::max(1, width());
    content_->resize(content_width, RIBBON_BUTTON_HEIGHT + RIBBON_SCROLL_AREA_EXTRA_HEIGHT);
    // Content that fits is centred with no arrows: 900 pixels of content in a 1000-pixel bar is
    // placed at x = 50.
    if (content_width <= full_width) {
        scroll_offset_ = 0;
        left_scroll_->hide();
        right_scroll_->hide();
        content_->move((full_width - content_width) / 2, 0);
        return;
    }
    // Which arrows show depends on the offset, and the space they take changes the offset's
    // range: settle both together.
    bool show_left = !left_scroll_->isHidden();
    bool show_right = !right_scroll_->isHidden();
    // For example, with 1200 pixels of content in a 1000-pixel bar, offset 0 and no arrows shown,
    // the first round finds a maximum offset of 200, so only the right arrow should show. The
    // second round shrinks the viewport by one arrow width, leaves the flags unchanged and stops.
    // The rounds are capped at four.
    for (int round = 0; round < 4; ++round) {
        const int viewport =
            std::max(1, full_width - RIBBON_SCROLL_BUTTON_WIDTH *
                                         ((show_left ? 1 : 0) + (show_right ? 1 : 0)));
        const int max_offset = std::max(0, content_width - viewport);
        scroll_offset_ = std::clamp(scroll_offset_, 0, max_offset);
        const bool left = scroll_offset_ > 0;
        const bool right = scroll_offset_ < max_offset;
        if (left == show_left && right == show_right) {
            break;
        }
        show_left = left;
        show_right = right;
    }
    left_scroll_->setVisible(show_left);
    right_scroll_->setVisible(show_right);
    // The content moves within the canvas, which already starts after the left arrow when that
    // arrow is shown.
    content_->move(-scroll_offset_, 0);
}

void Ribbon::remeasure_content() {
    // Collapses every request made in one turn of the event loop into a single update.
    if (measure_pending_) {
        return;
    }
    measure_pending_ = true;
    QTimer::singleShot(0, this, [this] {
        measure_pending_ = false;
        update_ribbon_scroll_controls();
    });
}

void Ribbon::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    update_ribbon_scroll_controls();
}

bool Ribbon::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content_ && event->type() == QEvent::LayoutRequest) {
        remeasure_content();
    } else if (watched == canvas_ && event->type() == QEvent::Resize) {
        remeasure_content();
    } else if (event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab && context_.on_tab &&
               watched != active_popup_.data()) {
        context_.on_tab();
        return true;
    } else if (watched == active_popup_.data() && event->type() == QEvent::Hide) {
        // A menu that was dismissed without a choice is forgotten shortly after it vanished.
        QTimer::singleShot(
            RIBBON_MENU_UNMAP_DELAY_MS, this,
            [this, popup = QPointer<QWidget>(active_popup_.data())] {
                if (!popup.isNull() && popup == active_popup_ && !popup->isVisible()) {
                    close_active_ribbon_popup();
                }
            });
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace vantrelle
