#pragma once

#include <QString>

#include <string_view>

#include "core/app/editions.h"

// Where the program keeps its per-user files, and the names of those files.
namespace vantrelle {

inline constexpr std::string_view PREFS_FILE = "vantrelle_prefs.json";
// The same name beside the program: where older versions kept the preferences.
inline constexpr std::string_view LEGACY_PREFS_FILE = "vantrelle_prefs.json";
inline constexpr std::string_view SUPPORT_LOG = "vantrelle_support.log";
inline constexpr std::string_view STARTUP_ERROR_LOG = EDITOR_EDITION.startup_error_log;
inline constexpr std::string_view READER_STARTUP_ERROR_LOG = READER_EDITION.startup_error_log;

inline constexpr std::string_view USER_DATA_DIR_COMPANY = "Orvel Softworks";
inline constexpr std::string_view USER_DATA_DIR_PRODUCT = "Vantrelle";
inline constexpr std::string_view USER_DATA_DIR_POSIX = "vantrelle";
inline constexpr std::string_view USER_DATA_DIR_FALLBACK = ".vantrelle";

enum class UserDataPlatform { Windows, Posix, Other };

// The environment values the data directory depends on; an unset variable is an empty text.
struct UserDataEnvironment {
    QString appdata;
    QString local_appdata;
    QString xdg_config_home;
    QString home;
};

// The data directory rule for any platform, so every branch can be checked on every platform:
// Windows: APPDATA (or LOCALAPPDATA when APPDATA is empty)/Orvel Softworks/Vantrelle;
// POSIX: XDG_CONFIG_HOME/vantrelle, or HOME/.config/vantrelle;
// otherwise, and on Windows without either variable: HOME/.vantrelle.
QString get_user_data_dir(UserDataPlatform platform, const UserDataEnvironment& env);

// The data directory of this process, from its platform and environment.
QString get_user_data_dir();

UserDataPlatform get_current_platform();
UserDataEnvironment get_current_environment();

// The user's home directory; empty when it cannot be determined (Qt falls back to the root).
QString get_home_dir();

// The folder holding the running program (locales, assets and the legacy preferences).
QString get_program_dir();

// Joins a folder and a file name without doubling a separator at the end of the folder.
QString join_path(const QString& folder, std::string_view name);

// Creates the data directory with its parents; false when it does not exist afterwards.
bool ensure_user_data_dir(const QString& data_dir);

}  // namespace vantrelle
