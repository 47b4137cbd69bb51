// The block keys and the dependence picker on the People board, through the window: Delete with
// its shatter animation, and picking the block another one depends on.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

#include "board/people/people_board_layout.h"
#include "shell_fixture.h"
#include "test_support.h"
#include "ui/board/board_grid.h"
#include "ui/boards/people/people_block_editor.h"
#include "ui/boards/people/people_board_view.h"
#include "ui/boards/people/people_interaction.h"
#include "ui/boards/topics/dependence_picker.h"

using namespace vantrelle;
using namespace vantrelle::test;

namespace {

// Team UI: Ann has blocks 1 and 2, Bob block 3 (which depends on block 1). All on the People
// board.
class PeopleDeletePickTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        const std::string text = R"({
          "begin_date": "2026-03-01", "end_date": "2026-04-15", "row_count": 3,
          "board_mode": "People",
          "rows": [{"topic": "Login"}, {"topic": "Search"}, {"topic": "Export"}],
          "team_tags": ["UI"], "people_visible_team_tags": ["UI"],
          "devs_list": {"UI": [{"last_name": "Andersen", "first_name": "Ann"},
                               {"last_name": "Brooks", "first_name": "Bob"}]},
          "blocks": [
            {"id": 1, "row": 0, "start": "2026-03-02", "end": "2026-03-06", "text": "Login page",
             "team_tags": ["UI"], "people_assignments": {"UI": {"dev_index": 0, "line_index": 0}}},
            {"id": 2, "row": 2, "start": "2026-03-16", "end": "2026-03-20", "text": "CSV",
             "team_tags": ["UI"], "people_assignments": {"UI": {"dev_index": 0, "line_index": 0}}},
            {"id": 3, "row": 1, "start": "2026-03-09", "end": "2026-03-13", "text": "Index",
             "team_tags": ["UI"], "depends_on": [{"parent_id": 1, "type": "Free"}],
             "people_assignments": {"UI": {"dev_index": 1, "line_index": 0}}}],
          "next_block_id": 20
        })";
        const QString file = path(QStringLiteral("people.json"));
        ASSERT_TRUE(write_file(file, QByteArray::fromStdString(text)));
        window = make_window(EditionKind::Editor);
        ASSERT_TRUE(window->load_project_from_path(file, true, false));
        window->resize(1280, 720);
        window->show();
        QTest::qWait(150);
        window->board_grid()->horizontal_scroll_bar()->setValue(0);
        window->board_grid()->vertical_scroll_bar()->setValue(0);
        view()->draw_roadmap_grid();
        QApplication::processEvents();
    }

    PeopleBoardView* view() { return window->people_view(); }
    PeopleInteraction& interaction() {
        // EXPECT_NE only records a failure and lets the test go on, so a wrong input type still
        // shows up as a failed check rather than an early return.
        auto* input = dynamic_cast<PeopleInteraction*>(view()->canvas_input());
        EXPECT_NE(input, nullptr);
        return *input;
    }
    DependencePicker& picker() { return view()->dependence_picker(); }
    QWidget* board() { return window->board_grid()->canvas(BoardGrid::BOARD); }
    // Gives the widget point at the centre of a block's drawn rectangle. The layout holds board
    // coordinates, so the current scroll offsets are subtracted: with x_start 100, x_end 180 and
    // scroll_x 0 the point's x is 140. A block missing from the layout adds a failure and yields
    // (0, 0).
    QPoint body_of(std::int64_t id) {
        for (const PeopleRenderedBlock& record : view()->layout().blocks) {
            if (record.block_id == id) {
                return QPoint((record.x_start + record.x_end) / 2 - view()->scroll_x(),
                              (record.y_start + record.y_end) / 2 - view()->scroll_y());
            }
        }
        ADD_FAILURE() << "block " << id << " is not drawn";
        return {};
    }
    // Returns a pointer into the window's state, or nullptr once the id is gone, which is how the
    // tests see a deletion; each check calls it again after an action instead of keeping an old
    // pointer.
    const Block* find(std::int64_t id) {
        for (const Block& b : window->state().blocks) {
            if (b.id == id) {
                return &b;
            }
        }
        return nullptr;
    }
    // Tests read this before and after an action to check that the action made exactly one undo
    // step, or none.
    std::size_t undo_steps() { return window->lifecycle().undo_stack().size(); }
    // The key goes to the window rather than the board canvas, and the events are processed so the
    // deletion has taken effect before the caller checks the state.
    void press_delete() {
        QTest::keyClick(window.get(), Qt::Key_Delete);
        QApplication::processEvents();
    }
    // Labels are compared trimmed, so padding around a menu label does not matter; no match adds a
    // failure and returns nullptr.
    static QAction* entry(QMenu* menu, const QString& text) {
        for (QAction* action : menu->actions()) {
            if (action->text().trimmed() == text) {
                return action;
            }
        }
        ADD_FAILURE() << "no entry " << text.toStdString();
        return nullptr;
    }
    // Saves a picture only when VANTRELLE_SHOTS_DIR is set; the file is named "people-<name>.png"
    // in that directory, and otherwise nothing is written.
    void shoot(QWidget* widget, const char* name) {
        const QByteArray dir = qgetenv("VANTRELLE_SHOTS_DIR");
        if (!dir.isEmpty() && widget != nullptr) {
            widget->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/people-") +
                                QString::fromLatin1(name) + QStringLiteral(".png"));
        }
    }
    // Right click on a block, then "Set Dependence to ..." of its menu.
    void start_picking_from(std::int64_t id) {
        // The right click must open the block menu that block_menu returns. Because ASSERT_* in a
        // void helper only leaves the helper, callers check picker().is_active() themselves after
        // calling it.
        QTest::mouseClick(board(), Qt::RightButton, {}, body_of(id));
        QMenu* menu = window->block_menu();
        ASSERT_NE(menu, nullptr);
        QAction* set = entry(menu, QStringLiteral("Set Dependence to ..."));
        ASSERT_NE(set, nullptr);
        ASSERT_TRUE(set->isEnabled());
        // The action is triggered directly, then the menu is closed and events processed so the
        // picker is running when the helper returns.
        set->trigger();
        menu->close();
        QApplication::processEvents();
    }

    // The window under test; the Reader test replaces it with a window of another edition.
    std::unique_ptr<VantrelleApp> window;
};

}  // namespace

// ---- Delete ----

TEST_F(PeopleDeletePickTest, DeleteRemovesTheSelectedBlocksInOneUndoStepWithTheShatter) {
    const std::size_t steps = undo_steps();
    // A plain left click on block 1 selects it alone.
    QTest::mouseClick(board(), Qt::LeftButton, {}, body_of(1));
    ASSERT_EQ(view()->selected_blocks(), std::set<std::int64_t>{1});
    press_delete();
    EXPECT_EQ(find(1), nullptr);
    ASSERT_NE(find(3), nullptr);
    // Block 3 depended on block 1 (type Free), so the deletion also clears that dependence.
    EXPECT_TRUE(find(3)->depends_on.empty()) << "the child forgets its deleted parent";
    EXPECT_NE(find(2), nullptr);
    EXPECT_TRUE(view()->selected_blocks().empty());
    // The removal and the dropped dependence together count as a single undo step.
    EXPECT_EQ(undo_steps(), steps + 1);
    for (const PeopleRenderedBlock& record : view()->layout().blocks) {
        EXPECT_NE(record.block_id, 1) << "the board is redrawn without it";
    }
    // The block breaks into pieces that fall over the board and are gone after the animation.
    EXPECT_TRUE(interaction().is_delete_animation_running());
    EXPECT_GE(interaction().delete_pieces().size(), 3u);
    // Five animation steps in, the picture shows the pieces mid-fall; QTRY then polls for up to
    // 2000 ms until the animation has ended.
    QTest::qWait(DELETE_ANIMATION_STEP_MS * 5);
    shoot(window.get(), "delete-shatter");
    QTRY_VERIFY_WITH_TIMEOUT(!interaction().is_delete_animation_running(), 2000);
    EXPECT_TRUE(interaction().delete_pieces().empty());

    // Undoing brings back block 1 with its text and block 3's dependence, and the undo stack
    // returns to its earlier size.
    window->undo_last_action();
    ASSERT_NE(find(1), nullptr);
    EXPECT_EQ(find(1)->text, "Login page");
    EXPECT_EQ(find(3)->depends_on.size(), 1u);
    EXPECT_EQ(undo_steps(), steps);
}

TEST_F(PeopleDeletePickTest, DeleteDoesNothingWithoutASelectionOrWithTheBlockEditorOpen) {
    const std::size_t blocks = window->state().blocks.size();
    // Nothing is selected yet, so the key has no blocks to act on.
    press_delete();
    EXPECT_EQ(window->state().blocks.size(), blocks) << "nothing selected";

    view()->set_selected_blocks({2});
    // With block 2 selected and its editor open for team UI, the key is ignored and the editor
    // stays open.
    ASSERT_TRUE(interaction().open_block_editor(2, "UI"));
    press_delete();
    EXPECT_EQ(window->state().blocks.size(), blocks) << "the editor is open";
    ASSERT_NE(interaction().block_editor(), nullptr);
    interaction().close_block_editor(false);

    // During a drag the key is held back too.
    const QPoint from = body_of(2);
    // Two moves of 60 pixels each make the press a drag, so a gesture is in progress when the key
    // comes.
    QTest::mousePress(board(), Qt::LeftButton, {}, from);
    QTest::mouseMove(board(), from + QPoint(60, 0));
    QTest::mouseMove(board(), from + QPoint(120, 0));
    ASSERT_TRUE(interaction().gesture_in_progress());
    press_delete();
    EXPECT_EQ(window->state().blocks.size(), blocks) << "a drag is under way";
    QTest::mouseRelease(board(), Qt::LeftButton, {}, from + QPoint(120, 0));
    QApplication::processEvents();

    // Once the gesture is over the same key deletes the block.
    view()->set_selected_blocks({2});
    press_delete();
    EXPECT_EQ(window->state().blocks.size(), blocks - 1);
    EXPECT_EQ(find(2), nullptr);
}

TEST_F(PeopleDeletePickTest, DeleteDoesNothingInTheReader) {
    // The new Reader window loads the same file that SetUp wrote.
    const QString file = path(QStringLiteral("people.json"));
    window = make_window(EditionKind::Reader);
    ASSERT_TRUE(window->load_project_from_path(file, true, false));
    window->resize(1280, 720);
    window->show();
    QTest::qWait(100);
    view()->draw_roadmap_grid();
    // The selection is set directly, since in the Reader only the key's effect is under test.
    view()->set_selected_blocks({1});
    press_delete();
    EXPECT_NE(find(1), nullptr);
}

// ---- the dependence picker ----

TEST_F(PeopleDeletePickTest, SetDependencePicksTheParentWithAPressAndATypeInOneUndoStep) {
    // Picking starts from block 2, which has no dependence, so any dependence found later comes
    // from the pick.
    start_picking_from(2);
    ASSERT_TRUE(picker().is_active());
    EXPECT_EQ(picker().source_ids(), std::set<std::int64_t>{2});
    EXPECT_NE(board()->cursor().shape(), Qt::ArrowCursor) << "the pick cursor is on";

    const std::size_t steps = undo_steps();
    // Pressing a block other than the source opens the menu of dependence types; the test waits
    // until it is exposed before taking the picture.
    QTest::mouseClick(board(), Qt::LeftButton, {}, body_of(1));
    QMenu* types = picker().type_menu();
    ASSERT_NE(types, nullptr) << "pressing another block offers the types";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(types));
    shoot(window.get(), "pick-types");
    QAction* strict = nullptr;
    // The Strict entry is found by its data rather than its label; if several matched, the last
    // would be kept.
    for (QAction* action : types->actions()) {
        if (action->data().toString() == QStringLiteral("Strict")) {
            strict = action;
        }
    }
    ASSERT_NE(strict, nullptr);
    strict->trigger();
    QApplication::processEvents();

    // Only the source, block 2, gets the new parent 1 with type Strict; the picker ends and the
    // cursor goes back to the arrow.
    ASSERT_EQ(find(2)->depends_on.size(), 1u);
    EXPECT_EQ(find(2)->depends_on[0].parent_id, 1);
    EXPECT_EQ(find(2)->depends_on[0].type, DependenceType::Strict);
    EXPECT_TRUE(find(1)->depends_on.empty()) << "the pressed block gets nothing";
    EXPECT_EQ(undo_steps(), steps + 1);
    EXPECT_FALSE(picker().is_active());
    EXPECT_EQ(board()->cursor().shape(), Qt::ArrowCursor);

    window->undo_last_action();
    EXPECT_TRUE(find(2)->depends_on.empty());
}

TEST_F(PeopleDeletePickTest, ThePickingEndsWithoutAChange) {
    // How the picking ends, each time without a dependence and without an undo step.
    struct Case {
        const char* name;
        std::function<void()> end;
    };
    // The press off any block lands 400 pixels under block 2's centre. Tab switches to the Topics
    // board, which is why each round starts by tabbing back to People.
    const std::vector<Case> cases{
        {"Escape", [&] { QTest::keyClick(window.get(), Qt::Key_Escape); }},
        {"a press on the only source",
         [&] { QTest::mouseClick(board(), Qt::LeftButton, {}, body_of(2)); }},
        {"a press off any block",
         [&] { QTest::mouseClick(board(), Qt::LeftButton, {}, body_of(2) + QPoint(0, 400)); }},
        {"a switch to the Topics board", [&] { QTest::keyClick(window.get(), Qt::Key_Tab); }},
    };
    for (const Case& c : cases) {
        if (view() != window->board_grid()->active_board()) {
            QTest::keyClick(window.get(), Qt::Key_Tab);
            QApplication::processEvents();
        }
        ASSERT_EQ(view(), window->board_grid()->active_board()) << c.name;
        // The undo count is taken per case, so each ending is checked for adding no step.
        const std::size_t steps = undo_steps();
        start_picking_from(2);
        ASSERT_TRUE(picker().is_active()) << c.name;
        c.end();
        QApplication::processEvents();
        EXPECT_FALSE(picker().is_active()) << c.name;
        // No block other than the source was pressed, so no type menu may be left open after any
        // of the endings.
        EXPECT_EQ(picker().type_menu(), nullptr) << c.name;
        EXPECT_EQ(board()->cursor().shape(), Qt::ArrowCursor) << c.name;
        EXPECT_TRUE(find(2)->depends_on.empty()) << c.name;
        EXPECT_EQ(undo_steps(), steps) << c.name;
    }
}
