/*
 * Drives the topics board's editing through a real window with synthetic mouse and key events:
 * creating, selecting, moving and resizing blocks, marquees, deleting, copy and paste, the overlap
 * menu, the inline text editor, cursors and right clicks. It also checks the shatter pieces of the
 * delete animation as plain functions. Each fixture case calls open(), which writes a roadmap
 * file, loads it, draws the grid and scrolls back to the origin. The point helpers then turn row
 * and unit numbers into widget points from the current layout, so they give valid points only
 * after open(). Assertions read the in-memory state, the undo stack size and the file left by the
 * automatic write.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include <random>

#include "core/container/project_file.h"
#include "core/edit/block_edits.h"
#include "core/edit/edit_session.h"
#include "core/model/state_json.h"
#include "shell_fixture.h"
#include "test_support.h"
#include "ui/app/main_shortcuts.h"
#include "ui/board/board_grid.h"
#include "ui/boards/topics/topics_block_text_editor.h"
#include "ui/boards/topics/topics_board_view.h"
#include "ui/boards/topics/topics_interaction.h"
#include "ui/boards/topics/topics_shatter.h"
#include "ui/ribbon/filter_field.h"

using namespace vantrelle;
using namespace vantrelle::test;

namespace {

// Parses an ISO date such as "2026-01-07"; a string Qt cannot parse gives an invalid QDate.
QDate d(const char* iso) {
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// Builds a block with the given id, row, inclusive start and end dates and text, and a fixed
// colour; every other field keeps its default.
Block make_block(std::int64_t id, int row, const char* start, const char* end,
                 const char* text = "") {
    Block block;
    block.id = id;
    block.row = row;
    block.start = d(start);
    block.end = d(end);
    block.text = text;
    block.color = "#4a90d9";
    return block;
}

// A small roadmap in days mode from Monday 5 January 2026: six normal rows, a group row with one
// child, and
// three blocks whose units are easy to count (unit i is 5 January + i days).
//   block 1, row 0: units 2..4      block 2, row 1: units 7..11      block 3, row 2: units 15..17
class TopicsEditingTest : public ShellFixture {
protected:
    void SetUp() override { ShellFixture::SetUp(); }

    // Builds the project, lets `adjust` change it, writes it as JSON and opens it in a fresh
    // window. The ASSERT macros here return only from open(), not from the calling case, so a
    // failed load shows up as later failures.
    void open(EditionKind kind = EditionKind::Editor,
              const std::function<void(ProjectState&)>& adjust = {}) {
        // The project runs from 5 January to 29 March 2026, so unit i in days mode is 5 January
        // plus i days; the worked dates in the cases below come from this.
        ProjectState state = make_initial_state(d("2026-01-05"), d("2026-03-29"));
        // Rows 0 to 5 are normal; the group row lands at index 6 and its child at index 7, which
        // the group-row cases use.
        for (int i = 0; i < 6; ++i) {
            RoadmapRow row;
            row.topic = "Row " + std::to_string(i);
            state.rows.push_back(row);
        }
        RoadmapRow group;
        group.topic = "Group";
        group.is_group = true;
        group.group_id = 1;
        state.rows.push_back(group);
        RoadmapRow child;
        child.topic = "Child";
        child.group_id = 1;
        state.rows.push_back(child);
        // Group id 1 is taken by the group row, so the next group would get id 2.
        state.next_group_id = 2;
        state.blocks = {make_block(1, 0, "2026-01-07", "2026-01-09", "one"),
                        make_block(2, 1, "2026-01-12", "2026-01-16", "two"),
                        make_block(3, 2, "2026-01-20", "2026-01-22", "three")};
        // The next new block takes id 10, which is why created and pasted blocks are looked up as
        // block 10 and why ids of 10 or more mark pasted blocks.
        state.next_block_id = 10;
        // `adjust` runs after the default rows and blocks exist, so it can reach blocks by index
        // (blocks[0] is block 1, blocks[2] is block 3) and add team tags or dependencies.
        if (adjust) {
            adjust(state);
        }
        file = path(QStringLiteral("roadmap.json"));
        ASSERT_TRUE(write_file(file, QByteArray::fromStdString(serialize_state(state).dump())));
        window = make_window(kind);
        ASSERT_TRUE(window->load_project_from_path(file, true, false));
        window->resize(1280, 720);
        window->show();
        QApplication::processEvents();
        view()->draw_roadmap_grid();
        QTest::qWait(150);  // the start-up and load timers centre on today
        // Scrolling back to zero after the timers have fired keeps the low units and the first
        // rows inside the visible board, where the synthetic events can reach them.
        grid()->horizontal_scroll_bar()->setValue(0);
        grid()->vertical_scroll_bar()->setValue(0);
        QApplication::processEvents();
    }

    TopicsBoardView* view() const { return window->topics_view(); }
    TopicsInteraction& interaction() const { return view()->interaction(); }
    BoardGrid* grid() const { return window->board_grid(); }
    BoardCanvas* board() const { return grid()->canvas(BoardGrid::BOARD); }
    const TopicsLayout& layout() const { return view()->layout(); }
    // The number of recorded undo steps; the cases compare it to the count of finished edits, so a
    // whole gesture must add exactly one.
    std::size_t undo_steps() const { return window->lifecycle().undo_stack().size(); }

    // Returns a pointer into the live block list, or null for an unknown id. Any edit can change
    // that list, so look the block up again after each step instead of keeping the pointer.
    const Block* block(std::int64_t id) const {
        for (const Block& b : window->state().blocks) {
            if (b.id == id) {
                return &b;
            }
        }
        return nullptr;
    }
    std::set<std::int64_t> ids() const {
        std::set<std::int64_t> all;
        for (const Block& b : window->state().blocks) {
            all.insert(b.id);
        }
        return all;
    }

    // Finds the drawn record of a block in the current layout. When the block is not drawn it adds
    // a non-fatal failure and returns a static empty record, so the caller keeps running on
    // harmless geometry.
    const RenderedBlock& record(std::int64_t id) const {
        for (const RenderedBlock& r : layout().rendered_blocks) {
            if (r.block_id == id) {
                return r;
            }
        }
        ADD_FAILURE() << "block " << id << " is not drawn";
        static const RenderedBlock none;
        return none;
    }
    // Content coordinates minus the view's scroll offset give widget coordinates; toPoint rounds
    // to whole pixels.
    QPoint to_widget(QPointF content) const {
        return (content - QPointF(view()->scroll_x(), view()->scroll_y())).toPoint();
    }
    QPoint body_of(std::int64_t id) const { return to_widget(record(id).shape.body.center()); }
    // Two pixels inside the block's left end, at half its height, a point the cases expect to
    // start an edge resize; right_edge_of mirrors it at the right end.
    QPoint left_edge_of(std::int64_t id) const {
        const RenderedBlock& r = record(id);
        return to_widget(QPointF(r.x_start + 2, (r.y_start + r.y_end) / 2.0));
    }
    QPoint right_edge_of(std::int64_t id) const {
        const RenderedBlock& r = record(id);
        return to_widget(QPointF(r.x_end - 2, (r.y_start + r.y_end) / 2.0));
    }
    // Maps a row to its topic line through line_of_row, then takes the centre of that line and of
    // the unit's column. With a 30-pixel column, unit 5 would give x = 5 * 30 + 15 = 165 in
    // content space. at() throws for a row that has no line.
    QPoint cell(int row, int unit) const {
        const int line = layout().line_of_row.at(static_cast<std::size_t>(row));
        const TopicLine& topic_line = layout().lines.at(static_cast<std::size_t>(line));
        return to_widget(QPointF(unit * layout().column_width + layout().column_width / 2.0,
                                 (topic_line.y1 + topic_line.y2) / 2.0));
    }
    int W() const { return layout().column_width; }
    int L() const { return layout().line_height; }

    // Mouse events go straight to the board canvas, not to the window, so hit testing uses canvas
    // coordinates.
    void press(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mousePress(board(), Qt::LeftButton, modifiers, at);
    }
    void move(QPoint to) { QTest::mouseMove(board(), to); }
    void release(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseRelease(board(), Qt::LeftButton, modifiers, at);
    }
    void click(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        press(at, modifiers);
        release(at, modifiers);
    }
    // Press, a few motion steps on the way, release.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        press(from, modifiers);
        for (int step = 1; step <= 4; ++step) {
            move(from + (to - from) * step / 4);
        }
        release(to, modifiers);
    }
    // Keys go to the window, so the main shortcuts decide what reaches the board.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window.get(), key, modifiers);
    }

    // The project as the last automatic write left it on disk.
    Json saved() {
        window->lifecycle().wait_for_pending_write();
        ProjectFile reader(false);
        const std::optional<Json> data = reader.read_project_state(file);
        EXPECT_TRUE(data.has_value());
        return data.value_or(Json::object());
    }
    // Linear search of the saved "blocks" array by id; null when no entry has that id.
    static const Json* saved_block(const Json& data, std::int64_t id) {
        for (const Json& b : data["blocks"]) {
            if (b["id"].get<std::int64_t>() == id) {
                return &b;
            }
        }
        return nullptr;
    }

    // The overlap menu may only show after the event loop has run, so this polls up to 100 times
    // at 5 ms and returns null if no visible menu appears in that time.
    QMenu* wait_for_overlap_menu() {
        for (int i = 0; i < 100 && (interaction().overlap_menu() == nullptr ||
                                    !interaction().overlap_menu()->isVisible());
             ++i) {
            QTest::qWait(5);
        }
        QMenu* menu = interaction().overlap_menu();
        return menu != nullptr && menu->isVisible() ? menu : nullptr;
    }
    // Matches actions by their data string, not their shown text, so the lookup does not depend on
    // the interface language.
    static QAction* action_with_key(QMenu* menu, const char* key) {
        for (QAction* action : menu->actions()) {
            if (action->data().toString() == QLatin1String(key)) {
                return action;
            }
        }
        return nullptr;
    }

    QString file;
    std::unique_ptr<VantrelleApp> window;
};

}  // namespace

// ---- create ----

TEST_F(TopicsEditingTest, DraggingOverEmptyCellsCreatesOneBlockInOneUndoStep) {
    open();
    // Block 1 is selected first so that the click on an empty cell can be seen clearing the
    // selection.
    interaction().set_selected_blocks({1});
    const std::set<std::int64_t> before = ids();

    // A press and release without motion makes nothing, and clears the selection.
    click(cell(3, 5));
    EXPECT_EQ(ids(), before);
    EXPECT_TRUE(interaction().selected_blocks().empty());
    EXPECT_EQ(undo_steps(), 0u);

    // Two pixels are a shaking hand; three are a gesture.
    press(cell(3, 5));
    move(cell(3, 5) + QPoint(2, 2));
    EXPECT_EQ(ids(), before);
    // Below the threshold the gesture is only pending and no block exists yet.
    EXPECT_EQ(interaction().gesture_mode(), GestureMode::CreatePending);
    move(cell(3, 5) + QPoint(0, 3));
    // Three pixels start the create gesture at once: block 10 exists before the release, one unit
    // wide at unit 5 (5 + 5 = 10 January).
    EXPECT_EQ(interaction().gesture_mode(), GestureMode::Create);
    ASSERT_EQ(ids().size(), before.size() + 1);
    ASSERT_NE(block(10), nullptr);
    EXPECT_EQ(block(10)->start, d("2026-01-10"));
    EXPECT_EQ(block(10)->end, d("2026-01-10"));

    // It follows the pointer to either side of the anchor; vertical motion keeps the row.
    move(cell(3, 8) + QPoint(0, 3 * L()));
    EXPECT_EQ(block(10)->start, d("2026-01-10"));
    EXPECT_EQ(block(10)->end, d("2026-01-13"));
    EXPECT_EQ(block(10)->row, 3);
    // Moving left of the anchor flips the range: unit 2 (7 January) becomes the start and the
    // anchor unit 5 (10 January) becomes the end.
    move(cell(3, 2));
    release(cell(3, 2));
    EXPECT_EQ(block(10)->start, d("2026-01-07"));
    EXPECT_EQ(block(10)->end, d("2026-01-10"));
    EXPECT_EQ(interaction().gesture_mode(), GestureMode::None);
    // The whole gesture, with all its motion steps, is a single undo step and is already on disk.
    EXPECT_EQ(undo_steps(), 1u);
    ASSERT_NE(saved_block(saved(), 10), nullptr);

    window->undo_last_action();
    EXPECT_EQ(ids(), before);
}

TEST_F(TopicsEditingTest, NoBlockOnAGroupRowOrWhileTheDefaultTeamsAreHidden) {
    // Only the Web team is visible while new blocks default to the Apps team, so a block created
    // here would be hidden at once.
    open(EditionKind::Editor, [](ProjectState& state) {
        state.team_tags = {"Apps", "Web"};
        state.default_team_tags = {"Apps"};
        state.active.visible_team_tags = {"Web"};
        state.topic_view.visible_team_tags = {"Web"};
    });
    const std::set<std::int64_t> before = ids();
    // A drag over the group row makes no block and shows no message.
    drag(cell(6, 5), cell(6, 9));  // the group row
    EXPECT_EQ(ids(), before);
    EXPECT_TRUE(boxes(*window).boxes.empty());

    // On a normal row the same drag is refused with an information box that names the hidden
    // default team, and no step is recorded.
    drag(cell(4, 5), cell(4, 9));
    EXPECT_EQ(ids(), before);
    ASSERT_EQ(boxes(*window).boxes.size(), 1u);
    EXPECT_EQ(boxes(*window).boxes[0].kind, QStringLiteral("information"));
    EXPECT_EQ(boxes(*window).boxes[0].title, window->t("hidden_team_title"));
    EXPECT_TRUE(boxes(*window).boxes[0].text.contains(QStringLiteral("Apps")));
    EXPECT_EQ(undo_steps(), 0u);
}

// ---- select and move ----

TEST_F(TopicsEditingTest, ClicksSelectAndASelectionMovesTogether) {
    open();
    click(body_of(1));
    EXPECT_EQ(interaction().selected_blocks(), (std::set<std::int64_t>{1}));
    // Shift adds a block to the selection; a second Shift click on the same block removes it
    // again.
    click(body_of(2), Qt::ShiftModifier);
    EXPECT_EQ(interaction().selected_blocks(), (std::set<std::int64_t>{1, 2}));
    click(body_of(3), Qt::ShiftModifier);
    click(body_of(3), Qt::ShiftModifier);  // toggled off again
    EXPECT_EQ(interaction().selected_blocks(), (std::set<std::int64_t>{1, 2}));
    EXPECT_TRUE(record(1).selected);
    // A plain click on one of the selected blocks keeps the others.
    click(body_of(2));
    EXPECT_EQ(interaction().selected_blocks(), (std::set<std::int64_t>{1, 2}));
    EXPECT_EQ(undo_steps(), 0u);

    // Three units right, two rows down, the pressed block leading.
    drag(body_of(1), body_of(1) + QPoint(3 * W(), 2 * L()));
    EXPECT_EQ(block(1)->start, d("2026-01-10"));
    EXPECT_EQ(block(1)->end, d("2026-01-12"));
    EXPECT_EQ(block(1)->row, 2);
    EXPECT_EQ(block(2)->start, d("2026-01-15"));
    EXPECT_EQ(block(2)->end, d("2026-01-19"));
    EXPECT_EQ(block(2)->row, 3);
    EXPECT_EQ(block(3)->start, d("2026-01-20"));  // not selected: stays
    EXPECT_EQ(undo_steps(), 1u);
    // The file on disk already holds the moved rows.
    const Json file_now = saved();
    EXPECT_EQ((*saved_block(file_now, 2))["row"].get<int>(), 3);

    // One undo puts both moved blocks back.
    window->undo_last_action();
    EXPECT_EQ(block(1)->start, d("2026-01-07"));
    EXPECT_EQ(block(2)->row, 1);
}

TEST_F(TopicsEditingTest, AMoveThatEndsWhereItStartedChangesNothing) {
    open();
    // A block that does not fill its units: moving it would snap it to whole units.
    ASSERT_TRUE(window->lifecycle().apply_edit([](ProjectState& state) {
        state.display_mode = DisplayMode::Weeks;
        return true;
    }));
    // The history starts after the mode change, so the undo count and the unsaved flag below are
    // measured against the weeks-mode project.
    window->lifecycle().start_project_history();
    QApplication::processEvents();
    const Json before = serialize_state(window->state());
    const QPoint start = body_of(1);
    press(start);
    move(start + QPoint(layout().column_width, 0));  // a week later: the project changes
    EXPECT_NE(serialize_state(window->state()), before);
    // One pixel from the press point is still the pressed unit, so the block returns to its exact
    // dates. The state must serialize to the same bytes, with no undo step and nothing unsaved.
    move(start + QPoint(1, 0));  // back, one pixel off
    release(start + QPoint(1, 0));
    EXPECT_EQ(serialize_state(window->state()), before);
    EXPECT_EQ(block(1)->start, d("2026-01-07"));  // still three days, not a whole week
    EXPECT_EQ(undo_steps(), 0u);
    EXPECT_FALSE(window->has_unsaved_changes());
}

TEST_F(TopicsEditingTest, MovingOffTheRowsKeepsTheRowAndOverAGroupRowKeepsTheLastNormalRow) {
    open();
    press(body_of(3));
    // Above the rows the row under the pointer is unknown, so the block keeps row 2.
    move(body_of(3) + QPoint(W(), -3 * L()));  // up into the header region
    EXPECT_EQ(block(3)->row, 2);
    move(cell(5, 16));
    EXPECT_EQ(block(3)->row, 5);
    // Over the group row the block keeps the last normal row it passed, row 5.
    move(cell(6, 16));  // the group row below row 5
    EXPECT_EQ(block(3)->row, 5);
    release(cell(6, 16));
    EXPECT_EQ(block(3)->row, 5);
}

TEST_F(TopicsEditingTest, ADroppedBlockMovesToAFreePeopleLineUnderTheSameUndoStep) {
    // All three blocks belong to the Apps team and start with the same People assignment, so they
    // share one People line.
    open(EditionKind::Editor, [](ProjectState& state) {
        state.team_tags = {"Apps"};
        state.active.visible_team_tags = state.team_tags;
        state.topic_view.visible_team_tags = state.team_tags;
        for (Block& block : state.blocks) {
            block.team_tags = {"Apps"};
            block.people_assignments["Apps"] = PeopleAssignment{"Apps", std::nullopt, 0};
        }
    });
    // Block 3 moves under block 2's days on another row: no overlap on this board, but both on
    // the team's first unassigned People line.
    drag(body_of(3), cell(4, 9));
    EXPECT_EQ(block(3)->row, 4);
    EXPECT_EQ(interaction().overlap_menu(), nullptr);
    EXPECT_EQ(block(3)->people_assignments.at("Apps").line_index, 1);
    EXPECT_EQ(block(2)->people_assignments.at("Apps").line_index, 0);
    EXPECT_EQ(undo_steps(), 1u);
    // One undo restores both the row and the People line.
    window->undo_last_action();
    EXPECT_EQ(block(3)->row, 2);
    EXPECT_EQ(block(3)->people_assignments.at("Apps").line_index, 0);
}

// ---- resize ----

TEST_F(TopicsEditingTest, EdgesResizeAndTheBlockNeverInverts) {
    open();
    // Block 2 is selected so the case can show that resizing another block leaves the selection
    // alone.
    interaction().set_selected_blocks({2});
    // The right edge two units on moves block 1's end from unit 4 to unit 6 (11 January).
    drag(right_edge_of(1), right_edge_of(1) + QPoint(2 * W(), 0));
    EXPECT_EQ(block(1)->start, d("2026-01-07"));
    EXPECT_EQ(block(1)->end, d("2026-01-11"));
    EXPECT_EQ(interaction().selected_blocks(), (std::set<std::int64_t>{2}));  // unchanged
    EXPECT_EQ(undo_steps(), 1u);

    // The left edge dragged far past the right one leaves a one-day block.
    drag(left_edge_of(1), left_edge_of(1) + QPoint(10 * W(), 0));
    EXPECT_EQ(block(1)->start, d("2026-01-11"));
    EXPECT_EQ(block(1)->end, d("2026-01-11"));
    EXPECT_EQ(undo_steps(), 2u);
}

// ---- dependency lines around a gesture ----

TEST_F(TopicsEditingTest, DependencyLinesComeBackWhenAMoveOrAResizeEnds) {
    open(EditionKind::Editor, [](ProjectState& state) {
        DependencyEntry entry;
        entry.parent_id = 1;
        // blocks[2] is block 3, which now depends on block 1; its line is drawn once block 1 is
        // selected.
        state.blocks[2].depends_on.push_back(entry);
    });
    click(body_of(1));
    ASSERT_EQ(interaction().selected_blocks(), (std::set<std::int64_t>{1}));
    ASSERT_EQ(layout().dependencies.lines.size(), 1u);

    const QPoint start = body_of(1);
    press(start);
    move(start + QPoint(W(), 0));
    // While the block follows the pointer the dependency lines are left out of the layout.
    EXPECT_TRUE(layout().dependencies.lines.empty()) << "left out while the block follows";
    move(start + QPoint(2 * W(), 0));
    release(start + QPoint(2 * W(), 0));
    // Two units on moves the start from unit 2 to unit 4 (9 January), and the lines are drawn
    // again after the drop.
    EXPECT_EQ(block(1)->start, d("2026-01-09"));
    EXPECT_EQ(layout().dependencies.lines.size(), 1u) << "after the drop";

    // After the move block 1 ends on 11 January; one unit more on the right edge gives 12 January.
    drag(right_edge_of(1), right_edge_of(1) + QPoint(W(), 0));
    EXPECT_EQ(block(1)->end, d("2026-01-12"));
    EXPECT_EQ(layout().dependencies.lines.size(), 1u) << "after an edge resize";

    // A press and release on the selected block without motion keeps them too.
    click(body_of(1));
    EXPECT_EQ(layout().dependencies.lines.size(), 1u);
}

// Blocks 1 and 2 each start after the other ends (a loop of From End entries, as a file can hold
// it): a drag of block 1 cannot settle the rules. The dates stay, the new row stays, and the
// release says why, once.
TEST_F(TopicsEditingTest, ADragWhoseRulesCannotSettleSaysSoAtTheRelease) {
    open(EditionKind::Editor, [](ProjectState& state) {
        // blocks[0] is block 1 and blocks[1] is block 2: each gets a From End entry on the other,
        // which forms the loop.
        DependencyEntry on_two;
        on_two.parent_id = 2;
        on_two.type = DependenceType::FromEnd;
        state.blocks[0].depends_on.push_back(on_two);
        DependencyEntry on_one;
        on_one.parent_id = 1;
        on_one.type = DependenceType::FromEnd;
        state.blocks[1].depends_on.push_back(on_one);
    });
    RecordingMessageBoxes& shown = boxes(*window);
    const QDate start = block(1)->start;
    // The row change is kept while the start date stays; one message box explains it and the drag
    // still records one undo step.
    drag(body_of(1), cell(3, 5));
    EXPECT_EQ(block(1)->row, 3);
    EXPECT_EQ(block(1)->start, start);
    ASSERT_EQ(shown.boxes.size(), 1u);
    EXPECT_EQ(shown.boxes[0].text, window->t("dependence_rules_unsatisfied"));
    EXPECT_EQ(undo_steps(), 1u);
}

// ---- marquee ----

TEST_F(TopicsEditingTest, ControlDragDrawsAMarqueeThatOnlyAdds) {
    open();
    // Block 3 is selected first; the marquee adds to it and never removes it.
    interaction().set_selected_blocks({3});
    const QPoint from = cell(0, 0);
    const QPoint to = cell(1, 8);  // over block 2's first unit: touching counts
    press(from, Qt::ControlModifier);
    // The cross cursor shows from the Control press, before any motion.
    EXPECT_EQ(board()->cursor().shape(), Qt::CrossCursor);
    // Two pixels of motion are below the threshold, so no marquee is drawn yet.
    move(from + QPoint(2, 0));
    EXPECT_FALSE(interaction().marquee_rect().has_value());
    move(to);
    ASSERT_TRUE(interaction().marquee_rect().has_value());
    // Drawn dashed in its color over the board.
    const QImage picture = board()->grab().toImage();
    const QRect marquee = interaction().marquee_rect()->toRect();
    int marquee_pixels = 0;  // columns of the top edge where the dashes show
    // For each column inside the top edge, any of five pixels around the edge line in the marquee
    // colour counts. More than a third of the width but less than all of it shows a dashed line,
    // not a solid one or none at all.
    for (int x = marquee.left() + 1; x < marquee.right(); ++x) {
        bool dash = false;
        for (int y = marquee.top() - 2; y <= marquee.top() + 2; ++y) {
            dash = dash || picture.pixelColor(x, y).rgb() == QColor("#32aaff").rgb();
        }
        marquee_pixels += dash;
    }
    EXPECT_GT(marquee_pixels, marquee.width() / 3);
    EXPECT_LT(marquee_pixels, marquee.width());  // gaps between the dashes
    // The release removes the marquee and keeps block 3 together with the blocks it touched,
    // without an undo step.
    release(to, Qt::ControlModifier);
    EXPECT_FALSE(interaction().marquee_rect().has_value());
    EXPECT_EQ(interaction().selected_blocks(), (std::set<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(undo_steps(), 0u);

    // A Control click without motion toggles the block under it.
    click(body_of(2), Qt::ControlModifier);
    EXPECT_EQ(interaction().selected_blocks(), (std::set<std::int64_t>{1, 3}));
}

TEST_F(TopicsEditingTest, TheReaderSelectsAndDrawsMarqueesButChangesNothing) {
    // The reader edition opens the same project; every gesture below must leave the state byte for
    // byte as it was.
    open(EditionKind::Reader);
    const Json before = serialize_state(window->state());

    drag(body_of(1), body_of(1) + QPoint(3 * W(), L()));  // a plain drag selects only
    EXPECT_EQ(interaction().selected_blocks(), (std::set<std::int64_t>{1}));
    drag(right_edge_of(2), right_edge_of(2) + QPoint(3 * W(), 0));
    EXPECT_EQ(interaction().selected_blocks(), (std::set<std::int64_t>{2}));
    // A drag over empty cells creates nothing in the reader and only clears the selection.
    drag(cell(4, 3), cell(4, 9));  // no new block
    EXPECT_TRUE(interaction().selected_blocks().empty());
    // The marquee over rows 0 to 2 and units 0 to 16 takes in all three blocks.
    drag(cell(0, 0), cell(2, 16), Qt::ControlModifier);
    EXPECT_EQ(interaction().selected_blocks(), (std::set<std::int64_t>{1, 2, 3}));

    key(Qt::Key_Delete);
    key(Qt::Key_C, Qt::ControlModifier);
    // The pointer hook replaces the real pointer position, so the paste has a target on the board.
    interaction().set_pointer_position([this] { return std::optional(cell(4, 20)); });
    key(Qt::Key_V, Qt::ControlModifier);
    QTest::mouseDClick(board(), Qt::LeftButton, Qt::NoModifier, body_of(1));
    release(body_of(1));
    EXPECT_FALSE(interaction().is_block_text_editor_open());
    EXPECT_EQ(serialize_state(window->state()), before);
    EXPECT_EQ(undo_steps(), 0u);
}

// ---- overlaps ----

TEST_F(TopicsEditingTest, DroppingOnAnotherBlockAsksAndReplaceCutsItUnderTheSameUndoStep) {
    open();
    // Block 3 (3 days) dropped on row 1 over the middle of block 2 (units 7..11).
    drag(body_of(3), cell(1, 9));
    EXPECT_EQ(block(3)->row, 1);
    EXPECT_EQ(block(3)->start, d("2026-01-13"));
    QPointer<QMenu> menu = wait_for_overlap_menu();
    ASSERT_NE(menu, nullptr);
    // The dropped block is listed as waiting for an answer while the menu is open.
    EXPECT_EQ(window->block_edit_context().pending_overlap, (std::vector<std::int64_t>{3}));
    EXPECT_TRUE(menu->styleSheet().contains(QStringLiteral("#303030")));
    ASSERT_NE(action_with_key(menu, "replace_block"), nullptr);
    QAction* shift = action_with_key(menu, "shift_block");
    ASSERT_NE(shift, nullptr);
    ASSERT_NE(shift->menu(), nullptr);
    EXPECT_NE(action_with_key(shift->menu(), "shift_left"), nullptr);
    EXPECT_NE(action_with_key(shift->menu(), "shift_right"), nullptr);
    // The drop itself is already one undo step before any answer.
    EXPECT_EQ(undo_steps(), 1u);

    // The replace action is chosen from the keyboard, as a user would pick it.
    menu->setActiveAction(action_with_key(menu, "replace_block"));
    QTest::keyClick(menu, Qt::Key_Return);
    QTest::qWait(10);
    EXPECT_TRUE(menu.isNull() || !menu->isVisible());
    EXPECT_TRUE(window->block_edit_context().pending_overlap.empty());
    // Block 2 keeps its id for the piece before, a new block holds the piece after.
    EXPECT_EQ(block(2)->start, d("2026-01-12"));
    EXPECT_EQ(block(2)->end, d("2026-01-12"));
    ASSERT_EQ(ids().size(), 4u);
    EXPECT_EQ(interaction().selected_blocks(), (std::set<std::int64_t>{3}));
    EXPECT_EQ(undo_steps(), 1u);  // the answer shares the drag's step
    EXPECT_EQ(saved()["blocks"].size(), 4u);

    // One undo reverses both the cut and the drop.
    window->undo_last_action();
    EXPECT_EQ(block(3)->row, 2);
    EXPECT_EQ(block(2)->end, d("2026-01-16"));
    EXPECT_EQ(ids().size(), 3u);
}

TEST_F(TopicsEditingTest, ClosingTheOverlapMenuKeepsTheBlocksAsDroppedAndSaved) {
    open();
    drag(body_of(3), cell(1, 9));
    QPointer<QMenu> menu = wait_for_overlap_menu();
    ASSERT_NE(menu, nullptr);
    // Escape closes the menu with no answer: the dropped block stays over block 2, and the
    // automatic write has already saved it.
    QTest::keyClick(menu, Qt::Key_Escape);
    QTest::qWait(20);
    EXPECT_TRUE(menu.isNull() || !menu->isVisible());
    EXPECT_TRUE(window->block_edit_context().pending_overlap.empty());
    EXPECT_EQ(block(3)->row, 1);
    EXPECT_EQ(block(2)->end, d("2026-01-16"));
    EXPECT_FALSE(window->has_unsaved_changes());
    EXPECT_EQ((*saved_block(saved(), 3))["row"].get<int>(), 1);
}

TEST_F(TopicsEditingTest, ShiftRightPushesTheOverlappedBlocksAlong) {
    open();
    drag(body_of(3), cell(1, 9));
    QPointer<QMenu> menu = wait_for_overlap_menu();
    ASSERT_NE(menu, nullptr);
    // The shift submenu hangs off the "shift_block" action; "shift_right" is one of its actions.
    QAction* right = action_with_key(action_with_key(menu, "shift_block")->menu(), "shift_right");
    right->trigger();
    QTest::qWait(10);
    EXPECT_TRUE(menu.isNull() || !menu->isVisible());
    EXPECT_TRUE(window->block_edit_context().pending_overlap.empty());
    // Block 3 ends on 15 January, so block 2 starts on 16 January and keeps its five days.
    EXPECT_EQ(block(2)->start, d("2026-01-16"));  // the day after block 3 ends
    EXPECT_EQ(block(2)->end, d("2026-01-20"));
    EXPECT_EQ(undo_steps(), 1u);
}

// ---- delete ----

TEST_F(TopicsEditingTest, DeleteRemovesTheSelectionWithAShortAnimation) {
    open();
    // The seed is set before any delete, so the pieces of this run are the same each time.
    interaction().seed_delete_animation(7);
    key(Qt::Key_Delete);  // nothing selected
    EXPECT_EQ(ids().size(), 3u);
    EXPECT_EQ(undo_steps(), 0u);

    click(body_of(1));
    click(body_of(2), Qt::ShiftModifier);
    key(Qt::Key_Delete);
    EXPECT_EQ(ids(), (std::set<std::int64_t>{3}));
    EXPECT_TRUE(interaction().selected_blocks().empty());
    EXPECT_EQ(undo_steps(), 1u);
    EXPECT_TRUE(interaction().is_delete_animation_running());
    // The delete animation is still running right after the key, while the blocks are already gone
    // from the state and from the file.
    EXPECT_GE(interaction().delete_pieces().size(), 6u);  // at least three pieces per block
    EXPECT_EQ(saved()["blocks"].size(), 1u);
    // The cases poll for up to about a second for the animation to end and its pieces to be
    // cleared.
    for (int i = 0; i < 200 && interaction().is_delete_animation_running(); ++i) {
        QTest::qWait(5);
    }
    EXPECT_FALSE(interaction().is_delete_animation_running());
    EXPECT_TRUE(interaction().delete_pieces().empty());

    // Undo brings back both deleted blocks.
    window->undo_last_action();
    EXPECT_EQ(ids().size(), 3u);
}

// Undo gives back the blocks an edit acted on as the selection, whatever is selected when the
// undo comes; an edit made with nothing selected leaves the selection alone.
TEST_F(TopicsEditingTest, UndoGivesBackTheSelectionOfTheEdit) {
    open();
    click(body_of(1));
    click(body_of(2), Qt::ShiftModifier);
    key(Qt::Key_Delete);
    ASSERT_EQ(ids(), (std::set<std::int64_t>{3}));
    click(body_of(3));
    // Two units right moves block 3 from 20 to 22 January.
    drag(body_of(3), body_of(3) + QPoint(2 * W(), 0));
    ASSERT_EQ(block(3)->start, d("2026-01-22"));
    // Unit 30 on row 4 holds no block, so the click clears the selection before the undos.
    click(cell(4, 30));  // an empty cell: nothing selected
    ASSERT_TRUE(interaction().selected_blocks().empty());

    // Undoing the move selects block 3 again, although nothing was selected.
    window->undo_last_action();
    EXPECT_EQ(block(3)->start, d("2026-01-20"));
    EXPECT_EQ(interaction().selected_blocks(), (std::set<std::int64_t>{3}));
    EXPECT_TRUE(record(3).selected) << "the board drew the selection it got back";

    // Undoing the delete selects blocks 1 and 2, the blocks that edit acted on.
    window->undo_last_action();
    EXPECT_EQ(ids().size(), 3u);
    EXPECT_EQ(interaction().selected_blocks(), (std::set<std::int64_t>{1, 2}));

    // This edit is made with nothing selected, so its undo keeps block 2, the selection present
    // when the undo comes.
    interaction().set_selected_blocks({});
    ASSERT_TRUE(window->lifecycle().apply_edit([](ProjectState& state) {
        state.rows[0].topic = "renamed";
        return true;
    }));
    interaction().set_selected_blocks({2});
    window->undo_last_action();
    EXPECT_EQ(interaction().selected_blocks(), (std::set<std::int64_t>{2}));
}

// The window runs the project document that `vantrelle-cli edit` runs: the same file, the same
// operation and its undo leave the same state in both.
TEST_F(TopicsEditingTest, TheWindowAndTheEditSessionRunOneDocument) {
    open();
    // The window's state, lifecycle and edit context are the same objects its document holds, not
    // copies.
    EXPECT_EQ(&window->document().state(), &window->state());
    EXPECT_EQ(&window->document().lifecycle(), &window->lifecycle());
    EXPECT_EQ(&window->document().edit_context(), &window->block_edit_context());

    // A separate session opens the same file; it must start from the same serialized state as the
    // window.
    EditSession session(true, window->today());
    std::string error;
    ASSERT_TRUE(session.open(file, error)) << error;
    EXPECT_EQ(serialize_state(session.state()), serialize_state(window->state()));
    // The same delete is applied to both sides, then undone on both, and the two states are
    // compared after each step.
    const auto operation = [](ProjectState& state) { return delete_blocks(state, {2}); };
    ASSERT_TRUE(session.document().apply_operation(operation).changed());
    ASSERT_TRUE(window->document().apply_operation(operation).changed());
    EXPECT_EQ(serialize_state(session.state()), serialize_state(window->state()));
    ASSERT_TRUE(session.document().undo_last_action());
    ASSERT_TRUE(window->document().undo_last_action());
    EXPECT_EQ(serialize_state(session.state()), serialize_state(window->state()));
}

TEST_F(TopicsEditingTest, BlockKeysAreLeftToTextFields) {
    open();
    interaction().set_selected_blocks({1});
    // With the filter field focused, Delete and Ctrl+C go to the field: no block is deleted and
    // nothing is copied.
    window->filter_field()->setFocus();
    QTest::keyClick(window->filter_field(), Qt::Key_Delete);
    QTest::keyClick(window->filter_field(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ids().size(), 3u);
    EXPECT_TRUE(window->block_edit_context().copy_buffer.empty());
    EXPECT_TRUE(MainShortcuts::is_text_input(window->filter_field()));
    EXPECT_FALSE(MainShortcuts::is_text_input(board()));
}

// ---- copy and paste ----

TEST_F(TopicsEditingTest, CopyAndPasteAtThePointerKeepTheLayout) {
    open();
    click(body_of(1));
    click(body_of(2), Qt::ShiftModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    // Copying fills the buffer with one item per selected block and records no undo step.
    ASSERT_EQ(window->block_edit_context().copy_buffer.items.size(), 2u);
    EXPECT_EQ(undo_steps(), 0u);

    // With the pointer off the canvas nothing is pasted.
    interaction().set_pointer_position([] { return std::optional<QPoint>(); });
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ids().size(), 3u);

    // The upper-left block lands under the pointer, the other keeps its distance.
    interaction().set_pointer_position([this] { return std::optional(cell(3, 30)); });
    key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);  // either letter case
    ASSERT_EQ(ids().size(), 5u);
    std::vector<const Block*> pasted;
    for (const Block& b : window->state().blocks) {
        // Pasted blocks take ids from 10 up, so an id of 10 or more marks a copy.
        if (b.id >= 10) {
            pasted.push_back(&b);
        }
    }
    ASSERT_EQ(pasted.size(), 2u);
    EXPECT_EQ(pasted[0]->row, 3);
    EXPECT_EQ(pasted[0]->start, d("2026-02-04"));
    EXPECT_EQ(pasted[0]->end, d("2026-02-06"));
    EXPECT_EQ(pasted[0]->text, "one");
    EXPECT_EQ(pasted[1]->row, 4);
    EXPECT_EQ(pasted[1]->start, d("2026-02-09"));
    EXPECT_EQ(interaction().selected_blocks(),
              (std::set<std::int64_t>{pasted[0]->id, pasted[1]->id}));
    EXPECT_EQ(undo_steps(), 1u);
    EXPECT_EQ(saved()["blocks"].size(), 5u);
}

TEST_F(TopicsEditingTest, PasteFollowsTheRealPointer) {
    open();
    click(body_of(3));
    key(Qt::Key_C, Qt::ControlModifier);
    // No pointer hook is set here, so the paste reads the real cursor. Forty pixels left of the
    // board is off the canvas, so nothing is pasted.
    QCursor::setPos(board()->mapToGlobal(QPoint(-40, cell(4, 0).y())));  // left of the board
    QApplication::processEvents();
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ids().size(), 3u);
    // Unit 25 on row 4 is 30 January, where the copy of block 3 starts.
    QCursor::setPos(board()->mapToGlobal(cell(4, 25)));
    QApplication::processEvents();
    key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_NE(block(10), nullptr);
    EXPECT_EQ(block(10)->row, 4);
    EXPECT_EQ(block(10)->start, d("2026-01-30"));
}

TEST_F(TopicsEditingTest, ABoardSwitchEndsTheGestureAndTheSelection) {
    open();
    click(body_of(1));
    const QPoint from = body_of(2);
    press(from);
    // Block 2 follows the pointer two units on, to 14 January, before the board switch.
    move(from + QPoint(2 * W(), 0));
    // Switching boards in the middle of the gesture ends it and clears the selection. The block
    // stays where it was moved, the file already has it, and no drag is left recorded.
    window->set_board_mode(BoardMode::People);
    EXPECT_EQ(interaction().gesture_mode(), GestureMode::None);
    EXPECT_TRUE(interaction().selected_blocks().empty());
    EXPECT_FALSE(window->lifecycle().drag_recorded());  // the moved block is kept and saved
    EXPECT_EQ((*saved_block(saved(), 2))["start"].get<std::string>(), "2026-01-14");
    // The release arrives after the gesture has ended and changes nothing.
    release(from + QPoint(2 * W(), 0));  // reaches no board gesture any more
    window->set_board_mode(BoardMode::Topics);
    EXPECT_EQ(block(2)->start, d("2026-01-14"));
}

TEST_F(TopicsEditingTest, APasteOverBlocksAsksAboutTheOverlap) {
    open();
    click(body_of(1));
    key(Qt::Key_C, Qt::ControlModifier);
    // The copy of block 1 (three days) lands on row 1 from unit 8, over block 2, so the paste asks
    // about the overlap like a drop does.
    interaction().set_pointer_position([this] { return std::optional(cell(1, 8)); });
    key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(ids().size(), 4u);
    QPointer<QMenu> menu = wait_for_overlap_menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(window->block_edit_context().pending_overlap, (std::vector<std::int64_t>{10}));
    QTest::keyClick(menu, Qt::Key_Escape);
    QTest::qWait(20);
    EXPECT_TRUE(window->block_edit_context().pending_overlap.empty());
}

TEST_F(TopicsEditingTest, TheCopyBufferSurvivesOpeningAProjectButNotANewOne) {
    open();
    click(body_of(3));
    key(Qt::Key_C, Qt::ControlModifier);
    ASSERT_FALSE(window->block_edit_context().copy_buffer.empty());
    // Loading a project keeps the copy buffer; starting a new project empties it.
    ASSERT_TRUE(window->load_project_from_path(file, true, false));
    EXPECT_FALSE(window->block_edit_context().copy_buffer.empty());
    window->reset_to_new_project();
    EXPECT_TRUE(window->block_edit_context().copy_buffer.empty());
}

// ---- the inline text editor ----

TEST_F(TopicsEditingTest, DoubleClickEditsTheTextReturnCommitsEscapeCancels) {
    open();
    // The window must be active for the editor to get focus and for typed keys to reach it.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Block 2 is selected before the double click.
    interaction().set_selected_blocks({2});
    QTest::mouseDClick(board(), Qt::LeftButton, Qt::NoModifier, body_of(2));
    release(body_of(2));
    ASSERT_TRUE(interaction().is_block_text_editor_open());
    TopicsBlockTextEditor* editor = interaction().block_text_editor();
    EXPECT_EQ(editor->block_id(), 2);
    EXPECT_EQ(editor->text(), QStringLiteral("two"));
    EXPECT_EQ(editor->selectedText(), QStringLiteral("two"));
    // The editor is the block's body width less 8 pixels, but never narrower than 80, and its
    // height is the line height less 8.
    EXPECT_EQ(editor->width(), std::max(80, int(record(2).shape.body.width()) - 8));
    EXPECT_EQ(editor->height(), L() - 8);
    EXPECT_TRUE(editor->geometry().contains(body_of(2)));
    EXPECT_TRUE(window->is_block_text_editor_open());
    EXPECT_EQ(block(2)->start, d("2026-01-12"));  // the double click moved nothing

    // The text opens fully selected, so typing replaces it. The leading and trailing spaces
    // survive the commit.
    QTest::keyClicks(editor, QStringLiteral("  deux "));
    // Delete goes to the window, but while the editor is open it deletes no block.
    key(Qt::Key_Delete);  // deletes no block while the editor is open
    EXPECT_NE(block(2), nullptr);
    // Return commits the text as one undo step, writes it to disk and gives focus back to the
    // board.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(interaction().is_block_text_editor_open());
    EXPECT_EQ(block(2)->text, "  deux ");
    EXPECT_EQ(undo_steps(), 1u);
    EXPECT_EQ((*saved_block(saved(), 2))["text"].get<std::string>(), "  deux ");
    // The focus goes back to the board, not on to a text field where the block keys stop.
    EXPECT_EQ(QApplication::focusWidget(), board());

    QTest::mouseDClick(board(), Qt::LeftButton, Qt::NoModifier, body_of(1));
    release(body_of(1));
    ASSERT_TRUE(interaction().is_block_text_editor_open());
    QTest::keyClicks(interaction().block_text_editor(), QStringLiteral("gone"));
    // Escape drops the typed text and records no step.
    QTest::keyClick(interaction().block_text_editor(), Qt::Key_Escape);
    EXPECT_FALSE(interaction().is_block_text_editor_open());
    EXPECT_EQ(block(1)->text, "one");
    EXPECT_EQ(undo_steps(), 1u);
}

TEST_F(TopicsEditingTest, TheEditorCommitsOnAnOutsidePressARightClickAndClosing) {
    open();
    // Opens the editor from code and sets its text. The ASSERT inside the lambda returns only from
    // the lambda.
    const auto edit = [this](std::int64_t id, const QString& text) {
        ASSERT_TRUE(interaction().open_block_text_editor(id));
        interaction().block_text_editor()->setText(text);
    };
    edit(1, QStringLiteral("pressed away"));
    // A press elsewhere on the board commits the open text.
    click(cell(5, 40));
    EXPECT_FALSE(interaction().is_block_text_editor_open());
    EXPECT_EQ(block(1)->text, "pressed away");

    edit(2, QStringLiteral("right click"));
    QTest::mouseClick(board(), Qt::RightButton, Qt::NoModifier, cell(5, 40));
    EXPECT_FALSE(interaction().is_block_text_editor_open());
    EXPECT_EQ(block(2)->text, "right click");

    edit(3, QStringLiteral("line height"));
    // Changing the line height also commits the text.
    window->change_line_height(4);
    EXPECT_EQ(block(3)->text, "line height");

    // Undo waits while the editor is open.
    edit(1, QStringLiteral("closing"));
    const std::size_t steps = undo_steps();
    // Undo is ignored while the editor is open; closing the window then commits the text.
    window->undo_last_action();
    EXPECT_EQ(undo_steps(), steps);
    window->close();
    EXPECT_EQ(block(1)->text, "closing");
}

TEST_F(TopicsEditingTest, TheEditorWritesToTheBlockItOpenedOnEvenAfterTheListChanged) {
    open();
    ASSERT_TRUE(interaction().open_block_text_editor(3));
    interaction().block_text_editor()->setText(QStringLiteral("still three"));
    // Something else removes a block before block 3 while the editor is open.
    window->lifecycle().apply_operation(
        [](ProjectState& state) { return delete_blocks(state, {1}); });
    interaction().close_block_text_editor(true);
    EXPECT_EQ(block(3)->text, "still three");
    EXPECT_EQ(block(2)->text, "two");

    // A block deleted under the editor takes the text with it.
    ASSERT_TRUE(interaction().open_block_text_editor(2));
    interaction().block_text_editor()->setText(QStringLiteral("nowhere"));
    // With block 2 gone, the commit finds no block and leaves the state unchanged.
    window->lifecycle().apply_operation(
        [](ProjectState& state) { return delete_blocks(state, {2}); });
    const Json before = serialize_state(window->state());
    interaction().close_block_text_editor(true);
    EXPECT_EQ(serialize_state(window->state()), before);
}

// ---- cursor and right click ----

TEST_F(TopicsEditingTest, TheCursorSaysWhatAPressWouldDo) {
    open();
    struct Case {
        const char* name;
        QPoint at;
        Qt::CursorShape shape;
    };
    const Case cases[] = {
        {"edge", right_edge_of(2), Qt::SizeHorCursor},
        {"body", body_of(2), Qt::SizeAllCursor},
        {"empty cell", cell(4, 4), Qt::ArrowCursor},
        {"left edge", left_edge_of(1), Qt::SizeHorCursor},
    };
    // Each point updates the canvas cursor on its own: an edge shows the horizontal resize cursor,
    // a body the move cursor, an empty cell the arrow.
    for (const Case& c : cases) {
        interaction().update_canvas_cursor(c.at);
        EXPECT_EQ(board()->cursor().shape(), c.shape) << c.name;
    }
}

TEST_F(TopicsEditingTest, ARightClickSelectsTheBlockAndAsksForItsMenu) {
    open();
    std::vector<std::int64_t> menus;
    int empty_menus = 0;
    BlockEditingHost host;
    host.context = [this]() -> BlockEditContext& { return window->block_edit_context(); };
    host.open_block_menu = [&](std::int64_t id, QPoint) { menus.push_back(id); };
    host.open_empty_cell_menu = [&](const BoardHit&, QPoint) { ++empty_menus; };
    interaction().set_editing_host(host);
    interaction().set_selected_blocks({1, 2});
    // A right click on a block that is already selected keeps the whole selection.
    QTest::mouseClick(board(), Qt::RightButton, Qt::NoModifier, body_of(2));
    EXPECT_EQ(interaction().selected_blocks(), (std::set<std::int64_t>{1, 2}));
    // On a block that is not selected, the right click replaces the selection with that block;
    // each block click asks for its menu.
    QTest::mouseClick(board(), Qt::RightButton, Qt::NoModifier, body_of(3));
    EXPECT_EQ(interaction().selected_blocks(), (std::set<std::int64_t>{3}));
    EXPECT_EQ(menus, (std::vector<std::int64_t>{2, 3}));
    // A right click on an empty cell asks for the empty-cell menu instead.
    QTest::mouseClick(board(), Qt::RightButton, Qt::NoModifier, cell(4, 4));
    EXPECT_EQ(empty_menus, 1);
}

TEST_F(TopicsEditingTest, TheDependencePickerTakesThePressFirst) {
    open();
    int taken = 0;
    // The interceptor sees the press before the board does; returning true for a block hit
    // consumes the press.
    interaction().set_press_interceptor([&](const BoardHit& hit, QMouseEvent&) {
        ++taken;
        return hit.kind == BoardHitKind::Block;
    });
    // Only the press reaches the interceptor, once. The consumed press starts no move and no
    // selection, so block 1 keeps its start date.
    drag(body_of(1), body_of(1) + QPoint(3 * W(), 0));
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(block(1)->start, d("2026-01-07"));
    EXPECT_TRUE(interaction().selected_blocks().empty());
}

// ---- the shatter pieces ----

TEST(TopicsShatter, PiecesFollowTheBlockSizes) {
    struct Case {
        double width;
        double height;
        std::size_t pieces;
    };
    // The body is the drawn area; 3 to 7 pieces, one more per 34 pixels.
    const Case cases[] = {
        {9, 20, 0}, {10, 5, 0}, {10, 6, 3}, {67, 20, 3}, {68, 20, 4}, {170, 20, 7}, {1000, 20, 7},
    };
    std::mt19937 random(1);
    for (const Case& c : cases) {
        RenderedBlock record;
        record.block_id = 5;
        record.shape.body = QRectF(100, 50, c.width, c.height);
        record.shape.fill = "#123456";
        // Each piece keeps the block's fill. Its fall stays between 8 and 18 pixels, its sideways
        // drift and wobble within 5 and 3, and its corners within 5 pixels of the body
        // horizontally.
        const auto pieces = build_deleted_block_pieces({record}, {5}, random);
        ASSERT_EQ(pieces.size(), c.pieces) << c.width << "x" << c.height;
        for (const ShatterPiece& piece : pieces) {
            EXPECT_EQ(piece.fill, "#123456");
            EXPECT_GE(std::abs(piece.dy), 8);
            EXPECT_LE(std::abs(piece.dy), 18);
            EXPECT_LE(std::abs(piece.dx), 5);
            EXPECT_LE(std::abs(piece.wobble), 3);
            for (const QPointF& corner : piece.corners) {
                EXPECT_GE(corner.x(), 100 - 5);
                EXPECT_LE(corner.x(), 100 + c.width + 5);
            }
            // Whole at the start, moved by its full drift and fall at the end.
            EXPECT_EQ(piece_at_step(piece, 0), piece.corners);
            const auto last = piece_at_step(piece, DELETE_ANIMATION_STEPS);
            EXPECT_NEAR(last[0].y() - piece.corners[0].y(), piece.dy, 1e-9);
            EXPECT_NEAR(last[3].x() - piece.corners[3].x(), piece.dx, 1e-9);
        }
        // Neighbouring pieces fall in opposite directions.
        for (std::size_t i = 1; i < pieces.size(); ++i) {
            EXPECT_LT(pieces[i].dy * pieces[i - 1].dy, 0);
        }
    }
}

TEST(TopicsShatter, AtMostTwelveBlocksEachOnceAndSmallOnesCount) {
    std::vector<RenderedBlock> records;
    std::set<std::int64_t> selected;
    // Twenty blocks with ids 0 to 19, one per 40 pixels down. All but block 19 are selected, block
    // 0 is too small for pieces, and block 1 appears twice in the list.
    for (int i = 0; i < 20; ++i) {
        RenderedBlock record;
        record.block_id = i;
        // Block 0 is too small for pieces; block 1 is drawn twice.
        record.shape.body = QRectF(0, i * 40, i == 0 ? 5 : 40, 20);
        records.push_back(record);
        selected.insert(i);
    }
    records.insert(records.begin() + 2, records[1]);
    selected.erase(19);
    std::mt19937 random(3);
    const auto pieces = build_deleted_block_pieces(records, selected, random);
    // Blocks 1 to 11 (eleven blocks, three pieces each): block 0 counted, block 1 once.
    EXPECT_EQ(pieces.size(), 33u);
    double lowest = 0;
    for (const ShatterPiece& piece : pieces) {
        lowest = std::max(lowest, piece.corners[0].y());
    }
    // The lowest piece top is at 11 * 40 = 440, block 11's top, so block 12 and later blocks get
    // no pieces.
    EXPECT_EQ(lowest, 11 * 40);  // block 11 is the twelfth, block 12 is left whole
}

TEST(TopicsShatter, StippleFadesByProgress) {
    struct Case {
        double progress;
        ShatterStipple stipple;
    };
    // The cases put the steps at progress 0.18 for Gray75, 0.38 for Gray50, 0.58 for Gray25 and
    // 0.78 for Gray12; below 0.18 there is no stipple, and the last step holds through progress 1.
    const Case cases[] = {{0, ShatterStipple::None},      {0.17, ShatterStipple::None},
                          {0.18, ShatterStipple::Gray75}, {0.38, ShatterStipple::Gray50},
                          {0.58, ShatterStipple::Gray25}, {0.77, ShatterStipple::Gray25},
                          {0.78, ShatterStipple::Gray12}, {1, ShatterStipple::Gray12}};
    for (const Case& c : cases) {
        EXPECT_EQ(get_delete_piece_stipple(c.progress), c.stipple) << c.progress;
    }
}
