/*
 * Carries out the row edits of the Topics board on a ProjectState: the public operations check
 * their indexes with is_row, change state.rows and report through EditResult. Edits that reorder
 * rows build an order vector of old indexes, with NEW_ROW for inserted rows, and pass it to
 * apply_row_order, which moves the rows and renumbers every stored row index through
 * remap_row_indexes. Deletions and moves then call remove_empty_groups_mapped and compose its map
 * with their own, so a RowRenumbering or RowMoveOutcome follows old rows through both steps.
 * Membership lives in each row's group_id: a group row carries the same id as its children, and
 * take_group_id hands out fresh ids from next_group_id.
 */
#include "core/edit/row_edits.h"

#include "core/model/constants.h"

#include <algorithm>
#include <map>
#include <optional>

namespace vantrelle {

namespace {

// Negative indexes, and indexes at or past the end, are no row. Every public operation checks its
// row arguments here before touching state.rows.
bool is_row(const ProjectState& state, int row) {
    return row >= 0 && row < static_cast<int>(state.rows.size());
}

// There is no bounds check here: callers pass only indexes that passed is_row or that come from a
// loop over state.rows.
const RoadmapRow& row_at(const ProjectState& state, int row) {
    return state.rows[static_cast<std::size_t>(row)];
}

// The valid row indexes of a list, once each, ascending.
std::vector<int> valid_rows(const ProjectState& state, const std::vector<int>& rows) {
    // The set drops duplicates, and out-of-range entries are skipped. Example: with five rows, {3,
    // -1, 1, 3, 9} gives {1, 3}.
    std::set<int> unique;
    for (const int row : rows) {
        if (is_row(state, row)) {
            unique.insert(row);
        }
    }
    return {unique.begin(), unique.end()};
}

// Entry j of order names the old row that goes to index j; NEW_ROW takes the next of new_rows.
constexpr int NEW_ROW = -1;

// Rebuilds the rows in the given order and renumbers everything that holds a row index. Old rows
// missing from order go, with their blocks. Returns the map old index -> new index.
RowIndexMap apply_row_order(ProjectState& state, const std::vector<int>& order,
                            std::vector<RoadmapRow> new_rows = {}) {
    // Every old row starts at -1, so an old row absent from order reports as gone. Example: three
    // rows and order {2, NEW_ROW, 0} give rows {old 2, new, old 0} and new_index {2, -1, 0}.
    RowIndexMap new_index(state.rows.size(), -1);
    std::vector<RoadmapRow> rows;
    rows.reserve(order.size());
    std::size_t next_new = 0;
    for (std::size_t j = 0; j < order.size(); ++j) {
        if (order[j] == NEW_ROW) {
            // at() throws std::out_of_range when order holds more NEW_ROW entries than new_rows
            // supplies. Each old index may appear at most once, because its row is moved out of
            // state.rows below.
            rows.push_back(std::move(new_rows.at(next_new++)));
            continue;
        }
        new_index[static_cast<std::size_t>(order[j])] = static_cast<int>(j);
        rows.push_back(std::move(state.rows[static_cast<std::size_t>(order[j])]));
    }
    state.rows = std::move(rows);
    // The renumbering runs only once state.rows holds the new order, and it uses the same map that
    // is returned to the caller.
    remap_row_indexes(state, new_index);
    return new_index;
}

// a then b.
RowIndexMap compose(const RowIndexMap& a, const RowIndexMap& b) {
    // Entry i is b[a[i]]. A row that a drops (-1), or maps past the range of b, stays -1. Example:
    // a {0, -1, 1} and b {-1, 0} give {-1, -1, 0}.
    RowIndexMap result(a.size(), -1);
    for (std::size_t i = 0; i < a.size(); ++i) {
        const int middle = a[i];
        if (middle >= 0 && middle < static_cast<int>(b.size())) {
            result[i] = b[static_cast<std::size_t>(middle)];
        }
    }
    return result;
}

// This serves as the second map of compose when no group was removed, which leaves the first map
// as it is.
RowIndexMap identity_map(std::size_t count) {
    RowIndexMap map(count);
    for (std::size_t i = 0; i < count; ++i) {
        map[i] = static_cast<int>(i);
    }
    return map;
}

// Removes the groups left without children, and tells the renumbering.
RowIndexMap remove_empty_groups_mapped(ProjectState& state) {
    const std::size_t count = state.rows.size();
    // These are the ids carried by at least one normal row anywhere in the list. A group row whose
    // id is not among them, or that has no id, heads nothing.
    std::set<std::int64_t> headed;
    for (const auto& row : state.rows) {
        if (!row.is_group && row.group_id) {
            headed.insert(*row.group_id);
        }
    }
    std::vector<bool> removed(count, false);
    bool any = false;
    for (std::size_t i = 0; i < count; ++i) {
        const auto& row = state.rows[i];
        if (row.is_group && (!row.group_id || !headed.contains(*row.group_id))) {
            removed[i] = true;
            any = true;
        }
    }
    // Nothing was removed, so the identity map keeps the caller's composed map unchanged.
    if (!any) {
        return identity_map(count);
    }
    // The map is computed from the old count and the removal flags before the rows go.
    const RowIndexMap map = row_index_map_for_removal(count, removed);
    remove_roadmap_rows(state, removed);
    return map;
}

std::int64_t take_group_id(ProjectState& state) {
    std::set<std::int64_t> used;
    for (const auto& row : state.rows) {
        if (row.group_id) {
            used.insert(*row.group_id);
        }
    }
    // The id is never below 1, and ids already on a row are skipped. Example: next_group_id 3 with
    // ids {3, 4} in use gives 5 and leaves next_group_id at 6.
    std::int64_t id = std::max<std::int64_t>(1, state.next_group_id);
    while (used.contains(id)) {
        ++id;
    }
    state.next_group_id = id + 1;
    return id;
}

// This empties the hidden rows and resets the isolation, so no row of the view stays hidden or
// isolated.
void clear_manual_visibility(FamilyView& view) {
    view.hidden_line_rows.clear();
    view.isolated_line_rows.reset();
}

}  // namespace

EditResult add_empty_row(ProjectState& state) {
    // The row is appended at the end, so no existing index moves and no renumbering is needed.
    state.rows.push_back(RoadmapRow{});
    return EditResult::applied();
}

EditResult insert_row_after(ProjectState& state, int row, RowRenumbering* renumbering) {
    if (!is_row(state, row)) {
        return EditResult::refused(NO_SUCH_ROW_REASON);
    }
    RoadmapRow inserted;
    inserted.group_id = row_at(state, row).group_id;  // a child's or the group row's own group
    // The map is built from the size before the insert: rows from row + 1 on shift down by one.
    const RowIndexMap map = row_index_map_for_insert(state.rows.size(), row + 1, 1);
    state.rows.insert(state.rows.begin() + row + 1, std::move(inserted));
    remap_row_indexes(state, map);
    if (renumbering != nullptr) {
        renumbering->new_index = map;
    }
    return EditResult::applied();
}

EditResult delete_row(ProjectState& state, int row, RowRenumbering* renumbering) {
    if (!is_row(state, row)) {
        return EditResult::refused(NO_SUCH_ROW_REASON);
    }
    // This reference is read only before remove_roadmap_rows, which changes state.rows.
    const RoadmapRow& record = row_at(state, row);
    if (record.is_group && record.group_id) {
        // Its children stay, outside any group, rather than being left without their group row.
        for (RoadmapRow& other : state.rows) {
            if (!other.is_group && other.group_id == record.group_id) {
                other.group_id.reset();
            }
        }
    }
    std::vector<bool> removed(state.rows.size(), false);
    removed[static_cast<std::size_t>(row)] = true;
    RowIndexMap map = row_index_map_for_removal(state.rows.size(), removed);
    remove_roadmap_rows(state, removed);
    // Example: rows [G, c, n] with row 1 deleted first map to {0, -1, 1}. G, now heading nothing,
    // then goes with map {-1, 0}, and compose yields {-1, -1, 0}.
    map = compose(map, remove_empty_groups_mapped(state));
    if (renumbering != nullptr) {
        renumbering->new_index = std::move(map);
    }
    return EditResult::applied();
}

std::vector<int> get_row_drag_source_rows(const ProjectState& state, int row,
                                          const std::set<int>& selected_rows) {
    if (!is_row(state, row)) {
        return {};
    }
    const RoadmapRow& record = row_at(state, row);
    // A group row drags its whole block, from the group row up to group_block_end, so the children
    // follow it whatever the selection.
    if (record.is_group) {
        std::vector<int> rows;
        for (int i = row; i < group_block_end(state, row); ++i) {
            rows.push_back(i);
        }
        return rows;
    }
    // An unselected row is dragged alone, even when other rows are selected.
    if (!selected_rows.contains(row)) {
        return {row};
    }
    std::vector<int> rows;
    // The std::set yields ascending order. Group rows in the selection are left out, since a group
    // moves only through its own row.
    for (const int selected : selected_rows) {
        if (is_row(state, selected) && !row_at(state, selected).is_group) {
            rows.push_back(selected);
        }
    }
    return rows;
}

int get_row_drag_insert_position(const ProjectState& state, const std::vector<int>& order,
                                 int source, int target) {
    const auto found = std::find(order.begin(), order.end(), target);
    // A target missing from order, either because it is among the moved rows or because it is no
    // row, sends the rows to the end.
    if (found == order.end() || !is_row(state, target)) {
        return static_cast<int>(order.size());
    }
    const int position = static_cast<int>(found - order.begin());
    const RoadmapRow& target_row = row_at(state, target);
    const bool source_is_group = is_row(state, source) && row_at(state, source).is_group;
    // A group row carries its own id, so this also holds when the target is another group's row.
    // Example: order rows G1, child, child, n, with the first child as target and a moved group:
    // position is 1, the scan passes the second child and returns 3, just before n.
    if (source_is_group && target_row.group_id &&
        target_row.group_id != row_at(state, source).group_id) {
        // After the last row of the target's group in this order.
        int end = position + 1;
        while (end < static_cast<int>(order.size()) &&
               !row_at(state, order[static_cast<std::size_t>(end)]).is_group &&
               row_at(state, order[static_cast<std::size_t>(end)]).group_id ==
                   target_row.group_id) {
            ++end;
        }
        return end;
    }
    // Dropped on a group row, the rows land just below it, in the place of its first child.
    // Dropped on a normal row, they land just above the target.
    return target_row.is_group ? position + 1 : position;
}

EditResult move_rows(ProjectState& state, int source, int target, const std::vector<int>& moved,
                     RowMoveOutcome* outcome) {
    if (!is_row(state, source) || !is_row(state, target)) {
        return EditResult::refused(NO_SUCH_ROW_REASON);
    }
    // A group travels whole; otherwise the source and the normal rows given.
    std::vector<int> rows;
    // For a group, the moved argument is ignored: the block comes from get_row_drag_source_rows
    // with no selection.
    const bool source_is_group = row_at(state, source).is_group;
    if (source_is_group) {
        rows = get_row_drag_source_rows(state, source, {});
    } else {
        // The source joins the given rows, and valid_rows sorts and dedupes them. Group rows are
        // dropped so that no group row moves without its children.
        std::vector<int> given = moved;
        given.push_back(source);
        for (const int row : valid_rows(state, given)) {
            if (!row_at(state, row).is_group) {
                rows.push_back(row);
            }
        }
    }
    // Dropping on a moved row would leave no place among the remaining rows.
    if (source == target || std::find(rows.begin(), rows.end(), target) != rows.end()) {
        return EditResult::unchanged();
    }
    const std::set<int> moving(rows.begin(), rows.end());
    // These are the remaining rows in their current order. The moved rows are then inserted into
    // it as one run at the drop position.
    std::vector<int> order;
    order.reserve(state.rows.size());
    for (int i = 0; i < static_cast<int>(state.rows.size()); ++i) {
        if (!moving.contains(i)) {
            order.push_back(i);
        }
    }
    const int position = get_row_drag_insert_position(state, order, source, target);
    order.insert(order.begin() + position, rows.begin(), rows.end());

    if (source_is_group) {
        // This is set while source is still the old index, before apply_row_order moves the rows.
        state.rows[static_cast<std::size_t>(source)].folded = true;
    }
    RowIndexMap map = apply_row_order(state, order);

    // One membership for every moved row that is not a moved group's child, read from the rows
    // around the landing place before any of them changes.
    const int first = position;
    // After apply_row_order, the new indexes first to past - 1 hold the moved rows in their given
    // order.
    const int past = position + static_cast<int>(rows.size());
    std::optional<std::int64_t> membership;
    if (first > 0) {
        const RoadmapRow& above = state.rows[static_cast<std::size_t>(first - 1)];
        // Directly below a group row, the rows become its first children.
        if (above.is_group) {
            membership = above.group_id;
        } else if (past < static_cast<int>(state.rows.size())) {
            const RoadmapRow& below = state.rows[static_cast<std::size_t>(past)];
            // Between two normal rows of one group, the rows join that group. Between a child and
            // an ungrouped row, at the top, or at the end below a normal row, membership stays
            // empty and the rows leave any group.
            if (!below.is_group && above.group_id && above.group_id == below.group_id) {
                membership = above.group_id;
            }
        }
    }
    // A moved group's children keep their ids, so the group stays whole.
    if (!source_is_group) {
        for (int i = first; i < past; ++i) {
            state.rows[static_cast<std::size_t>(i)].group_id = membership;
        }
    }

    // A group whose children all left is removed here. The composed map follows the old rows
    // through both steps.
    map = compose(map, remove_empty_groups_mapped(state));
    if (outcome != nullptr) {
        outcome->moved_normal_rows.clear();
        for (const int row : rows) {
            const int now = map[static_cast<std::size_t>(row)];
            // Only rows that are still present and normal go into the selection, so a moved
            // group's own row is left out while its children are kept.
            if (now >= 0 && !state.rows[static_cast<std::size_t>(now)].is_group) {
                outcome->moved_normal_rows.insert(now);
            }
        }
        outcome->source_row = map[static_cast<std::size_t>(source)];
        outcome->new_index = std::move(map);
    }
    return EditResult::applied();
}

EditResult group_rows(ProjectState& state, const std::vector<int>& rows, const GroupNamer& name) {
    std::vector<int> grouped;
    // grouped is ascending, as valid_rows returns it, so the children keep their relative order
    // and grouped.front() is the topmost of them.
    for (const int row : valid_rows(state, rows)) {
        if (!row_at(state, row).is_group) {
            grouped.push_back(row);
        }
    }
    if (grouped.empty()) {
        return EditResult::unchanged();
    }
    const std::set<int> taken(grouped.begin(), grouped.end());
    std::vector<int> order;
    for (int i = 0; i < static_cast<int>(state.rows.size()); ++i) {
        if (!taken.contains(i)) {
            order.push_back(i);
        }
    }
    // This is the number of remaining rows above the first grouped row. Example: rows 0 to 5 with
    // {2, 4} grouped give order {0, 1, 3, 5} and position 2, just before row 3.
    auto position = static_cast<std::size_t>(
        std::lower_bound(order.begin(), order.end(), grouped.front()) - order.begin());
    // A place inside another group would split it: the new group goes after that group.
    if (position > 0 && position < order.size()) {
        // above stays fixed, so the scan passes every following normal row that carries its id.
        // This also covers the case where above is itself a group row whose children follow.
        const RoadmapRow& above = row_at(state, order[position - 1]);
        while (position < order.size() && above.group_id &&
               !row_at(state, order[position]).is_group &&
               row_at(state, order[position]).group_id == above.group_id) {
            ++position;
        }
    }
    // The id is taken before any row changes, because take_group_id reads the ids in use.
    const std::int64_t id = take_group_id(state);
    for (const int row : grouped) {
        // The indexes are still the old ones here, and the ids travel with the rows through
        // apply_row_order. Any earlier membership is overwritten, so these rows leave their former
        // group.
        RoadmapRow& record = state.rows[static_cast<std::size_t>(row)];
        record.group_id = id;
        record.folded = false;
    }
    RoadmapRow group;
    // Without a namer, the group row's topic is empty.
    group.topic = name ? name(id) : std::string();
    group.is_group = true;
    group.group_id = id;
    // The new order is: the remaining rows above position, the group row, its children, then the
    // rest.
    std::vector<int> new_order(order.begin(),
                               order.begin() + static_cast<std::ptrdiff_t>(position));
    new_order.push_back(NEW_ROW);
    new_order.insert(new_order.end(), grouped.begin(), grouped.end());
    new_order.insert(new_order.end(), order.begin() + static_cast<std::ptrdiff_t>(position),
                     order.end());
    std::vector<RoadmapRow> new_rows;
    new_rows.push_back(std::move(group));
    apply_row_order(state, new_order, std::move(new_rows));
    // A former group whose children all joined the new group may now head nothing.
    remove_empty_groups(state);
    return EditResult::applied();
}

EditResult ungroup_rows(ProjectState& state, const std::vector<int>& rows) {
    std::map<std::int64_t, std::vector<int>> leaving;  // per group, in index order
    for (const int row : valid_rows(state, rows)) {
        const RoadmapRow& record = row_at(state, row);
        if (!record.is_group && record.group_id) {
            leaving[*record.group_id].push_back(row);
        }
    }
    if (leaving.empty()) {
        return EditResult::unchanged();
    }
    const int count = static_cast<int>(state.rows.size());
    // For each affected group id, these record the index of its group row and the highest-index
    // child that stays.
    std::map<std::int64_t, int> group_row;
    std::map<std::int64_t, int> last_staying_child;
    std::set<int> leaving_rows;
    for (const auto& [id, list] : leaving) {
        leaving_rows.insert(list.begin(), list.end());
    }
    for (int i = 0; i < count; ++i) {
        const RoadmapRow& record = row_at(state, i);
        if (!record.group_id || !leaving.contains(*record.group_id)) {
            continue;
        }
        if (record.is_group) {
            group_row.emplace(*record.group_id, i);
        } else if (!leaving_rows.contains(i)) {
            last_staying_child[*record.group_id] = i;
        }
    }
    // Where each group's leaving rows go: after the last staying child, else where the group row
    // is (it goes). A group without a group row lets its rows stay where they are.
    std::map<int, std::int64_t> place_after;
    // placed_later holds the rows that the first pass skips and that are emitted right after their
    // anchor row.
    std::set<int> placed_later;
    for (const auto& [id, list] : leaving) {
        const auto staying = last_staying_child.find(id);
        const auto head = group_row.find(id);
        // Example: with rows [G, a, b, c, n] and a leaving, c is the last staying child and the
        // order becomes G, b, c, a, n. With a, b and c leaving, they follow G, and G then heads
        // nothing.
        if (staying != last_staying_child.end()) {
            place_after[staying->second] = id;
        } else if (head != group_row.end()) {
            place_after[head->second] = id;
        } else {
            // Without a group row, the rows keep their places but still lose their group id below.
            continue;
        }
        placed_later.insert(list.begin(), list.end());
    }
    std::vector<int> order;
    order.reserve(state.rows.size());
    for (int i = 0; i < count; ++i) {
        if (placed_later.contains(i)) {
            continue;
        }
        order.push_back(i);
        if (const auto after = place_after.find(i); after != place_after.end()) {
            const auto& list = leaving.at(after->second);
            order.insert(order.end(), list.begin(), list.end());
        }
    }
    // The ids are reset on the old indexes, before apply_row_order moves the rows.
    for (const int row : leaving_rows) {
        state.rows[static_cast<std::size_t>(row)].group_id.reset();
    }
    apply_row_order(state, order);
    remove_empty_groups(state);
    return EditResult::applied();
}

EditResult toggle_group_fold(ProjectState& state, int row, bool all_groups) {
    if (!is_row(state, row)) {
        return EditResult::refused(NO_SUCH_ROW_REASON);
    }
    RoadmapRow& clicked = state.rows[static_cast<std::size_t>(row)];
    if (!clicked.is_group) {
        return EditResult::refused(NOT_A_GROUP_REASON);
    }
    // The new state comes from the clicked row alone, even when every group follows it.
    const bool folded = !clicked.folded;
    if (!all_groups) {
        clicked.folded = folded;
        return EditResult::applied();
    }
    bool changed = false;
    for (RoadmapRow& record : state.rows) {
        if (record.is_group && record.folded != folded) {
            record.folded = folded;
            changed = true;
        }
    }
    return EditResult::from_changed(changed);
}

EditResult set_topic(ProjectState& state, int row, const std::string& text) {
    if (!is_row(state, row)) {
        return EditResult::refused(NO_SUCH_ROW_REASON);
    }
    std::string topic = text;
    // Each line-break character becomes one blank, so a CR LF pair turns into two blanks. Unlike
    // trimmed_topic, nothing is trimmed.
    std::replace_if(
        topic.begin(), topic.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    std::string& current = state.rows[static_cast<std::size_t>(row)].topic;
    // The comparison runs after the replacement, so text that differs from the current topic only
    // by line breaks in place of blanks reports unchanged.
    if (current == topic) {
        return EditResult::unchanged();
    }
    current = std::move(topic);
    return EditResult::applied();
}

EditResult clear_empty_lines(ProjectState& state) {
    if (state.board_mode == BoardMode::People) {
        return EditResult::refused(TOPICS_BOARD_ONLY_REASON);
    }
    if (state.board_mode == BoardMode::TimeSummary) {
        return EditResult::unchanged();
    }
    const int count = static_cast<int>(state.rows.size());
    std::vector<bool> has_block(state.rows.size(), false);
    std::set<std::int64_t> groups_with_blocks;
    // Blocks whose row index is out of range mark nothing.
    for (const Block& block : state.blocks) {
        if (is_row(state, block.row)) {
            has_block[static_cast<std::size_t>(block.row)] = true;
            const RoadmapRow& record = row_at(state, block.row);
            // Only a child's block marks its group, so a group row is kept through its children.
            if (!record.is_group && record.group_id) {
                groups_with_blocks.insert(*record.group_id);
            }
        }
    }
    std::vector<bool> removed(state.rows.size(), false);
    bool any = false;
    for (int i = 0; i < count; ++i) {
        const RoadmapRow& record = row_at(state, i);
        const bool keep =
            has_block[static_cast<std::size_t>(i)] ||
            (record.is_group && record.group_id && groups_with_blocks.contains(*record.group_id));
        removed[static_cast<std::size_t>(i)] = !keep;
        any = any || !keep;
    }
    if (!any) {
        return EditResult::unchanged();
    }
    remove_roadmap_rows(state, removed);
    // This runs after the removal, because a group row kept for its own block may have lost all
    // its children.
    remove_empty_groups(state);
    // With no row left, every board's hidden and isolated lines are cleared, since they could name
    // no row.
    if (state.rows.empty()) {
        clear_manual_visibility(state.active);
        clear_manual_visibility(state.topic_view);
        clear_manual_visibility(state.people_view);
    }
    return EditResult::applied();
}

EditResult clear_all(ProjectState& state) {
    // The edit is built on a copy, so fields not reset here carry over unchanged. Comparing the
    // copy with state lets an already cleared project report unchanged.
    ProjectState cleared = state;
    cleared.rows = {RoadmapRow{}};
    cleared.blocks.clear();
    cleared.next_group_id = 1;
    for (FamilyView* view : {&cleared.active, &cleared.topic_view, &cleared.people_view}) {
        view->filter_text.clear();
        clear_manual_visibility(*view);
    }
    cleared.time_summary_hidden_row_keys.clear();
    cleared.time_summary_isolated_row_keys.reset();
    cleared.time_summary_disabled_key_dates.clear();
    if (cleared == state) {
        return EditResult::unchanged();
    }
    state = std::move(cleared);
    return EditResult::applied();
}

EditResult change_line_height(ProjectState& state, int delta) {
    // The value is clamped to MIN_LINE_HEIGHT..MAX_LINE_HEIGHT. Both the shared line height and
    // the active family's own are set, so the result is unchanged only when both already equal the
    // new height.
    const int height = std::clamp(state.line_height + delta, MIN_LINE_HEIGHT, MAX_LINE_HEIGHT);
    int& family_height =
        state.is_people_family() ? state.people_line_height : state.topic_line_height;
    if (height == state.line_height && height == family_height) {
        return EditResult::unchanged();
    }
    state.line_height = height;
    family_height = height;
    return EditResult::applied();
}

EditResult set_default_teams(ProjectState& state, const std::vector<std::string>& teams) {
    std::set<std::string> known;
    // Only teams found in team_tags count, and the set sorts and dedupes them. Example: teams {b,
    // a, b, x} with tags {a, b} give {a, b}.
    for (const std::string& team : teams) {
        if (std::find(state.team_tags.begin(), state.team_tags.end(), team) !=
            state.team_tags.end()) {
            known.insert(team);
        }
    }
    std::vector<std::string> sorted(known.begin(), known.end());
    if (sorted == state.default_team_tags) {
        return EditResult::unchanged();
    }
    state.default_team_tags = std::move(sorted);
    return EditResult::applied();
}

}  // namespace vantrelle
