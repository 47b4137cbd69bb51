#pragma once

#include <QDate>
#include <QString>

#include <cstdint>
#include <set>

#include "core/model/project_state.h"
#include "ui/boards/topics/topics_image_export.h"

namespace vantrelle {

// The whole People board of a state (fixed columns with names and photos, header and every shown
// line) as one picture, laid out with the project's saved People view and painted like the window
// paints it, without the "+"/"x" marks. Blocks named in selected_blocks (by id) are drawn
// selected, with their clone connectors. Needs a QGuiApplication; photo paths must still exist.
TopicsImageExport render_people_board_image(const ProjectState& state, const QDate& today,
                                            const QString& locales_dir,
                                            const std::set<std::int64_t>& selected_blocks = {});
// The same board, laid out and ready for any paint device (image, SVG, PDF).
BoardPicture make_people_board_picture(const ProjectState& state, const QDate& today,
                                       const QString& locales_dir,
                                       const std::set<std::int64_t>& selected_blocks = {});

}  // namespace vantrelle
