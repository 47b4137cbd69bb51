#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFont>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/app/board_switch.h"
#include "core/app/editions.h"
#include "core/app/startup.h"
#include "core/container/project_file.h"
#include "core/document/project_document.h"
#include "core/lifecycle/project_lifecycle.h"
#include "core/localization/localization_manager.h"
#include "core/model/project_state.h"
#include "core/people/people_layout.h"
#include "core/workspace/workspace_photos.h"
#include "ui/app/localized_widgets.h"
#include "ui/app/message_boxes.h"
#include "ui/app/startup_environment.h"
#include "ui/boards/block_menus/block_menus.h"
#include "ui/boards/block_menus/color_palette_popup.h"
#include "ui/boards/block_menus/link_popup.h"
#include "ui/boards/block_menus/team_tag_popup.h"
#include "ui/lifecycle/project_file_dialogs.h"

namespace vantrelle {

struct BlockEditContext;
class BoardGrid;
class BoardView;
struct BoardHit;
class FilterField;
class FloatingPopups;
class LanguageController;
class MainShortcuts;
class MissingProjectPopup;
class Ribbon;
class RibbonButton;
class RuntimeErrorReporter;
class SaveFailureNotice;
class SetupController;
class TopicsBoardView;
class PeopleBoardView;
struct PeopleBoardHost;
struct PeopleHit;
class PeopleInteraction;
struct PeopleEditingHost;
struct TopicsBoardHost;
class TimeSummaryBoardView;
struct SummaryPeopleTarget;
struct Workspace;
class WorkspaceImportChoicePopup;
enum class WorkspaceApplyMode;

// The main window of both editions. It owns the one project state and wires the parts together:
// the ribbon, the board grid, the project file, the runtime error reporter. Rules live in the
// core and board libraries; this class turns input into their operations and shows the results.
//
// The Reader edition is VantrelleReaderApp; every difference asks is_editor_enabled() or
// is_reader_mode().
class VantrelleApp : public QMainWindow, private DocumentHost {
public:
    explicit VantrelleApp(
        const QString& startup_path = {},
        const StartupEnvironment& environment = StartupEnvironment::for_this_process(),
        QWidget* parent = nullptr);
    ~VantrelleApp() override;

    bool is_editor_enabled() const { return edition_->editor_enabled; }
    bool is_reader_mode() const { return !is_editor_enabled(); }
    const Edition& edition() const { return *edition_; }

    // Texts of the current language.
    QString t(std::string_view key, const PlaceholderValues& values = {}) const;
    QString tp(std::string_view key, std::int64_t count, PlaceholderValues values = {}) const;
    const LocalizationManager& localizer() const { return *localizer_; }

    // Start-up and closing.
    void set_app_window_icon();
    void maximize_window();
    void ensure_user_data_paths();
    void save_preferences();
    QString get_current_dialog_folder() const;
    QString get_dialog_initial_dir() const;
    // Closes the window's content in order; false when the window must stay open (a save the
    // user asked for failed).
    bool on_close();
    void close_info_windows();
    QString get_unsaved_elapsed_text() const;

    // The project.
    const ProjectState& state() const { return state_; }
    const QString& current_project_path() const { return current_project_path_; }
    const QString& missing_project_path() const { return missing_project_path_; }
    const QString& last_dialog_folder() const { return last_dialog_folder_; }
    bool auto_save_enabled() const { return lifecycle_->auto_save_enabled(); }
    bool has_unsaved_changes() const { return lifecycle_->has_unsaved_changes(); }
    // Reads and shows a project; false (with an error box when asked) when it cannot be read, and
    // then the current project, its state and its undo history stay as they were.
    bool load_project_from_path(const QString& path, bool redraw = true, bool show_errors = true);
    // Replaces the state by an empty new project (the language and view switches stay).
    void reset_to_new_project();
    // New project from a workspace file; false when none was created.
    bool create_new_project_from_workspace_file(const QString& workspace_path);

    // The open project: state, file, lifecycle, edit context, revision and change notices.
    ProjectDocument& document() { return *document_; }
    const ProjectDocument& document() const { return *document_; }

    // The edit road. Every change of the project goes through the lifecycle:
    //   lifecycle().apply_edit([&](ProjectState& state) { ...; return true; });
    // takes the undo snapshot, applies the change, redraws and saves. View-only changes use
    // apply_view_change, gestures drag_step and finish_drag.
    ProjectLifecycle& lifecycle() { return *lifecycle_; }
    const ProjectLifecycle& lifecycle() const { return *lifecycle_; }
    // Ctrl+Z: nothing in the Reader, while a block's text is edited or with nothing to undo.
    void undo_last_action();
    // Whether the inline block text editor is open; undo waits for it to close.
    bool is_block_text_editor_open() const;
    // The notice of a failed automatic save while it is shown, else null.
    SaveFailureNotice* save_failure_notice() const;
    // A save found another version of the file on disk (saved by someone else meanwhile) and
    // left it; the notice offers these (vantrelle_app_lifecycle.cpp).
    // Reload: once the user confirmed that the changes made here are dropped, reads the file.
    bool reload_project_from_disk();
    // Overwrite: writes this window's project over the other version.
    void overwrite_changed_project_file();
    // The Reader, when its window comes forward: asks whether to reload a file that changed.
    void offer_reload_of_changed_file();
    MissingProjectPopup* missing_project_popup() const;

    // Start-up pop-ups. Which one is scheduled, and which have run.
    StartupPopupChoice scheduled_startup_popup() const { return scheduled_popup_; }
    const std::vector<StartupPopup>& shown_startup_popups() const { return shown_popups_; }
    void show_startup_workspace_prompt();
    void show_missing_last_project_popup();
    void show_workspace_auto_sync_changes_popup();
    void show_external_workspace_removals_popup();
    void redraw_after_initial_external_layout();

    // Window content.
    void update_project_title();
    void refresh_last_modification_info();
    int get_left_header_width() const;
    int get_date_header_height() const;
    std::vector<std::pair<QString, QString>> get_project_filetypes() const;
    std::vector<std::pair<QString, QString>> get_workspace_filetypes() const;
    void register_localized_widget(QWidget* widget, std::string key,
                                   LocalizedFontRole role = LocalizedFontRole::None);
    void refresh_localized_widgets();
    void apply_options_bar_theme();
    void sync_view_toggle_vars();
    void refresh_board_mode_menu();
    void refresh_display_mode_menu();
    void update_default_team_button_icon();
    void update_save_button();
    void restore_main_canvas_focus();
    QColor get_default_team_icon_color() const;

    // Board modes (vantrelle_app_boards.cpp): the drop-down, Tab and the commands of other parts.
    // The state switches at once (and is saved); the board is laid out and placed by a deferred
    // refresh, of which only the newest acts. Each board comes back where it was left; a first
    // visit keeps the date under the middle of the window (Time Summary opens at its left end).
    void set_board_mode(const QString& board_or_label);  // a label or a mode's text
    void set_board_mode(BoardMode mode);
    void switch_board_mode_by_tab();
    void apply_board_mode_layout();
    void store_board_mode_view(BoardMode mode);
    std::optional<TimelineScreenAnchor> capture_timeline_screen_anchor() const;
    void precompensate_timeline_for_left_width_change(int width_change);
    void restore_timeline_screen_anchor(const TimelineScreenAnchor& anchor);
    void refresh_board_after_mode_switch(BoardMode mode, std::uint64_t token,
                                         std::optional<TimelineScreenAnchor> anchor,
                                         std::optional<BoardScrollView> stored);
    // Where each board was left, kept in memory across projects.
    const std::map<BoardMode, BoardScrollView>& board_mode_views() const {
        return board_mode_views_;
    }
    // How many deferred refreshes after a switch laid a board out.
    std::uint64_t board_refreshes_after_switch() const { return board_refreshes_after_switch_; }
    // F: find the one selected block on the other board. False (the key passes on) unless exactly
    // one block is selected. The find itself is given by set_find_block_handler.
    bool find_selected_block_in_mode();
    void set_find_block_handler(std::function<void(std::int64_t block_id)> handler) {
        find_block_handler_ = std::move(handler);
    }
    // Escape: ends a dependence picking; false when none is under way.
    bool cancel_dependence_picking();
    // A mouse gesture is under way on the board shown.
    bool gesture_in_progress() const;
    // A block text editor or a topic editor is open.
    bool is_inline_editor_open() const;
    void set_display_mode(const QString& mode_or_label);
    // The board: full redraw after every change.
    void draw_roadmap_grid();
    void apply_date_range(QDate begin, QDate end);
    const QDate& today() const { return today_; }
    // The language menu's switch (ui/language): a key of the menu; no undo step.
    void set_language(std::string_view language);
    LanguageController* language_controller() const { return language_controller_.get(); }

    // Ribbon commands.
    void create_new_project_file();
    void open_project_file();
    void show_get_editor_available_soon();
    void save_current_project();
    void toggle_auto_save(bool enabled);
    void save_project_as();
    void open_external_files_window();
    void open_language_menu();
    void open_info_menu();
    void open_range_window();
    void go_to_begin();
    void center_on_today();
    void go_to_end();
    void change_line_height(int delta);
    void open_default_team_tag_menu();
    void open_default_color_menu();
    void open_team_reminders_window();
    void open_setup_menu();
    void open_visible_team_tag_menu();
    void show_all_lines();
    void focus_next_warning();
    void clear_empty_lines();
    void confirm_clear_all();
    void on_filter_changed(const QString& text);
    void set_view_toggle(int which, bool value);
    // Rows and line visibility (vantrelle_app_rows.cpp): the show-all and visible-team buttons
    // rest in the filter-active color while they filter.
    void update_line_filter_buttons();
    void set_visible_team_tag(const std::string& team, bool enabled);
    void set_default_team_tag(const std::string& team, bool enabled);
    void set_visible_team_tags(const std::vector<std::string>& teams);
    void set_default_team_tags(const std::vector<std::string>& teams);

    // Workspace files (vantrelle_app_workspace.cpp). Export: save dialog, then the file; true when
    // written. Import: open dialog, then the Cancel / Replace / Add choice; true when offered. A
    // choice is one undo step, then a redraw and a save. Photos of imported files are unpacked in
    // workspace_photos(), which goes with the project's temporary folders.
    bool export_workspace();
    bool import_workspace();
    EditResult apply_workspace_choice(const Workspace& workspace, WorkspaceApplyMode mode);
    WorkspaceImportChoicePopup* workspace_import_popup() const;
    QString get_workspace_dialog_dir() const;
    WorkspacePhotoFolder& workspace_photos();

    // Block editing (vantrelle_app_blocks.cpp): the copy buffer and the open overlap question
    // outlive the project shown; the key commands act on the active board.
    BlockEditContext& block_edit_context();
    bool delete_selected_blocks();
    bool copy_selected_blocks();
    bool paste_copied_blocks();
    MainShortcuts* main_shortcuts() const { return main_shortcuts_; }

    // The block menu, the empty-cell menu and the block pop-ups (vantrelle_app_menus.cpp). The
    // pop-ups act on the selection as it is when they are used, so a selection emptied by an
    // undo meanwhile changes nothing.
    void open_block_context_menu(std::int64_t block_id, QPoint global);
    void open_empty_cell_context_menu(const BoardHit& hit, QPoint global);
    void open_rendered_block_link(std::int64_t block_id);
    void open_selected_blocks_team_tag_popup(QPoint global);
    void open_selected_blocks_color_popup(QPoint global);
    void open_selected_blocks_link_popup(QPoint global);
    // The link pop-up's OK: false when the link was refused (the error box was shown).
    bool set_selected_blocks_link(const QString& text);
    // A block from reminder_index of the reminder team on row at day; false when none was made.
    bool create_block_from_team_reminder(int row, const QDate& day, int reminder_index);
    // The same two menus on the People board: hit is what the right click found there.
    void open_people_block_context_menu(const PeopleHit& hit, QPoint global);
    void open_people_empty_cell_context_menu(const PeopleHit& hit, QPoint global);
    // A block from reminder_index of the line's team on that People line at day.
    bool create_people_block_from_team_reminder(const PeopleRowKey& line, const QDate& day,
                                                int reminder_index);
    // The People board's manual line visibility by line key (kept in memory only).
    void isolate_people_lines(const std::vector<PeopleRowKey>& keys);
    void hide_people_lines(const std::vector<PeopleRowKey>& keys);
    bool has_people_line_keys_visibility() const;
    // They belong to the project shown: another project, opened or new, starts with none.
    void forget_people_line_keys();
    QMenu* block_menu() const { return block_menu_; }
    QMenu* empty_cell_menu() const { return empty_cell_menu_; }
    TeamTagPopup* team_tag_popup() const { return team_tag_popup_; }
    ColorPalettePopup* color_popup() const { return color_popup_; }
    LinkPopup* link_popup() const { return link_popup_; }
    // Who opens links (the desktop by default; tests record instead).
    void set_url_opener(UrlOpener opener) { url_opener_ = std::move(opener); }
    const UrlOpener& url_opener() const { return url_opener_; }
    // The People board's entries of the block menu, filled by the People board's editing.
    void set_people_menu_extension(PeopleMenuExtension extension) {
        people_menu_extension_ = std::move(extension);
    }
    // What the last block menu was opened on; line visibility and unclone read it.
    struct BlockMenuContext {
        std::string people_team_tag;
        std::optional<PeopleRowKey> people_row_key;
        int line_row_index = -1;
    };
    const BlockMenuContext& block_menu_context() const { return block_menu_context_; }

    // Parts, for the subsystems and tests that work with them.
    Ribbon* ribbon() const { return ribbon_; }
    BoardGrid* board_grid() const { return board_grid_; }
    TopicsBoardView* topics_view() const { return topics_view_; }
    TimeSummaryBoardView* time_summary_view() const { return time_summary_view_; }
    // A Time Summary cell click (vantrelle_app_summary.cpp): shows the People board with the
    // People filters cleared and the target's team shown, then focuses the target there.
    void open_people_target(const SummaryPeopleTarget& target);
    // Selects the target's block, or its line at the target day, on the People board and
    // centres the view on it. The target waits in pending_people_target from the click until
    // then.
    void focus_people_target(const SummaryPeopleTarget& target);
    const SummaryPeopleTarget* pending_people_target() const {
        return pending_people_target_.get();
    }
    static constexpr int PEOPLE_TARGET_FOCUS_DELAY_MS = 90;
    PeopleBoardView* people_view() const { return people_view_; }
    // The People board's editing (vantrelle_app_people.cpp); null before the layout is built.
    PeopleInteraction* people_interaction() const;
    // The ghosts of linked files' work on the People lines, laid out with the ignored blocks left
    // out. The linked files give them; until a provider is set there are none.
    using PeopleGhostProvider =
        std::function<std::vector<PeopleGhostSlot>(const std::vector<std::int64_t>& ignored)>;
    std::vector<PeopleGhostSlot> get_external_people_ghosts(
        const std::vector<std::int64_t>& ignored) const;
    void set_people_ghost_provider(PeopleGhostProvider provider) {
        people_ghost_provider_ = std::move(provider);
    }
    // The board the canvases show: the view of the state's board mode (none while that board has
    // no view yet).
    BoardView* active_board() const { return active_board_; }
    FilterField* filter_field() const { return filter_field_; }
    QComboBox* board_mode_dropdown() const { return board_mode_dropdown_; }
    QComboBox* display_mode_dropdown() const { return display_mode_dropdown_; }
    QCheckBox* auto_save_checkbox() const { return auto_save_checkbox_; }
    QCheckBox* view_toggle_checkbox(int which) const { return view_toggles_.at(which); }
    FloatingPopups* floating_popups() const { return floating_popups_; }
    // The Setup and Info menus, the workspace dialogs and the information windows.
    SetupController* setup_controller() const { return setup_controller_; }
    RuntimeErrorReporter* error_reporter() const { return error_reporter_.get(); }
    const StartupEnvironment& environment() const { return environment_; }
    MessageBoxes& message_boxes() const { return *message_boxes_; }
    void set_message_boxes(std::unique_ptr<MessageBoxes> boxes);
    ProjectFileDialogs& file_dialogs() const { return *file_dialogs_; }
    void set_file_dialogs(std::unique_ptr<ProjectFileDialogs> dialogs);

    // The view switches in the order of their check boxes.
    enum ViewToggle { SHOW_ALL_DEPENDENCES = 0, SHOW_TEAM_TAG_ICONS = 1, SHOW_LINKS = 2 };

    static constexpr int INITIAL_WIDTH = 1280;
    static constexpr int INITIAL_HEIGHT = 720;
    static constexpr int MIN_WIDTH = 960;
    static constexpr int MIN_HEIGHT = 540;
    static constexpr int INITIAL_EXTERNAL_REDRAW_DELAY_MS = 160;
    // Centring on today waits for the layout of a load or a range or mode change to settle.
    static constexpr int CENTER_ON_TODAY_AFTER_CHANGE_MS = 20;

protected:
    // For the Reader edition.
    VantrelleApp(const Edition& edition, const QString& startup_path,
                 const StartupEnvironment& environment, QWidget* parent);

    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void construct(const QString& startup_path);
    void install_exception_handlers();
    void load_state();
    void build_layout();
    void build_ribbon_sections();
    void install_block_editing();
    // The key dispatch of the whole window (the "VantrelleMainShortcuts" bind tag).
    void install_main_window_shortcut_bindtags();
    TopicsBoardHost make_topics_board_host();
    void build_time_summary_view();
    PeopleBoardHost make_people_board_host();  // vantrelle_app_people.cpp
    PeopleEditingHost make_people_editing_host();
    BoardView* board_view_for(BoardMode mode) const;
    // Makes the board of the state's mode the active one (no redraw).
    void show_board_of_mode();
    void schedule_startup_popup();
    void refresh_after_project_change();
    // The project's change notices: the window's widgets follow the state (first), and after the
    // boards laid out, an undo keeps the horizontal place (last).
    void on_document_change(const DocumentChange& change);
    void after_document_change(const DocumentChange& change);
    // Before another project replaces this one: asks whether to write unsaved changes. False when
    // the user wanted them written and the write failed, so the project must stay.
    bool confirm_replacing_project();
    // A save by hand failed: an error box, or the choices when the file changed underneath.
    void report_save_failure(const QString& title);
    void show_changed_file_choices(const QString& title);
    FileDialogRequest project_file_dialog(std::string_view title_key,
                                          const QString& start_dir = {}) const;

    // DocumentHost
    void show_auto_save_failure(const QString& project_path, const QString& reason) override;
    void hide_auto_save_failure() override;
    bool ask_write_unsaved_changes(LeaveReason reason) override;
    void show_unsaved_write_failure(LeaveReason reason) override;
    void apply_state_to_widgets();
    void set_current_project_path(const QString& path);
    void close_inline_editors(bool keep_text);
    void on_app_focus_in();
    void clear_block_selection_for_filter();
    // The team check list under a ribbon button (visible teams, default teams).
    void open_ribbon_team_tag_popup(std::string_view button_name, const QString& title,
                                    TeamTagPopup::Commands commands);
    std::vector<std::int64_t> selected_block_ids() const;
    // What both boards' block menus share: the pop-ups and the dependence and People commands
    // on the shown board's selection.
    BlockMenuCommands make_block_menu_commands(QPoint global);
    PeopleMenuExtension make_people_menu_extension();
    // Puts ids as the block selection of the shown board.
    void select_blocks_on_active_board(const std::vector<std::int64_t>& ids);
    // Closes the open floating and ribbon pop-ups, then registers popup as the floating one.
    void show_floating_popup(QWidget* popup);

    const Edition* edition_;
    StartupEnvironment environment_;
    std::unique_ptr<LocalizationManager> localizer_;
    std::unique_ptr<MessageBoxes> message_boxes_;
    std::unique_ptr<ProjectFileDialogs> file_dialogs_;
    std::unique_ptr<RuntimeErrorReporter> error_reporter_;
    std::unique_ptr<ProjectDocument> document_;
    // The document's parts, which the window reads everywhere.
    ProjectFile& project_file_;
    ProjectState& state_;
    ProjectLifecycle* const lifecycle_;
    DocumentSubscription document_first_;
    DocumentSubscription document_last_;
    // The horizontal place before an undo's notice reached the boards.
    std::optional<int> horizontal_before_undo_;
    QDate today_;
    QFont block_text_font_;
    QFont time_summary_header_font_;
    QIcon window_icon_;

    QString current_project_path_;
    QString missing_project_path_;
    QString last_dialog_folder_;
    QString startup_project_;
    QString startup_workspace_;
    bool layout_built_ = false;
    bool focus_refresh_pending_ = false;

    StartupPopupChoice scheduled_popup_;
    std::vector<StartupPopup> shown_popups_;

    LocalizedWidgetRegistry localized_widgets_;
    std::unique_ptr<LanguageController> language_controller_;
    FloatingPopups* floating_popups_ = nullptr;
    SetupController* setup_controller_ = nullptr;
    Ribbon* ribbon_ = nullptr;
    BoardGrid* board_grid_ = nullptr;
    TopicsBoardView* topics_view_ = nullptr;
    TimeSummaryBoardView* time_summary_view_ = nullptr;
    std::shared_ptr<SummaryPeopleTarget> pending_people_target_;
    PeopleBoardView* people_view_ = nullptr;
    BoardView* active_board_ = nullptr;
    FilterField* filter_field_ = nullptr;
    QComboBox* board_mode_dropdown_ = nullptr;
    QComboBox* display_mode_dropdown_ = nullptr;
    QCheckBox* auto_save_checkbox_ = nullptr;
    std::vector<QCheckBox*> view_toggles_;
    QPointer<SaveFailureNotice> save_failure_notice_;
    bool reload_offer_open_ = false;
    QPointer<MissingProjectPopup> missing_project_popup_;
    std::unique_ptr<WorkspacePhotoFolder> workspace_photos_;
    QPointer<WorkspaceImportChoicePopup> workspace_import_popup_;
    MainShortcuts* main_shortcuts_ = nullptr;
    std::map<BoardMode, BoardScrollView> board_mode_views_;
    BoardSwitchToken board_switch_token_;
    std::uint64_t board_refreshes_after_switch_ = 0;
    std::function<void(std::int64_t block_id)> find_block_handler_;
    QPointer<QMenu> block_menu_;
    QPointer<QMenu> empty_cell_menu_;
    QPointer<TeamTagPopup> team_tag_popup_;
    QPointer<ColorPalettePopup> color_popup_;
    QPointer<LinkPopup> link_popup_;
    UrlOpener url_opener_ = desktop_url_opener();
    PeopleMenuExtension people_menu_extension_;
    PeopleGhostProvider people_ghost_provider_;
    BlockMenuContext block_menu_context_;
};

// The read-only edition: the same window with the Reader's edition values.
class VantrelleReaderApp : public VantrelleApp {
public:
    explicit VantrelleReaderApp(
        const QString& startup_path = {},
        const StartupEnvironment& environment = StartupEnvironment::for_this_process(),
        QWidget* parent = nullptr)
        : VantrelleApp(READER_EDITION, startup_path, environment, parent) {}
};

}  // namespace vantrelle
