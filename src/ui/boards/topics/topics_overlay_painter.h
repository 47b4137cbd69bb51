#pragma once

#include <QPainter>
#include <QRectF>

#include <string_view>
#include <vector>

#include "ui/boards/topics/topics_shatter.h"

// What the Topics board's editing draws over the laid-out board without a new layout: the
// marquee while it is dragged and the pieces of deleted blocks while they fall. Board content
// coordinates, like TopicsPainter::render_board.
namespace vantrelle {

inline constexpr std::string_view MARQUEE_COLOR = "#32aaff";
inline constexpr int MARQUEE_WIDTH = 2;
inline constexpr int MARQUEE_DASH_ON = 6;
inline constexpr int MARQUEE_DASH_OFF = 4;

class TopicsOverlayPainter {
public:
    // The dashed outline of the marquee, no fill.
    static void paint_marquee(QPainter& painter, const QRectF& marquee);
    // What paint_marquee may touch around the rectangle.
    static QRectF marquee_paint_bounds(const QRectF& marquee);
    // The pieces at an animation step: before the first step (step < 0) whole and outlined, from
    // step 0 on without outline, fading in dots as the animation goes on.
    static void paint_shatter(QPainter& painter, const std::vector<ShatterPiece>& pieces, int step);
};

}  // namespace vantrelle
