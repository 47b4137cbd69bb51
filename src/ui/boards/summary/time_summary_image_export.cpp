#include "ui/boards/summary/time_summary_image_export.h"

#include <QDir>
#include <QPainter>

#include "board/summary/time_summary_layout.h"
#include "core/localization/localization_manager.h"
#include "core/summary/time_summary.h"
#include "ui/boards/summary/time_summary_painter.h"
#include "ui/board/qt_text_measurer.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

TopicsImageExport render_time_summary_board_image(const ProjectState& state, const QDate& today,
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
    const TimeSummaryLayout layout = build_time_summary_layout(input);

    const QSize size = TimeSummaryPainter::scene_size(layout);
    if (size.width() > MAX_EXPORT_SIDE || size.height() > MAX_EXPORT_SIDE ||
        qint64(size.width()) * size.height() > MAX_EXPORT_PIXELS) {
        return {QImage(), "the picture would be " + std::to_string(size.width()) + " x " +
                              std::to_string(size.height()) + " px"};
    }
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) {
        return {QImage(), "not enough memory for the picture"};
    }
    image.fill(qcolor("#242424"));
    TimeSummaryImages images(
        assets_dir.isEmpty()
            ? QString()
            : QDir(assets_dir).filePath(QStringLiteral("icons/roadmap/time_summary_eye.png")));
    QPainter painter(&image);
    TimeSummaryPainter::render(painter, layout, images);
    painter.end();
    return {std::move(image), {}};
}

}  // namespace vantrelle
