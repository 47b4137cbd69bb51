#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <string_view>

#include "core/app/editions.h"

// The support log: one entry per unexpected failure, written to the data directory so a user can
// send it along with a report. Personal paths are replaced by labels before anything is written,
// and the file is kept below a fixed size by dropping the oldest whole entries.
namespace vantrelle {

inline constexpr qsizetype SUPPORT_LOG_MAX_BYTES = 524288;
inline constexpr std::string_view SUPPORT_LOG_TRUNCATION_MARKER = "[older log entries truncated]\n";
// The first line of every entry; truncation looks for it to cut at an entry boundary.
inline constexpr std::string_view SUPPORT_LOG_SEPARATOR =
    "========================================================================";

// Which hook caught the failure (line 4 of an entry).
inline constexpr std::string_view SUPPORT_LOG_CONTEXT_PROCESS = "process";
inline constexpr std::string_view SUPPORT_LOG_CONTEXT_EVENT_LOOP = "event_loop";

// The labels that stand for personal paths in an entry.
inline constexpr std::string_view LABEL_USER_PROFILE = "%USERPROFILE%";
inline constexpr std::string_view LABEL_USER_DATA = "%VANTRELLE_USER_DATA%";
inline constexpr std::string_view LABEL_INSTALL_DIR = "%VANTRELLE_INSTALL_DIR%";
inline constexpr std::string_view LABEL_PROJECT_FOLDER = "%PROJECT_FOLDER%";

// The paths replaced by labels; an empty path is skipped.
struct SupportLogPaths {
    QString home_dir;
    QString data_dir;
    QString install_dir;
    QString project_folder;  // only while a project is open
};

// Replaces every occurrence of each path by its label, the longest path first so that a folder
// inside another keeps its own label; each path is matched as written and with backslashes turned
// into forward slashes.
QString sanitize_support_log_text(const QString& text, const SupportLogPaths& paths);

// The folder of a project file as the log names it: resolved when it exists.
QString support_log_project_folder(const QString& project_path);

// What an entry says about the failure and the program around it.
struct SupportLogEntryInfo {
    QDateTime timestamp;  // local time
    Edition edition = EDITOR_EDITION;
    std::string_view context = SUPPORT_LOG_CONTEXT_EVENT_LOOP;
    QString runtime;       // the whole runtime line, see support_log_runtime_line()
    QString platform;      // the platform identifier, see support_log_platform()
    QString project_path;  // empty without a project
};

QString support_log_runtime_line();
QString support_log_platform();

// The entry: the nine header lines, the traceback without trailing white space, then an empty
// line. The traceback is taken as given; sanitize it first.
QString build_support_log_entry(const SupportLogEntryInfo& info, const QString& traceback);

// The whole new log text from the existing bytes and one entry: when it exceeds the cap, only its
// end is kept, cut at the start of an entry and preceded by the truncation marker.
QByteArray combine_support_log(const QByteArray& existing, const QString& entry);

// Appends an entry to the log in the data directory (created first). Existing content that cannot
// be read or is not UTF-8 counts as empty. Returns whether the file was written.
bool append_support_log(const QString& data_dir, const QString& entry);

QString get_support_log_path(const QString& data_dir);

}  // namespace vantrelle
