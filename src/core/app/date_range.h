#pragma once

#include <QDate>

namespace vantrelle {

struct DateRange {
    QDate begin;
    QDate end;

    bool operator==(const DateRange&) const = default;
};

// The range a new project starts with: from a week before the reference date to the same day a
// year later (29 February becomes 28 February in a common year).
DateRange get_default_project_date_range(const QDate& reference_date = QDate::currentDate());

}  // namespace vantrelle
