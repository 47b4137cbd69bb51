#pragma once

#include "core/edit/edit_result.h"
#include "core/model/project_state.h"

// Edit operations on the rows of the Topics board. Each follows the EditResult contract: it
// changes the state and answers applied, or leaves it exactly as it was. They run through
// ProjectLifecycle::apply_operation, which takes the undo step, redraws and saves.
namespace vantrelle {

inline constexpr const char* NO_SUCH_ROW_REASON = "no_such_row";
inline constexpr const char* NOT_A_GROUP_REASON = "not_a_group";

// Adds one empty row at the end (the "+" shown while no line is visible).
EditResult add_empty_row(ProjectState& state);

// Removes the row with its blocks (and the dependences on them); a group left heading no row is
// removed with it. Refused for a row that does not exist.
EditResult delete_row(ProjectState& state, int row);

// Folds the group row when open, opens it when folded. With all_groups, every group takes the
// clicked group's new state. Refused for a row that does not exist or is no group.
EditResult toggle_group_fold(ProjectState& state, int row, bool all_groups);

}  // namespace vantrelle
