/*
 * Keeps roadmap row indexes consistent when rows are removed, inserted or moved, and checks and
 * tidies row groups. Each change is a RowIndexMap from old row index to new index, -1 meaning the
 * row goes; remap_row_indexes applies it to blocks and to the hidden and isolated line rows of all
 * three family views. remove_roadmap_rows builds the map, keeps the surviving rows, remaps, then
 * sanitizes dependencies when blocks were dropped.
 */
#include "core/model/rows.h"

#include "core/dependencies/dependency_list.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <unordered_set>

namespace vantrelle {

namespace {

// Rows outside the map, negative ones included, count as removed.
int new_row_index(int row, const RowIndexMap& new_index) {
    return row >= 0 && row < static_cast<int>(new_index.size())
               ? new_index[static_cast<std::size_t>(row)]
               : -1;
}

void remap_view(FamilyView& view, const RowIndexMap& new_index) {
    view.hidden_line_rows = remap_row_set(view.hidden_line_rows, new_index);
    if (view.isolated_line_rows) {
        // An isolation that was already empty stays empty; only one emptied by this remap ends.
        const bool was_empty = view.isolated_line_rows->empty();
        view.isolated_line_rows = remap_row_set(*view.isolated_line_rows, new_index);
        // Isolating rows that have all gone would leave a blank board with nothing to explain it:
        // an isolation whose rows were all removed ends.
        if (!was_empty && view.isolated_line_rows->empty()) {
            view.isolated_line_rows.reset();
        }
    }
}

}  // namespace

// Example: 4 rows with removed {false, true, false, true} give {0, -1, 1, -1}. Rows past the end
// of removed stay.
RowIndexMap row_index_map_for_removal(std::size_t row_count, const std::vector<bool>& removed) {
    RowIndexMap new_index(row_count, -1);
    int next = 0;
    for (std::size_t i = 0; i < row_count; ++i) {
        if (i < removed.size() && removed[i]) {
            continue;
        }
        new_index[i] = next++;
    }
    return new_index;
}

// Maps only the old rows, so no entry is -1. Position is clamped to 0..row_count and a negative
// count shifts nothing. Example: 4 rows, 2 inserted at 1, give {0, 3, 4, 5}.
RowIndexMap row_index_map_for_insert(std::size_t row_count, int position, int count) {
    const int rows = static_cast<int>(row_count);
    const int at = std::clamp(position, 0, rows);
    const int shift = std::max(0, count);
    RowIndexMap new_index(row_count);
    for (int i = 0; i < rows; ++i) {
        new_index[static_cast<std::size_t>(i)] = i < at ? i : i + shift;
    }
    return new_index;
}

// Rows between source and target shift one step toward source, and source lands on target.
// Example: 5 rows, from 1 to 3: the loop gives {0, 0, 1, 2, 4}, then {0, 3, 1, 2, 4}. When from
// equals to, the overwrite restores the identity.
RowIndexMap row_index_map_for_move(std::size_t row_count, int from, int to) {
    RowIndexMap new_index(row_count);
    std::iota(new_index.begin(), new_index.end(), 0);
    if (row_count == 0) {
        return new_index;
    }
    const int last = static_cast<int>(row_count) - 1;
    const int source = std::clamp(from, 0, last);
    const int target = std::clamp(to, 0, last);
    for (int i = std::min(source, target); i <= std::max(source, target); ++i) {
        new_index[static_cast<std::size_t>(i)] = source < target ? i - 1 : i + 1;
    }
    new_index[static_cast<std::size_t>(source)] = target;
    return new_index;
}

std::set<int> remap_row_set(const std::set<int>& rows, const RowIndexMap& new_index) {
    std::set<int> result;
    for (const int row : rows) {
        if (const int target = new_row_index(row, new_index); target >= 0) {
            result.insert(target);
        }
    }
    return result;
}

// Returns the ids of blocks whose row left the map; surviving blocks keep their order and take
// their new row. active is remapped alongside both family copies, so working and stored values
// stay in step.
std::set<std::int64_t> remap_row_indexes(ProjectState& state, const RowIndexMap& new_index) {
    std::vector<Block> kept_blocks;
    kept_blocks.reserve(state.blocks.size());
    std::set<std::int64_t> dropped_ids;
    for (auto& block : state.blocks) {
        const int target = new_row_index(block.row, new_index);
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
    return dropped_ids;
}

bool remove_roadmap_rows(ProjectState& state, const std::vector<bool>& removed) {
    const RowIndexMap new_index = row_index_map_for_removal(state.rows.size(), removed);
    // Decided before anything moves: a call that removes nothing leaves every row as it was.
    if (std::find(new_index.begin(), new_index.end(), -1) == new_index.end()) {
        return false;
    }
    std::vector<RoadmapRow> kept_rows;
    kept_rows.reserve(state.rows.size());
    for (std::size_t i = 0; i < state.rows.size(); ++i) {
        if (new_index[i] >= 0) {
            kept_rows.push_back(std::move(state.rows[i]));
        }
    }
    state.rows = std::move(kept_rows);

    const std::set<std::int64_t> dropped_ids = remap_row_indexes(state, new_index);
    if (!dropped_ids.empty()) {
        // Entries on the removed blocks go with the project-wide dependence invariants.
        sanitize_block_dependencies(state);
    }
    return true;
}

// Removes group rows that no child names: those without a group id, or whose id no non-group row
// carries. Only ids are compared, not adjacency. True when rows were removed.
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

// Returns the first broken rule with its row index, or nullopt when every group is whole. Each
// group row needs an id no other group row uses and a child right after it; each child must follow
// a row with its group id. Example: rows G1, c1, c2 fail at row 2.
std::optional<std::string> check_row_groups_whole(const ProjectState& state) {
    std::set<std::int64_t> group_ids;
    const auto where = [](std::size_t i) { return "row " + std::to_string(i) + ": "; };
    for (std::size_t i = 0; i < state.rows.size(); ++i) {
        const RoadmapRow& row = state.rows[i];
        if (row.is_group) {
            if (!row.group_id) {
                return where(i) + "a group row without a group id";
            }
            if (!group_ids.insert(*row.group_id).second) {
                return where(i) + "a second group row of group " + std::to_string(*row.group_id);
            }
            const bool has_child = i + 1 < state.rows.size() && !state.rows[i + 1].is_group &&
                                   state.rows[i + 1].group_id == row.group_id;
            if (!has_child) {
                return where(i) + "a group row without children";
            }
            continue;
        }
        if (!row.group_id) {
            continue;
        }
        const bool under_group = i > 0 && state.rows[i - 1].group_id == row.group_id;
        if (!under_group) {
            return where(i) + "a child apart from its group row";
        }
    }
    return std::nullopt;
}

// Returns one past the last child directly under group_row. Example: rows G1, c1, c1, n give 3.
// Out-of-range rows and rows without a group id give group_row + 1.
int group_block_end(const ProjectState& state, int group_row) {
    const int count = static_cast<int>(state.rows.size());
    if (group_row < 0 || group_row >= count) {
        return group_row + 1;
    }
    const auto& id = state.rows[static_cast<std::size_t>(group_row)].group_id;
    int end = group_row + 1;
    while (end < count && !state.rows[static_cast<std::size_t>(end)].is_group && id &&
           state.rows[static_cast<std::size_t>(end)].group_id == id) {
        ++end;
    }
    return end;
}

// Collects every non-group row with this id in row order, contiguous or not; rows without an id
// never match.
std::vector<int> get_group_child_rows(const ProjectState& state, std::int64_t group_id) {
    std::vector<int> children;
    for (std::size_t i = 0; i < state.rows.size(); ++i) {
        const RoadmapRow& row = state.rows[i];
        if (!row.is_group && row.group_id == group_id) {
            children.push_back(static_cast<int>(i));
        }
    }
    return children;
}

}  // namespace vantrelle
