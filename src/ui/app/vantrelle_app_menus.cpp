// The window's part in the block menu, the empty-cell menu and the block pop-ups: it gathers
// what the menus show from the core's rules, runs the chosen operation on the edit road, and
// keeps at most one floating pop-up open. Rules live in core/edit/block_menu_*.
#include "ui/app/vantrelle_app.h"

#include <QCursor>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <set>

#include "core/edit/block_edits.h"
#include "core/edit/block_menu_edits.h"
#include "core/edit/block_menu_entries.h"
#include "core/edit/block_menu_links.h"
#include "core/edit/dependency_edits.h"
#include "core/edit/people_edits.h"
#include "core/edit/row_visibility.h"
#include "ui/app/floating_popups.h"
#include "ui/boards/block_menus/color_palette_popup.h"
#include "ui/boards/block_menus/team_tag_popup.h"
#include "ui/boards/people/people_board_view.h"
#include "ui/boards/people/people_interaction.h"
#include "ui/boards/people/people_menus.h"
#include "ui/boards/topics/dependence_picker.h"
#include "ui/boards/topics/topics_board_view.h"
#include "ui/boards/topics/topics_interaction.h"
#include "ui/boards/topics/topics_row_interaction.h"
#include "ui/ribbon/ribbon.h"
#include "ui/ribbon/ribbon_button.h"

namespace vantrelle {

namespace {

// Lists the teams in the order of state.team_tags, each with its chip color. A team with no entry
// in team_colors, or with a color string that does not parse, gets the same fixed fallback color.
std::vector<TeamTagPopup::Team> popup_teams(const ProjectState& state) {
    std::vector<TeamTagPopup::Team> teams;
    for (const std::string& team : state.team_tags) {
        const auto color = state.team_colors.find(team);
        QColor chip = color != state.team_colors.end()
                          ? QColor::fromString(QString::fromStdString(color->second))
                          : QColor();
        if (!chip.isValid()) {
            chip = QColor::fromString(QStringLiteral("#8a6f9f"));
        }
        teams.push_back({team, chip});
    }
    return teams;
}

// Joins the texts with ", " between them. For example, {"A", "B"} becomes "A, B", and an empty
// list gives an empty string.
std::string join_texts(const std::vector<std::string>& texts) {
    std::string out;
    for (const auto& text : texts) {
        out += (out.empty() ? "" : ", ") + text;
    }
    return out;
}

}  // namespace

// The menus and pop-ups act on the selection of the board that is shown, as it is when they are
// used; ids whose block has gone (an undo meanwhile) are left out.
std::vector<std::int64_t> VantrelleApp::selected_block_ids() const {
    // Only the board that is active counts. With neither view active, the result is empty.
    const std::set<std::int64_t>* selected = nullptr;
    if (topics_view_ != nullptr && active_board_ == topics_view_) {
        selected = &topics_view_->selected_blocks();
    } else if (people_view_ != nullptr && active_board_ == people_view_) {
        selected = &people_view_->selected_blocks();
    }
    if (selected == nullptr) {
        return {};
    }
    std::vector<std::int64_t> ids;
    // Walks state_.blocks, so the ids come out in the order of the blocks in the state, not the
    // order of selection.
    for (const Block& block : state_.blocks) {
        if (selected->contains(block.id)) {
            ids.push_back(block.id);
        }
    }
    return ids;
}

// The ids become a set, so duplicates collapse. On Topics, the selected topic rows are kept as
// they are.
void VantrelleApp::select_blocks_on_active_board(const std::vector<std::int64_t>& ids) {
    if (people_view_ != nullptr && active_board_ == people_view_) {
        people_view_->set_selected_blocks({ids.begin(), ids.end()});
    } else if (topics_view_ != nullptr && active_board_ == topics_view_) {
        topics_view_->set_selections({ids.begin(), ids.end()}, topics_view_->selected_topic_rows());
    }
}

void VantrelleApp::show_floating_popup(QWidget* popup) {
    // Closes any ribbon pop-up before registering the new one, so a ribbon pop-up and a floating
    // pop-up are not open together.
    if (ribbon_ != nullptr) {
        ribbon_->close_active_ribbon_popup();
    }
    floating_popups_->register_floating_popup(popup);
}

// Builds the callbacks shared by the block menus of both boards. The click position is captured by
// value so that the pop-ups opened later appear where the menu was opened.
BlockMenuCommands VantrelleApp::make_block_menu_commands(QPoint global) {
    BlockMenuCommands commands;
    // The core menu rules take std::string, so the translated QString is converted here.
    commands.translate = [this](std::string_view key) { return t(key).toStdString(); };
    commands.translate_plural = [this](std::string_view key, std::int64_t count) {
        return tp(key, count, {{"count", count}}).toStdString();
    };
    commands.open_team_tags = [this, global] { open_selected_blocks_team_tag_popup(global); };
    commands.open_color = [this, global] { open_selected_blocks_color_popup(global); };
    commands.open_link = [this, global] {
        // When the application is next idle: the menu has let go of the pointer and keyboard.
        QTimer::singleShot(0, this, [this, global] { open_selected_blocks_link_popup(global); });
    };
    // find_in_board stays empty until find-block lands: the entry shows, greyed.
    commands.set_dependence_type = [this](DependenceType type) {
        // The selection is read when the entry is chosen, not when the menu was built.
        const auto ids_now = selected_block_ids();
        const EditResult result = lifecycle_->apply_operation([&](ProjectState& state) {
            return set_selected_dependence_type(state, ids_now, type);
        });
        // A non-empty notice from the core is its key, and it is translated only for the message
        // box.
        if (!result.notice.empty()) {
            message_boxes_->show_information(this, t("dependence_type"), t(result.notice));
        }
    };
    commands.break_dependences = [this] {
        const auto ids_now = selected_block_ids();
        lifecycle_->apply_operation(
            [&](ProjectState& state) { return break_selected_dependences(state, ids_now); });
    };
    // A test or a later board may put its own People entries in; otherwise the window's.
    const PeopleMenuExtension& set = people_menu_extension_;
    // If any one callback is set, the injected extension replaces the window's entirely. The
    // callbacks it leaves empty stay empty.
    const bool any_set = set.create_assign_to_menu || set.set_not_available ||
                         set.extend_to_begin || set.extend_to_end || set.set_available ||
                         set.unclone;
    commands.people = any_set ? set : make_people_menu_extension();
    return commands;
}

// The People entries act on the selection of the board shown (the block menu offers assign to,
// the absences and unclone on both boards; set not available only on the People board).
PeopleMenuExtension VantrelleApp::make_people_menu_extension() {
    PeopleMenuExtension people;
    // The shared helper reads the current selection and runs one edit on it as a single operation.
    // Each People entry below only supplies the edit.
    const auto on_selection = [this](auto edit) {
        const auto ids = selected_block_ids();
        lifecycle_->apply_operation([&](ProjectState& state) { return edit(state, ids); });
    };
    // The submenu is built from the state and selection at the time the menu opens. Its assign and
    // unassign actions read the selection again when they are chosen.
    people.create_assign_to_menu = [this, on_selection](QMenu* parent) -> QMenu* {
        const PeopleTranslate translate = [this](const char* key) { return t(key); };
        AssignToActions actions;
        actions.assign = [on_selection](const std::string& team, std::int64_t dev) {
            on_selection([&](ProjectState& state, const std::vector<std::int64_t>& ids) {
                return assign_blocks_to_dev(state, ids, team, dev);
            });
        };
        actions.unassign = [on_selection] {
            on_selection([](ProjectState& state, const std::vector<std::int64_t>& ids) {
                return unassign_blocks(state, ids);
            });
        };
        return add_assign_to_menu(*parent, state_, selected_block_ids(), translate,
                                  std::move(actions));
    };
    people.set_not_available = [on_selection] {
        on_selection([](ProjectState& state, const std::vector<std::int64_t>& ids) {
            return set_blocks_not_available(state, ids);
        });
    };
    people.extend_to_begin = [on_selection] {
        on_selection([](ProjectState& state, const std::vector<std::int64_t>& ids) {
            // false extends the absence towards the beginning and true towards the end, matching
            // the entry names.
            return extend_not_available(state, ids, false);
        });
    };
    people.extend_to_end = [on_selection] {
        on_selection([](ProjectState& state, const std::vector<std::int64_t>& ids) {
            return extend_not_available(state, ids, true);
        });
    };
    people.set_available = [on_selection] {
        on_selection([](ProjectState& state, const std::vector<std::int64_t>& ids) {
            return clear_not_available(state, ids);
        });
    };
    people.unclone = [this] {
        const auto ids = selected_block_ids();
        // The team of the drawing right-clicked; on the Topics board the block's last team.
        std::optional<std::string> team;
        // An empty team tag becomes nullopt, so the core picks the team itself.
        if (!block_menu_context_.people_team_tag.empty()) {
            team = block_menu_context_.people_team_tag;
        }
        std::vector<std::int64_t> selection;
        const EditResult result = lifecycle_->apply_operation(
            [&](ProjectState& state) { return unclone_blocks(state, ids, team, &selection); });
        // The selection changes to the blocks that unclone reports, and only when the edit changed
        // something.
        if (result.changed()) {
            select_blocks_on_active_board(selection);
        }
    };
    return people;
}

// ---- the block menu ----

void VantrelleApp::open_block_context_menu(std::int64_t block_id, QPoint global) {
    // Nothing opens without a Topics view or a project, or when the clicked block no longer
    // exists.
    if (topics_view_ == nullptr || !lifecycle_->has_project()) {
        return;
    }
    const auto index = std::find_if(state_.blocks.begin(), state_.blocks.end(),
                                    [&](const Block& block) { return block.id == block_id; });
    if (index == state_.blocks.end()) {
        return;
    }
    // Topics: the block's roadmap row; the People fields are the People board's to set.
    block_menu_context_ = BlockMenuContext{};
    // The block's row and its last team tag stand in for the line and team under the pointer.
    block_menu_context_.line_row_index = index->row;
    if (!index->team_tags.empty()) {
        block_menu_context_.people_team_tag = index->team_tags.back();
    }

    const std::vector<std::int64_t> ids = selected_block_ids();
    const auto& topic_rows = topics_view_->selected_topic_rows();
    // Works out the Topics lines that isolate and hide act on, from the selected blocks, the
    // selected topic rows and the clicked block's row. The menu is told how many there are, for
    // its plural labels.
    const std::vector<int> targets = get_block_menu_topic_line_targets(
        state_, ids, {topic_rows.begin(), topic_rows.end()}, index->row);
    BlockMenuInputs inputs;
    inputs.editor_enabled = is_editor_enabled();
    inputs.selected_ids = ids;
    inputs.line_target_count = static_cast<int>(targets.size());
    inputs.manual_line_visibility = has_manual_line_visibility(state_);

    BlockMenuCommands commands = make_block_menu_commands(global);
    // The Topics board replaces the shared line commands and the picker with its own. These
    // capture targets by value as they were when the menu opened.
    commands.start_dependence_picker = [this] {
        // Any gesture in progress is dropped before the dependence picker starts.
        topics_view_->interaction().drop_gesture();
        const auto ids_now = selected_block_ids();
        topics_view_->dependence_picker().start_dependence_picker({ids_now.begin(), ids_now.end()});
    };
    commands.isolate_lines = [this, targets] {
        topics_view_->rows().isolate_rows(targets);
        update_line_filter_buttons();
    };
    commands.hide_lines = [this, targets] {
        topics_view_->rows().hide_rows(targets);
        update_line_filter_buttons();
    };
    commands.show_all_lines = [this] {
        topics_view_->rows().show_all_lines();
        update_line_filter_buttons();
    };

    // Only one block menu exists at a time: the earlier one is closed before block_menu_ is
    // replaced.
    if (block_menu_) {
        block_menu_->close();
    }
    block_menu_ = build_block_menu(this, get_block_menu_entries(state_, inputs), commands);
    block_menu_->popup(global);
}

// ---- the empty-cell menu ----

void VantrelleApp::open_empty_cell_context_menu(const BoardHit& hit, QPoint global) {
    // Both a negative row and a row past the end mean no menu. A group row opens its line menu
    // instead of the cell menu.
    if (topics_view_ == nullptr || !lifecycle_->has_project() || hit.row < 0 ||
        hit.row >= static_cast<int>(state_.rows.size())) {
        return;
    }
    const int row = hit.row;
    if (state_.rows[static_cast<std::size_t>(row)].is_group) {
        topics_view_->rows().open_line_menu(row, global);
        return;
    }
    EmptyCellMenuEntries entries;
    // Reminder entries need the editor, a date under the pointer and a team for which the core
    // offers Topics reminders.
    if (is_editor_enabled() && hit.date) {
        if (const auto team = get_topics_reminder_team(state_)) {
            entries.reminders = get_offered_team_reminders(state_, *team);
            entries.reminders_label = t("team_reminders");
            const QDate day = *hit.date;
            entries.use_reminder = [this, row, day](int index) {
                create_block_from_team_reminder(row, day, index);
            };
        }
    }
    const auto& topic_rows = topics_view_->selected_topic_rows();
    // For example, if the selected rows are {2, 5}, a click on row 5 targets {2, 5}, while a click
    // on row 7 targets only {7}.
    const std::vector<int> targets = topic_rows.contains(row)
                                         ? std::vector<int>(topic_rows.begin(), topic_rows.end())
                                         : std::vector<int>{row};
    const auto count = static_cast<std::int64_t>(targets.size());
    entries.lines.isolate = tp("isolate_line", count, {{"count", count}});
    entries.lines.hide = tp("hide_line", count, {{"count", count}});
    entries.lines.show_all = t("show_all");
    // Show all is enabled only while some manual line visibility is set.
    entries.lines.show_all_enabled = has_manual_line_visibility(state_);
    entries.lines.on_isolate = [this, targets] {
        topics_view_->rows().isolate_rows(targets);
        update_line_filter_buttons();
    };
    entries.lines.on_hide = [this, targets] {
        topics_view_->rows().hide_rows(targets);
        update_line_filter_buttons();
    };
    entries.lines.on_show_all = [this] {
        topics_view_->rows().show_all_lines();
        update_line_filter_buttons();
    };
    if (empty_cell_menu_) {
        empty_cell_menu_->close();
    }
    empty_cell_menu_ = build_empty_cell_menu(this, entries);
    empty_cell_menu_->popup(global);
}

bool VantrelleApp::create_block_from_team_reminder(int row, const QDate& day, int reminder_index) {
    // Checks the editor and the team again, since the menu entry can be chosen after the state has
    // changed. It returns true only when a block was made.
    if (!is_editor_enabled() || topics_view_ == nullptr) {
        return false;
    }
    const auto team = get_topics_reminder_team(state_);
    if (!team) {
        return false;
    }
    std::int64_t made = 0;
    const EditResult result = lifecycle_->apply_operation([&](ProjectState& state) {
        // The place is the Topics row with no People line. made receives the id of the new block.
        return vantrelle::create_block_from_team_reminder(state, ReminderPlace{row, {}}, *team,
                                                          reminder_index, day, {}, &made);
    });
    // When the default teams are hidden, the block is not made. The message lists the default
    // teams, for example "A, B".
    if (result.reason == HIDDEN_DEFAULT_TEAMS_REASON) {
        message_boxes_->show_information(
            this, t("hidden_team_title"),
            t(HIDDEN_DEFAULT_TEAMS_REASON,
              {{"teams", QString::fromStdString(join_texts(state_.default_team_tags))}}));
        return false;
    }
    if (!result.changed()) {
        return false;
    }
    // Selects only the new block and keeps the selected topic rows.
    topics_view_->set_selections({made}, topics_view_->selected_topic_rows());
    return true;
}

// ---- the People board's menus ----

namespace {

// What isolate and hide act on from a People line: the selected lines when the clicked line is
// one of them, else the clicked line.
std::vector<PeopleRowKey> people_line_targets(const std::set<PeopleRowKey>& selected,
                                              const PeopleRowKey& clicked) {
    // For example, with lines {a, b} selected, a click on b targets {a, b}, while a click on c
    // targets only {c}.
    if (selected.contains(clicked)) {
        return {selected.begin(), selected.end()};
    }
    return {clicked};
}

// From a block without a line under the pointer: the lines the selected blocks stand on, one
// per team tag (its dev and line as stored; none reads as the unassigned line 0).
std::vector<PeopleRowKey> selected_block_lines(const ProjectState& state,
                                               const std::vector<std::int64_t>& ids) {
    std::set<PeopleRowKey> keys;
    for (const Block& block : state.blocks) {
        if (std::find(ids.begin(), ids.end(), block.id) == ids.end()) {
            continue;
        }
        for (const std::string& team : block.team_tags) {
            const auto stored = block.people_assignments.find(team);
            const std::int64_t line =
                stored != block.people_assignments.end() ? stored->second.line_index : 0;
            keys.insert({team, get_block_people_dev_index(state, block, team), line});
        }
    }
    return {keys.begin(), keys.end()};
}

}  // namespace

// Covers only the People board's own key-based visibility; the row-index visibility of the state
// is checked apart.
bool VantrelleApp::has_people_line_keys_visibility() const {
    if (people_view_ == nullptr) {
        return false;
    }
    const PeopleLineVisibility& keys = people_view_->line_visibility();
    return !keys.hidden.empty() || keys.isolated.has_value();
}

void VantrelleApp::forget_people_line_keys() {
    if (has_people_line_keys_visibility()) {
        people_view_->set_line_visibility({});
    }
}

void VantrelleApp::isolate_people_lines(const std::vector<PeopleRowKey>& keys) {
    if (people_view_ == nullptr || keys.empty()) {
        return;
    }
    // The board's row-index sets give way to the keys, as one step of their own.
    if (has_manual_line_visibility(state_)) {
        show_all_lines();
    }
    PeopleLineVisibility visibility;
    // A new visibility object is set, so any hidden keys from before are dropped. Hide, by
    // contrast, adds to what is already there.
    visibility.isolated = std::set<PeopleRowKey>(keys.begin(), keys.end());
    people_view_->set_line_visibility(std::move(visibility));
    update_line_filter_buttons();
}

void VantrelleApp::hide_people_lines(const std::vector<PeopleRowKey>& keys) {
    if (people_view_ == nullptr || keys.empty()) {
        return;
    }
    // Starts from the current visibility, so lines hidden earlier stay hidden and an isolation
    // stays in place. The block selection is cleared before the new visibility is set.
    PeopleLineVisibility visibility = people_view_->line_visibility();
    visibility.hidden.insert(keys.begin(), keys.end());
    people_view_->set_selected_blocks({});
    people_view_->set_line_visibility(std::move(visibility));
    update_line_filter_buttons();
}

void VantrelleApp::open_people_block_context_menu(const PeopleHit& hit, QPoint global) {
    if (people_view_ == nullptr || !lifecycle_->has_project() || !hit.block) {
        return;
    }
    const std::int64_t block_id = hit.block->block.block_id;
    if (std::none_of(state_.blocks.begin(), state_.blocks.end(),
                     [&](const Block& block) { return block.id == block_id; })) {
        return;
    }
    // The fields come from the hit: the team of the drawing, its line key and its People row.
    // unclone and the core rules read them later.
    block_menu_context_ = BlockMenuContext{};
    block_menu_context_.people_team_tag = hit.block->team_tag;
    block_menu_context_.people_row_key = hit.row_key;
    block_menu_context_.line_row_index = hit.people_row;

    const std::vector<std::int64_t> ids = selected_block_ids();
    // With a line under the pointer, the targets are that line or the selected lines. Without one,
    // they are the lines that the selected blocks stand on.
    const std::vector<PeopleRowKey> targets =
        hit.row_key ? people_line_targets(people_view_->selected_rows(), *hit.row_key)
                    : selected_block_lines(state_, ids);
    BlockMenuInputs inputs;
    inputs.editor_enabled = is_editor_enabled();
    inputs.selected_ids = ids;
    inputs.line_target_count = static_cast<int>(targets.size());
    // Either kind of manual visibility, by row index or by line key, enables show all.
    inputs.manual_line_visibility =
        has_manual_line_visibility(state_) || has_people_line_keys_visibility();

    BlockMenuCommands commands = make_block_menu_commands(global);
    commands.start_dependence_picker = [this] {
        // Any People edit in progress is cancelled before the picker starts.
        if (PeopleInteraction* editing = people_interaction()) {
            editing->cancel();
        }
        const auto ids_now = selected_block_ids();
        people_view_->dependence_picker().start_dependence_picker({ids_now.begin(), ids_now.end()});
    };
    commands.isolate_lines = [this, targets] { isolate_people_lines(targets); };
    commands.hide_lines = [this, targets] { hide_people_lines(targets); };
    commands.show_all_lines = [this] { show_all_lines(); };

    if (block_menu_) {
        block_menu_->close();
    }
    block_menu_ = build_block_menu(this, get_block_menu_entries(state_, inputs), commands);
    block_menu_->popup(global);
}

void VantrelleApp::open_people_empty_cell_context_menu(const PeopleHit& hit, QPoint global) {
    if (people_view_ == nullptr || !lifecycle_->has_project() || !hit.row_key) {
        return;
    }
    const PeopleRowKey line = *hit.row_key;
    // A right-click on a line outside a non-empty line selection clears that selection. A click
    // inside it keeps the selection, so the targets below are all the selected lines.
    if (!people_view_->selected_rows().contains(line) && !people_view_->selected_rows().empty()) {
        people_view_->set_selected_rows({});
    }
    EmptyCellMenuEntries entries;
    // The clicked day: in weeks, the day within the week column by horizontal position.
    const std::optional<QDate> day =
        people_view_->timeline().get_date_from_x(static_cast<int>(hit.point.x()));
    // A line whose team is no longer among the project's teams gets no reminder entries.
    const bool current_team = std::find(state_.team_tags.begin(), state_.team_tags.end(),
                                        line.team_tag) != state_.team_tags.end();
    if (is_editor_enabled() && day && current_team) {
        entries.reminders = get_offered_team_reminders(state_, line.team_tag);
        entries.reminders_label = t("team_reminders");
        // The day is captured as a value, so the entry works even after the optional has gone.
        entries.use_reminder = [this, line, day = *day](int index) {
            create_people_block_from_team_reminder(line, day, index);
        };
    }
    const std::vector<PeopleRowKey> targets =
        people_line_targets(people_view_->selected_rows(), line);
    const auto count = static_cast<std::int64_t>(targets.size());
    entries.lines.isolate = tp("isolate_line", count, {{"count", count}});
    entries.lines.hide = tp("hide_line", count, {{"count", count}});
    entries.lines.show_all = t("show_all");
    entries.lines.show_all_enabled =
        has_manual_line_visibility(state_) || has_people_line_keys_visibility();
    entries.lines.on_isolate = [this, targets] { isolate_people_lines(targets); };
    entries.lines.on_hide = [this, targets] { hide_people_lines(targets); };
    entries.lines.on_show_all = [this] { show_all_lines(); };
    if (empty_cell_menu_) {
        empty_cell_menu_->close();
    }
    empty_cell_menu_ = build_empty_cell_menu(this, entries);
    empty_cell_menu_->popup(global);
}

bool VantrelleApp::create_people_block_from_team_reminder(const PeopleRowKey& line,
                                                          const QDate& day, int reminder_index) {
    if (!is_editor_enabled() || people_view_ == nullptr) {
        return false;
    }
    std::int64_t made = 0;
    // Linked files place no ghost blocks yet; their slots join here when they do.
    const EditResult result = lifecycle_->apply_operation([&](ProjectState& state) {
        // A row of -1 together with the line key places the block by its People line, not by a
        // Topics row.
        return vantrelle::create_block_from_team_reminder(
            state, ReminderPlace{-1, line}, line.team_tag, reminder_index, day, {}, &made);
    });
    if (!result.changed()) {
        return false;
    }
    people_view_->set_selected_blocks({made});
    return true;
}

// ---- links ----

void VantrelleApp::open_rendered_block_link(std::int64_t block_id) {
    const auto block = std::find_if(state_.blocks.begin(), state_.blocks.end(),
                                    [&](const Block& b) { return b.id == block_id; });
    if (block != state_.blocks.end()) {
        // Does nothing when the block no longer exists.
        open_user_requested_url(block->link, url_opener_);
    }
}

bool VantrelleApp::set_selected_blocks_link(const QString& text) {
    // The ids are read before the operation, so the link goes to the selection as it is when the
    // popup confirms.
    const auto ids = selected_block_ids();
    const std::string typed = text.toStdString();
    const EditResult result = lifecycle_->apply_operation([&](ProjectState& state) {
        return vantrelle::set_selected_blocks_link(state, ids, typed);
    });
    // Only the invalid-link reason returns false, after an error box. Any other outcome, including
    // no change, returns true.
    if (result.reason == INVALID_LINK_REASON) {
        message_boxes_->show_error(this, t("invalid_link_title"), t("invalid_link_message"));
        return false;
    }
    return true;
}

void VantrelleApp::open_selected_blocks_link_popup(QPoint global) {
    if (!is_editor_enabled() || selected_block_ids().empty()) {
        return;
    }
    // The popup starts with the link common to the selection, as the core gives it.
    const QString common =
        QString::fromStdString(get_selection_common_link(state_, selected_block_ids()));
    auto* popup = new LinkPopup(this, common, {t("ok"), t("cancel")}, [this](const QString& text) {
        return set_selected_blocks_link(text);
    });
    link_popup_ = popup;
    show_floating_popup(popup);
    popup->show_at(global);
}

// ---- team tags ----

void VantrelleApp::open_selected_blocks_team_tag_popup(QPoint global) {
    if (!is_editor_enabled() || selected_block_ids().empty()) {
        return;
    }
    TeamTagPopup::Commands commands;
    // The marks are worked out again from the current selection every time the popup asks for
    // them.
    commands.marks = [this] { return get_selected_team_tag_states(state_, selected_block_ids()); };
    commands.toggle = [this](const std::string& team) {
        const auto ids = selected_block_ids();
        lifecycle_->apply_operation(
            [&](ProjectState& state) { return toggle_selected_blocks_team_tag(state, ids, team); });
    };
    commands.clear = [this] {
        const auto ids = selected_block_ids();
        lifecycle_->apply_operation(
            [&](ProjectState& state) { return set_selected_blocks_team_tags(state, ids, {}); });
    };
    commands.select_all = [this] {
        const auto ids = selected_block_ids();
        lifecycle_->apply_operation([&](ProjectState& state) {
            // Select all uses the team list of the state passed to the operation.
            return set_selected_blocks_team_tags(state, ids, state.team_tags);
        });
    };
    auto* popup = new TeamTagPopup(this, popup_teams(state_),
                                   {t("team_tag"), t("deselect_all"), t("select_all"), t("ok")},
                                   std::move(commands));
    team_tag_popup_ = popup;
    show_floating_popup(popup);
    popup->show_at(global);
}

void VantrelleApp::open_default_team_tag_menu() {
    // The default teams cannot be set from the People board.
    if (!is_editor_enabled() || state_.board_mode == BoardMode::People) {
        return;
    }
    TeamTagPopup::Commands commands;
    // Only the first field of the states is filled: the teams in the default list are marked and
    // nothing else.
    commands.marks = [this] { return TeamTagStates{state_.default_team_tags, {}}; };
    commands.toggle = [this](const std::string& team) {
        const bool checked =
            std::find(state_.default_team_tags.begin(), state_.default_team_tags.end(), team) !=
            state_.default_team_tags.end();
        // The toggle flips the team: present means remove, absent means add.
        set_default_team_tag(team, !checked);
    };
    commands.clear = [this] { set_default_team_tags({}); };
    commands.select_all = [this] { set_default_team_tags(state_.team_tags); };
    open_ribbon_team_tag_popup("default_team", {}, std::move(commands));
}

// Several teams can be switched in one visit: each click applies at once and the pop-up stays
// until OK or a press elsewhere. The button keeps its pressed look while it is open and rests in
// the filter color afterwards while some team is hidden.
void VantrelleApp::open_visible_team_tag_menu() {
    TeamTagPopup::Commands commands;
    commands.marks = [this] { return TeamTagStates{state_.active.visible_team_tags, {}}; };
    commands.toggle = [this](const std::string& team) {
        const auto& visible = state_.active.visible_team_tags;
        // true is passed when the team is not yet visible, which shows it; otherwise the team is
        // hidden.
        set_visible_team_tag(team, std::find(visible.begin(), visible.end(), team) == visible.end());
    };
    commands.clear = [this] { set_visible_team_tags({}); };
    commands.select_all = [this] { set_visible_team_tags(state_.team_tags); };
    open_ribbon_team_tag_popup("visible_team", t("visible_team"), std::move(commands));
}

void VantrelleApp::open_ribbon_team_tag_popup(std::string_view button_name, const QString& title,
                                              TeamTagPopup::Commands commands) {
    // Opening a ribbon team popup first closes any team popup and then the active floating popup.
    if (team_tag_popup_) {
        team_tag_popup_->close();
    }
    auto* popup =
        new TeamTagPopup(this, popup_teams(state_),
                         {title, t("deselect_all"), t("select_all"), t("ok")}, std::move(commands));
    team_tag_popup_ = popup;
    RibbonButton* button = ribbon_ != nullptr ? ribbon_->button(button_name) : nullptr;
    floating_popups_->close_active_floating_popup(nullptr, false);
    // If the ribbon button exists, the popup is tied to it and placed under the ribbon after
    // adjustSize gives it its size. Otherwise it opens at the pointer.
    if (button != nullptr) {
        ribbon_->register_ribbon_popup(popup, button);
        popup->adjustSize();
        ribbon_->position_popup_below_ribbon(popup, button);
        popup->show();
    } else {
        popup->show_at(QCursor::pos());
    }
}

// ---- colors ----

void VantrelleApp::open_selected_blocks_color_popup(QPoint global) {
    if (!is_editor_enabled() || selected_block_ids().empty()) {
        return;
    }
    ColorPalettePopup::Options options;
    options.action_label = t("same_as_team");
    options.cancel_label = t("cancel");
    const auto apply = [this](const std::string& color) {
        const auto ids = selected_block_ids();
        lifecycle_->apply_operation(
            [&](ProjectState& state) { return set_selected_blocks_color(state, ids, color); });
    };
    auto* popup =
        new ColorPalettePopup(this, options, apply, [apply] { apply(SAME_AS_TEAM_COLOR); });
    color_popup_ = popup;
    show_floating_popup(popup);
    popup->show_at(global);
}

void VantrelleApp::open_default_color_menu() {
    if (!is_editor_enabled() || !lifecycle_->has_project()) {
        return;
    }
    // The team mode is the exact string "team". Only outside that mode does the popup mark the
    // stored default color as current.
    const bool team_mode = state_.default_block_color_mode == "team";
    ColorPalettePopup::Options options;
    options.action_label = t("same_as_team");
    options.action_is_current = team_mode;
    if (!team_mode) {
        options.current_color = state_.default_block_color;
    }
    options.cancel_label = t("cancel");
    // A setting of the project: saved, but not an undo step.
    const auto choose = [this](const std::string& choice) {
        document_->apply_view_change(
            [&](ProjectState& state) { return set_default_block_color_choice(state, choice); });
    };
    auto* popup =
        new ColorPalettePopup(this, options, choose, [choose] { choose(SAME_AS_TEAM_COLOR); });
    color_popup_ = popup;
    // Closes the active floating popup, then anchors under the default_color button the same way
    // as the ribbon team popups.
    floating_popups_->close_active_floating_popup(nullptr, false);
    RibbonButton* button = ribbon_ != nullptr ? ribbon_->button("default_color") : nullptr;
    if (button != nullptr) {
        ribbon_->register_ribbon_popup(popup, button);
        popup->adjustSize();
        ribbon_->position_popup_below_ribbon(popup, button);
        popup->show();
    } else {
        popup->show_at(QCursor::pos());
    }
}

}  // namespace vantrelle
