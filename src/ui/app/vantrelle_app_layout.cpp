// Building the window content: the options ribbon with its sections per edition, and the board
// grid below it. Built once; language changes re-text it and board changes recolor it.

#include <QDir>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/app/floating_popups.h"
#include "ui/app/vantrelle_app.h"
#include "ui/board/board_grid.h"
#include "ui/boards/people/people_board_view.h"
#include "ui/boards/people/people_interaction.h"
#include "ui/boards/topics/topics_board_view.h"
#include "ui/language/language_controller.h"
#include "ui/ribbon/filter_field.h"
#include "ui/ribbon/ribbon.h"
#include "ui/ribbon/ribbon_style.h"
#include "ui/setup/setup_controller.h"

namespace vantrelle {

namespace {

constexpr int BOARD_MODE_DROPDOWN_CHARACTERS = 15;
constexpr int DISPLAY_MODE_DROPDOWN_CHARACTERS = 8;
constexpr int AUTO_SAVE_SPACE_BEFORE = 2;
constexpr int CENTER_ON_TODAY_DELAY_MS = 100;
constexpr int EXTERNAL_PANE_FIRST_DRAW_DELAY_MS = 140;

}  // namespace

// Builds the window once, in a fixed order. The floating pop-ups and the language controller come
// first because the ribbon's context refers to both. The ribbon and the board grid come next, then
// the three board views on that grid, then the ribbon sections. Only after all of that does it
// apply the state and draw. A new widget that reads from another must be created after the one it
// reads.
void VantrelleApp::build_layout() {
    floating_popups_ = new FloatingPopups(this);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    // No margins and no spacing, so the ribbon sits directly on top of the board grid and both
    // reach the window edges.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Created before the ribbon because the ribbon's draw_language_flag callback dereferences
    // language_controller_ and reads state_.language each time it draws.
    language_controller_ = std::make_unique<LanguageController>(
        *this, *localizer_, QDir(environment_.assets_dir).filePath(QStringLiteral("icons/flags")));
    // Every callback in the context captures this. The ribbon therefore reads the team icon color,
    // focus handling and tab switching from the window at call time, not from values copied now.
    RibbonContext context;
    context.localizer = localizer_.get();
    context.localized_widgets = &localized_widgets_;
    context.floating_popups = floating_popups_;
    context.ribbon_icons_dir =
        QDir(environment_.assets_dir).filePath(QStringLiteral("icons/ribbon"));
    context.team_icon_color = [this] { return get_default_team_icon_color(); };
    context.restore_focus = [this] { restore_main_canvas_focus(); };
    context.on_tab = [this] { switch_board_mode_by_tab(); };
    context.draw_language_flag = [this](QPainter& painter) {
        language_controller_->draw_language_flag_icon(painter, state_.language);
    };
    // The context is moved, so it must not be used after this line.
    ribbon_ = new Ribbon(std::move(context), central);
    // The pop-ups learn the ribbon's area and how to give the focus back to the board, the same
    // way the ribbon's own restore_focus does.
    floating_popups_->set_ribbon_area(ribbon_);
    floating_popups_->set_restore_focus([this] { restore_main_canvas_focus(); });
    layout->addWidget(ribbon_);

    board_grid_ = new BoardGrid(central);
    // A stretch factor of 1 against the ribbon's default of 0 gives all the extra height to the
    // board grid.
    layout->addWidget(board_grid_, 1);
    // The Topics view, the time summary and the People view share one board grid. Each view is
    // driven through a host of callbacks built by the window.
    topics_view_ = new TopicsBoardView(board_grid_, make_topics_board_host(), this);
    build_time_summary_view();
    people_view_ = new PeopleBoardView(board_grid_, make_people_board_host(), this);
    // The People board's editing plugs into its view; it shares the window's block edit context
    // and asks its questions through the window's message boxes.
    auto* people_editing = new PeopleInteraction(*people_view_, people_view_);
    people_editing->set_editing_host(make_people_editing_host());
    setCentralWidget(central);

    // Runs after the views exist. It also assigns the dropdowns, the filter field, the auto-save
    // box and the view toggles, which are all filled in by the state application below.
    build_ribbon_sections();
    setup_controller_ = create_setup_controller(*this);
    // Set only once the ribbon sections and the setup controller exist, and before the first state
    // application and drawing.
    layout_built_ = true;

    apply_state_to_widgets();
    draw_roadmap_grid();
    refresh_last_modification_info();
    // A zero-delay shot runs when the event loop next gets control, after the pending layout has
    // sized the ribbon. With the ribbon as context, the call is dropped if the ribbon is gone.
    QTimer::singleShot(0, ribbon_, [ribbon = ribbon_] { ribbon->update_ribbon_scroll_controls(); });
    // Centering waits for the delay so that it works on a board that has been laid out, not on one
    // still being built.
    QTimer::singleShot(CENTER_ON_TODAY_DELAY_MS, this, [this] { center_on_today(); });
    QTimer::singleShot(EXTERNAL_PANE_FIRST_DRAW_DELAY_MS, this, [] {
        // The external pane's first drawing belongs to the external-files subsystem.
    });
}

// Every member except document and dialog_parent is a callback, so the Topics view always sees the
// current state_, lifecycle and editor flag. The document pointer stays valid only as long as
// document_ owns it.
TopicsBoardHost VantrelleApp::make_topics_board_host() {
    TopicsBoardHost host;
    // Returns a reference, so the view reads the live state rather than a copy.
    host.state = [this]() -> const ProjectState& { return state_; };
    host.translate = [this](std::string_view key, const PlaceholderValues& values) {
        return localizer_->translate(key, values);
    };
    host.translate_plural = [this](std::string_view key, std::int64_t count) {
        // The count both chooses the plural form and fills the "count" placeholder. For example, 3
        // gives the plural text with 3 written in it.
        return localizer_->plural(key, count, {{"count", count}});
    };
    host.is_editor_enabled = [this] { return is_editor_enabled(); };
    host.lifecycle = [this]() -> ProjectLifecycle& { return *lifecycle_; };
    host.document = document_.get();
    host.dialog_parent = this;
    return host;
}

void VantrelleApp::restore_main_canvas_focus() {
    // The inline editors take the focus first once they exist; the filter field keeps its own.
    if (board_grid_ != nullptr && (filter_field_ == nullptr || !filter_field_->hasFocus())) {
        board_grid_->canvas(BoardGrid::BOARD)->setFocus();
    }
}

// The edition decides the ribbon. With the editor enabled, the file section has new, open, save,
// auto-save, save as and external files, and the calendar, settings and cleaning sections gain
// their own entries. Without it, the file section has open and the get-editor button. Each section
// is followed by one separator, and the settings separator sits inside its own branch, so two
// separators never meet.
void VantrelleApp::build_ribbon_sections() {
    Ribbon& ribbon = *ribbon_;
    const bool editor = is_editor_enabled();

    QWidget* file = ribbon.create_option_section("file_section");
    if (editor) {
        ribbon.create_ribbon_button(
            file, "new", QStringLiteral("new_file"), [this] { create_new_project_file(); },
            RIBBON_BUTTON_WIDTH);
    }
    ribbon.create_ribbon_button(
        file, "open", QStringLiteral("open_file"), [this] { open_project_file(); },
        RIBBON_BUTTON_WIDTH);
    if (!editor) {
        ribbon.create_ribbon_button(
            file, "get_editor", QStringLiteral("get_editor_icon"),
            [this] { show_get_editor_available_soon(); }, GET_EDITOR_BUTTON_WIDTH);
    }
    if (editor) {
        ribbon.create_ribbon_button(
            file, "save", QStringLiteral("save_file"), [this] { save_current_project(); },
            RIBBON_BUTTON_WIDTH);
        // Built like the view switches, with a little less space before it.
        QWidget* auto_save_row = ribbon.create_check_box_rows(file, 0, AUTO_SAVE_SPACE_BEFORE);
        // The box starts from the lifecycle's auto-save flag and reports every change to
        // toggle_auto_save.
        auto_save_checkbox_ = ribbon.create_view_toggle_checkbox(
            auto_save_row, "auto_save", lifecycle_->auto_save_enabled(),
            [this](bool value) { toggle_auto_save(value); }, true);
        ribbon.create_ribbon_button(
            file, "save_as", QStringLiteral("save_as_file"), [this] { save_project_as(); },
            RIBBON_BUTTON_WIDTH);
        ribbon.create_ribbon_button(
            file, "external_files_button", QStringLiteral("external_files_icon"),
            [this] { open_external_files_window(); }, RIBBON_BUTTON_WIDTH);
    }
    ribbon.create_option_separator();

    QWidget* interface = ribbon.create_option_section("interface_section");
    ribbon.create_ribbon_button(
        interface, "language", QStringLiteral("language"), [this] { open_language_menu(); },
        RIBBON_BUTTON_WIDTH);
    board_mode_dropdown_ = ribbon.create_dropdown(interface, BOARD_MODE_DROPDOWN_CHARACTERS);
    // activated fires only on a user choice, not on programmatic changes. Setting the current item
    // from state therefore does not call set_board_mode back. The mode is passed as the item's
    // text.
    connect(board_mode_dropdown_, &QComboBox::activated, this,
            [this](int index) { set_board_mode(board_mode_dropdown_->itemText(index)); });
    ribbon.create_ribbon_button(
        interface, "info", QStringLiteral("info_icon"), [this] { open_info_menu(); },
        RIBBON_BUTTON_WIDTH);
    ribbon.create_option_separator();

    QWidget* calendar = ribbon.create_option_section("calendar_section");
    if (editor) {
        ribbon.create_ribbon_button(
            calendar, "range", QStringLiteral("range_icon"), [this] { open_range_window(); },
            RIBBON_BUTTON_WIDTH);
    }
    // Same pattern as the board mode: the display mode is chosen by the text of the activated
    // item.
    display_mode_dropdown_ = ribbon.create_dropdown(calendar, DISPLAY_MODE_DROPDOWN_CHARACTERS);
    connect(display_mode_dropdown_, &QComboBox::activated, this,
            [this](int index) { set_display_mode(display_mode_dropdown_->itemText(index)); });
    ribbon.create_ribbon_button(
        calendar, "go_begin", QStringLiteral("go_begin"), [this] { go_to_begin(); },
        RIBBON_BUTTON_WIDTH);
    ribbon.create_ribbon_button(
        calendar, "go_current", QStringLiteral("go_current"), [this] { center_on_today(); },
        RIBBON_BUTTON_WIDTH);
    ribbon.create_ribbon_button(
        calendar, "go_end", QStringLiteral("go_end"), [this] { go_to_end(); }, RIBBON_BUTTON_WIDTH);
    // The line height changes in steps of 4 each way; the two buttons are exact opposites.
    ribbon.create_ribbon_button(
        calendar, "line_reduce", QStringLiteral("line_reduce"), [this] { change_line_height(-4); },
        RIBBON_BUTTON_WIDTH);
    ribbon.create_ribbon_button(
        calendar, "line_increase", QStringLiteral("line_increase"),
        [this] { change_line_height(4); }, RIBBON_BUTTON_WIDTH);
    ribbon.create_option_separator();

    if (editor) {
        QWidget* settings = ribbon.create_option_section("settings_section");
        ribbon.create_ribbon_button(
            settings, "default_team", QStringLiteral("team_tag_icon"),
            [this] { open_default_team_tag_menu(); }, RIBBON_BUTTON_WIDTH);
        ribbon.create_ribbon_button(
            settings, "default_color", QStringLiteral("set_color_icon"),
            [this] { open_default_color_menu(); }, RIBBON_BUTTON_WIDTH);
        ribbon.create_ribbon_button(
            settings, "team_reminders", QStringLiteral("postit"),
            [this] { open_team_reminders_window(); }, RIBBON_BUTTON_WIDTH);
        ribbon.create_ribbon_button(
            settings, "setup", QStringLiteral("setup_icon"), [this] { open_setup_menu(); },
            RIBBON_BUTTON_WIDTH);
        ribbon.create_option_separator();
    }

    QWidget* view = ribbon.create_option_section("view_section");
    filter_field_ = ribbon.create_filter_field(view);
    // Every edit of the filter text goes straight to on_filter_changed.
    filter_field_->set_on_filter_changed([this](const QString& text) { on_filter_changed(text); });
    ribbon.create_ribbon_button(
        view, "visible_team", QStringLiteral("visible_team_icon"),
        [this] { open_visible_team_tag_menu(); }, RIBBON_BUTTON_WIDTH);
    ribbon.create_ribbon_button(
        view, "show_all", QStringLiteral("show_all_icon"), [this] { show_all_lines(); },
        RIBBON_BUTTON_WIDTH);
    QWidget* toggles = ribbon.create_check_box_rows(view, VIEW_TOGGLE_FRAME_WIDTH);
    // The order in this table is the index given to set_view_toggle and the order of
    // view_toggles_: 0 is all dependences, 1 is team tag icons, 2 is links. Each box starts from
    // the matching field of state_.
    const std::pair<const char*, bool> switches[] = {
        {"show_all_dependances", state_.show_all_dependences},
        {"show_team_tag_icon", state_.show_team_tag_icons},
        {"show_links", state_.show_links},
    };
    // The bound of 3 matches the table above; a new switch needs both changed.
    for (int which = 0; which < 3; ++which) {
        view_toggles_.push_back(ribbon.create_view_toggle_checkbox(
            toggles, switches[which].first, switches[which].second,
            [this, which](bool value) { set_view_toggle(which, value); }));
    }

    // The separator is added here, before the section, because the view section ends without one.
    // In the viewer edition the ribbon then ends on the view section.
    if (editor) {
        ribbon.create_option_separator();
        QWidget* cleaning = ribbon.create_option_section("cleaning_section");
        ribbon.create_ribbon_button(
            cleaning, "next_warning", QStringLiteral("next_warning_icon"),
            [this] { focus_next_warning(); }, RIBBON_BUTTON_WIDTH);
        ribbon.create_ribbon_button(
            cleaning, "clear_empty_lines", QStringLiteral("clear_empty_icon"),
            [this] { clear_empty_lines(); }, RIBBON_BUTTON_WIDTH);
        ribbon.create_ribbon_button(
            cleaning, "clear_all", QStringLiteral("clear_all_icon"),
            [this] { confirm_clear_all(); }, RIBBON_BUTTON_WIDTH);
    }
}

}  // namespace vantrelle
