#pragma once

#include "core/model/project_state.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// Sanitizers for values read from project and workspace files. Each takes any JSON value and
// returns a usable value: wrong types take their default, unusable entries are dropped.
namespace vantrelle {

struct TeamTagDefinitions {
    std::vector<std::string> team_tags;
    std::map<std::string, std::string> team_colors;
};

// Team names from a list (or a single text), trimmed, without empty names or repeats; each team's
// color from colors, else the default team color, else the palette entry at its position.
TeamTagDefinitions sanitize_team_tag_definitions(const Json& tags, const Json& colors);

// Team tags of a block or the default team tags: only defined teams, no repeats, order kept.
// A value that is not a list gives ["Level Art"] (kept only if that team is defined).
std::vector<std::string> sanitize_team_tags(const Json& value,
                                            const std::vector<std::string>& defined_teams);

// Visible teams: the defined teams named in value, in the order of the defined teams.
std::vector<std::string> sanitize_visible_team_tags(const Json& value,
                                                    const std::vector<std::string>& defined_teams);

// Row numbers within 0 .. row_count - 1.
std::set<int> sanitize_row_index_set(const Json& value, int row_count);

std::vector<KeyDate> sanitize_key_dates(const Json& value, const QDate& fallback_date);

std::map<std::string, std::vector<TeamReminder>> sanitize_team_reminders(
    const Json& value, const std::vector<std::string>& defined_teams);

std::map<std::string, std::vector<Dev>> sanitize_devs_list(
    const Json& value, const std::vector<std::string>& defined_teams);

// Time-summary row keys whose team is defined and, for developers, whose dev index exists.
std::set<TimeSummaryRowKey> sanitize_time_summary_row_keys(
    const Json& value, const std::vector<std::string>& defined_teams,
    const std::map<std::string, std::vector<Dev>>& devs_list);

DateHeaderRows sanitize_date_header_rows(const Json& value);
PeriodSettings sanitize_period_settings(const Json& value, const PeriodSettings& defaults);

int sanitize_line_height(const Json& value, int fallback);

std::string sanitize_project_language(const Json& value);

// The defined teams as a set, for membership tests in hot loops.
bool contains(const std::vector<std::string>& list, const std::string& item);

}  // namespace vantrelle
