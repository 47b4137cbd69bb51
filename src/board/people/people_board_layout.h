#pragma once

#include <QDate>
#include <QLineF>
#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "board/board_hit.h"
#include "board/topics/topics_hit_test.h"
#include "board/topics/topics_layout.h"
#include "core/people/people_layout.h"

// The People board as plain records, built from build_people_layout and the timeline: one line
// per shown People row, one rendered block per drawn (block, team), the dev separators, the
// People topic column, the clone connectors and the "+"/"x" marks. Same coordinates as the
// Topics board: y 0 is the top of the date header, display line d spans H + d·L to H + (d + 1)·L;
// x on the board is unit i from i·W to (i + 1)·W; x on a fixed column starts at its left edge.
// The header and the unit columns are the frame both timeline boards share (board_frame.h), so
// both boards share their header and column painting too.
namespace vantrelle {

inline constexpr std::string_view PEOPLE_NOT_AVAILABLE_FILL = "#b8b8b8";
inline constexpr std::string_view PEOPLE_NOT_AVAILABLE_HATCH = "#101010";
inline constexpr std::string_view PEOPLE_CLONE_OUTLINE = "#d48a2f";
inline constexpr std::string_view PEOPLE_SEPARATOR_COLOR = "#9aa1a6";
inline constexpr std::string_view PEOPLE_GRID_LINE_COLOR = "#c3c9ce";
inline constexpr std::string_view PEOPLE_DEV_CELL_FILL = "#243243";
inline constexpr std::string_view PEOPLE_UNASSIGNED_CELL_FILL = "#101010";
inline constexpr std::string_view PEOPLE_CELL_OUTLINE = "#3b4d61";
inline constexpr std::string_view PEOPLE_CELL_SELECTED_FILL = "#34485f";
inline constexpr std::string_view PEOPLE_CELL_SELECTED_OUTLINE = "#5f8fc0";
inline constexpr std::string_view PEOPLE_CELL_UNDERLINE = "#303030";
inline constexpr std::string_view PEOPLE_TEAM_NAME_COLOR = "#dce8f5";
inline constexpr std::string_view PEOPLE_LAST_NAME_COLOR = "#f0f0f0";
inline constexpr std::string_view PEOPLE_FIRST_NAME_COLOR = "#d0d0d0";
inline constexpr std::string_view PEOPLE_UNASSIGNED_TEXT_COLOR = "#d7dde5";
inline constexpr std::string_view PEOPLE_PHOTO_PLACEHOLDER_FILL = "#303030";
inline constexpr std::string_view PEOPLE_PHOTO_PLACEHOLDER_OUTLINE = "#4a4a4a";
inline constexpr std::string_view PEOPLE_ROW_NUMBER_FILL = "#2a2a2a";
inline constexpr int PEOPLE_CLONE_CONNECTOR_WIDTH = 3;

inline constexpr FontSpec PEOPLE_TEAM_FONT{8, true, false};
inline constexpr FontSpec PEOPLE_LAST_NAME_FONT{9, true, false};
inline constexpr FontSpec PEOPLE_FIRST_NAME_FONT{9, false, false};
inline constexpr FontSpec PEOPLE_UNASSIGNED_FONT{9, false, true};

// Where the parts of the People topic column go (x from the column's left edge).
struct PeopleTopicLayout {
    int team_x = 26;
    int team_width = 70;
    int last_name_x = 0;
    int last_name_width = 64;
    int first_name_x = 0;
    int first_name_width = 54;
    int unassigned_width = 0;
    int photo_left = 0;
    int photo_margin = 8;
    int column_width = PEOPLE_TOPIC_COLUMN_WIDTH;
    bool operator==(const PeopleTopicLayout&) const = default;
};

// not_assigned_text: the localized "not_assigned" text.
PeopleTopicLayout get_people_topic_layout(const ProjectState& state, int line_height,
                                          std::string_view not_assigned_text,
                                          const TextMeasurer& measurer);

// One shown People line.
struct PeopleLine {
    PeopleRow row;
    int y1 = 0;
    int y2 = 0;
    bool selected = false;         // in the People row selection
    bool separator_below = false;  // the dev's (or the unassigned group's) last line
    bool add_mark = false;         // Editor edition, dev lines: "+" adds a line
    bool delete_mark = false;      // and "x" removes one while the dev has more than one
};

// The merged name cell of a dev or of the unassigned lines, drawn from its line 0 across its line
// count (a dev whose line 0 is hidden gets none).
struct PeopleTopicCell {
    int line = 0;  // display index of line 0
    double y1 = 0;
    double y2 = 0;
    bool unassigned = false;
    std::string fill;
    std::string team_tag;
    std::string team_color;
    std::string last_name;  // the not_assigned text on unassigned cells
    std::string first_name;
    std::string image_path;
    QRectF photo;  // the photo square (or the placeholder), column coordinates
    // Display lines of the cell that are in the People row selection (drawn with an overlay).
    std::vector<int> selected_lines;
};

// Every drawn (block, team) gets a record with its place; its shape (texts, icons and their hit
// boxes) and full_text are laid out only once the drawing meets an area that is to be painted
// (shaped is then true). A board of thousands of drawings shows a few hundred at a time, and
// laying out the text of every one of them at each redraw was most of a redraw's work.
struct PeopleRenderedBlock : RenderedBlock {
    std::string team_tag;  // the team of this drawing
    int people_row = 0;    // display index of the line its placement names
    bool not_available = false;
    bool from_packing = false;
    bool shaped = false;
};

struct PeopleBoardInput {
    const ProjectState* state = nullptr;
    Timeline timeline;
    QDate today;
    std::function<bool(const QDate&)> is_public_holiday;
    Translate translate;  // "not_assigned" and the header's keys
    const TextMeasurer* measurer = nullptr;
    BlockTextCache* text_cache = nullptr;
    PeopleLayoutInputs people;
    std::set<std::int64_t> selected_blocks;  // block ids
    std::set<PeopleRowKey> selected_rows;
    std::function<bool(std::int64_t block_id)> block_has_warning;  // empty: none
    bool editor_enabled = true;
    // A block gesture is moving or resizing blocks: no clone connectors, no dependency lines
    // unless all are shown.
    bool interactive_drag = false;
    const std::unordered_set<std::int64_t>* external_parent_ids = nullptr;
    DependencyRouteCache* route_cache = nullptr;
    // The board area (content coordinates) whose drawings are shaped by the layout itself; none:
    // every drawing. Drawings outside it are shaped by shape_people_blocks before they are painted.
    std::optional<QRectF> shaped_area;
};

struct PeopleBoardLayout {
    // Header, unit columns and the board sizes, built as the Topics board builds them.
    BoardFrame frame;
    PeopleLayout people;
    PeopleTopicLayout topic;
    std::vector<PeopleLine> lines;  // display order
    std::vector<PeopleTopicCell> topic_cells;
    std::vector<PeopleRenderedBlock> blocks;  // drawing order; gesture blocks last
    DependencyDrawing dependencies;           // markers per entry of blocks, and the lines
    std::vector<int> separator_ys;            // 1 px lines across the board at these y
    std::vector<QLineF> clone_connectors;     // 3 px, pulsing selection color

    int header_height() const { return frame.header_height; }
    int line_height() const { return frame.line_height; }
    int rows_top() const { return frame.header_height; }
    int rows_bottom() const {
        return frame.header_height + frame.line_height * static_cast<int>(lines.size());
    }
    // The display line under a content y; none in the header or below the last line.
    std::optional<int> line_at_y(double y) const;
    // The timeline unit under a board x; none outside the timeline.
    std::optional<int> unit_at_x(double x) const;
};

PeopleBoardLayout build_people_board_layout(const PeopleBoardInput& input);

// Shapes the drawings not shaped yet that meet area (content coordinates of the board), from the
// state, measurer, text cache and warnings of input, which must be the state the layout was built
// from. A drawing whose block is no longer at its index (the state changed and the redraw has not
// come yet) stays unshaped and unpainted rather than taking another block's text. Returns how
// many drawings were shaped.
int shape_people_blocks(PeopleBoardLayout& layout, const PeopleBoardInput& input,
                        const QRectF& area);
// Whether every drawing that meets area is shaped (what may be painted there).
bool people_blocks_shaped(const PeopleBoardLayout& layout, const QRectF& area);

// ---- hit tests (content coordinates of the canvas asked about) ----

// A drawing of a block: which block, which part, and for which team and line it is drawn.
struct PeopleBlockHit {
    BlockHit block;
    std::string team_tag;
    int people_row = 0;
    bool operator==(const PeopleBlockHit&) const = default;
};

enum class PeopleLineMark { Add, Delete };
struct PeopleMarkHit {
    PeopleLineMark mark = PeopleLineMark::Add;
    int people_row = 0;  // display index
    PeopleRowKey key;
    bool operator==(const PeopleMarkHit&) const = default;
};

enum class PeopleHitKind { Nothing, Header, Block, Cell, Mark, TopicCell };

// What lies under a point of the People board or its fixed columns.
struct PeopleHit {
    PeopleHitKind kind = PeopleHitKind::Nothing;
    std::optional<PeopleBlockHit> block;  // Block
    std::optional<PeopleMarkHit> mark;    // Mark
    int people_row = -1;                  // display index of the line under the point, or -1
    std::optional<PeopleRowKey> row_key;  // its key
    int unit = -1;                        // the timeline unit under the point (board), or -1
    std::optional<QDate> date;            // the first date of that unit
    QPointF point;                        // content coordinates
    bool operator==(const PeopleHit&) const = default;
};

// Icons first, then an edge within BLOCK_EDGE_ZONE px, then the body; last drawn first.
std::optional<PeopleBlockHit> hit_test_people_block(const PeopleBoardLayout& layout, QPointF point);
// A point of the board canvas: the block drawing under it, else the line and unit (Cell).
PeopleHit hit_test_people_board(const PeopleBoardLayout& layout, const Timeline& timeline,
                                QPointF point);
// A point of a fixed column: the "+"/"x" mark of the action column, else the line (TopicCell).
PeopleHit hit_test_people_fixed_column(const PeopleBoardLayout& layout, FixedColumn column,
                                       QPointF point);

}  // namespace vantrelle
