// Ops of the workspace dialogs: team setup, devs list, key dates, team reminders and a dev's
// photo. Each hands the whole new value to the setter the dialog's OK (or each edit) calls, on
// the lifecycle's edit road.
#include "core/edit/edit_ops.h"
#include "core/model/constants.h"
#include "core/model/json_read.h"
#include "core/model/sanitizers.h"
#include "core/workspace/dev_photos.h"
#include "core/workspace/workspace_setup.h"

#include <algorithm>

namespace vantrelle {

namespace {

// Accepts an object whose every member is named in text_fields and holds a string, and which has
// every key in required. Members are checked before the required keys, so an unknown member is
// reported ahead of a missing one. Each problem text begins with where.
std::optional<std::string> check_fields(const Json& entry, const std::string& where,
                                        const std::vector<std::string>& text_fields,
                                        const std::vector<std::string>& required) {
    if (!entry.is_object()) {
        return where + " must be an object";
    }
    for (const auto& [key, value] : entry.items()) {
        if (std::find(text_fields.begin(), text_fields.end(), key) == text_fields.end()) {
            return where + ": unknown member \"" + key + "\"";
        }
        if (!value.is_string()) {
            return where + ": \"" + key + "\" must be a text";
        }
    }
    for (const auto& key : required) {
        if (!entry.contains(key)) {
            return where + ": missing \"" + key + "\"";
        }
    }
    return std::nullopt;
}

// An object of team -> list, each item checked by check_item.
template <typename CheckItem>
std::optional<std::string> check_team_lists(const Json& op, const char* key,
                                            CheckItem check_item) {
    // The value under key must be an object mapping each team name to a list.
    const Json& value = op.at(key);
    if (!value.is_object()) {
        return std::string("\"") + key + "\" must be an object of team -> list";
    }
    for (const auto& [team, list] : value.items()) {
        if (!list.is_array()) {
            return std::string("\"") + key + "\": the value of \"" + team + "\" must be a list";
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Each item is labelled team[i], for example "Red[2]", and the first failing item ends
            // the whole check.
            if (auto problem = check_item(list[i], team + "[" + std::to_string(i) + "]")) {
                return problem;
            }
        }
    }
    return std::nullopt;
}

// Each row must be an object: "name" is required and must be a text, "color" may be absent but
// must be a text if present, and "was" may be a text or null.
std::optional<std::string> check_team_setup(const Json& op) {
    const Json& teams = op.at("teams");
    if (!teams.is_array()) {
        return std::string("\"teams\" must be a list");
    }
    for (std::size_t i = 0; i < teams.size(); ++i) {
        const Json& row = teams[i];
        const std::string where = "teams[" + std::to_string(i) + "]";
        if (!row.is_object()) {
            return where + " must be an object";
        }
        for (const auto& [key, value] : row.items()) {
            if (key == "was") {
                if (!value.is_string() && !value.is_null()) {
                    return where + ": \"was\" must be a text or null";
                }
            } else if (key == "name" || key == "color") {
                if (!value.is_string()) {
                    return where + ": \"" + key + "\" must be a text";
                }
            } else {
                return where + ": unknown member \"" + key + "\"";
            }
        }
        if (!row.contains("name")) {
            return where + ": missing \"name\"";
        }
    }
    return std::nullopt;
}

// Relies on check_team_setup having passed, since "name" is read with at. A missing color becomes
// empty text, and was is assigned only when "was" is a text, so null and absent are treated alike.
std::vector<TeamSetupRow> team_setup_rows(const Json& teams) {
    std::vector<TeamSetupRow> rows;
    for (const auto& entry : teams) {
        TeamSetupRow row;
        row.name = entry.at("name").get<std::string>();
        row.color = entry.value("color", std::string());
        const Json was = entry.value("was", Json());
        if (was.is_string()) {
            row.was = was.get<std::string>();
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Relies on the set_key_dates check: the parsed date is dereferenced without testing. A missing
// text becomes empty and a missing color becomes KEY_DATE_COLOR.
std::vector<KeyDate> key_dates_argument(const Json& list) {
    std::vector<KeyDate> key_dates;
    for (const auto& entry : list) {
        KeyDate key_date;
        key_date.text = entry.value("text", std::string());
        key_date.date = *parse_iso_date(entry.at("date"));
        key_date.color = entry.value("color", std::string(KEY_DATE_COLOR));
        key_dates.push_back(std::move(key_date));
    }
    return key_dates;
}

// Arguments are read before any test. The editor and dev checks run before import_dev_photo_file,
// so a refusal at either step writes no file, and the state is changed only after a file was
// written.
OpOutcome run_import_dev_photo(EditSession& session, const Json& op) {
    const std::string team = op.at("team").get<std::string>();
    const int dev = int_argument(op, "dev");
    const std::string path = op.at("path").get<std::string>();
    // The dev must exist before a file is written for it.
    if (!session.editor_enabled()) {
        return refused(ProjectLifecycle::READER_REFUSAL_REASON);
    }
    if (const char* problem = dev_photo_problem(session.state(), team, dev)) {
        return refused(problem);
    }
    const auto written = import_dev_photo_file(QString::fromStdString(path), session.project_path());
    if (!written) {
        // A failed import refuses the op and leaves the state untouched.
        return refused(PHOTO_LOAD_ERROR_REASON);
    }
    // The written result is stored for the dev through the lifecycle's edit road.
    return on_edit_road(session,
                        [&](ProjectState& state) { return set_dev_photo(state, team, dev, *written); });
}

}  // namespace

// Registers five ops. In each check the key check is passed first, then the shape checks in order.
void register_workspace_setup_ops(EditOpTable& table) {
    table.add(EditOp{
        "set_team_setup",
        R"({"op":"set_team_setup","teams":[{"name":N,"color":"#rrggbb","was":OLD|null}]})",
        "the team setup's OK: the teams in order; a row whose \"was\" names a team renames it "
        "everywhere, teams left out are deleted",
        [](const Json& op) {
            return first_problem([&] { return check_only_keys(op, {"teams"}); },
                                 [&] { return check_team_setup(op); });
        },
        [](EditSession& session, const Json& op) {
            // The rows are built before the edit road, so the lambda only hands them to
            // set_team_setup.
            const auto rows = team_setup_rows(op.at("teams"));
            return on_edit_road(session,
                                [&](ProjectState& state) { return set_team_setup(state, rows); });
        },
    });
    table.add(EditOp{
        "set_devs_list",
        R"({"op":"set_devs_list","devs_list":{TEAM:[{"last_name","first_name","image_path"}]}})",
        "the devs list: every team's devs (a team left out has none); blocks stay with the same "
        "person, a removed dev's blocks become unassigned",
        [](const Json& op) {
            return first_problem(
                [&] { return check_only_keys(op, {"devs_list"}); },
                [&] {
                    return check_team_lists(op, "devs_list", [](const Json& dev,
                                                                const std::string& where) {
                        return check_fields(dev, where, {"last_name", "first_name", "image_path"},
                                            {});
                    });
                });
        },
        [](EditSession& session, const Json& op) {
            return on_edit_road(session, [&](ProjectState& state) {
                // Sanitizing inside the lambda gives sanitize_devs_list the team list of the state
                // on the edit road.
                return set_devs_list(state, sanitize_devs_list(op.at("devs_list"), state.team_tags));
            });
        },
    });
    table.add(EditOp{
        "set_key_dates",
        R"({"op":"set_key_dates","key_dates":[{"text","date","color"}]})",
        "the key dates dialog: the key dates in order (an invalid color becomes the default)",
        [](const Json& op) {
            return first_problem(
                [&] { return check_only_keys(op, {"key_dates"}); },
                [&]() -> std::optional<std::string> {
                    const Json& list = op.at("key_dates");
                    if (!list.is_array()) {
                        return std::string("\"key_dates\" must be a list");
                    }
                    for (std::size_t i = 0; i < list.size(); ++i) {
                        const std::string where = "key_dates[" + std::to_string(i) + "]";
                        // "date" is required here, so the at("date") below and in
                        // key_dates_argument always finds it.
                        if (auto problem =
                                check_fields(list[i], where, {"text", "date", "color"}, {"date"})) {
                            return problem;
                        }
                        // The date must also parse, which lets key_dates_argument dereference
                        // parse_iso_date without testing it.
                        if (!parse_iso_date(list[i].at("date"))) {
                            return where + ": \"date\" must be a date (YYYY-MM-DD)";
                        }
                    }
                    return std::nullopt;
                });
        },
        [](EditSession& session, const Json& op) {
            // The key dates are parsed once, before the edit road.
            auto key_dates = key_dates_argument(op.at("key_dates"));
            return on_edit_road(session, [&](ProjectState& state) {
                return set_key_dates(state, key_dates);
            });
        },
    });
    table.add(EditOp{
        "set_team_reminders",
        R"({"op":"set_team_reminders","team_reminders":{TEAM:[{"text","stay"}]}})",
        "the team reminders dialog: every team's reminders (a team left out has none)",
        [](const Json& op) {
            return first_problem(
                [&] { return check_only_keys(op, {"team_reminders"}); },
                [&] {
                    return check_team_lists(
                        op, "team_reminders",
                        [](const Json& reminder,
                           const std::string& where) -> std::optional<std::string> {
                            // A reminder may be a bare text or an object. No member of the object
                            // is required, so {} passes.
                            if (reminder.is_string()) {
                                return std::nullopt;
                            }
                            if (!reminder.is_object()) {
                                return where + " must be an object or a text";
                            }
                            for (const auto& [key, value] : reminder.items()) {
                                // A "text" member fails unless it is a string; any other member
                                // fails unless it is "stay" holding a boolean.
                                if (key == "text" ? !value.is_string()
                                                  : key != "stay" || !value.is_boolean()) {
                                    return where + ": \"" + key + "\" is not a text \"text\" " +
                                           "or a boolean \"stay\"";
                                }
                            }
                            return std::nullopt;
                        });
                });
        },
        [](EditSession& session, const Json& op) {
            return on_edit_road(session, [&](ProjectState& state) {
                // The reminders are sanitized against the current team list inside the edit road.
                return set_team_reminders(
                    state, sanitize_team_reminders(op.at("team_reminders"), state.team_tags));
            });
        },
    });
    table.add(EditOp{
        "import_dev_photo",
        R"({"op":"import_dev_photo","team":T,"dev":I,"path":P})",
        "a click in dev I's photo cell: the image file P, upright, square, 192 x 192 JPEG in the "
        "project's dev_photos folder (refused without a project file)",
        [](const Json& op) {
            // "dev" must be an integer because the runner reads it with int_argument; "team" and
            // "path" must be texts.
            return first_problem([&] { return check_only_keys(op, {"team", "dev", "path"}); },
                                 [&] { return check_text(op, "team"); },
                                 [&] { return check_integer(op, "dev"); },
                                 [&] { return check_text(op, "path"); });
        },
        run_import_dev_photo,
    });
}

}  // namespace vantrelle
