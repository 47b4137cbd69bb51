#pragma once

#include "core/edit/edit_result.h"
#include "core/model/project_state.h"
#include "core/people/people_layout.h"

#include <QDate>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The edits of the block menu and its pop-ups: team tags, colors and links of the selected
// blocks, the project's default block color, and blocks made from team reminders. Blocks are
// named by id (the selection); ids that name no block are skipped, and a selection left without
// any block (after an undo) changes nothing. Each edit follows the EditResult contract and runs
// on the lifecycle's edit road (ProjectLifecycle::apply_operation), except the default color,
// which is a setting saved without an undo step (apply_view_change).
namespace vantrelle {

// Refusal reasons.
inline constexpr const char* INVALID_COLOR_REASON = "invalid_color";
// The color of a not-available block is not the user's to choose (the board draws absences).
inline constexpr const char* NOT_AVAILABLE_COLOR_REASON = "not_available_color";
inline constexpr const char* REMINDER_NOT_FOUND_REASON = "reminder_not_found";
// The People line's team is not the reminder's team.
inline constexpr const char* REMINDER_TEAM_MISMATCH_REASON = "reminder_team_mismatch";
// No team to take a reminder from (Topics: the default teams are not exactly one team).
inline constexpr const char* NO_REMINDER_TEAM_REASON = "no_reminder_team";
// A block already holds the clicked day, or trimming left no day.
inline constexpr const char* REMINDER_DAY_TAKEN_REASON = "reminder_day_taken";

// The color choice that follows each block's teams instead of one color.
inline constexpr const char* SAME_AS_TEAM_COLOR = "same_as_team";

// ---- team tags ----

// The current teams that every given block carries, and those that only some carry, both in
// team-list order.
struct TeamTagStates {
    std::vector<std::string> all;
    std::vector<std::string> some;
    bool operator==(const TeamTagStates&) const = default;
};
TeamTagStates get_selected_team_tag_states(const ProjectState& state,
                                           const std::vector<std::int64_t>& ids);

// A team carried by some block only (or by none) is added to every block that lacks it (each
// block's list then sorted by name); a team every block carries is removed from all. Refused
// for a team that is not a current team.
EditResult toggle_selected_blocks_team_tag(ProjectState& state,
                                           const std::vector<std::int64_t>& ids,
                                           const std::string& team);

// Every block takes tags: current teams only, each once, in the order given (clear: none;
// select all: the team list).
EditResult set_selected_blocks_team_tags(ProjectState& state, const std::vector<std::int64_t>& ids,
                                         const std::vector<std::string>& tags);

// ---- colors ----

// color: a valid color for every block, or SAME_AS_TEAM_COLOR for each block's team-derived
// color. Refused for anything else, and while a given block is not available.
EditResult set_selected_blocks_color(ProjectState& state, const std::vector<std::int64_t>& ids,
                                     const std::string& color);

// The ribbon's Default Color: a valid color sets the mode "fixed" and that color;
// SAME_AS_TEAM_COLOR sets the mode "team". False (nothing changed) otherwise.
bool set_default_block_color_choice(ProjectState& state, const std::string& choice);

// ---- links ----

// The trimmed links of all given blocks when they are all equal, else empty.
std::string get_selection_common_link(const ProjectState& state,
                                      const std::vector<std::int64_t>& ids);
// Some given block has a non-blank link.
bool selection_has_link(const ProjectState& state, const std::vector<std::int64_t>& ids);

// The text trimmed; empty removes the link of every block; otherwise it is normalised and
// stored on every block, or refused with INVALID_LINK_REASON.
EditResult set_selected_blocks_link(ProjectState& state, const std::vector<std::int64_t>& ids,
                                    const std::string& text);

// ---- blocks from team reminders ----

// The team whose reminders the empty-cell menu offers on the Topics board: the one current team
// among the default teams, none when there are none or several.
std::optional<std::string> get_topics_reminder_team(const ProjectState& state);

// The reminders of team that the menu lists: (index in the team's list, text), blank ones left
// out.
std::vector<std::pair<int, std::string>> get_offered_team_reminders(const ProjectState& state,
                                                                    const std::string& team);

// A Saturday or Sunday alone; another day gives Monday to Friday of its week, clipped to the
// project's begin and end dates.
std::pair<QDate, QDate> get_team_reminder_date_span(const ProjectState& state, const QDate& day);

// Where the reminder is used: a roadmap row (Topics) or a People line.
struct ReminderPlace {
    int roadmap_row = -1;                     // Topics
    std::optional<PeopleRowKey> people_line;  // People
};

// Cuts the span [start, end] around the blocks that share a day with it: one ending before day
// moves the start past it, one starting after day moves the end before it. None when one of them
// holds day, or when nothing is left.
std::optional<std::pair<QDate, QDate>> trim_span_around(
    const std::vector<std::pair<QDate, QDate>>& taken, const QDate& day, QDate start, QDate end);

// What stands in the way of a reminder's block at place: on Topics the blocks of the row; on
// People the team's blocks on that line (no assignment reads as unassigned line 0), the dev's
// absences for the team on any of the dev's lines, and the linked files' ghost blocks on the
// line.
std::vector<std::pair<QDate, QDate>> get_reminder_obstacles(
    const ProjectState& state, const ReminderPlace& place,
    const std::vector<PeopleGhostSlot>& ghosts);

// The block made from reminder index of team on day at place: the span trimmed around what
// stands there, text the reminder's trimmed text, the default color for that one team, the team
// as its only team tag; on People also a topic row (the first blank row with room, else a new
// one at the end) and the line's dev and line. A reminder without stay is used up (a team left
// without reminders leaves the map). new_id receives the block's id when applied.
EditResult create_block_from_team_reminder(ProjectState& state, const ReminderPlace& place,
                                           const std::string& team, int reminder_index,
                                           const QDate& day,
                                           const std::vector<PeopleGhostSlot>& ghosts,
                                           std::int64_t* new_id = nullptr);

}  // namespace vantrelle
