#pragma once

#include <QDate>
#include <QImage>
#include <QString>

#include <cstdint>
#include <set>
#include <string>

#include "core/model/project_state.h"
#include "ui/boards/picture/board_picture.h"

namespace vantrelle {

using TopicsImageExport = BoardImage;

// The whole Topics board of a state (fixed columns, header and every line) as one picture, with
// the same layout and painting as the window, today's pulse at its resting color. Texts come
// from the catalogs in locales_dir in the state's language. Needs a QGuiApplication. Blocks named
// in selected_blocks (by id) are drawn selected, with their dependency lines.
TopicsImageExport render_topics_board_image(const ProjectState& state, const QDate& today,
                                            const QString& locales_dir,
                                            const std::set<std::int64_t>& selected_blocks = {});
// The same board, laid out and ready for any paint device (image, SVG, PDF).
BoardPicture make_topics_board_picture(const ProjectState& state, const QDate& today,
                                       const QString& locales_dir,
                                       const std::set<std::int64_t>& selected_blocks = {});

}  // namespace vantrelle
