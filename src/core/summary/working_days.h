#pragma once

#include <QDate>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Working days (Monday to Friday, no public holiday of the language) counted by arithmetic over
// spans instead of day by day, so a figure costs the same for a week and for a century; and day
// coverage of many spans as sorted segments.
namespace vantrelle {

class WorkingDayCalendar {
public:
    // Holidays are gathered for the years of [first, last]; questions outside it see weekends
    // only. An invalid or empty window has no holidays.
    WorkingDayCalendar(const QDate& first, const QDate& last, std::string_view language);

    bool is_working_day(const QDate& day) const;
    // Working days in [from, to], both included; 0 when from lies after to.
    std::int64_t count(const QDate& from, const QDate& to) const;
    // The first working day in [from, to].
    std::optional<QDate> first_working_day(const QDate& from, const QDate& to) const;

private:
    std::vector<QDate> weekday_holidays_;  // ascending
};

// Day spans with how many of them cover each day: sorted, disjoint segments of constant count.
class DayCoverage {
public:
    void add(const QDate& start, const QDate& end);  // both days included; ignored when empty
    // Builds the segments; add() afterwards is not allowed.
    void finish();

    // Working days of [from, to] covered at least once.
    std::int64_t covered_working_days(const WorkingDayCalendar& calendar, const QDate& from,
                                      const QDate& to) const;
    // Sum over the working days of [from, to] of how many spans cover each.
    std::int64_t weighted_working_days(const WorkingDayCalendar& calendar, const QDate& from,
                                       const QDate& to) const;
    // The first working day of [from, to] that no span covers.
    std::optional<QDate> first_free_working_day(const WorkingDayCalendar& calendar,
                                                const QDate& from, const QDate& to) const;

private:
    struct Segment {
        std::int64_t first = 0;  // Julian days, both included
        std::int64_t last = 0;
        std::int64_t count = 0;
    };
    template <typename Weight>
    std::int64_t sum(const WorkingDayCalendar& calendar, const QDate& from, const QDate& to,
                     Weight weight) const;
    const Segment* segment_at(std::int64_t day) const;

    std::vector<std::pair<std::int64_t, std::int64_t>> events_;  // (day, +1 / -1)
    std::vector<Segment> segments_;
};

}  // namespace vantrelle
