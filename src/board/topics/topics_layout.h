#pragma once

#include <QDate>
#include <QRectF>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "board/date_header_layout.h"
#include "board/dependencies/dependency_lines.h"
#include "board/fixed_columns.h"
#include "board/topics/block_shape.h"
#include "board/topics/text_measurer.h"
#include "board/topics/visible_lines.h"
#include "core/model/project_state.h"
#include "core/timeline/units.h"

// The Topics board as plain records: one pass over units, visible rows and blocks produces
// everything the view paints (header cells, unit columns, line tints and grid, the four fixed
// columns, group summaries and rendered blocks) and everything the hit tests walk. Coordinates:
// y 0 is the top of the date header and display line d spans H + d·L to H + (d + 1)·L on every
// canvas; x on the board is unit i from i·W to (i + 1)·W, x on a fixed column starts at its own
// left edge. Colors are "#rrggbb" texts. Pulsing colors (today, the selection outline) are
// recorded at their phase-0 value and flagged; the painter substitutes the current one.
namespace vantrelle {

inline constexpr int PEOPLE_TOPIC_COLUMN_WIDTH = 256;

inline constexpr std::string_view GROUP_ROW_FILL = "#3f3a24";
inline constexpr std::string_view GROUP_ICON_COLOR = "#e0c64a";
inline constexpr std::string_view GROUP_HIGHLIGHT_COLOR = "#f0d85a";
inline constexpr std::string_view TOPIC_SELECTED_HIGHLIGHT_COLOR = "#6fa8dc";
inline constexpr double GROUP_HIGHLIGHT_RATIO = 0.45;
inline constexpr double TOPIC_SELECTED_RATIO = 0.35;
inline constexpr std::string_view DEPENDENCE_MARKER_COLOR = "#050505";
inline constexpr std::string_view FIXED_COLUMN_BG = "#242424";
inline constexpr std::string_view FIXED_CELL_OUTLINE = "#363636";
inline constexpr std::string_view ROW_NUMBER_FILL = "#2a2a2a";
inline constexpr std::string_view ROW_NUMBER_COLOR = "#d0d0d0";
inline constexpr std::string_view TOPIC_CELL_FILL = "#2a2a2a";
inline constexpr std::string_view TOPIC_SELECTED_FILL = "#34485f";
inline constexpr std::string_view TOPIC_SELECTED_OUTLINE = "#5f8fc0";
inline constexpr std::string_view GROUP_TOPIC_COLOR = "#f0d77a";
inline constexpr std::string_view DEFAULT_TOPIC_COLOR = "#d0d0d0";
inline constexpr std::string_view MULTI_TEAM_TOPIC_COLOR = "#ffffff";
inline constexpr std::string_view ADD_CONTROL_COLOR = "#2f9e44";
inline constexpr std::string_view DELETE_CONTROL_COLOR = "#6f1f1f";
inline constexpr std::string_view NO_TEAM_MARKER_COLOR = "#050505";
inline constexpr std::string_view MULTI_TEAM_MARKER_COLOR = "#f2f2f2";
inline constexpr std::string_view TEAM_WITHOUT_COLOR = "#d0d0d0";
inline constexpr std::string_view SUMMARY_MIXED_FILL = "#f2f2f2";
inline constexpr std::string_view SELECTION_COLOR_LOW = "#4dabf7";
inline constexpr std::string_view SELECTION_COLOR_HIGH = "#91caff";
inline constexpr int SELECTED_OUTLINE_WIDTH = 2;
inline constexpr int LAST_CHILD_SEPARATOR_WIDTH = 2;
// Where the delete and insert controls sit across the action column.
inline constexpr double DELETE_CONTROL_X = 0.30;
inline constexpr double INSERT_CONTROL_X = 0.75;
inline constexpr int FOLDER_ICON_WIDTH = 18;
inline constexpr int FOLDER_ICON_HEIGHT = 14;
// The row-number cells of the rows a row drag moves.
inline constexpr std::string_view DRAGGED_ROW_FILL = "#2f6f9f";
inline constexpr std::string_view DRAGGED_ROW_OUTLINE = "#7db7e8";
inline constexpr int ROW_NUMBER_POINT_SIZE = 9;
inline constexpr int DRAG_INTO_GROUP_POINT_SIZE = 11;

// The team marker of a block: no known team "#050505" with "?", several "#f2f2f2" with "+", one
// that team's color (or "#d0d0d0") without text.
struct TeamMarker {
    std::string color;
    std::string text;
    bool operator==(const TeamMarker&) const = default;
};
// A block's team tags as known teams only, duplicates removed, in the block's order.
std::vector<std::string> get_block_team_tags(const Block& block, const ProjectState& state);
TeamMarker get_block_team_marker(const Block& block, const ProjectState& state);
// The topic color of a row from the teams of every block on it, filtered or not.
std::string get_row_topic_color(const ProjectState& state, int row);

// base 3·W, maximum 15·W; the widest topic (with 20 px margin) in between.
int get_dynamic_topic_column_width(const std::vector<std::string>& topics, int column_width,
                                   const TextMeasurer& measurer);
bool topic_text_fits_max_width(std::string_view text, int column_width,
                               const TextMeasurer& measurer);

// Timeline::get_block_unit_span by table lookup: for each day of the range, the lowest unit
// ending on or after it and the first unit starting after it. Built once per layout pass instead
// of two binary searches over the units per block.
class UnitSpanLookup {
public:
    explicit UnitSpanLookup(const Timeline& timeline);
    std::optional<UnitSpan> span(const QDate& start, const QDate& end) const;

private:
    std::int64_t first_day_ = 0;
    int unit_count_ = 0;
    std::vector<int> lowest_;        // per day of the range
    std::vector<int> past_highest_;  // per day of the range
};

// One child block of a folded group, as the summary needs it.
struct SummaryChild {
    UnitSpan span;
    std::string fill;
    TeamMarker marker;
    std::string text;
    std::string text_fill;
};

struct SummarySegment {
    int first_unit = 0;
    int last_unit = 0;
    bool overlapped = false;
    std::string fill;
    TeamMarker marker;
    std::string text;
    std::string text_fill;
    bool operator==(const SummarySegment&) const = default;
};

// Coverage of the units by the children: one segment per run of units that agree; a unit
// covered by several children is hatched, and a child sharing any unit loses its text over its
// whole span.
std::vector<SummarySegment> build_group_block_summaries(const std::vector<SummaryChild>& children,
                                                        int unit_count);

// One unit column behind the rows, with the tints of group and selected lines in that column.
struct UnitColumn {
    int x1 = 0;
    int x2 = 0;
    std::string fill;
    std::string grid_line;
    std::string group_fill;
    std::string selected_fill;
    bool today = false;
};

// What the four fixed columns show for one line.
struct TopicLine {
    int row = 0;
    int y1 = 0;
    int y2 = 0;
    bool is_group = false;
    bool is_child = false;
    bool folded = false;
    bool selected = false;
    bool last_child = false;  // a 2 px separator under it, across every canvas
    std::string action_fill;
    bool row_controls = false;  // the delete "x" and insert "+" (Editor, normal rows)
    std::string marker_fill;
    std::string number_fill;
    std::string number_outline;  // empty: the common cell outline
    std::string number_text;
    std::string number_color;
    int number_point_size = ROW_NUMBER_POINT_SIZE;
    std::string topic_fill;
    std::string topic_outline;
    std::string topic_text;
    std::string topic_color;
};

struct RenderedBlock {
    std::int64_t block_id = 0;  // what selections, hits and edits name the block by
    int block_index = 0;        // its place in state.blocks, valid for this layout only
    int x_start = 0;            // the cell span, not the inset body
    int x_end = 0;
    int y_start = 0;
    int y_end = 0;
    BlockShape shape;  // stands for the canvas items: body, text, icons
    bool selected = false;
    std::optional<QRectF> link_icon_bbox;
    std::optional<QRectF> warning_icon_bbox;
    std::string full_text;
};

struct TopicsLayoutInput {
    const ProjectState* state = nullptr;
    Timeline timeline;
    QDate today;
    std::function<bool(const QDate&)> is_public_holiday;
    Translate translate;
    const TextMeasurer* measurer = nullptr;
    // Truncated block texts kept across passes by the caller (the view keeps one beside its
    // measurer); none: a cache for this pass only.
    BlockTextCache* text_cache = nullptr;
    std::set<std::int64_t> selected_blocks;  // block ids
    std::set<int> selected_topic_rows;       // row indexes
    std::optional<int> warning_focus_row;
    // The lines to draw when the caller has them already (its pipeline cache, or the preview of
    // a row drag); none: the pipeline runs here.
    std::optional<std::vector<int>> visible_rows;
    // A row drag under way: its moved rows are marked in the row-number column.
    std::optional<RowDragPreview> row_drag;
    std::function<bool(std::int64_t block_id)> block_has_warning;  // empty: none
    std::vector<std::string> external_topics;  // topics of linked files widen the column too
    bool editor_enabled = true;
    bool project_open = true;
    // A block or row gesture is under way (a pending new block does not count): the dependency
    // lines are left out unless the project shows all of them.
    bool interactive_drag = false;
    // Blocks of this project that linked files name as parents (they carry the parent marker).
    const std::unordered_set<std::int64_t>* external_parent_ids = nullptr;
    // Dependency routes kept across passes (the layout cache keeps one); none: routed afresh.
    DependencyRouteCache* route_cache = nullptr;
};

struct TopicsLayout {
    int column_width = 0;
    int total_width = 0;
    int header_height = 0;
    int header_row_count = 0;
    int line_height = 0;
    int total_height = 0;  // header plus lines
    int topic_column_width = 0;
    std::optional<int> today_unit;

    DateHeaderLayout header;
    // Half the drawn width of each header cell's label, same order as header.cells; 0 for cells
    // without a sticky label.
    std::vector<double> header_label_half_widths;
    std::vector<UnitColumn> columns;
    std::vector<TopicLine> lines;
    std::vector<int> line_of_row;                // display line per row index, −1 when not drawn
    std::vector<BlockShape> summaries;           // cannot be clicked or hovered
    std::vector<RenderedBlock> rendered_blocks;  // drawing order
    // Markers per rendered block, and the dependency lines with their routes: routed once per
    // layout, so scrolling, the pulse and hover never route again.
    DependencyDrawing dependencies;
    bool add_first_row_control = false;

    int rows_top() const { return header_height; }
    int rows_bottom() const { return header_height + line_height * int(lines.size()); }
    // The display line under a content y; none in the header or below the last line.
    std::optional<int> line_at_y(double y) const;
};

TopicsLayout build_topics_layout(const TopicsLayoutInput& input);

// Where a header label goes while the board shows [left, right]: its centre x, or none when it
// does not fit in the visible part of its cell. Labels stay 2 px inside the visible part.
struct StickyPlacement {
    bool move = false;  // false: the visible part is empty, leave the label where it is
    bool shown = true;
    double center = 0;
    bool operator==(const StickyPlacement&) const = default;
};
StickyPlacement place_sticky_label(double x_start, double x_end, double half_width, double left,
                                   double right);

// The left edge that puts today's column a little left of the first quarter of the view; none
// when today is outside the range or the whole timeline fits.
std::optional<int> get_center_on_today_x(std::optional<int> today_unit, int column_width,
                                         int total_width, int canvas_width);

// The dependency markers and lines between drawn blocks, from their cell spans in drawing order.
// Both boards draw them alike; Input is their layout input (state, selection, gesture, linked
// parents, route cache), Records their rendered blocks.
template <typename Records, typename Input>
DependencyDrawing build_block_dependency_drawing(const Records& records, const Input& input,
                                                 int rows_top, int line_height) {
    std::vector<DependencyEnd> ends;
    ends.reserve(records.size());
    for (const RenderedBlock& record : records) {
        ends.push_back({record.block_id, RouteRect{double(record.x_start), double(record.y_start),
                                                   double(record.x_end), double(record.y_end)}});
    }
    DependencyDrawingInput dependencies;
    dependencies.state = input.state;
    dependencies.records = ends;
    dependencies.rows_top = rows_top;
    dependencies.line_height = line_height;
    dependencies.selected_ids = input.selected_blocks;
    dependencies.show_all = input.state->show_all_dependences;
    dependencies.gesture_in_progress = input.interactive_drag;
    dependencies.external_parent_ids = input.external_parent_ids;
    dependencies.route_cache = input.route_cache;
    return build_dependency_drawing(dependencies);
}

// The layout of the last redraw, kept while the key stays the same: scrolling, the pulse and
// hover never rebuild it. The canvas size is not part of it: the layout covers the whole board,
// so a window resize or a fixed column that widens on a board switch rebuilds nothing.
struct TopicsLayoutKey {
    std::uint64_t revision = 0;  // the project document's
    QDate today;
    bool operator==(const TopicsLayoutKey&) const = default;
};

class TopicsLayoutCache {
public:
    // The cached layout when the key matches, else one built from make_input().
    const TopicsLayout& get(const TopicsLayoutKey& key,
                            const std::function<TopicsLayoutInput()>& make_input);
    std::uint64_t build_count() const { return build_count_; }
    void clear() { key_.reset(); }

private:
    std::optional<TopicsLayoutKey> key_;
    // Outlives the layouts: a rebuild for a new selection or text finds its routes here.
    DependencyRouteCache routes_;
    TopicsLayout layout_;
    std::uint64_t build_count_ = 0;
};

}  // namespace vantrelle
