/*
 * Paints the dependency records that a layout pass produced. Block markers are drawn as filled
 * bars plus antialiased triangles. A route is drawn as filled rectangles when all its segments are
 * axis-parallel and as a stroked polyline otherwise, and is then finished with its arrow-head
 * polygon. draw_lines asks the drawing which lines meet the exposed rectangle and paints only
 * those, inside one save/restore around the render-hint, pen and brush changes each route makes.
 */
#include "ui/board/dependency_line_painter.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>

#include "board/topics/topics_layout.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

namespace {

const QColor& line_color(DependencyLineKind kind) {
    // Each color is converted once, on first use, and returned by reference for every later line.
    static const QColor all = qcolor(dependency_line_color(DependencyLineKind::All));
    static const QColor related = qcolor(dependency_line_color(DependencyLineKind::Related));
    static const QColor selected = qcolor(dependency_line_color(DependencyLineKind::Selected));
    switch (kind) {
        case DependencyLineKind::Related:
            return related;
        case DependencyLineKind::Selected:
            return selected;
        case DependencyLineKind::All:
            // All breaks out to the shared return, which also covers any value outside the enum.
            break;
    }
    return all;
}

}  // namespace

void DependencyLinePainter::draw_markers(QPainter& painter, double x_start, double x_end,
                                         double y_start, double y_end, std::uint8_t flags) {
    // With no flags there is nothing to draw, so the marker shapes are not even computed.
    if (flags == 0) {
        return;
    }
    static const QColor marker = qcolor(DEPENDENCE_MARKER_COLOR);
    const DependencyMarkerShapes shapes =
        get_dependency_marker_shapes(x_start, x_end, y_start, y_end, flags);
    for (const QRectF& bar : shapes.bars) {
        painter.fillRect(bar, marker);
    }
    if (shapes.triangles.empty()) {
        return;
    }
    // The triangles need antialiasing, no pen and the marker brush; save and restore return the
    // caller's painter state afterwards.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(marker);
    for (const auto& triangle : shapes.triangles) {
        painter.drawPolygon(triangle.data(), static_cast<int>(triangle.size()));
    }
    painter.restore();
}

void DependencyLinePainter::draw_route(QPainter& painter, const DependencyRoute& route,
                                       const QColor& color) {
    draw_route(painter, route, color, route.bounds);
}

void DependencyLinePainter::draw_route(QPainter& painter, const DependencyRoute& route,
                                       const QColor& color, const QRectF& exposed) {
    // The segments are axis-parallel on whole pixels: drawn without antialiasing they are as
    // crisp and much cheaper. Only the segments that meet the exposed rectangle are drawn; a
    // long line crossing the view paints its few visible segments, not all of them.
    const double margin = DEPENDENCE_LINE_WIDTH;
    // The widening by the line width lets a segment whose centre line lies just outside exposed,
    // but whose thickness reaches into it, still be drawn.
    const QRectF area = exposed.adjusted(-margin, -margin, margin, margin);
    const std::size_t count = route.points.size();
    const auto point = [&](std::size_t i) {
        // The route's final point is taken from route.arrow.line_end instead of route.points, so
        // the line ends where the arrow says.
        return i + 1 == count ? route.arrow.line_end : route.points[i];
    };
    painter.setRenderHint(QPainter::Antialiasing, false);
    const auto axis_parallel = [&](std::size_t i) {
        const QPointF a = point(i);
        const QPointF b = point(i + 1);
        return std::fabs(a.x() - b.x()) <= ROUTE_SAME_COORDINATE ||
               std::fabs(a.y() - b.y()) <= ROUTE_SAME_COORDINATE;
    };
    bool orthogonal = true;
    // A single segment that is not axis-parallel switches the whole route to the stroked polyline.
    for (std::size_t i = 0; i + 1 < count && orthogonal; ++i) {
        orthogonal = axis_parallel(i);
    }
    if (orthogonal) {
        // A pen of width 2 with flat ends and round joins covers each segment widened by half
        // the pen, and at a bend the joint's square too (on whole pixels the round join fills
        // it): the same pixels as filled rectangles, which cost a fraction of a stroke.
        const double half = DEPENDENCE_LINE_WIDTH / 2;
        for (std::size_t i = 0; i + 1 < count; ++i) {
            const QPointF a = point(i);
            const QPointF b = point(i + 1);
            // The two ends of the route get no extension, like a flat cap, while inner ends get
            // half the pen width, which fills the corner square at each bend. Example: for a
            // middle vertical segment at x 50 from y 10 to 30 with half = 1, the rect spans x
            // 49..51 and y 9..31.
            const double before = i == 0 ? 0 : half;
            const double after = i + 2 == count ? 0 : half;
            QRectF rect;
            if (std::fabs(a.x() - b.x()) <= ROUTE_SAME_COORDINATE) {
                // The extension follows the point it belongs to, whichever way the segment runs.
                // When a is below b, a's extension (before) goes on the bottom and b's (after) on
                // the top.
                const double from = a.y() <= b.y() ? a.y() - before : b.y() - after;
                const double to = a.y() <= b.y() ? b.y() + after : a.y() + before;
                rect = QRectF(QPointF(a.x() - half, from), QPointF(a.x() + half, to));
            } else {
                const double from = a.x() <= b.x() ? a.x() - before : b.x() - after;
                const double to = a.x() <= b.x() ? b.x() + after : a.x() + before;
                rect = QRectF(QPointF(from, a.y() - half), QPointF(to, a.y() + half));
            }
            // A zero-length segment gives an empty rect and is skipped; any other segment is
            // filled only if it meets the widened area.
            if (!rect.isEmpty() && rect.intersects(area)) {
                painter.fillRect(rect, color);
            }
        }
    } else {
        // A stroked route is drawn as one polyline, without testing its segments against the
        // exposed rectangle.
        QPen pen(color, DEPENDENCE_LINE_WIDTH);
        pen.setJoinStyle(Qt::RoundJoin);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        QPolygonF line;
        for (std::size_t i = 0; i < count; ++i) {
            line << point(i);
        }
        painter.drawPolyline(line);
    }
    const auto& head = route.arrow.polygon;
    // The arrow head's bounding box is grown corner by corner, starting from the first corner.
    QRectF head_bounds(head[0], head[0]);
    for (const QPointF& corner : head) {
        head_bounds |= QRectF(corner, corner);
    }
    // The one-pixel margin covers the head's antialiased edge pixels. This test uses exposed
    // itself, not the widened area.
    if (head_bounds.adjusted(-1, -1, 1, 1).intersects(exposed)) {
        // The hint, pen and brush set here are still on the painter when draw_route returns;
        // draw_lines puts the caller's state back with its restore.
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPolygon(head.data(), static_cast<int>(head.size()));
    }
}

void DependencyLinePainter::draw_lines(QPainter& painter, const QRectF& exposed,
                                       const DependencyDrawing& drawing) {
    bool begun = false;
    for (const std::uint32_t i : drawing.lines_meeting(exposed)) {
        const DependencyLine& line = drawing.lines[i];
        const DependencyRoute& route = drawing.routes[static_cast<std::size_t>(line.route)];
        // save() runs only once a line is actually drawn, so an exposed rectangle that no line
        // meets costs no save or restore.
        if (!begun) {
            painter.save();
            begun = true;
        }
        draw_route(painter, route, line_color(line.kind), exposed);
    }
    if (begun) {
        painter.restore();
    }
}

}  // namespace vantrelle
