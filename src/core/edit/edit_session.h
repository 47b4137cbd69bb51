#pragma once

#include "core/document/project_document.h"
#include "core/edit/block_edits.h"
#include "core/lifecycle/project_lifecycle.h"
#include "core/model/project_state.h"
#include "core/model/state_json.h"

#include <QDate>
#include <QString>

#include <string>

// A project opened without a window, as the Editor (or the Reader) holds it: the same project
// document the window runs (state, file, lifecycle with its edit road and undo, edit context),
// with nobody to show it. Scripts and checks drive the same operations through it that the
// window's mouse, keys and menus call.
namespace vantrelle {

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

    bool editor_enabled() const { return document_.editor_enabled(); }
    const QDate& today() const { return today_; }
    ProjectDocument& document() { return document_; }
    ProjectState& state() { return document_.state(); }
    const ProjectState& state() const { return document_.state(); }
    ProjectLifecycle& lifecycle() { return document_.lifecycle(); }
    // The project file opened (empty for data taken with open_data).
    const QString& project_path() const { return document_.file().current_project_path(); }
    // The copy buffer and the overlap question left open, as the window keeps them beside the
    // project. The buffer outlives opening another project; the question does not.
    BlockEditContext& block_edit_context() { return document_.edit_context(); }
    const BlockEditContext& block_edit_context() const { return document_.edit_context(); }

private:
    QDate today_;
    ProjectDocument document_;
};

}  // namespace vantrelle
