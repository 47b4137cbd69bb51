#pragma once

#include "core/edit/edit_result.h"
#include "core/model/project_state.h"

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

// The setters behind the team setup, devs list, key dates and team reminders dialogs. Each is
// one edit operation: it sanitizes what the dialog (or a script) hands over, refuses to drop or
// rename an item a linked file locks, and answers unchanged when the result equals the project,
// so a dialog closed without edits leaves no undo step and writes nothing.
namespace vantrelle {

// One row of the team setup: the name and color it ends with, and the name the team had when
// the dialog opened (none for a row added in the dialog).
struct TeamSetupRow {
    std::string name;
    std::string color;
    std::optional<std::string> was;

    bool operator==(const TeamSetupRow&) const = default;
};

// The teams become the rows' trimmed, distinct, non-empty names in row order (a row's color, or
// the block palette entry of its position when it is not a color). Every team-keyed datum
// follows the renames (old name -> the row's new name) and keeps only the new teams: default
// teams, block teams, reminders and devs (lists that end under one name are joined in the old
// team order), People assignments (a dev index moves with its list into a joined one) and the
// visible teams (a family that showed every team shows every new one). No name left: unchanged.
// A linked team left out: refused.
EditResult set_team_setup(ProjectState& state, const std::vector<TeamSetupRow>& rows);

// The devs of every team (teams not named lose their devs; unknown teams are ignored). Blocks
// stay with the same person: assignments follow a dev by identity, and a dev whose names were
// edited in place (same position, no other dev of that identity) keeps its blocks; a removed
// dev's blocks move to the team's unassigned lines. A linked dev removed or renamed: refused.
EditResult set_devs_list(ProjectState& state, std::map<std::string, std::vector<Dev>> devs_list);

// The key dates in order. The Time Summary forgets switched-off key dates whose date is gone. A
// linked key date removed or changed in text or date: refused.
EditResult set_key_dates(ProjectState& state, std::vector<KeyDate> key_dates);

// The reminders of every team (unknown teams ignored, empty lists dropped). Reminders have no
// locks.
EditResult set_team_reminders(ProjectState& state,
                              std::map<std::string, std::vector<TeamReminder>> team_reminders);

// The dev's photo becomes image_path (a file the photo import wrote).
EditResult set_dev_photo(ProjectState& state, const std::string& team, int dev_index,
                         const std::string& image_path);
inline constexpr const char* UNKNOWN_DEV_REASON = "unknown_dev";
// Why set_dev_photo would refuse (UNKNOWN_TEAM_REASON, UNKNOWN_DEV_REASON), or null.
const char* dev_photo_problem(const ProjectState& state, const std::string& team, int dev_index);

// Stops following the workspace file: the path, its time and snapshot are forgotten; the items
// it brought stay, no longer locked. Unchanged when no file is followed.
EditResult clear_auto_sync_workspace(ProjectState& state);

// Whether the new value lacks an identity that a linked file locks (deleted, or its names, text
// or date edited).
bool has_removed_external_devs(const ProjectState& state,
                               const std::map<std::string, std::vector<Dev>>& devs_list);
bool has_removed_external_key_dates(const ProjectState& state,
                                    const std::vector<KeyDate>& key_dates);

// (text, ISO date, color) per key date: what "nothing changed" compares.
std::vector<std::tuple<std::string, std::string, std::string>> serialize_key_dates(
    const std::vector<KeyDate>& key_dates);

}  // namespace vantrelle
