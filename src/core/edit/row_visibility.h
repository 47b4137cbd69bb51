#pragma once

#include "core/edit/edit_result.h"
#include "core/model/project_state.h"

#include <string>
#include <vector>

// What the active board shows of its lines: manual isolation and hiding (undo steps in the
// Editor, view changes in the Reader), and the filter text and visible teams (view changes, no
// undo step). All work on the active board family's working copy.
namespace vantrelle {

// line_count: how many lines the active board has (the row count on the Topics board); indexes
// outside 0..line_count-1 are dropped.

// Only these lines stay visible; the hidden set empties. Unchanged when none remains, or when
// exactly this set is isolated already with nothing hidden.
EditResult isolate_rows(ProjectState& state, const std::vector<int>& rows, int line_count);
// The lines join the hidden set; unchanged when they are all hidden already.
EditResult hide_rows(ProjectState& state, const std::vector<int>& rows, int line_count);
// Any hidden or isolated line of the active board is shown again (on the Time Summary board
// also its summary row keys).
EditResult show_all_lines(ProjectState& state);
bool has_manual_line_visibility(const ProjectState& state);

// View changes for ProjectLifecycle::apply_view_change: true when something changed.
// A blank filter (only blanks) is stored empty.
bool set_filter_text(ProjectState& state, const std::string& text);
// Known teams only, in the order of the team list.
bool set_visible_teams(ProjectState& state, const std::vector<std::string>& teams);

// Whether a new block with the default teams would be seen on the active board: every team is
// visible, no default team is set, or at least one default team is visible. When not, creating a
// block shows the "hidden_team_title" box instead.
bool can_create_block_with_default_team_tags(const ProjectState& state);

}  // namespace vantrelle
