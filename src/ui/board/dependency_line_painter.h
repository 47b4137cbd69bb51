#pragma once

#include <QPainter>
#include <QRectF>

#include <cstdint>

#include "board/dependencies/dependency_lines.h"

// Painting of the dependency records a layout pass produced: the markers inside a block, drawn
// right after the block so a block above covers them, and the lines with their arrow heads, drawn
// after all blocks. Only what meets the exposed rectangle is drawn, so partial repaints (the
// pulse, scrolling) cost nothing for lines elsewhere.
namespace vantrelle {

class DependencyLinePainter {
public:
    // The markers of one drawn block, given its cell span and marker flags.
    static void draw_markers(QPainter& painter, double x_start, double x_end, double y_start,
                             double y_end, std::uint8_t flags);
    // Every line whose route meets exposed, in the drawing's order.
    static void draw_lines(QPainter& painter, const QRectF& exposed,
                           const DependencyDrawing& drawing);
    // One route in one color: a polyline of width 2 with round joins and its arrow head; with an
    // exposed rectangle, only the parts that meet it.
    static void draw_route(QPainter& painter, const DependencyRoute& route, const QColor& color);
    static void draw_route(QPainter& painter, const DependencyRoute& route, const QColor& color,
                           const QRectF& exposed);
};

}  // namespace vantrelle
