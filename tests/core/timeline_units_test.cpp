/*
 * Checks how a date range becomes timeline columns and how pixel positions map to columns and
 * dates. Dates are listed first, then grouped into units: one per day, or one per ISO week clipped
 * to the range. A Timeline shares ownership of the unit list and answers hit tests, marker
 * positions, block spans and drag targets. The tests also cover grouping units into year, month
 * and ISO-week runs, a cache that reuses lists but bounds its size, and display-mode text and
 * labels.
 */
#include "core/timeline/units.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace vantrelle;

namespace {

// Qt returns an invalid QDate for text it cannot parse.
QDate d(const char* iso) {
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

std::string iso(const QDate& date) {
    return date.toString(Qt::ISODate).toStdString();
}

// Follows the same pipeline as the application: dates, then units for the mode, held in a shared
// const list.
Timeline make_timeline(const char* begin, const char* end, DisplayMode mode) {
    return Timeline(std::make_shared<const std::vector<TimelineUnit>>(
                        get_visible_units(get_visible_dates(d(begin), d(end)), mode)),
                    mode);
}

// Each unit prints as first..last followed by a space, so the expected strings end with a space.
std::string describe(const std::vector<TimelineUnit>& units) {
    std::string text;
    for (const auto& unit : units) {
        text += iso(unit.first) + ".." + iso(unit.last) + " ";
    }
    return text;
}

constexpr DisplayMode DAYS = DisplayMode::Days;
constexpr DisplayMode WEEKS = DisplayMode::Weeks;

}  // namespace

TEST(TimelineUnits, WeeksAreIsoWeeksClippedToTheRange) {
    struct Case {
        const char* begin;
        const char* end;
        const char* expected;
    };
    const Case cases[] = {
        {"2026-03-11", "2026-03-11", "2026-03-11..2026-03-11 "},
        // Begins on a Wednesday, ends on a Tuesday: both ends clipped.
        {"2026-03-04", "2026-03-31",
         "2026-03-04..2026-03-08 2026-03-09..2026-03-15 2026-03-16..2026-03-22 "
         "2026-03-23..2026-03-29 2026-03-30..2026-03-31 "},
        // The week of 29 December 2025 is ISO week 1 of 2026 and stays one unit.
        {"2025-12-20", "2026-01-10",
         "2025-12-20..2025-12-21 2025-12-22..2025-12-28 2025-12-29..2026-01-04 "
         "2026-01-05..2026-01-10 "},
        // ISO week 53 of 2026 runs into 2027.
        {"2026-12-27", "2027-01-04",
         "2026-12-27..2026-12-27 2026-12-28..2027-01-03 2027-01-04..2027-01-04 "},
        {"2028-02-26", "2028-03-06",
         "2028-02-26..2028-02-27 2028-02-28..2028-03-05 2028-03-06..2028-03-06 "},
        // A reversed range reads the right way round.
        {"2026-03-10", "2026-03-09", "2026-03-09..2026-03-10 "},
    };
    for (const auto& c : cases) {
        // Weeks run Monday to Sunday, and only the first and last weeks are cut at the range
        // edges. A week crossing a year end stays one unit.
        EXPECT_EQ(describe(make_timeline(c.begin, c.end, WEEKS).units()), c.expected)
            << c.begin << " " << c.end;
    }
}

TEST(TimelineUnits, DaysAreOneUnitPerDate) {
    const Timeline leap = make_timeline("2028-02-27", "2028-03-01", DAYS);
    EXPECT_EQ(describe(leap.units()),
              "2028-02-27..2028-02-27 2028-02-28..2028-02-28 2028-02-29..2028-02-29 "
              "2028-03-01..2028-03-01 ");
    // Each day column is 32 px wide, so four days give 128.
    EXPECT_EQ(leap.total_width(), 4 * 32);
    // An invalid begin date yields no dates, and no dates yield no units.
    EXPECT_TRUE(get_visible_dates(QDate(), d("2026-01-01")).empty());
    EXPECT_TRUE(get_visible_units({}, WEEKS).empty());
}

TEST(TimelineUnits, OneDayRangeIsOneColumnInBothModes) {
    // A week column is 64 px even when it holds a single day, because width depends on mode, not
    // on day count.
    for (const auto& [mode, width] : {std::pair{DAYS, 32}, std::pair{WEEKS, 64}}) {
        const Timeline timeline = make_timeline("2026-03-11", "2026-03-11", mode);
        EXPECT_EQ(timeline.unit_count(), 1);
        EXPECT_EQ(timeline.total_width(), width);
        // Positions left of or past the only column still hit column 0.
        EXPECT_EQ(timeline.get_unit_index_at_x(-500), 0);
        EXPECT_EQ(timeline.get_unit_index_at_x(5000), 0);
    }
}

// Pointer x → unit and date: clamped at both ends, and in weeks mode the day of the slice.
TEST(TimelinePositions, UnitAndDateUnderX) {
    struct Case {
        const char* begin;
        const char* end;
        DisplayMode mode;
        int x;
        int unit;
        const char* date;
    };
    // Days mode divides x by 32 and clamps to the first and last columns. In weeks mode the offset
    // inside a column is multiplied by its day count and divided by 64. In the 5-day first column,
    // x = 30 gives 30·5/64 = 2.3, the third day, 6 March; in the 2-day last column, offset 32
    // gives day 1, 31 March.
    const Case cases[] = {
        {"2026-03-01", "2026-03-31", DAYS, 0, 0, "2026-03-01"},
        {"2026-03-01", "2026-03-31", DAYS, 31, 0, "2026-03-01"},
        {"2026-03-01", "2026-03-31", DAYS, 32, 1, "2026-03-02"},
        {"2026-03-01", "2026-03-31", DAYS, -1, 0, "2026-03-01"},
        {"2026-03-01", "2026-03-31", DAYS, -40, 0, "2026-03-01"},
        {"2026-03-01", "2026-03-31", DAYS, 31 * 32 - 1, 30, "2026-03-31"},
        {"2026-03-01", "2026-03-31", DAYS, 31 * 32, 30, "2026-03-31"},
        {"2026-03-01", "2026-03-31", DAYS, 100000, 30, "2026-03-31"},
        // Wednesday start: a 5-day first column, slices of 64/5 px.
        {"2026-03-04", "2026-03-31", WEEKS, 30, 0, "2026-03-06"},
        {"2026-03-04", "2026-03-31", WEEKS, 0, 0, "2026-03-04"},
        {"2026-03-04", "2026-03-31", WEEKS, 63, 0, "2026-03-08"},
        {"2026-03-04", "2026-03-31", WEEKS, -10, 0, "2026-03-04"},
        // Full week: slices of 64/7 px; 9·7/64 < 1 ≤ 10·7/64.
        {"2026-03-04", "2026-03-31", WEEKS, 64 + 9, 1, "2026-03-09"},
        {"2026-03-04", "2026-03-31", WEEKS, 64 + 10, 1, "2026-03-10"},
        {"2026-03-04", "2026-03-31", WEEKS, 128 - 1, 1, "2026-03-15"},
        // Last column holds 30 and 31 March; beyond it the offset is clamped to its last pixel.
        {"2026-03-04", "2026-03-31", WEEKS, 4 * 64 + 31, 4, "2026-03-30"},
        {"2026-03-04", "2026-03-31", WEEKS, 4 * 64 + 32, 4, "2026-03-31"},
        {"2026-03-04", "2026-03-31", WEEKS, 9999, 4, "2026-03-31"},
        // Across the turn of the year and a leap day.
        {"2025-12-20", "2026-01-10", WEEKS, 2 * 64 + 63, 2, "2026-01-04"},
        {"2028-02-26", "2028-03-06", DAYS, 3 * 32, 3, "2028-02-29"},
    };
    for (const auto& c : cases) {
        const Timeline timeline = make_timeline(c.begin, c.end, c.mode);
        EXPECT_EQ(timeline.get_unit_index_at_x(c.x), c.unit) << c.begin << " x=" << c.x;
        EXPECT_EQ(iso(*timeline.get_date_from_x(c.x)), c.date) << c.begin << " x=" << c.x;
    }
    // A default Timeline has no units, so both lookups give no value rather than an index.
    const Timeline none;
    EXPECT_EQ(none.get_unit_index_at_x(0), std::nullopt);
    EXPECT_EQ(none.get_date_from_x(0), std::nullopt);
}

// Key-date markers: the right edge of the day's column, or of its slice of a week column.
TEST(TimelinePositions, DateMarkerX) {
    struct Case {
        const char* begin;
        const char* end;
        DisplayMode mode;
        const char* date;
        std::optional<double> x;
    };
    // The marker sits at the column's left edge plus 64·(day index + 1)/(days in column). For 29
    // February 2028, day 1 of the week from 28 February, that is 64 + 64·2/7. Days mode puts it at
    // (index + 1)·32, and dates outside the range have no marker.
    const Case cases[] = {
        {"2026-03-01", "2026-03-31", DAYS, "2026-03-01", 32.0},
        {"2026-03-01", "2026-03-31", DAYS, "2026-03-31", 31 * 32.0},
        {"2026-03-01", "2026-03-31", DAYS, "2026-02-28", std::nullopt},
        {"2026-03-01", "2026-03-31", DAYS, "2026-04-01", std::nullopt},
        // Sunday of a full week: the column's right edge.
        {"2026-03-04", "2026-03-31", WEEKS, "2026-03-15", 128.0},
        {"2026-03-04", "2026-03-31", WEEKS, "2026-03-09", 64 + 64.0 / 7},
        // First day of a 3-day clipped week: one third into the column.
        {"2026-03-04", "2026-03-31", WEEKS, "2026-03-30", 4 * 64 + 32.0},
        {"2026-03-27", "2026-03-31", WEEKS, "2026-03-27", 64.0 / 3},
        {"2026-03-27", "2026-03-31", WEEKS, "2026-03-31", 128.0},
        {"2028-02-26", "2028-03-06", WEEKS, "2028-02-29", 64 + 64.0 * 2 / 7},
    };
    for (const auto& c : cases) {
        const auto x = make_timeline(c.begin, c.end, c.mode).get_date_marker_x(d(c.date));
        // Compares presence before reading the value, since out-of-range dates give none.
        ASSERT_EQ(x.has_value(), c.x.has_value()) << c.begin << " " << c.date;
        if (x) {
            EXPECT_DOUBLE_EQ(*x, *c.x) << c.begin << " " << c.date;
        }
    }
}

// Blocks: every unit the interval touches; cut at the range edges; none when wholly outside.
TEST(TimelinePositions, BlockUnitSpanAndItsDates) {
    struct Case {
        const char* begin;
        const char* end;
        DisplayMode mode;
        const char* start;
        const char* finish;
        std::optional<UnitSpan> span;
        const char* span_first;
        const char* span_last;
    };
    // A span is the first and last column index the interval touches. Parts outside the range are
    // cut off, and an interval wholly outside gives no span. In weeks mode a span's dates are
    // whole columns, so 10–12 March widens to 9–15 March.
    const Case cases[] = {
        {"2026-03-01", "2026-03-31", DAYS, "2026-03-10", "2026-03-12", UnitSpan{9, 11},
         "2026-03-10", "2026-03-12"},
        {"2026-03-01", "2026-03-31", DAYS, "2026-02-20", "2026-03-02", UnitSpan{0, 1}, "2026-03-01",
         "2026-03-02"},
        {"2026-03-01", "2026-03-31", DAYS, "2026-03-30", "2026-04-20", UnitSpan{29, 30},
         "2026-03-30", "2026-03-31"},
        {"2026-03-01", "2026-03-31", DAYS, "2026-02-01", "2026-02-28", std::nullopt, "", ""},
        {"2026-03-01", "2026-03-31", DAYS, "2026-04-01", "2026-04-02", std::nullopt, "", ""},
        // Weeks: 10–12 March fills the week of 9–15 March.
        {"2026-03-02", "2026-03-31", WEEKS, "2026-03-10", "2026-03-12", UnitSpan{1, 1},
         "2026-03-09", "2026-03-15"},
        {"2026-03-02", "2026-03-31", WEEKS, "2026-03-15", "2026-03-16", UnitSpan{1, 2},
         "2026-03-09", "2026-03-22"},
        // Inside a clipped first week the edit snaps to the range edge.
        {"2026-03-04", "2026-03-31", WEEKS, "2026-03-02", "2026-03-05", UnitSpan{0, 0},
         "2026-03-04", "2026-03-08"},
        {"2025-12-20", "2026-01-10", WEEKS, "2026-01-01", "2026-01-01", UnitSpan{2, 2},
         "2025-12-29", "2026-01-04"},
    };
    for (const auto& c : cases) {
        const Timeline timeline = make_timeline(c.begin, c.end, c.mode);
        const auto span = timeline.get_block_unit_span(d(c.start), d(c.finish));
        EXPECT_EQ(span, c.span) << c.start << " " << c.finish;
        if (span) {
            // Converting a span back to dates gives the first day of its first column and the last
            // day of its last column.
            const auto dates = timeline.get_unit_span_dates(*span);
            ASSERT_TRUE(dates.has_value());
            EXPECT_EQ(iso(dates->first), c.span_first);
            EXPECT_EQ(iso(dates->second), c.span_last);
        }
    }
    // Dragging the 10–12 March block one column right in weeks mode sets it to 16–22 March.
    const Timeline weeks = make_timeline("2026-03-02", "2026-03-31", WEEKS);
    // Column 2 of the range starting 2 March is the week of 16–22 March.
    const auto moved = weeks.get_unit_span_dates({2, 2});
    EXPECT_EQ(iso(moved->first), "2026-03-16");
    EXPECT_EQ(iso(moved->second), "2026-03-22");
    // The range has five week columns, indices 0 to 4, so index 5 and any negative index give no
    // dates.
    EXPECT_EQ(weeks.get_unit_span_dates({5, 5}), std::nullopt);
    EXPECT_EQ(weeks.get_unit_span_dates({-1, 0}), std::nullopt);
}

TEST(TimelineGroups, RunsOfYearsMonthsAndIsoWeeks) {
    const Timeline weeks = make_timeline("2025-12-20", "2026-01-10", WEEKS);
    // The week of 29 December counts with 2025 and December: the key of its first date.
    EXPECT_EQ(group_units(weeks.units(), GroupKind::Year),
              (std::vector<UnitGroup>{{0, 3, {2025, 0}}, {3, 4, {2026, 0}}}));
    EXPECT_EQ(group_units(weeks.units(), GroupKind::Month),
              (std::vector<UnitGroup>{{0, 3, {2025, 12}}, {3, 4, {2026, 1}}}));

    const auto dates = get_visible_dates(d("2026-12-26"), d("2027-01-05"));
    // Weeks group by ISO week-year: 26–27 December 2026 are week 52, 28 December to 3 January are
    // week 53 of 2026, and 4–5 January are week 1 of 2027.
    EXPECT_EQ(group_dates(dates, GroupKind::Week),
              (std::vector<UnitGroup>{{0, 2, {2026, 52}}, {2, 9, {2026, 53}}, {9, 11, {2027, 1}}}));
    // Grouping one-day units gives the same runs as grouping the dates themselves.
    EXPECT_EQ(group_units(make_timeline("2026-12-26", "2027-01-05", DAYS).units(),
                          group_kind_from_text("week")),
              group_dates(dates, GroupKind::Week));
    EXPECT_TRUE(group_dates({}, GroupKind::Year).empty());

    EXPECT_EQ(group_kind_from_text("year"), GroupKind::Year);
    EXPECT_EQ(group_kind_from_text("month"), GroupKind::Month);
    // Any text other than year or month selects week grouping.
    EXPECT_EQ(group_kind_from_text("anything"), GroupKind::Week);
}

TEST(TimelineCache, ReusesListsPerRangeAndModeAndBoundsItsSize) {
    TimelineCache cache;
    // The cache hands out shared pointers, so equal pointers show that a list was reused and not
    // rebuilt.
    const auto first_dates = cache.get_visible_dates(d("2026-01-01"), d("2026-01-31"));
    EXPECT_EQ(cache.get_visible_dates(d("2026-01-01"), d("2026-01-31")), first_dates);
    EXPECT_NE(cache.get_visible_dates(d("2026-01-01"), d("2026-02-28")), first_dates);

    const auto days = cache.get_visible_units(*first_dates, DAYS);
    EXPECT_EQ(cache.get_visible_units(*first_dates, DAYS), days);
    const auto weeks = cache.get_visible_units(*first_dates, WEEKS);
    EXPECT_NE(weeks, days);
    EXPECT_EQ(weeks->size(), 5u);
    // Unit lists are keyed by their dates and mode, so days and weeks over the same dates are two
    // entries.
    EXPECT_EQ(cache.cached_unit_list_count(), 2u);

    // Up to nine lists are kept; the tenth empties the map first.
    for (int i = 1; i <= 7; ++i) {
        // Each call adds a new days list for a longer range, bringing the count from 2 to 9.
        cache.get_timeline(d("2026-01-01"), d("2026-01-01").addDays(i), DAYS);
    }
    EXPECT_EQ(cache.cached_unit_list_count(), 9u);
    cache.get_timeline(d("2027-01-01"), d("2027-01-31"), DAYS);
    EXPECT_EQ(cache.cached_unit_list_count(), 1u);
    // A list handed out earlier stays usable.
    EXPECT_EQ(days->front().first, d("2026-01-01"));
    // After the clearing the same request builds a new list, so the pointer differs.
    EXPECT_NE(cache.get_visible_units(*first_dates, DAYS), days);
}

TEST(DisplayMode, TextAndLabels) {
    // Only the exact lower-case text weeks selects weeks; any other text, including an empty
    // string, selects days.
    EXPECT_EQ(display_mode_from_text("weeks"), WEEKS);
    EXPECT_EQ(display_mode_from_text("Weeks"), DAYS);
    EXPECT_EQ(display_mode_from_text(""), DAYS);
    const Translate german = [](std::string_view key) {
        return key == "weeks" ? std::string("Wochen") : std::string("Tage");
    };
    EXPECT_EQ(get_display_mode_label(WEEKS, german), "Wochen");
    // The expected results show that the untranslated and capitalized names and a French label are
    // accepted alongside the translator's label. Upper-case WEEKS and any other text fall back to
    // days.
    for (const char* label : {"weeks", "Weeks", "Semaines", "Wochen"}) {
        EXPECT_EQ(get_display_mode_from_label(label, german), WEEKS) << label;
    }
    for (const char* label : {"Tage", "days", "WEEKS", ""}) {
        EXPECT_EQ(get_display_mode_from_label(label, german), DAYS) << label;
    }
}
