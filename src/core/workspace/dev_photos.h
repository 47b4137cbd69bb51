#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>

// Photos of developers imported from image files: where they go and who decodes them. The core
// decides the place and the name; decoding and encoding need an image library (QtGui), which
// the programs that have one install as the importer.
namespace vantrelle {

inline constexpr int IMPORTED_DEV_PHOTO_SIZE = 192;     // pixels, square
inline constexpr int IMPORTED_DEV_PHOTO_QUALITY = 82;   // JPEG quality
inline constexpr const char* DEV_PHOTOS_FOLDER = "dev_photos";
// The reason of every failed import (no project file, not an image, too large, write error).
inline constexpr const char* PHOTO_LOAD_ERROR_REASON = "image_load_error";

// "<folder>/<name>_assets/dev_photos" beside the project file "<folder>/<name>.<ext>".
QString dev_photo_folder(const QString& project_path);

// 32 random hexadecimal digits and ".jpg".
QString new_dev_photo_file_name();

// Decodes source, makes the square portrait and writes it to target as JPEG. False on any
// failure, leaving no file at target.
using DevPhotoImporter = std::function<bool(const QString& source, const QString& target)>;

// The importer of this program; none until one is installed (a program without QtGui).
void set_dev_photo_importer(DevPhotoImporter importer);
bool has_dev_photo_importer();

// The whole import for a project saved at project_path: the photo folder is made when missing
// and the photo written under a new name. The written file's path, or nothing on any failure
// (no project path, no importer, unreadable image, write error).
std::optional<std::string> import_dev_photo_file(const QString& source, const QString& project_path);

}  // namespace vantrelle
