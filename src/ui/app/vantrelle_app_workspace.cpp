// The window's side of workspace files: export, import with its choice, and a new project made
// from a workspace file (also the end of the start-up workspace prompt).
#include "ui/app/vantrelle_app.h"

#include <QDir>
#include <QFileInfo>

#include "core/app/file_extensions.h"
#include "core/external/external_paths.h"
#include "core/workspace/workspace.h"
#include "core/workspace/workspace_apply.h"
#include "ui/workspace/workspace_import_choice_popup.h"

namespace vantrelle {

namespace {

constexpr const char* WORKSPACE_DIALOG_FOLDER = "Workspace";
constexpr const char* WORKSPACE_PROPOSED_NAME = "workspace.vtw";

// Drops the first character, so the extension must be non-empty and start with the dot.
QString workspace_suffix() {
    // Without the leading dot, as file dialogs take it.
    return QString::fromUtf8(WORKSPACE_EXTENSION.data() + 1,
                             static_cast<qsizetype>(WORKSPACE_EXTENSION.size() - 1));
}

// Seconds since the epoch, with fraction, or null when the file cannot be examined.
Json modification_time(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        // Null here becomes a JSON null in the saved state.
        return nullptr;
    }
    // Milliseconds become seconds: 1500 ms gives 1.5.
    return static_cast<double>(info.lastModified().toMSecsSinceEpoch()) / 1000.0;
}

}  // namespace

WorkspacePhotoFolder& VantrelleApp::workspace_photos() {
    // Created on first use. Its callback hands each folder it reports to project_file_ as the
    // project's asset folder.
    if (!workspace_photos_) {
        workspace_photos_ = std::make_unique<WorkspacePhotoFolder>(
            [this](const QString& dir) { project_file_.adopt_project_asset_dir(dir); });
    }
    return *workspace_photos_;
}

WorkspaceImportChoicePopup* VantrelleApp::workspace_import_popup() const {
    return workspace_import_popup_.data();
}

QString VantrelleApp::get_workspace_dialog_dir() const {
    // Made on demand; when it cannot be made the usual start folder serves.
    const QString folder =
        QDir(environment_.data_dir).filePath(QString::fromUtf8(WORKSPACE_DIALOG_FOLDER));
    // If there is no data folder, or the folder cannot be created, the usual start folder is used.
    if (!environment_.data_dir.isEmpty() && QDir().mkpath(folder)) {
        return folder;
    }
    return get_dialog_initial_dir();
}

bool VantrelleApp::export_workspace() {
    // In Reader mode both export and import return false without opening a dialog.
    if (is_reader_mode()) {
        return false;
    }
    FileDialogRequest request;
    request.title = t("workspace_export");
    request.start_dir = get_workspace_dialog_dir();
    request.proposed_name = QString::fromUtf8(WORKSPACE_PROPOSED_NAME);
    request.default_suffix = workspace_suffix();
    request.filters = get_workspace_filetypes();
    const QString path = file_dialogs_->get_save_path(this, request);
    // A cancelled dialog gives an empty path and returns false with no message.
    if (path.isEmpty()) {
        return false;
    }
    std::string error;
    // The error text filled in by the export is shown as it is.
    if (!export_workspace_file(state_, path, error)) {
        message_boxes_->show_error(this, t("workspace_export"), QString::fromStdString(error));
        return false;
    }
    return true;
}

bool VantrelleApp::import_workspace() {
    if (is_reader_mode()) {
        return false;
    }
    FileDialogRequest request;
    request.title = t("workspace_import");
    request.start_dir = get_workspace_dialog_dir();
    request.default_suffix = workspace_suffix();
    request.filters = get_workspace_filetypes();
    const QString path = file_dialogs_->get_open_path(this, request);
    if (path.isEmpty()) {
        return false;
    }
    const WorkspaceReadResult read = read_workspace_file(path);
    std::optional<Workspace> workspace;
    // A file that cannot be read and a workspace that fails sanitizing both end in the same error
    // below.
    if (read.value) {
        workspace =
            sanitize_workspace(*read.value, workspace_context_of(state_), {&workspace_photos()});
    }
    if (!workspace) {
        message_boxes_->show_error(this, t("workspace_import"), t("workspace_open_error"));
        return false;
    }
    // Any earlier popup is closed first, so only one choice is pending at a time.
    if (workspace_import_popup_) {
        workspace_import_popup_->close();
    }
    // The sanitized workspace is moved into the callback, so it lives as long as the popup does.
    // True here means only that the choice was offered.
    auto* popup = new WorkspaceImportChoicePopup(
        this, t("workspace_import"), t("workspace_import_question"), t("cancel"),
        t("workspace_replace"), t("workspace_add"),
        [this, chosen = std::move(*workspace)](WorkspaceApplyMode mode) {
            apply_workspace_choice(chosen, mode);
        });
    workspace_import_popup_ = popup;
    popup->place_over_main_window();
    popup->open();
    return true;
}

EditResult VantrelleApp::apply_workspace_choice(const Workspace& workspace,
                                                WorkspaceApplyMode mode) {
    // Replace or add is applied as one undoable project edit.
    const EditResult result = lifecycle_->apply_operation(
        [&](ProjectState& state) { return apply_workspace_data(state, workspace, mode); });
    // The layout and team icon are refreshed only once the layout exists and the edit changed
    // something.
    if (result.changed() && layout_built_) {
        // The teams changed under the ribbon's team buttons and the topic column.
        apply_board_mode_layout();
        update_default_team_button_icon();
    }
    return result;
}

bool VantrelleApp::create_new_project_from_workspace_file(const QString& workspace_path) {
    if (is_reader_mode()) {
        return false;
    }
    // The file is read before any dialog, so a bad file fails before the user picks a project
    // path.
    const WorkspaceReadResult read = read_workspace_file(workspace_path);
    if (!read.value) {
        message_boxes_->show_error(this, t("workspace_auto_sync"), t("workspace_open_error"));
        return false;
    }
    const QFileInfo workspace_file(workspace_path);
    // The save dialog starts in the workspace file's folder when that folder exists.
    FileDialogRequest request = project_file_dialog(
        "new_project",
        workspace_file.absoluteDir().exists() ? workspace_file.absolutePath() : QString());
    const QString path = file_dialogs_->get_save_path(this, request);
    // Cancelling either the path or the replace confirmation returns false with the current
    // project untouched.
    if (path.isEmpty() || !confirm_replacing_project()) {
        return false;
    }
    set_current_project_path(path);
    last_dialog_folder_ = QFileInfo(path).absolutePath();
    missing_project_path_.clear();
    // The reset must come before sanitizing, which takes its context from the new, empty state_.
    reset_to_new_project();
    const auto workspace =
        sanitize_workspace(*read.value, workspace_context_of(state_), {&workspace_photos()});
    if (!workspace) {
        // The new, empty project stays open under its name, not yet written.
        message_boxes_->show_error(this, t("workspace_auto_sync"), t("workspace_open_error"));
        return false;
    }
    // Part of creating the project: no undo step, and one write below.
    document_->replace_state([&](ProjectState& state) {
        // The workspace path is stored as computed against the new project's folder.
        state.auto_sync_workspace_path =
            get_external_file_storage_path(workspace_file.absoluteFilePath(),
                                           QFileInfo(path).absolutePath())
                .toStdString();
        // The time may be null when the file cannot be examined.
        state.auto_sync_workspace_mtime = modification_time(workspace_path);
        apply_workspace_data(state, *workspace, WorkspaceApplyMode::Replace);
        // The snapshot is taken from the sanitized workspace, after it has been applied.
        state.auto_sync_workspace_snapshot = workspace_to_json_data(*workspace);
    });
    save_preferences();
    update_project_title();
    // The project is written once, after the preferences and title are updated and before the
    // views are refreshed.
    lifecycle_->write_state_to_current_project();
    refresh_after_project_change();
    return true;
}

}  // namespace vantrelle
