#pragma once

#include <QString>

#include <string>
#include <vector>

#include "core/model/project_state.h"

// Paths a project keeps relative to its own folder: linked files, the followed workspace file,
// the files named by external dependence entries and the keys of the linked files' workspace
// snapshots. Saving a project into another folder must rewrite all of them together, or links
// that worked before the move would point at files that are not there.
namespace vantrelle {

struct LinkedPaths {
    std::vector<std::string> external_files;
    std::string auto_sync_workspace_path;
    // The file of every external dependence entry, blocks in order, entries in order.
    std::vector<std::string> dependence_files;
    Json external_workspace_snapshots = Json::object();

    bool operator==(const LinkedPaths&) const = default;
};

LinkedPaths capture_linked_paths(const ProjectState& state);
// Puts paths captured from this state (or re-based from such a capture) back.
void apply_linked_paths(ProjectState& state, const LinkedPaths& paths);

// Each stored path resolved against old_base_dir and stored again as seen from new_base_dir.
LinkedPaths rebase_linked_paths(const LinkedPaths& paths, const QString& old_base_dir,
                                const QString& new_base_dir);

// The same for a serialized state (an undo snapshot), so that undoing after a move into another
// folder does not bring back paths that were relative to the old one.
void rebase_linked_paths_in_snapshot(Json& snapshot, const QString& old_base_dir,
                                     const QString& new_base_dir);

}  // namespace vantrelle
