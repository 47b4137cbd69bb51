// Random op sequences through the edit command's op runner on small random projects. After every
// op: the state survives a save and restore unchanged, the dependences hold their invariants, the
// dates stay readable, ids stay unique, no block stands on a group row, and an op that left an
// undo step is undone to exactly the state before it.
//
// Every op of the op table needs a maker below; a new op without one stops the fuzzer at once.
#include "core/dependencies/dependency_list.h"
#include "core/edit/edit_ops.h"
#include "core/edit/edit_session.h"
#include "core/model/constants.h"
#include "core/model/rows.h"
#include "core/model/state_json.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace vantrelle;

// Reads the fuzzer's bytes as small numbers; zeros once they run out.
class Bytes {
public:
    // Reads nothing at construction: the cursor starts at the first byte, and every byte is used
    // at most once, in call order.
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    // Maps the next byte into 0..bound-1 by remainder, so byte 23 with bound 10 gives 3. A byte
    // holds 0..255, so a bound above 256 can never yield its top values.
    int below(int bound) {
        // A bound of 0 or 1 has only one answer, so no byte is used. An input therefore reads
        // differently once a list shrinks to one entry, because the later bytes shift.
        if (bound <= 1) {
            return 0;
        }
        // Past the end the value is 0, so every choice falls back to its first option. That keeps
        // short inputs meaningful and lets the op loop end.
        const int value = pos_ < size_ ? data_[pos_] : 0;
        // The cursor advances even past the end, so done() stays true from then on.
        ++pos_;
        return value % bound;
    }
    // The op loop stops here, so an input never runs more ops than its bytes can steer.
    bool done() const { return pos_ >= size_; }

private:
    // Borrowed from the fuzzer, valid only for the current call of LLVMFuzzerTestOneInput.
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Prints the check that failed, then aborts, so the fuzzer records the input as a crash together
// with the reason.
[[noreturn]] void fail(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "fuzz_edit_ops: %s %s\n", what, detail.c_str());
    std::abort();
}

// Rows for the row ops: ungrouped rows and whole groups (a group row followed by its children),
// some folded, some hidden or isolated.
void add_rows(Bytes& bytes, Json& project) {
    // Rows are built in display order, so a group row is always directly followed by its own
    // children.
    Json rows = Json::array();
    int next_group = 1;
    // Between 2 and 6 pieces. Each piece adds at least one row that is not a group row, which
    // make_project relies on.
    const int pieces = 2 + bytes.below(5);
    for (int piece = 0; piece < pieces; ++piece) {
        // One piece in three becomes a group; the rest are single plain rows.
        if (bytes.below(3) == 0) {
            // Group ids count up from 1, so next_group_id set below is one past the last id used.
            const int id = next_group++;
            rows.push_back({{"topic", "G" + std::to_string(id)},
                            {"type", "group"},
                            {"group_id", id},
                            {"folded", bytes.below(3) == 0}});
            // Each group gets 1 to 3 children, so a group is never empty.
            const int children = 1 + bytes.below(3);
            for (int c = 0; c < children; ++c) {
                // The topic takes the row's index at push time, e.g. "c1" right after a group at
                // row 0. set_filter's "c3" can then match some child.
                rows.push_back({{"topic", "c" + std::to_string(rows.size())}, {"group_id", id}});
            }
        } else {
            rows.push_back({{"topic", bytes.below(2) == 0 ? "plan" : "build"}});
        }
    }
    // row_count is stored beside rows and always equals their number here.
    project["rows"] = rows;
    project["row_count"] = rows.size();
    project["next_group_id"] = next_group;
    // Only UI and API are real teams; the makers also use Ops to reach the paths for unknown
    // teams.
    project["team_tags"] = {"UI", "API"};
    // UI has devs 0 and 1 and API has dev 0. some_dev and the people makers are built around this
    // layout.
    project["devs_list"] = {{"UI", Json::array({{{"last_name", "Ann"}, {"first_name", "A"}},
                                                {{"last_name", "Bob"}, {"first_name", "B"}}})},
                            {"API", Json::array({{{"last_name", "Cid"}}})}};
    // One project in four hides one existing row, picked among all rows including group rows.
    if (bytes.below(4) == 0) {
        project["topic_hidden_line_rows"] = {bytes.below(static_cast<int>(rows.size()))};
    }
    if (bytes.below(4) == 0) {
        // Row 0 is always isolated here. The second entry can be 0 again, which gives a repeated
        // row index.
        project["topic_isolated_line_rows"] = {0, bytes.below(static_cast<int>(rows.size()))};
    }
}

Json make_project(Bytes& bytes) {
    // Every project begins 2026-03-02. One in four ends 2026-03-20, so many generated blocks and
    // dates fall past its end.
    Json project = {{"begin_date", "2026-03-02"},
                    {"end_date", bytes.below(4) == 0 ? "2026-03-20" : "2026-04-30"},
                    {"display_mode", bytes.below(3) == 0 ? "weeks" : "days"}};
    add_rows(bytes, project);
    // No block starts on a group row (every group has a child, so a normal row exists).
    std::vector<int> normal_rows;
    // Group rows are left out, so blocks are only ever placed on rows that can hold them.
    for (std::size_t row = 0; row < project["rows"].size(); ++row) {
        if (project["rows"][row].value("type", "normal") != "group") {
            normal_rows.push_back(static_cast<int>(row));
        }
    }
    // One to ten blocks. Their plain ids run 1..count, which the parent and duplicate picks below
    // refer to.
    const int count = 1 + bytes.below(10);
    Json blocks = Json::array();
    for (int i = 0; i < count; ++i) {
        Json depends = Json::array();
        // Zero to three dependence entries per block. The range 1..count+1 includes one id past
        // the last block and the block's own id.
        const int entries = bytes.below(4);
        for (int e = 0; e < entries; ++e) {
            // A braced list evaluates its elements left to right, so byte reads follow the written
            // order, here parent then type.
            depends.push_back({{"parent_id", 1 + bytes.below(count + 1)},
                               {"type", std::string(DEPENDENCE_TYPES[bytes.below(5)])}});
        }
        // Starts range over 0..39 days after 2026-03-02, i.e. up to 2026-04-10. Ends lie 0..4 days
        // later, up to 2026-04-14, so start never passes end.
        const int start = bytes.below(40);
        Json block = {
            {"id", 1 + (bytes.below(8) == 0 ? bytes.below(count) : i)},
            {"row", normal_rows[static_cast<std::size_t>(
                        bytes.below(static_cast<int>(normal_rows.size())))]},
            {"start", QDate(2026, 3, 2).addDays(start).toString(Qt::ISODate).toStdString()},
            {"end",
             QDate(2026, 3, 2).addDays(start + bytes.below(5)).toString(Qt::ISODate).toStdString()},
            {"depends_on", depends}};
        if (bytes.below(3) == 0) {
            // Valid groups 1 and 2 sit beside values an int or the field may not hold: the 32-bit
            // maximum, a negative, a fraction, a string and a number above 32 bits.
            static const Json GROUPS[] = {1, 2, 2147483647, -1, 1.5, "x", 9000000000LL};
            block["clone_group_id"] = GROUPS[bytes.below(7)];
        }
        if (bytes.below(6) == 0) {
            block["not_available"] = true;
        }
        if (bytes.below(3) == 0) {
            // Half of the tagged blocks name a team the project does not define.
            block["team_tags"] = Json::array({"UI", bytes.below(2) == 0 ? "API" : "Unknown"});
            // Devs 0 and 1 exist, 3 does not (it reads as unassigned); lines sometimes far out.
            const int dev = bytes.below(4);
            // Only the UI team gets an assignment, even when the tags also name another team.
            block["people_assignments"] = {
                {"UI",
                 {{"dev_index", dev == 2 ? Json(nullptr) : Json(dev)},
                  {"line_index", bytes.below(8) == 0 ? 4000000000LL : bytes.below(3)}}}};
        }
        if (bytes.below(4) == 0) {
            block["text"] = "Ship";
        }
        blocks.push_back(block);
    }
    project["blocks"] = blocks;
    // Reminders for the empty-cell menu: one that stays, one used up, one blank; a single
    // default team so the Topics board offers them.
    if (bytes.below(2) == 0) {
        // The three reminders cover a kept entry, a used-up one with padded text and a blank one.
        // block_from_reminder's index -1..2 reaches each of them and one out of range.
        project["team_reminders"] = {{"UI",
                                      {{{"text", "standup"}, {"stay", true}},
                                       {{"text", " review "}, {"stay", false}},
                                       {{"text", " "}, {"stay", false}}}}};
        // Sometimes only UI is the default team. The existing comment ties that to the Topics
        // board offering reminders.
        project["default_team_tags"] = bytes.below(3) == 0 ? Json{"UI", "API"} : Json{"UI"};
    }
    return project;
}

// A date around the project's range, sometimes just outside it.
std::string some_date(Bytes& bytes) {
    // The offset runs -5..64 days, i.e. 2026-02-25 through 2026-05-05. This covers dates before
    // the begin date and after either end date.
    return QDate(2026, 3, 2).addDays(bytes.below(70) - 5).toString(Qt::ISODate).toStdString();
}

Json some_ids(Bytes& bytes, const ProjectState& state) {
    // The result may be empty, since count can be 0. Callers that need one id fall back to 1 or to
    // the first block.
    Json ids = Json::array();
    const int count = bytes.below(4);
    for (int i = 0; i < count; ++i) {
        // Mostly existing blocks, sometimes an id that names none.
        if (!state.blocks.empty() && bytes.below(6) != 0) {
            ids.push_back(state
                              .blocks[static_cast<std::size_t>(
                                  bytes.below(static_cast<int>(state.blocks.size())))]
                              .id);
        } else {
            // These ids lie above the ones make_project gives out, though blocks created later in
            // a run may reach them.
            ids.push_back(100 + bytes.below(3));
        }
    }
    return ids;
}

std::string some_type(Bytes& bytes) {
    // Drawn from the same table as the generated dependences, so every dependence type is reached.
    return std::string(DEPENDENCE_TYPES[bytes.below(5)]);
}

// A row index: mostly an existing row, sometimes one past the end or negative.
int some_row(Bytes& bytes, const ProjectState& state) {
    // Read from the current state, so rows added or deleted by earlier ops change the range.
    const int count = static_cast<int>(state.rows.size());
    // With 3 rows the pick is 0..4: 0..2 are rows, 3 is one past the end and 4 becomes -1.
    const int pick = bytes.below(count + 2);
    return pick <= count ? pick : -1;
}

Json some_rows(Bytes& bytes, const ProjectState& state) {
    Json rows = Json::array();
    // One to four row indexes, which may repeat or be out of range.
    const int count = 1 + bytes.below(4);
    for (int i = 0; i < count; ++i) {
        rows.push_back(some_row(bytes, state));
    }
    return rows;
}

Json some_teams(Bytes& bytes) {
    // Ops is not a team of the generated project, so some picks name an unknown team.
    static const char* const TEAMS[] = {"UI", "API", "Ops"};
    Json teams = Json::array();
    // Zero to three teams, possibly repeated; an empty list is also sent.
    const int count = bytes.below(4);
    for (int i = 0; i < count; ++i) {
        teams.push_back(TEAMS[bytes.below(3)]);
    }
    return teams;
}

// A team of the project, sometimes one it does not have.
std::string some_team(Bytes& bytes) {
    static const char* const TEAMS[] = {"UI", "API", "Ops"};
    // Same table and odds as some_teams: one pick in three names a team the project lacks, unless
    // an earlier op added it.
    return TEAMS[bytes.below(3)];
}

// A dev index of the UI team's two devs, the unassigned lines (null) or one past the list.
Json some_dev(Bytes& bytes) {
    // 0 and 1 are UI's devs, 2 is one past the list and 3 stands for the unassigned lines.
    const int pick = bytes.below(4);
    return pick == 3 ? Json(nullptr) : Json(pick);
}

Json some_id(Bytes& bytes, const ProjectState& state) {
    // Uses some_ids for its odds, so most picks are real blocks. An empty pick gives 1, which may
    // or may not exist.
    Json ids = some_ids(bytes, state);
    return ids.empty() ? Json(1) : ids.front();
}

using OpMaker = std::function<Json(Bytes&, const ProjectState&)>;

const std::map<std::string, OpMaker>& op_makers() {
    // Built once and keyed by op name. Each maker receives the bytes and the current state and
    // returns one op object for run_edit_op.
    static const std::map<std::string, OpMaker> makers = {
        {"set_board",
         [](Bytes& bytes, const ProjectState&) {
             // The mode is one of the first three entries of BOARD_MODE_ORDER, written in its text
             // form.
             return Json{{"op", "set_board"},
                         {"board", std::string(board_mode_text(BOARD_MODE_ORDER[bytes.below(3)]))}};
         }},
        {"undo",
         [](Bytes&, const ProjectState&) {
             // Undo is run as an op too, so undo after undo and undo with an empty stack are
             // exercised.
             return Json{{"op", "undo"}};
         }},
        {"add_dependency",
         [](Bytes& bytes, const ProjectState& state) {
             // The parent is drawn before the children, so its bytes come first. The children may
             // include the parent itself or ids that name no block.
             const Json parent = some_ids(bytes, state);
             return Json{{"op", "add_dependency"},
                         {"children", some_ids(bytes, state)},
                         {"parent", parent.empty() ? Json(1) : parent[0]},
                         {"type", some_type(bytes)}};
         }},
        {"set_dependency_type",
         [](Bytes& bytes, const ProjectState& state) {
             // An empty id list is sent too, so ops on nothing are covered.
             return Json{{"op", "set_dependency_type"},
                         {"ids", some_ids(bytes, state)},
                         {"type", some_type(bytes)}};
         }},
        {"break_dependencies",
         [](Bytes& bytes, const ProjectState& state) {
             return Json{{"op", "break_dependencies"}, {"ids", some_ids(bytes, state)}};
         }},
        {"create_block",
         [](Bytes& bytes, const ProjectState& state) {
             // Start and end are drawn independently, so the end can fall before the start.
             return Json{{"op", "create_block"},
                         {"row", some_row(bytes, state)},
                         {"start", some_date(bytes)},
                         {"end", some_date(bytes)}};
         }},
        {"move_blocks",
         [](Bytes& bytes, const ProjectState& state) {
             // move_blocks always carries at least one id, falling back to the first block or to
             // id 1 when there are no blocks.
             Json ids = some_ids(bytes, state);
             if (ids.empty()) {
                 ids.push_back(state.blocks.empty() ? 1 : state.blocks.front().id);
             }
             // Units run -12..12, so moves can push blocks well before the begin date or after the
             // end date.
             return Json{{"op", "move_blocks"},
                         {"ids", ids},
                         {"units", bytes.below(25) - 12},
                         {"to_row", some_row(bytes, state)}};
         }},
        {"resize_block",
         [](Bytes& bytes, const ProjectState& state) {
             const Json ids = some_ids(bytes, state);
             // Takes the first drawn id or 1. The date may move the edge past the other edge.
             return Json{{"op", "resize_block"},
                         {"id", ids.empty() ? Json(1) : ids[0]},
                         {"edge", bytes.below(2) == 0 ? "left" : "right"},
                         {"to", some_date(bytes)}};
         }},
        {"resolve_overlap",
         [](Bytes& bytes, const ProjectState&) {
             // Sent whether or not an overlap is pending, so answering with nothing to resolve is
             // covered.
             static const char* const choices[] = {"replace", "shift_left", "shift_right"};
             return Json{{"op", "resolve_overlap"}, {"choice", choices[bytes.below(3)]}};
         }},
        {"delete_blocks",
         [](Bytes& bytes, const ProjectState& state) {
             return Json{{"op", "delete_blocks"}, {"ids", some_ids(bytes, state)}};
         }},
        {"copy_blocks",
         [](Bytes& bytes, const ProjectState& state) {
             // Copy fills the clipboard that a later paste op reads, so the two only interact
             // across steps.
             return Json{{"op", "copy_blocks"}, {"ids", some_ids(bytes, state)}};
         }},
        {"paste",
         [](Bytes& bytes, const ProjectState& state) {
             // The target row may be a group row, one past the end or -1.
             return Json{
                 {"op", "paste"}, {"row", some_row(bytes, state)}, {"date", some_date(bytes)}};
         }},
        {"set_block_text",
         [](Bytes& bytes, const ProjectState& state) {
             // The texts include an empty one, one with edge spaces and a non-ASCII UTF-8 one.
             static const char* const texts[] = {"", " spaced ", "\xC3\xA9t\xC3\xA9", "x"};
             const Json ids = some_ids(bytes, state);
             return Json{{"op", "set_block_text"},
                         {"id", ids.empty() ? Json(1) : ids[0]},
                         {"text", texts[bytes.below(4)]}};
         }},
        {"add_row",
         [](Bytes&, const ProjectState&) {
             // Takes no arguments, so it uses no bytes.
             return Json{{"op", "add_row"}};
         }},
        {"insert_row_after",
         [](Bytes& bytes, const ProjectState& state) {
             // The row may be out of range in either direction.
             return Json{{"op", "insert_row_after"}, {"row", some_row(bytes, state)}};
         }},
        {"delete_row",
         [](Bytes& bytes, const ProjectState& state) {
             return Json{{"op", "delete_row"}, {"row", some_row(bytes, state)}};
         }},
        {"move_rows",
         [](Bytes& bytes, const ProjectState& state) {
             // The target is drawn after the moved rows, so it may also be one of them.
             return Json{{"op", "move_rows"},
                         {"rows", some_rows(bytes, state)},
                         {"target", some_row(bytes, state)}};
         }},
        {"group_rows",
         [](Bytes& bytes, const ProjectState& state) {
             // The picked rows may already belong to groups, be group rows themselves or be out of
             // range.
             return Json{{"op", "group_rows"}, {"rows", some_rows(bytes, state)}};
         }},
        {"ungroup_rows",
         [](Bytes& bytes, const ProjectState& state) {
             return Json{{"op", "ungroup_rows"}, {"rows", some_rows(bytes, state)}};
         }},
        {"toggle_group_fold",
         [](Bytes& bytes, const ProjectState& state) {
             // all picks between toggling one group and every group, with even odds.
             return Json{{"op", "toggle_group_fold"},
                         {"row", some_row(bytes, state)},
                         {"all", bytes.below(2) == 0}};
         }},
        {"isolate_rows",
         [](Bytes& bytes, const ProjectState& state) {
             // Isolation and hiding start from the row lists that add_rows may already have set.
             return Json{{"op", "isolate_rows"}, {"rows", some_rows(bytes, state)}};
         }},
        {"hide_rows",
         [](Bytes& bytes, const ProjectState& state) {
             return Json{{"op", "hide_rows"}, {"rows", some_rows(bytes, state)}};
         }},
        {"show_all_lines",
         [](Bytes&, const ProjectState&) {
             // The next three ops take no arguments and use no bytes.
             return Json{{"op", "show_all_lines"}};
         }},
        {"clear_empty_lines",
         [](Bytes&, const ProjectState&) {
             return Json{{"op", "clear_empty_lines"}};
         }},
        {"clear_all",
         [](Bytes&, const ProjectState&) {
             return Json{{"op", "clear_all"}};
         }},
        {"set_filter",
         [](Bytes& bytes, const ProjectState&) {
             // The filters include an empty one, a single topic, a group and topic joined by +, a
             // bare separator and a child topic.
             static const char* const FILTERS[] = {"", "plan", "G1+build", " + ", "c3"};
             return Json{{"op", "set_filter"}, {"text", FILTERS[bytes.below(5)]}};
         }},
        {"set_visible_teams",
         [](Bytes& bytes, const ProjectState&) {
             // An empty list or one naming Ops is sent too.
             return Json{{"op", "set_visible_teams"}, {"teams", some_teams(bytes)}};
         }},
        {"set_default_teams",
         [](Bytes& bytes, const ProjectState&) {
             return Json{{"op", "set_default_teams"}, {"teams", some_teams(bytes)}};
         }},
        {"change_line_height",
         [](Bytes& bytes, const ProjectState&) {
             // The line height only ever moves by 4 either way, so repeated ops walk it up or down
             // in steps.
             return Json{{"op", "change_line_height"}, {"delta", bytes.below(2) == 0 ? 4 : -4}};
         }},
        {"set_team_tags",
         [](Bytes& bytes, const ProjectState& state) {
             // Sets the tags of the picked blocks, possibly to none or to unknown teams.
             return Json{{"op", "set_team_tags"},
                         {"ids", some_ids(bytes, state)},
                         {"tags", some_teams(bytes)}};
         }},
        {"toggle_team_tag",
         [](Bytes& bytes, const ProjectState& state) {
             static const char* const TEAMS[] = {"UI", "API", "Ops"};
             // One tag is switched on the picked blocks, possibly Ops, which the project lacks.
             return Json{{"op", "toggle_team_tag"},
                         {"ids", some_ids(bytes, state)},
                         {"tag", TEAMS[bytes.below(3)]}};
         }},
        {"set_color",
         [](Bytes& bytes, const ProjectState& state) {
             // Two valid forms, one with non-hex digits and one named color.
             static const char* const COLORS[] = {"#4f7fa8", "same_as_team", "#GGGGGG", "red"};
             return Json{{"op", "set_color"},
                         {"ids", some_ids(bytes, state)},
                         {"color", COLORS[bytes.below(4)]}};
         }},
        {"set_link",
         [](Bytes& bytes, const ProjectState& state) {
             // The links cover a bare host with path, query and fragment, an uppercase scheme, a
             // port, mail and script schemes, a Windows path and a user part.
             static const char* const LINKS[] = {"",
                                                 "Example.com/a?b#c",
                                                 "HTTPS://x.org",
                                                 "host:8080/x",
                                                 "mailto:a@b.c",
                                                 "javascript:alert(1)",
                                                 "C:\\temp\\x.exe",
                                                 "https://user@host"};
             return Json{{"op", "set_link"},
                         {"ids", some_ids(bytes, state)},
                         {"link", LINKS[bytes.below(8)]}};
         }},
        {"block_from_reminder",
         [](Bytes& bytes, const ProjectState& state) {
             // reminder runs -1..2, matching the three reminders make_project may add.
             return Json{{"op", "block_from_reminder"},
                         {"row", some_row(bytes, state)},
                         {"date", some_date(bytes)},
                         {"reminder", bytes.below(4) - 1}};
         }},
        {"set_topic",
         [](Bytes& bytes, const ProjectState& state) {
             // The second text holds a newline, which a single-line topic would need to handle.
             return Json{{"op", "set_topic"},
                         {"row", some_row(bytes, state)},
                         {"text", bytes.below(2) == 0 ? "renamed" : "two\nlines"}};
         }},
        {"add_dev_line",
         [](Bytes& bytes, const ProjectState&) {
             static const char* const TEAMS[] = {"UI", "API", "Ops"};
             // The dev is null one time in four, otherwise 0..2. Here 2 is one past UI's list, and
             // API has only dev 0.
             return Json{{"op", "add_dev_line"},
                         {"team", TEAMS[bytes.below(3)]},
                         {"dev", bytes.below(4) == 0 ? Json(nullptr) : Json(bytes.below(3))}};
         }},
        {"delete_dev_line",
         [](Bytes& bytes, const ProjectState&) {
             static const char* const TEAMS[] = {"UI", "API", "Ops"};
             // The line runs -1..1, so a negative line index is sent too.
             return Json{{"op", "delete_dev_line"},
                         {"team", TEAMS[bytes.below(3)]},
                         {"dev", bytes.below(4) == 0 ? Json(nullptr) : Json(bytes.below(3))},
                         {"line", bytes.below(3) - 1}};
         }},
        {"people_create_block",
         [](Bytes& bytes, const ProjectState&) {
             // Like create_block, the end may come before the start, and the team may be Ops.
             return Json{{"op", "people_create_block"}, {"team", some_team(bytes)},
                         {"dev", some_dev(bytes)},      {"line", bytes.below(3)},
                         {"start", some_date(bytes)},   {"end", some_date(bytes)}};
         }},
        {"people_move_blocks",
         [](Bytes& bytes, const ProjectState& state) {
             // people_move_blocks also insists on one id. A second empty draw resolves to id 1
             // through some_id.
             Json ids = some_ids(bytes, state);
             if (ids.empty()) {
                 ids.push_back(some_id(bytes, state));
             }
             // Units run -4..4, with a new team, dev and line for the target.
             return Json{{"op", "people_move_blocks"},  {"ids", ids},
                         {"units", bytes.below(9) - 4}, {"team", some_team(bytes)},
                         {"dev", some_dev(bytes)},      {"line", bytes.below(3)}};
         }},
        {"people_resize_block",
         [](Bytes& bytes, const ProjectState& state) {
             // The team is added only half the time, so both the form with a team and the form
             // without are covered.
             Json op = {{"op", "people_resize_block"},
                        {"id", some_id(bytes, state)},
                        {"edge", bytes.below(2) == 0 ? "left" : "right"},
                        {"to", some_date(bytes)}};
             if (bytes.below(2) == 0) {
                 op["team"] = some_team(bytes);
             }
             return op;
         }},
        {"assign_to",
         [](Bytes& bytes, const ProjectState& state) {
             // The dev runs 0..2, so index 2 is past every team's list.
             return Json{{"op", "assign_to"},
                         {"ids", some_ids(bytes, state)},
                         {"team", some_team(bytes)},
                         {"dev", bytes.below(3)}};
         }},
        {"unassign",
         [](Bytes& bytes, const ProjectState& state) {
             // A null team stands for the form without a team, sent half the time.
             return Json{{"op", "unassign"},
                         {"ids", some_ids(bytes, state)},
                         {"team", bytes.below(2) == 0 ? Json(nullptr) : Json(some_team(bytes))}};
         }},
        {"set_not_available",
         [](Bytes& bytes, const ProjectState& state) {
             // The three not-available ops work on the flag that make_project sets on one block in
             // six.
             return Json{{"op", "set_not_available"}, {"ids", some_ids(bytes, state)}};
         }},
        {"extend_not_available",
         [](Bytes& bytes, const ProjectState& state) {
             // Stretches one block to the begin or to the end of the project.
             return Json{{"op", "extend_not_available"},
                         {"id", some_id(bytes, state)},
                         {"to", bytes.below(2) == 0 ? "begin" : "end"}};
         }},
        {"clear_not_available",
         [](Bytes& bytes, const ProjectState& state) {
             return Json{{"op", "clear_not_available"}, {"ids", some_ids(bytes, state)}};
         }},
        {"answer_clone_offer",
         [](Bytes& bytes, const ProjectState&) {
             // Sent whether or not a clone offer is pending.
             static const char* const choices[] = {"clone", "merge", "no"};
             return Json{{"op", "answer_clone_offer"}, {"choice", choices[bytes.below(3)]}};
         }},
        {"split_clone",
         [](Bytes& bytes, const ProjectState& state) {
             // The team is optional here, as in people_resize_block and unclone.
             Json op = {{"op", "split_clone"}, {"id", some_id(bytes, state)}};
             if (bytes.below(2) == 0) {
                 op["team"] = some_team(bytes);
             }
             return op;
         }},
        {"unclone",
         [](Bytes& bytes, const ProjectState& state) {
             // The picked blocks may or may not carry a clone_group_id from make_project.
             Json op = {{"op", "unclone"}, {"ids", some_ids(bytes, state)}};
             if (bytes.below(2) == 0) {
                 op["team"] = some_team(bytes);
             }
             return op;
         }},
        {"people_copy_blocks",
         [](Bytes& bytes, const ProjectState& state) {
             // Fills the clipboard read by people_paste, which a later step may run.
             return Json{{"op", "people_copy_blocks"}, {"ids", some_ids(bytes, state)}};
         }},
        {"people_paste",
         [](Bytes& bytes, const ProjectState&) {
             // The target dev and line follow the same ranges as people_create_block.
             return Json{{"op", "people_paste"},
                         {"team", some_team(bytes)},
                         {"dev", some_dev(bytes)},
                         {"line", bytes.below(3)},
                         {"date", some_date(bytes)}};
         }},
        {"people_edit_block",
         [](Bytes& bytes, const ProjectState& state) {
             // The texts and topics include trailing spaces, case changes, empty values and a
             // topic no row has.
             static const char* const TEXTS[] = {"Ship", "ship ", "", "other"};
             static const char* const TOPICS[] = {"plan", "build", "", "New"};
             return Json{{"op", "people_edit_block"},
                         {"id", some_id(bytes, state)},
                         {"team", some_team(bytes)},
                         {"text", TEXTS[bytes.below(4)]},
                         {"topic", TOPICS[bytes.below(4)]}};
         }},
        {"set_team_setup",
         [](Bytes& bytes, const ProjectState& state) {
             // Rows keep, rename, swap or drop the project's teams and add new ones; names
             // repeat or are blank, colors are sometimes not colors.
             static const char* const NAMES[] = {"UI", "API", "Ops", " UI ", "", "Web"};
             // Two valid colors, a named one and an empty one.
             static const char* const COLORS[] = {"#4f7fa8", "#b64f4f", "red", ""};
             Json teams = Json::array();
             // Zero to four rows, so an empty setup that drops every team is sent too.
             const int count = bytes.below(5);
             for (int i = 0; i < count; ++i) {
                 Json row = {{"name", NAMES[bytes.below(6)]}, {"color", COLORS[bytes.below(4)]}};
                 // The two picks past the list give a null was, which stands for a new team.
                 const int was = bytes.below(static_cast<int>(state.team_tags.size()) + 2);
                 row["was"] = was < static_cast<int>(state.team_tags.size())
                                  ? Json(state.team_tags[static_cast<std::size_t>(was)])
                                  : Json(nullptr);
                 // Names are drawn independently of was, so one setup row can rename a team to the
                 // name another row keeps.
                 teams.push_back(row);
             }
             return Json{{"op", "set_team_setup"}, {"teams", teams}};
         }},
        {"set_devs_list",
         [](Bytes& bytes, const ProjectState&) {
             // The names include a lowercase variant with spaces and a blank one.
             static const char* const LAST[] = {"Ann", "Bob", "Cid", " ann ", ""};
             Json devs_list = Json::object();
             // Only these three teams are considered, so any other team in the project is always
             // left out of the list.
             for (const char* team : {"UI", "API", "Ops"}) {
                 const int count = bytes.below(4);
                 // A count of 3 drops the team, so each team keeps 0..2 devs or is omitted, with
                 // even odds.
                 if (count == 3) {
                     continue;  // the team left out loses its devs
                 }
                 Json devs = Json::array();
                 for (int i = 0; i < count; ++i) {
                     // Every dev gets an empty image path.
                     devs.push_back({{"last_name", LAST[bytes.below(5)]},
                                     {"first_name", bytes.below(2) == 0 ? "A" : "B"},
                                     {"image_path", ""}});
                 }
                 // A team entered with count 0 maps to an empty list, which is different from
                 // being left out.
                 devs_list[team] = devs;
             }
             return Json{{"op", "set_devs_list"}, {"devs_list", devs_list}};
         }},
        {"set_key_dates",
         [](Bytes& bytes, const ProjectState&) {
             // The texts include a case and space variant of Alpha and a blank one; the last color
             // is not a color.
             static const char* const TEXTS[] = {"Alpha", " alpha ", "", "Beta"};
             static const char* const COLORS[] = {"#b64f4f", "#d8bf5a", "nope"};
             Json key_dates = Json::array();
             // Zero to three key dates, which may repeat and may fall outside the project range.
             const int count = bytes.below(4);
             for (int i = 0; i < count; ++i) {
                 key_dates.push_back({{"text", TEXTS[bytes.below(4)]},
                                      {"date", some_date(bytes)},
                                      {"color", COLORS[bytes.below(3)]}});
             }
             return Json{{"op", "set_key_dates"}, {"key_dates", key_dates}};
         }},
        {"set_team_reminders",
         [](Bytes& bytes, const ProjectState&) {
             Json reminders = Json::object();
             // UI exists and Ops does not, so reminders are set for an unknown team too.
             for (const char* team : {"UI", "Ops"}) {
                 const int count = bytes.below(3);
                 Json list = Json::array();
                 for (int i = 0; i < count; ++i) {
                     // One entry in three is a bare string rather than an object with text and
                     // stay.
                     list.push_back(bytes.below(3) == 0
                                        ? Json("plain")
                                        : Json{{"text", "review"}, {"stay", bytes.below(2) == 0}});
                 }
                 reminders[team] = list;
             }
             return Json{{"op", "set_team_reminders"}, {"team_reminders", reminders}};
         }},
        {"import_dev_photo",
         [](Bytes& bytes, const ProjectState&) {
             // Data opened without a file has no photo folder: always refused here.
             return Json{{"op", "import_dev_photo"},
                         {"team", some_team(bytes)},
                         {"dev", bytes.below(3)},
                         {"path", "/nonexistent/photo.png"}};
         }},
    };
    // Every op in the table must have a maker, or the first input fails at once. Extra makers with
    // no matching op are never checked.
    for (const auto& op : edit_ops().ops()) {
        if (makers.count(op.name) == 0) {
            fail("no maker for op", op.name);
        }
    }
    return makers;
}

void check_invariants(const ProjectState& state) {
    // check_row_groups_whole returns a description when a group is broken and nothing otherwise.
    if (const auto fault = check_row_groups_whole(state)) {
        fail("groups not whole:", *fault);
    }
    for (const auto& block : state.blocks) {
        // This runs before the id loop, so a block off the rows is reported with this message
        // first.
        if (block.row < 0 || block.row >= static_cast<int>(state.rows.size())) {
            fail("a block on no row:", std::to_string(block.id));
        }
    }
    // Filled by the first full pass, so the dependence checks below can accept parents that come
    // later in the list.
    std::set<std::int64_t> ids;
    for (const auto& block : state.blocks) {
        // insert reports false on a repeat, which catches two blocks sharing an id.
        if (!ids.insert(block.id).second) {
            fail("repeated block id", std::to_string(block.id));
        }
        // No block starts on the group row, and no edit may put one there.
        if (block.row < 0 || block.row >= static_cast<int>(state.rows.size()) ||
            state.rows[static_cast<std::size_t>(block.row)].is_group) {
            fail("block on a group row or off the rows", std::to_string(block.id));
        }
    }
    for (const auto& block : state.blocks) {
        // Start must not pass end, and both must stay within years 1..9999 so the ISO date text
        // stays readable.
        if (!block.start.isValid() || !block.end.isValid() || block.start > block.end ||
            block.start.year() < 1 || block.end.year() > 9999) {
            fail("unreadable dates on block", std::to_string(block.id));
        }
        std::set<std::int64_t> parents;
        for (const auto& entry : block.depends_on) {
            // External entries carry no parent inside the project and are skipped by the checks
            // below.
            if (entry.is_external()) {
                continue;
            }
            // parents is reset for each block, so two blocks may share a parent but one block may
            // not list it twice.
            if (!parents.insert(entry.parent_id).second) {
                fail("two entries on one parent in block", std::to_string(block.id));
            }
            if (entry.parent_id == block.id || ids.count(entry.parent_id) == 0) {
                fail("entry on itself or on a missing block in block", std::to_string(block.id));
            }
        }
    }
    // What is saved reads back to the same state.
    const Json written = serialize_state(state);
    // Compares the serialized form on both sides, so only what serialize_state writes is checked.
    if (serialize_state(restore_state(state, written)) != written) {
        fail("save and restore differ");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One cursor serves the session flag, the project and every op, so the whole run is determined
    // by the input.
    Bytes bytes(data, size);
    // Called before any op runs, so a missing maker stops the fuzzer on its first input.
    const auto& makers = op_makers();
    // Seven inputs in eight pass true as the session's first argument. The session's date matches
    // the project's begin date.
    EditSession session(bytes.below(8) != 0, QDate(2026, 3, 2));
    session.open_data(make_project(bytes));
    // The opened project must already satisfy every invariant, including unique ids, although
    // make_project can produce repeats.
    check_invariants(session.state());

    std::vector<std::string> names;
    // Names follow the op table's order, so each byte value selects the same op on every run.
    for (const auto& op : edit_ops().ops()) {
        names.push_back(op.name);
    }
    // At most 24 ops per input; the loop ends early once the bytes are used up.
    for (int step = 0; step < 24 && !bytes.done(); ++step) {
        const std::string& name =
            names[static_cast<std::size_t>(bytes.below(static_cast<int>(names.size())))];
        // The maker sees the state as it is now, so it picks ids and rows left by earlier ops.
        const Json op = makers.at(name)(bytes, session.state());
        // A made op must pass the same validation as any op list, so the maker and the runner
        // agree on each op's shape.
        if (const auto problem = validate_edit_ops(Json::array({op}))) {
            fail("a made op is not valid:", *problem);
        }
        // These three snapshots are taken before the op, for the comparisons after it.
        const Json before = serialize_state(session.state());
        const std::size_t undo_steps = session.lifecycle().undo_stack().size();
        const std::int64_t next_id = session.state().next_block_id;
        // Only the report's status is inspected below.
        const OpReport report = run_edit_op(session, op);
        check_invariants(session.state());
        // Only undo may lower the next block id, by restoring an earlier state.
        if (name != "undo" && session.state().next_block_id < next_id) {
            fail("a block id would be given twice after", op.dump());
        }
        // An op that was not applied must leave the state exactly as it found it.
        if (report.result.status != EditStatus::Applied &&
            serialize_state(session.state()) != before) {
            fail("an op that was not applied changed the state:", op.dump());
        }
        // Any op that pushed an undo step is checked. Undo itself is excluded, since it changes
        // the stack in the other direction.
        if (name != "undo" && session.lifecycle().undo_stack().size() > undo_steps) {
            // Undo gives back exactly the state before the op; then the op runs again.
            const Json after = serialize_state(session.state());
            // Undo must succeed right after a step was pushed.
            if (!session.lifecycle().undo_last_action()) {
                fail("undo refused after", op.dump());
            }
            if (serialize_state(session.state()) != before) {
                fail("undo did not restore the state before", op.dump());
            }
            // The report of the second run is discarded; only the resulting state is compared with
            // the first result.
            run_edit_op(session, op);
            if (serialize_state(session.state()) != after) {
                fail("the op gave another result the second time:", op.dump());
            }
        }
    }
    // Every check failure aborts inside fail, so reaching this line means the input passed.
    return 0;
}
