#pragma once

#include "core/model/project_state.h"

#include <QDate>

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The date rules of dependences: the date snapshot an operation takes before it changes dates,
// the queries the boards ask (parent, child, clone group), the rule engine that re-times children,
// and the synchronisation of dates within a clone group.
namespace vantrelle {

// ---- date snapshot ----

struct BlockDates {
    QDate start;
    QDate end;
    int row = 0;

    bool operator==(const BlockDates&) const = default;
};

// Block id → its dates and row before an operation (the last block wins for a repeated id).
using BlockDateSnapshot = std::unordered_map<std::int64_t, BlockDates>;

BlockDateSnapshot capture_block_date_snapshot(const ProjectState& state);

// ---- date helpers ----

// The dates the project file accepts; no rule moves a block outside them.
inline const QDate EARLIEST_BLOCK_DATE{1, 1, 1};
inline const QDate LATEST_BLOCK_DATE{9999, 12, 31};

bool is_weekend(const QDate& day);
// The day itself, or the Monday after a Saturday or Sunday.
QDate next_weekday(const QDate& day);
void shift_block_dates(Block& block, std::int64_t days);
void set_block_start_preserving_duration(Block& block, const QDate& day);
void move_block_start_to_weekday_preserving_duration(Block& block);

// ---- queries ----

// A block with a From Begin or From End entry (internal or external): its start follows its
// parent, so moving it by mouse changes its row or line but not its dates.
bool has_date_locked_dependence(const Block& block);

std::unordered_set<std::int64_t> get_existing_block_ids(const ProjectState& state);
// The internal parent ids of a block, in list order (first entry for a parent wins).
std::vector<std::int64_t> get_dependency_parent_ids(const Block& block);
// (stored file, block id) of a block's external entries, in list order.
std::vector<std::pair<std::string, std::int64_t>> get_external_dependency_refs(const Block& block);
// Some block of the project names this block as an internal parent.
bool is_parent_block(const ProjectState& state, const Block& block);
// The block has entries (external ones count).
bool is_dependent_block(const Block& block);
// The clone group a clone_group_id names: ids are kept as read, and equal values (5 and 5.0
// alike) name one group. Only for ids that are not null.
std::string clone_group_key(const Json& group);
// The indexes of the blocks sharing the clone group of the block at index (the block alone
// without a group; nothing for an invalid index).
std::vector<std::size_t> get_clone_related_block_indexes(const ProjectState& state,
                                                         std::size_t index);
std::vector<std::int64_t> get_clone_related_block_ids(const ProjectState& state, std::size_t index);
// Parent marker: a block of the clone group is an internal parent, or is named by an entry of a
// linked file that points back here (external_parent_ids, from the external-file subsystem).
bool is_parent_block_or_clone(const ProjectState& state, std::size_t index,
                              const std::unordered_set<std::int64_t>& external_parent_ids = {});
// Child marker: a block of the clone group has entries.
bool is_dependent_block_or_clone(const ProjectState& state, std::size_t index);

// ---- rule engine ----

struct DependencyRuleRun {
    // The rules changed some block's dates (and the run settled).
    bool changed = false;
    // False when the rules could not be satisfied: a cycle of date-moving entries still moved
    // blocks at the pass limit, or a rule would have left the dates a file accepts. Every block
    // of the snapshot then has its snapshot dates again, and the caller says so.
    bool settled = true;
    int passes = 0;
};

// Re-times children after a change of dates. strict_parent_ids: the blocks whose move Strict
// children follow in this run; strict_parent_deltas: their shift in days where it is not their
// start shift since the snapshot (a right-edge resize); ignored_child_ids: blocks the user moved
// directly, which no Strict parent pushes a second time. Without a snapshot nothing happens.
//
// The first pass visits every block; after it only the blocks changed in the previous pass, their
// children, and the children of blocks changed earlier in the same pass can change, so later
// passes visit only those, in list order. The results are those of plain passes over all blocks.
DependencyRuleRun apply_dependency_rules(
    ProjectState& state, const BlockDateSnapshot* snapshot,
    const std::unordered_set<std::int64_t>& strict_parent_ids = {},
    const std::unordered_set<std::int64_t>& ignored_child_ids = {},
    const std::unordered_map<std::int64_t, std::int64_t>& strict_parent_deltas = {});

// For each clone group holding a changed block, the changed block that comes last in the list
// gives its start and end to every other block of the group. Returns whether any date changed.
bool sync_same_team_clone_dates(ProjectState& state,
                                const std::unordered_set<std::int64_t>& changed_block_ids);

}  // namespace vantrelle
