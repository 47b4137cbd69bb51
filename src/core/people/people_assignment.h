#pragma once

#include "core/model/project_state.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// A block's People-board assignments: per team, the dev (or the team's unassigned lines) and the
// line it stands on. Files carry a map per team plus one legacy single assignment.
namespace vantrelle {

// One assignment read for team (the map key wins over a team_tag written inside it). Nothing when
// value is not an object or the team is not a defined team.
std::optional<PeopleAssignment> sanitize_people_assignment(
    const Json& value, const std::string& team, const std::vector<std::string>& defined_teams);

// The legacy single assignment, whose team is the team_tag written inside it.
std::optional<PeopleAssignment> sanitize_legacy_people_assignment(
    const Json& value, const std::vector<std::string>& defined_teams);

// The clean map: entries of defined teams, plus the legacy assignment for its team when the map
// has no entry for that team.
std::map<std::string, PeopleAssignment> sanitize_people_assignments(
    const Json& map, const Json& legacy, const std::vector<std::string>& defined_teams);

Json people_assignment_to_json(const PeopleAssignment& assignment);

}  // namespace vantrelle
