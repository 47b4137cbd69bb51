#pragma once

#include "core/model/project_state.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

// Row numbering. Blocks, the hidden and isolated line sets (the working copy and both board
// families' copies) and the boards' row selections all hold row indexes; when rows are removed,
// inserted or moved, every one of them follows through remap_row_indexes, so no field can be
// forgotten by one operation and remembered by another.
namespace vantrelle {

// A row index map: entry i is the new index of row i, or -1 when the row goes away. Rows at or
// past the map's end go away too.
using RowIndexMap = std::vector<int>;

// The map for removing the rows whose flag is set (rows past the end of removed stay).
RowIndexMap row_index_map_for_removal(std::size_t row_count, const std::vector<bool>& removed);
// The map for inserting count rows before position (clamped to 0..row_count).
RowIndexMap row_index_map_for_insert(std::size_t row_count, int position, int count);
// The map for moving row from so that it ends at index to (both clamped to the rows).
RowIndexMap row_index_map_for_move(std::size_t row_count, int from, int to);

// Renumbers every row index of the state: blocks move with their rows and go with them (their
// ids are returned), the hidden and isolated sets of active, topic_view and people_view follow.
// The rows themselves are the caller's: the map describes what it did or will do to them.
std::set<std::int64_t> remap_row_indexes(ProjectState& state, const RowIndexMap& new_index);
// One set of row indexes through the map (a board's row selection, for example).
std::set<int> remap_row_set(const std::set<int>& rows, const RowIndexMap& new_index);

// Removes the rows whose flag is set, with every block standing on them; later rows move up, and
// blocks, hidden and isolated row sets follow the new numbering. Dependences on removed blocks
// are dropped. Returns whether anything was removed.
bool remove_roadmap_rows(ProjectState& state, const std::vector<bool>& removed);

// Group rows that head no row (no normal row carries their group id) are removed.
bool remove_empty_groups(ProjectState& state);

// Groups are whole when every group row has an id of its own and at least one child directly
// under it, and every child stands directly under its group row or under another child of its
// group. Every row operation keeps this; the answer is the first fault found, or nothing.
std::optional<std::string> check_row_groups_whole(const ProjectState& state);

// One past the last child of the group whose group row is group_row (group_row + 1 when it has
// none, or when group_row is no row).
int group_block_end(const ProjectState& state, int group_row);
// The normal rows carrying the group id, in index order.
std::vector<int> get_group_child_rows(const ProjectState& state, std::int64_t group_id);

}  // namespace vantrelle
