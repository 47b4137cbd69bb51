#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// What tells one version of a project file from another: its size and modification time, and
// for a container the hash its manifest states for the project inside. A window keeps the stamp
// of the file as it last read or wrote it; before it writes again it compares that stamp with the
// file on disk, so that a version saved meanwhile by someone else (another window, another
// computer on a shared folder) is never overwritten unseen.
namespace vantrelle {

struct ProjectFileStamp {
    std::int64_t size = 0;
    std::int64_t mtime_ns = 0;
    // The manifest's payload hash (lower case) for a version 3 container; for an older container
    // the SHA-256 of its manifest, which lists the hash of every entry; empty for a file that is
    // not a readable container.
    std::string stated_hash;

    bool operator==(const ProjectFileStamp&) const = default;
};

// The hash a container's manifest states for its content (see ProjectFileStamp::stated_hash).
std::string stated_project_hash(const nlohmann::json& manifest, std::string_view manifest_bytes);

// The stamp of the file as it is on disk now; nothing when the file does not exist or cannot be
// examined. Reads the manifest only, never the payload.
std::optional<ProjectFileStamp> read_project_file_stamp(const QString& path);

// Whether the file now on disk is the version known. Two containers are compared by the hash
// they state, as a file copied back or touched holds the same project under a new time, and a
// file replaced within one tick of a coarse clock keeps size and time; files without a stated
// hash by size and modification time.
bool is_same_project_file(const ProjectFileStamp& known, const ProjectFileStamp& now);

}  // namespace vantrelle
