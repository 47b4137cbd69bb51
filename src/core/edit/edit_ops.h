#pragma once

#include "core/edit/edit_result.h"
#include "core/edit/edit_session.h"
#include "core/timeline/units.h"

#include <QDate>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Named edit operations for scripts (`vantrelle-cli edit`) and the fuzzer. An op is a JSON object
// {"op": NAME, ...arguments}; each runs the very core operation the window's mouse, keys and menus
// call, on the lifecycle's edit road, so an op the window records as one undo step records one.
//
// Each subsystem's ops live in a file of their own that provides one register_…_ops function;
// op_registry.cpp calls every such function from one explicit list. (A static object in a file
// of a static library is dropped by the linker when nothing else in the file is used, and its
// ops would silently be missing.)
namespace vantrelle {

// Questions an op left open for the user, as the window would have asked them.
struct PendingQuestions {
    // Blocks left overlapping others where the window would open the overlap menu.
    std::vector<std::int64_t> overlap;
    // The People board's clone offer, where the window would ask whether to join the blocks.
    std::optional<PendingCloneOffer> clone_offer;

    bool empty() const { return overlap.empty() && !clone_offer; }
    bool operator==(const PendingQuestions&) const = default;
};

struct OpOutcome {
    EditResult result;
    PendingQuestions pending;
};

struct EditOp {
    std::string name;
    std::string usage;    // the op's object, e.g. {"op":"undo"}
    std::string summary;  // one line for --help
    // What is wrong with the op's arguments, nothing when they are valid. Checks the form only;
    // whether named blocks exist is the operation's concern (it refuses).
    std::function<std::optional<std::string>(const Json& op)> validate;
    std::function<OpOutcome(EditSession& session, const Json& op)> run;
};

class EditOpTable {
public:
    // Adds an op; a second op of the same name is a programming error and throws.
    void add(EditOp op);
    const EditOp* find(const std::string& name) const;
    // In the order they were added.
    const std::vector<EditOp>& ops() const { return ops_; }

private:
    std::vector<EditOp> ops_;
};

// Every op of the program.
const EditOpTable& edit_ops();

// The op files. Add a new file's function here and to the list in op_registry.cpp.
void register_session_ops(EditOpTable& table);
void register_dependency_ops(EditOpTable& table);
void register_row_ops(EditOpTable& table);
void register_block_ops(EditOpTable& table);
void register_block_menu_ops(EditOpTable& table);
void register_people_line_ops(EditOpTable& table);
void register_people_ops(EditOpTable& table);
void register_workspace_setup_ops(EditOpTable& table);

// Closes the overlap question a gesture or a paste left open, as closing the menu does: the
// blocks stay where they were dropped and the project is saved like after any change. Every op
// but the answer itself does this first. Returns whether a question was open.
bool dismiss_overlap_question(EditSession& session);

// Closes the People board's open clone offer as the window's question closed without a yes: the
// new block stays on its own, as saved. Every op but the answer itself does this first. Returns
// whether an offer was open.
bool dismiss_clone_offer(EditSession& session);

// One op's line of a run report.
struct OpReport {
    std::string op;
    EditResult result;
    PendingQuestions pending;
};

// {"op", "status", "reason" when refused, "item" when a refusal names the kind of item it is
// about (the reason's placeholder, e.g. "item_team"), "notice" when an applied op could not do
// all it was asked, "pending": {"overlap": [ids]} when it left a question open, with "clone_offer":
// {"block", "candidate", "team", "join": "clone"|"merge"} when that question is the People
// board's clone offer}.
Json op_report_json(const OpReport& report);

// Checks a whole op list before anything runs: a list of objects naming known ops with valid
// arguments. The problem, with the op's index ("op 2: ..."), or nothing.
std::optional<std::string> validate_edit_ops(const Json& ops);

// Runs one valid op.
OpReport run_edit_op(EditSession& session, const Json& op);

// ---- shared by the op files ----

// The first of the checks (run in order, stopping at the first) that finds a problem.
template <typename... Checks>
std::optional<std::string> first_problem(Checks&&... checks) {
    std::optional<std::string> problem;
    ((problem ? void() : void(problem = checks())), ...);
    return problem;
}

// One undoable operation on the session's edit road, as a menu entry or a key runs it.
OpOutcome on_edit_road(EditSession& session, const ProjectLifecycle::Operation& operation);

// "key" must be present; a message when it is missing or of the wrong kind.
std::optional<std::string> check_only_keys(const Json& op, const std::vector<std::string>& keys);
std::optional<std::string> check_block_id(const Json& op, const char* key);
std::optional<std::string> check_block_id_list(const Json& op, const char* key);
std::int64_t block_id_argument(const Json& op, const char* key);
std::vector<std::int64_t> block_id_list_argument(const Json& op, const char* key);
std::optional<std::string> check_text(const Json& op, const char* key);
std::optional<std::string> check_integer(const Json& op, const char* key);
std::optional<std::string> check_date(const Json& op, const char* key);
std::optional<std::string> check_one_of(const Json& op, const char* key,
                                        const std::vector<std::string>& choices);

// A whole number that fits a signed 64-bit integer (JSON numbers may be larger unsigned ones).
bool is_int64(const Json& value);
// An integer argument brought into int range: rows and units beyond it are off the board anyway.
int int_argument(const Json& op, const char* key);
// A date argument that its check already accepted.
QDate date_argument(const Json& op, const char* key);
// The unit under a pointer at the date: a date before or after the timeline counts as its first
// or last unit, as a pointer left or right of it does.
int unit_at_date(const Timeline& timeline, const QDate& date);
OpOutcome refused(const char* reason);

}  // namespace vantrelle
