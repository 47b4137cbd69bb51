/*
 * Drives the row edits through ProjectLifecycle, as the window does, rather than calling them on a
 * bare state. The fixture loads ROWS_PROJECT into state_ and hands that same object to the
 * lifecycle and to SnapshotHost, which writes undo snapshots back into it and counts redraws. One
 * test checks that each applied edit leaves exactly one undo step and that undoing it brings back
 * the serialized state from before. The other checks that refused edits leave the state, the undo
 * stack and the redraw count untouched.
 */
#include "core/edit/row_edits.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/lifecycle/project_lifecycle.h"
#include "core/model/state_json.h"
#include "test_support.h"

using namespace vantrelle;
using vantrelle::test::j;

namespace {

// Restores undo snapshots the way the window does.
class SnapshotHost : public LifecycleHost {
public:
    // Keeps a reference to the fixture's state, so the fixture must construct state_ before host_
    // and keep it alive as long as the host.
    explicit SnapshotHost(ProjectState& state) : state_(state) {}
    // Counted so a test can prove that a refused edit asked for no redraw.
    void redraw_after_change() override { ++redraws; }
    void restore_undo_snapshot(const Json& snapshot) override {
        // restore_state builds the state from the snapshot, and the result is assigned into the
        // shared object, so the lifecycle and the test see the undone state.
        state_ = restore_state(state_, snapshot);
    }
    void save_status_changed() override {}
    void show_auto_save_failure(const QString&, const QString&) override {}
    void hide_auto_save_failure() override {}
    int redraws = 0;

private:
    ProjectState& state_;
};

// Two groups (the second folded) with a child each, a free row, blocks on every normal row, a
// dependence across the rows and hidden rows in both board families.
const char* const ROWS_PROJECT = R"({
    "begin_date": "2026-03-02", "end_date": "2026-06-30", "row_count": 6,
    "rows": [{"topic": "G1", "type": "group", "group_id": 1},
             {"topic": "a", "group_id": 1},
             {"topic": "G2", "type": "group", "group_id": 2, "folded": true},
             {"topic": "b", "group_id": 2},
             {"topic": "c"}, {"topic": "d"}],
    "team_tags": ["UI"],
    "topic_hidden_line_rows": [4, 5], "people_hidden_line_rows": [3],
    "blocks": [{"id": 1, "row": 1, "start": "2026-03-02", "end": "2026-03-06"},
               {"id": 2, "row": 3, "start": "2026-03-09", "end": "2026-03-13",
                "depends_on": [{"parent_id": 1, "type": "Free"}]},
               {"id": 3, "row": 5, "start": "2026-03-16", "end": "2026-03-20",
                "depends_on": [{"parent_id": 2, "type": "Free"}]}],
    "next_block_id": 4, "next_group_id": 3
})";

class RowEdits : public ::testing::Test {
protected:
    // The lifecycle is built over the still empty state_, and the body then loads the project into
    // that same object in place, so every later edit and undo acts on the loaded project.
    RowEdits() : file_(true), host_(state_), lifecycle_(true, state_, file_, host_) {
        state_ = restore_state(ProjectState{}, j(ROWS_PROJECT));
    }

    // Declared before host_ and lifecycle_, which take it by reference in the constructor, so it
    // is already constructed when they get it.
    ProjectState state_;
    ProjectFile file_;
    SnapshotHost host_;
    ProjectLifecycle lifecycle_;
};

// Row topics in board order, so one comparison checks both which rows remain and their order.
std::vector<std::string> topics(const ProjectState& state) {
    std::vector<std::string> result;
    for (const RoadmapRow& row : state.rows) {
        result.push_back(row.topic);
    }
    return result;
}

}  // namespace

// Each operation through the edit road: applied with the expected rows, one undo step, and undo
// gives back exactly the state before.
TEST_F(RowEdits, AppliedThroughTheLifecycleAndUndone) {
    struct Case {
        const char* name;
        ProjectLifecycle::Operation operation;
        std::function<void(const ProjectState&)> check;
    };
    const Case cases[] = {
        {"add an empty row", add_empty_row,
         [](const ProjectState& state) {
             ASSERT_EQ(state.rows.size(), 7u);
             EXPECT_EQ(state.rows.back(), RoadmapRow{});
         }},
        {"delete a free row", [](ProjectState& s) { return delete_row(s, 4); },
         [](const ProjectState& state) {
             EXPECT_EQ(topics(state), (std::vector<std::string>{"G1", "a", "G2", "b", "d"}));
             // Hidden topic rows were {4, 5}: row 4 is the one deleted and drops out, and row 5
             // ("d") moves up to 4.
             EXPECT_EQ(state.active.hidden_line_rows, std::set<int>{4});
             // Block 3 stood on row 5 and follows "d" up to row 4.
             EXPECT_EQ(state.blocks.back().row, 4);
         }},
        {"delete a group's last child: the group goes too",
         [](ProjectState& s) { return delete_row(s, 3); },
         [](const ProjectState& state) {
             EXPECT_EQ(topics(state), (std::vector<std::string>{"G1", "a", "c", "d"}));
             // Deleting "b" also deletes the group row G2 above it, so the hidden rows 4 and 5
             // ("c", "d") each move up by two.
             EXPECT_EQ(state.active.hidden_line_rows, (std::set<int>{2, 3}));
             // The People board hid only row 3, the deleted child, so nothing is left hidden
             // there.
             EXPECT_EQ(state.people_view.hidden_line_rows, std::set<int>{});
             // Block 2 stood on the deleted row and goes with it, which leaves blocks 1 and 3.
             ASSERT_EQ(state.blocks.size(), 2u);
             EXPECT_EQ(state.blocks[1].id, 3);
             EXPECT_EQ(state.blocks[1].row, 3);
             EXPECT_TRUE(state.blocks[1].depends_on.empty()) << "its parent was removed";
         }},
        {"open a folded group", [](ProjectState& s) { return toggle_group_fold(s, 2, false); },
         [](const ProjectState& state) {
             EXPECT_FALSE(state.rows[2].folded);
             // Without the all flag only the clicked group changes, and G1 stays open.
             EXPECT_FALSE(state.rows[0].folded);
         }},
        {"fold every group like the open one",
         [](ProjectState& s) { return toggle_group_fold(s, 0, true); },
         [](const ProjectState& state) {
             // G1 is open when clicked with the all flag, so every group takes the opposite state,
             // folded, including G2, which was folded already.
             EXPECT_TRUE(state.rows[0].folded);
             EXPECT_TRUE(state.rows[2].folded);
         }},
    };
    for (const Case& c : cases) {
        // Every case starts from the fixture project only because the previous case's undo
        // restored it.
        SCOPED_TRACE(c.name);
        // Compared in serialized form, so undo has to give back everything the project file would
        // hold.
        const Json before = serialize_state(state_);
        const std::size_t undo_depth = lifecycle_.undo_stack().size();
        ASSERT_EQ(lifecycle_.apply_operation(c.operation), EditResult::applied());
        c.check(state_);
        EXPECT_EQ(lifecycle_.undo_stack().size(), undo_depth + 1);
        // ASSERT stops the loop here, since a failed undo would leave the next case running on a
        // changed state.
        ASSERT_TRUE(lifecycle_.undo_last_action());
        EXPECT_EQ(serialize_state(state_), before);
    }
}

// Refused or unchanged: the state stays exactly as it was and no undo step is left.
TEST_F(RowEdits, RefusedAndUnchangedLeaveNoTrace) {
    // Both groups are open after this, so no case below can pass just because a group was already
    // open. Its own undo step is why the loop measures the stack depth before each case.
    ASSERT_TRUE(lifecycle_
                    .apply_operation([](ProjectState& s) {
                        return toggle_group_fold(s, 2, false);  // both groups open now
                    })
                    .changed());
    struct Case {
        const char* name;
        ProjectLifecycle::Operation operation;
        EditResult expected;
    };
    const Case cases[] = {
        {"delete before the first row", [](ProjectState& s) { return delete_row(s, -1); },
         EditResult::refused(NO_SUCH_ROW_REASON)},
        {"delete past the last row", [](ProjectState& s) { return delete_row(s, 6); },
         EditResult::refused(NO_SUCH_ROW_REASON)},
        {"fold a row that is no group",
         [](ProjectState& s) { return toggle_group_fold(s, 1, false); },
         EditResult::refused(NOT_A_GROUP_REASON)},
        {"fold a missing row", [](ProjectState& s) { return toggle_group_fold(s, 9, true); },
         EditResult::refused(NO_SUCH_ROW_REASON)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A full copy, so equality checks every field and not only the rows.
        const ProjectState before = state_;
        const std::size_t undo_depth = lifecycle_.undo_stack().size();
        const int redraws = host_.redraws;
        // The refusal reason is part of the expected result, so a refusal for the wrong reason
        // fails the test.
        EXPECT_EQ(lifecycle_.apply_operation(c.operation), c.expected);
        EXPECT_EQ(state_, before);
        EXPECT_EQ(lifecycle_.undo_stack().size(), undo_depth);
        EXPECT_EQ(host_.redraws, redraws);
    }
}
