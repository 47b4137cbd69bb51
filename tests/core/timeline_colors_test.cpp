#include "core/timeline/colors.h"

#include <gtest/gtest.h>

#include "core/timeline/holidays.h"

#include <cmath>
#include <numbers>

using namespace vantrelle;

namespace {

QDate d(const char* iso) {
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

}  // namespace

TEST(ColorBlending, ReadsHexAndRoundsHalvesToEven) {
    EXPECT_EQ(hex_to_rgb("#a7abb0"), (Rgb{167, 171, 176}));
    EXPECT_EQ(hex_to_rgb("A7ABB0"), (Rgb{167, 171, 176}));
    for (const char* bad : {"", "#", "#abc", "#a7abb0 ", "#a7abbg", "##a7abb0", "#a7abb00"}) {
        EXPECT_EQ(hex_to_rgb(bad), std::nullopt) << bad;
    }

    struct Case {
        const char* start;
        const char* end;
        double ratio;
        const char* expected;
    };
    const Case cases[] = {
        {"#000000", "#ffffff", 0.0, "#000000"},
        {"#000000", "#ffffff", 1.0, "#ffffff"},
        // 127.5 → 128, 0.5 → 0, 1.5 → 2: exact halves go to the even neighbour.
        {"#000000", "#ffffff", 0.5, "#808080"},
        {"#000000", "#010101", 0.5, "#000000"},
        {"#000000", "#030303", 0.5, "#020202"},
        {"#000000", "#ff0000", 0.1, "#1a0000"},
        // The ratio is rounded to four decimals before blending: 0.00004 blends nothing.
        {"#000000", "#ffffff", 0.00004, "#000000"},
        {"#000000", "#ffffff", 0.00006, "#000000"},
        {"#000000", "#ffffff", 0.0020, "#010101"},
        // Upper-case input, lower-case output; end before start.
        {"#FFFFFF", "#000000", 0.25, "#bfbfbf"},
        // Today pulse midpoint: (217,140,66) to (240,168,91).
        {"#d98c42", "#f0a85b", 0.5, "#e49a4e"},
        // Out-of-range ratios stay between the two colors; unreadable colors give the start.
        {"#000000", "#ffffff", 1.5, "#ffffff"},
        {"#000000", "#ffffff", -1.0, "#000000"},
        {"#000000", "#ffffff", std::nan(""), "#000000"},
        {"red", "#ffffff", 0.5, "red"},
        {"#000000", "", 0.5, "#000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(blend_colors(c.start, c.end, c.ratio), c.expected)
            << c.start << " " << c.end << " " << c.ratio;
    }
}

TEST(ColorBlending, TodayPulseAndBoundedCache) {
    ColorBlender blender;
    EXPECT_EQ(blender.get_today_color(0.0), "#e49a4e");
    EXPECT_EQ(initial_today_color(), "#e49a4e");
    EXPECT_EQ(blender.get_today_color(std::numbers::pi / 2), TODAY_COLOR_HIGH);
    EXPECT_EQ(blender.get_today_color(-std::numbers::pi / 2), TODAY_COLOR_LOW);

    // Ratios equal after rounding share one entry.
    ColorBlender cache;
    const std::string& first = cache.blend_colors("#000000", "#ffffff", 0.25);
    EXPECT_EQ(&cache.blend_colors("#000000", "#ffffff", 0.250001), &first);
    EXPECT_EQ(cache.cached_count(), 1u);
    for (int i = 1; i <= 512; ++i) {
        cache.blend_colors("#000000", "#ffffff", i / 10000.0);
    }
    EXPECT_EQ(cache.cached_count(), 513u);
    EXPECT_EQ(cache.blend_colors("#000000", "#ffffff", 0.9), "#e6e6e6");
    EXPECT_EQ(cache.cached_count(), 1u);
}

// Fill and grid line of a column, with today on Wednesday 11 March 2026 and English holidays.
TEST(UnitColors, FillAndGridLineByPrecedence) {
    PublicHolidayCache holidays;
    UnitColorRules days{d("2026-03-11"), DisplayMode::Days, [&](const QDate& date) {
                            return holidays.is_public_holiday("English", date);
                        }};
    UnitColorRules weeks = days;
    weeks.mode = DisplayMode::Weeks;
    const std::string today = "#e49a4e";

    struct Case {
        const UnitColorRules* rules;
        const char* first;
        const char* last;
        UnitFillKind kind;
        std::string_view fill;
        std::string_view grid;
    };
    const Case cases[] = {
        {&days, "2026-03-11", "2026-03-11", UnitFillKind::Today, today, TODAY_GRID_LINE_COLOR},
        {&days, "2026-03-10", "2026-03-10", UnitFillKind::Past, PAST_COLOR, PAST_GRID_LINE_COLOR},
        // A past holiday and a past weekend are past.
        {&days, "2026-01-01", "2026-01-01", UnitFillKind::Past, PAST_COLOR, PAST_GRID_LINE_COLOR},
        {&days, "2026-03-08", "2026-03-08", UnitFillKind::Past, PAST_COLOR, PAST_GRID_LINE_COLOR},
        // Good Friday, then Easter Saturday, then Easter Monday.
        {&days, "2026-04-03", "2026-04-03", UnitFillKind::Holiday, HOLIDAY_COLOR,
         HOLIDAY_GRID_LINE_COLOR},
        {&days, "2026-04-04", "2026-04-04", UnitFillKind::Weekend, WEEKEND_FILL_COLOR,
         WEEKEND_GRID_LINE_COLOR},
        {&days, "2026-04-06", "2026-04-06", UnitFillKind::Holiday, HOLIDAY_COLOR,
         HOLIDAY_GRID_LINE_COLOR},
        // Month tint: odd months the first color, even months the second.
        {&days, "2026-03-12", "2026-03-12", UnitFillKind::Workday, "#c9d4dc", GRID_LINE_COLOR},
        {&days, "2026-04-07", "2026-04-07", UnitFillKind::Workday, "#d9dde2", GRID_LINE_COLOR},
        {&days, "2026-12-01", "2026-12-01", UnitFillKind::Workday, "#d9dde2", GRID_LINE_COLOR},
        // Weeks: today's week, a past week, and a future week holding a holiday and a weekend,
        // tinted by the month of its first day.
        {&weeks, "2026-03-09", "2026-03-15", UnitFillKind::Today, today, TODAY_GRID_LINE_COLOR},
        {&weeks, "2026-03-02", "2026-03-08", UnitFillKind::Past, PAST_COLOR, PAST_GRID_LINE_COLOR},
        {&weeks, "2026-03-30", "2026-04-05", UnitFillKind::Workday, "#c9d4dc", GRID_LINE_COLOR},
        {&weeks, "2026-04-27", "2026-05-03", UnitFillKind::Workday, "#d9dde2", GRID_LINE_COLOR},
    };
    for (const auto& c : cases) {
        const TimelineUnit unit{d(c.first), d(c.last)};
        EXPECT_EQ(get_unit_fill_kind(unit, *c.rules), c.kind) << c.first;
        EXPECT_EQ(get_unit_fill(unit, *c.rules, today), c.fill) << c.first;
        EXPECT_EQ(get_unit_grid_line_color(unit, *c.rules), c.grid) << c.first;
    }

    // Today outside the range: nothing is today, and everything before it is past.
    UnitColorRules later = days;
    later.today = d("2030-01-01");
    EXPECT_EQ(get_unit_fill_kind({d("2026-12-31"), d("2026-12-31")}, later), UnitFillKind::Past);
    // Without a holiday predicate, a holiday on a weekday is a workday.
    UnitColorRules no_holidays = days;
    no_holidays.is_public_holiday = nullptr;
    EXPECT_EQ(get_unit_fill_kind({d("2026-04-03"), d("2026-04-03")}, no_holidays),
              UnitFillKind::Workday);
}
