// vantrelle-cli lanes and the People line ops of vantrelle-cli edit through the real executable.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <vector>

#include "test_support.h"

namespace {

using vantrelle::test::ProcessRun;
using Json = nlohmann::json;

// Teams UI (devs Ann, Bob) and API (no devs). Block 1 on Ann line 1; block 2 for both teams on
// Bob line 0 (UI) and without an API line; block 3 on a dev index past UI's list; block 4 with a
// hostile line index; block 5 UI without any assignment; block 6 an absence of Ann. The saved
// People view shows both teams.
const char* const PROJECT = R"({
    "begin_date": "2026-03-02", "end_date": "2026-06-30", "board_mode": "Topics", "row_count": 6,
    "rows": [{"topic": "a"}, {"topic": "b"}, {"topic": "c"}, {"topic": "d"}, {"topic": "e"},
             {"topic": "f"}],
    "team_tags": ["UI", "API"], "visible_team_tags": ["UI"],
    "people_visible_team_tags": ["UI", "API"],
    "devs_list": {"UI": [{"last_name": "Ann", "first_name": "A"},
                         {"last_name": "Bob", "first_name": "B"}]},
    "blocks": [
      {"id": 1, "row": 0, "start": "2026-03-02", "end": "2026-03-06", "team_tags": ["UI"],
       "people_assignments": {"UI": {"team_tag": "UI", "dev_index": 0, "line_index": 1}}},
      {"id": 2, "row": 1, "start": "2026-03-02", "end": "2026-03-06", "team_tags": ["UI", "API"],
       "people_assignments": {"UI": {"team_tag": "UI", "dev_index": 1, "line_index": 0}}},
      {"id": 3, "row": 2, "start": "2026-03-02", "end": "2026-03-06", "team_tags": ["UI"],
       "people_assignments": {"UI": {"team_tag": "UI", "dev_index": 7, "line_index": 1}}},
      {"id": 4, "row": 3, "start": "2026-03-09", "end": "2026-03-13", "team_tags": ["UI"],
       "people_assignments": {"UI": {"team_tag": "UI", "dev_index": 1,
                                     "line_index": 900000000000}}},
      {"id": 5, "row": 4, "start": "2026-03-02", "end": "2026-03-03", "team_tags": ["UI"]},
      {"id": 6, "row": 5, "start": "2026-04-06", "end": "2026-04-10", "team_tags": ["UI"],
       "not_available": true,
       "people_assignments": {"UI": {"team_tag": "UI", "dev_index": 0, "line_index": 0}}}],
    "next_block_id": 10
})";

class PeopleCli : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body, so no test runs against a missing or
        // half-written project file.
        ASSERT_TRUE(dir_.isValid());
        project_ = dir_.filePath(QStringLiteral("project.json"));
        ASSERT_TRUE(vantrelle::test::write_file(project_, PROJECT));
    }
    // Runs the built executable at VANTRELLE_CLI_PATH with these arguments and hands back its exit
    // code, standard output and standard error. Each test reads them as exit_code, out and err.
    ProcessRun cli(const QStringList& args) {
        return vantrelle::test::run_process(QStringLiteral(VANTRELLE_CLI_PATH), args);
    }
    // Each test gets its own temporary directory, so the project.json written by SetUp and any
    // files a test adds never leak into another test.
    QTemporaryDir dir_;
    QString project_;
};

// Expected entry of the "rows" array printed by lanes: team tag, dev index (null for the team's
// unassigned lane) and line number.
Json row(const char* team, Json dev, int line) {
    return Json{{"team", team}, {"dev", dev}, {"line", line}};
}

// Expected entry of the "placements" array: the block id plus the team, dev and line where that
// block is drawn.
Json spot(int id, const char* team, Json dev, int line) {
    return Json{{"id", id}, {"team", team}, {"dev", dev}, {"line", line}};
}

TEST_F(PeopleCli, LanesPrintsRowsInDisplayOrderAndOnePlacementPerDrawing) {
    const ProcessRun run = cli({QStringLiteral("lanes"), project_, QStringLiteral("--today"),
                                QStringLiteral("2026-03-04")});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const Json out = Json::parse(run.out);
    // Keys in the documented order.
    EXPECT_EQ(run.out.find("\"rows\""), run.out.find('"'));
    // Compares whole arrays, so both the set of rows and their display order must match.
    EXPECT_EQ(out.at("rows"),
              Json::array({row("UI", 0, 0), row("UI", 0, 1), row("UI", 1, 0), row("UI", nullptr, 0),
                           row("UI", nullptr, 1), row("API", nullptr, 0)}));
    EXPECT_EQ(out.at("placements"),
              Json::array({spot(1, "UI", 0, 1), spot(2, "UI", 1, 0), spot(2, "API", nullptr, 0),
                           spot(3, "UI", nullptr, 1), spot(4, "UI", 1, 0),
                           spot(5, "UI", nullptr, 0), spot(6, "UI", 0, 0)}));
}

TEST_F(PeopleCli, LanesRefusesBadInputWithAMessage) {
    // Each case gives the arguments, the expected exit code and a piece of text that must appear
    // on standard error. Usage errors exit with 2, while a file that cannot be opened exits with
    // 1.
    struct Case {
        QStringList args;
        int code;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{QStringLiteral("lanes")}, 2, "expected FILE"},
        {{QStringLiteral("lanes"), project_, QStringLiteral("--today")}, 2, "needs a value"},
        {{QStringLiteral("lanes"), project_, QStringLiteral("--today"), QStringLiteral("3/4")},
         2,
         "YYYY-MM-DD"},
        {{QStringLiteral("lanes"), dir_.filePath(QStringLiteral("missing.vt"))}, 1, "missing.vt"},
    };
    // Every refusal must write its message to stderr and leave stdout empty, so nothing downstream
    // can parse half an answer.
    for (const Case& c : cases) {
        const ProcessRun run = cli(c.args);
        EXPECT_EQ(run.exit_code, c.code) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
}

TEST_F(PeopleCli, DevLineOpsReportWhatTheyDid) {
    const QString ops = dir_.filePath(QStringLiteral("ops.json"));
    const QString report = dir_.filePath(QStringLiteral("report.json"));
    ASSERT_TRUE(vantrelle::test::write_file(ops, R"([
        {"op": "add_dev_line", "team": "UI", "dev": 1},
        {"op": "delete_dev_line", "team": "UI", "dev": 1, "line": 1},
        {"op": "delete_dev_line", "team": "UI", "dev": 1, "line": 0},
        {"op": "add_dev_line", "team": "UI", "dev": null},
        {"op": "add_dev_line", "team": "Nope", "dev": 0},
        {"op": "add_dev_line", "team": "UI", "dev": 5},
        {"op": "delete_dev_line", "team": "UI", "dev": 0, "line": 99}
    ])"));
    const ProcessRun run =
        cli({QStringLiteral("edit"), project_, ops, QStringLiteral("--report"), report});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // The --report file holds a JSON array with one object per op, carrying a status and, for
    // refusals, a reason.
    const Json lines = Json::parse(vantrelle::test::read_file(report).toStdString());
    std::vector<std::string> statuses;
    for (const Json& line : lines) {
        // Folds each report into "status" or "status:reason", so a single vector comparison checks
        // every op's outcome and its order.
        statuses.push_back(
            line.at("status").get<std::string>() +
            (line.contains("reason") ? ":" + line.at("reason").get<std::string>() : ""));
    }
    EXPECT_EQ(statuses, (std::vector<std::string>{"applied", "applied", "unchanged", "unchanged",
                                                  "refused:unknown_team", "refused:no_such_dev",
                                                  "refused:no_such_line"}));

    // A dev given as a name instead of an index is rejected when the ops file is checked. That
    // makes the command itself exit nonzero with a message, unlike the per-op refusals above.
    const QString bad = dir_.filePath(QStringLiteral("bad.json"));
    ASSERT_TRUE(vantrelle::test::write_file(
        bad, R"([{"op": "delete_dev_line", "team": "UI", "dev": "Ann", "line": 0}])"));
    const ProcessRun refused = cli({QStringLiteral("edit"), project_, bad});
    EXPECT_NE(refused.exit_code, 0);
    EXPECT_NE(refused.err.find("\"dev\" must be a dev index"), std::string::npos) << refused.err;
}

}  // namespace

namespace {

TEST_F(PeopleCli, RenderDrawsThePeopleBoardAndRefusesAnUnknownBoard) {
    const QString out = dir_.filePath(QStringLiteral("people.png"));
    // --select 2 asks for block 2 to be drawn as selected, and --today fixes the date, so the
    // picture does not depend on the clock.
    const ProcessRun run =
        cli({QStringLiteral("render"), project_, out, QStringLiteral("--board"),
             QStringLiteral("people"), QStringLiteral("--today"), QStringLiteral("2026-03-04"),
             QStringLiteral("--select"), QStringLiteral("2")});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const QByteArray png = vantrelle::test::read_file(out);
    // A PNG signature is eight bytes long, so a file of eight bytes or fewer cannot be a picture.
    // The size is checked before the prefix is looked at.
    ASSERT_GT(png.size(), 8);
    EXPECT_TRUE(png.startsWith("\x89PNG"));

    // "time" is not one of the three board names, so it is refused as a usage error with exit code
    // 2.
    const ProcessRun bad = cli({QStringLiteral("render"), project_, out, QStringLiteral("--board"),
                                QStringLiteral("time")});
    EXPECT_EQ(bad.exit_code, 2);
    EXPECT_NE(bad.err.find("--board is topics, people or summary"), std::string::npos) << bad.err;
}

// The output's ending chooses the picture format unless --format says otherwise; each board can
// be written as a vector picture.
TEST_F(PeopleCli, RenderWritesTheFormatOfTheEndingOrOfFormat) {
    // Each case names the output file, the board, any extra arguments and the bytes the written
    // file must start with. ".PDF" shows the ending is matched without regard to case. "board.svg"
    // with --format png shows that --format wins over the ending. An unknown ending falls back to
    // PNG.
    struct Case {
        const char* out;
        const char* board;
        std::vector<QString> extra;
        QByteArray magic;
    };
    const std::vector<Case> cases = {
        {"board.svg", "people", {}, "<?xml"},
        {"board.PDF", "topics", {}, "%PDF-"},
        {"board.pdf", "summary", {}, "%PDF-"},
        {"board.out", "people", {QStringLiteral("--format"), QStringLiteral("svg")}, "<?xml"},
        {"board.svg", "topics", {QStringLiteral("--format"), QStringLiteral("png")}, "\x89PNG"},
        {"board.unknown", "topics", {}, "\x89PNG"},
    };
    for (const Case& c : cases) {
        const QString out = dir_.filePath(QString::fromLatin1(c.out));
        QStringList args = {QStringLiteral("render"), project_, out, QStringLiteral("--board"),
                            QString::fromLatin1(c.board)};
        // Extra arguments are appended after --board, so a case can add an option such as --format
        // without changing the rest of the command.
        for (const QString& arg : c.extra) {
            args.append(arg);
        }
        const ProcessRun run = cli(args);
        ASSERT_EQ(run.exit_code, 0) << c.out << ": " << run.err;
        EXPECT_TRUE(vantrelle::test::read_file(out).startsWith(c.magic)) << c.out;
        // Two cases write "board.svg", so the file is removed after each case. Otherwise a later
        // case could pass by reading an earlier case's output.
        QFile::remove(out);
    }
    // bmp is not an accepted format, so the command stops with exit code 2 and names the allowed
    // formats.
    const ProcessRun bad = cli({QStringLiteral("render"), project_,
                                dir_.filePath(QStringLiteral("x.bmp")), QStringLiteral("--format"),
                                QStringLiteral("bmp")});
    EXPECT_EQ(bad.exit_code, 2);
    EXPECT_NE(bad.err.find("--format is png, svg or pdf"), std::string::npos) << bad.err;
}

}  // namespace
