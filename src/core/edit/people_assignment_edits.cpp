// Who does what on the People board: assigning blocks to a dev or to the team's unassigned
// lines, and absences (not-available blocks), which push the work of their dev off its lines.
#include "core/edit/block_support.h"
#include "core/edit/people_edits.h"
#include "core/model/sanitizers.h"
#include "core/people/people_lines.h"

#include <algorithm>

namespace vantrelle {

using block_support::find_block_index;

namespace {

// The indexes of the blocks the ids name, in list order, each once.
std::vector<std::size_t> indexes_in_list_order(const ProjectState& state,
                                               const std::vector<std::int64_t>& ids) {
    std::vector<std::size_t> indexes;
    for (const auto id : block_support::existing_ids(state, ids)) {
        indexes.push_back(*find_block_index(state, id));
    }
    // Sorting puts the indexes in the state's block order, whatever order the ids came in. Each id
    // from existing_ids must be found by find_block_index, since that result is dereferenced.
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

// Dev indexes count from 0 within the team's devs_list entry, and an unknown team or an
// out-of-range index gives false.
bool dev_in_team(const ProjectState& state, const std::string& team, std::int64_t dev) {
    const auto devs = state.devs_list.find(team);
    return devs != state.devs_list.end() && dev >= 0 &&
           dev < static_cast<std::int64_t>(devs->second.size());
}

}  // namespace

bool send_people_blocks_covered_by_not_available_to_unassigned(
    ProjectState& state, const std::optional<std::vector<std::int64_t>>& protected_ids) {
    // With no list, every block is considered as a possible absence; with a list, only the listed
    // blocks are.
    std::vector<std::size_t> absences;
    if (protected_ids) {
        absences = indexes_in_list_order(state, *protected_ids);
    } else {
        for (std::size_t i = 0; i < state.blocks.size(); ++i) {
            absences.push_back(i);
        }
    }
    bool moved = false;
    for (const std::size_t a : absences) {
        // Blocks that are not absences are skipped, so the full scan acts only on not_available
        // blocks.
        if (!state.blocks[a].not_available) {
            continue;
        }
        const auto team = get_block_people_team_tag(state.blocks[a]);
        if (!team) {
            continue;
        }
        const auto dev = get_people_not_available_dev(state, state.blocks[a], *team);
        if (!dev) {
            continue;
        }
        const QDate start = state.blocks[a].start;
        const QDate end = state.blocks[a].end;
        for (std::size_t i = 0; i < state.blocks.size(); ++i) {
            const Block& other = state.blocks[i];
            // The date test is inclusive, so work ending on the absence's first day counts as
            // covered. Other absences are never moved, and only work on the same dev in the same
            // team is.
            if (i == a || other.not_available || other.end < start || other.start > end ||
                get_block_people_dev_index(state, other, *team) != dev) {
                continue;
            }
            const std::int64_t line =
                find_first_free_unassigned_line(state, i, other.start, other.end, *team);
            // Each covered block loses its dev and goes to the team's first free unassigned line
            // for its own dates.
            moved |= set_block_people_assignment(state, state.blocks[i], *team, std::nullopt, line);
        }
    }
    return moved;
}

EditResult set_blocks_not_available(ProjectState& state, const std::vector<std::int64_t>& ids) {
    // An empty list is unchanged before any check runs.
    if (ids.empty()) {
        return EditResult::unchanged();
    }
    // Every id is checked first, so a single unknown id refuses the whole call and nothing
    // changes.
    for (const auto id : ids) {
        if (!find_block_index(state, id)) {
            return EditResult::refused(BLOCK_NOT_FOUND_REASON);
        }
    }
    const auto indexes = indexes_in_list_order(state, ids);
    // Each block must sit on a dev of its people team before any block is marked, so a refusal
    // leaves the state as it was.
    for (const std::size_t i : indexes) {
        const Block& block = state.blocks[i];
        const auto team = get_block_people_team_tag(block);
        if (!team || !get_block_people_dev_index(state, block, *team)) {
            return EditResult::refused(NOT_ASSIGNED_TO_DEV_REASON);
        }
    }
    bool changed = false;
    for (const std::size_t i : indexes) {
        // A block that was already an absence counts as no change, though moving the work it
        // covers still may.
        changed |= !state.blocks[i].not_available;
        state.blocks[i].not_available = true;
    }
    changed |= send_people_blocks_covered_by_not_available_to_unassigned(state, ids);
    return EditResult::from_changed(changed);
}

EditResult extend_not_available(ProjectState& state, const std::vector<std::int64_t>& ids,
                                bool to_end) {
    // Blocks that are not absences, and unknown ids, are skipped without a refusal.
    bool changed = false;
    for (const std::size_t i : indexes_in_list_order(state, ids)) {
        Block& block = state.blocks[i];
        if (!block.not_available) {
            continue;
        }
        // An absence wholly before the range's begin (or after its end) would end before it
        // starts: it is left as it is.
        if (to_end) {
            // The end moves to end_date only when end_date is valid and not before the start. For
            // example, an absence starting after end_date is left as it is.
            if (state.end_date.isValid() && state.end_date >= block.start &&
                block.end != state.end_date) {
                block.end = state.end_date;
                changed = true;
            }
        } else if (state.begin_date.isValid() && state.begin_date <= block.end &&
                   block.start != state.begin_date) {
            block.start = state.begin_date;
            changed = true;
        }
    }
    // Covered work is moved only after some date changed, and the result is applied whether or not
    // anything moved.
    if (!changed) {
        return EditResult::unchanged();
    }
    send_people_blocks_covered_by_not_available_to_unassigned(state, ids);
    return EditResult::applied();
}

EditResult clear_not_available(ProjectState& state, const std::vector<std::int64_t>& ids) {
    bool changed = false;
    for (const std::size_t i : indexes_in_list_order(state, ids)) {
        // Clearing an absence moves nothing back: work sent to unassigned lines stays there.
        changed |= state.blocks[i].not_available;
        state.blocks[i].not_available = false;
    }
    return EditResult::from_changed(changed);
}

std::vector<std::string> get_assignable_team_tags(const ProjectState& state,
                                                  const std::vector<std::int64_t>& ids) {
    // Teams come in order of first appearance across the blocks in state order, and only tags that
    // are still project teams count.
    std::vector<std::string> teams;
    for (const std::size_t i : indexes_in_list_order(state, ids)) {
        for (const auto& team : state.blocks[i].team_tags) {
            if (contains(state.team_tags, team) && !contains(teams, team)) {
                teams.push_back(team);
            }
        }
    }
    return teams;
}

bool blocks_overlap_people_not_available(const ProjectState& state,
                                         const std::vector<std::int64_t>& ids,
                                         const std::string& team, std::int64_t dev_index) {
    for (const std::size_t i : indexes_in_list_order(state, ids)) {
        const Block& block = state.blocks[i];
        // Absences themselves never conflict, and neither do blocks without the team. The first
        // block whose dates meet an absence of the dev gives true.
        if (!block.not_available && contains(block.team_tags, team) &&
            people_dev_absent_on(state, team, dev_index, block.start, block.end)) {
            return true;
        }
    }
    return false;
}

bool blocks_have_people_assignment(const ProjectState& state, const std::vector<std::int64_t>& ids,
                                   const std::string& team, std::int64_t dev_index) {
    const auto indexes = indexes_in_list_order(state, ids);
    return std::any_of(indexes.begin(), indexes.end(), [&](std::size_t i) {
        return get_block_people_dev_index(state, state.blocks[i], team) == dev_index;
    });
}

bool blocks_have_unassigned_people_assignment(const ProjectState& state,
                                              const std::vector<std::int64_t>& ids) {
    const auto indexes = indexes_in_list_order(state, ids);
    return std::any_of(indexes.begin(), indexes.end(), [&](std::size_t i) {
        const Block& block = state.blocks[i];
        return std::any_of(block.team_tags.begin(), block.team_tags.end(),
                           [&](const std::string& team) {
                               // An assignment with no dev index means the block stands on an
                               // unassigned line of that team.
                               return get_block_people_assignment(block, team) &&
                                      !get_block_people_dev_index(state, block, team);
                           });
    });
}

EditResult assign_blocks_to_dev(ProjectState& state, const std::vector<std::int64_t>& ids,
                                const std::string& team, std::int64_t dev_index) {
    // The refusals come in order (team, dev, absence conflict), and each one leaves the state
    // untouched.
    if (!contains(state.team_tags, team)) {
        return EditResult::refused(UNKNOWN_TEAM_REASON);
    }
    if (!dev_in_team(state, team, dev_index)) {
        return EditResult::refused(DEV_NOT_FOUND_REASON);
    }
    if (blocks_overlap_people_not_available(state, ids, team, dev_index)) {
        return EditResult::refused(DEV_NOT_AVAILABLE_REASON);
    }
    std::vector<std::int64_t> assigned;
    std::vector<std::int64_t> absences;
    bool changed = false;
    for (const std::size_t i : indexes_in_list_order(state, ids)) {
        // Blocks not tagged with the team are skipped; if none is tagged, the call is unchanged.
        if (!contains(state.blocks[i].team_tags, team)) {
            continue;
        }
        // The dev's line count is recorded first, so a dev that gained lines counts as a change
        // even when the assignment itself was already set.
        const int line_count_before =
            state.devs_list[team][static_cast<std::size_t>(dev_index)].line_count;
        // An absence covers every line of its dev: it stands on the first and takes no line
        // from the dev's work.
        const std::int64_t line = state.blocks[i].not_available
                                      ? 0
                                      : find_first_free_people_dev_line(state, i, team, dev_index);
        changed |= set_block_people_assignment(state, state.blocks[i], team, dev_index, line);
        // Capacity is ensured after the assignment, so the chosen line exists on the dev.
        changed |= ensure_people_dev_line_capacity(state, team, dev_index);
        changed |= state.devs_list[team][static_cast<std::size_t>(dev_index)].line_count !=
                   line_count_before;
        assigned.push_back(state.blocks[i].id);
        if (state.blocks[i].not_available) {
            absences.push_back(state.blocks[i].id);
        }
    }
    if (assigned.empty()) {
        return EditResult::unchanged();
    }
    // An absence never counts as work: the blocks of the dev it now covers leave its lines, as
    // when an absence is set.
    if (!absences.empty()) {
        // Only absences assigned in this call push work off, and the work they cover on this dev
        // goes to unassigned lines.
        changed |= send_people_blocks_covered_by_not_available_to_unassigned(state, absences);
    }
    return EditResult::from_changed(changed);
}

EditResult unassign_blocks(ProjectState& state, const std::vector<std::int64_t>& ids,
                           const std::optional<std::string>& team) {
    bool changed = false;
    for (const std::size_t i : indexes_in_list_order(state, ids)) {
        // The copy taken before is what decides the change, since the results of the assignments
        // are ignored.
        const Block before = state.blocks[i];
        for (const auto& tag : before.team_tags) {
            // With no team given, the block leaves its dev in every team it carries.
            if (team && tag != *team) {
                continue;
            }
            const std::int64_t line =
                find_first_free_unassigned_line(state, i, before.start, before.end, tag);
            set_block_people_assignment(state, state.blocks[i], tag, std::nullopt, line);
        }
        // Each team set in turn leaves the legacy copy on the last: only a different line, or a
        // different legacy copy in the end, is a change.
        changed |= state.blocks[i] != before;
    }
    return EditResult::from_changed(changed);
}

}  // namespace vantrelle
