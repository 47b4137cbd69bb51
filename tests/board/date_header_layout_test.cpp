/*
 * Checks the date header layout: row heights and positions, the cells each row gets in days or
 * weeks mode, numbered sprint and milestone periods, and key-date marks. Helpers build a timeline
 * from two ISO dates. A fixture fills a DateHeaderInput with English public holidays, a small
 * translation catalog and a fixed today color. Each check calls build_date_header_layout on that
 * input and keeps the cells of one row, and most compare whole rows as (x1, x2, fill, label)
 * summaries, where a day unit is 32 px wide and a week unit 64 px.
 */
#include "board/date_header_layout.h"

#include <gtest/gtest.h>

#include "core/timeline/colors.h"
#include "core/timeline/holidays.h"

#include <map>
#include <string>
#include <vector>

using namespace vantrelle;

namespace {

// Parses a YYYY-MM-DD literal; Qt gives an invalid QDate for a string it cannot parse, so every
// literal here must be well formed.
QDate d(const char* iso) {
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// Expands begin to end into visible dates, groups them into units for the mode and shares that
// unit list with the Timeline; the x values below count 32 px per day unit and 64 px per week
// unit.
Timeline make_timeline(const char* begin, const char* end, DisplayMode mode) {
    return Timeline(std::make_shared<const std::vector<TimelineUnit>>(
                        get_visible_units(get_visible_dates(d(begin), d(end)), mode)),
                    mode);
}

// All six rows on, including milestones and sprints, which the default DateHeaderRows leaves off
// (the first test expects nullopt for both).
DateHeaderRows all_rows() {
    return {true, true, true, true, true, true};
}

// A header over a range with English holidays and a small catalog.
struct HeaderFixture {
    // The holiday cache lives in the fixture because the is_public_holiday callback reaches it
    // through the captured this pointer.
    PublicHolidayCache holidays;
    DateHeaderInput input;

    HeaderFixture(const char* begin, const char* end, DisplayMode mode, const char* today) {
        input.timeline = make_timeline(begin, end, mode);
        input.rows = all_rows();
        input.today = d(today);
        input.range_begin = d(begin);
        // Captures this, so the fixture must stay where it was built; a copy would still query the
        // original object's cache.
        input.is_public_holiday = [this](const QDate& date) {
            return holidays.is_public_holiday("English", date);
        };
        // A key missing from the catalog comes back unchanged, so an untranslated key would show
        // up verbatim in a label rather than fail.
        input.translate = [](std::string_view key) {
            static const std::map<std::string_view, std::string> catalog = {
                {"month_1", "January"},
                {"month_3", "March"},
                {"month_4", "April"},
                {"month_12", "December"},
                {"week_short", "W"},
                {"sprint_singular", "Sprint"},
                {"milestone_singular", "Milestone"}};
            const auto found = catalog.find(key);
            return found == catalog.end() ? std::string(key) : found->second;
        };
        // The tests expect this fill on today's week and today's day cell.
        input.today_color = "#e49a4e";
    }

    // Rebuilds the whole layout on every call, so a change to input between calls is seen; cells
    // keep the layout's order, and a hidden or unknown row yields an empty vector.
    std::vector<HeaderCell> row(std::string_view key) const {
        std::vector<HeaderCell> cells;
        for (const auto& cell : build_date_header_layout(input).cells) {
            if (cell.row == key) {
                cells.push_back(cell);
            }
        }
        return cells;
    }
};

// (x1, x2, fill, label) of each cell, compact enough to compare a whole row at once.
struct CellSummary {
    int x1;
    int x2;
    std::string fill;
    std::string label;
    // Defaulted equality lets EXPECT_EQ compare whole rows of summaries.
    bool operator==(const CellSummary&) const = default;
};

// Lets gtest print each summary when a row comparison fails.
std::ostream& operator<<(std::ostream& out, const CellSummary& cell) {
    return out << "{" << cell.x1 << ", " << cell.x2 << ", " << cell.fill << ", " << cell.label
               << "}";
}

std::vector<CellSummary> summary(const std::vector<HeaderCell>& cells) {
    std::vector<CellSummary> out;
    for (const auto& cell : cells) {
        out.push_back({cell.x1, cell.x2, cell.fill, cell.label});
    }
    return out;
}

}  // namespace

TEST(DateHeaderRows, HeightsAndRowPositions) {
    const DateHeaderRows defaults;
    const DateHeaderRows none{false, false, false, false, false, false};
    // Each visible row adds 21 px to a 15 px base: no rows give 15, the four default rows 15 + 4 ×
    // 21 = 99, all six 15 + 6 × 21 = 141.
    EXPECT_EQ(get_header_height(none), 15);
    EXPECT_EQ(get_header_height(defaults), 99);
    EXPECT_EQ(get_header_height(all_rows()), 141);
    EXPECT_EQ(get_header_height(defaults, true), 90);

    struct Case {
        DateHeaderRows rows;
        std::string_view key;
        std::optional<int> y;
    };
    // Rows stack at 21 px steps in the order years, months, weeks, milestones, sprints, days; a
    // hidden row or unknown key gives nullopt, so days moves from 63 to 105 once milestones and
    // sprints are on.
    const Case cases[] = {
        {defaults, "years", 0},
        {defaults, "months", 21},
        {defaults, "weeks", 42},
        {defaults, "milestones", std::nullopt},
        {defaults, "sprints", std::nullopt},
        {defaults, "days", 63},
        {all_rows(), "milestones", 63},
        {all_rows(), "sprints", 84},
        {all_rows(), "days", 105},
        {none, "days", std::nullopt},
        {defaults, "quarters", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(get_date_header_row_y(c.rows, c.key), c.y) << c.key;
    }
    // An unknown key counts as visible even with every row off, although get_date_header_row_y
    // still returns nullopt for it.
    EXPECT_TRUE(is_date_header_row_visible(none, "quarters"));
    EXPECT_FALSE(is_date_header_row_visible(defaults, "sprints"));

    DateHeaderRows rows;
    // The return value tells whether the key was known; sprints flips on, turning the four default
    // rows into five, and the unknown key changes nothing.
    EXPECT_TRUE(toggle_date_header_row(rows, "sprints"));
    EXPECT_TRUE(rows.sprints);
    EXPECT_FALSE(toggle_date_header_row(rows, "quarters"));
    EXPECT_EQ(get_header_row_count(rows), 5);
}

// Days mode across the turn of the year, today Friday 2 January 2026.
TEST(DateHeaderCells, DaysModeRowsAcrossTheYear) {
    // Nine days, 29 December to 6 January, make the header 9 × 32 = 288 px wide.
    HeaderFixture header("2025-12-29", "2026-01-06", DisplayMode::Days, "2026-01-02");
    header.input.rows = DateHeaderRows{};  // years, months, weeks, days

    // Three December days give 3 × 32 = 96 px to 2025, and the six January days fill 96 to 288;
    // neighbouring periods alternate between two shades.
    EXPECT_EQ(summary(header.row("years")),
              (std::vector<CellSummary>{{0, 96, "#9f9f9f", "2025"}, {96, 288, "#adadad", "2026"}}));
    EXPECT_EQ(summary(header.row("months")),
              (std::vector<CellSummary>{{0, 96, "#7f95a8", "December"},
                                        {96, 288, "#6f879b", "January"}}));
    // ISO week 1 of 2026 holds today; week 2 is even.
    EXPECT_EQ(summary(header.row("weeks")),
              (std::vector<CellSummary>{{0, 224, "#e49a4e", "W 1"}, {224, 288, "#8a7aa0", "W 2"}}));
    // Week 1 runs from 29 December to 4 January, seven days or 224 px, and holds today, so it
    // takes today's fill and highlight; y 42 to 63 is the weeks row among the default rows.
    const auto weeks = header.row("weeks");
    EXPECT_TRUE(weeks[0].today_highlight);
    EXPECT_FALSE(weeks[1].today_highlight);
    EXPECT_EQ(weeks[0].y1, 42);
    EXPECT_EQ(weeks[0].y2, 63);

    const auto days = header.row("days");
    ASSERT_EQ(days.size(), 9u);
    struct DayCase {
        int index;
        const char* fill;
        std::string_view outline;
        const char* label;
    };
    // Index 3 is 1 January, 4 is today, 5 is Saturday 3 January and 7 is Monday 5 January: past
    // outranks holiday, today has its own fill and line, and a future weekend differs from a
    // future workday.
    const DayCase day_cases[] = {
        {0, "#4a4a4a", PAST_GRID_LINE_COLOR, "29"},
        {3, "#4a4a4a", PAST_GRID_LINE_COLOR, "1"},  // a past holiday is past
        {4, "#e49a4e", TODAY_GRID_LINE_COLOR, "2"},
        {5, "#c0c3c6", WEEKEND_GRID_LINE_COLOR, "3"},
        {7, "#c9d4dc", GRID_LINE_COLOR, "5"},
    };
    for (const auto& c : day_cases) {
        const HeaderCell& cell = days[static_cast<std::size_t>(c.index)];
        EXPECT_EQ(cell.fill, c.fill) << c.index;
        EXPECT_EQ(cell.outline, c.outline) << c.index;
        EXPECT_EQ(cell.label, c.label) << c.index;
        EXPECT_EQ(cell.today_highlight, c.index == 4) << c.index;
        // Each day starts at index × 32 on the days row, which sits at y 63 with the four default
        // rows.
        EXPECT_EQ(cell.x1, c.index * 32);
        EXPECT_EQ(cell.y1, 63);
        EXPECT_FALSE(cell.sticky_label);
        EXPECT_EQ(cell.font, (HeaderFont{8, false}));
    }
    // Fonts shrink down the rows: years 10 bold, months 9 bold, days 8 regular; the years label is
    // the one checked as sticky.
    EXPECT_TRUE(header.row("years")[0].sticky_label);
    EXPECT_EQ(header.row("years")[0].font, (HeaderFont{10, true}));
    EXPECT_EQ(header.row("months")[0].font, (HeaderFont{9, true}));
    EXPECT_EQ(header.row("months")[0].outline, HEADER_GRID_LINE_COLOR);
    EXPECT_TRUE(header.row("sprints").empty());
}

// Weeks mode from Thursday 5 March 2026, today Wednesday 11 March.
TEST(DateHeaderCells, WeeksModeRowsAndPeriods) {
    // The range starts on Thursday 5 March, inside week 10, yet that week still takes a full 64 px
    // unit; six units, W10 to W15, give 384 px.
    HeaderFixture header("2026-03-05", "2026-04-08", DisplayMode::Weeks, "2026-03-11");

    // The week of 30 March counts with March, the month of its first day.
    EXPECT_EQ(
        summary(header.row("months")),
        (std::vector<CellSummary>{{0, 320, "#6f879b", "March"}, {320, 384, "#7f95a8", "April"}}));
    // Only W11, which holds today, takes today's fill; W10 is past, and later weeks alternate by
    // even or odd number.
    EXPECT_EQ(summary(header.row("weeks")),
              (std::vector<CellSummary>{{0, 64, "#4a4a4a", "W 10"},
                                        {64, 128, "#e49a4e", "W 11"},
                                        {128, 192, "#8a7aa0", "W 12"},
                                        {192, 256, "#7b6b91", "W 13"},
                                        {256, 320, "#8a7aa0", "W 14"},
                                        {320, 384, "#7b6b91", "W 15"}}));
    // The clipped first week belongs to the period of its Thursday (sprint 03 from 2 March).
    EXPECT_EQ(summary(header.row("sprints")),
              (std::vector<CellSummary>{{0, 256, "#6fa7ad", "Sprint 03"},
                                        {256, 384, "#5f969d", "Sprint 04"}}));
    // Milestones of 8 weeks: the second runs from 2 March to 26 April.
    EXPECT_EQ(summary(header.row("milestones")),
              (std::vector<CellSummary>{{0, 384, "#a56a6a", "Milestone 02"}}));

    // Day cells are dark and unlabelled; the future week with Good Friday keeps a plain line.
    const auto days = header.row("days");
    // One day-row cell per week unit.
    ASSERT_EQ(days.size(), 6u);
    for (const auto& cell : days) {
        EXPECT_EQ(cell.fill, WEEKS_MODE_DAY_CELL_FILL);
        EXPECT_EQ(cell.label, "");
    }
    // W10 is past and W11 holds today; y1 of 105 follows from the fixture turning on all six rows.
    EXPECT_EQ(days[0].outline, PAST_GRID_LINE_COLOR);
    EXPECT_EQ(days[1].outline, TODAY_GRID_LINE_COLOR);
    EXPECT_EQ(days[4].outline, GRID_LINE_COLOR);
    EXPECT_EQ(days[4].y1, 105);
}

// Every case draws the sprints row of a days-mode range; fills alternate between the two period
// shades.
TEST(DateHeaderCells, PeriodRowsRestartContinueAndStartLater) {
    struct Case {
        const char* what;
        const char* begin;
        const char* end;
        PeriodSettings settings;
        std::vector<CellSummary> cells;
    };
    PeriodSettings restart;
    PeriodSettings continuous;
    continuous.restart_each_year = false;
    PeriodSettings first_seven = continuous;
    first_seven.first_number = 7;
    first_seven.weeks = 1;
    PeriodSettings unusable;
    // Zero weeks, a negative first number and an unknown start mode, all replaced before use as
    // the case comment states.
    unusable.weeks = 0;
    unusable.first_number = -4;
    unusable.start_mode = "sometimes";
    // Both 1 January ranges start their cells at 128 because 1 to 4 January, four 32 px days, fall
    // in no period; with one-week periods from 7, 5 to 11 January spans 7 × 32 = 224 px.
    const Case cases[] = {
        // 29 December 2025 to 4 January 2026 close the 2025 sequence (week 51 from 6 January).
        {"restart",
         "2025-12-29",
         "2026-01-06",
         restart,
         {{0, 224, "#6fa7ad", "Sprint 13"}, {224, 288, "#5f969d", "Sprint 01"}}},
        {"continuous from 2025",
         "2025-12-29",
         "2026-01-06",
         continuous,
         {{0, 224, "#6fa7ad", "Sprint 13"}, {224, 288, "#5f969d", "Sprint 14"}}},
        // Continuous from a range in 2026: nothing before 5 January.
        {"continuous, empty start",
         "2026-01-01",
         "2026-01-12",
         continuous,
         {{128, 384, "#6fa7ad", "Sprint 01"}}},
        {"one-week periods from 7",
         "2026-01-01",
         "2026-01-12",
         first_seven,
         {{128, 352, "#6fa7ad", "Sprint 07"}, {352, 384, "#5f969d", "Sprint 08"}}},
        // Sanitized before use: 1 week, first number 1, first Monday.
        {"unusable settings",
         "2026-01-05",
         "2026-01-13",
         unusable,
         {{0, 224, "#6fa7ad", "Sprint 01"}, {224, 288, "#5f969d", "Sprint 02"}}},
    };
    for (const auto& c : cases) {
        // A today in 2020 puts every day after today, so no cell takes the today fill.
        HeaderFixture header(c.begin, c.end, DisplayMode::Days, "2020-01-01");
        header.input.sprint_settings = c.settings;
        EXPECT_EQ(summary(header.row("sprints")), c.cells) << c.what;
    }
}

TEST(KeyDates, MarksInsideTheRangeAndLinesOnlyOverRows) {
    // Thirty days, 2 to 31 March, give a 960 px width.
    HeaderFixture header("2026-03-02", "2026-03-31", DisplayMode::Days, "2026-03-11");
    header.input.rows = DateHeaderRows{false, false, false, false, false, false};
    header.input.key_dates = {
        {"Alpha", d("2026-03-10"), "#ff0000"},
        {"Outside", d("2026-04-10"), "#00ff00"},
        {"Beta", d("2026-03-10"), "not a color"},
        {"Last", d("2026-03-31"), "#0000ff"},
    };
    // Content ending at 15, the header's own height with no rows, leaves nothing below for lines
    // to cross.
    header.input.content_bottom = 15;
    DateHeaderLayout layout = build_date_header_layout(header.input);
    EXPECT_TRUE(layout.cells.empty());
    // With no rows the key-date bar starts at y 0 and is the whole 15 px header.
    EXPECT_EQ(layout.key_date_bar_y, 0);
    EXPECT_EQ(layout.header_height, 15);
    EXPECT_EQ(layout.total_width, 30 * 32);
    // Outside, on 10 April, lies after the range and is dropped, leaving three marks.
    ASSERT_EQ(layout.key_dates.size(), 3u);
    EXPECT_EQ(layout.key_dates[0].text, "Alpha");
    EXPECT_DOUBLE_EQ(layout.key_dates[0].x, 9 * 32);  // right edge of the ninth day
    // Same day, same place, in list order; an unusable color takes the default.
    EXPECT_EQ(layout.key_dates[1].text, "Beta");
    EXPECT_DOUBLE_EQ(layout.key_dates[1].x, layout.key_dates[0].x);
    EXPECT_EQ(layout.key_dates[1].color, "#d8bf5a");
    // Last falls on 31 March, the thirtieth day, so its mark sits on the right edge at 960.
    EXPECT_DOUBLE_EQ(layout.key_dates[2].x, 30 * 32);
    // No rows below the header: texts but no lines.
    EXPECT_FALSE(layout.key_date_lines);

    header.input.rows = DateHeaderRows{};
    // The default rows make a 99 px header, so content down to 131 reaches 32 px below it and
    // lines are drawn; the bar sits at 4 × 21 = 84, in the 15 px band under the rows.
    header.input.content_bottom = 99 + 32;
    layout = build_date_header_layout(header.input);
    EXPECT_EQ(layout.key_date_bar_y, 84);
    EXPECT_TRUE(layout.key_date_lines);
    EXPECT_EQ(layout.content_bottom, 131);
}
