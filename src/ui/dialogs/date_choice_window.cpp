/*
 * A modal dialog that wraps one CalendarPicker and an OK button, deletes itself once closed, and
 * on opening is placed centred over the owner's window and kept inside that screen's usable area.
 * confirm reads the picker's selected date, closes the dialog and only then runs the callback, so
 * closing the dialog any other way reports nothing.
 */
#include "ui/dialogs/date_choice_window.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

DateChoiceWindow::DateChoiceWindow(QWidget* parent, const QDate& date,
                                   std::function<void(const QDate&)> on_chosen,
                                   CalendarPicker::Translate translate)
    : QDialog(parent), on_chosen_(std::move(on_chosen)) {
    // The dialog is deleted after it closes, so owners must not hold plain pointers to it past
    // that point.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setStyleSheet(QStringLiteral("QDialog { background: #242424; }"));
    // Without a translate function the title is left unset.
    if (translate) {
        setWindowTitle(to_qstring(translate("choose_date")));
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(12);
    calendar_ = new CalendarPicker(this, date, translate);
    layout->addWidget(calendar_);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    ok_ = new QPushButton(translate ? to_qstring(translate("ok")) : QStringLiteral("OK"), this);
    ok_->setFont(interface_font(9, true));
    ok_->setStyleSheet(QStringLiteral(
        "QPushButton { background: #303030; color: #f0f0f0; border: none; padding: 5px 14px; }"
        "QPushButton:pressed { background: #3a3a3a; color: #ffffff; }"));
    buttons->addWidget(ok_);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, [this] { confirm(); });
    // The fixed-size constraint makes the dialog take its layout's size hint and stop the user
    // from resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Sizing first makes width() and height() final before they are used for centring.
    adjustSize();
    if (parent != nullptr) {
        const QRect owner = parent->window()->frameGeometry();
        QPoint top_left = owner.center() - QPoint(width() / 2, height() / 2);
        if (const QScreen* screen = QGuiApplication::screenAt(owner.center())) {
            const QRect area = screen->availableGeometry();
            // The std::max keeps the upper bound from falling below the lower one when the dialog
            // is wider than the area. For an area from x 0 to 1919 and a 400-wide dialog, x is
            // held to 0..1519.
            top_left.setX(std::clamp(top_left.x(), area.left(),
                                     std::max(area.left(), area.right() - width())));
            top_left.setY(std::clamp(top_left.y(), area.top(),
                                     std::max(area.top(), area.bottom() - height())));
        }
        move(top_left);
    }
}

void DateChoiceWindow::confirm() {
    const QDate chosen = calendar_->selected_date();
    // The callback is copied to a local so it no longer depends on the dialog's members after
    // closing, and it runs after the modal grab is gone, so it may open other windows.
    auto callback = on_chosen_;
    accept();  // releases the modal grab and closes
    if (callback) {
        callback(chosen);
    }
}

}  // namespace vantrelle
