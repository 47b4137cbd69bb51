// Ops of the "+" and "x" marks of the People board's dev lines.
#include "core/edit/edit_ops.h"
#include "core/people/people_dev_lines.h"

#include <limits>

namespace vantrelle {

namespace {

// Only the argument's type is checked: this check does not look at whether the project has the
// team.
std::optional<std::string> check_team(const Json& op) {
    if (!op.at("team").is_string()) {
        return std::string("\"team\" must be a team name (a text)");
    }
    return std::nullopt;
}

// An integer JSON value that fits std::int64_t. Unsigned values above its maximum (2^63, for
// example) are refused, so the later get<std::int64_t> cannot wrap. Negative values pass this
// check.
bool is_whole_number(const Json& value) {
    return value.is_number_integer() &&
           (!value.is_number_unsigned() ||
            value.get<std::uint64_t>() <=
                static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
}

// Null names the team's unassigned lines. Any other value must pass is_whole_number.
std::optional<std::string> check_dev(const Json& op) {
    const Json& dev = op.at("dev");
    if (!dev.is_null() && !is_whole_number(dev)) {
        return std::string("\"dev\" must be a dev index (an integer) or null");
    }
    return std::nullopt;
}

std::optional<std::string> check_line(const Json& op) {
    if (!is_whole_number(op.at("line"))) {
        return std::string("\"line\" must be a line index (an integer)");
    }
    return std::nullopt;
}

// Reads the dev as check_dev let it through: null becomes none, and anything else is read as
// std::int64_t.
std::optional<std::int64_t> dev_argument(const Json& op) {
    const Json& dev = op.at("dev");
    return dev.is_null() ? std::nullopt : std::optional<std::int64_t>(dev.get<std::int64_t>());
}

}  // namespace

// The validator of each op checks its keys and argument types. The runner then reads the arguments
// with get and hands the edit to on_edit_road, so it relies on those checks having passed.
void register_people_line_ops(EditOpTable& table) {
    table.add(EditOp{
        "add_dev_line",
        R"({"op":"add_dev_line","team":T,"dev":D})",
        "the People action column's \"+\": one more line for dev D of team T",
        [](const Json& op) {
            return first_problem(
                [&] {
                    return check_only_keys(op, {"team", "dev"});
                },
                [&] { return check_team(op); }, [&] { return check_dev(op); });
        },
        [](EditSession& session, const Json& op) {
            const std::string team = op.at("team").get<std::string>();
            const auto dev = dev_argument(op);
            return on_edit_road(session, [&](ProjectState& state) {
                return add_people_dev_line(state, team, dev);
            });
        },
    });
    table.add(EditOp{
        "delete_dev_line",
        R"({"op":"delete_dev_line","team":T,"dev":D,"line":L})",
        "the People action column's \"x\" on line L: one line fewer for dev D of team T",
        [](const Json& op) {
            return first_problem(
                [&] {
                    return check_only_keys(op, {"team", "dev", "line"});
                },
                [&] { return check_team(op); }, [&] { return check_dev(op); },
                [&] { return check_line(op); });
        },
        [](EditSession& session, const Json& op) {
            const std::string team = op.at("team").get<std::string>();
            const auto dev = dev_argument(op);
            // The line index is only checked as a whole number; this op does not compare it with
            // the dev's lines.
            const std::int64_t line = op.at("line").get<std::int64_t>();
            return on_edit_road(session, [&](ProjectState& state) {
                return delete_people_dev_line(state, team, dev, line);
            });
        },
    });
}

}  // namespace vantrelle
