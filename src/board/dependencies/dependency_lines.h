#pragma once

#include <QPointF>
#include <QRectF>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "board/dependencies/dependency_routing.h"
#include "core/model/project_state.h"

// What a board shows of dependences, as plain records: the parent and child markers of each drawn
// block, and the lines to draw (which relations, in which color, in which order) with their
// routes. Built once per layout pass from indexes made once (block by id, drawn records by id,
// clone groups, the dependences between groups, the obstacles per line), so a redraw never scans
// every block per relation; relations whose two ends are drawn at the same places share one route.
namespace vantrelle {

inline constexpr std::string_view DEPENDENCE_LINE_COLOR = "#2f80d8";          // the selection's
inline constexpr std::string_view DEPENDENCE_RELATED_LINE_COLOR = "#8d5bd1";  // connected to it
inline constexpr std::string_view DEPENDENCE_ALL_LINE_COLOR = "#050505";      // show all
inline constexpr double DEPENDENCE_LINE_WIDTH = 2;
// The arrow head at the child end: tip to neck 12 px along the line, tip to wings 14 px, wings
// 5 px either side of the line.
inline constexpr double ARROW_NECK_LENGTH = 12;
inline constexpr double ARROW_WING_LENGTH = 14;
inline constexpr double ARROW_WING_HALF_WIDTH = 5;

// Drawing order too: all lines first, the selection's last, on top.
enum class DependencyLineKind : std::uint8_t { All, Related, Selected };
std::string_view dependency_line_color(DependencyLineKind kind);

// A barbed arrow head: the tip, a wing, two neck points as wide as the line, the other wing. The
// line itself stops at line_end, inside the head, so its square end never shows past the neck.
struct ArrowHead {
    std::array<QPointF, 5> polygon;
    QPointF line_end;
};
ArrowHead make_arrow_head(const QPointF& from, const QPointF& tip, double line_width);

struct DependencyRoute {
    RoutePoints points;  // parent end first
    ArrowHead arrow;
    QRectF bounds;  // everything the line and its head paint
};

struct DependencyLine {
    DependencyLineKind kind = DependencyLineKind::All;
    std::int64_t parent_id = 0;
    std::int64_t child_id = 0;
    int parent_record = 0;  // positions in the drawn records
    int child_record = 0;
    int route = 0;  // position in DependencyDrawing::routes
};

// Marker flags of a drawn block.
inline constexpr std::uint8_t PARENT_MARKER = 1;
inline constexpr std::uint8_t CHILD_MARKER = 2;

struct DependencyDrawing {
    std::vector<DependencyRoute> routes;
    std::vector<DependencyLine> lines;  // drawing order
    std::vector<std::uint8_t> markers;  // per drawn record
    std::size_t relation_count = 0;     // relations found, drawn or not
    // The lines by horizontal band of the board (each band lists, in drawing order, the lines
    // whose route bounds reach into it), so a repaint of a scrolled strip visits only the lines
    // near it, never all of them.
    double band_top = 0;
    double band_height = 1;
    std::vector<std::uint32_t> band_offsets;  // per band where its lines start; one more at the end
    std::vector<std::uint32_t> band_lines;

    // The positions in lines of those whose route bounds meet area, in drawing order.
    std::vector<std::uint32_t> lines_meeting(const QRectF& area) const;

    std::uint8_t marker_of(std::size_t record) const {
        return record < markers.size() ? markers[record] : 0;
    }
};

// A drawn block: which block, and its cell span.
struct DependencyEnd {
    std::int64_t block_id = 0;
    RouteRect rect;
};

// The two ends' rectangles name a route: relations drawn between the same places (clones stacked
// on one line, a block drawn twice) get the same route, since the obstacles are then the same
// blocks too.
struct DependencyRouteKey {
    RouteRect parent;
    RouteRect child;
    bool operator==(const DependencyRouteKey&) const = default;
};
struct DependencyRouteKeyHash {
    std::size_t operator()(const DependencyRouteKey& key) const;
};

// Routes kept across layout passes. A route depends only on its two ends, the other drawn blocks
// and the lines' placement, never on the selection, the colors or the texts: while those stay
// the same, a selection change, the pulse or an edit of a text routes nothing again. Any change
// of the drawn rectangles (a move, a scroll of the timeline range, a new block) forgets every
// route, since any of them may have been an obstacle.
class DependencyRouteCache {
public:
    // Keeps the routes when the geometry equals the last one, else forgets them all.
    void use_geometry(std::span<const DependencyEnd> records, double rows_top, int line_height);
    const DependencyRoute* find(const DependencyRouteKey& key) const;
    void store(const DependencyRouteKey& key, const DependencyRoute& route);
    // The obstacle index of the geometry, made the first time a route is missing and kept with
    // the routes: selecting other blocks routes their lines without indexing every block again.
    const RouteObstacleIndex& obstacles();
    std::size_t size() const { return routes_.size(); }
    void clear();

private:
    std::vector<RouteRect> rects_;
    double rows_top_ = 0;
    int line_height_ = -1;
    std::shared_ptr<const RouteObstacleIndex> obstacles_;
    std::unordered_map<DependencyRouteKey, DependencyRoute, DependencyRouteKeyHash> routes_;
};

struct DependencyDrawingInput {
    const ProjectState* state = nullptr;
    std::span<const DependencyEnd> records;  // the board's drawn blocks, in drawing order
    double rows_top = 0;                     // where display line 0 starts, for the obstacle index
    int line_height = 0;
    std::set<std::int64_t> selected_ids;  // the selected blocks (their clones are added here)
    bool show_all = false;                // the view switch "show all dependences"
    // A block or row gesture is under way: lines would only lag behind the pointer, so they are
    // left out unless all are to be shown.
    bool gesture_in_progress = false;
    // Ids of this project that entries in linked files name as parents (their blocks get the
    // parent marker); none: no linked file points here.
    const std::unordered_set<std::int64_t>* external_parent_ids = nullptr;
    // Routes of earlier passes, kept by the caller (the layout cache keeps one); none: every
    // route is made in this pass.
    DependencyRouteCache* route_cache = nullptr;
};

DependencyDrawing build_dependency_drawing(const DependencyDrawingInput& input);

// The markers drawn inside a block's cell span (inset 1 px left and right, 3 px top and bottom):
// two bars for a parent, two triangles pointing in for a child, inside the bars when both.
struct DependencyMarkerShapes {
    std::vector<QRectF> bars;
    std::vector<std::array<QPointF, 3>> triangles;
};
inline constexpr double PARENT_MARKER_BAR_WIDTH = 4;
inline constexpr double CHILD_MARKER_SHIFT = 7;
DependencyMarkerShapes get_dependency_marker_shapes(double x_start, double x_end, double y_start,
                                                    double y_end, std::uint8_t flags);

}  // namespace vantrelle
