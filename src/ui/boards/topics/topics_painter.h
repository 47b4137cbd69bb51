#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>

#include <string>
#include <vector>

#include "board/topics/topics_hit_test.h"
#include "board/topics/topics_layout.h"
#include "ui/board/board_frame_painter.h"

// Painting of the Topics board records. Every function draws only the records that intersect
// the exposed rectangle, so the widget's partial repaints (the pulse, scrolling) and a full image
// export go through the same code.
namespace vantrelle {

using TopicsPaintState = BoardPaintState;

class TopicsPainter : public BoardFramePainter {
public:
    // Board canvas content, in board coordinates.
    static void render_board(QPainter& painter, const QRectF& exposed, const TopicsLayout& layout,
                             const TopicsPaintState& paint);
    // One fixed column, in that column's coordinates (x 0 at its left edge).
    static void render_fixed_column(QPainter& painter, FixedColumn column, const QRectF& exposed,
                                    const TopicsLayout& layout, const TopicsPaintState& paint);
    // What one pulse tick repaints on a board canvas of the given size scrolled to (x, y), in
    // canvas coordinates: today's column, today's header cells wider than it, the outlines of
    // the selected blocks; each clipped to the canvas, none when off it.
    static std::vector<QRect> pulse_rects(const TopicsLayout& layout, int scroll_x, int scroll_y,
                                          const QSize& canvas);
    // A block shape (also used by the People board).
    static void draw_block_shape(QPainter& painter, const BlockShape& shape,
                                 const QColor& outline_override = {});

    // The whole board as one picture: the four fixed columns side by side from x 0, then the
    // board. Scene coordinates; the widget canvases are windows onto the same scene.
    static void render(QPainter& painter, const QRectF& exposed, const TopicsLayout& layout,
                       const TopicsPaintState& paint);
};

}  // namespace vantrelle
