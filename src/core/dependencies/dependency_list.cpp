/*
 * Reads, cleans and writes the depends_on lists of blocks. sanitize_dependency_list turns a JSON
 * array of objects or bare values into DependencyEntry values, falling back to Free for unknown
 * types and keeping only the first entry per parent id or per (stored file, block id) pair.
 * dependency_entry_to_json writes the same keys back. dedupe_dependency_entries applies that
 * first-wins rule to lists already in memory, and sanitize_dependencies runs it on each block
 * before dropping entries that break project-wide rules. The two sanitize_block_dependencies
 * overloads differ only in whether external entries are checked at all.
 */
#include "core/dependencies/dependency_list.h"

#include "core/external/external_paths.h"
#include "core/model/constants.h"
#include "core/model/json_read.h"

#include <unordered_set>

namespace vantrelle {

// Linear search over DEPENDENCE_TYPES; the matching position is cast to the enum, so the
// enumerators must be declared in that table's order.
std::optional<DependenceType> parse_dependence_type(std::string_view text) {
    for (std::size_t i = 0; i < DEPENDENCE_TYPES.size(); ++i) {
        if (DEPENDENCE_TYPES[i] == text) {
            return static_cast<DependenceType>(i);
        }
    }
    return std::nullopt;
}

// The inverse of parse_dependence_type: the enum value indexes the same table, with no bounds
// check, so type must be a declared enumerator.
std::string_view dependence_type_name(DependenceType type) {
    return DEPENDENCE_TYPES[static_cast<std::size_t>(type)];
}

std::string_view dependence_type_key(DependenceType type) {
    return DEPENDENCE_TYPE_KEYS[static_cast<std::size_t>(type)];
}

bool is_date_moving(DependenceType type) {
    return type != DependenceType::Free;
}

// Non-strings and unknown names both become Free, e.g. a type of 3 or of "Sideways".
DependenceType sanitize_dependency_type(const Json& value) {
    if (value.is_string()) {
        if (const auto type = parse_dependence_type(value.get_ref<const std::string&>())) {
            return *type;
        }
    }
    return DependenceType::Free;
}

std::vector<DependencyEntry> sanitize_dependency_list(const Json& value, const QString& base_dir) {
    std::vector<DependencyEntry> result;
    if (!value.is_array()) {
        return result;
    }
    // Two separate first-wins sets: internal parents by id, external refs by stored file and block
    // id, so an id can be kept once as internal and once per external file.
    std::set<std::int64_t> seen_parents;
    std::set<std::pair<std::string, std::int64_t>> seen_external;
    for (const auto& item : value) {
        Json parent_id;
        Json external_file;
        Json external_block_id;
        DependenceType type = DependenceType::Free;
        // A non-object item is read as a bare parent id with type Free; its external fields stay
        // null.
        const bool is_map = item.is_object();
        if (is_map) {
            parent_id = item.value("parent_id", Json());
            type = sanitize_dependency_type(item.value("type", Json()));
            external_file = item.value("external_file", Json());
            external_block_id = item.value("external_block_id", Json());
        } else {
            parent_id = item;
        }
        // A null external_file gives empty text, which sends the item down the internal route.
        const std::string file_text =
            external_file.is_null() ? std::string() : read_path_text(external_file);
        // The external route needs non-empty file text and an external_block_id key; an item with
        // a file but no such key falls through and is read by its parent_id.
        if (!file_text.empty() && item.contains("external_block_id")) {
            const auto block_id = read_int(external_block_id);
            // An unreadable block id drops the item rather than trying it as an internal entry.
            if (!block_id) {
                continue;
            }
            DependencyEntry entry;
            // Duplicates are keyed on the stored path form, so two spellings that map to one
            // stored path collapse into one entry.
            entry.external_file =
                to_std(get_external_file_storage_path(to_qstring(file_text), base_dir));
            entry.external_block_id = *block_id;
            // The duplicate check precedes the type and date assignments, so the first occurrence
            // keeps its type and parent dates.
            if (!seen_external.insert({entry.external_file, *block_id}).second) {
                continue;
            }
            entry.type = type;
            entry.external_parent_start =
                parse_iso_date(item.value("external_parent_start", Json()));
            entry.external_parent_end = parse_iso_date(item.value("external_parent_end", Json()));
            result.push_back(std::move(entry));
            continue;
        }
        const auto id = read_int(parent_id);
        // Items without a readable id, or repeating an id already kept, are skipped silently.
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

// The same first-wins rule as when reading, on stored values and with no path conversion; the kept
// entries stay in their original order.
std::vector<DependencyEntry> dedupe_dependency_entries(
    const std::vector<DependencyEntry>& entries) {
    std::vector<DependencyEntry> result;
    result.reserve(entries.size());
    std::set<std::int64_t> seen_parents;
    std::set<std::pair<std::string, std::int64_t>> seen_external;
    for (const auto& entry : entries) {
        const bool fresh =
            entry.is_external()
                ? seen_external.insert({entry.external_file, entry.external_block_id}).second
                : seen_parents.insert(entry.parent_id).second;
        if (fresh) {
            result.push_back(entry);
        }
    }
    return result;
}

// Writes the keys sanitize_dependency_list reads: external entries carry no parent_id, internal
// ones no external fields, and parent dates appear only when set.
Json dependency_entry_to_json(const DependencyEntry& entry) {
    Json out = Json::object();
    if (entry.is_external()) {
        out["external_file"] = entry.external_file;
        out["external_block_id"] = entry.external_block_id;
        out["type"] = std::string(dependence_type_name(entry.type));
        if (entry.external_parent_start) {
            out["external_parent_start"] = iso_date(*entry.external_parent_start);
        }
        if (entry.external_parent_end) {
            out["external_parent_end"] = iso_date(*entry.external_parent_end);
        }
    } else {
        out["parent_id"] = entry.parent_id;
        out["type"] = std::string(dependence_type_name(entry.type));
    }
    return out;
}

namespace {

// A null existing_external_refs keeps every external entry that dedupe_dependency_entries kept.
bool sanitize_dependencies(
    ProjectState& state,
    const std::set<std::pair<std::string, std::int64_t>>* existing_external_refs) {
    // All block ids are gathered before any list is changed, so membership checks do not depend on
    // the order blocks are visited in.
    std::unordered_set<std::int64_t> ids;
    ids.reserve(state.blocks.size());
    for (const auto& block : state.blocks) {
        ids.insert(block.id);
    }
    const std::set<std::string> linked(state.external_files.begin(), state.external_files.end());
    bool changed = false;
    for (auto& block : state.blocks) {
        if (block.depends_on.empty()) {
            continue;
        }
        std::vector<DependencyEntry> kept;
        kept.reserve(block.depends_on.size());
        for (auto& entry : dedupe_dependency_entries(block.depends_on)) {
            bool keep = true;
            if (!entry.is_external()) {
                // An internal entry must name another existing block; a self-reference or a
                // missing parent is dropped.
                keep = entry.parent_id != block.id && ids.count(entry.parent_id) != 0;
            } else if (existing_external_refs != nullptr) {
                // An external entry survives when its file is still linked, or when its exact
                // (file, block id) pair is in the given set.
                keep = linked.count(entry.external_file) != 0 ||
                       existing_external_refs->count(
                           {entry.external_file, entry.external_block_id}) != 0;
            }
            if (keep) {
                kept.push_back(std::move(entry));
            }
        }
        // Dedupe and the keep test only remove entries, so an equal size means nothing was dropped
        // and the block is left untouched.
        if (kept.size() != block.depends_on.size()) {
            block.depends_on = std::move(kept);
            changed = true;
        }
    }
    return changed;
}

}  // namespace

bool sanitize_block_dependencies(
    ProjectState& state,
    const std::set<std::pair<std::string, std::int64_t>>& existing_external_refs) {
    return sanitize_dependencies(state, &existing_external_refs);
}

bool sanitize_block_dependencies(ProjectState& state) {
    return sanitize_dependencies(state, nullptr);
}

}  // namespace vantrelle
