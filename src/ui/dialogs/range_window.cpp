/*
 * A modal dialog showing two CalendarPickers side by side, titled begin and end, with an Apply
 * button under them. The dialog deletes itself once closed. apply reads both selected dates,
 * closes the dialog and then passes the two dates to on_apply; without Apply, nothing is passed
 * on. Texts go through translate and show the raw key when none is given.
 */
#include "ui/dialogs/range_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

RangeWindow::RangeWindow(QWidget* parent, const QDate& begin, const QDate& end,
                         std::function<void(const QDate&, const QDate&)> on_apply,
                         CalendarPicker::Translate translate)
    : QDialog(parent), on_apply_(std::move(on_apply)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setStyleSheet(QStringLiteral("QDialog { background: #242424; }"));
    // Without translate, the key itself is the text shown.
    const auto text = [&](std::string_view key) {
        return translate ? to_qstring(translate(key)) : to_qstring(key);
    };
    setWindowTitle(text("range"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    auto* sections = new QHBoxLayout();
    sections->setSpacing(16);
    // Adds a titled column to the sections row and returns its picker. The begin section is built
    // first, so it sits on the left.
    const auto section = [&](std::string_view key, const QDate& date) {
        auto* column = new QVBoxLayout();
        column->setSpacing(8);
        auto* title = new QLabel(text(key), this);
        title->setFont(interface_font(10, true));
        title->setStyleSheet(QStringLiteral("color: #f0f0f0;"));
        column->addWidget(title);
        auto* calendar = new CalendarPicker(this, date, translate);
        column->addWidget(calendar);
        sections->addLayout(column);
        return calendar;
    };
    begin_ = section("begin", begin);
    end_ = section("end", end);
    layout->addLayout(sections);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    apply_ = new QPushButton(text("apply"), this);
    apply_->setFont(interface_font(9, true));
    apply_->setStyleSheet(QStringLiteral(
        "QPushButton { background: #2f9e44; color: #ffffff; border: none; padding: 6px 16px; }"
        "QPushButton:pressed { background: #37b24d; }"));
    buttons->addWidget(apply_);
    layout->addLayout(buttons);
    // The fixed-size constraint keeps the dialog at the size its two calendars need.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(apply_, &QPushButton::clicked, this, [this] { apply(); });
}

void RangeWindow::apply() {
    const QDate begin = begin_->selected_date();
    const QDate end = end_->selected_date();
    // As in the date chooser, the callback is copied before accept closes the dialog, and it runs
    // only after the modal grab is released.
    auto callback = on_apply_;
    accept();
    if (callback) {
        callback(begin, end);
    }
}

}  // namespace vantrelle
