#pragma once

#include <QDate>
#include <QDialog>
#include <QPushButton>

#include <functional>

#include "ui/dialogs/calendar_picker.h"

namespace vantrelle {

// A modal one-date chooser: a month calendar and OK. OK closes the window and then hands the
// chosen date to the callback; closing it otherwise hands nothing.
class DateChoiceWindow : public QDialog {
public:
    DateChoiceWindow(QWidget* parent, const QDate& date,
                     std::function<void(const QDate&)> on_chosen,
                     CalendarPicker::Translate translate = {});

    CalendarPicker* calendar() const { return calendar_; }
    QPushButton* ok_button() const { return ok_; }
    void confirm();

private:
    CalendarPicker* calendar_ = nullptr;
    QPushButton* ok_ = nullptr;
    std::function<void(const QDate&)> on_chosen_;
};

}  // namespace vantrelle
