#include <gtest/gtest.h>

#include <limits>

#include "core/app/board_switch.h"

using namespace vantrelle;

TEST(BoardSwitch, ClampKeepsTheViewInsideTheRegionAndNeverInvertsTheBounds) {
    struct Case {
        const char* name;
        int left, region_left, region_right, canvas_width;
        int expected;
    };
    const Case cases[] = {
        {"inside", 300, 0, 2000, 800, 300},
        {"past the left end", -40, 0, 2000, 800, 0},
        {"past the right end", 1500, 0, 2000, 800, 1200},
        {"region starting right of zero", 10, 64, 2000, 800, 64},
        {"exactly as wide as the canvas", 50, 0, 800, 800, 0},
        // The region is narrower than the canvas: right end less width lies left of the left
        // end. The left end wins, whatever was asked.
        {"narrow region, asked right", 500, 0, 600, 800, 0},
        {"narrow region, asked left", -500, 0, 600, 800, 0},
        {"narrow region with an offset", 500, 32, 600, 800, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(clamp_scroll_left(c.left, c.region_left, c.region_right, c.canvas_width),
                  c.expected);
    }
}

TEST(BoardSwitch, FractionsComeBackToTheSamePixel) {
    for (const int region : {1, 97, 1280, 48'000, 1'234'567}) {
        for (const int position : {0, 1, region / 3, region / 2, region - 1, region}) {
            SCOPED_TRACE(testing::Message() << region << " " << position);
            EXPECT_EQ(scroll_position(scroll_fraction(position, region), region), position);
        }
    }
    // A place kept on a region that has since grown keeps its proportion.
    EXPECT_EQ(scroll_position(scroll_fraction(250, 1000), 2000), 500);
}

TEST(BoardSwitch, FractionsOfEmptyOrStrangeRegionsAreHarmless) {
    EXPECT_EQ(scroll_fraction(100, 0), 0);
    EXPECT_EQ(scroll_fraction(100, -5), 0);
    EXPECT_EQ(scroll_fraction(-10, 100), 0);
    EXPECT_EQ(scroll_fraction(500, 100), 1);
    EXPECT_EQ(scroll_position(0.5, 0), 0);
    EXPECT_EQ(scroll_position(std::numeric_limits<double>::quiet_NaN(), 100), 0);
    EXPECT_EQ(scroll_position(7.0, 100), 100);
}

TEST(BoardSwitch, TabGoesToPeopleExceptFromPeople) {
    EXPECT_EQ(board_after_tab(BoardMode::Topics), BoardMode::People);
    EXPECT_EQ(board_after_tab(BoardMode::People), BoardMode::Topics);
    EXPECT_EQ(board_after_tab(BoardMode::TimeSummary), BoardMode::People);
}

TEST(BoardSwitch, OnlySwitchesBetweenTimelineBoardsAreAnchored) {
    EXPECT_TRUE(board_switch_keeps_anchor(BoardMode::Topics, BoardMode::People));
    EXPECT_TRUE(board_switch_keeps_anchor(BoardMode::People, BoardMode::Topics));
    EXPECT_FALSE(board_switch_keeps_anchor(BoardMode::People, BoardMode::TimeSummary));
    EXPECT_FALSE(board_switch_keeps_anchor(BoardMode::TimeSummary, BoardMode::Topics));
}

TEST(BoardSwitch, TheAnchoredDateStaysUnderTheSameScreenPoint) {
    // Timeline x 3000 was under screen x 700 while the canvas started at screen x 200 (view left
    // 2500). The new board's fixed columns are 150 pixels wider: the view moves 150 right.
    const TimelineScreenAnchor anchor{700, 3000};
    EXPECT_EQ(anchored_scroll_left(anchor, 200), 2500);
    EXPECT_EQ(anchored_scroll_left(anchor, 350), 2650);
    EXPECT_EQ(anchored_scroll_left(anchor, 350) + (700 - 350), 3000);
}

TEST(BoardSwitch, OnlyTheNewestTokenActs) {
    BoardSwitchToken token;
    const auto first = token.raise();
    const auto second = token.raise();
    const auto third = token.raise();
    EXPECT_FALSE(token.is_newest(first));
    EXPECT_FALSE(token.is_newest(second));
    EXPECT_TRUE(token.is_newest(third));
    token.raise();  // a load makes the pending redraw stale too
    EXPECT_FALSE(token.is_newest(third));
}
