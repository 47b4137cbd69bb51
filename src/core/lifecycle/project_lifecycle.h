#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "core/container/project_file.h"
#include "core/edit/edit_result.h"
#include "core/lifecycle/background_writer.h"
#include "core/lifecycle/undo_stack.h"
#include "core/model/project_state.h"

// The life of the open project after it was opened or created: the one road every edit takes
// (undo snapshot, change, redraw, save), saving by hand or automatically, the unsaved mark, save
// as, and undo.
//
// An automatic write that fails does not pass silently: the project stays marked unsaved, so
// closing asks, and the window is told once (until a later write succeeds) so it can say which
// file could not be written and why.
//
// No write, automatic or by hand, replaces a version of the file saved meanwhile by someone else
// (ProjectFile refuses it): the write fails as any other, file_changed_underneath() says why, and
// the window offers to reload, to save elsewhere, or overwrite_changed_file().
//
// Automatic writes happen on a writer thread: an edit serializes the state once, keeps that text
// as the next edit's undo snapshot and hands the state over. What the writes report comes back to
// this object's thread through its event loop (or wait_for_pending_write), and only then touches
// the unsaved mark and the window. Everything that replaces the project or its file, and closing,
// waits for the pending write first.
namespace vantrelle {

// What the lifecycle needs from the window that shows the project.
class LifecycleHost {
public:
    virtual ~LifecycleHost() = default;
    // The state changed: re-run the date rules, lay the boards out again and repaint.
    virtual void redraw_after_change() = 0;
    // Replaces the state by an undo snapshot, keeping the horizontal view, and redraws.
    virtual void restore_undo_snapshot(const Json& snapshot) = 0;
    // The project became saved or unsaved (the save button, the last-modification corner).
    virtual void save_status_changed() = 0;
    // An automatic write failed. Called once until a later write succeeds.
    virtual void show_auto_save_failure(const QString& project_path, const QString& reason) = 0;
    // A write succeeded after an automatic one had failed.
    virtual void hide_auto_save_failure() = 0;
};

class ProjectLifecycle {
public:
    // Returns true when it changed the state, false when it found nothing to do (and changed
    // nothing).
    using Change = std::function<bool(ProjectState&)>;
    // An edit operation of src/core/edit (or a subsystem's folder): see EditResult.
    using Operation = std::function<EditResult(ProjectState&)>;

    ProjectLifecycle(bool editor_enabled, ProjectState& state, ProjectFile& file,
                     LifecycleHost& host);
    // Finishes the pending write (without reporting it).
    ~ProjectLifecycle();
    ProjectLifecycle(const ProjectLifecycle&) = delete;
    ProjectLifecycle& operator=(const ProjectLifecycle&) = delete;

    bool has_project() const { return !file_.current_project_path().isEmpty(); }

    // ---- the edit road ----

    // One undoable change: the state before it becomes an undo snapshot, then the change, the
    // redraw and the save. A change that reports nothing done leaves no snapshot, no redraw and
    // no save. A change that throws is rolled back to the snapshot before the failure goes on.
    // The Reader changes nothing. Returns whether the state changed.
    bool apply_edit(const Change& change);
    // The same road for an operation that says why it did nothing. Only an applied operation
    // leaves an undo step, a redraw and a save. In the Reader every operation is refused with
    // READER_REFUSAL_REASON and is not run.
    EditResult apply_operation(const Operation& operation);
    // The same for one motion step of a gesture (see drag_step).
    EditResult drag_operation(const Operation& operation);
    static constexpr const char* READER_REFUSAL_REASON = "reader_edition";
    // A change of what is shown only (filter text, visible teams, view switches): redraw and
    // save, without an undo snapshot. Works in the Reader too, which saves nothing.
    bool apply_view_change(const Change& change);

    // A gesture (a drag) changes the state at every motion step but is one undo step: the first
    // step that changes something takes the snapshot; finish_drag saves once.
    bool drag_step(const Change& change);
    // Records the snapshot of the drag under way, the first time only.
    void record_drag_undo_state();
    // Ends the gesture; saves when it changed anything. Returns whether it did.
    bool finish_drag();
    // Ends a gesture that came back to where it started: the state returns to the snapshot the
    // first step took (the gesture's own changes and whatever the date rules moved), the snapshot
    // leaves the undo stack and nothing is saved. Returns whether there was anything to take back.
    bool revert_drag();
    // A change that finishes the last undo step rather than making one (the answer to a question
    // a gesture or a paste left open): no snapshot of its own; redraw and save when applied.
    // Refused in the Reader.
    EditResult apply_follow_up(const Operation& operation);
    bool drag_recorded() const { return drag_recorded_; }

    // The state as it is now onto the undo stack (nothing in the Reader or while restoring).
    void record_undo_state();
    // Restores the newest snapshot, redraws and saves. Nothing in the Reader, while a block's
    // text is being edited, or with nothing to undo. Returns whether it undid anything.
    bool undo_last_action(bool text_editor_open = false);
    const UndoStack& undo_stack() const { return undo_; }

    // ---- saving ----

    // The end of every change: writes with auto-save on, otherwise marks the project unsaved.
    // Nothing in the Reader, without a project or while a state is being restored.
    void save_state();
    // Writes the project now; true on success, which clears the unsaved mark.
    bool write_state_to_current_project();
    // Notes an unsaved change (the first one keeps its time).
    void mark_project_dirty();
    // Waits until the states handed to the writer thread are on disk, then reports what became
    // of them (the unsaved mark, the failure notice). Before closing, opening, a new project or
    // save as.
    void wait_for_pending_write();
    // True while the writer thread has a state of this project to write.
    bool write_pending() const;
    // Takes what the writer thread reported and applies it; called through the event loop.
    void collect_write_results();
    // The save button: only with a project and auto-save off. False when the write failed.
    bool save_current_project();
    // Whether the last write failed because the file on disk had become another version since
    // it was read or written here; lowered by a write that succeeds and by opening a project.
    bool file_changed_underneath() const { return file_changed_underneath_; }
    // The user chose to replace the other version: the file as it is now is taken as seen and
    // the project is written over it. False when that write failed too.
    bool overwrite_changed_file();
    // The window's notice of another version on disk was closed with the conflict unresolved:
    // the next write it refuses is reported again.
    void changed_file_notice_closed() {
        if (file_changed_underneath_) {
            auto_save_failure_reported_ = false;
        }
    }
    // Writes the project under new_path with its linked paths re-based to the new folder. On
    // failure the path, the linked paths and the unsaved mark stay as they were.
    bool save_project_as(const QString& new_path);
    // The auto-save switch; switching on writes unsaved changes at once.
    void toggle_auto_save(bool enabled);
    // The preference as read at start, without writing anything.
    void set_auto_save_enabled(bool enabled) { auto_save_enabled_ = enabled; }

    bool auto_save_enabled() const { return auto_save_enabled_; }
    bool has_unsaved_changes() const { return unsaved_changes_; }
    const std::optional<QDateTime>& unsaved_since() const { return unsaved_since_; }
    bool auto_save_failure_reported() const { return auto_save_failure_reported_; }
    bool save_button_enabled() const { return !auto_save_enabled_ && has_project(); }

    // A project was opened or created: no undo history, nothing unsaved, no pending failure.
    void start_project_history();

    // While a state is being restored nothing is recorded and nothing is saved.
    class RestoringScope {
    public:
        explicit RestoringScope(ProjectLifecycle& lifecycle)
            : lifecycle_(lifecycle), previous_(lifecycle.restoring_) {
            lifecycle_.restoring_ = true;
            lifecycle_.forget_state_text();
        }
        ~RestoringScope() {
            lifecycle_.restoring_ = previous_;
            lifecycle_.forget_state_text();
        }
        RestoringScope(const RestoringScope&) = delete;
        RestoringScope& operator=(const RestoringScope&) = delete;

    private:
        ProjectLifecycle& lifecycle_;
        bool previous_;
    };
    bool restoring() const { return restoring_; }

private:
    // The text of the state as it is now: the one kept from the last serialization when nothing
    // can have changed since, else a new one.
    StateText current_state_text();
    // The state may have changed: what was kept of its text is no longer its text.
    void forget_state_text() {
        current_text_.reset();
        pending_text_.reset();
    }
    // After a change on the edit road: the write (handed to the writer thread) or the mark.
    void save_after_change();
    void write_automatically();
    void clear_unsaved_mark();
    void mark_project_dirty_at(std::uint64_t ticket);
    void apply_write_result(const BackgroundWriter::Result& result);

    bool editor_enabled_;
    ProjectState& state_;
    ProjectFile& file_;
    LifecycleHost& host_;
    UndoStack undo_;
    bool auto_save_enabled_ = true;
    bool unsaved_changes_ = false;
    std::optional<QDateTime> unsaved_since_;
    bool drag_recorded_ = false;
    bool restoring_ = false;
    bool auto_save_failure_reported_ = false;
    bool file_changed_underneath_ = false;
    // The compact text of state_, kept while the lifecycle knows the state has not changed since
    // it was made; empty otherwise.
    StateText current_text_;
    // The same, still being made by the writer thread (auto-save hands the state over untouched).
    std::shared_ptr<PendingStateText> pending_text_;
    // Every hand-over and every unsaved change takes the next ticket, so that a write that
    // succeeds clears only the marks of changes it holds.
    std::uint64_t last_ticket_ = 0;
    std::uint64_t dirty_ticket_ = 0;
    // Lives on the window's thread: the writer thread's reports are queued to it.
    QObject result_receiver_;
    std::unique_ptr<BackgroundWriter> writer_;
};

// The state of a new, empty project started on date today. Kept from previous: the language, the
// three view switches, the visible header rows and the sprint and milestone settings.
ProjectState make_new_project_state(const ProjectState& previous, const QDate& today);

}  // namespace vantrelle
