/*
 * Tests that the row index maps built for removal, insertion and moves give the expected
 * positions, and that every place holding a row index follows them. The first test pairs a setter
 * and getter for each such place, seeds rows {0, 2, 4} of five rows, applies remap_row_indexes to
 * the state and remap_row_set to the board selection, and reads the rows back. Other tests check
 * that removing rows also drops their blocks and the dependences on those blocks, and that
 * remove_empty_groups drops groups with no members and shifts later indexes.
 */
#include "core/model/rows.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace vantrelle;

namespace {

// Builds a roadmap row with a topic, an optional group id and the group flag.
RoadmapRow row(const char* topic, std::optional<std::int64_t> group = {}, bool is_group = false) {
    RoadmapRow record;
    record.topic = topic;
    record.group_id = group;
    record.is_group = is_group;
    return record;
}

// Builds a block with the given id on the given row; every other member keeps its default.
Block block_on(int row, std::int64_t id) {
    Block block;
    block.id = id;
    block.row = row;
    return block;
}

// Every place that holds a row index, as one set each. A board's row selection lives in the view
// and goes through remap_row_set; everything in the state goes through remap_row_indexes.
struct RowField {
    const char* name;
    // Writes the rows into either the state or the selection, whichever place this field stands
    // for; the other argument is left alone.
    std::function<void(ProjectState&, std::set<int>&, const std::set<int>&)> set;
    // Reads the rows back from the same place the setter wrote to.
    std::function<std::set<int>(const ProjectState&, const std::set<int>&)> get;
};

std::set<int> block_rows(const ProjectState& state) {
    std::set<int> rows;
    for (const Block& block : state.blocks) {
        rows.insert(block.row);
    }
    return rows;
}

std::vector<RowField> row_fields() {
    // Yields two fields for one FamilyView member: its hidden_line_rows and its
    // isolated_line_rows.
    const auto family = [](const char* name, FamilyView ProjectState::*view) {
        return std::vector<RowField>{
            {name,
             [view](ProjectState& state, std::set<int>&, const std::set<int>& rows) {
                 (state.*view).hidden_line_rows = rows;
             },
             [view](const ProjectState& state, const std::set<int>&) {
                 return (state.*view).hidden_line_rows;
             }},
            {name,
             [view](ProjectState& state, std::set<int>&, const std::set<int>& rows) {
                 (state.*view).isolated_line_rows = rows;
             },
             [view](const ProjectState& state, const std::set<int>&) {
                 // An empty optional reads as {-99}, which no expected set holds, so a remap that
                 // loses the value fails the check instead of passing.
                 return (state.*view).isolated_line_rows.value_or(std::set<int>{-99});
             }},
        };
    };
    std::vector<RowField> fields = {
        {"blocks[].row",
         [](ProjectState& state, std::set<int>&, const std::set<int>& rows) {
             for (const int r : rows) {
                 // Ids of 100 plus the row keep the seeded blocks distinct, e.g. row 4 gets id
                 // 104.
                 state.blocks.push_back(block_on(r, 100 + r));
             }
         },
         [](const ProjectState& state, const std::set<int>&) { return block_rows(state); }},
        {"row selection",
         [](ProjectState&, std::set<int>& selection, const std::set<int>& rows) {
             selection = rows;
         },
         [](const ProjectState&, const std::set<int>& selection) { return selection; }},
    };
    // Three FamilyView members with two fields each, plus blocks and the selection, make the eight
    // fields asserted below.
    for (const auto& [name, view] : {std::pair{"active", &ProjectState::active},
                                     std::pair{"topic_view", &ProjectState::topic_view},
                                     std::pair{"people_view", &ProjectState::people_view}}) {
        for (RowField& field : family(name, view)) {
            fields.push_back(std::move(field));
        }
    }
    return fields;
}

}  // namespace

// The one list of row-index fields. A field that starts holding row indexes must be added here
// and to remap_row_indexes; the size checks below fail when the records grow, as a reminder to
// look.
TEST(RowRemap, EveryRowIndexFieldFollowsRemovalInsertAndMove) {
    struct Case {
        const char* name;
        RowIndexMap map;
        std::set<int> expected;  // where rows {0, 2, 4} of five end up
    };
    // Worked examples: removing row 2 keeps 0 and shifts 4 to 3; inserting 2 before row 1 leaves 0
    // and shifts 2 to 4 and 4 to 6; moving row 0 to 3 shifts 2 up to 1 and leaves 4.
    const Case cases[] = {
        {"remove row 2", row_index_map_for_removal(5, {false, false, true}), {0, 3}},
        {"remove rows 0 and 4",
         row_index_map_for_removal(5, {true, false, false, false, true}),
         {1}},
        {"insert 2 before row 1", row_index_map_for_insert(5, 1, 2), {0, 4, 6}},
        {"insert at the end", row_index_map_for_insert(5, 5, 3), {0, 2, 4}},
        {"move row 0 to 3", row_index_map_for_move(5, 0, 3), {3, 1, 4}},
        {"move row 4 to 1", row_index_map_for_move(5, 4, 1), {0, 3, 1}},
    };
    const std::vector<RowField> fields = row_fields();
    ASSERT_EQ(fields.size(), 8u);
    for (const Case& c : cases) {
        for (const RowField& field : fields) {
            ProjectState state;
            // The state holds the five rows the maps were built for.
            state.rows.resize(5);
            std::set<int> selection;
            field.set(state, selection, {0, 2, 4});
            remap_row_indexes(state, c.map);
            selection = remap_row_set(selection, c.map);
            EXPECT_EQ(field.get(state, selection), c.expected) << c.name << ": " << field.name;
        }
    }
    // A record that grew may hold a new row index: add it above and to remap_row_indexes, then
    // update the sizes (x86-64, libstdc++).
    EXPECT_EQ(sizeof(FamilyView), 160u) << "FamilyView changed: does the new field hold rows?";
    EXPECT_EQ(sizeof(Block), 328u) << "Block changed: does the new field hold a row?";
    EXPECT_EQ(sizeof(ProjectState), 1432u) << "ProjectState changed: does the new field hold rows?";
}

TEST(RowRemap, IndexMaps) {
    struct Case {
        const char* name;
        RowIndexMap map;
        RowIndexMap expected;
    };
    // Missing removal flags count as kept, so {true} over three rows gives {-1, 0, 1}. A position
    // of -4 clamps to the front, 9 appends after every row and a count of -1 inserts nothing. A
    // move from -2 to 7 clamps to a move from 0 to 2.
    const Case cases[] = {
        {"removal", row_index_map_for_removal(4, {false, true, false, true}), {0, -1, 1, -1}},
        {"removal flags shorter than the rows", row_index_map_for_removal(3, {true}), {-1, 0, 1}},
        {"insert", row_index_map_for_insert(3, 1, 1), {0, 2, 3}},
        {"insert before everything", row_index_map_for_insert(2, -4, 2), {2, 3}},
        {"insert past the end", row_index_map_for_insert(2, 9, 2), {0, 1}},
        {"insert nothing", row_index_map_for_insert(2, 0, -1), {0, 1}},
        {"move down", row_index_map_for_move(4, 1, 3), {0, 3, 1, 2}},
        {"move up", row_index_map_for_move(4, 3, 0), {1, 2, 3, 0}},
        {"move in place", row_index_map_for_move(3, 1, 1), {0, 1, 2}},
        {"move clamped", row_index_map_for_move(3, -2, 7), {2, 0, 1}},
        {"move without rows", row_index_map_for_move(0, 0, 1), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.map, c.expected) << c.name;
    }
}

TEST(RowRemap, RemovedRowsTakeTheirBlocksAndTheDependencesOnThem) {
    ProjectState state;
    state.rows = {row("a"), row("b"), row("c")};
    // The block on row 7 stands outside the three rows and goes with any removal.
    state.blocks = {block_on(0, 1), block_on(1, 2), block_on(2, 3), block_on(7, 4)};
    DependencyEntry on_removed;
    on_removed.parent_id = 2;
    DependencyEntry on_kept;
    on_kept.parent_id = 1;
    DependencyEntry external;
    external.external_file = "other.vt";
    external.external_block_id = 2;
    // Only the local dependence on block 2 should go; the external entry names the same id in
    // another file and stays.
    state.blocks[2].depends_on = {on_removed, on_kept, external};

    // Removing nothing changes nothing, not even the rows' texts.
    const ProjectState before = state;
    EXPECT_FALSE(remove_roadmap_rows(state, {false, false, false}));
    EXPECT_EQ(state, before);
    // The flag list is shorter than the rows, so row c counts as kept.
    ASSERT_TRUE(remove_roadmap_rows(state, {false, true}));
    ASSERT_EQ(state.rows.size(), 2u);
    EXPECT_EQ(state.rows[1].topic, "c");
    // The block of the removed row and the one standing on no row are gone.
    ASSERT_EQ(state.blocks.size(), 2u);
    EXPECT_EQ(state.blocks[1].id, 3);
    EXPECT_EQ(state.blocks[1].row, 1);
    EXPECT_EQ(state.blocks[1].depends_on, (std::vector<DependencyEntry>{on_kept, external}));
}

TEST(RowRemap, DuplicatedIdKeepsTheDependencesOnTheBlockThatStays) {
    ProjectState state;
    state.rows = {row("a"), row("b")};
    // Two blocks share id 5; removing row 0 drops one of them, but the other still carries id 5,
    // so the dependence on it stays.
    state.blocks = {block_on(0, 5), block_on(1, 5), block_on(1, 6)};
    DependencyEntry entry;
    entry.parent_id = 5;
    state.blocks[2].depends_on = {entry};
    ASSERT_TRUE(remove_roadmap_rows(state, {true}));
    ASSERT_EQ(state.blocks.size(), 2u);
    EXPECT_EQ(state.blocks[1].depends_on.size(), 1u);
}

TEST(RowRemap, EmptyGroupsGo) {
    ProjectState state;
    // G1 has member a; G2 and G3 have none and go, so b moves from row 4 to row 2, and its hidden
    // line follows it.
    state.rows = {row("G1", 1, true), row("a", 1), row("G2", 2, true), row("G3", {}, true),
                  row("b")};
    state.active.hidden_line_rows = {4};
    ASSERT_TRUE(remove_empty_groups(state));
    ASSERT_EQ(state.rows.size(), 3u);
    EXPECT_EQ(state.rows[2].topic, "b");
    EXPECT_EQ(state.active.hidden_line_rows, std::set<int>{2});
    // With no empty group left, a second call changes nothing and reports false.
    EXPECT_FALSE(remove_empty_groups(state));
}
