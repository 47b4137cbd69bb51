/*
 * Shows the start-up pop-up for a missing project: a modal dialog over the main window with a
 * wrapped explanation and, only when create_new_project is given, a painted page icon. Clicking
 * the icon runs on_new_project_icon, which calls create_new_project and closes the dialog only
 * when it answers true. The dialog deletes itself on close, so a pointer to it is not to be used
 * once it has closed.
 */
#include "ui/lifecycle/missing_project_popup.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

namespace {

constexpr std::string_view POPUP_BG = "#242424";
constexpr std::string_view POPUP_TEXT = "#f0f0f0";
constexpr std::string_view ICON_COLOR = "#f2f2f2";
constexpr int ICON_LINE_WIDTH = 2;
constexpr int TEXT_POINT_SIZE = 10;

}  // namespace

NewProjectIcon::NewProjectIcon(QWidget* parent) : QWidget(parent) {
    setFixedSize(SIZE, SIZE);
    setCursor(Qt::PointingHandCursor);
}

void NewProjectIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(qcolor(ICON_COLOR), ICON_LINE_WIDTH);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A page with its top-right corner folded over.
    const QPolygonF page({{8, 4}, {19, 4}, {25, 10}, {25, 28}, {8, 28}});
    painter.drawPolygon(page);
    painter.drawPolyline(QPolygonF({{19, 4}, {19, 10}, {25, 10}}));
}

void NewProjectIcon::mouseReleaseEvent(QMouseEvent* event) {
    // A press dragged off the icon before release does nothing, and so does a click when on_click
    // is unset.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        on_click) {
        on_click();
    }
}

MissingProjectPopup::MissingProjectPopup(QWidget* main_window, const QString& title,
                                         const QString& text,
                                         std::function<bool()> create_new_project)
    : QDialog(main_window),
      main_window_(main_window),
      create_new_project_(std::move(create_new_project)) {
    setWindowTitle(title);
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette colors = palette();
    colors.setColor(QPalette::Window, qcolor(POPUP_BG));
    setPalette(colors);

    auto* layout = new QVBoxLayout(this);
    // The bottom margin is ICON_BOTTOM_GAP, 16, under the icon, and PAD_Y, 14, when the text is
    // the last thing shown.
    layout->setContentsMargins(PAD_X, PAD_Y, PAD_X, create_new_project_ ? ICON_BOTTOM_GAP : PAD_Y);
    layout->setSpacing(PAD_Y);
    label_ = new QLabel(text, this);
    label_->setWordWrap(true);
    // A fixed width makes word wrap break at 360 pixels, so the dialog is 360 + 2 × 18 = 396
    // pixels wide whatever the text.
    label_->setFixedWidth(TEXT_WRAP_WIDTH);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_->setFont(interface_font(TEXT_POINT_SIZE));
    QPalette text_colors = label_->palette();
    text_colors.setColor(QPalette::WindowText, qcolor(POPUP_TEXT));
    label_->setPalette(text_colors);
    layout->addWidget(label_);
    // The Reader cannot write a project, so it is offered no new one.
    if (create_new_project_) {
        icon_ = new NewProjectIcon(this);
        icon_->on_click = [this] { on_new_project_icon(); };
        layout->addWidget(icon_, 0, Qt::AlignHCenter);
    }
    layout->setSizeConstraint(QLayout::SetFixedSize);  // not resizable
}

void MissingProjectPopup::place_over_main_window() {
    // Lays the dialog out first so that width() and height() hold its final size before it is
    // centred.
    adjustSize();
    if (main_window_ == nullptr) {
        return;
    }
    const QRect main = main_window_->frameGeometry();
    // Example: main window 800 wide at left 100, pop-up 396 wide gives x = 100 + 202 = 302; a
    // pop-up wider than the window gives a negative offset, and max keeps x at 100.
    const int x = std::max(main.left(), main.left() + (main.width() - width()) / 2);
    const int y = std::max(main.top(), main.top() + (main.height() - height()) / 2);
    move(x, y);
}

void MissingProjectPopup::on_new_project_icon() {
    // The save dialog opens above this modal pop-up; cancelled, the pop-up takes the input back.
    if (create_new_project_()) {
        close();
        return;
    }
    // Any false answer, not only a cancelled dialog, leaves the pop-up open and brings it back to
    // the front.
    raise();
    activateWindow();
}

}  // namespace vantrelle
