#include "core/people/people_lines.h"

#include "core/model/sanitizers.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace vantrelle {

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

bool shares_a_day(const Block& block, const QDate& start, const QDate& end) {
    return block.start <= end && start <= block.end;
}

}  // namespace

bool people_line_has_overlap(const ProjectState& state, std::optional<std::size_t> ignored_index,
                             const QDate& start, const QDate& end, const std::string& team,
                             std::optional<std::int64_t> dev_index, std::int64_t line_index) {
    for (std::size_t i = 0; i < state.blocks.size(); ++i) {
        if (ignored_index && *ignored_index == i) {
            continue;
        }
        const Block& other = state.blocks[i];
        if (!shares_a_day(other, start, end)) {
            continue;
        }
        const auto assignment = get_block_people_assignment(other, team);
        if (assignment && assignment->dev_index == dev_index &&
            assignment->line_index == line_index) {
            return true;
        }
    }
    return false;
}

namespace {

// The first line from 0 to bound that none of taken holds, else bound + 1. The answer is found
// within taken.size() + 1 lines whatever the bound, so a hostile stored line index costs nothing.
std::int64_t first_line_not_taken(std::vector<std::int64_t> taken, std::int64_t bound) {
    std::sort(taken.begin(), taken.end());
    for (std::int64_t line = 0; line <= bound; ++line) {
        if (!std::binary_search(taken.begin(), taken.end(), line)) {
            return line;
        }
    }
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
        if (!assignment || assignment->dev_index) {
            continue;
        }
        bound = std::max(bound, assignment->line_index);
        if (shares_a_day(other, start, end)) {
            taken.push_back(assignment->line_index);
        }
    }
    return first_line_not_taken(std::move(taken), bound);
}

std::int64_t find_first_free_people_dev_line(ProjectState& state, std::size_t index,
                                             const std::string& team, std::int64_t dev_index) {
    const auto devs = state.devs_list.find(team);
    if (devs == state.devs_list.end() || dev_index < 0 ||
        dev_index >= static_cast<std::int64_t>(devs->second.size())) {
        return 0;
    }
    Dev& dev = devs->second[static_cast<std::size_t>(dev_index)];
    const Block& block = state.blocks[index];
    const int line_count = std::max(1, dev.line_count);
    for (int line = 0; line < line_count; ++line) {
        if (!people_line_has_overlap(state, index, block.start, block.end, team, dev_index, line)) {
            return line;
        }
    }
    dev.line_count = line_count + 1;
    return line_count;
}

bool ensure_people_space_for_blocks(ProjectState& state, const std::vector<std::int64_t>& ids) {
    bool moved = false;
    for (const auto id : ids) {
        std::optional<std::size_t> index;
        for (std::size_t i = 0; i < state.blocks.size(); ++i) {
            if (state.blocks[i].id == id) {
                index = i;
                break;
            }
        }
        if (!index) {
            continue;
        }
        const std::vector<std::string> teams = state.blocks[*index].team_tags;
        for (const auto& team : teams) {
            const Block& block = state.blocks[*index];
            const auto assignment = get_block_people_assignment(block, team);
            if (!assignment ||
                !people_line_has_overlap(state, index, block.start, block.end, team,
                                         assignment->dev_index, assignment->line_index)) {
                continue;
            }
            const std::int64_t line =
                assignment->dev_index
                    ? find_first_free_people_dev_line(state, *index, team, *assignment->dev_index)
                    : find_first_free_unassigned_line(state, index, block.start, block.end, team);
            moved |= set_block_people_assignment(state, state.blocks[*index], team,
                                                 assignment->dev_index, line);
        }
    }
    return moved;
}

UnassignedLineIndex::UnassignedLineIndex(const ProjectState& state,
                                         const std::vector<std::string>& teams) {
    for (const auto& team : teams) {
        teams_.emplace(team, TeamLines{});
    }
    for (const auto& block : state.blocks) {
        for (auto& [team, lines] : teams_) {
            const auto assignment = get_block_people_assignment(block, team);
            if (!assignment || assignment->dev_index) {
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
    TeamLines& lines = teams_[team];
    lines.bound = std::max(lines.bound, line_index);
    lines.taken.push_back({start, end, line_index});
}

}  // namespace vantrelle
