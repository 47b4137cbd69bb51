#pragma once

#include "core/model/project_state.h"

#include <QDate>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The workspace: the teams with their colors, the devs of each team and the key dates that several
// projects share. A workspace file carries them between projects, photos included (as Base64), so
// a workspace can be taken to another machine.
namespace vantrelle {

class WorkspacePhotoFolder;

inline constexpr std::string_view WORKSPACE_FILE_TYPE = "Vantrelle Workspace";
inline constexpr int WORKSPACE_FILE_VERSION = 1;
inline constexpr std::string_view WORKSPACE_DEFAULT_TEAM_COLOR = "#d0d0d0";
// Teams that arrive by Add without a usable color take the default block color.
inline constexpr std::string_view WORKSPACE_ADDED_TEAM_COLOR = "#8a6f9f";
inline constexpr std::array<std::string_view, 6> WORKSPACE_PHOTO_EXTENSIONS = {
    ".png", ".jpg", ".jpeg", ".gif", ".bmp", ".webp"};
// Written for photos of any other suffix; read back as ".jpg".
inline constexpr std::string_view WORKSPACE_UNKNOWN_PHOTO_EXTENSION = ".bin";
inline constexpr std::string_view WORKSPACE_FALLBACK_PHOTO_EXTENSION = ".jpg";

// Bounds of what a workspace file may hold. Real workspaces are a few megabytes; the bounds keep a
// hostile or mistaken file from taking the program's memory.
inline constexpr std::int64_t WORKSPACE_MAX_FILE_SIZE = 67'108'864;   // 64 MiB
inline constexpr std::int64_t WORKSPACE_MAX_PHOTO_SIZE = 16'777'216;  // 16 MiB, decoded

// The workspace members of a file; a JSON object holding none of them is not a workspace.
inline constexpr std::array<std::string_view, 4> WORKSPACE_MEMBERS = {"team_tags", "team_colors",
                                                                      "key_dates", "devs_list"};

// A sanitized workspace.
struct Workspace {
    std::vector<std::string> team_tags;              // distinct, trimmed, non-empty
    std::map<std::string, std::string> team_colors;  // one valid color per team
    std::vector<KeyDate> key_dates;
    std::map<std::string, std::vector<Dev>> devs_list;  // only teams with devs

    bool operator==(const Workspace&) const = default;
};

// What the sanitizer takes from the project a workspace is meant for. Passed in rather than read
// from the open project, so files that are not the open project can be sanitized too.
struct WorkspaceContext {
    QDate begin_date;                    // key dates with an unreadable date fall on it
    std::vector<std::string> team_tags;  // used when the workspace names no team
};

WorkspaceContext workspace_context_of(const ProjectState& state);

// The workspace a project holds now (teams, colors, devs, key dates).
Workspace workspace_of(const ProjectState& state);

struct WorkspaceSanitizeOptions {
    // Photos carried as image_data are unpacked here; without a folder they are dropped.
    WorkspacePhotoFolder* photos = nullptr;
    // Only the program's own workspace records (snapshots in a project) may keep an image_path
    // as written. A workspace file's path is never used: the next save would pack whatever local
    // file it names into the project.
    bool keep_image_paths = false;
};

// A JSON value as a workspace: nothing when it is not an object; otherwise every malformed part
// is repaired or dropped.
std::optional<Workspace> sanitize_workspace(const Json& value, const WorkspaceContext& context,
                                            const WorkspaceSanitizeOptions& options = {});

// team_tags, team_colors, key_dates (ISO dates) and devs_list without photos: the form kept in
// snapshots and in owned_workspace.
Json workspace_to_json_data(const Workspace& workspace);

// ---- files ----

struct WorkspaceReadResult {
    std::optional<Json> value;  // the workspace file's object
    std::string error;          // set when value is empty; English, for the user
};

// Reads and parses a workspace file and checks its bounds: the size of the file and of each
// photo, the nesting depth, that it is an object and that it holds a workspace member.
WorkspaceReadResult read_workspace_file(const QString& path);
// The same on bytes already in memory.
WorkspaceReadResult read_workspace_bytes(std::string_view bytes);

// The image_data object for a photo file, or nothing when there is no readable file or it is
// larger than a workspace may carry.
std::optional<Json> build_workspace_photo_payload(const std::string& image_path);

// The workspace file's text: two-space indentation, members in their fixed order, non-ASCII
// characters as themselves; with image_data for every readable photo when portable_images.
std::string serialize_workspace_file(const ProjectState& state, bool portable_images = true);

// Writes the workspace file atomically. False with a reason on failure, leaving any old file.
bool export_workspace_file(const ProjectState& state, const QString& path, std::string& error);

}  // namespace vantrelle
