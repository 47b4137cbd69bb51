/*
 * Exercises how the main window starts: which project it opens from the stored preferences or a
 * command-line path, and which start-up pop-up it schedules and then shows. It also covers when
 * preferences are written, how closing with unsaved work behaves, and how start-up failures are
 * logged and reported. Each ShellFixture test prepares files in the fixture's folders and builds a
 * window with make_window. It then waits AFTER_STARTUP_POPUPS_MS, so that scheduled pop-ups have
 * fired before shown_startup_popups() is read. The StartupFailure tests call the report functions
 * directly, passing a callback that records the box title and text instead of showing a box.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "core/app/preferences.h"
#include "core/app/user_data.h"
#include "core/model/constants.h"
#include "shell_fixture.h"
#include "test_support.h"
#include "ui/app/entry_point.h"
#include "ui/board/board_grid.h"

using namespace vantrelle;
using namespace vantrelle::test;

namespace {

// Long enough for every start-up pop-up (the latest is due after 220 ms).
constexpr int AFTER_STARTUP_POPUPS_MS = 350;

}  // namespace

using WindowStartup = ShellFixture;

// With no preferences and no path, the window opens empty at its default size, title and language.
// It writes no preferences file, yet the data folder exists afterwards.
TEST_F(WindowStartup, FirstStartOpensNothingAndShowsNoPopup) {
    auto window = make_window();
    EXPECT_TRUE(window->current_project_path().isEmpty());
    EXPECT_EQ(window->scheduled_startup_popup().popup, StartupPopup::None);
    // The wait lets any delayed pop-up fire, so an empty list below means none was due.
    QTest::qWait(AFTER_STARTUP_POPUPS_MS);
    EXPECT_TRUE(window->shown_startup_popups().empty());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vantrelle"));
    EXPECT_EQ(window->localizer().current_language(), "en");
    EXPECT_TRUE(window->auto_save_enabled());
    EXPECT_EQ(window->size(), QSize(1280, 720));
    EXPECT_EQ(window->minimumSize(), QSize(960, 540));
    EXPECT_EQ(window->board_grid()->last_modification().time_text, QStringLiteral("-"));
    // Nothing was opened, so nothing was worth remembering.
    EXPECT_FALSE(QFileInfo::exists(prefs_path()));
    EXPECT_TRUE(QFileInfo(data_dir()).isDir());
}

// A path that no longer exists and a file that is not a project lead to the same outcome. Nothing
// opens, the path is kept for the pop-up, and the choice {MissingProject, 100} is scheduled and
// later shown once.
TEST_F(WindowStartup, AMissingOrUnreadableLastProjectSchedulesTheMissingProjectPopup) {
    const QString deleted = path(QStringLiteral("gone.vt"));
    const QString corrupt = path(QStringLiteral("corrupt.vt"));
    ASSERT_TRUE(write_file(corrupt, "this is not a project"));
    // The preferences are rewritten before each window, so every pass starts from the same last
    // project.
    for (const QString& last_project : {deleted, corrupt}) {
        write_prefs(last_project);
        auto window = make_window();
        EXPECT_TRUE(window->current_project_path().isEmpty());
        EXPECT_EQ(window->missing_project_path(), last_project);
        EXPECT_EQ(window->scheduled_startup_popup(),
                  (StartupPopupChoice{StartupPopup::MissingProject, 100}));
        QTest::qWait(AFTER_STARTUP_POPUPS_MS);
        EXPECT_EQ(window->shown_startup_popups(),
                  std::vector<StartupPopup>{StartupPopup::MissingProject});
    }
}

// The project file is written with the People board, yet reopening it from the preferences shows
// Topics; a project named on the command line keeps People instead.
TEST_F(WindowStartup, TheLastProjectReopensOnTheTopicsBoard) {
    const QString project = write_project(QStringLiteral("plan.vantrelle.json"), "People");
    write_prefs(project);
    auto window = make_window();
    EXPECT_EQ(window->current_project_path(), project);
    EXPECT_EQ(window->state().board_mode, BoardMode::Topics);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vantrelle - plan.vantrelle.json"));
    EXPECT_EQ(window->scheduled_startup_popup().popup, StartupPopup::None);
    // "-" stands for no modification time; an opened project must show a real one.
    EXPECT_NE(window->board_grid()->last_modification().time_text, QStringLiteral("-"));
}

// Each row gives a file name, whether to create it, the edition, and the expected outcome. The
// upper-case names open or prompt, so the ending is matched without regard to case. The ".vtw"
// ending prompts only in the Editor, a plain ".json" is ignored, and a missing ".vt" schedules the
// MissingProject pop-up.
TEST_F(WindowStartup, CommandLinePathsByEditionAndEnding) {
    struct Case {
        const char* name;
        bool create;
        EditionKind edition;
        bool opens_as_project;
        StartupPopup popup;
    };
    const Case cases[] = {
        {"ROADMAP.VANTRELLE.JSON", true, EditionKind::Editor, true, StartupPopup::None},
        {"ROADMAP.VANTRELLE.JSON", true, EditionKind::Reader, true, StartupPopup::None},
        {"TEAM.VTW", true, EditionKind::Editor, false, StartupPopup::WorkspacePrompt},
        {"TEAM.VTW", true, EditionKind::Reader, false, StartupPopup::None},
        {"roadmap.json", true, EditionKind::Editor, false, StartupPopup::None},
        {"absent.vt", false, EditionKind::Editor, false, StartupPopup::MissingProject},
    };
    // A last project exists: a path that is ignored leaves it to be reopened, one that is taken
    // (even a missing one) replaces it.
    const QString last_project = write_project(QStringLiteral("last.vantrelle.json"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_prefs(last_project);
        const QString named = path(QString::fromUtf8(c.name));
        // Removes the file left by an earlier row, so only create decides whether the file exists;
        // absent.vt is never written.
        QFile::remove(named);
        if (c.create) {
            write_project(QString::fromUtf8(c.name));
        }
        auto window = make_window(c.edition, named);
        // A path is ignored when it neither opens nor schedules a pop-up, and then the last
        // project from the preferences opens. A path that is taken but does not open leaves
        // nothing current. For example, roadmap.json in the Editor is ignored, so
        // last.vantrelle.json becomes current, while TEAM.VTW in the Editor leaves the path empty.
        const bool ignored = c.popup == StartupPopup::None && !c.opens_as_project;
        EXPECT_EQ(window->current_project_path(),
                  c.opens_as_project ? named : (ignored ? last_project : QString()));
        EXPECT_EQ(window->scheduled_startup_popup().popup, c.popup);
        QTest::qWait(AFTER_STARTUP_POPUPS_MS);
        // Exactly one pop-up must show for each row that scheduled one, and none for the others.
        EXPECT_EQ(window->shown_startup_popups().size(), c.popup == StartupPopup::None ? 0U : 1U);
    }
}

// Unlike a reopen from the preferences, a project named on the command line keeps its stored
// People board and is written into the preferences as the last project.
TEST_F(WindowStartup, ACommandLineProjectBecomesTheEditorsLastProject) {
    const QString project = write_project(QStringLiteral("named.vantrelle.json"), "People");
    auto window = make_window(EditionKind::Editor, project);
    // Opened through the regular open: the stored board is kept and the preferences remember it.
    EXPECT_EQ(window->state().board_mode, BoardMode::People);
    const PreferencesRead prefs = read_preferences(data_dir());
    ASSERT_EQ(prefs.status, PreferencesStatus::Loaded);
    EXPECT_EQ(prefs.preferences.last_project_path, project);
}

// Runs two checks. With no preferences file, the Reader opens a project, turns auto-save off and
// closes without creating the file. With an existing file, opening and closing the Reader must
// leave its bytes unchanged.
TEST_F(WindowStartup, TheReaderNeverWritesThePreferences) {
    const QString project = write_project(QStringLiteral("named.vantrelle.json"));
    {
        auto window = make_window(EditionKind::Reader, project);
        EXPECT_EQ(window->current_project_path(), project);
        window->toggle_auto_save(false);
        EXPECT_TRUE(window->on_close());
    }
    EXPECT_FALSE(QFileInfo::exists(prefs_path()));

    // Writes preferences with an empty last project and auto-save on, so a file exists whose bytes
    // can be compared afterwards.
    write_prefs(QString(), true);
    const QByteArray before = read_file(prefs_path());
    {
        auto window = make_window(EditionKind::Reader, project);
        EXPECT_EQ(window->current_project_path(), project);
        window->close();
    }
    EXPECT_EQ(read_file(prefs_path()), before);
}

// "[1, 2" is not valid JSON. With it, the window opens nothing, not even the named project,
// schedules no pop-up and keeps auto-save on.
TEST_F(WindowStartup, UnreadablePreferencesOpenNothingEvenWhenAProjectIsNamed) {
    ASSERT_TRUE(write_file(prefs_path(), "[1, 2"));
    const QString project = write_project(QStringLiteral("named.vantrelle.json"));
    auto window = make_window(EditionKind::Editor, project);
    EXPECT_TRUE(window->current_project_path().isEmpty());
    EXPECT_EQ(window->scheduled_startup_popup().popup, StartupPopup::None);
    EXPECT_TRUE(window->auto_save_enabled());
}

TEST_F(WindowStartup, ClosingWithUnsavedWorkAsksAndKeepsTheWindowWhenTheSaveFails) {
    const QString folder = path(QStringLiteral("plans"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString project = write_project(QStringLiteral("plans/p.vantrelle.json"));
    // Auto-save is off, so the change below stays unsaved and closing has to ask.
    write_prefs(project, /*auto_save=*/false);
    auto window = make_window();
    ASSERT_EQ(window->current_project_path(), project);
    ASSERT_FALSE(window->auto_save_enabled());
    // Toggling a view option is enough to mark the project as changed.
    window->view_toggle_checkbox(VantrelleApp::SHOW_LINKS)->click();
    ASSERT_TRUE(window->has_unsaved_changes());

    // No: closes without writing.
    RecordingMessageBoxes& recorded = boxes(*window);
    // on_close returns true when the window may close. Here the recorded boxes answer No, so one
    // question box is shown and nothing is saved.
    EXPECT_TRUE(window->on_close());
    ASSERT_EQ(recorded.boxes.size(), 1U);
    EXPECT_EQ(recorded.boxes[0].kind, QStringLiteral("question"));
    EXPECT_TRUE(recorded.boxes[0].text.contains(QStringLiteral("00:00")));

    // Yes, but the folder is now a plain file, so nothing can be written there: the error is
    // shown and the window stays open. (A merely deleted folder is recreated by the writer.)
    recorded.boxes.clear();
    recorded.answer_yes = true;
    // A plain file with the folder's name makes every write into that folder fail.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(vantrelle::test::write_file(folder, "not a folder"));
    // The failed save keeps the window open. A second box, an error under the save_project_as
    // title, follows the question, and the changes stay unsaved.
    EXPECT_FALSE(window->on_close());
    ASSERT_EQ(recorded.boxes.size(), 2U);
    EXPECT_EQ(recorded.boxes[1].kind, QStringLiteral("error"));
    EXPECT_EQ(recorded.boxes[1].title, window->t("save_project_as"));
    EXPECT_TRUE(window->has_unsaved_changes());
}

// Even with an unsaved change, the Reader closes at once and shows no box.
TEST_F(WindowStartup, TheReaderClosesWithoutAsking) {
    const QString project = write_project(QStringLiteral("p.vantrelle.json"));
    auto window = make_window(EditionKind::Reader, project);
    window->view_toggle_checkbox(VantrelleApp::SHOW_LINKS)->click();
    EXPECT_TRUE(window->on_close());
    EXPECT_TRUE(boxes(*window).boxes.empty());
}

// A preferences file in the program folder is copied byte for byte into the data folder, and the
// original stays in place. Its settings take effect, since the copied auto-save value is the false
// passed to preferences_to_json.
TEST_F(WindowStartup, LegacyPreferencesBesideTheProgramAreCopiedOnce) {
    QTemporaryDir program;
    const QByteArray legacy = preferences_to_json({QString(), QString(), false});
    ASSERT_TRUE(write_file(get_legacy_prefs_path(program.path()), legacy));
    StartupEnvironment environment =
        StartupEnvironment::with_program_dir(data_dir(), program.path(), QString());
    environment.maximize = false;
    // Built directly rather than through make_window, so that the program folder is the temporary
    // one holding the preferences file.
    VantrelleApp window(QString(), environment);
    EXPECT_EQ(read_file(prefs_path()), legacy);
    EXPECT_TRUE(QFileInfo::exists(get_legacy_prefs_path(program.path())));
    EXPECT_FALSE(window.auto_save_enabled());
}

// The failure text names a file inside the data folder. The log must hold that text with the data
// folder replaced by %VANTRELLE_USER_DATA%. The box callback must receive the localized
// startup_error_title and a text that contains the logged line.
TEST(StartupFailure, EditorLogsSanitizedTextAndShowsALocalizedBox) {
    QTemporaryDir temp;
    const QString home = temp.filePath(QStringLiteral("home"));
    StartupEnvironment environment = StartupEnvironment::with_program_dir(
        home + QStringLiteral("/.config/vantrelle"), QCoreApplication::applicationDirPath(), home);
    const QString failure = QStringLiteral("std::runtime_error: cannot read ") +
                            environment.data_dir + QStringLiteral("/vantrelle_prefs.json");
    LocalizationManager localizer(environment.locales_dir);
    QString title;
    QString text;
    report_editor_startup_failure(environment, failure, localizer,
                                  [&](const QString& t, const QString& x) {
                                      title = t;
                                      text = x;
                                  });
    // The Editor's log is written in the data folder under STARTUP_ERROR_LOG.
    const QString logged =
        QString::fromUtf8(read_file(join_path(environment.data_dir, STARTUP_ERROR_LOG)));
    EXPECT_EQ(logged,
              QStringLiteral(
                  "std::runtime_error: cannot read %VANTRELLE_USER_DATA%/vantrelle_prefs.json"));
    EXPECT_EQ(title, QString::fromStdString(localizer.translate("startup_error_title")));
    EXPECT_TRUE(text.contains(logged));
}

// The Reader writes READER_STARTUP_ERROR_LOG in the data folder and replaces the home folder
// prefix with %USERPROFILE%. No localizer is passed, and the box title and text are fixed English
// wrapped around the sanitized line.
TEST(StartupFailure, ReaderWritesItsOwnLogAndAFixedEnglishBox) {
    QTemporaryDir temp;
    const QString home = temp.filePath(QStringLiteral("home"));
    StartupEnvironment environment = StartupEnvironment::with_program_dir(
        home + QStringLiteral("/data"), QCoreApplication::applicationDirPath(), home);
    QString title;
    QString text;
    report_reader_startup_failure(environment, home + QStringLiteral("/x.vt: broken"),
                                  [&](const QString& t, const QString& x) {
                                      title = t;
                                      text = x;
                                  });
    EXPECT_EQ(
        QString::fromUtf8(read_file(join_path(environment.data_dir, READER_STARTUP_ERROR_LOG))),
        QStringLiteral("%USERPROFILE%/x.vt: broken"));
    EXPECT_EQ(title, QStringLiteral("Vantrelle Reader - Startup error"));
    EXPECT_EQ(text,
              QStringLiteral("Vantrelle Reader couldn't start.\n\n%USERPROFILE%/x.vt: broken"));
}
