#pragma once

#include <set>
#include <string>

#include "core/edit/edit_result.h"
#include "core/model/project_state.h"

// The three view settings the Time Summary keeps in the project: switched-off key dates and the
// rows isolated or hidden there. Each is an undo step in the Editor; none touches a block.
namespace vantrelle {

// Keys naming a known team and, for developers, an index inside that team's devs list.
std::set<TimeSummaryRowKey> valid_time_summary_row_keys(const ProjectState& state,
                                                        const std::set<TimeSummaryRowKey>& keys);

// Switches a key date's cut on or off. Refused for an id that is no key date's ISO date.
EditResult toggle_time_summary_key_date(ProjectState& state, const std::string& key_date_id);

// Shows only these rows (and clears the hidden ones). Unchanged when no key is valid, or when the
// same isolation is already set with nothing hidden.
EditResult isolate_time_summary_rows(ProjectState& state, const std::set<TimeSummaryRowKey>& keys);

// Adds the rows to the hidden ones. Unchanged when no valid key is new.
EditResult hide_time_summary_rows(ProjectState& state, const std::set<TimeSummaryRowKey>& keys);

}  // namespace vantrelle
