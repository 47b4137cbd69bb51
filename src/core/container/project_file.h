#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/container/container_encoder.h"
#include "core/container/project_file_stamp.h"

// The project file: one reader for the three forms (signed version 3 container, older hashed zip
// container, plain JSON project) and the one writer (always a version 3 container). The reader
// serves the open project and every linked external file, so it caches what it read by path,
// modification time and size, and returns deep copies.
//
// Reading reports failure by returning nothing and recording a fixed English reason in
// last_project_read_error(); a failed read changes neither cache. Photos packed in a container
// are unpacked into temporary "vantrelle_assets_…" directories that live until
// remove_project_asset_dirs() or the destruction of this object.
//
// The writer never overwrites a version of a file it has not seen: it keeps the stamp of each
// file as this object last wrote it, and of the open project as it was read, and refuses a write
// when the file on disk is another version by then (saved meanwhile by another window or
// person). Only accept_file_on_disk (the user chose to overwrite) lets such a write through.
namespace vantrelle {

// (resolved path in its comparable form, modification time in ns, size in bytes).
struct ProjectFileKey {
    QString path;
    std::int64_t mtime_ns = 0;
    std::int64_t size = 0;

    bool operator==(const ProjectFileKey&) const = default;
    bool operator<(const ProjectFileKey& other) const {
        return std::tie(path, mtime_ns, size) < std::tie(other.path, other.mtime_ns, other.size);
    }
};

// The path in the form used to compare files: absolute, symbolic links resolved when the file
// exists, and case-folded where the file system ignores case (Windows).
QString comparable_project_path(const QString& path);

// The key of the file as it is on disk now, or nothing when it cannot be examined.
std::optional<ProjectFileKey> get_project_read_cache_key(const QString& path);

// Plain JSON projects: relative photo paths are anchored at the project file's folder when the
// file they name exists there.
nlohmann::json resolve_legacy_project_image_paths(const nlohmann::json& state,
                                                  const QString& project_path);

// Writes bytes to target the way the project writer does: a temporary file beside it, forced to
// disk, then one rename, so a reader never meets a half-written file. On failure the old file is
// as it was, no temporary file is left, and error names the folder or file and the cause.
bool write_file_atomically(const QString& target, std::string_view bytes, std::string& error);

class ProjectFile {
public:
    explicit ProjectFile(bool editor_enabled = true);
    ~ProjectFile();
    ProjectFile(const ProjectFile&) = delete;
    ProjectFile& operator=(const ProjectFile&) = delete;

    // Reads any of the three forms. On failure returns nothing and records the reason.
    std::optional<nlohmann::json> read_project_state(const QString& path);
    // The reason of the last failed read; empty after a successful one.
    const std::string& last_project_read_error() const { return last_project_read_error_; }

    // The path the writer writes to; empty when the project has never been saved.
    // In the Editor, also removes the stale temporary files of interrupted saves of that file.
    // When the last read was of this file, the version read becomes the one the next write
    // expects to find there.
    void set_current_project_path(const QString& path);
    const QString& current_project_path() const { return current_project_path_; }

    // Writes state as a version 3 container to the current project path: temporary file beside
    // it, forced to disk, then one rename. Returns false, leaving the old file as it was and no
    // temporary file behind, in the Reader edition, without a project path, on any I/O error, or
    // when the result would be too large to be read back.
    bool write_state_to_current_project(const nlohmann::json& state);
    // Why the last write failed, in English, naming the folder or file; empty after a success.
    const std::string& last_project_write_error() const { return last_project_write_error_; }

    // The same write to any path, safe to call from a writer thread while this object reads on
    // another: it uses only the photo cache and the kept compressed photos, which one lock
    // guards, and neither the read cache nor the current path. The caller forgets cached reads
    // of the file (invalidate_project_read_cache) once it hears of the success.
    struct WriteOutcome {
        bool written = false;
        std::string error;  // why not, in English
        // Not written because the file on disk is no longer the version last read or written
        // here; it was left as it is.
        bool changed_underneath = false;
    };
    WriteOutcome write_state_to(const QString& path, const nlohmann::json& state);

    // The same write for a caller that writes the project's text itself (from records, without
    // a tree): make_text returns the canonical text of the state (members sorted, compact,
    // invalid UTF-8 refused) with every string member named "image_path", at any depth, replaced
    // by map_image_path's answer and the member extra_member added with extra_value. The file is
    // byte for byte the one write_state_to gives for the tree of the same text.
    struct ProjectTextRequest {
        std::function<std::string(const std::string&)> map_image_path;
        std::string extra_member;
        nlohmann::json extra_value;
    };
    using ProjectTextMaker = std::function<std::string(const ProjectTextRequest&)>;
    WriteOutcome write_project_text_to(const QString& path, const ProjectTextMaker& make_text);

    // Whether the last write_state_to_current_project failed because the file had changed
    // underneath.
    bool last_write_changed_underneath() const { return last_write_changed_underneath_; }
    // Whether the file at path is another version than the one last read (as the open project)
    // or written here. False when no version is known or the file is gone.
    bool changed_underneath(const QString& path) const;
    // The file as it is on disk now becomes the version the next write expects (the user chose
    // to overwrite it, or to keep reading the version shown).
    void accept_file_on_disk(const QString& path);
    // No version of path is expected any more: the next write replaces whatever is there (a
    // file chosen in a save dialog, which asked).
    void forget_known_file(const QString& path);

    // Forgets cached reads of that file.
    void invalidate_project_read_cache(const QString& path);
    // Forgets every cached read and every cached photo (a new project).
    void clear_caches();
    // Removes the temporary asset directories and their contents (ignoring failures), and the
    // cached reads whose photo paths pointed into them.
    void remove_project_asset_dirs();
    const std::vector<QString>& project_asset_dirs() const { return asset_dirs_; }
    // A temporary folder of another reader (workspace photos) that lives and goes with these.
    void adopt_project_asset_dir(const QString& dir) { asset_dirs_.push_back(dir); }

    std::size_t read_cache_size() const { return read_cache_.size(); }
    std::size_t photo_cache_size() const;
    // How many times the writer compressed the photos (they are kept from one write to the next
    // while they stay the same), and the bytes it keeps for that.
    std::size_t photo_prefix_builds() const;
    std::size_t kept_photo_bytes() const;

    // Test seam: told on the writing thread when a container write begins (before it waits for
    // another write of this object to end) and when it has ended, replaced or failed. A hook may
    // block, to hold a write at its start. Set it while nothing is being written.
    enum class WriteStage { started, finished };
    using WriteHook = std::function<void(WriteStage stage, const QString& path)>;
    void set_write_hook(WriteHook hook) { write_hook_ = std::move(hook); }

private:
    // A photo as read from its file, with the SHA-256 that names its asset entry. Shared between
    // the photo cache and the write in progress, which never change it.
    struct Photo {
        std::string bytes;
        std::string sha256;
    };
    using PhotoPtr = std::shared_ptr<const Photo>;

    struct PackagedProjectState {
        nlohmann::json project;                  // image paths as "vt-asset:" references
        std::map<std::string, PhotoPtr> assets;  // entry name -> photo
    };

    nlohmann::json read_plain_project_state(const QString& path);
    nlohmann::json read_packaged_project_state(const QString& path);
    // Takes the packaged state by value: the reader hands over the one it parsed, with nothing
    // left to copy.
    nlohmann::json materialize_packaged_project_assets(
        nlohmann::json state, const std::map<std::string, std::string>& assets);
    // The image paths of state that name unpacked assets now name their files in dir (kept from
    // here on; empty when nothing was unpacked); the others are emptied.
    nlohmann::json point_to_unpacked_assets(nlohmann::json state, const QString& dir,
                                            const std::map<std::string, QString>& unpacked);
    PackagedProjectState build_packaged_project_state(const nlohmann::json& state);
    // The packaged text from make_text and the photos its image paths name.
    struct PackagedProjectText {
        std::string project;
        std::map<std::string, PhotoPtr> assets;
    };
    PackagedProjectText build_packaged_project_text(const ProjectTextMaker& make_text);
    // The entry name of the photo at path (through the photo cache), or nothing when the file
    // cannot be read; entry_by_key holds the names given so far, by comparable path.
    std::optional<std::string> photo_entry(const std::string& path,
                                           std::map<QString, std::string>& entry_by_key,
                                           std::map<std::string, PhotoPtr>& assets);
    WriteOutcome write_packaged_to(const QString& path,
                                   const std::function<PackagedProjectText()>& package);
    // A photo through the photo cache; nothing when the file cannot be read.
    PhotoPtr photo_bytes(const QString& photo);

    // The stamp of the file as the last successful read found it, by comparable path.
    void note_read(const ProjectFileKey& key, std::string stated_hash);
    // The version expected at path before a write: nothing when none is known.
    std::optional<ProjectFileStamp> known_file(const QString& comparable_path) const;
    void set_known_file(const QString& comparable_path, std::optional<ProjectFileStamp> stamp);

    // A state read from a container, with the hash its manifest stated.
    struct CachedRead {
        nlohmann::json state;
        std::string stated_hash;
    };

    bool editor_enabled_;
    QString current_project_path_;
    std::string last_project_read_error_;
    std::string last_project_write_error_;
    bool last_write_changed_underneath_ = false;
    std::map<ProjectFileKey, CachedRead> read_cache_;
    std::optional<std::pair<QString, ProjectFileStamp>> last_read_;
    // By comparable path, the version of each file last read (as the open project) or written;
    // the writer thread consults and updates it, so it has its own lock.
    mutable std::mutex known_files_mutex_;
    std::map<QString, ProjectFileStamp> known_files_;
    std::vector<QString> asset_dirs_;
    // The writer's side: photos read for packaging and the compressed photos of the last write.
    mutable std::mutex write_mutex_;
    std::map<ProjectFileKey, PhotoPtr> photo_cache_;
    ContainerEncoder encoder_;
    WriteHook write_hook_;
};

}  // namespace vantrelle
