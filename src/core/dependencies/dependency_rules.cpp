/*
 * Date rules between blocks: snapshots of dates, weekday helpers, parent, child and clone-group
 * queries, the engine that re-times children, and date synchronisation within a clone group.
 * apply_dependency_rules needs a snapshot taken before the caller changed any dates: Strict shifts
 * are derived from it, and it is put back when the rules cannot settle. The engine flattens each
 * child's date-moving internal entries into one Rule array indexed by rule_begin, builds the
 * reverse parent-to-children index, and runs passes until nothing moves or a pass limit is hit.
 * Clone groups are compared through clone_group_key, so the queries and the synchronisation agree
 * on group membership.
 */
#include "core/dependencies/dependency_rules.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <unordered_map>

namespace vantrelle {

// ---- date snapshot ----

BlockDateSnapshot capture_block_date_snapshot(const ProjectState& state) {
    // Each block's row is captured too, though restore_snapshot_dates puts back only start and
    // end; a repeated id keeps the last block's values.
    BlockDateSnapshot snapshot;
    snapshot.reserve(state.blocks.size());
    for (const auto& block : state.blocks) {
        snapshot[block.id] = BlockDates{block.start, block.end, block.row};
    }
    return snapshot;
}

// ---- date helpers ----

bool is_weekend(const QDate& day) {
    // Qt numbers Monday 1 to Sunday 7, so 6 and 7 are Saturday and Sunday; an invalid date gives 0
    // and counts as a weekday.
    return day.dayOfWeek() >= 6;
}

QDate next_weekday(const QDate& day) {
    const int weekday = day.dayOfWeek();
    // Saturday (6) moves by 2 and Sunday (7) by 1, both landing on Monday.
    return weekday >= 6 ? day.addDays(8 - weekday) : day;
}

// Both ends move by the same count, so the block's duration is kept.
void shift_block_dates(Block& block, std::int64_t days) {
    if (days == 0) {
        return;
    }
    block.start = block.start.addDays(days);
    block.end = block.end.addDays(days);
}

void set_block_start_preserving_duration(Block& block, const QDate& day) {
    // daysTo gives a signed offset: a start on the 10th and a day on the 7th give -3, moving the
    // end back 3 days as well.
    shift_block_dates(block, block.start.daysTo(day));
}

void move_block_start_to_weekday_preserving_duration(Block& block) {
    set_block_start_preserving_duration(block, next_weekday(block.start));
}

// ---- queries ----

bool has_date_locked_dependence(const Block& block) {
    // Only the type is read, so external entries count as well as internal ones.
    return std::any_of(block.depends_on.begin(), block.depends_on.end(), [](const auto& entry) {
        return entry.type == DependenceType::FromBegin || entry.type == DependenceType::FromEnd;
    });
}

std::unordered_set<std::int64_t> get_existing_block_ids(const ProjectState& state) {
    std::unordered_set<std::int64_t> ids;
    ids.reserve(state.blocks.size());
    for (const auto& block : state.blocks) {
        ids.insert(block.id);
    }
    return ids;
}

// External entries are skipped, and a repeated parent id is listed once, at its first position.
std::vector<std::int64_t> get_dependency_parent_ids(const Block& block) {
    std::vector<std::int64_t> ids;
    for (const auto& entry : block.depends_on) {
        if (!entry.is_external() &&
            std::find(ids.begin(), ids.end(), entry.parent_id) == ids.end()) {
            ids.push_back(entry.parent_id);
        }
    }
    return ids;
}

std::vector<std::pair<std::string, std::int64_t>> get_external_dependency_refs(const Block& block) {
    std::vector<std::pair<std::string, std::int64_t>> refs;
    for (const auto& entry : block.depends_on) {
        if (entry.is_external()) {
            std::pair<std::string, std::int64_t> ref{entry.external_file, entry.external_block_id};
            if (std::find(refs.begin(), refs.end(), ref) == refs.end()) {
                refs.push_back(std::move(ref));
            }
        }
    }
    return refs;
}

namespace {

// Stops at the first internal entry whose parent id passes is_parent; external entries never
// count.
bool names_internal_parent(const ProjectState& state,
                           const std::function<bool(std::int64_t)>& is_parent) {
    for (const auto& block : state.blocks) {
        for (const auto& entry : block.depends_on) {
            if (!entry.is_external() && is_parent(entry.parent_id)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// The "n" prefix for integral values and "j" for the JSON text of anything else keep the two
// families from colliding: 5 and 5.0 both give "n5", while 5.5 gives "j5.5" and the string "5"
// gives j followed by "5" in quotes.
std::string clone_group_key(const Json& group) {
    if (group.is_number_integer()) {
        return "n" + std::to_string(group.get<std::int64_t>());
    }
    if (group.is_number_float()) {
        const double value = group.get<double>();
        // The float is cast only when finite and below 9.0e18 in magnitude, so the conversion to
        // int64 stays in range; the round trip then confirms it has no fractional part.
        if (std::isfinite(value) && std::fabs(value) < 9.0e18 &&
            value == static_cast<double>(static_cast<std::int64_t>(value))) {
            return "n" + std::to_string(static_cast<std::int64_t>(value));
        }
    }
    return "j" + group.dump();
}

bool is_parent_block(const ProjectState& state, const Block& block) {
    // True when any block, the block itself included, names this block's id as an internal parent.
    return names_internal_parent(state, [&](std::int64_t id) { return id == block.id; });
}

bool is_dependent_block(const Block& block) {
    return !block.depends_on.empty();
}

std::vector<std::size_t> get_clone_related_block_indexes(const ProjectState& state,
                                                         std::size_t index) {
    if (index >= state.blocks.size()) {
        return {};
    }
    const Json& group = state.blocks[index].clone_group_id;
    if (group.is_null()) {
        return {index};
    }
    const std::string key = clone_group_key(group);
    std::vector<std::size_t> related;
    // The block at index is found by this scan too, so it appears in the result at its own
    // position in list order.
    for (std::size_t i = 0; i < state.blocks.size(); ++i) {
        const Json& other = state.blocks[i].clone_group_id;
        if (!other.is_null() && clone_group_key(other) == key) {
            related.push_back(i);
        }
    }
    return related;
}

std::vector<std::int64_t> get_clone_related_block_ids(const ProjectState& state,
                                                      std::size_t index) {
    std::vector<std::int64_t> ids;
    for (const std::size_t i : get_clone_related_block_indexes(state, index)) {
        ids.push_back(state.blocks[i].id);
    }
    return ids;
}

bool is_parent_block_or_clone(const ProjectState& state, std::size_t index,
                              const std::unordered_set<std::int64_t>& external_parent_ids) {
    const auto ids = get_clone_related_block_ids(state, index);
    // Empty only for an invalid index, since a valid one yields at least itself.
    if (ids.empty()) {
        return false;
    }
    const std::unordered_set<std::int64_t> group(ids.begin(), ids.end());
    // Parents named from linked files are checked first; then any internal entry naming any member
    // of the group counts.
    for (const auto id : ids) {
        if (external_parent_ids.count(id) != 0) {
            return true;
        }
    }
    return names_internal_parent(state, [&](std::int64_t id) { return group.count(id) != 0; });
}

bool is_dependent_block_or_clone(const ProjectState& state, std::size_t index) {
    for (const std::size_t i : get_clone_related_block_indexes(state, index)) {
        if (is_dependent_block(state.blocks[i])) {
            return true;
        }
    }
    return false;
}

// ---- rule engine ----

namespace {

struct PairHash {
    std::size_t operator()(const std::pair<std::int64_t, std::int64_t>& key) const {
        // Equal pairs give equal hashes, which is all the applied set relies on; the second id is
        // offset and mixed in by xor.
        const auto a = static_cast<std::uint64_t>(key.first);
        const auto b = static_cast<std::uint64_t>(key.second);
        return static_cast<std::size_t>(a * 0x9e3779b97f4a7c15ULL ^ (b + 0x7f4a7c159e3779b9ULL));
    }
};

// One date-moving entry of a child, its parent resolved to a block index.
struct Rule {
    std::size_t parent = 0;
    // The parent's id is kept beside its index for the Strict delta lookup and the applied pairs.
    std::int64_t parent_id = 0;
    DependenceType type = DependenceType::Free;
};

// OutOfRange ends the whole run and restores the snapshot; None and Moved only steer queuing.
enum class RuleEffect { None, Moved, OutOfRange };

// Applies one entry. shift receives the child's start shift when it moved.
RuleEffect apply_rule(Block& child, const Block& parent, const Rule& rule,
                      const std::unordered_map<std::int64_t, std::int64_t>& deltas,
                      const std::unordered_set<std::int64_t>& ignored_child_ids,
                      std::unordered_set<std::pair<std::int64_t, std::int64_t>, PairHash>& applied,
                      std::int64_t& shift) {
    // An invalid date on either side disables this entry without failing the run.
    if (!child.start.isValid() || !child.end.isValid() || !parent.start.isValid() ||
        !parent.end.isValid()) {
        return RuleEffect::None;
    }
    switch (rule.type) {
        case DependenceType::Free:
            return RuleEffect::None;
        case DependenceType::Strict: {
            // Strict copies the parent's shift for this run, at most once per (parent, child) pair
            // across all passes, never for ignored children and not when the parent has no delta.
            const auto delta = deltas.find(rule.parent_id);
            if (delta == deltas.end() || ignored_child_ids.count(child.id) != 0 ||
                !applied.insert({rule.parent_id, child.id}).second) {
                return RuleEffect::None;
            }
            shift = delta->second;
            break;
        }
        case DependenceType::FromBegin:
            // The child's start is set to the parent's: a child starting on the 12th with a parent
            // starting on the 9th gets -3.
            shift = child.start.daysTo(parent.start);
            break;
        case DependenceType::FromEnd:
            // The child starts on the first weekday after the parent's end, which may also move it
            // earlier.
            shift = child.start.daysTo(next_weekday(parent.end.addDays(1)));
            break;
        case DependenceType::PushBack:
            // PushBack only moves a child starting on or before the parent's end: with a parent
            // ending Friday the 5th and a child starting Wednesday the 3rd, the next weekday after
            // Saturday the 6th is Monday the 8th, a shift of 5.
            if (child.start > parent.end) {
                return RuleEffect::None;
            }
            shift = child.start.daysTo(next_weekday(parent.end.addDays(1)));
            break;
    }
    // A zero shift means the child already sits where the rule wants it, so it is not queued
    // again.
    if (shift == 0) {
        return RuleEffect::None;
    }
    // Day counts, so a hostile delta cannot overflow QDate's own arithmetic. Years 1 to 9999
    // span fewer than four million days.
    if (shift > 4000000 || shift < -4000000) {
        return RuleEffect::OutOfRange;
    }
    // Julian day numbers in 64 bits avoid overflow; the end is checked against the latest date and
    // the start against the earliest.
    const std::int64_t start = child.start.toJulianDay() + shift;
    const std::int64_t end = child.end.toJulianDay() + shift;
    if (end > LATEST_BLOCK_DATE.toJulianDay() || start < EARLIEST_BLOCK_DATE.toJulianDay()) {
        return RuleEffect::OutOfRange;
    }
    child.start = QDate::fromJulianDay(start);
    child.end = QDate::fromJulianDay(end);
    return RuleEffect::Moved;
}

// Blocks missing from the snapshot keep their current dates, and rows are never touched.
void restore_snapshot_dates(ProjectState& state, const BlockDateSnapshot& snapshot) {
    for (auto& block : state.blocks) {
        if (const auto found = snapshot.find(block.id); found != snapshot.end()) {
            block.start = found->second.start;
            block.end = found->second.end;
        }
    }
}

}  // namespace

DependencyRuleRun apply_dependency_rules(
    ProjectState& state, const BlockDateSnapshot* snapshot,
    const std::unordered_set<std::int64_t>& strict_parent_ids,
    const std::unordered_set<std::int64_t>& ignored_child_ids,
    const std::unordered_map<std::int64_t, std::int64_t>& strict_parent_deltas) {
    DependencyRuleRun run;
    // Without a snapshot the run reports zero passes, no change and settled.
    if (snapshot == nullptr) {
        return run;
    }
    auto& blocks = state.blocks;
    const std::size_t count = blocks.size();

    // Ids never change during a run: resolve every parent once (the last block wins for a
    // repeated id, as a lookup by id would).
    std::unordered_map<std::int64_t, std::size_t> index_of;
    index_of.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        index_of[blocks[i].id] = i;
    }

    // Each child's date-moving entries in list order (Free entries never move anything), and for
    // each parent the children that follow it, as compact ranges.
    std::vector<std::size_t> rule_begin(count + 1, 0);
    // The rules of child i occupy rules[rule_begin[i], rule_begin[i + 1]); the extra slot closes
    // the last child's range.
    std::vector<Rule> rules;
    std::vector<std::size_t> child_count(count, 0);
    std::vector<std::int64_t> seen;
    for (std::size_t i = 0; i < count; ++i) {
        rule_begin[i] = rules.size();
        seen.clear();
        for (const auto& entry : blocks[i].depends_on) {
            if (entry.is_external()) {
                continue;  // parents in linked files are re-timed by the external-file sync
            }
            // A clean list: the first entry for a parent wins.
            if (std::find(seen.begin(), seen.end(), entry.parent_id) != seen.end()) {
                continue;
            }
            seen.push_back(entry.parent_id);
            const auto parent = index_of.find(entry.parent_id);
            // Free entries and unknown parents are skipped after being marked seen, so a later
            // entry for the same parent cannot replace a Free one.
            if (entry.type == DependenceType::Free || parent == index_of.end()) {
                continue;
            }
            rules.push_back(Rule{parent->second, entry.parent_id, entry.type});
            ++child_count[parent->second];
        }
    }
    rule_begin[count] = rules.size();
    if (rules.empty()) {
        run.passes = 1;  // one pass that finds nothing to do
        return run;
    }
    std::vector<std::size_t> children_begin(count + 1, 0);
    // Prefix sums over child_count: the children of parent p occupy children[children_begin[p],
    // children_begin[p + 1]); counts 2, 0, 1 give begins 0, 2, 2, 3.
    for (std::size_t i = 0; i < count; ++i) {
        children_begin[i + 1] = children_begin[i] + child_count[i];
    }
    std::vector<std::size_t> children(children_begin[count]);
    {
        // fill holds each parent's next free slot; children are written in increasing index, so
        // each range is in list order.
        std::vector<std::size_t> fill(children_begin.begin(), children_begin.end() - 1);
        for (std::size_t child = 0; child < count; ++child) {
            for (std::size_t r = rule_begin[child]; r < rule_begin[child + 1]; ++r) {
                const std::size_t parent = rules[r].parent;
                // A child with two entries on blocks sharing an id is listed once per entry;
                // visiting it twice in the queue is prevented by the queue marks.
                children[fill[parent]++] = child;
            }
        }
    }

    std::unordered_map<std::int64_t, std::int64_t> deltas;
    // A Strict parent uses its given delta, or else its start shift since the snapshot (from the
    // 3rd to the 8th gives 5); one with neither, or no longer in the project, moves no Strict
    // child.
    for (const auto id : strict_parent_ids) {
        if (const auto given = strict_parent_deltas.find(id); given != strict_parent_deltas.end()) {
            deltas[id] = given->second;
        } else if (const auto before = snapshot->find(id); before != snapshot->end()) {
            if (const auto now = index_of.find(id); now != index_of.end()) {
                deltas[id] = before->second.start.daysTo(blocks[now->second].start);
            }
        }
    }

    // Kept across passes, so a Strict entry applies at most once per run even if its parent moves
    // again.
    std::unordered_set<std::pair<std::int64_t, std::int64_t>, PairHash> applied;
    std::unordered_map<std::int64_t, std::int64_t> next_deltas;
    // Blocks to visit in the pass under way (a min-heap, so in list order) and in the next one.
    // in_pass[i] and in_next[i] hold the number of the pass block i is queued for.
    // Kept as a vector heap so a long run of passes reuses its storage.
    std::vector<std::size_t> queue;
    std::vector<std::size_t> next;
    std::vector<std::int64_t> in_pass(count, 0);
    std::vector<std::int64_t> in_next(count, 0);
    // Three passes per block, at least one; still changing at the limit is treated as a cycle.
    const std::int64_t limit = std::max<std::int64_t>(1, 3 * static_cast<std::int64_t>(count));

    for (std::int64_t pass = 1; pass <= limit; ++pass) {
        run.passes = static_cast<int>(std::min<std::int64_t>(pass, INT_MAX));
        bool pass_changed = false;
        next_deltas.clear();
        next.clear();

        auto queue_next = [&](std::size_t index) {
            // Marks hold pass numbers, so the arrays never need clearing; a block queued twice for
            // one pass is added once.
            if (in_next[index] != pass + 1) {
                in_next[index] = pass + 1;
                next.push_back(index);
            }
        };
        // False when a rule would leave the dates a file accepts.
        auto visit = [&](std::size_t i) -> bool {
            Block& child = blocks[i];
            bool child_changed = false;
            for (std::size_t r = rule_begin[i]; r < rule_begin[i + 1]; ++r) {
                const Rule& rule = rules[r];
                std::int64_t shift = 0;
                const RuleEffect effect = apply_rule(child, blocks[rule.parent], rule, deltas,
                                                     ignored_child_ids, applied, shift);
                if (effect == RuleEffect::OutOfRange) {
                    return false;
                }
                if (effect == RuleEffect::Moved) {
                    child_changed = true;
                    next_deltas[child.id] = shift;  // the last entry that moved it wins
                }
            }
            if (!child_changed) {
                return true;
            }
            pass_changed = true;
            // The block itself and the children of its id may change in the next pass; the
            // children after it in the list may change in this one.
            queue_next(i);
            // Children are looked up under the index holding the child's id, the same resolution
            // the rules used for parents.
            const std::size_t holder = index_of.find(child.id)->second;
            for (std::size_t c = children_begin[holder]; c < children_begin[holder + 1]; ++c) {
                const std::size_t dependant = children[c];
                queue_next(dependant);
                // Pass 1 visits every block in order anyway; in later passes, children after i are
                // added to this pass's heap once, and earlier ones wait for the next pass.
                if (pass > 1 && dependant > i && in_pass[dependant] != pass) {
                    in_pass[dependant] = pass;
                    queue.push_back(dependant);
                    std::push_heap(queue.begin(), queue.end(), std::greater<>());
                }
            }
            return true;
        };

        bool within_limits = true;
        if (pass == 1) {
            for (std::size_t i = 0; i < count && within_limits; ++i) {
                within_limits = visit(i);
            }
        } else {
            // The min-heap yields the smallest pending index, keeping list order.
            while (!queue.empty() && within_limits) {
                std::pop_heap(queue.begin(), queue.end(), std::greater<>());
                const std::size_t i = queue.back();
                queue.pop_back();
                within_limits = visit(i);
            }
        }
        if (!within_limits) {
            break;
        }
        // A pass without change means settled; run.changed keeps the result of earlier passes.
        if (!pass_changed) {
            return run;
        }
        run.changed = true;
        // This pass's shifts become next pass's Strict deltas; parents that did not move lose
        // theirs.
        deltas.swap(next_deltas);
        queue.assign(next.begin(), next.end());
        for (const std::size_t index : queue) {
            // Setting in_pass to the new pass number keeps in-pass pushes from adding a block
            // already queued.
            in_pass[index] = pass + 1;
        }
        std::make_heap(queue.begin(), queue.end(), std::greater<>());
    }
    // Still moving at the pass limit (a cycle of date-moving entries), or a rule would have left
    // the dates a file accepts: nothing of the run stays.
    restore_snapshot_dates(state, *snapshot);
    run.changed = false;
    run.settled = false;
    return run;
}

// ---- clone date synchronisation ----

bool sync_same_team_clone_dates(ProjectState& state,
                                const std::unordered_set<std::int64_t>& changed_block_ids) {
    if (changed_block_ids.empty()) {
        return false;
    }
    auto& blocks = state.blocks;
    std::unordered_map<std::string, std::size_t> source_of_group;
    // Walking backwards with emplace, which keeps the first key inserted, makes the last changed
    // block in list order its group's source.
    for (std::size_t i = blocks.size(); i-- > 0;) {
        const Block& block = blocks[i];
        if (!block.clone_group_id.is_null() && changed_block_ids.count(block.id) != 0) {
            source_of_group.emplace(clone_group_key(block.clone_group_id), i);
        }
    }
    if (source_of_group.empty()) {
        return false;
    }
    bool changed = false;
    // Every other member of a group takes the source's dates, even one that was itself changed;
    // only an actual difference counts as a change.
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        Block& block = blocks[i];
        if (block.clone_group_id.is_null()) {
            continue;
        }
        const auto source = source_of_group.find(clone_group_key(block.clone_group_id));
        if (source == source_of_group.end() || source->second == i) {
            continue;
        }
        const Block& from = blocks[source->second];
        if (block.start != from.start || block.end != from.end) {
            block.start = from.start;
            block.end = from.end;
            changed = true;
        }
    }
    return changed;
}

}  // namespace vantrelle
