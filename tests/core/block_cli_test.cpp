// The block ops of vantrelle-cli edit through the real executable, as a script would use them,
// and the overlap question as the session keeps it.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/edit/block_edits.h"
#include "core/edit/edit_ops.h"
#include "core/edit/edit_session.h"
#include "test_support.h"

namespace {

using vantrelle::test::j;
using vantrelle::test::ProcessRun;
using Json = nlohmann::json;

// Runs the built command-line executable, whose path is fixed at compile time by
// VANTRELLE_CLI_PATH, and returns its exit code together with what it wrote to stdout and stderr.
ProcessRun run_cli(const QStringList& args) {
    return vantrelle::test::run_process(QStringLiteral(VANTRELLE_CLI_PATH), args);
}

// Rows 0 and 2 are normal, row 1 is a group heading row 2. Block 3 follows 2 (Strict).
const char* const PROJECT = R"({"begin_date": "2026-03-02", "end_date": "2026-04-30",
    "row_count": 4, "rows": [
        {"topic": "a", "type": "normal"},
        {"topic": "G", "type": "group", "group_id": 1},
        {"topic": "b", "type": "normal", "group_id": 1},
        {"topic": "c", "type": "normal"}],
    "blocks": [
        {"id": 1, "row": 0, "start": "2026-03-02", "end": "2026-03-06"},
        {"id": 2, "row": 0, "start": "2026-03-09", "end": "2026-03-11"},
        {"id": 3, "row": 3, "start": "2026-03-12", "end": "2026-03-13",
         "depends_on": [{"parent_id": 2, "type": "Strict"}]},
        {"id": 4, "row": 2, "start": "2026-03-02", "end": "2026-03-03"}]})";

class BlockCli : public ::testing::Test {
protected:
    // Every test starts from its own temporary directory holding PROJECT. The shift test's second
    // edit expects block 2 at its original dates, so one edit call does not carry over into the
    // next.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        project_ = dir_.filePath(QStringLiteral("project.json"));
        ASSERT_TRUE(vantrelle::test::write_file(project_, PROJECT));
    }
    // Runs the ops; the report and the resulting state.
    std::pair<Json, Json> edit(const char* ops, const QStringList& extra = {}) {
        // runs_ numbers the ops and report files, so a second edit in the same test never reads
        // the report of the first.
        const QString ops_file = dir_.filePath(QStringLiteral("ops%1.json").arg(++runs_));
        const QString report = dir_.filePath(QStringLiteral("report%1.json").arg(runs_));
        EXPECT_TRUE(vantrelle::test::write_file(ops_file, ops));
        // The report is written to a file through --report, while the resulting state is read from
        // stdout; an empty stdout gives a null Json rather than a parse attempt.
        QStringList args = {QStringLiteral("edit"), project_, ops_file, QStringLiteral("--report"),
                            report};
        args += extra;
        const ProcessRun run = run_cli(args);
        // Refusals are per-op statuses inside the report, so an edit whose ops are refused still
        // exits with 0.
        EXPECT_EQ(run.exit_code, 0) << run.err;
        return {Json::parse(vantrelle::test::read_file(report).toStdString()),
                run.out.empty() ? Json() : Json::parse(run.out)};
    }
    // Formats a block of the output state as "row:start..end", or "gone" when no block has the id,
    // so the expectations read like the board.
    static std::string where(const Json& state, std::int64_t id) {
        for (const auto& block : state["blocks"]) {
            if (block["id"] == id) {
                return std::to_string(block["row"].get<int>()) + ":" +
                       block["start"].get<std::string>() + ".." + block["end"].get<std::string>();
            }
        }
        return "gone";
    }

    QTemporaryDir dir_;
    QString project_;
    int runs_ = 0;
};

}  // namespace

// Block 2 (03-09..03-11) moves two days to 03-11..03-13, clear of block 1. Block 1 (03-02..03-06)
// then moves seven days to 03-09..03-13 and covers 2, which raises the overlap question. The first
// replace answers it; the second finds no question left.
TEST_F(BlockCli, AGestureThatCollidesAsksAndReplaceAnswers) {
    const auto [report, state] = edit(R"([
        {"op": "move_blocks", "ids": [2], "units": 2, "to_row": 0},
        {"op": "move_blocks", "ids": [1], "units": 7, "to_row": 0},
        {"op": "resolve_overlap", "choice": "replace"},
        {"op": "resolve_overlap", "choice": "replace"}])");
    EXPECT_EQ(report, j(R"([
        {"op": "move_blocks", "status": "applied"},
        {"op": "move_blocks", "status": "applied", "pending": {"overlap": [1]}},
        {"op": "resolve_overlap", "status": "applied"},
        {"op": "resolve_overlap", "status": "refused", "reason": "no_overlap_question"}])"));
    EXPECT_EQ(where(state, 1), "0:2026-03-09..2026-03-13");
    EXPECT_EQ(where(state, 2), "gone") << "2 (03-11..03-13) lay wholly under 1";
    EXPECT_EQ(where(state, 3), "3:2026-03-14..2026-03-15") << "the Strict child moved with 2";
    // With 2 deleted, the blocks array reads 1, 3, 4, so index 1 is block 3, whose only parent was
    // 2.
    EXPECT_EQ(state["blocks"][1]["depends_on"], Json::array()) << "its parent went";
}

// Resizing block 1 to end on 03-10 overlaps block 2 (03-09..03-11). shift_right puts 2 on the day
// after 1 ends and keeps its three days: 03-11..03-13.
TEST_F(BlockCli, ShiftAnswersAndAnyOtherOpDismissesTheQuestion) {
    {
        const auto [report, state] = edit(R"([
            {"op": "resize_block", "id": 1, "edge": "right", "to": "2026-03-10"},
            {"op": "resolve_overlap", "choice": "shift_right"}])");
        EXPECT_EQ(report[0]["pending"], j(R"({"overlap": [1]})"));
        EXPECT_EQ(report[1]["status"], "applied");
        EXPECT_EQ(where(state, 1), "0:2026-03-02..2026-03-10");
        EXPECT_EQ(where(state, 2), "0:2026-03-11..2026-03-13");
        EXPECT_EQ(where(state, 3), "3:2026-03-12..2026-03-13") << "a shift runs no rules";
    }
    {
        // In this second edit the unrelated set_block_text closes the question, so the later
        // shift_left is refused and block 2 stays where it was.
        const auto [report, state] = edit(R"([
            {"op": "resize_block", "id": 1, "edge": "right", "to": "2026-03-10"},
            {"op": "set_block_text", "id": 4, "text": "x"},
            {"op": "resolve_overlap", "choice": "shift_left"}])");
        EXPECT_EQ(report[2], j(R"({"op": "resolve_overlap", "status": "refused",
                                   "reason": "no_overlap_question"})"));
        EXPECT_EQ(where(state, 1), "0:2026-03-02..2026-03-10") << "left as dropped";
        EXPECT_EQ(where(state, 2), "0:2026-03-09..2026-03-11");
    }
}

// Zero units back onto row 2, onto the group row 1 and onto the missing row 99 all leave block 4
// where it was. A left edge dragged to its own start changes nothing. With no step recorded, undo
// is unchanged too.
TEST_F(BlockCli, GesturesThatEndWhereTheyBeganChangeNothingAndLeaveNoUndoStep) {
    const auto [report, state] = edit(R"([
        {"op": "move_blocks", "ids": [4], "units": 0, "to_row": 2},
        {"op": "move_blocks", "ids": [4], "units": 0, "to_row": 1},
        {"op": "move_blocks", "ids": [4], "units": 0, "to_row": 99},
        {"op": "resize_block", "id": 4, "edge": "left", "to": "2026-03-02"},
        {"op": "resize_block", "id": 99, "edge": "left", "to": "2026-03-02"},
        {"op": "undo"}])",
                                      {QStringLiteral("--edition"), QStringLiteral("editor")});
    EXPECT_EQ(report, j(R"([
        {"op": "move_blocks", "status": "unchanged"},
        {"op": "move_blocks", "status": "unchanged"},
        {"op": "move_blocks", "status": "unchanged"},
        {"op": "resize_block", "status": "unchanged"},
        {"op": "resize_block", "status": "refused", "reason": "block_not_found"},
        {"op": "undo", "status": "unchanged"}])"));
    EXPECT_EQ(where(state, 4), "2:2026-03-02..2026-03-03");
}

// The paste before any copy finds an empty buffer. The create with reversed dates still lands as
// block 5 on 03-18..03-20. Copying 1, 4 and the unknown 77 keeps 1 and 4, two rows apart. At row 3
// on 04-28 neither fits: block 1's five days would run past 04-30, and block 4 would land on row
// 5, past the four rows. The paste at 03-10 puts block 8 over block 2.
TEST_F(BlockCli, CreateCopyPasteDeleteAndText) {
    const auto [report, state] = edit(R"([
        {"op": "paste", "row": 0, "date": "2026-03-20"},
        {"op": "create_block", "row": 3, "start": "2026-03-20", "end": "2026-03-18"},
        {"op": "create_block", "row": 1, "start": "2026-03-20", "end": "2026-03-18"},
        {"op": "create_block", "row": 3, "start": "2026-06-01", "end": "2026-06-02"},
        {"op": "copy_blocks", "ids": [1, 4, 77]},
        {"op": "paste", "row": 0, "date": "2026-03-23"},
        {"op": "paste", "row": 3, "date": "2026-04-28"},
        {"op": "paste", "row": 0, "date": "2026-07-01"},
        {"op": "paste", "row": 0, "date": "2026-03-10"},
        {"op": "delete_blocks", "ids": [2]},
        {"op": "set_block_text", "id": 1, "text": " hello "}])");
    EXPECT_EQ(report, j(R"([
        {"op": "paste", "status": "refused", "reason": "copy_buffer_empty"},
        {"op": "create_block", "status": "applied"},
        {"op": "create_block", "status": "refused", "reason": "group_row"},
        {"op": "create_block", "status": "refused", "reason": "off_grid"},
        {"op": "copy_blocks", "status": "applied"},
        {"op": "paste", "status": "applied"},
        {"op": "paste", "status": "refused", "reason": "nothing_to_paste"},
        {"op": "paste", "status": "refused", "reason": "off_grid"},
        {"op": "paste", "status": "applied", "pending": {"overlap": [8]}},
        {"op": "delete_blocks", "status": "applied"},
        {"op": "set_block_text", "status": "applied"}])"));
    EXPECT_EQ(where(state, 5), "3:2026-03-18..2026-03-20");
    // 1 (row 0, 03-02..03-06) and 4 (row 2, 03-02..03-03) keep their distance of two rows.
    EXPECT_EQ(where(state, 6), "0:2026-03-23..2026-03-27");
    EXPECT_EQ(where(state, 7), "2:2026-03-23..2026-03-24");
    EXPECT_EQ(where(state, 8), "0:2026-03-10..2026-03-14");
    EXPECT_EQ(where(state, 9), "2:2026-03-10..2026-03-11");
    EXPECT_EQ(where(state, 2), "gone");
    // The text is stored with its blanks, as typed.
    EXPECT_EQ(state["blocks"][0]["text"], " hello ");
    EXPECT_EQ(state["blocks"][0]["depends_on"], Json::array());
}

// With --edition reader every block op, copy_blocks included, is refused with reader_edition, and
// block 1 keeps its dates.
TEST_F(BlockCli, TheReaderRefusesEveryBlockOp) {
    const auto [report, state] = edit(R"([
        {"op": "create_block", "row": 0, "start": "2026-03-20", "end": "2026-03-21"},
        {"op": "move_blocks", "ids": [1], "units": 3, "to_row": 0},
        {"op": "resize_block", "id": 1, "edge": "right", "to": "2026-03-20"},
        {"op": "resolve_overlap", "choice": "replace"},
        {"op": "delete_blocks", "ids": [1]},
        {"op": "copy_blocks", "ids": [1]},
        {"op": "paste", "row": 0, "date": "2026-03-20"},
        {"op": "set_block_text", "id": 1, "text": "x"}])",
                                      {QStringLiteral("--edition"), QStringLiteral("reader")});
    // There is one report entry per op, so refusals do not stop the run.
    ASSERT_EQ(report.size(), 8u);
    for (const auto& line : report) {
        EXPECT_EQ(line["status"], "refused") << line.dump();
        EXPECT_EQ(line["reason"], "reader_edition") << line.dump();
    }
    EXPECT_EQ(where(state, 1), "0:2026-03-02..2026-03-06");
}

TEST_F(BlockCli, BadArgumentsExitTwoNamingTheProblem) {
    struct Case {
        const char* ops;
        const char* message;
    };
    // Malformed ops end the run with exit code 2 and a stderr message quoting the offending key.
    // The cases are an empty ids list, fractional units, an unknown edge, a non-ISO date, an
    // unknown choice, a missing end, a row given as a string, a numeric text and an unknown key.
    const Case cases[] = {
        {R"([{"op": "move_blocks", "ids": [], "units": 1, "to_row": 0}])", "\"ids\""},
        {R"([{"op": "move_blocks", "ids": [1], "units": 1.5, "to_row": 0}])", "\"units\""},
        {R"([{"op": "resize_block", "id": 1, "edge": "top", "to": "2026-03-02"}])", "\"edge\""},
        {R"([{"op": "resize_block", "id": 1, "edge": "left", "to": "03/02/2026"}])", "\"to\""},
        {R"([{"op": "resolve_overlap", "choice": "merge"}])", "\"choice\""},
        {R"([{"op": "create_block", "row": 0, "start": "2026-03-02"}])", "\"end\""},
        {R"([{"op": "paste", "row": "0", "date": "2026-03-02"}])", "\"row\""},
        {R"([{"op": "set_block_text", "id": 1, "text": 5}])", "\"text\""},
        {R"([{"op": "copy_blocks", "ids": [1], "all": true}])", "\"all\""},
    };
    for (const auto& c : cases) {
        // Every case rewrites the same bad.json, so each run reads only its own op.
        const QString ops_file = dir_.filePath(QStringLiteral("bad.json"));
        ASSERT_TRUE(vantrelle::test::write_file(ops_file, c.ops));
        const ProcessRun run = run_cli({QStringLiteral("edit"), project_, ops_file});
        EXPECT_EQ(run.exit_code, 2) << c.ops;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.ops << ": " << run.err;
    }
    // The help text must spell each block op in compact JSON form, "op":"name".
    const ProcessRun help = run_cli({QStringLiteral("edit"), QStringLiteral("--help")});
    for (const char* op : {"create_block", "move_blocks", "resize_block", "resolve_overlap",
                           "delete_blocks", "copy_blocks", "paste", "set_block_text"}) {
        EXPECT_NE(help.out.find(std::string("\"op\":\"") + op + "\""), std::string::npos) << op;
    }
}

// Closing the overlap menu keeps the blocks as dropped and saves like any change, so what is
// shown and what is on disk never silently differ.
TEST(BlockOverlapQuestion, DismissingItSavesAndOpeningAnotherProjectDropsIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("project.json"));
    ASSERT_TRUE(vantrelle::test::write_file(path, PROJECT));
    vantrelle::EditSession session(true, QDate(2026, 3, 2));
    std::string error;
    ASSERT_TRUE(session.open(path, error)) << error;

    // Block 1 moved seven days covers block 2. The question therefore shows both in the op's
    // pending overlap and in the session's block edit context.
    const auto move = vantrelle::run_edit_op(
        session, j(R"({"op": "move_blocks", "ids": [1], "units": 7, "to_row": 0})"));
    EXPECT_EQ(move.pending.overlap, (std::vector<std::int64_t>{1}));
    EXPECT_EQ(session.block_edit_context().pending_overlap, (std::vector<std::int64_t>{1}));
    const QString out = dir.filePath(QStringLiteral("out.vt"));
    // Writing to out.vt clears the unsaved flag, so the flag seen after the next op can only come
    // from closing the question.
    ASSERT_TRUE(session.write_to(out, error)) << error;
    ASSERT_FALSE(session.lifecycle().has_unsaved_changes());

    // An op that changes nothing still closes the question first, and that is saved.
    const auto text =
        vantrelle::run_edit_op(session, j(R"({"op": "set_block_text", "id": 4, "text": ""})"));
    EXPECT_EQ(text.result, vantrelle::EditResult::unchanged());
    EXPECT_TRUE(session.block_edit_context().pending_overlap.empty());
    EXPECT_TRUE(session.lifecycle().has_unsaved_changes());

    // The copy buffer outlives opening another project; the question does not.
    vantrelle::run_edit_op(session, j(R"({"op": "copy_blocks", "ids": [4]})"));
    vantrelle::run_edit_op(
        session, j(R"({"op": "resize_block", "id": 1, "edge": "right", "to": "2026-03-20"})"));
    ASSERT_FALSE(session.block_edit_context().pending_overlap.empty());
    // Reopening the same path resets the pending overlap but keeps copy_buffer with its one item.
    ASSERT_TRUE(session.open(path, error)) << error;
    EXPECT_TRUE(session.block_edit_context().pending_overlap.empty());
    EXPECT_EQ(session.block_edit_context().copy_buffer.items.size(), 1u);
}
