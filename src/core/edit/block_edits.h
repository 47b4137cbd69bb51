#pragma once

#include "core/edit/edit_result.h"
#include "core/model/project_state.h"
#include "core/timeline/units.h"

#include <QDate>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The block edits of the boards: create, move and resize gestures, the collision test and the
// answers to the overlap question, delete, copy, paste and the block text. Blocks are named by
// id, rows by roadmap row index, timeline positions by unit index of the project's timeline (days
// or weeks). Every function follows the EditResult contract (the state changes and the answer is
// applied, or it is left exactly as it was); the window's mouse and keys and `vantrelle-cli edit`
// call these same functions through the lifecycle's edit road:
// - gestures: one ProjectLifecycle::drag_operation per motion step, then finish_drag (or
//   revert_drag when the gesture came back to where it started);
// - delete, paste, text: ProjectLifecycle::apply_operation;
// - the answers to the overlap question: ProjectLifecycle::apply_follow_up (the gesture's or the
//   paste's undo step covers them).
// The People board reuses the gestures, the collision test (with its own lane rule), the overlap
// answers and the copy buffer.
namespace vantrelle {

// Refusal reasons.
inline constexpr const char* BLOCK_NOT_FOUND_REASON = "block_not_found";
inline constexpr const char* GROUP_ROW_REASON = "group_row";
inline constexpr const char* NO_VISIBLE_UNIT_REASON = "no_visible_unit";
// The message the window shows: none of the default teams is among the visible teams.
inline constexpr const char* HIDDEN_DEFAULT_TEAMS_REASON = "hidden_team_message";
inline constexpr const char* EMPTY_COPY_BUFFER_REASON = "copy_buffer_empty";
inline constexpr const char* NOTHING_TO_PASTE_REASON = "nothing_to_paste";
// The pointer is not over a row and a unit of the timeline.
inline constexpr const char* OFF_GRID_REASON = "off_grid";
// A shift would push a block past the dates a project file can hold.
inline constexpr const char* SHIFT_OUT_OF_RANGE_REASON = "shift_out_of_range";
// The project's id counter has reached the largest id: a new block would repeat an id.
inline constexpr const char* BLOCK_IDS_EXHAUSTED_REASON = "block_ids_exhausted";
// An answer to the overlap question when none is open.
inline constexpr const char* NO_OVERLAP_QUESTION_REASON = "no_overlap_question";

// Pasted text is cut to this many characters: the copy buffer outlives the project it was filled
// from, so what it carries is held to the limits of the project it lands in.
inline constexpr int MAX_PASTED_TEXT_LENGTH = 10000;

// The project's range in its display mode: the units every edit snaps to.
Timeline edit_timeline(const ProjectState& state);

// The color that follows a block's teams: "#111111" without a known team, the team's color for
// one (BLOCK_COLOR when it has none), "#f2f2f2" for several.
std::string get_block_color_from_team_tags(const ProjectState& state,
                                           const std::vector<std::string>& team_tags);

// The color a new block takes: team-derived when the project's mode is "team", else the default
// block color when valid, else BLOCK_COLOR.
std::string get_default_block_color_for_tags(const ProjectState& state,
                                             const std::vector<std::string>& team_tags);

// Whether a create gesture may start on row: refused off the rows, on a group row, and with
// HIDDEN_DEFAULT_TEAMS_REASON while the team filter hides every default team; unchanged (it is
// only a question) when it may.
EditResult check_create_at(const ProjectState& state, int row);

// The create gesture after the press on an empty cell (row, anchor unit). The first step makes
// the block over the anchor unit; every step stretches it from the anchor to the pointer's unit.
class BlockCreateDrag {
public:
    BlockCreateDrag(int row, int anchor_unit) : row_(row), anchor_unit_(anchor_unit) {}
    EditResult step(ProjectState& state, const Timeline& timeline, int pointer_unit);
    // The new block, once the first step made it.
    std::optional<std::int64_t> block_id() const { return block_id_; }
    int row() const { return row_; }

private:
    int row_;
    int anchor_unit_;
    std::optional<std::int64_t> block_id_;
    std::optional<int> last_unit_;
};

// The blocks a press on a block body moves: the selection when the pressed block is selected
// together with at least one other, else the pressed block alone (pressed block first).
std::vector<std::int64_t> blocks_moved_by_press(std::int64_t pressed,
                                                const std::vector<std::int64_t>& selection);

// A move of one or more blocks. Their shape (unit offsets, spans, row offsets from the pressed
// block) is taken at the press; each step places them anew from it, clamped as a group to the
// timeline and the rows, snapped to whole units (date-locked blocks keep their dates), then the
// dependency rules and the same-team clone sync run.
class BlockMoveDrag {
public:
    // None when the pressed block does not exist or has no visible unit. Moved blocks without a
    // visible unit take no part.
    static std::optional<BlockMoveDrag> begin(const ProjectState& state, const Timeline& timeline,
                                              std::int64_t pressed,
                                              const std::vector<std::int64_t>& moved,
                                              int press_unit);
    // The pointer over pointer_unit and roadmap row pointer_row (none: off the rows; a group
    // row: the last normal row the pointer was over stays the target). Unchanged when the
    // pointer is over the unit and row of the last step. Otherwise the blocks are placed, even
    // where the clamped placement is the last one (a block cut by the range still snaps to its
    // units), and the dependency rules and the clone sync run.
    EditResult step(ProjectState& state, const Timeline& timeline, int pointer_unit,
                    std::optional<int> pointer_row);
    // The pointer is back over the unit and row of the press: the gesture is taken back whole.
    // Blocks that keep their dates after the pointer moved (a date-locked block, a group held by
    // the range) make a real step, which this does not take back.
    bool at_start() const;
    // The moved blocks, pressed block first.
    std::vector<std::int64_t> moved_ids() const;

private:
    struct Moved {
        std::int64_t id = 0;
        int start_offset = 0;
        int row_offset = 0;
        int span = 0;
    };
    std::vector<Moved> moved_;
    int press_offset_ = 0;  // unit of the press minus the pressed block's first unit
    int start_unit_ = 0;    // the pressed block's first unit at the press
    int start_row_ = 0;
    int target_unit_ = 0;
    int target_row_ = 0;
    int press_unit_ = 0;  // the unit under the press, clamped to the timeline
    int pointer_unit_ = 0;
    int pointer_row_ = 0;  // the press's row while the pointer is off the rows
};

enum class BlockEdge { Left, Right };

// A resize of one block by one edge. The edge snaps to the pointer's unit; the block never
// inverts and keeps at least one day. Every step to a new unit runs the dependency rules and the
// clone sync, also when the block keeps its dates (an edge dragged past the other one); only a
// pointer back over the unit of the press takes the gesture back.
class BlockResizeDrag {
public:
    static std::optional<BlockResizeDrag> begin(const ProjectState& state, std::int64_t id,
                                                BlockEdge edge, int press_unit);
    EditResult step(ProjectState& state, const Timeline& timeline, int pointer_unit);
    bool at_start() const;
    std::int64_t block_id() const { return id_; }

private:
    std::int64_t id_ = 0;
    BlockEdge edge_ = BlockEdge::Right;
    int press_unit_ = 0;
    int pointer_unit_ = 0;
};

// Whether two blocks share a lane of a board (Topics: the same roadmap row, neither of them a
// not-available block, which that board does not show; People: intersecting slot sets).
using OverlapLaneRule = std::function<bool(const Block& a, const Block& b)>;
OverlapLaneRule topics_lane_rule();

// The ids of the blocks that share a lane and a day with a protected block; overlaps among the
// protected blocks do not count. Ids that name no block are skipped.
std::vector<std::int64_t> find_block_collisions(const ProjectState& state,
                                                const std::vector<std::int64_t>& protected_ids,
                                                const OverlapLaneRule& same_lane);

// The release of a move, resize or create, before the collision test: a dropped block whose People
// line now shares a day with another block on it takes the first free line of its dev, or of its
// team's unassigned lines. Run it as one more step of the gesture (drag_operation) before
// finish_drag, so the gesture's undo step covers it.
EditResult settle_dropped_blocks(ProjectState& state, const std::vector<std::int64_t>& ids);

enum class OverlapChoice { Replace, ShiftLeft, ShiftRight };

// Replace: every other block of a protected block's lane loses the days it shares with it. The
// first remaining piece of a cut block keeps its id, clone group, assignments and the
// dependences on it; further pieces get new ids and no clone group; a block left without days
// goes. Dependences are sanitized.
EditResult replace_overlapped_blocks(ProjectState& state,
                                     const std::vector<std::int64_t>& protected_ids,
                                     const OverlapLaneRule& same_lane);
// Shift: the overlapped blocks are pushed past the protected ones, keeping their length, and
// push their neighbours in turn.
EditResult shift_overlapped_blocks(ProjectState& state,
                                   const std::vector<std::int64_t>& protected_ids,
                                   const OverlapLaneRule& same_lane, bool to_the_right);
EditResult resolve_overlap(ProjectState& state, const std::vector<std::int64_t>& protected_ids,
                           const OverlapLaneRule& same_lane, OverlapChoice choice);

// Removes the blocks and the dependences on them. Unchanged when no id names a block.
EditResult delete_blocks(ProjectState& state, const std::vector<std::int64_t>& ids);

// One copied block: where it stood relative to the others (in units and rows) and what a pasted
// copy takes over.
struct CopiedBlock {
    int source_start_index = 0;  // first visible unit
    int source_row = 0;          // Topics: roadmap row; People: display row
    int span = 0;                // last unit minus first unit
    int day_offset = 0;          // days from the copied blocks' earliest start
    int day_count = 1;           // the block's length in days
    std::string text;
    std::string topic_text;
    std::vector<std::string> team_tags;
    std::string color;
    std::string link;
    bool not_available = false;
    int start_offset = 0;
    int row_offset = 0;
    bool operator==(const CopiedBlock&) const = default;
};

// The copy buffer, with the display mode it was filled in (a paste in another mode keeps each
// block's length in days). It outlives the project it was filled from.
struct CopyBuffer {
    std::vector<CopiedBlock> items;
    DisplayMode mode = DisplayMode::Days;
    bool empty() const { return items.empty(); }
    bool operator==(const CopyBuffer&) const = default;
};

// Copies the given blocks (Topics rows); the buffer is replaced only when at least one block was
// copied. Returns how many were.
int copy_blocks(const ProjectState& state, const Timeline& timeline,
                const std::vector<std::int64_t>& ids, CopyBuffer& buffer);
// The same with each block's source row given by source_row (called with the block's list
// index): the People board copies the display rows its blocks are drawn on.
int copy_blocks_from_rows(const ProjectState& state, const Timeline& timeline,
                          const std::vector<std::int64_t>& ids, CopyBuffer& buffer,
                          const std::function<int(std::size_t block_index)>& source_row);

// The days a buffer item covers when pasted with the pointer over unit: whole units in the mode
// it was copied in, its own days from the unit's first day in the other. None when it would fall
// off the timeline.
std::optional<std::pair<QDate, QDate>> get_pasted_item_dates(const Timeline& timeline,
                                                             const CopyBuffer& buffer,
                                                             const CopiedBlock& item, int unit);
// A text of the buffer cut to MAX_PASTED_TEXT_LENGTH characters (never inside a character).
std::string cut_pasted_text(const std::string& text);

// Pastes the buffer with the pointer over roadmap row `row` at unit `unit`: items that would
// fall off the timeline or the rows, or onto a group row, are skipped; pasted blocks are
// sanitized against this project (known teams, a valid color, bounded text) and get new ids and
// an unassigned People line per team. new_ids receives the pasted blocks (the new selection).
EditResult paste_blocks(ProjectState& state, const Timeline& timeline, const CopyBuffer& buffer,
                        int row, int unit, std::vector<std::int64_t>& new_ids);

// The block's text, spaces kept. Unchanged when equal.
EditResult set_block_text(ProjectState& state, std::int64_t id, const std::string& text);

// The People board's question after a creation or a paste: join the new block with an identical
// one (a clone group in one team, or one block serving both teams)?
struct PendingCloneOffer {
    std::int64_t block_id = 0;
    std::int64_t candidate_id = 0;
    std::string team;
    bool same_team = false;
    // The blocks of the drop that asked, for the rest of the drop after a no.
    std::vector<std::int64_t> dropped;
    bool operator==(const PendingCloneOffer&) const = default;
};

// What the window and the edit session keep beside the project for the block edits: the copy
// buffer (emptied only by a new project), an overlap question left open by the last gesture or
// paste (answered with the lane rule of the board that asked), the People board's open clone
// offer and the ids of blocks made on the People board that wait for their first topic.
struct BlockEditContext {
    CopyBuffer copy_buffer;
    std::vector<std::int64_t> pending_overlap;  // the protected blocks; empty: no question
    bool pending_overlap_on_people = false;
    std::optional<PendingCloneOffer> pending_clone_offer;
    // While the open clone offer is one of a People paste's (which asks about every pasted block
    // in turn, after a yes as after a no): the pasted blocks still to be asked about, next first.
    std::optional<std::vector<std::int64_t>> paste_clone_offers_next;
    std::set<std::int64_t> people_awaiting_initial_topic;
};

}  // namespace vantrelle
