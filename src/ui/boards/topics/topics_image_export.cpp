/*
 * Builds a picture of the Topics board from a project state, apart from any view. It makes its own
 * timeline, holiday and text caches and a localizer, lays the board out once, and returns a
 * BoardPicture whose paint callback renders that layout from the origin. render_topics_board_image
 * passes that picture to board_picture_image.
 */
#include "ui/boards/topics/topics_image_export.h"

#include <QPainter>

#include <memory>

#include "board/topics/topics_layout.h"
#include "core/localization/localization_manager.h"
#include "core/model/constants.h"
#include "core/timeline/holidays.h"
#include "ui/boards/topics/qt_text_measurer.h"
#include "ui/boards/topics/topics_painter.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

BoardPicture make_topics_board_picture(const ProjectState& state, const QDate& today,
                                       const QString& locales_dir,
                                       const std::set<std::int64_t>& selected_blocks) {
    TimelineCache timelines;
    PublicHolidayCache holidays;
    QtTextMeasurer measurer;
    const LocalizationManager localizer(locales_dir, state.language);

    // A copy forced into Topics mode, so the layout is a Topics one whatever mode the caller's
    // state is in.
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
    // Shared so the paint closure keeps the layout alive after this function returns.
    auto layout = std::make_shared<const TopicsLayout>(build_topics_layout(input));

    BoardPicture picture;
    picture.size = TopicsPainter::scene_size(*layout);
    picture.background = qcolor(FIXED_COLUMN_BG);
    picture.size_advice = "; choose weeks mode or a shorter range";
    // A default paint state: no scroll and default pulse colours.
    picture.paint = [layout, size = picture.size](QPainter& painter) {
        TopicsPainter::render(painter, QRectF(QPointF(0, 0), QSizeF(size)), *layout,
                              TopicsPaintState{});
    };
    return picture;
}

TopicsImageExport render_topics_board_image(const ProjectState& state, const QDate& today,
                                            const QString& locales_dir,
                                            const std::set<std::int64_t>& selected_blocks) {
    return board_picture_image(
        make_topics_board_picture(state, today, locales_dir, selected_blocks));
}

}  // namespace vantrelle
