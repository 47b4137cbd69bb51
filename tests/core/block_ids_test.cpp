// Block ids at the top of the 64-bit range: a file that reaches it opens with unique ids, and
// every edit that makes blocks refuses once no id is left rather than repeat one, in the session
// as through `vantrelle-cli edit`.
#include "core/edit/block_edits.h"
#include "core/edit/edit_ops.h"
#include "core/edit/edit_session.h"
#include "core/model/state_json.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "test_support.h"

using namespace vantrelle;
using vantrelle::test::j;

namespace {

constexpr std::int64_t TOP = std::numeric_limits<std::int64_t>::max();

std::vector<std::int64_t> ids_of(const ProjectState& state) {
    std::vector<std::int64_t> ids;
    for (const Block& block : state.blocks) {
        ids.push_back(block.id);
    }
    return ids;
}

bool all_unique(const std::vector<std::int64_t>& ids) {
    return std::set<std::int64_t>(ids.begin(), ids.end()).size() == ids.size();
}

Json block_with_id(const Json& id) {
    Json block = {{"row", 0}, {"start", "2026-03-02"}, {"end", "2026-03-02"}};
    if (!id.is_null()) {
        block["id"] = id;
    }
    return block;
}

// A project whose highest block id is last_id: 0 "plan" holds a long block (1) on Ann's line, 1
// "build" a short one (2), 2 a block of two teams (last_id). Reminders for the default team.
Json project_with_last_id(std::int64_t last_id) {
    Json data = j(R"({"row_count": 3, "rows": [{"topic": "plan"}, {"topic": "build"}, {"topic": ""}],
        "team_tags": ["UI", "API"], "default_team_tags": ["UI"],
        "people_visible_team_tags": ["UI", "API"],
        "devs_list": {"UI": [{"last_name": "Ann", "first_name": "A"}]},
        "team_reminders": {"UI": [{"text": "standup", "stay": true}]},
        "blocks": [
          {"id": 1, "row": 0, "start": "2026-03-02", "end": "2026-03-20", "text": "long",
           "team_tags": ["UI"], "people_assignments": {"UI": {"dev_index": 0, "line_index": 0}}},
          {"id": 2, "row": 1, "start": "2026-03-09", "end": "2026-03-10", "text": "short",
           "team_tags": ["UI"], "people_assignments": {"UI": {"dev_index": 0, "line_index": 1}}}]})");
    Json multi = j(R"({"row": 2, "start": "2026-04-01", "end": "2026-04-02", "text": "multi",
                       "team_tags": ["UI", "API"]})");
    multi["id"] = last_id;
    data["blocks"].push_back(multi);
    return data;
}

// Every edit that gives a new block an id, with what it needs done first.
struct IdMakingEdit {
    const char* name;
    std::vector<Json> before;
    Json op;
};

std::vector<IdMakingEdit> id_making_edits(std::int64_t multi_id) {
    return {
        {"create", {}, j(R"({"op": "create_block", "row": 1, "start": "2026-03-23",
                             "end": "2026-03-24"})")},
        {"People create", {}, j(R"({"op": "people_create_block", "team": "UI", "dev": 0,
                                    "line": 2, "start": "2026-03-23", "end": "2026-03-24"})")},
        {"paste", {j(R"({"op": "copy_blocks", "ids": [2]})")},
         j(R"({"op": "paste", "row": 1, "date": "2026-05-04"})")},
        {"People paste", {j(R"({"op": "people_copy_blocks", "ids": [2]})")},
         j(R"({"op": "people_paste", "team": "UI", "dev": 0, "line": 1, "date": "2026-05-04"})")},
        {"replace", {j(R"({"op": "move_blocks", "ids": [2], "units": 0, "to_row": 0})")},
         j(R"({"op": "resolve_overlap", "choice": "replace"})")},
        {"from reminder", {}, j(R"({"op": "block_from_reminder", "row": 1, "date": "2026-05-04",
                                    "reminder": 0})")},
        {"split a clone", {}, Json{{"op", "split_clone"}, {"id", multi_id}}},
        {"unclone", {}, Json{{"op", "unclone"}, {"ids", {multi_id}}}},
    };
}

}  // namespace

// Repeated and missing ids get fresh ones below the top, never one another block has, wherever
// the counter stands.
TEST(BlockIds, LoadGivesRepeatedAndMissingIdsFreshUniqueIdsBelowTheTop) {
    struct Case {
        const char* what;
        Json next_block_id;
        std::vector<Json> ids;  // null: no id
        std::vector<std::int64_t> expected;
        std::int64_t next;
    };
    const std::vector<Case> cases = {
        {"a repeated id below the top", 7, {3, 3, nullptr}, {3, 8, 7}, 9},
        {"the top repeated", 1, {TOP, TOP}, {TOP, 1}, TOP},
        {"the top, then a missing id", 1, {TOP, nullptr, 1}, {TOP, 2, 1}, TOP},
        {"a missing id, then the top", 1, {nullptr, TOP, nullptr}, {1, TOP, 2}, TOP},
        {"the last id below the top repeated", 1, {TOP - 1, TOP - 1, 1}, {TOP - 1, 2, 1}, TOP},
        {"a counter at the top", TOP, {nullptr, nullptr, 2}, {1, 3, 2}, TOP},
        {"the top and its neighbour", 1, {TOP - 2, TOP, TOP - 2}, {TOP - 2, TOP, 1}, TOP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json data = {{"row_count", 1}, {"next_block_id", c.next_block_id}};
        for (const Json& id : c.ids) {
            data["blocks"].push_back(block_with_id(id));
        }
        const ProjectState state = restore_state(ProjectState{}, data);
        EXPECT_EQ(ids_of(state), c.expected);
        EXPECT_TRUE(all_unique(ids_of(state)));
        EXPECT_EQ(state.next_block_id, c.next);
        // Saved and opened again, the ids stay.
        EXPECT_EQ(ids_of(restore_state(ProjectState{}, serialize_state(state))), c.expected);
    }
}

// Each edit that makes a block: with ids left it applies (so the case reaches the guard), at the
// top it refuses with block_ids_exhausted and changes nothing.
TEST(BlockIds, EveryEditThatMakesBlocksRefusesAtTheTop) {
    for (const bool exhausted : {false, true}) {
        const std::int64_t last_id = exhausted ? TOP - 1 : 3;
        for (const IdMakingEdit& edit : id_making_edits(last_id)) {
            SCOPED_TRACE(std::string(edit.name) + (exhausted ? " at the top" : " with ids left"));
            EditSession session(true, QDate(2026, 3, 2));
            session.open_data(project_with_last_id(last_id));
            for (const Json& op : edit.before) {
                ASSERT_EQ(run_edit_op(session, op).result.status, EditStatus::Applied)
                    << op.dump();
            }
            const Json before = serialize_state(session.state());
            const std::size_t blocks = session.state().blocks.size();
            const OpReport report = run_edit_op(session, edit.op);
            if (exhausted) {
                EXPECT_EQ(report.result, EditResult::refused(BLOCK_IDS_EXHAUSTED_REASON));
                EXPECT_EQ(serialize_state(session.state()), before);
            } else {
                EXPECT_EQ(report.result.status, EditStatus::Applied) << report.result.reason;
                EXPECT_GT(session.state().blocks.size(), blocks);
            }
            EXPECT_TRUE(all_unique(ids_of(session.state())));
        }
    }
}

// The same through the command line: a project at the top of the range refuses every edit that
// would make a block, and the file written keeps unique ids.
TEST(BlockIds, EditsThroughTheCommandLineRefuseAtTheTop) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString project = dir.filePath(QStringLiteral("top.vantrelle.json"));
    ASSERT_TRUE(vantrelle::test::write_file(
        project, QByteArray::fromStdString(project_with_last_id(TOP - 1).dump())));
    Json ops = Json::array();
    Json expected = Json::array();
    for (const IdMakingEdit& edit : id_making_edits(TOP - 1)) {
        for (const Json& op : edit.before) {
            ops.push_back(op);
            expected.push_back({{"op", op["op"]}, {"status", "applied"}});
            if (op["op"] == "move_blocks") {
                expected.back()["pending"] = {{"overlap", {2}}};
            }
        }
        ops.push_back(edit.op);
        expected.push_back(
            {{"op", edit.op["op"]}, {"status", "refused"}, {"reason", "block_ids_exhausted"}});
        // Back to the project as opened before the next edit.
        if (!edit.before.empty() && edit.before.front()["op"] == "move_blocks") {
            ops.push_back({{"op", "undo"}});
            expected.push_back({{"op", "undo"}, {"status", "applied"}});
        }
    }
    const QString ops_file = dir.filePath(QStringLiteral("ops.json"));
    ASSERT_TRUE(vantrelle::test::write_file(ops_file, QByteArray::fromStdString(ops.dump())));
    const QString report = dir.filePath(QStringLiteral("report.json"));
    const QString out = dir.filePath(QStringLiteral("out.vt"));
    const vantrelle::test::ProcessRun run = vantrelle::test::run_process(
        QStringLiteral(VANTRELLE_CLI_PATH),
        {QStringLiteral("edit"), project, ops_file, QStringLiteral("-o"), out,
         QStringLiteral("--report"), report});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(Json::parse(vantrelle::test::read_file(report).toStdString()), expected);
    EditSession reopened(false, QDate(2026, 3, 2));
    std::string error;
    ASSERT_TRUE(reopened.open(out, error)) << error;
    EXPECT_EQ(ids_of(reopened.state()), (std::vector<std::int64_t>{1, 2, TOP - 1}));
}
