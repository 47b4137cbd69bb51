#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

#include <vector>

// The ribbon icons that are drawn as vector shapes on a 38 × 36 area, in a small fixed palette
// with round line ends. The same drawings serve as the fallback of the icon files and as the
// source the icon generator renders those files from, so both always look alike.
namespace vantrelle {

namespace icon_colors {
inline const QColor OUTLINE{0xf4, 0xf4, 0xf4};
inline const QColor MUTED{0xb9, 0xb9, 0xb9};
inline const QColor BLUE{0x3f, 0x7d, 0xff};
inline const QColor GREEN{0x69, 0xd1, 0x6f};
inline const QColor YELLOW{0xff, 0xd8, 0x4d};
inline const QColor RED{0xef, 0x6a, 0x61};
inline const QColor PURPLE{0x9d, 0x6c, 0xff};
inline const QColor DISABLED_TEAM{0x77, 0x77, 0x77};
}  // namespace icon_colors

// Whether the icon has a vector drawing.
bool has_option_icon_drawing(const QString& icon_name);
// Every icon name that has one.
std::vector<QString> option_icon_drawing_names();

// Draws the icon on the 38 × 36 area at the painter's origin (scale the painter for larger
// renderings). team_color is the fill of team_tag_icon. Returns false for names without a drawing.
bool draw_option_icon_shapes(QPainter& painter, const QString& icon_name, const QColor& team_color,
                             bool disabled);

// A pen in the icons' style: round ends and joins, 3 pixels unless told otherwise.
QPen icon_pen(const QColor& color, qreal width = 3.0);

// The disabled look of an icon image: grey, and its transparency multiplied by 0.45.
QImage make_disabled_icon_image(const QImage& image);

// The icon rendered into a transparent image of 38 × 36 pixels times scale; a null image for names
// without a drawing. The disabled look is applied for disabled icons (except the team circle,
// which turns grey by itself).
QImage render_option_icon(const QString& icon_name, const QColor& team_color, bool disabled,
                          int scale = 1);

}  // namespace vantrelle
