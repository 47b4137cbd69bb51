/*
 * Builds a standalone picture of the People board from a copy of a project state. The copy is
 * switched to the People mode, and a PeopleBoardInput is filled with local timeline, holiday,
 * text-measuring and translation helpers. The layout is built once, and the returned BoardPicture
 * carries a paint callback that renders that layout onto any painter later.
 * render_people_board_image passes that picture to board_picture_image to get an image.
 */
#include "ui/boards/people/people_image_export.h"

#include <QPainter>

#include <memory>

#include "board/people/people_board_layout.h"
#include "core/localization/localization_manager.h"
#include "core/timeline/holidays.h"
#include "ui/boards/people/people_board_view.h"
#include "ui/boards/people/people_painter.h"
#include "ui/boards/topics/qt_text_measurer.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

BoardPicture make_people_board_picture(const ProjectState& state, const QDate& today,
                                       const QString& locales_dir,
                                       const std::set<std::int64_t>& selected_blocks) {
    TimelineCache timelines;
    PublicHolidayCache holidays;
    QtTextMeasurer measurer;
    const LocalizationManager localizer(locales_dir, state.language);

    // The People family's working values (filter, teams, line height) become the active ones.
    ProjectState people = state;
    // Working on a copy leaves the caller's state untouched; the switch must come before the input
    // is filled, since the timeline and the layout read the copy's People values.
    people.switch_board_mode(BoardMode::People);
    PeopleBoardInput input;
    input.state = &people;
    input.timeline =
        timelines.get_timeline(people.begin_date, people.end_date, people.display_mode);
    input.today = today;
    // Captures the local cache and the copy by reference, so this callback must not be called
    // after this function returns.
    input.is_public_holiday = [&](const QDate& date) {
        return holidays.is_public_holiday(people.language, date);
    };
    input.translate = [&](std::string_view key) { return localizer.translate(key); };
    input.measurer = &measurer;
    input.editor_enabled = false;  // a picture shows no line marks
    input.selected_blocks = selected_blocks;
    // The selection goes in twice: as the set the layout reads and as the People section's id
    // list.
    input.people.selected_block_ids.assign(selected_blocks.begin(), selected_blocks.end());
    // A shared pointer to a const layout lets the paint callback, which may be copied and called
    // after this function returns, keep the layout alive.
    auto layout = std::make_shared<const PeopleBoardLayout>(build_people_board_layout(input));

    BoardPicture picture;
    picture.size = PeoplePainter::scene_size(*layout);
    picture.background = qcolor(FIXED_COLUMN_BG);
    picture.size_advice = "; choose weeks mode or a shorter range";
    // Photos are read when painted, so their files must stay until then.
    auto photos = std::make_shared<PeoplePhotoCache>();
    // layout, photos and size are captured by value; the inner photo lambda captures the shared
    // pointer by reference, which holds because it only runs inside render.
    picture.paint = [layout, photos, size = picture.size](QPainter& painter) {
        PeoplePainter::render(
            painter, QRectF(QPointF(0, 0), QSizeF(size)), *layout, TopicsPaintState{},
            [&](const std::string& path, int side) { return photos->get(path, side); });
    };
    return picture;
}

TopicsImageExport render_people_board_image(const ProjectState& state, const QDate& today,
                                            const QString& locales_dir,
                                            const std::set<std::int64_t>& selected_blocks) {
    return board_picture_image(
        make_people_board_picture(state, today, locales_dir, selected_blocks));
}

}  // namespace vantrelle
