// vantrelle-cli edit through its real executable, as a script would use it.
#include <gtest/gtest.h>

#include <algorithm>

#include <QFile>
#include <QTemporaryDir>

#include "test_support.h"

namespace {

using vantrelle::test::j;
using vantrelle::test::ProcessRun;
using Json = nlohmann::json;

// Runs the built command-line program at the compile-time path `VANTRELLE_CLI_PATH` and returns
// its exit code, standard output and standard error for the checks below.
ProcessRun run_cli(const QStringList& args) {
    return vantrelle::test::run_process(QStringLiteral(VANTRELLE_CLI_PATH), args);
}

// Substring test used to find an expected message inside stderr or the help text.
bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A project on disk and a place for op lists, outputs and reports.
class EditCli : public ::testing::Test {
protected:
    // Each test gets a fresh temporary folder holding a project with two rows and four blocks,
    // where block 3 depends on block 2 with "Push Back"; an ASSERT failing here stops the test
    // before its body runs.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        project_ = dir_.filePath(QStringLiteral("project.json"));
        ASSERT_TRUE(vantrelle::test::write_file(project_, R"({"row_count": 2, "blocks": [
            {"id": 1, "row": 0, "start": "2026-03-02", "end": "2026-03-06"},
            {"id": 2, "row": 0, "start": "2026-03-09", "end": "2026-03-11"},
            {"id": 3, "row": 1, "start": "2026-03-12", "end": "2026-03-13",
             "depends_on": [{"parent_id": 2, "type": "Push Back"}]},
            {"id": 4, "row": 1, "start": "2026-03-02", "end": "2026-03-03"}]})"));
    }
    // Each call writes a new numbered file (ops1.json, ops2.json, …), so a test that builds
    // several op lists, as the loop over bad cases does, never overwrites one still in use; EXPECT
    // rather than ASSERT because ASSERT can only be used in functions returning void.
    QString ops(const char* json) {
        const QString path = dir_.filePath(QStringLiteral("ops%1.json").arg(++op_files_));
        EXPECT_TRUE(vantrelle::test::write_file(path, json));
        return path;
    }
    QString path(const char* name) { return dir_.filePath(QString::fromLatin1(name)); }
    // nlohmann's parse throws on text that is not JSON, so a missing or broken report fails the
    // test with an exception.
    Json read_json(const QString& file) {
        return Json::parse(vantrelle::test::read_file(file).toStdString());
    }

    QTemporaryDir dir_;
    QString project_;
    int op_files_ = 0;
};

}  // namespace

// An empty op list changes nothing, so the edit command's stdout must match `dump` byte for byte,
// with nothing on stderr.
TEST_F(EditCli, WithoutOpsPrintsExactlyWhatDumpPrints) {
    const ProcessRun dump = run_cli({QStringLiteral("dump"), project_});
    const ProcessRun edit = run_cli({QStringLiteral("edit"), project_, ops("[]")});
    ASSERT_EQ(edit.exit_code, 0) << edit.err;
    EXPECT_EQ(edit.out, dump.out);
    EXPECT_TRUE(edit.err.empty());
}

// The ops are chosen so that each outcome depends on the ones before: the first makes 4 follow 2,
// so the identical second is "unchanged" and making 2 follow 4 would close a cycle; block 1 has no
// dependency to retype; the break is later undone. Refused ops still leave exit code 0.
TEST_F(EditCli, ReportsEachOpsStatusInOrder) {
    const QString report = path("report.json");
    const ProcessRun run =
        run_cli({QStringLiteral("edit"), project_,
                 ops(R"([{"op": "add_dependency", "children": [4], "parent": 2, "type": "From End"},
                 {"op": "add_dependency", "children": [4], "parent": 2, "type": "From End"},
                 {"op": "add_dependency", "children": [2], "parent": 4, "type": "Push Back"},
                 {"op": "set_dependency_type", "ids": [1], "type": "Strict"},
                 {"op": "set_board", "board": "People"},
                 {"op": "break_dependencies", "ids": [2]},
                 {"op": "undo"},
                 {"op": "add_dependency", "children": [1], "parent": 99, "type": "Free"}])"),
                 QStringLiteral("--report"), report});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(read_json(report), j(R"([
        {"op": "add_dependency", "status": "applied"},
        {"op": "add_dependency", "status": "unchanged"},
        {"op": "add_dependency", "status": "refused", "reason": "dependence_cycle_refused"},
        {"op": "set_dependency_type", "status": "unchanged"},
        {"op": "set_board", "status": "applied"},
        {"op": "break_dependencies", "status": "applied"},
        {"op": "undo", "status": "applied"},
        {"op": "add_dependency", "status": "refused", "reason": "no block with id 99"}])"));
    // Without `-o` the final state is printed to stdout in the same JSON form `dump` uses.
    const Json state = Json::parse(run.out);
    EXPECT_EQ(state["board_mode"], "People");
    // The break was undone: 3 and 4 still follow 2; 4 starts the weekday after 2's end.
    EXPECT_EQ(state["blocks"][2]["depends_on"], j(R"([{"parent_id": 2, "type": "Push Back"}])"));
    // Index 3 of "blocks" is block id 4, which gained its "From End" link from the first op.
    EXPECT_EQ(state["blocks"][3]["depends_on"], j(R"([{"parent_id": 2, "type": "From End"}])"));
    // Block 4 keeps its two-day length: it spanned Monday 2 to Tuesday 3 March and now spans
    // Thursday 12 to Friday 13 March.
    EXPECT_EQ(state["blocks"][3]["start"], "2026-03-12");
    EXPECT_EQ(state["blocks"][3]["end"], "2026-03-13");
}

// With `-o` the result goes to the file and stdout stays empty; the written file is then read back
// through `check` and `dump`. "From Begin" on block 1 puts block 4 at block 1's start, 2 March.
TEST_F(EditCli, WritesOutWithTheContainerWriterAndPrintsNothing) {
    const QString out = path("out.vt");
    const ProcessRun run = run_cli(
        {QStringLiteral("edit"), project_,
         ops(R"([{"op": "add_dependency", "children": [4], "parent": 1, "type": "From Begin"}])"),
         QStringLiteral("-o"), out});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(run.out.empty());
    const ProcessRun check = run_cli({QStringLiteral("check"), out});
    EXPECT_EQ(check.out, "ok\n") << check.err;
    const Json state = Json::parse(run_cli({QStringLiteral("dump"), out}).out);
    EXPECT_EQ(state["blocks"][3]["start"], "2026-03-02");
    EXPECT_EQ(state["blocks"][3]["depends_on"], j(R"([{"parent_id": 1, "type": "From Begin"}])"));
    EXPECT_EQ(vantrelle::test::read_file(project_).contains("From Begin"), false)
        << "the input is never written";
}

// In the reader edition, ops that change blocks and `undo` are refused with reason
// "reader_edition", while `set_board` still applies. No project file is written even though `-o`
// is given, and the exit code stays 0.
TEST_F(EditCli, TheReaderRefusesEditsAndWritesNoProject) {
    const QString out = path("out.vt");
    const QString report = path("report.json");
    const ProcessRun run =
        run_cli({QStringLiteral("edit"), project_,
                 ops(R"([{"op": "break_dependencies", "ids": [3]}, {"op": "undo"},
                 {"op": "set_board", "board": "Time Summary"}])"),
                 QStringLiteral("--edition"), QStringLiteral("reader"), QStringLiteral("--report"),
                 report, QStringLiteral("-o"), out});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(read_json(report), j(R"([
        {"op": "break_dependencies", "status": "refused", "reason": "reader_edition"},
        {"op": "undo", "status": "refused", "reason": "reader_edition"},
        {"op": "set_board", "status": "applied"}])"));
}

// Each case must exit 2 with the expected text on stderr, print nothing, and create neither the
// `-o` file nor the report. In "unknown op" the valid `undo` is op 0 (indices start at 0), yet no
// report appears, so the whole list is rejected before any output.
TEST_F(EditCli, BadOpsOrArgumentsExitTwoAndWriteNothing) {
    struct Case {
        const char* name;
        QStringList extra;
        const char* ops;
        const char* message;
    };
    // The "extra" arguments are appended after `-o` and `--report`, so the bad option is the last
    // on the command line.
    const Case cases[] = {
        {"not a list", {}, R"({"op": "undo"})", "not a JSON array"},
        {"not JSON", {}, "[{", "not valid JSON"},
        {"unknown op", {}, R"([{"op": "undo"}, {"op": "fly"}])", "op 1: unknown op"},
        {"bad type",
         {},
         R"([{"op": "set_dependency_type", "ids": [3], "type": "Loose"}])",
         "op 0: set_dependency_type: \"type\""},
        {"bad edition", {QStringLiteral("--edition"), QStringLiteral("viewer")}, "[]", "--edition"},
        {"bad today", {QStringLiteral("--today"), QStringLiteral("2026-13-01")}, "[]", "--today"},
        {"unknown option", {QStringLiteral("--force")}, "[]", "unknown option"},
    };
    for (const auto& c : cases) {
        // Every case uses the same output and report paths, so a file left behind by one case
        // would also fail every later case.
        const QString out = path("out.vt");
        const QString report = path("report.json");
        QStringList args = {
            QStringLiteral("edit"),     project_, ops(c.ops), QStringLiteral("-o"), out,
            QStringLiteral("--report"), report};
        args += c.extra;
        const ProcessRun run = run_cli(args);
        EXPECT_EQ(run.exit_code, 2) << c.name;
        EXPECT_TRUE(has(run.err, c.message)) << c.name << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << c.name;
        EXPECT_FALSE(QFile::exists(out)) << c.name;
        EXPECT_FALSE(QFile::exists(report)) << c.name;
    }
    // An ops file that does not exist is an argument error too: exit code 2.
    const ProcessRun missing_ops = run_cli({QStringLiteral("edit"), project_, path("none.json")});
    EXPECT_EQ(missing_ops.exit_code, 2);
}

// Input that cannot be read as a project, and an input path that does not exist, exit 1 (argument
// errors exit 2) with exactly one line on stderr and no output files.
TEST_F(EditCli, UnreadableInputExitsOneWithOneLineAndWritesNothing) {
    const QString broken = path("broken.vt");
    ASSERT_TRUE(vantrelle::test::write_file(broken, "PK\x03\x04 not a project"));
    for (const QString& input : {broken, path("missing.vt")}) {
        const QString out = path("out.vt");
        const QString report = path("report.json");
        const ProcessRun run =
            run_cli({QStringLiteral("edit"), input, ops("[]"), QStringLiteral("-o"), out,
                     QStringLiteral("--report"), report});
        EXPECT_EQ(run.exit_code, 1) << input.toStdString();
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_FALSE(QFile::exists(out));
        EXPECT_FALSE(QFile::exists(report));
    }
}

// `edit --help` must show each op in the compact `"op":"name"` form, and the top-level help must
// list the `edit IN OPS.json` usage.
TEST_F(EditCli, HelpListsEveryOp) {
    const ProcessRun run = run_cli({QStringLiteral("edit"), QStringLiteral("--help")});
    ASSERT_EQ(run.exit_code, 0);
    for (const char* op :
         {"add_dependency", "set_dependency_type", "break_dependencies", "set_board", "undo"}) {
        EXPECT_TRUE(has(run.out, std::string("\"op\":\"") + op + "\"")) << op;
    }
    EXPECT_TRUE(has(run_cli({QStringLiteral("--help")}).out, "edit IN OPS.json"));
}
