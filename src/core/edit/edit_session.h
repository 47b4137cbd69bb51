#pragma once

#include "core/container/project_file.h"
#include "core/edit/block_edits.h"
#include "core/lifecycle/project_lifecycle.h"
#include "core/model/project_state.h"
#include "core/model/state_json.h"

#include <QDate>
#include <QString>

#include <memory>
#include <string>

// A project opened without a window, as the Editor (or the Reader) holds it: the state, the file
// reader and writer, and the lifecycle with its edit road and undo. Scripts and checks drive the
// same operations through it that the window's mouse, keys and menus call.
namespace vantrelle {

class EditSession;

// What the lifecycle asks of the window, without one: nothing to draw; an undo restores the
// snapshot through restore_state as the window does.
class HeadlessLifecycleHost : public LifecycleHost {
public:
    explicit HeadlessLifecycleHost(EditSession& session) : session_(session) {}
    void redraw_after_change() override {}
    void restore_undo_snapshot(const Json& snapshot) override;
    void save_status_changed() override {}
    void show_auto_save_failure(const QString&, const QString& reason) override {
        last_save_failure_ = reason.toStdString();
    }
    void hide_auto_save_failure() override { last_save_failure_.clear(); }
    const std::string& last_save_failure() const { return last_save_failure_; }

private:
    EditSession& session_;
    std::string last_save_failure_;
};

class EditSession {
public:
    // today: the day the window would have taken at its creation (new blocks, today's marks).
    EditSession(bool editor_enabled, const QDate& today);
    ~EditSession();
    EditSession(const EditSession&) = delete;
    EditSession& operator=(const EditSession&) = delete;

    // Opens a project file of any form as the window opens it: read, then restored through the
    // sanitizers and the load-time rules. Automatic saving is off: nothing is written until
    // write_to. False with a reason when the file cannot be read.
    bool open(const QString& path, std::string& error);
    // Takes a state's JSON form as if read from a file in folder base_dir (tests, fuzzing).
    void open_data(const Json& data, const QString& base_dir = {});

    // Writes the project to path with the one container writer (linked paths re-based to its
    // folder). False with a reason in the Reader or when the write fails.
    bool write_to(const QString& path, std::string& error);

    bool editor_enabled() const { return editor_enabled_; }
    const QDate& today() const { return today_; }
    ProjectState& state() { return state_; }
    const ProjectState& state() const { return state_; }
    ProjectLifecycle& lifecycle() { return *lifecycle_; }
    // The project file opened (empty for data taken with open_data).
    const QString& project_path() const { return file_.current_project_path(); }
    const RestoreEnvironment& environment() const { return environment_; }
    // The copy buffer and the overlap question left open, as the window keeps them beside the
    // project. The buffer outlives opening another project; the question does not.
    BlockEditContext& block_edit_context() { return block_edits_; }
    const BlockEditContext& block_edit_context() const { return block_edits_; }

private:
    friend class HeadlessLifecycleHost;
    void restore(const Json& data);

    bool editor_enabled_;
    QDate today_;
    ProjectState state_;
    ProjectFile file_;
    RestoreEnvironment environment_;
    HeadlessLifecycleHost host_;
    std::unique_ptr<ProjectLifecycle> lifecycle_;
    BlockEditContext block_edits_;
};

}  // namespace vantrelle
