/*
 * Implements the dialog setters as single edit operations: each sanitizes its input, compares the
 * result with the project to answer unchanged, and consults get_workspace_locks before dropping a
 * linked item. set_team_setup turns rows into names, colors and a rename map, and TeamRenames says
 * where each old team goes. apply_team_setup then moves devs, reminders, block teams, People
 * assignments and visible teams, and sanitize_blocks_after_team_setup_change trims the rest.
 * set_devs_list leaves index repair to remap_dev_assignments.
 */
#include "core/workspace/workspace_setup.h"

#include "core/model/constants.h"
#include "core/model/json_read.h"
#include "core/model/sanitizers.h"
#include "core/workspace/owned_workspace.h"
#include "core/workspace/workspace_apply.h"
#include "core/workspace/workspace_locks.h"

#include <algorithm>
#include <set>
#include <unordered_set>

namespace vantrelle {

namespace {

EditResult locked_refusal(const char* item) {
    EditResult result = EditResult::refused(EXTERNAL_LOCKED_REASON);
    result.item = item;
    return result;
}

// The team renames of a setup and the teams that remain.
class TeamRenames {
public:
    TeamRenames(std::map<std::string, std::string> renames, const std::vector<std::string>& teams)
        : renames_(std::move(renames)), teams_(teams.begin(), teams.end()) {}

    // The team's new name, or nothing when the team does not remain.
    std::optional<std::string> map(const std::string& team) const {
        // A team with no rename keeps its own name, which must still remain. Example: renames {A:
        // B}, teams {B, C}: A gives B, C gives C, and D gives nothing.
        const auto found = renames_.find(team);
        const std::string& name = found != renames_.end() ? found->second : team;
        if (teams_.count(name) == 0) {
            return std::nullopt;
        }
        return name;
    }

    // Renamed, without teams that do not remain and without repeats, order kept.
    std::vector<std::string> map_list(const std::vector<std::string>& teams) const {
        std::vector<std::string> result;
        result.reserve(teams.size());
        for (const auto& team : teams) {
            auto name = map(team);
            // Two old teams renamed into one appear once, at the first one's place: [A, B] with A
            // renamed to B gives [B].
            if (name && !contains(result, *name)) {
                result.push_back(std::move(*name));
            }
        }
        return result;
    }

    // Whether some existing team takes another name.
    bool renames_any(const std::vector<std::string>& existing) const {
        return std::any_of(existing.begin(), existing.end(), [&](const std::string& team) {
            const auto found = renames_.find(team);
            // Rename entries for teams not in existing, or to the same name, do not count.
            return found != renames_.end() && found->second != team;
        });
    }

private:
    std::map<std::string, std::string> renames_;
    std::unordered_set<std::string> teams_;
};

// The keys of a team-keyed map in the old team order, then any others in map order.
template <typename Map>
std::vector<std::string> keys_in_team_order(const Map& map, const std::vector<std::string>& teams) {
    std::vector<std::string> keys;
    for (const auto& team : teams) {
        if (map.count(team) != 0) {
            keys.push_back(team);
        }
    }
    for (const auto& entry : map) {
        if (!contains(teams, entry.first)) {
            keys.push_back(entry.first);
        }
    }
    return keys;
}

// Lists of teams that end under one name are joined in the old team order. offsets (when
// given) receives, per old team, where its list starts in the joined one.
template <typename Item>
std::map<std::string, std::vector<Item>> rename_team_lists(
    const std::map<std::string, std::vector<Item>>& lists, const std::vector<std::string>& teams,
    const TeamRenames& renames, std::map<std::string, std::int64_t>* offsets = nullptr) {
    std::map<std::string, std::vector<Item>> result;
    for (const auto& old_team : keys_in_team_order(lists, teams)) {
        const auto name = renames.map(old_team);
        if (!name) {
            continue;
        }
        // Worked example: old teams [A, B], devs A: [a1, a2] and B: [b1], both ending as B. The
        // joined list is [a1, a2, b1] with offsets A 0 and B 2, so b1's index 0 becomes 2.
        auto& joined = result[*name];
        if (offsets != nullptr) {
            (*offsets)[old_team] = static_cast<std::int64_t>(joined.size());
        }
        const auto& items = lists.at(old_team);
        joined.insert(joined.end(), items.begin(), items.end());
    }
    // result[*name] creates an entry even for an empty list; these are erased so no team keeps an
    // empty list.
    std::erase_if(result, [](const auto& entry) { return entry.second.empty(); });
    return result;
}

// An assignment under its team's new name; its dev moves with the dev's list. An index that
// named no dev keeps naming none, rather than someone of a list joined after it.
std::optional<PeopleAssignment> rename_assignment(
    PeopleAssignment assignment, const TeamRenames& renames,
    const std::map<std::string, std::vector<Dev>>& old_devs,
    const std::map<std::string, std::int64_t>& offsets) {
    const auto name = renames.map(assignment.team_tag);
    if (!name) {
        return std::nullopt;
    }
    if (assignment.dev_index) {
        const auto devs = old_devs.find(assignment.team_tag);
        const std::int64_t count =
            devs == old_devs.end() ? 0 : static_cast<std::int64_t>(devs->second.size());
        // Example: A has two devs and is joined before B. Index 2 in A is out of range and is
        // cleared, where adding offset 0 would have named b1.
        if (*assignment.dev_index < 0 || *assignment.dev_index >= count) {
            assignment.dev_index.reset();
        } else {
            const auto offset = offsets.find(assignment.team_tag);
            *assignment.dev_index += offset == offsets.end() ? 0 : offset->second;
        }
    }
    assignment.team_tag = *name;
    return assignment;
}

void rename_block_teams(Block& block, const TeamRenames& renames,
                        const std::map<std::string, std::vector<Dev>>& old_devs,
                        const std::map<std::string, std::int64_t>& offsets) {
    block.team_tags = renames.map_list(block.team_tags);
    std::map<std::string, PeopleAssignment> assignments;
    // In map order; a later assignment that lands on the same team replaces an earlier one.
    for (const auto& entry : block.people_assignments) {
        if (auto renamed = rename_assignment(entry.second, renames, old_devs, offsets)) {
            assignments[renamed->team_tag] = *renamed;
        }
    }
    // The single assignment is renamed too and kept on the block. It enters the map only when no
    // entry there already holds its team, so the map's assignment wins.
    if (block.people_assignment) {
        block.people_assignment =
            rename_assignment(*block.people_assignment, renames, old_devs, offsets);
        if (block.people_assignment && assignments.count(block.people_assignment->team_tag) == 0) {
            assignments[block.people_assignment->team_tag] = *block.people_assignment;
        }
    }
    block.people_assignments = std::move(assignments);
}

void apply_team_setup(ProjectState& state, const std::vector<std::string>& names,
                      std::map<std::string, std::string> colors, const TeamRenames& renames) {
    // Copies are taken first because the renames of devs, reminders and blocks read the old team
    // order and old dev lists while the state's own are replaced.
    const std::vector<std::string> old_teams = state.team_tags;
    const auto old_devs = state.devs_list;

    state.default_team_tags = renames.map_list(state.default_team_tags);
    std::map<std::string, std::int64_t> offsets;
    // Devs are renamed before the blocks because the offsets filled here are what move each
    // assignment's dev index.
    state.devs_list = rename_team_lists(old_devs, old_teams, renames, &offsets);
    state.team_reminders = rename_team_lists(state.team_reminders, old_teams, renames);
    for (auto& block : state.blocks) {
        rename_block_teams(block, renames, old_devs, offsets);
    }

    state.team_tags = names;
    state.team_colors = std::move(colors);

    // The working copy of the active family is the one that counts for it.
    state.family_view().visible_team_tags = state.active.visible_team_tags;
    // A family whose visible teams held every old team gets the full new list, so added teams
    // show; otherwise its list is renamed and filtered. Example: old [A, B], both visible, new [A,
    // B, C]: C becomes visible. With no old teams, every family shows all the new ones.
    for (FamilyView* view : {&state.topic_view, &state.people_view}) {
        const bool all_visible =
            std::all_of(old_teams.begin(), old_teams.end(), [&](const std::string& team) {
                return contains(view->visible_team_tags, team);
            });
        view->visible_team_tags = all_visible ? names : renames.map_list(view->visible_team_tags);
    }
    state.active.visible_team_tags = state.family_view().visible_team_tags;

    // This runs last, when team_tags already holds the new names it checks against.
    sanitize_blocks_after_team_setup_change(state);
}

}  // namespace

EditResult set_team_setup(ProjectState& state, const std::vector<TeamSetupRow>& rows) {
    std::vector<std::string> names;
    std::map<std::string, std::string> colors;
    std::map<std::string, std::string> renames;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TeamSetupRow& row = rows[i];
        std::string name = trimmed(row.name);
        // A rename is recorded even for a row whose name is then skipped. An empty name maps to no
        // team, so the old team's data is dropped. A repeated name merges the old team into the
        // earlier row's team: rows A (was A) and A (was B) give names [A], with B's devs joined to
        // A's in the old team order.
        if (row.was && *row.was != name) {
            renames[*row.was] = name;
        }
        if (name.empty() || contains(names, name)) {
            continue;
        }
        // The palette is indexed by row position, skipped rows included, so a row's fallback color
        // does not shift when a row above it is blank.
        colors[name] = is_hex_color(row.color)
                           ? row.color
                           : std::string(BLOCK_COLOR_PALETTE[i % BLOCK_COLOR_PALETTE.size()]);
        names.push_back(std::move(name));
    }
    // No usable name at all answers unchanged rather than leaving the project without teams.
    if (names.empty()) {
        return EditResult::unchanged();
    }
    const WorkspaceLocks locks = get_workspace_locks(state);
    // The check is by old name, so renaming a linked team is refused unless some row still carries
    // its old name; it runs before any data moves.
    for (const auto& team : state.team_tags) {
        if (locks.linked.has_team(team) && !contains(names, team)) {
            return locked_refusal(ITEM_TEAM);
        }
    }
    const TeamRenames team_renames(std::move(renames), names);
    if (names == state.team_tags && colors == state.team_colors) {
        // With equal lists and no rename, the setup counts as unchanged without running
        // apply_team_setup.
        if (!team_renames.renames_any(state.team_tags)) {
            return EditResult::unchanged();
        }
        // Names swapped between teams with their colors: the lists look alike, the data may move.
        ProjectState changed = state;
        // The setup is applied to a copy, which is kept only when it differs from the project, so
        // a swap that moves nothing leaves no undo step.
        apply_team_setup(changed, names, std::move(colors), team_renames);
        if (changed == state) {
            return EditResult::unchanged();
        }
        state = std::move(changed);
        return EditResult::applied();
    }
    apply_team_setup(state, names, std::move(colors), team_renames);
    return EditResult::applied();
}

bool has_removed_external_devs(const ProjectState& state,
                               const std::map<std::string, std::vector<Dev>>& devs_list) {
    // Only linked identities present in the current devs are checked, and by identity: removing
    // one of two devs that share an identity is not refused while the other remains.
    const WorkspaceItemSet linked = get_workspace_locks(state).linked;
    if (linked.devs.empty()) {
        return false;
    }
    std::set<DevIdentity> remaining;
    for (const auto& [team, devs] : devs_list) {
        for (const auto& dev : devs) {
            remaining.insert(dev_identity(team, dev));
        }
    }
    for (const auto& [team, devs] : state.devs_list) {
        for (const auto& dev : devs) {
            const DevIdentity identity = dev_identity(team, dev);
            if (linked.devs.count(identity) != 0 && remaining.count(identity) == 0) {
                return true;
            }
        }
    }
    return false;
}

bool has_removed_external_key_dates(const ProjectState& state,
                                    const std::vector<KeyDate>& key_dates) {
    const WorkspaceItemSet linked = get_workspace_locks(state).linked;
    if (linked.key_dates.empty()) {
        return false;
    }
    std::set<KeyDateIdentity> remaining;
    for (const auto& key_date : key_dates) {
        remaining.insert(key_date_identity(key_date));
    }
    // The same rule applies as for devs: a linked key date that the current list lacks, or whose
    // identity the new list still holds, refuses nothing.
    return std::any_of(state.key_dates.begin(), state.key_dates.end(), [&](const KeyDate& key_date) {
        const KeyDateIdentity identity = key_date_identity(key_date);
        return linked.key_dates.count(identity) != 0 && remaining.count(identity) == 0;
    });
}

EditResult set_devs_list(ProjectState& state, std::map<std::string, std::vector<Dev>> devs_list) {
    // The list is sanitized before the comparison, so a dialog that hands back the same devs, plus
    // empty lists or lists of unknown teams, answers unchanged.
    std::erase_if(devs_list, [&](const auto& entry) {
        return entry.second.empty() || !contains(state.team_tags, entry.first);
    });
    for (auto& [team, devs] : devs_list) {
        for (auto& dev : devs) {
            // Every dev occupies at least one line; zero or negative counts become 1.
            dev.line_count = std::max(1, dev.line_count);
        }
    }
    if (devs_list == state.devs_list) {
        return EditResult::unchanged();
    }
    // The lock check runs only for a real change, after the unchanged answer.
    if (has_removed_external_devs(state, devs_list)) {
        return locked_refusal(ITEM_DEV);
    }
    // The old lists are kept so remap_dev_assignments can move assignments by position from them;
    // true marks edits made one dev at a time in place.
    auto previous = std::move(state.devs_list);
    state.devs_list = std::move(devs_list);
    remap_dev_assignments(state, previous, true);
    return EditResult::applied();
}

std::vector<std::tuple<std::string, std::string, std::string>> serialize_key_dates(
    const std::vector<KeyDate>& key_dates) {
    std::vector<std::tuple<std::string, std::string, std::string>> result;
    result.reserve(key_dates.size());
    for (const auto& key_date : key_dates) {
        result.emplace_back(key_date.text, iso_date(key_date.date), key_date.color);
    }
    return result;
}

EditResult set_key_dates(ProjectState& state, std::vector<KeyDate> key_dates) {
    for (auto& key_date : key_dates) {
        // Repairs happen before the comparison: an invalid date becomes the project's begin date
        // and an invalid color becomes KEY_DATE_COLOR.
        if (!key_date.date.isValid()) {
            key_date.date = state.begin_date;
        }
        if (!is_hex_color(key_date.color)) {
            key_date.color = std::string(KEY_DATE_COLOR);
        }
    }
    if (serialize_key_dates(key_dates) == serialize_key_dates(state.key_dates)) {
        return EditResult::unchanged();
    }
    if (has_removed_external_key_dates(state, key_dates)) {
        return locked_refusal(ITEM_KEY_DATE);
    }
    state.key_dates = std::move(key_dates);
    // Switched-off key dates are kept by ISO date, so one stays while any key date falls on that
    // day; two key dates on one day share it.
    std::set<std::string> dates;
    for (const auto& key_date : state.key_dates) {
        dates.insert(iso_date(key_date.date));
    }
    std::erase_if(state.time_summary_disabled_key_dates,
                  [&](const std::string& id) { return dates.count(id) == 0; });
    return EditResult::applied();
}

EditResult set_team_reminders(ProjectState& state,
                              std::map<std::string, std::vector<TeamReminder>> team_reminders) {
    std::erase_if(team_reminders, [&](const auto& entry) {
        return entry.second.empty() || !contains(state.team_tags, entry.first);
    });
    // The comparison comes after the filter, so unknown teams and empty lists alone never make a
    // change; no lock check follows.
    if (team_reminders == state.team_reminders) {
        return EditResult::unchanged();
    }
    state.team_reminders = std::move(team_reminders);
    return EditResult::applied();
}

EditResult clear_auto_sync_workspace(ProjectState& state) {
    if (state.auto_sync_workspace_path.empty()) {
        return EditResult::unchanged();
    }
    state.auto_sync_workspace_path.clear();
    state.auto_sync_workspace_mtime = nullptr;
    // get_workspace_locks reads the snapshot only while a path is set, so after this nothing
    // counts as followed.
    state.auto_sync_workspace_snapshot = Json::object();
    state.auto_sync_change_pending = false;
    return EditResult::applied();
}

const char* dev_photo_problem(const ProjectState& state, const std::string& team, int dev_index) {
    // The team is checked first, so an unknown team reports UNKNOWN_TEAM_REASON even with a bad
    // index; negative or past-the-end indexes report UNKNOWN_DEV_REASON.
    if (!contains(state.team_tags, team)) {
        return UNKNOWN_TEAM_REASON;
    }
    const auto devs = state.devs_list.find(team);
    if (devs == state.devs_list.end() || dev_index < 0 ||
        dev_index >= static_cast<int>(devs->second.size())) {
        return UNKNOWN_DEV_REASON;
    }
    return nullptr;
}

EditResult set_dev_photo(ProjectState& state, const std::string& team, int dev_index,
                         const std::string& image_path) {
    if (const char* problem = dev_photo_problem(state, team, dev_index)) {
        return EditResult::refused(problem);
    }
    // dev_photo_problem proved the team has a list holding this index, so operator[] inserts
    // nothing here.
    Dev& dev = state.devs_list[team][static_cast<std::size_t>(dev_index)];
    if (dev.image_path == image_path) {
        return EditResult::unchanged();
    }
    dev.image_path = image_path;
    return EditResult::applied();
}

}  // namespace vantrelle
