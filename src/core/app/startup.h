#pragma once

#include <QString>

#include "core/app/editions.h"

// Helpers of program start that need no window: the command-line path and the start-up error log.
namespace vantrelle {

enum class StartupPathKind { Project, Workspace, Ignored };

// What a path given on the command line is, by the end of its file name (any letter case). The
// Reader cannot take over a workspace, so it ignores workspace files.
StartupPathKind classify_startup_path(const QString& path, bool editor_enabled);

// Replaces the home directory by "%USERPROFILE%" and the data directory by
// "%VANTRELLE_USER_DATA%" so a start-up log can be shared without the user's name in it. The
// longer path goes first because the data directory normally lies inside the home directory.
// Each path is matched as written and with backslashes turned into slashes; empty paths are
// skipped.
QString sanitize_startup_error_text(const QString& text, const QString& home_dir,
                                    const QString& data_dir);

// The same with this user's home and data directories.
QString sanitize_startup_error_text(const QString& text);

// Writes the (already sanitized) text as UTF-8 to the edition's start-up error log in the data
// directory, replacing earlier content; the directory is created first. Returns whether it was
// written; a start-up failure path has nothing better to do on failure than go on.
bool write_startup_error_log(const QString& data_dir, const Edition& edition, const QString& text);

}  // namespace vantrelle
