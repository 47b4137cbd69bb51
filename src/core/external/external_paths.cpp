/*
 * Converts the paths of a project's linked files between the form kept in the project and absolute
 * paths, and derives a key that decides whether two entries name the same file. The stored form is
 * made relative to a base folder where one exists. The comparison key resolves a stored path
 * against the same folder, so a relative and an absolute spelling of one file meet. Sanitizing a
 * JSON list combines both steps: it trims each entry, stores it and drops later duplicates.
 */
#include "core/external/external_paths.h"

#include "core/model/json_read.h"

#include <QDir>
#include <QFileInfo>

#include <unordered_set>

namespace vantrelle {

namespace {

// canonicalFilePath is empty for a file that does not exist, so the cleaned absolute path stands
// in; a missing "/a/b/../c.txt" gives "/a/c.txt".
QString absolute_with_links_resolved(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

}  // namespace

QString get_external_file_storage_path(const QString& path, const QString& base_dir) {
    // Empty and already relative paths come back untouched, so calling this on a stored value
    // changes nothing.
    if (path.isEmpty() || QDir::isRelativePath(path)) {
        return path;
    }
    const QString target = absolute_with_links_resolved(path);
    // With base "/home/u/proj", "/home/u/proj/data/x.csv" is stored as "data/x.csv"; an empty
    // base_dir means the process's current folder.
    const QString base = absolute_with_links_resolved(base_dir.isEmpty() ? QDir::currentPath() : base_dir);
    const QString relative = QDir(base).relativeFilePath(target);
    // Qt answers with the absolute path again when no relative form exists (another drive).
    return QDir::isRelativePath(relative) ? relative : path;
}

QString resolve_external_file_path(const QString& stored_path, const QString& base_dir) {
    if (stored_path.isEmpty() || QDir::isAbsolutePath(stored_path)) {
        return stored_path;
    }
    // "../x.csv" with base "/p/q" resolves to "/p/x.csv".
    return QDir::cleanPath(QDir(base_dir).absoluteFilePath(stored_path));
}

QString get_external_file_compare_key(const QString& stored_path, const QString& base_dir) {
    // Case folding makes "Data.CSV" and "data.csv" one key, whatever the file system.
    return absolute_with_links_resolved(resolve_external_file_path(stored_path, base_dir))
        .toCaseFolded();
}

std::vector<std::string> sanitize_external_files(const nlohmann::json& value, const QString& base_dir) {
    std::vector<std::string> result;
    if (!value.is_array()) {
        return result;
    }
    std::unordered_set<std::string> seen;
    for (const auto& entry : value) {
        const QString text = to_qstring(trimmed(read_path_text(entry)));
        if (text.isEmpty()) {
            continue;
        }
        const QString stored = get_external_file_storage_path(text, base_dir);
        // The key comes from the stored form, so the first spelling of a file wins and later ones
        // are skipped.
        if (!seen.insert(to_std(get_external_file_compare_key(stored, base_dir))).second) {
            continue;
        }
        result.push_back(to_std(stored));
    }
    return result;
}

}  // namespace vantrelle
