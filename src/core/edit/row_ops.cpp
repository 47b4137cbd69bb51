// Ops of the rows, groups, filters and line visibility of the Topics board.
#include "core/app/data_paths.h"
#include "core/edit/edit_ops.h"
#include "core/edit/row_edits.h"
#include "core/edit/row_visibility.h"
#include "core/localization/localization_manager.h"

#include <QCoreApplication>

#include <limits>
#include <map>
#include <memory>

namespace vantrelle {

namespace {

// A JSON value is a row index only when it is an integer that fits in int; floats, strings and
// other types fail. Negative values pass here and are left to the edit functions, which check the
// range.
bool is_row_index(const Json& value) {
    // Unsigned values are compared against the int maximum without first being cast to a signed
    // type.
    if (value.is_number_unsigned()) {
        return value.get<std::uint64_t>() <=
               static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        return number >= std::numeric_limits<int>::min() &&
               number <= std::numeric_limits<int>::max();
    }
    return false;
}

// op.at throws when the key is absent, so in every check below this runs after the key check.
std::optional<std::string> check_row(const Json& op, const char* key) {
    if (!is_row_index(op.at(key))) {
        return std::string("\"") + key + "\" must be a row index (an integer)";
    }
    return std::nullopt;
}

std::optional<std::string> check_row_list(const Json& op, const char* key) {
    const Json& value = op.at(key);
    // An empty list passes here; the operation itself decides what no rows means.
    if (!value.is_array() || !std::all_of(value.begin(), value.end(), is_row_index)) {
        return std::string("\"") + key + "\" must be a list of row indexes (integers)";
    }
    return std::nullopt;
}

std::optional<std::string> check_team_list(const Json& op, const char* key) {
    const Json& value = op.at(key);
    if (!value.is_array() || !std::all_of(value.begin(), value.end(),
                                          [](const Json& item) { return item.is_string(); })) {
        return std::string("\"") + key + "\" must be a list of team names (texts)";
    }
    return std::nullopt;
}

// The check has limited the value to int's range, so the cast does not narrow it.
int row_argument(const Json& op, const char* key) {
    return static_cast<int>(op.at(key).get<std::int64_t>());
}

std::vector<int> row_list_argument(const Json& op, const char* key) {
    std::vector<int> rows;
    for (const auto& item : op.at(key)) {
        rows.push_back(static_cast<int>(item.get<std::int64_t>()));
    }
    return rows;
}

// check_team_list has already confirmed that every item is a string.
std::vector<std::string> text_list_argument(const Json& op, const char* key) {
    std::vector<std::string> texts;
    for (const auto& item : op.at(key)) {
        texts.push_back(item.get<std::string>());
    }
    return texts;
}

// Folding, isolating, hiding, showing all and the line height are undo steps in the Editor; the
// Reader may use them too, as view changes that save nothing.
OpOutcome on_viewing_road(EditSession& session, const ProjectLifecycle::Operation& operation) {
    // In the Editor, the operation becomes an undo step like any other edit.
    if (session.editor_enabled()) {
        return on_edit_road(session, operation);
    }
    EditResult result;
    // The lambda reports whether the state changed. result is captured so that a refusal and its
    // reason also reach the caller.
    session.lifecycle().apply_view_change([&](ProjectState& state) {
        result = operation(state);
        return result.changed();
    });
    return OpOutcome{result, {}};
}

OpOutcome view_change(EditSession& session, const ProjectLifecycle::Change& change) {
    // No undo step is taken; only whether apply_view_change changed anything is reported.
    return OpOutcome{EditResult::from_changed(session.lifecycle().apply_view_change(change)), {}};
}

// The topic of a new group in the project's language, as the window names it. Without the
// catalogs beside the program, the English text.
std::string group_name(const ProjectState& state, std::int64_t id) {
    // There is one LocalizationManager per language, created on first use and kept for the rest of
    // the program.
    static std::map<std::string, std::unique_ptr<LocalizationManager>> localizers;
    auto& localizer = localizers[state.language];
    // applicationDirPath needs a running QCoreApplication. Without one, the map entry stays empty
    // and a later call tries again.
    if (!localizer && QCoreApplication::instance() != nullptr) {
        const QString dir =
            find_program_data_dir(QCoreApplication::applicationDirPath(), "locales");
        localizer = std::make_unique<LocalizationManager>(dir, state.language);
    }
    if (localizer) {
        const std::string text = localizer->translate("group_default", {{"number", id}});
        // translate answers with the key itself when no catalog holds it, and that counts as no
        // translation. Example: id 3 then gives "Group 3".
        if (text != "group_default") {
            return text;
        }
    }
    return "Group " + std::to_string(id);
}

// Isolating and hiding by row index means rows on the Topics board only; the People and Time
// Summary boards name their lines by their own keys.
EditResult on_topics_rows(ProjectState& state, const std::vector<int>& rows, bool isolate) {
    // The People and Time Summary boards refuse this, in the Reader as well as the Editor.
    if (state.board_mode != BoardMode::Topics) {
        return EditResult::refused(TOPICS_BOARD_ONLY_REASON);
    }
    const int count = static_cast<int>(state.rows.size());
    // The row count is passed so that the visibility functions can check the indexes.
    return isolate ? isolate_rows(state, rows, count) : hide_rows(state, rows, count);
}

std::optional<std::string> check_row_op(const Json& op) {
    return first_problem([&] { return check_only_keys(op, {"row"}); },
                         [&] { return check_row(op, "row"); });
}

std::optional<std::string> check_rows_op(const Json& op) {
    return first_problem([&] { return check_only_keys(op, {"rows"}); },
                         [&] { return check_row_list(op, "rows"); });
}

std::optional<std::string> check_no_arguments(const Json& op) {
    return check_only_keys(op, {});
}

}  // namespace

// Each EditOp carries a name, an example call, a description, an argument check and a handler. The
// handlers read their arguments without checking them again, so they rely on the check. Edits go
// through on_edit_road; folding, isolating, hiding, showing all and line height go through
// on_viewing_road; the filter and visible teams are always view changes.
void register_row_ops(EditOpTable& table) {
    table.add(EditOp{
        "add_row",
        R"({"op":"add_row"})",
        "append an empty row at the end",
        check_no_arguments,
        [](EditSession& session, const Json&) { return on_edit_road(session, add_empty_row); },
    });
    table.add(EditOp{
        "insert_row_after",
        R"({"op":"insert_row_after","row":R})",
        "the action column's \"+\": an empty row after row R, in R's group",
        check_row_op,
        [](EditSession& session, const Json& op) {
            // The argument is read outside the state lambda, which captures it by reference.
            const int row = row_argument(op, "row");
            return on_edit_road(session,
                                [&](ProjectState& state) { return insert_row_after(state, row); });
        },
    });
    table.add(EditOp{
        "delete_row",
        R"({"op":"delete_row","row":R})",
        "the action column's \"x\": row R goes with its blocks",
        check_row_op,
        [](EditSession& session, const Json& op) {
            const int row = row_argument(op, "row");
            return on_edit_road(session,
                                [&](ProjectState& state) { return delete_row(state, row); });
        },
    });
    table.add(EditOp{
        "move_rows",
        R"({"op":"move_rows","rows":[R...],"target":T})",
        "a row drag: the selected rows (the first is the one dragged) dropped on row T",
        [](const Json& op) {
            return first_problem(
                [&] {
                    return check_only_keys(op, {"rows", "target"});
                },
                [&] { return check_row_list(op, "rows"); },
                [&] { return check_row(op, "target"); });
        },
        [](EditSession& session, const Json& op) {
            // The first listed row is the dragged one, and the whole list stands for the
            // selection. The moved rows therefore follow get_row_drag_source_rows, as they do in
            // the window.
            const auto rows = row_list_argument(op, "rows");
            const int target = row_argument(op, "target");
            return on_edit_road(session, [&](ProjectState& state) {
                // The check accepts an empty list, so the refusal happens here, with
                // NO_ROWS_REASON.
                if (rows.empty()) {
                    return EditResult::refused(NO_ROWS_REASON);
                }
                const std::set<int> selected(rows.begin(), rows.end());
                return move_rows(state, rows.front(), target,
                                 get_row_drag_source_rows(state, rows.front(), selected));
            });
        },
    });
    table.add(EditOp{
        "group_rows",
        R"({"op":"group_rows","rows":[R...]})",
        "the topic menu's group: the normal rows become a new group",
        check_rows_op,
        [](EditSession& session, const Json& op) {
            const auto rows = row_list_argument(op, "rows");
            return on_edit_road(session, [&](ProjectState& state) {
                // The namer reads the state's language at the moment group_rows calls it with the
                // new group's id.
                return group_rows(state, rows,
                                  [&state](std::int64_t id) { return group_name(state, id); });
            });
        },
    });
    table.add(EditOp{
        "ungroup_rows",
        R"({"op":"ungroup_rows","rows":[R...]})",
        "the topic menu's ungroup: the children among the rows leave their groups",
        check_rows_op,
        [](EditSession& session, const Json& op) {
            const auto rows = row_list_argument(op, "rows");
            return on_edit_road(session,
                                [&](ProjectState& state) { return ungroup_rows(state, rows); });
        },
    });
    table.add(EditOp{
        "toggle_group_fold",
        R"({"op":"toggle_group_fold","row":R,"all":false})",
        "the folder icon (all: with Shift, every group takes the new state)",
        [](const Json& op) -> std::optional<std::string> {
            // This check is written by hand because "all" is optional, and "op" itself is allowed
            // among the keys.
            for (const auto& [key, value] : op.items()) {
                if (key != "op" && key != "row" && key != "all") {
                    return "unknown argument \"" + key + "\"";
                }
            }
            if (!op.contains("row")) {
                return std::string("missing argument \"row\"");
            }
            if (op.contains("all") && !op.at("all").is_boolean()) {
                return std::string("\"all\" must be true or false");
            }
            return check_row(op, "row");
        },
        [](EditSession& session, const Json& op) {
            const int row = row_argument(op, "row");
            // A missing "all" means only the clicked group changes.
            const bool all = op.contains("all") && op.at("all").get<bool>();
            return on_viewing_road(
                session, [&](ProjectState& state) { return toggle_group_fold(state, row, all); });
        },
    });
    table.add(EditOp{
        "isolate_rows",
        R"({"op":"isolate_rows","rows":[R...]})",
        "the line menu's isolate: only these rows stay visible",
        check_rows_op,
        [](EditSession& session, const Json& op) {
            const auto rows = row_list_argument(op, "rows");
            // Isolating and hiding are view changes in the Reader and undo steps in the Editor, as
            // on_viewing_road decides.
            return on_viewing_road(
                session, [&](ProjectState& state) { return on_topics_rows(state, rows, true); });
        },
    });
    table.add(EditOp{
        "hide_rows",
        R"({"op":"hide_rows","rows":[R...]})",
        "the line menu's hide: these rows are hidden",
        check_rows_op,
        [](EditSession& session, const Json& op) {
            const auto rows = row_list_argument(op, "rows");
            return on_viewing_road(
                session, [&](ProjectState& state) { return on_topics_rows(state, rows, false); });
        },
    });
    table.add(EditOp{
        "show_all_lines",
        R"({"op":"show_all_lines"})",
        "Show All Lines: no line of the active board stays hidden or isolated",
        check_no_arguments,
        [](EditSession& session, const Json&) { return on_viewing_road(session, show_all_lines); },
    });
    table.add(EditOp{
        "clear_empty_lines",
        R"({"op":"clear_empty_lines"})",
        "Clear Empty Lines: rows without blocks go (Topics board)",
        check_no_arguments,
        [](EditSession& session, const Json&) { return on_edit_road(session, clear_empty_lines); },
    });
    table.add(EditOp{
        "clear_all",
        R"({"op":"clear_all"})",
        "Clear All, confirmed: one empty row, no blocks, no filters (block ids are not reused)",
        check_no_arguments,
        [](EditSession& session, const Json&) { return on_edit_road(session, clear_all); },
    });
    table.add(EditOp{
        "set_filter",
        R"({"op":"set_filter","text":T})",
        "the filter field of the active board (a view change, no undo step)",
        [](const Json& op) {
            return first_problem([&] { return check_only_keys(op, {"text"}); },
                                 [&] { return check_text(op, "text"); });
        },
        [](EditSession& session, const Json& op) {
            // The filter is a view change in the Editor as well, so no undo step is taken.
            const std::string text = op.at("text").get<std::string>();
            return view_change(session,
                               [&](ProjectState& state) { return set_filter_text(state, text); });
        },
    });
    table.add(EditOp{
        "set_visible_teams",
        R"({"op":"set_visible_teams","teams":[names]})",
        "Visible Teams of the active board (a view change, no undo step)",
        [](const Json& op) {
            return first_problem([&] { return check_only_keys(op, {"teams"}); },
                                 [&] { return check_team_list(op, "teams"); });
        },
        [](EditSession& session, const Json& op) {
            const auto teams = text_list_argument(op, "teams");
            return view_change(
                session, [&](ProjectState& state) { return set_visible_teams(state, teams); });
        },
    });
    table.add(EditOp{
        "set_default_teams",
        R"({"op":"set_default_teams","teams":[names]})",
        "Default team: the teams new blocks get",
        [](const Json& op) {
            return first_problem([&] { return check_only_keys(op, {"teams"}); },
                                 [&] { return check_team_list(op, "teams"); });
        },
        [](EditSession& session, const Json& op) {
            const auto teams = text_list_argument(op, "teams");
            // Unlike the visible teams, the default teams are an edit with an undo step.
            return on_edit_road(
                session, [&](ProjectState& state) { return set_default_teams(state, teams); });
        },
    });
    table.add(EditOp{
        "change_line_height",
        R"({"op":"change_line_height","delta":4|-4})",
        "Shorter / Taller Lines of the active board (12 to 64)",
        [](const Json& op) -> std::optional<std::string> {
            if (auto problem = check_only_keys(op, {"delta"})) {
                return problem;
            }
            const Json& delta = op.at("delta");
            // is_number_integer also covers unsigned values, and the || chain stops before get
            // when the value is not an integer. Example: 8 and -64 pass, 6 fails the step and 68
            // fails the range.
            if (!delta.is_number_integer() || delta.get<std::int64_t>() % LINE_HEIGHT_STEP != 0 ||
                delta.get<std::int64_t>() < -64 || delta.get<std::int64_t>() > 64) {
                return std::string("\"delta\" must be a multiple of 4 (4 or -4 per press)");
            }
            return std::nullopt;
        },
        [](EditSession& session, const Json& op) {
            // After the check the value lies within ±64, so the cast keeps it; change_line_height
            // then clamps the resulting height.
            const int delta = static_cast<int>(op.at("delta").get<std::int64_t>());
            return on_viewing_road(
                session, [&](ProjectState& state) { return change_line_height(state, delta); });
        },
    });
    table.add(EditOp{
        "set_topic",
        R"({"op":"set_topic","row":R,"text":T})",
        "the topic editor: row R's topic",
        [](const Json& op) {
            return first_problem(
                [&] {
                    return check_only_keys(op, {"row", "text"});
                },
                [&] { return check_row(op, "row"); }, [&] { return check_text(op, "text"); });
        },
        [](EditSession& session, const Json& op) {
            const int row = row_argument(op, "row");
            // Line breaks in the text are left to set_topic, which turns them into blanks.
            const std::string text = op.at("text").get<std::string>();
            return on_edit_road(session,
                                [&](ProjectState& state) { return set_topic(state, row, text); });
        },
    });
}

}  // namespace vantrelle
