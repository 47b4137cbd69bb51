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

#include "board/common/board_frame.h"
#include "board/date_header_layout.h"
#include "board/dependencies/dependency_lines.h"
#include "board/fixed_columns.h"
#include "board/topics/block_shape.h"
#include "board/common/text_measurer.h"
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
inline constexpr std::string_view DEPENDENCE_MARKER_COLOR = "#050505";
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

// The frame (sizes, header, unit columns) and the board's own records.
struct TopicsLayout : BoardFrame {
    std::vector<TopicLine> lines;
    std::vector<int> line_of_row;                // display line per row index, −1 when not drawn
    std::vector<BlockShape> summaries;           // cannot be clicked or hovered
    std::vector<RenderedBlock> rendered_blocks;  // drawing order
    // Markers per rendered block, and the dependency lines with their routes: routed once per
    // layout, so scrolling, the pulse and hover never route again.
    DependencyDrawing dependencies;
    bool add_first_row_control = false;

    int rows_bottom() const { return header_height + line_height * int(lines.size()); }
    // The display line under a content y; none in the header or below the last line.
    std::optional<int> line_at_y(double y) const;
};

TopicsLayout build_topics_layout(const TopicsLayoutInput& input);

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

// What changed since the last layout pass, as the project's change notice tells it. Each pass
// of the layout reruns only for what touches it:
//   everything, view   all passes (the frame: timeline, header rows, periods, key dates, today,
//                      language, team colors and the view switches shown on blocks)
//   rows               lines, summaries, the blocks whose line moved, dependencies
//   blocks (by id)     lines (a block's teams color its row's topic), summaries, those blocks,
//                      dependencies
// Selections, the visible rows, a row drag, the gesture and the linked files' inputs are compared
// by the passes themselves; the notice only needs to tell what changed in the state.
struct TopicsLayoutChange {
    bool everything = false;
    bool view = false;
    bool rows = false;
    std::set<std::int64_t> blocks;  // changed, added or removed blocks

    static TopicsLayoutChange of_everything();
    static TopicsLayoutChange of_view();
    static TopicsLayoutChange of_rows();
    static TopicsLayoutChange of_blocks(std::set<std::int64_t> ids);
    void merge(const TopicsLayoutChange& other);
};

// The Topics layout kept between redraws and brought up to date pass by pass.
class TopicsLayoutPasses {
public:
    // Notes a change; the next update with a new revision reruns the passes it touches.
    void invalidate(const TopicsLayoutChange& change);
    // The layout of the input at an input revision (the caller's: it moves with every change of
    // the state or the view state). The same revision as the last update returns the layout as
    // it is unless a change was noted since; a new one reruns the passes the noted changes touch,
    // or all of them when nothing was noted, since anything may then have changed.
    const TopicsLayout& update(const TopicsLayoutInput& input, std::uint64_t revision);
    const TopicsLayout& layout() const { return layout_; }
    // A change was noted since the last update.
    bool has_pending() const { return pending_.has_value(); }
    void clear();

    // How many times each pass ran, for the checks that a change reruns only its passes.
    struct PassCounts {
        std::uint64_t frame = 0;
        std::uint64_t lines = 0;
        std::uint64_t summaries = 0;
        std::uint64_t blocks = 0;
        std::uint64_t dependencies = 0;
    };
    const PassCounts& pass_counts() const { return counts_; }

private:
    void run(const TopicsLayoutInput& input, TopicsLayoutChange change);

    // The inputs of the last run that the passes compare themselves.
    struct LastInputs {
        QDate today;
        const TextMeasurer* measurer = nullptr;
        std::uint64_t measurer_generation = 0;
        int units = 0;
        int column_width = 0;
        DisplayMode mode = DisplayMode::Days;
        QDate first_day;
        std::vector<int> visible;
        std::set<int> selected_topic_rows;
        std::set<std::int64_t> selected_blocks;
        bool row_drag = false;
        bool editor_enabled = true;
        bool project_open = true;
        bool interactive_drag = false;
        const std::unordered_set<std::int64_t>* external_parent_ids = nullptr;
        std::vector<std::string> external_topics;
    };

    bool built_ = false;
    std::uint64_t revision_ = 0;
    std::optional<TopicsLayoutChange> pending_;
    LastInputs last_;
    std::optional<UnitSpanLookup> spans_;
    // Outlives the layouts: a rebuild for a new selection or text finds its routes here.
    DependencyRouteCache routes_;
    TopicsLayout layout_;
    PassCounts counts_;
};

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
    // The cached layout when the key matches and no change was noted since, else one brought up
    // to date from make_input().
    const TopicsLayout& get(const TopicsLayoutKey& key,
                            const std::function<TopicsLayoutInput()>& make_input);
    // What changed before the next get; without a notice a new key reruns every pass.
    void invalidate(const TopicsLayoutChange& change) { passes_.invalidate(change); }
    std::uint64_t build_count() const { return build_count_; }
    const TopicsLayoutPasses::PassCounts& pass_counts() const { return passes_.pass_counts(); }
    void clear() {
        key_.reset();
        passes_.clear();
    }

private:
    std::optional<TopicsLayoutKey> key_;
    TopicsLayoutPasses passes_;
    std::uint64_t build_count_ = 0;
};

}  // namespace vantrelle
