/*
 * Builds the ribbon button and its icon area, and passes their pointer events and icon painting to
 * the owning Ribbon. The frame stacks the icon canvas above a word-wrapping label. Both children
 * ignore the mouse, so every press, release, enter and leave lands on the frame, which hands it on
 * with itself as the argument. Colors live in palettes: the frame's Window role is the background
 * shown right now, and the label's WindowText role is the text color.
 */
#include "ui/ribbon/ribbon_button.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/ribbon/ribbon.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

RibbonIconCanvas::RibbonIconCanvas(Ribbon& ribbon, RibbonButton& button)
    : QWidget(&button), ribbon_(ribbon), button_(button) {
    setFixedSize(RIBBON_ICON_WIDTH, RIBBON_ICON_HEIGHT);
    // Without this the canvas would take the clicks and hover over the icon, and the frame would
    // see the pointer leave when it moves onto its own icon.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RibbonIconCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The Ribbon paints from its icon images and this button's name and state.
    ribbon_.draw_option_icon(painter, button_);
}

RibbonButton::RibbonButton(Ribbon& ribbon, QWidget* parent, std::string label_key_in,
                           QString icon_name_in, std::function<void()> command_in, int width,
                           bool toggle)
    : QFrame(parent),
      command(std::move(command_in)),
      label_key(std::move(label_key_in)),
      icon_name(std::move(icon_name_in)),
      button_width(width),
      is_toggle(toggle),
      ribbon_(ribbon) {
    setFixedSize(width, RIBBON_BUTTON_HEIGHT);
    setCursor(Qt::PointingHandCursor);
    // Needed so the Window color set by show_color is painted as the frame's background.
    setAutoFillBackground(true);
    setFrameShape(QFrame::NoFrame);

    auto* layout = new QVBoxLayout(this);
    // The language button's flag sits a little lower than the other icons.
    layout->setContentsMargins(0, label_key == "language" ? 3 : 2, 0, 0);
    layout->setSpacing(0);
    icon_canvas_ = new RibbonIconCanvas(ribbon, *this);
    layout->addWidget(icon_canvas_, 0, Qt::AlignHCenter);
    label_ = new QLabel(this);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    label_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label_->setWordWrap(true);
    layout->addWidget(label_, 0, Qt::AlignHCenter | Qt::AlignTop);
    layout->addStretch(1);
    set_label_color(qcolor(OPTION_LABEL_COLOR));
}

QColor RibbonButton::shown_color() const {
    return palette().color(QPalette::Window);
}

void RibbonButton::show_color(const QColor& color) {
    QPalette colors = palette();
    colors.setColor(QPalette::Window, color);
    setPalette(colors);
}

void RibbonButton::set_label_color(const QColor& color) {
    QPalette colors = label_->palette();
    colors.setColor(QPalette::WindowText, color);
    label_->setPalette(colors);
}

void RibbonButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        ribbon_.press_option_icon_button(this);
    }
    // The event is accepted for every mouse button, so none propagate to the section behind.
    event->accept();
}

void RibbonButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Qt delivers the release to the widget that got the press, so a press dragged off the
        // button and released outside arrives here with false.
        ribbon_.release_option_icon_button(this, rect().contains(event->position().toPoint()));
    }
    event->accept();
}

void RibbonButton::enterEvent(QEnterEvent* event) {
    ribbon_.on_ribbon_button_enter(this);
    QFrame::enterEvent(event);
}

void RibbonButton::leaveEvent(QEvent* event) {
    ribbon_.on_ribbon_button_leave(this);
    QFrame::leaveEvent(event);
}

}  // namespace vantrelle
