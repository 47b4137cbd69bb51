/*
 * Reads and writes a block's People line for one team, and searches for free lines.
 * get_block_people_assignment is the single reader of the stored (team, dev, line), and
 * set_block_people_assignment writes both the per-team map and the legacy single field. Overlap
 * tests and free-line searches compare blocks by the checked dev from get_block_people_dev_index,
 * so a stale dev index is treated as an unassigned line. The dev-line functions can raise a dev's
 * line_count in state. ensure_people_space_for_blocks runs the overlap test, free-line search,
 * assignment write and capacity raise for each given block and team, and UnassignedLineIndex
 * caches the unassigned search for repeated placements.
 */
#include "core/people/people_lines.h"

#include "core/model/sanitizers.h"
#include "core/people/people_layout.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace vantrelle {

// The per-team map wins over the legacy field, so a block whose map and legacy field disagree for
// a team reads the map's entry.
std::optional<PeopleAssignment> get_block_people_assignment(const Block& block,
                                                            const std::string& team) {
    if (const auto found = block.people_assignments.find(team);
        found != block.people_assignments.end()) {
        return found->second;
    }
    if (block.people_assignment && block.people_assignment->team_tag == team) {
        return block.people_assignment;
    }
    return std::nullopt;
}

// Negative line indices are stored as 0. The block counts as unchanged only when the map entry and
// the legacy field both already equal the new assignment; otherwise both are overwritten, which
// also moves the legacy field to this team.
bool set_block_people_assignment(const ProjectState& state, Block& block, const std::string& team,
                                 std::optional<std::int64_t> dev_index, std::int64_t line_index) {
    if (!contains(state.team_tags, team)) {
        return false;
    }
    const PeopleAssignment assignment{team, dev_index, std::max<std::int64_t>(0, line_index)};
    const auto found = block.people_assignments.find(team);
    const bool same = found != block.people_assignments.end() && found->second == assignment &&
                      block.people_assignment == assignment;
    if (same) {
        return false;
    }
    block.people_assignments[team] = assignment;
    block.people_assignment = assignment;
    return true;
}

namespace {

// Both ends are inclusive: a block on days 1–3 and a span on days 3–5 share day 3.
bool shares_a_day(const Block& block, const QDate& start, const QDate& end) {
    return block.start <= end && start <= block.end;
}

// First-fit lanes for the spans (sorted by start, then end): a lane takes a span when its last
// end is strictly before the span's start.
std::int64_t count_lanes(std::vector<std::pair<QDate, QDate>> spans) {
    // Sorting pairs orders by start, then end. Example: spans 1–3, 2–4, 4–5 give lane ends [3],
    // then [3, 4] since 3 is not before 2, then 4–5 reuses the first lane (3 < 4), for 2 lanes;
    // 1–3 and 3–5 would need 2 because an end must be strictly before the next start.
    std::stable_sort(spans.begin(), spans.end());
    std::vector<QDate> lane_ends;
    for (const auto& span : spans) {
        const QDate& start = span.first;
        const QDate& end = span.second;
        const auto lane = std::find_if(lane_ends.begin(), lane_ends.end(),
                                       [&](const QDate& last) { return last < start; });
        if (lane == lane_ends.end()) {
            lane_ends.push_back(end);
        } else {
            *lane = end;
        }
    }
    return static_cast<std::int64_t>(lane_ends.size());
}

}  // namespace

bool people_line_has_overlap(const ProjectState& state, std::optional<std::size_t> ignored_index,
                             const QDate& start, const QDate& end, const std::string& team,
                             std::optional<std::int64_t> dev_index, std::int64_t line_index) {
    // The ignored index lets a block be tested against its own new dates without finding itself.
    for (std::size_t i = 0; i < state.blocks.size(); ++i) {
        if (ignored_index && *ignored_index == i) {
            continue;
        }
        const Block& other = state.blocks[i];
        if (!shares_a_day(other, start, end)) {
            continue;
        }
        // A block with no assignment for this team stands on none of its lines.
        const auto assignment = get_block_people_assignment(other, team);
        if (!assignment || assignment->line_index != line_index) {
            continue;
        }
        const auto other_dev = get_block_people_dev_index(state, other, team);
        // An absence of a dev covers all of its lines without being work on one of them; without
        // a dev it is drawn on its line like any block.
        if (other_dev == dev_index && !(other.not_available && other_dev)) {
            return true;
        }
    }
    return false;
}

namespace {

// The first line from 0 to bound that none of taken holds, else bound + 1. The answer is found
// within taken.size() + 1 lines whatever the bound, so a hostile stored line index costs nothing.
std::int64_t first_line_not_taken(std::vector<std::int64_t> taken, std::int64_t bound) {
    // Example: taken {3, 0, 1} and bound 3 sort to {0, 1, 3} and give 2; taken {0, 1} with bound 1
    // give 2, the line after the bound.
    std::sort(taken.begin(), taken.end());
    for (std::int64_t line = 0; line <= bound; ++line) {
        if (!std::binary_search(taken.begin(), taken.end(), line)) {
            return line;
        }
    }
    // At the int64 limit the bound itself is returned, as bound + 1 would overflow.
    return bound < std::numeric_limits<std::int64_t>::max() ? bound + 1 : bound;
}

}  // namespace

std::int64_t find_first_free_unassigned_line(const ProjectState& state,
                                             std::optional<std::size_t> ignored_index,
                                             const QDate& start, const QDate& end,
                                             const std::string& team) {
    std::int64_t bound = 0;
    std::vector<std::int64_t> taken;
    for (std::size_t i = 0; i < state.blocks.size(); ++i) {
        if (ignored_index && *ignored_index == i) {
            continue;
        }
        const Block& other = state.blocks[i];
        const auto assignment = get_block_people_assignment(other, team);
        // Only blocks read as unassigned count; a dev index outside the team's list reads as none,
        // so such a block takes its stored line here.
        if (!assignment || get_block_people_dev_index(state, other, team)) {
            continue;
        }
        bound = std::max(bound, assignment->line_index);
        if (shares_a_day(other, start, end)) {
            taken.push_back(assignment->line_index);
        }
    }
    return first_line_not_taken(std::move(taken), bound);
}

namespace {

const Dev* find_dev(const ProjectState& state, const std::string& team, std::int64_t dev_index) {
    const auto devs = state.devs_list.find(team);
    // Negative and too-large indices both yield null, so callers treat any invalid dev as absent.
    if (devs == state.devs_list.end() || dev_index < 0 ||
        dev_index >= static_cast<std::int64_t>(devs->second.size())) {
        return nullptr;
    }
    return &devs->second[static_cast<std::size_t>(dev_index)];
}

// A line count held in the dev record's int: a stored line index near the int64 limit must not
// wrap it.
int to_line_count(std::int64_t lines) {
    // Example: a need of 0 becomes 1, and a need past the int maximum becomes the int maximum.
    return static_cast<int>(std::clamp<std::int64_t>(lines, 1, std::numeric_limits<int>::max()));
}

}  // namespace

std::int64_t people_dev_lines_in_use(const ProjectState& state, const std::string& team,
                                     std::int64_t dev_index) {
    if (find_dev(state, team, dev_index) == nullptr) {
        return 1;
    }
    // Absences of the dev count too, both for the highest line and for the lanes.
    std::int64_t highest = 0;
    std::vector<std::pair<QDate, QDate>> spans;
    for (const auto& block : state.blocks) {
        if (get_block_people_dev_index(state, block, team) != dev_index) {
            continue;
        }
        const auto assignment = get_block_people_assignment(block, team);
        highest = std::max(highest, assignment->line_index);
        spans.emplace_back(block.start, block.end);
    }
    const std::int64_t by_line =
        highest < std::numeric_limits<std::int64_t>::max() ? highest + 1 : highest;
    return std::max<std::int64_t>({1, by_line, count_lanes(std::move(spans))});
}

bool ensure_people_dev_line_capacity(ProjectState& state, const std::string& team,
                                     std::int64_t dev_index) {
    const Dev* found = find_dev(state, team, dev_index);
    if (found == nullptr) {
        return false;
    }
    // The need is read before the mutable dev reference is taken; operator[] adds nothing here
    // because find_dev has just found the team and index.
    const int needed = to_line_count(people_dev_lines_in_use(state, team, dev_index));
    Dev& dev = state.devs_list[team][static_cast<std::size_t>(dev_index)];
    if (needed <= dev.line_count) {
        return false;
    }
    dev.line_count = needed;
    return true;
}

std::int64_t find_first_free_people_dev_line(ProjectState& state, std::size_t index,
                                             const std::string& team, std::int64_t dev_index) {
    const Dev* found = find_dev(state, team, dev_index);
    if (found == nullptr || index >= state.blocks.size()) {
        return 0;
    }
    const Block& block = state.blocks[index];
    // Every line the board shows for the dev is looked at first: a stored line above line_count
    // is shown (and taken) all the same. Only the lines other blocks take on these dates need
    // testing, so a hostile stored line index costs nothing here.
    const std::int64_t shown = std::max<std::int64_t>(
        std::max(1, found->line_count), people_dev_lines_in_use(state, team, dev_index));
    // Lines taken by the block itself and by the dev's absences are left out, so an absence never
    // pushes a block to another line.
    std::vector<std::int64_t> taken;
    for (std::size_t i = 0; i < state.blocks.size(); ++i) {
        const Block& other = state.blocks[i];
        if (i == index || other.not_available || !shares_a_day(other, block.start, block.end) ||
            get_block_people_dev_index(state, other, team) != dev_index) {
            continue;
        }
        taken.push_back(get_block_people_assignment(other, team)->line_index);
    }
    const std::int64_t line = first_line_not_taken(std::move(taken), shown - 1);
    if (line >= shown) {
        Dev& dev = state.devs_list[team][static_cast<std::size_t>(dev_index)];
        dev.line_count = std::max(dev.line_count, to_line_count(line + 1));
    }
    return line;
}

std::int64_t find_first_free_people_assignment_line(ProjectState& state, std::size_t index,
                                                    const std::string& team,
                                                    std::optional<std::int64_t> dev_index) {
    if (index >= state.blocks.size()) {
        return 0;
    }
    // A dev index not in the team's list falls through to the unassigned search, with the block at
    // index ignored and its own dates as the span.
    if (dev_index && find_dev(state, team, *dev_index) != nullptr) {
        return find_first_free_people_dev_line(state, index, team, *dev_index);
    }
    const Block& block = state.blocks[index];
    return find_first_free_unassigned_line(state, index, block.start, block.end, team);
}

bool ensure_people_space_for_blocks(ProjectState& state, const std::vector<std::int64_t>& ids) {
    bool changed = false;
    for (const auto id : ids) {
        std::optional<std::size_t> index;
        // Ids are found by a linear scan; an id with no block is skipped, and a repeated id is
        // processed again.
        for (std::size_t i = 0; i < state.blocks.size(); ++i) {
            if (state.blocks[i].id == id) {
                index = i;
                break;
            }
        }
        if (!index) {
            continue;
        }
        // The tag list is copied, and the block re-read on each pass, because the loop writes to
        // state.blocks.
        const std::vector<std::string> teams = state.blocks[*index].team_tags;
        for (const auto& team : teams) {
            const Block& block = state.blocks[*index];
            const auto assignment = get_block_people_assignment(block, team);
            if (!assignment) {
                continue;
            }
            const auto dev = get_block_people_dev_index(state, block, team);
            // An absence keeps its line, as does a block whose line is free; for a dev only the
            // line capacity is brought up to the lines in use.
            if (block.not_available ||
                !people_line_has_overlap(state, index, block.start, block.end, team, dev,
                                         assignment->line_index)) {
                if (dev) {
                    changed |= ensure_people_dev_line_capacity(state, team, *dev);
                }
                continue;
            }
            // The overlapping block is moved, for this team only, to the first free line of the
            // same checked reading of its dev.
            const std::int64_t line =
                find_first_free_people_assignment_line(state, *index, team, dev);
            changed |= set_block_people_assignment(state, state.blocks[*index], team, dev, line);
            if (dev) {
                changed |= ensure_people_dev_line_capacity(state, team, *dev);
            }
        }
    }
    return changed;
}

UnassignedLineIndex::UnassignedLineIndex(const ProjectState& state,
                                         const std::vector<std::string>& teams) {
    // Only the given teams are gathered; a block with several of them adds one entry per team that
    // reads it as unassigned.
    for (const auto& team : teams) {
        teams_.emplace(team, TeamLines{});
    }
    for (const auto& block : state.blocks) {
        for (auto& [team, lines] : teams_) {
            const auto assignment = get_block_people_assignment(block, team);
            if (!assignment || get_block_people_dev_index(state, block, team)) {
                continue;
            }
            lines.bound = std::max(lines.bound, assignment->line_index);
            lines.taken.push_back({block.start, block.end, assignment->line_index});
        }
    }
}

std::int64_t UnassignedLineIndex::find_first_free(const std::string& team, const QDate& start,
                                                  const QDate& end) const {
    const auto found = teams_.find(team);
    if (found == teams_.end()) {
        return 0;
    }
    std::vector<std::int64_t> taken;
    for (const auto& entry : found->second.taken) {
        if (entry.start <= end && start <= entry.end) {
            taken.push_back(entry.line);
        }
    }
    return first_line_not_taken(std::move(taken), found->second.bound);
}

void UnassignedLineIndex::add(const std::string& team, const QDate& start, const QDate& end,
                              std::int64_t line_index) {
    // operator[] creates the team when it is new, so later searches for that team see this
    // placement.
    TeamLines& lines = teams_[team];
    lines.bound = std::max(lines.bound, line_index);
    lines.taken.push_back({start, end, line_index});
}

}  // namespace vantrelle
