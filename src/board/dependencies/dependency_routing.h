#pragma once

#include <QPointF>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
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

class RouteObstacleIndex;

// The route from parent to child; obstacles are the other drawn blocks (the two ends excluded),
// in any order; those outside the search box are ignored. Never empty: at least two points.
RoutePoints build_dependency_route(const RouteRect& parent, const RouteRect& child,
                                   std::span<const RouteRect> obstacles, int line_height);

// The same over the drawn blocks of a board: parent and child are the rectangles at those
// positions of the index, and every other rectangle is an obstacle.
RoutePoints build_dependency_route(const RouteObstacleIndex& index, std::size_t parent,
                                   std::size_t child, int line_height);

// The drawn blocks of one canvas on a grid of display lines and cells of the timeline, each cell
// listing the blocks that reach into it, so a route looks only at the blocks near the lanes it
// tries and the segments it scores, never at every block of its search box. Built once per
// redraw.
class RouteObstacleIndex {
public:
    // rows_top and line_height place the lines (display line d spans rows_top + d·L to
    // rows_top + (d + 1)·L); a line height of 0 puts everything on one line.
    RouteObstacleIndex(std::vector<RouteRect> rects, double rows_top, int line_height);

    // The rectangles overlapping box (open overlap), except those at the two skipped positions,
    // in position order.
    void query(const RouteRect& box, std::size_t skip_a, std::size_t skip_b,
               std::vector<RouteRect>& out) const;
    const std::vector<RouteRect>& rects() const { return rects_; }

    // Calls visit(position, rect) for each rectangle meeting area, edges included; a rectangle
    // over several lines may be visited once per line. A visit that answers false ends the walk.
    template <class Visit>
    void visit(const RouteRect& area, Visit&& visit) const {
        auto [first, last] = closed_line_span(area.top, area.bottom);
        const int first_cell = cell_of(area.left);
        const int last_cell = cell_of(area.right);
        for (int line = first; line <= last; ++line) {
            if (!visit_cells(line, first_cell, last_cell, area, visit)) {
                return;
            }
        }
    }
    // Calls visit(position, rect) for the rectangles of one line that reach from left to right
    // (edges included), in the order of their left edges: a walk along a line looks only at the
    // blocks it meets, however many empty cells lie between them. A rectangle over several lines
    // is listed on each. A visit that answers false ends the walk.
    template <class Visit>
    void visit_line_by_left(int line, double left, double right, Visit&& visit) const {
        const auto l = static_cast<std::size_t>(line);
        const auto first = lefts_.begin() + line_offsets_[l];
        const auto last = lefts_.begin() + line_offsets_[l + 1];
        for (auto at = std::lower_bound(first, last, left - line_widest_[l]);
             at != last && *at <= right; ++at) {
            const Placed& placed = by_left_[static_cast<std::size_t>(at - lefts_.begin())];
            if (placed.rect.right >= left) {
                const auto position = std::size_t(placed.position);
                if constexpr (std::is_same_v<decltype(visit(position, placed.rect)), bool>) {
                    if (!visit(position, placed.rect)) {
                        return;
                    }
                } else {
                    visit(position, placed.rect);
                }
            }
        }
    }
    // The top and bottom that every rectangle listed on line shares, as blocks drawn in the
    // cells of one line do; none when they differ or the line is empty.
    std::optional<std::pair<double, double>> line_shared_span(int line) const {
        const LineSpan& span = line_spans_[static_cast<std::size_t>(line)];
        if (!span.shared) {
            return std::nullopt;
        }
        return std::make_pair(span.top, span.bottom);
    }
    // The same down a strip of the board: the rectangles reaching into the strips under
    // [left, right] that reach from top to bottom (edges included), strip by strip in the order
    // of their top edges, so a walk down a column looks only at the blocks near its x, however
    // many lines it passes. A rectangle over several strips may be visited once per strip.
    template <class Visit>
    void visit_strips_by_top(double left, double right, double top, double bottom,
                             Visit&& visit) const {
        const int last_strip = cell_of(right);
        for (int strip = cell_of(left); strip <= last_strip; ++strip) {
            const auto c = static_cast<std::size_t>(strip);
            const auto first = tops_.begin() + strip_offsets_[c];
            const auto last = tops_.begin() + strip_offsets_[c + 1];
            for (auto at = std::lower_bound(first, last, top - strip_tallest_[c]);
                 at != last && *at <= bottom; ++at) {
                const Placed& placed = by_top_[static_cast<std::size_t>(at - tops_.begin())];
                const RouteRect& rect = placed.rect;
                if (rect.left <= right && rect.right >= left && rect.bottom >= top) {
                    visit(std::size_t(placed.position), rect);
                }
            }
        }
    }
    // The lines that hold rectangles meeting [top, bottom], edges included.
    std::pair<int, int> closed_line_span(double top, double bottom) const;
    // The lines that hold rectangles reaching into the open span (top, bottom): a thin span inside
    // one line needs that line alone, where the closed span takes its neighbours too.
    std::pair<int, int> open_line_span(double top, double bottom) const;
    // visit for the rectangles of one line; false when a visit ended the walk.
    template <class Visit>
    bool visit_line(int line, const RouteRect& area, Visit& visit) const {
        return visit_cells(line, cell_of(area.left), cell_of(area.right), area, visit);
    }

private:
    template <class Visit>
    bool visit_cells(int line, int first_cell, int last_cell, const RouteRect& area,
                     Visit& visit) const {
        const std::size_t base = static_cast<std::size_t>(line) * static_cast<std::size_t>(cells_);
        // Most cells of a line are empty: the walk goes from one holding blocks to the next.
        const auto next_filled = [&](int cell) {
            return cell < cells_
                       ? static_cast<int>(next_filled_[base + static_cast<std::size_t>(cell)])
                       : cells_;
        };
        for (int cell = next_filled(first_cell); cell <= last_cell; cell = next_filled(cell + 1)) {
            const std::size_t slot = base + static_cast<std::size_t>(cell);
            for (std::uint32_t k = offsets_[slot]; k < offsets_[slot + 1]; ++k) {
                const std::uint32_t i = entries_[k];
                // A block reaching over several cells is met in the first one the area shares.
                if (cell != std::max(first_cell, first_cells_[i])) {
                    continue;
                }
                const RouteRect& rect = rects_[i];
                if (rect.left > area.right || rect.right < area.left || rect.top > area.bottom ||
                    rect.bottom < area.top) {
                    continue;
                }
                if constexpr (std::is_same_v<decltype(visit(std::size_t(i), rect)), bool>) {
                    if (!visit(std::size_t(i), rect)) {
                        return false;
                    }
                } else {
                    visit(std::size_t(i), rect);
                }
            }
        }
        return true;
    }

    std::pair<int, int> line_span(double top, double bottom) const;
    int cell_of(double x) const {
        const double cell = std::floor((x - x_origin_) * cells_per_pixel_);
        return static_cast<int>(std::clamp(cell, 0.0, static_cast<double>(cells_ - 1)));
    }

    std::vector<RouteRect> rects_;
    double rows_top_ = 0;
    int line_height_ = 0;
    int lines_ = 1;
    double x_origin_ = 0;
    double cell_width_ = 1;
    double cells_per_pixel_ = 1;
    int cells_ = 1;
    // Per (line, cell), lines first: where its blocks start in entries_; one more at the end.
    std::vector<std::uint32_t> offsets_;
    std::vector<std::uint32_t> entries_;
    std::vector<int> first_cells_;  // per block: the cell of its left edge
    // Per (line, cell): the first cell of that line from this one on that holds a block, or the
    // number of cells when none does.
    std::vector<std::uint32_t> next_filled_;
    // A block as the ordered lists keep it: a copy of its rectangle beside its position, so a
    // walk along a list reads memory in order.
    struct Placed {
        RouteRect rect;
        std::uint32_t position;
    };
    // Per line, lines first: its blocks ordered by left edge (and their left edges alone, for the
    // search), where each line starts in them (one more at the end), and its widest block.
    std::vector<Placed> by_left_;
    std::vector<double> lefts_;
    std::vector<std::uint32_t> line_offsets_;
    std::vector<double> line_widest_;
    struct LineSpan {
        double top = 0;
        double bottom = 0;
        bool shared = false;
    };
    std::vector<LineSpan> line_spans_;
    // Per strip of cells (the grid's columns, left to right): its blocks ordered by top edge
    // (positions and top edges), where each strip starts in them, and its tallest block.
    std::vector<Placed> by_top_;
    std::vector<double> tops_;
    std::vector<std::uint32_t> strip_offsets_;
    std::vector<double> strip_tallest_;
};

}  // namespace vantrelle
