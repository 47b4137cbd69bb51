#include "core/document/project_document.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

#include "core/edit/people_edits.h"
#include "core/model/constants.h"

namespace vantrelle {

struct DocumentSubscription::List {
    std::vector<std::pair<int, ProjectDocument::Subscriber>> entries;
    int next_handle = 0;
};

void DocumentSubscription::reset() {
    if (const std::shared_ptr<List> list = list_.lock()) {
        std::erase_if(list->entries, [this](const auto& entry) { return entry.first == handle_; });
    }
    list_.reset();
}

// ---- the host's quiet defaults ----

void DocumentHost::show_auto_save_failure(const QString&, const QString&) {}
void DocumentHost::hide_auto_save_failure() {}
bool DocumentHost::ask_write_unsaved_changes(LeaveReason) {
    return false;
}
void DocumentHost::show_unsaved_write_failure(LeaveReason) {}

// What the road under way reaches, for the notice the lifecycle's report turns into. Roads nest
// (an answer to a question runs inside a release), so the outer reach comes back afterwards.
class ProjectDocument::RoadScope {
public:
    RoadScope(ProjectDocument& document, DocumentChange reach)
        : document_(document), previous_(std::move(document.reach_)) {
        document_.reach_ = std::move(reach);
    }
    ~RoadScope() { document_.reach_ = std::move(previous_); }
    RoadScope(const RoadScope&) = delete;
    RoadScope& operator=(const RoadScope&) = delete;

private:
    ProjectDocument& document_;
    std::optional<DocumentChange> previous_;
};

ProjectDocument::ProjectDocument(bool editor_enabled, DocumentHost* host)
    : editor_enabled_(editor_enabled),
      host_(host != nullptr ? host : &quiet_host_),
      file_(editor_enabled),
      lifecycle_(std::make_unique<ProjectLifecycle>(editor_enabled, state_, file_,
                                                    static_cast<LifecycleHost&>(*this))),
      subscribers_(std::make_shared<DocumentSubscription::List>()) {}

ProjectDocument::~ProjectDocument() {
    // The writer thread finishes before the state and the file it writes from go.
    lifecycle_.reset();
}

QString ProjectDocument::base_dir() const {
    const QString& path = file_.current_project_path();
    return path.isEmpty() ? fallback_base_dir_ : QFileInfo(path).absolutePath();
}

// ---- notices ----

DocumentSubscription ProjectDocument::subscribe(Subscriber subscriber) {
    const int handle = ++subscribers_->next_handle;
    subscribers_->entries.emplace_back(handle, std::move(subscriber));
    return DocumentSubscription(subscribers_, handle);
}

void ProjectDocument::notify(DocumentChange change) {
    if (change.state_changed()) {
        ++revision_;
    }
    change.revision = revision_;
    // A subscriber may subscribe or leave while it is told; each one subscribed now is told
    // once, unless it left before its turn.
    const std::shared_ptr<DocumentSubscription::List> list = subscribers_;
    std::vector<int> handles;
    handles.reserve(list->entries.size());
    for (const auto& entry : list->entries) {
        handles.push_back(entry.first);
    }
    for (int handle : handles) {
        const auto found =
            std::find_if(list->entries.begin(), list->entries.end(),
                         [handle](const auto& entry) { return entry.first == handle; });
        if (found != list->entries.end()) {
            const Subscriber subscriber = found->second;
            subscriber(change);
        }
    }
}

void ProjectDocument::note_change(DocumentChange change) {
    notify(std::move(change));
}

// ---- the edit road ----

bool ProjectDocument::apply_edit(const Change& change, DocumentChange reach) {
    const RoadScope road(*this, std::move(reach));
    return lifecycle_->apply_edit(change);
}

EditResult ProjectDocument::apply_operation(const Operation& operation, DocumentChange reach) {
    const RoadScope road(*this, std::move(reach));
    return lifecycle_->apply_operation(operation);
}

EditResult ProjectDocument::drag_operation(const Operation& operation, DocumentChange reach) {
    const RoadScope road(*this, std::move(reach));
    return lifecycle_->drag_operation(operation);
}

bool ProjectDocument::apply_view_change(const Change& change, DocumentChange reach) {
    const RoadScope road(*this, std::move(reach));
    return lifecycle_->apply_view_change(change);
}

EditResult ProjectDocument::apply_follow_up(const Operation& operation, DocumentChange reach) {
    const RoadScope road(*this, std::move(reach));
    return lifecycle_->apply_follow_up(operation);
}

bool ProjectDocument::undo_last_action(bool text_editor_open) {
    return lifecycle_->undo_last_action(text_editor_open);
}

bool ProjectDocument::save_project_as(const QString& new_path) {
    const bool saved = lifecycle_->save_project_as(new_path);
    // Re-basing rewrote every snapshot's text: the steps are the same ones.
    if (!undo_selections_.empty()) {
        undo_selections_.back().text = lifecycle_->undo_stack().newest();
    }
    return saved;
}

void ProjectDocument::start_project_history() {
    lifecycle_->start_project_history();
    undo_selections_.clear();
}

// ---- what the lifecycle reports ----

void ProjectDocument::redraw_after_change() {
    sync_undo_selections();
    notify(reach_ ? *reach_ : DocumentChange::any_edit());
}

void ProjectDocument::restore_undo_snapshot(const Json& snapshot) {
    DocumentChange change;
    change.selection = sync_undo_selections();
    change.from_history = true;
    restore(snapshot, std::move(change));
}

void ProjectDocument::save_status_changed() {
    notify(DocumentChange::of(DocumentChangeKind::SaveStatus));
}

void ProjectDocument::show_auto_save_failure(const QString& project_path, const QString& reason) {
    host_->show_auto_save_failure(project_path, reason);
}

void ProjectDocument::hide_auto_save_failure() {
    host_->hide_auto_save_failure();
}

std::any ProjectDocument::sync_undo_selections() {
    const UndoStack& undo = lifecycle_->undo_stack();
    const std::string* newest = undo.newest();
    if (undo_selections_.size() > undo.size()) {
        // Steps were taken off (an undo, a drag taken back): the newest of them gives its
        // selection back. What is now the newest step was there before.
        std::any taken = std::move(undo_selections_.back().selection);
        while (undo_selections_.size() > undo.size()) {
            undo_selections_.pop_back();
        }
        if (!undo_selections_.empty()) {
            undo_selections_.back().text = newest;
        }
        return taken;
    }
    const std::string* known = undo_selections_.empty() ? nullptr : undo_selections_.back().text;
    if (newest != nullptr && newest != known) {
        // A new step (at the cap the oldest went at the same time).
        std::any selection = step_selection_    ? *step_selection_
                             : selection_source_ ? selection_source_()
                                                 : std::any();
        undo_selections_.push_back({newest, std::move(selection)});
        while (undo_selections_.size() > undo.size()) {
            undo_selections_.pop_front();
        }
        // Steps recorded without a report (record_undo_state) carry no selection.
        while (undo_selections_.size() < undo.size()) {
            undo_selections_.push_front({});
        }
    }
    return {};
}

// ---- replacing the project ----

RestoreReport ProjectDocument::restore(const Json& data, DocumentChange change) {
    RestoreEnvironment environment;
    environment.external_base_dir = base_dir();
    RestoreReport report;
    const ProjectLifecycle::RestoringScope restoring(*lifecycle_);
    state_ = restore_state(state_, data, environment, nullptr, &report);
    // An undone creation takes its block away, and the next block made takes its id.
    forget_gone_awaiting_blocks(state_, edit_context_.people_awaiting_initial_topic);
    change.with(DocumentChangeKind::Replaced);
    notify(std::move(change));
    return report;
}

void ProjectDocument::forget_open_questions() {
    // The questions name blocks of the project they were asked about.
    edit_context_.pending_overlap.clear();
    edit_context_.pending_overlap_on_people = false;
    edit_context_.pending_clone_offer.reset();
    edit_context_.paste_clone_offers_next.reset();
    edit_context_.people_awaiting_initial_topic.clear();
}

ProjectDocument::OpenResult ProjectDocument::open(const QString& path, bool on_topics_board) {
    OpenResult result;
    const std::optional<Json> data = file_.read_project_state(path);
    if (!data) {
        result.error = file_.last_project_read_error();
        return result;
    }
    file_.set_current_project_path(QFileInfo(path).absoluteFilePath());
    start_project_history();
    forget_open_questions();
    Json prepared = *data;
    if (on_topics_board && prepared.is_object()) {
        prepared["board_mode"] = std::string(BOARD_MODE_TOPICS);
    }
    const RestoreReport report = restore(prepared, {});
    result.opened = true;
    result.linked_data_taken_over = report.external_dependency_sync_changed;
    return result;
}

void ProjectDocument::open_data(const Json& data, const QString& base_dir) {
    fallback_base_dir_ = base_dir;
    start_project_history();
    forget_open_questions();
    restore(data, {});
}

void ProjectDocument::replace_state(const std::function<void(ProjectState&)>& make) {
    const ProjectLifecycle::RestoringScope restoring(*lifecycle_);
    forget_open_questions();
    make(state_);
    notify(DocumentChange::of(DocumentChangeKind::Replaced));
}

bool ProjectDocument::confirm_leaving(LeaveReason reason) {
    // The last automatic write finishes first: if it failed, the changes are in memory only.
    lifecycle_->wait_for_pending_write();
    if (!lifecycle_->has_unsaved_changes() || !lifecycle_->has_project()) {
        return true;
    }
    if (!host_->ask_write_unsaved_changes(reason)) {
        return true;
    }
    if (lifecycle_->write_state_to_current_project()) {
        return true;
    }
    host_->show_unsaved_write_failure(reason);
    return false;
}

}  // namespace vantrelle
