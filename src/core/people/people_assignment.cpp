/*
 * Reads a block's People-board assignments from JSON without ever failing, and writes one back.
 * sanitize_people_assignments builds the per-team map from the map's entries and then adds the
 * legacy single assignment, both through sanitize_people_assignment. That function drops an entry
 * for an undefined team and turns unusable numbers into defaults rather than rejecting the entry.
 * people_assignment_to_json writes null for a missing dev, which the reader reads back as no dev.
 */
#include "core/people/people_assignment.h"

#include "core/model/json_read.h"
#include "core/model/sanitizers.h"

#include <algorithm>

namespace vantrelle {

std::optional<PeopleAssignment> sanitize_people_assignment(
    const Json& value, const std::string& team, const std::vector<std::string>& defined_teams) {
    if (!value.is_object() || !contains(defined_teams, team)) {
        return std::nullopt;
    }
    PeopleAssignment assignment;
    assignment.team_tag = team;
    const auto line = value.find("line_index");
    assignment.line_index =
        std::max<std::int64_t>(0, line == value.end() ? 0 : read_int(*line).value_or(0));
    const auto dev = value.find("dev_index");
    // dev_index stays empty, meaning the team's unassigned lines, when it is missing, null,
    // unreadable or negative; unlike line_index, -1 is not clamped to 0.
    if (dev != value.end() && !dev->is_null()) {
        const auto index = read_int(*dev);
        if (index && *index >= 0) {
            assignment.dev_index = *index;
        }
    }
    return assignment;
}

std::optional<PeopleAssignment> sanitize_legacy_people_assignment(
    const Json& value, const std::vector<std::string>& defined_teams) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    const auto team = value.find("team_tag");
    if (team == value.end() || !team->is_string()) {
        return std::nullopt;
    }
    // The team read from team_tag must still be one of defined_teams, or nothing is returned.
    return sanitize_people_assignment(value, team->get<std::string>(), defined_teams);
}

std::map<std::string, PeopleAssignment> sanitize_people_assignments(
    const Json& map, const Json& legacy, const std::vector<std::string>& defined_teams) {
    std::map<std::string, PeopleAssignment> result;
    if (map.is_object()) {
        for (const auto& [team, value] : map.items()) {
            if (auto assignment = sanitize_people_assignment(value, team, defined_teams)) {
                result.emplace(team, std::move(*assignment));
            }
        }
    }
    if (auto fallback = sanitize_legacy_people_assignment(legacy, defined_teams)) {
        // try_emplace leaves an existing entry alone, so when both the map and the legacy
        // assignment carry team A, the map's entry wins.
        result.try_emplace(fallback->team_tag, *fallback);
    }
    return result;
}

Json people_assignment_to_json(const PeopleAssignment& assignment) {
    Json out = Json::object();
    out["team_tag"] = assignment.team_tag;
    out["dev_index"] = assignment.dev_index ? Json(*assignment.dev_index) : Json();
    out["line_index"] = assignment.line_index;
    return out;
}

}  // namespace vantrelle
