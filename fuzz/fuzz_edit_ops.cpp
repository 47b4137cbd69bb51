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
#include "core/model/state_json.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace {

using namespace vantrelle;

// Reads the fuzzer's bytes as small numbers; zeros once they run out.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    int below(int bound) {
        if (bound <= 1) {
            return 0;
        }
        const int value = pos_ < size_ ? data_[pos_] : 0;
        ++pos_;
        return value % bound;
    }
    bool done() const { return pos_ >= size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

[[noreturn]] void fail(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "fuzz_edit_ops: %s %s\n", what, detail.c_str());
    std::abort();
}

// Rows 0 and 3 are plain rows, row 1 a group heading row 2; no block starts on the group row.
Json make_project(Bytes& bytes) {
    const int count = 1 + bytes.below(10);
    Json blocks = Json::array();
    static const int normal_rows[] = {0, 2, 3};
    for (int i = 0; i < count; ++i) {
        Json depends = Json::array();
        const int entries = bytes.below(4);
        for (int e = 0; e < entries; ++e) {
            depends.push_back({{"parent_id", 1 + bytes.below(count + 1)},
                               {"type", std::string(DEPENDENCE_TYPES[bytes.below(5)])}});
        }
        const int start = bytes.below(40);
        Json block = {
            {"id", 1 + (bytes.below(8) == 0 ? bytes.below(count) : i)},
            {"row", normal_rows[bytes.below(3)]},
            {"start", QDate(2026, 3, 2).addDays(start).toString(Qt::ISODate).toStdString()},
            {"end",
             QDate(2026, 3, 2).addDays(start + bytes.below(5)).toString(Qt::ISODate).toStdString()},
            {"depends_on", depends}};
        if (bytes.below(3) == 0) {
            block["clone_group_id"] = bytes.below(3);
        }
        if (bytes.below(6) == 0) {
            block["not_available"] = true;
        }
        if (bytes.below(3) == 0) {
            block["team_tags"] = Json::array({"UI", bytes.below(2) == 0 ? "QA" : "Unknown"});
            block["people_assignments"] = {
                {"UI", {{"dev_index", nullptr}, {"line_index", bytes.below(3)}}}};
        }
        blocks.push_back(block);
    }
    Json rows = Json::array({{{"topic", "a"}},
                             {{"topic", "G"}, {"type", "group"}, {"group_id", 1}},
                             {{"topic", "b"}, {"group_id", 1}},
                             {{"topic", "c"}}});
    return {{"begin_date", "2026-03-02"},
            {"end_date", bytes.below(4) == 0 ? "2026-03-20" : "2026-04-30"},
            {"display_mode", bytes.below(3) == 0 ? "weeks" : "days"},
            {"row_count", 4},
            {"rows", rows},
            {"blocks", blocks}};
}

// A row: mostly one of the table's, sometimes just off it.
int some_row(Bytes& bytes) {
    return bytes.below(6) - 1;
}

// A date around the project's range, sometimes just outside it.
std::string some_date(Bytes& bytes) {
    return QDate(2026, 3, 2).addDays(bytes.below(70) - 5).toString(Qt::ISODate).toStdString();
}

Json some_ids(Bytes& bytes, const ProjectState& state) {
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
            ids.push_back(100 + bytes.below(3));
        }
    }
    return ids;
}

std::string some_type(Bytes& bytes) {
    return std::string(DEPENDENCE_TYPES[bytes.below(5)]);
}

using OpMaker = std::function<Json(Bytes&, const ProjectState&)>;

const std::map<std::string, OpMaker>& op_makers() {
    static const std::map<std::string, OpMaker> makers = {
        {"set_board",
         [](Bytes& bytes, const ProjectState&) {
             return Json{{"op", "set_board"},
                         {"board", std::string(board_mode_text(BOARD_MODE_ORDER[bytes.below(3)]))}};
         }},
        {"undo",
         [](Bytes&, const ProjectState&) {
             return Json{{"op", "undo"}};
         }},
        {"add_dependency",
         [](Bytes& bytes, const ProjectState& state) {
             const Json parent = some_ids(bytes, state);
             return Json{{"op", "add_dependency"},
                         {"children", some_ids(bytes, state)},
                         {"parent", parent.empty() ? Json(1) : parent[0]},
                         {"type", some_type(bytes)}};
         }},
        {"set_dependency_type",
         [](Bytes& bytes, const ProjectState& state) {
             return Json{{"op", "set_dependency_type"},
                         {"ids", some_ids(bytes, state)},
                         {"type", some_type(bytes)}};
         }},
        {"break_dependencies",
         [](Bytes& bytes, const ProjectState& state) {
             return Json{{"op", "break_dependencies"}, {"ids", some_ids(bytes, state)}};
         }},
        {"create_block",
         [](Bytes& bytes, const ProjectState&) {
             return Json{{"op", "create_block"},
                         {"row", some_row(bytes)},
                         {"start", some_date(bytes)},
                         {"end", some_date(bytes)}};
         }},
        {"move_blocks",
         [](Bytes& bytes, const ProjectState& state) {
             Json ids = some_ids(bytes, state);
             if (ids.empty()) {
                 ids.push_back(state.blocks.empty() ? 1 : state.blocks.front().id);
             }
             return Json{{"op", "move_blocks"},
                         {"ids", ids},
                         {"units", bytes.below(25) - 12},
                         {"to_row", some_row(bytes)}};
         }},
        {"resize_block",
         [](Bytes& bytes, const ProjectState& state) {
             const Json ids = some_ids(bytes, state);
             return Json{{"op", "resize_block"},
                         {"id", ids.empty() ? Json(1) : ids[0]},
                         {"edge", bytes.below(2) == 0 ? "left" : "right"},
                         {"to", some_date(bytes)}};
         }},
        {"resolve_overlap",
         [](Bytes& bytes, const ProjectState&) {
             static const char* const choices[] = {"replace", "shift_left", "shift_right"};
             return Json{{"op", "resolve_overlap"}, {"choice", choices[bytes.below(3)]}};
         }},
        {"delete_blocks",
         [](Bytes& bytes, const ProjectState& state) {
             return Json{{"op", "delete_blocks"}, {"ids", some_ids(bytes, state)}};
         }},
        {"copy_blocks",
         [](Bytes& bytes, const ProjectState& state) {
             return Json{{"op", "copy_blocks"}, {"ids", some_ids(bytes, state)}};
         }},
        {"paste",
         [](Bytes& bytes, const ProjectState&) {
             return Json{{"op", "paste"}, {"row", some_row(bytes)}, {"date", some_date(bytes)}};
         }},
        {"set_block_text",
         [](Bytes& bytes, const ProjectState& state) {
             static const char* const texts[] = {"", " spaced ", "\xC3\xA9t\xC3\xA9", "x"};
             const Json ids = some_ids(bytes, state);
             return Json{{"op", "set_block_text"},
                         {"id", ids.empty() ? Json(1) : ids[0]},
                         {"text", texts[bytes.below(4)]}};
         }},
    };
    for (const auto& op : edit_ops().ops()) {
        if (makers.count(op.name) == 0) {
            fail("no maker for op", op.name);
        }
    }
    return makers;
}

void check_invariants(const ProjectState& state) {
    std::set<std::int64_t> ids;
    for (const auto& block : state.blocks) {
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
        if (!block.start.isValid() || !block.end.isValid() || block.start > block.end ||
            block.start.year() < 1 || block.end.year() > 9999) {
            fail("unreadable dates on block", std::to_string(block.id));
        }
        std::set<std::int64_t> parents;
        for (const auto& entry : block.depends_on) {
            if (entry.is_external()) {
                continue;
            }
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
    if (serialize_state(restore_state(state, written)) != written) {
        fail("save and restore differ");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes bytes(data, size);
    const auto& makers = op_makers();
    EditSession session(bytes.below(8) != 0, QDate(2026, 3, 2));
    session.open_data(make_project(bytes));
    check_invariants(session.state());

    std::vector<std::string> names;
    for (const auto& op : edit_ops().ops()) {
        names.push_back(op.name);
    }
    for (int step = 0; step < 24 && !bytes.done(); ++step) {
        const std::string& name =
            names[static_cast<std::size_t>(bytes.below(static_cast<int>(names.size())))];
        const Json op = makers.at(name)(bytes, session.state());
        if (const auto problem = validate_edit_ops(Json::array({op}))) {
            fail("a made op is not valid:", *problem);
        }
        const Json before = serialize_state(session.state());
        const std::size_t undo_steps = session.lifecycle().undo_stack().size();
        const OpReport report = run_edit_op(session, op);
        check_invariants(session.state());
        if (report.result.status != EditStatus::Applied &&
            serialize_state(session.state()) != before) {
            fail("an op that was not applied changed the state:", op.dump());
        }
        if (name != "undo" && session.lifecycle().undo_stack().size() > undo_steps) {
            // Undo gives back exactly the state before the op; then the op runs again.
            const Json after = serialize_state(session.state());
            if (!session.lifecycle().undo_last_action()) {
                fail("undo refused after", op.dump());
            }
            if (serialize_state(session.state()) != before) {
                fail("undo did not restore the state before", op.dump());
            }
            run_edit_op(session, op);
            if (serialize_state(session.state()) != after) {
                fail("the op gave another result the second time:", op.dump());
            }
        }
    }
    return 0;
}
