#include "core/dependencies/dependency_list.h"

#include "core/external/external_paths.h"
#include "core/model/constants.h"
#include "core/model/json_read.h"

#include <unordered_set>

namespace vantrelle {

std::string sanitize_dependency_type(const Json& value) {
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        for (const auto type : DEPENDENCE_TYPES) {
            if (type == text) {
                return text;
            }
        }
    }
    return std::string(DEFAULT_DEPENDENCE_TYPE);
}

std::vector<DependencyEntry> sanitize_dependency_list(const Json& value, const QString& base_dir) {
    std::vector<DependencyEntry> result;
    if (!value.is_array()) {
        return result;
    }
    std::set<std::int64_t> seen_parents;
    std::set<std::pair<std::string, std::int64_t>> seen_external;
    for (const auto& item : value) {
        Json parent_id;
        Json external_file;
        Json external_block_id;
        std::string type(DEFAULT_DEPENDENCE_TYPE);
        const bool is_map = item.is_object();
        if (is_map) {
            parent_id = item.value("parent_id", Json());
            type = sanitize_dependency_type(item.value("type", Json()));
            external_file = item.value("external_file", Json());
            external_block_id = item.value("external_block_id", Json());
        } else {
            parent_id = item;
        }
        const std::string file_text =
            external_file.is_null() ? std::string() : read_path_text(external_file);
        if (!file_text.empty() && item.contains("external_block_id")) {
            const auto block_id = read_int(external_block_id);
            if (!block_id) {
                continue;
            }
            DependencyEntry entry;
            entry.external_file = to_std(get_external_file_storage_path(to_qstring(file_text), base_dir));
            entry.external_block_id = *block_id;
            if (!seen_external.insert({entry.external_file, *block_id}).second) {
                continue;
            }
            entry.type = type;
            entry.external_parent_start = parse_iso_date(item.value("external_parent_start", Json()));
            entry.external_parent_end = parse_iso_date(item.value("external_parent_end", Json()));
            result.push_back(std::move(entry));
            continue;
        }
        const auto id = read_int(parent_id);
        if (!id || !seen_parents.insert(*id).second) {
            continue;
        }
        DependencyEntry entry;
        entry.parent_id = *id;
        entry.type = type;
        result.push_back(std::move(entry));
    }
    return result;
}

std::vector<DependencyEntry> dedupe_dependency_entries(const std::vector<DependencyEntry>& entries) {
    std::vector<DependencyEntry> result;
    result.reserve(entries.size());
    std::set<std::int64_t> seen_parents;
    std::set<std::pair<std::string, std::int64_t>> seen_external;
    for (const auto& entry : entries) {
        const bool fresh = entry.is_external()
                               ? seen_external.insert({entry.external_file, entry.external_block_id}).second
                               : seen_parents.insert(entry.parent_id).second;
        if (fresh) {
            result.push_back(entry);
        }
    }
    return result;
}

Json dependency_entry_to_json(const DependencyEntry& entry) {
    Json out = Json::object();
    if (entry.is_external()) {
        out["external_file"] = entry.external_file;
        out["external_block_id"] = entry.external_block_id;
        out["type"] = entry.type;
        if (entry.external_parent_start) {
            out["external_parent_start"] = iso_date(*entry.external_parent_start);
        }
        if (entry.external_parent_end) {
            out["external_parent_end"] = iso_date(*entry.external_parent_end);
        }
    } else {
        out["parent_id"] = entry.parent_id;
        out["type"] = entry.type;
    }
    return out;
}

void sanitize_block_dependencies(
    ProjectState& state, const std::set<std::pair<std::string, std::int64_t>>& existing_external_refs) {
    std::unordered_set<std::int64_t> ids;
    ids.reserve(state.blocks.size());
    for (const auto& block : state.blocks) {
        ids.insert(block.id);
    }
    const std::set<std::string> linked(state.external_files.begin(), state.external_files.end());
    for (auto& block : state.blocks) {
        if (block.depends_on.empty()) {
            continue;
        }
        std::vector<DependencyEntry> kept;
        for (auto& entry : dedupe_dependency_entries(block.depends_on)) {
            const bool keep =
                entry.is_external()
                    ? linked.count(entry.external_file) != 0 ||
                          existing_external_refs.count({entry.external_file, entry.external_block_id}) != 0
                    : entry.parent_id != block.id && ids.count(entry.parent_id) != 0;
            if (keep) {
                kept.push_back(std::move(entry));
            }
        }
        block.depends_on = std::move(kept);
    }
}

}  // namespace vantrelle
