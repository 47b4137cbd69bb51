/*
 * Turns lists of BlockMenuEntry descriptions into Qt menus. Each entry's id picks a label key for
 * commands.translate and a callback from BlockMenuCommands, and add_command greys out any entry
 * that has no callback. Cascades (dependence types, Assign To and the availability actions) become
 * submenus carrying the parent's style sheet. The empty-cell menu lists reminders first and then
 * the line-visibility commands. Every action is connected with its menu as context, so the
 * connection ends when the menu goes.
 */
#include "ui/boards/block_menus/block_menus.h"

#include <QMenu>

#include "core/model/constants.h"

namespace vantrelle {

namespace {

QString text_of(const std::string& text) {
    return QString::fromStdString(text);
}

// An entry that runs command, greyed and inert without one.
QAction* add_command(QMenu* menu, const QString& label, bool enabled,
                     const std::function<void()>& command) {
    QAction* action = menu->addAction(label);
    // A true entry flag alone does not enable an action; a callable command is needed as well.
    action->setEnabled(enabled && static_cast<bool>(command));
    if (command) {
        // The lambda holds its own copy of the command, so the action does not depend on the
        // BlockMenuCommands it was built from staying alive.
        QObject::connect(action, &QAction::triggered, menu, [command] { command(); });
    }
    return action;
}

void add_dependence_types(QMenu* menu, const BlockMenuEntry& entry,
                          const BlockMenuCommands& commands) {
    QMenu* types = menu->addMenu(text_of(commands.translate(block_menu_entry_key(entry.id))));
    // The submenu is given the parent menu's style sheet so both look alike.
    types->setStyleSheet(menu->styleSheet());
    for (const BlockMenuEntry& choice : entry.children) {
        // Children without a dependence type are left out of the submenu.
        if (!choice.type) {
            continue;
        }
        const DependenceType type = *choice.type;
        const QString name =
            text_of(commands.translate(DEPENDENCE_TYPE_KEYS[static_cast<std::size_t>(type)]));
        const QString label =
            (choice.checked ? QStringLiteral("✓ ") : QStringLiteral("    ")) + name;
        std::function<void()> command;
        if (commands.set_dependence_type) {
            // The setter and the type are captured by value, so each action sets its own type.
            command = [set = commands.set_dependence_type, type] { set(type); };
        }
        add_command(types, label, choice.enabled, command);
    }
}

void add_cascade(QMenu* menu, const BlockMenuEntry& entry, const BlockMenuCommands& commands) {
    const QString label = text_of(commands.translate(block_menu_entry_key(entry.id)));
    const PeopleMenuExtension& people = commands.people;
    if (entry.id == BlockMenuEntryId::AssignTo) {
        // The people extension builds the Assign To menu itself. If the factory is missing or
        // returns null, a disabled plain entry with the label is added instead.
        QMenu* assign = people.create_assign_to_menu ? people.create_assign_to_menu(menu) : nullptr;
        if (assign == nullptr) {
            add_command(menu, label, false, {});
            return;
        }
        assign->setTitle(label);
        menu->addMenu(assign);
        return;
    }
    QMenu* cascade = menu->addMenu(label);
    cascade->setStyleSheet(menu->styleSheet());
    for (const BlockMenuEntry& child : entry.children) {
        std::function<void()> command;
        // Only these three child ids get commands, and any other child is added disabled.
        switch (child.id) {
            case BlockMenuEntryId::ExtendToBegin:
                command = people.extend_to_begin;
                break;
            case BlockMenuEntryId::ExtendToEnd:
                command = people.extend_to_end;
                break;
            case BlockMenuEntryId::SetAvailable:
                command = people.set_available;
                break;
            default:
                break;
        }
        add_command(cascade, text_of(commands.translate(block_menu_entry_key(child.id))),
                    child.enabled, command);
    }
}

}  // namespace

QMenu* build_block_menu(QWidget* parent, const std::vector<BlockMenuEntry>& entries,
                        const BlockMenuCommands& commands) {
    QMenu* menu = make_row_menu(parent);
    for (const BlockMenuEntry& entry : entries) {
        // The label is built lazily because separators, cascades and the plural entries never use
        // it.
        const auto label = [&] {
            return text_of(commands.translate(block_menu_entry_key(entry.id)));
        };
        switch (entry.id) {
            case BlockMenuEntryId::Separator:
                menu->addSeparator();
                break;
            case BlockMenuEntryId::TeamTag:
                add_command(menu, label(), entry.enabled, commands.open_team_tags);
                break;
            case BlockMenuEntryId::AssignTo:
            case BlockMenuEntryId::AdjustAvailability:
                add_cascade(menu, entry, commands);
                break;
            case BlockMenuEntryId::SetColor:
                add_command(menu, label(), entry.enabled, commands.open_color);
                break;
            case BlockMenuEntryId::SetNotAvailable:
                add_command(menu, label(), entry.enabled, commands.people.set_not_available);
                break;
            case BlockMenuEntryId::FindInTopics:
            case BlockMenuEntryId::FindInPeople: {
                std::function<void()> command;
                if (commands.find_in_board) {
                    // The entry id chooses the board to search, and find_in_board receives it as a
                    // BoardMode.
                    const BoardMode target = entry.id == BlockMenuEntryId::FindInTopics
                                                 ? BoardMode::Topics
                                                 : BoardMode::People;
                    command = [find = commands.find_in_board, target] { find(target); };
                }
                add_command(menu, label(), entry.enabled, command);
                break;
            }
            case BlockMenuEntryId::DependenceType:
                add_dependence_types(menu, entry, commands);
                break;
            case BlockMenuEntryId::SetDependence:
                add_command(menu, label(), entry.enabled, commands.start_dependence_picker);
                break;
            case BlockMenuEntryId::BreakDependence:
                add_command(menu, label(), entry.enabled, commands.break_dependences);
                break;
            case BlockMenuEntryId::SetLink:
            case BlockMenuEntryId::AddLink:
                add_command(menu, label(), entry.enabled, commands.open_link);
                break;
            case BlockMenuEntryId::Unclone:
                add_command(menu, label(), entry.enabled, commands.people.unclone);
                break;
            case BlockMenuEntryId::IsolateLines:
                add_command(
                    menu,
                    text_of(commands.translate_plural(block_menu_entry_key(entry.id), entry.count)),
                    entry.enabled, commands.isolate_lines);
                break;
            case BlockMenuEntryId::HideLines:
                add_command(
                    menu,
                    text_of(commands.translate_plural(block_menu_entry_key(entry.id), entry.count)),
                    entry.enabled, commands.hide_lines);
                break;
            case BlockMenuEntryId::ShowAll:
                add_command(menu, label(), entry.enabled, commands.show_all_lines);
                break;
            case BlockMenuEntryId::ExtendToBegin:
            case BlockMenuEntryId::ExtendToEnd:
            case BlockMenuEntryId::SetAvailable:
            case BlockMenuEntryId::DependenceTypeChoice:
                // These ids belong inside cascades, so at the top level they add nothing.
                break;  // only inside their cascades
        }
    }
    return menu;
}

QMenu* build_empty_cell_menu(QWidget* parent, const EmptyCellMenuEntries& entries) {
    QMenu* menu = make_row_menu(parent);
    // With no reminders, neither the submenu nor its separator is added.
    if (!entries.reminders.empty()) {
        QMenu* reminders = menu->addMenu(entries.reminders_label);
        reminders->setStyleSheet(menu->styleSheet());
        for (const auto& [index, text] : entries.reminders) {
            std::function<void()> command;
            if (entries.use_reminder) {
                // The index is captured by value, so each reminder action passes its own index.
                command = [use = entries.use_reminder, index = index] { use(index); };
            }
            // Reminders are always flagged enabled, so only a missing use_reminder greys them out.
            add_command(reminders, text_of(text), true, command);
        }
        menu->addSeparator();
    }
    // The line-visibility commands are added in every case, including when there are no reminders.
    add_line_visibility_menu_commands(menu, entries.lines);
    return menu;
}

}  // namespace vantrelle
