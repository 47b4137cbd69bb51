// Clones on the People board: the offer to join a new block with an identical one (a clone group
// within one team, one block for several teams across teams), splitting a team off a multi-team
// block, and uncloning.
#include "core/dependencies/dependency_list.h"
#include "core/edit/block_support.h"
#include "core/edit/people_edits.h"
#include "core/edit/people_support.h"
#include "core/model/sanitizers.h"
#include "core/people/people_lines.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace vantrelle {

using block_support::find_block_index;

std::optional<std::int64_t> valid_clone_group_id(const Json& group) {
    if (group.is_number_unsigned()) {
        const auto value = group.get<std::uint64_t>();
        if (value >= 1 && value <= static_cast<std::uint64_t>(MAX_CLONE_GROUP_ID)) {
            return static_cast<std::int64_t>(value);
        }
        return std::nullopt;
    }
    if (group.is_number_integer()) {
        const auto value = group.get<std::int64_t>();
        if (value >= 1 && value <= MAX_CLONE_GROUP_ID) {
            return value;
        }
        return std::nullopt;
    }
    if (group.is_number_float()) {
        const double value = group.get<double>();
        if (std::isfinite(value) && value == std::floor(value) && value >= 1.0 &&
            value <= static_cast<double>(MAX_CLONE_GROUP_ID)) {
            return static_cast<std::int64_t>(value);
        }
    }
    return std::nullopt;
}

std::optional<std::int64_t> create_clone_group_id(const ProjectState& state) {
    std::int64_t highest = 0;
    std::unordered_set<std::int64_t> used;
    for (const auto& block : state.blocks) {
        if (const auto id = valid_clone_group_id(block.clone_group_id)) {
            highest = std::max(highest, *id);
            used.insert(*id);
        }
    }
    if (highest < MAX_CLONE_GROUP_ID) {
        return highest + 1;
    }
    // The highest id is taken: the smallest free one (there is one among the first
    // used.size() + 1 ids unless every id is in use).
    for (std::int64_t id = 1; id <= MAX_CLONE_GROUP_ID; ++id) {
        if (used.count(id) == 0) {
            return id;
        }
    }
    return std::nullopt;
}

std::optional<std::string> get_people_clone_source_team_tag(const ProjectState& state,
                                                            const Block& block,
                                                            const std::string& team) {
    if (contains(state.team_tags, team) && contains(block.team_tags, team)) {
        return team;
    }
    if (block.team_tags.size() == 1) {
        return block.team_tags.front();
    }
    return std::nullopt;
}

namespace {

QString row_topic(const ProjectState& state, int row) {
    if (row < 0 || row >= static_cast<int>(state.rows.size())) {
        return {};
    }
    return people_support::fold(state.rows[static_cast<std::size_t>(row)].topic);
}

}  // namespace

std::optional<PeopleCloneOffer> find_people_clone_offer(const ProjectState& state,
                                                        std::int64_t block_id,
                                                        const std::string& team) {
    const auto index = find_block_index(state, block_id);
    if (!index) {
        return std::nullopt;
    }
    const Block& block = state.blocks[*index];
    const auto source_team = get_people_clone_source_team_tag(state, block, team);
    const QString text = people_support::fold(block.text);
    const QString topic = row_topic(state, block.row);
    if (!source_team || text.isEmpty() || topic.isEmpty()) {
        return std::nullopt;
    }
    const auto source_dev = get_block_people_dev_index(state, block, *source_team);
    for (std::size_t i = 0; i < state.blocks.size(); ++i) {
        const Block& other = state.blocks[i];
        // An absence and a piece of work are never the same thing done twice.
        if (i == *index || other.start != block.start || other.end != block.end ||
            other.not_available != block.not_available ||
            people_support::fold(other.text) != text || row_topic(state, other.row) != topic) {
            continue;
        }
        const bool same_team = contains(other.team_tags, *source_team);
        if (same_team) {
            const auto other_dev = get_block_people_dev_index(state, other, *source_team);
            if (!source_dev || !other_dev || *source_dev == *other_dev) {
                continue;
            }
        }
        return PeopleCloneOffer{block.id, other.id, *source_team, same_team, {}};
    }
    return std::nullopt;
}

namespace {

// The first assignment of the block's remaining teams (in team order), or none.
std::optional<PeopleAssignment> first_remaining_assignment(const Block& block) {
    for (const auto& team : block.team_tags) {
        if (const auto found = block.people_assignments.find(team);
            found != block.people_assignments.end()) {
            return found->second;
        }
    }
    return std::nullopt;
}

// The block gives up team and its line there.
void drop_team(Block& block, const std::string& team) {
    block.team_tags.erase(std::remove(block.team_tags.begin(), block.team_tags.end(), team),
                          block.team_tags.end());
    block.people_assignments.erase(team);
    block.people_assignment = first_remaining_assignment(block);
}

}  // namespace

EditResult associate_people_clone_blocks(ProjectState& state, const PeopleCloneOffer& offer,
                                         std::vector<std::int64_t>* joined) {
    const auto candidate_index = find_block_index(state, offer.candidate_id);
    const auto source_index = find_block_index(state, offer.block_id);
    if (!candidate_index || !source_index || *candidate_index == *source_index) {
        return EditResult::refused(BLOCK_NOT_FOUND_REASON);
    }
    if (!contains(state.team_tags, offer.team) ||
        !contains(state.blocks[*source_index].team_tags, offer.team)) {
        return EditResult::refused(UNKNOWN_TEAM_REASON);
    }
    if (offer.same_team) {
        Block& candidate = state.blocks[*candidate_index];
        Block& source = state.blocks[*source_index];
        Json group =
            !candidate.clone_group_id.is_null() ? candidate.clone_group_id : source.clone_group_id;
        if (group.is_null()) {
            const auto id = create_clone_group_id(state);
            if (!id) {
                return EditResult::refused(CLONE_GROUP_IDS_EXHAUSTED_REASON);
            }
            group = *id;
        }
        candidate.clone_group_id = group;
        source.clone_group_id = group;
        source.start = candidate.start;
        source.end = candidate.end;
        if (joined != nullptr) {
            *joined = {candidate.id, source.id};
        }
        return EditResult::applied();
    }

    // Another team: the candidate serves that team too, on the source's line for it.
    const Block source = state.blocks[*source_index];
    Block& candidate = state.blocks[*candidate_index];
    if (!contains(candidate.team_tags, offer.team)) {
        candidate.team_tags.push_back(offer.team);
    }
    if (const auto assignment = get_block_people_assignment(source, offer.team)) {
        set_block_people_assignment(state, candidate, offer.team,
                                    get_block_people_dev_index(state, source, offer.team),
                                    assignment->line_index);
    } else {
        const std::int64_t line = find_first_free_unassigned_line(
            state, *candidate_index, candidate.start, candidate.end, offer.team);
        set_block_people_assignment(state, candidate, offer.team, std::nullopt, line);
    }
    const auto dev = get_block_people_dev_index(state, candidate, offer.team);
    const std::int64_t candidate_id = candidate.id;
    if (source.team_tags.size() > 1) {
        // The source still serves its other teams: only the merged team leaves it.
        drop_team(state.blocks[*source_index], offer.team);
    } else {
        // The source goes; what depended on it now depends on the block that does its work.
        for (auto& block : state.blocks) {
            for (auto& entry : block.depends_on) {
                if (!entry.is_external() && entry.parent_id == source.id) {
                    entry.parent_id = candidate_id;
                }
            }
        }
        state.blocks.erase(state.blocks.begin() + static_cast<std::ptrdiff_t>(*source_index));
        // Entries now naming their own block, or twice the same parent, go.
        sanitize_block_dependencies(state);
    }
    // The dev's lines are counted once the source is gone: the two blocks on one line for a
    // moment are one piece of work.
    if (dev) {
        ensure_people_dev_line_capacity(state, offer.team, *dev);
    }
    if (joined != nullptr) {
        *joined = {candidate_id};
    }
    return EditResult::applied();
}

EditResult split_people_clone_team(ProjectState& state, std::int64_t id,
                                   const std::optional<std::string>& team, std::int64_t* new_id) {
    const auto index = find_block_index(state, id);
    if (!index) {
        return EditResult::refused(BLOCK_NOT_FOUND_REASON);
    }
    if (state.blocks[*index].team_tags.size() < 2) {
        return EditResult::refused(NOT_A_CLONE_REASON);
    }
    if (!block_support::block_ids_available(state, 1)) {
        return EditResult::refused(BLOCK_IDS_EXHAUSTED_REASON);
    }
    Block& split = state.blocks[*index];
    const std::string split_team =
        team && contains(split.team_tags, *team) ? *team : split.team_tags.back();
    Block made;
    made.id = state.create_block_id();
    made.row = split.row;
    made.start = split.start;
    made.end = split.end;
    made.text = split.text;
    made.color = split.color;
    made.link = split.link;
    made.not_available = split.not_available;
    made.team_tags = {split_team};
    made.depends_on = dedupe_dependency_entries(split.depends_on);
    if (const auto assignment = get_block_people_assignment(split, split_team)) {
        set_block_people_assignment(state, made, split_team, assignment->dev_index,
                                    assignment->line_index);
    }
    drop_team(split, split_team);
    state.blocks.push_back(std::move(made));
    const std::int64_t made_id = state.blocks.back().id;
    // Two blocks never stand on one roadmap row over the same days: the new one finds a row of
    // its topic with room, or a blank or new row takes the topic.
    ensure_topic_space_for_blocks(state, {made_id});
    if (new_id != nullptr) {
        *new_id = made_id;
    }
    return EditResult::applied();
}

EditResult unclone_blocks(ProjectState& state, const std::vector<std::int64_t>& ids,
                          const std::optional<std::string>& context_team,
                          std::vector<std::int64_t>* selection) {
    std::vector<std::size_t> clones;
    for (const auto id : block_support::existing_ids(state, ids)) {
        const auto index = find_block_index(state, id);
        if (is_people_clone_block(state.blocks[*index])) {
            clones.push_back(*index);
        }
    }
    if (clones.empty()) {
        return EditResult::unchanged();
    }
    std::sort(clones.begin(), clones.end(), std::greater<>());
    const auto splits = std::count_if(clones.begin(), clones.end(), [&](std::size_t index) {
        return state.blocks[index].clone_group_id.is_null();
    });
    if (splits > 0 &&
        !block_support::block_ids_available(state, static_cast<std::size_t>(splits))) {
        return EditResult::refused(BLOCK_IDS_EXHAUSTED_REASON);
    }
    std::vector<std::int64_t> selected = block_support::existing_ids(state, ids);
    std::vector<std::int64_t> split_ids;
    for (const std::size_t index : clones) {
        const std::int64_t id = state.blocks[index].id;
        if (!state.blocks[index].clone_group_id.is_null()) {
            // It leaves its group; the other members keep it.
            state.blocks[index].clone_group_id = nullptr;
            continue;
        }
        std::int64_t made = 0;
        if (split_people_clone_team(state, id, context_team, &made).changed()) {
            selected.erase(std::remove(selected.begin(), selected.end(), id), selected.end());
            selected.push_back(made);
        }
    }
    if (selection != nullptr) {
        *selection = std::move(selected);
    }
    return EditResult::applied();
}

}  // namespace vantrelle
