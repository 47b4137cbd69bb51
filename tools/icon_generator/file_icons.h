#pragma once

#include <QPainter>
#include <QString>

#include <vector>

// Drawings for the ribbon icons that the program only knows as files, in the same palette and
// line style as the icons it draws itself.
namespace vantrelle::icon_generator {

const std::vector<QString>& file_only_icon_names();

// Draws the icon on a 38 × 36 area at the painter's origin; false for an unknown name.
bool draw_file_only_icon(QPainter& painter, const QString& icon_name);

}  // namespace vantrelle::icon_generator
