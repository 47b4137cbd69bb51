#include "ui/boards/people/people_image_export.h"

#include <QPainter>

#include "board/people/people_board_layout.h"
#include "core/localization/localization_manager.h"
#include "core/timeline/holidays.h"
#include "ui/boards/people/people_board_view.h"
#include "ui/boards/people/people_painter.h"
#include "ui/board/qt_text_measurer.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

TopicsImageExport render_people_board_image(const ProjectState& state, const QDate& today,
                                            const QString& locales_dir,
                                            const std::set<std::int64_t>& selected_blocks) {
    TimelineCache timelines;
    PublicHolidayCache holidays;
    QtTextMeasurer measurer;
    PeoplePhotoCache photos;
    const LocalizationManager localizer(locales_dir, state.language);

    // The People family's working values (filter, teams, line height) become the active ones.
    ProjectState people = state;
    people.switch_board_mode(BoardMode::People);
    PeopleBoardInput input;
    input.state = &people;
    input.timeline =
        timelines.get_timeline(people.begin_date, people.end_date, people.display_mode);
    input.today = today;
    input.is_public_holiday = [&](const QDate& date) {
        return holidays.is_public_holiday(people.language, date);
    };
    input.translate = [&](std::string_view key) { return localizer.translate(key); };
    input.measurer = &measurer;
    input.editor_enabled = false;  // a picture shows no line marks
    input.selected_blocks = selected_blocks;
    input.people.selected_block_ids.assign(selected_blocks.begin(), selected_blocks.end());
    const PeopleBoardLayout layout = build_people_board_layout(input);

    const QSize size = PeoplePainter::scene_size(layout);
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
    PeoplePainter::render(
        painter, QRectF(image.rect()), layout, TopicsPaintState{},
        [&](const std::string& path, int side) { return photos.get(path, side); });
    painter.end();
    return {std::move(image), {}};
}

}  // namespace vantrelle
