#pragma once

#include <QDate>
#include <QDialog>
#include <QPushButton>

#include <functional>

#include "ui/dialogs/calendar_picker.h"

namespace vantrelle {

// The project date range: a calendar for the first and one for the last day, and Apply. Only
// Apply hands the two dates on; closing it any other way changes nothing.
class RangeWindow : public QDialog {
public:
    RangeWindow(QWidget* parent, const QDate& begin, const QDate& end,
                std::function<void(const QDate&, const QDate&)> on_apply,
                CalendarPicker::Translate translate);

    CalendarPicker* begin_calendar() const { return begin_; }
    CalendarPicker* end_calendar() const { return end_; }
    QPushButton* apply_button() const { return apply_; }
    void apply();

private:
    CalendarPicker* begin_ = nullptr;
    CalendarPicker* end_ = nullptr;
    QPushButton* apply_ = nullptr;
    std::function<void(const QDate&, const QDate&)> on_apply_;
};

}  // namespace vantrelle
