#pragma once

#include "core/model/project_state.h"

#include <iosfwd>

namespace vantrelle::cli {

// The state as dump prints it: serialized, sorted keys, two-space indentation, one final newline.
void print_state(const ProjectState& state, std::ostream& out);

}  // namespace vantrelle::cli
