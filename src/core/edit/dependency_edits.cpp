/*
 * Implements the dependence edits behind the block menu and parent picker, plus read-only queries
 * that decide which menu entries to offer. Each mutating edit checks its ids first, copies the
 * block list as before and, when dates may move, captures a date snapshot, then rewrites
 * depends_on entries in place. Edits that can make entries date-moving build a graph of
 * date-moving entries, find its strongly connected components, and restore before with a refusal
 * when a new edge falls inside one component. Otherwise finish_dependence_edit sanitizes, runs the
 * date rules only when given a snapshot, and compares with before to answer unchanged or applied.
 */
#include "core/edit/dependency_edits.h"

#include "core/dependencies/dependency_list.h"
#include "core/dependencies/dependency_rules.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace vantrelle {

namespace {

// Only one id is ever reported: the parent if it is missing, else the first missing child or
// selected id.
std::string missing_block_reason(std::int64_t id) {
    return "no block with id " + std::to_string(id);
}

// The first id of ids that names no block, if any.
std::optional<std::int64_t> first_missing(const std::unordered_set<std::int64_t>& existing,
                                          const std::vector<std::int64_t>& ids) {
    // Scans in the given order, so the reported id is the earliest missing one; an empty list
    // yields none.
    for (const auto id : ids) {
        if (existing.count(id) == 0) {
            return id;
        }
    }
    return std::nullopt;
}

// The graph of date-moving entries: an edge from each parent block to each child block.
// Returns, for every block index, its strongly connected component; an edge lies on a loop
// exactly when both its ends share a component.
struct DateGraph {
    // Indexed by position in state.blocks, not by block id: children[p] holds the positions of
    // blocks with a date-moving internal entry on the block at p.
    std::vector<std::vector<std::size_t>> children;
    // Component numbers start at 0 and are assigned in the order components are completed; after
    // date_moving_graph returns, every position has one.
    std::vector<std::size_t> component;
};

DateGraph date_moving_graph(const ProjectState& state) {
    const std::size_t count = state.blocks.size();
    std::unordered_map<std::int64_t, std::size_t> index_of;
    index_of.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // If two blocks shared an id, the later position wins here, so entries on that id would
        // point at the later block.
        index_of[state.blocks[i].id] = i;
    }
    DateGraph graph;
    graph.children.resize(count);
    for (std::size_t child = 0; child < count; ++child) {
        for (const auto& entry : dedupe_dependency_entries(state.blocks[child].depends_on)) {
            // External entries and entries whose type is not date-moving add no edge, so they can
            // never be part of a reported loop.
            if (entry.is_external() || !is_date_moving(entry.type)) {
                continue;
            }
            // A parent id naming no block is skipped, not treated as an error.
            if (const auto parent = index_of.find(entry.parent_id); parent != index_of.end()) {
                graph.children[parent->second].push_back(child);
            }
        }
    }

    // Tarjan's components without recursion: long chains must not exhaust the stack.
    constexpr std::size_t unvisited = static_cast<std::size_t>(-1);
    // order is each node's discovery number and low the smallest discovery number it reaches
    // through the search tree and one edge to a node still on the stack; unvisited marks nodes not
    // yet reached.
    std::vector<std::size_t> order(count, unvisited);
    std::vector<std::size_t> low(count, 0);
    std::vector<bool> on_stack(count, false);
    std::vector<std::size_t> stack;
    graph.component.assign(count, unvisited);
    std::size_t next_order = 0;
    std::size_t next_component = 0;
    // Each Frame stands for a suspended recursive call: edge is the index of the next child of
    // node to try, so resuming a frame continues its loop where it stopped.
    struct Frame {
        std::size_t node;
        std::size_t edge;
    };
    std::vector<Frame> calls;
    for (std::size_t root = 0; root < count; ++root) {
        if (order[root] != unvisited) {
            continue;
        }
        calls.push_back({root, 0});
        order[root] = low[root] = next_order++;
        stack.push_back(root);
        on_stack[root] = true;
        while (!calls.empty()) {
            // The reference is used only before anything is pushed onto calls, since push_back may
            // reallocate and leave it dangling; node is copied out for use afterwards.
            Frame& frame = calls.back();
            const std::size_t node = frame.node;
            if (frame.edge < graph.children[node].size()) {
                const std::size_t next = graph.children[node][frame.edge++];
                if (order[next] == unvisited) {
                    order[next] = low[next] = next_order++;
                    stack.push_back(next);
                    on_stack[next] = true;
                    calls.push_back({next, 0});
                } else if (on_stack[next]) {
                    low[node] = std::min(low[node], order[next]);
                }
                continue;
            }
            // All children are done: node roots a component when nothing below it reached an
            // earlier node. Example: edges a to b and b to a give a order 0, b order 1 and low 0,
            // so b is no root and a pops b then itself into component 0.
            if (low[node] == order[node]) {
                std::size_t member = unvisited;
                do {
                    member = stack.back();
                    stack.pop_back();
                    on_stack[member] = false;
                    graph.component[member] = next_component;
                } while (member != node);
                ++next_component;
            }
            // Returning from the simulated call, the caller's low takes the child's low, as the
            // recursive form does after a tree edge returns.
            calls.pop_back();
            if (!calls.empty()) {
                const std::size_t caller = calls.back().node;
                low[caller] = std::min(low[caller], low[node]);
            }
        }
    }
    return graph;
}

// An entry on parent_id of the block at child, freshly made date-moving, lies on a loop of
// date-moving entries. Entries of a block on itself are left to the sanitizing, which drops them.
struct NewEdge {
    std::int64_t parent_id;
    std::size_t child;
};

// The graph is built from state after the new entries were added, so a new edge lies on a loop
// exactly when its parent and child share a component; with no edges the graph build is skipped.
bool closes_date_moving_cycle(const ProjectState& state, const std::vector<NewEdge>& edges) {
    if (edges.empty()) {
        return false;
    }
    const DateGraph graph = date_moving_graph(state);
    std::unordered_map<std::int64_t, std::size_t> index_of;
    for (std::size_t i = 0; i < state.blocks.size(); ++i) {
        index_of[state.blocks[i].id] = i;
    }
    for (const auto& edge : edges) {
        const auto parent = index_of.find(edge.parent_id);
        // A vanished parent cannot be on a loop, and a self-entry trivially shares its block's
        // component, so without this skip it would always refuse.
        if (parent == index_of.end() || state.blocks[edge.child].id == edge.parent_id) {
            continue;
        }
        if (graph.component[parent->second] == graph.component[edge.child]) {
            return true;
        }
    }
    return false;
}

// Sanitizing, then the date rules with the snapshot only; the result of the edit.
EditResult finish_dependence_edit(ProjectState& state, const std::vector<Block>& before,
                                  const BlockDateSnapshot* snapshot) {
    // Sanitizing runs before the date rules, so the rules work on the cleaned entry lists.
    sanitize_block_dependencies(state);
    // Without a snapshot the rules are not run and run stays default-constructed, so the notice
    // then depends on its default settled value.
    DependencyRuleRun run;
    if (snapshot != nullptr) {
        run = apply_dependency_rules(state, snapshot);
    }
    // The whole list is compared, so an edit whose changes the sanitizing removed, or that rewrote
    // entries to the same values, reports unchanged.
    if (state.blocks == before) {
        return EditResult::unchanged();
    }
    EditResult result = EditResult::applied();
    // The notice rides only on applied results; an unchanged edit drops it even if the rules did
    // not settle.
    if (!run.settled) {
        result.notice = DEPENDENCE_RULES_UNSATISFIED;
    }
    return result;
}

}  // namespace

EditResult apply_picked_dependence(ProjectState& state, const std::vector<std::int64_t>& children,
                                   std::int64_t parent_id, DependenceType type) {
    // All ids are checked before anything changes, so a refusal leaves state untouched.
    const auto existing = get_existing_block_ids(state);
    if (existing.count(parent_id) == 0) {
        return EditResult::refused(missing_block_reason(parent_id));
    }
    if (const auto missing = first_missing(existing, children)) {
        return EditResult::refused(missing_block_reason(*missing));
    }
    std::unordered_set<std::int64_t> child_ids(children.begin(), children.end());
    child_ids.erase(parent_id);  // the pressed block is not its own child
    // Example: children [5] with parent 5 leave nothing to do and return unchanged, before any
    // copy or snapshot is made.
    if (child_ids.empty()) {
        return EditResult::unchanged();
    }
    // before serves both the rollback on a refused loop and the unchanged comparison in
    // finish_dependence_edit.
    const std::vector<Block> before = state.blocks;
    const BlockDateSnapshot snapshot = capture_block_date_snapshot(state);
    std::vector<NewEdge> new_edges;
    for (std::size_t i = 0; i < state.blocks.size(); ++i) {
        Block& block = state.blocks[i];
        if (child_ids.count(block.id) == 0) {
            continue;
        }
        // Only internal entries on this parent are removed, so the new entry, appended after,
        // replaces them; external entries stay.
        std::erase_if(block.depends_on, [&](const DependencyEntry& entry) {
            return !entry.is_external() && entry.parent_id == parent_id;
        });
        DependencyEntry entry;
        entry.parent_id = parent_id;
        entry.type = type;
        block.depends_on.push_back(entry);
        // i is the child's position in state.blocks, the same index space as the graph
        // closes_date_moving_cycle builds.
        new_edges.push_back({parent_id, i});
    }
    // Only a date-moving type can close a date-moving loop, so other types skip the graph build.
    if (is_date_moving(type) && closes_date_moving_cycle(state, new_edges)) {
        // Restoring the copy undoes every child's change at once; no rules have run yet.
        state.blocks = before;
        return EditResult::refused(DEPENDENCE_CYCLE_REFUSED);
    }
    return finish_dependence_edit(state, before, &snapshot);
}

EditResult set_selected_dependence_type(ProjectState& state, const std::vector<std::int64_t>& ids,
                                        DependenceType type) {
    const auto existing = get_existing_block_ids(state);
    if (const auto missing = first_missing(existing, ids)) {
        return EditResult::refused(missing_block_reason(*missing));
    }
    const std::unordered_set<std::int64_t> selected(ids.begin(), ids.end());
    const std::vector<Block> before = state.blocks;
    const BlockDateSnapshot snapshot = capture_block_date_snapshot(state);
    // Entries that were Free and now move dates are the ones that can close a loop; a loop that
    // already moved dates is not made by this edit.
    std::vector<NewEdge> new_edges;
    for (std::size_t i = 0; i < state.blocks.size(); ++i) {
        Block& block = state.blocks[i];
        if (selected.count(block.id) == 0) {
            continue;
        }
        for (auto& entry : block.depends_on) {
            // Only internal entries going from non-date-moving to date-moving are recorded;
            // external entries take the type too but add no graph edge.
            if (!entry.is_external() && !is_date_moving(entry.type) && is_date_moving(type)) {
                new_edges.push_back({entry.parent_id, i});
            }
            entry.type = type;
        }
    }
    // With no recorded edges this returns false without building the graph, for example when type
    // is not date-moving.
    if (closes_date_moving_cycle(state, new_edges)) {
        state.blocks = before;
        return EditResult::refused(DEPENDENCE_CYCLE_REFUSED);
    }
    return finish_dependence_edit(state, before, &snapshot);
}

EditResult break_selected_dependences(ProjectState& state, const std::vector<std::int64_t>& ids) {
    const auto existing = get_existing_block_ids(state);
    if (const auto missing = first_missing(existing, ids)) {
        return EditResult::refused(missing_block_reason(*missing));
    }
    const std::unordered_set<std::int64_t> selected(ids.begin(), ids.end());
    const std::vector<Block> before = state.blocks;
    for (auto& block : state.blocks) {
        // A selected block drops all its entries, external ones included, so the parent filter
        // below has nothing left to remove.
        if (selected.count(block.id) != 0) {
            block.depends_on.clear();
            continue;
        }
        // Other blocks lose only internal entries naming a selected block; their external entries
        // and entries on unselected parents stay.
        std::erase_if(block.depends_on, [&](const DependencyEntry& entry) {
            return !entry.is_external() && selected.count(entry.parent_id) != 0;
        });
    }
    // nullptr skips the date rules, so the answer comes from the comparison with before alone.
    return finish_dependence_edit(state, before, nullptr);
}

std::optional<DependenceType> get_selected_dependence_type(const ProjectState& state,
                                                           const std::vector<std::int64_t>& ids) {
    // Ids naming no block simply never match; these queries refuse nothing.
    const std::unordered_set<std::int64_t> selected(ids.begin(), ids.end());
    std::optional<DependenceType> common;
    for (const auto& block : state.blocks) {
        if (selected.count(block.id) == 0) {
            continue;
        }
        // One differing type is enough to answer none; blocks without entries do not affect the
        // answer.
        for (const auto& entry : dedupe_dependency_entries(block.depends_on)) {
            if (common && *common != entry.type) {
                return std::nullopt;
            }
            common = entry.type;
        }
    }
    // Stays empty when no selected block has any entry.
    return common;
}

bool selection_has_child_dependence(const ProjectState& state,
                                    const std::vector<std::int64_t>& ids) {
    const std::unordered_set<std::int64_t> selected(ids.begin(), ids.end());
    return std::any_of(state.blocks.begin(), state.blocks.end(), [&](const Block& block) {
        return selected.count(block.id) != 0 && !block.depends_on.empty();
    });
}

bool selection_has_dependence(const ProjectState& state, const std::vector<std::int64_t>& ids) {
    // Child entries are checked first; only when there are none is every block scanned for
    // internal entries on a selected parent.
    if (selection_has_child_dependence(state, ids)) {
        return true;
    }
    const std::unordered_set<std::int64_t> selected(ids.begin(), ids.end());
    for (const auto& block : state.blocks) {
        for (const auto& entry : block.depends_on) {
            if (!entry.is_external() && selected.count(entry.parent_id) != 0) {
                return true;
            }
        }
    }
    return false;
}

bool has_date_moving_cycle(const ProjectState& state) {
    const DateGraph graph = date_moving_graph(state);
    for (std::size_t parent = 0; parent < graph.children.size(); ++parent) {
        for (const std::size_t child : graph.children[parent]) {
            // parent != child leaves out self-entries, which share their own component and would
            // otherwise always count as a loop.
            if (parent != child && graph.component[parent] == graph.component[child]) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace vantrelle
