#pragma once

#include "core/model/project_state.h"

#include <QString>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantrelle {

// The type a file or a script names by its text ("From Begin"), none for an unknown text.
std::optional<DependenceType> parse_dependence_type(std::string_view text);
// The text of a type in files and scripts, and its translation key.
std::string_view dependence_type_name(DependenceType type);
std::string_view dependence_type_key(DependenceType type);
// Every type but Free moves the child's dates.
bool is_date_moving(DependenceType type);

// A known dependence type, Free for anything else.
DependenceType sanitize_dependency_type(const Json& value);

// A clean depends_on list: the first entry for each parent wins; bare numbers (and texts holding
// one) are legacy entries of type "Free"; external files are brought to their stored form.
std::vector<DependencyEntry> sanitize_dependency_list(const Json& value, const QString& base_dir);

// The same cleaning for entries already in memory (duplicates dropped, first wins).
std::vector<DependencyEntry> dedupe_dependency_entries(const std::vector<DependencyEntry>& entries);

Json dependency_entry_to_json(const DependencyEntry& entry);

// Project-wide invariants: an internal entry names an existing block other than its child; an
// external entry names a linked file or a (file, block id) known from the linked files' data.
// Returns whether any entry was dropped.
bool sanitize_block_dependencies(
    ProjectState& state,
    const std::set<std::pair<std::string, std::int64_t>>& existing_external_refs);

// The same where the linked files' data is not at hand (deleting blocks or rows, dependence
// edits): internal entries are held to the invariants, external entries are only de-duplicated,
// since their files were checked when the project was read.
bool sanitize_block_dependencies(ProjectState& state);

}  // namespace vantrelle
