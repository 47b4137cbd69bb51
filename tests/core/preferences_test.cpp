/*
 * Covers the preferences store. It writes three keys in a fixed order to a file inside a data
 * directory, reads the file back with a status that tells Missing from Loaded from Invalid,
 * filters what it reads, copies a legacy file from the program folder once, and picks folders for
 * file dialogs. Each test gets a fresh throw-away folder: the data directory does not exist yet
 * and the program folder does. read_text writes raw bytes and then reads them, so each case probes
 * the parser directly.
 */
#include "core/app/preferences.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/app/user_data.h"
#include "test_support.h"

using namespace vantrelle;

namespace {

// A data directory that does not exist yet and a program folder, both inside a throw-away folder.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        // The data directory sits two levels deep and is not created, so a write must create every
        // missing parent folder.
        data_dir = tmp.filePath(QStringLiteral("config/vantrelle"));
        program_dir = tmp.filePath(QStringLiteral("program"));
        // The program folder exists, so tests can use it as a last_folder that survives reading.
        ASSERT_TRUE(QDir().mkpath(program_dir));
    }

    // Both paths come from the library's own functions, so the tests follow wherever it places the
    // files.
    QString prefs_path() const { return get_prefs_path(data_dir); }
    QString legacy_path() const { return get_legacy_prefs_path(program_dir); }

    // gtest's ASSERT macros cannot be used in a function that returns a value, so a failed write
    // is only recorded and the read still runs.
    PreferencesRead read_text(const QByteArray& text) {
        EXPECT_TRUE(test::write_file(prefs_path(), text));
        return read_preferences(data_dir);
    }

    QTemporaryDir tmp;
    QString data_dir;
    QString program_dir;
};

}  // namespace

TEST_F(PreferencesTest, WritesTheThreeKeysInOrderWithNonAsciiAsItIs) {
    // A stale file with another key is replaced whole.
    ASSERT_TRUE(test::write_file(prefs_path(), R"({"language": "Deutsch", "x": 1})"));
    // The fields are, in order, last_project_path, last_folder and auto_save_enabled, as the
    // expected output below shows.
    const Preferences prefs{QStringLiteral("/home/zoë/Projets/Été 2027.vt"),
                            QStringLiteral("/home/zoë/Projets"), false};
    // The last argument true allows the write; the reader-edition test passes false.
    ASSERT_TRUE(write_preferences(data_dir, prefs, true));
    EXPECT_EQ(
        test::read_file(prefs_path()),
        QByteArray(
            "{\n"
            "  \"last_project_path\": \"/home/zo\xC3\xAB/Projets/\xC3\x89t\xC3\xA9 2027.vt\",\n"
            "  \"last_folder\": \"/home/zo\xC3\xAB/Projets\",\n"
            "  \"auto_save_enabled\": false\n"
            "}"));
}

TEST_F(PreferencesTest, WriteCreatesTheDataDirectoryAndReadsBack) {
    ASSERT_FALSE(QFileInfo::exists(data_dir));
    const Preferences prefs{tmp.filePath(QStringLiteral("p.vt")), program_dir, false};
    ASSERT_TRUE(write_preferences(data_dir, prefs, true));
    const PreferencesRead read = read_preferences(data_dir);
    EXPECT_EQ(read.status, PreferencesStatus::Loaded);
    // last_folder is the existing program folder, so the reading filter keeps it. The project file
    // p.vt is absent but kept, as a string path.
    EXPECT_EQ(read.preferences, prefs);
}

TEST_F(PreferencesTest, ReaderEditionNeverWrites) {
    const Preferences prefs{QStringLiteral("/p.vt"), QString(), true};
    // With writing refused, the call returns false and creates neither the folder nor the file.
    EXPECT_FALSE(write_preferences(data_dir, prefs, false));
    EXPECT_FALSE(QFileInfo::exists(prefs_path()));

    const QByteArray existing = R"({"last_project_path": "/old.vt"})";
    ASSERT_TRUE(test::write_file(prefs_path(), existing));
    EXPECT_FALSE(write_preferences(data_dir, prefs, false));
    // A file that already exists stays byte for byte as it was.
    EXPECT_EQ(test::read_file(prefs_path()), existing);
}

TEST_F(PreferencesTest, WriteFailureIsReportedNotThrown) {
    // A directory standing where the file should be makes the write fail. The failure comes back
    // as false and does not escape as an exception.
    ASSERT_TRUE(QDir().mkpath(prefs_path()));  // a folder where the file should be
    EXPECT_FALSE(write_preferences(data_dir, Preferences{}, true));
}

TEST_F(PreferencesTest, TellsAMissingFileFromAnUnusableOne) {
    // Nothing has been written yet, so this is Missing, which differs from a file that cannot be
    // used.
    EXPECT_EQ(read_preferences(data_dir).status, PreferencesStatus::Missing);

    struct Case {
        QByteArray text;
        PreferencesStatus expected;
    };
    // Only a JSON object loads; "{}" loads with every default. Empty, truncated, non-object and
    // null texts are Invalid, and so is a lone byte that is not valid UTF-8.
    const Case cases[] = {
        {"{}", PreferencesStatus::Loaded},
        {"", PreferencesStatus::Invalid},
        {"{\"last_project_path\": ", PreferencesStatus::Invalid},
        {"not json", PreferencesStatus::Invalid},
        {"[1, 2]", PreferencesStatus::Invalid},
        {"\"text\"", PreferencesStatus::Invalid},
        {"null", PreferencesStatus::Invalid},
        {"{\"last_project_path\": \"caf\xE9.vt\"}", PreferencesStatus::Invalid},  // Latin-1
    };
    for (const auto& c : cases) {
        const PreferencesRead read = read_text(c.text);
        EXPECT_EQ(read.status, c.expected) << c.text.constData();
        if (c.expected == PreferencesStatus::Invalid) {
            // An invalid file yields the default preferences, never values parsed from part of the
            // text.
            EXPECT_EQ(read.preferences, Preferences{}) << c.text.constData();
        }
    }

    ASSERT_TRUE(QFile::remove(prefs_path()));
    // Once the path exists but is a directory, reading it gives Invalid, not Missing.
    ASSERT_TRUE(QDir().mkpath(prefs_path()));
    EXPECT_EQ(read_preferences(data_dir).status, PreferencesStatus::Invalid);
}

TEST_F(PreferencesTest, AutoSaveIsTakenByTruthinessAndDefaultsToOn) {
    struct Case {
        const char* value;  // nullptr: key absent
        bool expected;
    };
    // An absent key gives true. false, null, 0, 0.0, "", [] and {} give false. Any other value
    // gives true, including the string "false", [0] and {"a": 0}.
    const Case cases[] = {
        {nullptr, true}, {"true", true},       {"false", false}, {"null", false},
        {"0", false},    {"0.0", false},       {"1", true},      {"-2", true},
        {"\"\"", false}, {"\"false\"", true},  {"[]", false},    {"[0]", true},
        {"{}", false},   {"{\"a\": 0}", true},
    };
    for (const auto& c : cases) {
        const QByteArray text =
            c.value == nullptr ? QByteArray("{}")
                               : QByteArray("{\"auto_save_enabled\": " + QByteArray(c.value) + "}");
        const PreferencesRead read = read_text(text);
        ASSERT_EQ(read.status, PreferencesStatus::Loaded) << text.constData();
        EXPECT_EQ(read.preferences.auto_save_enabled, c.expected) << text.constData();
    }
}

TEST_F(PreferencesTest, KeepsOnlyUsablePaths) {
    // This is a regular file inside the program folder. A last_folder naming it must be dropped
    // because it is not a directory.
    const QString file_path = tmp.filePath(QStringLiteral("program/file.txt"));
    ASSERT_TRUE(test::write_file(file_path, "x"));
    const QByteArray program = program_dir.toUtf8();
    struct Case {
        QByteArray json;
        QString last_project_path;
        QString last_folder;
    };
    // last_project_path is kept whenever it is a string, even if the file is gone; any other JSON
    // type gives empty. last_folder is kept only when it names an existing directory. A missing
    // folder, an empty string, a number or a file all give empty, and the status stays Loaded in
    // every case.
    const Case cases[] = {
        {"{\"last_project_path\": \"/gone/p.vt\", \"last_folder\": \"" + program + "\"}",
         QStringLiteral("/gone/p.vt"), program_dir},
        {"{\"last_project_path\": 42, \"last_folder\": \"" + program + "/missing\"}", QString(),
         QString()},
        {"{\"last_project_path\": null, \"last_folder\": \"\"}", QString(), QString()},
        {"{\"last_project_path\": [\"/p.vt\"], \"last_folder\": 7}", QString(), QString()},
        {"{\"last_folder\": \"" + file_path.toUtf8() + "\"}", QString(), QString()},
    };
    for (const auto& c : cases) {
        const PreferencesRead read = read_text(c.json);
        ASSERT_EQ(read.status, PreferencesStatus::Loaded) << c.json.constData();
        EXPECT_EQ(read.preferences.last_project_path, c.last_project_path) << c.json.constData();
        EXPECT_EQ(read.preferences.last_folder, c.last_folder) << c.json.constData();
    }
}

TEST_F(PreferencesTest, MigratesTheLegacyFileOnceAndLeavesIt) {
    // The legacy text has non-ASCII bytes and a trailing newline, so an exact match below shows it
    // was copied as bytes, not rewritten.
    const QByteArray legacy = "{\"last_project_path\": \"/r\xC3\xA9sum\xC3\xA9.vt\"}\n";
    ASSERT_TRUE(test::write_file(legacy_path(), legacy));

    // true means a copy was made. The legacy file stays in the program folder.
    EXPECT_TRUE(migrate_legacy_preferences(data_dir, program_dir));
    EXPECT_EQ(test::read_file(prefs_path()), legacy);
    EXPECT_EQ(test::read_file(legacy_path()), legacy);

    // The data directory's own file wins from then on.
    const QByteArray newer = R"({"last_project_path": "/newer.vt"})";
    ASSERT_TRUE(test::write_file(prefs_path(), newer));
    // Once the data directory has its own file, migration returns false and does not overwrite it.
    EXPECT_FALSE(migrate_legacy_preferences(data_dir, program_dir));
    EXPECT_EQ(test::read_file(prefs_path()), newer);
}

TEST_F(PreferencesTest, MigrationWithoutALegacyFileCreatesNothing) {
    EXPECT_FALSE(migrate_legacy_preferences(data_dir, program_dir));
    // With no legacy file there is nothing to copy, and no preferences file appears.
    EXPECT_FALSE(QFileInfo::exists(prefs_path()));
}

TEST(DialogFolders, FollowTheOpenProjectThenTheLastFolderThenTheProgram) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString existing = tmp.path();
    const QString gone = tmp.filePath(QStringLiteral("gone"));
    const QString program = QStringLiteral("/opt/vantrelle");

    struct Case {
        QString project;
        QString last_folder;
        QString current;  // get_current_dialog_folder
        QString initial;  // get_dialog_initial_dir
    };
    // The current folder is the open project's folder, taken from the path without checking it
    // exists. Without a project it is last_folder as given, even if gone; with neither, it is the
    // program folder. The initial folder ignores the project and uses last_folder only if it
    // exists, else the program folder.
    const Case cases[] = {
        {QStringLiteral("/work/plans/q3.vt"), existing, QStringLiteral("/work/plans"), existing},
        {QString(), existing, existing, existing},
        {QString(), gone, gone, program},
        {QString(), QString(), program, program},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(get_current_dialog_folder(c.project, c.last_folder, program), c.current)
            << c.project.toStdString() << " | " << c.last_folder.toStdString();
        EXPECT_EQ(get_dialog_initial_dir(c.last_folder, program), c.initial)
            << c.last_folder.toStdString();
    }
}
