#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/edit/block_menu_entries.h"
#include "core/model/project_state.h"
#include "ui/boards/topics/row_menus.h"

class QMenu;
class QWidget;

// The block context menu and the empty-cell menu as widgets: the entries come from the core's
// records (get_block_menu_entries); this file only turns them into menu entries wired to
// commands. An entry whose command is missing is shown greyed and does nothing, so a feature
// that has not landed yet still shows where it belongs.
namespace vantrelle {

// The People board's own entries, filled by the People board's editing. Each may stay empty.
struct PeopleMenuExtension {
    // Fills the assign-to cascade (the teams of the selection, their devs, unassign); returns
    // the submenu, owned by parent, or null when there is nothing to assign.
    std::function<QMenu*(QMenu* parent)> create_assign_to_menu;
    std::function<void()> set_not_available;
    std::function<void()> extend_to_begin;
    std::function<void()> extend_to_end;
    std::function<void()> set_available;
    std::function<void()> unclone;
};

struct BlockMenuCommands {
    std::function<std::string(std::string_view key)> translate;
    std::function<std::string(std::string_view key, std::int64_t count)> translate_plural;

    std::function<void()> open_team_tags;
    std::function<void()> open_color;
    std::function<void()> open_link;
    // Find in the other board; the argument is the board to switch to.
    std::function<void(BoardMode target)> find_in_board;
    std::function<void(DependenceType type)> set_dependence_type;
    std::function<void()> start_dependence_picker;
    std::function<void()> break_dependences;
    std::function<void()> isolate_lines;
    std::function<void()> hide_lines;
    std::function<void()> show_all_lines;
    PeopleMenuExtension people;
};

// The block menu in the shared dark style, owned by parent (deleted when closed).
QMenu* build_block_menu(QWidget* parent, const std::vector<BlockMenuEntry>& entries,
                        const BlockMenuCommands& commands);

struct EmptyCellMenuEntries {
    // The reminders offered: (index in the team's list, text); none: no cascade.
    std::vector<std::pair<int, std::string>> reminders;
    QString reminders_label;  // "team_reminders"
    std::function<void(int reminder_index)> use_reminder;
    LineMenuEntries lines;
};

QMenu* build_empty_cell_menu(QWidget* parent, const EmptyCellMenuEntries& entries);

}  // namespace vantrelle
