#include "core/lifecycle/project_lifecycle.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "core/app/date_range.h"
#include "core/lifecycle/linked_paths.h"
#include "core/model/state_json.h"

namespace vantrelle {

ProjectLifecycle::ProjectLifecycle(bool editor_enabled, ProjectState& state, ProjectFile& file,
                                   LifecycleHost& host)
    : editor_enabled_(editor_enabled), state_(state), file_(file), host_(host) {
    if (editor_enabled_) {
        writer_ = std::make_unique<BackgroundWriter>(file_, [this] {
            QMetaObject::invokeMethod(
                &result_receiver_, [this] { collect_write_results(); }, Qt::QueuedConnection);
        });
    }
}

ProjectLifecycle::~ProjectLifecycle() {
    // Joins the writer thread before the receiver of its reports goes.
    writer_.reset();
}

StateText ProjectLifecycle::current_state_text() {
    if (!current_text_ && pending_text_) {
        current_text_ = pending_text_->get();
    }
    pending_text_.reset();
    if (!current_text_) {
        current_text_ = state_text(state_);
    }
    return current_text_;
}

// ---- the edit road ----

bool ProjectLifecycle::apply_edit(const Change& change) {
    if (!editor_enabled_) {
        return false;
    }
    // Taken before the change and kept only when the change did something, so a gesture or a
    // dialog that ends without a change leaves no empty undo step. After an edit on this road the
    // text its save made is this snapshot already.
    StateText snapshot = current_state_text();
    bool changed = false;
    try {
        changed = change(state_);
    } catch (...) {
        // A change never stays half done.
        forget_state_text();
        host_.restore_undo_snapshot(parse_state_text(*snapshot));
        throw;
    }
    if (!changed) {
        return false;
    }
    forget_state_text();
    if (!restoring_) {
        undo_.push(std::move(snapshot));
    }
    host_.redraw_after_change();
    save_after_change();
    return true;
}

EditResult ProjectLifecycle::apply_operation(const Operation& operation) {
    if (!editor_enabled_) {
        return EditResult::refused(READER_REFUSAL_REASON);
    }
    EditResult result;
    apply_edit([&](ProjectState& state) {
        result = operation(state);
        return result.changed();
    });
    return result;
}

EditResult ProjectLifecycle::drag_operation(const Operation& operation) {
    if (!editor_enabled_) {
        return EditResult::refused(READER_REFUSAL_REASON);
    }
    EditResult result;
    drag_step([&](ProjectState& state) {
        result = operation(state);
        return result.changed();
    });
    return result;
}

bool ProjectLifecycle::apply_view_change(const Change& change) {
    // A view change never touches the blocks, the bulk of a project: what it may have changed
    // before a failure is put back from a copy of the rest, taken at every keystroke of a filter
    // without a serialization.
    std::vector<Block> blocks = std::exchange(state_.blocks, {});
    std::optional<ProjectState> before;
    try {
        before.emplace(state_);
    } catch (...) {
        state_.blocks = std::move(blocks);
        throw;
    }
    state_.blocks = std::move(blocks);
    bool changed = false;
    try {
        changed = change(state_);
    } catch (...) {
        forget_state_text();
        before->blocks = std::move(state_.blocks);
        state_ = std::move(*before);
        throw;
    }
    if (!changed) {
        return false;
    }
    forget_state_text();
    host_.redraw_after_change();
    save_after_change();
    return true;
}

bool ProjectLifecycle::drag_step(const Change& change) {
    if (!editor_enabled_) {
        return false;
    }
    StateText snapshot;
    if (!drag_recorded_ && !restoring_) {
        snapshot = current_state_text();
    }
    bool changed = false;
    try {
        changed = change(state_);
    } catch (...) {
        forget_state_text();
        if (snapshot) {
            host_.restore_undo_snapshot(parse_state_text(*snapshot));
        } else if (drag_recorded_ && !undo_.empty()) {
            // A step of a gesture under way: the whole gesture is taken back, as a gesture that
            // came back to its start is, and leaves no undo step.
            drag_recorded_ = false;
            host_.restore_undo_snapshot(*undo_.pop());
            forget_state_text();
        }
        throw;
    }
    if (!changed) {
        return false;
    }
    forget_state_text();
    if (snapshot) {
        undo_.push(std::move(snapshot));
        drag_recorded_ = true;
    }
    host_.redraw_after_change();
    return true;
}

void ProjectLifecycle::record_drag_undo_state() {
    if (drag_recorded_ || !editor_enabled_ || restoring_) {
        return;
    }
    record_undo_state();
    drag_recorded_ = true;
}

bool ProjectLifecycle::finish_drag() {
    const bool recorded = drag_recorded_;
    drag_recorded_ = false;
    if (recorded) {
        save_after_change();
    }
    return recorded;
}

bool ProjectLifecycle::revert_drag() {
    const bool recorded = drag_recorded_;
    drag_recorded_ = false;
    if (!recorded || undo_.empty()) {
        return false;
    }
    const std::optional<Json> snapshot = undo_.pop();
    forget_state_text();
    host_.restore_undo_snapshot(*snapshot);
    forget_state_text();
    return true;
}

EditResult ProjectLifecycle::apply_follow_up(const Operation& operation) {
    if (!editor_enabled_) {
        return EditResult::refused(READER_REFUSAL_REASON);
    }
    // The state before the answer, to put back should the answer fail halfway; after the
    // gesture's save this is the text that save made.
    const StateText before = current_state_text();
    EditResult result;
    try {
        result = operation(state_);
    } catch (...) {
        forget_state_text();
        host_.restore_undo_snapshot(parse_state_text(*before));
        forget_state_text();
        throw;
    }
    if (!result.changed()) {
        return result;
    }
    forget_state_text();
    host_.redraw_after_change();
    save_after_change();
    return result;
}

void ProjectLifecycle::record_undo_state() {
    // Called by code that changes the state itself next: what was kept may be stale already and
    // is stale after.
    forget_state_text();
    if (!editor_enabled_ || restoring_) {
        return;
    }
    undo_.push(current_state_text());
    forget_state_text();
}

bool ProjectLifecycle::undo_last_action(bool text_editor_open) {
    if (!editor_enabled_ || text_editor_open || undo_.empty()) {
        return false;
    }
    const std::optional<Json> snapshot = undo_.pop();
    forget_state_text();
    host_.restore_undo_snapshot(*snapshot);
    forget_state_text();
    // Auto-save writes the undone state; without it the project is marked unsaved.
    save_after_change();
    return true;
}

// ---- saving ----

void ProjectLifecycle::save_state() {
    // Called by code that changed the state outside the edit road.
    forget_state_text();
    save_after_change();
}

void ProjectLifecycle::save_after_change() {
    if (!editor_enabled_ || !has_project() || restoring_) {
        return;
    }
    if (!auto_save_enabled_) {
        mark_project_dirty_at(++last_ticket_);
        return;
    }
    write_automatically();
}

void ProjectLifecycle::write_automatically() {
    // A copy of the records is all this thread pays: the writer thread serializes it once, writes
    // it and makes from the same serialization the text that stays as the state's (the next
    // edit's undo snapshot).
    auto records = std::make_shared<const ProjectState>(state_);
    forget_state_text();
    pending_text_ = std::make_shared<PendingStateText>(records);
    writer_->submit(++last_ticket_, file_.current_project_path(), std::move(records),
                    pending_text_);
}

bool ProjectLifecycle::write_state_to_current_project() {
    if (!editor_enabled_ || !has_project()) {
        return false;
    }
    // An earlier automatic write must not land after this one.
    wait_for_pending_write();
    if (!file_.write_state_to_current_project(serialize_state(state_))) {
        file_changed_underneath_ = file_.last_write_changed_underneath();
        return false;
    }
    file_changed_underneath_ = false;
    clear_unsaved_mark();
    if (auto_save_failure_reported_) {
        auto_save_failure_reported_ = false;
        host_.hide_auto_save_failure();
    }
    return true;
}

void ProjectLifecycle::wait_for_pending_write() {
    if (!writer_) {
        return;
    }
    writer_->wait_until_idle();
    collect_write_results();
}

bool ProjectLifecycle::write_pending() const {
    return writer_ && !writer_->idle();
}

void ProjectLifecycle::collect_write_results() {
    if (!writer_) {
        return;
    }
    for (const BackgroundWriter::Result& result : writer_->take_results()) {
        apply_write_result(result);
    }
}

void ProjectLifecycle::apply_write_result(const BackgroundWriter::Result& result) {
    if (result.written) {
        file_.invalidate_project_read_cache(result.path);
    }
    if (result.path != file_.current_project_path()) {
        return;  // a project that is no longer open (its end waited for the write)
    }
    if (!result.written) {
        // The change is in memory only: keep it marked so closing asks, and say so once; again
        // when the cause becomes another version on disk, as that asks the user to choose.
        mark_project_dirty_at(result.ticket);
        const bool newly_changed_underneath =
            result.changed_underneath && !file_changed_underneath_;
        file_changed_underneath_ = result.changed_underneath;
        if (!auto_save_failure_reported_ || newly_changed_underneath) {
            auto_save_failure_reported_ = true;
            host_.show_auto_save_failure(result.path, QString::fromStdString(result.error));
        }
        return;
    }
    file_changed_underneath_ = false;
    // Changes made after this state was handed over (auto-save switched off meanwhile) stay
    // marked.
    if (!unsaved_changes_ || dirty_ticket_ <= result.ticket) {
        clear_unsaved_mark();
    }
    if (auto_save_failure_reported_) {
        auto_save_failure_reported_ = false;
        host_.hide_auto_save_failure();
    }
}

void ProjectLifecycle::mark_project_dirty() {
    forget_state_text();
    mark_project_dirty_at(++last_ticket_);
}

void ProjectLifecycle::mark_project_dirty_at(std::uint64_t ticket) {
    if (!has_project()) {
        return;
    }
    if (!unsaved_changes_) {
        unsaved_since_ = QDateTime::currentDateTime();
    }
    unsaved_changes_ = true;
    dirty_ticket_ = std::max(dirty_ticket_, ticket);
    host_.save_status_changed();
}

void ProjectLifecycle::clear_unsaved_mark() {
    unsaved_changes_ = false;
    unsaved_since_.reset();
    host_.save_status_changed();
}

bool ProjectLifecycle::save_current_project() {
    if (!editor_enabled_ || !has_project() || auto_save_enabled_) {
        return false;
    }
    return write_state_to_current_project();
}

bool ProjectLifecycle::overwrite_changed_file() {
    if (!editor_enabled_ || !has_project()) {
        return false;
    }
    // Writes still queued were refused as well; they end before the other version is taken.
    wait_for_pending_write();
    file_.accept_file_on_disk(file_.current_project_path());
    return write_state_to_current_project();
}

bool ProjectLifecycle::save_project_as(const QString& new_path) {
    if (!editor_enabled_ || !has_project() || new_path.isEmpty()) {
        return false;
    }
    // What is pending belongs to the old file and reports on it.
    wait_for_pending_write();
    forget_state_text();
    const QString old_path = file_.current_project_path();
    const QString old_dir = QFileInfo(old_path).absolutePath();
    const QString new_dir = QFileInfo(new_path).absolutePath();
    const LinkedPaths previous = capture_linked_paths(state_);
    apply_linked_paths(state_, rebase_linked_paths(previous, old_dir, new_dir));
    file_.set_current_project_path(new_path);
    // Another file was chosen in a dialog that asked before replacing it; saved onto itself,
    // the project's file stays guarded like any save.
    if (comparable_project_path(new_path) != comparable_project_path(old_path)) {
        file_.forget_known_file(new_path);
    }
    if (!write_state_to_current_project()) {
        file_.set_current_project_path(old_path);
        apply_linked_paths(state_, previous);
        return false;
    }
    undo_.for_each_snapshot(
        [&](Json& snapshot) { rebase_linked_paths_in_snapshot(snapshot, old_dir, new_dir); });
    return true;
}

void ProjectLifecycle::toggle_auto_save(bool enabled) {
    auto_save_enabled_ = enabled;
    if (enabled && unsaved_changes_ && editor_enabled_ && has_project()) {
        forget_state_text();
        write_automatically();
    }
    host_.save_status_changed();
}

void ProjectLifecycle::start_project_history() {
    wait_for_pending_write();
    forget_state_text();
    undo_.clear();
    drag_recorded_ = false;
    unsaved_changes_ = false;
    unsaved_since_.reset();
    file_changed_underneath_ = false;
    if (auto_save_failure_reported_) {
        auto_save_failure_reported_ = false;
        host_.hide_auto_save_failure();
    }
    host_.save_status_changed();
}

ProjectState make_new_project_state(const ProjectState& previous, const QDate& today) {
    const DateRange range = get_default_project_date_range(today);
    ProjectState state = make_initial_state(range.begin, range.end);
    state.rows = {RoadmapRow{}};
    state.language = previous.language;
    state.show_all_dependences = previous.show_all_dependences;
    state.show_team_tag_icons = previous.show_team_tag_icons;
    state.show_links = previous.show_links;
    state.visible_date_header_rows = previous.visible_date_header_rows;
    state.sprint_settings = previous.sprint_settings;
    state.milestone_settings = previous.milestone_settings;
    return state;
}

}  // namespace vantrelle
