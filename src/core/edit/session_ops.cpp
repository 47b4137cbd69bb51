// Ops of the window itself: the board drop-down, the language menu and undo.
#include "core/edit/edit_ops.h"
#include "core/localization/language_choices.h"
#include "core/model/state_json.h"

namespace vantrelle {

// Registers three ops. Each entry gives a name, a usage pattern, a description, a check that
// returns a problem text or nothing, and a runner.
void register_session_ops(EditOpTable& table) {
    table.add(EditOp{
        "set_board",
        R"({"op":"set_board","board":"Topics"|"People"|"Time Summary"})",
        "the board drop-down: show another board (a view change, no undo step)",
        [](const Json& op) -> std::optional<std::string> {
            if (auto problem = check_only_keys(op, {"board"})) {
                return problem;
            }
            const Json& board = op.at("board");
            // The runner dereferences board_mode_from_text without testing it, so it relies on
            // this check having accepted the board name.
            if (!board.is_string() || !board_mode_from_text(board.get<std::string>())) {
                return std::string("\"board\" must be \"Topics\", \"People\" or \"Time Summary\"");
            }
            return std::nullopt;
        },
        [](EditSession& session, const Json& op) {
            const BoardMode board = *board_mode_from_text(op.at("board").get<std::string>());
            // The bool from switch_board_mode becomes the op's changed or unchanged result.
            const bool changed = session.lifecycle().apply_view_change(
                [&](ProjectState& state) { return state.switch_board_mode(board); });
            return OpOutcome{EditResult::from_changed(changed), {}};
        },
    });
    table.add(EditOp{
        "set_language",
        R"({"op":"set_language","language":KEY})",
        "the language menu: the interface language and its holidays by key (\"English\", "
        "\"Japanese\", …; a view change, no undo step)",
        [](const Json& op) {
            return first_problem([&] { return check_only_keys(op, {"language"}); },
                                 [&] { return check_text(op, "language"); });
        },
        [](EditSession& session, const Json& op) {
            const std::string language = op.at("language").get<std::string>();
            // The full EditResult of set_project_language is captured here, so the outcome carries
            // it rather than only the bool that apply_view_change takes.
            EditResult result;
            session.lifecycle().apply_view_change([&](ProjectState& state) {
                result = set_project_language(state, language);
                return result.changed();
            });
            return OpOutcome{result, {}};
        },
    });
    table.add(EditOp{
        "undo",
        R"({"op":"undo"})",
        "undo the last undoable op",
        [](const Json& op) { return check_only_keys(op, {}); },
        [](EditSession& session, const Json&) {
            // Only undo is refused outside the editor, with the reader refusal reason; set_board
            // and set_language run without this test.
            if (!session.editor_enabled()) {
                return OpOutcome{EditResult::refused(ProjectLifecycle::READER_REFUSAL_REASON), {}};
            }
            // A false from undo_last_action becomes an unchanged result rather than a refusal.
            return OpOutcome{EditResult::from_changed(session.lifecycle().undo_last_action()), {}};
        },
    });
}

}  // namespace vantrelle
