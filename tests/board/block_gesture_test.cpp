#include "board/topics/block_gesture.h"

#include <gtest/gtest.h>

using namespace vantrelle;

namespace {

BoardHit block_hit(BlockPart part, std::int64_t id = 7, int row = 2, int unit = 10) {
    BoardHit hit;
    hit.kind = BoardHitKind::Block;
    hit.block = BlockHit{0, part, id};
    hit.row = row;
    hit.unit = unit;
    return hit;
}

BoardHit cell(int row, int unit) {
    BoardHit hit;
    hit.kind = row >= 0 && unit >= 0 ? BoardHitKind::Cell : BoardHitKind::Nothing;
    hit.row = row;
    hit.unit = unit;
    return hit;
}

BoardHit of_kind(BoardHitKind kind, bool with_action = true) {
    BoardHit hit;
    hit.kind = kind;
    if (kind == BoardHitKind::RowControl && with_action) {
        hit.action = ActionHit{RowAction::DeleteRow, 3};
    }
    return hit;
}

}  // namespace

TEST(BlockGesture, APressSaysWhatTheHitMeans) {
    struct Case {
        const char* name;
        BoardHit hit;
        Qt::MouseButton button;
        bool editor;
        GestureKind expected;
    };
    const Case cases[] = {
        {"body", block_hit(BlockPart::Body), Qt::LeftButton, true, GestureKind::Move},
        {"left edge", block_hit(BlockPart::LeftEdge), Qt::LeftButton, true,
         GestureKind::ResizeLeft},
        {"right edge", block_hit(BlockPart::RightEdge), Qt::LeftButton, true,
         GestureKind::ResizeRight},
        {"link icon", block_hit(BlockPart::LinkIcon), Qt::LeftButton, true, GestureKind::OpenLink},
        {"warning icon", block_hit(BlockPart::WarningIcon), Qt::LeftButton, true,
         GestureKind::ShowWarning},
        {"empty cell", cell(4, 12), Qt::LeftButton, true, GestureKind::CreatePending},
        {"row control", of_kind(BoardHitKind::RowControl), Qt::LeftButton, true,
         GestureKind::RowControl},
        {"row control without its action", of_kind(BoardHitKind::RowControl, false), Qt::LeftButton,
         true, GestureKind::None},
        {"header, left", of_kind(BoardHitKind::Header), Qt::LeftButton, true, GestureKind::None},
        {"header, right", of_kind(BoardHitKind::Header), Qt::RightButton, true,
         GestureKind::HeaderMenu},
        {"block, right", block_hit(BlockPart::Body), Qt::RightButton, true, GestureKind::None},
        {"block, middle", block_hit(BlockPart::Body), Qt::MiddleButton, true, GestureKind::None},
        {"nothing", of_kind(BoardHitKind::Nothing), Qt::LeftButton, true, GestureKind::None},
        // The Reader changes nothing: blocks are only selected, cells start nothing, icons work.
        {"reader body", block_hit(BlockPart::Body), Qt::LeftButton, false, GestureKind::Select},
        {"reader edge", block_hit(BlockPart::RightEdge), Qt::LeftButton, false,
         GestureKind::Select},
        {"reader link", block_hit(BlockPart::LinkIcon), Qt::LeftButton, false,
         GestureKind::OpenLink},
        {"reader cell", cell(4, 12), Qt::LeftButton, false, GestureKind::None},
        {"reader header menu", of_kind(BoardHitKind::Header), Qt::RightButton, false,
         GestureKind::HeaderMenu},
    };
    for (const Case& c : cases) {
        TopicsBlockGesture gesture(c.editor);
        EXPECT_EQ(gesture.press(c.hit, c.button), c.expected) << c.name;
        // Only gestures that follow the pointer keep running after the press.
        const bool runs = c.expected != GestureKind::None &&
                          c.expected != GestureKind::RowControl &&
                          c.expected != GestureKind::HeaderMenu;
        EXPECT_EQ(gesture.kind() != GestureKind::None, runs) << c.name;
    }
}

TEST(BlockGesture, MotionSuggestsPlacementsAndReleaseAsksForTheCommit) {
    TopicsBlockGesture gesture;
    ASSERT_EQ(gesture.press(block_hit(BlockPart::Body, 7, 2, 10), Qt::LeftButton),
              GestureKind::Move);
    // Within the same unit and row nothing new is suggested.
    EXPECT_EQ(gesture.motion(block_hit(BlockPart::Body, 7, 2, 10)), std::nullopt);
    EXPECT_EQ(gesture.motion(cell(2, 13)), (GesturePlacement{7, 3, 2, -1, -1}));
    EXPECT_EQ(gesture.motion(cell(5, 8)), (GesturePlacement{7, -2, 5, -1, -1}));
    // Off the board (no unit, no row): the last placement holds.
    EXPECT_EQ(gesture.motion(cell(-1, -1)), std::nullopt);
    EXPECT_EQ(gesture.release(), (GestureCommit{GestureKind::Move, {7, -2, 5, -1, -1}}));
    EXPECT_EQ(gesture.kind(), GestureKind::None);
    EXPECT_EQ(gesture.release(), std::nullopt) << "one commit per gesture";

    // A resize keeps the block's row whatever row the pointer crosses.
    ASSERT_EQ(gesture.press(block_hit(BlockPart::LeftEdge, 9, 1, 4), Qt::LeftButton),
              GestureKind::ResizeLeft);
    EXPECT_EQ(gesture.motion(cell(6, 2)), (GesturePlacement{9, -2, 1, -1, -1}));
    EXPECT_EQ(gesture.release(), (GestureCommit{GestureKind::ResizeLeft, {9, -2, 1, -1, -1}}));

    // A new block spans the swept cells on the pressed row, in either direction.
    ASSERT_EQ(gesture.press(cell(3, 20), Qt::LeftButton), GestureKind::CreatePending);
    EXPECT_EQ(gesture.motion(cell(8, 17)), (GesturePlacement{0, 0, 3, 17, 20}));
    EXPECT_EQ(gesture.motion(cell(8, 22)), (GesturePlacement{0, 0, 3, 20, 22}));
    EXPECT_EQ(gesture.release(), (GestureCommit{GestureKind::CreatePending, {0, 0, 3, 20, 22}}));
    // A click on a cell is a one-unit block.
    gesture.press(cell(3, 20), Qt::LeftButton);
    EXPECT_EQ(gesture.release(), (GestureCommit{GestureKind::CreatePending, {0, 0, 3, 20, 20}}));
}

TEST(BlockGesture, ClicksSelectAndCancelledOrInstantGesturesCommitNothing) {
    TopicsBlockGesture gesture;
    // A move or resize back where it started is a click: it selects the block.
    gesture.press(block_hit(BlockPart::Body, 7, 2, 10), Qt::LeftButton);
    gesture.motion(cell(2, 12));
    gesture.motion(cell(2, 10));
    EXPECT_EQ(gesture.release(), (GestureCommit{GestureKind::Select, {7, 0, 2, -1, -1}}));
    gesture.press(block_hit(BlockPart::RightEdge, 7, 2, 10), Qt::LeftButton);
    EXPECT_EQ(gesture.release(), (GestureCommit{GestureKind::Select, {7, 0, 2, -1, -1}}));
    // Icons commit on release and ignore motion.
    gesture.press(block_hit(BlockPart::LinkIcon, 4, 0, 1), Qt::LeftButton);
    EXPECT_EQ(gesture.motion(cell(0, 9)), std::nullopt);
    EXPECT_EQ(gesture.release(), (GestureCommit{GestureKind::OpenLink, {4, 0, 0, -1, -1}}));

    gesture.press(block_hit(BlockPart::Body), Qt::LeftButton);
    gesture.motion(cell(2, 14));
    gesture.cancel();
    EXPECT_EQ(gesture.motion(cell(2, 15)), std::nullopt);
    EXPECT_EQ(gesture.release(), std::nullopt);

    // Presses that act at once leave nothing to commit; a new press ends a running gesture.
    gesture.press(block_hit(BlockPart::Body), Qt::LeftButton);
    EXPECT_EQ(gesture.press(of_kind(BoardHitKind::Header), Qt::RightButton),
              GestureKind::HeaderMenu);
    EXPECT_EQ(gesture.release(), std::nullopt);
    EXPECT_EQ(gesture.press(of_kind(BoardHitKind::RowControl), Qt::LeftButton),
              GestureKind::RowControl);
    EXPECT_EQ(gesture.release(), std::nullopt);
}
