/*
 * Counts working days over date spans and measures how many spans cover each working day.
 * WorkingDayCalendar keeps only the public holidays that fall on weekdays, so a count is the
 * arithmetic weekday count of a span minus the holidays binary-searched inside it. DayCoverage
 * collects spans with add(), then finish() sweeps their start and end events into sorted, disjoint
 * segments of constant depth; every query reads those segments and must come after finish(). The
 * calendar prices each segment's working days, so a query costs one step per segment rather than
 * one per day.
 */
#include "core/summary/working_days.h"

#include "core/timeline/holidays.h"

#include <algorithm>

namespace vantrelle {

namespace {

bool is_weekday(const QDate& day) {
    return day.dayOfWeek() <= 5;  // Qt counts Monday as 1
}

// Monday to Friday in [from, to] by whole weeks plus the days left over.
std::int64_t count_weekdays(const QDate& from, const QDate& to) {
    const std::int64_t days = from.daysTo(to) + 1;
    // Each whole week adds five weekdays, and the days % 7 leftover days begin on from's weekday.
    // Example: Friday to the next Tuesday is 5 days and no whole week; offsets 4, 5, 6, 0, 1 from
    // Monday count Friday, Monday and Tuesday, so 3.
    std::int64_t count = days / 7 * 5;
    const int first = from.dayOfWeek();  // 1 … 7
    for (std::int64_t i = 0; i < days % 7; ++i) {
        if ((first - 1 + i) % 7 < 5) {
            ++count;
        }
    }
    return count;
}

}  // namespace

WorkingDayCalendar::WorkingDayCalendar(const QDate& first, const QDate& last,
                                       std::string_view language) {
    if (!first.isValid() || !last.isValid() || first > last) {
        return;
    }
    for (int year = first.year(); year <= last.year(); ++year) {
        const HolidaySet holidays = compute_public_holidays(language, year);
        for (const QDate& day : holidays.dates()) {
            // Only weekday holidays are kept because count() subtracts them from a weekday count;
            // each HolidaySet is already free of duplicates, so no date is subtracted twice.
            if (is_weekday(day)) {
                weekday_holidays_.push_back(day);
            }
        }
    }
    std::sort(weekday_holidays_.begin(), weekday_holidays_.end());
}

bool WorkingDayCalendar::is_working_day(const QDate& day) const {
    return day.isValid() && is_weekday(day) &&
           !std::binary_search(weekday_holidays_.begin(), weekday_holidays_.end(), day);
}

std::int64_t WorkingDayCalendar::count(const QDate& from, const QDate& to) const {
    if (!from.isValid() || !to.isValid() || from > to) {
        return 0;
    }
    // low and high bracket the weekday holidays inside [from, to]; a Monday-to-Friday week holding
    // one of them counts 5 − 1 = 4.
    const auto low = std::lower_bound(weekday_holidays_.begin(), weekday_holidays_.end(), from);
    const auto high = std::upper_bound(low, weekday_holidays_.end(), to);
    return count_weekdays(from, to) - (high - low);
}

std::optional<QDate> WorkingDayCalendar::first_working_day(const QDate& from,
                                                           const QDate& to) const {
    if (!from.isValid() || !to.isValid()) {
        return std::nullopt;
    }
    // Holidays and weekends never run for more than a few days in a row.
    for (QDate day = from; day <= to; day = day.addDays(1)) {
        if (is_working_day(day)) {
            return day;
        }
    }
    return std::nullopt;
}

void DayCoverage::add(const QDate& start, const QDate& end) {
    if (!start.isValid() || !end.isValid() || start > end) {
        return;
    }
    // The +1 on the start day and the −1 on the day after the end make the running sum of events
    // at a day equal the number of spans covering it.
    events_.emplace_back(start.toJulianDay(), 1);
    events_.emplace_back(end.toJulianDay() + 1, -1);
}

void DayCoverage::finish() {
    std::sort(events_.begin(), events_.end());
    segments_.clear();
    std::int64_t depth = 0;
    // All events of one day are applied before a segment is emitted. Example: spans [1, 3] and [2,
    // 5] as Julian days give events 1:+1, 2:+1, 4:−1, 6:−1 and segments {1, 1, 1}, {2, 3, 2}, {4,
    // 5, 1}; depth is 0 after day 6, so nothing more is emitted.
    for (std::size_t i = 0; i < events_.size();) {
        const std::int64_t day = events_[i].first;
        while (i < events_.size() && events_[i].first == day) {
            depth += events_[i].second;
            ++i;
        }
        if (depth > 0 && i < events_.size()) {
            const std::int64_t next = events_[i].first;
            // Touching segments of equal depth merge, so [1, 3] and [4, 5], each covered once,
            // become {1, 5, 1}.
            if (!segments_.empty() && segments_.back().last + 1 == day &&
                segments_.back().count == depth) {
                segments_.back().last = next - 1;
            } else {
                segments_.push_back({day, next - 1, depth});
            }
        }
    }
    events_.clear();
    events_.shrink_to_fit();
}

template <typename Weight>
std::int64_t DayCoverage::sum(const WorkingDayCalendar& calendar, const QDate& from,
                              const QDate& to, Weight weight) const {
    if (!from.isValid() || !to.isValid() || from > to) {
        return 0;
    }
    const std::int64_t first = from.toJulianDay();
    const std::int64_t last = to.toJulianDay();
    auto it = std::lower_bound(segments_.begin(), segments_.end(), first,
                               [](const Segment& s, std::int64_t day) { return s.last < day; });
    std::int64_t total = 0;
    for (; it != segments_.end() && it->first <= last; ++it) {
        const QDate a = QDate::fromJulianDay(std::max(it->first, first));
        const QDate b = QDate::fromJulianDay(std::min(it->last, last));
        // Each segment is clipped to [from, to], and its working days times the weight of its
        // depth are added to the total.
        total += weight(it->count) * calendar.count(a, b);
    }
    return total;
}

std::int64_t DayCoverage::covered_working_days(const WorkingDayCalendar& calendar,
                                               const QDate& from, const QDate& to) const {
    return sum(calendar, from, to, [](std::int64_t) { return std::int64_t{1}; });
}

std::int64_t DayCoverage::weighted_working_days(const WorkingDayCalendar& calendar,
                                                const QDate& from, const QDate& to) const {
    return sum(calendar, from, to, [](std::int64_t count) { return count; });
}

const DayCoverage::Segment* DayCoverage::segment_at(std::int64_t day) const {
    const auto it = std::lower_bound(segments_.begin(), segments_.end(), day,
                                     [](const Segment& s, std::int64_t d) { return s.last < d; });
    if (it == segments_.end() || it->first > day) {
        return nullptr;
    }
    return &*it;
}

std::optional<QDate> DayCoverage::first_free_working_day(const WorkingDayCalendar& calendar,
                                                         const QDate& from, const QDate& to) const {
    QDate day = from;
    while (day.isValid() && to.isValid() && day <= to) {
        const auto working = calendar.first_working_day(day, to);
        if (!working) {
            return std::nullopt;
        }
        const Segment* covering = segment_at(working->toJulianDay());
        if (covering == nullptr) {
            return working;
        }
        // A covered working day is skipped together with every day of its segment, so the search
        // resumes the day after that segment ends.
        day = QDate::fromJulianDay(covering->last + 1);
    }
    return std::nullopt;
}

}  // namespace vantrelle
