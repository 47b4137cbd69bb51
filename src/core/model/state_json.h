#pragma once

#include "core/model/json_writer.h"
#include "core/model/project_state.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

// The JSON form of the project state: serialize_state writes it, restore_state reads it back
// through the sanitizers. Restoring never fails on content: a wrong value takes its default and an
// unusable entry is dropped.
namespace vantrelle {

// The texts of the board modes in files: "Topics", "People", "Time Summary". Any other text names
// no mode.
std::string_view board_mode_text(BoardMode mode);
std::optional<BoardMode> board_mode_from_text(std::string_view text);

// Where relative paths of a state are anchored while restoring: the folder of the project file,
// or the program's folder when there is no project yet.
struct RestoreEnvironment {
    QString external_base_dir;
};

// Steps of restoring that belong to the workspace and external-file subsystems. The defaults do
// nothing, which is exactly right for a project that follows no workspace and links no file.
class RestoreExtensions {
public:
    virtual ~RestoreExtensions() = default;
    // The followed workspace file changed: take its changes over, or leave them pending.
    virtual void check_workspace_auto_sync(ProjectState&) {}
    // Merge and lock the teams, devs and key dates that linked files contribute (blocks untouched).
    virtual void refresh_external_workspace(ProjectState&) {}
    // (stored file path, block id) of every block of the linked files that exist on disk.
    virtual std::set<std::pair<std::string, std::int64_t>> existing_external_dependency_refs(
        const ProjectState&) {
        return {};
    }
    // Re-time children of parents in linked files; true when anything changed.
    virtual bool sync_external_dependencies(ProjectState&) { return false; }
};

struct RestoreReport {
    bool external_dependency_sync_changed = false;
};

// The state of a window that has no project yet: one date range, the single new-project team,
// no rows and no blocks.
ProjectState make_initial_state(const QDate& begin_date, const QDate& end_date);

// The whole state as one JSON object. The result shares nothing with the state.
Json serialize_state(const ProjectState& state);

// How serialize_state_text writes a state.
struct StateTextOptions {
    JsonTextWriter::InvalidUtf8 invalid_utf8 = JsonTextWriter::InvalidUtf8::replace;
    // Every string member named "image_path", at any depth, as this function's answer.
    std::function<std::string(const std::string&)> map_image_path;
    // One more top-level member in its sorted place (it replaces a member of the same name).
    std::string extra_member;
    Json extra_value;
};

// The compact text of serialize_state(state), written straight from the records: byte for byte
// serialize_state(state).dump(-1, ' ', false, handler), handler being replace or strict as
// options say (with the image paths and the extra member changed in the tree first).
std::string serialize_state_text(const ProjectState& state, const StateTextOptions& options = {});

// Builds the state described by data. A few view settings missing from data keep the values of
// current (shown dependences, header rows, sprint and milestone settings).
ProjectState restore_state(const ProjectState& current, const Json& data,
                           const RestoreEnvironment& environment = {},
                           RestoreExtensions* extensions = nullptr,
                           RestoreReport* report = nullptr);

}  // namespace vantrelle
