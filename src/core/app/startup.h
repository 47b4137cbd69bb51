#pragma once

#include <QString>

#include "core/app/editions.h"
#include "core/app/preferences.h"

// Helpers of program start that need no window: the command-line path and the start-up error log.
namespace vantrelle {

enum class StartupPathKind { Project, Workspace, Ignored };

// What a path given on the command line is, by the end of its file name (any letter case). The
// Reader cannot take over a workspace, so it ignores workspace files.
StartupPathKind classify_startup_path(const QString& path, bool editor_enabled);

// What start-up does with the preferences and the command-line path, decided before any project
// is read so the order of the rules can be checked without a window.
enum class StartupLoadAction {
    None,
    OpenNamedProject,    // through the regular open, keeping the board mode stored in the file
    RestoreLastProject,  // read and restore on the Topics board; unreadable -> missing project
};

struct StartupLoadPlan {
    StartupLoadAction action = StartupLoadAction::None;
    QString project_path;          // the project to open or restore
    QString missing_project_path;  // non-empty: show the missing-project pop-up for it
    QString last_dialog_folder;    // empty: keep the program's folder
    bool auto_save_enabled = true;

    bool operator==(const StartupLoadPlan&) const = default;
};

// startup_project and startup_workspace are the classified command-line path (at most one is
// non-empty). Only existence is checked here; whether a project file is readable is the caller's
// to find out.
StartupLoadPlan plan_startup_load(const PreferencesRead& preferences,
                                  const QString& startup_project, const QString& startup_workspace);

inline constexpr int STARTUP_WORKSPACE_PROMPT_DELAY_MS = 120;
inline constexpr int STARTUP_MISSING_PROJECT_DELAY_MS = 100;
// After the first redraws of the board and the external pane (up to 160 ms), so these pop-ups
// open over a complete window.
inline constexpr int STARTUP_WORKSPACE_CHANGES_DELAY_MS = 220;

enum class StartupPopup {
    None,
    WorkspacePrompt,
    MissingProject,
    AutoSyncChanges,
    WorkspaceRemovals
};

struct StartupPopupChoice {
    StartupPopup popup = StartupPopup::None;
    int delay_ms = 0;

    bool operator==(const StartupPopupChoice&) const = default;
};

// At most one pop-up at start, the first that applies, in this order: the workspace prompt (the
// Editor only), the missing project, pending workspace auto-sync changes, pending removals of
// items that external files had contributed.
StartupPopupChoice choose_startup_popup(bool editor_enabled, bool startup_workspace_named,
                                        bool missing_project, bool auto_sync_changes_pending,
                                        bool workspace_removals_pending);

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
