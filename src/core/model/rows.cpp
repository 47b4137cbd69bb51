#include "core/model/rows.h"

#include "core/dependencies/dependency_list.h"

#include <unordered_set>

namespace vantrelle {

namespace {

std::set<int> remap(const std::set<int>& rows, const std::vector<int>& new_index) {
    std::set<int> result;
    for (const int row : rows) {
        if (row >= 0 && row < static_cast<int>(new_index.size()) && new_index[row] >= 0) {
            result.insert(new_index[row]);
        }
    }
    return result;
}

void remap_view(FamilyView& view, const std::vector<int>& new_index) {
    view.hidden_line_rows = remap(view.hidden_line_rows, new_index);
    if (view.isolated_line_rows) {
        view.isolated_line_rows = remap(*view.isolated_line_rows, new_index);
    }
}

}  // namespace

bool remove_roadmap_rows(ProjectState& state, const std::vector<bool>& removed) {
    std::vector<int> new_index(state.rows.size(), -1);
    std::vector<RoadmapRow> kept_rows;
    kept_rows.reserve(state.rows.size());
    for (std::size_t i = 0; i < state.rows.size(); ++i) {
        if (i < removed.size() && removed[i]) {
            continue;
        }
        new_index[i] = static_cast<int>(kept_rows.size());
        kept_rows.push_back(std::move(state.rows[i]));
    }
    if (kept_rows.size() == state.rows.size()) {
        return false;
    }
    state.rows = std::move(kept_rows);

    std::vector<Block> kept_blocks;
    kept_blocks.reserve(state.blocks.size());
    std::unordered_set<std::int64_t> dropped_ids;
    for (auto& block : state.blocks) {
        const int target = block.row >= 0 && block.row < static_cast<int>(new_index.size())
                               ? new_index[block.row]
                               : -1;
        if (target < 0) {
            dropped_ids.insert(block.id);
            continue;
        }
        block.row = target;
        kept_blocks.push_back(std::move(block));
    }
    state.blocks = std::move(kept_blocks);
    for (const auto& block : state.blocks) {
        dropped_ids.erase(block.id);  // a duplicated id still names a block that stays
    }

    remap_view(state.active, new_index);
    remap_view(state.topic_view, new_index);
    remap_view(state.people_view, new_index);
    if (!dropped_ids.empty()) {
        // Entries on the removed blocks go with the project-wide dependence invariants.
        sanitize_block_dependencies(state);
    }
    return true;
}

bool remove_empty_groups(ProjectState& state) {
    std::unordered_set<std::int64_t> headed;
    for (const auto& row : state.rows) {
        if (!row.is_group && row.group_id) {
            headed.insert(*row.group_id);
        }
    }
    std::vector<bool> removed(state.rows.size(), false);
    bool any = false;
    for (std::size_t i = 0; i < state.rows.size(); ++i) {
        const auto& row = state.rows[i];
        if (row.is_group && (!row.group_id || headed.count(*row.group_id) == 0)) {
            removed[i] = true;
            any = true;
        }
    }
    return any && remove_roadmap_rows(state, removed);
}

}  // namespace vantrelle
