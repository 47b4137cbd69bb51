/*
 * Builds and queries the timeline's column model. get_visible_dates expands a range into every
 * date, get_visible_units cuts those dates into day or ISO-week units, and group_units and
 * group_dates fold consecutive entries into header groups. Timeline wraps a shared unit list and
 * converts between x, unit index and date from the fixed column width; its binary searches rely on
 * the units being ordered and disjoint. TimelineCache sits in front of the first two steps, so
 * asking again for the same range and mode reuses lists already built.
 */
#include "core/timeline/units.h"

#include <algorithm>

namespace vantrelle {

namespace {

const std::vector<TimelineUnit>& no_units() {
    // A function-local static gives units() a reference to return when a Timeline holds no list,
    // without building one on each call.
    static const std::vector<TimelineUnit> empty;
    return empty;
}

// Julian day of the Monday starting the date's ISO week: equal for two dates exactly when they
// share an ISO week.
qint64 iso_week_monday(const QDate& date) {
    // For example, a Wednesday (dayOfWeek 3) moves back 2 days to its Monday.
    return date.toJulianDay() - (date.dayOfWeek() - 1);
}

template <typename Entry, typename DateOf>
std::vector<UnitGroup> group_runs(const std::vector<Entry>& entries, GroupKind kind,
                                  DateOf date_of) {
    std::vector<UnitGroup> groups;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        const GroupKey key = get_group_key(date_of(entries[i]), kind);
        // A key is compared only with the group just before it, so a key that comes back after a
        // different one starts a new group.
        if (groups.empty() || !(groups.back().key == key)) {
            groups.push_back({i, i + 1, key});
        } else {
            groups.back().end = i + 1;
        }
    }
    return groups;
}

}  // namespace

DisplayMode display_mode_from_text(std::string_view text) {
    return text == "weeks" ? DisplayMode::Weeks : DisplayMode::Days;
}

std::string_view display_mode_text(DisplayMode mode) {
    return mode == DisplayMode::Weeks ? "weeks" : "days";
}

int get_column_width(DisplayMode mode) {
    return mode == DisplayMode::Weeks ? WEEK_COLUMN_WIDTH : COLUMN_WIDTH;
}

std::string get_display_mode_label(DisplayMode mode, const Translate& translate) {
    const std::string_view key = display_mode_text(mode);
    return translate ? translate(key) : std::string(key);
}

DisplayMode get_display_mode_from_label(std::string_view label, const Translate& translate) {
    // The literal spellings match whatever translate returns; translate is only called when it is
    // set.
    if (label == "weeks" || label == "Weeks" || label == "Semaines" ||
        (translate && label == translate("weeks"))) {
        return DisplayMode::Weeks;
    }
    return DisplayMode::Days;
}

std::vector<QDate> get_visible_dates(const QDate& begin, const QDate& end) {
    if (!begin.isValid() || !end.isValid()) {
        return {};
    }
    const QDate first = std::min(begin, end);
    const QDate last = std::max(begin, end);
    std::vector<QDate> dates;
    // first ≤ last, so daysTo is never negative here; 1 to 31 January reserves 31 dates.
    dates.reserve(static_cast<std::size_t>(first.daysTo(last)) + 1);
    for (qint64 jd = first.toJulianDay(); jd <= last.toJulianDay(); ++jd) {
        dates.push_back(QDate::fromJulianDay(jd));
    }
    return dates;
}

std::vector<TimelineUnit> get_visible_units(const std::vector<QDate>& visible_dates,
                                            DisplayMode mode) {
    std::vector<TimelineUnit> units;
    if (mode == DisplayMode::Days) {
        units.reserve(visible_dates.size());
        for (const QDate& date : visible_dates) {
            units.push_back({date, date});
        }
        return units;
    }
    // Partial weeks at both ends can add up to two units beyond size / 7.
    units.reserve(visible_dates.size() / 7 + 2);
    for (std::size_t i = 0; i < visible_dates.size(); ++i) {
        const QDate& date = visible_dates[i];
        // A unit grows only while the dates are consecutive and share the ISO week's Monday. For
        // example, Sunday 7 followed by Monday 8 gives different Mondays, so 8 starts a new unit;
        // a gap in the dates also starts one.
        const bool continues = i > 0 && visible_dates[i - 1].daysTo(date) == 1 &&
                               iso_week_monday(visible_dates[i - 1]) == iso_week_monday(date);
        if (continues) {
            units.back().last = date;
        } else {
            units.push_back({date, date});
        }
    }
    return units;
}

GroupKind group_kind_from_text(std::string_view text) {
    if (text == "year") {
        return GroupKind::Year;
    }
    if (text == "month") {
        return GroupKind::Month;
    }
    return GroupKind::Week;
}

GroupKey get_group_key(const QDate& date, GroupKind kind) {
    switch (kind) {
        case GroupKind::Year:
            return {date.year(), 0};
        case GroupKind::Month:
            return {date.year(), date.month()};
        case GroupKind::Week: {
            int iso_year = 0;
            // weekNumber reports the ISO week-numbering year. For example, 31 December 2024 is
            // week 1 of 2025, so its key is (2025, 1).
            const int week = date.weekNumber(&iso_year);
            return {iso_year, week};
        }
    }
    // Reached only for a value outside the enum; it gives (0, 0).
    return {};
}

std::vector<UnitGroup> group_units(const std::vector<TimelineUnit>& units, GroupKind kind) {
    return group_runs(units, kind, [](const TimelineUnit& unit) { return unit.first; });
}

std::vector<UnitGroup> group_dates(const std::vector<QDate>& dates, GroupKind kind) {
    return group_runs(dates, kind, [](const QDate& date) { return date; });
}

Timeline::Timeline(std::shared_ptr<const std::vector<TimelineUnit>> units, DisplayMode mode)
    : units_(std::move(units)), mode_(mode) {}

const std::vector<TimelineUnit>& Timeline::units() const {
    return units_ ? *units_ : no_units();
}

std::optional<int> Timeline::get_unit_index_at_x(int x) const {
    if (empty()) {
        return std::nullopt;
    }
    if (x < 0) {
        return 0;
    }
    // Integer division floors for x ≥ 0. For example, x = 100 with W = 32 gives unit 3; an x past
    // the last column gives the last unit.
    return std::min(x / column_width(), unit_count() - 1);
}

std::optional<QDate> Timeline::get_date_from_x(int x) const {
    const std::optional<int> index = get_unit_index_at_x(x);
    if (!index) {
        return std::nullopt;
    }
    const TimelineUnit& unit = units()[static_cast<std::size_t>(*index)];
    if (mode_ == DisplayMode::Days) {
        return unit.first;
    }
    const int width = column_width();
    const int days = unit.day_count();
    // The clamp keeps an x past the last column inside the last unit's own column.
    const int offset_in_column = std::clamp(x - unit_x(*index), 0, width - 1);
    // floor(r / W · d) computed as floor(r · d / W) on integers; r ≥ 0 so division floors.
    const int offset = std::min(days - 1, offset_in_column * days / width);
    return unit.first.addDays(offset);
}

std::optional<int> Timeline::get_unit_index_of_date(const QDate& date) const {
    const auto& list = units();
    // Units are ordered and disjoint: the first whose last date reaches the date is the candidate.
    const auto found = std::lower_bound(
        list.begin(), list.end(), date,
        [](const TimelineUnit& unit, const QDate& value) { return unit.last < value; });
    // lower_bound gives the first unit whose last date is at or after the date. contains then
    // rejects a date that falls before that unit's first date, which happens only before the
    // range; end() means the date is after it.
    if (found == list.end() || !found->contains(date)) {
        return std::nullopt;
    }
    return static_cast<int>(found - list.begin());
}

std::optional<double> Timeline::get_date_marker_x(const QDate& date) const {
    const std::optional<int> index = get_unit_index_of_date(date);
    if (!index) {
        return std::nullopt;
    }
    const int width = column_width();
    if (mode_ == DisplayMode::Days) {
        // The right edge of the day's column. For example, index 2 with W = 32 gives 96.
        return static_cast<double>(unit_x(*index + 1));
    }
    const TimelineUnit& unit = units()[static_cast<std::size_t>(*index)];
    const int days = unit.day_count();
    const qint64 k = unit.first.daysTo(date);
    // One division at the end, so whole-pixel positions come out exact.
    const qint64 numerator = static_cast<qint64>(unit_x(*index)) * days + width * (k + 1);
    return static_cast<double>(numerator) / days;
}

std::optional<UnitSpan> Timeline::get_block_unit_span(const QDate& start, const QDate& end) const {
    const auto& list = units();
    // lowest is the first unit ending at or after start, and past_highest is the first unit
    // beginning after end. For example, daily units for 1 to 10 January with start 5 and end 7
    // give span 4 … 6; start after end, or an interval outside the range, gives lowest ≥
    // past_highest.
    const auto lowest = std::lower_bound(
        list.begin(), list.end(), start,
        [](const TimelineUnit& unit, const QDate& value) { return unit.last < value; });
    const auto past_highest = std::upper_bound(
        list.begin(), list.end(), end,
        [](const QDate& value, const TimelineUnit& unit) { return value < unit.first; });
    if (lowest >= past_highest) {
        return std::nullopt;
    }
    return UnitSpan{static_cast<int>(lowest - list.begin()),
                    static_cast<int>(past_highest - list.begin()) - 1};
}

std::optional<std::pair<QDate, QDate>> Timeline::get_unit_span_dates(const UnitSpan& span) const {
    // Reversed spans and indexes outside 0 … unit_count − 1 are rejected before indexing.
    if (span.first < 0 || span.last < span.first || span.last >= unit_count()) {
        return std::nullopt;
    }
    return std::pair{units()[static_cast<std::size_t>(span.first)].first,
                     units()[static_cast<std::size_t>(span.last)].last};
}

std::shared_ptr<const std::vector<QDate>> TimelineCache::get_visible_dates(const QDate& begin,
                                                                           const QDate& end) {
    const std::pair key{begin, end};
    // There is a single slot, so a new range replaces it; a caller still holding the old shared
    // list keeps it alive.
    if (!dates_ || dates_key_ != key) {
        dates_ =
            std::make_shared<const std::vector<QDate>>(vantrelle::get_visible_dates(begin, end));
        dates_key_ = key;
    }
    return dates_;
}

std::shared_ptr<const std::vector<TimelineUnit>> TimelineCache::get_visible_units(
    const std::vector<QDate>& visible_dates, DisplayMode mode) {
    if (visible_dates.empty()) {
        // An empty input returns a shared empty list before the key is built, because front() and
        // back() need at least one date.
        static const auto empty = std::make_shared<const std::vector<TimelineUnit>>();
        return empty;
    }
    // Lists from get_visible_dates hold every day between their ends, so both ends plus the count
    // and mode identify such a list.
    const UnitsKey key{visible_dates.front().toJulianDay(), visible_dates.back().toJulianDay(),
                       visible_dates.size(), static_cast<int>(mode)};
    if (const auto found = units_.find(key); found != units_.end()) {
        return found->second;
    }
    // The map is cleared once it holds 9 lists, so it never holds more than 9.
    if (units_.size() > 8) {
        units_.clear();
    }
    auto units = std::make_shared<const std::vector<TimelineUnit>>(
        vantrelle::get_visible_units(visible_dates, mode));
    units_.emplace(key, units);
    return units;
}

Timeline TimelineCache::get_timeline(const QDate& begin, const QDate& end, DisplayMode mode) {
    const auto dates = get_visible_dates(begin, end);
    // dates stays alive through the call; the returned Timeline keeps only the units.
    return Timeline(get_visible_units(*dates, mode), mode);
}

}  // namespace vantrelle
