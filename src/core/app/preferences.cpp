/*
 * Reads, writes and migrates the JSON preferences file, and picks the folders file dialogs start
 * in. Reading moves the status from Missing to Invalid to Loaded as each step succeeds, and fills
 * only the keys present with a usable type. Writing goes through QSaveFile and is refused for the
 * Reader edition; migration copies the older file beside the program once, while the data
 * directory has no file of its own.
 */
#include "core/app/preferences.h"

#include "core/container/json_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <nlohmann/json.hpp>

#include "core/app/user_data.h"
#include "core/model/json_read.h"

namespace vantrelle {

QString get_prefs_path(const QString& data_dir) {
    return join_path(data_dir, PREFS_FILE);
}

QString get_legacy_prefs_path(const QString& program_dir) {
    return join_path(program_dir, LEGACY_PREFS_FILE);
}

PreferencesRead read_preferences_file(const QString& path) {
    PreferencesRead result;
    if (!QFileInfo::exists(path)) {
        return result;
    }
    // From here on the file exists, so every early return reports Invalid with default
    // preferences.
    result.status = PreferencesStatus::Invalid;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return result;
    }
    // Invalid UTF-8 inside strings is a parse error too, so nothing undecodable gets through.
    const nlohmann::json root = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!root.is_object()) {
        return result;  // covers a parse failure, which yields a discarded value
    }

    // Loaded as soon as the root is an object, even when none of the three keys is usable.
    result.status = PreferencesStatus::Loaded;
    Preferences& prefs = result.preferences;
    if (const auto it = root.find("last_project_path"); it != root.end() && it->is_string()) {
        prefs.last_project_path = to_qstring(it->get<std::string>());
    }
    if (const auto it = root.find("last_folder"); it != root.end() && it->is_string()) {
        // A remembered folder that is empty or no longer exists is dropped, leaving last_folder
        // empty.
        const QString folder = to_qstring(it->get<std::string>());
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
            prefs.last_folder = folder;
        }
    }
    if (const auto it = root.find("auto_save_enabled"); it != root.end()) {
        prefs.auto_save_enabled = read_truthy(*it);
    }
    return result;
}

PreferencesRead read_preferences(const QString& data_dir) {
    return read_preferences_file(get_prefs_path(data_dir));
}

QByteArray preferences_to_json(const Preferences& preferences) {
    // ordered_json keeps insertion order, which gives the file its fixed key order.
    nlohmann::ordered_json root;
    root["last_project_path"] = to_std(preferences.last_project_path);
    root["last_folder"] = to_std(preferences.last_folder);
    root["auto_save_enabled"] = preferences.auto_save_enabled;
    // Non-ASCII stays as itself: the file is UTF-8 and paths should remain readable.
    const std::string text = root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

bool write_preferences(const QString& data_dir, const Preferences& preferences,
                       bool editor_enabled) {
    // The Reader edition returns before creating anything, so it never touches the data directory.
    if (!editor_enabled || !ensure_user_data_dir(data_dir)) {
        return false;
    }
    const QByteArray bytes = preferences_to_json(preferences);
    // Written aside and renamed, so a crash mid-write cannot leave a truncated file that would
    // make the next start open no project.
    QSaveFile file(get_prefs_path(data_dir));
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // A short write discards the temporary file, leaving any earlier preferences file as it was.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool migrate_legacy_preferences(const QString& data_dir, const QString& program_dir) {
    const QString target = get_prefs_path(data_dir);
    const QString legacy = get_legacy_prefs_path(program_dir);
    // Only when the data directory has no file at all, not even an invalid one, and the old path
    // is a regular file.
    if (QFileInfo::exists(target) || !QFileInfo(legacy).isFile()) {
        return false;
    }
    QFile source(legacy);
    if (!source.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray bytes = source.readAll();
    // The file is copied as text: one that is not UTF-8 is left behind rather than carried over.
    if (source.error() != QFileDevice::NoError || !is_valid_utf8(bytes)) {
        return false;
    }
    if (!ensure_user_data_dir(data_dir)) {
        return false;
    }
    QSaveFile file(target);
    // An uncommitted QSaveFile leaves no target behind, so a failed copy is tried again on a later
    // call.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        return false;
    }
    return file.commit();
}

QString get_current_dialog_folder(const QString& current_project_path,
                                  const QString& last_dialog_folder, const QString& program_dir) {
    if (!current_project_path.isEmpty()) {
        // absolutePath of a file is the folder that holds it; it is not checked to exist.
        return QFileInfo(current_project_path).absolutePath();
    }
    if (!last_dialog_folder.isEmpty()) {
        return last_dialog_folder;
    }
    return program_dir;
}

QString get_dialog_initial_dir(const QString& last_dialog_folder, const QString& program_dir) {
    // Unlike get_current_dialog_folder, this checks that the folder still exists.
    if (!last_dialog_folder.isEmpty() && QFileInfo(last_dialog_folder).isDir()) {
        return last_dialog_folder;
    }
    return program_dir;
}

}  // namespace vantrelle
