/*
 * Drives the People board through a full application window, in both the Editor and Reader
 * editions. SetUp writes a project with a generated photo, loads it, shows the window at a fixed
 * size and a fixed today, and scrolls to the start. Drawing coordinates then map to canvas points
 * by subtracting the view's scroll offsets. The tests check the laid-out lines and drawings, and
 * click the action, topic and row-number canvases to add lines and select rows. They also send
 * board presses through a recording PeopleCanvasInput hook. at_line and the helpers inside the
 * tests turn layout geometry into click points, so the tests follow the layout rather than fixed
 * pixels.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <algorithm>

#include "board/people/people_board_layout.h"
#include "shell_fixture.h"
#include "test_support.h"
#include "ui/board/board_grid.h"
#include "ui/boards/people/people_board_view.h"

using namespace vantrelle;
using namespace vantrelle::test;

namespace {

// Records what the board canvas hands to the editing hook; handles presses when asked to.
class RecordingInput : public PeopleCanvasInput {
public:
    // Records the hit and returns handle. A test can leave the press to the hook (true) or make
    // the view handle it itself (false).
    bool mouse_press(QMouseEvent&, const PeopleHit& hit) override {
        presses.push_back(hit);
        return handle;
    }
    // Moves and releases are always claimed; only their hits are kept.
    bool mouse_move(QMouseEvent&, const PeopleHit& hit) override {
        moves.push_back(hit);
        return true;
    }
    bool mouse_release(QMouseEvent&, const PeopleHit& hit) override {
        releases.push_back(hit);
        return true;
    }
    // gesture and ids let a test fake a drag in progress and name the blocks it carries.
    bool gesture_in_progress() const override { return gesture; }
    std::vector<std::int64_t> gesture_block_ids() const override { return ids; }

    std::vector<PeopleHit> presses;
    std::vector<PeopleHit> moves;
    std::vector<PeopleHit> releases;
    bool handle = true;
    bool gesture = false;
    std::vector<std::int64_t> ids;
};

// Team UI: Ann (photo, two blocks on two lines, an absence), Bob; team API: Dora; a block for
// both teams; a clone group in API; a block without a line.
class PeopleBoardTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // A 60 by 60 image in one colour, saved in the test directory, gives Ann a photo whose
        // colour can be found again in the painted topic column.
        QImage photo(60, 60, QImage::Format_RGB32);
        photo.fill(QColor("#3070c0"));
        const QString photo_path = path(QStringLiteral("ann.png"));
        ASSERT_TRUE(photo.save(photo_path));
        std::string text = R"({
          "begin_date": "2026-03-01", "end_date": "2026-04-15", "row_count": 6,
          "board_mode": "People",
          "rows": [{"topic": "Login"}, {"topic": "Billing"}, {"topic": "Search"},
                   {"topic": "Reports"}, {"topic": "Away"}, {"topic": "Export"}],
          "team_tags": ["UI", "API"], "visible_team_tags": ["UI", "API"],
          "people_visible_team_tags": ["UI", "API"],
          "devs_list": {"UI": [{"last_name": "Andersen", "first_name": "Ann",
                                "image_path": "PHOTO"},
                               {"last_name": "Brooks", "first_name": "Bob"}],
                        "API": [{"last_name": "Diaz", "first_name": "Dora"},
                                {"last_name": "Evans", "first_name": "Eli"}]},
          "blocks": [
            {"id": 1, "row": 0, "start": "2026-03-02", "end": "2026-03-10", "text": "Login page",
             "team_tags": ["UI"], "people_assignments": {"UI": {"dev_index": 0, "line_index": 0}}},
            {"id": 2, "row": 1, "start": "2026-03-05", "end": "2026-03-14", "text": "Billing",
             "team_tags": ["UI"], "people_assignments": {"UI": {"dev_index": 0, "line_index": 1}}},
            {"id": 3, "row": 2, "start": "2026-03-03", "end": "2026-03-12", "text": "Index",
             "team_tags": ["UI", "API"],
             "people_assignments": {"UI": {"dev_index": 1, "line_index": 0},
                                    "API": {"dev_index": 0, "line_index": 0}}},
            {"id": 4, "row": 3, "start": "2026-03-16", "end": "2026-03-24", "text": "Reports",
             "team_tags": ["API"], "clone_group_id": 7,
             "people_assignments": {"API": {"dev_index": 0, "line_index": 0}}},
            {"id": 5, "row": 3, "start": "2026-03-16", "end": "2026-03-24", "text": "Reports",
             "team_tags": ["API"], "clone_group_id": 7,
             "people_assignments": {"API": {"dev_index": 1, "line_index": 0}}},
            {"id": 6, "row": 4, "start": "2026-03-17", "end": "2026-03-21", "team_tags": ["UI"],
             "not_available": true,
             "people_assignments": {"UI": {"dev_index": 0, "line_index": 0}}},
            {"id": 7, "row": 5, "start": "2026-03-04", "end": "2026-03-09", "text": "CSV",
             "team_tags": ["UI"]}],
          "next_block_id": 20
        })";
        // The placeholder becomes the real photo path, which is only known at run time.
        text.replace(text.find("PHOTO"), 5, photo_path.toStdString());
        const QString file = path(QStringLiteral("people.json"));
        ASSERT_TRUE(write_file(file, QByteArray::fromStdString(text)));
        // kind is read here, so a subclass must set it before calling this SetUp.
        window = make_window(kind);
        ASSERT_TRUE(window->load_project_from_path(file, true, false));
        window->resize(1280, 720);
        window->show();
        // A fixed today keeps the layout independent of the run date. After the wait the
        // horizontal scroll is reset and the grid redrawn, so every test starts at the left edge.
        view()->set_today(QDate(2026, 3, 11));
        QTest::qWait(150);
        window->board_grid()->horizontal_scroll_bar()->setValue(0);
        view()->draw_roadmap_grid();
        QApplication::processEvents();
    }

    PeopleBoardView* view() { return window->people_view(); }
    QWidget* canvas(BoardGrid::Column column) { return window->board_grid()->canvas(column); }
    // The centre of display line d on a canvas, at x.
    QPoint at_line(int d, int x) {
        // Layout y values are board coordinates, and subtracting scroll_y gives the canvas point.
        // For example, a line from 100 to 132 with scroll_y 20 is hit at y 96.
        const PeopleLine& line = view()->layout().lines.at(static_cast<std::size_t>(d));
        return {x, (line.y1 + line.y2) / 2 - view()->scroll_y()};
    }

    // Editor by default; the Reader subclass changes it before SetUp runs.
    EditionKind kind = EditionKind::Editor;
    std::unique_ptr<VantrelleApp> window;
};

TEST_F(PeopleBoardTest, TheWindowShowsThePeopleBoardWithItsLinesAndBlocks) {
    ASSERT_EQ(window->active_board(), view());
    const PeopleBoardLayout& layout = view()->layout();
    // Ann 0, Ann 1, Bob, UI unassigned, Dora, Eli, API unassigned.
    ASSERT_EQ(layout.lines.size(), 7u);
    EXPECT_EQ(layout.lines[3].row.last_name, "Not assigned");
    EXPECT_EQ(layout.blocks.size(), 8u);  // block 3 twice
    // The grid's topic column takes the width the layout asks for.
    EXPECT_EQ(window->board_grid()->topic_column_width(), layout.frame.topic_column_width);

    const QImage shot = window->grab().toImage();
    // Setting VANTRELLE_PEOPLE_SHOT to a file path saves a screenshot of the window; no check
    // depends on it.
    if (const QByteArray out = qgetenv("VANTRELLE_PEOPLE_SHOT"); !out.isEmpty()) {
        shot.save(QString::fromLocal8Bit(out));
    }
    // The photo is painted in the topic column: its blue is found there.
    const QImage topic = window->board_grid()->canvas(BoardGrid::TOPIC)->grab().toImage();
    const PeopleTopicCell& ann = layout.topic_cells.front();
    // The photo rectangle is in board coordinates, and only the vertical scroll offset is taken
    // off for the topic canvas.
    const QPoint centre = ann.photo.center().toPoint() - QPoint(0, view()->scroll_y());
    EXPECT_EQ(topic.pixelColor(centre).rgb(), QColor("#3070c0").rgb());

    // The whole board as a picture, also while the Topics board holds the canvases.
    const int expected_height = layout.header_height() + 7 * 32 + 1;
    window->set_board_mode(BoardMode::Topics);
    const int topic_width = window->board_grid()->topic_column_width();
    const QImage picture = view()->render_image();
    EXPECT_EQ(picture.height(), expected_height);
    // Rendering the picture leaves the grid's topic column width as the Topics board set it.
    EXPECT_EQ(window->board_grid()->topic_column_width(), topic_width);
}

TEST_F(PeopleBoardTest, PlusAndCrossMarksAddAndRemoveDevLinesAsUndoSteps) {
    const auto lines = [&] { return view()->layout().lines.size(); };
    ASSERT_EQ(lines(), 7u);
    // "+" on Bob's line: Bob gets a second line.
    QTest::mouseClick(canvas(BoardGrid::ACTION), Qt::LeftButton, {}, at_line(2, 30));
    EXPECT_EQ(lines(), 8u);
    EXPECT_EQ(window->state().devs_list.at("UI")[1].line_count, 2);
    EXPECT_TRUE(view()->layout().lines[3].delete_mark);
    // "x" on Bob's second line: back to one.
    QTest::mouseClick(canvas(BoardGrid::ACTION), Qt::LeftButton, {}, at_line(3, 12));
    EXPECT_EQ(lines(), 7u);
    // "+" on Ann (whose blocks already need two lines): a third line shows at once.
    QTest::mouseClick(canvas(BoardGrid::ACTION), Qt::LeftButton, {}, at_line(0, 30));
    EXPECT_EQ(lines(), 8u);
    // A single undo brings the count back, so adding the line was one undo step.
    window->undo_last_action();
    EXPECT_EQ(lines(), 7u);
    // The unassigned lines have no marks.
    QTest::mouseClick(canvas(BoardGrid::ACTION), Qt::LeftButton, {}, at_line(6, 30));
    EXPECT_EQ(lines(), 7u);
}

TEST_F(PeopleBoardTest, TopicAndRowNumberClicksSelectLinesAndBoardPressesEndTheSelection) {
    using Keys = std::set<PeopleRowKey>;
    // Each key names a team tag, a dev index or nullopt for the unassigned line, and a line
    // number. Bob is UI dev 1.
    const PeopleRowKey bob{"UI", 1, 0};
    const PeopleRowKey ui_unassigned{"UI", std::nullopt, 0};
    const PeopleRowKey dora{"API", 0, 0};
    // A block is selected first, so the test can show that a row click clears the block selection.
    view()->set_selected_blocks({1});
    QTest::mouseClick(canvas(BoardGrid::TOPIC), Qt::LeftButton, {}, at_line(2, 40));
    EXPECT_EQ(view()->selected_rows(), Keys{bob});
    EXPECT_TRUE(view()->selected_blocks().empty());
    QTest::mouseClick(canvas(BoardGrid::ROW_NUMBER), Qt::LeftButton, Qt::ShiftModifier,
                      at_line(4, 5));
    EXPECT_EQ(view()->selected_rows(), (Keys{bob, ui_unassigned, dora}));
    // Ctrl toggles: clicking the selected unassigned line drops it and keeps the others.
    QTest::mouseClick(canvas(BoardGrid::TOPIC), Qt::LeftButton, Qt::ControlModifier,
                      at_line(3, 40));
    EXPECT_EQ(view()->selected_rows(), (Keys{bob, dora}));
    // Below the last line: cleared.
    const int below = view()->layout().lines.back().y2 + 10 - view()->scroll_y();
    QTest::mouseClick(canvas(BoardGrid::TOPIC), Qt::LeftButton, {}, QPoint(40, below));
    EXPECT_TRUE(view()->selected_rows().empty());

    // A line selected as a Time Summary jump selects it: a press on a block or on an empty cell
    // of the board ends that selection.
    const auto drawing_of = [&](std::int64_t id) {
        // Returns the centre of a block's drawing in canvas coordinates. A missing block fails the
        // test and yields the origin.
        for (const PeopleRenderedBlock& record : view()->layout().blocks) {
            if (record.block_id == id) {
                return QPoint(static_cast<int>((record.x_start + record.x_end) / 2) -
                                  view()->scroll_x(),
                              static_cast<int>((record.y_start + record.y_end) / 2) -
                                  view()->scroll_y());
            }
        }
        ADD_FAILURE() << "block " << id << " is not drawn";
        return QPoint();
    };
    const QPoint empty_cell = at_line(5, view()->layout().frame.column_width / 2);
    // A row selection set from outside must end both on a press on a block and on a press on an
    // empty cell.
    for (const QPoint at : {drawing_of(2), empty_cell}) {
        view()->set_selected_rows({bob});
        ASSERT_EQ(view()->selected_rows(), Keys{bob});
        QTest::mouseClick(canvas(BoardGrid::BOARD), Qt::LeftButton, {}, at);
        EXPECT_TRUE(view()->selected_rows().empty());
    }
    // The selected flag on each line in the layout must clear along with selected_rows.
    for (const PeopleLine& line : view()->layout().lines) {
        EXPECT_FALSE(line.selected);
    }
}

TEST_F(PeopleBoardTest, BoardCanvasInputGoesToTheHookWithTheDrawingUnderThePointer) {
    RecordingInput input;
    // The view keeps a pointer to this stack object, so it is reset to nullptr at the end, before
    // input goes out of scope.
    view()->set_canvas_input(&input);
    const PeopleRenderedBlock* api = nullptr;
    // Block 3 has one drawing per team. The API drawing is chosen, so the hit must carry that team
    // tag and Dora's row key.
    for (const PeopleRenderedBlock& record : view()->layout().blocks) {
        if (record.block_id == 3 && record.team_tag == "API") {
            api = &record;
        }
    }
    ASSERT_NE(api, nullptr);
    const QPoint where((api->x_start + api->x_end) / 2 - view()->scroll_x(),
                       (api->y_start + api->y_end) / 2 - view()->scroll_y());
    QTest::mousePress(canvas(BoardGrid::BOARD), Qt::LeftButton, {}, where);
    QTest::mouseRelease(canvas(BoardGrid::BOARD), Qt::LeftButton, {}, where);
    ASSERT_EQ(input.presses.size(), 1u);
    ASSERT_TRUE(input.presses[0].block);
    EXPECT_EQ(input.presses[0].block->block.block_id, 3);
    EXPECT_EQ(input.presses[0].block->team_tag, "API");
    EXPECT_EQ(input.presses[0].row_key, (PeopleRowKey{"API", 0, 0}));
    EXPECT_EQ(input.releases.size(), 1u);
    EXPECT_TRUE(view()->selected_blocks().empty());  // the hook handled it

    // Declined: the view selects the block itself, and its multi-team drawings get connectors.
    input.handle = false;
    // Only a press is sent. With the hook declining, the view's own press handling selects block
    // 3.
    QTest::mousePress(canvas(BoardGrid::BOARD), Qt::LeftButton, {}, where);
    EXPECT_EQ(view()->selected_blocks(), (std::set<std::int64_t>{3}));
    EXPECT_EQ(view()->layout().clone_connectors.size(), 3u);
    // A gesture under way: no connectors, and its blocks are drawn last.
    input.gesture = true;
    input.ids = {1};
    // The redraw makes the layout take up the gesture state from the hook.
    view()->draw_roadmap_grid();
    EXPECT_TRUE(view()->layout().clone_connectors.empty());
    // Drawn last, the gesture's block paints over the others.
    EXPECT_EQ(view()->layout().blocks.back().block_id, 1);
    view()->set_canvas_input(nullptr);
}

TEST_F(PeopleBoardTest, DrawingsComingOnScreenAreShapedBeforeTheyArePainted) {
    // The lookup runs again after each redraw instead of holding a reference across it.
    const auto login = [&]() -> const PeopleRenderedBlock& {
        const auto& blocks = view()->layout().blocks;
        const auto found = std::find_if(blocks.begin(), blocks.end(),
                                        [](const auto& record) { return record.block_id == 1; });
        EXPECT_NE(found, blocks.end());
        return *found;
    };
    QScrollBar* horizontal = window->board_grid()->horizontal_scroll_bar();
    // At the far right, after a redraw, the Login block lies more than 3 pixels left of the
    // visible area, so the layout must not shape it yet.
    horizontal->setValue(horizontal->maximum());
    view()->draw_roadmap_grid();
    ASSERT_GT(view()->scroll_x(), login().x_end + 3);  // off screen on the left
    EXPECT_FALSE(login().shaped);

    horizontal->setValue(0);
    // repaint paints at once, unlike update, so the newly visible drawing is shaped by the next
    // line.
    canvas(BoardGrid::BOARD)->repaint();
    EXPECT_TRUE(login().shaped);
    EXPECT_EQ(login().shape.display_text, "Login page");
    // The full text joins the row topic and the block text: row 0's topic "Login" plus "Login
    // page".
    EXPECT_EQ(login().full_text, "Login: Login page");
    // Its pixels are on the canvas: the block fill at its centre.
    const QImage board = canvas(BoardGrid::BOARD)->grab().toImage();
    // The horizontal scroll is back at 0, so x needs no offset. y is 5 pixels inside the block's
    // top edge.
    const QPoint centre((login().x_start + login().x_end) / 2,
                        login().y_start + 5 - view()->scroll_y());
    // The pixel there must be exactly the fill colour chosen when the block was shaped.
    EXPECT_EQ(board.pixelColor(centre).rgb(),
              QColor(QString::fromStdString(login().shape.fill)).rgb());
}

class PeopleBoardReaderTest : public PeopleBoardTest {
protected:
    void SetUp() override {
        // kind must change before the base SetUp builds the window from it.
        kind = EditionKind::Reader;
        PeopleBoardTest::SetUp();
    }
};

TEST_F(PeopleBoardReaderTest, TheReaderHasNoLineMarks) {
    for (const PeopleLine& line : view()->layout().lines) {
        EXPECT_FALSE(line.add_mark || line.delete_mark);
    }
    // The same click that gave Bob a second line in the Editor leaves his line_count at 1 here.
    QTest::mouseClick(canvas(BoardGrid::ACTION), Qt::LeftButton, {}, at_line(2, 30));
    EXPECT_EQ(window->state().devs_list.at("UI")[1].line_count, 1);
}

}  // namespace
