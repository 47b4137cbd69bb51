#include "board/dependencies/dependency_routing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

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

RouteRect inflated(const RouteRect& rect, double by) {
    return {rect.left - by, rect.top - by, rect.right + by, rect.bottom + by};
}

// Proposed lane coordinates, closest to target first (ties keep the order they were proposed
// in), without repeats, at most limit of them.
class LaneChoice {
public:
    explicit LaneChoice(double target) : target_(target) {}
    void propose(double value) { proposals_.push_back(value); }
    std::vector<double> take(std::size_t limit) {
        std::vector<std::pair<double, std::size_t>> order;
        order.reserve(proposals_.size());
        for (std::size_t i = 0; i < proposals_.size(); ++i) {
            order.emplace_back(std::fabs(proposals_[i] - target_), i);
        }
        std::sort(order.begin(), order.end());
        std::vector<double> chosen;
        for (const auto& [distance, index] : order) {
            const double value = proposals_[index];
            // A repeated lane would only be tried again, taking the place of a different one.
            if (std::none_of(chosen.begin(), chosen.end(),
                             [&](double taken) { return same(taken, value); })) {
                chosen.push_back(value);
                if (chosen.size() == limit) {
                    break;
                }
            }
        }
        return chosen;
    }

private:
    double target_;
    std::vector<double> proposals_;
};

class RouteBuilder {
public:
    RouteBuilder(const RouteRect& parent, const RouteRect& child, std::vector<RouteRect> obstacles,
                 int line_height)
        : p_(parent),
          c_(child),
          obstacles_(std::move(obstacles)),
          line_height_(line_height),
          s_(parent.right, parent.center_y()),
          e_(child.left, child.center_y()) {
        for (const RouteRect& obstacle : obstacles_) {
            inflated_.push_back(inflated(obstacle, ROUTE_OBSTACLE_INFLATION));
        }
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
        if (best_ && best_score_ < ROUTE_CROSSING_WEIGHT) {
            return *best_;
        }

        std::vector<double> exits{p_.right + m, std::max(p_.right, c_.right) + m};
        std::vector<double> entries{
            c_.left - m, std::max(c_.left - ROUTE_MAX_DETOUR, std::min(p_.left, c_.left) - m)};
        for (auto* values : {&exits, &entries}) {
            if (same((*values)[0], (*values)[1])) {
                values->pop_back();
            }
        }
        for (const double exit : exits) {
            for (const double entry : entries) {
                for (const double y : horizontal_lanes(exit, entry)) {
                    consider({s_, {exit, s_.y()}, {exit, y}, {entry, y}, {entry, e_.y()}, e_},
                             ROUTE_FIVE_SEGMENT_PENALTY);
                }
            }
        }
        if (best_) {
            return *best_;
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
    std::vector<double> vertical_lanes() const {
        const double m = ROUTE_MARGIN;
        const double lower = p_.right + m;
        const double upper = c_.left - m;
        if (lower > upper) {
            return {};
        }
        const double mid = (s_.x() + e_.x()) / 2.0;
        LaneChoice lanes(mid);
        lanes.propose(mid);
        lanes.propose(std::max(p_.right, c_.right) + m);
        lanes.propose(std::min(p_.left, c_.left) - m);
        const double band_top = std::min(s_.y(), e_.y());
        const double band_bottom = std::max(s_.y(), e_.y());
        std::vector<std::pair<double, double>> spans;
        for (const RouteRect& obstacle : obstacles_) {
            if (obstacle.top <= band_bottom && obstacle.bottom >= band_top) {
                lanes.propose(obstacle.left - m);
                lanes.propose(obstacle.right + m);
                spans.emplace_back(obstacle.left - m, obstacle.right + m);
            }
        }
        // Gaps between groups of blocks that stand closer than two margins are no lanes; the
        // merged runs give the lanes just outside each group.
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

        std::vector<double> chosen = lanes.take(std::numeric_limits<std::size_t>::max());
        std::erase_if(chosen, [&](double x) { return x < lower || x > upper; });
        if (chosen.size() > ROUTE_MAX_VERTICAL_LANES) {
            chosen.resize(ROUTE_MAX_VERTICAL_LANES);
        }
        return chosen;
    }

    std::vector<double> horizontal_lanes(double exit, double entry) const {
        const double m = ROUTE_MARGIN;
        LaneChoice lanes((p_.center_y() + c_.center_y()) / 2.0);
        lanes.propose(std::min(p_.top, c_.top) - m);
        lanes.propose(std::max(p_.bottom, c_.bottom) + m);
        const double band_left = std::min(exit, entry);
        const double band_right = std::max(exit, entry);
        double top = std::min(p_.top, c_.top);
        double bottom = std::max(p_.bottom, c_.bottom);
        for (const RouteRect& obstacle : obstacles_) {
            if (obstacle.left <= band_right && obstacle.right >= band_left) {
                lanes.propose(obstacle.top - m);
                lanes.propose(obstacle.bottom + m);
            }
            top = std::min(top, obstacle.top);
            bottom = std::max(bottom, obstacle.bottom);
        }
        // The middles of the lines: between two rows of blocks there is no gap of a margin.
        const double h = std::max(8, line_height_);
        for (double y = top + h / 2.0; y <= bottom; y += h) {
            lanes.propose(y);
        }
        return lanes.take(ROUTE_MAX_HORIZONTAL_LANES);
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
            if ((i != 0 || i == last) && segment_passes_through(a, b, p_)) {
                return false;
            }
            if ((i != last || i == 0) && segment_passes_through(a, b, c_)) {
                return false;
            }
        }
        return true;
    }

    double score(const RoutePoints& points, double penalty) const {
        int crossed = 0;
        for (const RouteRect& obstacle : inflated_) {
            for (std::size_t i = 0; i + 1 < points.size(); ++i) {
                if (segment_passes_through(points[i], points[i + 1], obstacle)) {
                    ++crossed;
                    break;
                }
            }
        }
        double length = 0;
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            length += std::fabs(points[i + 1].x() - points[i].x()) +
                      std::fabs(points[i + 1].y() - points[i].y());
        }
        const auto bends = static_cast<double>(points.size()) - 2;
        return ROUTE_CROSSING_WEIGHT * crossed + penalty + ROUTE_BEND_WEIGHT * bends +
               ROUTE_LENGTH_WEIGHT * length;
    }

    void consider(const RoutePoints& raw, double penalty) {
        RoutePoints points = simplify_route(raw);
        if (!passes_end_test(points)) {
            return;
        }
        const double value = score(points, penalty);
        // A later candidate must be strictly better: the order of the candidates is the
        // preference among equals.
        if (!best_ || value < best_score_) {
            best_ = std::move(points);
            best_score_ = value;
        }
    }

    RouteRect p_;
    RouteRect c_;
    std::vector<RouteRect> obstacles_;
    std::vector<RouteRect> inflated_;
    int line_height_;
    QPointF s_;
    QPointF e_;
    std::optional<RoutePoints> best_;
    double best_score_ = 0;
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
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool segment_passes_through(const QPointF& a, const QPointF& b, const RouteRect& rect) {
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

RoutePoints simplify_route(const RoutePoints& points) {
    RoutePoints out;
    out.reserve(points.size());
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
    return out;
}

RoutePoints build_dependency_route(const RouteRect& parent, const RouteRect& child,
                                   std::span<const RouteRect> obstacles, int line_height) {
    // Ends stacked on each other with the child just past the parent's right edge: the line runs
    // down the shared day boundary.
    const bool apart_vertically = parent.bottom <= child.top || child.bottom <= parent.top;
    if (apart_vertically && std::fabs(parent.right - child.left) <= ROUTE_ALIGNED_TOLERANCE) {
        const double x = (parent.right + child.left) / 2.0;
        return {{x, parent.center_y()}, {x, child.center_y()}};
    }
    const RouteRect box = get_route_search_box(parent, child, line_height);
    std::vector<RouteRect> considered;
    for (const RouteRect& obstacle : obstacles) {
        if (rects_overlap(obstacle, box)) {
            considered.push_back(obstacle);
        }
    }
    // One order for the same blocks, however the caller found them: ties between lanes are
    // broken the same way, so routes that share their ends and surroundings are equal.
    std::sort(considered.begin(), considered.end(), [](const RouteRect& a, const RouteRect& b) {
        return std::tie(a.left, a.top, a.right, a.bottom) <
               std::tie(b.left, b.top, b.right, b.bottom);
    });
    return RouteBuilder(parent, child, std::move(considered), line_height).build();
}

// ---- obstacle index ----

RouteObstacleIndex::RouteObstacleIndex(std::vector<RouteRect> rects, double rows_top,
                                       int line_height)
    : rects_(std::move(rects)), rows_top_(rows_top), line_height_(std::max(0, line_height)) {
    int lines = 1;
    for (const RouteRect& rect : rects_) {
        lines = std::max(lines, line_span(rect.top, rect.bottom).second + 1);
    }
    buckets_.resize(static_cast<std::size_t>(lines));
    for (std::size_t i = 0; i < rects_.size(); ++i) {
        const auto [first, last] = line_span(rects_[i].top, rects_[i].bottom);
        for (int line = first; line <= last; ++line) {
            Bucket& bucket = buckets_[static_cast<std::size_t>(line)];
            bucket.by_left.push_back(i);
            bucket.widest = std::max(bucket.widest, rects_[i].right - rects_[i].left);
        }
    }
    for (Bucket& bucket : buckets_) {
        std::stable_sort(
            bucket.by_left.begin(), bucket.by_left.end(),
            [&](std::size_t a, std::size_t b) { return rects_[a].left < rects_[b].left; });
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

void RouteObstacleIndex::query(const RouteRect& box, std::size_t skip_a, std::size_t skip_b,
                               std::vector<RouteRect>& out) const {
    out.clear();
    auto [first, last] = line_span(box.top, box.bottom);
    last = std::min(last, static_cast<int>(buckets_.size()) - 1);
    if (first > last) {
        // A box below the last line still meets what the last bucket holds beyond it.
        first = last;
    }
    std::vector<std::size_t> found;
    for (int line = first; line <= last; ++line) {
        const Bucket& bucket = buckets_[static_cast<std::size_t>(line)];
        // Nothing starting further left than the widest block can still reach the box.
        const double from = box.left - bucket.widest;
        auto it = std::lower_bound(bucket.by_left.begin(), bucket.by_left.end(), from,
                                   [&](std::size_t i, double x) { return rects_[i].left < x; });
        for (; it != bucket.by_left.end() && rects_[*it].left < box.right; ++it) {
            if (*it != skip_a && *it != skip_b && rects_overlap(rects_[*it], box)) {
                found.push_back(*it);
            }
        }
    }
    // A rectangle over several lines is found once per line.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    out.reserve(found.size());
    for (const std::size_t i : found) {
        out.push_back(rects_[i]);
    }
}

}  // namespace vantrelle
