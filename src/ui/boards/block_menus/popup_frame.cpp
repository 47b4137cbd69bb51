/*
 * Provides the shared pop-up frame: a frameless tool window whose window color shows as a 1 px
 * border around a dark inner panel with its own padded layout. It closes on Escape and deletes
 * itself when closed. show_at sizes the pop-up to its content, then places it with
 * keep_inside_area inside the work area. make_popup_button builds the flat styled buttons the
 * pop-ups put in their panels.
 */
#include "ui/boards/block_menus/popup_frame.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/app/work_area.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

QPoint keep_inside_area(QPoint wanted, QSize size, const QRect& area) {
    // With no valid area the wanted point is returned unchanged.
    if (!area.isValid()) {
        return wanted;
    }
    // right() + 1 is used because QRect::right() is the last pixel inside. Example: area x 0..999,
    // width 200, wanted x 900 gives min(900, 800) = 800; max is taken last, so a pop-up wider than
    // the area starts at area.left().
    const int x = std::max(area.left(), std::min(wanted.x(), area.right() + 1 - size.width()));
    const int y = std::max(area.top(), std::min(wanted.y(), area.bottom() + 1 - size.height()));
    return {x, y};
}

PopupFrame::PopupFrame(QWidget* parent, std::string_view frame_color, int padding)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint) {
    // Every close, whether from Escape, a button or the owner, frees the pop-up, so pointers to it
    // must not be used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette frame = palette();
    frame.setColor(QPalette::Window, qcolor(frame_color));
    setPalette(frame);
    auto* outer = new QVBoxLayout(this);
    // The 1 px outer margin lets the frame's window color show around the panel as its border.
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);
    panel_ = new QWidget(this);
    panel_->setAutoFillBackground(true);
    QPalette body = panel_->palette();
    body.setColor(QPalette::Window, qcolor("#303030"));
    panel_->setPalette(body);
    outer->addWidget(panel_);
    panel_layout_ = new QVBoxLayout(panel_);
    panel_layout_->setContentsMargins(padding, padding, padding, padding);
    panel_layout_->setSpacing(6);
}

void PopupFrame::show_at(QPoint global) {
    // adjustSize runs first, so size() is the content's size when the position is clamped.
    adjustSize();
    move(keep_inside_area(global, size(), get_work_area(this)));
    show();
    raise();
}

void PopupFrame::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Every key but Escape goes on to QFrame.
    QFrame::keyPressEvent(event);
}

QPushButton* make_popup_button(QWidget* parent, const QString& text, std::string_view text_color,
                               std::string_view active_background, int pad_x, int pad_y,
                               bool bold) {
    auto* button = new QPushButton(text, parent);
    button->setFont(interface_font(9, bold));
    button->setFlat(true);
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    // The two-argument arg fills %1 and %2 with the colors, then %3 takes pad_y and %4 takes
    // pad_x, giving CSS padding in vertical, horizontal order.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: #3a3a3a; color: %1; border: none; "
                       "padding: %3px %4px; }"
                       "QPushButton:hover, QPushButton:pressed { background: %2; color: #ffffff; }")
            .arg(QString::fromLatin1(text_color.data(), static_cast<qsizetype>(text_color.size())),
                 QString::fromLatin1(active_background.data(),
                                     static_cast<qsizetype>(active_background.size())))
            .arg(pad_y)
            .arg(pad_x));
    return button;
}

}  // namespace vantrelle
