#include "board/dependencies/dependency_lines.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <thread>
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

// Ids grouped by a small integer key, in flat arrays: a redraw makes one per pass, and a vector
// per key would cost an allocation for each of thousands of blocks.
class FlatGroups {
public:
    // keys[i] in [0, key_count) or negative (left out); values[i] is listed under keys[i], in
    // order.
    template <class T>
    FlatGroups(std::size_t key_count, const std::vector<int>& keys, const std::vector<T>& values)
        : offsets_(key_count + 1, 0) {
        for (const int key : keys) {
            if (key >= 0) {
                ++offsets_[static_cast<std::size_t>(key) + 1];
            }
        }
        for (std::size_t k = 0; k < key_count; ++k) {
            offsets_[k + 1] += offsets_[k];
        }
        values_.resize(offsets_[key_count]);
        std::vector<std::uint32_t> filled(offsets_.begin(), offsets_.end() - 1);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] >= 0) {
                values_[filled[static_cast<std::size_t>(keys[i])]++] =
                    static_cast<std::int64_t>(values[i]);
            }
        }
    }
    FlatGroups() = default;

    std::span<const std::int64_t> operator[](std::size_t key) const {
        return {values_.data() + offsets_[key], values_.data() + offsets_[key + 1]};
    }

private:
    std::vector<std::uint32_t> offsets_;
    std::vector<std::int64_t> values_;
};

// The per-pass indexes over the state and the drawn records.
class DependencyIndex {
public:
    explicit DependencyIndex(const DependencyDrawingInput& input) : input_(input) {
        const ProjectState& state = *input.state;
        slot_of_id_.reserve(state.blocks.size());
        std::unordered_map<std::string, int> group_of_key;
        std::vector<int> group_keys(state.blocks.size(), -1);
        std::vector<std::int64_t> ids(state.blocks.size());
        int group_count = 0;
        for (std::size_t i = 0; i < state.blocks.size(); ++i) {
            const Block& block = state.blocks[i];
            ids[i] = block.id;
            // A repeated id names the first block, as the rules read it.
            const auto [slot, added] = slot_of_id_.emplace(block.id, Slot{i, -1});
            if (!added) {
                continue;
            }
            int group = -1;
            if (!block.clone_group_id.is_null()) {
                group = group_of_key.emplace(clone_group_key(block.clone_group_id), group_count)
                            .first->second;
                if (group == group_count) {
                    ++group_count;
                }
            } else {
                group = group_count++;
            }
            slot->second.group = group;
            group_keys[i] = group;
        }
        group_count_ = static_cast<std::size_t>(group_count);
        groups_ = FlatGroups(group_count_, group_keys, ids);
        // The drawn records of each block, by the block's position in the state.
        std::vector<int> record_keys(input.records.size(), -1);
        std::vector<int> record_numbers(input.records.size());
        for (std::size_t r = 0; r < input.records.size(); ++r) {
            record_numbers[r] = static_cast<int>(r);
            if (const auto found = slot_of_id_.find(input.records[r].block_id);
                found != slot_of_id_.end()) {
                record_keys[r] = static_cast<int>(found->second.block);
            }
        }
        records_ = FlatGroups(state.blocks.size(), record_keys, record_numbers);
    }

    int group_of(std::int64_t id) const {
        const auto found = slot_of_id_.find(id);
        return found == slot_of_id_.end() ? -1 : found->second.group;
    }
    std::span<const std::int64_t> group(int group) const {
        return groups_[static_cast<std::size_t>(group)];
    }
    std::size_t group_count() const { return group_count_; }
    bool exists(std::int64_t id) const { return slot_of_id_.contains(id); }
    const Block& block(std::int64_t id) const {
        return input_.state->blocks[slot_of_id_.at(id).block];
    }
    // Record positions (as int64) of the block with this id.
    std::span<const std::int64_t> records_of(std::int64_t id) const {
        const auto found = slot_of_id_.find(id);
        if (found == slot_of_id_.end()) {
            return {};
        }
        return records_[found->second.block];
    }

private:
    struct Slot {
        std::size_t block;  // position in the state
        int group;
    };
    const DependencyDrawingInput& input_;
    std::unordered_map<std::int64_t, Slot> slot_of_id_;
    std::size_t group_count_ = 0;
    FlatGroups groups_;
    FlatGroups records_;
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
    obstacles_.reset();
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

const RouteObstacleIndex& DependencyRouteCache::obstacles() {
    if (!obstacles_) {
        obstacles_ = std::make_shared<const RouteObstacleIndex>(rects_, rows_top_, line_height_);
    }
    return *obstacles_;
}

void DependencyRouteCache::clear() {
    obstacles_.reset();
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

namespace {

// Bands a few lines tall: a view shows a handful of them, and a band lists few lines beyond
// the ones it shows.
constexpr double LINE_BAND_HEIGHT = 256;
// Bands are capped so bounds far off the board cannot make the index large.
constexpr double MAX_LINE_BANDS = 1 << 16;

// A route the cache lacks: where it goes in the drawing's routes, and its two blocks' records.
struct MissingRoute {
    std::size_t slot = 0;
    std::size_t parent = 0;
    std::size_t child = 0;
};

// Fewer routes than this per extra thread are made on the calling thread alone: starting a
// thread costs about as much as a few short routes.
constexpr std::size_t MIN_ROUTES_PER_THREAD = 64;
constexpr unsigned MAX_ROUTE_THREADS = 8;
// Routes are handed out in runs of this many, so a thread that drew long routes does not hold
// the others up at the end.
constexpr std::size_t ROUTE_RUN = 16;

// Makes the missing routes. Each route is a pure function of the read-only obstacle index and its
// two blocks (the search scratch is per thread), so the routes are the same whichever thread
// makes them and in whatever order.
void route_missing(const RouteObstacleIndex& obstacles, std::span<const MissingRoute> missing,
                   int line_height, std::vector<DependencyRoute>& routes) {
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failure_mutex;
    const auto work = [&] {
        try {
            for (;;) {
                const std::size_t begin = next.fetch_add(ROUTE_RUN);
                if (begin >= missing.size()) {
                    return;
                }
                const std::size_t end = std::min(begin + ROUTE_RUN, missing.size());
                for (std::size_t i = begin; i < end; ++i) {
                    const MissingRoute& route = missing[i];
                    routes[route.slot] = make_route(
                        build_dependency_route(obstacles, route.parent, route.child, line_height));
                }
            }
        } catch (...) {
            next.store(missing.size());  // the others stop at their next run
            const std::lock_guard lock(failure_mutex);
            if (!failure) {
                failure = std::current_exception();
            }
        }
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t helpers = std::min<std::size_t>(std::min(cores, MAX_ROUTE_THREADS) - 1,
                                                      missing.size() / MIN_ROUTES_PER_THREAD);
    {
        std::vector<std::jthread> threads;
        threads.reserve(helpers);
        try {
            for (std::size_t k = 0; k < helpers; ++k) {
                threads.emplace_back(work);
            }
        } catch (const std::system_error&) {
            // No more threads to be had: the ones started and this one make the rest.
        }
        work();
    }  // joined here
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void index_line_bands(DependencyDrawing& drawing) {
    drawing.band_offsets.clear();
    drawing.band_lines.clear();
    if (drawing.lines.empty()) {
        return;
    }
    double top = std::numeric_limits<double>::max();
    double bottom = std::numeric_limits<double>::lowest();
    for (const DependencyRoute& route : drawing.routes) {
        top = std::min(top, route.bounds.top());
        bottom = std::max(bottom, route.bounds.bottom());
    }
    drawing.band_top = top;
    drawing.band_height = std::max(LINE_BAND_HEIGHT, (bottom - top) / MAX_LINE_BANDS);
    const auto bands = static_cast<std::size_t>((bottom - top) / drawing.band_height) + 1;
    const auto band_of = [&](double y) {
        const double band = std::floor((y - drawing.band_top) / drawing.band_height);
        return static_cast<std::size_t>(std::clamp(band, 0.0, static_cast<double>(bands - 1)));
    };
    std::vector<std::uint32_t>& offsets = drawing.band_offsets;
    offsets.assign(bands + 1, 0);
    const auto span_of = [&](const DependencyLine& line) {
        const QRectF& bounds = drawing.routes[static_cast<std::size_t>(line.route)].bounds;
        return std::make_pair(band_of(bounds.top()), band_of(bounds.bottom()));
    };
    for (const DependencyLine& line : drawing.lines) {
        const auto [first, last] = span_of(line);
        for (std::size_t band = first; band <= last; ++band) {
            ++offsets[band + 1];
        }
    }
    for (std::size_t band = 0; band < bands; ++band) {
        offsets[band + 1] += offsets[band];
    }
    drawing.band_lines.resize(offsets[bands]);
    std::vector<std::uint32_t> filled(offsets.begin(), offsets.end() - 1);
    for (std::size_t i = 0; i < drawing.lines.size(); ++i) {
        const auto [first, last] = span_of(drawing.lines[i]);
        for (std::size_t band = first; band <= last; ++band) {
            drawing.band_lines[filled[band]++] = static_cast<std::uint32_t>(i);
        }
    }
}

DependencyDrawing build_lines(const DependencyDrawingInput& input);

}  // namespace

std::vector<std::uint32_t> DependencyDrawing::lines_meeting(const QRectF& area) const {
    std::vector<std::uint32_t> out;
    const std::size_t bands = band_offsets.empty() ? 0 : band_offsets.size() - 1;
    if (bands == 0 || area.bottom() < band_top ||
        area.top() > band_top + static_cast<double>(bands) * band_height) {
        return out;
    }
    const auto band_of = [&](double y) {
        const double band = std::floor((y - band_top) / band_height);
        return static_cast<std::size_t>(std::clamp(band, 0.0, static_cast<double>(bands - 1)));
    };
    const std::size_t first = band_of(area.top());
    const std::size_t last = band_of(area.bottom());
    for (std::size_t band = first; band <= last; ++band) {
        for (std::uint32_t k = band_offsets[band]; k < band_offsets[band + 1]; ++k) {
            const std::uint32_t i = band_lines[k];
            const QRectF& bounds = routes[static_cast<std::size_t>(lines[i].route)].bounds;
            // A line over several bands is taken in the first one the area shares.
            if (band != std::max(first, band_of(bounds.top())) || !bounds.intersects(area)) {
                continue;
            }
            out.push_back(i);
        }
    }
    if (first != last) {
        std::sort(out.begin(), out.end());
    }
    return out;
}

DependencyDrawing build_dependency_drawing(const DependencyDrawingInput& input) {
    DependencyDrawing drawing = build_lines(input);
    index_line_bands(drawing);
    return drawing;
}

namespace {

DependencyDrawing build_lines(const DependencyDrawingInput& input) {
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
            for (const std::int64_t member : index.group(group)) {
                selected.insert(member);
            }
        }
    }
    const bool draw_lines = input.show_all || (!selected.empty() && !input.gesture_in_progress);
    if (!draw_lines) {
        return drawing;
    }

    // Which groups depend on which, in the order the children list them.
    std::vector<std::pair<int, int>> group_pairs;  // (parent group, child group)
    for (const Block& child : state.blocks) {
        const int child_group = index.group_of(child.id);
        if (child.depends_on.empty() || child_group < 0 || &index.block(child.id) != &child) {
            continue;
        }
        for (const std::int64_t parent_id : get_dependency_parent_ids(child)) {
            if (index.exists(parent_id)) {
                group_pairs.emplace_back(index.group_of(parent_id), child_group);
            }
        }
    }
    // A pair of records belongs to one pair of groups, so relations are unique once each pair
    // of groups is taken at its first mention (clones repeat their group's dependences).
    std::vector<std::uint32_t> by_pair(group_pairs.size());
    for (std::size_t i = 0; i < by_pair.size(); ++i) {
        by_pair[i] = static_cast<std::uint32_t>(i);
    }
    std::sort(by_pair.begin(), by_pair.end(), [&](std::uint32_t a, std::uint32_t b) {
        return group_pairs[a] < group_pairs[b] || (group_pairs[a] == group_pairs[b] && a < b);
    });
    std::vector<bool> first_mention(group_pairs.size(), false);
    for (std::size_t k = 0; k < by_pair.size(); ++k) {
        first_mention[by_pair[k]] =
            k == 0 || group_pairs[by_pair[k]] != group_pairs[by_pair[k - 1]];
    }

    // Relations: every drawn record of the parent's group with every drawn record of the
    // child's group, once per pair of records.
    std::vector<Relation> relations;
    for (std::size_t i = 0; i < group_pairs.size(); ++i) {
        if (!first_mention[i]) {
            continue;
        }
        const auto [parent_group, child_group] = group_pairs[i];
        for (const std::int64_t p : index.group(parent_group)) {
            for (const std::int64_t parent_at : index.records_of(p)) {
                for (const std::int64_t c : index.group(child_group)) {
                    for (const std::int64_t child_at : index.records_of(c)) {
                        if (parent_at != child_at) {
                            relations.push_back({p, c, static_cast<int>(parent_at),
                                                 static_cast<int>(child_at), parent_group,
                                                 child_group});
                        }
                    }
                }
            }
        }
    }
    // The dependences between groups, either way, for the walk from the selection.
    std::vector<int> edge_from;
    std::vector<int> edge_to;
    edge_from.reserve(2 * group_pairs.size());
    edge_to.reserve(2 * group_pairs.size());
    for (const auto& [parent_group, child_group] : group_pairs) {
        edge_from.push_back(parent_group);
        edge_to.push_back(child_group);
        edge_from.push_back(child_group);
        edge_to.push_back(parent_group);
    }
    const FlatGroups neighbours(index.group_count(), edge_from, edge_to);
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
        for (const std::int64_t next : neighbours[static_cast<std::size_t>(group)]) {
            if (!connected[static_cast<std::size_t>(next)]) {
                connected[static_cast<std::size_t>(next)] = true;
                queue.push_back(static_cast<int>(next));
            }
        }
    }

    if (input.route_cache != nullptr) {
        input.route_cache->use_geometry(input.records, input.rows_top, input.line_height);
    }
    // Lines first, routes after: the routes the cache lacks are then made together, on every
    // core, in one pass over the obstacle index.
    std::unordered_map<DependencyRouteKey, int, DependencyRouteKeyHash> route_of;
    route_of.reserve(relations.size());
    std::vector<MissingRoute> missing;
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
                missing.push_back({drawing.routes.size(),
                                   static_cast<std::size_t>(relation.parent_record),
                                   static_cast<std::size_t>(relation.child_record)});
                drawing.routes.emplace_back();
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
    if (!selected.empty()) {
        const auto is_selected = [&](const Relation& relation) {
            // The selection holds whole clone groups, so a group meets it when one id is in it.
            return selected.contains(relation.parent_id) || selected.contains(relation.child_id);
        };
        for (const Relation& relation : relations) {
            if (!is_selected(relation) &&
                connected[static_cast<std::size_t>(relation.parent_group)] &&
                connected[static_cast<std::size_t>(relation.child_group)]) {
                add_line(relation, DependencyLineKind::Related);
            }
        }
        for (const Relation& relation : relations) {
            if (is_selected(relation)) {
                add_line(relation, DependencyLineKind::Selected);
            }
        }
    }

    if (!missing.empty()) {
        // The obstacle index is made only when a route is missing from the cache, and kept there.
        std::optional<RouteObstacleIndex> own;
        if (input.route_cache == nullptr) {
            std::vector<RouteRect> rects;
            rects.reserve(input.records.size());
            for (const DependencyEnd& record : input.records) {
                rects.push_back(record.rect);
            }
            own.emplace(std::move(rects), input.rows_top, input.line_height);
        }
        const RouteObstacleIndex& obstacles = own ? *own : input.route_cache->obstacles();
        route_missing(obstacles, missing, input.line_height, drawing.routes);
        if (input.route_cache != nullptr) {
            for (const MissingRoute& route : missing) {
                const DependencyEnd& parent = input.records[route.parent];
                const DependencyEnd& child = input.records[route.child];
                input.route_cache->store({parent.rect, child.rect}, drawing.routes[route.slot]);
            }
        }
    }
    return drawing;
}

}  // namespace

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
