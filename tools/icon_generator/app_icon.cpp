/*
 * Paints the application icon and two file-type icons with QPainter on a 256-unit design grid. The
 * public render functions scale the painter to the requested size, draw on a transparent
 * premultiplied image and return it converted to plain ARGB32. The application icon is a rounded
 * dark frame, clipped so that a ribbon strip, dated blocks and a red line stay inside its corners.
 * A badge at its lower right carries the edition's mark: a rotated bar with a red end and a
 * pointed tip for the Editor, an eye for the Reader. The file icons draw a folded sheet holding
 * either a board picture for projects or three figures over a bar otherwise.
 */
#include "app_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "ui/icons/ribbon_icon_painter.h"

namespace vantrelle::icon_generator {

namespace {

using namespace icon_colors;

// Drawn on a 256 × 256 design grid, scaled to each size.
void draw_app_icon(QPainter& p, bool editor) {
    // Leaves 12 units of margin on each side: 12 + 232 + 12 = 256.
    const QRectF frame(12, 12, 232, 232);
    QPainterPath outline;
    outline.addRoundedRect(frame, 44, 44);
    p.fillPath(outline, QColor(0x24, 0x24, 0x24));
    // The clip keeps the strip, buttons, blocks and line inside the rounded corners. restore drops
    // the clip before the border is stroked, so the border's full pen width shows.
    p.save();
    p.setClipPath(outline);
    // The strip covers y 12 to 70, followed by a 4-unit lighter line from 70 to 74.
    p.fillRect(QRectF(12, 12, 232, 58), QColor(0x41, 0x41, 0x41));
    p.fillRect(QRectF(12, 70, 232, 4), QColor(0x5b, 0x5b, 0x5b));
    // Ribbon buttons.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        // Only the second button (i == 1) gets the tinted fill. The buttons start at x 34, 82, 130
        // and 178 and are 34 units wide, so the last one ends at 212.
        p.setBrush(i == 1 ? QColor(0x4b, 0x59, 0x62) : QColor(0x55, 0x55, 0x55));
        p.drawRoundedRect(QRectF(34 + i * 48, 28, 34, 28), 6, 6);
    }
    // Dated blocks on three lines, and today's line.
    const struct {
        qreal x, y, w;
        QColor color;
    } blocks[] = {
        {34, 96, 104, QColor(0x8a, 0x6f, 0x9f)},
        {92, 142, 116, QColor(0x4f, 0x9a, 0x95)},
        {56, 188, 84, QColor(0xd1, 0x8a, 0x45)},
    };
    for (const auto& block : blocks) {
        p.setBrush(block.color);
        p.drawRoundedRect(QRectF(block.x, block.y, block.w, 32), 9, 9);
    }
    p.setPen(icon_pen(RED, 6));
    // The line runs from just below the strip at 84 down to 236, which is inside the frame's
    // bottom edge at 244.
    p.drawLine(QPointF(160, 84), QPointF(160, 236));
    p.restore();
    p.setPen(icon_pen(QColor(0x6a, 0x6a, 0x6a), 6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame, 44, 44);

    // The edition's mark in a badge at the lower right.
    const QPointF badge(196, 196);
    p.setPen(icon_pen(QColor(0x24, 0x24, 0x24), 8));
    p.setBrush(editor ? QColor(0x3a, 0x3a, 0x3a) : QColor(0x2f, 0x3d, 0x55));
    p.drawEllipse(badge, 50, 50);
    if (editor) {
        p.save();
        // Translating to the badge centre and rotating by 45 degrees lets the mark be drawn
        // upright around the origin. Its body runs from y −34 to 12, the red cap from −44 to −34,
        // and the tip from 12 to 32.
        p.translate(badge);
        p.rotate(45);
        p.setPen(Qt::NoPen);
        p.setBrush(YELLOW);
        p.drawRect(QRectF(-11, -34, 22, 46));
        p.setBrush(RED);
        p.drawRect(QRectF(-11, -44, 22, 10));
        p.setBrush(OUTLINE);
        p.drawPolygon(QPolygonF({QPointF(-11, 12), QPointF(11, 12), QPointF(0, 32)}));
        p.restore();
    } else {
        QPainterPath eye;
        // Two quadratic curves join the points 34 units left and right of the centre, with control
        // points 36 above and below, giving a closed eye outline.
        eye.moveTo(badge.x() - 34, badge.y());
        eye.quadTo(badge.x(), badge.y() - 36, badge.x() + 34, badge.y());
        eye.quadTo(badge.x(), badge.y() + 36, badge.x() - 34, badge.y());
        p.setPen(icon_pen(OUTLINE, 7));
        p.setBrush(Qt::NoBrush);
        p.drawPath(eye);
        p.setPen(Qt::NoPen);
        p.setBrush(BLUE);
        // A blue iris of radius 13 and a dark pupil of radius 5.5, both centred on the badge.
        p.drawEllipse(badge, 13, 13);
        p.setBrush(QColor(0x20, 0x20, 0x20));
        p.drawEllipse(badge, 5.5, 5.5);
    }
}

// Also on the 256 grid: the sheet leaves the sides free, as file icons of desktop themes do.
void draw_file_type_icon(QPainter& p, FileTypeIcon type) {
    // The sheet spans x 40 to 216 and y 16 to 240. Its other three corners are rounded with
    // 10-unit quadratic curves, and the fold cuts 52 units off the top right corner.
    const qreal left = 40, top = 16, right = 216, bottom = 240, fold = 52;
    QPainterPath sheet;
    sheet.moveTo(left + 10, top);
    sheet.lineTo(right - fold, top);
    sheet.lineTo(right, top + fold);
    sheet.lineTo(right, bottom - 10);
    sheet.quadTo(right, bottom, right - 10, bottom);
    sheet.lineTo(left + 10, bottom);
    sheet.quadTo(left, bottom, left, bottom - 10);
    sheet.lineTo(left, top + 10);
    sheet.quadTo(left, top, left + 10, top);
    p.setPen(icon_pen(QColor(0x5b, 0x5b, 0x5b), 6));
    p.setBrush(QColor(0xf2, 0xf2, 0xf2));
    p.drawPath(sheet);
    p.setBrush(QColor(0xc8, 0xc8, 0xc8));
    // The fold triangle is filled darker and drawn over the sheet with the same grey pen.
    p.drawPolygon(QPolygonF(
        {QPointF(right - fold, top), QPointF(right - fold, top + fold), QPointF(right, top + fold)}));

    // The pictures inside the sheet have no outline; only the red line sets a pen of its own.
    p.setPen(Qt::NoPen);
    if (type == FileTypeIcon::Project) {
        // The board's header strip and three dated blocks, as on the application icon.
        p.setBrush(QColor(0x41, 0x41, 0x41));
        p.drawRoundedRect(QRectF(62, 96, 132, 22), 5, 5);
        const struct {
            qreal x, y, w;
            QColor color;
        } blocks[] = {
            {62, 130, 70, QColor(0x8a, 0x6f, 0x9f)},
            {100, 164, 80, QColor(0x4f, 0x9a, 0x95)},
            {74, 198, 58, QColor(0xd1, 0x8a, 0x45)},
        };
        for (const auto& block : blocks) {
            p.setBrush(block.color);
            p.drawRoundedRect(QRectF(block.x, block.y, block.w, 24), 6, 6);
        }
        p.setPen(icon_pen(RED, 5));
        p.drawLine(QPointF(150, 124), QPointF(150, 228));
    } else {
        // Three team members in their team colors over the key-date bar.
        const QColor colors[] = {QColor(0x4f, 0x9a, 0x95), QColor(0x8a, 0x6f, 0x9f),
                                 QColor(0xd1, 0x8a, 0x45)};
        for (int i = 0; i < 3; ++i) {
            // The figures stand at x 78, 128 and 178. Each has a head of radius 17 at y 126 and a
            // body arching from x − 24 to x + 24 between y 148 and 186.
            const qreal x = 78 + i * 50;
            p.setBrush(colors[i]);
            p.drawEllipse(QPointF(x, 126), 17, 17);
            QPainterPath body;
            body.moveTo(x - 24, 186);
            body.quadTo(x - 24, 148, x, 148);
            body.quadTo(x + 24, 148, x + 24, 186);
            body.closeSubpath();
            p.drawPath(body);
        }
        p.setBrush(QColor(0xd8, 0xbf, 0x5a));
        p.drawRoundedRect(QRectF(62, 202, 132, 16), 5, 5);
    }
}

}  // namespace

QImage render_file_type_icon(int size, FileTypeIcon type) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Maps the 256-unit grid onto the requested size; for example, size 48 gives a factor of
    // 0.1875.
    painter.scale(size / 256.0, size / 256.0);
    draw_file_type_icon(painter, type);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Follows the same steps as render_file_type_icon, drawing the application icon for the chosen
// edition instead.
QImage render_app_icon(int size, bool editor) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.scale(size / 256.0, size / 256.0);
    draw_app_icon(painter, editor);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace vantrelle::icon_generator
