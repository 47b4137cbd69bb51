#include "core/people/people_lines.h"

#include "core/model/sanitizers.h"

#include <algorithm>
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

std::int64_t find_first_free_unassigned_line(const ProjectState& state,
                                             std::optional<std::size_t> ignored_index,
                                             const QDate& start, const QDate& end,
                                             const std::string& team) {
    // One walk over the blocks gathers the bound and the taken lines; the search itself is then
    // over a small sorted list, which keeps a paste of many blocks linear in the project's size.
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
    std::sort(taken.begin(), taken.end());
    for (std::int64_t line = 0; line <= bound; ++line) {
        if (!std::binary_search(taken.begin(), taken.end(), line)) {
            return line;
        }
    }
    return bound + 1;
}

}  // namespace vantrelle
