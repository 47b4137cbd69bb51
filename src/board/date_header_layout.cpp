/*
 * Turns a DateHeaderInput into plain header records. ROW_ORDER fixes the stacking of the rows.
 * row_flag maps a row key to its DateHeaderRows member, and visibility, row count, row y and
 * toggling all go through it. build_date_header_layout walks the rows in order and skips hidden
 * ones. It hands each visible row and its y to that row's builder and appends the cells. It then
 * adds the key-date bar position, the header height and the key-date marks. Year, month, week and
 * period cells come from labelled_cell with alternating fills; day cells take colors per unit.
 */
#include "board/date_header_layout.h"

#include <map>

#include "core/model/constants.h"
#include "core/model/json_read.h"
#include "core/timeline/colors.h"
#include "core/timeline/periods.h"

namespace vantrelle {

namespace {

// A row's position here decides its y: 21 px for each visible row earlier in this list.
constexpr std::array<std::string_view, 6> ROW_ORDER = {HEADER_ROW_YEARS,   HEADER_ROW_MONTHS,
                                                       HEADER_ROW_WEEKS,   HEADER_ROW_MILESTONES,
                                                       HEADER_ROW_SPRINTS, HEADER_ROW_DAYS};

// Returns a pointer into the given rows, or nullptr for an unknown key. Callers read nullptr as
// visible or as nothing changed.
bool* row_flag(DateHeaderRows& rows, std::string_view key) {
    if (key == HEADER_ROW_YEARS) {
        return &rows.years;
    }
    if (key == HEADER_ROW_MONTHS) {
        return &rows.months;
    }
    if (key == HEADER_ROW_WEEKS) {
        return &rows.weeks;
    }
    if (key == HEADER_ROW_MILESTONES) {
        return &rows.milestones;
    }
    if (key == HEADER_ROW_SPRINTS) {
        return &rows.sprints;
    }
    if (key == HEADER_ROW_DAYS) {
        return &rows.days;
    }
    return nullptr;
}

std::string translated(const DateHeaderInput& input, std::string_view key) {
    // Without a callback the key itself becomes the label, for example "month_3".
    return input.translate ? input.translate(key) : std::string(key);
}

std::string today_fill(const DateHeaderInput& input) {
    return input.today_color.empty() ? initial_today_color() : input.today_color;
}

// Parity that stays right for any sign.
std::size_t parity(qint64 value) {
    // The % operator keeps the sign of the dividend, so −3 % 2 is −1; adding 2 and taking % 2
    // again gives 1. The result always indexes a two-entry color array.
    return static_cast<std::size_t>(((value % 2) + 2) % 2);
}

HeaderCell labelled_cell(std::string_view row, const DateHeaderInput& input, int first_unit,
                         int end_unit, int y, std::string_view fill, std::string label,
                         int point_size) {
    HeaderCell cell;
    cell.row = row;
    // end_unit is exclusive: the cell spans from the left edge of first_unit to the left edge of
    // end_unit.
    cell.x1 = input.timeline.unit_x(first_unit);
    cell.x2 = input.timeline.unit_x(end_unit);
    cell.y1 = y;
    cell.y2 = y + DATE_HEADER_HEIGHT;
    cell.fill = std::string(fill);
    cell.outline = std::string(HEADER_GRID_LINE_COLOR);
    cell.label = std::move(label);
    cell.label_color = std::string(HEADER_LABEL_COLOR);
    cell.font = {point_size, true};
    // Every labelled cell (years, months, weeks, periods) slides its label into view; day cells
    // never do.
    cell.sticky_label = true;
    return cell;
}

UnitColorRules color_rules(const DateHeaderInput& input) {
    return {input.today, input.timeline.mode(), input.is_public_holiday};
}

}  // namespace

const std::array<std::string_view, 6>& get_date_header_row_order() {
    return ROW_ORDER;
}

bool is_date_header_row_visible(const DateHeaderRows& rows, std::string_view key) {
    // row_flag needs a mutable reference, so it works on a copy and the caller's rows stay
    // untouched.
    DateHeaderRows copy = rows;
    const bool* flag = row_flag(copy, key);
    return flag == nullptr || *flag;
}

int get_header_row_count(const DateHeaderRows& rows) {
    int count = 0;
    for (const auto key : ROW_ORDER) {
        count += is_date_header_row_visible(rows, key) ? 1 : 0;
    }
    return count;
}

// Example: years hidden, months and weeks visible. Weeks sit at 1·21 = 21, and years answer none.
std::optional<int> get_date_header_row_y(const DateHeaderRows& rows, std::string_view key) {
    int above = 0;
    for (const auto row : ROW_ORDER) {
        const bool visible = is_date_header_row_visible(rows, row);
        if (row == key) {
            return visible ? std::optional<int>(above * DATE_HEADER_HEIGHT) : std::nullopt;
        }
        above += visible ? 1 : 0;
    }
    return std::nullopt;
}

int get_header_height(const DateHeaderRows& rows, bool time_summary_board) {
    if (time_summary_board) {
        return TIME_SUMMARY_HEADER_HEIGHT;
    }
    // Example: three visible rows give 3·21 + 15 = 78. With no rows visible, only the 15 px bar
    // remains.
    return get_header_row_count(rows) * DATE_HEADER_HEIGHT + KEY_DATE_ROW_HEIGHT;
}

bool toggle_date_header_row(DateHeaderRows& rows, std::string_view key) {
    bool* flag = row_flag(rows, key);
    if (flag == nullptr) {
        return false;
    }
    *flag = !*flag;
    return true;
}

std::vector<HeaderCell> build_year_cells(const DateHeaderInput& input, int y) {
    std::vector<HeaderCell> cells;
    for (const auto& group : group_units(input.timeline.units(), GroupKind::Year)) {
        // The fill follows the year's parity, so neighbouring years differ: 2024 takes the first
        // color and 2025 the second.
        cells.push_back(labelled_cell(HEADER_ROW_YEARS, input, group.start, group.end, y,
                                      YEAR_COLORS[parity(group.key.year)],
                                      std::to_string(group.key.year), 10));
    }
    return cells;
}

std::vector<HeaderCell> build_month_cells(const DateHeaderInput& input, int y) {
    std::vector<HeaderCell> cells;
    for (const auto& group : group_units(input.timeline.units(), GroupKind::Month)) {
        // Month 1 is odd and takes the second color, month 2 the first, so adjacent months always
        // alternate.
        const std::string key = "month_" + std::to_string(group.key.number);
        cells.push_back(labelled_cell(HEADER_ROW_MONTHS, input, group.start, group.end, y,
                                      MONTH_COLORS[parity(group.key.number)],
                                      translated(input, key), 9));
    }
    return cells;
}

std::vector<HeaderCell> build_week_cells(const DateHeaderInput& input, int y) {
    std::vector<HeaderCell> cells;
    const auto& units = input.timeline.units();
    // Translated once per call rather than once per week.
    const std::string week_short = translated(input, "week_short");
    for (const auto& group : group_units(units, GroupKind::Week)) {
        const QDate first = units[static_cast<std::size_t>(group.start)].first;
        // group.end is exclusive, so the week spans from the first day of its first unit to the
        // last day of its last unit.
        const QDate last = units[static_cast<std::size_t>(group.end - 1)].last;
        HeaderCell cell = labelled_cell(HEADER_ROW_WEEKS, input, group.start, group.end, y,
                                        WEEK_COLORS[parity(group.key.number)],
                                        week_short + " " + std::to_string(group.key.number), 8);
        // The today check comes first. A week that holds today gets the today fill and highlight,
        // past weeks turn PAST_COLOR, and later weeks keep their parity color.
        if (first <= input.today && input.today <= last) {
            cell.fill = today_fill(input);
            cell.today_highlight = true;
        } else if (last < input.today) {
            cell.fill = std::string(PAST_COLOR);
        }
        cells.push_back(std::move(cell));
    }
    return cells;
}

std::vector<HeaderCell> build_period_cells(const DateHeaderInput& input, int y,
                                           std::string_view row) {
    // Only the exact name "milestones" selects milestones; any other name builds sprints.
    const bool milestones = row == HEADER_ROW_MILESTONES;
    // Cells keep a view of the row name: point it at the constant, not at the caller's text.
    row = milestones ? HEADER_ROW_MILESTONES : HEADER_ROW_SPRINTS;
    const PeriodSettings settings =
        clamp_period_settings(milestones ? input.milestone_settings : input.sprint_settings);
    const auto& colors = milestones ? MILESTONE_COLORS : SPRINT_COLORS;
    const std::string singular =
        translated(input, milestones ? "milestone_singular" : "sprint_singular");

    struct Period {
        int first_unit;
        int last_unit;
        qint64 number;
    };
    std::vector<Period> periods;
    // index_of maps a period key to its place in periods, which keeps the order of first
    // appearance. When a period reappears after a gap, its cell covers every unit between its
    // first and last appearance.
    std::map<PeriodKey, std::size_t> index_of;
    const auto& units = input.timeline.units();
    for (int i = 0; i < static_cast<int>(units.size()); ++i) {
        const auto period = get_configured_period_number(
            units[static_cast<std::size_t>(i)].first, settings.weeks, settings, input.range_begin);
        // Units outside every configured period get no cell.
        if (!period) {
            continue;
        }
        const auto [found, inserted] = index_of.try_emplace(period->key, periods.size());
        if (inserted) {
            periods.push_back({i, i, period->number});
        } else {
            periods[found->second].last_unit = i;
        }
    }

    std::vector<HeaderCell> cells;
    cells.reserve(periods.size());
    for (std::size_t position = 0; position < periods.size(); ++position) {
        const Period& period = periods[position];
        cells.push_back(labelled_cell(row, input, period.first_unit, period.last_unit + 1, y,
                                      colors[position % 2],
                                      singular + " " + format_period_number(period.number), 8));
    }
    return cells;
}

std::vector<HeaderCell> build_day_cells(const DateHeaderInput& input, int y) {
    std::vector<HeaderCell> cells;
    const auto& units = input.timeline.units();
    cells.reserve(units.size());
    const UnitColorRules rules = color_rules(input);
    const std::string today = today_fill(input);
    // In days mode each cell gets a fill, a today flag and its day-of-month label. Otherwise the
    // cells carry only the fixed fill and an outline, with no label.
    const bool days_mode = input.timeline.mode() == DisplayMode::Days;
    for (int i = 0; i < static_cast<int>(units.size()); ++i) {
        const TimelineUnit& unit = units[static_cast<std::size_t>(i)];
        HeaderCell cell;
        cell.row = HEADER_ROW_DAYS;
        cell.x1 = input.timeline.unit_x(i);
        cell.x2 = input.timeline.unit_x(i + 1);
        cell.y1 = y;
        cell.y2 = y + DATE_HEADER_HEIGHT;
        cell.outline = std::string(get_unit_grid_line_color(unit, rules));
        if (days_mode) {
            cell.fill = std::string(get_unit_fill(unit, rules, today));
            cell.today_highlight = is_today_unit(unit, input.today);
            cell.label = std::to_string(unit.first.day());
            cell.label_color = std::string(DAY_LABEL_COLOR);
            cell.font = {8, false};
        } else {
            cell.fill = std::string(WEEKS_MODE_DAY_CELL_FILL);
        }
        cells.push_back(std::move(cell));
    }
    return cells;
}

std::vector<KeyDateMark> build_key_date_marks(const Timeline& timeline,
                                              const std::vector<KeyDate>& key_dates) {
    std::vector<KeyDateMark> marks;
    for (const auto& key_date : key_dates) {
        // Key dates without a marker x on the timeline are dropped.
        const auto x = timeline.get_date_marker_x(key_date.date);
        if (!x) {
            continue;
        }
        marks.push_back(
            {*x, key_date.text,
             is_hex_color(key_date.color) ? key_date.color : std::string(KEY_DATE_COLOR)});
    }
    return marks;
}

DateHeaderLayout build_date_header_layout(const DateHeaderInput& input) {
    DateHeaderLayout layout;
    for (const auto row : ROW_ORDER) {
        const auto y = get_date_header_row_y(input.rows, row);
        if (!y) {
            continue;
        }
        std::vector<HeaderCell> cells;
        if (row == HEADER_ROW_YEARS) {
            cells = build_year_cells(input, *y);
        } else if (row == HEADER_ROW_MONTHS) {
            cells = build_month_cells(input, *y);
        } else if (row == HEADER_ROW_WEEKS) {
            cells = build_week_cells(input, *y);
        } else if (row == HEADER_ROW_DAYS) {
            cells = build_day_cells(input, *y);
        } else {
            // This branch takes both milestones and sprints; build_period_cells chooses between
            // them by the row name.
            cells = build_period_cells(input, *y, row);
        }
        layout.cells.insert(layout.cells.end(), std::make_move_iterator(cells.begin()),
                            std::make_move_iterator(cells.end()));
    }
    // The bar sits directly under the visible rows: two rows put it at y 42, and the header height
    // is then 57.
    layout.key_date_bar_y = get_header_row_count(input.rows) * DATE_HEADER_HEIGHT;
    layout.header_height = get_header_height(input.rows);
    layout.total_width = input.timeline.total_width();
    layout.key_dates = build_key_date_marks(input.timeline, input.key_dates);
    layout.content_bottom = input.content_bottom;
    // Lines are drawn only when content extends below the header, meaning at least one row is
    // present.
    layout.key_date_lines = input.content_bottom > layout.header_height;
    return layout;
}

}  // namespace vantrelle
