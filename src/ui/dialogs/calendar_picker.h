#pragma once

#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace vantrelle {

// A month calendar: "<" and ">" step a month, the days of the month are buttons (Monday first),
// weekends and the selected day stand out. The chosen date is read from selected_date().
class CalendarPicker : public QWidget {
public:
    using Translate = std::function<std::string(std::string_view key)>;
    static constexpr int DAY_BUTTON_COUNT = 42;

    // Month names come from translate ("month_1" …); a name equal to its key falls back to
    // English.
    CalendarPicker(QWidget* parent, const QDate& date, Translate translate = {});

    QDate selected_date() const { return selected_; }
    int shown_year() const { return year_; }
    int shown_month() const { return month_; }
    void show_previous_month();
    void show_next_month();
    void select_date(const QDate& date);

    QLabel* month_label() const { return month_label_; }
    QPushButton* day_button(int index) const { return days_[static_cast<std::size_t>(index)]; }
    QPushButton* previous_button() const { return previous_; }
    QPushButton* next_button() const { return next_; }

private:
    void draw_month();
    QString month_name(int month) const;

    Translate translate_;
    QDate selected_;
    int year_ = 0;
    int month_ = 0;
    QLabel* month_label_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    std::array<QPushButton*, DAY_BUTTON_COUNT> days_{};
};

}  // namespace vantrelle
