#pragma once

#include <QDate>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

// The column model of the timeline. The project range is cut into units, one column each: a day
// (display mode "days", 32 px) or an ISO week clipped to the range ("weeks", 64 px). Every unit is
// exactly one column wide whatever its number of days, so unit i spans x from i·W to (i + 1)·W.
// In weeks mode the days of a unit share its column in equal slices. All date and position
// arithmetic here is on integers; only a date marker inside a week can land between pixels.
namespace vantrelle {

inline constexpr int COLUMN_WIDTH = 32;
inline constexpr int WEEK_COLUMN_WIDTH = 64;

enum class DisplayMode { Days, Weeks };

// "weeks" is weeks mode; any other stored text reads as days.
DisplayMode display_mode_from_text(std::string_view text);
std::string_view display_mode_text(DisplayMode mode);

int get_column_width(DisplayMode mode);

// Label of a mode in the drop-down: the translation of "days" or "weeks".
using Translate = std::function<std::string(std::string_view key)>;
std::string get_display_mode_label(DisplayMode mode, const Translate& translate);
// A label read back: weeks for "weeks", "Weeks", "Semaines" or the current translation of
// "weeks"; days for anything else.
DisplayMode get_display_mode_from_label(std::string_view label, const Translate& translate);

// One column: first and last date, both inside the range (equal in days mode).
struct TimelineUnit {
    QDate first;
    QDate last;

    int day_count() const { return static_cast<int>(first.daysTo(last)) + 1; }
    bool contains(const QDate& date) const { return first <= date && date <= last; }
    bool operator==(const TimelineUnit&) const = default;
};

// Every date from begin to end inclusive. A reversed range is read the right way round, as the
// stored range is; an invalid date gives no dates.
std::vector<QDate> get_visible_dates(const QDate& begin, const QDate& end);
// Days mode: one unit per date. Weeks mode: one unit per run of consecutive dates in the same ISO
// week (Monday to Sunday), so only the first and last unit can hold fewer than 7 days.
std::vector<TimelineUnit> get_visible_units(const std::vector<QDate>& visible_dates,
                                            DisplayMode mode);

// Grouping of consecutive units (by their first date) or dates into years, months or ISO weeks.
enum class GroupKind { Year, Month, Week };
// "year", "month"; anything else groups by ISO week.
GroupKind group_kind_from_text(std::string_view text);

// Year: (year, 0). Month: (year, month). Week: (ISO week-numbering year, ISO week number).
struct GroupKey {
    int year = 0;
    int number = 0;
    bool operator==(const GroupKey&) const = default;
};
GroupKey get_group_key(const QDate& date, GroupKind kind);

// A maximal run [start, end) of entries with the same key.
struct UnitGroup {
    int start = 0;
    int end = 0;  // exclusive
    GroupKey key;
    bool operator==(const UnitGroup&) const = default;
};
std::vector<UnitGroup> group_units(const std::vector<TimelineUnit>& units, GroupKind kind);
std::vector<UnitGroup> group_dates(const std::vector<QDate>& dates, GroupKind kind);

// Lowest and highest unit index of a span, both included.
struct UnitSpan {
    int first = 0;
    int last = 0;
    bool operator==(const UnitSpan&) const = default;
};

// The units of one range in one mode, with the conversions between dates, unit indexes and x
// positions. Cheap to copy: the unit list is shared. x positions are canvas pixels, already
// corrected for horizontal scrolling.
class Timeline {
public:
    Timeline() = default;
    Timeline(std::shared_ptr<const std::vector<TimelineUnit>> units, DisplayMode mode);

    const std::vector<TimelineUnit>& units() const;
    DisplayMode mode() const { return mode_; }
    int column_width() const { return get_column_width(mode_); }
    int unit_count() const { return static_cast<int>(units().size()); }
    bool empty() const { return units().empty(); }
    // N·W: the width of the header rows, row backgrounds and scroll region.
    int total_width() const { return unit_count() * column_width(); }
    int unit_x(int index) const { return index * column_width(); }

    // floor(x / W) clamped to the units: left of the first column is unit 0, right of the last is
    // the last. None without units.
    std::optional<int> get_unit_index_at_x(int x) const;
    // The date under x: the unit's date in days mode; in weeks mode the day whose slice of the
    // column holds x (slices of W / d px for a unit of d days).
    std::optional<QDate> get_date_from_x(int x) const;
    // The unit holding the date; none outside the range.
    std::optional<int> get_unit_index_of_date(const QDate& date) const;
    // x of a date marker (key dates): the right edge of the day's column (days mode) or of its
    // slice of the week column (weeks mode). None outside the range. Fractional in weeks mode
    // (a 3-day week has slices of 64/3 px).
    std::optional<double> get_date_marker_x(const QDate& date) const;
    // Every unit with first ≤ end and last ≥ start; none when the interval misses the range.
    std::optional<UnitSpan> get_block_unit_span(const QDate& start, const QDate& end) const;
    // (first date of the lowest unit, last date of the highest); none for indexes off the units.
    std::optional<std::pair<QDate, QDate>> get_unit_span_dates(const UnitSpan& span) const;

private:
    std::shared_ptr<const std::vector<TimelineUnit>> units_;
    DisplayMode mode_ = DisplayMode::Days;
};

// The caches of the visible dates and units. The dates live in one slot keyed by the range; unit
// lists in a small map keyed by (first date, last date, date count, mode), emptied before a new
// entry once it holds more than 8, so switching back and forth between ranges and modes is cheap.
// Lists are handed out shared, so emptying the map never invalidates a list a caller holds. Not
// thread-safe.
class TimelineCache {
public:
    std::shared_ptr<const std::vector<QDate>> get_visible_dates(const QDate& begin,
                                                                const QDate& end);
    std::shared_ptr<const std::vector<TimelineUnit>> get_visible_units(
        const std::vector<QDate>& visible_dates, DisplayMode mode);
    // Both steps for the range and mode.
    Timeline get_timeline(const QDate& begin, const QDate& end, DisplayMode mode);

    std::size_t cached_unit_list_count() const { return units_.size(); }

private:
    std::optional<std::pair<QDate, QDate>> dates_key_;
    std::shared_ptr<const std::vector<QDate>> dates_;
    using UnitsKey = std::tuple<qint64, qint64, std::size_t, int>;
    std::map<UnitsKey, std::shared_ptr<const std::vector<TimelineUnit>>> units_;
};

}  // namespace vantrelle
