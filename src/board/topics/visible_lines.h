#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "core/model/project_state.h"

// Which roadmap rows the Topics board draws, in order: the active text and team filters, then
// folded groups, then the manual isolation and hiding. Pure: every redraw and every conversion of
// a pointer y into a row asks again.
namespace vantrelle {

struct VisibleRowOptions {
    // The row of the block whose warning was last focused: exempt from the filters and from the
    // manual visibility, not from folding.
    std::optional<int> warning_focus_row;

    bool operator==(const VisibleRowOptions&) const = default;
};

// A row drag under way: the rows it moves (a group row with its children, or normal rows) from
// source, and the row under the dragged line.
struct RowDragPreview {
    int source = -1;
    int target = -1;
    std::vector<int> moved;

    bool operator==(const RowDragPreview&) const = default;
};

// True when the set of visible teams differs from the set of all teams.
bool is_team_filter_active(const ProjectState& state);

// dragged_group_row: the group row of a group being dragged, which counts as folded.
std::vector<int> get_visible_row_indexes(const ProjectState& state,
                                         const VisibleRowOptions& options = {},
                                         std::optional<int> dragged_group_row = std::nullopt);

// The lines captured when the drag started, reordered as the drop would reorder the rows:
// unchanged while the target is the source or either is not among them; else the moved rows
// go to the insert position of the move, a dragged group showing only its group row.
std::vector<int> apply_row_drag_preview(const ProjectState& state, const std::vector<int>& captured,
                                        const RowDragPreview& drag);

// The pipeline of the last pass, kept while the state revision and the view settings it read
// stay the same: pointer conversions and repaints between edits reuse it.
class VisibleRowsCache {
public:
    // revision: raised by the owner at every change of the state.
    const std::vector<int>& get(std::uint64_t revision, const ProjectState& state,
                                const VisibleRowOptions& options,
                                std::optional<int> dragged_group_row = std::nullopt);
    std::uint64_t build_count() const { return build_count_; }

private:
    struct Key {
        std::uint64_t revision = 0;
        VisibleRowOptions options;
        std::optional<int> dragged_group_row;
        FamilyView view;
        bool operator==(const Key&) const = default;
    };
    std::optional<Key> key_;
    std::vector<int> rows_;
    std::uint64_t build_count_ = 0;
};

// The block selection less the blocks no longer drawn (their row filtered, folded, isolated away
// or hidden), so that a Delete never removes what cannot be seen.
std::set<std::int64_t> prune_block_selection(const ProjectState& state,
                                             const std::set<std::int64_t>& selected_blocks,
                                             const VisibleRowOptions& options = {});

}  // namespace vantrelle
