#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/model/project_state.h"

class QMenu;

// The People board's pieces of the block menu: the assign-to cascade, the absence entries and
// Unclone. The block menu (built elsewhere) calls these with itself as the parent; every action
// runs through the callbacks given, which take the edit road.
namespace vantrelle {

using PeopleTranslate = std::function<QString(const char* key)>;

// The menu's colors: the shared dark style, greyed entries in "#8a8a8a" (also under the pointer).
inline constexpr const char* PEOPLE_MENU_STYLE =
    "QMenu { background: #2b2b2b; color: #f0f0f0; border: none; }"
    "QMenu::item:selected { background: #3a3a3a; color: #ffffff; }"
    "QMenu::item:disabled { color: #8a8a8a; background: #2b2b2b; }";

// A dev's label: last and first name, trimmed and joined by a space; "Dev N" (position + 1)
// when both are empty.
QString format_dev_menu_label(const Dev& dev, std::size_t index);

struct AssignToActions {
    std::function<void(const std::string& team, std::int64_t dev)> assign;
    std::function<void()> unassign;
};

// The assign-to cascade for the selected blocks (ids), added to parent: "None" (checked when a
// block has an unassigned line), then "team : dev" per dev of every team of the selection, checked
// where a block stands on that dev, greyed and inert where that dev is away on a block's days;
// "no_devs" alone when no team has a dev. Nothing (and nullptr) when the selection has no team.
QMenu* add_assign_to_menu(QMenu& parent, const ProjectState& state,
                          const std::vector<std::int64_t>& selection,
                          const PeopleTranslate& translate, AssignToActions actions);

struct AvailabilityActions {
    std::function<void()> set_not_available;
    std::function<void()> extend_to_begin;
    std::function<void()> extend_to_end;
    std::function<void()> set_available;
};

// "set_not_available" when every selected block stands on a dev for its People team; the extend
// entries and "set_available" when an absence is selected. Returns how many entries it added.
int add_availability_entries(QMenu& parent, const ProjectState& state,
                             const std::vector<std::int64_t>& selection,
                             const PeopleTranslate& translate, AvailabilityActions actions);

// "unclone" when a clone (several teams or a clone group) is selected; context_team: the team of
// the drawing right-clicked. Returns whether it was added.
bool add_unclone_entry(QMenu& parent, const ProjectState& state,
                       const std::vector<std::int64_t>& selection, const PeopleTranslate& translate,
                       std::function<void(const std::optional<std::string>& context_team)> unclone,
                       const std::optional<std::string>& context_team);

}  // namespace vantrelle
