#include "ui/boards/topics/topics_image_export.h"

#include <QPainter>

#include "board/topics/topics_layout.h"
#include "core/localization/localization_manager.h"
#include "core/model/constants.h"
#include "core/timeline/holidays.h"
#include "ui/board/qt_text_measurer.h"
#include "ui/boards/topics/topics_painter.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

TopicsImageExport render_topics_board_image(const ProjectState& state, const QDate& today,
                                            const QString& locales_dir,
                                            const std::set<std::int64_t>& selected_blocks) {
    TimelineCache timelines;
    PublicHolidayCache holidays;
    QtTextMeasurer measurer;
    const LocalizationManager localizer(locales_dir, state.language);

    ProjectState topics = state;
    topics.board_mode = BoardMode::Topics;
    TopicsLayoutInput input;
    input.state = &topics;
    input.timeline = timelines.get_timeline(state.begin_date, state.end_date, state.display_mode);
    input.today = today;
    input.is_public_holiday = [&](const QDate& date) {
        return holidays.is_public_holiday(state.language, date);
    };
    input.translate = [&](std::string_view key) { return localizer.translate(key); };
    input.measurer = &measurer;
    input.editor_enabled = false;  // a picture shows no row controls
    input.selected_blocks = selected_blocks;
    const TopicsLayout layout = build_topics_layout(input);

    const QSize size = TopicsPainter::scene_size(layout);
    if (size.width() > MAX_EXPORT_SIDE || size.height() > MAX_EXPORT_SIDE ||
        qint64(size.width()) * size.height() > MAX_EXPORT_PIXELS) {
        return {QImage(), "the picture would be " + std::to_string(size.width()) + " x " +
                              std::to_string(size.height()) +
                              " px; choose weeks mode or a shorter range"};
    }
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) {
        return {QImage(), "not enough memory for the picture"};
    }
    image.fill(qcolor(FIXED_COLUMN_BG));
    QPainter painter(&image);
    TopicsPainter::render(painter, QRectF(image.rect()), layout, TopicsPaintState{});
    painter.end();
    return {std::move(image), {}};
}

}  // namespace vantrelle
