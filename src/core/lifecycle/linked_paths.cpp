/*
 * Moves every path a project stores relative to its own folder from one base folder to another.
 * The paths are collected from a state into a LinkedPaths value, re-based there and written back
 * with apply_linked_paths. The same rewrite is also done on a serialized state. Dependence files
 * are kept as a flat list in block and entry order, so they may only be applied to a state with
 * the same blocks and external entries as the one captured.
 */
#include "core/lifecycle/linked_paths.h"

#include "core/external/external_paths.h"

namespace vantrelle {

namespace {

// An empty string stays empty and means no path. Example: "data/x.csv" moved from "/a/proj" to
// "/a/other" resolves to "/a/proj/data/x.csv" and is stored as "../proj/data/x.csv".
std::string rebase_one(const std::string& stored, const QString& old_base_dir,
                       const QString& new_base_dir) {
    if (stored.empty()) {
        return stored;
    }
    const QString full = resolve_external_file_path(QString::fromStdString(stored), old_base_dir);
    return get_external_file_storage_path(full, new_base_dir).toStdString();
}

}  // namespace

LinkedPaths capture_linked_paths(const ProjectState& state) {
    LinkedPaths paths;
    paths.external_files = state.external_files;
    paths.auto_sync_workspace_path = state.auto_sync_workspace_path;
    paths.external_workspace_snapshots = state.external_workspace_snapshots;
    for (const Block& block : state.blocks) {
        for (const DependencyEntry& entry : block.depends_on) {
            // Only external entries are collected, visiting blocks in order and their entries in
            // order; apply_linked_paths walks the same order.
            if (entry.is_external()) {
                paths.dependence_files.push_back(entry.external_file);
            }
        }
    }
    return paths;
}

void apply_linked_paths(ProjectState& state, const LinkedPaths& paths) {
    state.external_files = paths.external_files;
    state.auto_sync_workspace_path = paths.auto_sync_workspace_path;
    state.external_workspace_snapshots = paths.external_workspace_snapshots;
    // next counts positions in dependence_files. When fewer files were captured than there are
    // external entries, the remaining entries keep their paths; extra captured files are ignored.
    std::size_t next = 0;
    for (Block& block : state.blocks) {
        for (DependencyEntry& entry : block.depends_on) {
            if (entry.is_external() && next < paths.dependence_files.size()) {
                entry.external_file = paths.dependence_files[next++];
            }
        }
    }
}

LinkedPaths rebase_linked_paths(const LinkedPaths& paths, const QString& old_base_dir,
                                const QString& new_base_dir) {
    // Starts with an empty snapshot object, so a non-object input yields an empty object.
    LinkedPaths rebased;
    for (const std::string& file : paths.external_files) {
        rebased.external_files.push_back(rebase_one(file, old_base_dir, new_base_dir));
    }
    rebased.auto_sync_workspace_path =
        rebase_one(paths.auto_sync_workspace_path, old_base_dir, new_base_dir);
    for (const std::string& file : paths.dependence_files) {
        rebased.dependence_files.push_back(rebase_one(file, old_base_dir, new_base_dir));
    }
    // Snapshots are found by the stored form of their file; keys that name one file from two
    // spellings collapse into the first, as the linked list itself does.
    if (paths.external_workspace_snapshots.is_object()) {
        for (const auto& [key, snapshot] : paths.external_workspace_snapshots.items()) {
            const std::string new_key = rebase_one(key, old_base_dir, new_base_dir);
            // The first key in the object's iteration order wins a collision.
            if (!rebased.external_workspace_snapshots.contains(new_key)) {
                rebased.external_workspace_snapshots[new_key] = snapshot;
            }
        }
    }
    return rebased;
}

void rebase_linked_paths_in_snapshot(Json& snapshot, const QString& old_base_dir,
                                     const QString& new_base_dir) {
    // Anything but an object is left as it is.
    if (!snapshot.is_object()) {
        return;
    }
    const auto rebase_string = [&](Json& value) {
        // Values that are not strings, such as null, stay unchanged.
        if (value.is_string()) {
            value = rebase_one(value.get<std::string>(), old_base_dir, new_base_dir);
        }
    };
    if (auto files = snapshot.find("external_files");
        files != snapshot.end() && files->is_array()) {
        for (Json& file : *files) {
            rebase_string(file);
        }
    }
    if (auto path = snapshot.find("auto_sync_workspace_path"); path != snapshot.end()) {
        rebase_string(*path);
    }
    if (auto blocks = snapshot.find("blocks"); blocks != snapshot.end() && blocks->is_array()) {
        for (Json& block : *blocks) {
            const auto entries = block.is_object() ? block.find("depends_on") : block.end();
            if (!block.is_object() || entries == block.end() || !entries->is_array()) {
                continue;
            }
            for (Json& entry : *entries) {
                if (entry.is_object() && entry.contains("external_file")) {
                    // operator[] runs only after contains, so no member is added.
                    rebase_string(entry["external_file"]);
                }
            }
        }
    }
    if (auto snapshots = snapshot.find("external_workspace_snapshots");
        snapshots != snapshot.end() && snapshots->is_object()) {
        // Only the snapshots member is filled; the other fields of the result are empty and
        // unused.
        LinkedPaths keys;
        keys.external_workspace_snapshots = *snapshots;
        *snapshots =
            rebase_linked_paths(keys, old_base_dir, new_base_dir).external_workspace_snapshots;
    }
}

}  // namespace vantrelle
