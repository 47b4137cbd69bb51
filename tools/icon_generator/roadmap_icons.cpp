#include "roadmap_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace vantrelle::icon_generator {

namespace {

// The Time Summary's key-date toggle, 18 × 17: an almond outline with an iris and a dark pupil,
// so it still reads as an eye once tinted grey.
QImage render_time_summary_eye() {
    QImage image(18, 17, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPointF centre(9, 8.5);
    QPainterPath almond;
    almond.moveTo(1.5, centre.y());
    almond.quadTo(centre.x(), centre.y() - 8.5, 16.5, centre.y());
    almond.quadTo(centre.x(), centre.y() + 8.5, 1.5, centre.y());
    painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(almond);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, 3.2, 3.2);
    painter.setBrush(QColor(0, 0, 0, 255));
    painter.drawEllipse(centre, 1.3, 1.3);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

std::vector<std::pair<QString, QImage>> render_roadmap_icons() {
    return {{QStringLiteral("time_summary_eye.png"), render_time_summary_eye()}};
}

}  // namespace vantrelle::icon_generator
