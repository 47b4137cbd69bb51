// Ops of the block menu and its pop-ups: team tags, color and link of blocks, and a block made
// from a team reminder through the empty-cell menu. Each runs the core operation the menu entry
// or pop-up runs, on the lifecycle's edit road.
#include "core/edit/block_edits.h"
#include "core/edit/block_menu_edits.h"
#include "core/edit/edit_ops.h"
#include "core/edit/people_edits.h"
#include "core/model/json_read.h"
#include "core/people/people_layout.h"

#include <algorithm>
#include <limits>

namespace vantrelle {

namespace {

std::optional<std::string> check_text_list(const Json& op, const char* key) {
    const Json& value = op.at(key);
    if (!value.is_array() ||
        !std::all_of(value.begin(), value.end(), [](const Json& v) { return v.is_string(); })) {
        return std::string("\"") + key + "\" must be a list of team names";
    }
    return std::nullopt;
}

OpOutcome run_block_from_reminder(EditSession& session, const Json& op) {
    const ProjectState& state = session.state();
    const int row = int_argument(op, "row");
    // The validator of "block_from_reminder" has already checked that "date" parses, so this
    // dereference depends on validation running before the op.
    const QDate date = *parse_iso_date(op.at("date"));
    const int reminder = int_argument(op, "reminder");
    ReminderPlace place;
    std::string team;
    if (state.board_mode == BoardMode::Topics) {
        // On Topics, the reminder's team is the board's default reminder team; when there is none,
        // the op is refused before anything is built.
        const auto default_team = get_topics_reminder_team(state);
        if (!default_team) {
            return OpOutcome{EditResult::refused(NO_REMINDER_TEAM_REASON), {}};
        }
        team = *default_team;
        // The Topics row is stored as given, with no range check here, and is left for
        // create_block_from_team_reminder to judge.
        place.roadmap_row = row;
    } else if (state.board_mode == BoardMode::People) {
        // R is a line as the board shows it with the project's saved People view (what
        // `vantrelle-cli lanes` lists); the line's team is the reminder team.
        const std::vector<PeopleRow> rows = build_people_layout(state, PeopleLayoutInputs{}).rows;
        // A negative row, or a row past the last line, is refused before it is used as an index.
        // For example, with 3 lines only rows 0 to 2 pass.
        if (row < 0 || row >= static_cast<int>(rows.size())) {
            return OpOutcome{EditResult::refused(NO_PEOPLE_LINE_REASON), {}};
        }
        // The line key is both the place and the team source: the team is read back from the key
        // just stored.
        place.people_line = rows[static_cast<std::size_t>(row)].key;
        team = place.people_line->team_tag;
    } else {
        return OpOutcome{EditResult::refused(NO_REMINDER_TEAM_REASON), {}};
    }
    // The place and team are worked out from the read-only state first; only the creation itself
    // runs on the edit road with the mutable state.
    return on_edit_road(session, [&](ProjectState& s) {
        return create_block_from_team_reminder(s, place, team, reminder, date, {});
    });
}

}  // namespace

// Each EditOp couples a name, a usage line, a description, a validator and a runner. The runners
// read their arguments with plain at/get calls and rely on the validator having accepted the op
// first.
void register_block_menu_ops(EditOpTable& table) {
    table.add(EditOp{
        "set_team_tags",
        R"({"op":"set_team_tags","ids":[ids],"tags":[names]})",
        "the team pop-up's Deselect All ([]) or Select All: every block gets exactly these teams",
        [](const Json& op) {
            // first_problem takes the checks in order and reports the first one that fails, so an
            // unexpected key is reported before a wrongly typed value.
            return first_problem(
                [&] {
                    return check_only_keys(op, {"ids", "tags"});
                },
                [&] { return check_block_id_list(op, "ids"); },
                [&] { return check_text_list(op, "tags"); });
        },
        [](EditSession& session, const Json& op) {
            const auto ids = block_id_list_argument(op, "ids");
            // check_text_list accepts only an array of strings, so this conversion cannot meet
            // another element type. An empty list removes every team, which is Deselect All.
            const auto tags = op.at("tags").get<std::vector<std::string>>();
            return on_edit_road(session, [&](ProjectState& state) {
                return set_selected_blocks_team_tags(state, ids, tags);
            });
        },
    });
    table.add(EditOp{
        "toggle_team_tag",
        R"({"op":"toggle_team_tag","ids":[ids],"tag":T})",
        "a click on a team of the team pop-up: added to all unless all carry it, then removed",
        [](const Json& op) {
            return first_problem(
                [&] {
                    return check_only_keys(op, {"ids", "tag"});
                },
                [&] { return check_block_id_list(op, "ids"); },
                [&] { return check_text(op, "tag"); });
        },
        [](EditSession& session, const Json& op) {
            const auto ids = block_id_list_argument(op, "ids");
            // One tag for the whole selection: toggle_selected_blocks_team_tag decides between
            // adding and removing it by looking at all the given blocks together.
            const auto tag = op.at("tag").get<std::string>();
            return on_edit_road(session, [&](ProjectState& state) {
                return toggle_selected_blocks_team_tag(state, ids, tag);
            });
        },
    });
    table.add(EditOp{
        "set_color",
        R"({"op":"set_color","ids":[ids],"color":"#rrggbb"|"same_as_team"})",
        "the color pop-up of the block menu: a swatch, or each block's team-derived color",
        [](const Json& op) {
            return first_problem(
                [&] {
                    return check_only_keys(op, {"ids", "color"});
                },
                [&] { return check_block_id_list(op, "ids"); },
                [&] { return check_text(op, "color"); });
        },
        [](EditSession& session, const Json& op) {
            const auto ids = block_id_list_argument(op, "ids");
            // The validator checks only that the color is text; whether it is a swatch or
            // "same_as_team" is left to set_selected_blocks_color.
            const auto color = op.at("color").get<std::string>();
            return on_edit_road(session, [&](ProjectState& state) {
                return set_selected_blocks_color(state, ids, color);
            });
        },
    });
    table.add(EditOp{
        "set_link",
        R"({"op":"set_link","ids":[ids],"link":TEXT})",
        "the link pop-up's OK: TEXT normalised on every block, \"\" removes the link",
        [](const Json& op) {
            return first_problem(
                [&] {
                    return check_only_keys(op, {"ids", "link"});
                },
                [&] { return check_block_id_list(op, "ids"); },
                [&] { return check_text(op, "link"); });
        },
        [](EditSession& session, const Json& op) {
            const auto ids = block_id_list_argument(op, "ids");
            // The link goes through as typed; an empty string is valid text here, and the
            // validator adds no other check.
            const auto link = op.at("link").get<std::string>();
            return on_edit_road(session, [&](ProjectState& state) {
                return set_selected_blocks_link(state, ids, link);
            });
        },
    });
    table.add(EditOp{
        "block_from_reminder",
        R"({"op":"block_from_reminder","row":R,"date":DATE,"reminder":INDEX})",
        "the empty-cell menu's reminder INDEX at row R on DATE: on Topics the single default "
        "team's, on People the team of line R (as `lanes` lists the lines)",
        [](const Json& op) {
            return first_problem(
                [&] {
                    return check_only_keys(op, {"row", "date", "reminder"});
                },
                [&] { return check_integer(op, "row"); },
                [&]() -> std::optional<std::string> {
                    // The raw JSON value is handed to parse_iso_date. Any value it cannot read as
                    // a date, including one that is not a string, gets this message.
                    if (!parse_iso_date(op.at("date"))) {
                        return std::string("\"date\" must be a date (YYYY-MM-DD)");
                    }
                    return std::nullopt;
                },
                [&] { return check_integer(op, "reminder"); });
        },
        run_block_from_reminder,
    });
}

}  // namespace vantrelle
