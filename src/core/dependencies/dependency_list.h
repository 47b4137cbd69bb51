#pragma once

#include "core/model/project_state.h"

#include <QString>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vantrelle {

// A known dependence type, "Free" for anything else.
std::string sanitize_dependency_type(const Json& value);

// A clean depends_on list: the first entry for each parent wins; bare numbers (and texts holding
// one) are legacy entries of type "Free"; external files are brought to their stored form.
std::vector<DependencyEntry> sanitize_dependency_list(const Json& value, const QString& base_dir);

// The same cleaning for entries already in memory (duplicates dropped, first wins).
std::vector<DependencyEntry> dedupe_dependency_entries(const std::vector<DependencyEntry>& entries);

Json dependency_entry_to_json(const DependencyEntry& entry);

// Project-wide invariants: an internal entry names an existing block other than its child; an
// external entry names a linked file or a (file, block id) known from the linked files' data.
void sanitize_block_dependencies(
    ProjectState& state,
    const std::set<std::pair<std::string, std::int64_t>>& existing_external_refs = {});

}  // namespace vantrelle
