// The People board's gestures and their drop, the lane rule of its collisions and the topic rows
// of work made on it. Absences and assignments live in people_assignment_edits.cpp, clones in
// people_clones.cpp.
#include "core/edit/people_edits.h"

#include "core/edit/block_support.h"
#include "core/edit/people_support.h"
#include "core/model/sanitizers.h"
#include "core/people/people_lines.h"

#include <QString>

#include <algorithm>
#include <set>
#include <unordered_set>

namespace vantrelle {

using block_support::find_block_index;
using block_support::share_a_day;

// ---- queries ----

bool is_people_not_available_block(const Block& block) {
    return block.not_available;
}

bool is_people_clone_block(const Block& block) {
    // A block counts as a clone when it carries two or more team tags, or when it has a clone
    // group id even with a single tag.
    return block.team_tags.size() >= 2 || !block.clone_group_id.is_null();
}

std::optional<std::int64_t> get_people_not_available_dev(const ProjectState& state,
                                                         const Block& block,
                                                         const std::string& team) {
    // Only absences answer here; a work block gets nullopt even when it has a dev on the team, so
    // callers use this to find who is away.
    if (!block.not_available) {
        return std::nullopt;
    }
    return get_block_people_dev_index(state, block, team);
}

bool people_dev_absent_on(const ProjectState& state, const std::string& team,
                          std::int64_t dev_index, const QDate& start, const QDate& end) {
    // Dates overlap inclusively at both ends: an absence ending on the 5th meets work starting on
    // the 5th. A nullopt dev from a non-absence never equals dev_index, so only absences of this
    // team and dev count.
    return std::any_of(state.blocks.begin(), state.blocks.end(), [&](const Block& absence) {
        return absence.not_available && absence.start <= end && start <= absence.end &&
               get_people_not_available_dev(state, absence, team) == dev_index;
    });
}

// Each team tag gives at most one slot. An absence slot has no line, so it covers every line of
// its dev. A work slot carries its assigned line. A tag with no assignment gives no slot, so such
// a block meets nothing on that team.
std::vector<PeopleSlot> get_people_block_slots(const ProjectState& state, const Block& block) {
    std::vector<PeopleSlot> slots;
    for (const auto& team : block.team_tags) {
        if (block.not_available) {
            if (const auto dev = get_people_not_available_dev(state, block, team)) {
                slots.push_back({team, dev, std::nullopt});
            }
            continue;
        }
        if (const auto assignment = get_block_people_assignment(block, team)) {
            slots.push_back(
                {team, get_block_people_dev_index(state, block, team), assignment->line_index});
        }
    }
    return slots;
}

namespace {

bool slots_meet(const std::vector<PeopleSlot>& a, const std::vector<PeopleSlot>& b) {
    for (const auto& mine : a) {
        for (const auto& other : b) {
            if (mine.team == other.team && mine.dev == other.dev &&
                (!mine.line || !other.line || *mine.line == *other.line)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

OverlapLaneRule people_lane_rule(const ProjectState& state) {
    // The rule reads the devs list of the state it was made for; the blocks it is asked about
    // may come from a working copy of the list (the shift answer works on one).
    const ProjectState* project = &state;
    // The closure holds only a pointer, so the state passed in must outlive every call of the
    // returned rule.
    return [project](const Block& a, const Block& b) {
        return slots_meet(get_people_block_slots(*project, a), get_people_block_slots(*project, b));
    };
}

// ---- topic rows ----

bool topic_row_has_space(const ProjectState& state, int row, const std::optional<QDate>& start,
                         const std::optional<QDate>& end,
                         std::optional<std::size_t> ignored_index) {
    // An undated block takes no room, so every row has space for it.
    if (!start || !end) {
        return true;
    }
    for (std::size_t i = 0; i < state.blocks.size(); ++i) {
        const Block& block = state.blocks[i];
        // An absence stands on its row like any block, though the Topics board does not draw it.
        if ((ignored_index && *ignored_index == i) || block.row != row) {
            continue;
        }
        // Overlap is inclusive, as in people_dev_absent_on; ignored_index skips the block being
        // placed so it never blocks itself.
        if (block.start <= *end && *start <= block.end) {
            return false;
        }
    }
    return true;
}

// Returns the moved row's final index after empty groups are removed. It refuses, with nullopt,
// out-of-range or equal indexes and group rows as source, which keeps whole groups from being
// moved here.
std::optional<int> move_roadmap_row_directly_after(ProjectState& state, int source, int anchor,
                                                   RowIndexMap* renumbering) {
    const int count = static_cast<int>(state.rows.size());
    if (source < 0 || anchor < 0 || source >= count || anchor >= count || source == anchor ||
        state.rows[static_cast<std::size_t>(source)].is_group) {
        return std::nullopt;
    }
    // The row already sits right after the anchor, so nothing moves and renumbering is left as the
    // caller gave it.
    if (source == anchor + 1) {
        return source;
    }
    // Erasing a source above the anchor shifts the anchor up one, so inserting at anchor lands
    // just below it. Source 1 and anchor 4 give to = 4; source 6 and anchor 2 give to = 3.
    const int to = source < anchor ? anchor : anchor + 1;
    const RowIndexMap map = row_index_map_for_move(state.rows.size(), source, to);
    RoadmapRow moved = state.rows[static_cast<std::size_t>(source)];
    state.rows.erase(state.rows.begin() + source);
    state.rows.insert(state.rows.begin() + to, std::move(moved));
    remap_row_indexes(state, map);

    // The moved row belongs where it landed: under a group row, or between two rows of one
    // group, it joins that group; elsewhere it is in none.
    std::optional<std::int64_t> membership;
    if (to > 0) {
        const RoadmapRow& above = state.rows[static_cast<std::size_t>(to - 1)];
        if (above.is_group) {
            membership = above.group_id;
        } else if (to + 1 < count) {
            const RoadmapRow& below = state.rows[static_cast<std::size_t>(to + 1)];
            // Requiring a group id stops two ungrouped rows, whose nullopt ids compare equal, from
            // being taken as one group.
            if (!below.is_group && above.group_id && above.group_id == below.group_id) {
                membership = above.group_id;
            }
        }
    }
    state.rows[static_cast<std::size_t>(to)].group_id = membership;

    // A group the row left may head nothing now: it goes, and the rows after it move up.
    std::unordered_set<std::int64_t> headed;
    // A group is headed only while some non-group row carries its id; the moved row's new
    // membership is already set, so it counts.
    for (const auto& row : state.rows) {
        if (!row.is_group && row.group_id) {
            headed.insert(*row.group_id);
        }
    }
    // The removal flags are built from the same rows before remove_empty_groups deletes them, so
    // the removal map can translate indexes taken after the move.
    std::vector<bool> removed(state.rows.size(), false);
    for (std::size_t i = 0; i < state.rows.size(); ++i) {
        const RoadmapRow& row = state.rows[i];
        removed[i] = row.is_group && (!row.group_id || headed.count(*row.group_id) == 0);
    }
    const RowIndexMap removal = row_index_map_for_removal(state.rows.size(), removed);
    remove_empty_groups(state);
    if (renumbering != nullptr) {
        // Composes both maps into old index to final index. For example, a row moved to 3 ends at
        // 2 if a group row above it was removed; -1 marks rows that did not survive either step.
        RowIndexMap composed(map.size(), -1);
        for (std::size_t i = 0; i < map.size(); ++i) {
            const int moved_to = map[i];
            composed[i] = moved_to < 0 ? -1 : removal[static_cast<std::size_t>(moved_to)];
        }
        *renumbering = std::move(composed);
    }
    // The moved row is never a group row, which is checked on entry, so it is not among the
    // removed rows.
    return removal[static_cast<std::size_t>(to)];
}

// Choice order: the first non-group row with the same folded topic and room; else, when asked, the
// preferred blank row, named and moved right after the last full match; else the first blank row
// with room; else a new row appended at the end.
int get_or_create_topic_row_for_people_block(ProjectState& state, const std::string& topic,
                                             const std::optional<QDate>& start,
                                             const std::optional<QDate>& end,
                                             std::optional<std::size_t> ignored_index,
                                             std::optional<int> preferred_empty_row,
                                             bool place_after_matching, RowIndexMap* renumbering) {
    // Cleared up front, so a caller sees an empty map unless a row was actually moved.
    if (renumbering != nullptr) {
        renumbering->clear();
    }
    const std::string clean = people_support::trimmed_topic(topic);
    const QString key = people_support::fold(clean);
    const int count = static_cast<int>(state.rows.size());
    std::vector<int> matching;
    // A blank topic matches no named row; blank rows and a new row are then the only places.
    if (!key.isEmpty()) {
        for (int row = 0; row < count; ++row) {
            const RoadmapRow& record = state.rows[static_cast<std::size_t>(row)];
            if (record.is_group || people_support::fold(record.topic) != key) {
                continue;
            }
            if (topic_row_has_space(state, row, start, end, ignored_index)) {
                return row;
            }
            // Rows with the topic but no room are kept in order; matching.back() is the lowest of
            // them.
            matching.push_back(row);
        }
    }
    // A blank row takes a topic only while no other block stands on it: naming the row names
    // every block on it, and those blocks (an absence, work awaiting its topic) are not this one.
    const auto is_blank = [&](int row) {
        const RoadmapRow& record = state.rows[static_cast<std::size_t>(row)];
        if (record.is_group || !people_support::fold(record.topic).isEmpty()) {
            return false;
        }
        // Giving a blank topic renames nothing, so any blank row qualifies here; dates alone then
        // decide, letting untitled work share a blank row.
        if (key.isEmpty()) {
            return true;
        }
        for (std::size_t i = 0; i < state.blocks.size(); ++i) {
            if (state.blocks[i].row == row && (!ignored_index || *ignored_index != i)) {
                return false;
            }
        }
        return true;
    };
    // matching is non-empty only for a non-empty key, so is_blank has checked that no other block
    // stands on the preferred row, and no date check is needed.
    if (place_after_matching && !matching.empty() && preferred_empty_row &&
        *preferred_empty_row >= 0 && *preferred_empty_row < count &&
        is_blank(*preferred_empty_row)) {
        state.rows[static_cast<std::size_t>(*preferred_empty_row)].topic = clean;
        if (const auto moved = move_roadmap_row_directly_after(state, *preferred_empty_row,
                                                               matching.back(), renumbering)) {
            return *moved;
        }
        // If the move is refused, the renamed row stays where it was.
        return *preferred_empty_row;
    }
    for (int row = 0; row < count; ++row) {
        if (is_blank(row) && topic_row_has_space(state, row, start, end, ignored_index)) {
            state.rows[static_cast<std::size_t>(row)].topic = clean;
            return row;
        }
    }
    // Reached only when nothing fits; the new row's index is the old row count.
    RoadmapRow added;
    added.topic = clean;
    state.rows.push_back(std::move(added));
    return count;
}

// Each listed work block keeps its row if that row has room for its dates; otherwise it goes to a
// row of the same topic with room, or a blank one. Absences and unknown ids are skipped. Returns
// whether any block changed row.
bool ensure_topic_space_for_blocks(ProjectState& state, const std::vector<std::int64_t>& ids) {
    bool moved = false;
    for (const auto id : ids) {
        const auto index = find_block_index(state, id);
        if (!index || state.blocks[*index].not_available) {
            continue;
        }
        const Block& block = state.blocks[*index];
        const int row = block.row;
        const bool on_a_row = row >= 0 && row < static_cast<int>(state.rows.size()) &&
                              !state.rows[static_cast<std::size_t>(row)].is_group;
        if (on_a_row && topic_row_has_space(state, row, block.start, block.end, index)) {
            continue;
        }
        // A block off the grid or on a group row has no topic to keep, so it is sent to a blank
        // row.
        const std::string topic = on_a_row ? state.rows[static_cast<std::size_t>(row)].topic : "";
        // With place_after_matching false no row is moved, only named or appended, so the row
        // numbers already stored on other blocks stay valid through the loop.
        const int target = get_or_create_topic_row_for_people_block(
            state, topic, block.start, block.end, index, std::nullopt, false);
        if (state.blocks[*index].row != target) {
            state.blocks[*index].row = target;
            moved = true;
        }
    }
    return moved;
}

EditResult set_people_block_topic(ProjectState& state, std::int64_t id, const std::string& topic,
                                  const std::set<std::int64_t>* awaiting_initial_topic) {
    const auto index = find_block_index(state, id);
    if (!index) {
        return EditResult::refused(BLOCK_NOT_FOUND_REASON);
    }
    const int row = state.blocks[*index].row;
    if (row < 0 || row >= static_cast<int>(state.rows.size())) {
        return EditResult::refused(OFF_GRID_REASON);
    }
    const std::string clean = people_support::trimmed_topic(topic);
    // A block awaits its first topic while its id is in the set and its row is blank: the id
    // stays, so after an undo of the first topic the block awaits it again.
    const bool awaiting =
        awaiting_initial_topic != nullptr && awaiting_initial_topic->count(id) != 0;
    const std::string old = state.rows[static_cast<std::size_t>(row)].topic;
    // The comparison is exact, not folded, so a change of case alone still renames the row.
    if (old == clean) {
        return EditResult::unchanged();
    }
    // The awaiting block leaves its blank row for one that bears the new topic, and its own row is
    // offered for naming and placing after the last full match. The other blocks on the blank row
    // keep it blank.
    if (awaiting && people_support::fold(old).isEmpty() && !clean.empty()) {
        const Block& block = state.blocks[*index];
        const int target = get_or_create_topic_row_for_people_block(state, clean, block.start,
                                                                    block.end, index, row, true);
        // target is the final index after any row move and group removal.
        state.blocks[*index].row = target;
        return EditResult::applied();
    }
    // The row is renamed: every block on it takes the new topic.
    state.rows[static_cast<std::size_t>(row)].topic = clean;
    return EditResult::applied();
}

EditResult commit_people_block_editor(ProjectState& state, std::int64_t id, const std::string& text,
                                      const std::string& topic,
                                      const std::set<std::int64_t>* awaiting_initial_topic) {
    const auto index = find_block_index(state, id);
    if (!index) {
        return EditResult::refused(BLOCK_NOT_FOUND_REASON);
    }
    // Both parts are checked before either is written, so a refusal leaves the block as it was.
    const int row = state.blocks[*index].row;
    if (row < 0 || row >= static_cast<int>(state.rows.size())) {
        return EditResult::refused(OFF_GRID_REASON);
    }
    // The only refusals of set_people_block_topic are the two checked above, so once the text is
    // written the topic step cannot refuse.
    const EditResult text_result = set_block_text(state, id, text);
    if (text_result.status == EditStatus::Refused) {
        return text_result;
    }
    const EditResult topic_result =
        set_people_block_topic(state, id, topic, awaiting_initial_topic);
    // Applied if either part changed, unchanged if neither did.
    return EditResult::from_changed(text_result.changed() || topic_result.changed());
}

// ---- gestures ----

namespace {

int clamp_unit(const Timeline& timeline, int unit) {
    // std::clamp needs at least one unit; step checks for an empty timeline before calling this.
    return std::clamp(unit, 0, timeline.unit_count() - 1);
}

bool dev_in_list(const ProjectState& state, const std::string& team,
                 std::optional<std::int64_t> dev) {
    // A line without a dev index passes; a given index must fall within the team's devs list.
    if (!dev) {
        return true;
    }
    const auto devs = state.devs_list.find(team);
    return devs != state.devs_list.end() && *dev >= 0 &&
           *dev < static_cast<std::int64_t>(devs->second.size());
}

bool ensure_capacity_for(ProjectState& state, std::size_t index, const std::string& team) {
    const auto dev = get_block_people_dev_index(state, state.blocks[index], team);
    // False when the block has no dev on the team or capacity cannot be ensured; step ignores the
    // result.
    return dev && ensure_people_dev_line_capacity(state, team, *dev);
}

// ensure_capacity_for within a gesture: the dev's count before the gesture's first raise is
// kept, so that a later step can give it back.
bool ensure_capacity_during_gesture(ProjectState& state, std::size_t index,
                                    const std::string& team, PeopleLineCountsBefore& before) {
    const auto dev = get_block_people_dev_index(state, state.blocks[index], team);
    if (!dev) {
        return false;
    }
    const auto devs = state.devs_list.find(team);
    if (devs == state.devs_list.end() || *dev < 0 ||
        *dev >= static_cast<std::int64_t>(devs->second.size())) {
        return false;
    }
    // Read before the raise, so the count recorded is the one the step found.
    const int count = devs->second[static_cast<std::size_t>(*dev)].line_count;
    if (!ensure_people_dev_line_capacity(state, team, *dev)) {
        return false;
    }
    // emplace keeps an existing entry, so the count from before the gesture's first raise survives
    // later steps. A dev at 2 lines raised to 3 in step 1 stays recorded as 2.
    before.emplace(std::pair{team, *dev}, count);
    return true;
}

// The pointer is null for an unknown team or index and points into devs_list, so it is valid only
// until that list changes.
int* line_count_of(ProjectState& state, const std::pair<std::string, std::int64_t>& dev) {
    const auto devs = state.devs_list.find(dev.first);
    if (devs == state.devs_list.end() || dev.second < 0 ||
        dev.second >= static_cast<std::int64_t>(devs->second.size())) {
        return nullptr;
    }
    return &devs->second[static_cast<std::size_t>(dev.second)].line_count;
}

// Gives the devs a gesture's earlier steps raised their counts from before it, and returns the
// counts they had at this step's start (to tell whether the step changed any in the end).
PeopleLineCountsBefore restore_line_counts(ProjectState& state,
                                           const PeopleLineCountsBefore& before) {
    PeopleLineCountsBefore now;
    // Devs no longer in the list are skipped, both in the answer and in the reset.
    for (const auto& [dev, count] : before) {
        if (int* line_count = line_count_of(state, dev)) {
            now.emplace(dev, *line_count);
            *line_count = count;
        }
    }
    return now;
}

// Whether the counts differ from those at the step's start (a dev first raised in this step had
// its count from before the gesture then).
bool line_counts_changed(ProjectState& state, PeopleLineCountsBefore at_step_start,
                         const PeopleLineCountsBefore& before) {
    // insert keeps existing keys, so devs restored this step compare with their step-start counts,
    // and devs first raised this step compare with their pre-gesture count. A dev restored from 3
    // to 2 and raised back to 3 reports no change.
    at_step_start.insert(before.begin(), before.end());
    return std::any_of(at_step_start.begin(), at_step_start.end(), [&](const auto& entry) {
        const int* line_count = line_count_of(state, entry.first);
        return line_count != nullptr && *line_count != entry.second;
    });
}

bool row_topic_is_blank(const ProjectState& state, int row) {
    // A row index outside the rows counts as not blank.
    return row >= 0 && row < static_cast<int>(state.rows.size()) &&
           people_support::fold(state.rows[static_cast<std::size_t>(row)].topic).isEmpty();
}

}  // namespace

// The first step makes a one-unit block at the anchor on the pressed line. Each step then
// stretches it between anchor and pointer: anchor 5 and pointer 2 give units[2].first to
// units[5].last.
EditResult PeopleCreateDrag::step(ProjectState& state, const Timeline& timeline, int pointer_unit,
                                  std::set<std::int64_t>* awaiting_initial_topic) {
    if (timeline.empty()) {
        return EditResult::refused(NO_VISIBLE_UNIT_REASON);
    }
    const int anchor = clamp_unit(timeline, anchor_unit_);
    const int pointer = clamp_unit(timeline, pointer_unit);
    const auto& units = timeline.units();
    const QDate start = units[static_cast<std::size_t>(std::min(anchor, pointer))].first;
    const QDate end = units[static_cast<std::size_t>(std::max(anchor, pointer))].last;

    // The team, dev, line and id checks run only when the block is made; later steps only change
    // its dates and row.
    if (!block_id_) {
        if (!contains(state.team_tags, line_.team_tag)) {
            return EditResult::refused(UNKNOWN_TEAM_REASON);
        }
        if (!dev_in_list(state, line_.team_tag, line_.dev_index)) {
            return EditResult::refused(DEV_NOT_FOUND_REASON);
        }
        if (line_.line_index < 0) {
            return EditResult::refused(NO_PEOPLE_LINE_REASON);
        }
        if (!block_support::block_ids_available(state, 1)) {
            return EditResult::refused(BLOCK_IDS_EXHAUSTED_REASON);
        }
        const QDate anchor_start = units[static_cast<std::size_t>(anchor)].first;
        const QDate anchor_end = units[static_cast<std::size_t>(anchor)].last;
        Block block;
        block.id = state.create_block_id();
        // The block is not in the list yet, so nothing is ignored; the row is the first blank row
        // with room, or a new one.
        block.row = get_or_create_topic_row_for_people_block(state, "", anchor_start, anchor_end,
                                                             std::nullopt, std::nullopt, false);
        block.start = anchor_start;
        block.end = anchor_end;
        block.team_tags = {line_.team_tag};
        block.color = get_default_block_color_for_tags(state, block.team_tags);
        set_block_people_assignment(state, block, line_.team_tag, line_.dev_index,
                                    line_.line_index);
        state.blocks.push_back(std::move(block));
        block_id_ = state.blocks.back().id;
        if (awaiting_initial_topic != nullptr) {
            awaiting_initial_topic->insert(*block_id_);
        }
        ensure_capacity_for(state, state.blocks.size() - 1, line_.team_tag);
        // The pointer is still on the anchor, so the new block is already final; otherwise it
        // falls through and is stretched in the same step.
        if (start == anchor_start && end == anchor_end) {
            return EditResult::applied();
        }
    }
    const auto index = find_block_index(state, *block_id_);
    if (!index) {
        return EditResult::refused(BLOCK_NOT_FOUND_REASON);
    }
    Block& block = state.blocks[*index];
    // A pointer back over the same range changes nothing, so no row search or capacity raise is
    // done.
    if (block.start == start && block.end == end) {
        return EditResult::unchanged();
    }
    block.start = start;
    block.end = end;
    // While its topic is blank the block keeps to a blank row with room for its new dates.
    if (row_topic_is_blank(state, block.row)) {
        // The row was chosen for the anchor unit only. The block ignores itself and takes the
        // first blank row with room for the full range, which can be a different row than its
        // current one.
        const int row = get_or_create_topic_row_for_people_block(state, "", start, end, index,
                                                                 std::nullopt, false);
        state.blocks[*index].row = row;
    }
    // Unlike moves and resizes, create steps do not record counts for giving back, so a raise here
    // stays.
    ensure_capacity_for(state, *index, line_.team_tag);
    return EditResult::applied();
}

std::optional<PeopleMoveDrag> PeopleMoveDrag::begin(const ProjectState& state,
                                                    const Timeline& timeline, std::int64_t pressed,
                                                    const std::vector<std::int64_t>& moved,
                                                    int press_unit,
                                                    const std::optional<std::string>& team) {
    auto move = BlockMoveDrag::begin(state, timeline, pressed, moved, press_unit);
    if (!move) {
        return std::nullopt;
    }
    PeopleMoveDrag drag(std::move(*move));
    drag.team_ = team;
    // The assignments of every moved block are recorded so at_start can tell whether the gesture
    // changed any line.
    for (const auto id : drag.move_.moved_ids()) {
        const Block& block = state.blocks[*find_block_index(state, id)];
        drag.before_.push_back({id, block.people_assignments, block.people_assignment});
    }
    return drag;
}

EditResult PeopleMoveDrag::step(ProjectState& state, const Timeline& timeline, int pointer_unit,
                                const std::optional<PeopleRowKey>& pointer_line) {
    // The People board moves blocks in time only: their roadmap rows stay.
    EditResult result = move_.step(state, timeline, pointer_unit, std::nullopt);
    if (result.status == EditStatus::Refused) {
        return result;
    }
    // Each step first gives back earlier raises, then raises only what this step's lines need, so
    // a pointer that leaves a line returns its count.
    const PeopleLineCountsBefore at_step_start = restore_line_counts(state, line_counts_before_);
    bool changed = result.changed();
    for (const auto id : move_.moved_ids()) {
        const auto index = find_block_index(state, id);
        // With no pointer line, blocks keep their lines and only move in time.
        if (!index || !pointer_line) {
            continue;
        }
        const Block& block = state.blocks[*index];
        // The gesture's team, when set, wins over the block's own people team tag.
        const std::optional<std::string> team = team_ ? team_ : get_block_people_team_tag(block);
        // Over another team's line the block only moves in time; a moved block that does not
        // carry the gesture's team gets no line of that team.
        if (!team || pointer_line->team_tag != *team || !contains(block.team_tags, *team) ||
            !dev_in_list(state, *team, pointer_line->dev_index)) {
            continue;
        }
        changed |= set_block_people_assignment(state, state.blocks[*index], *team,
                                               pointer_line->dev_index, pointer_line->line_index);
        ensure_capacity_during_gesture(state, *index, *team, line_counts_before_);
    }
    changed |= line_counts_changed(state, at_step_start, line_counts_before_);
    // A time move that changed nothing still reports applied when a line or a line count did
    // change.
    if (changed && !result.changed()) {
        result = EditResult::applied();
    }
    return result;
}

bool PeopleMoveDrag::at_start(const ProjectState& state) const {
    if (!move_.at_start()) {
        return false;
    }
    // Blocks that no longer exist count as at start.
    return std::all_of(before_.begin(), before_.end(), [&](const Before& before) {
        const auto index = find_block_index(state, before.id);
        // The legacy copy follows the last line set and goes back with the gesture's revert.
        return !index || state.blocks[*index].people_assignments == before.assignments;
    });
}

std::optional<PeopleResizeDrag> PeopleResizeDrag::begin(const ProjectState& state, std::int64_t id,
                                                        BlockEdge edge, int press_unit,
                                                        const std::optional<std::string>& team) {
    auto resize = BlockResizeDrag::begin(state, id, edge, press_unit);
    if (!resize) {
        return std::nullopt;
    }
    PeopleResizeDrag drag(std::move(*resize));
    drag.team_ = team;
    return drag;
}

// A step that leaves the block's dates alone returns early, so counts raised by earlier steps stay
// as they are.
EditResult PeopleResizeDrag::step(ProjectState& state, const Timeline& timeline, int pointer_unit) {
    EditResult result = resize_.step(state, timeline, pointer_unit);
    if (!result.changed()) {
        return result;
    }
    // The counts at step start are not needed, since the resize result already says the step
    // changed something.
    restore_line_counts(state, line_counts_before_);
    if (const auto index = find_block_index(state, resize_.block_id())) {
        const std::optional<std::string> team =
            team_ ? team_ : get_block_people_team_tag(state.blocks[*index]);
        if (team) {
            ensure_capacity_during_gesture(state, *index, *team, line_counts_before_);
        }
    }
    return result;
}

// ---- the drop ----

PeopleDropSettle settle_people_drop(ProjectState& state, const std::vector<std::int64_t>& ids) {
    // Rows are settled first, so the later unassignment sees blocks on their final topic rows.
    bool changed = ensure_topic_space_for_blocks(state, ids);
    const bool absence_dropped = std::any_of(ids.begin(), ids.end(), [&](std::int64_t id) {
        const auto index = find_block_index(state, id);
        return index && state.blocks[*index].not_available;
    });
    if (absence_dropped) {
        changed |= send_people_blocks_covered_by_not_available_to_unassigned(state, ids);
        // The flag records that an absence was among the dropped ids.
        return {EditResult::from_changed(changed), true};
    }
    // Work dropped (or made) on an absent dev goes to the unassigned lines before any clone offer
    // is asked, so a joined clone never stays on a dev who is away.
    changed |= send_people_blocks_covered_by_not_available_to_unassigned(state, std::nullopt);
    return {EditResult::from_changed(changed), false};
}

// A protected block is listed when it collides under the people lane rule with a block outside the
// protected set; collisions among protected blocks are ignored. With protected {7, 8}, if 7 meets
// only 8 and 8 meets 12, the answer is [8].
std::vector<std::int64_t> find_people_collisions(const ProjectState& state,
                                                 const std::vector<std::int64_t>& protected_ids) {
    const OverlapLaneRule lane = people_lane_rule(state);
    std::vector<std::int64_t> colliding;
    for (const auto id : protected_ids) {
        const auto others = find_block_collisions(state, {id}, lane);
        const bool with_an_outsider =
            std::any_of(others.begin(), others.end(), [&](std::int64_t other) {
                return std::find(protected_ids.begin(), protected_ids.end(), other) ==
                       protected_ids.end();
            });
        if (with_an_outsider &&
            std::find(colliding.begin(), colliding.end(), id) == colliding.end()) {
            // The answer keeps the order of protected_ids, and a repeated id is listed once.
            colliding.push_back(id);
        }
    }
    return colliding;
}

}  // namespace vantrelle
