// The visible-rows pipeline of the Topics board: filter, teams, folding, manual visibility, the
// warning focus row and the row-drag preview, each as a table of cases.
#include "board/topics/visible_lines.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/row_fixtures.h"

using namespace vantrelle;
using vantrelle::test::rows_state;

namespace {

// Rows 0..6: "Plan launch" (block "Write docs", UI), G1 (topic "Docs group"), "Build API"@1
// (block "server", API), "Test"@1 (no block), "Ship" (block "docs final", API, a second block UI),
// G2* (folded), "child"@2 (block "folded work", UI).
ProjectState filter_state() {
    ProjectState state = rows_state("plan G1 build@1 test@1 ship G2* child@2", false);
    // Only rows 0..4 get topics here; rows 5 and 6 keep what rows_state gave them, so the "folded"
    // case can match row 6 only through its block text.
    state.rows[0].topic = "Plan launch";
    state.rows[1].topic = "Docs group";
    state.rows[2].topic = "Build API";
    state.rows[3].topic = "Test";
    state.rows[4].topic = "Ship";
    // Each block takes the next id from state.next_block_id, so the order of the calls below
    // decides which id each block gets; the prune test further down counts on that order.
    const auto add = [&](int row, const char* text, std::vector<std::string> teams,
                         bool not_available = false) {
        Block block;
        block.id = state.next_block_id++;
        block.row = row;
        block.text = text;
        block.team_tags = std::move(teams);
        block.not_available = not_available;
        state.blocks.push_back(block);
    };
    add(0, "Write docs", {"UI"});
    add(2, "server", {"API"});
    add(4, "docs final", {"API"});
    add(4, "more", {"UI"});
    add(6, "folded work", {"UI"});
    add(3, "secret absence", {"API"}, true);  // not available: neither searched nor counted
    return state;
}

// One row of the pipeline table: setup changes a fresh state, options carries per-call choices
// such as warning_focus_row, and expected is the exact, ordered list of row indexes left visible.
struct PipelineCase {
    const char* name;
    std::function<void(ProjectState&)> setup;
    VisibleRowOptions options;
    std::vector<int> expected;
};

}  // namespace

TEST(VisibleLines, FilterTeamsFoldingAndManualVisibility) {
    // Row 3's only block is not available, so the team step treats it as a row without blocks and
    // keeps it even when no team is visible. Filter words are split on plus signs, case is
    // ignored, and a row shows if any word matches. A group row shows with a matching child: "Plan
    // launch" and "server" give rows 0 and 2, and row 2 brings its group row 1.
    const PipelineCase cases[] = {
        {"nothing applies: every row, folded children out",
         [](ProjectState&) {},
         {},
         {0, 1, 2, 3, 4, 5}},
        {"two words joined by plus, any letter case",
         [](ProjectState& s) { s.active.filter_text = "SERVER+ plan"; },
         {},
         {0, 1, 2}},
        {"only plus signs and blanks filter nothing",
         [](ProjectState& s) { s.active.filter_text = " + +"; },
         {},
         {0, 1, 2, 3, 4, 5}},
        {"block texts are searched, not-available blocks are not",
         [](ProjectState& s) { s.active.filter_text = "docs"; },
         {},
         {0, 4}},
        {"a group's own topic is not searched; a matching child shows it",
         [](ProjectState& s) { s.active.filter_text = "group+test"; },
         {},
         {1, 3}},
        {"a folded group passes through its child, the child stays folded",
         [](ProjectState& s) { s.active.filter_text = "folded"; },
         {},
         {5}},
        {"only team UI visible: API rows go, rows without blocks and groups stay",
         [](ProjectState& s) { s.active.visible_team_tags = {"UI"}; },
         {},
         {0, 1, 3, 4, 5}},
        {"no team visible",
         [](ProjectState& s) { s.active.visible_team_tags = {}; },
         {},
         {1, 3, 5}},
        {"folded children stay hidden even when isolated",
         [](ProjectState& s) {
             // Row 6 is the folded child of row 5; isolating both still shows only the group row,
             // because folding is applied whatever the isolation says.
             s.active.isolated_line_rows = std::set<int>{5, 6};
         },
         {},
         {5}},
        {"isolate, then hide one of them",
         [](ProjectState& s) {
             s.active.isolated_line_rows = std::set<int>{0, 2, 4};
             // Hidden rows are taken out of the isolated set: {0, 2, 4} minus {2} leaves {0, 4}.
             s.active.hidden_line_rows = {2};
         },
         {},
         {0, 4}},
        {"an empty isolation isolates nothing",
         [](ProjectState& s) { s.active.isolated_line_rows = std::set<int>{}; },
         {},
         {0, 1, 2, 3, 4, 5}},
        {"the warning focus row passes the text, team and manual steps",
         [](ProjectState& s) {
             // Each of these four steps alone would drop row 2: no "plan" in it, its block is API,
             // it is not isolated and it is hidden. Yet as the focus row it still appears beside
             // row 0.
             s.active.filter_text = "plan";
             s.active.visible_team_tags = {"UI"};
             s.active.isolated_line_rows = std::set<int>{0};
             s.active.hidden_line_rows = {2};
         },
         {.warning_focus_row = 2},
         {0, 2}},
        {"but not folding",
         [](ProjectState& s) { s.active.filter_text = "plan"; },
         {.warning_focus_row = 6},
         {0, 5}},
    };
    // A fresh fixture per case keeps one setup from leaking into the next; SCOPED_TRACE tags any
    // failure with the case name.
    for (const PipelineCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectState state = filter_state();
        c.setup(state);
        EXPECT_EQ(get_visible_row_indexes(state, c.options), c.expected);
    }
    // A group being dragged counts as folded whenever the lines are computed afresh.
    EXPECT_EQ(get_visible_row_indexes(filter_state(), {}, 1), (std::vector<int>{0, 1, 4, 5}));
    EXPECT_EQ(get_visible_row_indexes(filter_state(), {}, 0), (std::vector<int>{0, 1, 2, 3, 4, 5}))
        << "a normal row dragged folds nothing";
}

// Each case captures the visible lines, applies a drag given by three values and expects the
// preview order. Dragging the first of four lines onto the fourth turns 0,1,2,3 into 1,2,0,3, so
// the moved line lands just before its target.
TEST(VisibleLines, RowDragPreview) {
    struct Case {
        const char* name;
        const char* rows;
        std::vector<int> captured;
        RowDragPreview drag;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"target still the source", "a b c", {0, 1, 2}, {0, 0, {0}}, {0, 1, 2}},
        {"row 1 onto row 4", "a b c d", {0, 1, 2, 3}, {0, 3, {0}}, {1, 2, 0, 3}},
        {"target not among the captured lines", "a b c d", {0, 1, 3}, {0, 2, {0}}, {0, 1, 3}},
        {"a dragged group shows only its group row",
         "x G1 a@1 b@1 y z",
         {0, 1, 2, 3, 4, 5},
         {1, 5, {1, 2, 3}},
         {0, 4, 1, 5}},
        {"a group over another group goes after it",
         "G1 a@1 G2 b@2 c",
         {0, 1, 2, 3, 4},
         {2, 1, {2, 3}},
         {0, 1, 2, 4}},
        {"selected rows onto a group row land below it",
         "G1 a@1 x y",
         {0, 1, 2, 3},
         {2, 0, {2, 3}},
         {0, 2, 3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The captured list, not the state, is what the preview reorders; a target outside it
        // leaves the captured order as it was.
        EXPECT_EQ(apply_row_drag_preview(rows_state(c.rows), c.captured, c.drag), c.expected);
    }
}

// build_count counts real passes. A pass is rebuilt when the revision number, the filter text or
// the options change, giving counts 1, 2 and then 4 below.
TEST(VisibleLines, CacheKeepsThePassWhileRevisionAndViewStay) {
    ProjectState state = filter_state();
    VisibleRowsCache cache;
    EXPECT_EQ(cache.get(1, state, {}), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Same revision, same state and same options: served from the cache, so the count stays 1.
    cache.get(1, state, {});
    EXPECT_EQ(cache.build_count(), 1u);
    state.active.filter_text = "ship";  // a keystroke: same revision, other view
    EXPECT_EQ(cache.get(1, state, {}), (std::vector<int>{4}));
    EXPECT_EQ(cache.build_count(), 2u);
    state.rows[4].topic = "Sail";  // an edit raises the revision
    // With row 4 renamed "Sail", nothing holds "ship" any more (its blocks read "docs final" and
    // "more"), so the list is empty.
    EXPECT_EQ(cache.get(2, state, {}), (std::vector<int>{}));
    // A different warning_focus_row is another view: row 0 comes back through the focus, and this
    // is the fourth pass.
    EXPECT_EQ(cache.get(2, state, {.warning_focus_row = 0}), (std::vector<int>{0}));
    EXPECT_EQ(cache.build_count(), 4u);
}

// prune_block_selection keeps only selected ids whose blocks sit on rows the pipeline shows, so
// block 5 on the folded child and the unknown 99 drop in every case.
TEST(VisibleLines, PrunedBlockSelectionKeepsOnlyShownBlocks) {
    struct Case {
        const char* name;
        std::function<void(ProjectState&)> setup;
        std::set<std::int64_t> expected;
    };
    // Selected: block 1 on row 0, 2 on row 2, 3 and 4 on row 4, 5 on the folded child, 99 unknown.
    const std::set<std::int64_t> selected = {1, 2, 3, 4, 5, 99};
    const Case cases[] = {
        {"nothing hidden: folded and unknown blocks go", [](ProjectState&) {}, {1, 2, 3, 4}},
        {"isolation",
         [](ProjectState& s) { s.active.isolated_line_rows = std::set<int>{4}; },
         {3, 4}},
        {"hiding",
         [](ProjectState& s) {
             // Hiding rows 0 and 2 leaves row 4 as the only row with selected blocks, so 3 and 4
             // stay.
             s.active.hidden_line_rows = {0, 2};
         },
         {3, 4}},
        {"filtering", [](ProjectState& s) { s.active.filter_text = "server"; }, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectState state = filter_state();
        c.setup(state);
        EXPECT_EQ(prune_block_selection(state, selected), c.expected);
    }
}
