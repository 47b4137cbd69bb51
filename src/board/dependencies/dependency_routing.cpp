#include "board/dependencies/dependency_routing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <type_traits>

namespace vantrelle {

namespace {

bool same(double a, double b) {
    return std::fabs(a - b) <= ROUTE_SAME_COORDINATE;
}

bool same_point(const QPointF& a, const QPointF& b) {
    return same(a.x(), b.x()) && same(a.y(), b.y());
}

bool collinear(const QPointF& a, const QPointF& b, const QPointF& c) {
    return (same(a.x(), b.x()) && same(b.x(), c.x())) || (same(a.y(), b.y()) && same(b.y(), c.y()));
}

// rects_overlap, inlined where routes test thousands of blocks against their search box.
inline bool overlaps_open(const RouteRect& a, const RouteRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The fewest crossings that make a candidate of this base score no better than best: the
// count at which base + 100000 × crossings first reaches best, reckoned as the score is.
std::size_t crossings_reaching(double base, double best) {
    const auto reaches = [&](double count) { return base + ROUTE_CROSSING_WEIGHT * count >= best; };
    double count = std::max(0.0, std::ceil((best - base) / ROUTE_CROSSING_WEIGHT));
    while (count > 0 && reaches(count - 1)) {
        --count;
    }
    while (!reaches(count)) {
        ++count;
    }
    return static_cast<std::size_t>(count);
}

// segment_passes_through, inlined where every candidate is tested against its two ends.
inline bool passes_through(const QPointF& a, const QPointF& b, const RouteRect& rect) {
    if (same(a.x(), b.x())) {
        const double x = a.x();
        return rect.left < x && x < rect.right && std::max(a.y(), b.y()) > rect.top &&
               std::min(a.y(), b.y()) < rect.bottom;
    }
    if (same(a.y(), b.y())) {
        const double y = a.y();
        return rect.top < y && y < rect.bottom && std::max(a.x(), b.x()) > rect.left &&
               std::min(a.x(), b.x()) < rect.right;
    }
    return true;
}

// simplify_route into out, whose room is kept: a route simplifies dozens of candidates.
void simplify_route_into(std::span<const QPointF> points, RoutePoints& out);

RouteRect inflated(const RouteRect& rect, double by) {
    return {rect.left - by, rect.top - by, rect.right + by, rect.bottom + by};
}

// The lanes chosen for a route, at most 8 of them.
class LaneList {
public:
    static constexpr std::size_t CAPACITY = ROUTE_MAX_HORIZONTAL_LANES;
    void push_back(double value) { values_[size_++] = value; }
    const double* begin() const { return values_.data(); }
    const double* end() const { return values_.data() + size_; }

private:
    std::array<double, CAPACITY> values_{};
    std::size_t size_ = 0;
};

// A proposed lane: its coordinate and how far it lies from the target.
struct Lane {
    double distance;
    double value;
    // Closer first, and of two equally close the lower one.
    bool operator<(const Lane& other) const {
        return distance < other.distance || (distance == other.distance && value < other.value);
    }
};

// The lane coordinates closest to a target, at most limit of them. The rule, which depends only on
// the set of values proposed and never on the order they come in: take the distinct values in
// the order of Lane (closer first, of two equally close the lower), and keep each one unless it
// lies within 0.01 of a lane kept before it, until limit are kept. So of values within 0.01 of
// each other the best is the lane, and a value within 0.01 of a dropped value only is a lane of
// its own.
//
// Proposals stream in and only the best limit distinct values are kept, which is that rule
// whenever no two of them lie within 0.01 (always so on a board of whole pixels, where lanes lie
// on half pixels at least). When two do, the values behind them may matter, and complete() asks
// for every proposal again, kept in full this time.
class LaneChoice {
public:
    LaneChoice(double target, std::size_t limit, double lowest, double highest,
               std::vector<Lane>& every)
        : target_(target), limit_(limit), lowest_(lowest), highest_(highest), every_(every) {}

    void propose(double value) {
        if (value < lowest_ || value > highest_) {
            return;
        }
        const Lane lane{std::fabs(value - target_), value};
        if (keep_every_) {
            every_.push_back(lane);
            return;
        }
        if (size_ == limit_ && !(lane < chosen_[size_ - 1])) {
            return;
        }
        for (std::size_t k = 0; k < size_; ++k) {
            if (chosen_[k].value == value) {
                return;
            }
        }
        // Kept in order: the new lane goes after every lane not worse than it, the worst drops
        // out when there are more than limit.
        std::size_t at = size_;
        while (at > 0 && lane < chosen_[at - 1]) {
            --at;
        }
        const std::size_t kept = std::min(size_ + 1, limit_);
        for (std::size_t k = kept - 1; k > at; --k) {
            chosen_[k] = chosen_[k - 1];
        }
        chosen_[at] = lane;
        size_ = kept;
    }

    // Ends a round of proposals. False when the same proposals must be made once more: the kept
    // values hold two within 0.01 of each other and the values dropped behind them may be lanes.
    bool complete() {
        if (keep_every_) {
            std::sort(every_.begin(), every_.end());
            size_ = 0;
            keep_apart(every_);
            return true;
        }
        bool apart = true;
        for (std::size_t k = 1; k < size_ && apart; ++k) {
            for (std::size_t j = 0; j < k && apart; ++j) {
                apart = !same(chosen_[j].value, chosen_[k].value);
            }
        }
        if (apart) {
            return true;
        }
        if (size_ < limit_) {
            // Every value in range is here: the rule runs over them as they are.
            const std::array<Lane, LaneList::CAPACITY> proposed = chosen_;
            const std::size_t count = size_;
            size_ = 0;
            keep_apart(std::span(proposed.data(), count));
            return true;
        }
        keep_every_ = true;
        every_.clear();
        return false;
    }

    // Whether the best limit lanes are settled once every value within reach of the target has
    // been proposed.
    bool settled_within(double reach) const {
        return size_ == limit_ && chosen_[size_ - 1].distance <= reach;
    }
    LaneList values() const {
        LaneList out;
        for (std::size_t k = 0; k < size_; ++k) {
            out.push_back(chosen_[k].value);
        }
        return out;
    }

private:
    // The rule itself over lanes in order: each is kept unless within 0.01 of one kept before.
    void keep_apart(std::span<const Lane> ordered) {
        for (const Lane& lane : ordered) {
            if (size_ == limit_) {
                return;
            }
            bool apart = true;
            for (std::size_t k = 0; k < size_ && apart; ++k) {
                apart = !same(chosen_[k].value, lane.value);
            }
            if (apart) {
                chosen_[size_++] = lane;
            }
        }
    }

    double target_;
    std::size_t limit_;  // at most LaneList::CAPACITY
    double lowest_;
    double highest_;
    std::vector<Lane>& every_;
    bool keep_every_ = false;
    std::array<Lane, LaneList::CAPACITY> chosen_{};
    std::size_t size_ = 0;
};

// The other drawn blocks a route considers: those of the index meeting the search box, the two
// ends left out.
struct RouteObstacles {
    const RouteObstacleIndex& index;
    std::size_t parent;
    std::size_t child;
    RouteRect box;

    bool considers(std::size_t i, const RouteRect& rect) const {
        return i != parent && i != child && overlaps_open(rect, box);
    }

    // visit(position, rect) for each considered block meeting area (edges included).
    template <class Visit>
    void visit(const RouteRect& area, Visit&& visit) const {
        index.visit(area, [&](std::size_t i, const RouteRect& rect) {
            if (i == parent || i == child || !overlaps_open(rect, box)) {
                return true;
            }
            if constexpr (std::is_same_v<decltype(visit(i, rect)), bool>) {
                return visit(i, rect);
            } else {
                visit(i, rect);
                return true;
            }
        });
    }
};

// Which blocks the candidate being scored has crossed: a mark per block position, the candidate's
// number meaning "crossed", so a crossing found again by another segment is known at once
// however many the candidate crosses. Kept per thread across routes: a route scores dozens of
// candidates, and a fresh array per route would cost more than the routing.
class CrossedMarks {
public:
    // A new candidate over an index of size blocks.
    void start(std::size_t size) {
        if (marks_.size() < size) {
            marks_.resize(size, 0);
        }
        if (++current_ == 0) {
            std::fill(marks_.begin(), marks_.end(), 0);
            current_ = 1;
        }
        count_ = 0;
    }
    // Marks position; false when it was already marked for this candidate.
    bool mark(std::size_t position) {
        if (marks_[position] == current_) {
            return false;
        }
        marks_[position] = current_;
        ++count_;
        return true;
    }
    std::size_t count() const { return count_; }

private:
    std::vector<std::uint32_t> marks_;
    std::uint32_t current_ = 0;
    std::size_t count_ = 0;
};

// The blocks a horizontal line at y passes through (widened by the scoring inflation), across
// the whole search box, ordered by left edge: hits[begin, end) of the route's row hits.
struct RowHit {
    double left;
    double right;
    std::size_t position;
};
struct Row {
    double y;
    std::size_t begin;
    std::size_t end;
    double widest;
};
// The same for a vertical line at x, over the whole height any candidate can reach, ordered by
// top edge.
struct ColumnHit {
    double top;
    double bottom;
    std::size_t position;
};
struct Column {
    double x;
    std::size_t begin;
    std::size_t end;
    double tallest;
};

// What one route works in, kept per thread from route to route so the thousands of routes of a
// redraw reuse the same memory instead of allocating their own.
struct RouteScratch {
    CrossedMarks crossed;
    std::vector<Row> rows;
    std::vector<RowHit> row_hits;
    std::vector<Column> columns;
    std::vector<ColumnHit> column_hits;
    std::vector<std::pair<double, double>> spans;
    std::vector<Lane> every_lane;
    RoutePoints candidate;
    RoutePoints best;

    void start_route() {
        rows.clear();
        row_hits.clear();
        columns.clear();
        column_hits.clear();
    }
};

RouteScratch& route_scratch() {
    thread_local RouteScratch scratch;
    return scratch;
}

// Lanes are searched outwards from their target in widening windows: only the blocks near the
// target are looked at, however large the search box of a long line is.
constexpr double FIRST_LANE_REACH = 96;
constexpr double LANE_REACH_GROWTH = 4;

class RouteBuilder {
public:
    RouteBuilder(const RouteRect& parent, const RouteRect& child, const RouteObstacles& obstacles,
                 int line_height)
        : p_(parent),
          c_(child),
          obstacles_(obstacles),
          line_height_(line_height),
          s_(parent.right, parent.center_y()),
          e_(child.left, child.center_y()),
          scratch_(route_scratch()) {
        scratch_.start_route();
    }

    RoutePoints build() {
        const double m = ROUTE_MARGIN;
        const bool straight = std::fabs(s_.y() - e_.y()) < ROUTE_END_TOLERANCE && e_.x() >= s_.x();
        if (straight) {
            consider({s_, e_}, 0);
        }
        for (const double x : vertical_lanes()) {
            consider({s_, {x, s_.y()}, {x, e_.y()}, e_}, 0);
        }
        if (has_best_ && best_score_ < ROUTE_CROSSING_WEIGHT) {
            return scratch_.best;
        }

        const std::array<double, 2> exits{p_.right + m, std::max(p_.right, c_.right) + m};
        const std::array<double, 2> entries{
            c_.left - m, std::max(c_.left - ROUTE_MAX_DETOUR, std::min(p_.left, c_.left) - m)};
        const std::size_t exit_count = same(exits[0], exits[1]) ? 1 : 2;
        const std::size_t entry_count = same(entries[0], entries[1]) ? 1 : 2;
        for (const double exit : std::span(exits.data(), exit_count)) {
            for (const double entry : std::span(entries.data(), entry_count)) {
                for (const double y : horizontal_lanes(exit, entry)) {
                    consider({s_, {exit, s_.y()}, {exit, y}, {entry, y}, {entry, e_.y()}, e_},
                             ROUTE_FIVE_SEGMENT_PENALTY);
                }
            }
        }
        if (has_best_) {
            return scratch_.best;
        }
        const double x1 = std::max(p_.right, c_.right) + m;
        const double x2 = std::max(c_.left - ROUTE_MAX_DETOUR, std::min(p_.left, c_.left) - m);
        const double y0 = std::min(p_.top, c_.top) - m;
        RoutePoints fallback =
            simplify_route({s_, {x1, s_.y()}, {x1, y0}, {x2, y0}, {x2, e_.y()}, e_});
        if (fallback.size() < 2) {
            fallback = {s_, e_};  // both ends on one point: still a route to draw
        }
        return fallback;
    }

private:
    // Vertical lanes between the ends: the midpoint, beside both ends, beside each block in the
    // band between the two centre lines, and beside each run of blocks standing closer than two
    // margins (the gaps inside a run are no lanes). At most 6, nearest the midpoint.
    LaneList vertical_lanes() const {
        const double m = ROUTE_MARGIN;
        const double lower = p_.right + m;
        const double upper = c_.left - m;
        if (lower > upper) {
            return {};
        }
        const double mid = (s_.x() + e_.x()) / 2.0;
        const double band_top = std::min(s_.y(), e_.y());
        const double band_bottom = std::max(s_.y(), e_.y());
        std::vector<std::pair<double, double>>& spans = scratch_.spans;
        for (double reach = FIRST_LANE_REACH;; reach *= LANE_REACH_GROWTH) {
            // Every lane within reach of the midpoint comes from a block whose widened span
            // meets the window widened by a margin; the runs' ends inside the window come from
            // those blocks only.
            const double window_left = std::max(lower, mid - reach);
            const double window_right = std::min(upper, mid + reach);
            LaneChoice lanes(mid, ROUTE_MAX_VERTICAL_LANES, window_left, window_right,
                             scratch_.every_lane);
            do {
                lanes.propose(mid);
                lanes.propose(std::max(p_.right, c_.right) + m);
                lanes.propose(std::min(p_.left, c_.left) - m);
                spans.clear();
                obstacles_.visit({window_left - 2 * m, band_top, window_right + 2 * m, band_bottom},
                                 [&](std::size_t, const RouteRect& obstacle) {
                                     lanes.propose(obstacle.left - m);
                                     lanes.propose(obstacle.right + m);
                                     spans.emplace_back(obstacle.left - m, obstacle.right + m);
                                 });
                std::sort(spans.begin(), spans.end());
                std::optional<std::pair<double, double>> run;
                const auto close_run = [&] {
                    if (run) {
                        lanes.propose(run->first - m);
                        lanes.propose(run->second + m);
                    }
                };
                for (const auto& span : spans) {
                    if (run && span.first <= run->second) {
                        run->second = std::max(run->second, span.second);
                    } else {
                        close_run();
                        run = span;
                    }
                }
                close_run();
            } while (!lanes.complete());
            const bool whole_range = window_left <= lower && window_right >= upper;
            if (whole_range || lanes.settled_within(reach)) {
                return lanes.values();
            }
        }
    }

    // The vertical extent of the ends and of every considered block: the line middles between
    // them are lanes too.
    std::pair<double, double> extent() const {
        if (extent_) {
            return *extent_;
        }
        double top = std::min(p_.top, c_.top);
        double bottom = std::max(p_.bottom, c_.bottom);
        const RouteRect& box = obstacles_.box;
        const RouteObstacleIndex& index = obstacles_.index;
        const auto [first, last] = index.closed_line_span(box.top, box.bottom);
        // The highest top is on the first line that holds a considered block, the lowest
        // bottom on the last.
        const auto scan = [&](int line) {
            bool found = false;
            index.visit_line_by_left(line, box.left, box.right,
                                     [&](std::size_t i, const RouteRect& rect) {
                                         if (i != obstacles_.parent && i != obstacles_.child &&
                                             overlaps_open(rect, box)) {
                                             top = std::min(top, rect.top);
                                             bottom = std::max(bottom, rect.bottom);
                                             found = true;
                                         }
                                     });
            return found;
        };
        for (int line = first; line <= last && !scan(line); ++line) {
        }
        for (int line = last; line >= first && !scan(line); --line) {
        }
        extent_ = std::make_pair(top, bottom);
        return *extent_;
    }

    // Horizontal lanes for one exit and entry: above and below both ends, above and below each
    // block across the band between exit and entry, and the middles of the lines. At most 8,
    // nearest the mean of the two centre lines.
    LaneList horizontal_lanes(double exit, double entry) const {
        const double m = ROUTE_MARGIN;
        const double target = (p_.center_y() + c_.center_y()) / 2.0;
        const double band_left = std::min(exit, entry);
        const double band_right = std::max(exit, entry);
        const auto [top, bottom] = extent();
        const double h = std::max(8, line_height_);
        const double first_middle = top + h / 2.0;
        const auto middles = static_cast<std::int64_t>(std::floor((bottom - first_middle) / h));
        for (double reach = FIRST_LANE_REACH;; reach *= LANE_REACH_GROWTH) {
            const double lowest = target - reach;
            const double highest = target + reach;
            LaneChoice lanes(target, ROUTE_MAX_HORIZONTAL_LANES, lowest, highest,
                             scratch_.every_lane);
            do {
                lanes.propose(std::min(p_.top, c_.top) - m);
                lanes.propose(std::max(p_.bottom, c_.bottom) + m);
                propose_block_edges(lanes, {band_left, lowest - m, band_right, highest + m});
                // The middles nearest the target; any other has 8 nearer ones.
                if (middles >= 0) {
                    const std::int64_t nearest = std::clamp<std::int64_t>(
                        static_cast<std::int64_t>(std::floor((target - first_middle) / h)), 0,
                        middles);
                    const std::int64_t from = std::max<std::int64_t>(0, nearest - 8);
                    const std::int64_t to = std::min<std::int64_t>(middles, nearest + 9);
                    for (std::int64_t k = from; k <= to; ++k) {
                        lanes.propose(first_middle + static_cast<double>(k) * h);
                    }
                }
            } while (!lanes.complete());
            const bool everything = lowest <= top - m && highest >= bottom + m;
            if (everything || lanes.settled_within(reach)) {
                return lanes.values();
            }
        }
    }

    // Above and below each considered block meeting area (edges included). The blocks of a line
    // mostly share their top and bottom: such a line proposes those two once, as soon as one of
    // its blocks is found, instead of once per block.
    void propose_block_edges(LaneChoice& lanes, const RouteRect& area) const {
        const double m = ROUTE_MARGIN;
        const RouteObstacleIndex& index = obstacles_.index;
        const auto [first, last] = index.closed_line_span(area.top, area.bottom);
        for (int line = first; line <= last; ++line) {
            const auto shared = index.line_shared_span(line);
            if (!shared) {
                index.visit_line_by_left(
                    line, area.left, area.right, [&](std::size_t i, const RouteRect& rect) {
                        if (rect.top <= area.bottom && rect.bottom >= area.top &&
                            obstacles_.considers(i, rect)) {
                            lanes.propose(rect.top - m);
                            lanes.propose(rect.bottom + m);
                        }
                    });
                continue;
            }
            if (shared->first > area.bottom || shared->second < area.top) {
                continue;
            }
            bool found = false;
            index.visit_line_by_left(line, area.left, area.right,
                                     [&](std::size_t i, const RouteRect& rect) {
                                         found = obstacles_.considers(i, rect);
                                         return !found;
                                     });
            if (found) {
                lanes.propose(shared->first - m);
                lanes.propose(shared->second + m);
            }
        }
    }

    bool passes_end_test(const RoutePoints& points) const {
        if (points.size() < 2 || points.size() - 2 > ROUTE_MAX_BENDS) {
            return false;
        }
        const auto near = [](const QPointF& a, const QPointF& b) {
            return std::fabs(a.x() - b.x()) <= ROUTE_END_TOLERANCE &&
                   std::fabs(a.y() - b.y()) <= ROUTE_END_TOLERANCE;
        };
        if (!near(points.front(), s_) || !near(points.back(), e_)) {
            return false;
        }
        // A route that turns back behind its start or beyond its end would run along a block.
        if (points[1].x() < s_.x() - ROUTE_SAME_COORDINATE ||
            points[points.size() - 2].x() > e_.x() + ROUTE_SAME_COORDINATE) {
            return false;
        }
        const std::size_t last = points.size() - 2;  // index of the last segment
        for (std::size_t i = 0; i <= last; ++i) {
            const QPointF& a = points[i];
            const QPointF& b = points[i + 1];
            if ((i != 0 || i == last) && passes_through(a, b, p_)) {
                return false;
            }
            if ((i != last || i == 0) && passes_through(a, b, c_)) {
                return false;
            }
        }
        return true;
    }

    // The score, or none when it cannot be strictly lower than the best so far: the crossings
    // are counted last, and only as far as they can still matter.
    std::optional<double> score(const RoutePoints& points, double penalty) {
        double length = 0;
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            length += std::fabs(points[i + 1].x() - points[i].x()) +
                      std::fabs(points[i + 1].y() - points[i].y());
        }
        const double base = penalty + ROUTE_BEND_WEIGHT * (static_cast<double>(points.size()) - 2) +
                            ROUTE_LENGTH_WEIGHT * length;
        if (has_best_ && base >= best_score_) {
            return std::nullopt;
        }
        CrossedMarks& crossed = scratch_.crossed;
        crossed.start(obstacles_.index.rects().size());
        const std::size_t too_many = has_best_ ? crossings_reaching(base, best_score_)
                                               : std::numeric_limits<std::size_t>::max();
        // Horizontal segments lie on one or two lines and are looked at first: a crossing found
        // early ends the count of a candidate that can no longer win. A candidate has at most
        // five segments: sorted in place, equal ones keeping their order.
        std::array<std::size_t, ROUTE_MAX_BENDS + 1> order{};
        std::array<double, ROUTE_MAX_BENDS + 1> rise{};
        const std::size_t segments = points.size() - 1;
        for (std::size_t i = 0; i < segments; ++i) {
            const double r = std::fabs(points[i + 1].y() - points[i].y());
            std::size_t at = i;
            while (at > 0 && r < rise[at - 1]) {
                order[at] = order[at - 1];
                rise[at] = rise[at - 1];
                --at;
            }
            order[at] = i;
            rise[at] = r;
        }
        const double inflation = ROUTE_OBSTACLE_INFLATION;
        for (std::size_t k = 0; k < segments; ++k) {
            const QPointF& a = points[order[k]];
            const QPointF& b = points[order[k] + 1];
            bool over = false;
            const auto cross = [&](std::size_t position) {
                if (!crossed.mark(position)) {
                    return true;
                }
                over = crossed.count() >= too_many;
                return !over;
            };
            if (same(a.x(), b.x())) {
                // Vertical segments share few x values (the lanes, exits and entries): the
                // blocks each x passes are gathered once per route.
                const Column column = column_at(a.x());
                const double low = std::min(a.y(), b.y());
                const double high = std::max(a.y(), b.y());
                const ColumnHit* const hits = scratch_.column_hits.data();
                const ColumnHit* end = hits + column.end;
                const ColumnHit* hit =
                    std::lower_bound(hits + column.begin, end, low - column.tallest,
                                     [](const ColumnHit& h, double y) { return h.top < y; });
                for (; hit != end && hit->top < high; ++hit) {
                    if (hit->bottom > low && !cross(hit->position)) {
                        break;
                    }
                }
            } else if (same(a.y(), b.y())) {
                // Horizontal segments lie on few y values too (the two ends' centres and the
                // lanes), and most run along a whole line of blocks: each y is walked once.
                const Row row = row_at(a.y());
                const double low = std::min(a.x(), b.x());
                const double high = std::max(a.x(), b.x());
                const RowHit* const hits = scratch_.row_hits.data();
                const RowHit* end = hits + row.end;
                const RowHit* hit =
                    std::lower_bound(hits + row.begin, end, low - row.widest,
                                     [](const RowHit& h, double x) { return h.left < x; });
                for (; hit != end && hit->left < high; ++hit) {
                    if (hit->right > low && !cross(hit->position)) {
                        break;
                    }
                }
            } else {
                const RouteRect area{
                    std::min(a.x(), b.x()) - inflation, std::min(a.y(), b.y()) - inflation,
                    std::max(a.x(), b.x()) + inflation, std::max(a.y(), b.y()) + inflation};
                obstacles_.visit(area, [&](std::size_t position, const RouteRect& obstacle) {
                    if (!passes_through(a, b, inflated(obstacle, inflation))) {
                        return true;
                    }
                    return cross(position);
                });
            }
            if (over) {
                return std::nullopt;
            }
        }
        return base + ROUTE_CROSSING_WEIGHT * static_cast<double>(crossed.count());
    }

    // The considered blocks a vertical line at x passes through, gathered on first use.
    Column column_at(double x) {
        for (const Column& column : scratch_.columns) {
            if (column.x == x) {
                return column;
            }
        }
        const double inflation = ROUTE_OBSTACLE_INFLATION;
        const auto [top, bottom] = extent();
        // Lanes lie at most a margin outside the extent; the ends' centres inside it.
        const double reach = ROUTE_MARGIN + 2 * inflation;
        std::vector<ColumnHit>& hits = scratch_.column_hits;
        Column column{x, hits.size(), hits.size(), 0};
        obstacles_.index.visit_strips_by_top(
            x - inflation, x + inflation, std::min(top, std::min(s_.y(), e_.y())) - reach,
            std::max(bottom, std::max(s_.y(), e_.y())) + reach,
            [&](std::size_t position, const RouteRect& obstacle) {
                if (position == obstacles_.parent || position == obstacles_.child ||
                    !overlaps_open(obstacle, obstacles_.box)) {
                    return;
                }
                if (obstacle.left - inflation < x && x < obstacle.right + inflation) {
                    hits.push_back(
                        {obstacle.top - inflation, obstacle.bottom + inflation, position});
                    column.tallest =
                        std::max(column.tallest, obstacle.bottom - obstacle.top + 2 * inflation);
                }
            });
        const auto first = hits.begin() + static_cast<std::ptrdiff_t>(column.begin);
        // One strip gives its blocks in this order already.
        const auto by_top = [](const ColumnHit& a, const ColumnHit& b) {
            return a.top < b.top || (a.top == b.top && a.position < b.position);
        };
        if (!std::is_sorted(first, hits.end(), by_top)) {
            std::sort(first, hits.end(), by_top);
        }
        // A block over several strips is met once per strip.
        hits.erase(std::unique(first, hits.end(),
                               [](const ColumnHit& a, const ColumnHit& b) {
                                   return a.position == b.position;
                               }),
                   hits.end());
        column.end = hits.size();
        scratch_.columns.push_back(column);
        return column;
    }

    // The considered blocks a horizontal line at y passes through, gathered on first use.
    Row row_at(double y) {
        for (const Row& row : scratch_.rows) {
            if (row.y == y) {
                return row;
            }
        }
        const double inflation = ROUTE_OBSTACLE_INFLATION;
        const RouteRect& box = obstacles_.box;
        std::vector<RowHit>& hits = scratch_.row_hits;
        Row row{y, hits.size(), hits.size(), 0};
        const RouteObstacleIndex& index = obstacles_.index;
        // A block is hit when its widened span holds y: its inside reaches into (y - 2, y + 2).
        const auto [first_line, last_line] = index.open_line_span(y - inflation, y + inflation);
        for (int line = first_line; line <= last_line; ++line) {
            index.visit_line_by_left(
                line, box.left - inflation, box.right + inflation,
                [&](std::size_t position, const RouteRect& obstacle) {
                    if (position == obstacles_.parent || position == obstacles_.child ||
                        !overlaps_open(obstacle, box)) {
                        return;
                    }
                    if (obstacle.top - inflation < y && y < obstacle.bottom + inflation) {
                        hits.push_back(
                            {obstacle.left - inflation, obstacle.right + inflation, position});
                        row.widest =
                            std::max(row.widest, obstacle.right - obstacle.left + 2 * inflation);
                    }
                });
        }
        const auto first = hits.begin() + static_cast<std::ptrdiff_t>(row.begin);
        // One line gives its blocks in this order already.
        const auto by_left = [](const RowHit& a, const RowHit& b) {
            return a.left < b.left || (a.left == b.left && a.position < b.position);
        };
        if (!std::is_sorted(first, hits.end(), by_left)) {
            std::sort(first, hits.end(), by_left);
        }
        // A block over several lines is met once per line.
        hits.erase(
            std::unique(first, hits.end(),
                        [](const RowHit& a, const RowHit& b) { return a.position == b.position; }),
            hits.end());
        row.end = hits.size();
        scratch_.rows.push_back(row);
        return row;
    }

    void consider(std::initializer_list<QPointF> raw, double penalty) {
        RoutePoints& points = scratch_.candidate;
        simplify_route_into(raw, points);
        if (!passes_end_test(points)) {
            return;
        }
        // A later candidate must be strictly better: the order of the candidates is the
        // preference among equals.
        if (const auto value = score(points, penalty)) {
            std::swap(scratch_.best, points);
            has_best_ = true;
            best_score_ = *value;
        }
    }

    RouteRect p_;
    RouteRect c_;
    const RouteObstacles& obstacles_;
    int line_height_;
    QPointF s_;
    QPointF e_;
    RouteScratch& scratch_;
    bool has_best_ = false;  // the best so far is scratch_.best
    double best_score_ = 0;
    mutable std::optional<std::pair<double, double>> extent_;
};

}  // namespace

RouteRect get_route_search_box(const RouteRect& parent, const RouteRect& child, int line_height) {
    const double padding_y = std::max(ROUTE_MIN_SEARCH_PADDING_Y, 2.0 * line_height);
    return {std::min(parent.left, child.left) - ROUTE_SEARCH_PADDING_X,
            std::min(parent.top, child.top) - padding_y,
            std::max(parent.right, child.right) + ROUTE_SEARCH_PADDING_X,
            std::max(parent.bottom, child.bottom) + padding_y};
}

bool rects_overlap(const RouteRect& a, const RouteRect& b) {
    return overlaps_open(a, b);
}

bool segment_passes_through(const QPointF& a, const QPointF& b, const RouteRect& rect) {
    return passes_through(a, b, rect);
}

RoutePoints simplify_route(const RoutePoints& points) {
    RoutePoints out;
    out.reserve(points.size());
    simplify_route_into(points, out);
    return out;
}

namespace {

void simplify_route_into(std::span<const QPointF> points, RoutePoints& out) {
    out.clear();
    for (const QPointF& point : points) {
        if (!out.empty() && same_point(out.back(), point)) {
            continue;
        }
        out.push_back(point);
        // Dropping a middle point can bring a point back onto its predecessor (a route that runs
        // out and back along one line), which then repeats and goes too.
        while (out.size() >= 3 && collinear(out[out.size() - 3], out[out.size() - 2], out.back())) {
            out.erase(out.end() - 2);
            if (same_point(out[out.size() - 2], out.back())) {
                out.pop_back();
            }
        }
    }
}

RoutePoints route_between(const RouteRect& parent, const RouteRect& child,
                          const RouteObstacleIndex& index, std::size_t parent_position,
                          std::size_t child_position, int line_height) {
    // Ends stacked on each other with the child just past the parent's right edge: the line runs
    // down the shared day boundary.
    const bool apart_vertically = parent.bottom <= child.top || child.bottom <= parent.top;
    if (apart_vertically && std::fabs(parent.right - child.left) <= ROUTE_ALIGNED_TOLERANCE) {
        const double x = (parent.right + child.left) / 2.0;
        return {{x, parent.center_y()}, {x, child.center_y()}};
    }
    // The child starts where the parent ends on the same line: no candidate survives the
    // simplification (its start and end are one point), and the fixed route would loop through
    // the child. The arrow head alone at the shared edge says it best.
    const QPointF start(parent.right, parent.center_y());
    const QPointF end(child.left, child.center_y());
    if (same_point(start, end)) {
        return {start, end};
    }
    const RouteObstacles obstacles{index, parent_position, child_position,
                                   get_route_search_box(parent, child, line_height)};
    return RouteBuilder(parent, child, obstacles, line_height).build();
}

}  // namespace

RoutePoints build_dependency_route(const RouteRect& parent, const RouteRect& child,
                                   std::span<const RouteRect> obstacles, int line_height) {
    const RouteObstacleIndex index(std::vector<RouteRect>(obstacles.begin(), obstacles.end()), 0,
                                   line_height);
    const std::size_t none = obstacles.size();
    return route_between(parent, child, index, none, none, line_height);
}

RoutePoints build_dependency_route(const RouteObstacleIndex& index, std::size_t parent,
                                   std::size_t child, int line_height) {
    return route_between(index.rects()[parent], index.rects()[child], index, parent, child,
                         line_height);
}

// ---- obstacle index ----

RouteObstacleIndex::RouteObstacleIndex(std::vector<RouteRect> rects, double rows_top,
                                       int line_height)
    : rects_(std::move(rects)), rows_top_(rows_top), line_height_(std::max(0, line_height)) {
    double right = 0;
    if (!rects_.empty()) {
        x_origin_ = rects_.front().left;
        right = rects_.front().right;
    }
    for (const RouteRect& rect : rects_) {
        lines_ = std::max(lines_, line_span(rect.top, rect.bottom).second + 1);
        x_origin_ = std::min(x_origin_, rect.left);
        right = std::max(right, rect.right);
    }
    // Rectangles spread over more lines than a board can have share one line.
    constexpr int MAX_LINES = 1 << 20;
    if (lines_ > MAX_LINES) {
        line_height_ = 0;
        lines_ = 1;
    }
    // Cells of eight days at 32 px keep the lists short; the grid stays small on any width and
    // any number of lines.
    constexpr double CELL_WIDTH = 256;
    constexpr int MAX_SLOTS = 4 << 20;
    const int max_cells = std::clamp(MAX_SLOTS / lines_, 1, 1024);
    cell_width_ = std::max(CELL_WIDTH, (right - x_origin_) / max_cells);
    cells_per_pixel_ = 1.0 / cell_width_;
    cells_ = std::clamp(static_cast<int>(std::floor((right - x_origin_) / cell_width_)) + 1, 1,
                        max_cells + 1);
    const std::size_t slots = static_cast<std::size_t>(lines_) * static_cast<std::size_t>(cells_);
    offsets_.assign(slots + 1, 0);
    first_cells_.resize(rects_.size());
    const auto for_each_slot = [&](std::size_t i, const auto& act) {
        const auto [first, last] = line_span(rects_[i].top, rects_[i].bottom);
        const int from = cell_of(rects_[i].left);
        const int to = cell_of(rects_[i].right);
        for (int line = first; line <= last; ++line) {
            for (int cell = from; cell <= to; ++cell) {
                act(static_cast<std::size_t>(line) * static_cast<std::size_t>(cells_) +
                    static_cast<std::size_t>(cell));
            }
        }
    };
    for (std::size_t i = 0; i < rects_.size(); ++i) {
        first_cells_[i] = cell_of(rects_[i].left);
        for_each_slot(i, [&](std::size_t slot) { ++offsets_[slot + 1]; });
    }
    for (std::size_t slot = 0; slot < slots; ++slot) {
        offsets_[slot + 1] += offsets_[slot];
    }
    entries_.resize(offsets_[slots]);
    std::vector<std::uint32_t> filled(offsets_.begin(), offsets_.end() - 1);
    for (std::size_t i = 0; i < rects_.size(); ++i) {
        for_each_slot(
            i, [&](std::size_t slot) { entries_[filled[slot]++] = static_cast<std::uint32_t>(i); });
    }

    next_filled_.resize(slots);
    for (std::size_t line = 0; line < static_cast<std::size_t>(lines_); ++line) {
        const std::size_t base = line * static_cast<std::size_t>(cells_);
        auto next = static_cast<std::uint32_t>(cells_);
        for (int cell = cells_ - 1; cell >= 0; --cell) {
            const std::size_t slot = base + static_cast<std::size_t>(cell);
            if (offsets_[slot + 1] > offsets_[slot]) {
                next = static_cast<std::uint32_t>(cell);
            }
            next_filled_[slot] = next;
        }
    }

    const auto line_count = static_cast<std::size_t>(lines_);
    line_offsets_.assign(line_count + 1, 0);
    line_widest_.assign(line_count, 0);
    for (const RouteRect& rect : rects_) {
        const auto [first, last] = line_span(rect.top, rect.bottom);
        for (int line = first; line <= last; ++line) {
            const auto l = static_cast<std::size_t>(line);
            ++line_offsets_[l + 1];
            line_widest_[l] = std::max(line_widest_[l], rect.right - rect.left);
        }
    }
    for (std::size_t l = 0; l < line_count; ++l) {
        line_offsets_[l + 1] += line_offsets_[l];
    }
    by_left_.resize(line_offsets_[line_count]);
    std::vector<std::uint32_t> placed(line_offsets_.begin(), line_offsets_.end() - 1);
    for (std::size_t i = 0; i < rects_.size(); ++i) {
        const auto [first, last] = line_span(rects_[i].top, rects_[i].bottom);
        for (int line = first; line <= last; ++line) {
            by_left_[placed[static_cast<std::size_t>(line)]++] = {rects_[i],
                                                                  static_cast<std::uint32_t>(i)};
        }
    }
    for (std::size_t l = 0; l < line_count; ++l) {
        std::sort(by_left_.begin() + line_offsets_[l], by_left_.begin() + line_offsets_[l + 1],
                  [](const Placed& a, const Placed& b) {
                      return a.rect.left < b.rect.left ||
                             (a.rect.left == b.rect.left && a.position < b.position);
                  });
    }
    line_spans_.assign(line_count, {});
    for (std::size_t l = 0; l < line_count; ++l) {
        const auto first = by_left_.begin() + line_offsets_[l];
        const auto last = by_left_.begin() + line_offsets_[l + 1];
        if (first == last) {
            continue;
        }
        const RouteRect& one = first->rect;
        line_spans_[l] = {one.top, one.bottom, std::all_of(first, last, [&](const Placed& placed) {
                              return placed.rect.top == one.top && placed.rect.bottom == one.bottom;
                          })};
    }
    lefts_.resize(by_left_.size());
    for (std::size_t k = 0; k < by_left_.size(); ++k) {
        lefts_[k] = by_left_[k].rect.left;
    }

    const auto strips = static_cast<std::size_t>(cells_);
    strip_offsets_.assign(strips + 1, 0);
    strip_tallest_.assign(strips, 0);
    for (std::size_t i = 0; i < rects_.size(); ++i) {
        for (int cell = first_cells_[i], to = cell_of(rects_[i].right); cell <= to; ++cell) {
            const auto c = static_cast<std::size_t>(cell);
            ++strip_offsets_[c + 1];
            strip_tallest_[c] = std::max(strip_tallest_[c], rects_[i].bottom - rects_[i].top);
        }
    }
    for (std::size_t c = 0; c < strips; ++c) {
        strip_offsets_[c + 1] += strip_offsets_[c];
    }
    by_top_.resize(strip_offsets_[strips]);
    std::vector<std::uint32_t> stacked(strip_offsets_.begin(), strip_offsets_.end() - 1);
    for (std::size_t i = 0; i < rects_.size(); ++i) {
        for (int cell = first_cells_[i], to = cell_of(rects_[i].right); cell <= to; ++cell) {
            by_top_[stacked[static_cast<std::size_t>(cell)]++] = {rects_[i],
                                                                  static_cast<std::uint32_t>(i)};
        }
    }
    for (std::size_t c = 0; c < strips; ++c) {
        std::sort(by_top_.begin() + strip_offsets_[c], by_top_.begin() + strip_offsets_[c + 1],
                  [](const Placed& a, const Placed& b) {
                      return a.rect.top < b.rect.top ||
                             (a.rect.top == b.rect.top && a.position < b.position);
                  });
    }
    tops_.resize(by_top_.size());
    for (std::size_t k = 0; k < by_top_.size(); ++k) {
        tops_[k] = by_top_[k].rect.top;
    }
}

std::pair<int, int> RouteObstacleIndex::line_span(double top, double bottom) const {
    if (line_height_ <= 0) {
        return {0, 0};
    }
    // Lines are half-open: a rectangle ending on a line boundary does not reach the next line.
    const double first = std::floor((top - rows_top_) / line_height_);
    const double last = std::ceil((bottom - rows_top_) / line_height_) - 1;
    const double limit = std::numeric_limits<int>::max() / 2.0;
    const int a = static_cast<int>(std::clamp(first, 0.0, limit));
    const int b = static_cast<int>(std::clamp(last, 0.0, limit));
    return {a, std::max(a, b)};
}

std::pair<int, int> RouteObstacleIndex::closed_line_span(double top, double bottom) const {
    // A rectangle that ends exactly where the area starts lies in the line before.
    auto [first, last] = line_span(top, bottom);
    first = std::max(0, first - 1);
    last = std::min(lines_ - 1, last + 1);
    if (first > last) {
        first = last;  // an area below the last line still meets what that line holds beyond it
    }
    return {first, last};
}

std::pair<int, int> RouteObstacleIndex::open_line_span(double top, double bottom) const {
    // Widened by a quarter pixel, far above any rounding of the line arithmetic: a rectangle
    // whose top lies just above bottom must not fall into a line the span is reckoned to miss.
    constexpr double ROUNDING_ROOM = 0.25;
    auto [first, last] = line_span(top - ROUNDING_ROOM, bottom + ROUNDING_ROOM);
    // Every rectangle lies on the lines before lines_: a span below them meets only the last.
    first = std::min(first, lines_ - 1);
    last = std::min(last, lines_ - 1);
    return {first, last};
}

void RouteObstacleIndex::query(const RouteRect& box, std::size_t skip_a, std::size_t skip_b,
                               std::vector<RouteRect>& out) const {
    out.clear();
    std::vector<std::size_t> found;
    visit(box, [&](std::size_t i, const RouteRect& rect) {
        if (i != skip_a && i != skip_b && rects_overlap(rect, box)) {
            found.push_back(i);
        }
    });
    // A rectangle over several lines is found once per line.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    out.reserve(found.size());
    for (const std::size_t i : found) {
        out.push_back(rects_[i]);
    }
}

}  // namespace vantrelle
