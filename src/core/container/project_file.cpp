#include "core/container/project_file.h"

#include "core/container/file_io.h"
#include "core/container/json_text.h"
#include "core/container/project_container_constants.h"
#include "core/container/project_read_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <filesystem>
#include <functional>
#include <system_error>

namespace vantrelle {

using Json = nlohmann::json;

namespace {

std::filesystem::path fs_path(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// Calls visit on every string member named image_path, at any depth.
void for_each_image_path(Json& value, const std::function<void(std::string&)>& visit) {
    if (value.is_object()) {
        for (auto& [key, member] : value.items()) {
            if (key == "image_path" && member.is_string()) {
                visit(member.get_ref<std::string&>());
            } else if (member.is_structured()) {
                for_each_image_path(member, visit);
            }
        }
    } else if (value.is_array()) {
        for (auto& item : value) {
            if (item.is_structured()) {
                for_each_image_path(item, visit);
            }
        }
    }
}

}  // namespace

QString comparable_project_path(const QString& path) {
    const QFileInfo info(path);
    QString resolved = info.canonicalFilePath();
    if (resolved.isEmpty()) {
        resolved = QDir::cleanPath(info.absoluteFilePath());
    }
#ifdef Q_OS_WIN
    resolved = resolved.toCaseFolded();
#endif
    return resolved;
}

std::optional<ProjectFileKey> get_project_read_cache_key(const QString& path) {
    std::error_code error;
    const auto target = fs_path(path);
    const auto mtime = std::filesystem::last_write_time(target, error);
    if (error) {
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(target, error);
    if (error) {
        return std::nullopt;
    }
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(mtime.time_since_epoch()).count();
    return ProjectFileKey{comparable_project_path(path), static_cast<std::int64_t>(ns),
                          static_cast<std::int64_t>(size)};
}

Json resolve_legacy_project_image_paths(const Json& state, const QString& project_path) {
    Json resolved = state;
    const QString folder = QFileInfo(project_path).absolutePath();
    for_each_image_path(resolved, [&](std::string& value) {
        if (value.empty()) {
            return;
        }
        const QString photo = QString::fromStdString(value);
        if (!QDir::isRelativePath(photo)) {
            return;
        }
        const QString joined = QDir::cleanPath(folder + QLatin1Char('/') + photo);
        if (QFileInfo::exists(joined)) {
            value = joined.toStdString();
        }
    });
    return resolved;
}

ProjectFile::ProjectFile(bool editor_enabled) : editor_enabled_(editor_enabled) {}

ProjectFile::~ProjectFile() { remove_project_asset_dirs(); }

std::optional<Json> ProjectFile::read_project_state(const QString& path) {
    last_project_read_error_.clear();
    try {
        if (has_zip_end_record(path)) {
            return read_packaged_project_state(path);
        }
        return read_plain_project_state(path);
    } catch (const ProjectReadError& error) {
        last_project_read_error_ = error.what();
    } catch (const Json::exception& error) {
        last_project_read_error_ = error.what();
    }
    if (last_project_read_error_.empty()) {
        last_project_read_error_ = "Project read error";
    }
    return std::nullopt;
}

Json ProjectFile::read_plain_project_state(const QString& path) {
    // Plain projects have no stated limit; the container's total limit keeps a stray huge file
    // from being pulled into memory.
    const std::string text = read_file_bytes(path, PROJECT_ARCHIVE_MAX_TOTAL_SIZE);
    auto parsed = parse_json_text(text);
    if (!parsed.value) {
        throw ProjectReadError(parsed.error);
    }
    if (!parsed.value->is_object()) {
        throw ProjectReadError("Invalid project data.");
    }
    return resolve_legacy_project_image_paths(*parsed.value, path);
}

Json ProjectFile::read_packaged_project_state(const QString& /*path*/) {
    throw ProjectReadError("Unsupported project format.");
}

bool ProjectFile::write_state_to_current_project(const Json& /*state*/) { return false; }

void ProjectFile::invalidate_project_read_cache(const QString& path) {
    const QString target = comparable_project_path(path);
    std::erase_if(read_cache_, [&](const auto& entry) { return entry.first.path == target; });
}

void ProjectFile::clear_caches() {
    read_cache_.clear();
    photo_cache_.clear();
}

void ProjectFile::remove_project_asset_dirs() {
    for (const QString& dir : asset_dirs_) {
        QDir(dir).removeRecursively();
    }
    if (!asset_dirs_.empty()) {
        read_cache_.clear();
    }
    asset_dirs_.clear();
}

}  // namespace vantrelle
