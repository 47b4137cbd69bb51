// Copy and paste on the People board, the clone offers a paste asks in turn, the check of dropped
// or pasted work against the ghosts of linked files, and the upkeep of the blocks awaiting their
// first topic.
#include "core/edit/block_support.h"
#include "core/edit/people_edits.h"
#include "core/model/constants.h"
#include "core/model/json_read.h"
#include "core/model/sanitizers.h"
#include "core/people/people_lines.h"

#include <algorithm>
#include <map>

namespace vantrelle {

using block_support::find_block_index;

int copy_people_blocks(const ProjectState& state, const Timeline& timeline,
                       const PeopleLayout& layout, const std::vector<std::int64_t>& ids,
                       CopyBuffer& buffer) {
    // The smallest display row of each drawn block; placements come in block order, so one pass.
    std::map<std::size_t, int> drawn_row;
    for (const auto& placement : layout.placements) {
        const auto [it, added] = drawn_row.emplace(placement.block_index, placement.row);
        if (!added) {
            it->second = std::min(it->second, placement.row);
        }
    }
    return copy_blocks_from_rows(state, timeline, ids, buffer, [&](std::size_t index) {
        if (const auto it = drawn_row.find(index); it != drawn_row.end()) {
            return it->second;
        }
        // Not drawn (its team is filtered away): the shown line its first stored line names.
        const Block& block = state.blocks[index];
        for (const auto& team : block.team_tags) {
            const auto assignment = get_block_people_assignment(block, team);
            if (!assignment) {
                continue;
            }
            const PeopleRowKey key{team, get_block_people_dev_index(state, block, team),
                                   assignment->line_index};
            if (const auto shown = layout.row_by_key.find(key); shown != layout.row_by_key.end()) {
                return shown->second;
            }
        }
        return 0;
    });
}

EditResult paste_people_blocks(ProjectState& state, const Timeline& timeline,
                               const CopyBuffer& buffer, const std::vector<PeopleRow>& rows,
                               int row, int unit, std::vector<std::int64_t>& new_ids) {
    new_ids.clear();
    if (buffer.empty()) {
        return EditResult::refused(EMPTY_COPY_BUFFER_REASON);
    }
    if (timeline.empty() || unit < 0 || unit >= timeline.unit_count() || row < 0 ||
        row >= static_cast<int>(rows.size())) {
        return EditResult::refused(OFF_GRID_REASON);
    }
    struct Place {
        const CopiedBlock* item;
        const PeopleRow* line;
        QDate start;
        QDate end;
    };
    // Where every item lands is settled before anything changes, so a paste of which nothing
    // survives leaves the rows as they were.
    std::vector<Place> places;
    for (const auto& item : buffer.items) {
        const std::int64_t target = static_cast<std::int64_t>(row) + item.row_offset;
        if (target < 0 || target >= static_cast<std::int64_t>(rows.size())) {
            continue;
        }
        const PeopleRow& line = rows[static_cast<std::size_t>(target)];
        if (!contains(state.team_tags, line.key.team_tag)) {
            continue;
        }
        if (line.key.dev_index) {
            // A line of a dev no longer in the list (the rows are older than the state).
            const auto devs = state.devs_list.find(line.key.team_tag);
            if (devs == state.devs_list.end() || *line.key.dev_index < 0 ||
                *line.key.dev_index >= static_cast<std::int64_t>(devs->second.size())) {
                continue;
            }
        }
        if (line.key.line_index < 0) {
            continue;
        }
        const auto dates = get_pasted_item_dates(timeline, buffer, item, unit);
        if (!dates) {
            continue;
        }
        places.push_back({&item, &line, dates->first, dates->second});
    }
    if (places.empty()) {
        return EditResult::refused(NOTHING_TO_PASTE_REASON);
    }
    if (!block_support::block_ids_available(state, places.size())) {
        return EditResult::refused(BLOCK_IDS_EXHAUSTED_REASON);
    }
    for (const auto& place : places) {
        const CopiedBlock& item = *place.item;
        const PeopleRowKey& key = place.line->key;
        Block block = block_support::make_pasted_block(state, item, place.start, place.end);
        // The blocks pasted before this one are in the list already, so two pasted blocks with
        // one topic never share a roadmap row on a day.
        block.row = get_or_create_topic_row_for_people_block(
            state, item.topic_text, place.start, place.end, std::nullopt, std::nullopt, false);
        block.team_tags = {key.team_tag};
        set_block_people_assignment(state, block, key.team_tag, key.dev_index, key.line_index);
        new_ids.push_back(block.id);
        state.blocks.push_back(std::move(block));
        if (key.dev_index) {
            ensure_people_dev_line_capacity(state, key.team_tag, *key.dev_index);
        }
    }
    return EditResult::applied();
}

std::optional<PeopleCloneOffer> find_people_paste_clone_offer(
    const ProjectState& state, const std::vector<std::int64_t>& candidates,
    const std::vector<std::int64_t>& pasted, std::vector<std::int64_t>* rest) {
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const auto index = find_block_index(state, candidates[i]);
        // A pasted block carries one team; one merged away meanwhile is gone.
        if (!index || state.blocks[*index].team_tags.empty()) {
            continue;
        }
        const std::string team = state.blocks[*index].team_tags.front();
        if (auto offer = find_people_clone_offer(state, candidates[i], team)) {
            offer->dropped = pasted;
            if (rest != nullptr) {
                rest->assign(candidates.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                             candidates.end());
            }
            return offer;
        }
    }
    return std::nullopt;
}

std::vector<std::int64_t> find_people_ghost_collisions(const ProjectState& state,
                                                       const std::vector<std::int64_t>& ids,
                                                       const std::vector<PeopleGhostSlot>& ghosts) {
    std::vector<std::int64_t> colliding;
    if (ghosts.empty()) {
        return colliding;
    }
    for (const auto id : block_support::existing_ids(state, ids)) {
        const Block& block = state.blocks[*find_block_index(state, id)];
        const std::vector<PeopleSlot> slots = get_people_block_slots(state, block);
        const bool hit = std::any_of(ghosts.begin(), ghosts.end(), [&](const PeopleGhostSlot& g) {
            if (!g.start.isValid() || !g.end.isValid() || g.start > block.end ||
                block.start > g.end) {
                return false;
            }
            return std::any_of(slots.begin(), slots.end(), [&](const PeopleSlot& slot) {
                // An absence covers every line of its dev.
                return slot.team == g.key.team_tag && slot.dev == g.key.dev_index &&
                       (!slot.line || *slot.line == g.key.line_index);
            });
        });
        if (hit) {
            colliding.push_back(id);
        }
    }
    return colliding;
}

void forget_gone_awaiting_blocks(const ProjectState& state, std::set<std::int64_t>& awaiting) {
    std::erase_if(awaiting, [&](std::int64_t id) { return !find_block_index(state, id); });
}

}  // namespace vantrelle
