#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include "core/model/state_json.h"
#include "shell_fixture.h"
#include "test_support.h"
#include "ui/board/board_grid.h"
#include "ui/boards/topics/dependence_picker.h"
#include "ui/boards/topics/topics_board_view.h"

using namespace vantrelle;
using namespace vantrelle::test;

namespace {

Block make_block(std::int64_t id, int row, int first_day, int days) {
    Block block;
    block.id = id;
    block.row = row;
    block.start = QDate(2026, 3, 2).addDays(first_day);
    block.end = block.start.addDays(days - 1);
    block.text = "B" + std::to_string(id);
    block.color = "#4f7fa8";
    return block;
}

// Four blocks on four lines of a March 2026 board, shown at 1280 × 720: 1, 2 and 3 left, 4 to
// their right.
class DependencePickerTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ProjectState state = make_initial_state(QDate(2026, 3, 2), QDate(2026, 4, 30));
        state.rows.resize(5);
        for (std::size_t i = 0; i < state.rows.size(); ++i) {
            state.rows[i].topic = "Row " + std::to_string(i + 1);
        }
        state.blocks = {make_block(1, 0, 0, 3), make_block(2, 1, 1, 3), make_block(3, 2, 0, 2),
                        make_block(4, 3, 8, 4)};
        state.next_block_id = 5;
        const QString file = path(QStringLiteral("picker.json"));
        ASSERT_TRUE(write_file(file, QByteArray::fromStdString(serialize_state(state).dump())));
        window = make_window();
        ASSERT_TRUE(window->load_project_from_path(file, true, false));
        window->resize(1280, 720);
        window->show();
        QApplication::processEvents();
        QTest::qWait(150);  // the start-up timers scroll; start from the top-left corner
        grid()->horizontal_scroll_bar()->setValue(0);
        grid()->vertical_scroll_bar()->setValue(0);
        view()->draw_roadmap_grid();
        QApplication::processEvents();
    }

    TopicsBoardView* view() const { return window->topics_view(); }
    BoardGrid* grid() const { return window->board_grid(); }
    BoardCanvas* board() const { return grid()->canvas(BoardGrid::BOARD); }
    DependencePicker& picker() const { return view()->dependence_picker(); }

    // The middle of a block on the board canvas.
    QPoint block_point(std::int64_t id) const {
        for (const RenderedBlock& record : view()->layout().rendered_blocks) {
            if (record.block_id == id) {
                return QPoint((record.x_start + record.x_end) / 2 - view()->scroll_x(),
                              (record.y_start + record.y_end) / 2 - view()->scroll_y());
            }
        }
        ADD_FAILURE() << "block " << id << " is not drawn";
        return {};
    }

    const Block& block(std::int64_t id) const {
        for (const Block& b : window->state().blocks) {
            if (b.id == id) {
                return b;
            }
        }
        throw std::runtime_error("no block " + std::to_string(id));
    }

    // Presses a block and waits for the type menu.
    QMenu* press_for_menu(std::int64_t id) {
        QTest::mouseClick(board(), Qt::LeftButton, Qt::NoModifier, block_point(id));
        QMenu* menu = picker().type_menu();
        if (menu == nullptr) {
            return nullptr;
        }
        EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
        return menu;
    }

    std::unique_ptr<VantrelleApp> window;
};

}  // namespace

TEST_F(DependencePickerTest, PickingAParentWithTheMouse) {
    ASSERT_TRUE(picker().start_dependence_picker({1, 2, 4}));
    // The pick cursor is the bitmap of the assets folder, on the board canvas and on the pane
    // of linked files.
    EXPECT_EQ(board()->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(grid()->external_canvas(BoardGrid::BOARD)->cursor().shape(), Qt::BitmapCursor);

    // Pressing a source offers the types; the labels stay aligned without a check mark.
    QMenu* menu = press_for_menu(4);
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 5);
    const QStringList names{"Free", "Strict", "From Begin", "From End", "Push Back"};
    for (int i = 0; i < actions.size(); ++i) {
        EXPECT_EQ(actions[i]->data().toString(), names[i]);
        EXPECT_TRUE(actions[i]->text().startsWith(QStringLiteral("    "))) << i;
    }

    // Closing the menu without a choice keeps the picker on.
    const QPointer<QMenu> first_menu = menu;
    QTest::keyClick(menu, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(first_menu.isNull() || !first_menu->isVisible());
    EXPECT_TRUE(picker().is_active());
    EXPECT_TRUE(block(1).depends_on.empty());

    // Choosing "Push Back" with the mouse: the other sources become children of block 4 and
    // start after it ends (on a weekday); the pressed source gets nothing.
    menu = press_for_menu(4);
    ASSERT_NE(menu, nullptr);
    QAction* push_back = menu->actions()[4];
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                      menu->actionGeometry(push_back).center());
    QApplication::processEvents();
    EXPECT_FALSE(picker().is_active());
    EXPECT_EQ(board()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(grid()->external_canvas(BoardGrid::BOARD)->cursor().shape(), Qt::ArrowCursor);
    for (const std::int64_t child : {1, 2}) {
        ASSERT_EQ(block(child).depends_on.size(), 1u) << child;
        EXPECT_EQ(block(child).depends_on[0].parent_id, 4);
        EXPECT_EQ(block(child).depends_on[0].type, DependenceType::PushBack);
        EXPECT_GT(block(child).start, block(4).end);
    }
    EXPECT_TRUE(block(4).depends_on.empty());
    // The layout of the redraw shows the markers: 4 is a parent, 1 and 2 are children.
    const TopicsLayout& layout = view()->layout();
    for (std::size_t i = 0; i < layout.rendered_blocks.size(); ++i) {
        const std::int64_t id = layout.rendered_blocks[i].block_id;
        const std::uint8_t expected = id == 4 ? PARENT_MARKER : id == 3 ? 0 : CHILD_MARKER;
        EXPECT_EQ(layout.dependencies.marker_of(i), expected) << id;
    }

    // One undo step takes the whole pick back.
    window->undo_last_action();
    EXPECT_TRUE(block(1).depends_on.empty());
    EXPECT_TRUE(block(2).depends_on.empty());
}

TEST_F(DependencePickerTest, EscapeAndPressesThatCancel) {
    const std::string before = serialize_state(window->state()).dump();
    struct Case {
        const char* name;
        std::set<std::int64_t> sources;
        std::function<void()> act;
    };
    const std::vector<Case> cases = {
        {"Escape on the board", {1, 2}, [&] { QTest::keyClick(board(), Qt::Key_Escape); }},
        // Escape anywhere in the window ends the picker.
        {"Escape elsewhere", {1}, [&] { QTest::keyClick(window.get(), Qt::Key_Escape); }},
        {"press off any block",
         {1, 2},
         [&] {
             QTest::mouseClick(board(), Qt::LeftButton, Qt::NoModifier,
                               block_point(4) + QPoint(0, 2 * view()->layout().line_height));
         }},
        {"press on the only source",
         {3},
         [&] { QTest::mouseClick(board(), Qt::LeftButton, Qt::NoModifier, block_point(3)); }},
        {"press in the header",
         {1, 2},
         [&] { QTest::mouseClick(board(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 5)); }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(picker().start_dependence_picker(c.sources)) << c.name;
        ASSERT_EQ(board()->cursor().shape(), Qt::BitmapCursor) << c.name;
        c.act();
        QApplication::processEvents();
        EXPECT_FALSE(picker().is_active()) << c.name;
        EXPECT_EQ(picker().type_menu(), nullptr) << c.name;
        EXPECT_EQ(board()->cursor().shape(), Qt::ArrowCursor) << c.name;
        EXPECT_EQ(serialize_state(window->state()).dump(), before) << c.name;
    }
    // Without sources the picker does not start, and Escape is left to others.
    EXPECT_FALSE(picker().start_dependence_picker({}));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(picker().handle_key(&escape));
}

// A pick that would close a loop of date-moving dependences is refused by the edit road: the
// picker ends, nothing changes, and the window says why in a message box rather than passing over
// it.
TEST_F(DependencePickerTest, RefusedPickIsReported) {
    // 4 follows 1 (Push Back); then 1 picks 4 as its parent: a loop.
    ASSERT_TRUE(picker().start_dependence_picker({4}));
    QMenu* menu = press_for_menu(1);
    ASSERT_NE(menu, nullptr);
    menu->actions()[4]->trigger();
    ASSERT_EQ(block(4).depends_on.size(), 1u);
    EXPECT_TRUE(boxes(*window).boxes.empty());

    const std::string before = serialize_state(window->state()).dump();
    ASSERT_TRUE(picker().start_dependence_picker({1}));
    menu = press_for_menu(4);
    ASSERT_NE(menu, nullptr);
    menu->actions()[4]->trigger();
    EXPECT_FALSE(picker().is_active());
    EXPECT_EQ(serialize_state(window->state()).dump(), before);
    ASSERT_EQ(boxes(*window).boxes.size(), 1u);
    EXPECT_EQ(boxes(*window).boxes[0].kind, QStringLiteral("information"));
    EXPECT_EQ(boxes(*window).boxes[0].text, window->t("dependence_cycle_refused"));
}

// The canvases are shared by the boards: a picking must not outlive its board, or its cursor and
// its press handling would carry over to the next one.
TEST_F(DependencePickerTest, ASwitchToAnotherBoardEndsThePicking) {
    ASSERT_TRUE(picker().start_dependence_picker({1}));
    ASSERT_NE(board()->cursor().shape(), Qt::ArrowCursor);
    window->set_board_mode(BoardMode::People);
    EXPECT_FALSE(picker().is_active());
    EXPECT_EQ(board()->cursor().shape(), Qt::ArrowCursor);
}

TEST(DependencePickerCursor, CrosshairWithoutItsBitmaps) {
    EXPECT_EQ(
        DependencePicker::get_dependence_picker_cursor(QStringLiteral("/nonexistent")).shape(),
        Qt::CrossCursor);
}
