// The Setup and Info menus and everything they open: the workspace window, the four workspace
// dialogs with their setters, and the About, Documentation and Shortcuts windows. The window
// reaches this feature through SetupContext only.
#include "ui/setup/setup_controller.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include "core/app/editions.h"
#include "core/app/file_extensions.h"
#include "core/app/website.h"
#include "core/lifecycle/project_lifecycle.h"
#include "core/workspace/dev_photos.h"
#include "core/workspace/workspace_locks.h"
#include "ui/app/floating_popups.h"
#include "ui/app/message_boxes.h"
#include "ui/boards/topics/row_menus.h"
#include "ui/imaging/photo_import.h"
#include "ui/info/info_windows.h"
#include "ui/lifecycle/project_file_dialogs.h"
#include "ui/ribbon/ribbon.h"
#include "ui/workspace/devs_list_window.h"
#include "ui/workspace/key_dates_window.h"
#include "ui/workspace/team_reminders_window.h"
#include "ui/workspace/team_setup_window.h"
#include "ui/workspace/workspace_window.h"

namespace vantrelle {

namespace {

// The team, devs and reminders dialogs sit this far down the free screen height when they have
// no anchor; the key dates dialog is centred (negative share).
constexpr double DIALOG_TOP_SHARE = 0.18;
// Only place_without_anchor ever sees this value; when the anchor button is visible, show_dialog
// ignores the share.
constexpr double CENTRED = -1.0;
// Space-separated patterns paired with the translated image_files label as the photo dialog's
// first filter.
constexpr const char* PHOTO_FILE_PATTERNS = "*.png *.jpg *.jpeg *.gif *.bmp *.webp";

QString from_view(std::string_view text) {
    // The size is passed explicitly, so the view need not be null-terminated; the bytes are read
    // as UTF-8.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

SetupController::SetupController(SetupContext context, QObject* parent)
    : QObject(parent), context_(std::move(context)) {
    install_dev_photo_importer();
}

SetupController::~SetupController() = default;

// These accessors unwrap QPointer members, which turn null once the menu or window is destroyed,
// so callers must check the result.
QMenu* SetupController::setup_menu() const {
    return setup_menu_.data();
}

QMenu* SetupController::info_menu() const {
    return info_menu_.data();
}

WorkspaceWindow* SetupController::workspace_window() const {
    return workspace_window_.data();
}

KeyDatesWindow* SetupController::key_dates_window() const {
    return key_dates_window_.data();
}

TeamTagSetupWindow* SetupController::team_tag_setup_window() const {
    return team_setup_window_.data();
}

DevsListWindow* SetupController::devs_list_window() const {
    return devs_window_.data();
}

TeamRemindersWindow* SetupController::team_reminders_window() const {
    return reminders_window_.data();
}

AboutWindow* SetupController::about_window() const {
    return about_window_.data();
}

DocumentationWindow* SetupController::documentation_window() const {
    return documentation_window_.data();
}

ShortcutsWindow* SetupController::shortcuts_window() const {
    return shortcuts_window_.data();
}

QString SetupController::t(std::string_view key, const PlaceholderValues& values) const {
    return context_.translate(key, values);
}

// When suppression is pending, the flag is cleared here, so it swallows exactly one attempt to
// open a menu.
bool SetupController::ribbon_suppressed() {
    FloatingPopups* popups = context_.floating_popups();
    if (popups != nullptr && popups->is_ribbon_suppressed()) {
        popups->suppress_next_ribbon_release = false;
        return true;
    }
    return false;
}

// Falls back to the setup button when no button has the given key. The result is null only without
// a ribbon or when neither button exists.
RibbonButton* SetupController::get_setup_anchor_button(std::string_view name) const {
    Ribbon* ribbon = context_.ribbon();
    if (ribbon == nullptr) {
        return nullptr;
    }
    RibbonButton* button = ribbon->button(name);
    return button != nullptr ? button : ribbon->button("setup");
}

// ---- menus ----

QMenu* SetupController::make_menu() {
    QMenu* menu = make_row_menu(context_.window);
    menu->setTearOffEnabled(false);
    return menu;
}

void SetupController::show_ribbon_menu(QMenu* menu, RibbonButton* button) {
    Ribbon* ribbon = context_.ribbon();
    // Without a ribbon or a button, the menu opens at the pointer and is neither registered nor
    // watched, so no button is held pressed.
    if (ribbon == nullptr || button == nullptr) {
        menu->popup(QCursor::pos());
        return;
    }
    // Registration holds the button pressed while the menu is open; the watch started below makes
    // sure it is released.
    ribbon->register_ribbon_popup(menu, button);
    // Top-left corner at the button's bottom-left corner.
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    watch_ribbon_menu_popup(menu);
}

void SetupController::watch_ribbon_menu_popup(QMenu* menu) {
    // Besides the ribbon's own check after the menu is unmapped, the menu is looked at every
    // 40 ms: a menu that vanished without a hide event (the window system took it away) must
    // still release its button.
    auto* timer = new QTimer(menu);
    // The timer is a child of the menu and dies with it. Stopping it once the menu is hidden keeps
    // the cleanup from running twice.
    timer->setInterval(MENU_WATCH_INTERVAL_MS);
    connect(timer, &QTimer::timeout, this, [this, menu = QPointer<QMenu>(menu), timer] {
        Ribbon* ribbon = context_.ribbon();
        if (menu.isNull()) {
            return;
        }
        // A hidden menu that is still the ribbon's active pop-up is closed through the ribbon,
        // which ends the pressed state of its button. Any other hidden menu, for example one
        // already replaced by a newer pop-up, is only scheduled for deletion.
        if (!menu->isVisible()) {
            timer->stop();
            if (ribbon != nullptr && ribbon->active_ribbon_popup() == menu) {
                ribbon->close_active_ribbon_popup();
            } else {
                menu->deleteLater();
            }
        }
    });
    timer->start();
}

void SetupController::open_setup_menu() {
    // Short-circuit order matters: with the editor disabled, ribbon_suppressed is never called, so
    // the suppression flag is left for a later menu.
    if (!context_.editor_enabled || ribbon_suppressed() || !context_.lifecycle().has_project()) {
        return;
    }
    QMenu* menu = make_menu();
    // A fresh menu is built at every opening; setup_menu_ follows the latest one.
    setup_menu_ = menu;
    // The key is both the translation key of the entry's text and the command name that
    // run_setup_menu_command compares against.
    auto entry = [&](const char* key) {
        connect(menu->addAction(t(key)), &QAction::triggered, this,
                [this, command = std::string(key)] { run_setup_menu_command(command); });
    };
    entry("workspace");
    menu->addSeparator();
    entry("key_dates");
    entry("team_tag_setup");
    entry("devs_list");
    show_ribbon_menu(menu, context_.ribbon() != nullptr ? context_.ribbon()->button("setup") : nullptr);
}

void SetupController::open_info_menu() {
    // Info needs neither the editor nor an open project, only the absence of a pending ribbon
    // suppression.
    if (ribbon_suppressed()) {
        return;
    }
    QMenu* menu = make_menu();
    info_menu_ = menu;
    for (const char* key : {"about", "documentation", "shortcuts"}) {
        connect(menu->addAction(t(key)), &QAction::triggered, this,
                [this, command = std::string(key)] { run_info_menu_command(command); });
    }
    show_ribbon_menu(menu, context_.ribbon() != nullptr ? context_.ribbon()->button("info") : nullptr);
}

void SetupController::run_setup_menu_command(std::string_view command) {
    // The menu is closed first, so its button is released before the window being opened may
    // register under a ribbon button of its own.
    if (Ribbon* ribbon = context_.ribbon()) {
        ribbon->close_active_ribbon_popup();
    }
    // An unknown command does nothing beyond closing the menu.
    if (command == "workspace") {
        open_workspace_window();
    } else if (command == "key_dates") {
        open_key_dates_window();
    } else if (command == "team_tag_setup") {
        open_team_tag_setup_window();
    } else if (command == "devs_list") {
        open_devs_list_window();
    }
}

void SetupController::run_info_menu_command(std::string_view key) {
    if (Ribbon* ribbon = context_.ribbon()) {
        ribbon->close_active_ribbon_popup();
    }
    if (key == "about") {
        open_about_window();
    } else if (key == "documentation") {
        open_documentation_window();
    } else if (key == "shortcuts") {
        open_shortcuts_window();
    }
}

// ---- the dialogs ----

SetupDialogHost SetupController::dialog_host() {
    // Bundles the callbacks shared by the setup dialogs: translation, the locked-file notice,
    // error boxes and floating pop-up registration, each routed back through this controller's
    // context.
    SetupDialogHost host;
    host.translate = [this](std::string_view key) { return t(key); };
    host.show_locked_warning = [this](const std::string& item) { show_locked_warning(item); };
    host.show_error = [this](const QString& title, const QString& text) {
        context_.message_boxes().show_error(context_.window, title, text);
    };
    // Without a FloatingPopups the pop-up is simply left unregistered.
    host.show_floating_popup = [this](QWidget* popup) {
        if (FloatingPopups* popups = context_.floating_popups()) {
            popups->register_floating_popup(popup);
        }
    };
    return host;
}

void SetupController::show_dialog(QWidget* dialog, std::string_view anchor, double top_share) {
    Ribbon* ribbon = context_.ribbon();
    RibbonButton* button = get_setup_anchor_button(anchor);
    // adjustSize runs before positioning because centring under the button needs the dialog's
    // final size. An anchor that exists but is not visible counts as no anchor.
    if (ribbon != nullptr && button != nullptr && button->isVisible()) {
        ribbon->register_ribbon_popup(dialog, button);
        dialog->adjustSize();
        ribbon->position_popup_below_ribbon(dialog, button);
    } else if (auto* setup = dynamic_cast<SetupDialog*>(dialog)) {
        setup->place_without_anchor(top_share);
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void SetupController::show_locked_warning(const std::string& item) {
    context_.message_boxes().show_information(
        context_.window, t("external_files"),
        t("external_locked_message", {{"item", t(item)}}));
}

// Returns false only for a refused edit; changed and unchanged results both return true. Among
// refusals, only the external-lock reason shows a notice; others are silent here.
bool SetupController::handle_refusal(const EditResult& result) {
    if (result.status != EditStatus::Refused) {
        return true;
    }
    if (result.reason == EXTERNAL_LOCKED_REASON) {
        show_locked_warning(result.item);
    }
    return false;
}

void SetupController::open_team_tag_setup_window() {
    if (!context_.editor_enabled || !context_.lifecycle().has_project()) {
        return;
    }
    // An open dialog is raised instead of built again. Once it is destroyed the QPointer is null,
    // and the next call builds a new one.
    if (team_setup_window_) {
        team_setup_window_->raise();
        return;
    }
    // The lambda is how the dialog writes back: it calls set_team_tag_setup and gets true unless
    // the edit was refused.
    auto* dialog = new TeamTagSetupWindow(
        context_.window, context_.state(), get_workspace_locks(context_.state()), dialog_host(),
        [this](const std::vector<TeamSetupRow>& rows) { return set_team_tag_setup(rows); });
    team_setup_window_ = dialog;
    connect(dialog, &QObject::destroyed, this, [this] {
        // Focus is returned after FOCUS_RETURN_DELAY_MS rather than at once, so it happens after
        // the destruction has been processed. The single shot is tied to this controller and is
        // dropped if the controller is destroyed first.
        QTimer::singleShot(FOCUS_RETURN_DELAY_MS, this, [this] {
            if (context_.restore_focus) {
                context_.restore_focus();
            }
        });
    });
    show_dialog(dialog, "team_tag_setup", DIALOG_TOP_SHARE);
    // Focus goes to the first row's name entry only while the dialog still exists and has at least
    // one row; with no rows, name_entry(0) is never called.
    if (!team_setup_window_.isNull() && !dialog->rows().empty()) {
        dialog->name_entry(0)->setFocus();
    }
}

void SetupController::open_devs_list_window() {
    if (!context_.editor_enabled || !context_.lifecycle().has_project()) {
        return;
    }
    if (devs_window_) {
        devs_window_->raise();
        return;
    }
    DevsListWindow::Host host;
    host.dialog = dialog_host();
    host.state = context_.state;
    // locks is a function, so the dialog reads the workspace locks current at each call, not those
    // at opening.
    host.locks = [this] { return get_workspace_locks(context_.state()); };
    host.apply = [this](const std::map<std::string, std::vector<Dev>>& devs) {
        return set_devs_list(devs);
    };
    host.import_photo = [this](const std::string& team, int dev) {
        return import_dev_photo(team, dev);
    };
    host.thumbnail = [this](const std::string& path) { return thumbnail(path); };
    auto* dialog = new DevsListWindow(context_.window, std::move(host));
    devs_window_ = dialog;
    show_dialog(dialog, "devs_list", DIALOG_TOP_SHARE);
}

void SetupController::open_key_dates_window() {
    if (!context_.editor_enabled || !context_.lifecycle().has_project()) {
        return;
    }
    if (key_dates_window_) {
        key_dates_window_->raise();
        return;
    }
    // Only this dialog is built inside try. An exception from building or showing it becomes an
    // error box titled with the key_dates text, and the handler returns normally.
    try {
        KeyDatesWindow::Host host;
        host.dialog = dialog_host();
        host.state = context_.state;
        host.locks = [this] { return get_workspace_locks(context_.state()); };
        host.apply = [this](const std::vector<KeyDate>& key_dates) {
            return set_key_dates(key_dates);
        };
        host.today = context_.today;
        auto* dialog = new KeyDatesWindow(context_.window, std::move(host));
        key_dates_window_ = dialog;
        show_dialog(dialog, "key_dates", CENTRED);
    } catch (const std::exception& error) {
        context_.message_boxes().show_error(context_.window, t("key_dates"),
                                            QString::fromUtf8(error.what()));
    }
}

void SetupController::open_team_reminders_window() {
    if (!context_.editor_enabled || !context_.lifecycle().has_project()) {
        return;
    }
    if (reminders_window_) {
        reminders_window_->raise();
        return;
    }
    TeamRemindersWindow::Host host;
    host.dialog = dialog_host();
    host.state = context_.state;
    // The apply callback returns nothing. set_team_reminders ignores the EditResult, so the dialog
    // learns of no refusal and no notice is shown.
    host.apply = [this](const std::map<std::string, std::vector<TeamReminder>>& reminders) {
        set_team_reminders(reminders);
    };
    auto* dialog = new TeamRemindersWindow(context_.window, std::move(host));
    reminders_window_ = dialog;
    show_dialog(dialog, "team_reminders", DIALOG_TOP_SHARE);
}

void SetupController::open_workspace_window() {
    if (!context_.editor_enabled || !context_.lifecycle().has_project()) {
        return;
    }
    if (workspace_window_) {
        workspace_window_->raise();
        return;
    }
    // The workspace window uses its own host, not dialog_host. It is anchored under the setup
    // button when that is visible, and otherwise keeps Qt's default position, since it is not
    // placed through place_without_anchor.
    WorkspaceWindow::Host host;
    host.translate = [this](std::string_view key) { return t(key); };
    // The path is read from the state at each call, so it follows later changes to the auto-synced
    // workspace.
    host.followed_path = [this] {
        return QString::fromStdString(context_.state().auto_sync_workspace_path);
    };
    host.follow = context_.follow_workspace;
    host.stop_following = [this] { stop_following_workspace(); };
    // Import and export are wrapped so the context's handler is looked up when chosen; a missing
    // handler makes the action do nothing.
    host.import_workspace = [this] {
        if (context_.import_workspace) {
            context_.import_workspace();
        }
    };
    host.export_workspace = [this] {
        if (context_.export_workspace) {
            context_.export_workspace();
        }
    };
    auto* window = new WorkspaceWindow(context_.window, std::move(host));
    workspace_window_ = window;
    Ribbon* ribbon = context_.ribbon();
    RibbonButton* button = get_setup_anchor_button("setup");
    if (ribbon != nullptr && button != nullptr && button->isVisible()) {
        ribbon->register_ribbon_popup(window, button);
        window->adjustSize();
        ribbon->position_popup_below_ribbon(window, button);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

// ---- setters ----

bool SetupController::set_team_tag_setup(const std::vector<TeamSetupRow>& rows) {
    // Every setter goes through the lifecycle's apply_operation, which hands the operation the
    // project state and returns its EditResult.
    const EditResult result = context_.lifecycle().apply_operation(
        [&](ProjectState& state) { return vantrelle::set_team_setup(state, rows); });
    // teams_changed fires only when something actually changed, and before the refusal check.
    if (result.changed() && context_.teams_changed) {
        context_.teams_changed();
    }
    return handle_refusal(result);
}

bool SetupController::set_devs_list(const std::map<std::string, std::vector<Dev>>& devs_list) {
    const EditResult result = context_.lifecycle().apply_operation(
        [&](ProjectState& state) { return vantrelle::set_devs_list(state, devs_list); });
    if (result.changed() && context_.devs_changed) {
        context_.devs_changed();
    }
    return handle_refusal(result);
}

bool SetupController::set_key_dates(const std::vector<KeyDate>& key_dates) {
    const EditResult result = context_.lifecycle().apply_operation(
        [&](ProjectState& state) { return vantrelle::set_key_dates(state, key_dates); });
    // Here it is a refused edit, not a change, that asks the window to redraw; a successful edit
    // triggers no redraw from this setter.
    if (result.status == EditStatus::Refused && context_.redraw) {
        context_.redraw();
    }
    return handle_refusal(result);
}

void SetupController::set_team_reminders(
    const std::map<std::string, std::vector<TeamReminder>>& reminders) {
    context_.lifecycle().apply_operation(
        [&](ProjectState& state) { return vantrelle::set_team_reminders(state, reminders); });
}

// Yields the imported photo's path, or nullopt in any of three cases: dev_photo_problem reports a
// problem, the user cancels, or the import fails. Only the failed import shows an error.
std::optional<std::string> SetupController::import_dev_photo(const std::string& team, int dev) {
    if (dev_photo_problem(context_.state(), team, dev) != nullptr) {
        return std::nullopt;
    }
    FileDialogRequest request;
    request.title = t("photo");
    // Without a dialog_folder provider the start folder is an empty QString.
    request.start_dir = context_.dialog_folder ? context_.dialog_folder() : QString();
    request.filters = {{t("image_files"), QString::fromLatin1(PHOTO_FILE_PATTERNS)},
                       {t("all_files"), QStringLiteral("*.*")}};
    const QString source = context_.file_dialogs().get_open_path(context_.window, request);
    if (source.isEmpty()) {
        return std::nullopt;
    }
    // The chosen file is handed to import_dev_photo_file together with the project path; what it
    // returns on success is passed on unchanged.
    const auto written = import_dev_photo_file(source, context_.project_path());
    if (!written) {
        context_.message_boxes().show_error(context_.window, t("photo"), t("image_load_error"));
        return std::nullopt;
    }
    return written;
}

void SetupController::stop_following_workspace() {
    context_.lifecycle().apply_operation(
        [](ProjectState& state) { return clear_auto_sync_workspace(state); });
}

QPixmap SetupController::thumbnail(const std::string& path) {
    const QFileInfo file(QString::fromStdString(path));
    // A path that is not a regular file gives an empty pixmap and is not cached.
    if (!file.isFile()) {
        return {};
    }
    // The cache key pairs the path with the modification time in milliseconds. A file rewritten
    // with a newer time therefore misses and is loaded again, while an unchanged file is served
    // from thumbnails_.
    const auto key = std::make_pair(path, file.lastModified().toMSecsSinceEpoch());
    auto found = thumbnails_.find(key);
    if (found == thumbnails_.end()) {
        const QImage image =
            load_photo_thumbnail(file.absoluteFilePath(), DevsListWindow::PHOTO_SIZE);
        // A failed load is cached as a null pixmap, so it is not retried until the file's time
        // changes.
        found = thumbnails_.emplace(key, image.isNull() ? QPixmap() : QPixmap::fromImage(image))
                    .first;
    }
    return found->second;
}

// ---- information windows ----

void SetupController::open_about_window() {
    // Info windows need no project or editor. An open one is raised and activated, and a new one
    // is placed by show_over relative to the main window.
    if (about_window_) {
        about_window_->raise();
        about_window_->activateWindow();
        return;
    }
    AboutWindow::Values values;
    // The edition appears twice in the values: after the app name, separated by a space, and on
    // its own in edition.
    values.name = from_view(APP_NAME) + QLatin1Char(' ') + context_.edition_name;
    values.version = from_view(APP_VERSION);
    values.edition = context_.edition_name;
    values.project_format = from_view(PROJECT_EXTENSION);
    values.workspace_format = from_view(WORKSPACE_EXTENSION);
    values.company = from_view(APP_COMPANY);
    values.website = QString::fromStdString(app_website());
    values.website_url = QString::fromStdString(app_website_url());
    auto* window = new AboutWindow(
        context_.window, [this](std::string_view key) { return t(key); }, values,
        load_about_icon(context_.about_icon_path), [this](const QString& url) {
            // Links open through the context's open_url; without one, choosing a link does
            // nothing.
            if (context_.open_url) {
                context_.open_url(url);
            }
        });
    about_window_ = window;
    window->show_over(context_.window);
}

void SetupController::open_documentation_window() {
    if (documentation_window_) {
        documentation_window_->raise();
        documentation_window_->activateWindow();
        return;
    }
    auto* window = new DocumentationWindow(
        context_.window, [this](std::string_view key) { return t(key); },
        QString::fromStdString(app_docs_url()), [this](const QString& url) {
            if (context_.open_url) {
                context_.open_url(url);
            }
        });
    documentation_window_ = window;
    window->show_over(context_.window);
}

void SetupController::open_shortcuts_window() {
    if (shortcuts_window_) {
        shortcuts_window_->raise();
        shortcuts_window_->activateWindow();
        return;
    }
    // Unlike the other info windows, the shortcuts window also receives whether the editor is
    // enabled.
    auto* window = new ShortcutsWindow(
        context_.window, [this](std::string_view key) { return t(key); }, context_.editor_enabled);
    shortcuts_window_ = window;
    window->show_over(context_.window);
}

// Closes whichever of the three info windows exist; the setup dialogs and the workspace window are
// left open.
void SetupController::close_info_windows() {
    for (QWidget* window : {static_cast<QWidget*>(about_window_.data()),
                            static_cast<QWidget*>(documentation_window_.data()),
                            static_cast<QWidget*>(shortcuts_window_.data())}) {
        if (window != nullptr) {
            window->close();
        }
    }
}

}  // namespace vantrelle
