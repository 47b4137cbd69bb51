#pragma once

#include "core/model/project_state.h"

#include <vector>

namespace vantrelle {

// Removes the rows whose flag is set, with every block standing on them; later rows move up, and
// blocks, hidden and isolated row sets follow the new numbering. Dependences on removed blocks
// are dropped. Returns whether anything was removed.
bool remove_roadmap_rows(ProjectState& state, const std::vector<bool>& removed);

// Group rows that head no row (no normal row carries their group id) are removed.
bool remove_empty_groups(ProjectState& state);

}  // namespace vantrelle
