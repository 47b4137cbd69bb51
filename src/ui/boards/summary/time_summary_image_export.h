#pragma once

#include <QDate>
#include <QString>

#include "core/model/project_state.h"
#include "ui/boards/topics/topics_image_export.h"

namespace vantrelle {

// The whole Time Summary board of a state (row numbers, topics, header, every row and the total
// column) as one picture, with the window's layout and painting and the project's saved People
// view settings. Texts from the catalogs in locales_dir in the state's language; the eye icon
// from assets_dir when it is there. Needs a QGuiApplication.
TopicsImageExport render_time_summary_board_image(const ProjectState& state, const QDate& today,
                                                  const QString& locales_dir,
                                                  const QString& assets_dir = {});
// The same board, laid out and ready for any paint device (image, SVG, PDF).
BoardPicture make_time_summary_board_picture(const ProjectState& state, const QDate& today,
                                             const QString& locales_dir,
                                             const QString& assets_dir = {});

}  // namespace vantrelle
