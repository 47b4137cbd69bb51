#pragma once

#include "core/edit/edit_result.h"
#include "core/model/project_state.h"

#include <cstdint>
#include <optional>
#include <vector>

// The dependence edits of the block menu and the parent picker. Blocks are named by id (the
// selection's blocks); each edit runs on the lifecycle's edit road and answers with an EditResult.
namespace vantrelle {

// Refused: the edit would close a loop of entries that move dates (a block would, through its
// parents, follow itself).
inline constexpr const char* DEPENDENCE_CYCLE_REFUSED = "dependence_cycle_refused";
// Applied, but the date rules could not be satisfied (a loop read from a file): the dates stay
// as they were before the edit.
inline constexpr const char* DEPENDENCE_RULES_UNSATISFIED = "dependence_rules_unsatisfied";

// The picker chose parent_id for the blocks children (the selection; the pressed block itself
// is left out): in each child an entry on that parent is replaced by the new one at the end of its
// list, then the project-wide sanitizing and one run of the date rules, so From Begin, From End
// and Push Back take effect at once while Strict and Free move nothing.
EditResult apply_picked_dependence(ProjectState& state, const std::vector<std::int64_t>& children,
                                   std::int64_t parent_id, DependenceType type);

// Every entry (internal and external) of the given blocks takes type, then the sanitizing and one
// run of the date rules.
EditResult set_selected_dependence_type(ProjectState& state, const std::vector<std::int64_t>& ids,
                                        DependenceType type);

// The given blocks lose all their entries, and every other block its internal entries on them.
// Dates do not change.
EditResult break_selected_dependences(ProjectState& state, const std::vector<std::int64_t>& ids);

// The type every entry of the given blocks has, none when they have none or several.
std::optional<DependenceType> get_selected_dependence_type(const ProjectState& state,
                                                           const std::vector<std::int64_t>& ids);
// Some given block has entries (the type menu is offered instead of the picker).
bool selection_has_child_dependence(const ProjectState& state,
                                    const std::vector<std::int64_t>& ids);
// Some given block has entries or is an internal parent (break is offered).
bool selection_has_dependence(const ProjectState& state, const std::vector<std::int64_t>& ids);

// Some entry of a date-moving type lies on a loop of such entries.
bool has_date_moving_cycle(const ProjectState& state);

}  // namespace vantrelle
