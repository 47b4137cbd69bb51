/*
 * Computes the date range a new project starts with from a reference date.
 */
#include "core/app/date_range.h"

#include <algorithm>

namespace vantrelle {

DateRange get_default_project_date_range(const QDate& reference_date) {
    if (!reference_date.isValid()) {
        return {};
    }
    const int year = reference_date.year() + 1;
    const int month = reference_date.month();
    // Clamps the day for the later year: 29 February 2024 gives year 2025, whose February has 28
    // days, so the end is 28 February 2025.
    const int day = std::min(reference_date.day(), QDate(year, month, 1).daysInMonth());
    return {reference_date.addDays(-7), QDate(year, month, day)};
}

}  // namespace vantrelle
