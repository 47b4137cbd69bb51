#pragma once

#include "core/edit/edit_result.h"
#include "core/model/project_state.h"
#include "core/workspace/workspace.h"

#include <map>
#include <string>
#include <vector>

// Taking a workspace into a project: replacing the project's workspace or adding to it, and
// keeping the blocks consistent with the teams and devs that result.
namespace vantrelle {

enum class WorkspaceApplyMode { Replace, Add };

// "add" is Add; any other text replaces.
WorkspaceApplyMode workspace_apply_mode(std::string_view mode);

// The whole import as one edit operation: applied, or unchanged when the project already held
// exactly this. Never refused: every workspace is usable once sanitized.
EditResult apply_workspace_data(ProjectState& state, const Workspace& workspace,
                                WorkspaceApplyMode mode);

// The project's teams, colors, key dates and devs become the workspace's; defaults, visible teams
// and reminders keep only teams that remain; blocks stay with the same people.
void replace_workspace_data(ProjectState& state, const Workspace& workspace);

// Appends the teams, key dates and devs the project lacks (by identity); changes nothing that
// exists, and switches no new team on in the team filters.
void merge_workspace_data(ProjectState& state, const Workspace& workspace);

// After the team list changed: default teams, reminders, devs, visible teams and the time-summary
// rows keep only existing teams; each block keeps only existing team tags and assignments.
void sanitize_blocks_after_team_setup_change(ProjectState& state);

// After a team's dev list changed (replaced, reordered, devs removed): every People assignment
// and hidden or isolated developer row that named a dev of previous_devs_list by position now
// names the same person (by dev identity) in state.devs_list. Assignments whose dev is gone move
// to the team's unassigned lines; rows whose dev is gone are dropped. When several devs of a team
// share an identity they are matched in order. With pair_edited_in_place (the devs list dialog,
// which edits one dev at a time), a dev whose names changed while it kept its position stays the
// same person.
void remap_dev_assignments(ProjectState& state,
                           const std::map<std::string, std::vector<Dev>>& previous_devs_list,
                           bool pair_edited_in_place = false);

}  // namespace vantrelle
