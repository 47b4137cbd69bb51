#pragma once

#include <QString>

#include <functional>

class QMenu;
class QWidget;

// The menus of the fixed columns, in the dark menu style every menu of the window shares.
namespace vantrelle {

// An empty menu in the shared style; greyed entries in "#8a8a8a".
QMenu* make_row_menu(QWidget* parent);

struct LineMenuEntries {
    QString isolate;                // the plural-aware "isolate_line" for the number of targets
    QString hide;                   // the plural-aware "hide_line"
    QString show_all;               // "show_all"
    bool show_all_enabled = false;  // greyed and inert while nothing is hidden or isolated
    std::function<void()> on_isolate;
    std::function<void()> on_hide;
    std::function<void()> on_show_all;
};

// The line menu's entries: isolate, hide, show all.
void add_line_visibility_menu_commands(QMenu* menu, const LineMenuEntries& entries);

// One entry that runs action (group, ungroup).
void add_row_menu_command(QMenu* menu, const QString& label, std::function<void()> action);

}  // namespace vantrelle
