#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/edit/edit_result.h"
#include "core/model/project_state.h"

// The "+" and "x" marks of a dev's People lines: one line more or one fewer for the dev. Both
// name the dev by team and position in the team's devs list; the team's unassigned lines (dev
// none) have no marks and stay as they are.
namespace vantrelle {

inline constexpr const char* NO_SUCH_DEV_REASON = "no_such_dev";
inline constexpr const char* NO_SUCH_LINE_REASON = "no_such_line";

// The dev's lines as the board shows them from the project alone: its line_count raised to what
// its blocks need (linked files' ghosts aside), at most PEOPLE_MAX_DEV_LINE_COUNT.
std::int64_t get_people_dev_line_count(const ProjectState& state, const std::string& team,
                                       std::int64_t dev_index);

// One more line than the dev shows: its line_count becomes the shown count + 1, so that the new
// line appears even when the blocks already raised the count above line_count. Unchanged for the
// unassigned lines and at PEOPLE_MAX_DEV_LINE_COUNT.
EditResult add_people_dev_line(ProjectState& state, const std::string& team,
                               std::optional<std::int64_t> dev_index);

// One line fewer: line_count − 1 while it is above 1; lines still needed by blocks stay shown.
// line is the line the mark was pressed on and must be one of the dev's shown lines.
EditResult delete_people_dev_line(ProjectState& state, const std::string& team,
                                  std::optional<std::int64_t> dev_index, std::int64_t line);

}  // namespace vantrelle
