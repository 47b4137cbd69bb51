// The Time Summary board in the window, driven with the pointer as a user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>

#include "core/summary/time_summary.h"
#include "shell_fixture.h"
#include "test_support.h"
#include "ui/board/board_grid.h"
#include "ui/boards/people/people_board_view.h"
#include "ui/boards/summary/time_summary_board_view.h"

using namespace vantrelle;
using namespace vantrelle::test;

namespace {

// March and April 2026, a key date on 31 March; API: Ada (busy 2 to 4 March) and Bob; UI: Cy.
// The People family filters "stone", which leaves Bob alone.
const char* const PROJECT = R"({
    "begin_date": "2026-03-02", "end_date": "2026-04-30", "row_count": 1,
    "board_mode": "Time Summary",
    "team_tags": ["API", "UI"], "team_colors": {"API": "#a86f4d", "UI": "#4d7ea8"},
    "people_visible_team_tags": ["API", "UI"],
    "devs_list": {"API": [{"last_name": "Lovelace", "first_name": "Ada"},
                          {"last_name": "Stone", "first_name": "Bob"}],
                  "UI": [{"last_name": "Young", "first_name": "Cy"}]},
    "key_dates": [{"text": "Beta", "date": "2026-03-31", "color": "#4080c0"}],
    "blocks": [{"id": 1, "row": 0, "start": "2026-03-02", "end": "2026-03-04", "team_tags": ["API"],
                "people_assignments": {"API": {"team_tag": "API", "dev_index": 0,
                                               "line_index": 0}}}],
    "next_block_id": 2
})";

// Each test loads PROJECT into a window shown at 1600 × 900, on the Time Summary board it was
// saved with.
class TimeSummaryBoardTest : public ShellFixture {
protected:
    // The short wait lets timers started by loading and showing run first. The fixed today then
    // keeps the counts independent of the real clock, and the redraw applies it to the layout.
    void open(EditionKind kind = EditionKind::Editor) {
        const QString file = path(QStringLiteral("summary.json"));
        ASSERT_TRUE(write_file(file, PROJECT));
        window = make_window(kind);
        ASSERT_TRUE(window->load_project_from_path(file, true, false));
        window->resize(1600, 900);
        window->show();
        QApplication::processEvents();
        QTest::qWait(60);
        view()->set_today(QDate(2026, 3, 1));
        window->draw_roadmap_grid();
    }
    TimeSummaryBoardView* view() const { return window->time_summary_view(); }
    BoardCanvas* canvas(BoardGrid::Column column) const {
        return window->board_grid()->canvas(column);
    }
    const ProjectState& state() const { return window->state(); }
    // The column argument is ignored, and x is passed through unchanged. y is the middle of the
    // table row in canvas coordinates: header height, plus row × line height, plus half a line,
    // minus the vertical scroll. For example, row 1 with a 20 px line and a 30 px header gives 30
    // + 20 + 10 = 60 when the board is not scrolled.
    QPoint row_point(int row, BoardGrid::Column, int x) const {
        const TimeSummaryLayout& layout = view()->layout();
        return QPoint(x, layout.header_height + row * layout.line_height + layout.line_height / 2 -
                             view()->scroll_y());
    }

    std::unique_ptr<VantrelleApp> window;
};

}  // namespace

TEST_F(TimeSummaryBoardTest, ShowsTheTableOfTheSavedView) {
    open();
    ASSERT_EQ(window->active_board(), view());
    const TimeSummaryLayout& layout = view()->layout();
    // Values are indexed by row and then by period. Row 0 holds two periods, one for each side of
    // the key date.
    ASSERT_EQ(layout.summary.rows.size(), 7u);
    EXPECT_EQ(layout.summary.values[0], (std::vector<std::int64_t>{19, 20}));
    EXPECT_EQ(layout.summary.totals[2], 81);  // API: 19 + 22 in March, 20 + 20 in April
    EXPECT_EQ(window->board_grid()->topic_column_width(), layout.topic_column_width);
    // The summary board hides the action column that the Topics board uses.
    EXPECT_FALSE(window->board_grid()->is_action_column_visible());
}

TEST_F(TimeSummaryBoardTest, EyeToggleMergesPeriodsAsOneUndoStep) {
    open();
    const TimeSummaryLayout& before = view()->layout();
    // Three boundaries delimit the two periods. boundaries[1] is the one at the key date, where
    // the eye control sits.
    ASSERT_EQ(before.boundaries.size(), 3u);
    const int eye_x = before.boundaries[1].x;
    // y = 55 is taken to be inside the header band that holds the eye control.
    QTest::mouseClick(canvas(BoardGrid::BOARD), Qt::LeftButton, {}, QPoint(eye_x, 55));
    EXPECT_EQ(state().time_summary_disabled_key_dates, std::set<std::string>{"2026-03-31"});
    EXPECT_EQ(view()->layout().summary.groups.size(), 1u);
    // With the key date disabled, the two periods merge into one, and Ada's 19 and 20 add up to
    // 39.
    EXPECT_EQ(view()->layout().summary.values[0], (std::vector<std::int64_t>{39}));
    // One undo restores both the key date and the two groups, which shows that the toggle was a
    // single step.
    window->undo_last_action();
    EXPECT_TRUE(state().time_summary_disabled_key_dates.empty());
    EXPECT_EQ(view()->layout().summary.groups.size(), 2u);
}

TEST_F(TimeSummaryBoardTest, LineMenuHidesAndIsolates) {
    open();
    // A plain click on the topic column selects row 0. A Shift click on row 1 in the row-number
    // column then extends the selection into a range.
    QTest::mouseClick(canvas(BoardGrid::TOPIC), Qt::LeftButton, {},
                      row_point(0, BoardGrid::TOPIC, 40));
    QTest::mouseClick(canvas(BoardGrid::ROW_NUMBER), Qt::LeftButton, Qt::ShiftModifier,
                      row_point(1, BoardGrid::ROW_NUMBER, 10));
    EXPECT_EQ(view()->selected_rows(), (std::set<int>{0, 1}));
    // A right click on a row that is already selected keeps the two-row selection, so the menu
    // names both lines.
    QTest::mouseClick(canvas(BoardGrid::TOPIC), Qt::RightButton, {},
                      row_point(1, BoardGrid::TOPIC, 40));
    QMenu* menu = view()->line_menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Isolate 2 lines"));
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("Hide 2 lines"));
    // The third action is shown but disabled for this selection.
    EXPECT_FALSE(menu->actions()[2]->isEnabled());
    // The action is triggered directly, and the menu is then closed, so the test never enters the
    // menu's own event loop.
    menu->actions()[1]->trigger();
    menu->close();
    EXPECT_EQ(state().time_summary_hidden_row_keys,
              (std::set<TimeSummaryRowKey>{{"developer", "API", 0}, {"developer", "API", 1}}));
    // The team total keeps only what is shown above it: nothing.
    EXPECT_EQ(view()->layout().summary.rows[0].type, SummaryRowType::TeamTotal);
    EXPECT_EQ(view()->layout().summary.totals[0], 0);
    // Hiding the rows also clears the selection, because the selected lines are no longer shown.
    EXPECT_TRUE(view()->selected_rows().empty());

    // Isolating leaves only Cy's line and empties the hidden set, so isolation is kept apart from
    // the hidden keys.
    view()->isolate_rows({{"developer", "UI", 0}});
    EXPECT_EQ(view()->layout().summary.rows.size(), 1u);
    EXPECT_TRUE(state().time_summary_hidden_row_keys.empty());
    // The hide and the isolate were one undo step each, so two undos bring back all seven rows.
    window->undo_last_action();
    window->undo_last_action();
    EXPECT_EQ(view()->layout().summary.rows.size(), 7u);
}

TEST_F(TimeSummaryBoardTest, CellClickOpensThePeopleBoardOnTheTarget) {
    open();
    // Ada's March cell: her first free day is Thursday 5 March.
    const TimeSummaryLayout& layout = view()->layout();
    // Half a column width from the left edge lands in the first period, which is March.
    QTest::mouseClick(canvas(BoardGrid::BOARD), Qt::LeftButton, {},
                      row_point(0, BoardGrid::BOARD, layout.column_width / 2));
    EXPECT_EQ(state().board_mode, BoardMode::People);
    // The filter is cleared so that the target line is not filtered out on the People board.
    EXPECT_EQ(state().active.filter_text, "");
    // The target is only queued at this point. It is applied after PEOPLE_TARGET_FOCUS_DELAY_MS,
    // and the wait below adds 60 ms of margin.
    ASSERT_NE(window->pending_people_target(), nullptr);
    EXPECT_EQ(*window->pending_people_target(),
              (SummaryPeopleTarget{"API", 0, 0, QDate(2026, 3, 5), std::nullopt}));
    // The People filter ("stone") no longer hides Ada, and her line is selected at that day.
    QTest::qWait(VantrelleApp::PEOPLE_TARGET_FOCUS_DELAY_MS + 60);
    EXPECT_EQ(window->pending_people_target(), nullptr);
    ASSERT_NE(window->people_view(), nullptr);
    EXPECT_EQ(window->people_view()->selected_rows(), (std::set<PeopleRowKey>{{"API", 0, 0}}));
    // A target with no block selects the line only, with no blocks.
    EXPECT_TRUE(window->people_view()->selected_blocks().empty());
}

TEST_F(TimeSummaryBoardTest, FocusSelectsTheTargetAndBringsItIntoView) {
    open();
    window->set_board_mode(BoardMode::People);
    PeopleBoardView* people = window->people_view();
    ASSERT_NE(people, nullptr);
    people->set_selected_rows({{"UI", 0, 0}});
    // True when the day's column centre, shifted by the People view's horizontal scroll, lies
    // within the board canvas width.
    const auto column_in_view = [&](const QDate& day) {
        const Timeline timeline = people->timeline();
        const int unit = *timeline.get_unit_index_of_date(day);
        const int x =
            unit * timeline.column_width() + timeline.column_width() / 2 - people->scroll_x();
        return x >= 0 && x <= canvas(BoardGrid::BOARD)->width();
    };

    // A block: selected alone, and the row selection cleared.
    window->focus_people_target({"API", std::nullopt, 0, QDate(2026, 3, 2), 0});
    // A target naming a block replaces the row selection that was set above with that single
    // block.
    QApplication::processEvents();
    EXPECT_EQ(people->selected_blocks(), std::set<std::int64_t>{1});
    EXPECT_TRUE(people->selected_rows().empty());

    // A line at a day far right of the first screen: the view scrolls to it.
    window->resize(700, 600);
    QApplication::processEvents();
    // The window is made narrower and scrolled back to the start, so the late day is off screen
    // before the focus. The ASSERT checks this precondition.
    people->go_to_begin();
    ASSERT_FALSE(column_in_view(QDate(2026, 4, 28)));
    window->focus_people_target({"UI", 0, 0, QDate(2026, 4, 28), std::nullopt});
    QApplication::processEvents();
    EXPECT_EQ(people->selected_rows(), (std::set<PeopleRowKey>{{"UI", 0, 0}}));
    EXPECT_TRUE(people->selected_blocks().empty());
    EXPECT_TRUE(column_in_view(QDate(2026, 4, 28)));

    // A line that is not shown changes nothing.
    window->focus_people_target({"UI", 0, 4, QDate(2026, 3, 10), std::nullopt});
    QApplication::processEvents();
    // A line index that has no shown line leaves the earlier selection untouched.
    EXPECT_EQ(people->selected_rows(), (std::set<PeopleRowKey>{{"UI", 0, 0}}));
}

TEST_F(TimeSummaryBoardTest, TheReaderTogglesAndHidesWithoutUndoSteps) {
    open(EditionKind::Reader);
    const int eye_x = view()->layout().boundaries[1].x;
    QTest::mouseClick(canvas(BoardGrid::BOARD), Qt::LeftButton, {}, QPoint(eye_x, 55));
    EXPECT_EQ(state().time_summary_disabled_key_dates, std::set<std::string>{"2026-03-31"});
    // changed() reports that the hide took effect. Removing the UI team total drops the table from
    // 7 rows to 6.
    EXPECT_TRUE(view()->hide_rows({{"team_total", "UI", std::nullopt}}).changed());
    EXPECT_EQ(view()->layout().summary.rows.size(), 6u);
    // In the reader edition these view changes alter the state but push no undo entries.
    EXPECT_EQ(window->lifecycle().undo_stack().size(), 0u);
}
