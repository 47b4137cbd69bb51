/*
 * Drives the Topics board of a window loaded with a generated roadmap, through wheel events,
 * scroll bars, clicks, menus and dialogs. Several tests compare grabbed canvas pictures, band by
 * band, before and after an action, so that the board and the fixed columns are shown to move
 * together while the header stays pinned. Other tests count layout builds and read the undo stack,
 * to check that edits, undos and loads each lay the board out once and add exactly one step. The
 * file ends with stand-alone tests of the Qt text measurer and of the calendar picker.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "board/topics/block_shape.h"
#include "board/topics/topics_hit_test.h"
#include "board/topics/topics_layout.h"
#include "core/model/state_json.h"
#include "project_generator.h"
#include "shell_fixture.h"
#include "test_support.h"
#include "ui/board/board_grid.h"
#include "ui/board/qt_text_measurer.h"
#include "ui/boards/topics/topics_board_view.h"
#include "ui/dialogs/range_window.h"
#include "ui/dialogs/sprint_settings_window.h"

using namespace vantrelle;
using namespace vantrelle::test;

namespace {

// Parses an ISO date text such as "2026-06-15". A text that does not parse gives an invalid QDate.
QDate d(const char* iso) {
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// A vertical wheel event is sent straight to the widget at its centre, with no scroll phase and no
// inversion. A delta of 120 is one notch: a negative delta moves towards the user and scrolls
// down.
void send_wheel(QWidget* target, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPointF where(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(where, target->mapToGlobal(where), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// A generated roadmap far taller and wider than the window, shown at 1280 × 720.
class TopicsBoardTest : public ShellFixture {
protected:
    // The generator writes rows lines with five blocks per line, which makes the board taller and
    // wider than 1280 × 720. Subclasses change rows before calling this.
    void SetUp() override {
        ShellFixture::SetUp();
        tools::GeneratorOptions options;
        options.rows = rows;
        options.blocks = rows * 5;
        const QString file = path(QStringLiteral("roadmap.json"));
        ASSERT_TRUE(write_file(
            file, QByteArray::fromStdString(tools::generate_project_state(options).dump())));
        window = make_window();
        ASSERT_TRUE(window->load_project_from_path(file, true, false));
        window->resize(1280, 720);
        window->show();
        view()->set_today(d("2026-06-15"));
        QApplication::processEvents();
        // Redrawing once today is set places today's column in the layout before the timers run.
        view()->draw_roadmap_grid();
        // The start-up and load timers centre on today; let them run now, however slow the
        // build, and start every test from the top-left corner.
        QTest::qWait(150);
        grid()->horizontal_scroll_bar()->setValue(0);
        grid()->vertical_scroll_bar()->setValue(0);
        QApplication::processEvents();
    }

    TopicsBoardView* view() const { return window->topics_view(); }
    BoardGrid* grid() const { return window->board_grid(); }
    BoardCanvas* canvas(BoardGrid::Column column) const { return grid()->canvas(column); }
    int line_height() const { return view()->layout().line_height; }
    int header_height() const { return view()->layout().header_height; }

    int rows = 60;
    std::unique_ptr<VantrelleApp> window;
};

// The band [top, top + height) of a canvas picture.
QImage band(const QImage& image, int top, int height) {
    // Full-width strip of rows starting at top. Two strips compare equal only if every pixel
    // matches.
    return image.copy(0, top, image.width(), height);
}

}  // namespace

TEST_F(TopicsBoardTest, WheelScrollsByLinesAndFixedColumnsFollowUnderAPinnedHeader) {
    const int H = header_height();
    const int L = line_height();
    const QImage numbers_before = canvas(BoardGrid::ROW_NUMBER)->grab().toImage();
    const QImage board_before = canvas(BoardGrid::BOARD)->grab().toImage();

    // A notch scrolls by exactly one line height, over the board and over the fixed columns alike,
    // and +120 steps back up.
    send_wheel(canvas(BoardGrid::BOARD), -120);  // towards the user: one line down
    EXPECT_EQ(view()->scroll_y(), L);
    send_wheel(canvas(BoardGrid::TOPIC), -120);  // over a fixed column too
    EXPECT_EQ(view()->scroll_y(), 2 * L);
    send_wheel(canvas(BoardGrid::ACTION), 120);
    EXPECT_EQ(view()->scroll_y(), L);

    const QImage numbers_after = canvas(BoardGrid::ROW_NUMBER)->grab().toImage();
    const QImage board_after = canvas(BoardGrid::BOARD)->grab().toImage();
    // The rows moved up by one line on the board and on the fixed columns alike.
    EXPECT_EQ(band(numbers_after, H, 3 * L), band(numbers_before, H + L, 3 * L));
    // The board bands start 2 px lower than the number bands, which keeps the rows just under the
    // header out of the comparison.
    EXPECT_EQ(band(board_after, H + 2, 3 * L), band(board_before, H + L + 2, 3 * L));
    // The header stayed where it was, above the separator that now marks the pinned edge.
    EXPECT_EQ(band(board_after, 0, H - 2), band(board_before, 0, H - 2));
    // Compares a single pixel at the header's bottom edge before the scroll and just below it
    // after the scroll, against fixed colours.
    EXPECT_EQ(board_before.pixelColor(5, H - 1).rgb(), QColor("#a7abb0").rgb());
    EXPECT_EQ(board_after.pixelColor(5, H).rgb(), QColor("#050505").rgb());
    EXPECT_EQ(band(numbers_after, 0, H), band(numbers_before, 0, H));  // the corner mask

    // Control + wheel scrolls the timeline sideways, from the topic column as well.
    send_wheel(canvas(BoardGrid::TOPIC), -120, Qt::ControlModifier);
    EXPECT_EQ(view()->scroll_x(), canvas(BoardGrid::BOARD)->width() / 10);
    EXPECT_EQ(view()->scroll_y(), L);
}

TEST_F(TopicsBoardTest, ScrollBarsMoveTheBoardAndTheFixedColumnsTogether) {
    const int H = header_height();
    const int L = line_height();
    const QImage topics_before = canvas(BoardGrid::TOPIC)->grab().toImage();
    const QImage board_before = canvas(BoardGrid::BOARD)->grab().toImage();

    // Setting the bars directly, three lines down and 320 px right, must shift the topic column
    // and the board by the same amounts.
    grid()->vertical_scroll_bar()->setValue(3 * L);
    grid()->horizontal_scroll_bar()->setValue(320);
    const QImage topics_after = canvas(BoardGrid::TOPIC)->grab().toImage();
    const QImage board_after = canvas(BoardGrid::BOARD)->grab().toImage();
    EXPECT_EQ(band(topics_after, H, 4 * L), band(topics_before, H + 3 * L, 4 * L));
    // Only the part of the old picture that is still on screen can be compared: its width less the
    // 320 px that scrolled out.
    const int width = board_before.width() - 320;
    EXPECT_EQ(board_after.copy(0, H + 2, width, 4 * L),
              board_before.copy(320, H + 3 * L + 2, width, 4 * L));
    // The arrows of the vertical bar step by exactly one line.
    EXPECT_EQ(grid()->vertical_scroll_bar()->singleStep(), L);
    // Scrolling never rebuilt the layout.
    const auto builds = view()->layout_build_count();
    grid()->vertical_scroll_bar()->setValue(0);
    QApplication::processEvents();
    EXPECT_EQ(view()->layout_build_count(), builds);
}

TEST_F(TopicsBoardTest, GoToTodayCentresTodaysColumnAndTheEndsAreReachable) {
    window->center_on_today();
    const TopicsLayout& layout = view()->layout();
    ASSERT_TRUE(layout.today_unit);
    const int width = canvas(BoardGrid::BOARD)->width();
    // Columns are 32 px wide here, so today's centre is its unit × 32 + 16. The view scrolls so
    // that this centre sits at 22 % of the board width, within half a pixel.
    const double centre = *layout.today_unit * 32 + 16;
    EXPECT_NEAR(view()->scroll_x(), centre - 0.22 * width, 0.5);
    window->go_to_end();
    // The end scroll is the full content width minus the visible width, so the last column touches
    // the right edge.
    EXPECT_EQ(view()->scroll_x(), layout.total_width - width);
    window->go_to_begin();
    EXPECT_EQ(view()->scroll_x(), 0);
    // Today outside the range: the button does nothing.
    view()->set_today(d("2035-01-01"));
    grid()->horizontal_scroll_bar()->setValue(500);
    window->center_on_today();
    EXPECT_EQ(view()->scroll_x(), 500);
}

TEST_F(TopicsBoardTest, PulseRepaintsOnlyTodayAndTheSelectedOutlines) {
    window->center_on_today();
    const RenderedBlock* visible_block = nullptr;
    // Picks the first block that lies wholly on screen and starts more than 400 px right of the
    // left edge of the view.
    for (const auto& record : view()->layout().rendered_blocks) {
        if (record.x_start > view()->scroll_x() + 400 &&
            record.x_end < view()->scroll_x() + canvas(BoardGrid::BOARD)->width() &&
            record.y_end < canvas(BoardGrid::BOARD)->height()) {
            visible_block = &record;
            break;
        }
    }
    ASSERT_NE(visible_block, nullptr);
    view()->set_selected_blocks({visible_block->block_id});
    QApplication::processEvents();
    // Throws away the rects painted so far, so that only the pulse's own repaints are collected
    // below.
    view()->take_painted_board_rects();

    const double phase = view()->today_pulse_phase();
    // One tick is called by hand. The phase step is checked against a fixed increment.
    view()->pulse_tick();
    // Read before the event loop runs: the pulse's own 40 ms timer may tick in there too.
    EXPECT_NEAR(view()->today_pulse_phase(), phase + 0.405, 1e-9);
    QApplication::processEvents();
    const std::vector<QRect> pulsing = view()->pulse_rects();
    ASSERT_GE(pulsing.size(), 3u);  // today's column, today's week cell, the selected block
    QRegion allowed;
    for (const QRect& rect : pulsing) {
        allowed += rect;
    }
    const std::vector<QRect> painted = view()->take_painted_board_rects();
    ASSERT_FALSE(painted.empty());
    // Each painted rect must fall inside the pulsing region and stay narrower than half the board,
    // which rules out a full repaint.
    for (const QRect& rect : painted) {
        EXPECT_TRUE(allowed.contains(rect))
            << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
        EXPECT_LT(rect.width(), canvas(BoardGrid::BOARD)->width() / 2);
    }
    EXPECT_TRUE(view()->is_pulse_running());
}

TEST_F(TopicsBoardTest, PartialRepaintsDrawTheSamePixelsAsOneFullRepaint) {
    window->center_on_today();
    view()->set_selected_blocks({window->state().blocks.at(0).id});
    const TopicsLayout& layout = view()->layout();
    ASSERT_FALSE(layout.header.key_dates.empty());
    // The board seen from the left edge of the first key-date label, so that labels start
    // inside, left of and right of the tiles.
    const QRect view_rect(static_cast<int>(layout.header.key_dates.front().x) - 300, 0, 900, 400);
    TopicsPaintState paint;
    paint.visible_left = view_rect.left();
    paint.visible_right = view_rect.right();
    // Each part is painted with its own clip onto a black image, through the same static painter
    // the board uses. Differences between tiled and whole painting would then show up as pixel
    // differences.
    const auto render = [&](const std::vector<QRect>& parts) {
        QImage image(view_rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.translate(-view_rect.topLeft());
        for (const QRect& part : parts) {
            painter.save();
            painter.setClipRect(part);
            TopicsPainter::render_board(painter, QRectF(part), layout, paint);
            painter.restore();
        }
        return image;
    };
    std::vector<QRect> tiles;
    // The 53 × 37 tiles do not divide the 900 × 400 view evenly, so the last row and column of
    // tiles run past the view's edge, and tile edges cut through labels and blocks.
    for (int y = 0; y < view_rect.height(); y += 37) {
        for (int x = 0; x < view_rect.width(); x += 53) {
            tiles.push_back(QRect(view_rect.left() + x, y, 53, 37));
        }
    }
    EXPECT_EQ(render(tiles), render({view_rect}));
}

// Each change of the whole state is laid out once, not once per step of the road that made it.
TEST_F(TopicsBoardTest, LoadsEditsAndUndosLayTheBoardOutOnce) {
    const QString file = path(QStringLiteral("roadmap.json"));
    auto builds = view()->layout_build_count();
    // Reloading the same file in place counts as one whole-state change.
    ASSERT_TRUE(window->load_project_from_path(file, true, false));
    EXPECT_EQ(view()->layout_build_count(), builds + 1) << "load";

    builds = view()->layout_build_count();
    // The lambda returns true, and that return presumably marks the edit as made.
    ASSERT_TRUE(window->lifecycle().apply_edit([](ProjectState& state) {
        state.rows[0].topic = "Renamed";
        return true;
    }));
    EXPECT_EQ(view()->layout_build_count(), builds + 1) << "edit";

    builds = view()->layout_build_count();
    ASSERT_TRUE(window->lifecycle().undo_last_action());
    EXPECT_EQ(view()->layout_build_count(), builds + 1) << "undo";
    EXPECT_NE(window->state().rows[0].topic, "Renamed");
}

TEST_F(TopicsBoardTest, RedrawRecomputesTheLayoutWithoutRebuildingWidgets) {
    const QObjectList children = grid()->children();
    const auto builds = view()->layout_build_count();
    // Two redraws make two layout builds, yet the grid's child widgets stay the same objects in
    // the same order.
    window->draw_roadmap_grid();
    window->draw_roadmap_grid();
    EXPECT_EQ(view()->layout_build_count(), builds + 2);
    EXPECT_EQ(grid()->children(), children);
    // The topic column takes the width the topics need.
    EXPECT_EQ(grid()->topic_column_width(), view()->layout().topic_column_width);
}

// The action column's controls reach the row operations through the active board and the edit
// road: each click is one undo step, and undo gives the project back as it was.
TEST_F(TopicsBoardTest, ActionColumnClicksAreUndoableRowEdits) {
    const auto click_action = [&](QPointF content, Qt::KeyboardModifiers modifiers = {}) {
        // Row positions are in content coordinates, so the vertical scroll is subtracted to get a
        // point on the canvas.
        const QPoint where(static_cast<int>(content.x()),
                           static_cast<int>(content.y()) - view()->scroll_y());
        QTest::mouseClick(canvas(BoardGrid::ACTION), Qt::LeftButton, modifiers, where);
        QApplication::processEvents();
    };
    // group selects the first group line. Otherwise it picks the first line that shows row
    // controls, and it fails the test if there is none.
    const auto first_line = [&](bool group) -> TopicLine {
        for (const TopicLine& line : view()->layout().lines) {
            if (group ? line.is_group : line.row_controls) {
                return line;
            }
        }
        ADD_FAILURE() << "no such line";
        return {};
    };
    const Json before = serialize_state(window->state());
    const std::size_t undo_depth = window->lifecycle().undo_stack().size();

    const TopicLine group = first_line(true);
    const bool folded = window->state().rows.at(static_cast<std::size_t>(group.row)).folded;
    // The folder icon of a group line toggles its folded flag. That step is undone before the
    // delete is tried.
    click_action(folder_icon_rect(group, line_height()).center());
    EXPECT_NE(window->state().rows.at(static_cast<std::size_t>(group.row)).folded, folded);
    ASSERT_TRUE(window->lifecycle().undo_last_action());

    const TopicLine row = first_line(false);
    view()->set_selected_topic_rows({row.row});
    // Deleting the selected row also empties the topic-row selection. Undoing it restores a state
    // whose serialised form equals the state from before.
    click_action(row_control_center(row, DELETE_CONTROL_X));
    EXPECT_EQ(window->state().rows.size(), before["rows"].size() - 1);
    EXPECT_TRUE(view()->selected_topic_rows().empty());
    EXPECT_EQ(window->lifecycle().undo_stack().size(), undo_depth + 1);
    ASSERT_TRUE(window->lifecycle().undo_last_action());
    EXPECT_EQ(serialize_state(window->state()), before);
}

// A replaced state lets go of selected blocks and rows that are gone; the rest stays selected.
TEST_F(TopicsBoardTest, UndoPrunesTheSelection) {
    ASSERT_TRUE(window->lifecycle().apply_edit([](ProjectState& state) {
        state.rows[0].topic = "Renamed";
        return true;
    }));
    const std::int64_t kept = window->state().blocks.at(0).id;
    // One id is real and one lies past next_block_id, and likewise for the rows. Only the existing
    // entries survive the undo.
    view()->set_selected_blocks({kept, window->state().next_block_id + 100});
    view()->set_selected_topic_rows({1, static_cast<int>(window->state().rows.size()) + 3});
    ASSERT_TRUE(window->lifecycle().undo_last_action());
    EXPECT_EQ(view()->selected_blocks(), std::set<std::int64_t>{kept});
    EXPECT_EQ(view()->selected_topic_rows(), std::set<int>{1});
}

// The canvases show the active board only; a board without a view leaves them to the background.
TEST_F(TopicsBoardTest, TheBoardModeChoosesTheActiveBoard) {
    EXPECT_EQ(window->active_board(), view());
    EXPECT_EQ(grid()->active_board(), view());
    // The point (50, 10) lies in the date header.
    EXPECT_EQ(view()->hit_test(BoardGrid::BOARD, QPoint(50, 10)).kind, BoardHitKind::Header);
    const auto undo_depth = window->lifecycle().undo_stack().size();
    window->set_board_mode(BoardMode::People);
    // The People board's own view takes the canvases.
    ASSERT_NE(window->active_board(), nullptr);
    EXPECT_NE(window->active_board(), static_cast<BoardView*>(view()));
    EXPECT_EQ(grid()->active_board(), window->active_board());
    EXPECT_FALSE(view()->is_active());
    // An inactive Topics view drops its lines, and it only lays them out again when it is entered.
    EXPECT_TRUE(view()->layout().lines.empty());
    window->set_board_mode(BoardMode::Topics);
    EXPECT_EQ(grid()->active_board(), view());
    QApplication::processEvents();  // the entered board is laid out by the deferred refresh
    EXPECT_FALSE(view()->layout().lines.empty());
    EXPECT_EQ(window->lifecycle().undo_stack().size(), undo_depth) << "a view change";
}

TEST_F(TopicsBoardTest, HeaderMenuTogglesRowsAndOpensThePeriodDialog) {
    // Right-clicking the header opens the menu. Its actions carry keys in data(), and the label
    // starts with a check mark while that row is shown.
    QTest::mouseClick(canvas(BoardGrid::BOARD), Qt::RightButton, Qt::NoModifier, QPoint(50, 10));
    QMenu* menu = view()->date_header_menu();
    ASSERT_NE(menu, nullptr);
    QStringList keys;
    for (QAction* action : menu->actions()) {
        keys << action->data().toString();
    }
    EXPECT_EQ(keys, (QStringList{"years", "months", "weeks", "days", "sprints", "edit_sprints",
                                 "milestones", "edit_milestones"}));
    EXPECT_TRUE(menu->actions()[0]->text().startsWith(QStringLiteral("✓  ")));
    // Hides the day row. The header height then shrinks to the fixed value checked below.
    menu->actions()[3]->trigger();  // days
    menu->close();
    EXPECT_FALSE(window->state().visible_date_header_rows.days);
    EXPECT_EQ(view()->layout().header_height, 21 * 3 + 15);

    menu = nullptr;
    view()->open_sprint_settings_window();
    SprintSettingsWindow* dialog = view()->period_settings_window();
    ASSERT_NE(dialog, nullptr);
    // A weeks value of 0 and a first number that is not a number both end up stored as 1.
    dialog->weeks_edit()->setText(QStringLiteral("0"));  // not a usable duration: 1
    dialog->first_number_edit()->setText(QStringLiteral("x"));
    dialog->restart_box()->setChecked(false);
    dialog->confirm();
    EXPECT_EQ(window->state().sprint_settings.weeks, 1);
    EXPECT_EQ(window->state().sprint_settings.first_number, 1);
    EXPECT_FALSE(window->state().sprint_settings.restart_each_year);
}

TEST_F(TopicsBoardTest, PeriodDialogTakesDayAndMonthFromTheChooser) {
    view()->open_milestone_settings_window();
    SprintSettingsWindow* dialog = view()->period_settings_window();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->date_button()->text().isEmpty());
    dialog->start_mode_box()->setCurrentIndex(1);
    // The signal is emitted by hand, since setCurrentIndex alone does not emit activated. That
    // signal is what opens the date chooser.
    Q_EMIT dialog->start_mode_box()->activated(1);
    DateChoiceWindow* chooser = dialog->date_chooser();
    ASSERT_NE(chooser, nullptr);
    chooser->calendar()->select_date(d("2031-02-28"));
    chooser->confirm();
    // Only the day and the month are kept. The button shows them in the project's year, not in the
    // chooser's year.
    EXPECT_EQ(dialog->date_button()->text(), QStringLiteral("2026-02-28"));  // project's year
    dialog->confirm();
    const PeriodSettings& settings = window->state().milestone_settings;
    EXPECT_EQ(settings.start_mode, "date");
    EXPECT_EQ(settings.start_month, 2);
    EXPECT_EQ(settings.start_day, 28);
    // The milestone weeks stay at 8, because this dialog run never changed them.
    EXPECT_EQ(settings.weeks, 8);
}

TEST_F(TopicsBoardTest, RangeWindowAndDisplayModeRedrawTheBoard) {
    window->open_range_window();
    RangeWindow* range = nullptr;
    // The range window is found as a visible top-level widget, because open_range_window does not
    // return it.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = dynamic_cast<RangeWindow*>(widget); found && found->isVisible()) {
            range = found;
        }
    }
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->begin_calendar()->selected_date(), window->state().begin_date);
    // A reversed pair is stored the right way round.
    range->begin_calendar()->select_date(d("2026-09-30"));
    range->end_calendar()->select_date(d("2026-03-01"));
    range->apply();
    EXPECT_EQ(window->state().begin_date, d("2026-03-01"));
    EXPECT_EQ(window->state().end_date, d("2026-09-30"));
    // 1 March to 30 September inclusive is 214 day columns at 32 px each.
    EXPECT_EQ(view()->layout().total_width, 214 * 32);

    grid()->horizontal_scroll_bar()->setValue(600);
    // Weekly columns are 64 px wide. The mode change resets the 600 px scroll to 0 and moves the
    // dropdown to its second entry.
    window->set_display_mode(QStringLiteral("weeks"));
    EXPECT_EQ(window->state().display_mode, DisplayMode::Weeks);
    EXPECT_EQ(view()->layout().column_width, 64);
    EXPECT_EQ(view()->scroll_x(), 0);
    EXPECT_EQ(window->display_mode_dropdown()->currentIndex(), 1);
}

TEST(QtTextMeasurerTest, WidthsAreTheFontsAndClearingStartsANewGeneration) {
    QtTextMeasurer measurer;
    const std::string long_text = "A text longer than any short string buffer";
    // The samples mix short and long texts, several fonts and accented letters. Each is measured
    // twice, and the second call must return the same width as the first.
    for (const auto& [text, spec] :
         {std::pair{std::string("Build"), BLOCK_TEXT_FONT}, std::pair{long_text, BLOCK_TEXT_FONT},
          std::pair{std::string("Topic: "), BLOCK_TOPIC_FONT},
          std::pair{std::string("Été"), ROW_TOPIC_FONT}}) {
        const double expected =
            QFontMetricsF(font_for(spec)).horizontalAdvance(QString::fromStdString(text));
        EXPECT_DOUBLE_EQ(measurer.text_width(text, spec), expected) << text;
        EXPECT_DOUBLE_EQ(measurer.text_width(text, spec), expected) << text << " (remembered)";
    }
    // Four distinct text and font pairs give four cached widths, and the repeated calls add none.
    EXPECT_EQ(measurer.cached_count(), 4u);

    // Truncations kept on the measurer's widths are dropped once it forgets them.
    BlockTextCache texts;
    // Truncations are cached per text at a 60 px width, using the measurer's widths.
    texts.get("", long_text, 60, measurer);
    texts.get("", "Build", 60, measurer);
    EXPECT_EQ(texts.size(), 2u);
    const auto generation = measurer.generation();
    // Clearing the measurer moves it to a new generation. The next get then lays out again, and
    // drops the entries of the old generation, which leaves one.
    measurer.clear();
    EXPECT_NE(measurer.generation(), generation);
    EXPECT_EQ(texts.get("", "Build", 60, measurer), layout_block_text("", "Build", 60, measurer));
    EXPECT_EQ(texts.size(), 1u);
}

TEST(CalendarPickerTest, MonthStepsAcrossYearsAndDayButtons) {
    // The week grid starts on Monday. The first day of the month is a Tuesday, so button 1 holds
    // "1" and button 0 is empty.
    CalendarPicker picker(nullptr, QDate(2026, 12, 31));
    EXPECT_EQ(picker.month_label()->text(), QStringLiteral("December 2026"));
    // 1 December 2026 is a Tuesday: the first button stays empty and disabled.
    EXPECT_FALSE(picker.day_button(0)->isEnabled());
    EXPECT_EQ(picker.day_button(1)->text(), QStringLiteral("1"));
    picker.show_next_month();
    EXPECT_EQ(picker.month_label()->text(), QStringLiteral("January 2027"));
    // The next month starts on a Friday, so its 1 is on button 4.
    picker.day_button(4)->click();  // Friday 1 January 2027
    EXPECT_EQ(picker.selected_date(), QDate(2027, 1, 1));
    picker.show_previous_month();
    // Two steps back from the January of the next year cross the year boundary and reach November.
    picker.show_previous_month();
    EXPECT_EQ(picker.month_label()->text(), QStringLiteral("November 2026"));
}

class TopicsBoardSmallTest : public TopicsBoardTest {
protected:
    void SetUp() override {
        // Four rows fit inside the 720 px window, so the vertical scroll needs no range.
        rows = 4;
        TopicsBoardTest::SetUp();
    }
};

TEST_F(TopicsBoardSmallTest, RowsThatFitCannotBeScrolled) {
    EXPECT_FALSE(view()->main_vertical_scroll_needed());
    send_wheel(canvas(BoardGrid::BOARD), -120);
    EXPECT_EQ(view()->scroll_y(), 0);
    // Setting the bar directly also leaves the vertical scroll at 0.
    grid()->vertical_scroll_bar()->setValue(40);
    EXPECT_EQ(view()->scroll_y(), 0);
}
