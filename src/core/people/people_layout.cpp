#include "core/people/people_layout.h"

#include "core/people/people_lines.h"

namespace vantrelle {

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

}  // namespace vantrelle
