#pragma once

#include <QPointF>

#include <cstddef>
#include <span>
#include <vector>

// Routes of dependency lines: orthogonal polylines that leave the parent at the middle of its
// right edge, enter the child at the middle of its left edge and keep off the other drawn blocks
// where they can. A route is a pure function of the two ends, the blocks around them and the line
// height, so any board (and the panes of linked files) routes with it, and equal inputs give equal
// routes whatever order the blocks come in.
//
// How a route is chosen: a straight line when the child sits right of the parent on its line;
// else one vertical lane between the two (at most 6 tried); else, only when all of those cross a
// block, five-segment routes along a horizontal lane (2 exits × 2 entries × at most 8 lanes).
// Candidates are scored 100000 per crossed block, 24 per bend and 0.02 per pixel; a candidate
// that enters its own ends the wrong way is never taken, and when none is left a fixed route over
// both ends is drawn.
namespace vantrelle {

// A drawn block read as (left, top, right, bottom), left ≤ right and top ≤ bottom.
struct RouteRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    double center_y() const { return (top + bottom) / 2.0; }
    bool operator==(const RouteRect&) const = default;
};

// The constants follow from a nominal day of 24 px, not from the current column width, so a
// route keeps its shape in weeks mode.
inline constexpr double ROUTE_MARGIN = 12;
inline constexpr double ROUTE_MAX_DETOUR = 48;
inline constexpr double ROUTE_SEARCH_PADDING_X = 48;
inline constexpr double ROUTE_MIN_SEARCH_PADDING_Y = 24;
inline constexpr double ROUTE_ALIGNED_TOLERANCE = 1.92;
inline constexpr double ROUTE_OBSTACLE_INFLATION = 2;
inline constexpr double ROUTE_END_TOLERANCE = 0.5;
inline constexpr double ROUTE_SAME_COORDINATE = 0.01;
inline constexpr double ROUTE_CROSSING_WEIGHT = 100000;
inline constexpr double ROUTE_BEND_WEIGHT = 24;
inline constexpr double ROUTE_LENGTH_WEIGHT = 0.02;
inline constexpr double ROUTE_FIVE_SEGMENT_PENALTY = 18;
inline constexpr int ROUTE_MAX_VERTICAL_LANES = 6;
inline constexpr int ROUTE_MAX_HORIZONTAL_LANES = 8;
inline constexpr int ROUTE_MAX_BENDS = 4;

using RoutePoints = std::vector<QPointF>;

// The box around both ends in which blocks count as obstacles: 48 px wider on each side and
// max(24, 2 × line height) taller above and below.
RouteRect get_route_search_box(const RouteRect& parent, const RouteRect& child, int line_height);

// Open overlap: rectangles that only touch do not overlap.
bool rects_overlap(const RouteRect& a, const RouteRect& b);

// Whether the segment a–b passes through the inside of rect. Axis-parallel segments (within
// 0.01) pass through when they run inside its open span; touching an edge does not count. Any
// other segment always counts, so a slanted route is never taken for a clear one.
bool segment_passes_through(const QPointF& a, const QPointF& b, const RouteRect& rect);

// Repeated points dropped, and middle points dropped while they lie on one axis-parallel line
// with their neighbours.
RoutePoints simplify_route(const RoutePoints& points);

// The route from parent to child; obstacles are the other drawn blocks (the two ends excluded),
// in any order; those outside the search box are ignored. Never empty: at least two points.
RoutePoints build_dependency_route(const RouteRect& parent, const RouteRect& child,
                                   std::span<const RouteRect> obstacles, int line_height);

// The drawn blocks of one canvas, bucketed by display line and sorted by left edge in each
// bucket, so the obstacles of one route are found without walking every block. Built once per
// redraw; queries answer in the order the rectangles were given.
class RouteObstacleIndex {
public:
    // rows_top and line_height place the lines (display line d spans rows_top + d·L to
    // rows_top + (d + 1)·L); a line height of 0 puts everything in one bucket.
    RouteObstacleIndex(std::vector<RouteRect> rects, double rows_top, int line_height);

    // The rectangles overlapping box (open overlap), except those at the two skipped positions.
    void query(const RouteRect& box, std::size_t skip_a, std::size_t skip_b,
               std::vector<RouteRect>& out) const;
    const std::vector<RouteRect>& rects() const { return rects_; }

private:
    struct Bucket {
        std::vector<std::size_t> by_left;  // positions in rects_, ordered by left edge
        double widest = 0;
    };
    std::pair<int, int> line_span(double top, double bottom) const;

    std::vector<RouteRect> rects_;
    double rows_top_ = 0;
    int line_height_ = 0;
    std::vector<Bucket> buckets_;
    mutable std::vector<std::size_t> scratch_;
};

}  // namespace vantrelle
