#pragma once

// Blocks for the tables of edit tests: found by id, and written as project JSON standing on a
// People line.
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/model/project_state.h"

namespace vantrelle::test {

inline const Block* find_block(const ProjectState& state, std::int64_t id) {
    for (const Block& block : state.blocks) {
        if (block.id == id) {
            return &block;
        }
    }
    return nullptr;
}

// A block of one team (A unless given) on line `line` of dev `dev` of that team; no dev: the
// team's unassigned lines.
inline nlohmann::json people_block(std::int64_t id, int row, const char* start, const char* end,
                                   std::optional<std::int64_t> dev, std::int64_t line,
                                   const char* team = "A") {
    nlohmann::json entry = {
        {"id", id}, {"row", row}, {"start", start}, {"end", end}, {"team_tags", {team}}};
    entry["people_assignments"][team] = {
        {"dev_index", dev ? nlohmann::json(*dev) : nlohmann::json(nullptr)}, {"line_index", line}};
    return entry;
}

}  // namespace vantrelle::test
