#pragma once

#include <QDate>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/model/project_state.h"

// The People board as data: which lines are shown, in what order, and which line every (block,
// team) stands on. Pure functions of the state and the view settings: drawing the board never
// writes an assignment or a line count back; only an edit does (and records an undo step).
namespace vantrelle {

// Names one People line: (team, dev index or none for the team's unassigned lines, line index).
struct PeopleRowKey {
    std::string team_tag;
    std::optional<std::int64_t> dev_index;
    std::int64_t line_index = 0;

    auto operator<=>(const PeopleRowKey&) const = default;
    bool operator==(const PeopleRowKey&) const = default;
};

// One shown line. For unassigned lines last_name is empty here; the view puts the localized
// "not_assigned" text there.
struct PeopleRow {
    PeopleRowKey key;
    std::int64_t line_count = 1;  // the dev's (or the team's unassigned) shown line count
    std::string last_name;
    std::string first_name;
    std::string image_path;
    bool is_unassigned() const { return !key.dev_index.has_value(); }

    bool operator==(const PeopleRow&) const = default;
};

// The People mode's line visibility by line key. Held in memory only, never in files.
struct PeopleLineVisibility {
    std::set<PeopleRowKey> hidden;
    std::optional<std::set<PeopleRowKey>> isolated;

    bool operator==(const PeopleLineVisibility&) const = default;
};

// A line that linked files' ghost blocks occupy (their team, dev or none, line and dates); empty
// while no file is linked.
struct PeopleGhostSlot {
    PeopleRowKey key;
    QDate start;
    QDate end;

    bool operator==(const PeopleGhostSlot&) const = default;
};

// Everything besides the state that decides the board. The text filter, visible teams and the
// roadmap-row isolation/hiding are the People family's working values in state.active.
struct PeopleLayoutInputs {
    PeopleLineVisibility line_visibility;
    // Ids of the selected blocks (multi-team ones force their lines) and of the block the warning
    // navigation focuses.
    std::vector<std::int64_t> selected_block_ids;
    std::optional<std::int64_t> warning_focus_block_id;
    // Ids of the blocks of the gesture under way: left out of ghost rebuilding, drawn last.
    std::vector<std::int64_t> gesture_block_ids;
    std::vector<PeopleGhostSlot> ghosts;

    bool operator==(const PeopleLayoutInputs&) const = default;
};

// Where one (block, team) is drawn.
struct PeoplePlacement {
    std::size_t block_index = 0;
    std::string team_tag;
    int row = 0;  // display index into PeopleLayout::rows
    // The line the block reads as standing on: its stored assignment when that line is shown,
    // else the lane packing found (not written to the block).
    PeopleRowKey key;
    bool from_packing = false;

    bool operator==(const PeoplePlacement&) const = default;
};

// One dev of a team, or the team's unassigned lines (dev none).
using PeopleLineGroup = std::pair<std::string, std::optional<std::int64_t>>;

struct PeopleLayout {
    std::vector<PeopleRow> rows;              // display order
    std::map<PeopleRowKey, int> row_by_key;   // display index of every shown line
    std::vector<PeoplePlacement> placements;  // one per drawn (block, team), in block order
    // The number of lines of every group of the shown teams, before the filters hid any: what a
    // dev or the unassigned lines hold, packing included.
    std::map<PeopleLineGroup, std::int64_t> line_counts;
};

// The most lines a dev can be given through the "+" mark; line counts read beyond it count as it.
inline constexpr std::int64_t PEOPLE_MAX_DEV_LINE_COUNT = 1000;
// How far past the lines in use a stored line index is still honoured: a line below
// (line count + blocks and ghosts of the group + this slack) stands; one beyond is a damaged or
// hostile value and the block is packed instead, so the board never grows millions of rows.
inline constexpr std::int64_t PEOPLE_LINE_INDEX_SLACK = 32;

// The People family's view values: the working ones while a People-family board is shown, else
// the saved People copy.
const FamilyView& get_people_family_view(const ProjectState& state);

// The block's clone group when clone_group_id is a whole number in 1 … 2^31 − 1 (5.0 counts as
// 5); none for null and for anything else, which joins no group on the People board.
std::optional<std::int64_t> get_people_clone_group(const Block& block);

// The lines that are always shown: per team tag of the warning-focus block and of every selected
// block with two or more teams, its line (dev as read, stored line) or (team, none, 0).
std::vector<PeopleRowKey> get_selected_clone_people_row_keys(const ProjectState& state,
                                                             const PeopleLayoutInputs& inputs);

// The dev a block's assignment for team names when that index is in the team's current devs
// list; none for the unassigned lines, a missing assignment or an index outside the list. The one
// reading of a block's dev for drawing, overlap tests and free-line searches.
std::optional<std::int64_t> get_block_people_dev_index(const ProjectState& state,
                                                       const Block& block, const std::string& team);

// The first of the block's team tags that has an assignment, else its only tag, else none.
std::optional<std::string> get_block_people_team_tag(const Block& block);

// Lanes first-fit packing needs for these [start, end] spans (a lane is free for a span when its
// last end is strictly before the span's start).
std::int64_t count_packed_block_lanes(std::vector<std::pair<QDate, QDate>> spans);

// Shown line counts: a dev's is the largest of its line_count, the lines its blocks need and the
// ghosts' need; the unassigned count comes from the blocks that read as unassigned, so packing
// always has a line for each of them.
std::int64_t get_required_people_dev_line_count(const ProjectState& state, const std::string& team,
                                                std::int64_t dev_index);
std::int64_t get_people_unassigned_line_count(const ProjectState& state, const std::string& team);

// Shown lines in display order, after team filter, forced lines, manual visibility and text
// filter.
std::vector<PeopleRow> compute_visible_people_rows(const ProjectState& state,
                                                   const PeopleLayoutInputs& inputs);

// Rows plus placements.
PeopleLayout build_people_layout(const ProjectState& state, const PeopleLayoutInputs& inputs);

}  // namespace vantrelle
