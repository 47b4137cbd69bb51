#pragma once

#include <QString>

// The preferences file: the last project, the folder of file dialogs and the auto-save switch.
// Everything else the user sets belongs to the project.
namespace vantrelle {

struct Preferences {
    QString last_project_path;  // "" when no project was open
    QString last_folder;        // after reading: "" unless it names an existing folder
    bool auto_save_enabled = true;

    bool operator==(const Preferences&) const = default;
};

enum class PreferencesStatus {
    Missing,  // no file: the first start, or a start before anything was saved
    Invalid,  // unreadable, not JSON or not an object: start without a project
    Loaded,
};

struct PreferencesRead {
    PreferencesStatus status = PreferencesStatus::Missing;
    Preferences preferences;  // defaults unless status is Loaded
};

QString get_prefs_path(const QString& data_dir);
QString get_legacy_prefs_path(const QString& program_dir);

// Reads a preferences file. A key of the wrong type counts as missing, except
// auto_save_enabled, which is taken by truthiness as older versions wrote it.
PreferencesRead read_preferences_file(const QString& path);
PreferencesRead read_preferences(const QString& data_dir);

// Serialized form: the three keys in a fixed order, indented by two spaces.
QByteArray preferences_to_json(const Preferences& preferences);

// Rewrites the preferences file whole, creating the data directory first. The Reader edition
// writes nothing. Returns whether the file was written; callers carry on either way.
bool write_preferences(const QString& data_dir, const Preferences& preferences,
                       bool editor_enabled);

// Copies the preferences file that older versions kept beside the program into the data
// directory, once: only while the data directory has none. The old file is left in place.
// Returns whether a copy was made.
bool migrate_legacy_preferences(const QString& data_dir, const QString& program_dir);

// The folder remembered as last_folder: the open project's folder; with no project the last
// dialog folder; failing that, the program's folder.
QString get_current_dialog_folder(const QString& current_project_path,
                                  const QString& last_dialog_folder, const QString& program_dir);

// Where file dialogs start: the last dialog folder while it still exists, else the program's.
QString get_dialog_initial_dir(const QString& last_dialog_folder, const QString& program_dir);

}  // namespace vantrelle
