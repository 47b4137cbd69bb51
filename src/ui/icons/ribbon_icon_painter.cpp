/*
 * Draws the ribbon option icons as vector shapes in a 38 × 36 coordinate area and renders them to
 * images. A name-keyed table, built once, maps icon names to drawings. draw_option_icon_shapes
 * looks a name up and runs its drawing inside a saved painter state. render_option_icon wraps that
 * in a transparent, scaled image, and make_disabled_icon_image greys and fades any finished image,
 * file-based icons included.
 */
#include "ui/icons/ribbon_icon_painter.h"

#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <functional>
#include <map>

#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

namespace {

using namespace icon_colors;

// The outline pen in the fill color rounds the corners, since its round joins reach 1 pixel past
// each vertex. The brush is reset afterwards so shapes the caller draws next stay unfilled.
void filled_triangle(QPainter& p, QPointF a, QPointF b, QPointF c, const QColor& color) {
    p.setPen(icon_pen(color, 2.0));
    p.setBrush(color);
    p.drawPolygon(QPolygonF({a, b, c}));
    p.setBrush(Qt::NoBrush);
}

// An arrow head at tip, pointing along (dx, dy).
void arrow_head(QPainter& p, QPointF tip, qreal dx, qreal dy, qreal size, const QColor& color) {
    // Only the direction of (dx, dy) counts, because its length is divided out. The base centre
    // lies size behind the tip, and the corners lie 0.7 × size to each side along (-uy, ux).
    // Example: tip (21, 25.5), direction (1, 0) and size 5 give corners (16, 29) and (16, 22).
    const qreal length = std::hypot(dx, dy);
    const qreal ux = dx / length;
    const qreal uy = dy / length;
    const QPointF back(tip.x() - ux * size, tip.y() - uy * size);
    const QPointF side(-uy * size * 0.7, ux * size * 0.7);
    filled_triangle(p, tip, back + side, back - side, color);
}

// A 3 × 3 grid of 8 × 6.5 cells from (7, 8), spanning x 7–31 and y 8–27.5. Cells whose row plus
// column is even are blue, the others white, and the centre is red. The colors are local rather
// than from icon_colors.
void draw_language(QPainter& p) {
    const QColor blue(0x4f, 0x82, 0xd6);
    const QColor white(0xf2, 0xf2, 0xf2);
    const QColor red(0xcf, 0x4a, 0x4a);
    const qreal left = 7, top = 8, cell_w = 8, cell_h = 6.5;
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QColor& color =
                (row == 1 && column == 1) ? red : ((row + column) % 2 == 0 ? blue : white);
            p.fillRect(QRectF(left + column * cell_w, top + row * cell_h, cell_w, cell_h), color);
        }
    }
}

// Outlines a page whose top-right corner is cut by fold pixels, then draws the fold's two inner
// edges as a separate open path.
void draw_page(QPainter& p, qreal left, qreal top, qreal right, qreal bottom, qreal fold,
               const QColor& color, qreal width = 2.5) {
    p.setPen(icon_pen(color, width));
    QPainterPath page;
    page.moveTo(left, top);
    page.lineTo(right - fold, top);
    page.lineTo(right, top + fold);
    page.lineTo(right, bottom);
    page.lineTo(left, bottom);
    page.closeSubpath();
    p.drawPath(page);
    QPainterPath corner;
    corner.moveTo(right - fold, top);
    corner.lineTo(right - fold, top + fold);
    corner.lineTo(right, top + fold);
    p.drawPath(corner);
}

// The green plus is centred at (28, 25) with 12-pixel arms, so it overlaps the page's right edge
// at x = 26.
void draw_new_file(QPainter& p) {
    draw_page(p, 8, 4, 26, 32, 7, OUTLINE);
    p.setPen(icon_pen(GREEN, 3.5));
    p.drawLine(QPointF(28, 19), QPointF(28, 31));
    p.drawLine(QPointF(22, 25), QPointF(34, 25));
}

// The back is an open path with a tab between x 13 and 16; the flap is a closed, slanted shape in
// front of it.
void draw_open_file(QPainter& p) {
    p.setPen(icon_pen(OUTLINE, 2.5));
    QPainterPath back;
    back.moveTo(5, 29);
    back.lineTo(5, 8);
    back.lineTo(13, 8);
    back.lineTo(16, 11);
    back.lineTo(28, 11);
    back.lineTo(28, 16);
    p.drawPath(back);
    QPainterPath flap;
    flap.moveTo(5, 29);
    flap.lineTo(11, 16);
    flap.lineTo(34, 16);
    flap.lineTo(28, 29);
    flap.closeSubpath();
    p.drawPath(flap);
    p.setPen(icon_pen(GREEN, 3));
    p.drawLine(QPointF(13, 23), QPointF(25, 23));
}

void draw_range(QPainter& p) {
    p.setPen(icon_pen(OUTLINE, 2.5));
    p.drawRoundedRect(QRectF(6, 8, 26, 23), 3, 3);
    p.drawLine(QPointF(6, 14), QPointF(32, 14));
    p.drawLine(QPointF(12, 5), QPointF(12, 10));
    p.drawLine(QPointF(26, 5), QPointF(26, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(GREEN);
    p.drawEllipse(QPointF(12, 22), 2.8, 2.8);
    p.setBrush(Qt::NoBrush);
    p.setPen(icon_pen(MUTED, 2));
    p.drawLine(QPointF(15.5, 22), QPointF(22, 22));
    p.setPen(icon_pen(RED, 2.5));
    p.drawEllipse(QPointF(25.5, 22), 3.2, 3.2);
}

// The only drawing that uses team_color and disabled: a solid circle of radius 9 at (19, 18), grey
// when disabled. render_option_icon skips the disabled filter for it, so that grey stays opaque.
void draw_team_tag(QPainter& p, const QColor& team_color, bool disabled) {
    p.setPen(Qt::NoPen);
    p.setBrush(disabled ? DISABLED_TEAM : team_color);
    p.drawEllipse(QPointF(19, 18), 9, 9);
    p.setBrush(Qt::NoBrush);
}

void draw_set_color(QPainter& p) {
    p.setPen(icon_pen(OUTLINE, 2.5));
    p.drawEllipse(QPointF(19, 18), 13, 13);
    const std::pair<QPointF, QColor> dots[] = {
        {QPointF(12, 13), GREEN},  {QPointF(19, 10), BLUE},   {QPointF(26, 13), RED},
        {QPointF(27, 21), PURPLE}, {QPointF(13, 22), YELLOW},
    };
    p.setPen(Qt::NoPen);
    for (const auto& [centre, color] : dots) {
        p.setBrush(color);
        p.drawEllipse(centre, 2.8, 2.8);
    }
    p.setBrush(Qt::NoBrush);
}

// QColor::darker divides brightness by factor / 100, so 140 shades the fold triangle just inside
// the cut corner and 260 gives the much darker text lines.
void draw_postit(QPainter& p) {
    QPainterPath note;
    note.moveTo(8, 6);
    note.lineTo(30, 6);
    note.lineTo(30, 24);
    note.lineTo(24, 30);
    note.lineTo(8, 30);
    note.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(YELLOW);
    p.drawPath(note);
    QPainterPath fold;
    fold.moveTo(30, 24);
    fold.lineTo(24, 24);
    fold.lineTo(24, 30);
    fold.closeSubpath();
    p.setBrush(YELLOW.darker(140));
    p.drawPath(fold);
    p.setBrush(Qt::NoBrush);
    p.setPen(icon_pen(YELLOW.darker(260), 2));
    p.drawLine(QPointF(12, 12), QPointF(26, 12));
    p.drawLine(QPointF(12, 17), QPointF(26, 17));
    p.drawLine(QPointF(12, 22), QPointF(20, 22));
}

// Two quadratic curves between (4, 18) and (34, 18), with control points 15 above and below, form
// the eye around a blue iris and a dark pupil.
void draw_visible_team(QPainter& p) {
    p.setPen(icon_pen(OUTLINE, 2.5));
    QPainterPath eye;
    eye.moveTo(4, 18);
    eye.quadTo(19, 3, 34, 18);
    eye.quadTo(19, 33, 4, 18);
    p.drawPath(eye);
    p.setPen(Qt::NoPen);
    p.setBrush(BLUE);
    p.drawEllipse(QPointF(19, 18), 6, 6);
    p.setBrush(QColor(0x20, 0x20, 0x20));
    p.drawEllipse(QPointF(19, 18), 2.5, 2.5);
    p.setBrush(Qt::NoBrush);
}

// The bent line ends at x = 17 and the arrow head's base starts at x = 16, so they join. The tip
// at x = 21 stops just short of the blue square at x = 22.
void draw_show_all(QPainter& p) {
    p.setPen(icon_pen(OUTLINE, 2.5));
    p.drawRect(QRectF(5, 5, 11, 11));
    p.setPen(icon_pen(BLUE, 2.5));
    p.drawRect(QRectF(22, 20, 11, 11));
    p.setPen(icon_pen(MUTED, 2.5));
    QPainterPath bend;
    bend.moveTo(10.5, 18);
    bend.lineTo(10.5, 25.5);
    bend.lineTo(17, 25.5);
    p.drawPath(bend);
    arrow_head(p, QPointF(21, 25.5), 1, 0, 5, MUTED);
}

// save and restore confine the translation and the -35° rotation to the tilted block, so the
// ground line is drawn unrotated. The 14-wide red part and the 9-wide outline-colored part fill
// the 23-wide outline drawn over them.
void draw_clear_empty(QPainter& p) {
    p.save();
    p.translate(19, 17);
    p.rotate(-35);
    p.setPen(Qt::NoPen);
    p.setBrush(RED);
    p.drawRoundedRect(QRectF(-12, -6, 14, 12), 2, 2);
    p.setBrush(OUTLINE);
    p.drawRoundedRect(QRectF(2, -6, 9, 12), 2, 2);
    p.setBrush(Qt::NoBrush);
    p.setPen(icon_pen(OUTLINE, 2));
    p.drawRoundedRect(QRectF(-12, -6, 23, 12), 2, 2);
    p.restore();
    p.setPen(icon_pen(MUTED, 2));
    p.drawLine(QPointF(8, 31), QPointF(31, 31));
}

// Red lines form the lid and handle above an open bin outline, and the two muted inner lines lean
// slightly towards the centre at the bottom.
void draw_clear_all(QPainter& p) {
    p.setPen(icon_pen(RED, 3));
    p.drawLine(QPointF(8, 10), QPointF(30, 10));
    p.drawLine(QPointF(15, 6), QPointF(23, 6));
    p.setPen(icon_pen(OUTLINE, 2.5));
    QPainterPath bin;
    bin.moveTo(10, 13);
    bin.lineTo(12, 32);
    bin.lineTo(26, 32);
    bin.lineTo(28, 13);
    p.drawPath(bin);
    p.setPen(icon_pen(MUTED, 2));
    p.drawLine(QPointF(16, 17), QPointF(16.5, 28));
    p.drawLine(QPointF(22, 17), QPointF(21.5, 28));
}

// A bar at x = 10 with a filled triangle pointing at it; draw_go_end is its mirror image about x =
// 19.
void draw_go_begin(QPainter& p) {
    p.setPen(icon_pen(OUTLINE, 3.5));
    p.drawLine(QPointF(10, 9), QPointF(10, 27));
    filled_triangle(p, QPointF(14, 18), QPointF(28, 9), QPointF(28, 27), OUTLINE);
}

// Four corner brackets with 7-pixel arms mark the box from (5, 4) to (33, 32) around a blue ring
// and dot at (19, 18).
void draw_go_current(QPainter& p) {
    p.setPen(icon_pen(OUTLINE, 2.5));
    const qreal l = 5, t = 4, r = 33, b = 32, k = 7;
    p.drawPolyline(QPolygonF({QPointF(l, t + k), QPointF(l, t), QPointF(l + k, t)}));
    p.drawPolyline(QPolygonF({QPointF(r - k, t), QPointF(r, t), QPointF(r, t + k)}));
    p.drawPolyline(QPolygonF({QPointF(r, b - k), QPointF(r, b), QPointF(r - k, b)}));
    p.drawPolyline(QPolygonF({QPointF(l + k, b), QPointF(l, b), QPointF(l, b - k)}));
    p.setPen(icon_pen(BLUE, 2.5));
    p.drawEllipse(QPointF(19, 18), 7, 7);
    p.setPen(Qt::NoPen);
    p.setBrush(BLUE);
    p.drawEllipse(QPointF(19, 18), 2.5, 2.5);
    p.setBrush(Qt::NoBrush);
}

void draw_go_end(QPainter& p) {
    filled_triangle(p, QPointF(24, 18), QPointF(10, 9), QPointF(10, 27), OUTLINE);
    p.setPen(icon_pen(OUTLINE, 3.5));
    p.drawLine(QPointF(28, 9), QPointF(28, 27));
}

// The green arrows point from the outer lines towards the middle line at y = 18, with their tips
// 2.5 pixels short of it.
void draw_line_reduce(QPainter& p) {
    p.setPen(icon_pen(OUTLINE, 2.5));
    p.drawLine(QPointF(5, 6), QPointF(33, 6));
    p.drawLine(QPointF(5, 18), QPointF(22, 18));
    p.drawLine(QPointF(5, 30), QPointF(33, 30));
    p.setPen(icon_pen(GREEN, 2.5));
    p.drawLine(QPointF(28.5, 8.5), QPointF(28.5, 12));
    p.drawLine(QPointF(28.5, 27.5), QPointF(28.5, 24));
    arrow_head(p, QPointF(28.5, 15.5), 0, 1, 4.5, GREEN);
    arrow_head(p, QPointF(28.5, 20.5), 0, -1, 4.5, GREEN);
}

// Here the arrow heads at y = 9 and y = 27 point outwards, towards the two outer lines.
void draw_line_increase(QPainter& p) {
    p.setPen(icon_pen(OUTLINE, 2.5));
    p.drawLine(QPointF(5, 5), QPointF(33, 5));
    p.drawLine(QPointF(5, 31), QPointF(33, 31));
    p.setPen(icon_pen(GREEN, 2.5));
    p.drawLine(QPointF(19, 13), QPointF(19, 23));
    arrow_head(p, QPointF(19, 9), 0, -1, 5, GREEN);
    arrow_head(p, QPointF(19, 27), 0, 1, 5, GREEN);
}

using Drawing = std::function<void(QPainter&, const QColor&, bool)>;

// The table is built on first call and kept for the process's life. The lambdas adapt painter-only
// drawings to the common signature; draw_team_tag already has it. std::map orders its keys with
// QString's ordering.
const std::map<QString, Drawing>& drawings() {
    static const std::map<QString, Drawing> table = {
        {QStringLiteral("language"), [](QPainter& p, const QColor&, bool) { draw_language(p); }},
        {QStringLiteral("new_file"), [](QPainter& p, const QColor&, bool) { draw_new_file(p); }},
        {QStringLiteral("open_file"), [](QPainter& p, const QColor&, bool) { draw_open_file(p); }},
        {QStringLiteral("range_icon"), [](QPainter& p, const QColor&, bool) { draw_range(p); }},
        {QStringLiteral("team_tag_icon"), &draw_team_tag},
        {QStringLiteral("set_color_icon"),
         [](QPainter& p, const QColor&, bool) { draw_set_color(p); }},
        {QStringLiteral("postit"), [](QPainter& p, const QColor&, bool) { draw_postit(p); }},
        {QStringLiteral("visible_team_icon"),
         [](QPainter& p, const QColor&, bool) { draw_visible_team(p); }},
        {QStringLiteral("show_all_icon"),
         [](QPainter& p, const QColor&, bool) { draw_show_all(p); }},
        {QStringLiteral("clear_empty_icon"),
         [](QPainter& p, const QColor&, bool) { draw_clear_empty(p); }},
        {QStringLiteral("clear_all_icon"),
         [](QPainter& p, const QColor&, bool) { draw_clear_all(p); }},
        {QStringLiteral("go_begin"), [](QPainter& p, const QColor&, bool) { draw_go_begin(p); }},
        {QStringLiteral("go_current"),
         [](QPainter& p, const QColor&, bool) { draw_go_current(p); }},
        {QStringLiteral("go_end"), [](QPainter& p, const QColor&, bool) { draw_go_end(p); }},
        {QStringLiteral("line_reduce"),
         [](QPainter& p, const QColor&, bool) { draw_line_reduce(p); }},
        {QStringLiteral("line_increase"),
         [](QPainter& p, const QColor&, bool) { draw_line_increase(p); }},
    };
    return table;
}

}  // namespace

QPen icon_pen(const QColor& color, qreal width) {
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Names come out in the table's key order, so the list is sorted.
std::vector<QString> option_icon_drawing_names() {
    std::vector<QString> names;
    for (const auto& [name, drawing] : drawings()) {
        names.push_back(name);
    }
    return names;
}

bool has_option_icon_drawing(const QString& icon_name) {
    return drawings().count(icon_name) > 0;
}

// An unknown name returns false before the painter is touched. save and restore keep the pens,
// brushes, hints and transforms set by a drawing from reaching the caller. The brush is cleared
// first so outlines drawn without their own brush stay unfilled.
bool draw_option_icon_shapes(QPainter& painter, const QString& icon_name, const QColor& team_color,
                             bool disabled) {
    const auto it = drawings().find(icon_name);
    if (it == drawings().end()) {
        return false;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    it->second(painter, team_color, disabled);
    painter.restore();
    return true;
}

// The image is converted to straight ARGB so that qGray reads unpremultiplied color. Each pixel
// keeps its qGray value in all three channels and 0.45 of its alpha, rounded: alpha 255 becomes
// 115, and 0 stays 0.
QImage make_disabled_icon_image(const QImage& image) {
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb pixel = line[x];
            const int grey = qGray(pixel);
            const int alpha = static_cast<int>(std::lround(qAlpha(pixel) * 0.45));
            line[x] = qRgba(grey, grey, grey, alpha);
        }
    }
    return result;
}

QImage render_option_icon(const QString& icon_name, const QColor& team_color, bool disabled,
                          int scale) {
    if (!has_option_icon_drawing(icon_name)) {
        return {};
    }
    // Both the image and the painter are scaled by scale, so the 38 × 36 drawing coordinates fill
    // the image; scale 2 gives 76 × 72 pixels.
    QImage image(RIBBON_ICON_WIDTH * scale, RIBBON_ICON_HEIGHT * scale,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block so painting has ended before the image is filtered or
        // returned.
        QPainter painter(&image);
        painter.scale(scale, scale);
        draw_option_icon_shapes(painter, icon_name, team_color, disabled);
    }
    // The team tag already turns grey in its drawing, and the filter would also fade it.
    if (disabled && icon_name != u"team_tag_icon") {
        return make_disabled_icon_image(image);
    }
    return image;
}

}  // namespace vantrelle
