/*
 * Builds the two lock sets that the workspace dialogs and setters consult. Followed items are read
 * back from the JSON snapshot of the followed workspace file, and only while a path is followed.
 * Linked items are copied from the sets the state already keeps. The snapshot reader yields empty
 * sets for anything it cannot read rather than failing.
 */
#include "core/workspace/workspace_locks.h"

#include "core/model/json_read.h"
#include "core/workspace/owned_workspace.h"

namespace vantrelle {

namespace {

// The snapshot is the workspace object written by the program itself, but it comes from a file:
// anything of the wrong kind is skipped.
WorkspaceItemSet items_of_snapshot(const Json& snapshot) {
    WorkspaceItemSet items;
    if (!snapshot.is_object()) {
        return items;
    }
    const Json teams = snapshot.value("team_tags", Json());
    if (teams.is_array()) {
        for (const auto& team : teams) {
            if (team.is_string()) {
                items.teams.insert(trimmed(team.get<std::string>()));
            }
        }
    }
    const Json key_dates = snapshot.value("key_dates", Json());
    if (key_dates.is_array()) {
        for (const auto& entry : key_dates) {
            if (!entry.is_object()) {
                continue;
            }
            // An entry whose date does not parse is skipped. The text is lowercased and trimmed
            // and the date is written back in ISO form, so spacing, case and date spelling in the
            // file do not change the identity.
            const auto date = parse_iso_date(entry.value("date", Json()));
            if (date) {
                items.key_dates.insert(
                    {lower(trimmed(read_text(entry.value("text", Json())))), iso_date(*date)});
            }
        }
    }
    const Json devs = snapshot.value("devs_list", Json());
    if (devs.is_object()) {
        for (const auto& [team, list] : devs.items()) {
            // Teams must be read before devs, because this pass keeps only lists whose team the
            // set already holds.
            if (!list.is_array() || items.teams.count(team) == 0) {
                continue;
            }
            for (const auto& entry : list) {
                if (entry.is_object()) {
                    items.devs.insert({team,
                                       lower(trimmed(read_text(entry.value("last_name", Json())))),
                                       lower(trimmed(read_text(entry.value("first_name", Json()))))});
                }
            }
        }
    }
    return items;
}

}  // namespace

bool WorkspaceItemSet::has_key_date(const KeyDate& key_date) const {
    // The empty test skips building an identity when nothing is locked.
    return !key_dates.empty() && key_dates.count(key_date_identity(key_date)) != 0;
}

bool WorkspaceItemSet::has_dev(const std::string& team, const Dev& dev) const {
    return !devs.empty() && devs.count(dev_identity(team, dev)) != 0;
}

WorkspaceLocks get_workspace_locks(const ProjectState& state) {
    WorkspaceLocks locks;
    // A snapshot left behind without a path locks nothing, since it is not read at all.
    if (!state.auto_sync_workspace_path.empty()) {
        locks.followed = items_of_snapshot(state.auto_sync_workspace_snapshot);
    }
    locks.linked.teams = state.external_locked_team_tags;
    locks.linked.key_dates = state.external_locked_key_dates;
    locks.linked.devs = state.external_locked_devs;
    return locks;
}

}  // namespace vantrelle
