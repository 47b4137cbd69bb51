#include "board/dependencies/dependency_lines.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/dependencies/dependency_rules.h"

namespace vantrelle {

namespace {

struct Relation {
    std::int64_t parent_id;
    std::int64_t child_id;
    int parent_record;
    int child_record;
    int parent_group;
    int child_group;
};

// The per-pass indexes over the state and the drawn records.
class DependencyIndex {
public:
    explicit DependencyIndex(const DependencyDrawingInput& input) : input_(input) {
        const ProjectState& state = *input.state;
        block_of_id_.reserve(state.blocks.size());
        group_of_id_.reserve(state.blocks.size());
        std::unordered_map<std::string, int> group_of_key;
        for (std::size_t i = 0; i < state.blocks.size(); ++i) {
            const Block& block = state.blocks[i];
            if (!block_of_id_.emplace(block.id, i).second) {
                continue;  // a repeated id names the first block, as the rules read it
            }
            int group = -1;
            if (!block.clone_group_id.is_null()) {
                const auto [found, added] = group_of_key.emplace(
                    clone_group_key(block.clone_group_id), static_cast<int>(groups_.size()));
                group = found->second;
                if (added) {
                    groups_.emplace_back();
                }
            } else {
                group = static_cast<int>(groups_.size());
                groups_.emplace_back();
            }
            groups_[static_cast<std::size_t>(group)].push_back(block.id);
            group_of_id_.emplace(block.id, group);
        }
        for (std::size_t r = 0; r < input.records.size(); ++r) {
            records_of_id_[input.records[r].block_id].push_back(static_cast<int>(r));
        }
    }

    int group_of(std::int64_t id) const {
        const auto found = group_of_id_.find(id);
        return found == group_of_id_.end() ? -1 : found->second;
    }
    const std::vector<std::int64_t>& group(int group) const {
        return groups_[static_cast<std::size_t>(group)];
    }
    std::size_t group_count() const { return groups_.size(); }
    bool exists(std::int64_t id) const { return block_of_id_.contains(id); }
    const Block& block(std::int64_t id) const { return input_.state->blocks[block_of_id_.at(id)]; }
    const std::vector<int>& records_of(std::int64_t id) const {
        static const std::vector<int> none;
        const auto found = records_of_id_.find(id);
        return found == records_of_id_.end() ? none : found->second;
    }

private:
    const DependencyDrawingInput& input_;
    std::unordered_map<std::int64_t, std::size_t> block_of_id_;
    std::unordered_map<std::int64_t, int> group_of_id_;
    std::vector<std::vector<std::int64_t>> groups_;
    std::unordered_map<std::int64_t, std::vector<int>> records_of_id_;
};

std::vector<std::uint8_t> build_markers(const DependencyDrawingInput& input,
                                        const DependencyIndex& index) {
    const ProjectState& state = *input.state;
    std::vector<std::uint8_t> group_flags(index.group_count(), 0);
    for (const Block& block : state.blocks) {
        if (!block.depends_on.empty()) {
            if (const int group = index.group_of(block.id); group >= 0) {
                group_flags[static_cast<std::size_t>(group)] |= CHILD_MARKER;
            }
        }
        for (const DependencyEntry& entry : block.depends_on) {
            if (!entry.is_external()) {
                if (const int group = index.group_of(entry.parent_id); group >= 0) {
                    group_flags[static_cast<std::size_t>(group)] |= PARENT_MARKER;
                }
            }
        }
    }
    if (input.external_parent_ids != nullptr) {
        for (const std::int64_t id : *input.external_parent_ids) {
            if (const int group = index.group_of(id); group >= 0) {
                group_flags[static_cast<std::size_t>(group)] |= PARENT_MARKER;
            }
        }
    }
    std::vector<std::uint8_t> markers(input.records.size(), 0);
    for (std::size_t r = 0; r < input.records.size(); ++r) {
        if (const int group = index.group_of(input.records[r].block_id); group >= 0) {
            markers[r] = group_flags[static_cast<std::size_t>(group)];
        }
    }
    return markers;
}

DependencyRoute make_route(RoutePoints points) {
    DependencyRoute route;
    route.points = std::move(points);
    const QPointF& tip = route.points.back();
    const QPointF& from = route.points[route.points.size() - 2];
    route.arrow = make_arrow_head(from, tip, DEPENDENCE_LINE_WIDTH);
    double left = tip.x();
    double right = tip.x();
    double top = tip.y();
    double bottom = tip.y();
    const auto add = [&](const QPointF& point) {
        left = std::min(left, point.x());
        right = std::max(right, point.x());
        top = std::min(top, point.y());
        bottom = std::max(bottom, point.y());
    };
    for (const QPointF& point : route.points) {
        add(point);
    }
    for (const QPointF& point : route.arrow.polygon) {
        add(point);
    }
    // Half the pen beyond the centre line, and a pixel for antialiasing.
    const double margin = DEPENDENCE_LINE_WIDTH / 2 + 1;
    route.bounds =
        QRectF(QPointF(left - margin, top - margin), QPointF(right + margin, bottom + margin));
    return route;
}

}  // namespace

std::size_t DependencyRouteKeyHash::operator()(const DependencyRouteKey& key) const {
    std::size_t hash = 1469598103934665603ULL;
    for (const double value : {key.parent.left, key.parent.top, key.parent.right, key.parent.bottom,
                               key.child.left, key.child.top, key.child.right, key.child.bottom}) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        hash = (hash ^ bits) * 1099511628211ULL;
    }
    return hash;
}

void DependencyRouteCache::use_geometry(std::span<const DependencyEnd> records, double rows_top,
                                        int line_height) {
    // Compared in full, not by a hash: a collision would draw stale routes.
    const bool same =
        rows_top == rows_top_ && line_height == line_height_ && records.size() == rects_.size() &&
        std::equal(
            records.begin(), records.end(), rects_.begin(),
            [](const DependencyEnd& end, const RouteRect& rect) { return end.rect == rect; });
    if (same) {
        return;
    }
    routes_.clear();
    rects_.clear();
    rects_.reserve(records.size());
    for (const DependencyEnd& record : records) {
        rects_.push_back(record.rect);
    }
    rows_top_ = rows_top;
    line_height_ = line_height;
}

const DependencyRoute* DependencyRouteCache::find(const DependencyRouteKey& key) const {
    const auto found = routes_.find(key);
    return found == routes_.end() ? nullptr : &found->second;
}

void DependencyRouteCache::store(const DependencyRouteKey& key, const DependencyRoute& route) {
    routes_.insert_or_assign(key, route);
}

void DependencyRouteCache::clear() {
    routes_.clear();
    rects_.clear();
    line_height_ = -1;
}

std::string_view dependency_line_color(DependencyLineKind kind) {
    switch (kind) {
        case DependencyLineKind::All:
            return DEPENDENCE_ALL_LINE_COLOR;
        case DependencyLineKind::Related:
            return DEPENDENCE_RELATED_LINE_COLOR;
        case DependencyLineKind::Selected:
            return DEPENDENCE_LINE_COLOR;
    }
    return DEPENDENCE_ALL_LINE_COLOR;
}

ArrowHead make_arrow_head(const QPointF& from, const QPointF& tip, double line_width) {
    double dx = tip.x() - from.x();
    double dy = tip.y() - from.y();
    const double length = std::hypot(dx, dy);
    if (length > 0) {
        dx /= length;
        dy /= length;
    } else {
        dx = 1;  // a line without length still points into the child, from the left
        dy = 0;
    }
    // The wings' normal, and the neck point on the line.
    const QPointF normal(-dy * ARROW_WING_HALF_WIDTH, dx * ARROW_WING_HALF_WIDTH);
    const QPointF along(dx, dy);
    const QPointF wing_base = tip - along * ARROW_WING_LENGTH;
    const QPointF neck = tip - along * ARROW_NECK_LENGTH;
    const QPointF wing_a = wing_base + normal;
    const QPointF wing_b = wing_base - normal;
    // The neck is as wide as the line: the wing points pulled towards the neck by the share of
    // the wing that the line covers.
    const double share = (line_width / 2.0) / ARROW_WING_HALF_WIDTH;
    ArrowHead head;
    head.polygon = {tip, wing_a, wing_a * share + neck * (1 - share),
                    wing_b * share + neck * (1 - share), wing_b};
    const double backup = share * ARROW_WING_LENGTH + ARROW_NECK_LENGTH * (1 - share) / 2.0;
    head.line_end = tip - along * backup;
    return head;
}

DependencyDrawing build_dependency_drawing(const DependencyDrawingInput& input) {
    DependencyDrawing drawing;
    if (input.state == nullptr) {
        return drawing;
    }
    const ProjectState& state = *input.state;
    const DependencyIndex index(input);
    drawing.markers = build_markers(input, index);

    // The selection with every clone of it.
    std::unordered_set<std::int64_t> selected;
    for (const std::int64_t id : input.selected_ids) {
        if (const int group = index.group_of(id); group >= 0) {
            const auto& ids = index.group(group);
            selected.insert(ids.begin(), ids.end());
        }
    }
    const bool draw_lines = input.show_all || (!selected.empty() && !input.gesture_in_progress);
    if (!draw_lines) {
        return drawing;
    }

    // Relations: every drawn record of the parent's group with every drawn record of the
    // child's group, once per pair of records; and which groups depend on which.
    std::vector<Relation> relations;
    std::vector<std::vector<int>> neighbours(index.group_count());
    std::unordered_set<std::uint64_t> seen_pairs;
    for (const Block& child : state.blocks) {
        const int child_group = index.group_of(child.id);
        if (child.depends_on.empty() || child_group < 0 || &index.block(child.id) != &child) {
            continue;
        }
        for (const std::int64_t parent_id : get_dependency_parent_ids(child)) {
            if (!index.exists(parent_id)) {
                continue;
            }
            const int parent_group = index.group_of(parent_id);
            neighbours[static_cast<std::size_t>(parent_group)].push_back(child_group);
            neighbours[static_cast<std::size_t>(child_group)].push_back(parent_group);
            for (const std::int64_t p : index.group(parent_group)) {
                for (const int parent_record : index.records_of(p)) {
                    for (const std::int64_t c : index.group(child_group)) {
                        for (const int child_record : index.records_of(c)) {
                            const auto pair = (static_cast<std::uint64_t>(parent_record) << 32) |
                                              static_cast<std::uint32_t>(child_record);
                            if (parent_record == child_record || !seen_pairs.insert(pair).second) {
                                continue;
                            }
                            relations.push_back(
                                {p, c, parent_record, child_record, parent_group, child_group});
                        }
                    }
                }
            }
        }
    }
    drawing.relation_count = relations.size();

    // The groups reachable from the selection over dependences, either way.
    std::vector<bool> connected(index.group_count(), false);
    std::deque<int> queue;
    for (const std::int64_t id : selected) {
        const int group = index.group_of(id);
        if (!connected[static_cast<std::size_t>(group)]) {
            connected[static_cast<std::size_t>(group)] = true;
            queue.push_back(group);
        }
    }
    while (!queue.empty()) {
        const int group = queue.front();
        queue.pop_front();
        for (const int next : neighbours[static_cast<std::size_t>(group)]) {
            if (!connected[static_cast<std::size_t>(next)]) {
                connected[static_cast<std::size_t>(next)] = true;
                queue.push_back(next);
            }
        }
    }

    // The obstacle index is made only when a route is missing from the cache.
    std::optional<RouteObstacleIndex> obstacles;
    if (input.route_cache != nullptr) {
        input.route_cache->use_geometry(input.records, input.rows_top, input.line_height);
    }
    std::unordered_map<DependencyRouteKey, int, DependencyRouteKeyHash> route_of;
    const auto add_line = [&](const Relation& relation, DependencyLineKind kind) {
        const RouteRect& parent =
            input.records[static_cast<std::size_t>(relation.parent_record)].rect;
        const RouteRect& child =
            input.records[static_cast<std::size_t>(relation.child_record)].rect;
        const DependencyRouteKey key{parent, child};
        auto [found, added] = route_of.emplace(key, static_cast<int>(drawing.routes.size()));
        if (added) {
            const DependencyRoute* known =
                input.route_cache != nullptr ? input.route_cache->find(key) : nullptr;
            if (known != nullptr) {
                drawing.routes.push_back(*known);
            } else {
                if (!obstacles) {
                    std::vector<RouteRect> rects;
                    rects.reserve(input.records.size());
                    for (const DependencyEnd& record : input.records) {
                        rects.push_back(record.rect);
                    }
                    obstacles.emplace(std::move(rects), input.rows_top, input.line_height);
                }
                drawing.routes.push_back(make_route(build_dependency_route(
                    *obstacles, static_cast<std::size_t>(relation.parent_record),
                    static_cast<std::size_t>(relation.child_record), input.line_height)));
                if (input.route_cache != nullptr) {
                    input.route_cache->store(key, drawing.routes.back());
                }
            }
        }
        drawing.lines.push_back({kind, relation.parent_id, relation.child_id,
                                 relation.parent_record, relation.child_record, found->second});
    };

    if (input.show_all) {
        for (const Relation& relation : relations) {
            add_line(relation, DependencyLineKind::All);
        }
    }
    if (selected.empty()) {
        return drawing;
    }
    const auto is_selected = [&](const Relation& relation) {
        // The selection holds whole clone groups, so a group meets it when one id is in it.
        return selected.contains(relation.parent_id) || selected.contains(relation.child_id);
    };
    for (const Relation& relation : relations) {
        if (!is_selected(relation) && connected[static_cast<std::size_t>(relation.parent_group)] &&
            connected[static_cast<std::size_t>(relation.child_group)]) {
            add_line(relation, DependencyLineKind::Related);
        }
    }
    for (const Relation& relation : relations) {
        if (is_selected(relation)) {
            add_line(relation, DependencyLineKind::Selected);
        }
    }
    return drawing;
}

DependencyMarkerShapes get_dependency_marker_shapes(double x_start, double x_end, double y_start,
                                                    double y_end, std::uint8_t flags) {
    DependencyMarkerShapes shapes;
    const double left = x_start + 1;
    const double right = x_end - 1;
    const double top = y_start + 3;
    const double bottom = y_end - 3;
    const bool parent = (flags & PARENT_MARKER) != 0;
    if (parent) {
        const double height = std::max(0.0, (bottom - 1) - (top + 1));
        shapes.bars.emplace_back(left, top + 1, PARENT_MARKER_BAR_WIDTH, height);
        shapes.bars.emplace_back(right - PARENT_MARKER_BAR_WIDTH, top + 1, PARENT_MARKER_BAR_WIDTH,
                                 height);
    }
    if ((flags & CHILD_MARKER) != 0) {
        const double a = std::clamp((bottom - top) / 3.0, 4.0, 7.0);
        const double centre = (top + bottom) / 2.0;
        const double shift = parent ? CHILD_MARKER_SHIFT : 0;
        const double l = left + shift;
        const double r = right - shift;
        shapes.triangles.push_back(
            {QPointF(l, centre - a), QPointF(l, centre + a), QPointF(l + a + 2, centre)});
        shapes.triangles.push_back(
            {QPointF(r, centre - a), QPointF(r, centre + a), QPointF(r - a - 2, centre)});
    }
    return shapes;
}

}  // namespace vantrelle
