#pragma once

#include "core/model/project_state.h"

#include <QString>

#include <functional>
#include <map>
#include <string>

// Photos that arrive inside workspace files, unpacked into one temporary folder. Each file is
// named by the SHA-256 of its bytes, so the same photo in many devs or many reads is one file.
namespace vantrelle {

inline constexpr std::string_view WORKSPACE_PHOTO_TEMP_DIR_PREFIX = "vantrelle_workspace_assets_";
// Distinct photos one folder holds at most. Far above any real team list; it keeps a hostile file
// of a million tiny distinct photos from filling the temporary folder file by file.
inline constexpr std::size_t WORKSPACE_MAX_PHOTO_FILES = 10000;

class WorkspacePhotoFolder {
public:
    // on_created hears of the folder when it is made, so it can be removed with the project's
    // other temporary folders (see ProjectFile::adopt_project_asset_dir).
    explicit WorkspacePhotoFolder(std::function<void(const QString&)> on_created = {});
    ~WorkspacePhotoFolder();
    WorkspacePhotoFolder(const WorkspacePhotoFolder&) = delete;
    WorkspacePhotoFolder& operator=(const WorkspacePhotoFolder&) = delete;

    // The local file of an image_data payload, or empty when the payload is unusable (not
    // base64, bad characters, empty, larger than a workspace photo may be), cannot be written, or
    // is new while the folder already holds WORKSPACE_MAX_PHOTO_FILES photos.
    std::string materialize(const Json& payload);

    // The folder, empty until the first photo needed it.
    const QString& dir() const { return dir_; }
    const std::map<std::string, QString>& files() const { return files_; }

    // Removes the folder and forgets its files (a new project, or the window closing).
    void clear();

private:
    bool ensure_folder();

    std::function<void(const QString&)> on_created_;
    QString dir_;
    std::map<std::string, QString> files_;  // file name -> path
};

}  // namespace vantrelle
