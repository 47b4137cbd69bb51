/*
 * Serializes the project state to JSON and prints it indented, replacing invalid UTF-8 instead of
 * throwing.
 */
#include "state_output.h"

#include "core/model/state_json.h"

#include <ostream>

namespace vantrelle::cli {

void print_state(const ProjectState& state, std::ostream& out) {
    out << serialize_state(state).dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

}  // namespace vantrelle::cli
