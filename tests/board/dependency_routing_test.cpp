#include "board/dependencies/dependency_routing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace vantrelle;

namespace {

constexpr int W = 32;  // one day
constexpr int L = 32;  // one line; line 0 starts at y 0

// The cell span of a block from unit first to unit last on a display line.
RouteRect cell(int first, int last, int line) {
    return {double(first * W), double(line * L), double((last + 1) * W), double((line + 1) * L)};
}

std::string describe(const RoutePoints& points) {
    std::string text;
    for (const QPointF& point : points) {
        text += "(" + std::to_string(point.x()) + ", " + std::to_string(point.y()) + ") ";
    }
    return text;
}

struct RouteCase {
    const char* name;
    RouteRect parent;
    RouteRect child;
    std::vector<RouteRect> obstacles;
    RoutePoints expected;
};

}  // namespace

// Each case works through the candidate order and the scores by hand.
TEST(DependencyRoute, ChoosesTheRouteTheRulesGive) {
    const std::vector<RouteCase> cases = {
        // Same line, nothing between: the straight line beats the lane that simplifies to it,
        // since a later candidate must score strictly lower.
        {"straight on one line", cell(0, 1, 0), cell(4, 5, 0), {}, {{64, 16}, {128, 16}}},
        // Adjacent on one line: the ends meet, and the line is its arrow head at the edge.
        {"adjacent on one line", cell(0, 1, 0), cell(2, 3, 0), {}, {{64, 16}, {64, 16}}},
        // The child starts the day after the parent ends, one line down: one vertical segment on
        // the shared boundary, from centre to centre.
        {"aligned below", cell(0, 1, 0), cell(2, 3, 1), {}, {{64, 16}, {64, 48}}},
        {"aligned above", cell(0, 1, 2), cell(2, 3, 0), {}, {{64, 80}, {64, 16}}},
        // Aligned within 1.92 px: the segment runs halfway between the edges.
        {"aligned within tolerance",
         {0, 0, 64, 32},
         {65.5, 32, 128, 64},
         {},
         {{64.75, 16}, {64.75, 48}}},
        // Child one line up and to the right: one vertical lane at the midpoint.
        {"row above",
         cell(0, 1, 2),
         cell(6, 7, 0),
         {},
         {{64, 80}, {128, 80}, {128, 16}, {192, 16}}},
        // One line down with a block in the middle lane: the lane 12 px left of that block is
        // clear and comes first of the clear ones (equal distance, proposed earlier).
        {"row below around an obstacle",
         cell(0, 1, 0),
         cell(6, 7, 2),
         {cell(3, 4, 1)},
         {{64, 16}, {84, 16}, {84, 80}, {192, 80}}},
        // Child below and left of the parent's end: no vertical lane fits; the route leaves right
        // by 12 px, runs over both ends, comes down 12 px left of the child and enters it. The
        // lane under both scores the same and comes later, so the one above stays.
        {"child below and to the left",
         cell(3, 5, 0),
         cell(1, 2, 1),
         {},
         {{192, 16}, {204, 16}, {204, -12}, {20, -12}, {20, 48}, {32, 48}}},
        // A block between them on their line: every straight and vertical-lane candidate runs
        // through it, so the five-segment routes are tried; the one over it wins.
        {"block between on one line",
         cell(0, 1, 0),
         cell(6, 7, 0),
         {cell(3, 4, 0)},
         {{64, 16}, {76, 16}, {76, -12}, {180, -12}, {180, 16}, {192, 16}}},
        // The same with a block above the gap too: the lane under wins now.
        {"blocked above and between",
         cell(0, 1, 1),
         cell(6, 7, 1),
         {cell(3, 4, 1), cell(0, 7, 0)},
         {{64, 48}, {76, 48}, {76, 76}, {180, 76}, {180, 48}, {192, 48}}},
        // Blocked below as well, and over the gap a block of half a line's height on a line whose
        // blocks differ: the lanes come from the blocks across the gap, so 12 px above the half
        // block (y 4) is the one clear lane, not 12 px above the line (y -12).
        {"half-height block over the gap",
         cell(0, 1, 1),
         cell(6, 7, 1),
         {cell(3, 4, 1), cell(0, 7, 2), {96, 16, 160, 32}, {0, 0, 64, 32}},
         {{64, 48}, {76, 48}, {76, 4}, {180, 4}, {180, 48}, {192, 48}}},
        // Parent and child overlapping on one line: every candidate's first segment runs through
        // the child, so the fixed route over both is drawn.
        {"fallback when every candidate is refused",
         {0, 0, 100, 32},
         {50, 0, 150, 32},
         {},
         {{100, 16}, {162, 16}, {162, -12}, {2, -12}, {2, 16}, {50, 16}}},
        // Blocks outside the search box do not count, even where a lane would cross them.
        {"obstacles beyond the search box ignored",
         cell(0, 1, 0),
         cell(6, 7, 2),
         {cell(3, 4, 6), cell(-10, -8, 1), cell(16, 18, 1)},
         {{64, 16}, {128, 16}, {128, 80}, {192, 80}}},
        // A block that only touches the line's path is not crossed.
        {"touching is not crossing",
         cell(0, 1, 0),
         cell(6, 7, 0),
         {{80, 18, 100, 32}},
         {{64, 16}, {192, 16}}},
    };
    for (const RouteCase& c : cases) {
        const RoutePoints route = build_dependency_route(c.parent, c.child, c.obstacles, L);
        EXPECT_EQ(route, c.expected) << c.name << ": " << describe(route);
    }
}

TEST(DependencyRoute, DoesNotDependOnTheOrderOfTheObstacles) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> unit(0, 30);
    std::uniform_int_distribution<int> line(0, 8);
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<RouteRect> obstacles;
        for (int i = 0; i < 25; ++i) {
            const int first = unit(random);
            obstacles.push_back(cell(first, first + unit(random) % 4, line(random)));
        }
        const RouteRect parent = cell(unit(random), 31, line(random));
        const RouteRect child = cell(unit(random), 33, line(random));
        const RoutePoints route = build_dependency_route(parent, child, obstacles, L);
        std::shuffle(obstacles.begin(), obstacles.end(), random);
        EXPECT_EQ(build_dependency_route(parent, child, obstacles, L), route) << trial;
        // Every route leaves the parent's right edge and ends on the child's left edge.
        ASSERT_GE(route.size(), 2u);
        EXPECT_EQ(route.front(), QPointF(parent.right, parent.center_y()));
        EXPECT_EQ(route.back(), QPointF(child.left, child.center_y()));
        for (std::size_t i = 0; i + 1 < route.size(); ++i) {
            const bool axis_parallel =
                route[i].x() == route[i + 1].x() || route[i].y() == route[i + 1].y();
            EXPECT_TRUE(axis_parallel) << trial << ": " << describe(route);
        }
    }
}

// Lanes within 0.01 px of each other are one lane, and which of them are kept must not depend on
// the order the blocks come in. Three blocks ending 0.006 px apart propose the lanes 492, 492.006
// and 492.012 to the right of them, a chain in which only the neighbours are one lane: the best,
// 492, is a lane, 492.006 is dropped as the same lane, and 492.012 is a lane of its own. With the
// midpoint 464 and the lanes 428, 504.012 and 404.006 that makes six lanes near the midpoint, all
// through a block, so the clear lane at 340.012 farther left is never tried and the route goes
// round by a five-segment route that simplifies to one bend less.
TEST(DependencyRoute, NearlyEqualLanesDoNotDependOnTheOrderOfTheObstacles) {
    const RouteRect parent{64, 160, 320, 192};
    const RouteRect child{608, 96, 992, 128};
    std::vector<RouteRect> obstacles = {
        {352.012, 160, 480.006, 192}, {416.006, 160, 480.000, 192}, {352.006, 128, 480.012, 160},
        {352.000, 96, 416.000, 128},  {224.012, 64, 352.000, 96},
    };
    const RoutePoints expected = {{320, 176}, {332, 176}, {332, 112}, {608, 112}};
    const auto before = [](const RouteRect& a, const RouteRect& b) {
        return std::tie(a.left, a.top, a.right, a.bottom) <
               std::tie(b.left, b.top, b.right, b.bottom);
    };
    std::sort(obstacles.begin(), obstacles.end(), before);
    do {
        const RoutePoints route = build_dependency_route(parent, child, obstacles, L);
        ASSERT_EQ(route, expected) << describe(route);
    } while (std::next_permutation(obstacles.begin(), obstacles.end(), before));
}

TEST(DependencyRoute, SegmentThroughRectangle) {
    const RouteRect rect{10, 10, 20, 20};
    struct Case {
        QPointF a;
        QPointF b;
        bool through;
    };
    const std::vector<Case> cases = {
        {{15, 0}, {15, 30}, true},      // vertical, across
        {{15, 12}, {15, 18}, true},     // vertical, inside
        {{10, 0}, {10, 30}, false},     // on the left edge
        {{20, 0}, {20, 30}, false},     // on the right edge
        {{15, 0}, {15, 10}, false},     // ends on the top edge
        {{15.005, 0}, {15, 30}, true},  // same x within 0.01
        {{0, 15}, {30, 15}, true},      // horizontal, across
        {{0, 20}, {30, 20}, false},     // along the bottom edge
        {{20, 15}, {30, 15}, false},    // starts on the right edge, leaves
        {{0, 0}, {5, 5}, true},         // slanted: always counts
        {{15, 15}, {15, 15}, true},     // a point inside
        {{25, 25}, {25, 25}, false},    // a point outside
    };
    for (const Case& c : cases) {
        EXPECT_EQ(segment_passes_through(c.a, c.b, rect), c.through)
            << c.a.x() << "," << c.a.y() << " → " << c.b.x() << "," << c.b.y();
    }
}

TEST(DependencyRoute, Simplification) {
    struct Case {
        RoutePoints in;
        RoutePoints out;
    };
    const std::vector<Case> cases = {
        {{{0, 0}, {0, 0}, {10, 0}}, {{0, 0}, {10, 0}}},                          // repeated
        {{{0, 0}, {5, 0}, {10, 0}, {10, 5}}, {{0, 0}, {10, 0}, {10, 5}}},        // on one line
        {{{0, 0}, {5, 0.005}, {10, 0}}, {{0, 0}, {10, 0}}},                      // within 0.01
        {{{0, 0}, {5, 1}, {10, 0}}, {{0, 0}, {5, 1}, {10, 0}}},                  // a real bend
        {{{0, 0}, {10, 0}, {10, 0}, {4, 0}, {4, 0}, {2, 0}}, {{0, 0}, {2, 0}}},  // out and back
        {{{0, 0}, {10, 0}, {0, 0}}, {{0, 0}}},                                   // back to start
    };
    for (const Case& c : cases) {
        EXPECT_EQ(simplify_route(c.in), c.out) << describe(c.in);
    }
}

TEST(DependencyRoute, SearchBoxPadding) {
    // Vertical padding is twice the line height, at least 24 px; 48 px either side.
    EXPECT_EQ(get_route_search_box(cell(0, 1, 0), cell(4, 5, 1), 32),
              (RouteRect{-48, -64, 240, 128}));
    EXPECT_EQ(get_route_search_box(cell(0, 1, 0), cell(4, 5, 1), 10),
              (RouteRect{-48, -24, 240, 88}));
}

// The per-line index must find exactly what a scan of every block finds.
TEST(RouteObstacleIndex, FindsWhatAFullScanFinds) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> unit(0, 200);
    std::uniform_int_distribution<int> width(0, 40);
    std::uniform_int_distribution<int> line(0, 60);
    std::vector<RouteRect> rects;
    for (int i = 0; i < 800; ++i) {
        const int first = unit(random);
        // Mostly one line high, like blocks; some taller and some above the first line.
        const int top = line(random) - 2;
        const int lines = i % 17 == 0 ? 3 : 1;
        rects.push_back({double(first * 8), double(top * L), double((first + width(random)) * 8),
                         double((top + lines) * L)});
    }
    const RouteObstacleIndex index(rects, 0, L);
    std::vector<RouteRect> found;
    for (int query = 0; query < 300; ++query) {
        const double left = unit(random) * 8 - 100;
        const double top = line(random) * L - 80 + query % 7;
        const RouteRect box{left, top, left + width(random) * 20, top + line(random) * 5 + 1};
        const std::size_t skip_a = static_cast<std::size_t>(query);
        const std::size_t skip_b = static_cast<std::size_t>(query * 3);
        index.query(box, skip_a, skip_b, found);
        std::vector<RouteRect> expected;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            if (i != skip_a && i != skip_b && rects_overlap(rects[i], box)) {
                expected.push_back(rects[i]);
            }
        }
        EXPECT_EQ(found, expected) << query;
    }
}

// The walks that gather the blocks along a horizontal or vertical line of a route: every block
// meeting the area (edges included) must come out, each line's in the order of left edges and
// each strip's in the order of top edges.
TEST(RouteObstacleIndex, OrderedWalksFindWhatAFullScanFinds) {
    std::mt19937 random(23);
    std::uniform_real_distribution<double> x(-50, 3000);
    std::uniform_real_distribution<double> y(-40, 1500);
    std::uniform_real_distribution<double> size(0, 300);
    std::vector<RouteRect> rects;
    for (int i = 0; i < 1500; ++i) {
        // Blocks of any width, one line high or spread over several, some on fractional pixels.
        const double left = i % 5 == 0 ? x(random) : std::floor(x(random));
        const double top = i % 3 == 0 ? y(random) : std::floor(y(random) / L) * L;
        const double height = i % 11 == 0 ? size(random) : L;
        rects.push_back({left, top, left + size(random), top + height});
    }
    const RouteObstacleIndex index(rects, 0, L);
    const auto meets = [](const RouteRect& r, const RouteRect& a) {
        return r.left <= a.right && r.right >= a.left && r.top <= a.bottom && r.bottom >= a.top;
    };
    for (int query = 0; query < 400; ++query) {
        const double left = x(random);
        // Some areas end just past a line boundary, where blocks of the next line reach in.
        const double top = query % 3 == 1 ? std::floor(y(random) / L) * L - 3.999 : y(random);
        // Thin areas as a route's segments ask for, and wider ones.
        const bool tall = query % 2 == 0;
        const RouteRect area{left, top, left + (tall ? 4 : size(random) * 10),
                             top + (tall ? size(random) * 5 : 4)};
        std::set<std::size_t> expected;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            if (meets(rects[i], area)) {
                expected.insert(i);
            }
        }

        std::set<std::size_t> by_lines;
        const auto [first, last] = index.closed_line_span(area.top, area.bottom);
        for (int line = first; line <= last; ++line) {
            double previous_left = -1e18;
            index.visit_line_by_left(line, area.left, area.right,
                                     [&](std::size_t i, const RouteRect& rect) {
                                         EXPECT_EQ(rect, rects[i]);
                                         EXPECT_LE(previous_left, rect.left) << query;
                                         previous_left = rect.left;
                                         if (meets(rect, area)) {
                                             by_lines.insert(i);
                                         }
                                     });
        }
        EXPECT_EQ(by_lines, expected) << "lines, query " << query;

        // The lines of the open span must hold every block whose inside reaches into it.
        std::set<std::size_t> reaching;
        for (const std::size_t i : expected) {
            if (rects[i].top < area.bottom && rects[i].bottom > area.top) {
                reaching.insert(i);
            }
        }
        std::set<std::size_t> by_open_lines;
        const auto [open_first, open_last] = index.open_line_span(area.top, area.bottom);
        for (int line = open_first; line <= open_last; ++line) {
            index.visit_line_by_left(line, area.left, area.right,
                                     [&](std::size_t i, const RouteRect&) {
                                         if (reaching.contains(i)) {
                                             by_open_lines.insert(i);
                                         }
                                     });
        }
        EXPECT_EQ(by_open_lines, reaching) << "open lines, query " << query;

        std::set<std::size_t> by_strips;
        index.visit_strips_by_top(area.left, area.right, area.top, area.bottom,
                                  [&](std::size_t i, const RouteRect& rect) {
                                      EXPECT_EQ(rect, rects[i]);
                                      EXPECT_TRUE(meets(rect, area)) << query;
                                      by_strips.insert(i);
                                  });
        EXPECT_EQ(by_strips, expected) << "strips, query " << query;
    }
}

// A line proposes its blocks' shared top and bottom once only when every block listed on it has
// them; any other line must be walked block by block.
TEST(RouteObstacleIndex, LinesKnowTheSpanTheirBlocksShare) {
    const std::vector<RouteRect> rects = {
        cell(0, 1, 0),        cell(4, 6, 0),         // line 0: two ordinary blocks
        cell(0, 1, 1),        {96, 40, 160, 64},     // line 1: one of them shorter
        {0, 64, 64, 128},                            // lines 2 and 3: one block over both
        cell(3, 4, 3),                               // line 3: and an ordinary one
        {32.5, 160, 64, 192}, {100, 160, 120, 192},  // line 5: fractional edges, same span
    };
    const RouteObstacleIndex index(rects, 0, L);
    const std::optional<std::pair<double, double>> none;
    const std::vector<std::pair<int, std::optional<std::pair<double, double>>>> cases = {
        {0, std::make_pair(0.0, 32.0)},
        {1, none},
        {2, std::make_pair(64.0, 128.0)},
        {3, none},
        {4, none},
        {5, std::make_pair(160.0, 192.0)},
    };
    for (const auto& [line, expected] : cases) {
        EXPECT_EQ(index.line_shared_span(line), expected) << "line " << line;
    }
}
