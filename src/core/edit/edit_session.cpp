#include "core/edit/edit_session.h"

#include "core/edit/people_edits.h"

#include <QDir>
#include <QFileInfo>

namespace vantrelle {

void HeadlessLifecycleHost::restore_undo_snapshot(const Json& snapshot) {
    session_.restore(snapshot);
}

EditSession::EditSession(bool editor_enabled, const QDate& today)
    : editor_enabled_(editor_enabled),
      today_(today),
      file_(editor_enabled),
      host_(*this),
      lifecycle_(std::make_unique<ProjectLifecycle>(editor_enabled, state_, file_, host_)) {
    // A script's changes are written once, where it says; the file it read stays as it was.
    lifecycle_->set_auto_save_enabled(false);
}

EditSession::~EditSession() {
    file_.remove_project_asset_dirs();
}

void EditSession::restore(const Json& data) {
    const ProjectLifecycle::RestoringScope restoring(*lifecycle_);
    state_ = restore_state(state_, data, environment_);
    // An undone creation takes its block away, and the next block made takes its id.
    forget_gone_awaiting_blocks(state_, block_edits_.people_awaiting_initial_topic);
}

void EditSession::forget_open_questions() {
    // Every question names blocks of the project it was asked about; the copy buffer stays.
    block_edits_.pending_overlap.clear();
    block_edits_.pending_overlap_on_people = false;
    block_edits_.pending_clone_offer.reset();
    block_edits_.paste_clone_offers_next.reset();
    block_edits_.people_awaiting_initial_topic.clear();
}

bool EditSession::open(const QString& path, std::string& error) {
    const std::optional<Json> data = file_.read_project_state(path);
    if (!data) {
        error = file_.last_project_read_error();
        return false;
    }
    file_.set_current_project_path(QFileInfo(path).absoluteFilePath());
    environment_.external_base_dir = QFileInfo(path).absoluteDir().absolutePath();
    lifecycle_->start_project_history();
    forget_open_questions();
    restore(*data);
    return true;
}

void EditSession::open_data(const Json& data, const QString& base_dir) {
    environment_.external_base_dir = base_dir;
    lifecycle_->start_project_history();
    forget_open_questions();
    restore(data);
}

bool EditSession::write_to(const QString& path, std::string& error) {
    if (!editor_enabled_) {
        error = "the Reader edition writes no project";
        return false;
    }
    const QString target = QFileInfo(path).absoluteFilePath();
    bool written = false;
    if (file_.current_project_path().isEmpty()) {
        file_.set_current_project_path(target);
        written = lifecycle_->write_state_to_current_project();
    } else {
        written = lifecycle_->save_project_as(target);
    }
    if (!written) {
        error = file_.last_project_write_error();
    }
    return written;
}

}  // namespace vantrelle
