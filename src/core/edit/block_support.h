#pragma once

#include "core/model/project_state.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_set>
#include <vector>

namespace vantrelle {
struct CopiedBlock;
}

// Small helpers the block edit files share: finding blocks by id, day arithmetic, pasted blocks.
namespace vantrelle::block_support {

// The position of the block with that id in the block list (ids are unique once restored).
std::optional<std::size_t> find_block_index(const ProjectState& state, std::int64_t id);

// The ids that name a block, in the order given, each once.
std::vector<std::int64_t> existing_ids(const ProjectState& state,
                                       const std::vector<std::int64_t>& ids);

// Whether count new blocks can still take ids of their own: ids stay below the largest 64-bit
// integer, where the counter stops (ProjectState::create_block_id).
inline bool block_ids_available(const ProjectState& state, std::size_t count) {
    return state.next_block_id > 0 &&
           count <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max() -
                                               state.next_block_id);
}

inline bool share_a_day(const Block& a, const Block& b) {
    return a.start <= b.end && b.start <= a.end;
}

// A pasted block on the given days, with a fresh id: the buffer may come from another project,
// so its text and link are cut to this one's limits and a color it cannot draw becomes the
// default, as a block read from a file would be. Row, teams and People lines are the caller's.
Block make_pasted_block(ProjectState& state, const CopiedBlock& item, const QDate& start,
                        const QDate& end);

}  // namespace vantrelle::block_support
