/*
 * Draws the ribbon icons that the program has no painter for, each as a function on a QPainter
 * using icon_pen and the icon_colors palette. A static table maps each icon name to its drawing.
 * file_only_icon_names lists the table's keys, and draw_file_only_icon looks a name up and runs
 * its drawing with antialiasing on, saving and restoring the painter around it. Every drawing uses
 * fixed coordinates, so the caller must give it a painter whose origin is at the top-left of the
 * ribbon icon area.
 */
#include "file_icons.h"

#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <functional>
#include <map>

#include "ui/icons/ribbon_icon_painter.h"

namespace vantrelle::icon_generator {

namespace {

using namespace icon_colors;

// Near-black for the exclamation mark, so it stays visible on the warning triangle's yellow fill.
const QColor DARK{0x2a, 0x2a, 0x2a};

// Draws a floppy disk that fills box, with every position scaled by the box's size so the two save
// icons can use boxes of different sizes. The top-right corner is cut by 18% of each side: for
// Save's 24 × 26 box that is 4.32 across and 4.68 down.
void draw_floppy(QPainter& p, const QRectF& box) {
    const qreal w = box.width();
    const qreal h = box.height();
    QPainterPath body;
    body.moveTo(box.left(), box.top());
    body.lineTo(box.right() - w * 0.18, box.top());
    body.lineTo(box.right(), box.top() + h * 0.18);
    body.lineTo(box.right(), box.bottom());
    body.lineTo(box.left(), box.bottom());
    body.closeSubpath();
    p.setPen(icon_pen(OUTLINE, 2.5));
    p.drawPath(body);
    // Shutter at the top, label at the bottom.
    p.setPen(icon_pen(MUTED, 2));
    p.drawRect(QRectF(box.left() + w * 0.25, box.top(), w * 0.4, h * 0.28));
    // The label has no outline; the brush is reset afterwards so that later outlines drawn on the
    // same painter stay hollow.
    p.setPen(Qt::NoPen);
    p.setBrush(BLUE);
    p.drawRoundedRect(QRectF(box.left() + w * 0.18, box.top() + h * 0.52, w * 0.64, h * 0.36), 1.5,
                      1.5);
    p.setBrush(Qt::NoBrush);
}

void draw_save(QPainter& p) {
    draw_floppy(p, QRectF(7, 5, 24, 26));
}

void draw_save_as(QPainter& p) {
    // A smaller floppy, moved to the top-left, leaves the bottom-right corner free for the pencil.
    draw_floppy(p, QRectF(4, 4, 22, 24));
    // A pencil writing the new name.
    p.save();
    p.translate(28, 25);
    // The pencil is drawn along the y axis around the new origin. With y growing downwards, a
    // rotation of 45 degrees is clockwise, so the tip, drawn towards +y, ends up pointing down and
    // to the left.
    p.rotate(45);
    p.setPen(Qt::NoPen);
    p.setBrush(YELLOW);
    p.drawRect(QRectF(-3, -11, 6, 14));
    p.setBrush(RED);
    p.drawRect(QRectF(-3, -14, 6, 3));
    p.setBrush(OUTLINE);
    p.drawPolygon(QPolygonF({QPointF(-3, 3), QPointF(3, 3), QPointF(0, 8)}));
    p.restore();
}

void draw_get_editor(QPainter& p) {
    // A pencil over a tray, with a green arrow: getting the edition that writes.
    p.save();
    p.translate(14, 16);
    // Here the rotation is -45 degrees, so the tip points down and to the right, over the tray.
    p.rotate(-45);
    p.setPen(Qt::NoPen);
    p.setBrush(YELLOW);
    p.drawRect(QRectF(-3.5, -12, 7, 17));
    p.setBrush(RED);
    p.drawRect(QRectF(-3.5, -15, 7, 3));
    p.setBrush(OUTLINE);
    p.drawPolygon(QPolygonF({QPointF(-3.5, 5), QPointF(3.5, 5), QPointF(0, 11)}));
    p.restore();
    p.setPen(icon_pen(GREEN, 3));
    p.drawLine(QPointF(28, 5), QPointF(28, 19));
    p.setBrush(GREEN);
    p.setPen(icon_pen(GREEN, 2));
    p.drawPolygon(QPolygonF({QPointF(28, 24), QPointF(23, 17.5), QPointF(33, 17.5)}));
    p.setBrush(Qt::NoBrush);
    p.setPen(icon_pen(OUTLINE, 2.5));
    // The tray is an open polyline, not a rectangle, so it has no top edge.
    p.drawPolyline(QPolygonF({QPointF(4, 26), QPointF(4, 32), QPointF(34, 32), QPointF(34, 26)}));
}

void draw_external_files(QPainter& p) {
    // The back page is only outlined and sits up and to the right of the front page.
    p.setPen(icon_pen(MUTED, 2.5));
    p.drawRect(QRectF(13, 4, 18, 22));
    p.setPen(Qt::NoPen);
    // The front page is filled before it is outlined, so it hides the back page's outline where
    // the two overlap.
    p.setBrush(QColor(0x41, 0x41, 0x41));
    p.drawRect(QRectF(6, 10, 18, 22));
    p.setBrush(Qt::NoBrush);
    p.setPen(icon_pen(OUTLINE, 2.5));
    p.drawRect(QRectF(6, 10, 18, 22));
    // A chain link across the front page.
    p.setPen(icon_pen(BLUE, 2.5));
    // Two overlapping rounded rectangles, offset by 7 across and 3 down, read as two links of a
    // chain.
    p.drawRoundedRect(QRectF(9, 19, 10, 6), 3, 3);
    p.drawRoundedRect(QRectF(16, 22, 10, 6), 3, 3);
}

void draw_info(QPainter& p) {
    p.setPen(icon_pen(BLUE, 3));
    // A ring of radius 13 around (19, 18); the dot above and the stem below form the letter i.
    p.drawEllipse(QPointF(19, 18), 13, 13);
    p.setPen(Qt::NoPen);
    p.setBrush(OUTLINE);
    p.drawEllipse(QPointF(19, 11.5), 2.3, 2.3);
    p.setBrush(Qt::NoBrush);
    p.setPen(icon_pen(OUTLINE, 3.5));
    p.drawLine(QPointF(19, 17), QPointF(19, 25));
}

void draw_setup(QPainter& p) {
    QPainterPath gear;
    const QPointF centre(19, 18);
    constexpr int TEETH = 8;
    const qreal outer = 13.5;
    const qreal inner = 10;
    // The outline takes four points per tooth, 32 in all, 11.25 degrees apart. Phases 1 and 2 lie
    // on the outer radius and phases 0 and 3 on the inner one, so each tooth has a flat top one
    // step wide and sloped sides. For example, i = 5 has phase 1 and sits at 56.25 degrees on
    // radius 13.5.
    for (int i = 0; i < TEETH * 4; ++i) {
        const qreal angle = (i / (TEETH * 4.0)) * 2 * M_PI;
        const int phase = i % 4;
        const qreal radius = (phase == 1 || phase == 2) ? outer : inner;
        const QPointF point(centre.x() + radius * std::cos(angle),
                            centre.y() + radius * std::sin(angle));
        // The first point opens the path, and closeSubpath later joins the last point back to it.
        if (i == 0) {
            gear.moveTo(point);
        } else {
            gear.lineTo(point);
        }
    }
    gear.closeSubpath();
    p.setPen(icon_pen(OUTLINE, 2.5));
    p.drawPath(gear);
    p.setPen(icon_pen(BLUE, 3));
    p.drawEllipse(centre, 4, 4);
}

void draw_next_warning(QPainter& p) {
    QPainterPath triangle;
    triangle.moveTo(15, 5);
    triangle.lineTo(28, 29);
    triangle.lineTo(2, 29);
    triangle.closeSubpath();
    // Pen and brush share the same yellow, so the stroke widens the filled triangle without adding
    // an edge of another colour.
    p.setPen(icon_pen(YELLOW, 3));
    p.setBrush(YELLOW);
    p.drawPath(triangle);
    p.setBrush(Qt::NoBrush);
    p.setPen(icon_pen(DARK, 3));
    p.drawLine(QPointF(15, 13), QPointF(15, 20));
    // drawPoint with the 3-wide pen makes the dot of the exclamation mark.
    p.drawPoint(QPointF(15, 25));
    p.setPen(icon_pen(GREEN, 3));
    // To the right of the triangle, a green arrow: a shaft and two strokes that meet at its tip,
    // (34.5, 12).
    p.drawLine(QPointF(27, 12), QPointF(34, 12));
    p.drawLine(QPointF(31, 8.5), QPointF(34.5, 12));
    p.drawLine(QPointF(31, 15.5), QPointF(34.5, 12));
}

// The table is a function-local static, built on the first call. std::map keeps the names sorted,
// which is the order file_only_icon_names returns.
const std::map<QString, std::function<void(QPainter&)>>& drawings() {
    static const std::map<QString, std::function<void(QPainter&)>> table = {
        {QStringLiteral("save_file"), &draw_save},
        {QStringLiteral("save_as_file"), &draw_save_as},
        {QStringLiteral("get_editor_icon"), &draw_get_editor},
        {QStringLiteral("external_files_icon"), &draw_external_files},
        {QStringLiteral("info_icon"), &draw_info},
        {QStringLiteral("setup_icon"), &draw_setup},
        {QStringLiteral("next_warning_icon"), &draw_next_warning},
    };
    return table;
}

}  // namespace

const std::vector<QString>& file_only_icon_names() {
    // The names are copied from the table once, so callers get them in sorted order without the
    // drawing functions.
    static const std::vector<QString> names = [] {
        std::vector<QString> result;
        for (const auto& [name, drawing] : drawings()) {
            result.push_back(name);
        }
        return result;
    }();
    return names;
}

bool draw_file_only_icon(QPainter& painter, const QString& icon_name) {
    const auto it = drawings().find(icon_name);
    // An unknown name leaves the painter untouched.
    if (it == drawings().end()) {
        return false;
    }
    // save and restore undo the antialiasing hint and every pen, brush and transform change that a
    // drawing makes, so the caller's painter is unchanged afterwards.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    it->second(painter);
    painter.restore();
    return true;
}

}  // namespace vantrelle::icon_generator
