// The main window's part of the project lifecycle: the File commands (new, open, save, save as,
// auto-save), loading a project, undo, the start-up prompts and what the lifecycle asks of the
// window. The rules themselves (the edit road, saving, the unsaved mark, undo, re-basing linked
// paths) are ProjectLifecycle's, in the core.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScrollBar>
#include <QTimer>

#include "core/edit/block_edits.h"
#include "core/edit/people_edits.h"
#include "core/model/constants.h"
#include "core/model/state_json.h"
#include "ui/app/vantrelle_app.h"
#include "ui/board/board_grid.h"
#include "ui/boards/people/people_interaction.h"
#include "ui/boards/topics/topics_board_view.h"
#include "ui/boards/topics/topics_interaction.h"
#include "ui/lifecycle/missing_project_popup.h"
#include "ui/lifecycle/save_failure_notice.h"
#include "ui/ribbon/filter_field.h"

namespace vantrelle {

namespace {

QString folder_of(const QString& path) {
    return QFileInfo(path).absolutePath();
}

}  // namespace

// ---- reading a project ----

bool VantrelleApp::load_project_from_path(const QString& path, bool redraw, bool show_errors) {
    // The boards lay the project out on the document's notice.
    const ProjectDocument::OpenResult opened = document_->open(path);
    if (!opened.opened) {
        // A file that cannot be read changes nothing, not even the undo history.
        if (show_errors) {
            const std::string& reason = opened.error;
            const QString detail = reason.empty()
                                       ? t("open_file_error_detail_unknown")
                                       : t("open_file_error_detail", {{"reason", reason}});
            message_boxes_->show_error(
                this, t("open_file_error_title"),
                t("open_file_error_message") + QStringLiteral("\n\n") + detail);
        }
        return false;
    }
    set_current_project_path(path);
    last_dialog_folder_ = folder_of(path);
    missing_project_path_.clear();
    // The People board's line keys belong to the project shown.
    forget_people_line_keys();
    if (opened.linked_data_taken_over) {
        // Restoring took data over from linked files: written with auto-save, else marked
        // unsaved so that closing asks; nothing in the Reader.
        lifecycle_->save_state();
    }
    save_preferences();
    refresh_after_project_change();
    if (redraw) {
        if (layout_built_) {
            QTimer::singleShot(CENTER_ON_TODAY_AFTER_CHANGE_MS, this,
                               [this] { center_on_today(); });
        }
    }
    return true;
}

void VantrelleApp::refresh_after_project_change() {
    if (!layout_built_) {
        return;
    }
    update_project_title();
    update_save_button();
    refresh_last_modification_info();
}

// ---- new project ----

void VantrelleApp::reset_to_new_project() {
    document_->start_project_history();
    forget_people_line_keys();
    today_ = QDate::currentDate();
    // The copy buffer outlives opening another project, but not a new one.
    block_edit_context().copy_buffer = {};
    project_file_.remove_project_asset_dirs();
    project_file_.clear_caches();
    document_->replace_state(
        [this](ProjectState& state) { state = make_new_project_state(state, today_); });
}

bool VantrelleApp::confirm_replacing_project() {
    // The project about to be replaced may hold changes that exist only in this window (auto-save
    // off, or its write failed). Asked as closing asks; a failed write keeps the project open.
    return document_->confirm_leaving(LeaveReason::Replacing);
}

FileDialogRequest VantrelleApp::project_file_dialog(std::string_view title_key,
                                                    const QString& start_dir) const {
    FileDialogRequest request;
    request.title = t(title_key);
    request.start_dir = start_dir.isEmpty() ? get_dialog_initial_dir() : start_dir;
    request.filters = get_project_filetypes();
    return request;
}

void VantrelleApp::create_new_project_file() {
    if (is_reader_mode()) {
        return;  // the Reader cannot write the file a new project starts with
    }
    const QString path = file_dialogs_->get_save_path(this, project_file_dialog("new_project"));
    if (path.isEmpty() || !confirm_replacing_project()) {
        return;
    }
    set_current_project_path(path);
    last_dialog_folder_ = folder_of(path);
    missing_project_path_.clear();
    reset_to_new_project();
    save_preferences();
    update_project_title();
    // An empty project that cannot be written yet loses nothing; the first change tries again
    // and reports a failure then.
    lifecycle_->write_state_to_current_project();
    refresh_after_project_change();
}

// ---- open, save, save as, auto-save ----

void VantrelleApp::open_project_file() {
    const QString path = file_dialogs_->get_open_path(this, project_file_dialog("open_project"));
    if (path.isEmpty() || !confirm_replacing_project()) {
        return;
    }
    load_project_from_path(path, true, true);
}

void VantrelleApp::save_current_project() {
    if (!lifecycle_->save_button_enabled()) {
        return;
    }
    if (!lifecycle_->save_current_project()) {
        report_save_failure(t("save_error_title"));
    }
}

void VantrelleApp::save_project_as() {
    if (is_reader_mode() || current_project_path_.isEmpty()) {
        return;
    }
    FileDialogRequest request = project_file_dialog("save_project_as");
    request.proposed_name = QFileInfo(current_project_path_).fileName();
    const QString path = file_dialogs_->get_save_path(this, request);
    if (path.isEmpty()) {
        return;
    }
    last_dialog_folder_ = folder_of(path);
    missing_project_path_.clear();
    if (!document_->save_project_as(path)) {
        // The lifecycle put back the previous name and links.
        report_save_failure(t("save_error_title"));
        return;
    }
    set_current_project_path(path);
    save_preferences();
    refresh_after_project_change();
}

void VantrelleApp::toggle_auto_save(bool enabled) {
    lifecycle_->set_auto_save_enabled(enabled);
    save_preferences();
    lifecycle_->toggle_auto_save(enabled);
}

// ---- undo ----

void VantrelleApp::undo_last_action() {
    document_->undo_last_action(is_block_text_editor_open());
}

bool VantrelleApp::is_block_text_editor_open() const {
    return (topics_view_ != nullptr && topics_view_->interaction().is_block_text_editor_open()) ||
           (people_interaction() != nullptr && people_interaction()->block_editor() != nullptr);
}

// ---- start-up prompts ----

void VantrelleApp::show_startup_workspace_prompt() {
    shown_popups_.push_back(StartupPopup::WorkspacePrompt);
    if (is_reader_mode() || startup_workspace_.isEmpty()) {
        return;
    }
    message_boxes_->show_information(this, t("workspace_startup_title"),
                                     t("workspace_startup_message"));
    create_new_project_from_workspace_file(startup_workspace_);
}

void VantrelleApp::show_missing_last_project_popup() {
    shown_popups_.push_back(StartupPopup::MissingProject);
    std::function<bool()> create_new_project;
    if (is_editor_enabled()) {
        create_new_project = [this] {
            create_new_project_file();
            return !current_project_path_.isEmpty();
        };
    }
    if (missing_project_popup_) {
        missing_project_popup_->close();
    }
    missing_project_popup_ = new MissingProjectPopup(this, t("missing_file_title"),
                                                     t("missing_last_file"), create_new_project);
    missing_project_popup_->place_over_main_window();
    missing_project_popup_->show();
}

SaveFailureNotice* VantrelleApp::save_failure_notice() const {
    return save_failure_notice_;
}

MissingProjectPopup* VantrelleApp::missing_project_popup() const {
    return missing_project_popup_;
}

// ---- what the lifecycle asks of the window ----

bool VantrelleApp::ask_write_unsaved_changes(LeaveReason) {
    return message_boxes_->ask_yes_no(
        this, t("unsaved_changes_title"),
        t("unsaved_changes_message", {{"elapsed", get_unsaved_elapsed_text()}}));
}

void VantrelleApp::show_unsaved_write_failure(LeaveReason reason) {
    report_save_failure(reason == LeaveReason::Closing ? t("save_project_as")
                                                       : t("save_error_title"));
}

void VantrelleApp::show_auto_save_failure(const QString& project_path, const QString& reason) {
    if (lifecycle_->file_changed_underneath()) {
        show_changed_file_choices(t("auto_save_failed_title"));
        return;
    }
    hide_auto_save_failure();
    save_failure_notice_ = SaveFailureNotice::show_notice(
        this, t("auto_save_failed_title"),
        t("auto_save_failed_message",
          {{"file", QDir::toNativeSeparators(project_path)},
           {"reason", reason.isEmpty() ? t("open_file_error_detail_unknown") : reason}}));
}

void VantrelleApp::hide_auto_save_failure() {
    if (save_failure_notice_) {
        // Closed because the failure is over, not by the user.
        save_failure_notice_->disconnect(this);
        save_failure_notice_->close();
    }
}

// ---- another version of the file on disk ----

void VantrelleApp::report_save_failure(const QString& title) {
    if (lifecycle_->file_changed_underneath()) {
        show_changed_file_choices(title);
    } else {
        message_boxes_->show_error(this, title, t("save_error"));
    }
}

void VantrelleApp::show_changed_file_choices(const QString& title) {
    hide_auto_save_failure();
    save_failure_notice_ = SaveFailureNotice::show_choices(
        this, title,
        t("file_changed_message", {{"file", QDir::toNativeSeparators(current_project_path_)}}),
        {{t("file_changed_reload"), [this] { reload_project_from_disk(); }},
         {t("save_project_as"), [this] { save_project_as(); }},
         {t("file_changed_overwrite"), [this] { overwrite_changed_project_file(); }}});
    connect(save_failure_notice_, &QDialog::finished, this,
            [this] { lifecycle_->changed_file_notice_closed(); });
}

bool VantrelleApp::reload_project_from_disk() {
    if (current_project_path_.isEmpty()) {
        return false;
    }
    lifecycle_->wait_for_pending_write();
    const QString path = current_project_path_;
    if (is_editor_enabled() && lifecycle_->has_unsaved_changes() &&
        !message_boxes_->ask_yes_no(
            this, t("file_changed_title"),
            t("file_changed_reload_confirm", {{"file", QDir::toNativeSeparators(path)}}))) {
        return false;
    }
    close_inline_editors(false);
    // The other version may have the size and time of the one cached.
    project_file_.invalidate_project_read_cache(path);
    return load_project_from_path(path, true, true);
}

void VantrelleApp::overwrite_changed_project_file() {
    if (!lifecycle_->overwrite_changed_file()) {
        report_save_failure(t("save_error_title"));
    }
}

void VantrelleApp::offer_reload_of_changed_file() {
    // Never over another question, which has the user's attention.
    if (!is_reader_mode() || current_project_path_.isEmpty() || reload_offer_open_ ||
        QApplication::activeModalWidget() != nullptr ||
        !project_file_.changed_underneath(current_project_path_)) {
        return;
    }
    reload_offer_open_ = true;
    const bool reload = message_boxes_->ask_yes_no(
        this, t("file_changed_title"),
        t("file_changed_reader_message",
          {{"file", QDir::toNativeSeparators(current_project_path_)}}));
    reload_offer_open_ = false;
    if (reload) {
        reload_project_from_disk();
    } else {
        // Not asked again for this version; a later one asks anew.
        project_file_.accept_file_on_disk(current_project_path_);
    }
}

}  // namespace vantrelle
