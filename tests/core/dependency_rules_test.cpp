// The date rules of dependences: each type's rule, what each caller passes, cycles and the date
// limits, clone sync, the queries, and the equivalence of the indexed engine with plain passes.
#include "core/dependencies/dependency_rules.h"
#include "core/dependencies/dependency_list.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

using namespace vantrelle;

namespace {

// An unparsable string gives a null QDate, so every literal here must be a full ISO date.
QDate d(const char* iso) {
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// A parent id and type pair, turned by make_block into an internal DependencyEntry.
struct Dep {
    std::int64_t parent;
    DependenceType type;
};

// Each Dep becomes an internal entry in the given order, so the list order of a case is the order
// the rules see.
Block make_block(std::int64_t id, const char* start, const char* end, std::vector<Dep> deps = {}) {
    Block block;
    block.id = id;
    block.start = d(start);
    block.end = d(end);
    for (const auto& dep : deps) {
        DependencyEntry entry;
        entry.parent_id = dep.parent;
        entry.type = dep.type;
        block.depends_on.push_back(entry);
    }
    return block;
}

// Gives the project one default row and takes the blocks in the order given, which is the order
// the rules visit them.
ProjectState project(std::vector<Block> blocks) {
    ProjectState state;
    state.rows = {RoadmapRow{}};
    state.blocks = std::move(blocks);
    return state;
}

// Returns the first block with the id. It throws so that a wrong id fails the test rather than
// returning a bad reference.
Block& by_id(ProjectState& state, std::int64_t id) {
    for (auto& block : state.blocks) {
        if (block.id == id) {
            return block;
        }
    }
    throw std::runtime_error("no block " + std::to_string(id));
}

// Formats a block as "start..end" so that one string comparison checks both dates and reads like
// the expected values.
std::string dates(const Block& block) {
    return block.start.toString(Qt::ISODate).toStdString() + ".." +
           block.end.toString(Qt::ISODate).toStdString();
}

using DT = DependenceType;

}  // namespace

// ---- each type's rule ----

TEST(DependencyRules, EachTypeFollowsItsParentAsTheTableSays) {
    // Parent 1, child 2. The parent is first moved (a drag: its start shift is its strict delta)
    // or resized at its right edge (the end shift is given), then the rules run.
    struct Case {
        const char* name;
        DT type;
        const char* parent_start;
        const char* parent_end;
        const char* child_start;
        const char* child_end;
        // Dragging shifts both dates and, for a strict parent, is measured as the start's change
        // from the snapshot.
        int drag_days;        // the parent dragged by this many days before the run
        // A right-edge resize leaves the start in place, so this shift is also handed to the rules
        // as the parent's given delta.
        int right_edge_days;  // the parent's end moved by this many days before the run
        bool strict_parent;   // the caller names the parent as a strict parent
        const char* expected;
    };
    // In the Friday case, the parent ends 03-06 and the day after is a Saturday, so the two-day
    // child starts Monday 03-09. In the Saturday push, the child at 03-06 is shifted by
    // daysTo(03-06)+1 = 1 onto 03-07, then moved to 03-09 with its length kept.
    const Case cases[] = {
        {"free never moves", DT::Free, "2026-03-02", "2026-03-06", "2026-03-09", "2026-03-13", 5, 0,
         true, "2026-03-09..2026-03-13"},
        {"strict follows a drag", DT::Strict, "2026-03-02", "2026-03-06", "2026-03-09",
         "2026-03-13", 2, 0, true, "2026-03-11..2026-03-15"},
        {"strict follows a right-edge resize by the end shift", DT::Strict, "2026-03-02",
         "2026-03-06", "2026-03-09", "2026-03-13", 0, 4, true, "2026-03-13..2026-03-17"},
        {"strict ignores a left-edge resize", DT::Strict, "2026-03-02", "2026-03-06", "2026-03-09",
         "2026-03-13", 0, 0, false, "2026-03-09..2026-03-13"},
        {"strict does nothing when the entry is made", DT::Strict, "2026-03-02", "2026-03-06",
         "2026-03-20", "2026-03-23", 0, 0, false, "2026-03-20..2026-03-23"},
        {"from begin starts with the parent", DT::FromBegin, "2026-03-04", "2026-03-10",
         "2026-05-01", "2026-05-03", 0, 0, false, "2026-03-04..2026-03-06"},
        {"from end starts the weekday after a Friday end", DT::FromEnd, "2026-03-02", "2026-03-06",
         "2026-03-02", "2026-03-03", 0, 0, false, "2026-03-09..2026-03-10"},
        {"from end after a Saturday end starts Monday", DT::FromEnd, "2026-03-02", "2026-03-07",
         "2026-04-01", "2026-04-01", 0, 0, false, "2026-03-09..2026-03-09"},
        {"from end may pull a child back", DT::FromEnd, "2026-03-02", "2026-03-03", "2026-06-01",
         "2026-06-02", 0, 0, false, "2026-03-04..2026-03-05"},
        {"push back after a Thursday end", DT::PushBack, "2026-03-02", "2026-03-05", "2026-03-04",
         "2026-03-06", 0, 0, false, "2026-03-06..2026-03-08"},
        {"push back onto a Saturday moves on to Monday", DT::PushBack, "2026-03-02", "2026-03-06",
         "2026-03-06", "2026-03-08", 0, 0, false, "2026-03-09..2026-03-11"},
        {"push back never pulls a later child back", DT::PushBack, "2026-03-02", "2026-03-05",
         "2026-03-20", "2026-03-21", 0, 0, false, "2026-03-20..2026-03-21"},
        {"push back follows a dragged parent", DT::PushBack, "2026-03-02", "2026-03-05",
         "2026-03-09", "2026-03-10", 5, 0, true, "2026-03-11..2026-03-12"},
    };
    for (const auto& c : cases) {
        ProjectState state = project({make_block(1, c.parent_start, c.parent_end),
                                      make_block(2, c.child_start, c.child_end, {{1, c.type}})});
        // The snapshot is taken before any move, so the rules measure the drag against it and can
        // restore from it.
        const auto snapshot = capture_block_date_snapshot(state);
        shift_block_dates(state.blocks[0], c.drag_days);
        state.blocks[0].end = state.blocks[0].end.addDays(c.right_edge_days);
        std::unordered_set<std::int64_t> strict;
        std::unordered_map<std::int64_t, std::int64_t> deltas;
        if (c.strict_parent) {
            strict.insert(1);
        }
        // A measured start delta would be zero for a right-edge resize, so the end shift is passed
        // explicitly.
        if (c.right_edge_days != 0) {
            deltas[1] = c.right_edge_days;
        }
        // The fourth argument names block 1 as ignored, meaning no Strict relation moves it, and
        // the fifth gives deltas that override measured shifts.
        const auto run = apply_dependency_rules(state, &snapshot, strict, {1}, deltas);
        EXPECT_TRUE(run.settled) << c.name;
        EXPECT_EQ(dates(state.blocks[1]), c.expected) << c.name;
    }
}

// With list order [1, 2], parent 1 (end 03-05) pushes the child from 03-03 by 3 to 03-06, then
// parent 2 (end 03-10) pushes it by 5 to 03-11. With [2, 1], parent 2 pushes it to 03-11 and
// parent 1 no longer overlaps. Both give 03-11..03-12.
TEST(DependencyRules, TwoPushBackParentsGiveTheLaterEndWhateverTheOrder) {
    for (const bool later_first : {false, true}) {
        std::vector<Dep> deps = {{1, DT::PushBack}, {2, DT::PushBack}};
        if (later_first) {
            std::swap(deps[0], deps[1]);
        }
        ProjectState state = project({make_block(1, "2026-03-02", "2026-03-05"),
                                      make_block(2, "2026-03-02", "2026-03-10"),
                                      make_block(3, "2026-03-03", "2026-03-04", deps)});
        const auto snapshot = capture_block_date_snapshot(state);
        apply_dependency_rules(state, &snapshot);
        EXPECT_EQ(dates(state.blocks[2]), "2026-03-11..2026-03-12") << later_first;
    }
    // Ending on a Friday, the child goes to the Monday.
    ProjectState state = project(
        {make_block(1, "2026-03-02", "2026-03-05"), make_block(2, "2026-03-02", "2026-03-13"),
         make_block(3, "2026-03-03", "2026-03-04", {{1, DT::PushBack}, {2, DT::PushBack}})});
    const auto snapshot = capture_block_date_snapshot(state);
    apply_dependency_rules(state, &snapshot);
    EXPECT_EQ(dates(state.blocks[2]), "2026-03-16..2026-03-17");
}

// Without a snapshot there is nothing to measure or restore against, so no rule runs, even the
// From Begin rule that needs no delta.
TEST(DependencyRules, WithoutSnapshotNothingHappens) {
    ProjectState state = project({make_block(1, "2026-03-04", "2026-03-10"),
                                  make_block(2, "2026-05-01", "2026-05-03", {{1, DT::FromBegin}})});
    const auto run = apply_dependency_rules(state, nullptr);
    EXPECT_FALSE(run.changed);
    EXPECT_EQ(dates(state.blocks[1]), "2026-05-01..2026-05-03");
}

// ---- the callers table ----

TEST(DependencyRules, CallersTable) {
    // A: parent, B: Strict child of A, C: Strict child of B (a chain), D: Push Back child of A,
    // E: From Begin child of A.
    auto fresh = [] {
        // Block 3 comes first in the list, so in the first pass its parent 2 has not moved yet.
        // Only the second pass, with block 2's shift as the new delta, moves it.
        return project({make_block(3, "2026-03-23", "2026-03-24", {{2, DT::Strict}}),
                        make_block(1, "2026-03-02", "2026-03-06"),
                        make_block(2, "2026-03-09", "2026-03-13", {{1, DT::Strict}}),
                        make_block(4, "2026-03-09", "2026-03-10", {{1, DT::PushBack}}),
                        make_block(5, "2026-03-02", "2026-03-04", {{1, DT::FromBegin}})});
    };
    {
        SCOPED_TRACE("drag of the parent: the chain follows, each by its own parent's move");
        ProjectState state = fresh();
        const auto snapshot = capture_block_date_snapshot(state);
        shift_block_dates(by_id(state, 1), 3);  // to 03-05..03-09
        // The third and fourth arguments are the strict ids and the ignored ids. Parent 1 is both:
        // its drag of 3 becomes the delta, and no relation moves it back.
        const auto run = apply_dependency_rules(state, &snapshot, {1}, {1});
        EXPECT_TRUE(run.changed);
        EXPECT_EQ(dates(by_id(state, 2)), "2026-03-12..2026-03-16");
        EXPECT_EQ(dates(by_id(state, 3)), "2026-03-26..2026-03-27");
        EXPECT_EQ(dates(by_id(state, 4)), "2026-03-10..2026-03-11");
        EXPECT_EQ(dates(by_id(state, 5)), "2026-03-05..2026-03-07");
    }
    {
        SCOPED_TRACE("a Strict child dragged alone keeps its dates; the parent stays");
        ProjectState state = fresh();
        const auto snapshot = capture_block_date_snapshot(state);
        shift_block_dates(by_id(state, 2), 7);
        // Block 2 is ignored, so its own Strict relation to the unmoved parent does nothing. Its
        // drag of 7 is the delta that block 3 follows.
        apply_dependency_rules(state, &snapshot, {2}, {2});
        EXPECT_EQ(dates(by_id(state, 2)), "2026-03-16..2026-03-20");
        EXPECT_EQ(dates(by_id(state, 1)), "2026-03-02..2026-03-06");
        EXPECT_EQ(dates(by_id(state, 3)), "2026-03-30..2026-03-31") << "its own child follows";
    }
    {
        SCOPED_TRACE("parent and Strict child dragged together move once each");
        ProjectState state = fresh();
        const auto snapshot = capture_block_date_snapshot(state);
        shift_block_dates(by_id(state, 1), 2);
        shift_block_dates(by_id(state, 2), 2);
        // Both blocks are ignored, so block 2 is not shifted again by parent 1's delta. Block 3
        // follows block 2's own shift of 2.
        apply_dependency_rules(state, &snapshot, {1, 2}, {1, 2});
        EXPECT_EQ(dates(by_id(state, 1)), "2026-03-04..2026-03-08");
        EXPECT_EQ(dates(by_id(state, 2)), "2026-03-11..2026-03-15");
        EXPECT_EQ(dates(by_id(state, 3)), "2026-03-25..2026-03-26");
    }
    {
        SCOPED_TRACE("a Push Back child dragged before its parent's end is pushed back");
        ProjectState state = fresh();
        const auto snapshot = capture_block_date_snapshot(state);
        shift_block_dates(by_id(state, 4), -6);  // 03-03..03-04
        // The child at 03-03 is pushed by daysTo(03-06)+1 = 4 onto Saturday 03-07, then moved to
        // Monday 03-09 with its two-day span kept.
        apply_dependency_rules(state, &snapshot, {4}, {4});
        EXPECT_EQ(dates(by_id(state, 4)), "2026-03-09..2026-03-10");
    }
    {
        SCOPED_TRACE("left edge of a From Begin child: new length, start back on the parent's");
        ProjectState state = fresh();
        const auto snapshot = capture_block_date_snapshot(state);
        by_id(state, 5).start = d("2026-02-27");  // six days now
        // The child is only ignored, not strict, so nothing is measured from its drag. The From
        // Begin rule puts its start back on 03-02 and keeps the new six-day span.
        apply_dependency_rules(state, &snapshot, {}, {5});
        EXPECT_EQ(dates(by_id(state, 5)), "2026-03-02..2026-03-07");
    }
    {
        SCOPED_TRACE("right edge of the parent: Strict children shift by the end shift");
        ProjectState state = fresh();
        const auto snapshot = capture_block_date_snapshot(state);
        by_id(state, 1).end = d("2026-03-10");
        // The given delta of 4 comes from the end shift. The chain reaches block 3 in the second
        // pass, and block 4 at 03-09 is pushed by 2 past the new end 03-10.
        apply_dependency_rules(state, &snapshot, {1}, {1}, {{1, 4}});
        EXPECT_EQ(dates(by_id(state, 2)), "2026-03-13..2026-03-17");
        EXPECT_EQ(dates(by_id(state, 3)), "2026-03-27..2026-03-28");
        EXPECT_EQ(dates(by_id(state, 4)), "2026-03-11..2026-03-12") << "Push Back holds too";
    }
    {
        SCOPED_TRACE("left edge of the parent: no strict parent, Strict children stay");
        ProjectState state = fresh();
        const auto snapshot = capture_block_date_snapshot(state);
        by_id(state, 1).start = d("2026-03-04");
        // No id is strict, so no Strict delta exists. From Begin still puts block 5 on the
        // parent's new start and keeps its three-day span.
        apply_dependency_rules(state, &snapshot, {}, {1});
        EXPECT_EQ(dates(by_id(state, 2)), "2026-03-09..2026-03-13");
        EXPECT_EQ(dates(by_id(state, 5)), "2026-03-04..2026-03-06") << "From Begin holds";
    }
}

// ---- cycles and date limits ----

TEST(DependencyRules, ACycleThatNeverSettlesPutsEveryDateBack) {
    // Each block pushes the other past its own end, so every pass changes something until the pass
    // limit.
    ProjectState state = project({make_block(1, "2026-03-02", "2026-03-04", {{2, DT::PushBack}}),
                                  make_block(2, "2026-03-03", "2026-03-05", {{1, DT::PushBack}}),
                                  make_block(3, "2026-03-02", "2026-03-02")});
    const auto snapshot = capture_block_date_snapshot(state);
    shift_block_dates(state.blocks[2], 1);  // the caller's own move goes back too
    // Failure restores every block found in the snapshot, so the run reports changed false.
    const auto run = apply_dependency_rules(state, &snapshot, {3}, {3});
    EXPECT_FALSE(run.settled);
    EXPECT_FALSE(run.changed);
    EXPECT_EQ(run.passes, 9) << "3 x number of blocks";
    EXPECT_EQ(dates(state.blocks[0]), "2026-03-02..2026-03-04");
    EXPECT_EQ(dates(state.blocks[1]), "2026-03-03..2026-03-05");
    EXPECT_EQ(dates(state.blocks[2]), "2026-03-02..2026-03-02");
}

// The applied set lets each parent-child relation shift once per run. Block 2 follows block 1 by
// 2, and block 1 is ignored, so block 2's move never comes back to it.
TEST(DependencyRules, AStrictCycleActsOncePerRelationAndSettles) {
    ProjectState state = project({make_block(1, "2026-03-02", "2026-03-04", {{2, DT::Strict}}),
                                  make_block(2, "2026-03-09", "2026-03-11", {{1, DT::Strict}})});
    const auto snapshot = capture_block_date_snapshot(state);
    shift_block_dates(state.blocks[0], 2);
    const auto run = apply_dependency_rules(state, &snapshot, {1}, {1});
    EXPECT_TRUE(run.settled);
    EXPECT_EQ(dates(state.blocks[0]), "2026-03-04..2026-03-06") << "ignored: not pushed back";
    EXPECT_EQ(dates(state.blocks[1]), "2026-03-11..2026-03-13");
}

// The From End child would have to start after 9999-12-30 and run three days past the latest date
// a block may hold. The run fails, and the child keeps its snapshot dates.
TEST(DependencyRules, NoRuleLeavesTheDatesAFileAccepts) {
    ProjectState state = project({make_block(1, "9999-12-20", "9999-12-30"),
                                  make_block(2, "2026-03-02", "2026-03-04", {{1, DT::FromEnd}})});
    const auto snapshot = capture_block_date_snapshot(state);
    const auto run = apply_dependency_rules(state, &snapshot);
    EXPECT_FALSE(run.settled);
    EXPECT_EQ(dates(state.blocks[1]), "2026-03-02..2026-03-04");

    ProjectState early = project({make_block(1, "0001-01-10", "0001-01-12"),
                                  make_block(2, "0001-01-05", "0001-01-06", {{1, DT::Strict}})});
    const auto early_snapshot = capture_block_date_snapshot(early);
    // A given delta of -30 would put the Strict child before the earliest allowed date, so this
    // run fails and restores too.
    const auto early_run = apply_dependency_rules(early, &early_snapshot, {1}, {}, {{1, -30}});
    EXPECT_FALSE(early_run.settled);
    EXPECT_EQ(dates(early.blocks[1]), "0001-01-05..0001-01-06");
}

// ---- clone date sync ----

TEST(DependencyRules, CloneSyncGivesTheLastChangedBlockDatesToItsGroup) {
    // Group ids compare by value across JSON number forms, so 7 and 7.0 are one group and "other"
    // is another.
    ProjectState state = project(
        {make_block(1, "2026-03-02", "2026-03-04"), make_block(2, "2026-03-09", "2026-03-13"),
         make_block(3, "2026-03-16", "2026-03-16"), make_block(4, "2026-04-01", "2026-04-02"),
         make_block(5, "2026-05-01", "2026-05-02")});
    state.blocks[0].clone_group_id = 7;
    state.blocks[1].clone_group_id = 7.0;  // the same group
    state.blocks[2].clone_group_id = 7;
    state.blocks[3].clone_group_id = "other";
    // Block 5 has no group, so block 2 is the last changed id with a group, and its dates go to
    // blocks 1 and 3. The call returns true because dates changed.
    EXPECT_TRUE(sync_same_team_clone_dates(state, {1, 2, 5}));
    EXPECT_EQ(dates(state.blocks[0]), "2026-03-09..2026-03-13");
    EXPECT_EQ(dates(state.blocks[2]), "2026-03-09..2026-03-13");
    EXPECT_EQ(dates(state.blocks[3]), "2026-04-01..2026-04-02") << "another group";
    EXPECT_EQ(dates(state.blocks[4]), "2026-05-01..2026-05-02") << "no group";
    // After the first sync, block 1 already holds its group's dates, so syncing from it changes
    // nothing, and an empty list has nothing to sync.
    EXPECT_FALSE(sync_same_team_clone_dates(state, {1}));
    EXPECT_FALSE(sync_same_team_clone_dates(state, {}));
}

// ---- queries ----

TEST(DependencyQueries, ParentsChildrenClonesAndDateLocks) {
    // Block 3 holds two entries for parent 2 and one for parent 1. Block 4 shares clone group 9
    // with block 1 and gains an external entry below.
    ProjectState state = project({make_block(1, "2026-03-02", "2026-03-04"),
                                  make_block(2, "2026-03-02", "2026-03-04"),
                                  make_block(3, "2026-03-02", "2026-03-04",
                                             {{2, DT::Free}, {1, DT::FromEnd}, {2, DT::Strict}}),
                                  make_block(4, "2026-03-02", "2026-03-04")});
    state.blocks[0].clone_group_id = 9;
    state.blocks[3].clone_group_id = 9;
    DependencyEntry external;
    external.external_file = "other.vt";
    external.external_block_id = 5;
    state.blocks[3].depends_on.push_back(external);

    // Parent ids come in first-seen order with repeats removed, so {2, 1} rather than {2, 1, 2}.
    EXPECT_EQ(get_dependency_parent_ids(state.blocks[2]), (std::vector<std::int64_t>{2, 1}));
    EXPECT_EQ(get_external_dependency_refs(state.blocks[3]).size(), 1u);
    EXPECT_TRUE(is_parent_block(state, state.blocks[0]));
    EXPECT_FALSE(is_parent_block(state, state.blocks[3]));
    EXPECT_TRUE(is_dependent_block(state.blocks[3])) << "external entries count";
    // The clone and *_or_clone queries take vector indexes, not ids. Index 3 is block 4, whose
    // group holds indexes 0 and 3, and an index past the end gives nothing.
    EXPECT_EQ(get_clone_related_block_indexes(state, 3), (std::vector<std::size_t>{0, 3}));
    // Index 2 is block 3, which has no group, so only its own id comes back.
    EXPECT_EQ(get_clone_related_block_ids(state, 2), (std::vector<std::int64_t>{3}));
    EXPECT_TRUE(get_clone_related_block_indexes(state, 9).empty());
    EXPECT_TRUE(is_parent_block_or_clone(state, 3)) << "its clone 1 is a parent";
    EXPECT_FALSE(is_parent_block_or_clone(state, 2));
    // The third argument lists ids that linked files name as parents, and index 2 is block 3.
    EXPECT_TRUE(is_parent_block_or_clone(state, 2, {3})) << "named by a linked file";
    EXPECT_TRUE(is_dependent_block_or_clone(state, 0)) << "its clone 4 has entries";
    EXPECT_FALSE(is_dependent_block_or_clone(state, 1));
    // Block 3 holds From End and Strict entries, while block 4 holds only an external entry with
    // the default type.
    EXPECT_TRUE(has_date_locked_dependence(state.blocks[2]));
    EXPECT_FALSE(has_date_locked_dependence(state.blocks[3]));
}

TEST(DependencyDates, WeekdaysAndShifts) {
    EXPECT_TRUE(is_weekend(d("2026-03-07")));
    EXPECT_FALSE(is_weekend(d("2026-03-06")));
    EXPECT_EQ(next_weekday(d("2026-03-07")), d("2026-03-09"));
    EXPECT_EQ(next_weekday(d("2026-03-08")), d("2026-03-09"));
    EXPECT_EQ(next_weekday(d("2026-03-06")), d("2026-03-06"));
    Block block = make_block(1, "2026-03-07", "2026-03-10");
    // A Saturday start moves to Monday 03-09 and the end moves with it, keeping the three-day
    // span, so 03-10 becomes 03-12.
    move_block_start_to_weekday_preserving_duration(block);
    EXPECT_EQ(dates(block), "2026-03-09..2026-03-12");
    set_block_start_preserving_duration(block, d("2026-02-27"));
    EXPECT_EQ(dates(block), "2026-02-27..2026-03-02");
}

// ---- equivalence with plain passes ----

namespace {

// Mirrors the result fields of apply_dependency_rules that the equivalence test compares.
struct ReferenceRun {
    bool changed = false;
    bool settled = true;
    int passes = 0;
};

// The passes exactly as described: every pass visits every block and every clean internal entry
// in list order; no index, no queue.
ReferenceRun reference_rules(ProjectState& state, const BlockDateSnapshot& snapshot,
                             const std::unordered_set<std::int64_t>& strict_ids,
                             const std::unordered_set<std::int64_t>& ignored,
                             const std::unordered_map<std::int64_t, std::int64_t>& given) {
    ReferenceRun run;
    // Built anew at every pass, in list order: the last block of a repeated id wins.
    std::map<std::int64_t, Block*> by_id;
    auto build_map = [&] {
        by_id.clear();
        for (auto& block : state.blocks) {
            by_id[block.id] = &block;
        }
    };
    auto find = [&](std::int64_t id) -> Block* {
        const auto found = by_id.find(id);
        return found == by_id.end() ? nullptr : found->second;
    };
    // The map is built before the deltas because measuring a strict id's drag needs its current
    // block.
    build_map();
    std::map<std::int64_t, std::int64_t> deltas;
    // Only strict ids get a first-pass delta. A given value wins over the measured start shift,
    // and an id missing from the snapshot or the project gets none.
    for (const auto id : strict_ids) {
        if (given.count(id) != 0) {
            deltas[id] = given.at(id);
        } else if (snapshot.count(id) != 0 && find(id) != nullptr) {
            deltas[id] = snapshot.at(id).start.daysTo(find(id)->start);
        }
    }
    // Pairs of parent and child id whose Strict shift has been applied. The set lasts the whole
    // run, so a relation acts at most once.
    std::set<std::pair<std::int64_t, std::int64_t>> applied;
    // The pass limit is three times the block count, and never below one, so an empty project
    // still runs a single pass.
    const int limit = std::max(1, 3 * static_cast<int>(state.blocks.size()));
    // Blocks missing from the snapshot keep their current dates. changed is reported false because
    // everything measured has been put back.
    auto fail = [&] {
        for (auto& block : state.blocks) {
            if (snapshot.count(block.id) != 0) {
                block.start = snapshot.at(block.id).start;
                block.end = snapshot.at(block.id).end;
            }
        }
        return ReferenceRun{false, false, run.passes};
    };
    for (int pass = 1; pass <= limit; ++pass) {
        run.passes = pass;
        build_map();
        bool changed = false;
        std::map<std::int64_t, std::int64_t> next;
        for (auto& child : state.blocks) {
            std::set<std::int64_t> seen;
            for (const auto& entry : child.depends_on) {
                // External entries and later entries for an already seen parent are skipped, so
                // only the first entry per parent acts.
                if (entry.is_external() || !seen.insert(entry.parent_id).second) {
                    continue;
                }
                const Block* parent = find(entry.parent_id);
                if (parent == nullptr) {
                    continue;
                }
                // The rule works on a copy so that the date bounds are checked before the child
                // itself changes.
                Block moved = child;
                switch (entry.type) {
                    case DT::Free:
                        break;
                    case DT::Strict:
                        // A Strict entry needs a delta for its parent from the previous pass, or
                        // from the seeds in the first pass, and a child that is not ignored.
                        if (deltas.count(entry.parent_id) != 0 && ignored.count(child.id) == 0 &&
                            applied.insert({entry.parent_id, child.id}).second) {
                            shift_block_dates(moved, deltas[entry.parent_id]);
                        }
                        break;
                    case DT::FromBegin:
                        set_block_start_preserving_duration(moved, parent->start);
                        break;
                    case DT::FromEnd:
                        // Starts the day after the parent's end, then moves off a weekend with the
                        // span kept, so a child may be pulled back as well as pushed.
                        set_block_start_preserving_duration(moved, parent->end.addDays(1));
                        move_block_start_to_weekday_preserving_duration(moved);
                        break;
                    case DT::PushBack:
                        // Only an overlapping child moves. Its start lands the day after the
                        // parent's end, and the weekend check follows the shift.
                        if (moved.start <= parent->end) {
                            shift_block_dates(moved, moved.start.daysTo(parent->end) + 1);
                            if (is_weekend(moved.start)) {
                                move_block_start_to_weekday_preserving_duration(moved);
                            }
                        }
                        break;
                }
                // An entry that leaves the dates alone neither counts as a change nor gives the
                // child a delta for the next pass.
                if (moved.start == child.start && moved.end == child.end) {
                    continue;
                }
                // Leaving the allowed range at any step fails the whole run at once, even if a
                // later pass would have settled.
                if (moved.start < EARLIEST_BLOCK_DATE || moved.end > LATEST_BLOCK_DATE) {
                    return fail();
                }
                next[child.id] = child.start.daysTo(moved.start);
                // The child is updated in place, so its later entries and later blocks in the same
                // pass see the new dates, which makes list order part of the result.
                child.start = moved.start;
                child.end = moved.end;
                changed = true;
            }
        }
        if (!changed) {
            return run;
        }
        run.changed = true;
        // The next pass's Strict deltas are only the start shifts made in this pass, so the seeds
        // from strict_ids act in the first pass alone.
        deltas = std::move(next);
    }
    // Reaching the pass limit with changes still happening counts as not settled and restores the
    // snapshot.
    return fail();
}

}  // namespace

TEST(DependencyRules, IndexedEngineGivesExactlyThePlainPasses) {
    // A fixed seed makes every trial repeatable, so a failing trial number can be run again.
    std::mt19937_64 random(20260302);
    auto below = [&](int bound) {
        return static_cast<int>(random() % static_cast<unsigned>(bound));
    };
    int unsettled = 0;
    int moved = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        // Every tenth trial builds up to 60 blocks, and the rest build up to 14, so both long
        // chains and small projects appear.
        const int count = 1 + below(trial % 10 == 0 ? 60 : 14);
        // About one trial in 25 starts near the year 9999, so runs that fail at the date limit are
        // compared too.
        const bool near_limit = below(25) == 0;
        const QDate base = near_limit ? d("9999-11-01") : d("2026-03-02");
        std::vector<Block> blocks;
        for (int i = 0; i < count; ++i) {
            Block block;
            // Mostly unique ids; a few repeated ones, which a file may hold until load fixes them.
            block.id = below(20) == 0 ? 1 + below(count) : i + 1;
            block.start = base.addDays(below(40));
            block.end = block.start.addDays(below(6));
            const int entries = below(4);
            for (int e = 0; e < entries; ++e) {
                DependencyEntry entry;
                entry.parent_id = 1 + below(count + 2);  // sometimes missing, sometimes itself
                // Any of the five types, including Free, which never moves a block.
                entry.type = static_cast<DT>(below(5));
                // About one entry in 15 becomes external, which both engines skip.
                if (below(15) == 0) {
                    entry.external_file = "linked.vt";
                    entry.external_block_id = entry.parent_id;
                }
                block.depends_on.push_back(entry);
            }
            blocks.push_back(block);
        }
        ProjectState state = project(blocks);
        const auto snapshot = capture_block_date_snapshot(state);
        std::unordered_set<std::int64_t> strict;
        std::unordered_set<std::int64_t> ignored;
        std::unordered_map<std::int64_t, std::int64_t> given;
        for (auto& block : state.blocks) {
            // About a quarter of the blocks are dragged by -5 to 5 days and named strict. Half of
            // those are also ignored, and a fifth get a given delta of -4 to 4 that overrides the
            // measured drag.
            if (below(4) == 0) {
                shift_block_dates(block, below(11) - 5);
                strict.insert(block.id);
                if (below(2) == 0) {
                    ignored.insert(block.id);
                }
                if (below(5) == 0) {
                    given[block.id] = below(9) - 4;
                }
            }
        }
        // The copy is made after the drags and before either run, so both engines start from the
        // same dates and the same snapshot.
        ProjectState plain = state;
        const auto indexed_run = apply_dependency_rules(state, &snapshot, strict, ignored, given);
        const auto plain_run = reference_rules(plain, snapshot, strict, ignored, given);
        ASSERT_EQ(indexed_run.settled, plain_run.settled) << "trial " << trial;
        ASSERT_EQ(indexed_run.changed, plain_run.changed) << "trial " << trial;
        ASSERT_EQ(indexed_run.passes, plain_run.passes) << "trial " << trial;
        // Blocks are compared by position, so blocks with repeated ids are checked as well.
        for (std::size_t i = 0; i < state.blocks.size(); ++i) {
            ASSERT_EQ(dates(state.blocks[i]), dates(plain.blocks[i]))
                << "trial " << trial << " block " << i;
        }
        unsettled += plain_run.settled ? 0 : 1;
        moved += plain_run.changed ? 1 : 0;
    }
    // The random projects must exercise both endings, or the comparison proves little.
    EXPECT_GT(unsettled, 50);
    EXPECT_GT(moved, 500);
}
