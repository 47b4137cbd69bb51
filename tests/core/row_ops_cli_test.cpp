// The row ops of vantrelle-cli edit through the real executable: what a script sees.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "test_support.h"

namespace {

using vantrelle::test::j;
using vantrelle::test::ProcessRun;
using Json = nlohmann::json;

// Rows: 0 G1 (group 1), 1 "a" child, 2 "b" child, 3 "c", 4 "d"; blocks 1 on a, 2 on c (depends on
// 1), 3 on d; next_block_id 10.
const char* const PROJECT = R"({
    "begin_date": "2026-03-02", "end_date": "2026-06-30", "row_count": 5,
    "rows": [{"topic": "G1", "type": "group", "group_id": 1},
             {"topic": "a", "group_id": 1}, {"topic": "b", "group_id": 1},
             {"topic": "c"}, {"topic": "d"}],
    "team_tags": ["UI", "API"], "visible_team_tags": ["UI", "API"],
    "blocks": [{"id": 1, "row": 1, "start": "2026-03-02", "end": "2026-03-06", "text": "alpha"},
               {"id": 2, "row": 3, "start": "2026-03-09", "end": "2026-03-13",
                "depends_on": [{"parent_id": 1, "type": "Free"}]},
               {"id": 3, "row": 4, "start": "2026-03-16", "end": "2026-03-20"}],
    "next_block_id": 10, "next_group_id": 2
})";

// Every test gets a fresh temporary directory holding PROJECT as project.json and runs the real
// executable against it.
class RowOpsCli : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        project_ = dir_.filePath(QStringLiteral("project.json"));
        ASSERT_TRUE(vantrelle::test::write_file(project_, PROJECT));
    }
    // Runs the ops; the printed state and the report.
    std::pair<Json, Json> edit(const std::string& ops, const char* edition = "editor") {
        // The counter gives each call in a test its own ops and report files, so one call cannot
        // read another's report.
        const QString ops_path = dir_.filePath(QStringLiteral("ops%1.json").arg(++files_));
        const QString report = dir_.filePath(QStringLiteral("report%1.json").arg(files_));
        EXPECT_TRUE(vantrelle::test::write_file(ops_path, ops.c_str()));
        const ProcessRun run = vantrelle::test::run_process(
            QStringLiteral(VANTRELLE_CLI_PATH),
            {QStringLiteral("edit"), project_, ops_path, QStringLiteral("--report"), report,
             QStringLiteral("--edition"), QString::fromLatin1(edition)});
        // A failed run leaves the pair empty (null JSON), so callers must check for null before
        // reading it.
        EXPECT_EQ(run.exit_code, 0) << run.err;
        if (run.exit_code != 0) {
            return {};
        }
        // The edited state comes from stdout and the per-op statuses from the report file.
        return {Json::parse(run.out),
                Json::parse(vantrelle::test::read_file(report).toStdString())};
    }
    // Group rows print their topic with "*" when folded. Normal rows add "@id" only when group_id
    // is present and not null, so an empty child of group 1 prints as "@1".
    static std::vector<std::string> topics(const Json& state) {
        std::vector<std::string> result;
        for (const Json& row : state.at("rows")) {
            std::string text = row.at("topic").get<std::string>();
            if (row.value("type", "normal") == "group") {
                text += row.value("folded", false) ? "*" : "";
            } else if (row.contains("group_id") && !row.at("group_id").is_null()) {
                text += "@" + std::to_string(row.at("group_id").get<int>());
            }
            result.push_back(text);
        }
        return result;
    }
    // Each op's status, with ":reason" added when the report gives one, for example
    // "refused:no_such_row".
    static std::vector<std::string> statuses(const Json& report) {
        std::vector<std::string> result;
        for (const Json& line : report) {
            result.push_back(line.at("status").get<std::string>() +
                             (line.contains("reason") ? ":" + line.at("reason").get<std::string>()
                                                      : std::string()));
        }
        return result;
    }

    QTemporaryDir dir_;
    QString project_;
    int files_ = 0;
};

using Topics = std::vector<std::string>;

}  // namespace

TEST_F(RowOpsCli, RowOperationsOneByOne) {
    struct Case {
        const char* ops;
        Topics topics;
        const char* status;
    };
    // Every case expects the original five rows as its starting point, so each run works on the
    // unchanged project file. Dropping d on the group row makes it the first child. Dragging the
    // group row 0 onto d moves the whole group, folded, above d. group_rows names the new group
    // "Group 2" from next_group_id. clear_empty_lines removes b, the only normal row without a
    // block. clear_all leaves one empty row.
    const Case cases[] = {
        {R"([{"op":"add_row"}])", {"G1", "a@1", "b@1", "c", "d", ""}, "applied"},
        {R"([{"op":"insert_row_after","row":1}])", {"G1", "a@1", "@1", "b@1", "c", "d"}, "applied"},
        {R"([{"op":"delete_row","row":3}])", {"G1", "a@1", "b@1", "d"}, "applied"},
        {R"([{"op":"delete_row","row":5}])", {"G1", "a@1", "b@1", "c", "d"}, "refused:no_such_row"},
        {R"([{"op":"move_rows","rows":[4],"target":0}])",
         {"G1", "d@1", "a@1", "b@1", "c"},
         "applied"},
        {R"([{"op":"move_rows","rows":[0],"target":4}])",
         {"c", "G1*", "a@1", "b@1", "d"},
         "applied"},
        {R"([{"op":"move_rows","rows":[3,4],"target":2}])",
         {"G1", "a@1", "c@1", "d@1", "b@1"},
         "applied"},
        {R"([{"op":"group_rows","rows":[2,4]}])",
         {"G1", "a@1", "Group 2", "b@2", "d@2", "c"},
         "applied"},
        {R"([{"op":"ungroup_rows","rows":[1]}])", {"G1", "b@1", "a", "c", "d"}, "applied"},
        {R"([{"op":"toggle_group_fold","row":0,"all":false}])",
         {"G1*", "a@1", "b@1", "c", "d"},
         "applied"},
        {R"([{"op":"toggle_group_fold","row":3}])",
         {"G1", "a@1", "b@1", "c", "d"},
         "refused:not_a_group"},
        {R"([{"op":"set_topic","row":3,"text":"Launch"}])",
         {"G1", "a@1", "b@1", "Launch", "d"},
         "applied"},
        {R"([{"op":"clear_empty_lines"}])", {"G1", "a@1", "c", "d"}, "applied"},
        {R"([{"op":"clear_all"}])", {""}, "applied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ops);
        // Each case runs as its own process on the project file.
        const auto [state, report] = edit(c.ops);
        // A null state means the run failed, and the later checks would have nothing to read.
        ASSERT_FALSE(state.is_null());
        EXPECT_EQ(topics(state), c.topics);
        EXPECT_EQ(statuses(report), std::vector<std::string>{c.status});
    }
}

TEST_F(RowOpsCli, DeleteDropsBlocksAndTheirDependences) {
    // Deleting "a" takes block 1 with it. Block 2 moves from row 3 to row 2 with "c" and loses its
    // dependence on the deleted block 1.
    const auto [state, report] = edit(R"([{"op":"delete_row","row":1}])");
    ASSERT_EQ(state.at("blocks").size(), 2u);
    EXPECT_EQ(state.at("blocks")[0].at("row"), 2);
    EXPECT_TRUE(state.at("blocks")[0].at("depends_on").empty());
    EXPECT_EQ(topics(state), (Topics{"G1", "b@1", "c", "d"}));
}

TEST_F(RowOpsCli, ClearAllKeepsNextBlockId) {
    const auto [state, report] = edit(R"([{"op":"clear_all"}])");
    // The block id counter stays at 10 after every block is gone, and the group counter restarts
    // at 1.
    EXPECT_EQ(state.at("next_block_id"), 10);
    EXPECT_EQ(state.at("next_group_id"), 1);
    EXPECT_TRUE(state.at("blocks").empty());
}

TEST_F(RowOpsCli, ViewOpsAndLineVisibility) {
    // The ops run in order inside one process, and the final undo reverts only the last one, the
    // hide.
    const auto [state, report] = edit(R"([
        {"op":"set_filter","text":"alpha + d"},
        {"op":"set_visible_teams","teams":["API","ghost"]},
        {"op":"set_default_teams","teams":["UI","API"]},
        {"op":"change_line_height","delta":-4},
        {"op":"isolate_rows","rows":[1,3,4]},
        {"op":"hide_rows","rows":[4]},
        {"op":"undo"}])");
    EXPECT_EQ(statuses(report),
              (std::vector<std::string>{"applied", "applied", "applied", "applied", "applied",
                                        "applied", "applied"}));
    EXPECT_EQ(state.at("topic_filter_text"), "alpha + d");
    // "ghost" is not a team tag, so only API stays visible.
    EXPECT_EQ(state.at("topic_visible_team_tags"), j(R"(["API"])"));
    EXPECT_EQ(state.at("default_team_tags"), j(R"(["API", "UI"])"));
    // The project sets no line height, and the result 28 is 4 below the starting height.
    EXPECT_EQ(state.at("topic_line_height"), 28);
    EXPECT_EQ(state.at("topic_isolated_line_rows"), j("[1, 3, 4]"));
    EXPECT_EQ(state.at("topic_hidden_line_rows"), j("[]")) << "the hide was undone";
}

TEST_F(RowOpsCli, ReaderMayViewButNotChangeRows) {
    // The reader edition applies the view ops (fold, isolate, line height, filter) but refuses the
    // ops that change rows or topics.
    const auto [state, report] = edit(R"([
        {"op":"toggle_group_fold","row":0},
        {"op":"isolate_rows","rows":[3]},
        {"op":"change_line_height","delta":4},
        {"op":"set_filter","text":"c"},
        {"op":"add_row"},
        {"op":"set_topic","row":3,"text":"x"},
        {"op":"clear_all"}])",
                                      "reader");
    EXPECT_EQ(statuses(report),
              (std::vector<std::string>{"applied", "applied", "applied", "applied",
                                        "refused:reader_edition", "refused:reader_edition",
                                        "refused:reader_edition"}));
    // The fold was applied, so G1 prints folded.
    EXPECT_EQ(topics(state), (Topics{"G1*", "a@1", "b@1", "c", "d"}));
}

TEST_F(RowOpsCli, BadArgumentsAreNamedAndNothingRuns) {
    // Each file has one malformed op: a missing row, a row given as a string, a non-integer row, a
    // delta of 3, teams not given as a list, all not given as a boolean, and a row on add_row.
    const char* const bad[] = {
        R"([{"op":"delete_row"}])",
        R"([{"op":"delete_row","row":"1"}])",
        R"([{"op":"move_rows","rows":[1.5],"target":0}])",
        R"([{"op":"change_line_height","delta":3}])",
        R"([{"op":"set_visible_teams","teams":"UI"}])",
        R"([{"op":"toggle_group_fold","row":0,"all":"yes"}])",
        R"([{"op":"add_row","row":1}])",
    };
    for (const char* ops : bad) {
        SCOPED_TRACE(ops);
        // The same file is rewritten for each case, and no report path is passed.
        const QString path = dir_.filePath(QStringLiteral("bad.json"));
        ASSERT_TRUE(vantrelle::test::write_file(path, ops));
        const ProcessRun run = vantrelle::test::run_process(
            QStringLiteral(VANTRELLE_CLI_PATH), {QStringLiteral("edit"), project_, path});
        EXPECT_NE(run.exit_code, 0);
        // The error text must name the op by its position in the file, "op 0: ".
        EXPECT_NE(run.err.find("op 0: "), std::string::npos) << run.err;
    }
}
