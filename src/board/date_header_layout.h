#pragma once

#include <QDate>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/project_state.h"
#include "core/timeline/units.h"

// Layout of the date header above the Topics and People boards: up to six stacked rows (years,
// months, weeks, milestones, sprints, days) of 21 px each, then the 15 px key-date bar. The layout
// is plain records; painting them, and keeping them pinned while scrolling, is the view's job.
// Texts that need translating come through a Translate callback (keys "month_1" … "month_12",
// "week_short", "sprint_singular", "milestone_singular").
namespace vantrelle {

inline constexpr int DATE_HEADER_HEIGHT = 21;
inline constexpr int KEY_DATE_ROW_HEIGHT = 15;
inline constexpr int TIME_SUMMARY_HEADER_HEIGHT = 90;

// Even value first, odd second.
inline constexpr std::array<std::string_view, 2> YEAR_COLORS = {"#adadad", "#9f9f9f"};
inline constexpr std::array<std::string_view, 2> MONTH_COLORS = {"#7f95a8", "#6f879b"};
// By order of appearance along the row.
inline constexpr std::array<std::string_view, 2> MILESTONE_COLORS = {"#a56a6a", "#935d5d"};
inline constexpr std::array<std::string_view, 2> SPRINT_COLORS = {"#6fa7ad", "#5f969d"};
inline constexpr std::string_view WEEKS_MODE_DAY_CELL_FILL = "#242424";
inline constexpr std::string_view DEFAULT_CELL_FILL = "#cfcfcf";
inline constexpr std::string_view HEADER_LABEL_COLOR = "#202020";
inline constexpr std::string_view DAY_LABEL_COLOR = "#2c2c2c";
inline constexpr std::string_view KEY_DATE_BAR_FILL = "#181818";
inline constexpr std::string_view KEY_DATE_BAR_OUTLINE = "#363636";
inline constexpr std::string_view HEADER_FONT_FAMILY = "Segoe UI";
inline constexpr int KEY_DATE_TEXT_OFFSET = 4;
inline constexpr int KEY_DATE_LINE_WIDTH = 2;

inline constexpr std::string_view HEADER_ROW_YEARS = "years";
inline constexpr std::string_view HEADER_ROW_MONTHS = "months";
inline constexpr std::string_view HEADER_ROW_WEEKS = "weeks";
inline constexpr std::string_view HEADER_ROW_MILESTONES = "milestones";
inline constexpr std::string_view HEADER_ROW_SPRINTS = "sprints";
inline constexpr std::string_view HEADER_ROW_DAYS = "days";

// The fixed order of the rows from the top.
const std::array<std::string_view, 6>& get_date_header_row_order();
// Unknown keys answer visible.
bool is_date_header_row_visible(const DateHeaderRows& rows, std::string_view key);
int get_header_row_count(const DateHeaderRows& rows);
// Top of the row: 21 px per visible row above it. None for a hidden row or an unknown key.
std::optional<int> get_date_header_row_y(const DateHeaderRows& rows, std::string_view key);
// 21 px per visible row plus the key-date bar; the Time Summary board has a fixed header.
int get_header_height(const DateHeaderRows& rows, bool time_summary_board = false);
// Flips one row; false (nothing changed) for an unknown key.
bool toggle_date_header_row(DateHeaderRows& rows, std::string_view key);

struct HeaderFont {
    int point_size = 8;
    bool bold = true;
    bool operator==(const HeaderFont&) const = default;
};

// One rectangle of a header row with its centered label. x and y are canvas pixels; y 0 is the
// top of the header.
struct HeaderCell {
    std::string_view row;  // one of the HEADER_ROW_ keys
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    std::string fill;
    std::string outline;  // 1 px
    std::string label;    // empty: no label
    std::string label_color;
    HeaderFont font;
    bool today_highlight = false;  // filled with the pulsing today color
    bool sticky_label = false;     // the label slides into view inside a wide cell
};

struct KeyDateMark {
    double x = 0;  // the date's marker position; text starts 4 px to the right
    std::string text;
    std::string color;  // "#rrggbb"
};

struct DateHeaderLayout {
    std::vector<HeaderCell> cells;  // top row first, left to right within a row
    // Key-date bar: x 0 to the timeline width, under the visible rows.
    int key_date_bar_y = 0;
    int header_height = 0;  // also the y of the separator line under the header
    int total_width = 0;
    std::vector<KeyDateMark> key_dates;  // in list order; later ones are drawn on top
    // The vertical key-date lines are drawn only when there are rows below the header. Each mark
    // then gets a header part (bar top to header height) and a body part (header height to the
    // content's bottom).
    bool key_date_lines = false;
    int content_bottom = 0;
};

struct DateHeaderInput {
    Timeline timeline;
    DateHeaderRows rows;
    QDate today;
    QDate range_begin;  // anchors continuous sprint and milestone numbering
    PeriodSettings sprint_settings = PeriodSettings::sprint_defaults();
    PeriodSettings milestone_settings = PeriodSettings::milestone_defaults();
    std::function<bool(const QDate&)> is_public_holiday;  // current language; empty: none
    Translate translate;                                  // empty: keys as they are
    std::string today_color;  // fill of today's cells; empty: the pulse's starting color
    std::vector<KeyDate> key_dates;
    int content_bottom = 0;  // y of the bottom of the last row (the header height when none)
};

std::vector<HeaderCell> build_year_cells(const DateHeaderInput& input, int y);
std::vector<HeaderCell> build_month_cells(const DateHeaderInput& input, int y);
std::vector<HeaderCell> build_week_cells(const DateHeaderInput& input, int y);
// Milestone cells for "milestones", sprint cells for any other row name: one per period in order
// of first appearance, alternating colors.
std::vector<HeaderCell> build_period_cells(const DateHeaderInput& input, int y,
                                           std::string_view row);
std::vector<HeaderCell> build_day_cells(const DateHeaderInput& input, int y);
// Key dates inside the range, with their marker x.
std::vector<KeyDateMark> build_key_date_marks(const Timeline& timeline,
                                              const std::vector<KeyDate>& key_dates);

// The visible rows in their fixed order, then the key-date bar.
DateHeaderLayout build_date_header_layout(const DateHeaderInput& input);

}  // namespace vantrelle
