#pragma once

#include "core/model/project_state.h"

#include <set>
#include <string>

// Which workspace items the project may not drop or rename. Two sources lock them: the followed
// workspace file (its items are shown read-only) and the linked external files (deleting or
// renaming their items is refused). Identities as owned_workspace.h makes them.
namespace vantrelle {

struct WorkspaceItemSet {
    std::set<std::string> teams;
    std::set<KeyDateIdentity> key_dates;
    std::set<DevIdentity> devs;

    bool has_team(const std::string& team) const { return teams.count(team) != 0; }
    bool has_key_date(const KeyDate& key_date) const;
    bool has_dev(const std::string& team, const Dev& dev) const;
    bool operator==(const WorkspaceItemSet&) const = default;
};

struct WorkspaceLocks {
    WorkspaceItemSet followed;  // from the followed workspace file's snapshot
    WorkspaceItemSet linked;    // provided by linked external files
};

// The one lock query of the workspace dialogs and setters. Followed items come from the snapshot
// of the followed file, only while a file is followed; linked items are the sets the external
// file refresh keeps in the state. A project that follows nothing and links nothing locks
// nothing.
WorkspaceLocks get_workspace_locks(const ProjectState& state);

// The translation keys a refusal names: the message, with the item as its placeholder.
inline constexpr const char* EXTERNAL_LOCKED_REASON = "external_locked_message";
inline constexpr const char* ITEM_TEAM = "item_team";
inline constexpr const char* ITEM_DEV = "item_dev";
inline constexpr const char* ITEM_KEY_DATE = "item_key_date";

}  // namespace vantrelle
