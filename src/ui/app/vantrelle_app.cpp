/*
 * Builds and runs the main window of both editions. The constructor creates the document, and the
 * window shares its state, file and lifecycle by reference. construct then sets up the look,
 * localizer, error reporter and user folders, classifies the start-up path, loads preferences and
 * a project, builds the layout and defers the rest to timers. Each document change notifies twice:
 * on_document_change runs before the boards and updates the window's own widgets, and
 * after_document_change runs after them to restore the scroll after an undo. Edits pass a lambda
 * that returns whether anything changed.
 */
#include "ui/app/vantrelle_app.h"
#include "ui/boards/people/people_interaction.h"

#include "core/model/json_read.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

#include "core/app/board_mode_labels.h"
#include "core/app/date_range.h"
#include "core/app/file_extensions.h"
#include "core/app/preferences.h"
#include "core/app/project_title.h"
#include "core/app/unsaved_changes.h"
#include "core/app/user_data.h"
#include "core/edit/block_edits.h"
#include "core/model/constants.h"
#include "core/model/state_json.h"
#include "core/timeline/units.h"
#include "ui/app/floating_popups.h"
#include "ui/board/board_grid.h"
#include "ui/board/board_selection.h"
#include "ui/boards/people/people_board_view.h"
#include "ui/boards/summary/time_summary_board_view.h"
#include "ui/boards/topics/topics_board_view.h"
#include "ui/boards/topics/topics_interaction.h"
#include "ui/boards/topics/topics_row_interaction.h"
#include "ui/dialogs/range_window.h"
#include "ui/errors/runtime_error_reporter.h"
#include "ui/language/language_controller.h"
#include "ui/ribbon/filter_field.h"
#include "ui/ribbon/ribbon.h"
#include "ui/ribbon/ribbon_style.h"
#include "ui/setup/setup_controller.h"

#ifdef Q_OS_WIN
#include <shobjidl.h>
#endif

namespace vantrelle {

namespace {}  // namespace

// The one-path constructor always builds the Editor edition.
VantrelleApp::VantrelleApp(const QString& startup_path, const StartupEnvironment& environment,
                           QWidget* parent)
    : VantrelleApp(EDITOR_EDITION, startup_path, environment, parent) {}

// project_file_, state_ and lifecycle_ are read from document_ in this list, so document_ must be
// declared before them in the class.
VantrelleApp::VantrelleApp(const Edition& edition, const QString& startup_path,
                           const StartupEnvironment& environment, QWidget* parent)
    : QMainWindow(parent),
      edition_(&edition),
      environment_(environment),
      message_boxes_(std::make_unique<MessageBoxes>()),
      file_dialogs_(std::make_unique<ProjectFileDialogs>()),
      document_(std::make_unique<ProjectDocument>(edition.editor_enabled,
                                                  static_cast<DocumentHost*>(this))),
      project_file_(document_->file()),
      state_(document_->state()),
      lifecycle_(&document_->lifecycle()) {
    // The edition is a constructor argument rather than a virtual function: start-up already
    // depends on it, and virtual calls made while constructing the base would see the Editor.
    construct(startup_path);
}

VantrelleApp::~VantrelleApp() {
    // The content goes first, while the localizer, the registry and the popup bookkeeping it
    // refers to still exist.
    delete takeCentralWidget();
    delete floating_popups_;
    // Nulled so that code running later in destruction does not see a dangling pointer.
    floating_popups_ = nullptr;
}

void VantrelleApp::construct(const QString& startup_path) {
    set_app_window_icon();

    setWindowTitle(to_qstring(std::string(APP_NAME)));
    resize(INITIAL_WIDTH, INITIAL_HEIGHT);
    setMinimumSize(MIN_WIDTH, MIN_HEIGHT);
    if (environment_.maximize) {
        // Maximizing waits for the first event-loop pass, after the window has been shown.
        QTimer::singleShot(0, this, [this] { maximize_window(); });
    }
    setAutoFillBackground(true);
    QPalette colors = palette();
    colors.setColor(QPalette::Window, qcolor(WINDOW_BG));
    setPalette(colors);

    block_text_font_ = interface_font(9, true);
    time_summary_header_font_ = interface_font(8, true);
    today_ = QDate::currentDate();
    const DateRange range = get_default_project_date_range(today_);
    // A placeholder project spanning the default range around today; a loaded project replaces it
    // in load_state.
    state_ = make_initial_state(range.begin, range.end);
    document_->set_fallback_base_dir(environment_.program_dir);
    // The localizer is created after state_ is set, so it starts in that state's language.
    localizer_ = std::make_unique<LocalizationManager>(environment_.locales_dir, state_.language);
    // The window's widgets follow a change before the boards lay out; the boards subscribe when
    // they are made, in between.
    document_first_ = document_->subscribe(
        [this](const DocumentChange& change) { on_document_change(change); });
    // Installed after the localizer, because the reporter translates through t.
    install_exception_handlers();

    // The user folder is created and old preferences are migrated before load_state reads them.
    ensure_user_data_paths();
    last_dialog_folder_ = environment_.program_dir;

    // Ignored leaves both startup_project_ and startup_workspace_ empty.
    switch (classify_startup_path(startup_path, is_editor_enabled())) {
        case StartupPathKind::Project:
            startup_project_ = startup_path;
            break;
        case StartupPathKind::Workspace:
            startup_workspace_ = startup_path;
            break;
        case StartupPathKind::Ignored:
            break;
    }

    // Runs before the layout exists. While layout_built_ is false, on_document_change only follows
    // the language.
    load_state();
    build_layout();
    // Subscribed after the boards, so it sees the change after they have laid out.
    document_last_ = document_->subscribe(
        [this](const DocumentChange& change) { after_document_change(change); });
    // An undo step keeps the selection of the board its edit was made on.
    document_->set_selection_source([this] {
        return block_selection_payload(active_board_ != nullptr ? active_board_->selected_block_ids()
                                                                : std::set<std::int64_t>{});
    });
    install_block_editing();
    install_main_window_shortcut_bindtags();
    update_project_title();
    QTimer::singleShot(INITIAL_EXTERNAL_REDRAW_DELAY_MS, this,
                       [this] { redraw_after_initial_external_layout(); });
    // Scheduled last, since the choice depends on missing_project_path_ from load_state.
    schedule_startup_popup();
}

QString VantrelleApp::t(std::string_view key, const PlaceholderValues& values) const {
    return to_qstring(localizer_->translate(key, values));
}

QString VantrelleApp::tp(std::string_view key, std::int64_t count, PlaceholderValues values) const {
    return to_qstring(localizer_->plural(key, count, std::move(values)));
}

void VantrelleApp::set_message_boxes(std::unique_ptr<MessageBoxes> boxes) {
    // A null argument restores the default, so message_boxes_ is never null; the same holds for
    // the dialogs below.
    message_boxes_ = boxes ? std::move(boxes) : std::make_unique<MessageBoxes>();
}

void VantrelleApp::set_file_dialogs(std::unique_ptr<ProjectFileDialogs> dialogs) {
    file_dialogs_ = dialogs ? std::move(dialogs) : std::make_unique<ProjectFileDialogs>();
}

// ---- start-up ----

void VantrelleApp::set_app_window_icon() {
#ifdef Q_OS_WIN
    // On Windows only, this gives the process the edition's app id, so the taskbar tells the
    // editions apart.
    SetCurrentProcessExplicitAppUserModelID(
        reinterpret_cast<PCWSTR>(to_qstring(std::string(edition_->app_id)).utf16()));
#endif
    // The first path segment of app_icon_png is dropped and the rest is joined to assets_dir; for
    // example, a/b/c.png becomes assets_dir/b/c.png.
    const QFileInfo base(
        QDir(environment_.assets_dir)
            .filePath(to_qstring(std::string(edition_->app_icon_png)).section(u'/', 1)));
    QIcon icon;
    for (const int size : APP_ICON_SIZES) {
        // Each size is looked for beside the base file as its name plus _SIZE.png; for example,
        // base c.png and size 32 give c_32.png. Sizes that fail to read are skipped.
        const QString path =
            base.dir().filePath(base.completeBaseName() + QStringLiteral("_%1.png").arg(size));
        QImageReader reader(path);
        const QImage image = reader.read();
        if (!image.isNull()) {
            icon.addPixmap(QPixmap::fromImage(image));
        }
    }
    // The base file itself is used only when no sized file could be read.
    if (icon.isNull()) {
        const QImage image = QImageReader(base.filePath()).read();
        if (!image.isNull()) {
            icon.addPixmap(QPixmap::fromImage(image));
        }
    }
    if (icon.isNull()) {
        return;  // the toolkit's default icon stays
    }
    window_icon_ = icon;
    setWindowIcon(window_icon_);
    // Also set application-wide, so secondary windows get the same icon.
    QApplication::setWindowIcon(window_icon_);
}

void VantrelleApp::maximize_window() {
    if (QGuiApplication::primaryScreen() == nullptr) {
        return;
    }
    setWindowState(windowState() | Qt::WindowMaximized);
    // Only a visible window that the system did not maximize is resized to the whole primary
    // screen.
    if (!isMaximized() && isVisible()) {
        // Where the window system offers no maximized state, take the whole screen instead.
        setGeometry(QRect(QPoint(0, 0), QGuiApplication::primaryScreen()->size()));
    }
}

void VantrelleApp::install_exception_handlers() {
    RuntimeErrorEnvironment environment;
    environment.edition = *edition_;
    environment.data_dir = environment_.data_dir;
    environment.home_dir = environment_.home_dir;
    environment.install_dir = QDir::toNativeSeparators(environment_.program_dir);
    // The lambdas capture this, so the reporter reads the project path and translations at the
    // time of the error, not at install.
    environment.current_project_path = [this] { return current_project_path_; };
    environment.translate = [this](std::string_view key, const PlaceholderValues& values) {
        return t(key, values);
    };
    environment.show_error_box = [this](const QString& title, const QString& text) {
        message_boxes_->show_error(this, title, text);
    };
    error_reporter_ = std::make_unique<RuntimeErrorReporter>(std::move(environment));
    error_reporter_->install_exception_handlers();
}

void VantrelleApp::ensure_user_data_paths() {
    ensure_user_data_dir(environment_.data_dir);
    migrate_legacy_preferences(environment_.data_dir, environment_.program_dir);
}

void VantrelleApp::save_preferences() {
    Preferences preferences;
    preferences.last_project_path = current_project_path_;
    // The folder comes from the current project, the last dialog folder or the program folder,
    // through the free function of the same name.
    preferences.last_folder = get_current_dialog_folder();
    preferences.auto_save_enabled = lifecycle_->auto_save_enabled();
    write_preferences(environment_.data_dir, preferences, is_editor_enabled());
}

QString VantrelleApp::get_current_dialog_folder() const {
    return vantrelle::get_current_dialog_folder(current_project_path_, last_dialog_folder_,
                                                environment_.program_dir);
}

QString VantrelleApp::get_dialog_initial_dir() const {
    return vantrelle::get_dialog_initial_dir(last_dialog_folder_, environment_.program_dir);
}

void VantrelleApp::load_state() {
    const PreferencesRead preferences = read_preferences(environment_.data_dir);
    const StartupLoadPlan plan =
        plan_startup_load(preferences, startup_project_, startup_workspace_);
    // An empty folder in the plan keeps the program folder set in construct.
    if (!plan.last_dialog_folder.isEmpty()) {
        last_dialog_folder_ = plan.last_dialog_folder;
    }
    lifecycle_->set_auto_save_enabled(plan.auto_save_enabled);
    missing_project_path_ = plan.missing_project_path;
    switch (plan.action) {
        case StartupLoadAction::None:
            break;
        case StartupLoadAction::OpenNamedProject:
            // An unreadable file leaves the window empty, without a message.
            load_project_from_path(plan.project_path, false, false);
            break;
        case StartupLoadAction::RestoreLastProject: {
            // The last project always reopens on the Topics board.
            const ProjectDocument::OpenResult opened =
                document_->open(plan.project_path, /*on_topics_board=*/true);
            if (!opened.opened) {
                // The path is recorded so the missing-project pop-up can be chosen.
                missing_project_path_ = plan.project_path;
                break;
            }
            set_current_project_path(plan.project_path);
            if (opened.linked_data_taken_over) {
                // Data taken over from linked files is written once the window runs.
                QTimer::singleShot(0, this, [this] { lifecycle_->save_state(); });
            }
            break;
        }
    }
}

void VantrelleApp::schedule_startup_popup() {
    scheduled_popup_ = choose_startup_popup(
        is_editor_enabled(), !startup_workspace_.isEmpty(), !missing_project_path_.isEmpty(),
        state_.auto_sync_change_pending, /*workspace_removals_pending=*/false);
    // Each pop-up opens after its own delay on a timer tied to this, so it is dropped if the
    // window goes first.
    switch (scheduled_popup_.popup) {
        case StartupPopup::None:
            return;
        case StartupPopup::WorkspacePrompt:
            QTimer::singleShot(scheduled_popup_.delay_ms, this,
                               [this] { show_startup_workspace_prompt(); });
            return;
        case StartupPopup::MissingProject:
            QTimer::singleShot(scheduled_popup_.delay_ms, this,
                               [this] { show_missing_last_project_popup(); });
            return;
        case StartupPopup::AutoSyncChanges:
            QTimer::singleShot(scheduled_popup_.delay_ms, this,
                               [this] { show_workspace_auto_sync_changes_popup(); });
            return;
        case StartupPopup::WorkspaceRemovals:
            QTimer::singleShot(scheduled_popup_.delay_ms, this,
                               [this] { show_external_workspace_removals_popup(); });
            return;
    }
}

// The workspace pop-ups come with the workspace subsystem. Until then each records that start-up
// asked for it and shows nothing.
void VantrelleApp::show_workspace_auto_sync_changes_popup() {
    // Recorded in shown_popups_ so the request can be checked.
    shown_popups_.push_back(StartupPopup::AutoSyncChanges);
}

void VantrelleApp::show_external_workspace_removals_popup() {
    shown_popups_.push_back(StartupPopup::WorkspaceRemovals);
}

void VantrelleApp::redraw_after_initial_external_layout() {
    // The external pane is drawn by the external-files subsystem; nothing is linked yet.
}

// ---- the project ----

void VantrelleApp::set_current_project_path(const QString& path) {
    current_project_path_ = path;
    project_file_.set_current_project_path(path);
    // A call before the reporter exists only sets the paths.
    if (error_reporter_) {
        error_reporter_->refresh_fatal_signal_entry();
    }
}

// ---- closing ----

QString VantrelleApp::get_unsaved_elapsed_text() const {
    // Passes nullopt when nothing is unsaved, whatever time unsaved_since holds.
    return vantrelle::get_unsaved_elapsed_text(
        lifecycle_->has_unsaved_changes() ? lifecycle_->unsaved_since() : std::nullopt,
        QDateTime::currentDateTime());
}

void VantrelleApp::close_inline_editors(bool keep_text) {
    if (topics_view_ != nullptr) {
        topics_view_->interaction().close_block_text_editor(keep_text);
        topics_view_->rows().close_row_topic_editor(keep_text);
    }
    if (PeopleInteraction* people = people_interaction()) {
        people->close_block_editor(keep_text);
    }
}

void VantrelleApp::close_info_windows() {
    if (setup_controller_ != nullptr) {
        setup_controller_->close_info_windows();
    }
}

// Inline editors close first, keeping their text only in the Editor, so their text is in the state
// before it is saved or confirmed. The Reader skips saving and confirmation.
bool VantrelleApp::on_close() {
    close_inline_editors(is_editor_enabled());
    close_info_windows();
    if (is_editor_enabled()) {
        if (lifecycle_->auto_save_enabled()) {
            lifecycle_->save_state();
        }
        // Also with auto-save on, when its write failed: the changes exist only in the window.
        // Nothing may be lost: a write asked for that fails keeps the window open.
        if (!document_->confirm_leaving(LeaveReason::Closing)) {
            return false;
        }
    }
    // Asset folders are removed only once closing is certain; a refused close keeps them for the
    // open project.
    project_file_.remove_project_asset_dirs();
    return true;
}

void VantrelleApp::closeEvent(QCloseEvent* event) {
    if (on_close()) {
        event->accept();
    } else {
        event->ignore();
    }
}

bool VantrelleApp::event(QEvent* event) {
    // Several activations in one pass lead to a single deferred on_app_focus_in.
    if (event->type() == QEvent::WindowActivate && !focus_refresh_pending_) {
        focus_refresh_pending_ = true;
        QTimer::singleShot(0, this, [this] {
            focus_refresh_pending_ = false;
            on_app_focus_in();
        });
    }
    return QMainWindow::event(event);
}

void VantrelleApp::on_app_focus_in() {
    // Secondary windows stay above the main window when it is brought forward.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Only visible top-level windows whose parent lies in this window are raised.
        if (window != this && window->isVisible() && window->parentWidget() != nullptr &&
            window->parentWidget()->window() == this) {
            window->raise();
        }
    }
    // A modal dialog is raised last and activated, so it stays above the windows just raised.
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal != this) {
        modal->raise();
        modal->activateWindow();
    }
    offer_reload_of_changed_file();
}

// ---- window content ----

void VantrelleApp::update_project_title() {
    setWindowTitle(get_project_window_title(current_project_path_));
}

int VantrelleApp::get_left_header_width() const {
    // Zero until the board grid exists.
    return board_grid_ != nullptr ? board_grid_->get_left_header_width() : 0;
}

int VantrelleApp::get_date_header_height() const {
    // 21 pixels per shown date row and the 15-pixel key-date bar; the Time Summary header is
    // fixed. The timeline layout takes this over once it exists.
    if (state_.board_mode == BoardMode::TimeSummary) {
        return 90;
    }
    const DateHeaderRows& rows = state_.visible_date_header_rows;
    // Each bool counts as one row. For example, years, months and days shown give 21 * 3 + 15 = 78
    // pixels.
    const int shown = int(rows.years) + int(rows.months) + int(rows.weeks) + int(rows.milestones) +
                      int(rows.sprints) + int(rows.days);
    return 21 * shown + 15;
}

void VantrelleApp::refresh_last_modification_info() {
    if (board_grid_ == nullptr) {
        return;
    }
    LastModificationCorner corner;
    corner.label = t("last_modification");
    corner.time_text =
        format_last_modification_time(get_project_modification_time(current_project_path_));
    corner.header_height = get_date_header_height();
    corner.offset_y = 0;
    // offset_y is fixed at zero here.
    board_grid_->set_last_modification(corner);
}

std::vector<std::pair<QString, QString>> VantrelleApp::get_project_filetypes() const {
    // Each pair is a translated label and a pattern; project files match * followed by
    // PROJECT_EXTENSION.
    return {{t("project_files"), QStringLiteral("*") + to_qstring(std::string(PROJECT_EXTENSION))},
            {t("legacy_project_files"),
             QStringLiteral("*") + to_qstring(std::string(LEGACY_PROJECT_EXTENSION))},
            {t("json_files"), QStringLiteral("*.json")},
            {t("all_files"), QStringLiteral("*.*")}};
}

std::vector<std::pair<QString, QString>> VantrelleApp::get_workspace_filetypes() const {
    return {
        {t("workspace_files"), QStringLiteral("*") + to_qstring(std::string(WORKSPACE_EXTENSION))},
        {t("legacy_workspace_files"),
         QStringLiteral("*") + to_qstring(std::string(LEGACY_WORKSPACE_EXTENSION))},
        {t("json_files"), QStringLiteral("*.json")},
        {t("all_files"), QStringLiteral("*.*")}};
}

void VantrelleApp::register_localized_widget(QWidget* widget, std::string key,
                                             LocalizedFontRole role) {
    // Registered without an after callback.
    localized_widgets_.register_localized_widget(widget, std::move(key), role);
}

void VantrelleApp::refresh_localized_widgets() {
    // Texts change first; the menus are refilled and the ribbon is remeasured after them, and the
    // corner is refreshed last.
    localized_widgets_.refresh_localized_widgets(*localizer_);
    sync_view_toggle_vars();
    refresh_board_mode_menu();
    refresh_display_mode_menu();
    if (filter_field_ != nullptr) {
        filter_field_->set_placeholder_word(t("filter"));
    }
    if (ribbon_ != nullptr) {
        ribbon_->refresh_icons();
        ribbon_->remeasure_content();
    }
    refresh_last_modification_info();
}

void VantrelleApp::set_language(std::string_view language) {
    // Without a language controller the request is ignored.
    if (language_controller_ != nullptr) {
        language_controller_->set_language(language);
    }
}

void VantrelleApp::open_language_menu() {
    if (language_controller_ != nullptr) {
        language_controller_->open_language_menu();
    }
}

void VantrelleApp::apply_options_bar_theme() {
    if (ribbon_ != nullptr) {
        ribbon_->apply_options_bar_theme(state_.is_people_family());
    }
}

void VantrelleApp::sync_view_toggle_vars() {
    // The order must match view_toggles_: dependences, team tag icons, links. view_toggles_ may
    // hold at most three entries.
    const bool values[] = {state_.show_all_dependences, state_.show_team_tag_icons,
                           state_.show_links};
    for (std::size_t i = 0; i < view_toggles_.size(); ++i) {
        // Signals are blocked so that setChecked does not call back into set_view_toggle and
        // record a change.
        const QSignalBlocker blocker(view_toggles_[i]);
        view_toggles_[i]->setChecked(values[i]);
    }
    if (auto_save_checkbox_ != nullptr) {
        const QSignalBlocker blocker(auto_save_checkbox_);
        auto_save_checkbox_->setChecked(lifecycle_->auto_save_enabled());
    }
}

void VantrelleApp::refresh_board_mode_menu() {
    if (board_mode_dropdown_ == nullptr) {
        return;
    }
    const QSignalBlocker blocker(board_mode_dropdown_);
    board_mode_dropdown_->clear();
    for (const BoardMode mode : BOARD_MODE_ORDER) {
        board_mode_dropdown_->addItem(t(board_mode_label_key(mode)));
    }
    const auto it = std::find(BOARD_MODE_ORDER.begin(), BOARD_MODE_ORDER.end(), state_.board_mode);
    // A mode missing from BOARD_MODE_ORDER selects the first entry.
    board_mode_dropdown_->setCurrentIndex(
        it == BOARD_MODE_ORDER.end() ? 0 : static_cast<int>(it - BOARD_MODE_ORDER.begin()));
}

void VantrelleApp::refresh_display_mode_menu() {
    if (display_mode_dropdown_ == nullptr) {
        return;
    }
    const QSignalBlocker blocker(display_mode_dropdown_);
    display_mode_dropdown_->clear();
    display_mode_dropdown_->addItem(t("days"));
    display_mode_dropdown_->addItem(t("weeks"));
    // Index 1 is Weeks; any other mode shows Days.
    display_mode_dropdown_->setCurrentIndex(state_.display_mode == DisplayMode::Weeks ? 1 : 0);
}

QColor VantrelleApp::get_default_team_icon_color() const {
    // The first default team tag's colour is used when the mode is team. Otherwise, or when that
    // colour is missing or invalid, the default block colour is used, and BLOCK_COLOR when that is
    // invalid too.
    if (state_.default_block_color_mode == "team" && !state_.default_team_tags.empty()) {
        const auto it = state_.team_colors.find(state_.default_team_tags.front());
        if (it != state_.team_colors.end()) {
            const QColor color = QColor::fromString(to_qstring(it->second));
            if (color.isValid()) {
                return color;
            }
        }
    }
    const QColor color = QColor::fromString(to_qstring(state_.default_block_color));
    return color.isValid() ? color : qcolor(BLOCK_COLOR);
}

void VantrelleApp::update_default_team_button_icon() {
    if (ribbon_ == nullptr) {
        return;
    }
    // The button may not exist in this edition; then nothing is redrawn.
    if (RibbonButton* button = ribbon_->button("default_team")) {
        button->icon_canvas()->update();
    }
}

void VantrelleApp::update_save_button() {
    if (ribbon_ == nullptr) {
        return;
    }
    if (RibbonButton* button = ribbon_->button("save")) {
        // The save button is disabled whenever the lifecycle says it should not be enabled.
        ribbon_->set_ribbon_button_disabled(button, !lifecycle_->save_button_enabled());
    }
}

void VantrelleApp::apply_state_to_widgets() {
    // Every road that replaces the state (load, undo, new project) comes through here. A board
    // refresh still pending from a switch before it would place the view of another project.
    board_switch_token_.raise();
    refresh_board_mode_menu();
    refresh_display_mode_menu();
    sync_view_toggle_vars();
    if (filter_field_ != nullptr) {
        filter_field_->set_filter_text_quietly(to_qstring(state_.active.filter_text));
    }
    apply_options_bar_theme();
    apply_board_mode_layout();
    refresh_localized_widgets();
    update_save_button();
    // No redraw here: each board lays itself out on the same notice, after the window.
}

void VantrelleApp::on_document_change(const DocumentChange& change) {
    const bool replaced = change.has(DocumentChangeKind::Replaced);
    if (replaced) {
        // The language follows even before the layout exists, so a project loaded at start-up sets
        // the localizer.
        localizer_->set_language(state_.language);
    }
    if (!layout_built_) {
        return;
    }
    if (replaced) {
        if (change.from_history && board_grid_ != nullptr) {
            // The horizontal position is saved before apply_state_to_widgets changes the view, and
            // after_document_change restores it.
            horizontal_before_undo_ = board_grid_->horizontal_scroll_bar()->value();
        }
        apply_state_to_widgets();
    }
    if (change.has(DocumentChangeKind::SaveStatus)) {
        update_save_button();
    }
    // The corner shows the file's time under the date header, whose height is a view setting.
    if (replaced || change.has(DocumentChangeKind::SaveStatus) ||
        change.has(DocumentChangeKind::View)) {
        refresh_last_modification_info();
    }
    // What the line filter buttons show: hidden or isolated lines and visible teams.
    if (replaced || change.has(DocumentChangeKind::Rows) ||
        change.has(DocumentChangeKind::View) || change.has(DocumentChangeKind::Workspace)) {
        update_line_filter_buttons();
    }
}

void VantrelleApp::after_document_change(const DocumentChange& change) {
    // An undo goes back in the project, not along the timeline.
    if (const std::optional<int> horizontal = std::exchange(horizontal_before_undo_, {});
        horizontal && change.from_history && board_grid_ != nullptr) {
        board_grid_->horizontal_scroll_bar()->setValue(*horizontal);
    }
}

void VantrelleApp::set_display_mode(const QString& mode_or_label) {
    const DisplayMode mode = get_display_mode_from_label(
        to_std(mode_or_label), [this](std::string_view key) { return localizer_->translate(key); });
    // An unchanged mode returns false and records nothing.
    const bool changed = document_->apply_view_change([&](ProjectState& state) {
        if (state.display_mode == mode) {
            return false;
        }
        state.display_mode = mode;
        refresh_display_mode_menu();
        if (board_grid_ != nullptr) {
            board_grid_->horizontal_scroll_bar()->setValue(0);
        }
        return true;
    });
    if (!changed) {
        // The menu is refilled anyway, so a dropdown showing another label returns to the current
        // mode.
        refresh_display_mode_menu();
        return;
    }
    // Time Summary has no timeline to center.
    if (state_.board_mode != BoardMode::TimeSummary) {
        QTimer::singleShot(CENTER_ON_TODAY_AFTER_CHANGE_MS, this, [this] { center_on_today(); });
    }
}

void VantrelleApp::draw_roadmap_grid() {
    // A board switch lays out in its deferred refresh, once for a burst of switches.
    if (active_board_ != nullptr &&
        (board_grid_ == nullptr || !board_grid_->relayout_deferred())) {
        active_board_->relayout();
    }
    update_line_filter_buttons();
}

void VantrelleApp::apply_date_range(QDate begin, QDate end) {
    if (!begin.isValid() || !end.isValid()) {
        return;
    }
    // A begin after the end is swapped rather than rejected.
    if (begin > end) {
        std::swap(begin, end);
    }
    const bool changed = lifecycle_->apply_edit([&](ProjectState& state) {
        if (state.begin_date == begin && state.end_date == end) {
            return false;
        }
        state.begin_date = begin;
        state.end_date = end;
        return true;
    });
    // An unchanged range neither scrolls nor recenters.
    if (!changed) {
        return;
    }
    if (board_grid_ != nullptr) {
        board_grid_->horizontal_scroll_bar()->setValue(0);
    }
    QTimer::singleShot(CENTER_ON_TODAY_AFTER_CHANGE_MS, this, [this] { center_on_today(); });
}

void VantrelleApp::open_range_window() {
    auto* window = new RangeWindow(
        this, state_.begin_date, state_.end_date,
        [this](const QDate& begin, const QDate& end) { apply_date_range(begin, end); },
        [this](std::string_view key) { return localizer_->translate(key); });
    // Without the ribbon or its range button, the window opens without being registered or
    // positioned.
    if (ribbon_ != nullptr) {
        if (RibbonButton* button = ribbon_->button("range")) {
            ribbon_->register_ribbon_popup(window, button);
            window->adjustSize();
            ribbon_->position_popup_below_ribbon(window, button);
        }
    }
    window->open();
}

void VantrelleApp::go_to_begin() {
    // Without an active board this and the next two moves do nothing.
    if (active_board_ != nullptr) {
        active_board_->go_to_begin();
    }
}

void VantrelleApp::center_on_today() {
    if (active_board_ != nullptr) {
        active_board_->center_on_today();
    }
}

void VantrelleApp::go_to_end() {
    if (active_board_ != nullptr) {
        active_board_->go_to_end();
    }
}

// ---- ribbon commands ----

void VantrelleApp::show_get_editor_available_soon() {
    message_boxes_->show_information(this, t("get_editor"), t("get_editor_available_soon"));
}

void VantrelleApp::on_filter_changed(const QString& text) {
    // Filter text set while the state is being restored is ignored, so it does not feed back as a
    // new change.
    if (lifecycle_->restoring()) {
        return;
    }
    clear_block_selection_for_filter();
    document_->apply_view_change([&](ProjectState& state) {
        // Whitespace-only text is stored as empty; any other text is stored untrimmed.
        state.active.filter_text = text.trimmed().isEmpty() ? std::string() : to_std(text);
        return true;
    });
}

void VantrelleApp::set_view_toggle(int which, bool value) {
    document_->apply_view_change([&](ProjectState& state) {
        switch (which) {
            case SHOW_ALL_DEPENDENCES:
                state.show_all_dependences = value;
                return true;
            case SHOW_TEAM_TAG_ICONS:
                state.show_team_tag_icons = value;
                return true;
            case SHOW_LINKS:
                state.show_links = value;
                return true;
            // An unknown index returns false, so no change is recorded.
            default:
                return false;
        }
    });
}

// Commands whose behaviour comes with later subsystems: the buttons exist and respond to the
// pointer, and these do nothing yet.
void VantrelleApp::open_external_files_window() {}
void VantrelleApp::focus_next_warning() {}

// The Setup and Info menus and the team reminders belong to the setup feature.
void VantrelleApp::open_info_menu() {
    // Without a setup controller the Setup and Info commands do nothing.
    if (setup_controller_ != nullptr) {
        setup_controller_->open_info_menu();
    }
}
void VantrelleApp::open_team_reminders_window() {
    if (setup_controller_ != nullptr) {
        setup_controller_->open_team_reminders_window();
    }
}
void VantrelleApp::open_setup_menu() {
    if (setup_controller_ != nullptr) {
        setup_controller_->open_setup_menu();
    }
}

}  // namespace vantrelle
