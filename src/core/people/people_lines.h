#pragma once

#include "core/model/project_state.h"

#include <cstdint>
#include <optional>
#include <string>

// The lines of the People board that blocks stand on: reading and setting a block's assignment
// for one team, and the search for a free line. A line is named by its stored (team, dev index or
// none, line index); the People layout decides where it is drawn.
namespace vantrelle {

// The block's assignment for team: its map entry, else the legacy single assignment when it names
// that team. None without either.
std::optional<PeopleAssignment> get_block_people_assignment(const Block& block,
                                                            const std::string& team);

// Puts the block on (team, dev, line) and makes that the legacy single assignment too. Nothing
// when team is not one of the project's teams. Returns whether the block changed.
bool set_block_people_assignment(const ProjectState& state, Block& block, const std::string& team,
                                 std::optional<std::int64_t> dev_index, std::int64_t line_index);

// Some block other than the one at ignored_index stands on exactly (team, dev as stored, line)
// and shares a day with [start, end].
bool people_line_has_overlap(const ProjectState& state, std::optional<std::size_t> ignored_index,
                             const QDate& start, const QDate& end, const std::string& team,
                             std::optional<std::int64_t> dev_index, std::int64_t line_index);

// The first of the team's unassigned lines free for [start, end]: the search runs from line 0 to
// the highest unassigned line any other block of the team stands on (0 when none); when all of
// them are taken, the line after it.
std::int64_t find_first_free_unassigned_line(const ProjectState& state,
                                             std::optional<std::size_t> ignored_index,
                                             const QDate& start, const QDate& end,
                                             const std::string& team);

}  // namespace vantrelle
