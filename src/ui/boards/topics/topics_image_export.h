#pragma once

#include <QDate>
#include <QImage>
#include <QString>

#include <cstdint>
#include <set>
#include <string>

#include "core/model/project_state.h"

namespace vantrelle {

// Pictures larger than this are refused rather than allocated: a roadmap of years of days is
// tens of thousands of pixels wide.
inline constexpr qint64 MAX_EXPORT_PIXELS = 400LL * 1000 * 1000;
inline constexpr int MAX_EXPORT_SIDE = 60000;

struct TopicsImageExport {
    QImage image;       // null on failure
    std::string error;  // why, when null
};

// The whole Topics board of a state (fixed columns, header and every line) as one picture, with
// the same layout and painting as the window, today's pulse at its resting color. Texts come
// from the catalogs in locales_dir in the state's language. Needs a QGuiApplication. Blocks named
// in selected_blocks (by id) are drawn selected, with their dependency lines.
TopicsImageExport render_topics_board_image(const ProjectState& state, const QDate& today,
                                            const QString& locales_dir,
                                            const std::set<std::int64_t>& selected_blocks = {});

}  // namespace vantrelle
