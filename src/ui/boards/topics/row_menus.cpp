/*
 * Builds the fixed columns' context menus. make_row_menu returns a styled menu that deletes itself
 * when closed, and the two adders put entries on it whose triggered signals, tied to the menu, run
 * the given callbacks.
 */
#include "ui/boards/topics/row_menus.h"

#include <QMenu>

namespace vantrelle {

QMenu* make_row_menu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    // With WA_DeleteOnClose the menu frees itself when it closes, so callers need not keep or
    // delete it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setTearOffEnabled(false);
    menu->setStyleSheet(
        QStringLiteral("QMenu { background: #2b2b2b; color: #f0f0f0; border: none; }"
                       "QMenu::item:selected { background: #3a3a3a; color: #ffffff; }"
                       "QMenu::item:disabled { color: #8a8a8a; background: #2b2b2b; }"));
    return menu;
}

void add_row_menu_command(QMenu* menu, const QString& label, std::function<void()> action) {
    // An empty action gives an entry that does nothing when chosen.
    QObject::connect(menu->addAction(label), &QAction::triggered, menu,
                     [action = std::move(action)] {
                         if (action) {
                             action();
                         }
                     });
}

void add_line_visibility_menu_commands(QMenu* menu, const LineMenuEntries& entries) {
    add_row_menu_command(menu, entries.isolate, entries.on_isolate);
    add_row_menu_command(menu, entries.hide, entries.on_hide);
    QAction* show_all = menu->addAction(entries.show_all);
    // A disabled entry cannot be triggered and is drawn in the sheet's disabled color.
    show_all->setEnabled(entries.show_all_enabled);
    // Same empty-action guard as add_row_menu_command, written out here so that this entry's
    // QAction can be disabled first.
    QObject::connect(show_all, &QAction::triggered, menu, [action = entries.on_show_all] {
        if (action) {
            action();
        }
    });
}

}  // namespace vantrelle
