/*
 * Adds the People board's entries to a block menu the caller already owns: the assign-to submenu,
 * the availability entries and the unclone entry. Each builder reads the project state and the
 * selected block ids to decide which entries appear, which are checked and which are greyed. Each
 * action wraps a caller's std::function, and an empty one makes the entry do nothing. Connections
 * use the menu or its parent as context, so they end when that menu is destroyed.
 */
#include "ui/boards/people/people_menus.h"

#include <QAction>
#include <QMenu>
#include <QStringList>

#include <algorithm>

#include "core/edit/people_edits.h"
#include "core/people/people_layout.h"
#include "core/people/people_lines.h"

namespace vantrelle {

namespace {

// Linear scan of state.blocks that returns the first block with this id, or nullptr when none
// matches; callers treat a missing id as meeting no condition.
const Block* find_block(const ProjectState& state, std::int64_t id) {
    for (const auto& block : state.blocks) {
        if (block.id == id) {
            return &block;
        }
    }
    return nullptr;
}

// The check mark prefix of the shared menu style; unchecked entries keep the text aligned.
QString checked(bool on, const QString& label) {
    return (on ? QStringLiteral("✓  ") : QStringLiteral("    ")) + label;
}

}  // namespace

// Empty parts are dropped before joining, so a lone name has no stray space. Example: last "  Doe
// ", first "" gives "Doe"; both blank at index 0 gives "Dev 1".
QString format_dev_menu_label(const Dev& dev, std::size_t index) {
    const QString last = QString::fromStdString(dev.last_name).trimmed();
    const QString first = QString::fromStdString(dev.first_name).trimmed();
    QStringList parts;
    if (!last.isEmpty()) {
        parts << last;
    }
    if (!first.isEmpty()) {
        parts << first;
    }
    if (parts.isEmpty()) {
        return QStringLiteral("Dev %1").arg(index + 1);
    }
    return parts.join(QLatin1Char(' '));
}

QMenu* add_assign_to_menu(QMenu& parent, const ProjectState& state,
                          const std::vector<std::int64_t>& selection,
                          const PeopleTranslate& translate, AssignToActions actions) {
    // Teams come from the selection; with none there is nothing to assign to, so no submenu is
    // created and nullptr tells the caller so.
    const std::vector<std::string> teams = get_assignable_team_tags(state, selection);
    if (teams.empty()) {
        return nullptr;
    }
    QMenu* menu = parent.addMenu(translate("assign_to"));
    menu->setTearOffEnabled(false);
    menu->setStyleSheet(QString::fromLatin1(PEOPLE_MENU_STYLE));
    QAction* none = menu->addAction(
        checked(blocks_have_unassigned_people_assignment(state, selection), translate("none")));
    // The callback is copied into the lambda, and the menu is the connection context, so the slot
    // lives exactly as long as the submenu.
    QObject::connect(none, &QAction::triggered, menu, [unassign = actions.unassign] {
        if (unassign) {
            unassign();
        }
    });
    menu->addSeparator();
    // Set once any listed team has at least one dev; teams without an entry in devs_list are
    // skipped and do not count.
    bool any_dev = false;
    for (const auto& team : teams) {
        const auto devs = state.devs_list.find(team);
        if (devs == state.devs_list.end()) {
            continue;
        }
        for (std::size_t i = 0; i < devs->second.size(); ++i) {
            any_dev = true;
            // The dev is identified by its position in the team's list, and that same index goes
            // to the checks and to assign.
            const auto dev = static_cast<std::int64_t>(i);
            const QString label = QString::fromStdString(team) + QStringLiteral(" : ") +
                                  format_dev_menu_label(devs->second[i], i);
            QAction* entry = menu->addAction(
                checked(blocks_have_people_assignment(state, selection, team, dev), label));
            // A dev away on the days of a selected block is shown, greyed, and does nothing.
            if (blocks_overlap_people_not_available(state, selection, team, dev)) {
                entry->setEnabled(false);
                continue;
            }
            QObject::connect(entry, &QAction::triggered, menu,
                             [assign = actions.assign, team, dev] {
                                 if (assign) {
                                     assign(team, dev);
                                 }
                             });
        }
    }
    // Only when every team was missing or empty; the disabled entry keeps the submenu from opening
    // blank.
    if (!any_dev) {
        menu->addAction(translate("no_devs"))->setEnabled(false);
    }
    return menu;
}

int add_availability_entries(QMenu& parent, const ProjectState& state,
                             const std::vector<std::int64_t>& selection,
                             const PeopleTranslate& translate, AvailabilityActions actions) {
    // An empty selection adds nothing and returns 0, so the caller can tell no entries were added.
    if (selection.empty()) {
        return 0;
    }
    bool all_on_devs = true;
    bool has_absence = false;
    for (const auto id : selection) {
        const Block* block = find_block(state, id);
        // An id with no block rules out set_not_available for the whole selection, but it does not
        // affect has_absence.
        if (block == nullptr) {
            all_on_devs = false;
            continue;
        }
        has_absence |= block->not_available;
        const auto team = get_block_people_team_tag(*block);
        // A block counts only when it has a People team tag and that tag resolves to a dev index;
        // either missing clears all_on_devs for good.
        all_on_devs &= team && get_block_people_dev_index(state, *block, *team).has_value();
    }
    int added = 0;
    // Each entry is added to parent in call order and counted; the parent is the connection
    // context, and the stored action is moved into the slot.
    const auto add = [&](const char* key, std::function<void()> action) {
        QAction* entry = parent.addAction(translate(key));
        QObject::connect(entry, &QAction::triggered, &parent, [action = std::move(action)] {
            if (action) {
                action();
            }
        });
        ++added;
    };
    if (all_on_devs) {
        add("set_not_available", actions.set_not_available);
    }
    // The three absence entries come as a group, after set_not_available when both apply.
    if (has_absence) {
        add("extend_to_begin", actions.extend_to_begin);
        add("extend_to_end", actions.extend_to_end);
        add("set_available", actions.set_available);
    }
    return added;
}

bool add_unclone_entry(QMenu& parent, const ProjectState& state,
                       const std::vector<std::int64_t>& selection, const PeopleTranslate& translate,
                       std::function<void(const std::optional<std::string>& context_team)> unclone,
                       const std::optional<std::string>& context_team) {
    // True as soon as one selected id names an existing clone block; unknown ids are ignored.
    const bool has_clone = std::any_of(selection.begin(), selection.end(), [&](std::int64_t id) {
        const Block* block = find_block(state, id);
        return block != nullptr && is_people_clone_block(*block);
    });
    if (!has_clone) {
        return false;
    }
    QAction* entry = parent.addAction(translate("unclone"));
    QObject::connect(entry, &QAction::triggered, &parent,
                     [unclone = std::move(unclone), context_team] {
                         if (unclone) {
                             unclone(context_team);
                         }
                     });
    return true;
}

}  // namespace vantrelle
