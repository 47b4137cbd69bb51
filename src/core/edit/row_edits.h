#pragma once

#include "core/edit/edit_result.h"
#include "core/model/project_state.h"
#include "core/model/rows.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

// Edit operations on the rows of the Topics board. Each follows the EditResult contract: it
// changes the state and answers applied, or leaves it exactly as it was. They run through
// ProjectLifecycle::apply_operation, which takes the undo step, redraws and saves.
//
// Every operation keeps groups whole (check_row_groups_whole in rows.h): a group row is
// directly followed by its children, and no group is left without children.
namespace vantrelle {

inline constexpr const char* NO_SUCH_ROW_REASON = "no_such_row";
inline constexpr const char* NOT_A_GROUP_REASON = "not_a_group";
inline constexpr const char* NO_ROWS_REASON = "no_rows";
inline constexpr const char* TOPICS_BOARD_ONLY_REASON = "topics_board_only";

// The line heights a board may take, and the step of the Shorter / Taller Lines buttons.
inline constexpr int LINE_HEIGHT_STEP = 4;

// Where an operation put the rows that were there before it: entry i is the new index of old
// row i, -1 when it went. The window moves its row selection through it.
struct RowRenumbering {
    RowIndexMap new_index;
};

// Adds one empty row at the end (the "+" shown while no line is visible).
EditResult add_empty_row(ProjectState& state);

// Inserts an empty row directly after the row. After a child or a group row the new row joins
// that group (a row between a group row and its children, or between two children, outside the
// group would split it). Blocks and line sets below shift down.
EditResult insert_row_after(ProjectState& state, int row, RowRenumbering* renumbering = nullptr);

// Removes the row with its blocks (and the dependences on them); a group left heading no row is
// removed with it. Deleting a group row keeps its children and their blocks: they become
// ungrouped rows. Refused for a row that does not exist.
EditResult delete_row(ProjectState& state, int row, RowRenumbering* renumbering = nullptr);

// The rows a drag of row takes along: a group row with all its children; a selected normal row
// with every selected normal row, in index order; any other row alone.
std::vector<int> get_row_drag_source_rows(const ProjectState& state, int row,
                                          const std::set<int>& selected_rows);

// Where the moved rows go in order (the row order without the moved rows, as row indexes): the
// end when target is not in it; after the last row of the target's group when a group is moved
// onto a row of another group (groups never nest); else at the target, one further down when
// the target is a group row.
int get_row_drag_insert_position(const ProjectState& state, const std::vector<int>& order,
                                 int source, int target);

struct RowMoveOutcome {
    RowIndexMap new_index;
    std::set<int> moved_normal_rows;  // at their new places: the window's new row selection
    int source_row = -1;              // the source's new index: the selection anchor
};

// The drop of a row drag: moved (get_row_drag_source_rows of source) go together to the insert
// position. A moved group becomes folded and keeps its children; the other moved rows all take
// one membership from the rows around the place they land (under a group row, or between two
// rows of one group: that group; else none), so several rows dropped together stay together.
// Unchanged when source equals target or the target is among the moved rows.
EditResult move_rows(ProjectState& state, int source, int target, const std::vector<int>& moved,
                     RowMoveOutcome* outcome = nullptr);

// The topic of a new group with the given id (the translation of "group_default").
using GroupNamer = std::function<std::string(std::int64_t group_id)>;

// The normal rows given become, in index order, the children of a new group (id from
// next_group_id) whose row stands where the first of them stood. Children of another group
// leave it; when that place lies inside another group, the new group goes after that group.
// Group rows in the list are ignored. Unchanged when no normal row is given.
EditResult group_rows(ProjectState& state, const std::vector<int>& rows, const GroupNamer& name);

// The children among the rows leave their groups: to the place of the group row when no child
// of it remains (the group row goes), else directly after its last remaining child.
EditResult ungroup_rows(ProjectState& state, const std::vector<int>& rows);

// Folds the group row when open, opens it when folded. With all_groups, every group takes the
// clicked group's new state. Refused for a row that does not exist or is no group.
EditResult toggle_group_fold(ProjectState& state, int row, bool all_groups);

// The row's topic. Line breaks become blanks: a topic is one line.
EditResult set_topic(ProjectState& state, int row, const std::string& text);

// Topics board: keeps the rows carrying a block and the group rows of groups with such a child;
// the rest goes. Refused on the People board (its lines are the People board's own), unchanged on
// the Time Summary board.
EditResult clear_empty_lines(ProjectState& state);

// One empty row, no blocks, no groups; filters and line visibility of every board are cleared.
// next_block_id is kept: ids are never given twice, as other files link to blocks by id.
EditResult clear_all(ProjectState& state);

// The active board family's line height moves by delta, within 12..64.
EditResult change_line_height(ProjectState& state, int delta);

// The teams new blocks get: known teams only, ascending text order.
EditResult set_default_teams(ProjectState& state, const std::vector<std::string>& teams);

}  // namespace vantrelle
