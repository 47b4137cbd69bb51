/*
 * Paints the Topics board's dependence lines with QPainter. draw_lines takes the lines of a
 * DependencyDrawing that meet the exposed rectangle and draws each one's route in the color of its
 * kind. draw_route strokes a route's visible segments as polylines and fills its arrow head.
 * draw_markers fills the bars and triangles that get_dependency_marker_shapes returns for a set of
 * flags. draw_lines saves and restores the painter around all its routes, while draw_route itself
 * leaves pen, brush and render hints changed.
 */
#include "ui/boards/topics/dependency_line_painter.h"

#include <QPolygonF>

#include <algorithm>

#include "board/topics/topics_layout.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

namespace {

const QColor& line_color(DependencyLineKind kind) {
    // The colors are converted once, on first use, and handed out by reference.
    static const QColor all = qcolor(dependency_line_color(DependencyLineKind::All));
    static const QColor related = qcolor(dependency_line_color(DependencyLineKind::Related));
    static const QColor selected = qcolor(dependency_line_color(DependencyLineKind::Selected));
    switch (kind) {
        case DependencyLineKind::Related:
            return related;
        case DependencyLineKind::Selected:
            return selected;
        case DependencyLineKind::All:
            // All, and any value outside the three named kinds, falls through to the default
            // color.
            break;
    }
    return all;
}

}  // namespace

void DependencyLinePainter::draw_markers(QPainter& painter, double x_start, double x_end,
                                         double y_start, double y_end, std::uint8_t flags) {
    // With no flags set there is no marker to draw.
    if (flags == 0) {
        return;
    }
    static const QColor marker = qcolor(DEPENDENCE_MARKER_COLOR);
    const DependencyMarkerShapes shapes =
        get_dependency_marker_shapes(x_start, x_end, y_start, y_end, flags);
    // Bars are filled with no change to the render hints; only the triangles below switch
    // antialiasing on, inside a save and restore.
    for (const QRectF& bar : shapes.bars) {
        painter.fillRect(bar, marker);
    }
    if (shapes.triangles.empty()) {
        return;
    }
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
    // Passing the route's own bounds as the exposed area makes every segment count as visible.
    draw_route(painter, route, color, route.bounds);
}

void DependencyLinePainter::draw_route(QPainter& painter, const DependencyRoute& route,
                                       const QColor& color, const QRectF& exposed) {
    QPen pen(color, DEPENDENCE_LINE_WIDTH);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The segments are axis-parallel on whole pixels: drawn without antialiasing they are as
    // crisp and much cheaper. Only the runs of segments that meet the exposed rectangle are
    // drawn; a long line crossing the view paints its few visible segments, not all of them.
    const double margin = DEPENDENCE_LINE_WIDTH;
    // The area is widened by one line width so that a segment lying just outside still paints the
    // part of its stroke that falls inside.
    const QRectF area = exposed.adjusted(-margin, -margin, margin, margin);
    const std::size_t count = route.points.size();
    // The last route point is replaced by arrow.line_end; every other index reads route.points
    // directly.
    const auto point = [&](std::size_t i) {
        return i + 1 == count ? route.arrow.line_end : route.points[i];
    };
    const auto meets = [&](std::size_t i) {
        const QPointF a = point(i);
        const QPointF b = point(i + 1);
        // The segment's bounding box is padded by half a pixel, so a horizontal or vertical
        // segment, whose box has zero height or width, still has an area to intersect.
        return QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                      QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())))
            .adjusted(-0.5, -0.5, 0.5, 0.5)
            .intersects(area);
    };
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPolygonF run;
    // Consecutive visible segments are gathered into one run, and a hidden segment flushes it:
    // with segments 0 and 1 visible, 2 hidden and 3 visible, one polyline runs through points 0 to
    // 2 and another through points 3 and 4.
    for (std::size_t i = 0; i + 1 < count; ++i) {
        if (!meets(i)) {
            // A run needs at least two points to form a line.
            if (run.size() > 1) {
                painter.drawPolyline(run);
            }
            run.clear();
            continue;
        }
        if (run.isEmpty()) {
            run << point(i);
        }
        run << point(i + 1);
    }
    if (run.size() > 1) {
        painter.drawPolyline(run);
    }
    const auto& head = route.arrow.polygon;
    QRectF head_bounds(head[0], head[0]);
    for (const QPointF& corner : head) {
        head_bounds |= QRectF(corner, corner);
    }
    // The head gets one pixel of slack for its antialiased edge and is tested against the exposed
    // rectangle without the line margin.
    if (head_bounds.adjusted(-1, -1, 1, 1).intersects(exposed)) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPolygon(head.data(), static_cast<int>(head.size()));
    }
}

void DependencyLinePainter::draw_lines(QPainter& painter, const QRectF& exposed,
                                       const DependencyDrawing& drawing) {
    // The painter is saved only if at least one line is drawn, and restored once after all of
    // them.
    bool begun = false;
    for (const std::uint32_t i : drawing.lines_meeting(exposed)) {
        const DependencyLine& line = drawing.lines[i];
        // line.route is an index into drawing.routes.
        const DependencyRoute& route = drawing.routes[static_cast<std::size_t>(line.route)];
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
