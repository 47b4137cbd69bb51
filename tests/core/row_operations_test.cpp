// The row operations of the Topics board, each as a table of boards before and after. Every case
// also checks that groups stay whole and that the blocks followed their rows.
#include "core/edit/row_edits.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/edit/row_visibility.h"
#include "core/model/constants.h"
#include "core/row_fixtures.h"

using namespace vantrelle;
using vantrelle::test::expect_rows_sound;
using vantrelle::test::rows_state;
using vantrelle::test::rows_text;

namespace {

// Naming callback for group_rows that gives a new group the topic "G<id>", so new groups print in
// the fixture notation and their topic matches their id.
std::string group_topic(std::int64_t id) {
    return "G" + std::to_string(id);
}

// One table row: build the board from before, run the operation, then compare the status and the
// resulting board.
struct RowCase {
    const char* name;
    const char* before;
    std::function<EditResult(ProjectState&)> operation;
    const char* after;  // nullptr: the state stays exactly as it was
    // Most cases expect the edit to apply, and only refusals and no-ops set a status.
    EditStatus status = EditStatus::Applied;
};

// The status is checked on every case and the refusal reason is printed if it differs. A case
// without an after text must leave the whole ProjectState equal to before. A case with one
// compares the notation and then checks that groups are whole and that every block still stands on
// the row whose topic matches its text.
void run_cases(const std::vector<RowCase>& cases) {
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectState state = rows_state(c.before);
        const ProjectState before = state;
        const EditResult result = c.operation(state);
        EXPECT_EQ(result.status, c.status) << result.reason;
        if (c.after == nullptr) {
            EXPECT_EQ(state, before);
            continue;
        }
        EXPECT_EQ(rows_text(state), c.after);
        expect_rows_sound(state);
    }
}

// The drop of a drag of row source onto target, with the selection the window would hold.
std::function<EditResult(ProjectState&)> drag(int source, int target, std::set<int> selected = {}) {
    return [=](ProjectState& state) {
        // The target is the row dropped onto, and the moved rows land above it.
        return move_rows(state, source, target, get_row_drag_source_rows(state, source, selected));
    };
}

}  // namespace

TEST(RowOperations, InsertAndDelete) {
    // "_" is an empty topic. Inserting after row 0 of a one-row board is fine, but index 1 names
    // no row and is refused. Deleting a group row keeps its children in place and in order but
    // takes their group id away. add_empty_row appends a free row after the group's last child,
    // not into the group.
    run_cases({
        {"insert after a free row", "a b c", [](ProjectState& s) { return insert_row_after(s, 0); },
         "a _ b c"},
        {"insert after a child joins its group", "G1 a@1 b@1 c",
         [](ProjectState& s) { return insert_row_after(s, 2); }, "G1 a@1 b@1 _@1 c"},
        {"insert after a group row becomes its first child", "G1 a@1 c",
         [](ProjectState& s) { return insert_row_after(s, 0); }, "G1 _@1 a@1 c"},
        {"insert after the last row", "a", [](ProjectState& s) { return insert_row_after(s, 0); },
         "a _"},
        {"insert after no row", "a", [](ProjectState& s) { return insert_row_after(s, 1); },
         nullptr, EditStatus::Refused},
        {"delete a free row", "a b c", [](ProjectState& s) { return delete_row(s, 1); }, "a c"},
        {"delete the only child: the group goes", "G1 a@1 b",
         [](ProjectState& s) { return delete_row(s, 1); }, "b"},
        {"delete a group row: its children stay, ungrouped", "x G1 a@1 b@1 c",
         [](ProjectState& s) { return delete_row(s, 1); }, "x a b c"},
        {"delete no row", "a", [](ProjectState& s) { return delete_row(s, -1); }, nullptr,
         EditStatus::Refused},
        {"add a row", "G1 a@1", add_empty_row, "G1 a@1 _"},
    });
}

TEST(RowOperations, MoveByDrag) {
    // Rows land above the target: r1 dropped on r4 (0 onto 3) gives r2 r3 r1 r4. Dropping onto a
    // row that is itself being moved is a no-op. A dragged group row takes all its children, the
    // group arrives folded and goes after a group it is dropped into. With {1, 3} selected,
    // dragging row 3 onto row 0 moves b and d in index order, giving b d a c e. In the last
    // selection case, group row 0 is left out of the dragged set, and the moved b ends up in group
    // 1.
    run_cases({
        {"row 1 onto row 4 lands above it", "r1 r2 r3 r4", drag(0, 3), "r2 r3 r1 r4"},
        {"upwards", "r1 r2 r3 r4", drag(3, 1), "r1 r4 r2 r3"},
        {"onto itself", "r1 r2", drag(0, 0), nullptr, EditStatus::Unchanged},
        {"onto a row that moves along", "r1 r2 r3", drag(0, 1, {0, 1}), nullptr,
         EditStatus::Unchanged},
        {"onto a group row: its first child", "a G1 b@1 c@1", drag(0, 1), "G1 a@1 b@1 c@1"},
        {"between two children: a member", "a G1 b@1 c@1", drag(0, 3), "G1 b@1 a@1 c@1"},
        {"below a group's last child: outside", "G1 b@1 c@1 d a", drag(4, 3), "G1 b@1 c@1 a d"},
        {"a group of three onto a free row moves whole and folds", "x G1 a@1 b@1 c@1 y z",
         drag(1, 6), "x y G1* a@1 b@1 c@1 z"},
        {"a group onto a child of another group goes after that group", "G1 a@1 b@1 G2 c@2 d",
         drag(3, 1), "G1 a@1 b@1 G2* c@2 d"},
        {"a group onto another group row goes after that group", "G1 a@1 G2 c@2 d", drag(2, 0),
         "G1 a@1 G2* c@2 d"},
        {"the last child dragged out: the group goes", "G1 a@1 b c", drag(1, 3), "b a c"},
        {"selected rows move together in index order", "a b c d e", drag(3, 0, {1, 3}),
         "b d a c e"},
        {"several rows dropped under a group row all join it", "G1 a@1 x y", drag(2, 0, {2, 3}),
         "G1 x@1 y@1 a@1"},
        {"children moved within their group stay in it", "G1 a@1 b@1 c@1 d@1", drag(1, 4, {1, 2}),
         "G1 c@1 a@1 b@1 d@1"},
        {"a selected row dragged takes the selection, not group rows", "G1 a@1 b c",
         drag(2, 3, {0, 1, 2}), "G1 a@1 b@1 c"},
        {"no such target", "a b", drag(0, 5), nullptr, EditStatus::Refused},
    });
}

TEST(RowOperations, MoveOutcomeNamesTheMovedRows) {
    // The same drag as the selection case above: a b c d e becomes b d a c e.
    ProjectState state = rows_state("a b c d e");
    RowMoveOutcome outcome;
    ASSERT_TRUE(move_rows(state, 3, 0, {1, 3}, &outcome).changed());
    // The moved rows b and d now sit at indices 0 and 1.
    EXPECT_EQ(outcome.moved_normal_rows, (std::set<int>{0, 1}));
    // The pressed row d ends up at index 1.
    EXPECT_EQ(outcome.source_row, 1);
    // new_index maps each old index to the new one: a 0→2, b 1→0, c 2→3, d 3→1, e 4→4.
    EXPECT_EQ(outcome.new_index, (RowIndexMap{2, 0, 3, 1, 4}));
}

TEST(RowOperations, GroupAndUngroup) {
    // Both factories capture the row list by value, so each returned operation owns its indices.
    const auto group = [](std::vector<int> rows) {
        return [rows](ProjectState& s) { return group_rows(s, rows, group_topic); };
    };
    const auto ungroup = [](std::vector<int> rows) {
        return [rows](ProjectState& s) { return ungroup_rows(s, rows); };
    };
    // rows_state starts next_group_id one past the highest group in the notation, so a board with
    // no groups makes G1 and a board with G1 makes G2. The group row goes where the first chosen
    // row was and the other chosen rows gather under it: grouping r3 and r5 gives r1 r2 G1 r3@1
    // r5@1 r4 r6. A group left with no child is removed. An ungrouped child goes out below its
    // group's last child, and ungrouping every child removes the group row, so the children take
    // its place.
    run_cases({
        {"rows 3 and 5 of six", "r1 r2 r3 r4 r5 r6", group({2, 4}), "r1 r2 G1 r3@1 r5@1 r4 r6"},
        {"every child of a group: that group goes", "G1 a@1 b@1 c", group({1, 2}), "G2 a@2 b@2 c"},
        {"the first child of a group that keeps others: after that group", "G1 a@1 b@1 c",
         group({1, 3}), "G1 b@1 G2 a@2 c@2"},
        {"a middle child with a free row below", "G1 a@1 b@1 c@1 d", group({2, 4}),
         "G1 a@1 c@1 G2 b@2 d@2"},
        {"group rows in the list are ignored", "G1 a@1 b", group({0, 2}), "G1 a@1 G2 b@2"},
        {"only group rows or no rows", "G1 a@1", group({0, 7}), nullptr, EditStatus::Unchanged},
        {"the middle child of three goes after the last one", "G1 a@1 b@1 c@1 d", ungroup({2}),
         "G1 a@1 c@1 b d"},
        {"every child: they take the group row's place", "x G1 a@1 b@1 d", ungroup({2, 3}),
         "x a b d"},
        {"children of two groups", "G1 a@1 b@1 G2 c@2 d@2", ungroup({1, 5}), "G1 b@1 a G2 c@2 d"},
        {"no child among them", "a G1 b@1", ungroup({0, 1}), nullptr, EditStatus::Unchanged},
    });
}

TEST(RowOperations, GroupTakesTheNextGroupIdAndClearsFolding) {
    ProjectState state = rows_state("a b");
    state.next_group_id = 7;
    state.rows[1].folded = true;
    // The group takes id 7 from next_group_id, and the counter moves on to 8.
    ASSERT_TRUE(group_rows(state, {0, 1}, group_topic).changed());
    EXPECT_EQ(rows_text(state), "G7 a@7 b@7");
    EXPECT_EQ(state.next_group_id, 8);
    // b was folded at index 1 and now sits at index 2 as a child, with its folded flag cleared.
    EXPECT_FALSE(state.rows[2].folded);
}

TEST(RowOperations, FoldTopicLineHeightDefaultTeams) {
    run_cases({
        {"fold one", "G1 a@1 G2* b@2",
         [](ProjectState& s) { return toggle_group_fold(s, 0, false); }, "G1* a@1 G2* b@2"},
        {"shift-fold: all take the opposite of the clicked", "G1 a@1 G2* b@2",
         [](ProjectState& s) { return toggle_group_fold(s, 2, true); }, "G1 a@1 G2 b@2"},
        {"fold a normal row", "a", [](ProjectState& s) { return toggle_group_fold(s, 0, false); },
         nullptr, EditStatus::Refused},
    });
    ProjectState state = rows_state("a b");
    // A line break in a topic is stored as a space.
    EXPECT_TRUE(set_topic(state, 1, "two\nlines").changed());
    EXPECT_EQ(state.rows[1].topic, "two lines");
    // Setting the stored text again reports Unchanged.
    EXPECT_EQ(set_topic(state, 1, "two lines").status, EditStatus::Unchanged);
    // Row 2 is past the two rows, so the edit is refused.
    EXPECT_EQ(set_topic(state, 2, "x").status, EditStatus::Refused);

    struct Height {
        BoardMode board;
        int start;
        int delta;
        int expected;
        EditStatus status;
    };
    // Line heights stay within 12 to 64. A step that would leave that range is Unchanged at either
    // end, and a step that would overshoot is clamped: 14 - 4 lands on 12 and counts as Applied.
    for (const Height& c : {Height{BoardMode::Topics, 12, -4, 12, EditStatus::Unchanged},
                            Height{BoardMode::Topics, 64, 4, 64, EditStatus::Unchanged},
                            Height{BoardMode::Topics, 32, 4, 36, EditStatus::Applied},
                            Height{BoardMode::Topics, 14, -4, 12, EditStatus::Applied},
                            Height{BoardMode::TimeSummary, 32, -4, 28, EditStatus::Applied}}) {
        ProjectState heights = rows_state("a");
        heights.board_mode = c.board;
        // The shown height and the board's own stored height start equal, so the check below can
        // tell which stored height the edit wrote.
        heights.line_height = c.start;
        (c.board == BoardMode::Topics ? heights.topic_line_height : heights.people_line_height) =
            c.start;
        EXPECT_EQ(change_line_height(heights, c.delta).status, c.status);
        EXPECT_EQ(heights.line_height, c.expected);
        if (c.board == BoardMode::Topics) {
            EXPECT_EQ(heights.topic_line_height, c.expected);
            // The other board's stored height is expected to stay at 32, as the state starts,
            // which proves the edit wrote only one of them.
            EXPECT_EQ(heights.people_line_height, 32);
        } else {
            EXPECT_EQ(heights.people_line_height, c.expected) << "shared with the People board";
            EXPECT_EQ(heights.topic_line_height, 32);
        }
    }

    ProjectState teams = rows_state("a");
    teams.team_tags = {"UI", "API", "Ops"};
    // The unknown "nope" is dropped and the repeated "UI" counts once.
    EXPECT_TRUE(set_default_teams(teams, {"UI", "nope", "API", "UI"}).changed());
    // API comes before UI, which is neither the order given nor the order of the team list.
    EXPECT_EQ(teams.default_team_tags, (std::vector<std::string>{"API", "UI"}));
    // The same two teams in another order give the same stored list, so nothing changes.
    EXPECT_EQ(set_default_teams(teams, {"UI", "API"}).status, EditStatus::Unchanged);
}

TEST(RowOperations, ClearEmptyLines) {
    const auto clear = [](ProjectState& s) { return clear_empty_lines(s); };
    // rows_state puts a block on every normal row; the cases take some away.
    const auto without_blocks_on = [](std::set<std::string> topics) {
        return [topics](ProjectState& s) {
            std::erase_if(s.blocks, [&](const Block& b) { return topics.contains(b.text); });
            return clear_empty_lines(s);
        };
    };
    // A group whose children all lost their blocks goes whole, group row included. With no block
    // anywhere every row goes and the board is left empty (""), unlike clear_all, which leaves one
    // empty row.
    run_cases({
        {"every row has a block", "a G1 b@1", clear, nullptr, EditStatus::Unchanged},
        {"empty rows and empty children go", "a b G1 c@1 d@1", without_blocks_on({"b", "c"}),
         "a G1 d@1"},
        {"a group whose children are empty goes whole", "a G1 c@1 d@1",
         without_blocks_on({"c", "d"}), "a"},
        {"no row has a block: no row is left", "a G1 c@1", without_blocks_on({"a", "c"}), ""},
    });
    ProjectState people = rows_state("a b");
    people.blocks.clear();
    people.board_mode = BoardMode::People;
    // With the People board active the clear is refused, even though every row is empty here.
    EXPECT_EQ(clear_empty_lines(people).status, EditStatus::Refused);
}

TEST(RowOperations, ClearingEveryRowClearsLineVisibility) {
    // Built without blocks, so every row is empty and clearing removes all three.
    ProjectState state = rows_state("a b c", false);
    state.active.hidden_line_rows = {1};
    // The isolation is present but empty, and it must still end.
    state.topic_view.isolated_line_rows = std::set<int>{};
    ASSERT_TRUE(clear_empty_lines(state).changed());
    EXPECT_TRUE(state.rows.empty());
    EXPECT_TRUE(state.active.hidden_line_rows.empty());
    // With no rows left the isolation ends (nullopt), not merely empties.
    EXPECT_FALSE(state.topic_view.isolated_line_rows);
}

TEST(RowOperations, ClearAllKeepsBlockIdsAndTheWorkspace) {
    ProjectState state = rows_state("G1 a@1 b");
    state.next_block_id = 40;
    state.next_group_id = 5;
    state.active.filter_text = "x";
    state.people_view.filter_text = "y";
    state.active.hidden_line_rows = {1};
    state.people_view.isolated_line_rows = std::set<int>{0};
    state.time_summary_disabled_key_dates = {"2026-03-02"};
    state.time_summary_hidden_row_keys = {TimeSummaryRowKey{"team_total", "UI", {}}};
    state.key_dates = {KeyDate{"Launch", QDate(2026, 4, 1)}};
    // Rows, blocks, groups and view settings are set up so the test can tell what clear_all resets
    // and what it keeps.
    ASSERT_TRUE(clear_all(state).changed());
    EXPECT_EQ(rows_text(state), "_");
    EXPECT_TRUE(state.blocks.empty());
    EXPECT_EQ(state.next_block_id, 40) << "ids are never given twice";
    EXPECT_EQ(state.next_group_id, 1);
    // The active view goes back to no filter, every team tag visible, and nothing hidden or
    // isolated.
    EXPECT_EQ(state.active, (FamilyView{"", {"API", "UI"}, {}, {}}));
    EXPECT_TRUE(state.people_view.filter_text.empty());
    EXPECT_FALSE(state.people_view.isolated_line_rows);
    EXPECT_TRUE(state.time_summary_disabled_key_dates.empty());
    EXPECT_TRUE(state.time_summary_hidden_row_keys.empty());
    // Key dates and the team list are kept.
    EXPECT_EQ(state.key_dates.size(), 1u);
    EXPECT_EQ(state.team_tags, (std::vector<std::string>{"API", "UI"}));
    // A second clear finds a board already in its cleared form and reports Unchanged.
    EXPECT_EQ(clear_all(state).status, EditStatus::Unchanged);
}

// Line sets follow every reordering, and an isolation whose rows all went ends.
TEST(RowOperations, LineSetsFollowTheRows) {
    struct Case {
        const char* name;
        std::function<EditResult(ProjectState&)> operation;
        std::set<int> hidden;
        std::optional<std::set<int>> isolated;
    };
    // The board is a b c d e with c (2) hidden on both boards and d (3) isolated. Deleting a row
    // above shifts both sets down by one. Deleting the only isolated row ends the isolation.
    // Inserting above shifts them up. Dragging c to the top takes its hidden mark along to 0, and
    // d stays at 3. Grouping c and d puts a group row at 2, which moves them to 3 and 4.
    const Case cases[] = {
        {"delete a row above", [](ProjectState& s) { return delete_row(s, 0); }, {1}, {{2}}},
        {"delete the hidden row", [](ProjectState& s) { return delete_row(s, 2); }, {}, {{2}}},
        {"delete the only isolated row",
         [](ProjectState& s) { return delete_row(s, 3); },
         {2},
         std::nullopt},
        {"insert above", [](ProjectState& s) { return insert_row_after(s, 0); }, {3}, {{4}}},
        {"move the hidden row to the top", drag(2, 0), {0}, {{3}}},
        {"group around them",
         [](ProjectState& s) {
             return group_rows(s, {2, 3}, group_topic);
         },
         {3},
         {{4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectState state = rows_state("a b c d e");
        state.active.hidden_line_rows = {2};
        state.active.isolated_line_rows = std::set<int>{3};
        state.people_view.hidden_line_rows = {2};
        // Every case must change the board, so a no-op cannot pass by leaving the sets as they
        // were.
        ASSERT_TRUE(c.operation(state).changed());
        EXPECT_EQ(state.active.hidden_line_rows, c.hidden);
        EXPECT_EQ(state.people_view.hidden_line_rows, c.hidden) << "both families follow";
        EXPECT_EQ(state.active.isolated_line_rows, c.isolated);
        expect_rows_sound(state);
    }
}

TEST(RowVisibility, IsolateHideShowAll) {
    struct Case {
        const char* name;
        std::function<EditResult(ProjectState&)> operation;
        EditStatus status;
        std::set<int> hidden;
        std::optional<std::set<int>> isolated;
    };
    // The last argument matches the four rows here, and indices 9 and -1 beyond it are dropped. An
    // isolation that applies also clears the hidden rows, so isolating the already isolated row
    // still counts as Applied because hidden row 3 is cleared. Hiding inside an isolation keeps
    // the isolation. An isolation with no row in range changes nothing and keeps row 3 hidden.
    // Show all clears both and then has nothing left to do.
    const Case cases[] = {
        {"isolate drops rows out of range",
         [](ProjectState& s) {
             return isolate_rows(s, {1, 9, -1}, 4);
         },
         EditStatus::Applied,
         {},
         {{1}}},
        {"isolate nothing in range",
         [](ProjectState& s) { return isolate_rows(s, {9}, 4); },
         EditStatus::Unchanged,
         {3},
         std::nullopt},
        {"isolate, then hide one of them",
         [](ProjectState& s) {
             isolate_rows(s, {0, 1}, 4);
             return hide_rows(s, {1}, 4);
         },
         EditStatus::Applied,
         {1},
         {{0, 1}}},
        {"isolating the isolated set again with something hidden",
         [](ProjectState& s) {
             s.active.isolated_line_rows = std::set<int>{0};
             return isolate_rows(s, {0}, 4);
         },
         EditStatus::Applied,
         {},
         {{0}}},
        {"hide what is hidden",
         [](ProjectState& s) { return hide_rows(s, {3}, 4); },
         EditStatus::Unchanged,
         {3},
         std::nullopt},
        {"show all",
         [](ProjectState& s) { return show_all_lines(s); },
         EditStatus::Applied,
         {},
         std::nullopt},
        {"show all with nothing to show",
         [](ProjectState& s) {
             show_all_lines(s);
             return show_all_lines(s);
         },
         EditStatus::Unchanged,
         {},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectState state = rows_state("a b c d");
        // Every case starts with row 3 hidden, so the cases can show whether an edit cleared it or
        // kept it.
        state.active.hidden_line_rows = {3};
        EXPECT_EQ(c.operation(state).status, c.status);
        EXPECT_EQ(state.active.hidden_line_rows, c.hidden);
        EXPECT_EQ(state.active.isolated_line_rows, c.isolated);
    }
}

TEST(RowVisibility, FilterAndVisibleTeamsAreViewValues) {
    ProjectState state = rows_state("a");
    state.team_tags = {"UI", "API", "Ops"};
    // These setters report true when they changed the view and false when it already held the
    // value.
    EXPECT_TRUE(set_filter_text(state, "Plan + build"));
    EXPECT_EQ(state.active.filter_text, "Plan + build");
    EXPECT_FALSE(set_filter_text(state, "Plan + build"));
    EXPECT_TRUE(set_filter_text(state, "   "));
    EXPECT_EQ(state.active.filter_text, "") << "a blank filter is stored empty";

    EXPECT_TRUE(set_visible_teams(state, {"Ops", "ghost", "UI"}));
    EXPECT_EQ(state.active.visible_team_tags, (std::vector<std::string>{"UI", "Ops"}))
        << "in the order of the team list";
    EXPECT_FALSE(set_visible_teams(state, {"UI", "Ops"}));
    // An empty visible list is accepted and stored.
    EXPECT_TRUE(set_visible_teams(state, {}));
    EXPECT_TRUE(state.active.visible_team_tags.empty());
}

TEST(RowVisibility, DefaultTeamsMustBeVisibleToCreateABlock) {
    struct Case {
        const char* name;
        std::vector<std::string> visible;
        std::vector<std::string> defaults;
        bool can;
    };
    // A block can be created when there is no default team or at least one default team is
    // visible. "no team visible" is refused even though UI is a default team.
    const Case cases[] = {
        {"every team visible", {"API", "UI"}, {"UI"}, true},
        {"no default team", {"API"}, {}, true},
        {"one default team visible", {"API"}, {"API", "UI"}, true},
        {"no default team visible", {"API"}, {"UI"}, false},
        {"no team visible", {}, {"UI"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectState state = rows_state("a");
        state.active.visible_team_tags = c.visible;
        state.default_team_tags = c.defaults;
        EXPECT_EQ(can_create_block_with_default_team_tags(state), c.can);
    }
}

TEST(RowGroupsWhole, FindsEachFault) {
    struct Case {
        const char* rows;
        bool whole;
    };
    // Faults found: a group row with no child ("G1 c", "G1"), a child with no group row above it
    // ("a@1"), a group interrupted by a free row ("G1 a@1 b a@1"), a group id used twice ("G1 a@1
    // G1 b@1"), and a child under another group's row ("G1 a@2 G2 b@2"). An empty board counts as
    // whole.
    for (const Case& c : {Case{"G1 a@1 b@1 c", true}, Case{"", true}, Case{"G1 c", false},
                          Case{"G1", false}, Case{"a@1", false}, Case{"G1 a@1 b a@1", false},
                          Case{"G1 a@1 G1 b@1", false}, Case{"G1 a@2 G2 b@2", false}}) {
        SCOPED_TRACE(c.rows);
        EXPECT_EQ(!check_row_groups_whole(rows_state(c.rows)).has_value(), c.whole);
    }
}
