/*
 * Works out which roadmap rows the Topics board draws and in what order. get_visible_row_indexes
 * keeps every row when no text terms and no team filter apply; otherwise it builds per-row search
 * text, block-presence and visible-team flags in one pass over the blocks and tests each row
 * against them. It then drops the children of folded groups and of a dragged group, then applies
 * isolation and hiding. apply_row_drag_preview reorders an already computed list, VisibleRowsCache
 * keeps the last pipeline result per key, and prune_block_selection runs the pipeline to drop
 * selected blocks whose rows it leaves out.
 */
#include "board/topics/visible_lines.h"

#include <QString>

#include <algorithm>
#include <set>
#include <string>
#include <unordered_map>

#include "core/edit/row_edits.h"
#include "core/model/colors.h"
#include "core/model/json_read.h"

namespace vantrelle {

namespace {

// Lower-cases text onto out as the localizer's lower() would: letters of plain ASCII text in
// place (the common case, and the one a filter keystroke must not pay a UTF-16 round trip for),
// any other text through lower().
void append_lower(std::string& out, const std::string& text) {
    // The fast path needs every byte below 0x80; a single non-ASCII byte sends the whole text
    // through lower(). In the fast path only A to Z change, so "Api-2" becomes "api-2".
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) {
        out += lower(text);
        return;
    }
    for (const char c : text) {
        out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
}

}  // namespace

bool is_team_filter_active(const ProjectState& state) {
    // Compared as sets, so order and duplicates do not count: visible tags {b, a, a} against all
    // tags {a, b} means no filter. A visible tag missing from the team list makes the sets differ
    // and turns the filter on.
    const std::set<std::string> all(state.team_tags.begin(), state.team_tags.end());
    const std::set<std::string> visible(state.active.visible_team_tags.begin(),
                                        state.active.visible_team_tags.end());
    return all != visible;
}

std::vector<int> get_visible_row_indexes(const ProjectState& state,
                                         const VisibleRowOptions& options,
                                         std::optional<int> dragged_group_row) {
    const int row_count = static_cast<int>(state.rows.size());
    // The optional comparison means that with no focus row, no row is the focus.
    const auto is_focus = [&](int row) { return options.warning_focus_row == row; };
    std::vector<int> rows;
    rows.reserve(state.rows.size());

    const std::vector<std::string> terms = get_filter_terms(state.active.filter_text);
    const bool team_filter = is_team_filter_active(state);
    // With no terms and every team visible, the result is every row index in order, and no per-row
    // table is built.
    if (terms.empty() && !team_filter) {
        for (int row = 0; row < row_count; ++row) {
            rows.push_back(row);
        }
    } else {
        // Built once per pass, so that each row is tested in constant work instead of scanning
        // every block for every row: the searchable text (lower-cased topic, then a blank and the
        // lower-cased text of each block that is not a not-available mark), whether the row has
        // such blocks and whether one of them has a visible team.
        std::vector<std::string> searchable;
        if (!terms.empty()) {
            // searchable is sized only when there are terms, and the block loop below appends to
            // it only under the same condition.
            searchable.resize(state.rows.size());
            for (int row = 0; row < row_count; ++row) {
                append_lower(searchable[static_cast<std::size_t>(row)],
                             state.rows[static_cast<std::size_t>(row)].topic);
            }
        }
        std::vector<char> has_blocks(state.rows.size(), 0);
        std::vector<char> has_visible_team(state.rows.size(), 0);
        const auto& visible_teams = state.active.visible_team_tags;
        for (const Block& block : state.blocks) {
            // Not-available marks and blocks with an out-of-range row are skipped. They add no
            // search text and do not count toward has_blocks, so a row holding only such marks
            // counts as blockless for the team test.
            if (block.not_available || block.row < 0 || block.row >= row_count) {
                continue;
            }
            const auto row = static_cast<std::size_t>(block.row);
            if (!terms.empty()) {
                searchable[row] += ' ';
                append_lower(searchable[row], block.text);
            }
            has_blocks[row] = 1;
            // Once a row has a block with a visible team, later blocks on that row are not checked
            // again; each tag is looked up linearly in the visible list.
            if (team_filter && !has_visible_team[row]) {
                has_visible_team[row] = std::any_of(
                    block.team_tags.begin(), block.team_tags.end(), [&](const std::string& tag) {
                        return std::find(visible_teams.begin(), visible_teams.end(), tag) !=
                               visible_teams.end();
                    });
            }
        }
        std::vector<char> text_match(state.rows.size(), 0);
        if (!terms.empty()) {
            for (int row = 0; row < row_count; ++row) {
                const std::string& text = searchable[static_cast<std::size_t>(row)];
                // A row matches when any one term occurs as a substring. Because the topic and
                // block texts are joined with blanks, a term containing a blank can span the topic
                // and a block text.
                text_match[static_cast<std::size_t>(row)] = std::any_of(
                    terms.begin(), terms.end(),
                    [&](const std::string& term) { return text.find(term) != std::string::npos; });
            }
        }
        const auto text_matches = [&](int row) {
            return text_match[static_cast<std::size_t>(row)] != 0;
        };
        // A group passes the text test through its children; its own topic is not searched.
        std::unordered_map<std::int64_t, bool> group_has_match;
        // Each child row ORs its result into its group's entry. A focused child therefore makes
        // its group pass, even when no child text matches.
        for (int row = 0; row < row_count; ++row) {
            const RoadmapRow& record = state.rows[static_cast<std::size_t>(row)];
            if (!record.is_group && record.group_id) {
                bool& match = group_has_match[*record.group_id];
                match = match || is_focus(row) || terms.empty() || text_matches(row);
            }
        }
        const auto passes_text = [&](int row) {
            if (is_focus(row) || terms.empty()) {
                return true;
            }
            const RoadmapRow& record = state.rows[static_cast<std::size_t>(row)];
            if (record.is_group) {
                // A group row without a group id never passes a search. A group with no child rows
                // has no entry and fails too.
                if (!record.group_id) {
                    return false;
                }
                const auto found = group_has_match.find(*record.group_id);
                return found != group_has_match.end() && found->second;
            }
            return text_matches(row);
        };
        const auto passes_teams = [&](int row) {
            const auto index = static_cast<std::size_t>(row);
            // The team filter spares the focus row, group rows and rows without counted blocks, so
            // an empty row stays visible under a team filter.
            if (!team_filter || is_focus(row) || state.rows[index].is_group || !has_blocks[index]) {
                return true;
            }
            return has_visible_team[index] != 0;
        };
        for (int row = 0; row < row_count; ++row) {
            if (passes_text(row) && passes_teams(row)) {
                rows.push_back(row);
            }
        }
    }

    // Folding: the children of folded groups go, the group rows stay.
    std::set<std::int64_t> folded_groups;
    // Folded groups are gathered from every row, not only the kept ones, so a folded group that
    // the filter removed still removes its children.
    for (const RoadmapRow& record : state.rows) {
        if (record.is_group && record.folded && record.group_id) {
            folded_groups.insert(*record.group_id);
        }
    }
    // A dragged row index out of range, or one that is not a group row, adds nothing.
    if (dragged_group_row && *dragged_group_row >= 0 && *dragged_group_row < row_count) {
        const RoadmapRow& dragged = state.rows[static_cast<std::size_t>(*dragged_group_row)];
        if (dragged.is_group && dragged.group_id) {
            folded_groups.insert(*dragged.group_id);
        }
    }
    if (!folded_groups.empty()) {
        // Group rows and rows without a group id stay; the focus row gets no exemption from
        // folding.
        std::erase_if(rows, [&](int row) {
            const RoadmapRow& record = state.rows[static_cast<std::size_t>(row)];
            return !record.is_group && record.group_id && folded_groups.contains(*record.group_id);
        });
    }

    // Manual visibility: isolation first, then hiding.
    // An empty isolation isolates nothing: a blank board with nothing to explain it helps no one.
    if (state.active.isolated_line_rows && !state.active.isolated_line_rows->empty()) {
        const auto& isolated = *state.active.isolated_line_rows;
        // Only isolated rows and the focus row survive. Hiding runs after this, so a row both
        // isolated and hidden is removed.
        std::erase_if(rows, [&](int row) { return !isolated.contains(row) && !is_focus(row); });
    }
    const auto& hidden = state.active.hidden_line_rows;
    if (!hidden.empty()) {
        std::erase_if(rows, [&](int row) { return hidden.contains(row) && !is_focus(row); });
    }
    return rows;
}

std::vector<int> apply_row_drag_preview(const ProjectState& state, const std::vector<int>& captured,
                                        const RowDragPreview& drag) {
    const auto contains = [&](int row) {
        return std::find(captured.begin(), captured.end(), row) != captured.end();
    };
    // Returns the captured list unchanged when the target is the source, when either is absent
    // from it, or when the target is itself one of the moved rows.
    if (drag.target == drag.source || !contains(drag.source) || !contains(drag.target) ||
        std::find(drag.moved.begin(), drag.moved.end(), drag.target) != drag.moved.end()) {
        return captured;
    }
    const std::set<int> moved(drag.moved.begin(), drag.moved.end());
    std::vector<int> order;
    order.reserve(captured.size());
    std::vector<int> shown_moved;
    // Splits the captured rows into those that stay and the moved ones, each kept in captured
    // order.
    for (const int row : captured) {
        (moved.contains(row) ? shown_moved : order).push_back(row);
    }
    const bool group = drag.source >= 0 && drag.source < static_cast<int>(state.rows.size()) &&
                       state.rows[static_cast<std::size_t>(drag.source)].is_group;
    if (group) {
        // Only the group row is reinserted, even when its children were among the moved rows.
        shown_moved = {drag.source};  // its children vanish from view until the drop
    }
    // The position indexes the list without the moved rows. For example, captured [0, 1, 2, 3]
    // with 1 moved leaves [0, 2, 3]; position 2 then gives [0, 2, 1, 3].
    const int position = get_row_drag_insert_position(state, order, drag.source, drag.target);
    order.insert(order.begin() + position, shown_moved.begin(), shown_moved.end());
    return order;
}

const std::vector<int>& VisibleRowsCache::get(std::uint64_t revision, const ProjectState& state,
                                              const VisibleRowOptions& options,
                                              std::optional<int> dragged_group_row) {
    // A change of revision, options, dragged group row or active view state rebuilds the list. The
    // returned reference then points at the new contents.
    Key key{revision, options, dragged_group_row, state.active};
    if (!key_ || !(*key_ == key)) {
        rows_ = get_visible_row_indexes(state, options, dragged_group_row);
        key_ = std::move(key);
        ++build_count_;
    }
    return rows_;
}

std::set<std::int64_t> prune_block_selection(const ProjectState& state,
                                             const std::set<std::int64_t>& selected_blocks,
                                             const VisibleRowOptions& options) {
    // An empty selection returns before the pipeline runs.
    if (selected_blocks.empty()) {
        return {};
    }
    // The pipeline runs afresh here, not through a cache. Only ids of existing blocks on shown
    // rows are kept, so ids with no block are dropped as well.
    std::vector<bool> shown(state.rows.size(), false);
    for (const int row : get_visible_row_indexes(state, options)) {
        shown[static_cast<std::size_t>(row)] = true;
    }
    std::set<std::int64_t> kept;
    for (const Block& block : state.blocks) {
        if (selected_blocks.contains(block.id) && block.row >= 0 &&
            block.row < static_cast<int>(shown.size()) &&
            shown[static_cast<std::size_t>(block.row)]) {
            kept.insert(block.id);
        }
    }
    return kept;
}

}  // namespace vantrelle
