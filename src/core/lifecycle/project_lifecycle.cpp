#include "core/lifecycle/project_lifecycle.h"

#include <QFileInfo>

#include "core/app/date_range.h"
#include "core/lifecycle/linked_paths.h"
#include "core/model/state_json.h"

namespace vantrelle {

ProjectLifecycle::ProjectLifecycle(bool editor_enabled, ProjectState& state, ProjectFile& file,
                                   LifecycleHost& host)
    : editor_enabled_(editor_enabled), state_(state), file_(file), host_(host) {}

// ---- the edit road ----

bool ProjectLifecycle::apply_edit(const Change& change) {
    if (!editor_enabled_) {
        return false;
    }
    // Taken before the change and kept only when the change did something, so a gesture or a
    // dialog that ends without a change leaves no empty undo step.
    Json snapshot = serialize_state(state_);
    bool changed = false;
    try {
        changed = change(state_);
    } catch (...) {
        // A change never stays half done.
        host_.restore_undo_snapshot(snapshot);
        throw;
    }
    if (!changed) {
        return false;
    }
    if (!restoring_) {
        undo_.push(std::move(snapshot));
    }
    host_.redraw_after_change();
    save_state();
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
    if (!change(state_)) {
        return false;
    }
    host_.redraw_after_change();
    save_state();
    return true;
}

bool ProjectLifecycle::drag_step(const Change& change) {
    if (!editor_enabled_) {
        return false;
    }
    std::optional<Json> snapshot;
    if (!drag_recorded_ && !restoring_) {
        snapshot = serialize_state(state_);
    }
    bool changed = false;
    try {
        changed = change(state_);
    } catch (...) {
        if (snapshot) {
            host_.restore_undo_snapshot(*snapshot);
        }
        throw;
    }
    if (!changed) {
        return false;
    }
    if (snapshot) {
        undo_.push(std::move(*snapshot));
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
        save_state();
    }
    return recorded;
}

void ProjectLifecycle::record_undo_state() {
    if (!editor_enabled_ || restoring_) {
        return;
    }
    undo_.push(serialize_state(state_));
}

bool ProjectLifecycle::undo_last_action(bool text_editor_open) {
    if (!editor_enabled_ || text_editor_open || undo_.empty()) {
        return false;
    }
    const std::optional<Json> snapshot = undo_.pop();
    host_.restore_undo_snapshot(*snapshot);
    // Auto-save writes the undone state; without it the project is marked unsaved.
    save_state();
    return true;
}

// ---- saving ----

void ProjectLifecycle::save_state() {
    if (!editor_enabled_ || !has_project() || restoring_) {
        return;
    }
    if (!auto_save_enabled_) {
        mark_project_dirty();
        return;
    }
    write_automatically();
}

bool ProjectLifecycle::write_state_to_current_project() {
    if (!editor_enabled_ || !has_project()) {
        return false;
    }
    if (!file_.write_state_to_current_project(serialize_state(state_))) {
        return false;
    }
    clear_unsaved_mark();
    if (auto_save_failure_reported_) {
        auto_save_failure_reported_ = false;
        host_.hide_auto_save_failure();
    }
    return true;
}

bool ProjectLifecycle::write_automatically() {
    if (write_state_to_current_project()) {
        return true;
    }
    // The change is in memory only: keep it marked so closing asks, and say so once.
    mark_project_dirty();
    if (!auto_save_failure_reported_) {
        auto_save_failure_reported_ = true;
        host_.show_auto_save_failure(file_.current_project_path(),
                                     QString::fromStdString(file_.last_project_write_error()));
    }
    return false;
}

void ProjectLifecycle::mark_project_dirty() {
    if (!has_project()) {
        return;
    }
    if (!unsaved_changes_) {
        unsaved_since_ = QDateTime::currentDateTime();
    }
    unsaved_changes_ = true;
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

bool ProjectLifecycle::save_project_as(const QString& new_path) {
    if (!editor_enabled_ || !has_project() || new_path.isEmpty()) {
        return false;
    }
    const QString old_path = file_.current_project_path();
    const QString old_dir = QFileInfo(old_path).absolutePath();
    const QString new_dir = QFileInfo(new_path).absolutePath();
    const LinkedPaths previous = capture_linked_paths(state_);
    apply_linked_paths(state_, rebase_linked_paths(previous, old_dir, new_dir));
    file_.set_current_project_path(new_path);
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
        write_automatically();
    }
    host_.save_status_changed();
}

void ProjectLifecycle::start_project_history() {
    undo_.clear();
    drag_recorded_ = false;
    unsaved_changes_ = false;
    unsaved_since_.reset();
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
