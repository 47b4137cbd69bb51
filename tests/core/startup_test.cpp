/*
 * Tests the start-up decisions made before the main window is shown. These are: how opened paths
 * are classed for the editor and reader editions, the default date range of a new project, and how
 * home and data folders are hidden in error texts. They also cover the start-up error log file,
 * the elapsed unsaved time, which project to load from preferences and the command line, and which
 * start-up popup comes first. A fixture creates real files so that the load planner's existence
 * checks can succeed or fail.
 */
#include "core/app/startup.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/app/date_range.h"
#include "core/app/unsaved_changes.h"
#include "core/app/user_data.h"
#include "test_support.h"

using namespace vantrelle;

// Only the end of the name decides, compared without regard to case. The second argument tells the
// editor from the reader, and the reader ignores workspace files that the editor opens. A suffix
// followed by more text (.vt.bak), a longer suffix (.vtx), a plain .json name, or the letters
// without a dot never match.
TEST(ClassifyStartupPath, ByTheEndOfTheNameInAnyCase) {
    using K = StartupPathKind;
    struct Case {
        const char* path;
        K editor;
        K reader;
    };
    const Case cases[] = {
        {"/plans/roadmap.vt", K::Project, K::Project},
        {"C:\\Plans\\ROADMAP.VT", K::Project, K::Project},
        {"/plans/old.vantrelle.json", K::Project, K::Project},
        {"/plans/OLD.Vantrelle.JSON", K::Project, K::Project},
        {"/plans/team.vtw", K::Workspace, K::Ignored},
        {"/plans/TEAM.VTW", K::Workspace, K::Ignored},
        {"/plans/team.vantrelle-workspace.json", K::Workspace, K::Ignored},
        {"/plans/TEAM.VANTRELLE-WORKSPACE.JSON", K::Workspace, K::Ignored},
        {"/plans/roadmap.json", K::Ignored, K::Ignored},
        {"/plans/roadmap.vt.bak", K::Ignored, K::Ignored},
        {"/plans/roadmap.vtx", K::Ignored, K::Ignored},
        {"/plans/roadmapvt", K::Ignored, K::Ignored},
        {"", K::Ignored, K::Ignored},
    };
    for (const auto& c : cases) {
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(classify_startup_path(path, true), c.editor) << c.path;
        EXPECT_EQ(classify_startup_path(path, false), c.reader) << c.path;
    }
}

// The range begins seven days before the reference date and ends on the same day one year later.
// The begin may cross into the previous year: 3 January 2026 gives 27 December 2025. When the end
// day does not exist, 29 February 2028 ends on 28 February 2029.
TEST(DefaultProjectDateRange, WeekBeforeToSameDayNextYear) {
    struct Case {
        QDate reference;
        QDate begin;
        QDate end;
    };
    const Case cases[] = {
        {QDate(2026, 6, 15), QDate(2026, 6, 8), QDate(2027, 6, 15)},
        {QDate(2026, 1, 3), QDate(2025, 12, 27), QDate(2027, 1, 3)},
        {QDate(2028, 2, 29), QDate(2028, 2, 22), QDate(2029, 2, 28)},
        {QDate(2027, 2, 28), QDate(2027, 2, 21), QDate(2028, 2, 28)},
        {QDate(2027, 3, 1), QDate(2027, 2, 22), QDate(2028, 3, 1)},
        {QDate(2026, 12, 31), QDate(2026, 12, 24), QDate(2027, 12, 31)},
    };
    for (const auto& c : cases) {
        const DateRange range = get_default_project_date_range(c.reference);
        EXPECT_EQ(range.begin, c.begin) << c.reference.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(range.end, c.end) << c.reference.toString(Qt::ISODate).toStdString();
    }
}

// Whichever folder is longer is replaced first. A data folder inside home therefore becomes
// %VANTRELLE_USER_DATA%, not %USERPROFILE% followed by the rest. Windows folders match with both
// backslashes and forward slashes, and the separator written after the folder is kept. Empty
// folders are skipped. Matching is by plain text rather than by path parts, so /home/anabel
// becomes %USERPROFILE%bel.
TEST(SanitizeStartupErrorText, ReplacesHomeAndDataDirectory) {
    struct Case {
        const char* name;
        const char* home;
        const char* data;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"data directory inside home goes first", "/home/ana", "/home/ana/.config/vantrelle",
         "File \"/home/ana/.config/vantrelle/x.json\", in /home/ana/app",
         "File \"%VANTRELLE_USER_DATA%/x.json\", in %USERPROFILE%/app"},
        {"longer home goes first", "/srv/users/ana/very/long/home", "/srv/users/ana",
         "/srv/users/ana/very/long/home/a /srv/users/ana/b",
         "%USERPROFILE%/a %VANTRELLE_USER_DATA%/b"},
        {"windows paths in both spellings", "C:\\Users\\ana",
         "C:\\Users\\ana\\AppData\\Roaming\\Orvel Softworks\\Vantrelle",
         "C:\\Users\\ana\\AppData\\Roaming\\Orvel Softworks\\Vantrelle\\p.json "
         "C:/Users/ana/AppData/Roaming/Orvel Softworks/Vantrelle/p.json C:/Users/ana/x.vt",
         "%VANTRELLE_USER_DATA%\\p.json %VANTRELLE_USER_DATA%/p.json %USERPROFILE%/x.vt"},
        {"every occurrence", "/home/ana", "", "/home/ana /home/ana", "%USERPROFILE% %USERPROFILE%"},
        {"unknown paths are skipped", "", "", "/home/ana/x", "/home/ana/x"},
        {"other text untouched", "/home/ana", "/home/ana/.config/vantrelle",
         "/home/anabel/x ValueError: bad", "%USERPROFILE%bel/x ValueError: bad"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sanitize_startup_error_text(QString::fromUtf8(c.text), QString::fromUtf8(c.home),
                                              QString::fromUtf8(c.data)),
                  QString::fromUtf8(c.expected))
            << c.name;
    }
}

// With only the text given, the function uses this user's data folder and home. The file names are
// built from the same two calls, so the expected text holds on any machine.
TEST(SanitizeStartupErrorText, UsesThisUsersDirectories) {
    const QString data_file = get_user_data_dir() + QStringLiteral("/vantrelle_prefs.json");
    const QString home_file = QDir::homePath() + QStringLiteral("/p.vt");
    const QString text =
        sanitize_startup_error_text(QStringLiteral("a ") + data_file + u' ' + home_file);
    EXPECT_EQ(text,
              QStringLiteral("a %VANTRELLE_USER_DATA%/vantrelle_prefs.json %USERPROFILE%/p.vt"));
}

// The data folder is not created beforehand, so the first write must create it.
TEST(StartupErrorLog, WritesUtf8UnderTheEditionsNameReplacingOldContent) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString data_dir = tmp.filePath(QStringLiteral("data"));

    ASSERT_TRUE(write_startup_error_log(data_dir, EDITOR_EDITION, QStringLiteral("first, longer")));
    // The second, shorter text must leave no bytes of the first behind. The expected bytes are the
    // UTF-8 spelling of ö and ß.
    ASSERT_TRUE(write_startup_error_log(data_dir, EDITOR_EDITION, QStringLiteral("Fehler: Größe")));
    EXPECT_EQ(test::read_file(data_dir + QStringLiteral("/vantrelle_startup_error.log")),
              QByteArray("Fehler: Gr\xC3\xB6\xC3\x9F"
                         "e"));

    // The reader edition writes its own log name in the same folder, leaving the editor's log in
    // place.
    ASSERT_TRUE(write_startup_error_log(data_dir, READER_EDITION, QStringLiteral("reader")));
    EXPECT_EQ(test::read_file(data_dir + QStringLiteral("/vantrelle_reader_startup_error.log")),
              QByteArray("reader"));
}

TEST(UnsavedElapsedText, HoursAndMinutesSinceTheFirstUnsavedChange) {
    // The text is whole hours and minutes with seconds dropped: 65 minutes 59 seconds gives 01:05.
    // Hours are not wrapped at 24, so 125 hours gives 125:00. No first change, or a current time
    // before it, gives 00:00.
    const QDateTime start(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    struct Case {
        std::optional<QDateTime> first;
        qint64 seconds_later;
        const char* expected;
    };
    const Case cases[] = {
        {std::nullopt, 3600, "00:00"},  {start, 0, "00:00"},
        {start, 59, "00:00"},           {start, 60, "00:01"},
        {start, 65 * 60 + 59, "01:05"}, {start, 125LL * 3600, "125:00"},
        {start, -600, "00:00"},  // clock set back
    };
    for (const auto& c : cases) {
        EXPECT_EQ(get_unsaved_elapsed_text(c.first, start.addSecs(c.seconds_later)),
                  QString::fromUtf8(c.expected))
            << c.seconds_later;
    }
}

namespace {

// Existing and missing command-line and last-project paths for the start-up decision.
class StartupLoadTest : public ::testing::Test {
protected:
    // Creates the named project, last project and workspace as files, and the dialog folder as a
    // directory. The workspace lives in its own teams folder so the plan's dialog folder can be
    // checked against it.
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        project = tmp.filePath(QStringLiteral("plans/named.vt"));
        last_project = tmp.filePath(QStringLiteral("plans/last.vt"));
        workspace = tmp.filePath(QStringLiteral("teams/shared.vtw"));
        folder = tmp.filePath(QStringLiteral("dialogs"));
        ASSERT_TRUE(test::write_file(project, "x"));
        ASSERT_TRUE(test::write_file(last_project, "x"));
        ASSERT_TRUE(test::write_file(workspace, "x"));
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    // A path inside the temporary folder that the fixture never creates, for the missing-file
    // cases.
    QString gone(const char* name) const { return tmp.filePath(QString::fromUtf8(name)); }

    // Preferences that were read correctly, holding the given last project, the fixture's dialog
    // folder and auto-save off.
    PreferencesRead loaded(const QString& last_project_path) const {
        return {PreferencesStatus::Loaded, Preferences{last_project_path, folder, false}};
    }

    QTemporaryDir tmp;
    QString project;
    QString last_project;
    QString workspace;
    QString folder;
};

}  // namespace

// Without preferences, only an existing named project opens, and that plan turns auto-save on. A
// missing named project, or a named workspace alone, gives the empty plan.
TEST_F(StartupLoadTest, WithoutPreferencesOnlyAnExistingNamedProjectOpens) {
    const PreferencesRead none;
    using A = StartupLoadAction;
    EXPECT_EQ(plan_startup_load(none, QString(), QString()), StartupLoadPlan{});
    EXPECT_EQ(plan_startup_load(none, project, QString()),
              (StartupLoadPlan{A::OpenNamedProject, project, {}, {}, true}));
    EXPECT_EQ(plan_startup_load(none, gone("missing.vt"), QString()), StartupLoadPlan{});
    EXPECT_EQ(plan_startup_load(none, QString(), workspace), StartupLoadPlan{});
}

// Invalid preferences give the empty plan even when the named project exists.
TEST_F(StartupLoadTest, DamagedPreferencesOpenNothing) {
    const PreferencesRead damaged{PreferencesStatus::Invalid, {}};
    EXPECT_EQ(plan_startup_load(damaged, project, QString()), StartupLoadPlan{});
    EXPECT_EQ(plan_startup_load(damaged, gone("missing.vt"), QString()), StartupLoadPlan{});
}

// A named project or workspace takes the place of the last project. A named or last path that does
// not exist opens nothing and is reported as the missing path. An existing workspace opens no
// project here, but it moves the dialog folder to the workspace's folder.
TEST_F(StartupLoadTest, CommandLineBeforeTheLastProject) {
    using A = StartupLoadAction;
    struct Case {
        const char* name;
        QString last;
        QString named_project;
        QString named_workspace;
        StartupLoadPlan expected;
    };
    const QString teams = tmp.filePath(QStringLiteral("teams"));
    const Case cases[] = {
        {"last project restored",
         last_project,
         {},
         {},
         {A::RestoreLastProject, last_project, {}, folder, false}},
        {"no last project", {}, {}, {}, {A::None, {}, {}, folder, false}},
        {"last project deleted",
         gone("old.vt"),
         {},
         {},
         {A::None, {}, gone("old.vt"), folder, false}},
        {"named project wins",
         last_project,
         project,
         {},
         {A::OpenNamedProject, project, {}, folder, false}},
        {"named project missing",
         last_project,
         gone("named2.vt"),
         {},
         {A::None, {}, gone("named2.vt"), folder, false}},
        {"workspace moves the dialog folder",
         last_project,
         {},
         workspace,
         {A::None, {}, {}, teams, false}},
        {"workspace missing",
         last_project,
         {},
         gone("w.vtw"),
         {A::None, {}, gone("w.vtw"), folder, false}},
    };
    // The fields are compared one by one, so a failure names the field that differs.
    for (const auto& c : cases) {
        const StartupLoadPlan plan =
            plan_startup_load(loaded(c.last), c.named_project, c.named_workspace);
        EXPECT_EQ(plan.action, c.expected.action) << c.name;
        EXPECT_EQ(plan.project_path, c.expected.project_path) << c.name;
        EXPECT_EQ(plan.missing_project_path, c.expected.missing_project_path) << c.name;
        EXPECT_EQ(plan.last_dialog_folder, c.expected.last_dialog_folder) << c.name;
        EXPECT_EQ(plan.auto_save_enabled, c.expected.auto_save_enabled) << c.name;
    }
}

// The first popup that applies wins. The workspace prompt comes first, and only the editor shows
// it. Then comes a missing project, then auto-sync changes, then workspace removals. Each choice
// must also carry exactly the number listed with it.
TEST(ChooseStartupPopup, FirstThatAppliesWins) {
    using P = StartupPopup;
    struct Case {
        bool editor, workspace, missing, auto_sync, removals;
        StartupPopupChoice expected;
    };
    const Case cases[] = {
        {true, false, false, false, false, {P::None, 0}},
        {true, true, true, true, true, {P::WorkspacePrompt, 120}},
        {false, true, true, true, true, {P::MissingProject, 100}},
        {false, true, false, false, false, {P::None, 0}},
        {true, false, true, true, true, {P::MissingProject, 100}},
        {true, false, false, true, true, {P::AutoSyncChanges, 220}},
        {false, false, false, false, true, {P::WorkspaceRemovals, 220}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(choose_startup_popup(c.editor, c.workspace, c.missing, c.auto_sync, c.removals),
                  c.expected)
            << c.editor << c.workspace << c.missing << c.auto_sync << c.removals;
    }
}
