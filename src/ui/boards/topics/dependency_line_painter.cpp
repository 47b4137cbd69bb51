#include "ui/boards/topics/dependency_line_painter.h"

#include <QPolygonF>

#include "board/topics/topics_layout.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

namespace {

const QColor& line_color(DependencyLineKind kind) {
    static const QColor all = qcolor(dependency_line_color(DependencyLineKind::All));
    static const QColor related = qcolor(dependency_line_color(DependencyLineKind::Related));
    static const QColor selected = qcolor(dependency_line_color(DependencyLineKind::Selected));
    switch (kind) {
        case DependencyLineKind::Related:
            return related;
        case DependencyLineKind::Selected:
            return selected;
        case DependencyLineKind::All:
            break;
    }
    return all;
}

}  // namespace

void DependencyLinePainter::draw_markers(QPainter& painter, double x_start, double x_end,
                                         double y_start, double y_end, std::uint8_t flags) {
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
    QPen pen(color, DEPENDENCE_LINE_WIDTH);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QPolygonF line;
    line.reserve(static_cast<qsizetype>(route.points.size()));
    for (std::size_t i = 0; i + 1 < route.points.size(); ++i) {
        line << route.points[i];
    }
    line << route.arrow.line_end;
    painter.drawPolyline(line);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPolygon(route.arrow.polygon.data(), static_cast<int>(route.arrow.polygon.size()));
}

void DependencyLinePainter::draw_lines(QPainter& painter, const QRectF& exposed,
                                       const DependencyDrawing& drawing) {
    bool begun = false;
    for (const DependencyLine& line : drawing.lines) {
        const DependencyRoute& route = drawing.routes[static_cast<std::size_t>(line.route)];
        if (!route.bounds.intersects(exposed)) {
            continue;
        }
        if (!begun) {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing, true);
            begun = true;
        }
        draw_route(painter, route, line_color(line.kind));
    }
    if (begun) {
        painter.restore();
    }
}

}  // namespace vantrelle
