/*
 * Builds the common frame of the setup dialogs and the widgets their rows are made of. The
 * constructor puts a 1 px margin in frame color around a body frame that holds the title and
 * creates the rows scroll area. A derived dialog adds its own widgets and the rows area through
 * body_layout(), then calls build_footer; OK and Escape both end in the derived confirm. Rows are
 * replaced wholesale through reset_rows_widget, and the free make_ functions give labels, entries,
 * buttons and delete marks one consistent font and palette or style sheet.
 */
#include "ui/workspace/setup_dialog.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "ui/app/work_area.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

namespace {

constexpr int TITLE_POINT_SIZE = 11;
constexpr int HEADER_POINT_SIZE = 8;
constexpr int FOOTER_POINT_SIZE = 9;
// Spacing between the Add and OK buttons.
constexpr int FOOTER_GAP = 8;

void fill(QWidget* widget, std::string_view color) {
    // Without auto-fill, a plain QWidget or QFrame does not paint its Window palette color, and
    // the color set below would not show.
    widget->setAutoFillBackground(true);
    QPalette colors = widget->palette();
    colors.setColor(QPalette::Window, qcolor(color));
    widget->setPalette(colors);
}

}  // namespace

SetupDialog::SetupDialog(QWidget* parent, const QString& title, int pad_x, int pad_y)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);
    fill(this, SETUP_FRAME_COLOR);
    auto* outer = new QVBoxLayout(this);
    // The 1 px margin lets the frame color show around the body as a border.
    outer->setContentsMargins(1, 1, 1, 1);
    // With a fixed size constraint the dialog follows its layout's size hint, so each setFixedSize
    // on the rows area resizes the whole dialog.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto* body = new QFrame(this);
    fill(body, SETUP_BODY_COLOR);
    outer->addWidget(body);
    body_layout_ = new QVBoxLayout(body);
    body_layout_->setContentsMargins(pad_x, pad_y, pad_x, pad_y);
    body_layout_->setSpacing(8);
    title_ = make_setup_label(body, title, SETUP_TITLE_COLOR, TITLE_POINT_SIZE, true);
    body_layout_->addWidget(title_);

    // The rows area is created but not added to the layout; each dialog adds it after its own
    // content, such as the team selector.
    rows_area_ = new QScrollArea(body);
    rows_area_->setFrameShape(QFrame::NoFrame);
    rows_area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rows_area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Resizable so that the rows widget takes the area's full width.
    rows_area_->setWidgetResizable(true);
    fill(rows_area_->viewport(), SETUP_BODY_COLOR);
    // The area starts with an empty rows widget, so it always holds one.
    reset_rows_widget(rows_area_);
}

// The Add button is not connected here; each dialog connects add_button() to its own add. Calling
// this again would add a second footer and repoint add_ and ok_.
void SetupDialog::build_footer(const QString& add_text, const QString& ok_text) {
    auto* footer = new QHBoxLayout;
    footer->setSpacing(FOOTER_GAP);
    footer->addStretch(1);
    add_ = make_setup_button(this, add_text, 18, 5);
    ok_ = make_setup_button(this, ok_text, 18, 5);
    footer->addWidget(add_);
    footer->addWidget(ok_);
    footer->addStretch(1);
    body_layout_->addLayout(footer);
    connect(ok_, &QPushButton::clicked, this, [this] { confirm(); });
}

void SetupDialog::place_without_anchor(double top_share) {
    // adjustSize comes first so that sizeHint reflects the current content. Example: a 1920 x 1040
    // work area at (0, 0), a 400 x 300 dialog and top_share 0.25 give x = 760, free = 740, y =
    // 185; a negative share gives y = 370. A dialog larger than the area sits at its left and top
    // edges.
    adjustSize();
    QRect area = get_work_area(parentWidget() != nullptr ? parentWidget() : this);
    // The primary screen's available geometry is the fallback when no valid work area is found.
    if (!area.isValid() && QGuiApplication::primaryScreen() != nullptr) {
        area = QGuiApplication::primaryScreen()->availableGeometry();
    }
    const QSize size = sizeHint();
    const int x = area.x() + std::max(0, (area.width() - size.width()) / 2);
    const int free = std::max(0, area.height() - size.height());
    const int y = area.y() + (top_share < 0 ? free / 2 : static_cast<int>(free * top_share));
    move(x, y);
}

void SetupDialog::keyPressEvent(QKeyEvent* event) {
    // Escape would otherwise reach QDialog and reject the dialog.
    if (event->key() == Qt::Key_Escape) {
        // No cancel: Escape keeps what was typed, as OK does.
        confirm();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        return;  // the entries handle Return themselves; never a default button
    }
    QDialog::keyPressEvent(event);
}

QLabel* make_setup_label(QWidget* parent, const QString& text, std::string_view color,
                         int point_size, bool bold) {
    auto* label = new QLabel(text, parent);
    label->setFont(interface_font(point_size, bold));
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, qcolor(color));
    // Setting the disabled color as well keeps the label's color when it or its parent is
    // disabled.
    colors.setColor(QPalette::Disabled, QPalette::WindowText, qcolor(color));
    label->setPalette(colors);
    return label;
}

QLabel* make_column_header(QWidget* parent, const QString& text) {
    return make_setup_label(parent, text, SETUP_HEADER_COLOR, HEADER_POINT_SIZE, true);
}

QLineEdit* make_setup_entry(QWidget* parent, const QString& text, int point_size, bool followed) {
    auto* entry = new QLineEdit(text, parent);
    entry->setFont(interface_font(point_size));
    entry->setFrame(false);
    // The style sheet's color has no state selector, so a followed entry shows its orange text
    // even though it is disabled.
    const QString color = to_qstring(followed ? SETUP_FOLLOWED_COLOR : SETUP_TEXT_COLOR);
    entry->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; padding: 3px; "
                                        "border: none; selection-background-color: #4f7fa8; }")
                             .arg(to_qstring(SETUP_ENTRY_BG), color));
    entry->setEnabled(!followed);
    return entry;
}

QPushButton* make_setup_button(QWidget* parent, const QString& text, int pad_x, int pad_y) {
    auto* button = new QPushButton(text, parent);
    button->setFont(interface_font(FOOTER_POINT_SIZE, true));
    button->setFlat(true);
    // Neither auto-default nor default, so Return never clicks a setup button.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    // %1 is the vertical and %2 the horizontal padding, the order CSS padding expects.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: #3a3a3a; color: #f0f0f0; border: none; "
                       "padding: %1px %2px; }"
                       "QPushButton:hover, QPushButton:pressed { background: #4a4a4a; color: "
                       "#ffffff; }"
                       "QPushButton:disabled { color: #777777; }")
            .arg(pad_y)
            .arg(pad_x));
    return button;
}

QPushButton* make_delete_mark(QWidget* parent, bool locked, int point_size) {
    auto* mark = new QPushButton(QStringLiteral("x"), parent);
    mark->setFont(interface_font(point_size, true));
    mark->setFlat(true);
    mark->setAutoDefault(false);
    mark->setCursor(Qt::PointingHandCursor);
    mark->setFixedWidth(22);
    // The mark stays enabled even when locked; the property and the grey color only flag it, and
    // the dialog refuses the deletion itself.
    mark->setProperty("locked", locked);
    const std::string_view color = locked ? DELETE_MARK_LOCKED : DELETE_MARK_COLOR;
    const std::string_view pressed = locked ? DELETE_MARK_LOCKED_PRESSED : DELETE_MARK_PRESSED;
    mark->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: "
                                       "none; } QPushButton:pressed, QPushButton:hover { color: "
                                       "%2; }")
                            .arg(to_qstring(color), to_qstring(pressed)));
    return mark;
}

ColorDotButton::ColorDotButton(QWidget* parent, const QString& color, QSize cell, int diameter)
    : QPushButton(parent), color_(color), diameter_(diameter) {
    // The button's size is fixed to the cell, and the dot is centred inside it with the given
    // diameter.
    setFixedSize(cell);
    setFlat(true);
    setAutoDefault(false);
    setCursor(Qt::PointingHandCursor);
    setToolTip(color);
}

void ColorDotButton::set_color(const QString& color) {
    color_ = color;
    setToolTip(color);
    update();
}

// No QPushButton painting happens, so only the outlined dot is drawn; its outline turns grey when
// the button is disabled.
void ColorDotButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(qcolor(isEnabled() ? "#1a1a1a" : "#555555"), 1));
    painter.setBrush(QColor::fromString(color_));
    const QRectF dot((width() - diameter_) / 2.0, (height() - diameter_) / 2.0, diameter_,
                     diameter_);
    painter.drawEllipse(dot);
}

QWidget* reset_rows_widget(QScrollArea* area) {
    // The new widget has no parent until setWidget takes ownership of it; callers must drop every
    // pointer to children of the previous widget.
    auto* rows = new QWidget;
    fill(rows, SETUP_BODY_COLOR);
    area->setWidget(rows);  // deletes the previous one
    return rows;
}

}  // namespace vantrelle
