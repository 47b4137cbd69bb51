// The block edits of the boards: the create, move and resize gestures in days and weeks, the
// collision test, Replace and Shift, delete, the copy buffer and paste, and the block text.
#include "core/edit/block_edits.h"
#include "core/edit/edit_ops.h"
#include "core/edit/edit_session.h"
#include "core/model/state_json.h"
#include "core/people/people_lines.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "block_fixtures.h"
#include "test_support.h"

using namespace vantrelle;
using vantrelle::test::find_block;
using vantrelle::test::j;

namespace {

// Rows: 0 "a"; 1 the group "G" heading row 2 "b"; 3 "c"; 4 "d". The range starts on Monday
// 2026-03-02, so in weeks mode unit 0 is 03-02..03-08, unit 1 03-09..03-15 and so on.
Json project(const char* mode, const Json& blocks) {
    // Builds a five-row project from 2026-03-02 to 2026-04-30 with the given display_mode and
    // blocks. Row 1 is the group row heading row 2, so gestures that land on row 1 are refused or
    // held back.
    Json data =
        j(R"({"begin_date": "2026-03-02", "end_date": "2026-04-30", "row_count": 5, "rows": [
        {"topic": "a", "type": "normal"},
        {"topic": "G", "type": "group", "group_id": 1},
        {"topic": "b", "type": "normal", "group_id": 1},
        {"topic": "c", "type": "normal"},
        {"topic": "d", "type": "normal"}]})");
    data["display_mode"] = mode;
    data["blocks"] = blocks;
    return data;
}

// Block 1: row 0, Wednesday to Friday of the first week; 2: row 3; 3: row 4.
Json three_blocks() {
    // In days mode block 1 covers units 2..4 (unit 0 is 03-02); in weeks mode it lies inside unit
    // 0. Block 2 is two days on row 3, block 3 five days on row 4.
    return j(R"([
        {"id": 1, "row": 0, "start": "2026-03-04", "end": "2026-03-06"},
        {"id": 2, "row": 3, "start": "2026-03-10", "end": "2026-03-11"},
        {"id": 3, "row": 4, "start": "2026-03-16", "end": "2026-03-20"}])");
}

ProjectState load(const Json& data) {
    // Every fixture is restored onto a default ProjectState, so fields the JSON leaves out keep
    // their defaults.
    return restore_state(ProjectState{}, data);
}

// "row:start..end" of a block, "gone" when it does not exist.
std::string where(const ProjectState& state, std::int64_t id) {
    const Block* block = find_block(state, id);
    if (block == nullptr) {
        return "gone";
    }
    return std::to_string(block->row) + ":" + block->start.toString(Qt::ISODate).toStdString() +
           ".." + block->end.toString(Qt::ISODate).toStdString();
}

// Turns an ISO date into its unit index. Every date passed here lies between 03-02 and 04-30,
// where the timeline has a unit for it.
int unit_of(const Timeline& timeline, const char* iso) {
    return *timeline.get_unit_index_of_date(
        QDate::fromString(QString::fromLatin1(iso), Qt::ISODate));
}

}  // namespace

// ---- move ----

TEST(BlockMove, PlacesTheMovedBlocksByWholeUnitsInsideTheBoard) {
    // ids lists the selection with the pressed block first. press and pointer are dates turned
    // into units, so their difference is the step: 03-05 to 03-07 moves two days. pointer_row is
    // the row under the pointer, or nullopt when it is off the rows.
    struct Case {
        const char* name;
        const char* mode;
        std::vector<std::int64_t> ids;  // pressed first
        const char* press;              // the date under the press
        const char* pointer;            // the date under the pointer at the last step
        std::optional<int> pointer_row;
        EditStatus status;
        bool at_start;
        std::vector<std::string> expected;  // where(1), where(2), where(3)
    };
    // In "past the end", block 3 (five days from 03-16) is pushed toward 04-30 but its end stops
    // there, giving 04-26..04-30. In the selection case, a pointer eight days back moves 2 to the
    // first day 03-02 and 3 to 03-08..03-12. Row 4 would push block 3 off the rows, so both keep
    // their rows.
    const Case cases[] = {
        {"two days later on another row",
         "days",
         {1},
         "2026-03-05",
         "2026-03-07",
         3,
         EditStatus::Applied,
         false,
         {"3:2026-03-06..2026-03-08", "3:2026-03-10..2026-03-11", "4:2026-03-16..2026-03-20"}},
        {"back where it began",
         "days",
         {1},
         "2026-03-05",
         "2026-03-05",
         0,
         EditStatus::Unchanged,
         true,
         {"0:2026-03-04..2026-03-06", "3:2026-03-10..2026-03-11", "4:2026-03-16..2026-03-20"}},
        {"over the group row the row stays",
         "days",
         {1},
         "2026-03-05",
         "2026-03-06",
         1,
         EditStatus::Applied,
         false,
         {"0:2026-03-05..2026-03-07", "3:2026-03-10..2026-03-11", "4:2026-03-16..2026-03-20"}},
        {"off the rows the pressed row is kept",
         "days",
         {2},
         "2026-03-10",
         "2026-03-12",
         std::nullopt,
         EditStatus::Applied,
         false,
         {"0:2026-03-04..2026-03-06", "3:2026-03-12..2026-03-13", "4:2026-03-16..2026-03-20"}},
        {"past the end stops at the last unit",
         "days",
         {3},
         "2026-03-16",
         "2026-04-30",
         4,
         EditStatus::Applied,
         false,
         {"0:2026-03-04..2026-03-06", "3:2026-03-10..2026-03-11", "4:2026-04-26..2026-04-30"}},
        {"a selection keeps its shape at the first unit and the last row",
         "days",
         {2, 3},
         "2026-03-10",
         "2026-03-02",
         4,
         EditStatus::Applied,
         false,
         {"0:2026-03-04..2026-03-06", "3:2026-03-02..2026-03-03", "4:2026-03-08..2026-03-12"}},
        // The pointer left the press's row, so the gesture is not taken back; it changed nothing.
        {"a selection member that would land on the group row keeps the last row",
         "days",
         {2, 3},
         "2026-03-10",
         "2026-03-10",
         0,
         EditStatus::Unchanged,
         false,
         {"0:2026-03-04..2026-03-06", "3:2026-03-10..2026-03-11", "4:2026-03-16..2026-03-20"}},
        {"a selection moves into a group's row",
         "days",
         {2, 3},
         "2026-03-10",
         "2026-03-10",
         2,
         EditStatus::Applied,
         false,
         {"0:2026-03-04..2026-03-06", "2:2026-03-10..2026-03-11", "3:2026-03-16..2026-03-20"}},
        {"weeks: one week later takes the whole week",
         "weeks",
         {1},
         "2026-03-04",
         "2026-03-09",
         0,
         EditStatus::Applied,
         false,
         {"0:2026-03-09..2026-03-15", "3:2026-03-10..2026-03-11", "4:2026-03-16..2026-03-20"}},
        {"weeks: a jitter inside the unit changes nothing",
         "weeks",
         {1},
         "2026-03-04",
         "2026-03-08",
         0,
         EditStatus::Unchanged,
         true,
         {"0:2026-03-04..2026-03-06", "3:2026-03-10..2026-03-11", "4:2026-03-16..2026-03-20"}},
        {"weeks: only a new row snaps the dates too",
         "weeks",
         {1},
         "2026-03-04",
         "2026-03-04",
         3,
         EditStatus::Applied,
         false,
         {"3:2026-03-02..2026-03-08", "3:2026-03-10..2026-03-11", "4:2026-03-16..2026-03-20"}},
    };
    // Each case runs one step on a fresh fixture. When the status is not Applied, the whole state
    // must equal the copy taken before the step, not just the three tracked blocks.
    for (const auto& c : cases) {
        ProjectState state = load(project(c.mode, three_blocks()));
        const Timeline timeline = edit_timeline(state);
        // blocks_moved_by_press decides whether the selection or the pressed block alone moves.
        // begin gives an empty result when the pressed block is unknown or has no unit, hence the
        // ASSERT.
        auto drag = BlockMoveDrag::begin(state, timeline, c.ids.front(),
                                         blocks_moved_by_press(c.ids.front(), c.ids),
                                         unit_of(timeline, c.press));
        ASSERT_TRUE(drag) << c.name;
        const ProjectState before = state;
        const EditResult result =
            drag->step(state, timeline, unit_of(timeline, c.pointer), c.pointer_row);
        // In weeks mode the step counts whole weeks: 03-04 to 03-09 is unit 0 to unit 1, so block
        // 1 fills 03-09..03-15. A pointer still in unit 0 but on row 3 keeps the unit, yet snaps
        // the dates to 03-02..03-08 because the row changed.
        EXPECT_EQ(result.status, c.status) << c.name;
        // at_start needs the pointer back on the press's unit and row. The group-row case stays
        // false although nothing moved, because the pointer's row differs from the press's.
        EXPECT_EQ(drag->at_start(), c.at_start) << c.name;
        EXPECT_EQ((std::vector<std::string>{where(state, 1), where(state, 2), where(state, 3)}),
                  c.expected)
            << c.name;
        if (c.status != EditStatus::Applied) {
            EXPECT_EQ(state, before) << c.name;
        }
    }
}

// The selection moves when it holds the pressed block and another one. The pressed block then
// comes first, and the rest follow in selection order without repeats: pressing 2 with {3, 2, 3,
// 1} moves {2, 3, 1}.
TEST(BlockMove, APressMovesTheSelectionOnlyWhenThePressedBlockIsInItWithAnother) {
    struct Case {
        std::int64_t pressed;
        std::vector<std::int64_t> selection;
        std::vector<std::int64_t> moved;
    };
    const Case cases[] = {
        {1, {}, {1}},
        {1, {1}, {1}},
        {1, {2, 3}, {1}},
        {2, {3, 2, 3, 1}, {2, 3, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(blocks_moved_by_press(c.pressed, c.selection), c.moved) << c.pressed;
    }
}

// A step to unit 1 moves block 1, and repeating it is unchanged. Coming back to unit 0 is a change
// again, because the block now fills the whole first week instead of 03-04..03-06.
TEST(BlockMove, ComingBackAfterAStepIsAtStartAndAStepToTheSamePlaceIsUnchanged) {
    ProjectState state = load(project("weeks", three_blocks()));
    const Timeline timeline = edit_timeline(state);
    auto drag = BlockMoveDrag::begin(state, timeline, 1, {1}, 0);
    ASSERT_TRUE(drag);
    EXPECT_TRUE(drag->step(state, timeline, 1, 0).changed());
    EXPECT_EQ(drag->step(state, timeline, 1, 0), EditResult::unchanged());
    EXPECT_FALSE(drag->at_start());
    EXPECT_TRUE(drag->step(state, timeline, 0, 0).changed());
    // Snapped to the whole first week: the caller takes the gesture back, restoring 03-04..03-06.
    EXPECT_TRUE(drag->at_start());
    EXPECT_EQ(where(state, 1), "0:2026-03-02..2026-03-08");
}

// Block 9 lies in 2025, before the timeline, so it has no unit. Pressing it, or a missing id,
// gives no drag; as a selection member it is left out of moved_ids. The step from unit 8 to 9 on
// row 3 then moves only block 2, one day later.
TEST(BlockMove, BlocksWithoutAVisibleUnitTakeNoPart) {
    Json blocks = three_blocks();
    blocks.push_back(j(R"({"id": 9, "row": 4, "start": "2025-01-01", "end": "2025-01-05"})"));
    ProjectState state = load(project("days", blocks));
    const Timeline timeline = edit_timeline(state);
    EXPECT_FALSE(BlockMoveDrag::begin(state, timeline, 9, {9}, 0)) << "pressed off the timeline";
    EXPECT_FALSE(BlockMoveDrag::begin(state, timeline, 42, {42}, 0)) << "no such block";
    auto drag = BlockMoveDrag::begin(state, timeline, 2, {2, 9}, 8);
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->moved_ids(), (std::vector<std::int64_t>{2}));
    EXPECT_TRUE(drag->step(state, timeline, 9, 3).changed());
    EXPECT_EQ(where(state, 9), "4:2025-01-01..2025-01-05");
}

// Block 10 moves two days and then one more, from 03-02..03-06 to 03-05..03-09. Strict child 11
// shifts by the same three days. From Begin child 12 takes 10's new start 03-05 and keeps its
// three days. Clone 13 takes 10's dates on its own row.
TEST(BlockMove, RulesAndClonesFollowEveryStepAndDateLockedBlocksKeepTheirDates) {
    // 10 is the parent of a Strict child 11 and of a From Begin child 12; 13 is a clone of 10.
    const Json blocks = j(R"([
        {"id": 10, "row": 0, "start": "2026-03-02", "end": "2026-03-06", "clone_group_id": 5},
        {"id": 11, "row": 3, "start": "2026-03-09", "end": "2026-03-13",
         "depends_on": [{"parent_id": 10, "type": "Strict"}]},
        {"id": 12, "row": 4, "start": "2026-03-02", "end": "2026-03-04",
         "depends_on": [{"parent_id": 10, "type": "From Begin"}]},
        {"id": 13, "row": 2, "start": "2026-03-02", "end": "2026-03-06", "clone_group_id": 5}])");
    {
        ProjectState state = load(project("days", blocks));
        const Timeline timeline = edit_timeline(state);
        auto drag = BlockMoveDrag::begin(state, timeline, 10, {10}, 0);
        EXPECT_TRUE(drag->step(state, timeline, 2, 0).changed());
        EXPECT_TRUE(drag->step(state, timeline, 3, 0).changed());
        EXPECT_EQ(where(state, 10), "0:2026-03-05..2026-03-09");
        EXPECT_EQ(where(state, 11), "3:2026-03-12..2026-03-16") << "Strict: 2 days, then 1";
        EXPECT_EQ(where(state, 12), "4:2026-03-05..2026-03-07") << "From Begin";
        EXPECT_EQ(where(state, 13), "2:2026-03-05..2026-03-09") << "the clone follows";
    }
    {
        // Parent and Strict child moved together: each moves once.
        ProjectState state = load(project("days", blocks));
        const Timeline timeline = edit_timeline(state);
        // 11 is both selected and a Strict child of 10, so it moves two days once, 03-09..03-13 to
        // 03-11..03-15, and not four.
        auto drag = BlockMoveDrag::begin(state, timeline, 10, {10, 11}, 0);
        EXPECT_TRUE(drag->step(state, timeline, 2, 0).changed());
        EXPECT_EQ(where(state, 11), "3:2026-03-11..2026-03-15");
    }
    {
        // The date-locked child changes row but not its dates.
        ProjectState state = load(project("days", blocks));
        const Timeline timeline = edit_timeline(state);
        // From Begin holds 12 to 10's start, so dragging it five units to row 3 changes only its
        // row.
        auto drag = BlockMoveDrag::begin(state, timeline, 12, {12}, 0);
        EXPECT_TRUE(drag->step(state, timeline, 5, 3).changed());
        EXPECT_EQ(where(state, 12), "3:2026-03-02..2026-03-04");
        const ProjectState before = state;
        EXPECT_EQ(drag->step(state, timeline, 9, 3), EditResult::unchanged())
            << "only the unit changed, which a date-locked block ignores";
        EXPECT_EQ(state, before);
    }
}

// ---- resize ----

TEST(BlockResize, TheEdgeSnapsToThePointersUnitAndTheBlockNeverInverts) {
    struct Case {
        const char* name;
        const char* mode;
        BlockEdge edge;
        const char* pointer;
        EditStatus status;
        const char* expected;  // where(1)
    };
    // A right edge dragged to 03-02, before the start 03-04, collapses the block to its first day;
    // a left edge dragged to 03-20 collapses it to its last day, 03-06. In weeks mode a right edge
    // in the next week ends the block on that week's last day, 03-15, while the start 03-04 stays
    // unsnapped.
    const Case cases[] = {
        {"right edge later", "days", BlockEdge::Right, "2026-03-10", EditStatus::Applied,
         "0:2026-03-04..2026-03-10"},
        {"right edge before the start", "days", BlockEdge::Right, "2026-03-02", EditStatus::Applied,
         "0:2026-03-04..2026-03-04"},
        {"left edge earlier", "days", BlockEdge::Left, "2026-03-02", EditStatus::Applied,
         "0:2026-03-02..2026-03-06"},
        {"left edge past the end leaves one day", "days", BlockEdge::Left, "2026-03-20",
         EditStatus::Applied, "0:2026-03-06..2026-03-06"},
        {"left edge not moved", "days", BlockEdge::Left, "2026-03-04", EditStatus::Unchanged,
         "0:2026-03-04..2026-03-06"},
        {"weeks: right edge to the next week", "weeks", BlockEdge::Right, "2026-03-11",
         EditStatus::Applied, "0:2026-03-04..2026-03-15"},
        {"weeks: left edge inside its own week", "weeks", BlockEdge::Left, "2026-03-03",
         EditStatus::Unchanged, "0:2026-03-04..2026-03-06"},
        {"weeks: left edge to the next week leaves the last day", "weeks", BlockEdge::Left,
         "2026-03-10", EditStatus::Applied, "0:2026-03-06..2026-03-06"},
    };
    for (const auto& c : cases) {
        ProjectState state = load(project(c.mode, three_blocks()));
        const Timeline timeline = edit_timeline(state);
        // The press is block 1's own edge unit, its first for a left edge and its last for a right
        // edge, so the step's unit difference is exactly how far the edge moves.
        const auto span =
            *timeline.get_block_unit_span(find_block(state, 1)->start, find_block(state, 1)->end);
        auto drag = BlockResizeDrag::begin(state, 1, c.edge,
                                           c.edge == BlockEdge::Left ? span.first : span.last);
        ASSERT_TRUE(drag) << c.name;
        const EditResult result = drag->step(state, timeline, unit_of(timeline, c.pointer));
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(where(state, 1), c.expected) << c.name;
        // In every case here at_start matches an unchanged step, so an edge left in place is the
        // case the caller takes back.
        EXPECT_EQ(drag->at_start(), c.status == EditStatus::Unchanged) << c.name;
    }
}

// Units are days from 03-02, so press 4 is 03-06, block 10's last day. Moving 10's right edge from
// unit 4 to 8 ends it on 03-10 and shifts Strict child 11 by the same four days, to 03-13..03-17.
// Moving 10's left edge leaves 11 alone.
TEST(BlockResize, OnlyARightEdgeMakesAStrictParentAndDateLockedChildrenKeepTheirStart) {
    const Json blocks = j(R"([
        {"id": 10, "row": 0, "start": "2026-03-02", "end": "2026-03-06"},
        {"id": 11, "row": 3, "start": "2026-03-09", "end": "2026-03-13",
         "depends_on": [{"parent_id": 10, "type": "Strict"}]},
        {"id": 12, "row": 4, "start": "2026-03-02", "end": "2026-03-04",
         "depends_on": [{"parent_id": 10, "type": "From Begin"}]}])");
    struct Case {
        const char* name;
        std::int64_t id;
        BlockEdge edge;
        int press;
        int pointer;
        EditStatus status;
        const char* resized;
        const char* strict_child;
    };
    // Block 12's left edge moved from unit 0 to 1 shortens it from three days to two, and From
    // Begin then sets its start back to 10's start 03-02, giving 03-02..03-03. Its right edge
    // moved from unit 2 to 3 just lengthens it, keeping the start.
    const Case cases[] = {
        {"right edge 4 days later shifts the Strict child by 4", 10, BlockEdge::Right, 4, 8,
         EditStatus::Applied, "0:2026-03-02..2026-03-10", "3:2026-03-13..2026-03-17"},
        {"left edge leaves the Strict child alone", 10, BlockEdge::Left, 0, 2, EditStatus::Applied,
         "0:2026-03-04..2026-03-06", "3:2026-03-09..2026-03-13"},
        {"a From Begin child keeps its start and takes the new length", 12, BlockEdge::Right, 2, 3,
         EditStatus::Applied, "4:2026-03-02..2026-03-05", "3:2026-03-09..2026-03-13"},
        {"its left edge gives the new length, the rule puts the start back", 12, BlockEdge::Left, 0,
         1, EditStatus::Applied, "4:2026-03-02..2026-03-03", "3:2026-03-09..2026-03-13"},
    };
    for (const auto& c : cases) {
        ProjectState state = load(project("days", blocks));
        const Timeline timeline = edit_timeline(state);
        // Here press and pointer are unit indexes given directly, not dates.
        auto drag = BlockResizeDrag::begin(state, c.id, c.edge, c.press);
        EXPECT_EQ(drag->step(state, timeline, c.pointer).status, c.status) << c.name;
        EXPECT_EQ(where(state, c.id), c.resized) << c.name;
        EXPECT_EQ(where(state, 11), c.strict_child) << c.name;
    }
}

// ---- create ----

TEST(BlockCreate, StretchesFromTheAnchorToThePointerInWholeUnits) {
    struct Case {
        const char* name;
        const char* mode;
        int row;
        int anchor;
        int pointer;
        EditStatus status;
        std::string reason;
        const char* expected;  // where(the new block)
    };
    // anchor and pointer are unit indexes, and the block spans from the smaller to the larger:
    // anchor 5 (03-07) and pointer 2 (03-04) give 03-04..03-07. Pointer 500 is held to the last
    // unit, 04-30. In weeks, units 0..2 give three whole weeks, 03-02..03-22.
    const Case cases[] = {
        {"days, to the left of the anchor", "days", 0, 5, 2, EditStatus::Applied, "",
         "0:2026-03-04..2026-03-07"},
        {"days, past the end", "days", 3, 57, 500, EditStatus::Applied, "",
         "3:2026-04-28..2026-04-30"},
        {"weeks, over three weeks", "weeks", 2, 0, 2, EditStatus::Applied, "",
         "2:2026-03-02..2026-03-22"},
        {"on the group row", "days", 1, 0, 2, EditStatus::Refused, GROUP_ROW_REASON, ""},
        {"off the rows", "days", 5, 0, 2, EditStatus::Refused, OFF_GRID_REASON, ""},
    };
    for (const auto& c : cases) {
        ProjectState state = load(project(c.mode, three_blocks()));
        const ProjectState before = state;
        const Timeline timeline = edit_timeline(state);
        BlockCreateDrag drag(c.row, c.anchor);
        const EditResult result = drag.step(state, timeline, c.pointer);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.reason, c.reason) << c.name;
        // A refused create must leave the state as it was and report no block id; an applied one
        // takes next_block_id as its id.
        if (c.status != EditStatus::Applied) {
            EXPECT_EQ(state, before) << c.name;
            EXPECT_FALSE(drag.block_id()) << c.name;
            continue;
        }
        ASSERT_TRUE(drag.block_id()) << c.name;
        EXPECT_EQ(*drag.block_id(), before.next_block_id) << c.name;
        EXPECT_EQ(where(state, *drag.block_id()), c.expected) << c.name;
    }
}

// The first step creates one block on unit 10 (03-12) with the project's default teams and color
// and with no text or dependences. Later steps resize that same block, so the count stays at four.
TEST(BlockCreate, TheNewBlockTakesTheDefaultTeamsAndColorAndFollowsLaterSteps) {
    Json data = project("days", three_blocks());
    data["default_team_tags"] = {"UI", "QA"};
    data["default_block_color"] = "#123456";
    ProjectState state = load(data);
    const Timeline timeline = edit_timeline(state);
    BlockCreateDrag drag(0, 10);
    ASSERT_TRUE(drag.step(state, timeline, 10).changed());
    const Block& made = state.blocks.back();
    EXPECT_EQ(made.team_tags, (std::vector<std::string>{"UI", "QA"}));
    EXPECT_EQ(made.color, "#123456");
    EXPECT_TRUE(made.text.empty());
    EXPECT_TRUE(made.depends_on.empty());
    EXPECT_EQ(where(state, made.id), "0:2026-03-12..2026-03-12");
    EXPECT_TRUE(drag.step(state, timeline, 12).changed());
    EXPECT_EQ(drag.step(state, timeline, 12), EditResult::unchanged());
    EXPECT_EQ(where(state, *drag.block_id()), "0:2026-03-12..2026-03-14");
    EXPECT_EQ(state.blocks.size(), 4u) << "one block per gesture";

    state.default_block_color_mode = "team";
    EXPECT_EQ(get_default_block_color_for_tags(state, {"UI", "QA"}), "#f2f2f2");
    // In team mode the color follows the tags: among {QA, Nobody} QA is the only known team, so
    // its team color is returned.
    EXPECT_EQ(get_default_block_color_for_tags(state, {"QA", "Nobody"}), state.team_colors["QA"]);
    EXPECT_EQ(get_default_block_color_for_tags(state, {}), "#111111");
    // In fixed mode the stored "red" is not returned as it stands; the same value turns up for the
    // pasted "purple" further down.
    state.default_block_color_mode = "fixed";
    state.default_block_color = "red";
    EXPECT_EQ(get_default_block_color_for_tags(state, {"UI"}), "#8a6f9f");
}

// check_create_at refuses while none of the default teams is among visible_team_tags. Unchanged
// means the create may go on, as when UI is made visible or when there is no default team at all.
TEST(BlockCreate, RefusedWhileTheTeamFilterHidesEveryDefaultTeam) {
    Json data = project("days", three_blocks());
    data["default_team_tags"] = {"UI"};
    data["topic_visible_team_tags"] = {"QA", "VFX"};
    ProjectState state = load(data);
    EXPECT_EQ(check_create_at(state, 0), EditResult::refused(HIDDEN_DEFAULT_TEAMS_REASON));
    state.active.visible_team_tags.push_back("UI");
    EXPECT_EQ(check_create_at(state, 0).status, EditStatus::Unchanged);
    state.default_team_tags.clear();
    state.active.visible_team_tags = {"QA"};
    EXPECT_EQ(check_create_at(state, 0).status, EditStatus::Unchanged)
        << "no default team: nothing is hidden";
}

// ---- collisions and the overlap answers ----

TEST(BlockCollisions, SameRowAndASharedDayWithNotAvailableBlocksAndProtectedOnesLeftOut) {
    // Block 1 (03-04..03-06) shares 03-06 with 2 and 03-04 with 6. Block 3 starts the day after 1
    // ends, 4 is on row 3, and 5 is not available. With 1 and 2 both moved, 2 is not its own
    // collision, and 3 now shares 03-07..03-08 with 2.
    const Json blocks = j(R"([
        {"id": 1, "row": 0, "start": "2026-03-04", "end": "2026-03-06"},
        {"id": 2, "row": 0, "start": "2026-03-06", "end": "2026-03-08"},
        {"id": 3, "row": 0, "start": "2026-03-07", "end": "2026-03-09"},
        {"id": 4, "row": 3, "start": "2026-03-04", "end": "2026-03-06"},
        {"id": 5, "row": 0, "start": "2026-03-02", "end": "2026-03-10", "not_available": true},
        {"id": 6, "row": 0, "start": "2026-03-01", "end": "2026-03-04"}])");
    const ProjectState state = load(project("days", blocks));
    const auto lane = topics_lane_rule();
    EXPECT_EQ(find_block_collisions(state, {1}, lane), (std::vector<std::int64_t>{2, 6}));
    EXPECT_EQ(find_block_collisions(state, {1, 2}, lane), (std::vector<std::int64_t>{3, 6}));
    EXPECT_EQ(find_block_collisions(state, {4}, lane), (std::vector<std::int64_t>{}));
    // A not-available block collides with nothing, even though it lies across every other block on
    // its row.
    EXPECT_EQ(find_block_collisions(state, {5}, lane), (std::vector<std::int64_t>{}));
    // An unknown id yields no collisions rather than a failure.
    EXPECT_EQ(find_block_collisions(state, {77}, lane), (std::vector<std::int64_t>{}));
}

TEST(BlockReplace, CutsTheOthersKeepingTheFirstPiecesIdCloneAssignmentsAndDependences) {
    // X (1) was dropped into the middle of 2; 3 is wholly covered; 4 touches no day of X; 5 is on
    // another row. 6 depends on 2 and on 3; 2 is in clone group 7 with 8.
    const Json blocks = j(R"([
        {"id": 1, "row": 0, "start": "2026-03-10", "end": "2026-03-12"},
        {"id": 2, "row": 0, "start": "2026-03-02", "end": "2026-03-20", "clone_group_id": 7,
         "people_assignments": {"UI": {"team_tag": "UI", "dev_index": null, "line_index": 2}},
         "team_tags": ["UI"], "depends_on": [{"parent_id": 4, "type": "Free"}]},
        {"id": 3, "row": 0, "start": "2026-03-11", "end": "2026-03-11"},
        {"id": 4, "row": 0, "start": "2026-03-25", "end": "2026-03-26"},
        {"id": 5, "row": 3, "start": "2026-03-10", "end": "2026-03-12"},
        {"id": 6, "row": 4, "start": "2026-03-23", "end": "2026-03-24",
         "depends_on": [{"parent_id": 2, "type": "Free"}, {"parent_id": 3, "type": "Free"}]},
        {"id": 8, "row": 3, "start": "2026-03-02", "end": "2026-03-20", "clone_group_id": 7}])");
    ProjectState state = load(project("days", blocks));
    const std::int64_t next = state.next_block_id;
    // Block 2 (03-02..03-20) is cut around X's 03-10..03-12. The piece 03-02..03-09 keeps id 2,
    // and the piece 03-13..03-20 takes next_block_id. Block 3, on 03-11, lies wholly inside X and
    // is deleted.
    ASSERT_EQ(replace_overlapped_blocks(state, {1}, topics_lane_rule()), EditResult::applied());

    std::vector<std::int64_t> order;
    for (const auto& block : state.blocks) {
        order.push_back(block.id);
    }
    EXPECT_EQ(order, (std::vector<std::int64_t>{1, 2, next, 4, 5, 6, 8}))
        << "the pieces stand where the cut block stood; the covered block is gone";
    EXPECT_EQ(where(state, 2), "0:2026-03-02..2026-03-09");
    EXPECT_EQ(where(state, next), "0:2026-03-13..2026-03-20");
    const Block& first = *find_block(state, 2);
    const Block& second = *find_block(state, next);
    // Only the piece that keeps id 2 stays in clone group 7 and keeps the people assignment; the
    // new piece has no clone group.
    EXPECT_EQ(first.clone_group_id, Json(7));
    EXPECT_TRUE(second.clone_group_id.is_null());
    EXPECT_EQ(first.people_assignments.at("UI").line_index, 2);
    EXPECT_EQ(second.depends_on.size(), 1u) << "a piece is a copy: its own parents stay";
    // 6 loses its dependence on the deleted 3 but keeps the one on 2, the piece with the old id.
    EXPECT_EQ(find_block(state, 6)->depends_on.size(), 1u);
    EXPECT_EQ(find_block(state, 6)->depends_on.front().parent_id, 2)
        << "the entry on 3 went with it";
    EXPECT_EQ(where(state, 4), "0:2026-03-25..2026-03-26");
    EXPECT_EQ(where(state, 5), "3:2026-03-10..2026-03-12");
    EXPECT_EQ(where(state, 8), "3:2026-03-02..2026-03-20");
    // One new id was used, for the second piece.
    EXPECT_EQ(state.next_block_id, next + 1);

    const ProjectState after = state;
    // Run again, nothing overlaps X any more, and an unknown moved id finds nothing; neither call
    // changes the state.
    EXPECT_EQ(replace_overlapped_blocks(state, {1}, topics_lane_rule()), EditResult::unchanged());
    EXPECT_EQ(replace_overlapped_blocks(state, {99}, topics_lane_rule()), EditResult::unchanged());
    EXPECT_EQ(state, after);
}

TEST(BlockShift, PushesAChainAlongKeepingLengthsInEitherDirection) {
    // X (1) was dropped over A (2); B (3) and C (4) touch A and each other; D (5) is on another
    // row. The list order puts C before A so the chain needs several passes.
    const Json blocks = j(R"([
        {"id": 1, "row": 0, "start": "2026-03-09", "end": "2026-03-11"},
        {"id": 4, "row": 0, "start": "2026-03-16", "end": "2026-03-17"},
        {"id": 2, "row": 0, "start": "2026-03-10", "end": "2026-03-12"},
        {"id": 3, "row": 0, "start": "2026-03-13", "end": "2026-03-15"},
        {"id": 5, "row": 3, "start": "2026-03-10", "end": "2026-03-12"},
        {"id": 6, "row": 0, "start": "2026-03-02", "end": "2026-03-08"}])");
    struct Case {
        const char* name;
        bool right;
        std::vector<std::string> expected;  // where(2), where(3), where(4), where(6)
    };
    const Case cases[] = {
        {"right",
         true,
         {"0:2026-03-12..2026-03-14", "0:2026-03-15..2026-03-17", "0:2026-03-18..2026-03-19",
          "0:2026-03-02..2026-03-08"}},
        {"left",
         false,
         {"0:2026-03-06..2026-03-08", "0:2026-03-13..2026-03-15", "0:2026-03-16..2026-03-17",
          "0:2026-02-27..2026-03-05"}},
    };
    // Right: A (03-10..03-12) moves to the day after X ends, 03-12..03-14, then B is pushed to
    // 03-15..03-17 and C to 03-18..03-19, each keeping its length; 6 ends before X and stays.
    // Left: A ends the day before X starts, 03-06..03-08, and now covers 6, which moves to end on
    // 03-05, starting 02-27, before the board's first day. B and C touch nothing then and stay.
    for (const auto& c : cases) {
        ProjectState state = load(project("days", blocks));
        EXPECT_EQ(shift_overlapped_blocks(state, {1}, topics_lane_rule(), c.right),
                  EditResult::applied())
            << c.name;
        EXPECT_EQ((std::vector<std::string>{where(state, 2), where(state, 3), where(state, 4),
                                            where(state, 6)}),
                  c.expected)
            << c.name;
        // The dropped block X and the block on the other row do not move in either direction.
        EXPECT_EQ(where(state, 1), "0:2026-03-09..2026-03-11") << c.name;
        EXPECT_EQ(where(state, 5), "3:2026-03-10..2026-03-12") << c.name;
    }
}

TEST(BlockShift, RefusesToPushABlockPastTheLastDateAFileHolds) {
    const Json blocks = j(R"([
        {"id": 1, "row": 0, "start": "9999-12-30", "end": "9999-12-31"},
        {"id": 2, "row": 0, "start": "9999-12-31", "end": "9999-12-31"}])");
    ProjectState state = load(project("days", blocks));
    const ProjectState before = state;
    // Shifting right would start block 2 on the day after 9999-12-31, so the answer is refused as
    // a whole and nothing changes. Shifting left ends 2 on the day before X starts, 9999-12-29.
    EXPECT_EQ(resolve_overlap(state, {1}, topics_lane_rule(), OverlapChoice::ShiftRight),
              EditResult::refused(SHIFT_OUT_OF_RANGE_REASON));
    EXPECT_EQ(state, before);
    EXPECT_EQ(resolve_overlap(state, {1}, topics_lane_rule(), OverlapChoice::ShiftLeft),
              EditResult::applied());
    EXPECT_EQ(where(state, 2), "0:9999-12-29..9999-12-29");
}

// ---- delete, copy, paste, text ----

TEST(BlockDelete, RemovesTheBlocksAndTheDependencesOnThem) {
    const Json blocks = j(R"([
        {"id": 1, "row": 0, "start": "2026-03-02", "end": "2026-03-04"},
        {"id": 2, "row": 0, "start": "2026-03-09", "end": "2026-03-11",
         "depends_on": [{"parent_id": 1, "type": "Push Back"}, {"parent_id": 3, "type": "Free"}]},
        {"id": 3, "row": 3, "start": "2026-03-02", "end": "2026-03-04"}])");
    ProjectState state = load(project("days", blocks));
    // The unknown 99 is ignored beside the real 1. Block 2 drops its Push Back entry on 1 and
    // keeps the Free one on 3.
    EXPECT_EQ(delete_blocks(state, {1, 99}), EditResult::applied());
    ASSERT_EQ(state.blocks.size(), 2u);
    ASSERT_EQ(find_block(state, 2)->depends_on.size(), 1u);
    EXPECT_EQ(find_block(state, 2)->depends_on.front().parent_id, 3);
    const ProjectState before = state;
    // With only unknown ids, or none, nothing is removed, so the result is unchanged.
    EXPECT_EQ(delete_blocks(state, {99}), EditResult::unchanged());
    EXPECT_EQ(delete_blocks(state, {}), EditResult::unchanged());
    EXPECT_EQ(state, before);
}

TEST(BlockText, SetsTheTextAsTypedOnlyWhenItDiffers) {
    ProjectState state = load(project("days", three_blocks()));
    // The text keeps its leading and trailing blanks. Setting the same text again is unchanged,
    // and an unknown id is refused.
    EXPECT_EQ(set_block_text(state, 2, "  two words "), EditResult::applied());
    EXPECT_EQ(find_block(state, 2)->text, "  two words ");
    EXPECT_EQ(set_block_text(state, 2, "  two words "), EditResult::unchanged());
    EXPECT_EQ(set_block_text(state, 42, "x"), EditResult::refused(BLOCK_NOT_FOUND_REASON));
}

namespace {

// Blocks copied from rows 0 and 3 (days mode): 1 is Wednesday to Friday, 2 the Tuesday and
// Wednesday after.
CopyBuffer copied(const char* mode, std::vector<std::int64_t> ids = {1, 2}) {
    // Copies from a fresh fixture in the given mode; copy_blocks returns how many blocks it
    // copied, which must equal the number of ids asked for.
    const ProjectState source = load(project(mode, three_blocks()));
    CopyBuffer buffer;
    EXPECT_EQ(copy_blocks(source, edit_timeline(source), ids, buffer),
              static_cast<int>(ids.size()));
    return buffer;
}

}  // namespace

TEST(BlockCopy, KeepsUnitsRowsAndDaysRelativeToTheFirstAndOnlyReplacesTheBufferWhenItCopies) {
    CopyBuffer buffer = copied("days");
    ASSERT_EQ(buffer.items.size(), 2u);
    EXPECT_EQ(buffer.mode, DisplayMode::Days);
    const CopiedBlock& first = buffer.items[0];
    const CopiedBlock& second = buffer.items[1];
    // Block 1 starts on unit 2 (03-04) and row 0, topic "a", and everything is stored relative to
    // it. Its span 2 is last unit minus first for three days. Block 2 starts six units and six
    // days later on row 3, spans one unit and lasts two days.
    EXPECT_EQ(first.source_start_index, 2);
    EXPECT_EQ(first.topic_text, "a");
    EXPECT_EQ((std::vector<int>{first.start_offset, first.row_offset, first.span, first.day_offset,
                                first.day_count}),
              (std::vector<int>{0, 0, 2, 0, 3}));
    EXPECT_EQ((std::vector<int>{second.start_offset, second.row_offset, second.span,
                                second.day_offset, second.day_count}),
              (std::vector<int>{6, 3, 1, 6, 2}));

    const ProjectState state = load(project("days", three_blocks()));
    const CopyBuffer kept = buffer;
    // A copy that finds none of its ids returns 0 and leaves the earlier buffer whole.
    EXPECT_EQ(copy_blocks(state, edit_timeline(state), {42}, buffer), 0);
    EXPECT_EQ(buffer, kept);
}

TEST(BlockPaste, PlacesTheBufferAtThePointerAndLeavesOutWhatWouldFallOffOrOnAGroupRow) {
    struct Case {
        const char* name;
        int row;
        const char* date;  // the date under the pointer
        EditStatus status;
        std::string reason;
        std::vector<std::string> pasted;
    };
    // The buffer holds block 1 (offset 0, three days) and block 2 (three rows and six days later,
    // two days). At row 1, block 1 would land on the group row and is left out, so only 2 lands,
    // on row 4. At row 2, block 2 would reach row 5. On 04-25, block 2 would start 05-01. At row 4
    // on 04-29, block 1 would run past 04-30 and block 2 off the rows, so nothing lands.
    const Case cases[] = {
        {"both, rows 0 and 3 onto 1 and 4",
         1,
         "2026-03-16",
         EditStatus::Applied,
         "",
         {"4:2026-03-22..2026-03-23"}},
        {"both land",
         0,
         "2026-03-16",
         EditStatus::Applied,
         "",
         {"0:2026-03-16..2026-03-18", "3:2026-03-22..2026-03-23"}},
        {"the second falls below the rows",
         2,
         "2026-03-16",
         EditStatus::Applied,
         "",
         {"2:2026-03-16..2026-03-18"}},
        {"the second falls past the timeline",
         0,
         "2026-04-25",
         EditStatus::Applied,
         "",
         {"0:2026-04-25..2026-04-27"}},
        {"nothing survives", 4, "2026-04-29", EditStatus::Refused, NOTHING_TO_PASTE_REASON, {}},
    };
    for (const auto& c : cases) {
        const CopyBuffer buffer = copied("days");
        ProjectState state = load(project("days", three_blocks()));
        const ProjectState before = state;
        const Timeline timeline = edit_timeline(state);
        std::vector<std::int64_t> ids;
        const EditResult result =
            paste_blocks(state, timeline, buffer, c.row, unit_of(timeline, c.date), ids);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.reason, c.reason) << c.name;
        std::vector<std::string> pasted;
        for (const auto id : ids) {
            pasted.push_back(where(state, id));
        }
        EXPECT_EQ(pasted, c.pasted) << c.name;
        if (c.status != EditStatus::Applied) {
            EXPECT_EQ(state, before) << c.name;
        } else {
            // Only the blocks that fit are added, and the pasted ids start at next_block_id.
            EXPECT_EQ(state.blocks.size(), before.blocks.size() + ids.size()) << c.name;
            EXPECT_EQ(ids.front(), before.next_block_id) << c.name;
        }
    }
}

TEST(BlockPaste, RefusesWithoutABufferOrOffTheGrid) {
    ProjectState state = load(project("days", three_blocks()));
    const ProjectState before = state;
    const Timeline timeline = edit_timeline(state);
    std::vector<std::int64_t> ids;
    EXPECT_EQ(paste_blocks(state, timeline, CopyBuffer{}, 0, 0, ids),
              EditResult::refused(EMPTY_COPY_BUFFER_REASON));
    const CopyBuffer buffer = copied("days");
    EXPECT_EQ(paste_blocks(state, timeline, buffer, 5, 0, ids),
              EditResult::refused(OFF_GRID_REASON));
    EXPECT_EQ(paste_blocks(state, timeline, buffer, -1, 0, ids),
              EditResult::refused(OFF_GRID_REASON));
    // Rows run 0..4 and unit_count() is one past the last unit, so row 5, row -1 and unit
    // unit_count are all off the grid.
    EXPECT_EQ(paste_blocks(state, timeline, buffer, 0, timeline.unit_count(), ids),
              EditResult::refused(OFF_GRID_REASON));
    EXPECT_EQ(state, before);
}

TEST(BlockPaste, KeepsDaysAcrossADisplayModeSwitchAndSnapsToWeeksInWeeks) {
    struct Case {
        const char* name;
        const char* copied_in;
        const char* pasted_in;
        const char* date;
        const char* expected;  // where(the first pasted block)
    };
    // Block 1 copied in days is three days long. Pasted in weeks at 03-18, it starts on that
    // week's first day, 03-16, and keeps three days. Copied in weeks, it still carries three days,
    // which a days paste keeps from 03-18. Only a weeks-to-weeks paste fills the whole week,
    // 03-16..03-22.
    const Case cases[] = {
        {"days to weeks keeps three days", "days", "weeks", "2026-03-18",
         "0:2026-03-16..2026-03-18"},
        {"weeks to days keeps three days", "weeks", "days", "2026-03-18",
         "0:2026-03-18..2026-03-20"},
        {"weeks to weeks takes the whole week", "weeks", "weeks", "2026-03-18",
         "0:2026-03-16..2026-03-22"},
    };
    for (const auto& c : cases) {
        const CopyBuffer buffer = copied(c.copied_in, {1});
        ProjectState state = load(project(c.pasted_in, three_blocks()));
        const Timeline timeline = edit_timeline(state);
        std::vector<std::int64_t> ids;
        ASSERT_TRUE(
            paste_blocks(state, timeline, buffer, 0, unit_of(timeline, c.date), ids).changed())
            << c.name;
        EXPECT_EQ(where(state, ids.front()), c.expected) << c.name;
    }
}

TEST(BlockPaste, HoldsPastedBlocksToTheTargetProjectAndGivesThemFreeUnassignedLines) {
    // The buffer comes from another project: one team this project lacks, a bad color, a long
    // text, a link with blanks.
    CopyBuffer buffer;
    buffer.mode = DisplayMode::Days;
    CopiedBlock item;
    item.span = 1;
    item.day_count = 2;
    // The text is MAX_PASTED_TEXT_LENGTH x characters followed by more, so cutting it to the limit
    // leaves exactly the x characters.
    item.text = std::string(MAX_PASTED_TEXT_LENGTH, 'x') + "\xC3\xA9tail";
    // The team list has one team this project lacks and UI twice; a single UI survives.
    item.team_tags = {"Ghost Team", "UI", "UI"};
    item.color = "purple";
    item.link = "  https://example.com  ";
    item.not_available = true;
    buffer.items = {item, item};
    buffer.items[1].row_offset = 1;  // row 1: the group row, left out
    buffer.items[1].start_offset = 0;

    Json blocks = j(R"([{"id": 1, "row": 3, "start": "2026-03-10", "end": "2026-03-12",
        "team_tags": ["UI"], "people_assignments": {
            "UI": {"team_tag": "UI", "dev_index": null, "line_index": 0}}}])");
    ProjectState state = load(project("days", blocks));
    const Timeline timeline = edit_timeline(state);
    std::vector<std::int64_t> ids;
    ASSERT_TRUE(
        paste_blocks(state, timeline, buffer, 0, unit_of(timeline, "2026-03-11"), ids).changed());
    ASSERT_EQ(ids.size(), 1u);
    const Block& pasted = *find_block(state, ids.front());
    // Unknown teams are dropped and duplicates merged. The invalid color is replaced, the link
    // loses its blanks, not_available is kept, and no dependence or clone group comes along.
    EXPECT_EQ(pasted.team_tags, (std::vector<std::string>{"UI"}));
    EXPECT_EQ(pasted.color, "#8a6f9f");
    EXPECT_EQ(pasted.text, std::string(MAX_PASTED_TEXT_LENGTH, 'x'));
    EXPECT_EQ(pasted.link, "https://example.com");
    EXPECT_TRUE(pasted.not_available);
    EXPECT_TRUE(pasted.depends_on.empty());
    EXPECT_TRUE(pasted.clone_group_id.is_null());
    ASSERT_EQ(pasted.people_assignments.size(), 1u);
    EXPECT_EQ(pasted.people_assignments.at("UI"), (PeopleAssignment{"UI", std::nullopt, 1}))
        << "line 0 is taken on those days by block 1";
    // people_assignment mirrors the single entry of people_assignments.
    EXPECT_EQ(pasted.people_assignment, pasted.people_assignments.at("UI"));

    // A second paste on the same days finds line 2; on other days line 0 is free again.
    ASSERT_TRUE(
        paste_blocks(state, timeline, buffer, 4, unit_of(timeline, "2026-03-11"), ids).changed());
    // ids is filled afresh by each paste, so its front is the block just pasted.
    EXPECT_EQ(find_block(state, ids.front())->people_assignments.at("UI").line_index, 2);
    ASSERT_TRUE(
        paste_blocks(state, timeline, buffer, 4, unit_of(timeline, "2026-04-01"), ids).changed());
    EXPECT_EQ(find_block(state, ids.front())->people_assignments.at("UI").line_index, 0);
}

TEST(PeopleLines, FirstFreeUnassignedLineSearchesUpToTheHighestStoredLine) {
    const Json blocks = j(R"([
        {"id": 1, "row": 0, "start": "2026-03-02", "end": "2026-03-06", "team_tags": ["UI"],
         "people_assignments": {"UI": {"dev_index": null, "line_index": 0}}},
        {"id": 2, "row": 0, "start": "2026-03-09", "end": "2026-03-13", "team_tags": ["UI"],
         "people_assignments": {"UI": {"dev_index": null, "line_index": 3}}},
        {"id": 3, "row": 0, "start": "2026-03-02", "end": "2026-03-06", "team_tags": ["UI"],
         "people_assignments": {"UI": {"dev_index": 0, "line_index": 1}}},
        {"id": 4, "row": 0, "start": "2026-03-02", "end": "2026-03-04", "team_tags": ["UI"],
         "people_assignments": {"UI": {"dev_index": null, "line_index": 1}}}])");
    Json data = project("days", blocks);
    // Dev 0 exists: its line 1 is its own, not one of the unassigned lines.
    data["devs_list"] = j(R"({"UI": [{"last_name": "Ada", "first_name": "L"}]})");
    const ProjectState state = load(data);
    struct Case {
        const char* start;
        const char* end;
        std::optional<std::size_t> ignored;
        std::int64_t line;
    };
    const Case cases[] = {
        {"2026-03-02", "2026-03-02", std::nullopt, 2},  // 0 and 1 taken; a dev's line 1 is not
        {"2026-03-05", "2026-03-05", std::nullopt, 1},
        {"2026-03-05", "2026-03-05", 0, 0},  // the block itself does not count
        {"2026-03-02", "2026-03-12", std::nullopt, 2},
        {"2026-03-20", "2026-03-21", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        const QDate start = QDate::fromString(QString::fromLatin1(c.start), Qt::ISODate);
        const QDate end = QDate::fromString(QString::fromLatin1(c.end), Qt::ISODate);
        EXPECT_EQ(find_first_free_unassigned_line(state, c.ignored, start, end, "UI"), c.line)
            << c.start << ".." << c.end;
    }
    // All lines up to the highest stored one taken: the one after it.
    Block wide = state.blocks[0];
    ProjectState full = state;
    for (std::int64_t line : {2, 3}) {
        wide.id = 10 + line;
        wide.people_assignments["UI"].line_index = line;
        full.blocks.push_back(wide);
    }
    EXPECT_EQ(find_first_free_unassigned_line(full, std::nullopt, QDate(2026, 3, 2),
                                              QDate(2026, 3, 2), "UI"),
              4);
}

// ---- through the lifecycle ----

TEST(BlockGestureRoad, AGestureThatComesBackLeavesNoUndoStepAndOneThatMovesLeavesOne) {
    EditSession session(true, QDate(2026, 3, 2));
    session.open_data(project("weeks", three_blocks()));
    const Json start = serialize_state(session.state());
    const Timeline timeline = edit_timeline(session.state());
    ProjectLifecycle& lifecycle = session.lifecycle();

    // In weeks mode, press unit 0 is block 1's only unit; the steps go to unit 2 and back to 0 on
    // row 0.
    auto drag = BlockMoveDrag::begin(session.state(), timeline, 1, {1}, 0);
    EXPECT_TRUE(
        lifecycle.drag_operation([&](ProjectState& s) { return drag->step(s, timeline, 2, 0); })
            .changed());
    EXPECT_TRUE(
        lifecycle.drag_operation([&](ProjectState& s) { return drag->step(s, timeline, 0, 0); })
            .changed());
    ASSERT_TRUE(drag->at_start());
    // revert_drag restores the state from before the gesture, so block 1 is back on 03-04..03-06
    // rather than the snapped first week, and no undo step is left.
    EXPECT_TRUE(lifecycle.revert_drag());
    EXPECT_EQ(serialize_state(session.state()), start) << "no snapping to the whole week";
    EXPECT_TRUE(lifecycle.undo_stack().empty());

    drag = BlockMoveDrag::begin(session.state(), timeline, 1, {1}, 0);
    lifecycle.drag_operation([&](ProjectState& s) { return drag->step(s, timeline, 1, 0); });
    lifecycle.drag_operation([&](ProjectState& s) { return drag->step(s, timeline, 2, 3); });
    // Unit 1, then unit 2 on row 3: finish_drag keeps the whole gesture as one undo step, with the
    // block filling the third week, 03-16..03-22, on row 3.
    EXPECT_TRUE(lifecycle.finish_drag());
    EXPECT_EQ(where(session.state(), 1), "3:2026-03-16..2026-03-22");
    EXPECT_EQ(lifecycle.undo_stack().size(), 1u);
    // Undoing that single step brings the serialized state back to what it was before both drags.
    EXPECT_TRUE(lifecycle.undo_last_action());
    EXPECT_EQ(serialize_state(session.state()), start);
}

// Only a pointer back over the unit and row of its press takes a gesture back. A gesture whose
// blocks keep their dates while the pointer moved is a real step: the blocks snap, the rules and
// the clone sync run, and what changed is one undo step.
TEST(BlockGestureRoad, APointerThatMovedMakesARealStepEvenWhenTheBlocksKeepTheirDates) {
    struct Case {
        const char* name;
        const char* blocks;
        const char* op;
        const char* status;
        const char* notice;
        std::size_t undo_steps;
        std::vector<std::pair<std::int64_t, const char*>> expected;
    };
    // From Begin pulls 12 back to 10's start, 03-02, which is a real date change. The one-day
    // block 20 cannot invert, yet its From End child 21 moves from 03-20 to 03-17, the day after
    // 20 ends. Block 30 already sits on unit 0, so the selection cannot go back two units, but 30
    // is cut to its visible units, 03-02..03-03. 40 and 41 depend on each other through From End,
    // so their dates stay, a notice is reported, and 40's row change is kept.
    const Case cases[] = {
        {"a date-locked child dragged sideways takes its parent's start again",
         R"([{"id": 10, "row": 0, "start": "2026-03-02", "end": "2026-03-06"},
             {"id": 12, "row": 4, "start": "2026-03-09", "end": "2026-03-11",
              "depends_on": [{"parent_id": 10, "type": "From Begin"}]}])",
         R"({"op": "move_blocks", "ids": [12], "units": 2, "to_row": 4})",
         "applied",
         "",
         1,
         {{12, "4:2026-03-02..2026-03-04"}}},
        {"a one-day block whose left edge passes its right edge: the rules follow it",
         R"([{"id": 20, "row": 3, "start": "2026-03-16", "end": "2026-03-16"},
             {"id": 21, "row": 4, "start": "2026-03-20", "end": "2026-03-20",
              "depends_on": [{"parent_id": 20, "type": "From End"}]}])",
         R"({"op": "resize_block", "id": 20, "edge": "left", "to": "2026-03-17"})",
         "applied",
         "",
         1,
         {{20, "3:2026-03-16..2026-03-16"}, {21, "4:2026-03-17..2026-03-17"}}},
        {"a selection held back by the range: the block the range cuts snaps to its units",
         R"([{"id": 30, "row": 0, "start": "2026-02-20", "end": "2026-03-03"},
             {"id": 31, "row": 3, "start": "2026-03-10", "end": "2026-03-11"}])",
         R"({"op": "move_blocks", "ids": [31, 30], "units": -2, "to_row": 3})",
         "applied",
         "",
         1,
         {{30, "0:2026-03-02..2026-03-03"}, {31, "3:2026-03-10..2026-03-11"}}},
        {"back over the press: taken back whole, the cut block keeps its dates",
         R"([{"id": 30, "row": 0, "start": "2026-02-20", "end": "2026-03-03"},
             {"id": 31, "row": 3, "start": "2026-03-10", "end": "2026-03-11"}])",
         R"({"op": "move_blocks", "ids": [31, 30], "units": 0, "to_row": 3})",
         "unchanged",
         "",
         0,
         {{30, "0:2026-02-20..2026-03-03"}, {31, "3:2026-03-10..2026-03-11"}}},
        {"moved but already in place: nothing to keep",
         R"([{"id": 10, "row": 0, "start": "2026-03-02", "end": "2026-03-06"},
             {"id": 12, "row": 4, "start": "2026-03-02", "end": "2026-03-04",
              "depends_on": [{"parent_id": 10, "type": "From Begin"}]}])",
         R"({"op": "move_blocks", "ids": [12], "units": 3, "to_row": 4})",
         "unchanged",
         "",
         0,
         {{12, "4:2026-03-02..2026-03-04"}}},
        {"rules that cannot settle keep the dates and say so; the new row stays",
         R"([{"id": 40, "row": 0, "start": "2026-03-02", "end": "2026-03-04",
              "depends_on": [{"parent_id": 41, "type": "From End"}]},
             {"id": 41, "row": 3, "start": "2026-03-09", "end": "2026-03-11",
              "depends_on": [{"parent_id": 40, "type": "From End"}]}])",
         R"({"op": "move_blocks", "ids": [40], "units": 1, "to_row": 4})",
         "applied",
         "dependence_rules_unsatisfied",
         1,
         {{40, "4:2026-03-02..2026-03-04"}, {41, "3:2026-03-09..2026-03-11"}}},
    };
    for (const auto& c : cases) {
        EditSession session(true, QDate(2026, 3, 2));
        session.open_data(project("days", j(c.blocks)));
        // run_edit_op drives the whole gesture through the session, so each case ends with no drag
        // recorded and at most one undo step.
        const Json report = op_report_json(run_edit_op(session, j(c.op)));
        EXPECT_EQ(report["status"], c.status) << c.name;
        // value returns "" when the report carries no notice.
        EXPECT_EQ(report.value("notice", ""), c.notice) << c.name;
        EXPECT_EQ(session.lifecycle().undo_stack().size(), c.undo_steps) << c.name;
        EXPECT_FALSE(session.lifecycle().drag_recorded()) << c.name;
        for (const auto& [id, expected] : c.expected) {
            EXPECT_EQ(where(session.state(), id), expected) << c.name << ": " << id;
        }
    }
}

TEST(PeopleLines, ADroppedBlockLeavesATakenLineForTheFirstFreeOneOfItsDevOrTeam) {
    Json data = project("days", j(R"([
        {"id": 1, "row": 0, "start": "2026-03-02", "end": "2026-03-06", "team_tags": ["UI"],
         "people_assignments": {"UI": {"dev_index": null, "line_index": 0}}},
        {"id": 2, "row": 3, "start": "2026-03-04", "end": "2026-03-05", "team_tags": ["UI"],
         "people_assignments": {"UI": {"dev_index": null, "line_index": 0}}},
        {"id": 3, "row": 0, "start": "2026-03-02", "end": "2026-03-06", "team_tags": ["UI"],
         "people_assignments": {"UI": {"dev_index": 0, "line_index": 0}}},
        {"id": 4, "row": 4, "start": "2026-03-06", "end": "2026-03-09", "team_tags": ["UI"],
         "people_assignments": {"UI": {"dev_index": 0, "line_index": 0}}},
        {"id": 5, "row": 4, "start": "2026-03-20", "end": "2026-03-21", "team_tags": ["UI"],
         "people_assignments": {"UI": {"dev_index": 0, "line_index": 0}}},
        {"id": 6, "row": 4, "start": "2026-03-04", "end": "2026-03-04", "team_tags": ["UI"]}])"));
    data["devs_list"] = j(R"({"UI": [{"last_name": "Ada", "first_name": "L"}]})");
    ProjectState state = load(data);
    ASSERT_EQ(state.devs_list.at("UI").front().line_count, 1);

    EXPECT_EQ(settle_dropped_blocks(state, {2, 4, 5, 6, 99}), EditResult::applied());
    EXPECT_EQ(find_block(state, 2)->people_assignments.at("UI"),
              (PeopleAssignment{"UI", std::nullopt, 1}));
    EXPECT_EQ(find_block(state, 4)->people_assignments.at("UI"), (PeopleAssignment{"UI", 0, 1}))
        << "the dev's only line is taken: the dev gets a second one";
    EXPECT_EQ(state.devs_list.at("UI").front().line_count, 2);
    EXPECT_EQ(find_block(state, 5)->people_assignments.at("UI").line_index, 0)
        << "nothing on its days";
    EXPECT_TRUE(find_block(state, 6)->people_assignments.empty()) << "left to the People layout";
    // Once settled, the same blocks find their lines free, so a second pass is unchanged.
    EXPECT_EQ(settle_dropped_blocks(state, {2, 4}), EditResult::unchanged());
}
