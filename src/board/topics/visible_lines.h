#pragma once

#include <optional>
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
};

// True when the set of visible teams differs from the set of all teams.
bool is_team_filter_active(const ProjectState& state);

std::vector<int> get_visible_row_indexes(const ProjectState& state,
                                         const VisibleRowOptions& options = {});

}  // namespace vantrelle
