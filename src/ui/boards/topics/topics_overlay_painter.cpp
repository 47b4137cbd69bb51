/*
 * Draws the Topics editing overlay in board content coordinates: a dashed marquee outline, and the
 * polygons of deleted blocks' pieces at a step of the shatter animation. Each piece gets a brush
 * from its own fill colour and the stipple chosen for the animation's progress. Both painting
 * functions save the painter first and restore it at the end, so the caller's pen, brush and hints
 * are left as they were.
 */
#include "ui/boards/topics/topics_overlay_painter.h"

#include <QBitmap>
#include <QBrush>
#include <QImage>
#include <QPen>
#include <QPolygonF>

#include <array>
#include <cstdint>

#include "core/model/constants.h"
#include "core/model/json_read.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

namespace {

// 4 × 4 dot masks with 12, 4, 8 and 2 of 16 dots set, the classic grey stipples.
using StippleRows = std::array<std::uint8_t, 4>;
constexpr StippleRows GRAY75 = {0x0e, 0x0b, 0x0e, 0x0b};
constexpr StippleRows GRAY50 = {0x05, 0x0a, 0x05, 0x0a};
constexpr StippleRows GRAY25 = {0x08, 0x02, 0x08, 0x02};
constexpr StippleRows GRAY12 = {0x08, 0x00, 0x02, 0x00};

// Builds a 4 × 4 mono bitmap from four row bytes, reading bit 3 as x 0 down to bit 0 as x 3; a set
// bit gets index 1, the black entry, which the bitmap counts as a set dot where the brush paints.
QBitmap stipple_mask(const StippleRows& rows) {
    QImage image(4, 4, QImage::Format_Mono);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            image.setPixel(x, y, (rows[static_cast<std::size_t>(y)] >> (3 - x)) & 1 ? 1 : 0);
        }
    }
    return QBitmap::fromImage(image);
}

// A stipple other than None gives a brush that paints the fill only through its mask; None, and
// any value the switch does not name, gives a solid brush.
QBrush piece_brush(const QColor& fill, ShatterStipple stipple) {
    switch (stipple) {
        case ShatterStipple::None:
            break;
        case ShatterStipple::Gray75:
            return QBrush(fill, stipple_mask(GRAY75));
        case ShatterStipple::Gray50:
            return QBrush(fill, stipple_mask(GRAY50));
        case ShatterStipple::Gray25:
            return QBrush(fill, stipple_mask(GRAY25));
        case ShatterStipple::Gray12:
            return QBrush(fill, stipple_mask(GRAY12));
    }
    return QBrush(fill);
}

// A fill that is not a hex colour falls back to the board's block colour.
QColor piece_fill(const std::string& fill) {
    return qcolor(is_hex_color(fill) ? std::string_view(fill) : BLOCK_COLOR);
}

}  // namespace

void TopicsOverlayPainter::paint_marquee(QPainter& painter, const QRectF& marquee) {
    painter.save();
    QPen pen(qcolor(MARQUEE_COLOR), MARQUEE_WIDTH);
    // Dash lengths are in pen widths.
    pen.setDashPattern(
        {double(MARQUEE_DASH_ON) / MARQUEE_WIDTH, double(MARQUEE_DASH_OFF) / MARQUEE_WIDTH});
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // With antialiasing off the dashes are drawn as plain pixels; the restore below gives the
    // caller back its own hint.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawRect(marquee);
    painter.restore();
}

QRectF TopicsOverlayPainter::marquee_paint_bounds(const QRectF& marquee) {
    // Grows each side by the pen width plus one pixel, so a width of 2 adds 3 px on every side and
    // covers the outline drawn on the rectangle's edge.
    return marquee.adjusted(-MARQUEE_WIDTH - 1, -MARQUEE_WIDTH - 1, MARQUEE_WIDTH + 1,
                            MARQUEE_WIDTH + 1);
}

void TopicsOverlayPainter::paint_shatter(QPainter& painter, const std::vector<ShatterPiece>& pieces,
                                         int step) {
    if (pieces.empty()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Progress runs from 0 at step 0 toward 1 at the last step; a step below 0 counts as 0, so
    // whole outlined pieces use the stipple for the start.
    const double progress = step < 0 ? 0.0 : double(step) / DELETE_ANIMATION_STEPS;
    const ShatterStipple stipple = get_delete_piece_stipple(progress);
    if (step < 0) {
        painter.setPen(QPen(qcolor(DELETE_PIECE_OUTLINE), 1));
    } else {
        painter.setPen(Qt::NoPen);
    }
    for (const ShatterPiece& piece : pieces) {
        const auto corners = step < 0 ? piece.corners : piece_at_step(piece, step);
        painter.setBrush(piece_brush(piece_fill(piece.fill), stipple));
        painter.drawPolygon(QPolygonF({corners[0], corners[1], corners[2], corners[3]}));
    }
    painter.restore();
}

}  // namespace vantrelle
