// The window's part in rows and line visibility: the ribbon's line height, team, show-all and
// cleaning commands, and the colors of the buttons that filter.
#include "ui/app/vantrelle_app.h"

#include <QMenu>

#include <algorithm>

#include "core/edit/row_edits.h"
#include "core/edit/row_visibility.h"
#include "core/model/constants.h"
#include "ui/boards/people/people_board_view.h"
#include "ui/boards/topics/row_menus.h"
#include "ui/boards/topics/topics_board_view.h"
#include "ui/boards/topics/topics_row_interaction.h"
#include "ui/ribbon/filter_field.h"
#include "ui/ribbon/ribbon.h"
#include "ui/ribbon/ribbon_button.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

namespace {

// Compares the two lists as sets, so order and duplicates are ignored: tags [A,B] against visible
// [B,A,A] counts as all visible. An empty tag list with an empty visible list also counts as all
// visible.
bool all_teams_visible(const ProjectState& state) {
    const std::set<std::string> all(state.team_tags.begin(), state.team_tags.end());
    const std::set<std::string> visible(state.active.visible_team_tags.begin(),
                                        state.active.visible_team_tags.end());
    return all == visible;
}

}  // namespace

// Only the resting colors are set here. Before the ribbon exists there is nothing to color.
void VantrelleApp::update_line_filter_buttons() {
    if (ribbon_ == nullptr) {
        return;
    }
    const QColor active = qcolor(OPTION_FILTER_ACTIVE_BG);
    // Show-all is highlighted when the project has manual line visibility. On the People board it
    // is also highlighted when that view holds line keys of its own.
    if (RibbonButton* button = ribbon_->button("show_all")) {
        ribbon_->set_ribbon_button_resting_color(
            button, has_manual_line_visibility(state_) ||
                            (active_board_ == people_view_ && has_people_line_keys_visibility())
                        ? active
                        : ribbon_->bar_color());
    }
    // The team button is highlighted as soon as any team is hidden.
    if (RibbonButton* button = ribbon_->button("visible_team")) {
        ribbon_->set_ribbon_button_resting_color(
            button, all_teams_visible(state_) ? ribbon_->bar_color() : active);
    }
}

void VantrelleApp::clear_block_selection_for_filter() {
    // Runs only when blocks are selected. It empties the block selection and passes the current
    // topic rows back, so the row selection survives.
    if (topics_view_ != nullptr && !topics_view_->selected_blocks().empty()) {
        topics_view_->set_selections({}, topics_view_->selected_topic_rows());
    }
}

void VantrelleApp::change_line_height(int delta) {
    if (!lifecycle_->has_project()) {
        return;
    }
    // At either bound the clamped value equals the current one, and the call ends before any
    // editor is closed or any operation is run.
    const int height = std::clamp(state_.line_height + delta, MIN_LINE_HEIGHT, MAX_LINE_HEIGHT);
    if (height == state_.line_height) {
        return;
    }
    close_inline_editors(true);
    // The operation is given the raw delta, not the clamped height.
    const auto operation = [delta](ProjectState& state) {
        return vantrelle::change_line_height(state, delta);
    };
    // A view setting the Reader may change too, without saving.
    if (is_editor_enabled()) {
        // In the editor this is an undoable project edit through the lifecycle. In the Reader it
        // is a view change, whose callback reports changed() as a bool.
        lifecycle_->apply_operation(operation);
    } else {
        document_->apply_view_change(
            [&](ProjectState& state) { return operation(state).changed(); });
    }
    // Runs in both branches, so the board picks up the new height either way.
    apply_board_mode_layout();
}

void VantrelleApp::show_all_lines() {
    // The People board's line keys live in its view, outside the project and its undo steps.
    if (people_view_ != nullptr && active_board_ == people_view_ &&
        has_people_line_keys_visibility()) {
        // These keys are cleared only when the People board is the active one.
        people_view_->set_line_visibility({});
        // The buttons are refreshed here, straight after the view's keys are emptied.
        update_line_filter_buttons();
    }
    const auto operation = [](ProjectState& state) { return vantrelle::show_all_lines(state); };
    // Same split as the line height: an undo step in the editor, a view change in the Reader.
    if (is_editor_enabled()) {
        lifecycle_->apply_operation(operation);
    } else {
        document_->apply_view_change(
            [&](ProjectState& state) { return operation(state).changed(); });
    }
}

void VantrelleApp::clear_empty_lines() {
    // In the Reader this command does nothing.
    if (!is_editor_enabled()) {
        return;
    }
    const EditResult result = lifecycle_->apply_operation(
        [](ProjectState& state) { return vantrelle::clear_empty_lines(state); });
    // Only when something was removed are the topic rows' interaction state and all selections
    // reset.
    if (result.changed() && topics_view_ != nullptr) {
        topics_view_->rows().reset();
        topics_view_->set_selections({}, {});
    }
}

void VantrelleApp::confirm_clear_all() {
    if (!is_editor_enabled()) {
        return;
    }
    // Cancel leaves everything as it was.
    if (!message_boxes_->ask_ok_cancel(this, t("delete_all_title"), t("delete_all_message"))) {
        return;
    }
    if (topics_view_ != nullptr) {
        // The rows are reset before the operation runs, whatever its result.
        topics_view_->rows().reset();
    }
    const EditResult result = lifecycle_->apply_operation(
        [](ProjectState& state) { return vantrelle::clear_all(state); });
    if (result.changed()) {
        if (filter_field_ != nullptr) {
            // The filter text is cleared quietly, and only when the clear-all changed something.
            filter_field_->set_filter_text_quietly({});
        }
        if (topics_view_ != nullptr) {
            topics_view_->set_selections({}, {});
        }
    }
}

// ---- teams ----

void VantrelleApp::set_visible_team_tags(const std::vector<std::string>& teams) {
    // Team visibility is always a view change, never an undo step, even in the editor. Selection
    // and buttons are touched only when it changed.
    const bool changed = document_->apply_view_change(
        [&](ProjectState& state) { return set_visible_teams(state, teams); });
    if (changed) {
        clear_block_selection_for_filter();
        update_line_filter_buttons();
    }
}

void VantrelleApp::set_default_team_tags(const std::vector<std::string>& teams) {
    // Default teams, unlike visible ones, are a project edit with an undo step.
    const EditResult result = lifecycle_->apply_operation(
        [&](ProjectState& state) { return set_default_teams(state, teams); });
    if (result.changed()) {
        update_default_team_button_icon();
    }
}

void VantrelleApp::set_visible_team_tag(const std::string& team, bool enabled) {
    // The current list is copied, every copy of the team is removed, and the team is appended if
    // enabled. For example, visible [A,B] with A enabled gives [B,A], so the order follows the
    // toggling.
    std::vector<std::string> teams = state_.active.visible_team_tags;
    std::erase(teams, team);
    if (enabled) {
        teams.push_back(team);
    }
    set_visible_team_tags(teams);
}

void VantrelleApp::set_default_team_tag(const std::string& team, bool enabled) {
    // Same toggle as for visible tags, applied to the default list.
    std::vector<std::string> teams = state_.default_team_tags;
    std::erase(teams, team);
    if (enabled) {
        teams.push_back(team);
    }
    set_default_team_tags(teams);
}

}  // namespace vantrelle
