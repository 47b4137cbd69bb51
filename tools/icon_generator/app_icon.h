#pragma once

#include <QImage>

// The application icon of each edition: a small roadmap board (a ribbon strip over dated blocks)
// with the edition's mark, a pencil for the Editor and an eye for the Reader.
namespace vantrelle::icon_generator {

QImage render_app_icon(int size, bool editor);

}  // namespace vantrelle::icon_generator
