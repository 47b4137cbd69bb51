/*
 * Places blocks on the People board's lines and decides which line rows the board shows.
 * compute_standing gathers every dated (block, current team) pair into a (team, dev) group.
 * place_group gives each entry its stored line when that line lies within a bound, and otherwise a
 * lane found by first-fit packing around the stored lines and ghost slots; it also returns the
 * group's line count. compute_rows turns those counts into rows for the shown teams and filters
 * them by forced keys, manual and roadmap visibility, and text terms, and build_people_layout maps
 * each block's spots onto those rows. The public line-count queries rerun compute_standing limited
 * to one group and without ghosts.
 */
#include "core/people/people_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "core/model/colors.h"
#include "core/model/json_read.h"
#include "core/model/sanitizers.h"
#include "core/people/people_lines.h"

namespace vantrelle {

// A stored dev index outside the team's devs list gives none, so the block is treated as standing
// on the team's unassigned lines.
std::optional<std::int64_t> get_block_people_dev_index(const ProjectState& state,
                                                       const Block& block,
                                                       const std::string& team) {
    const auto assignment = get_block_people_assignment(block, team);
    if (!assignment || !assignment->dev_index) {
        return std::nullopt;
    }
    const auto devs = state.devs_list.find(team);
    const std::int64_t dev = *assignment->dev_index;
    if (devs == state.devs_list.end() || dev < 0 ||
        dev >= static_cast<std::int64_t>(devs->second.size())) {
        return std::nullopt;
    }
    return dev;
}

// Returns the first tag, in the block's order, that carries an assignment. Without any assignment,
// a block with exactly one tag uses that tag and a block with several gives none. Tags are not
// checked against the current teams here.
std::optional<std::string> get_block_people_team_tag(const Block& block) {
    for (const std::string& team : block.team_tags) {
        if (get_block_people_assignment(block, team)) {
            return team;
        }
    }
    if (block.team_tags.size() == 1) {
        return block.team_tags.front();
    }
    return std::nullopt;
}

// Returns the People family's settings: the active view while that family is active, otherwise the
// kept people_view.
const FamilyView& get_people_family_view(const ProjectState& state) {
    return state.is_people_family() ? state.active : state.people_view;
}

std::optional<std::int64_t> get_people_clone_group(const Block& block) {
    constexpr std::int64_t max_group = std::numeric_limits<std::int32_t>::max();
    const Json& value = block.clone_group_id;
    std::optional<std::int64_t> group;
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(max_group)) {
            group = static_cast<std::int64_t>(number);
        }
    } else if (value.is_number_integer()) {
        group = value.get<std::int64_t>();
    } else if (value.is_number_float()) {
        const double number = value.get<double>();
        if (std::isfinite(number) && number == std::floor(number) && number >= 1 &&
            number <= static_cast<double>(max_group)) {
            group = static_cast<std::int64_t>(number);
        }
    }
    // Signed integers skip the range test above, so this check rejects 0 and negatives such as -4,
    // as well as signed values above the int32 limit.
    if (group && (*group < 1 || *group > max_group)) {
        return std::nullopt;
    }
    return group;
}

// Greedy lane count: spans, sorted by start then end, each go to the first lane whose last end is
// strictly before their start, or else open a new lane. For example, [1–5], [3–8], [6–9] put [3–8]
// on a second lane and [6–9] back on the first, giving 2. A span that starts on the day another
// ends needs its own lane.
std::int64_t count_packed_block_lanes(std::vector<std::pair<QDate, QDate>> spans) {
    std::stable_sort(spans.begin(), spans.end());
    std::vector<QDate> lane_ends;
    for (const auto& span : spans) {
        const QDate& start = span.first;
        const auto free = std::find_if(lane_ends.begin(), lane_ends.end(),
                                       [&start](const QDate& last) { return last < start; });
        if (free == lane_ends.end()) {
            lane_ends.push_back(span.second);
        } else {
            *free = span.second;
        }
    }
    return static_cast<std::int64_t>(lane_ends.size());
}

namespace {

// Calls visit(team) for each of a block's team tags that is a current team, each once, in the
// block's order. Visiting rather than returning a list: a layout asks this of every block.
template <typename Visit>
void for_each_people_team(const ProjectState& state, const Block& block, Visit&& visit) {
    const auto& tags = block.team_tags;
    for (auto it = tags.begin(); it != tags.end(); ++it) {
        // The find over the tags before this one succeeds only at a tag's first occurrence, which
        // is how a repeated tag is visited once; tags that are not current teams are skipped.
        if (std::find(tags.begin(), it, *it) == it && contains(state.team_tags, *it)) {
            visit(*it);
        }
    }
}

// Blocks that fail this test belong to no group: they get no spot and raise no line count.
bool has_valid_dates(const Block& block) {
    return block.start.isValid() && block.end.isValid() && block.start <= block.end;
}

bool is_listed_dev(const ProjectState& state, const std::string& team, std::int64_t dev) {
    const auto devs = state.devs_list.find(team);
    return devs != state.devs_list.end() && dev >= 0 &&
           dev < static_cast<std::int64_t>(devs->second.size());
}

// The fewest lines a group shows: the dev's stored line_count clamped to
// 1..PEOPLE_MAX_DEV_LINE_COUNT, or 1 for the unassigned lines and for an index outside the devs
// list.
std::int64_t dev_line_count_floor(const ProjectState& state, const PeopleLineGroup& group) {
    if (!group.second || !is_listed_dev(state, group.first, *group.second)) {
        return 1;
    }
    const int count =
        state.devs_list.at(group.first)[static_cast<std::size_t>(*group.second)].line_count;
    return std::clamp<std::int64_t>(count, 1, PEOPLE_MAX_DEV_LINE_COUNT);
}

// One (block, team) pair of a group; stored_line is the assignment's line_index, empty when the
// block has no assignment for that team.
struct GroupEntry {
    std::size_t block_index = 0;
    QDate start;
    QDate end;
    std::optional<std::int64_t> stored_line;
};

// A slot from the layout's ghosts: it reserves its line until its end date but places no block.
struct GroupGhost {
    QDate start;
    QDate end;
    std::int64_t line = 0;
};

struct LineGroup {
    std::vector<GroupEntry> entries;
    std::vector<GroupGhost> ghosts;
};

// Where every (block, team) stands and how many lines every group holds. Filters play no part:
// a block with a stored line stands on it (drawn or not), so hiding or filtering lines never
// moves a block onto another line; only blocks without a usable line are packed, and packing only
// finds them a lane for this layout, it writes nothing.
struct Standing {
    // Only groups with at least one entry or ghost appear here; group_line_count gives every other
    // group its floor.
    std::map<PeopleLineGroup, std::int64_t> line_counts;
    // Per block, its (team, line) standings; packed ones flagged.
    struct Spot {
        std::string team;
        PeopleRowKey key;
        // True when the block had no usable stored line and got its lane from packing.
        bool from_packing = false;
    };
    // Indexed like state.blocks, with at most one spot per team of a block; a block with invalid
    // dates has none.
    std::vector<std::vector<Spot>> spots;
};

// Puts every entry of one group on a line, appends its spot, and returns the group's line count.
std::int64_t place_group(const ProjectState& state, const PeopleLineGroup& key, LineGroup& group,
                         std::vector<std::vector<Standing::Spot>>& spots) {
    const std::int64_t floor = dev_line_count_floor(state, key);
    // Stored lines at or beyond the bound count as unusable and are packed instead, so a stray
    // huge line_index cannot open thousands of rows. For example, a floor of 2 with 3 entries
    // accepts stored lines below 5 + PEOPLE_LINE_INDEX_SLACK.
    const std::int64_t bound =
        floor + static_cast<std::int64_t>(group.entries.size()) + PEOPLE_LINE_INDEX_SLACK;

    std::int64_t highest_fixed = -1;
    std::vector<std::optional<QDate>> lanes;
    // A lane keeps only the latest end of anything fixed on it; growing the vector leaves the
    // skipped lanes empty, which means free.
    const auto reserve = [&](std::int64_t line, const QDate& end) {
        const auto index = static_cast<std::size_t>(line);
        if (index >= lanes.size()) {
            lanes.resize(index + 1);
        }
        if (!lanes[index] || *lanes[index] < end) {
            lanes[index] = end;
        }
        highest_fixed = std::max(highest_fixed, line);
    };
    std::vector<const GroupEntry*> packed;
    std::vector<std::pair<QDate, QDate>> spans;
    spans.reserve(group.entries.size());
    for (const GroupEntry& entry : group.entries) {
        spans.emplace_back(entry.start, entry.end);
        // Negative or out-of-bound stored lines fall through to packing, as do entries with no
        // assignment.
        if (entry.stored_line && *entry.stored_line >= 0 && *entry.stored_line < bound) {
            reserve(*entry.stored_line, entry.end);
            spots[entry.block_index].push_back(
                {key.first, PeopleRowKey{key.first, key.second, *entry.stored_line}, false});
        } else {
            packed.push_back(&entry);
        }
    }
    std::int64_t ghost_need = 0;
    for (const GroupGhost& ghost : group.ghosts) {
        // A ghost's line counts towards the line count only when it lies inside the same bound.
        if (ghost.line >= 0 && ghost.line < bound) {
            reserve(ghost.line, ghost.end);
            ghost_need = std::max(ghost_need, ghost.line + 1);
        }
    }

    // Sorting by start, end and block index makes the packing independent of the order in which
    // the blocks were gathered.
    std::stable_sort(packed.begin(), packed.end(), [](const GroupEntry* a, const GroupEntry* b) {
        return std::tie(a->start, a->end, a->block_index) <
               std::tie(b->start, b->end, b->block_index);
    });
    for (const GroupEntry* entry : packed) {
        std::size_t lane = 0;
        // A lane is free when it is empty or its end is strictly before the entry's start. Because
        // only ends are kept, a packed block lying wholly before a fixed block on a lane still
        // skips that lane.
        while (lane < lanes.size() && lanes[lane] && !(*lanes[lane] < entry->start)) {
            ++lane;
        }
        if (lane == lanes.size()) {
            lanes.emplace_back();
        }
        lanes[lane] = entry->end;
        spots[entry->block_index].push_back(
            {key.first, PeopleRowKey{key.first, key.second, static_cast<std::int64_t>(lane)},
             true});
    }

    const std::int64_t packed_all = count_packed_block_lanes(std::move(spans));
    // The line count is at least the floor (1 for the unassigned lines) and covers every fixed
    // line, every lane used and every ghost line.
    return std::max({key.second ? floor : std::int64_t{1}, highest_fixed + 1, packed_all,
                     static_cast<std::int64_t>(lanes.size()), ghost_need});
}

// The lines of every group of the given teams (all current teams when empty).
Standing compute_standing(const ProjectState& state, const std::vector<PeopleGhostSlot>& ghosts,
                          const std::optional<PeopleLineGroup>& only = std::nullopt) {
    // std::map orders groups by (team, dev), so groups are always placed in the same order.
    std::map<PeopleLineGroup, LineGroup> groups;
    for (std::size_t i = 0; i < state.blocks.size(); ++i) {
        const Block& block = state.blocks[i];
        if (!has_valid_dates(block)) {
            continue;
        }
        for_each_people_team(state, block, [&](const std::string& team) {
            // Comparing the team first skips the dev lookup for other teams when a single group is
            // asked for.
            if (only && only->first != team) {
                return;
            }
            // A block whose dev index is unset or outside the list falls into the team's
            // unassigned group.
            PeopleLineGroup key{team, get_block_people_dev_index(state, block, team)};
            if (only && *only != key) {
                return;
            }
            const auto assignment = get_block_people_assignment(block, team);
            groups[key].entries.push_back(
                {i, block.start, block.end,
                 assignment ? std::optional<std::int64_t>(assignment->line_index) : std::nullopt});
        });
    }
    for (const PeopleGhostSlot& ghost : ghosts) {
        // Ghosts of unknown teams or with invalid dates are dropped.
        if (!contains(state.team_tags, ghost.key.team_tag) || !ghost.start.isValid() ||
            !ghost.end.isValid()) {
            continue;
        }
        PeopleLineGroup key{ghost.key.team_tag, ghost.key.dev_index};
        if (key.second && !is_listed_dev(state, key.first, *key.second)) {
            // A ghost naming a dev outside the team's list stands on the unassigned lines, as a
            // block would.
            key.second.reset();
        }
        if (only && *only != key) {
            continue;
        }
        groups[key].ghosts.push_back({ghost.start, ghost.end, ghost.key.line_index});
    }

    Standing standing;
    // Sized to the blocks so that a spot list's index is its block's index, even for blocks
    // skipped above.
    standing.spots.resize(state.blocks.size());
    for (auto& [key, group] : groups) {
        standing.line_counts[key] = place_group(state, key, group, standing.spots);
    }
    return standing;
}

// A group with no blocks and no ghosts still shows its floor of lines.
std::int64_t group_line_count(const Standing& standing, const ProjectState& state,
                              const PeopleLineGroup& key) {
    const auto found = standing.line_counts.find(key);
    return found != standing.line_counts.end() ? found->second : dev_line_count_floor(state, key);
}

// Returns the block's line for team, or none when the block stands on no line of that team.
std::optional<PeopleRowKey> spot_of(const Standing& standing, std::size_t block_index,
                                    const std::string& team) {
    if (block_index >= standing.spots.size()) {
        return std::nullopt;
    }
    for (const Standing::Spot& spot : standing.spots[block_index]) {
        if (spot.team == team) {
            return spot.key;
        }
    }
    return std::nullopt;
}

std::vector<PeopleRowKey> forced_keys(const ProjectState& state, const PeopleLayoutInputs& inputs,
                                      const Standing& standing) {
    if (!inputs.warning_focus_block_id && inputs.selected_block_ids.empty()) {
        return {};
    }
    std::unordered_map<std::int64_t, std::size_t> index_of_id;
    index_of_id.reserve(state.blocks.size());
    for (std::size_t i = 0; i < state.blocks.size(); ++i) {
        index_of_id.emplace(state.blocks[i].id, i);
    }
    std::vector<PeopleRowKey> keys;
    const auto add_block = [&](std::int64_t id, bool multi_team_only) {
        const auto found = index_of_id.find(id);
        if (found == index_of_id.end()) {
            return;
        }
        const Block& block = state.blocks[found->second];
        if (multi_team_only) {
            int teams = 0;
            for_each_people_team(state, block, [&](const std::string&) { ++teams; });
            if (teams < 2) {
                return;
            }
        }
        for_each_people_team(state, block, [&](const std::string& team) {
            auto key = spot_of(standing, found->second, team);
            keys.push_back(key ? *key : PeopleRowKey{team, std::nullopt, 0});
        });
    };
    if (inputs.warning_focus_block_id) {
        add_block(*inputs.warning_focus_block_id, false);
    }
    for (const std::int64_t id : inputs.selected_block_ids) {
        add_block(id, true);
    }
    return keys;
}

// True when any single term is a substring of the haystack; an empty term list never matches.
bool matches_terms(const std::string& haystack, const std::vector<std::string>& terms) {
    return std::any_of(terms.begin(), terms.end(), [&](const std::string& term) {
        return haystack.find(term) != std::string::npos;
    });
}

struct RowsAndStanding {
    std::vector<PeopleRow> rows;
    Standing standing;
    // Forced keys in the order they were found, repeats included.
    std::vector<PeopleRowKey> forced;
    std::map<PeopleLineGroup, std::int64_t> shown_counts;  // every group of the shown teams
};

// Returns the rows of the shown teams after every visibility rule, together with the standing and
// counts that build_people_layout reuses.
RowsAndStanding compute_rows(const ProjectState& state, const PeopleLayoutInputs& inputs) {
    RowsAndStanding result;
    result.standing = compute_standing(state, inputs.ghosts);
    const Standing& standing = result.standing;
    const FamilyView& view = get_people_family_view(state);

    result.forced = forced_keys(state, inputs, standing);
    const std::set<PeopleRowKey> forced(result.forced.begin(), result.forced.end());
    std::set<std::string> forced_teams;
    for (const PeopleRowKey& key : forced) {
        forced_teams.insert(key.team_tag);
    }

    const std::vector<std::string> terms = get_filter_terms(view.filter_text);
    // Isolating roadmap rows or filtering by text makes every team a candidate, because matches
    // may stand on any team; the row rules below then narrow the lines.
    const bool all_teams = view.isolated_line_rows.has_value() || !terms.empty();
    const auto team_shown = [&](const std::string& team) {
        return all_teams || contains(view.visible_team_tags, team) || forced_teams.count(team);
    };

    const PeopleLineVisibility& manual = inputs.line_visibility;
    // True when any line hiding or isolation is set, whether from the view or from the layout
    // inputs.
    const bool manual_active = view.isolated_line_rows.has_value() ||
                               !view.hidden_line_rows.empty() || !manual.hidden.empty() ||
                               manual.isolated.has_value();
    // Isolated roadmap rows take precedence over hidden roadmap rows when both are set.
    const std::set<int>* roadmap_rows = nullptr;
    if (view.isolated_line_rows) {
        roadmap_rows = &*view.isolated_line_rows;
    } else if (!view.hidden_line_rows.empty()) {
        roadmap_rows = &view.hidden_line_rows;
    }

    // The lines the blocks of the isolated (or hidden) roadmap rows stand on, and the lines of
    // the blocks the text matches: gathered once, each block where it is drawn.
    std::set<PeopleRowKey> roadmap_slots;
    std::set<PeopleRowKey> text_slots;
    if ((manual_active && roadmap_rows) || !terms.empty()) {
        for (std::size_t i = 0; i < state.blocks.size(); ++i) {
            const Block& block = state.blocks[i];
            const bool in_rows = roadmap_rows && roadmap_rows->count(block.row) != 0;
            bool text_match = false;
            // Blocks marked not_available never match the text filter.
            if (!terms.empty() && !block.not_available) {
                std::string haystack;
                // The topic is included only when block.row names a real row; for example, topic
                // "api" and text "login" give the haystack "api login".
                if (block.row >= 0 && block.row < static_cast<int>(state.rows.size())) {
                    haystack = lower(state.rows[static_cast<std::size_t>(block.row)].topic);
                }
                haystack += ' ';
                haystack += lower(block.text);
                text_match = matches_terms(haystack, terms);
            }
            if (!in_rows && !text_match) {
                continue;
            }
            // Slots come from where the block stands, packed lines included, so a filter shows
            // exactly the lines its blocks are drawn on.
            for (const Standing::Spot& spot : standing.spots[i]) {
                if (in_rows) {
                    roadmap_slots.insert(spot.key);
                }
                if (text_match) {
                    text_slots.insert(spot.key);
                }
            }
        }
    }

    // Forced keys override every rule. Otherwise the manual isolation, the manual hiding, and then
    // the roadmap isolation (the line must hold a matching block) or roadmap hiding (it must not)
    // may each reject a line, and the text filter applies on top of all of them.
    const auto row_shown = [&](const PeopleRowKey& key) {
        if (forced.count(key) != 0) {
            return true;
        }
        if (manual_active) {
            if (manual.isolated && manual.isolated->count(key) == 0) {
                return false;
            }
            if (manual.hidden.count(key) != 0) {
                return false;
            }
            if (roadmap_rows) {
                const bool match = roadmap_slots.count(key) != 0;
                if (view.isolated_line_rows ? !match : match) {
                    return false;
                }
            }
        }
        return terms.empty() || text_slots.count(key) != 0;
    };

    // Rows come in team order; within a team, the listed devs come in list order, followed by the
    // unassigned lines.
    for (const std::string& team : state.team_tags) {
        if (!team_shown(team)) {
            continue;
        }
        const auto add_lines = [&](std::optional<std::int64_t> dev, const Dev* record) {
            const std::int64_t count = group_line_count(standing, state, {team, dev});
            // Recorded for every group of a shown team, even when all its lines are filtered out.
            result.shown_counts[{team, dev}] = count;
            for (std::int64_t line = 0; line < count; ++line) {
                PeopleRowKey key{team, dev, line};
                if (!row_shown(key)) {
                    continue;
                }
                PeopleRow row;
                row.key = std::move(key);
                // Each row carries the group's total line count, not the number of its shown rows.
                row.line_count = count;
                if (record) {
                    row.last_name = record->last_name;
                    row.first_name = record->first_name;
                    row.image_path = record->image_path;
                }
                result.rows.push_back(std::move(row));
            }
        };
        if (const auto devs = state.devs_list.find(team); devs != state.devs_list.end()) {
            for (std::size_t dev = 0; dev < devs->second.size(); ++dev) {
                add_lines(static_cast<std::int64_t>(dev), &devs->second[dev]);
            }
        }
        add_lines(std::nullopt, nullptr);
    }
    return result;
}

}  // namespace

// Recomputes the standing with the same ghosts that compute_rows uses, so the keys match the lines
// the board draws.
std::vector<PeopleRowKey> get_selected_clone_people_row_keys(const ProjectState& state,
                                                             const PeopleLayoutInputs& inputs) {
    return forced_keys(state, inputs, compute_standing(state, inputs.ghosts));
}

// Counts without the dev's own line_count floor and without ghosts; returns 1 for an unknown team
// or an index outside the devs list.
std::int64_t get_required_people_dev_line_count(const ProjectState& state, const std::string& team,
                                                std::int64_t dev_index) {
    const auto devs = state.devs_list.find(team);
    if (!contains(state.team_tags, team) || devs == state.devs_list.end() || dev_index < 0 ||
        dev_index >= static_cast<std::int64_t>(devs->second.size())) {
        return 1;
    }
    const PeopleLineGroup key{team, dev_index};
    // Limited to this group, so only this dev's blocks get spots.
    const Standing standing = compute_standing(state, {}, key);
    // What the blocks need, without the floor of the dev's own line_count: the lines they stand
    // on (packed ones included) and the lanes packing all of them takes.
    std::int64_t required = 1;
    for (const auto& spots : standing.spots) {
        for (const Standing::Spot& spot : spots) {
            required = std::max(required, spot.key.line_index + 1);
        }
    }
    std::vector<std::pair<QDate, QDate>> spans;
    for (std::size_t i = 0; i < standing.spots.size(); ++i) {
        for (const Standing::Spot& spot : standing.spots[i]) {
            if (spot.key.team_tag == team) {
                spans.emplace_back(state.blocks[i].start, state.blocks[i].end);
            }
        }
    }
    // The packing term keeps the count at least the group's overlap depth, as packed_all does in
    // place_group.
    return std::max(required, count_packed_block_lanes(std::move(spans)));
}

// Returns the lines the team's unassigned group shows from the project alone, ghosts not included;
// 1 for an unknown team.
std::int64_t get_people_unassigned_line_count(const ProjectState& state, const std::string& team) {
    if (!contains(state.team_tags, team)) {
        return 1;
    }
    const PeopleLineGroup key{team, std::nullopt};
    return group_line_count(compute_standing(state, {}, key), state, key);
}

std::vector<PeopleRow> compute_visible_people_rows(const ProjectState& state,
                                                   const PeopleLayoutInputs& inputs) {
    return compute_rows(state, inputs).rows;
}

// Builds the rows, the per-group line counts, and one placement for each drawn (block, team) spot
// whose row is shown.
PeopleLayout build_people_layout(const ProjectState& state, const PeopleLayoutInputs& inputs) {
    RowsAndStanding computed = compute_rows(state, inputs);
    PeopleLayout layout;
    layout.rows = std::move(computed.rows);
    layout.line_counts = std::move(computed.shown_counts);
    for (std::size_t i = 0; i < layout.rows.size(); ++i) {
        // Maps each shown key to its position in rows; placements store that position.
        layout.row_by_key.emplace(layout.rows[i].key, static_cast<int>(i));
    }

    // Blocks are drawn for the visible teams and the teams of the forced lines; a team shown
    // only because a text filter or an isolation is on shows its lines without its blocks.
    const FamilyView& view = get_people_family_view(state);
    // Forced lines bring in their team's blocks even when the team is not among the visible teams.
    std::set<std::string> renderable(view.visible_team_tags.begin(), view.visible_team_tags.end());
    for (const PeopleRowKey& key : computed.forced) {
        renderable.insert(key.team_tag);
    }

    for (std::size_t i = 0; i < computed.standing.spots.size(); ++i) {
        // A block wholly outside the date range is not drawn, so it stands nowhere on the board,
        // though it took its lane in the packing and counts in the line counts above.
        const Block& block = state.blocks[i];
        if (block.end < state.begin_date || block.start > state.end_date) {
            continue;
        }
        // Spots were gathered per group; put them back in the block's own team order.
        for_each_people_team(state, block, [&](const std::string& team) {
            if (renderable.count(team) == 0) {
                return;
            }
            for (const Standing::Spot& spot : computed.standing.spots[i]) {
                if (spot.team != team) {
                    continue;
                }
                const auto row = layout.row_by_key.find(spot.key);
                if (row != layout.row_by_key.end()) {
                    // A spot whose line was filtered out has no row and gets no placement.
                    layout.placements.push_back(
                        {i, team, row->second, spot.key, spot.from_packing});
                }
            }
        });
    }
    return layout;
}

}  // namespace vantrelle
