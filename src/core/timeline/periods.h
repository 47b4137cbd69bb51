#pragma once

#include <QDate>

#include <compare>
#include <optional>
#include <string>

#include "core/model/project_state.h"

// Sprint and milestone numbering. A period is a whole number of weeks counted from a start date:
// the first Monday of the year or a fixed day and month. With yearly restart, each year's
// sequence begins again at the first number on that year's start date, and the dates before it
// still belong to the previous year's sequence (its last period is cut short by the new start).
// Without restart, periods count on from the start date in the year of the project's first day;
// earlier dates belong to no period.
namespace vantrelle {

inline constexpr std::string_view PERIOD_START_FIRST_MONDAY = "first_monday";
inline constexpr std::string_view PERIOD_START_DATE = "date";

// Repairs values that cannot be used: weeks and first number at least 1, month 1 … 12, day
// 1 … 31, an unknown start mode becomes "first_monday".
PeriodSettings clamp_period_settings(PeriodSettings settings);

// 1 January when it is a Monday, otherwise the Monday after it.
QDate get_first_monday_of_year(int year);
// Where the year's periods start. In "date" mode a day beyond the month's end is lowered to the
// month's last day (31 February is 28 or 29 February).
QDate get_period_start_date_for_year(int year, const PeriodSettings& settings);

// Which period a date is in: (year of the sequence, index within it) with yearly restart, or
// (continuous, index) without.
struct PeriodKey {
    bool continuous = false;
    int year = 0;  // with yearly restart only
    qint64 index = 0;
    auto operator<=>(const PeriodKey&) const = default;
};

struct PeriodNumber {
    PeriodKey key;
    qint64 number = 1;  // first number + index
    bool operator==(const PeriodNumber&) const = default;
};

// The period of a date for periods of weeks_per_period weeks (values below 1 count as 1).
// range_begin is the project's first day; it anchors continuous numbering. None for a date
// before the continuous start, and for invalid dates.
std::optional<PeriodNumber> get_configured_period_number(const QDate& date, int weeks_per_period,
                                                         const PeriodSettings& settings,
                                                         const QDate& range_begin);

// A period number as header cells show it: at least two digits ("01", "10", "100").
std::string format_period_number(qint64 number);

}  // namespace vantrelle
