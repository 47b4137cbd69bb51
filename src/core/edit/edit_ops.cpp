/*
 * Turns JSON op objects into calls on the table of named edit ops, and their results back into
 * report objects. validate_edit_ops checks a whole list against each registered op's own validate
 * before anything runs, so run_edit_op can take a known name and well-formed arguments for
 * granted. Before each op runs, run_edit_op closes any clone offer and overlap question the
 * previous op left open, unless this op is the one that answers it. The check_* helpers return a
 * message or nothing, which suits first_problem, and each matching *_argument helper reads a value
 * its check has already accepted.
 */
#include "core/edit/edit_ops.h"

#include "core/model/json_read.h"

#include <algorithm>
#include <limits>

namespace vantrelle {

namespace {

// Ids are signed 64-bit integers in files; a larger number names no block and is refused.
bool is_block_id(const Json& value) {
    // An unsigned JSON integer may exceed the signed range: 9223372036854775807 passes,
    // 9223372036854775808 is refused.
    if (value.is_number_unsigned()) {
        return value.get<std::uint64_t>() <=
               static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    }
    // Floats, strings and every other kind are refused here.
    return value.is_number_integer();
}

}  // namespace

Json op_report_json(const OpReport& report) {
    Json out = Json::object();
    out["op"] = report.op;
    out["status"] = edit_status_name(report.result.status);
    // "reason" is written only for a refusal, while "item" and "notice" appear whenever they are
    // non-empty, whatever the status.
    if (report.result.status == EditStatus::Refused) {
        out["reason"] = report.result.reason;
    }
    if (!report.result.item.empty()) {
        out["item"] = report.result.item;
    }
    if (!report.result.notice.empty()) {
        out["notice"] = report.result.notice;
    }
    if (!report.pending.empty()) {
        // The "overlap" list is written even when it is empty, since a clone offer alone makes
        // pending non-empty.
        out["pending"] = {{"overlap", report.pending.overlap}};
        if (const auto& offer = report.pending.clone_offer) {
            out["pending"]["clone_offer"] = {{"block", offer->block_id},
                                             {"candidate", offer->candidate_id},
                                             {"team", offer->team},
                                             {"join", offer->same_team ? "clone" : "merge"}};
        }
    }
    return out;
}

std::optional<std::string> validate_edit_ops(const Json& ops) {
    if (!ops.is_array()) {
        return std::string("the ops are not a JSON array");
    }
    // Stops at the first problem found, and the index in the message counts from zero, so the
    // third op reports "op 2: ".
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const Json& op = ops[i];
        const std::string where = "op " + std::to_string(i) + ": ";
        if (!op.is_object()) {
            return where + "not a JSON object";
        }
        const auto name = op.find("op");
        if (name == op.end() || !name->is_string()) {
            return where + "no \"op\" name";
        }
        // The table lookup compares names one by one.
        const EditOp* known = edit_ops().find(name->get<std::string>());
        if (known == nullptr) {
            return where + "unknown op \"" + name->get<std::string>() + "\"";
        }
        if (const auto problem = known->validate(op)) {
            return where + known->name + ": " + *problem;
        }
    }
    return std::nullopt;
}

OpReport run_edit_op(EditSession& session, const Json& op) {
    // Requires an op accepted by validate_edit_ops: the name is read with at() and the lookup
    // result is dereferenced without a check.
    const EditOp& known = *edit_ops().find(op.at("op").get<std::string>());
    // The clone offer is closed before the overlap question, and each op that answers a question
    // leaves that question open so it can answer it.
    if (known.name != "answer_clone_offer") {
        dismiss_clone_offer(session);
    }
    if (known.name != "resolve_overlap") {
        dismiss_overlap_question(session);
    }
    OpOutcome outcome = known.run(session, op);
    return OpReport{known.name, std::move(outcome.result), std::move(outcome.pending)};
}

std::optional<std::string> check_only_keys(const Json& op, const std::vector<std::string>& keys) {
    // Extra keys are looked for before missing ones, so an op with both reports the extra key;
    // "op" itself is always allowed.
    for (const auto& [key, value] : op.items()) {
        if (key != "op" && std::find(keys.begin(), keys.end(), key) == keys.end()) {
            return "unknown argument \"" + key + "\"";
        }
    }
    for (const auto& key : keys) {
        if (!op.contains(key)) {
            return "missing argument \"" + key + "\"";
        }
    }
    return std::nullopt;
}

std::optional<std::string> check_block_id(const Json& op, const char* key) {
    // at() throws on an absent key, so check_only_keys must come first in first_problem.
    if (!is_block_id(op.at(key))) {
        return std::string("\"") + key + "\" must be a block id (an integer)";
    }
    return std::nullopt;
}

std::optional<std::string> check_block_id_list(const Json& op, const char* key) {
    const Json& value = op.at(key);
    // An empty array passes, since all_of over no items is true.
    if (!value.is_array() || !std::all_of(value.begin(), value.end(), is_block_id)) {
        return std::string("\"") + key + "\" must be a list of block ids (integers)";
    }
    return std::nullopt;
}

bool is_int64(const Json& value) {
    // Same bound as is_block_id; a JSON float such as 3.0 is refused.
    return value.is_number_integer() &&
           !(value.is_number_unsigned() &&
             value.get<std::uint64_t>() >
                 static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
}

std::optional<std::string> check_text(const Json& op, const char* key) {
    if (!op.at(key).is_string()) {
        return std::string("\"") + key + "\" must be a text";
    }
    return std::nullopt;
}

std::optional<std::string> check_integer(const Json& op, const char* key) {
    if (!is_int64(op.at(key))) {
        return std::string("\"") + key + "\" must be an integer";
    }
    return std::nullopt;
}

std::optional<std::string> check_date(const Json& op, const char* key) {
    if (!parse_iso_date(op.at(key))) {
        return std::string("\"") + key + "\" must be a date (YYYY-MM-DD)";
    }
    return std::nullopt;
}

std::optional<std::string> check_one_of(const Json& op, const char* key,
                                        const std::vector<std::string>& choices) {
    const Json& value = op.at(key);
    // Non-string values fail along with strings that are not among the choices.
    if (value.is_string() &&
        std::find(choices.begin(), choices.end(), value.get<std::string>()) != choices.end()) {
        return std::nullopt;
    }
    std::string list;
    for (const auto& choice : choices) {
        // For choices {"a","b"} the list reads "a", "b" with each name quoted, and the first entry
        // gets no leading comma.
        list += (list.empty() ? "\"" : ", \"") + choice + "\"";
    }
    return std::string("\"") + key + "\" must be one of " + list;
}

int int_argument(const Json& op, const char* key) {
    // Values outside int range are clamped rather than refused: 5000000000 becomes 2147483647.
    // Assumes check_integer accepted the value.
    return static_cast<int>(std::clamp<std::int64_t>(op.at(key).get<std::int64_t>(),
                                                     std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

QDate date_argument(const Json& op, const char* key) {
    // The parse result is dereferenced without a check, so check_date must have passed.
    return *parse_iso_date(op.at(key));
}

int unit_at_date(const Timeline& timeline, const QDate& date) {
    // Requires at least one unit, because front() and back() are read without a check.
    if (date < timeline.units().front().first) {
        return 0;
    }
    if (date > timeline.units().back().last) {
        return timeline.unit_count() - 1;
    }
    // A date inside the range that matches no unit falls back to unit 0.
    return timeline.get_unit_index_of_date(date).value_or(0);
}

OpOutcome refused(const char* reason) {
    return OpOutcome{EditResult::refused(reason), {}};
}

std::int64_t block_id_argument(const Json& op, const char* key) {
    // Assumes check_block_id passed, so the value fits in int64.
    return op.at(key).get<std::int64_t>();
}

std::vector<std::int64_t> block_id_list_argument(const Json& op, const char* key) {
    std::vector<std::int64_t> ids;
    for (const auto& item : op.at(key)) {
        ids.push_back(item.get<std::int64_t>());
    }
    return ids;
}

OpOutcome on_edit_road(EditSession& session, const ProjectLifecycle::Operation& operation) {
    // The result is whatever the lifecycle's apply_operation reports, and no question is left
    // pending.
    return OpOutcome{session.lifecycle().apply_operation(operation), {}};
}

}  // namespace vantrelle
