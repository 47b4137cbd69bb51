// The collision test after a drop or a paste and the two answers to the overlap question:
// Replace cuts the other blocks of a dropped block's lane, Shift pushes them aside.
#include "core/dependencies/dependency_list.h"
#include "core/dependencies/dependency_rules.h"
#include "core/edit/block_edits.h"
#include "core/edit/block_support.h"
#include "core/people/people_lines.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace vantrelle {

using block_support::share_a_day;

OverlapLaneRule topics_lane_rule() {
    // The Topics board does not show not-available blocks, so nothing collides with them there.
    return [](const Block& a, const Block& b) {
        return a.row == b.row && !a.not_available && !b.not_available;
    };
}

EditResult settle_dropped_blocks(ProjectState& state, const std::vector<std::int64_t>& ids) {
    return EditResult::from_changed(ensure_people_space_for_blocks(state, ids));
}

namespace {

struct ProtectedSet {
    std::unordered_set<std::int64_t> ids;
    std::vector<const Block*> blocks;  // in list order
    QDate earliest;
    QDate latest;
};

// The protected blocks that exist, with the days they cover together (a cheap first test before
// the lane rule).
ProtectedSet protected_blocks(const ProjectState& state,
                              const std::vector<std::int64_t>& protected_ids) {
    ProtectedSet set;
    set.ids.insert(protected_ids.begin(), protected_ids.end());
    for (const auto& block : state.blocks) {
        if (set.ids.count(block.id) == 0) {
            continue;
        }
        set.blocks.push_back(&block);
        set.earliest = set.earliest.isValid() ? std::min(set.earliest, block.start) : block.start;
        set.latest = set.latest.isValid() ? std::max(set.latest, block.end) : block.end;
    }
    return set;
}

}  // namespace

std::vector<std::int64_t> find_block_collisions(const ProjectState& state,
                                                const std::vector<std::int64_t>& protected_ids,
                                                const OverlapLaneRule& same_lane) {
    const ProtectedSet guarded = protected_blocks(state, protected_ids);
    std::vector<std::int64_t> colliding;
    if (guarded.blocks.empty()) {
        return colliding;
    }
    for (const auto& other : state.blocks) {
        if (other.end < guarded.earliest || other.start > guarded.latest ||
            guarded.ids.count(other.id) != 0) {
            continue;
        }
        const bool collides =
            std::any_of(guarded.blocks.begin(), guarded.blocks.end(), [&](const Block* mine) {
                return share_a_day(*mine, other) && same_lane(*mine, other);
            });
        if (collides) {
            colliding.push_back(other.id);
        }
    }
    return colliding;
}

namespace {

struct Segment {
    QDate start;
    QDate end;
    bool operator==(const Segment&) const = default;
};

// What is left of each segment once [cut_start, cut_end] is taken out of it.
std::vector<Segment> subtract_interval_segments(const std::vector<Segment>& segments,
                                                const QDate& cut_start, const QDate& cut_end) {
    std::vector<Segment> left;
    for (const auto& segment : segments) {
        if (segment.end < cut_start || segment.start > cut_end) {
            left.push_back(segment);
            continue;
        }
        if (segment.start < cut_start) {
            left.push_back({segment.start, cut_start.addDays(-1)});
        }
        if (segment.end > cut_end) {
            left.push_back({cut_end.addDays(1), segment.end});
        }
    }
    return left;
}

}  // namespace

EditResult replace_overlapped_blocks(ProjectState& state,
                                     const std::vector<std::int64_t>& protected_ids,
                                     const OverlapLaneRule& same_lane) {
    const ProtectedSet guarded = protected_blocks(state, protected_ids);
    if (guarded.blocks.empty()) {
        return EditResult::unchanged();
    }
    // First what is left of every cut block, reading only; the list is rebuilt after, once it is
    // sure that the answer applies.
    std::vector<std::pair<std::size_t, std::vector<Segment>>> cuts;
    std::size_t new_pieces = 0;
    for (std::size_t i = 0; i < state.blocks.size(); ++i) {
        const Block& block = state.blocks[i];
        if (block.end < guarded.earliest || block.start > guarded.latest ||
            guarded.ids.count(block.id) != 0) {
            continue;
        }
        std::vector<Segment> segments = {{block.start, block.end}};
        for (const Block* mine : guarded.blocks) {
            if (share_a_day(*mine, block) && same_lane(*mine, block)) {
                segments = subtract_interval_segments(segments, mine->start, mine->end);
            }
        }
        if (segments.size() == 1 && segments.front() == Segment{block.start, block.end}) {
            continue;
        }
        new_pieces += segments.empty() ? 0 : segments.size() - 1;
        cuts.emplace_back(i, std::move(segments));
    }
    if (cuts.empty()) {
        return EditResult::unchanged();
    }
    if (new_pieces > 0 && !block_support::block_ids_available(state, new_pieces)) {
        return EditResult::refused(BLOCK_IDS_EXHAUSTED_REASON);
    }
    std::vector<Block> result;
    result.reserve(state.blocks.size() + new_pieces);
    auto cut = cuts.begin();
    for (std::size_t i = 0; i < state.blocks.size(); ++i) {
        Block& block = state.blocks[i];
        if (cut == cuts.end() || cut->first != i) {
            result.push_back(std::move(block));
            continue;
        }
        // The first piece is the block itself, shortened: its id, clone group, assignments and
        // the dependences on it stay. Further pieces are new blocks outside the clone group. A
        // block with nothing left goes.
        const auto& segments = cut->second;
        for (std::size_t piece_index = 0; piece_index < segments.size(); ++piece_index) {
            // The last piece takes the block's records; the ones before copy them.
            Block piece;
            if (piece_index + 1 < segments.size()) {
                piece = block;
            } else {
                piece = std::move(block);
            }
            piece.start = segments[piece_index].start;
            piece.end = segments[piece_index].end;
            if (piece_index > 0) {
                piece.id = state.create_block_id();
                piece.clone_group_id = nullptr;
            }
            result.push_back(std::move(piece));
        }
        ++cut;
    }
    state.blocks = std::move(result);
    // Dependences on blocks that went vanish.
    sanitize_block_dependencies(state);
    return EditResult::applied();
}

EditResult shift_overlapped_blocks(ProjectState& state,
                                   const std::vector<std::int64_t>& protected_ids,
                                   const OverlapLaneRule& same_lane, bool to_the_right) {
    const ProtectedSet guarded = protected_blocks(state, protected_ids);
    if (guarded.blocks.empty()) {
        return EditResult::unchanged();
    }
    // Worked on a copy, so a shift that would leave the dates a file holds changes nothing.
    std::vector<Block> blocks = state.blocks;
    std::vector<bool> obstacle(blocks.size(), false);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        obstacle[i] = guarded.ids.count(blocks[i].id) != 0;
    }
    const std::size_t pass_limit = std::max<std::size_t>(1, 4 * blocks.size());
    bool moved_any = false;
    for (std::size_t pass = 0; pass < pass_limit; ++pass) {
        bool moved = false;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            if (obstacle[i]) {
                continue;
            }
            Block& block = blocks[i];
            std::optional<QDate> latest_end;
            std::optional<QDate> earliest_start;
            for (std::size_t o = 0; o < blocks.size(); ++o) {
                if (!obstacle[o] || !share_a_day(blocks[o], block) ||
                    !same_lane(blocks[o], block)) {
                    continue;
                }
                latest_end = latest_end ? std::max(*latest_end, blocks[o].end) : blocks[o].end;
                earliest_start =
                    earliest_start ? std::min(*earliest_start, blocks[o].start) : blocks[o].start;
            }
            if (!latest_end) {
                continue;
            }
            const std::int64_t days = to_the_right ? block.start.daysTo(latest_end->addDays(1))
                                                   : block.end.daysTo(earliest_start->addDays(-1));
            const QDate start = block.start.addDays(days);
            const QDate end = block.end.addDays(days);
            if (!start.isValid() || !end.isValid() || start < EARLIEST_BLOCK_DATE ||
                end > LATEST_BLOCK_DATE) {
                return EditResult::refused(SHIFT_OUT_OF_RANGE_REASON);
            }
            block.start = start;
            block.end = end;
            obstacle[i] = true;  // it pushes its own neighbours in turn
            moved = true;
            moved_any = true;
        }
        if (!moved) {
            break;
        }
    }
    if (!moved_any) {
        return EditResult::unchanged();
    }
    state.blocks = std::move(blocks);
    return EditResult::applied();
}

EditResult resolve_overlap(ProjectState& state, const std::vector<std::int64_t>& protected_ids,
                           const OverlapLaneRule& same_lane, OverlapChoice choice) {
    switch (choice) {
        case OverlapChoice::Replace:
            return replace_overlapped_blocks(state, protected_ids, same_lane);
        case OverlapChoice::ShiftLeft:
            return shift_overlapped_blocks(state, protected_ids, same_lane, false);
        case OverlapChoice::ShiftRight:
            return shift_overlapped_blocks(state, protected_ids, same_lane, true);
    }
    return EditResult::unchanged();
}

}  // namespace vantrelle
