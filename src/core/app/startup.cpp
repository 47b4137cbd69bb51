/*
 * Decides without any window what start-up does. classify_startup_path sorts a command-line path
 * by its ending, plan_startup_load combines that path with the result of reading the preferences
 * into a StartupLoadPlan, and choose_startup_popup picks at most one pop-up and its delay. The
 * rest labels personal paths in start-up error text and writes it to the edition's start-up log
 * through QSaveFile, so a failed write leaves the earlier log as it was.
 */
#include "core/app/startup.h"

#include "core/app/path_labels.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <utility>

#include "core/app/file_extensions.h"
#include "core/app/user_data.h"

namespace vantrelle {

namespace {

// The Latin-1 view is built from the data and size, so the extension needs no terminating zero;
// matching ignores case, so upper-case endings count too.
bool ends_with(const QString& path, std::string_view extension) {
    return path.endsWith(
        QLatin1StringView(extension.data(), static_cast<qsizetype>(extension.size())),
        Qt::CaseInsensitive);
}

}  // namespace

StartupPathKind classify_startup_path(const QString& path, bool editor_enabled) {
    // Project endings are checked first and are accepted in both editions; workspace endings only
    // when the editor is enabled.
    if (ends_with(path, PROJECT_EXTENSION) || ends_with(path, LEGACY_PROJECT_EXTENSION)) {
        return StartupPathKind::Project;
    }
    if (ends_with(path, WORKSPACE_EXTENSION) || ends_with(path, LEGACY_WORKSPACE_EXTENSION)) {
        return editor_enabled ? StartupPathKind::Workspace : StartupPathKind::Ignored;
    }
    return StartupPathKind::Ignored;
}

StartupLoadPlan plan_startup_load(const PreferencesRead& preferences,
                                  const QString& startup_project,
                                  const QString& startup_workspace) {
    StartupLoadPlan plan;
    // An empty path counts as absent without asking the file system.
    const auto exists = [](const QString& path) {
        return !path.isEmpty() && QFileInfo::exists(path);
    };
    if (preferences.status == PreferencesStatus::Missing) {
        // A first start: a named project is opened quietly; nothing is reported missing.
        if (exists(startup_project)) {
            plan.action = StartupLoadAction::OpenNamedProject;
            plan.project_path = startup_project;
        }
        return plan;
    }
    if (preferences.status == PreferencesStatus::Invalid) {
        // A damaged file must not lead to a project being opened and then saved over.
        return plan;
    }

    // Copied before the command-line cases so every later return carries them; a found workspace
    // then overrides the folder.
    plan.last_dialog_folder = preferences.preferences.last_folder;
    plan.auto_save_enabled = preferences.preferences.auto_save_enabled;
    // A workspace path never opens a project: an existing one only moves the dialog folder to the
    // folder holding it, a missing one is reported as missing, and the last project is not
    // restored.
    if (!startup_workspace.isEmpty()) {
        if (exists(startup_workspace)) {
            plan.last_dialog_folder = QFileInfo(startup_workspace).absolutePath();
        } else {
            plan.missing_project_path = startup_workspace;
        }
        return plan;
    }
    // A named project takes precedence over the last project from the preferences, which is only
    // considered when the command line names nothing.
    if (!startup_project.isEmpty()) {
        if (exists(startup_project)) {
            plan.action = StartupLoadAction::OpenNamedProject;
            plan.project_path = startup_project;
        } else {
            plan.missing_project_path = startup_project;
        }
        return plan;
    }
    const QString& last_project = preferences.preferences.last_project_path;
    if (last_project.isEmpty()) {
        return plan;
    }
    if (exists(last_project)) {
        plan.action = StartupLoadAction::RestoreLastProject;
        plan.project_path = last_project;
    } else {
        plan.missing_project_path = last_project;
    }
    return plan;
}

StartupPopupChoice choose_startup_popup(bool editor_enabled, bool startup_workspace_named,
                                        bool missing_project, bool auto_sync_changes_pending,
                                        bool workspace_removals_pending) {
    // The order of the checks is the priority: with the editor enabled and a workspace named, the
    // prompt wins even when a project is also missing.
    if (editor_enabled && startup_workspace_named) {
        return {StartupPopup::WorkspacePrompt, STARTUP_WORKSPACE_PROMPT_DELAY_MS};
    }
    if (missing_project) {
        return {StartupPopup::MissingProject, STARTUP_MISSING_PROJECT_DELAY_MS};
    }
    if (auto_sync_changes_pending) {
        return {StartupPopup::AutoSyncChanges, STARTUP_WORKSPACE_CHANGES_DELAY_MS};
    }
    if (workspace_removals_pending) {
        return {StartupPopup::WorkspaceRemovals, STARTUP_WORKSPACE_CHANGES_DELAY_MS};
    }
    // Nothing applies: no pop-up, with a delay of 0.
    return {};
}

QString sanitize_startup_error_text(const QString& text, const QString& home_dir,
                                    const QString& data_dir) {
    return replace_path_labels(text, {{home_dir, QStringLiteral("%USERPROFILE%")},
                                      {data_dir, QStringLiteral("%VANTRELLE_USER_DATA%")}});
}

QString sanitize_startup_error_text(const QString& text) {
    return sanitize_startup_error_text(text, get_home_dir(), get_user_data_dir());
}

bool write_startup_error_log(const QString& data_dir, const Edition& edition, const QString& text) {
    if (!ensure_user_data_dir(data_dir)) {
        return false;
    }
    // Converted once so the written count can be compared with the full size; a short write counts
    // as failure.
    const QByteArray bytes = text.toUtf8();
    QSaveFile file(join_path(data_dir, edition.startup_error_log));
    // Returning before commit leaves the earlier log untouched, since QSaveFile discards its
    // temporary file when it is destroyed uncommitted.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        return false;
    }
    return file.commit();
}

}  // namespace vantrelle
