#pragma once

#include "core/model/project_state.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_set>
#include <vector>

// Small helpers the block edit files share: finding blocks by id and day arithmetic.
namespace vantrelle::block_support {

// The position of the block with that id in the block list (ids are unique once restored).
std::optional<std::size_t> find_block_index(const ProjectState& state, std::int64_t id);

// The ids that name a block, in the order given, each once.
std::vector<std::int64_t> existing_ids(const ProjectState& state,
                                       const std::vector<std::int64_t>& ids);

// Whether count new blocks can still take ids of their own: the id counter stops at the largest
// id, where a further block would repeat an id.
inline bool block_ids_available(const ProjectState& state, std::size_t count) {
    return state.next_block_id > 0 &&
           static_cast<std::uint64_t>(state.next_block_id) + count <
               static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
}

inline bool share_a_day(const Block& a, const Block& b) {
    return a.start <= b.end && b.start <= a.end;
}

}  // namespace vantrelle::block_support
