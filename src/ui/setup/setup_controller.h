#pragma once

#include <QDate>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/edit/edit_result.h"
#include "core/localization/localization_manager.h"
#include "core/model/project_state.h"
#include "core/workspace/workspace_setup.h"

class QMenu;
class QWidget;

namespace vantrelle {

class AboutWindow;
class DevsListWindow;
class DocumentationWindow;
class FloatingPopups;
class KeyDatesWindow;
class MessageBoxes;
class ProjectFileDialogs;
class ProjectLifecycle;
class Ribbon;
class RibbonButton;
class ShortcutsWindow;
class TeamRemindersWindow;
class TeamTagSetupWindow;
class WorkspaceWindow;
struct SetupDialogHost;

// What the setup feature needs from the main window. Everything it changes goes through the
// lifecycle's edit road; the rest are notices to the window and its services.
struct SetupContext {
    QWidget* window = nullptr;
    bool editor_enabled = true;
    QString edition_name;    // "Editor" or "Reader"
    QString about_icon_path;  // the edition's PNG icon
    std::function<const ProjectState&()> state;
    std::function<ProjectLifecycle&()> lifecycle;
    std::function<QString(std::string_view key, const PlaceholderValues& values)> translate;
    std::function<Ribbon*()> ribbon;
    std::function<FloatingPopups*()> floating_popups;
    std::function<MessageBoxes&()> message_boxes;
    std::function<ProjectFileDialogs&()> file_dialogs;
    std::function<QString()> project_path;
    std::function<QString()> dialog_folder;
    QDate today;
    // After the teams changed (the topic column, the default-team and visible-team buttons).
    std::function<void()> teams_changed;
    // After the devs changed (the topic column depends on names).
    std::function<void()> devs_changed;
    std::function<void()> redraw;
    std::function<bool()> export_workspace;
    std::function<bool()> import_workspace;
    std::function<void()> follow_workspace;  // the auto-sync button; none until it is built
    std::function<void()> restore_focus;
    std::function<bool(const QString& url)> open_url;
};

// The Setup and Info menus of the ribbon, the windows they open (workspace, key dates, team setup,
// devs list, About, Documentation, Shortcuts), the team reminders dialog, and the setters those
// dialogs hand their results to.
class SetupController : public QObject {
public:
    SetupController(SetupContext context, QObject* parent);
    ~SetupController() override;

    // Ribbon commands.
    void open_setup_menu();
    void open_info_menu();
    void run_setup_menu_command(std::string_view command);
    void run_info_menu_command(std::string_view key);

    // Windows.
    void open_workspace_window();
    void open_key_dates_window();
    void open_team_tag_setup_window();
    void open_devs_list_window();
    void open_team_reminders_window();
    void open_about_window();
    void open_documentation_window();
    void open_shortcuts_window();
    void close_info_windows();

    // The setters: true when the dialog may go on (applied or nothing changed); a change that
    // drops an item a linked file locks shows the warning and answers false.
    bool set_team_tag_setup(const std::vector<TeamSetupRow>& rows);
    bool set_devs_list(const std::map<std::string, std::vector<Dev>>& devs_list);
    bool set_key_dates(const std::vector<KeyDate>& key_dates);
    void set_team_reminders(const std::map<std::string, std::vector<TeamReminder>>& reminders);
    // The photo cell: file dialog, import; the new file's path, or none (cancelled, or failed
    // with the error box).
    std::optional<std::string> import_dev_photo(const std::string& team, int dev);
    // The stop mark of the Workspace window: one undo step.
    void stop_following_workspace();

    QMenu* setup_menu() const;
    QMenu* info_menu() const;
    WorkspaceWindow* workspace_window() const;
    KeyDatesWindow* key_dates_window() const;
    TeamTagSetupWindow* team_tag_setup_window() const;
    DevsListWindow* devs_list_window() const;
    TeamRemindersWindow* team_reminders_window() const;
    AboutWindow* about_window() const;
    DocumentationWindow* documentation_window() const;
    ShortcutsWindow* shortcuts_window() const;

    static constexpr int MENU_WATCH_INTERVAL_MS = 40;
    static constexpr int FOCUS_RETURN_DELAY_MS = 10;

private:
    QString t(std::string_view key, const PlaceholderValues& values = {}) const;
    bool ribbon_suppressed();
    QMenu* make_menu();
    void show_ribbon_menu(QMenu* menu, RibbonButton* button);
    void watch_ribbon_menu_popup(QMenu* menu);
    RibbonButton* get_setup_anchor_button(std::string_view name) const;
    // Shows a dialog below its ribbon anchor as the ribbon's pop-up, or placed on the screen.
    void show_dialog(QWidget* dialog, std::string_view anchor, double top_share);
    void show_locked_warning(const std::string& item);
    bool handle_refusal(const EditResult& result);
    SetupDialogHost dialog_host();
    QPixmap thumbnail(const std::string& path);

    SetupContext context_;
    QPointer<QMenu> setup_menu_;
    QPointer<QMenu> info_menu_;
    QPointer<WorkspaceWindow> workspace_window_;
    QPointer<KeyDatesWindow> key_dates_window_;
    QPointer<TeamTagSetupWindow> team_setup_window_;
    QPointer<DevsListWindow> devs_window_;
    QPointer<TeamRemindersWindow> reminders_window_;
    QPointer<AboutWindow> about_window_;
    QPointer<DocumentationWindow> documentation_window_;
    QPointer<ShortcutsWindow> shortcuts_window_;
    // Thumbnails of the devs list by photo path and the file's modification time.
    std::map<std::pair<std::string, qint64>, QPixmap> thumbnails_;
};

class VantrelleApp;

// The controller of the main window, its context filled from the window's services.
SetupController* create_setup_controller(VantrelleApp& app);

}  // namespace vantrelle
