/*
 * Finds blocks by id with linear scans over the block list: one returns the first matching
 * position, the other filters requested ids down to those present, in request order.
 */
#include "core/edit/block_support.h"

namespace vantrelle::block_support {

std::optional<std::size_t> find_block_index(const ProjectState& state, std::int64_t id) {
    for (std::size_t i = 0; i < state.blocks.size(); ++i) {
        if (state.blocks[i].id == id) {
            return i;
        }
    }
    return std::nullopt;
}

std::vector<std::int64_t> existing_ids(const ProjectState& state,
                                       const std::vector<std::int64_t>& ids) {
    std::unordered_set<std::int64_t> present;
    present.reserve(state.blocks.size());
    for (const auto& block : state.blocks) {
        present.insert(block.id);
    }
    std::unordered_set<std::int64_t> seen;
    std::vector<std::int64_t> out;
    for (const auto id : ids) {
        // seen.insert(id).second is true only on an id's first appearance, so a repeated id is
        // kept once and ids naming no block are dropped.
        if (present.count(id) != 0 && seen.insert(id).second) {
            out.push_back(id);
        }
    }
    return out;
}

}  // namespace vantrelle::block_support
