// vantrelle-cli driven through its real executable, as a script would use it.
#include <gtest/gtest.h>

#include <algorithm>
#include <QTemporaryDir>

#include "core/app/editions.h"
#include "test_support.h"

namespace {

using CliRun = vantrelle::test::ProcessRun;

// Runs the built CLI executable, whose path the build supplies as VANTRELLE_CLI_PATH, and returns
// its exit code together with everything it wrote to standard output and standard error.
CliRun run_cli(const QStringList& args) {
    return vantrelle::test::run_process(QStringLiteral(VANTRELLE_CLI_PATH), args);
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Counts newline characters only. A message that ends in one newline counts 1 and a message with
// no final newline counts 0, so expecting 1 demands exactly one terminated line.
long lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

}  // namespace

TEST(CliDump, EmptyObjectPrintsTheDefaultsAsSortedJson) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.vantrelle.json"));
    ASSERT_TRUE(vantrelle::test::write_file(path, "{}"));
    const CliRun run = run_cli({QStringLiteral("dump"), path});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(run.err.empty());
    const auto state = nlohmann::json::parse(run.out);
    // The parsed output is serialised again with two-space indentation and one newline. This
    // matches the CLI's text only if the CLI used the same layout; nlohmann::json keeps object
    // keys sorted, so key order is checked as well.
    EXPECT_EQ(run.out, state.dump(2) + "\n") << "sorted keys, two-space indentation";
    // An empty object still yields the whole default state, so every field checked below must be
    // present without having been written.
    EXPECT_EQ(state["row_count"], 1);
    EXPECT_EQ(state["team_tags"].size(), 22u);
    EXPECT_EQ(state["default_team_tags"], nlohmann::json::array({"Level Art"}));
    EXPECT_EQ(state["begin_date"], "2026-01-01");
    EXPECT_EQ(state["end_date"], "2026-12-31");
    EXPECT_EQ(state["board_mode"], "Topics");
    EXPECT_EQ(state["display_mode"], "days");
    EXPECT_EQ(state["language"], "English");
}

TEST(CliDump, SanitizesLikeTheWindow) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.json"));
    // Three things need repair here: the first block ends before it starts, the second block lies
    // on row 5 while row_count is 2, and the language is one the program does not keep.
    ASSERT_TRUE(vantrelle::test::write_file(path, R"({"row_count": 2, "language": "French",
        "blocks": [{"row": 1, "start": "2026-03-10", "end": "2026-03-01", "text": "é"},
                   {"row": 5, "start": "2026-03-10", "end": "2026-03-11"}]})"));
    const CliRun run = run_cli({QStringLiteral("dump"), path});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const auto state = nlohmann::json::parse(run.out);
    // The unkept language falls back to English and the block outside the rows is dropped. The
    // reversed block survives with its earlier date as the start, and its non-ASCII text passes
    // through unchanged.
    EXPECT_EQ(state["language"], "English");
    ASSERT_EQ(state["blocks"].size(), 1u);
    EXPECT_EQ(state["blocks"][0]["start"], "2026-03-01");
    EXPECT_EQ(state["blocks"][0]["text"], "é");
}

TEST(CliDump, UnusableInputGivesOneLineOnStandardErrorAndExitOne) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* reason;  // part of the message that must appear
    };
    // Each file fails in a different way: valid JSON of the wrong type, JSON cut off, a Latin-1
    // byte that is not valid UTF-8, and no bytes at all. An empty reason only demands a single
    // line, since finding "" always succeeds.
    const Case cases[] = {
        {"array.json", "[1, 2]", "Invalid project data."},
        {"broken.json", "{\"a\": ", ""},
        {"latin1.json", "{\"topic\": \"caf\xe9\"}", "UTF-8"},
        {"empty.json", "", ""},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        ASSERT_TRUE(vantrelle::test::write_file(path, c.bytes));
        const CliRun run = run_cli({QStringLiteral("dump"), path});
        EXPECT_EQ(run.exit_code, 1) << c.name;
        EXPECT_TRUE(run.out.empty()) << c.name;
        EXPECT_EQ(lines(run.err), 1) << c.name << ": " << run.err;
        EXPECT_TRUE(has(run.err, c.reason)) << c.name << ": " << run.err;
    }
    // A file that does not exist is handled the same way: exit 1 and a one-line message.
    const CliRun missing = run_cli({QStringLiteral("dump"), dir.filePath(QStringLiteral("nope.vt"))});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_EQ(lines(missing.err), 1);
}

TEST(Cli, HelpVersionAndUsageErrors) {
    const CliRun help = run_cli({QStringLiteral("--help")});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_TRUE(has(help.out, "dump FILE"));
    const CliRun version = run_cli({QStringLiteral("--version")});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out, "vantrelle-cli " + std::string(vantrelle::APP_VERSION) + "\n");
    // Exit code 2 marks usage errors: no command at all, an unknown command, or dump without a
    // file. Help that is asked for explicitly exits 0.
    EXPECT_EQ(run_cli({}).exit_code, 2);
    EXPECT_EQ(run_cli({QStringLiteral("frobnicate")}).exit_code, 2);
    EXPECT_EQ(run_cli({QStringLiteral("dump")}).exit_code, 2);
    const CliRun dump_help = run_cli({QStringLiteral("dump"), QStringLiteral("--help")});
    EXPECT_EQ(dump_help.exit_code, 0);
    EXPECT_TRUE(has(dump_help.out, "Usage: vantrelle-cli dump FILE"));
}
