/*
 * Applies a sanitized Workspace to a ProjectState in Add or Replace mode, then prunes whatever
 * still names a removed team or dev. Replace overwrites teams, colors, key dates and devs, and
 * moves the dev indices held by blocks and time-summary rows from the old dev lists to the new
 * ones by identity. Add appends only teams, key dates and devs not already present and keeps
 * existing colors. apply_workspace_data runs one of them, then
 * sanitize_blocks_after_team_setup_change, and reports a change by comparing against a copy of the
 * state taken first.
 */
#include "core/workspace/workspace_apply.h"

#include "core/model/json_read.h"
#include "core/model/sanitizers.h"
#include "core/workspace/owned_workspace.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <set>

namespace vantrelle {

namespace {

// Keeps the given order, dropping teams that are not defined and repeats.
std::vector<std::string> existing_teams_only(const std::vector<std::string>& teams,
                                             const std::vector<std::string>& defined) {
    std::vector<std::string> result;
    for (const auto& team : teams) {
        if (contains(defined, team) && !contains(result, team)) {
            result.push_back(team);
        }
    }
    return result;
}

// Visible teams in the order of the defined teams.
std::vector<std::string> visible_existing_teams(const std::vector<std::string>& visible,
                                                const std::vector<std::string>& defined) {
    // Order comes from the defined teams, not from the visible list.
    std::vector<std::string> result;
    for (const auto& team : defined) {
        if (contains(visible, team)) {
            result.push_back(team);
        }
    }
    return result;
}

// Also drops entries whose value is empty, so a team left with no devs or reminders has no empty
// entry; the mapped type must have empty().
template <typename Map>
void erase_unknown_teams(Map& map, const std::vector<std::string>& defined) {
    std::erase_if(map, [&](const auto& entry) {
        return !contains(defined, entry.first) || entry.second.empty();
    });
}

// For one team: the new position of each dev of the previous list, by identity. With
// pair_edited_in_place, a previous dev that found no namesake keeps its position when the dev
// standing there now was claimed by no one: its names were edited in place.
std::vector<std::optional<std::int64_t>> dev_position_map(const std::string& team,
                                                          const std::vector<Dev>& previous,
                                                          const std::vector<Dev>& current,
                                                          bool pair_edited_in_place) {
    // Each identity queues its positions in the current list, so identical devs pair in order:
    // previous [A, A] against current [A, B, A] maps to 0 and 2.
    std::map<DevIdentity, std::deque<std::int64_t>> positions;
    for (std::size_t i = 0; i < current.size(); ++i) {
        positions[dev_identity(team, current[i])].push_back(static_cast<std::int64_t>(i));
    }
    std::vector<std::optional<std::int64_t>> result;
    result.reserve(previous.size());
    std::vector<bool> taken(current.size(), false);
    for (const auto& dev : previous) {
        // operator[] gives an unknown identity an empty queue, which yields no position.
        auto& queue = positions[dev_identity(team, dev)];
        if (queue.empty()) {
            result.emplace_back(std::nullopt);
        } else {
            result.emplace_back(queue.front());
            taken[static_cast<std::size_t>(queue.front())] = true;
            queue.pop_front();
        }
    }
    // Previous [A, B] against current [A, C]: B finds no namesake and C at position 1 was claimed
    // by no one, so B maps to 1. Only the same index is tried; a position already claimed leaves
    // the dev unmapped.
    if (pair_edited_in_place) {
        for (std::size_t i = 0; i < result.size() && i < current.size(); ++i) {
            if (!result[i] && !taken[i]) {
                result[i] = static_cast<std::int64_t>(i);
                taken[i] = true;
            }
        }
    }
    return result;
}

}  // namespace

// Any text other than "add", an empty one included, means Replace.
WorkspaceApplyMode workspace_apply_mode(std::string_view mode) {
    return mode == "add" ? WorkspaceApplyMode::Add : WorkspaceApplyMode::Replace;
}

void remap_dev_assignments(ProjectState& state,
                           const std::map<std::string, std::vector<Dev>>& previous_devs_list,
                           bool pair_edited_in_place) {
    // Stands in for the list of a team missing before or after.
    static const std::vector<Dev> no_devs;
    std::map<std::string, std::vector<std::optional<std::int64_t>>> maps;
    auto new_position = [&](const std::string& team,
                            std::int64_t old_index) -> std::optional<std::int64_t> {
        // Each team's position map is built once, on its first use.
        auto found = maps.find(team);
        if (found == maps.end()) {
            const auto previous = previous_devs_list.find(team);
            const auto current = state.devs_list.find(team);
            found =
                maps.emplace(
                        team,
                        dev_position_map(
                            team, previous == previous_devs_list.end() ? no_devs : previous->second,
                            current == state.devs_list.end() ? no_devs : current->second,
                            pair_edited_in_place))
                    .first;
        }
        // An index that named no dev before names none now either, rather than whoever happens
        // to stand at that position in the new list.
        if (old_index < 0 || old_index >= static_cast<std::int64_t>(found->second.size())) {
            return std::nullopt;
        }
        return found->second[static_cast<std::size_t>(old_index)];
    };
    auto remap = [&](PeopleAssignment& assignment) {
        // Assignments without a dev index are left as they are.
        if (assignment.dev_index) {
            assignment.dev_index = new_position(assignment.team_tag, *assignment.dev_index);
        }
    };
    for (auto& block : state.blocks) {
        for (auto& [team, assignment] : block.people_assignments) {
            remap(assignment);
        }
        // The single legacy assignment is remapped like the map's entries.
        if (block.people_assignment) {
            remap(*block.people_assignment);
        }
    }
    // The set is rebuilt because its keys cannot change in place. Rows without a dev index are
    // kept; rows whose dev no longer exists are dropped rather than left pointing at another dev.
    auto remap_rows = [&](const std::set<TimeSummaryRowKey>& rows) {
        std::set<TimeSummaryRowKey> result;
        for (const auto& row : rows) {
            if (!row.dev_index) {
                result.insert(row);
            } else if (const auto index = new_position(row.team_tag, *row.dev_index)) {
                result.insert({row.kind, row.team_tag, *index});
            }
        }
        return result;
    };
    state.time_summary_hidden_row_keys = remap_rows(state.time_summary_hidden_row_keys);
    if (state.time_summary_isolated_row_keys) {
        state.time_summary_isolated_row_keys = remap_rows(*state.time_summary_isolated_row_keys);
    }
}

void replace_workspace_data(ProjectState& state, const Workspace& workspace) {
    // Copied before the devs are replaced; remapping needs the old lists.
    const auto previous_devs_list = state.devs_list;
    state.team_tags = workspace.team_tags;
    state.team_colors.clear();
    for (const auto& team : workspace.team_tags) {
        const auto color = workspace.team_colors.find(team);
        state.team_colors[team] = color != workspace.team_colors.end()
                                      ? color->second
                                      : std::string(WORKSPACE_DEFAULT_TEAM_COLOR);
    }
    const auto& teams = state.team_tags;

    state.default_team_tags = existing_teams_only(state.default_team_tags, teams);
    // When none of the default teams remain, the first team becomes the default.
    if (state.default_team_tags.empty() && !teams.empty()) {
        state.default_team_tags = {teams.front()};
    }

    // The working copy of the active family is the one that counts for it.
    state.family_view().visible_team_tags = state.active.visible_team_tags;
    for (FamilyView* view : {&state.topic_view, &state.people_view}) {
        view->visible_team_tags = visible_existing_teams(view->visible_team_tags, teams);
        // A view left with no visible team shows every team.
        if (view->visible_team_tags.empty()) {
            view->visible_team_tags = teams;
        }
    }
    state.active.visible_team_tags = state.family_view().visible_team_tags;

    // Reminders of teams that no longer exist are dropped.
    erase_unknown_teams(state.team_reminders, teams);

    state.key_dates = workspace.key_dates;
    state.devs_list.clear();
    for (const auto& [team, devs] : workspace.devs_list) {
        // Devs are kept only for listed teams with a non-empty list.
        if (contains(teams, team) && !devs.empty()) {
            state.devs_list[team] = devs;
        }
    }
    // Old dev indices are carried over to the new lists by identity.
    remap_dev_assignments(state, previous_devs_list);
}

void merge_workspace_data(ProjectState& state, const Workspace& workspace) {
    // Teams already present keep their colors; new teams are appended with their incoming color
    // when it is valid hex, else the color for added teams.
    for (const auto& team : workspace.team_tags) {
        if (contains(state.team_tags, team)) {
            continue;
        }
        state.team_tags.push_back(team);
        const auto color = workspace.team_colors.find(team);
        state.team_colors[team] =
            color != workspace.team_colors.end() && is_hex_color(color->second)
                ? color->second
                : std::string(WORKSPACE_ADDED_TEAM_COLOR);
    }

    // Seeded with the project's key dates, so incoming ones already present are skipped, as are
    // repeats within the incoming list.
    std::set<KeyDateIdentity> key_dates;
    for (const auto& key_date : state.key_dates) {
        key_dates.insert(key_date_identity(key_date));
    }
    for (const auto& key_date : workspace.key_dates) {
        if (key_dates.insert(key_date_identity(key_date)).second) {
            state.key_dates.push_back(key_date);
        }
    }

    for (const auto& team : workspace.team_tags) {
        const auto incoming = workspace.devs_list.find(team);
        if (incoming == workspace.devs_list.end() || !contains(state.team_tags, team)) {
            continue;
        }
        // operator[] may create an empty list for a team that gains no dev; erase_unknown_teams
        // below removes it.
        auto& devs = state.devs_list[team];
        std::set<DevIdentity> present;
        for (const auto& dev : devs) {
            present.insert(dev_identity(team, dev));
        }
        for (const auto& dev : incoming->second) {
            if (present.insert(dev_identity(team, dev)).second) {
                Dev added = dev;
                // An added dev has at least one line.
                added.line_count = std::max(1, added.line_count);
                devs.push_back(std::move(added));
            }
        }
    }
    erase_unknown_teams(state.devs_list, state.team_tags);
}

void sanitize_blocks_after_team_setup_change(ProjectState& state) {
    const auto& teams = state.team_tags;
    state.default_team_tags = existing_teams_only(state.default_team_tags, teams);
    erase_unknown_teams(state.team_reminders, teams);
    erase_unknown_teams(state.devs_list, teams);
    // Unlike replace_workspace_data, no view falls back to all teams here, so a view can end up
    // with none visible.
    for (FamilyView* view : {&state.active, &state.topic_view, &state.people_view}) {
        view->visible_team_tags = visible_existing_teams(view->visible_team_tags, teams);
    }

    // A row stays when its team exists and, if it names a dev, that index lies within the team's
    // dev list.
    auto row_exists = [&](const TimeSummaryRowKey& row) {
        if (!contains(teams, row.team_tag)) {
            return false;
        }
        if (!row.dev_index) {
            return true;
        }
        const auto devs = state.devs_list.find(row.team_tag);
        return devs != state.devs_list.end() && *row.dev_index >= 0 &&
               *row.dev_index < static_cast<std::int64_t>(devs->second.size());
    };
    std::erase_if(state.time_summary_hidden_row_keys,
                  [&](const TimeSummaryRowKey& row) { return !row_exists(row); });
    if (state.time_summary_isolated_row_keys) {
        std::erase_if(*state.time_summary_isolated_row_keys,
                      [&](const TimeSummaryRowKey& row) { return !row_exists(row); });
    }

    for (auto& block : state.blocks) {
        // Blocks lose removed teams from their tags and from their assignments.
        std::erase_if(block.team_tags,
                      [&](const std::string& team) { return !contains(teams, team); });
        std::erase_if(block.people_assignments,
                      [&](const auto& entry) { return !contains(teams, entry.first); });
        if (!block.people_assignment) {
            continue;
        }
        // The single legacy assignment follows the map: its own team's entry while that team
        // remains, else the first remaining assignment, else none.
        const auto own = block.people_assignments.find(block.people_assignment->team_tag);
        if (own != block.people_assignments.end()) {
            block.people_assignment = own->second;
        } else if (!block.people_assignments.empty()) {
            // Falls back to the map's first entry in its iteration order.
            block.people_assignment = block.people_assignments.begin()->second;
        } else {
            block.people_assignment.reset();
        }
    }
}

EditResult apply_workspace_data(ProjectState& state, const Workspace& workspace,
                                WorkspaceApplyMode mode) {
    // A full copy of the state, kept only to tell whether anything changed.
    const ProjectState before = state;
    if (mode == WorkspaceApplyMode::Add) {
        merge_workspace_data(state, workspace);
    } else {
        replace_workspace_data(state, workspace);
    }
    sanitize_blocks_after_team_setup_change(state);
    // Unchanged when applying the workspace and pruning left the state equal to the copy.
    return EditResult::from_changed(!(state == before));
}

}  // namespace vantrelle
