// Ops of the dependence edits: the picker's choice, the type menu and break.
#include "core/dependencies/dependency_list.h"
#include "core/edit/dependency_edits.h"
#include "core/edit/edit_ops.h"

namespace vantrelle {

namespace {

// Returns the message when type is not a string accepted by parse_dependence_type, and none
// otherwise, the shape the checks passed to first_problem share.
std::optional<std::string> check_type(const Json& op) {
    const Json& type = op.at("type");
    if (!type.is_string() || !parse_dependence_type(type.get<std::string>())) {
        return std::string(
            "\"type\" must be one of \"Free\", \"Strict\", \"From Begin\", \"From End\", "
            "\"Push Back\"");
    }
    return std::nullopt;
}

// The parse result is dereferenced unchecked, so this relies on check_type having passed for the
// same op.
DependenceType type_argument(const Json& op) {
    return *parse_dependence_type(op.at("type").get<std::string>());
}

}  // namespace

// Each op pairs a checker with a runner; the runner reads its arguments assuming the checker
// passed and applies the edit through on_edit_road.
void register_dependency_ops(EditOpTable& table) {
    table.add(EditOp{
        "add_dependency",
        R"({"op":"add_dependency","children":[ids],"parent":id,"type":TYPE})",
        "the picker: the children (less the parent) depend on the parent with TYPE",
        [](const Json& op) {
            // The checks are passed in order: allowed keys, the children list, the parent id, then
            // the type.
            return first_problem(
                [&] {
                    return check_only_keys(op, {"children", "parent", "type"});
                },
                [&] { return check_block_id_list(op, "children"); },
                [&] { return check_block_id(op, "parent"); }, [&] { return check_type(op); });
        },
        [](EditSession& session, const Json& op) {
            // Arguments are read before on_edit_road and captured by reference into the edit.
            const auto children = block_id_list_argument(op, "children");
            const auto parent = block_id_argument(op, "parent");
            const auto type = type_argument(op);
            return on_edit_road(session, [&](ProjectState& state) {
                // A parent also listed among the children is left out by apply_picked_dependence,
                // not here.
                return apply_picked_dependence(state, children, parent, type);
            });
        },
    });
    table.add(EditOp{
        "set_dependency_type",
        R"({"op":"set_dependency_type","ids":[ids],"type":TYPE})",
        "the type menu: every dependence of the blocks takes TYPE",
        [](const Json& op) {
            return first_problem(
                [&] {
                    return check_only_keys(op, {"ids", "type"});
                },
                [&] { return check_block_id_list(op, "ids"); }, [&] { return check_type(op); });
        },
        [](EditSession& session, const Json& op) {
            const auto ids = block_id_list_argument(op, "ids");
            const auto type = type_argument(op);
            return on_edit_road(session, [&](ProjectState& state) {
                return set_selected_dependence_type(state, ids, type);
            });
        },
    });
    table.add(EditOp{
        "break_dependencies",
        R"({"op":"break_dependencies","ids":[ids]})",
        "break: the blocks lose their dependences and no block depends on them",
        [](const Json& op) {
            return first_problem([&] { return check_only_keys(op, {"ids"}); },
                                 [&] { return check_block_id_list(op, "ids"); });
        },
        [](EditSession& session, const Json& op) {
            // Break takes no type, so only the id list is read.
            const auto ids = block_id_list_argument(op, "ids");
            return on_edit_road(session, [&](ProjectState& state) {
                return break_selected_dependences(state, ids);
            });
        },
    });
}

}  // namespace vantrelle
