/*
 * Turns any JSON value read from a project or workspace file into a typed value the model can use,
 * falling back to defaults and dropping unusable entries. Two private helpers carry the shared
 * rules: as_list lets a single text stand for a one-element list, and for_each_team_array walks a
 * per-team object in the order of the defined teams. Every team-keyed sanitizer filters against a
 * defined_teams list, so team definitions must be sanitized first. The time-summary keys must also
 * come after the devs lists, because developer keys are checked against them.
 */
#include "core/model/sanitizers.h"

#include "core/model/constants.h"
#include "core/model/json_read.h"
#include "core/timeline/periods.h"

#include <algorithm>
#include <unordered_set>

namespace vantrelle {

namespace {

// A single text counts as a one-element list; anything else that is not a list is "no list".
const Json* as_list(const Json& value, Json& single_holder) {
    // A lone string is wrapped into the caller's holder, so the returned pointer stays valid only
    // as long as that holder lives; each caller keeps it in a local next to the pointer.
    if (value.is_string()) {
        single_holder = Json::array({value});
        return &single_holder;
    }
    return value.is_array() ? &value : nullptr;
}

// Linear search of DEFAULT_TEAM_COLORS by exact name; a team not listed gives an empty text, and
// the caller then moves on to its next fallback.
std::string default_team_color(const std::string& team) {
    for (const auto& entry : DEFAULT_TEAM_COLORS) {
        if (entry.team == team) {
            return std::string(entry.color);
        }
    }
    return {};
}

// Calls each(team, array) for every defined team, in team order, whose value in the object is an
// array; reminders and devs are both read this way.
template <typename Each>
void for_each_team_array(const Json& value, const std::vector<std::string>& defined_teams,
                         Each each) {
    // A non-object value makes no calls at all, so the caller's result map stays empty.
    if (!value.is_object()) {
        return;
    }
    // The loop walks the defined teams rather than the object's keys. Keys naming undefined teams
    // are therefore ignored, and results follow team order. A team whose value is not an array is
    // skipped as well.
    for (const auto& team : defined_teams) {
        const auto found = value.find(team);
        if (found != value.end() && found->is_array()) {
            each(team, *found);
        }
    }
}

}  // namespace

// A linear scan, so each call costs the length of the list. The tag sanitizers call it once or
// twice per entry.
bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

TeamTagDefinitions sanitize_team_tag_definitions(const Json& tags, const Json& colors) {
    TeamTagDefinitions result;
    Json single;
    const Json* list = as_list(tags, single);
    if (list == nullptr) {
        return result;
    }
    std::unordered_set<std::string> seen;
    // The first occurrence keeps its place, and later repeats and names that are empty after
    // trimming are skipped; for example ["A", " A", "", "B"] gives ["A", "B"].
    for (const auto& entry : *list) {
        std::string name = trimmed(read_text(entry));
        if (name.empty() || !seen.insert(name).second) {
            continue;
        }
        result.team_tags.push_back(std::move(name));
    }
    for (std::size_t i = 0; i < result.team_tags.size(); ++i) {
        const std::string& team = result.team_tags[i];
        // The file's color when it is a valid one, else the team's default color, else the
        // palette entry at the team's position.
        std::string color;
        if (colors.is_object()) {
            const auto found = colors.find(team);
            if (found != colors.end()) {
                color = read_text(*found);
            }
        }
        // Each fallback is used only when the candidate before it fails is_hex_color, so a colors
        // object with a bad text for a team still gives that team a usable color.
        if (!is_hex_color(color)) {
            color = default_team_color(team);
        }
        if (!is_hex_color(color)) {
            // The palette index comes from the team's position in the cleaned list and wraps
            // around: with a palette of n colors, team n + 1 gets the first entry again.
            color = std::string(BLOCK_COLOR_PALETTE[i % BLOCK_COLOR_PALETTE.size()]);
        }
        result.team_colors[team] = color;
    }
    return result;
}

std::vector<std::string> sanitize_team_tags(const Json& value,
                                            const std::vector<std::string>& defined_teams) {
    Json single;
    const Json* list = as_list(value, single);
    Json fallback;
    if (list == nullptr) {
        // The fallback list passes through the same filter as a real list, so it gives an empty
        // result when DEFAULT_TEAM_TAG is not among the defined teams.
        fallback = Json::array({std::string(DEFAULT_TEAM_TAG)});
        list = &fallback;
    }
    std::vector<std::string> result;
    for (const auto& entry : *list) {
        if (!entry.is_string()) {
            continue;
        }
        const auto& name = entry.get_ref<const std::string&>();
        // Names are compared untrimmed and must match a defined team exactly; a repeat is dropped,
        // and the first position is kept.
        if (contains(defined_teams, name) && !contains(result, name)) {
            result.push_back(name);
        }
    }
    return result;
}

std::vector<std::string> sanitize_visible_team_tags(const Json& value,
                                                    const std::vector<std::string>& defined_teams) {
    Json single;
    const Json* list = as_list(value, single);
    if (list == nullptr) {
        // Only a value that is not a list makes every defined team visible; a list, even an empty
        // one, gives just the teams it names, so an empty list hides them all.
        return defined_teams;
    }
    std::unordered_set<std::string> named;
    for (const auto& entry : *list) {
        if (entry.is_string()) {
            named.insert(entry.get<std::string>());
        }
    }
    std::vector<std::string> result;
    for (const auto& team : defined_teams) {
        if (named.count(team) != 0) {
            result.push_back(team);
        }
    }
    return result;
}

std::set<int> sanitize_row_index_set(const Json& value, int row_count) {
    std::set<int> result;
    if (!value.is_array()) {
        return result;
    }
    for (const auto& entry : value) {
        const auto index = read_int(entry);
        // read_int gives no value for unreadable entries, and those are dropped together with
        // negative and too-large indexes; the set collapses repeats, so with row_count 3 the list
        // [0, 2, 5, -1, 2] gives {0, 2}.
        if (index && *index >= 0 && *index < row_count) {
            result.insert(static_cast<int>(*index));
        }
    }
    return result;
}

std::vector<KeyDate> sanitize_key_dates(const Json& value, const QDate& fallback_date) {
    std::vector<KeyDate> result;
    if (!value.is_array()) {
        return result;
    }
    for (const auto& entry : value) {
        if (!entry.is_object()) {
            continue;
        }
        KeyDate key_date;
        key_date.text = read_text(entry.value("text", Json()));
        // A missing or unreadable date falls back to the given date and an invalid color to
        // KEY_DATE_COLOR, so any object entry yields a key date; only non-object entries are
        // dropped.
        key_date.date = parse_iso_date(entry.value("date", Json())).value_or(fallback_date);
        const Json color = entry.value("color", Json());
        key_date.color = is_hex_color(color) ? color.get<std::string>() : std::string(KEY_DATE_COLOR);
        result.push_back(std::move(key_date));
    }
    return result;
}

std::map<std::string, std::vector<TeamReminder>> sanitize_team_reminders(
    const Json& value, const std::vector<std::string>& defined_teams) {
    std::map<std::string, std::vector<TeamReminder>> result;
    for_each_team_array(value, defined_teams, [&](const std::string& team, const Json& entries) {
        std::vector<TeamReminder> reminders;
        for (const auto& entry : entries) {
            TeamReminder reminder;
            // An object gives text and a stay flag (false when absent); any other entry, such as a
            // bare string, is read as the text alone with the default stay.
            if (entry.is_object()) {
                reminder.text = read_text(entry.value("text", Json()));
                reminder.stay = read_truthy(entry.value("stay", Json(false)));
            } else {
                reminder.text = read_text(entry);
            }
            reminders.push_back(std::move(reminder));
        }
        // A team whose array holds no entries gets no map entry, so an empty list and a missing
        // one read the same.
        if (!reminders.empty()) {
            result[team] = std::move(reminders);
        }
    });
    return result;
}

std::map<std::string, std::vector<Dev>> sanitize_devs_list(
    const Json& value, const std::vector<std::string>& defined_teams) {
    std::map<std::string, std::vector<Dev>> result;
    for_each_team_array(value, defined_teams, [&](const std::string& team, const Json& entries) {
        std::vector<Dev> devs;
        for (const auto& entry : entries) {
            if (!entry.is_object()) {
                continue;
            }
            Dev dev;
            dev.last_name = read_text(entry.value("last_name", Json()));
            dev.first_name = read_text(entry.value("first_name", Json()));
            dev.image_path = read_path_text(entry.value("image_path", Json()));
            const auto lanes = read_int32(entry.value("line_count", Json(1)));
            // Zero, negative or unreadable lane counts become 1, so every dev has at least one
            // lane.
            dev.line_count = std::max(1, lanes.value_or(1));
            devs.push_back(std::move(dev));
        }
        if (!devs.empty()) {
            result[team] = std::move(devs);
        }
    });
    return result;
}

std::set<TimeSummaryRowKey> sanitize_time_summary_row_keys(
    const Json& value, const std::vector<std::string>& defined_teams,
    const std::map<std::string, std::vector<Dev>>& devs_list) {
    std::set<TimeSummaryRowKey> result;
    if (!value.is_array()) {
        return result;
    }
    for (const auto& entry : value) {
        // An entry must be an array whose first two elements are strings, the kind and the team;
        // other shapes are dropped before the team check.
        if (!entry.is_array() || entry.size() < 2 || !entry[0].is_string() || !entry[1].is_string()) {
            continue;
        }
        const auto& kind = entry[0].get_ref<const std::string&>();
        const auto& team = entry[1].get_ref<const std::string&>();
        if (!contains(defined_teams, team)) {
            continue;
        }
        // A developer key needs exactly three elements and an index inside that team's dev list:
        // with two devs, ["developer", "A", 2] is dropped. The two team-wide kinds need exactly
        // two elements, and any other kind is dropped.
        if (kind == "developer" && entry.size() == 3) {
            const auto dev_index = read_int(entry[2]);
            const auto devs = devs_list.find(team);
            const std::int64_t dev_count =
                devs == devs_list.end() ? 0 : static_cast<std::int64_t>(devs->second.size());
            if (dev_index && *dev_index >= 0 && *dev_index < dev_count) {
                result.insert({kind, team, *dev_index});
            }
        } else if ((kind == "team_total" || kind == "unassigned_workload") && entry.size() == 2) {
            result.insert({kind, team, std::nullopt});
        }
    }
    return result;
}

DateHeaderRows sanitize_date_header_rows(const Json& value) {
    DateHeaderRows rows;
    if (!value.is_object()) {
        return rows;
    }
    // Only keys that are present overwrite a flag; absent ones keep DateHeaderRows' default
    // values.
    auto take = [&](const char* key, bool& field) {
        const auto found = value.find(key);
        if (found != value.end()) {
            field = read_truthy(*found);
        }
    };
    take("years", rows.years);
    take("months", rows.months);
    take("weeks", rows.weeks);
    take("milestones", rows.milestones);
    take("sprints", rows.sprints);
    take("days", rows.days);
    return rows;
}

PeriodSettings sanitize_period_settings(const Json& value, const PeriodSettings& defaults) {
    PeriodSettings settings = defaults;
    if (!value.is_object()) {
        return settings;
    }
    auto number = [&](const char* key, int fallback) {
        const auto found = value.find(key);
        // A missing key and an unreadable number both give the fallback, which is the matching
        // field of defaults.
        return found == value.end() ? fallback : read_int32(*found).value_or(fallback);
    };
    settings.weeks = number("weeks", defaults.weeks);
    settings.start_mode = read_text(value.value("start_mode", Json(defaults.start_mode)));
    settings.start_month = number("start_month", defaults.start_month);
    settings.start_day = number("start_day", defaults.start_day);
    const auto restart = value.find("restart_each_year");
    settings.restart_each_year =
        restart == value.end() ? defaults.restart_each_year : read_truthy(*restart);
    settings.first_number = number("first_number", defaults.first_number);
    // The settings, whether taken from the file or from the defaults, all pass through
    // clamp_period_settings before they are returned.
    return clamp_period_settings(settings);
}

int sanitize_line_height(const Json& value, int fallback) {
    const auto height = read_int32(value);
    // An unreadable value takes the fallback, which is itself clamped, so the result always lies
    // within MIN_LINE_HEIGHT..MAX_LINE_HEIGHT.
    return std::clamp(height.value_or(fallback), MIN_LINE_HEIGHT, MAX_LINE_HEIGHT);
}

std::string sanitize_project_language(const Json& value) {
    if (value.is_string()) {
        const auto& name = value.get_ref<const std::string&>();
        // Only a name listed in PROJECT_LANGUAGES passes; anything else, including a non-string,
        // gives DEFAULT_PROJECT_LANGUAGE.
        for (const auto language : PROJECT_LANGUAGES) {
            if (language == name) {
                return name;
            }
        }
    }
    return std::string(DEFAULT_PROJECT_LANGUAGE);
}

}  // namespace vantrelle
