/*
 * Builds the shared frame behind the Topics and People boards. build_board_frame takes sizes from
 * the Timeline and the state, and clamps the line height. It has build_date_header_layout lay out
 * the header, reaching down to the full content height. It measures the half-width of each sticky
 * label with input.measurer, then makes one UnitColumn per timeline unit, with tints from a
 * per-call ColumnTints cache. input.state is dereferenced, so it must not be null.
 * set_board_frame_line_count later changes only the heights of an existing frame, and
 * place_sticky_label and get_center_on_today_x are pure helpers for scrolling.
 */
#include "board/common/board_frame.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>
#include <utility>

#include "core/model/constants.h"
#include "core/timeline/colors.h"

namespace vantrelle {

namespace {

// The tints and the unit line of each distinct (fill, unit line) pair, blended once per pass.
class ColumnTints {
public:
    explicit ColumnTints(UnitColumnStyle style) : style_(style) {}

    // Blends once per distinct (fill, grid line) pair and reuses the result for later columns with
    // the same pair. Topics keeps the grid line as given and fills group_fill. People blends the
    // grid line half way to the fill and leaves group_fill empty.
    void apply(UnitColumn& column, std::string_view grid_line) {
        // The key copies the grid line into a string because the map must own its keys.
        auto key = std::make_pair(column.fill, std::string(grid_line));
        auto found = cache_.find(key);
        if (found == cache_.end()) {
            Tints tints;
            if (style_ == UnitColumnStyle::Topics) {
                tints.grid_line = std::string(grid_line);
                tints.group_fill =
                    blend_colors(column.fill, GROUP_HIGHLIGHT_COLOR, GROUP_HIGHLIGHT_RATIO);
            } else {
                tints.grid_line = blend_colors(grid_line, column.fill, 0.5);
            }
            tints.selected_fill =
                blend_colors(column.fill, TOPIC_SELECTED_HIGHLIGHT_COLOR, TOPIC_SELECTED_RATIO);
            // emplace's iterator is reused below, so a cache hit and a miss copy from the same
            // entry.
            found = cache_.emplace(std::move(key), std::move(tints)).first;
        }
        column.grid_line = found->second.grid_line;
        column.group_fill = found->second.group_fill;
        column.selected_fill = found->second.selected_fill;
    }

private:
    struct Tints {
        std::string grid_line;
        std::string group_fill;
        std::string selected_fill;
    };
    UnitColumnStyle style_;
    std::map<std::pair<std::string, std::string>, Tints> cache_;
};

}  // namespace

// Example with column_width 20 and total_width 200: x 45 gives floor(2.25) = 2, and x 200 gives
// none. The column_width check keeps the division from running on zero.
std::optional<int> BoardFrame::unit_at_x(double x) const {
    if (x < 0 || column_width <= 0 || x >= total_width) {
        return std::nullopt;
    }
    return static_cast<int>(std::floor(x / column_width));
}

BoardFrame build_board_frame(const BoardFrameInput& input, int line_count) {
    const ProjectState& state = *input.state;
    const Timeline& timeline = input.timeline;
    BoardFrame frame;
    frame.column_width = timeline.column_width();
    frame.total_width = timeline.total_width();
    // The clamped height is the one used for total_height, so an out-of-range stored value cannot
    // make lines vanish or grow without bound.
    frame.line_height = std::clamp(state.line_height, MIN_LINE_HEIGHT, MAX_LINE_HEIGHT);
    frame.header_row_count = get_header_row_count(state.visible_date_header_rows);
    frame.header_height = get_header_height(state.visible_date_header_rows);
    // Example: one visible header row gives a height of 21 + 15 = 36, and 10 lines of 24 px then
    // give 36 + 240 = 276.
    frame.total_height = frame.header_height + frame.line_height * line_count;

    DateHeaderInput header;
    header.timeline = timeline;
    header.rows = state.visible_date_header_rows;
    header.today = input.today;
    header.range_begin = state.begin_date;
    header.sprint_settings = state.sprint_settings;
    header.milestone_settings = state.milestone_settings;
    header.is_public_holiday = input.is_public_holiday;
    header.translate = input.translate;
    header.key_dates = state.key_dates;
    // The header learns the full content bottom so that key-date lines run down through every
    // line; set_board_frame_line_count keeps this value in step.
    header.content_bottom = frame.total_height;
    frame.header = build_date_header_layout(header);
    frame.header_label_half_widths.reserve(frame.header.cells.size());
    // Entries follow header.cells one for one. Cells without a sticky label or with an empty label
    // get 0, so the measurer is called only for sticky cells that have text.
    for (const HeaderCell& cell : frame.header.cells) {
        frame.header_label_half_widths.push_back(
            cell.sticky_label && !cell.label.empty()
                ? input.measurer->text_width(cell.label,
                                             FontSpec{cell.font.point_size, cell.font.bold}) /
                      2.0
                : 0.0);
    }

    // Unit columns with their tints.
    const auto& units = timeline.units();
    const int unit_count = timeline.unit_count();
    const int W = frame.column_width;
    const UnitColorRules rules{input.today, timeline.mode(), input.is_public_holiday};
    // The pulse's starting color serves as the fill of today's columns.
    const std::string today_color = initial_today_color();
    ColumnTints tints(input.style);
    frame.columns.reserve(units.size());
    for (int i = 0; i < unit_count; ++i) {
        const TimelineUnit& unit = units[static_cast<std::size_t>(i)];
        UnitColumn column;
        // x1 = i·W matches unit_at_x's floor(x / W), so a column and the unit found under it
        // agree.
        column.x1 = i * W;
        column.x2 = (i + 1) * W;
        column.today = is_today_unit(unit, input.today);
        column.fill = std::string(get_unit_fill(unit, rules, today_color));
        tints.apply(column, get_unit_grid_line_color(unit, rules));
        // If several units were flagged today, the last one would win. If none is, today_unit
        // stays empty.
        if (column.today) {
            frame.today_unit = i;
        }
        frame.columns.push_back(std::move(column));
    }
    return frame;
}

// The header cells do not depend on the line count, so only the height, the content bottom and the
// key-date flag are updated. The flag is true only when lines extend below the header.
void set_board_frame_line_count(BoardFrame& frame, int line_count) {
    frame.total_height = frame.header_height + frame.line_height * line_count;
    frame.header.content_bottom = frame.total_height;
    frame.header.key_date_lines = frame.header.content_bottom > frame.header.header_height;
}

// Example: a cell from 0 to 400 with half_width 30 and a view from 250 to 600. The visible part is
// 250 to 400, so low = 282 and high = 368, and the centre 200 is clamped to 282.
StickyPlacement place_sticky_label(double x_start, double x_end, double half_width, double left,
                                   double right) {
    const double visible_left = std::max(x_start, left);
    const double visible_right = std::min(x_end, right);
    const double centre = (x_start + x_end) / 2.0;
    // Nothing of the cell is visible, so move is false and the label stays at the cell centre.
    if (visible_left >= visible_right) {
        return {false, true, centre};
    }
    const double low = visible_left + half_width + 2;
    const double high = visible_right - half_width - 2;
    // Here the visible width is less than needed, so the label is shown only when half_width is 0
    // or less. It is then centred on the visible part.
    if (low > high) {
        const double needed = 2 * half_width + 4;
        return {true, needed <= 4 || needed <= visible_right - visible_left,
                (visible_left + visible_right) / 2.0};
    }
    double placed =
        centre >= visible_left && centre <= visible_right ? centre : std::clamp(centre, low, high);
    placed = std::clamp(placed, low, high);
    return {true, true, placed};
}

std::optional<int> get_center_on_today_x(std::optional<int> today_unit, int column_width,
                                         int total_width, int canvas_width) {
    if (!today_unit || total_width <= canvas_width) {
        return std::nullopt;
    }
    // Example: today unit 50, column_width 20, canvas 1000 and total 4000 give a target of 1000 +
    // 10 − 220 = 790. A negative target clamps to 0, and the upper limit is total − canvas.
    const double target = *today_unit * column_width + column_width / 2.0 - 0.22 * canvas_width;
    return static_cast<int>(
        std::clamp(std::round(target), 0.0, static_cast<double>(total_width - canvas_width)));
}

}  // namespace vantrelle
