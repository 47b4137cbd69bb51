// The language menu's switch as an operation: through the op runner and `vantrelle-cli edit`,
// and `vantrelle-cli render --language`.
#include "core/edit/edit_ops.h"
#include "core/edit/edit_session.h"
#include "core/localization/language_choices.h"
#include "core/model/constants.h"
#include "core/model/state_json.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "test_support.h"

using namespace vantrelle;
using vantrelle::test::j;

namespace {

// One block and no "language" key, so the project starts in English; setting "English" below is
// therefore "unchanged".
Json small_project() {
    return j(R"({"row_count": 2, "begin_date": "2026-04-27", "end_date": "2026-05-08",
        "blocks": [{"id": 1, "row": 0, "start": "2026-04-28", "end": "2026-05-06",
                    "text": "Launch"}]})");
}

// A session on the small project read from a file, so that changes are saved (marked unsaved:
// a session never writes on its own).
void open_small_project(EditSession& session, const QTemporaryDir& dir) {
    // ASSERT inside a void helper aborts only the helper, not the calling test.
    const QString path = dir.filePath(QStringLiteral("project.json"));
    ASSERT_TRUE(test::write_file(path, QByteArray::fromStdString(small_project().dump())));
    std::string error;
    ASSERT_TRUE(session.open(path, error)) << error;
}

}  // namespace

TEST(LanguageOps, SwitchesTheLanguageWithoutAnUndoStep) {
    QTemporaryDir dir;
    // The first argument `true` makes this an editor session; the reader test below passes
    // `false`.
    EditSession session(true, QDate(2026, 4, 28));
    open_small_project(session, dir);
    // Keeps only the result part of what `run_edit_op` returns.
    auto run = [&](const char* op) { return run_edit_op(session, j(op)).result; };

    EXPECT_EQ(run(R"({"op": "set_language", "language": "English"})"), EditResult::unchanged());
    EXPECT_FALSE(session.lifecycle().has_unsaved_changes()) << "the language in use: no save";
    EXPECT_EQ(run(R"({"op": "set_language", "language": "Japanese"})"), EditResult::applied());
    EXPECT_EQ(session.state().language, "Japanese");
    // The switch marks the project unsaved but pushes nothing onto the undo stack, so the later
    // `undo` has nothing to reverse.
    EXPECT_EQ(session.lifecycle().undo_stack().size(), 0u) << "a view change is no undo step";
    EXPECT_TRUE(session.lifecycle().has_unsaved_changes()) << "a change of language is saved";
    EXPECT_EQ(serialize_state(session.state())["language"], "Japanese");

    EXPECT_EQ(run(R"({"op": "set_language", "language": "Japanese"})"), EditResult::unchanged());
    // Menu keys only: codes and other names of a language are no keys of the menu.
    for (const char* other : {R"({"op": "set_language", "language": "ja"})",
                              R"({"op": "set_language", "language": "日本語"})",
                              R"({"op": "set_language", "language": " Thai"})",
                              R"({"op": "set_language", "language": ""})"}) {
        // Only exact menu keys are accepted; a refused name leaves the language untouched, as the
        // next check confirms.
        EXPECT_EQ(run(other), EditResult::refused(UNKNOWN_LANGUAGE_REASON)) << other;
    }
    EXPECT_EQ(session.state().language, "Japanese");
    EXPECT_EQ(run(R"({"op": "undo"})"), EditResult::unchanged()) << "nothing to undo";

    // Each menu key is applied to a fresh state, whose language is English, so only the "English"
    // key reports no change.
    for (const LanguageChoice& choice : LANGUAGE_CHOICES) {
        ProjectState state;
        EXPECT_EQ(set_project_language(state, choice.key).changed(), choice.key != "English");
        EXPECT_EQ(state.language, choice.key);
    }
}

TEST(LanguageOps, TheReaderSwitchesTooAndSavesNothing) {
    QTemporaryDir dir;
    // `false` opens the session as the reader: the language still switches, but nothing is marked
    // as unsaved.
    EditSession session(false, QDate(2026, 4, 28));
    open_small_project(session, dir);
    EXPECT_EQ(run_edit_op(session, j(R"({"op": "set_language", "language": "Thai"})")).result,
              EditResult::applied());
    EXPECT_EQ(session.state().language, "Thai");
    EXPECT_FALSE(session.lifecycle().has_unsaved_changes());
}

// `validate_edit_ops` returns no value for a valid list and otherwise a message of the form "op N:
// name: …" for the first bad op.
TEST(LanguageOps, ArgumentsAreChecked) {
    EXPECT_FALSE(validate_edit_ops(j(R"([{"op": "set_language", "language": "Thai"}])")));
    EXPECT_EQ(validate_edit_ops(j(R"([{"op": "set_language"}])")),
              "op 0: set_language: missing argument \"language\"");
    EXPECT_EQ(validate_edit_ops(j(R"([{"op": "set_language", "language": 3}])")),
              "op 0: set_language: \"language\" must be a text");
    EXPECT_EQ(validate_edit_ops(j(R"([{"op": "set_language", "language": "Thai", "x": 1}])")),
              "op 0: set_language: unknown argument \"x\"");
}

namespace {

test::ProcessRun run_cli(const QStringList& args) {
    return test::run_process(QStringLiteral(VANTRELLE_CLI_PATH), args);
}

}  // namespace

TEST(LanguageCli, EditAndRenderDrawTheChosenLanguage) {
    // The test is skipped when `render --help` fails, that is, when the program has no render
    // command.
    if (run_cli({QStringLiteral("render"), QStringLiteral("--help")}).exit_code != 0) {
        GTEST_SKIP() << "built without the render command";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString project = dir.filePath(QStringLiteral("project.json"));
    ASSERT_TRUE(test::write_file(project, QByteArray::fromStdString(small_project().dump())));
    const QString ops = dir.filePath(QStringLiteral("ops.json"));
    ASSERT_TRUE(test::write_file(ops, R"([{"op": "set_language", "language": "Japanese"}])"));
    const QString japanese_project = dir.filePath(QStringLiteral("japanese.vt"));
    const test::ProcessRun edit =
        run_cli({QStringLiteral("edit"), project, ops, QStringLiteral("-o"), japanese_project});
    ASSERT_EQ(edit.exit_code, 0) << edit.err;

    // Renders a project to a PNG in the temporary folder with `--today` fixed, so identical inputs
    // give identical bytes, and returns those bytes.
    const auto render = [&](const QString& file, const QString& out, QStringList extra) {
        QStringList args = {QStringLiteral("render"), file, dir.filePath(out),
                            QStringLiteral("--today"), QStringLiteral("2026-04-28")};
        args += extra;
        const test::ProcessRun run = run_cli(args);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        return test::read_file(dir.filePath(out));
    };
    // Three renders: the English project as it is, the same project with `--language Japanese`,
    // and the copy saved in Japanese by `edit`.
    const QByteArray english = render(project, QStringLiteral("en.png"), {});
    const QByteArray by_option = render(project, QStringLiteral("ja1.png"),
                                        {QStringLiteral("--language"), QStringLiteral("Japanese")});
    const QByteArray by_project = render(japanese_project, QStringLiteral("ja2.png"), {});
    ASSERT_FALSE(english.isEmpty());
    // Japanese must change the image, and choosing it by option or by the saved project must give
    // identical bytes.
    EXPECT_NE(by_option, english) << "Japanese month names and holidays (5 May)";
    EXPECT_EQ(by_option, by_project);

    // "ja" is a code, not a menu key, so `--language` rejects it with exit code 2 and names the
    // option on stderr.
    const test::ProcessRun bad =
        run_cli({QStringLiteral("render"), project, dir.filePath(QStringLiteral("x.png")),
                 QStringLiteral("--language"), QStringLiteral("ja")});
    EXPECT_EQ(bad.exit_code, 2);
    EXPECT_NE(bad.err.find("--language"), std::string::npos) << bad.err;
}
