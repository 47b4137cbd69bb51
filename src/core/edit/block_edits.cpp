// The block gestures: create, move and resize, and what they share (the edit timeline, the colors
// of new blocks). The overlap answers live in block_overlaps.cpp; delete, copy, paste and the
// text in block_clipboard.cpp.
#include "core/edit/block_edits.h"

#include "core/dependencies/dependency_rules.h"
#include "core/edit/block_support.h"
#include "core/edit/dependency_edits.h"
#include "core/model/constants.h"
#include "core/model/json_read.h"
#include "core/model/sanitizers.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace vantrelle {

using block_support::find_block_index;

Timeline edit_timeline(const ProjectState& state) {
    const auto dates = get_visible_dates(state.begin_date, state.end_date);
    return Timeline(std::make_shared<const std::vector<TimelineUnit>>(
                        get_visible_units(dates, state.display_mode)),
                    state.display_mode);
}

std::string get_block_color_from_team_tags(const ProjectState& state,
                                           const std::vector<std::string>& team_tags) {
    std::vector<std::string> known;
    for (const auto& team : team_tags) {
        if (contains(state.team_tags, team) && !contains(known, team)) {
            known.push_back(team);
        }
    }
    if (known.empty()) {
        return "#111111";
    }
    if (known.size() > 1) {
        return "#f2f2f2";
    }
    const auto color = state.team_colors.find(known.front());
    if (color != state.team_colors.end() && is_hex_color(color->second)) {
        return color->second;
    }
    return std::string(BLOCK_COLOR);
}

std::string get_default_block_color_for_tags(const ProjectState& state,
                                             const std::vector<std::string>& team_tags) {
    if (state.default_block_color_mode == "team") {
        return get_block_color_from_team_tags(state, team_tags);
    }
    if (is_hex_color(state.default_block_color)) {
        return state.default_block_color;
    }
    return std::string(BLOCK_COLOR);
}

EditResult check_create_at(const ProjectState& state, int row) {
    if (row < 0 || row >= static_cast<int>(state.rows.size())) {
        return EditResult::refused(OFF_GRID_REASON);
    }
    if (state.rows[static_cast<std::size_t>(row)].is_group) {
        return EditResult::refused(GROUP_ROW_REASON);
    }
    const auto& visible = state.active.visible_team_tags;
    const bool filter_hides_teams =
        std::any_of(state.team_tags.begin(), state.team_tags.end(),
                    [&](const std::string& team) { return !contains(visible, team); });
    const bool a_default_team_shows =
        std::any_of(state.default_team_tags.begin(), state.default_team_tags.end(),
                    [&](const std::string& team) { return contains(visible, team); });
    if (filter_hides_teams && !state.default_team_tags.empty() && !a_default_team_shows) {
        return EditResult::refused(HIDDEN_DEFAULT_TEAMS_REASON);
    }
    return EditResult::unchanged();
}

namespace {

int clamp_unit(const Timeline& timeline, int unit) {
    return std::clamp(unit, 0, timeline.unit_count() - 1);
}

bool dates_differ_from(const ProjectState& state, const BlockDateSnapshot& snapshot) {
    return std::any_of(state.blocks.begin(), state.blocks.end(), [&](const Block& block) {
        const auto found = snapshot.find(block.id);
        return found == snapshot.end() || found->second.start != block.start ||
               found->second.end != block.end;
    });
}

// The dependency rules of one drag step, then the clone dates from the blocks the user moved.
// Applied only when some date or row differs from before the step: a rule can put back what the
// step did (the start of a date-locked block).
EditResult run_drag_rules(ProjectState& state, const BlockDateSnapshot& snapshot,
                          const std::unordered_set<std::int64_t>& strict_parents,
                          const std::unordered_set<std::int64_t>& directly_changed,
                          const std::unordered_map<std::int64_t, std::int64_t>& deltas,
                          bool rows_changed) {
    const DependencyRuleRun run =
        apply_dependency_rules(state, &snapshot, strict_parents, directly_changed, deltas);
    sync_same_team_clone_dates(state, directly_changed);
    EditResult result =
        EditResult::from_changed(rows_changed || dates_differ_from(state, snapshot));
    if (!run.settled) {
        result.notice = DEPENDENCE_RULES_UNSATISFIED;
    }
    return result;
}

}  // namespace

// ---- create ----

EditResult BlockCreateDrag::step(ProjectState& state, const Timeline& timeline, int pointer_unit) {
    if (timeline.empty()) {
        return EditResult::refused(NO_VISIBLE_UNIT_REASON);
    }
    const int anchor = clamp_unit(timeline, anchor_unit_);
    const int pointer = clamp_unit(timeline, pointer_unit);
    const auto& units = timeline.units();
    const auto& first = units[static_cast<std::size_t>(std::min(anchor, pointer))];
    const auto& last = units[static_cast<std::size_t>(std::max(anchor, pointer))];

    if (!block_id_) {
        if (EditResult allowed = check_create_at(state, row_);
            allowed.status == EditStatus::Refused) {
            return allowed;
        }
        if (!block_support::block_ids_available(state, 1)) {
            return EditResult::refused(BLOCK_IDS_EXHAUSTED_REASON);
        }
        Block block;
        block.id = state.create_block_id();
        block.row = row_;
        block.start = first.first;
        block.end = last.last;
        block.team_tags = state.default_team_tags;
        block.color = get_default_block_color_for_tags(state, block.team_tags);
        state.blocks.push_back(std::move(block));
        block_id_ = state.blocks.back().id;
        last_unit_ = pointer;
        return EditResult::applied();
    }
    const auto index = find_block_index(state, *block_id_);
    if (!index) {
        return EditResult::refused(BLOCK_NOT_FOUND_REASON);
    }
    last_unit_ = pointer;
    Block& block = state.blocks[*index];
    if (block.start == first.first && block.end == last.last) {
        return EditResult::unchanged();
    }
    // A new block on the Topics board runs no dependency rules: it has no dependences yet.
    block.start = first.first;
    block.end = last.last;
    return EditResult::applied();
}

// ---- move ----

std::vector<std::int64_t> blocks_moved_by_press(std::int64_t pressed,
                                                const std::vector<std::int64_t>& selection) {
    const bool selected = std::find(selection.begin(), selection.end(), pressed) != selection.end();
    const bool with_another = std::any_of(selection.begin(), selection.end(),
                                          [&](std::int64_t id) { return id != pressed; });
    std::vector<std::int64_t> moved = {pressed};
    if (!selected || !with_another) {
        return moved;
    }
    std::unordered_set<std::int64_t> seen = {pressed};
    for (const auto id : selection) {
        if (seen.insert(id).second) {
            moved.push_back(id);
        }
    }
    return moved;
}

std::optional<BlockMoveDrag> BlockMoveDrag::begin(const ProjectState& state,
                                                  const Timeline& timeline, std::int64_t pressed,
                                                  const std::vector<std::int64_t>& moved,
                                                  int press_unit) {
    if (timeline.empty()) {
        return std::nullopt;
    }
    const auto pressed_index = find_block_index(state, pressed);
    if (!pressed_index) {
        return std::nullopt;
    }
    const Block& pressed_block = state.blocks[*pressed_index];
    const auto pressed_span = timeline.get_block_unit_span(pressed_block.start, pressed_block.end);
    if (!pressed_span) {
        return std::nullopt;
    }
    BlockMoveDrag drag;
    drag.start_unit_ = pressed_span->first;
    drag.start_row_ = pressed_block.row;
    drag.press_offset_ = clamp_unit(timeline, press_unit) - pressed_span->first;
    drag.target_unit_ = drag.start_unit_;
    drag.target_row_ = drag.start_row_;
    drag.press_unit_ = clamp_unit(timeline, press_unit);
    drag.pointer_unit_ = drag.press_unit_;
    drag.pointer_row_ = drag.start_row_;

    std::vector<std::int64_t> ids = {pressed};
    ids.insert(ids.end(), moved.begin(), moved.end());
    std::unordered_set<std::int64_t> wanted(ids.begin(), ids.end());
    std::unordered_map<std::int64_t, const Block*> by_id;
    for (const auto& block : state.blocks) {
        if (wanted.count(block.id) != 0) {
            by_id.emplace(block.id, &block);
        }
    }
    std::unordered_set<std::int64_t> taken;
    for (const auto id : ids) {
        const auto found = by_id.find(id);
        if (found == by_id.end() || !taken.insert(id).second) {
            continue;
        }
        const Block& block = *found->second;
        const auto span = timeline.get_block_unit_span(block.start, block.end);
        if (!span) {
            continue;  // a block with no visible unit takes no part
        }
        drag.moved_.push_back(Moved{id, span->first - pressed_span->first,
                                    block.row - pressed_block.row, span->last - span->first});
    }
    return drag;
}

bool BlockMoveDrag::at_start() const {
    return pointer_unit_ == press_unit_ && pointer_row_ == start_row_;
}

std::vector<std::int64_t> BlockMoveDrag::moved_ids() const {
    std::vector<std::int64_t> ids;
    ids.reserve(moved_.size());
    for (const auto& moved : moved_) {
        ids.push_back(moved.id);
    }
    return ids;
}

EditResult BlockMoveDrag::step(ProjectState& state, const Timeline& timeline, int pointer_unit,
                               std::optional<int> pointer_row) {
    if (timeline.empty()) {
        return EditResult::refused(NO_VISIBLE_UNIT_REASON);
    }
    const int row_count = static_cast<int>(state.rows.size());
    int min_start = std::numeric_limits<int>::max();
    int max_end = std::numeric_limits<int>::min();
    int min_row = std::numeric_limits<int>::max();
    int max_row = std::numeric_limits<int>::min();
    for (const auto& moved : moved_) {
        min_start = std::min(min_start, moved.start_offset);
        max_end = std::max(max_end, moved.start_offset + moved.span);
        min_row = std::min(min_row, moved.row_offset);
        max_row = std::max(max_row, moved.row_offset);
    }
    const int last_unit = timeline.unit_count() - 1;
    if (moved_.empty() || -min_start > last_unit - max_end || -min_row > row_count - 1 - max_row) {
        // The group's shape no longer fits this timeline or these rows (the project changed under
        // the gesture): it stays where it is.
        return EditResult::unchanged();
    }

    // The target: the pointer's unit less the press offset, and the row under the pointer (the
    // press's row off the rows); both clamped so the group keeps its shape inside the board.
    const int pointer = clamp_unit(timeline, pointer_unit);
    int row = start_row_;
    if (pointer_row && *pointer_row >= 0 && *pointer_row < row_count) {
        row = *pointer_row;
    }
    if (pointer == pointer_unit_ && row == pointer_row_) {
        return EditResult::unchanged();
    }
    pointer_unit_ = pointer;
    pointer_row_ = row;
    const int unit = std::clamp(pointer - press_offset_, -min_start, last_unit - max_end);
    row = std::clamp(row, -min_row, row_count - 1 - max_row);
    // No block lands on a group row: over one, the group stays on the last row it was over.
    const bool lands_on_group = std::any_of(moved_.begin(), moved_.end(), [&](const Moved& m) {
        return state.rows[static_cast<std::size_t>(row + m.row_offset)].is_group;
    });
    if (lands_on_group) {
        row = target_row_;
    }
    target_unit_ = unit;
    target_row_ = row;

    const BlockDateSnapshot snapshot = capture_block_date_snapshot(state);
    std::unordered_map<std::int64_t, const Moved*> moved_by_id;
    moved_by_id.reserve(moved_.size());
    for (const auto& moved : moved_) {
        moved_by_id.emplace(moved.id, &moved);
    }
    const auto& units = timeline.units();
    bool rows_changed = false;
    std::unordered_set<std::int64_t> changed;
    for (auto& block : state.blocks) {
        const auto found = moved_by_id.find(block.id);
        if (found == moved_by_id.end()) {
            continue;
        }
        const Moved& moved = *found->second;
        const int new_row = row + moved.row_offset;
        if (block.row != new_row) {
            block.row = new_row;
            rows_changed = true;
        }
        if (has_date_locked_dependence(block)) {
            continue;  // its start follows its parent: only its row moves
        }
        const int first = unit + moved.start_offset;
        const QDate start = units[static_cast<std::size_t>(first)].first;
        const QDate end = units[static_cast<std::size_t>(first + moved.span)].last;
        if (block.start != start || block.end != end) {
            block.start = start;
            block.end = end;
            changed.insert(block.id);
        }
    }
    // The moved blocks whose dates changed are the strict parents of this step and are not
    // pushed a second time by a strict parent that moved with them. The rules run even when no
    // block moved: the pointer did, and a date-locked block takes its parent's dates again.
    return run_drag_rules(state, snapshot, changed, changed, {}, rows_changed);
}

// ---- resize ----

std::optional<BlockResizeDrag> BlockResizeDrag::begin(const ProjectState& state, std::int64_t id,
                                                      BlockEdge edge, int press_unit) {
    if (!find_block_index(state, id)) {
        return std::nullopt;
    }
    BlockResizeDrag drag;
    drag.id_ = id;
    drag.edge_ = edge;
    drag.press_unit_ = press_unit;
    drag.pointer_unit_ = press_unit;
    return drag;
}

bool BlockResizeDrag::at_start() const {
    return pointer_unit_ == press_unit_;
}

EditResult BlockResizeDrag::step(ProjectState& state, const Timeline& timeline, int pointer_unit) {
    if (timeline.empty()) {
        return EditResult::refused(NO_VISIBLE_UNIT_REASON);
    }
    const auto index = find_block_index(state, id_);
    if (!index) {
        return EditResult::refused(BLOCK_NOT_FOUND_REASON);
    }
    const int unit = clamp_unit(timeline, pointer_unit);
    if (unit == pointer_unit_) {
        return EditResult::unchanged();
    }
    pointer_unit_ = unit;

    const BlockDateSnapshot snapshot = capture_block_date_snapshot(state);
    Block& block = state.blocks[*index];
    const TimelineUnit& under = timeline.units()[static_cast<std::size_t>(unit)];
    std::unordered_set<std::int64_t> strict_parents;
    std::unordered_map<std::int64_t, std::int64_t> deltas;
    if (edge_ == BlockEdge::Left) {
        // Never past the end: the block keeps at least one day. A left edge makes no strict
        // parent.
        block.start = std::min(under.first, block.end);
    } else {
        const QDate end = std::max(under.last, block.start);
        const std::int64_t delta = block.end.daysTo(end);
        block.end = end;
        if (delta != 0) {
            strict_parents.insert(id_);
            deltas.emplace(id_, delta);
        }
    }
    // A block that keeps its dates (its left edge dragged past its right one) is still the block
    // the user changed: the rules and its clones follow it.
    return run_drag_rules(state, snapshot, strict_parents, {id_}, deltas, false);
}

}  // namespace vantrelle
