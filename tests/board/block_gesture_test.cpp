/*
 * Tests the block gesture rules without any widgets. Hits, modifiers and rendered block records
 * are built by hand and passed to decide_press, the drag threshold, the pointer-to-unit mapping
 * and the selection and marquee functions, then checked against expected values. The table-driven
 * tests stream the case name or coordinates on failure, so a failing row identifies itself.
 */
#include "board/topics/block_gesture.h"

#include <gtest/gtest.h>

using namespace vantrelle;

namespace {

// By default this is a hit on block 7 at row 2, unit 10; the part decides whether it is an icon,
// an edge or the body.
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
    // A negative row or unit makes the hit Nothing. The table uses this to represent a press below
    // the last row.
    hit.kind = row >= 0 && unit >= 0 ? BoardHitKind::Cell : BoardHitKind::Nothing;
    hit.row = row;
    hit.unit = unit;
    return hit;
}

BoardHit header() {
    BoardHit hit;
    hit.kind = BoardHitKind::Header;
    return hit;
}

RenderedBlock record(std::int64_t id, int x1, int x2, int y1, int y2) {
    RenderedBlock r;
    r.block_id = id;
    r.x_start = x1;
    r.x_end = x2;
    r.y_start = y1;
    r.y_end = y2;
    return r;
}

// These are bit flags combined with |; the loop reads each one back with &.
enum Mods { NONE = 0, CTRL = 1, SHIFT = 2 };

}  // namespace

// The press order, one row per branch: icons before anything, Control's marquee below the header
// only, the Reader selecting but never changing, then edge, body, off the grid, modifiers on a
// cell, group rows and finally a new block.
TEST(BlockGesture, PressOrder) {
    struct Case {
        const char* name;
        BoardHit hit;
        int mods;
        bool editor;
        bool below_header;
        bool group_row;
        // This is the block actually under the pointer. An edge hit with no block there behaves
        // like a cell for the Reader.
        std::optional<std::int64_t> block_under;
        PressAction expected;
    };
    const auto body = block_hit(BlockPart::Body);
    const auto left = block_hit(BlockPart::LeftEdge);
    const auto right = block_hit(BlockPart::RightEdge);
    const auto link = block_hit(BlockPart::LinkIcon);
    const auto warning = block_hit(BlockPart::WarningIcon);
    // Control starts a marquee everywhere except on the icons and in the header. There
    // below_header is false, so it falls through to the header and off-grid rules.
    const Case cases[] = {
        {"ctrl on warning icon", warning, CTRL, true, true, false, 7,
         PressAction::OpenWarningPopup},
        {"ctrl on link icon", link, CTRL, true, true, false, 7, PressAction::OpenLink},
        {"ctrl on a body starts a marquee", body, CTRL, true, true, false, 7,
         PressAction::StartMarquee},
        {"ctrl on an edge starts a marquee", left, CTRL, true, true, false, 7,
         PressAction::StartMarquee},
        {"ctrl on an empty cell starts a marquee",
         cell(3, 4),
         CTRL,
         true,
         true,
         false,
         {},
         PressAction::StartMarquee},
        {"ctrl marquee in the Reader",
         cell(3, 4),
         CTRL,
         false,
         true,
         false,
         {},
         PressAction::StartMarquee},
        {"ctrl in the header falls through to off the grid",
         header(),
         CTRL,
         true,
         false,
         false,
         {},
         PressAction::Nothing},
        {"warning icon", warning, NONE, true, true, false, 7, PressAction::OpenWarningPopup},
        {"link icon", link, SHIFT, true, true, false, 7, PressAction::OpenLink},
        {"link icon in the Reader", link, NONE, false, true, false, 7, PressAction::OpenLink},
        {"reader on a block", body, NONE, false, true, false, 7, PressAction::SelectBlock},
        {"reader shift on a block", body, SHIFT, false, true, false, 7, PressAction::ToggleBlock},
        {"reader on an edge zone off the block clears",
         left,
         NONE,
         false,
         true,
         false,
         {},
         PressAction::ClearSelection},
        {"reader on a cell clears",
         cell(3, 4),
         NONE,
         false,
         true,
         false,
         {},
         PressAction::ClearSelection},
        {"reader shift on a cell keeps",
         cell(3, 4),
         SHIFT,
         false,
         true,
         false,
         {},
         PressAction::Nothing},
        {"reader in the header clears",
         header(),
         NONE,
         false,
         false,
         false,
         {},
         PressAction::ClearSelection},
        {"left edge", left, NONE, true, true, false, 7, PressAction::StartResize},
        {"right edge with shift still resizes", right, SHIFT, true, true, false, 7,
         PressAction::StartResize},
        {"body", body, NONE, true, true, false, 7, PressAction::StartMove},
        {"shift on a body toggles", body, SHIFT, true, true, false, 7, PressAction::ToggleBlock},
        {"header", header(), NONE, true, false, false, {}, PressAction::ClearSelection},
        {"shift in the header", header(), SHIFT, true, false, false, {}, PressAction::Nothing},
        {"below the last row",
         cell(-1, 4),
         NONE,
         true,
         true,
         false,
         {},
         PressAction::ClearSelection},
        {"shift on an empty cell", cell(3, 4), SHIFT, true, true, false, {}, PressAction::Nothing},
        {"group row", cell(3, 4), NONE, true, true, true, {}, PressAction::Nothing},
        {"empty cell", cell(3, 4), NONE, true, true, false, {}, PressAction::CreateCandidate},
    };
    for (const Case& c : cases) {
        PressInput input;
        input.hit = c.hit;
        // The bit test converts to bool, so CTRL | SHIFT (3) sets both flags.
        input.control = c.mods & CTRL;
        input.shift = c.mods & SHIFT;
        input.editor = c.editor;
        input.below_header = c.below_header;
        input.on_group_row = c.group_row;
        input.block_under = c.block_under;
        EXPECT_EQ(decide_press(input), c.expected) << c.name;
    }
}

TEST(BlockGesture, ThresholdIsThreePixelsInEitherDirection) {
    const QPoint press(100, 50);
    struct Case {
        QPoint now;
        bool past;
    };
    // The threshold is counted per axis, not by distance. A 2 px move on both axes, as at (98,52),
    // stays under it, while 3 px on one axis alone, as at (101,47), passes it.
    const Case cases[] = {
        {{100, 50}, false}, {{102, 50}, false}, {{98, 52}, false}, {{102, 48}, false},
        {{103, 50}, true},  {{97, 50}, true},   {{100, 53}, true}, {{101, 47}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(past_drag_threshold(press, c.now), c.past) << c.now.x() << "," << c.now.y();
    }
}

TEST(BlockGesture, UnitUnderThePointerIsClampedToTheTimeline) {
    struct Case {
        double x;
        int width;
        int units;
        std::optional<int> unit;
    };
    // The unit is x divided by the width, floored and clamped to 0..units-1. So 31.9/32 is unit 0,
    // 320/32 = 10 clamps to 9, 5000/64 = 78 clamps to 2, and a timeline with zero units gives no
    // unit.
    const Case cases[] = {
        {-50, 32, 10, 0}, {0, 32, 10, 0},   {31.9, 32, 10, 0}, {32, 32, 10, 1},
        {319, 32, 10, 9}, {320, 32, 10, 9}, {5000, 64, 3, 2},  {10, 32, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unit_at_x(c.x, c.width, c.units), c.unit) << c.x;
    }
}

TEST(BlockGesture, ClicksChangeTheSelection) {
    const std::set<std::int64_t> several{1, 2, 3};
    // Clicking a block already in the selection keeps the whole selection; clicking any other
    // block replaces it with that block alone.
    EXPECT_EQ(select_block_unless_selected(several, 2), several);
    EXPECT_EQ(select_block_unless_selected(several, 9), (std::set<std::int64_t>{9}));
    EXPECT_EQ(select_block_unless_selected({}, 4), (std::set<std::int64_t>{4}));
    EXPECT_EQ(toggle_block_selection(several, 2), (std::set<std::int64_t>{1, 3}));
    EXPECT_EQ(toggle_block_selection(several, 5), (std::set<std::int64_t>{1, 2, 3, 5}));
    // A marquee click on no block keeps the selection; a click on a block toggles whether that
    // block is in it.
    EXPECT_EQ(marquee_click_selection(several, std::nullopt), several);
    EXPECT_EQ(marquee_click_selection(several, 1), (std::set<std::int64_t>{2, 3}));
    EXPECT_EQ(marquee_click_selection({}, 1), (std::set<std::int64_t>{1}));
}

// Touching counts, the marquee only adds, and corners may come in any order.
TEST(BlockGesture, MarqueeSelectsWhatItMeets) {
    const std::vector<RenderedBlock> records = {
        record(1, 0, 64, 100, 132),     // left of the marquee, its right edge touching it
        record(2, 100, 160, 100, 132),  // inside
        record(3, 300, 400, 100, 132),  // right of it, apart
        record(4, 100, 160, 140, 172),  // below, its top edge touching it
        record(5, 100, 160, 173, 200),  // one pixel further down
    };
    // The corners are given bottom-right first and still normalise to a top-left of (64,110) and a
    // bottom-right of (200,140).
    const QRectF marquee = normalized_marquee(QPointF(200, 140), QPointF(64, 110));
    EXPECT_EQ(marquee, QRectF(QPointF(64, 110), QPointF(200, 140)));
    // Block 1 ends at x 64 on the left edge and block 4 starts at y 140 on the bottom edge, so
    // both count as touching. Block 3 starts at x 300, past 200, and block 5 starts at y 173, past
    // 140.
    EXPECT_EQ(marquee_selection({}, records, marquee), (std::set<std::int64_t>{1, 2, 4}));
    // Already selected blocks stay, also those the marquee misses.
    EXPECT_EQ(marquee_selection({3, 9}, records, marquee), (std::set<std::int64_t>{1, 2, 3, 4, 9}));
    // A marquee meeting nothing leaves the selection as it was.
    EXPECT_EQ(marquee_selection({3}, records, QRectF(QPointF(500, 0), QPointF(600, 50))),
              (std::set<std::int64_t>{3}));
}
