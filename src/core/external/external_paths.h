#pragma once

#include <QString>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// How a project names the files it links (and the workspace file it follows): relative to the
// project's own folder whenever possible, so that a project and its linked files can be moved
// together.
namespace vantrelle {

// The stored form: a relative path stays as it is; an absolute one becomes relative to base_dir
// (both with symbolic links resolved), or stays absolute when no relative form exists.
QString get_external_file_storage_path(const QString& path, const QString& base_dir);

// An absolute stored path as it is; a relative one joined to base_dir.
QString resolve_external_file_path(const QString& stored_path, const QString& base_dir);

// Two entries name the same file when these keys are equal: the resolved absolute path with
// symbolic links resolved where possible, case-folded.
QString get_external_file_compare_key(const QString& stored_path, const QString& base_dir);

// The external_files list of a state: texts, trimmed, non-empty, in stored form, first of each
// file kept.
std::vector<std::string> sanitize_external_files(const nlohmann::json& value, const QString& base_dir);

}  // namespace vantrelle
