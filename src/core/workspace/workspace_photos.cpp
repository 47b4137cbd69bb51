/*
 * Unpacks base64 image payloads from workspace files into one temporary folder, made only when the
 * first photo needs it. materialize validates and decodes a payload and names it by the SHA-256
 * hex of its bytes plus a checked extension. It reuses a file already written under that name and
 * otherwise writes a new one. ensure_folder makes or remakes the folder and reports it through
 * on_created_. clear, which the destructor also runs, removes the folder and forgets the name map.
 */
#include "core/workspace/workspace_photos.h"

#include "core/container/leftovers.h"
#include "core/container/project_codec.h"
#include "core/model/json_read.h"
#include "core/workspace/workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

namespace vantrelle {

namespace {

// Only an extension in WORKSPACE_PHOTO_EXTENSIONS, compared lowercased, reaches the file name;
// anything else, or no extension, gets the fallback.
std::string payload_extension(const Json& payload) {
    const auto found = payload.find("extension");
    if (found != payload.end() && found->is_string()) {
        const std::string extension = lower(found->get<std::string>());
        if (std::find(WORKSPACE_PHOTO_EXTENSIONS.begin(), WORKSPACE_PHOTO_EXTENSIONS.end(),
                      extension) != WORKSPACE_PHOTO_EXTENSIONS.end()) {
            return extension;
        }
    }
    return std::string(WORKSPACE_FALLBACK_PHOTO_EXTENSION);
}

}  // namespace

WorkspacePhotoFolder::WorkspacePhotoFolder(std::function<void(const QString&)> on_created)
    : on_created_(std::move(on_created)) {}

WorkspacePhotoFolder::~WorkspacePhotoFolder() {
    clear();
}

bool WorkspacePhotoFolder::ensure_folder() {
    // The folder may have gone with the project's other temporary folders since the last photo:
    // then its files are forgotten and a new folder is made.
    if (!dir_.isEmpty() && QFileInfo(dir_).isDir()) {
        return true;
    }
    files_.clear();
    dir_.clear();
    QTemporaryDir temp(
        QDir::tempPath() + QLatin1Char('/') +
        QString::fromUtf8(WORKSPACE_PHOTO_TEMP_DIR_PREFIX.data(),
                          static_cast<qsizetype>(WORKSPACE_PHOTO_TEMP_DIR_PREFIX.size())) +
        QStringLiteral("XXXXXX"));
    if (!temp.isValid()) {
        return false;
    }
    // Without this the QTemporaryDir would delete the folder as it goes out of scope at the end of
    // this function.
    temp.setAutoRemove(false);
    dir_ = QFileInfo(temp.path()).canonicalFilePath();
    record_asset_folder_owner(dir_);
    if (on_created_) {
        on_created_(dir_);
    }
    return true;
}

std::string WorkspacePhotoFolder::materialize(const Json& payload) {
    if (!payload.is_object()) {
        return {};
    }
    const auto encoding = payload.find("encoding");
    const auto data = payload.find("data");
    if (encoding == payload.end() || !encoding->is_string() || *encoding != "base64" ||
        data == payload.end() || !data->is_string()) {
        return {};
    }
    const auto& text = data->get_ref<const std::string&>();
    // Checked before decoding, so an oversized photo costs no memory.
    if (text.empty() ||
        text.size() / 4 * 3 > static_cast<std::size_t>(WORKSPACE_MAX_PHOTO_SIZE) + 2) {
        return {};
    }
    const auto bytes = decode_base64_strict(text);
    if (!bytes || bytes->empty() ||
        bytes->size() > static_cast<std::size_t>(WORKSPACE_MAX_PHOTO_SIZE)) {
        return {};
    }
    const std::string name = sha256_hex(*bytes) + payload_extension(payload);
    // Reuse needs both the file and the folder to still exist; otherwise the photo is written
    // again, and ensure_folder forgets every name if the folder is gone.
    if (const auto known = files_.find(name);
        known != files_.end() && QFileInfo(known->second).isFile() && QFileInfo(dir_).isDir()) {
        return known->second.toStdString();
    }
    // The cap counts distinct names only, so a known photo reused above is never refused by it.
    if (!ensure_folder() || files_.size() >= WORKSPACE_MAX_PHOTO_FILES) {
        return {};
    }
    const QString path = dir_ + QLatin1Char('/') + QString::fromStdString(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes->data(), static_cast<qint64>(bytes->size())) !=
            static_cast<qint64>(bytes->size()) ||
        !file.flush()) {
        file.close();
        // A failed or short write leaves no partial file behind, and its name is not recorded.
        QFile::remove(path);
        return {};
    }
    files_[name] = path;
    return path.toStdString();
}

void WorkspacePhotoFolder::clear() {
    remove_asset_folder(dir_);
    dir_.clear();
    files_.clear();
}

}  // namespace vantrelle
