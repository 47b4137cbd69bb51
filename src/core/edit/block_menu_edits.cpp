/*
 * Implements the block menu's edits on a ProjectState. Each selection edit first turns ids into
 * block positions through selected_indexes, then reads or rewrites the team tags, colors or links
 * of those blocks, and reports through EditResult whether anything changed or why it was refused.
 * The reminder path runs in a fixed order. get_team_reminder_date_span gives the span around the
 * clicked day, and get_reminder_obstacles collects the date ranges already taken at the place.
 * trim_span_around then cuts the span around them. create_block_from_team_reminder does every
 * check before it touches state, then appends the block and may use up the reminder.
 */
#include "core/edit/block_menu_edits.h"

#include "core/edit/block_edits.h"
#include "core/edit/block_menu_links.h"
#include "core/edit/block_support.h"
#include "core/edit/row_visibility.h"
#include "core/model/json_read.h"
#include "core/people/people_lines.h"

#include <QString>

#include <algorithm>
#include <set>
#include <unordered_map>

namespace vantrelle {

namespace {

// A linear search, used on the short team and tag lists.
bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The positions of the blocks the ids name, each once, in block-list order.
std::vector<std::size_t> selected_indexes(const ProjectState& state,
                                          const std::vector<std::int64_t>& ids) {
    // The set collapses repeated ids, and ids that name no block simply match nothing. The result
    // follows state.blocks order, not the order of ids. For example, ids {7, 3, 7} with block ids
    // [3, 5, 7] give {0, 2}.
    const std::set<std::int64_t> wanted(ids.begin(), ids.end());
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < state.blocks.size(); ++i) {
        if (wanted.count(state.blocks[i].id) != 0) {
            out.push_back(i);
        }
    }
    return out;
}

}  // namespace

// ---- team tags ----

TeamTagStates get_selected_team_tag_states(const ProjectState& state,
                                           const std::vector<std::int64_t>& ids) {
    const auto indexes = selected_indexes(state, ids);
    TeamTagStates states;
    // Without this return, an empty selection would put every team in all, since carriers and
    // indexes.size() would both be 0.
    if (indexes.empty()) {
        return states;
    }
    // Walking state.team_tags keeps only current teams, in team-list order; tags naming former
    // teams are ignored. With 3 blocks, a team on 3 goes to all, a team on 2 goes to some, and a
    // team on 0 goes to neither.
    for (const std::string& team : state.team_tags) {
        std::size_t carriers = 0;
        for (const auto i : indexes) {
            carriers += contains(state.blocks[i].team_tags, team) ? 1 : 0;
        }
        if (carriers == indexes.size()) {
            states.all.push_back(team);
        } else if (carriers > 0) {
            states.some.push_back(team);
        }
    }
    return states;
}

EditResult toggle_selected_blocks_team_tag(ProjectState& state,
                                           const std::vector<std::int64_t>& ids,
                                           const std::string& team) {
    // Checked before the selection, so an unknown team is refused even when no block is selected.
    if (!contains(state.team_tags, team)) {
        return EditResult::refused(UNKNOWN_TEAM_REASON);
    }
    const auto indexes = selected_indexes(state, ids);
    if (indexes.empty()) {
        return EditResult::unchanged();
    }
    // Decided once before the loop, so the blocks changed inside the loop cannot flip the choice
    // partway. With the team on 2 of 3 blocks, it is added to the third; only when all 3 carry it
    // is it removed from all.
    const bool on_every_block = std::all_of(indexes.begin(), indexes.end(), [&](std::size_t i) {
        return contains(state.blocks[i].team_tags, team);
    });
    for (const auto i : indexes) {
        auto& tags = state.blocks[i].team_tags;
        if (on_every_block) {
            // std::erase removes every copy of the team from the list.
            std::erase(tags, team);
        } else if (!contains(tags, team)) {
            tags.push_back(team);
            // Sorted only when adding, so blocks that already carried the team keep their list
            // order.
            std::sort(tags.begin(), tags.end());
        }
    }
    // Something always changed by here: removal touches every block, and an add touches at least
    // one block that lacked the team.
    return EditResult::applied();
}

EditResult set_selected_blocks_team_tags(ProjectState& state, const std::vector<std::int64_t>& ids,
                                         const std::vector<std::string>& tags) {
    // Drops unknown teams and repeats and keeps the first-seen order. For example, tags {B, X, A,
    // B} with current teams {A, B} give {B, A}.
    std::vector<std::string> clean;
    for (const std::string& tag : tags) {
        if (contains(state.team_tags, tag) && !contains(clean, tag)) {
            clean.push_back(tag);
        }
    }
    bool changed = false;
    for (const auto i : selected_indexes(state, ids)) {
        // The comparison depends on order, so the same teams in another order count as a change
        // and are rewritten.
        if (state.blocks[i].team_tags != clean) {
            state.blocks[i].team_tags = clean;
            changed = true;
        }
    }
    return EditResult::from_changed(changed);
}

// ---- colors ----

EditResult set_selected_blocks_color(ProjectState& state, const std::vector<std::int64_t>& ids,
                                     const std::string& color) {
    // The sentinel is tested first so that it is not refused as a non-hex color.
    const bool from_teams = color == SAME_AS_TEAM_COLOR;
    if (!from_teams && !is_hex_color(color)) {
        return EditResult::refused(INVALID_COLOR_REASON);
    }
    const auto indexes = selected_indexes(state, ids);
    // One not-available block refuses the whole edit before any block is touched.
    if (std::any_of(indexes.begin(), indexes.end(),
                    [&](std::size_t i) { return state.blocks[i].not_available; })) {
        return EditResult::refused(NOT_AVAILABLE_COLOR_REASON);
    }
    bool changed = false;
    for (const auto i : indexes) {
        Block& block = state.blocks[i];
        // Worked out per block from that block's own tags, so blocks in one selection can end up
        // with different colors.
        const std::string wanted =
            from_teams ? get_block_color_from_team_tags(state, block.team_tags) : color;
        if (block.color != wanted) {
            block.color = wanted;
            changed = true;
        }
    }
    // changed stays false for an empty selection or one that already shows the wanted colors.
    return EditResult::from_changed(changed);
}

bool set_default_block_color_choice(ProjectState& state, const std::string& choice) {
    // Team mode leaves default_block_color as stored, so it is still there if fixed mode is chosen
    // again.
    if (choice == SAME_AS_TEAM_COLOR) {
        if (state.default_block_color_mode == "team") {
            return false;
        }
        state.default_block_color_mode = "team";
        return true;
    }
    if (!is_hex_color(choice)) {
        return false;
    }
    // The same color while in team mode still switches the mode and returns true.
    if (state.default_block_color_mode == "fixed" && state.default_block_color == choice) {
        return false;
    }
    state.default_block_color_mode = "fixed";
    state.default_block_color = choice;
    return true;
}

// ---- links ----

std::string get_selection_common_link(const ProjectState& state,
                                      const std::vector<std::int64_t>& ids) {
    const auto indexes = selected_indexes(state, ids);
    if (indexes.empty()) {
        return {};
    }
    // Links are compared trimmed, so " a " and "a" count as equal. An empty result means differing
    // links, all-blank links or an empty selection.
    const std::string first = trimmed(state.blocks[indexes.front()].link);
    for (const auto i : indexes) {
        if (trimmed(state.blocks[i].link) != first) {
            return {};
        }
    }
    return first;
}

bool selection_has_link(const ProjectState& state, const std::vector<std::int64_t>& ids) {
    const auto indexes = selected_indexes(state, ids);
    // False for an empty selection.
    return std::any_of(indexes.begin(), indexes.end(),
                       [&](std::size_t i) { return !trimmed(state.blocks[i].link).empty(); });
}

EditResult set_selected_blocks_link(ProjectState& state, const std::vector<std::int64_t>& ids,
                                    const std::string& text) {
    // Whitespace-only text counts as empty, so link stays empty and clears every selected block's
    // link.
    const std::string typed = trimmed(text);
    std::string link;
    if (!typed.empty()) {
        link = normalize_block_link_url(typed);
        // An empty result from normalization means the text is not usable; the refusal comes
        // before any block changes.
        if (link.empty()) {
            return EditResult::refused(INVALID_LINK_REASON);
        }
    }
    bool changed = false;
    for (const auto i : selected_indexes(state, ids)) {
        // The stored link is compared untrimmed with the normalized one, so a link that differs
        // only in spacing is rewritten.
        if (state.blocks[i].link != link) {
            state.blocks[i].link = link;
            changed = true;
        }
    }
    return EditResult::from_changed(changed);
}

// ---- blocks from team reminders ----

std::optional<std::string> get_topics_reminder_team(const ProjectState& state) {
    std::vector<std::string> current;
    // Only default teams that are still current teams count, each once. Defaults {A, A} give A,
    // {A, B} give none, and a single former team gives none.
    for (const std::string& team : state.default_team_tags) {
        if (contains(state.team_tags, team) && !contains(current, team)) {
            current.push_back(team);
        }
    }
    if (current.size() != 1) {
        return std::nullopt;
    }
    return current.front();
}

std::vector<std::pair<int, std::string>> get_offered_team_reminders(const ProjectState& state,
                                                                    const std::string& team) {
    std::vector<std::pair<int, std::string>> offered;
    const auto found = state.team_reminders.find(team);
    if (found == state.team_reminders.end()) {
        return offered;
    }
    // i is the position in the full list, blanks included, so it stays a valid index for
    // create_block_from_team_reminder. For example, texts {"x", " ", "y"} offer (0, "x") and (2,
    // "y").
    for (std::size_t i = 0; i < found->second.size(); ++i) {
        if (!trimmed(found->second[i].text).empty()) {
            offered.emplace_back(static_cast<int>(i), found->second[i].text);
        }
    }
    return offered;
}

std::pair<QDate, QDate> get_team_reminder_date_span(const ProjectState& state, const QDate& day) {
    // Qt numbers Monday as 1 through Sunday as 7, so 6 and 7 are the weekend, which is returned
    // unclipped.
    const int weekday = day.dayOfWeek();
    if (weekday >= 6) {
        return {day, day};
    }
    // For a Wednesday (3), start is day minus 2 (Monday) and end is day plus 2 (Friday).
    QDate start = day.addDays(1 - weekday);
    QDate end = day.addDays(5 - weekday);
    // An invalid project date sets no bound. Clipping can leave start after end, which
    // trim_span_around refuses.
    if (state.begin_date.isValid() && start < state.begin_date) {
        start = state.begin_date;
    }
    if (state.end_date.isValid() && end > state.end_date) {
        end = state.end_date;
    }
    return {start, end};
}

std::optional<std::pair<QDate, QDate>> trim_span_around(
    const std::vector<std::pair<QDate, QDate>>& taken, const QDate& day, QDate start, QDate end) {
    if (start > end) {
        return std::nullopt;
    }
    // Every obstacle is judged against the span as it was found, so the order of the block list
    // does not matter.
    const QDate span_start = start;
    const QDate span_end = end;
    for (const auto& [from, to] : taken) {
        // Obstacles with an invalid date, or lying wholly outside the original span, are ignored.
        if (!from.isValid() || !to.isValid() || from > span_end || to < span_start) {
            continue;
        }
        // An obstacle that covers the clicked day leaves no span at all.
        if (from <= day && day <= to) {
            return std::nullopt;
        }
        // Any obstacle that reaches here lies wholly before or wholly after day. max and min keep
        // the tightest cut across all obstacles. For example, with span Mon–Fri and day Wed,
        // obstacles Mon–Tue and Thu–Fri give Wed–Wed.
        if (to < day) {
            start = std::max(start, to.addDays(1));
        } else {
            end = std::min(end, from.addDays(-1));
        }
    }
    if (start > end) {
        return std::nullopt;
    }
    return std::make_pair(start, end);
}

std::vector<std::pair<QDate, QDate>> get_reminder_obstacles(
    const ProjectState& state, const ReminderPlace& place,
    const std::vector<PeopleGhostSlot>& ghosts) {
    std::vector<std::pair<QDate, QDate>> taken;
    // On Topics every block on the row counts, whatever its teams.
    if (!place.people_line) {
        for (const Block& block : state.blocks) {
            if (block.row == place.roadmap_row) {
                taken.emplace_back(block.start, block.end);
            }
        }
        return taken;
    }
    const PeopleRowKey& line = *place.people_line;
    for (const Block& block : state.blocks) {
        if (!contains(block.team_tags, line.team_tag)) {
            continue;
        }
        const auto assignment = get_block_people_assignment(block, line.team_tag);
        const auto dev = get_block_people_dev_index(state, block, line.team_tag);
        const std::int64_t line_index = assignment ? assignment->line_index : 0;
        // dev and line.dev_index also compare equal when both are empty, so blocks without a dev
        // collide on a line without a dev.
        const bool on_line = dev == line.dev_index && line_index == line.line_index;
        // The dev is absent on those days whatever line the absence is drawn on.
        const bool absence = block.not_available && line.dev_index && dev == line.dev_index;
        if (on_line || absence) {
            taken.emplace_back(block.start, block.end);
        }
    }
    for (const PeopleGhostSlot& ghost : ghosts) {
        // Only ghosts whose key equals the whole line key count.
        if (ghost.key == line) {
            taken.emplace_back(ghost.start, ghost.end);
        }
    }
    return taken;
}

namespace {

// The first non-group row with a blank topic where no block shares a day with [start, end];
// else a new blank row at the end.
int find_or_make_blank_topic_row(ProjectState& state, const QDate& start, const QDate& end) {
    // The overlap test includes both ends, so a block ending on start leaves no room. Group rows
    // and rows with a non-blank topic are skipped.
    for (std::size_t row = 0; row < state.rows.size(); ++row) {
        const RoadmapRow& candidate = state.rows[row];
        if (candidate.is_group || !trimmed(candidate.topic).empty()) {
            continue;
        }
        const bool room =
            std::none_of(state.blocks.begin(), state.blocks.end(), [&](const Block& b) {
                return b.row == static_cast<int>(row) && b.start <= end && start <= b.end;
            });
        if (room) {
            return static_cast<int>(row);
        }
    }
    state.rows.push_back(RoadmapRow{});
    return static_cast<int>(state.rows.size()) - 1;
}

}  // namespace

EditResult create_block_from_team_reminder(ProjectState& state, const ReminderPlace& place,
                                           const std::string& team, int reminder_index,
                                           const QDate& day,
                                           const std::vector<PeopleGhostSlot>& ghosts,
                                           std::int64_t* new_id) {
    // Every refusal comes before any change to state, so a refused call leaves the project as it
    // was. The order of the checks decides which reason is reported.
    if (!contains(state.team_tags, team)) {
        return EditResult::refused(UNKNOWN_TEAM_REASON);
    }
    if (!day.isValid() || !state.begin_date.isValid() || !state.end_date.isValid() ||
        day < state.begin_date || day > state.end_date) {
        return EditResult::refused(OFF_GRID_REASON);
    }
    // On People the line's team must be the reminder's team; the default-team and row checks apply
    // only to Topics.
    if (place.people_line) {
        if (place.people_line->team_tag != team) {
            return EditResult::refused(REMINDER_TEAM_MISMATCH_REASON);
        }
    } else {
        if (!can_create_block_with_default_team_tags(state)) {
            return EditResult::refused(HIDDEN_DEFAULT_TEAMS_REASON);
        }
        if (place.roadmap_row < 0 || place.roadmap_row >= static_cast<int>(state.rows.size())) {
            return EditResult::refused(OFF_GRID_REASON);
        }
        if (state.rows[static_cast<std::size_t>(place.roadmap_row)].is_group) {
            return EditResult::refused(GROUP_ROW_REASON);
        }
    }
    const auto reminders = state.team_reminders.find(team);
    // The checks short-circuit, so the list is indexed only after the bounds have passed.
    if (reminders == state.team_reminders.end() || reminder_index < 0 ||
        reminder_index >= static_cast<int>(reminders->second.size()) ||
        trimmed(reminders->second[static_cast<std::size_t>(reminder_index)].text).empty()) {
        return EditResult::refused(REMINDER_NOT_FOUND_REASON);
    }
    const auto [span_start, span_end] = get_team_reminder_date_span(state, day);
    const auto span =
        trim_span_around(get_reminder_obstacles(state, place, ghosts), day, span_start, span_end);
    if (!span) {
        return EditResult::refused(REMINDER_DAY_TAKEN_REASON);
    }
    // Checked before create_block_id is called, so no id is taken for a refused block.
    if (!block_support::block_ids_available(state, 1)) {
        return EditResult::refused(BLOCK_IDS_EXHAUSTED_REASON);
    }
    // A copy, so its text and stay flag do not rest on the map entry that the erase below may
    // remove.
    const TeamReminder reminder = reminders->second[static_cast<std::size_t>(reminder_index)];

    Block block;
    // The row search uses the trimmed span and runs after every refusal, so a new row is appended
    // only when the block is created.
    block.row = place.people_line ? find_or_make_blank_topic_row(state, span->first, span->second)
                                  : place.roadmap_row;
    block.id = state.create_block_id();
    block.start = span->first;
    block.end = span->second;
    block.text = trimmed(reminder.text);
    block.team_tags = {team};
    // Set after team_tags, which it is worked out from.
    block.color = get_default_block_color_for_tags(state, block.team_tags);
    if (place.people_line) {
        set_block_people_assignment(state, block, team, place.people_line->dev_index,
                                    place.people_line->line_index);
    }
    state.blocks.push_back(std::move(block));
    if (new_id != nullptr) {
        *new_id = state.blocks.back().id;
    }
    if (!reminder.stay) {
        auto& list = state.team_reminders[team];
        // reminder_index was checked above against this same list. Erasing shifts later reminders
        // down by one, so offered indexes must be read again afterwards.
        list.erase(list.begin() + reminder_index);
        if (list.empty()) {
            state.team_reminders.erase(team);
        }
    }
    return EditResult::applied();
}

}  // namespace vantrelle
