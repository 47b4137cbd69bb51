/*
 * Builds a Time Summary picture from a project state without any window. It makes its own
 * localizer and text measurer, builds the summary figures for the given day, and lays them out. It
 * then wraps the layout in a BoardPicture whose paint callback draws the scene with
 * TimeSummaryPainter::render. The second function only turns that picture into an image.
 */
#include "ui/boards/summary/time_summary_image_export.h"

#include <QDir>
#include <QPainter>

#include <memory>

#include "board/summary/time_summary_layout.h"
#include "core/localization/localization_manager.h"
#include "core/summary/time_summary.h"
#include "ui/boards/summary/time_summary_painter.h"
#include "ui/boards/topics/qt_text_measurer.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

BoardPicture make_time_summary_board_picture(const ProjectState& state, const QDate& today,
                                             const QString& locales_dir,
                                             const QString& assets_dir) {
    const LocalizationManager localizer(locales_dir, state.language);
    QtTextMeasurer measurer;
    TimeSummaryInputs inputs;
    inputs.today = today;
    const TimeSummary summary = build_time_summary(state, inputs, localizer);
    TimeSummaryLayoutInput input;
    input.state = &state;
    input.summary = &summary;
    input.measurer = &measurer;
    input.localizer = &localizer;
    // The layout is held by a shared_ptr that the paint callback copies, so the callback can still
    // draw after this function has returned.
    auto layout = std::make_shared<const TimeSummaryLayout>(build_time_summary_layout(input));

    BoardPicture picture;
    picture.size = TimeSummaryPainter::scene_size(*layout);
    picture.background = qcolor("#242424");
    // With no assets_dir the icon path is empty, so no eye icon loads and the painter falls back
    // to a drawn ellipse at each key-date mark.
    auto images = std::make_shared<TimeSummaryImages>(
        assets_dir.isEmpty()
            ? QString()
            : QDir(assets_dir).filePath(QStringLiteral("icons/roadmap/time_summary_eye.png")));
    // Both shared pointers are captured by value, keeping the layout and the image caches alive as
    // long as the picture's callback.
    picture.paint = [layout, images](QPainter& painter) {
        TimeSummaryPainter::render(painter, *layout, *images);
    };
    return picture;
}

TopicsImageExport render_time_summary_board_image(const ProjectState& state, const QDate& today,
                                                  const QString& locales_dir,
                                                  const QString& assets_dir) {
    return board_picture_image(
        make_time_summary_board_picture(state, today, locales_dir, assets_dir));
}

}  // namespace vantrelle
