// The board modes: switching between the Topics, People and Time Summary boards with the
// drop-down, Tab and the commands of other parts, keeping each board's place, and the key
// dispatch of the whole window. The family copies of the filter, the visible teams, the line
// visibility and the line height are the state's (ProjectState::switch_board_mode); what lives
// here is what only the window knows: scroll positions, the screen, and the timing of redraws.
#include <QApplication>
#include <QLayout>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>

#include "core/app/board_mode_labels.h"
#include "ui/app/main_shortcuts.h"
#include "ui/app/vantrelle_app.h"
#include "ui/board/board_grid.h"
#include "ui/boards/people/people_board_view.h"
#include "ui/boards/people/people_interaction.h"
#include "ui/boards/summary/time_summary_board_view.h"
#include "ui/boards/topics/dependence_picker.h"
#include "ui/boards/topics/topics_board_view.h"
#include "ui/boards/topics/topics_interaction.h"
#include "ui/boards/topics/topics_row_interaction.h"
#include "ui/ribbon/filter_field.h"
#include "ui/ribbon/ribbon.h"

namespace vantrelle {

namespace {

// The extent of the scroll region a scroll bar stands for: what lies before the view, the view
// and what lies after it.
int region_extent(const QScrollBar& bar) {
    return bar.maximum() - bar.minimum() + bar.pageStep();
}

}  // namespace

// ---- switching ----

void VantrelleApp::set_board_mode(const QString& board_or_label) {
    set_board_mode(board_mode_from_label(board_or_label, t("per_people"), t("time_summary")));
}

void VantrelleApp::set_board_mode(BoardMode mode) {
    const BoardMode leaving = state_.board_mode;
    if (mode == leaving) {
        refresh_board_mode_menu();  // the drop-down may show a label the user just chose
        return;
    }
    // An open editor keeps what was typed: the board it belongs to is about to go.
    close_inline_editors(true);

    store_board_mode_view(leaving);
    std::optional<BoardScrollView> stored;
    if (const auto it = board_mode_views_.find(mode); it != board_mode_views_.end()) {
        stored = it->second;
    }
    std::optional<TimelineScreenAnchor> anchor;
    if (board_switch_keeps_anchor(leaving, mode)) {
        anchor = capture_timeline_screen_anchor();
    }
    const int left_width_before = get_left_header_width();

    // A board switch is a view change: saved, no undo step. Its redraw waits for the deferred
    // refresh, so that a burst of switches lays out one board once.
    if (board_grid_ != nullptr) {
        board_grid_->set_relayout_deferred(true);
    }
    bool switched = false;
    try {
        switched = document_->apply_view_change([&](ProjectState& state) {
            if (!state.switch_board_mode(mode)) {
                return false;
            }
            // The widgets take the entered family's values before the board is drawn.
            if (filter_field_ != nullptr) {
                filter_field_->set_filter_text_quietly(to_qstring(state.active.filter_text));
            }
            refresh_board_mode_menu();
            apply_options_bar_theme();
            apply_board_mode_layout();
            return true;
        });
    } catch (...) {
        if (board_grid_ != nullptr) {
            board_grid_->set_relayout_deferred(false);
        }
        throw;
    }
    if (board_grid_ != nullptr) {
        board_grid_->set_relayout_deferred(false);
    }
    if (!switched) {
        refresh_board_mode_menu();
        return;
    }
    // The row selection, a row drag and the topic editor belong to the Topics board shown before;
    // its block selection and block gesture ended when it was deactivated.
    if (topics_view_ != nullptr && leaving == BoardMode::Topics) {
        topics_view_->rows().reset();
        topics_view_->set_selected_topic_rows({});
    }
    if (anchor) {
        precompensate_timeline_for_left_width_change(get_left_header_width() - left_width_before);
    }

    const std::uint64_t token = board_switch_token_.raise();
    QTimer::singleShot(0, this, [this, mode, token, anchor, stored] {
        refresh_board_after_mode_switch(mode, token, anchor, stored);
    });
}

void VantrelleApp::switch_board_mode_by_tab() {
    set_board_mode(board_after_tab(state_.board_mode));
}

void VantrelleApp::store_board_mode_view(BoardMode mode) {
    if (board_grid_ == nullptr) {
        return;
    }
    const QScrollBar& horizontal = *board_grid_->horizontal_scroll_bar();
    const QScrollBar& vertical = *board_grid_->vertical_scroll_bar();
    board_mode_views_[mode] = {
        scroll_fraction(horizontal.value() - horizontal.minimum(), region_extent(horizontal)),
        scroll_fraction(vertical.value() - vertical.minimum(), region_extent(vertical))};
}

std::optional<TimelineScreenAnchor> VantrelleApp::capture_timeline_screen_anchor() const {
    if (board_grid_ == nullptr || !isVisible()) {
        return std::nullopt;
    }
    const QWidget* canvas = board_grid_->canvas(BoardGrid::BOARD);
    TimelineScreenAnchor anchor;
    anchor.screen_x = mapToGlobal(QPoint(width() / 2, 0)).x();
    anchor.timeline_x = board_grid_->horizontal_scroll_bar()->value() +
                        (anchor.screen_x - canvas->mapToGlobal(QPoint(0, 0)).x());
    return anchor;
}

void VantrelleApp::precompensate_timeline_for_left_width_change(int width_change) {
    if (board_grid_ == nullptr || width_change == 0) {
        return;
    }
    // The external pane shares the horizontal scroll bar and follows with it.
    QScrollBar& horizontal = *board_grid_->horizontal_scroll_bar();
    horizontal.setValue(clamp_scroll_left(horizontal.value() + width_change, horizontal.minimum(),
                                          horizontal.minimum() + region_extent(horizontal),
                                          horizontal.pageStep()));
}

void VantrelleApp::restore_timeline_screen_anchor(const TimelineScreenAnchor& anchor) {
    if (board_grid_ == nullptr) {
        return;
    }
    const QWidget* canvas = board_grid_->canvas(BoardGrid::BOARD);
    QScrollBar& horizontal = *board_grid_->horizontal_scroll_bar();
    const int left = anchored_scroll_left(anchor, canvas->mapToGlobal(QPoint(0, 0)).x());
    horizontal.setValue(clamp_scroll_left(left, horizontal.minimum(),
                                          horizontal.minimum() + region_extent(horizontal),
                                          horizontal.pageStep()));
}

void VantrelleApp::refresh_board_after_mode_switch(BoardMode mode, std::uint64_t token,
                                                   std::optional<TimelineScreenAnchor> anchor,
                                                   std::optional<BoardScrollView> stored) {
    if (state_.board_mode != mode || !board_switch_token_.is_newest(token) ||
        board_grid_ == nullptr) {
        return;  // a later switch (or a load) owns the board now
    }
    ++board_refreshes_after_switch_;
    draw_roadmap_grid();
    // The board may have resized its fixed columns while laying out; the anchor needs the
    // canvas where it now is, not where the pending layout request would put it.
    if (QLayout* layout = board_grid_->layout()) {
        layout->activate();
    }
    QScrollBar& horizontal = *board_grid_->horizontal_scroll_bar();
    QScrollBar& vertical = *board_grid_->vertical_scroll_bar();
    if (stored) {
        horizontal.setValue(horizontal.minimum() +
                            scroll_position(stored->x, region_extent(horizontal)));
        vertical.setValue(vertical.minimum() + scroll_position(stored->y, region_extent(vertical)));
    } else if (anchor) {
        restore_timeline_screen_anchor(*anchor);
    } else if (mode == BoardMode::TimeSummary) {
        horizontal.setValue(horizontal.minimum());
    }
}

// ---- the board of each mode ----

BoardView* VantrelleApp::board_view_for(BoardMode mode) const {
    switch (mode) {
        case BoardMode::Topics:
            return topics_view_;
        case BoardMode::TimeSummary:
            return time_summary_view_;
        case BoardMode::People:
            return people_view_;
    }
    return nullptr;
}

void VantrelleApp::show_board_of_mode() {
    BoardView* next = board_view_for(state_.board_mode);
    if (next == active_board_) {
        return;
    }
    if (active_board_ != nullptr) {
        active_board_->deactivate();
    }
    active_board_ = next;
    if (board_grid_ != nullptr) {
        board_grid_->set_active_board(next);
    }
    if (next != nullptr) {
        next->activate();
    }
}

void VantrelleApp::apply_board_mode_layout() {
    show_board_of_mode();
    if (board_grid_ != nullptr) {
        board_grid_->set_action_column_visible(state_.board_mode != BoardMode::TimeSummary);
    }
    if (ribbon_ != nullptr) {
        if (RibbonButton* button = ribbon_->button("default_team")) {
            ribbon_->set_ribbon_button_disabled(button, state_.is_people_family());
        }
    }
}

// ---- the keys ----

void VantrelleApp::install_main_window_shortcut_bindtags() {
    MainShortcutCommands commands;
    commands.editor_enabled = [this] { return is_editor_enabled(); };
    commands.gesture_in_progress = [this] { return gesture_in_progress(); };
    commands.inline_editor_open = [this] { return is_inline_editor_open(); };
    commands.delete_blocks = [this] { return delete_selected_blocks(); };
    commands.copy_blocks = [this] { return copy_selected_blocks(); };
    commands.paste_blocks = [this] { return paste_copied_blocks(); };
    commands.undo = [this] {
        undo_last_action();
        return true;
    };
    commands.change_line_height = [this](int delta) { change_line_height(delta); };
    commands.find_selected_block = [this] { return find_selected_block_in_mode(); };
    commands.switch_board = [this] { switch_board_mode_by_tab(); };
    commands.cancel_dependence_picking = [this] { return cancel_dependence_picking(); };
    main_shortcuts_ = new MainShortcuts(this, std::move(commands), this);
    main_shortcuts_->install();
}

bool VantrelleApp::gesture_in_progress() const {
    return active_board_ != nullptr && active_board_->gesture_in_progress();
}

bool VantrelleApp::is_inline_editor_open() const {
    return is_block_text_editor_open() ||
           (people_interaction() != nullptr && people_interaction()->block_editor() != nullptr) ||
           (topics_view_ != nullptr && topics_view_->rows().topic_editor() != nullptr);
}

bool VantrelleApp::find_selected_block_in_mode() {
    if (active_board_ == nullptr) {
        return false;
    }
    const std::set<std::int64_t> selected = active_board_->selected_block_ids();
    if (selected.size() != 1) {
        return false;
    }
    if (find_block_handler_) {
        find_block_handler_(*selected.begin());
    }
    return true;
}

bool VantrelleApp::cancel_dependence_picking() {
    DependencePicker* shown = nullptr;
    if (topics_view_ != nullptr && active_board_ == topics_view_) {
        shown = &topics_view_->dependence_picker();
    } else if (people_view_ != nullptr && active_board_ == people_view_) {
        shown = &people_view_->dependence_picker();
    }
    if (shown == nullptr) {
        return false;
    }
    DependencePicker& picker = *shown;
    if (!picker.is_active() || (picker.type_menu() != nullptr && picker.type_menu()->isVisible())) {
        return false;  // an open type menu closes itself; the picking goes on
    }
    picker.cancel_dependence_picker();
    return true;
}

}  // namespace vantrelle
