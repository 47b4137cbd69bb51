// vantrelle-cli summary, driven through the real executable as a script would use it.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include "core/localization/localization_manager.h"
#include "core/summary/time_summary.h"
#include "core/summary/time_summary_export.h"
#include "test_support.h"

namespace {

using CliRun = vantrelle::test::ProcessRun;

// Runs the built command-line program from the path compiled into the test, so each case sees exit
// code, stdout and stderr exactly as a calling script would.
CliRun run_cli(const QStringList& args) {
    return vantrelle::test::run_process(QStringLiteral(VANTRELLE_CLI_PATH), args);
}

// March and April 2026, a key date on 31 March; API has two devs (Ada busy 2 to 6 March), UI
// one; one unassigned API block, hidden UI total row, a label with a comma and a quote.
constexpr const char* PROJECT = R"({
  "begin_date": "2026-03-02", "end_date": "2026-04-30", "row_count": 2,
  "team_tags": ["API", "UI"],
  "people_visible_team_tags": ["API", "UI"],
  "devs_list": {"API": [{"last_name": "Lovelace", "first_name": "Ada"},
                        {"last_name": "Stone", "first_name": "Bob"}],
                "UI": [{"last_name": "Young", "first_name": "Cy"}]},
  "key_dates": [{"text": "Beta, \"final\"", "date": "2026-03-31", "color": "#4080c0"}],
  "time_summary_hidden_row_keys": [["team_total", "UI"]],
  "blocks": [
    {"id": 1, "row": 0, "start": "2026-03-02", "end": "2026-03-06", "team_tags": ["API"],
     "people_assignments": {"API": {"team_tag": "API", "dev_index": 0, "line_index": 0}}},
    {"id": 2, "row": 1, "start": "2026-04-01", "end": "2026-04-02", "team_tags": ["API"]}
  ]
})";

// Writes PROJECT into a fresh temporary folder before each test; a folder that cannot be made or
// written fails the test at once instead of running the command against no file.
class SummaryCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("plan.json"));
        ASSERT_TRUE(vantrelle::test::write_file(path_, PROJECT));
    }
    QTemporaryDir dir_;
    QString path_;
};

}  // namespace

TEST_F(SummaryCommand, JsonInTheBoardsOrderAndUnit) {
    // Today, 1 March, lies before the range, so every working day counts. March 2 to 31 has 22
    // weekdays, and Ada's block takes 5 of them, leaving 17. The unassigned block covers 1 and 2
    // April, giving 2. The UI total row is absent because the project hides it.
    const CliRun run = run_cli({"summary", path_, "--today", "2026-03-01"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const auto expected = nlohmann::ordered_json::parse(R"({
      "mode": "days",
      "periods": [{"start": "2026-03-02", "end": "2026-03-31", "label": "Range begin"},
                  {"start": "2026-04-01", "end": "2026-04-30", "label": "Beta, \"final\"",
                   "closing_label": "Range end"}],
      "rows": [
        {"kind": "dev", "team": "API", "dev": 0, "name": "Lovelace Ada", "values": [17, 20],
         "total": 37},
        {"kind": "dev", "team": "API", "dev": 1, "name": "Stone Bob", "values": [22, 20],
         "total": 42},
        {"kind": "team_total", "team": "API", "dev": null, "name": "API: available",
         "values": [39, 40], "total": 79},
        {"kind": "unassigned", "team": "API", "dev": null, "name": "API: unassigned workload",
         "values": [0, 2], "total": 2},
        {"kind": "dev", "team": "UI", "dev": 0, "name": "Young Cy", "values": [22, 20],
         "total": 42},
        {"kind": "unassigned", "team": "UI", "dev": null, "name": "UI: unassigned workload",
         "values": [0, 0], "total": 0}
      ]})");
    // The parsed comparison checks content and key order; the text comparison then pins the layout
    // to two-space indentation and a single trailing newline.
    EXPECT_EQ(nlohmann::ordered_json::parse(run.out), expected);
    EXPECT_EQ(run.out, expected.dump(2) + "\n");
}

TEST_F(SummaryCommand, CsvQuotedAsRfc4180) {
    // From 16 March only 12 weekdays of March remain, and Ada's block is already past, so both API
    // devs show 12. The second header joins the period label and closing label with a dash, and it
    // is quoted with doubled inner quotes because it holds a comma and quotes. Every row ends in
    // CRLF.
    const CliRun run = run_cli({"summary", path_, "--today", "2026-03-16", "--format", "csv"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out,
              "team,kind,name,Range begin,\"Beta, \"\"final\"\" – Range end\",total\r\n"
              "API,dev,Lovelace Ada,12,20,32\r\n"
              "API,dev,Stone Bob,12,20,32\r\n"
              "API,team_total,API: available,24,40,64\r\n"
              "API,unassigned,API: unassigned workload,0,2,2\r\n"
              "UI,dev,Young Cy,12,20,32\r\n"
              "UI,unassigned,UI: unassigned workload,0,0,0\r\n");
}

TEST_F(SummaryCommand, BadArgumentsAndFiles) {
    struct Case {
        QStringList args;
        int exit_code;
    };
    const QString missing = dir_.filePath(QStringLiteral("missing.vt"));
    const QString broken = dir_.filePath(QStringLiteral("broken.json"));
    ASSERT_TRUE(vantrelle::test::write_file(broken, "{not json"));
    // Exit code 2 marks a malformed command line: no file, a missing or invalid date, an unknown
    // format, two files or an unknown option. Exit code 1 marks a file that is missing or not
    // JSON. Either way stdout stays empty and stderr holds one line.
    const std::vector<Case> cases = {
        {{"summary"}, 2},
        {{"summary", path_, "--today"}, 2},
        {{"summary", path_, "--today", "2026-13-01"}, 2},
        {{"summary", path_, "--format", "xml"}, 2},
        {{"summary", path_, path_}, 2},
        {{"summary", path_, "--weeks"}, 2},
        {{"summary", missing}, 1},
        {{"summary", broken}, 1},
    };
    for (const auto& c : cases) {
        const CliRun run = run_cli(c.args);
        EXPECT_EQ(run.exit_code, c.exit_code) << c.args.join(' ').toStdString();
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

// Builds the summary in-process instead of through the program. 2 to 13 March has 10 weekdays,
// shown as 2 weeks. Fields holding a comma or a line break are quoted, including the generated
// labels that embed the team name.
TEST(SummaryExport, WeeksModeAndLineBreaksInNames) {
    using namespace vantrelle;
    ProjectState state;
    state.begin_date = QDate(2026, 3, 2);
    state.end_date = QDate(2026, 3, 13);
    state.display_mode = DisplayMode::Weeks;
    state.team_tags = {"A,B"};
    state.people_view.visible_team_tags = state.team_tags;
    state.devs_list["A,B"] = {{"Line\nBreak", "", "", 1}};
    const LocalizationManager localizer(QStringLiteral(VANTRELLE_LOCALES_DIR));
    TimeSummaryInputs inputs;
    inputs.today = QDate(2026, 3, 1);
    const TimeSummary summary = build_time_summary(state, inputs, localizer);
    EXPECT_EQ(time_summary_to_json(summary)["mode"], "weeks");
    EXPECT_EQ(time_summary_to_csv(summary),
              "team,kind,name,Range begin – Range end,total\r\n"
              "\"A,B\",dev,\"Line\nBreak\",2,2\r\n"
              "\"A,B\",team_total,\"A,B: available\",2,2\r\n"
              "\"A,B\",unassigned,\"A,B: unassigned workload\",0,0\r\n");
}

TEST_F(SummaryCommand, RenderDrawsTheBoardAsAPicture) {
    // A non-zero exit from render --help is taken to mean the drawing layer is missing, so the
    // test skips instead of failing.
    if (run_cli({"render", "--help"}).exit_code != 0) {
        GTEST_SKIP() << "built without the drawing layer";
    }
    const QString picture = dir_.filePath(QStringLiteral("summary.png"));
    const CliRun run =
        run_cli({"render", path_, picture, "--board", "summary", "--today", "2026-03-01"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.read(24);
    ASSERT_EQ(bytes.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
    // Reads a four-byte big-endian integer. In a PNG file the header chunk stores the width at
    // offset 16 and the height at offset 20.
    const auto big_endian = [&](int at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) |
               (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) |
               static_cast<unsigned char>(bytes[at + 3]);
    };
    // The header and six rows of the default 32 px; wider than the two 72 px periods, the
    // spacer and the total column beside the fixed columns.
    EXPECT_EQ(big_endian(20), 90 + 6 * 32);
    EXPECT_GT(big_endian(16), 2 * 72 + 14 + 72 + 24);
    // Only the summary board is accepted with these arguments; asking for the calendar board is a
    // usage error, exit 2.
    EXPECT_EQ(run_cli({"render", path_, picture, "--board", "calendar"}).exit_code, 2);
}
