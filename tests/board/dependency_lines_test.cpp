#include "board/dependencies/dependency_lines.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "board/topics/topics_layout.h"

using namespace vantrelle;

namespace {

constexpr int L = 32;

Block block(std::int64_t id, std::vector<std::int64_t> parents = {}, Json clone = nullptr) {
    Block b;
    b.id = id;
    b.clone_group_id = std::move(clone);
    for (const std::int64_t parent : parents) {
        DependencyEntry entry;
        entry.parent_id = parent;
        entry.type = DependenceType::PushBack;
        b.depends_on.push_back(entry);
    }
    return b;
}

// Blocks drawn two days wide, each on its own line unless placed.
struct Board {
    ProjectState state;
    std::vector<DependencyEnd> records;
    std::set<std::int64_t> selected;
    bool show_all = false;
    bool gesture = false;
    DependencyRouteCache* cache = nullptr;

    void draw(std::int64_t id, int first_unit, int line) {
        records.push_back({id, RouteRect{double(first_unit * 32), double(line * L),
                                         double((first_unit + 2) * 32), double((line + 1) * L)}});
    }

    DependencyDrawing build() const {
        DependencyDrawingInput input;
        input.state = &state;
        input.records = records;
        input.line_height = L;
        input.selected_ids = selected;
        input.show_all = show_all;
        input.gesture_in_progress = gesture;
        input.route_cache = cache;
        return build_dependency_drawing(input);
    }
};

// (kind, parent id, child id) in drawing order.
using Drawn = std::vector<std::tuple<DependencyLineKind, std::int64_t, std::int64_t>>;

Drawn drawn(const DependencyDrawing& drawing) {
    Drawn lines;
    for (const DependencyLine& line : drawing.lines) {
        lines.emplace_back(line.kind, line.parent_id, line.child_id);
    }
    return lines;
}

// A chain 1 → 2 → 3 → 4 and a separate pair 5 → 6, each block on its own line.
Board chain() {
    Board board;
    board.state.blocks = {block(1),      block(2, {1}), block(3, {2}),
                          block(4, {3}), block(5),      block(6, {5})};
    for (int i = 0; i < 6; ++i) {
        board.draw(i + 1, 3 * i, i);
    }
    return board;
}

}  // namespace

TEST(DependencyLines, WhichLinesAreDrawnAndInWhichOrder) {
    using K = DependencyLineKind;
    struct Case {
        const char* name;
        std::set<std::int64_t> selected;
        bool show_all;
        bool gesture;
        Drawn expected;
    };
    const std::vector<Case> cases = {
        {"nothing selected", {}, false, false, {}},
        // The selected block's own lines in the selection color, the rest of its chain related;
        // the separate pair is not connected.
        {"middle of a chain",
         {2},
         false,
         false,
         {{K::Related, 3, 4}, {K::Selected, 1, 2}, {K::Selected, 2, 3}}},
        {"end of a chain",
         {4},
         false,
         false,
         {{K::Related, 1, 2}, {K::Related, 2, 3}, {K::Selected, 3, 4}}},
        // Show all: every line in the all-lines color first, the selection's on top.
        {"show all without selection",
         {},
         true,
         false,
         {{K::All, 1, 2}, {K::All, 2, 3}, {K::All, 3, 4}, {K::All, 5, 6}}},
        {"show all with a selection",
         {6},
         true,
         false,
         {{K::All, 1, 2}, {K::All, 2, 3}, {K::All, 3, 4}, {K::All, 5, 6}, {K::Selected, 5, 6}}},
        // During a gesture the lines would lag behind the pointer; show all keeps them.
        {"gesture hides the selection's lines", {2}, false, true, {}},
        {"gesture with show all",
         {2},
         true,
         true,
         {{K::All, 1, 2},
          {K::All, 2, 3},
          {K::All, 3, 4},
          {K::All, 5, 6},
          {K::Related, 3, 4},
          {K::Selected, 1, 2},
          {K::Selected, 2, 3}}},
        // A selected id that names no block draws nothing.
        {"unknown selection", {99}, false, false, {}},
    };
    for (const Case& c : cases) {
        Board board = chain();
        board.selected = c.selected;
        board.show_all = c.show_all;
        board.gesture = c.gesture;
        EXPECT_EQ(drawn(board.build()), c.expected) << c.name;
    }
}

TEST(DependencyLines, MarkersFollowCloneGroupsAndLinkedFiles) {
    Board board;
    // 1 and 2 are clones; 3 depends on 1. 4 is named as a parent by a linked file. 5 depends on a
    // block of a linked file only. 6 has nothing.
    Block external_child = block(5);
    DependencyEntry external;
    external.external_file = "other.vt";
    external.external_block_id = 40;
    external_child.depends_on.push_back(external);
    board.state.blocks = {block(1, {}, 7), block(2, {}, 7), block(3, {1}),
                          block(4),        external_child,  block(6)};
    for (int i = 0; i < 6; ++i) {
        board.draw(i + 1, 3 * i, i);
    }
    const std::unordered_set<std::int64_t> named_by_linked_files{4};
    DependencyDrawingInput input;
    input.state = &board.state;
    input.records = board.records;
    input.line_height = L;
    input.external_parent_ids = &named_by_linked_files;
    const DependencyDrawing drawing = build_dependency_drawing(input);
    EXPECT_EQ(drawing.markers,
              (std::vector<std::uint8_t>{PARENT_MARKER, PARENT_MARKER, CHILD_MARKER, PARENT_MARKER,
                                         CHILD_MARKER, 0}));

    // A child's clone carries the child marker too, and a block can be both.
    board.state.blocks = {block(1), block(2, {1}, 8), block(3, {}, 8), block(4, {3})};
    board.records.clear();
    for (int i = 0; i < 4; ++i) {
        board.draw(i + 1, 3 * i, i);
    }
    EXPECT_EQ(board.build().markers,
              (std::vector<std::uint8_t>{PARENT_MARKER, CHILD_MARKER | PARENT_MARKER,
                                         CHILD_MARKER | PARENT_MARKER, CHILD_MARKER}));
}

// Clones stacked on one line: every record of the parent's group pairs with every record of the
// child's group, and pairs drawn between the same places are routed once.
TEST(DependencyLines, ClonePairsAreRoutedOnce) {
    Board board;
    // 1, 2 clones (group 7) on line 0; 3, 4 clones (group 9) on line 2; 3 and 4 both depend on 1
    // (a clone carries its group's dependences). 5 is elsewhere and depends on 1 as well.
    board.state.blocks = {block(1, {}, 7), block(2, {}, 7), block(3, {1}, 9), block(4, {1}, 9),
                          block(5, {2})};
    board.draw(1, 0, 0);
    board.draw(2, 0, 0);
    board.draw(3, 6, 2);
    board.draw(4, 6, 2);
    board.draw(5, 8, 4);
    board.show_all = true;
    const DependencyDrawing drawing = board.build();
    using K = DependencyLineKind;
    EXPECT_EQ(drawn(drawing), (Drawn{{K::All, 1, 3},
                                     {K::All, 1, 4},
                                     {K::All, 2, 3},
                                     {K::All, 2, 4},
                                     {K::All, 1, 5},
                                     {K::All, 2, 5}}));
    // Two places pairs: the clone stack to the clone stack, and the clone stack to block 5.
    EXPECT_EQ(drawing.relation_count, 6u);
    ASSERT_EQ(drawing.routes.size(), 2u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(drawing.lines[i].route, 0);
    }
    EXPECT_EQ(drawing.lines[4].route, 1);
    EXPECT_EQ(drawing.lines[5].route, 1);

    // Selecting one clone selects its group: all four stack lines are the selection's.
    board.show_all = false;
    board.selected = {3};
    const DependencyDrawing selected = board.build();
    EXPECT_EQ(drawn(selected), (Drawn{{K::Related, 1, 5},
                                      {K::Related, 2, 5},
                                      {K::Selected, 1, 3},
                                      {K::Selected, 1, 4},
                                      {K::Selected, 2, 3},
                                      {K::Selected, 2, 4}}));
}

TEST(DependencyLines, RelationsNeedBothEndsDrawn) {
    Board board = chain();
    board.records.erase(board.records.begin() + 2);  // block 3's line is hidden
    board.selected = {2};
    using K = DependencyLineKind;
    // 2 → 3 and 3 → 4 have no drawn end at 3; 3 still connects 4 to the selection.
    EXPECT_EQ(drawn(board.build()), (Drawn{{K::Selected, 1, 2}}));
    // A parent id that names no block draws nothing.
    board.state.blocks[0].depends_on = block(0, {77}).depends_on;
    board.selected = {1};
    EXPECT_EQ(drawn(board.build()), (Drawn{{K::Selected, 1, 2}}));
}

// Each line's route points, in drawing order.
std::vector<RoutePoints> line_routes(const DependencyDrawing& drawing) {
    std::vector<RoutePoints> out;
    for (const DependencyLine& line : drawing.lines) {
        out.push_back(drawing.routes[static_cast<std::size_t>(line.route)].points);
    }
    return out;
}

TEST(DependencyLines, KeptRoutesFollowTheGeometry) {
    // 1 → 2 on line 1 with block 3 between them, and 4 → 5 two lines apart; 3 forces a detour.
    Board board;
    board.state.blocks = {block(1), block(2, {1}), block(3), block(4), block(5, {4})};
    board.draw(1, 0, 1);
    board.draw(2, 12, 1);
    board.draw(3, 5, 1);
    board.draw(4, 0, 4);
    board.draw(5, 6, 6);
    DependencyRouteCache cache;
    Board cached = board;
    cached.cache = &cache;
    // Each step changes what is drawn; the kept routes must always equal fresh ones.
    const std::vector<std::pair<const char*, std::function<void(Board&)>>> steps = {
        {"show all", [](Board& b) { b.show_all = true; }},
        {"selection", [](Board& b) { b.show_all = false, b.selected = {5}; }},
        {"both", [](Board& b) { b.show_all = true, b.selected = {1}; }},
        {"obstacle moved away",
         [](Board& b) { b.records[2].rect.top += 3 * L, b.records[2].rect.bottom += 3 * L; }},
        {"obstacle back",
         [](Board& b) { b.records[2].rect.top -= 3 * L, b.records[2].rect.bottom -= 3 * L; }},
        {"lines placed lower",
         [](Board& b) {
             for (DependencyEnd& end : b.records) {
                 end.rect.top += 8, end.rect.bottom += 8;
             }
         }},
        {"block hidden", [](Board& b) { b.records.erase(b.records.begin() + 2); }},
    };
    std::vector<RoutePoints> detour;
    for (const auto& [name, change] : steps) {
        SCOPED_TRACE(name);
        change(board);
        change(cached);
        const DependencyDrawing fresh = board.build();
        const DependencyDrawing kept = cached.build();
        EXPECT_EQ(drawn(kept), drawn(fresh));
        EXPECT_EQ(line_routes(kept), line_routes(fresh));
        for (std::size_t r = 0; r < fresh.routes.size(); ++r) {
            EXPECT_EQ(kept.routes[r].bounds, fresh.routes[r].bounds);
        }
        // Line 0 is 1 → 2: around block 3 while it stands between them, straight once only the
        // obstacle has moved (the ends kept their places, so only the geometry tells).
        const std::string step(name);
        if (step == "both" || step == "obstacle moved away") {
            ASSERT_EQ(fresh.lines.size(), 3u);
            EXPECT_EQ(line_routes(fresh)[0].size() == 2, step == "obstacle moved away");
        }
    }
    // The selection steps kept the routes of the show-all step.
    EXPECT_EQ(cache.size(), 2u);
}

TEST(DependencyLines, LinesMeetingAnAreaAreThoseWhoseBoundsMeetIt) {
    // Lines short and long over 60 display lines (several bands): each block depends on the one
    // before, and every fifth also on block 1, so some lines reach over the whole board.
    Board board;
    for (int i = 1; i <= 60; ++i) {
        std::vector<std::int64_t> parents;
        if (i > 1) {
            parents.push_back(i - 1);
        }
        if (i > 2 && i % 5 == 0) {
            parents.push_back(1);
        }
        board.state.blocks.push_back(block(i, parents));
        board.draw(i, 3 * (i % 7), i - 1);
    }
    board.show_all = true;
    board.selected = {30};
    const DependencyDrawing drawing = board.build();
    ASSERT_GT(drawing.lines.size(), 60u);
    const std::vector<QRectF> areas = {
        {0, 0, 2000, 2000},    // everything
        {0, 600, 500, 100},    // inside one band
        {0, 200, 500, 400},    // over a band boundary
        {100, -50, 40, 60},    // above the first line and into it
        {0, 1900, 500, 100},   // below every line
        {-300, 0, 100, 2000},  // left of every line
        {0, 511.5, 2000, 1},   // a thin strip
    };
    for (const QRectF& area : areas) {
        std::vector<std::uint32_t> expected;
        for (std::size_t i = 0; i < drawing.lines.size(); ++i) {
            if (drawing.routes[std::size_t(drawing.lines[i].route)].bounds.intersects(area)) {
                expected.push_back(std::uint32_t(i));
            }
        }
        EXPECT_EQ(drawing.lines_meeting(area), expected)
            << area.x() << "," << area.y() << " " << area.width() << "x" << area.height();
    }
    EXPECT_TRUE(DependencyDrawing{}.lines_meeting({0, 0, 100, 100}).empty());
}

TEST(DependencyLines, RouteBoundsHoldTheLineAndItsHead) {
    Board board = chain();
    board.show_all = true;
    const DependencyDrawing drawing = board.build();
    ASSERT_FALSE(drawing.routes.empty());
    for (const DependencyRoute& route : drawing.routes) {
        for (const QPointF& point : route.points) {
            EXPECT_TRUE(route.bounds.adjusted(1, 1, -1, -1).contains(point));
        }
        for (const QPointF& point : route.arrow.polygon) {
            EXPECT_TRUE(route.bounds.contains(point));
        }
        // The line ends inside the head, on the last segment, short of the tip.
        const QPointF tip = route.points.back();
        EXPECT_EQ(route.arrow.polygon[0], tip);
        EXPECT_LT(QLineF(route.arrow.line_end, tip).length(), ARROW_NECK_LENGTH);
    }
}

TEST(DependencyLines, ArrowHeadShape) {
    // Pointing right at (100, 0): wings 14 back and 5 out; the neck as wide as the 2 px line,
    // 12 back; the line stops 7.6 px before the tip.
    const ArrowHead right = make_arrow_head({0, 0}, {100, 0}, 2);
    const std::array<QPointF, 5> expected{QPointF(100, 0), QPointF(86, 5), QPointF(87.6, 1),
                                          QPointF(87.6, -1), QPointF(86, -5)};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(right.polygon[i].x(), expected[i].x(), 1e-9) << i;
        EXPECT_NEAR(right.polygon[i].y(), expected[i].y(), 1e-9) << i;
    }
    EXPECT_NEAR(right.line_end.x(), 92.4, 1e-9);
    // Pointing down: the head turns with the line.
    const ArrowHead down = make_arrow_head({0, 0}, {0, 50}, 2);
    EXPECT_NEAR(down.polygon[1].y(), 36, 1e-9);
    EXPECT_NEAR(std::abs(down.polygon[1].x()), 5, 1e-9);
    EXPECT_NEAR(down.line_end.y(), 42.4, 1e-9);
}

TEST(DependencyLines, MarkerShapes) {
    // A 32 px line: body inset 1 and 3; bars 4 px wide from 1 px under the body's top to 1 px
    // above its bottom; triangles with a = 26 / 3 clamped to 7, moved 7 px in beside the bars.
    const auto both = get_dependency_marker_shapes(0, 64, 0, 32, PARENT_MARKER | CHILD_MARKER);
    EXPECT_EQ(both.bars, (std::vector<QRectF>{QRectF(1, 4, 4, 24), QRectF(59, 4, 4, 24)}));
    ASSERT_EQ(both.triangles.size(), 2u);
    EXPECT_EQ(both.triangles[0],
              (std::array<QPointF, 3>{QPointF(8, 9), QPointF(8, 23), QPointF(17, 16)}));
    EXPECT_EQ(both.triangles[1],
              (std::array<QPointF, 3>{QPointF(56, 9), QPointF(56, 23), QPointF(47, 16)}));
    // A child alone: triangles on the body's edges. A 12 px line: a is at least 4.
    const auto child = get_dependency_marker_shapes(0, 64, 0, 12, CHILD_MARKER);
    EXPECT_TRUE(child.bars.empty());
    EXPECT_EQ(child.triangles[0],
              (std::array<QPointF, 3>{QPointF(1, 2), QPointF(1, 10), QPointF(7, 6)}));
    EXPECT_TRUE(get_dependency_marker_shapes(0, 64, 0, 32, 0).triangles.empty());
}

// The Topics layout routes its lines once per pass and carries markers for its records.
TEST(DependencyLines, TopicsLayoutCarriesTheDrawing) {
    ProjectState state;
    state.begin_date = QDate(2026, 3, 2);
    state.end_date = QDate(2026, 3, 31);
    state.rows.resize(3);
    Block parent = block(1);
    parent.row = 0;
    parent.start = QDate(2026, 3, 2);
    parent.end = QDate(2026, 3, 4);
    Block child = block(2, {1});
    child.row = 2;
    child.start = QDate(2026, 3, 5);
    child.end = QDate(2026, 3, 6);
    state.blocks = {parent, child};
    const FixedWidthTextMeasurer measurer(7.0);
    TopicsLayoutInput input;
    input.state = &state;
    input.timeline =
        Timeline(std::make_shared<const std::vector<TimelineUnit>>(get_visible_units(
                     get_visible_dates(state.begin_date, state.end_date), DisplayMode::Days)),
                 DisplayMode::Days);
    input.today = QDate(2026, 3, 10);
    input.measurer = &measurer;
    input.selected_blocks = {2};
    const TopicsLayout layout = build_topics_layout(input);
    EXPECT_EQ(layout.dependencies.markers,
              (std::vector<std::uint8_t>{PARENT_MARKER, CHILD_MARKER}));
    ASSERT_EQ(layout.dependencies.lines.size(), 1u);
    // The child starts the day after the parent ends: one segment down the shared boundary.
    const int H = layout.header_height;
    const double x = 3 * layout.column_width;
    EXPECT_EQ(layout.dependencies.routes[0].points,
              (RoutePoints{{x, H + 16.0}, {x, H + 2 * 32 + 16.0}}));

    input.interactive_drag = true;
    EXPECT_TRUE(build_topics_layout(input).dependencies.lines.empty());
}

TEST(DependencyLines, ManyMissingRoutesAreEachTheRouteOfTheirBlocks) {
    // Enough lines that the routes are made on several threads; every route must still be the
    // one its two blocks give alone, in its own slot, with or without some routes already kept.
    Board board;
    board.show_all = true;
    constexpr int count = 600;
    for (int i = 0; i < count; ++i) {
        std::vector<std::int64_t> parents;
        // Chains of 50 blocks, so a selection reaches only the lines of its own chain.
        if (i % 50 != 0) {
            parents.push_back(i);  // the block before
        }
        if (i % 50 >= 7 && i % 3 == 0) {
            parents.push_back(i - 6);
        }
        board.state.blocks.push_back(block(i + 1, parents));
        board.draw(i + 1, (i * 7) % 40, (i * 13) % 90);
    }
    std::vector<RouteRect> rects;
    for (const DependencyEnd& end : board.records) {
        rects.push_back(end.rect);
    }
    const RouteObstacleIndex index(rects, 0, L);

    DependencyRouteCache cache;
    Board partly_kept = board;
    partly_kept.cache = &cache;
    partly_kept.show_all = false;
    partly_kept.selected = {5, 300};  // keeps the routes of a few lines
    ASSERT_LT(partly_kept.build().routes.size(), 200u);
    partly_kept.show_all = true;
    partly_kept.selected.clear();

    for (const Board* which : {&board, &partly_kept}) {
        const DependencyDrawing drawing = which->build();
        ASSERT_GT(drawing.lines.size(), 650u);
        for (const DependencyLine& line : drawing.lines) {
            const RoutePoints alone = build_dependency_route(index, std::size_t(line.parent_record),
                                                             std::size_t(line.child_record), L);
            ASSERT_EQ(drawing.routes[std::size_t(line.route)].points, alone)
                << line.parent_id << " -> " << line.child_id;
        }
    }
}
