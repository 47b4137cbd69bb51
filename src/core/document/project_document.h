#pragma once

#include <QString>

#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/container/project_file.h"
#include "core/document/document_change.h"
#include "core/edit/block_edits.h"
#include "core/lifecycle/project_lifecycle.h"
#include "core/model/project_state.h"
#include "core/model/state_json.h"

// The open project as one object: the state, its file, the lifecycle (undo, saving, the writer
// thread), the edit context (copy buffer, open questions) and a revision that every change of the
// state moves. The window and `vantrelle-cli edit` run this same object, so a project restored
// from a file, an undo snapshot or a new start is restored one way whoever shows it.
//
// Whoever shows the project subscribes to its change notices and lays out what a notice touches;
// caches of derived data key on revision(). Nothing in the core calls up into a window: the only
// things the document asks of its host are the failure notices and the questions a person must
// answer.
//
// An undo step keeps the selection its edit was made with: the editing side hands one over
// (set_selection_source) whenever a step is taken, and gets it back in the notice of the undo.
// The document never looks inside it.
namespace vantrelle {

// A subscription to a document's change notices; it ends when this object goes (or when the
// document goes first, whichever comes first).
class DocumentSubscription {
public:
    DocumentSubscription() = default;
    ~DocumentSubscription() { reset(); }
    DocumentSubscription(DocumentSubscription&& other) noexcept
        : list_(std::move(other.list_)), handle_(other.handle_) {
        other.list_.reset();
    }
    DocumentSubscription& operator=(DocumentSubscription&& other) noexcept {
        if (this != &other) {
            reset();
            list_ = std::move(other.list_);
            handle_ = other.handle_;
            other.list_.reset();
        }
        return *this;
    }
    DocumentSubscription(const DocumentSubscription&) = delete;
    DocumentSubscription& operator=(const DocumentSubscription&) = delete;
    void reset();

private:
    friend class ProjectDocument;
    struct List;
    DocumentSubscription(std::weak_ptr<List> list, int handle)
        : list_(std::move(list)), handle_(handle) {}
    std::weak_ptr<List> list_;
    int handle_ = 0;
};

// Why unsaved changes are about to be left behind.
enum class LeaveReason { Closing, Replacing };

// What the document asks of the window that shows it. Every member has a quiet default, which is
// what a headless session wants.
class DocumentHost {
public:
    virtual ~DocumentHost() = default;
    // An automatic write failed. Called once until a later write succeeds.
    virtual void show_auto_save_failure(const QString& project_path, const QString& reason);
    // A write succeeded after an automatic one had failed.
    virtual void hide_auto_save_failure();
    // The project holds changes that exist only in memory and is about to be left: true when
    // they are to be written first.
    virtual bool ask_write_unsaved_changes(LeaveReason reason);
    // The write asked for in that answer failed: the project stays as it is.
    virtual void show_unsaved_write_failure(LeaveReason reason);
};

class ProjectDocument : private LifecycleHost {
public:
    using Change = ProjectLifecycle::Change;
    using Operation = ProjectLifecycle::Operation;
    using Subscriber = std::function<void(const DocumentChange&)>;
    // The selection of the editing side as an undo step keeps it; empty: nothing selected.
    using SelectionSource = std::function<std::any()>;

    // host: null for a session without a window.
    explicit ProjectDocument(bool editor_enabled, DocumentHost* host = nullptr);
    ~ProjectDocument() override;
    ProjectDocument(const ProjectDocument&) = delete;
    ProjectDocument& operator=(const ProjectDocument&) = delete;

    bool editor_enabled() const { return editor_enabled_; }
    const ProjectState& state() const { return state_; }
    // For the code that changes the state inside one of the roads below (or a RestoringScope).
    ProjectState& state() { return state_; }
    ProjectFile& file() { return file_; }
    const ProjectFile& file() const { return file_; }
    ProjectLifecycle& lifecycle() { return *lifecycle_; }
    const ProjectLifecycle& lifecycle() const { return *lifecycle_; }
    // The copy buffer and the questions left open beside the project.
    BlockEditContext& edit_context() { return edit_context_; }
    const BlockEditContext& edit_context() const { return edit_context_; }
    // Moves with every change of the state: edits, gesture steps, undo, opening, a new project,
    // view changes. The saved mark does not move it.
    std::uint64_t revision() const { return revision_; }

    // ---- change notices ----

    // Subscribers are told in the order they subscribed, after the state changed and before the
    // change is written, for as long as the returned subscription lives.
    [[nodiscard]] DocumentSubscription subscribe(Subscriber subscriber);
    void set_selection_source(SelectionSource source) { selection_source_ = std::move(source); }
    // While it lives, a step taken keeps this selection in place of the source's: for an edit
    // that lets go of the selection before it runs (a delete draws the board once, without it).
    class StepSelection {
    public:
        StepSelection(ProjectDocument& document, std::any selection)
            : document_(document), previous_(std::move(document.step_selection_)) {
            document_.step_selection_ = std::move(selection);
        }
        ~StepSelection() { document_.step_selection_ = std::move(previous_); }
        StepSelection(const StepSelection&) = delete;
        StepSelection& operator=(const StepSelection&) = delete;

    private:
        ProjectDocument& document_;
        std::optional<std::any> previous_;
    };
    // The state changed outside the roads below (the language of the window, for one): moves
    // the revision and tells the subscribers; saves nothing.
    void note_change(DocumentChange change);

    // ---- the edit road: the lifecycle's, with what the change reaches ----

    bool apply_edit(const Change& change, DocumentChange reach = DocumentChange::any_edit());
    EditResult apply_operation(const Operation& operation,
                               DocumentChange reach = DocumentChange::any_edit());
    // One motion step of a gesture; reach names the blocks the gesture moves.
    EditResult drag_operation(const Operation& operation, DocumentChange reach);
    bool apply_view_change(const Change& change,
                           DocumentChange reach = DocumentChange::of(DocumentChangeKind::View));
    EditResult apply_follow_up(const Operation& operation,
                               DocumentChange reach = DocumentChange::any_edit());
    bool undo_last_action(bool text_editor_open = false);
    // The lifecycle's save as; the undo steps keep their selections across the re-basing.
    bool save_project_as(const QString& new_path);
    // No undo history, nothing unsaved, no pending failure: a project was opened or created.
    void start_project_history();

    // ---- replacing the project ----

    struct OpenResult {
        bool opened = false;
        std::string error;  // why the file could not be read
        // Restoring took data over from linked files, so the state differs from the file.
        bool linked_data_taken_over = false;
    };
    // Reads a project file of any form and restores it through the sanitizers and the load-time
    // rules. A file that cannot be read changes nothing, not even the undo history. Otherwise
    // the history starts anew and the open questions go; the copy buffer stays.
    // on_topics_board: the project opens on the Topics board whatever it was saved on.
    OpenResult open(const QString& path, bool on_topics_board = false);
    // Takes a state's JSON form as if read from a file in folder base_dir (tests, fuzzing).
    void open_data(const Json& data, const QString& base_dir = {});
    // Replaces the state by what make leaves in it (a new project, one made from a workspace),
    // without an undo step or a save.
    void replace_state(const std::function<void(ProjectState&)>& make);
    // Unsaved changes are about to be left: asks the host whether to write them. False when they
    // were to be written and the write failed, so the project must stay.
    bool confirm_leaving(LeaveReason reason);

    // Where linked paths of a project without a file resolve.
    void set_fallback_base_dir(const QString& dir) { fallback_base_dir_ = dir; }
    // The folder linked paths resolve from: the project file's, else the fallback.
    QString base_dir() const;

private:
    class RoadScope;

    // LifecycleHost: the lifecycle reports here, and the document tells its subscribers.
    void redraw_after_change() override;
    void restore_undo_snapshot(const Json& snapshot) override;
    void save_status_changed() override;
    void show_auto_save_failure(const QString& project_path, const QString& reason) override;
    void hide_auto_save_failure() override;

    RestoreReport restore(const Json& data, DocumentChange change);
    void notify(DocumentChange change);
    // Keeps the selections beside the undo steps: a new newest step takes the editing side's
    // selection, steps taken off give theirs back. Returns the selection of the newest step
    // taken off, if any.
    std::any sync_undo_selections();
    void forget_open_questions();

    struct UndoSelection {
        const std::string* text = nullptr;  // which step: its snapshot text
        std::any selection;
    };

    bool editor_enabled_;
    DocumentHost* host_;
    DocumentHost quiet_host_;
    ProjectState state_;
    ProjectFile file_;
    std::unique_ptr<ProjectLifecycle> lifecycle_;
    BlockEditContext edit_context_;
    QString fallback_base_dir_;
    std::uint64_t revision_ = 0;
    // What the road under way reaches; none: an edit of unknown reach.
    std::optional<DocumentChange> reach_;
    std::shared_ptr<DocumentSubscription::List> subscribers_;
    SelectionSource selection_source_;
    std::optional<std::any> step_selection_;
    std::deque<UndoSelection> undo_selections_;
};

}  // namespace vantrelle
