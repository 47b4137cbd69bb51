#pragma once

#include <QImage>
#include <QString>

#include <utility>
#include <vector>

// Icons drawn on the boards themselves (under assets/icons/roadmap). They are drawn in white on
// transparency: the boards tint them by each pixel's brightness.
namespace vantrelle::icon_generator {

// (file name without folder, image) for every roadmap icon.
std::vector<std::pair<QString, QImage>> render_roadmap_icons();

}  // namespace vantrelle::icon_generator
