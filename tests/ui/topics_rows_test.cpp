// The fixed columns of the Topics board with the pointer, and the ribbon's row commands, through
// QTest as a user would drive them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>

#include "board/topics/topics_hit_test.h"
#include "core/model/state_json.h"
#include "shell_fixture.h"
#include "test_support.h"
#include "ui/board/board_grid.h"
#include "ui/boards/block_menus/team_tag_popup.h"
#include "ui/boards/topics/topic_editor.h"
#include "ui/boards/topics/topics_board_view.h"
#include "ui/boards/topics/topics_row_interaction.h"
#include "ui/ribbon/ribbon.h"
#include "ui/ribbon/ribbon_button.h"
#include "ui/ribbon/ribbon_style.h"

using namespace vantrelle;
using namespace vantrelle::test;

namespace {

// Rows: 0 "Plan", 1 "Build", 2 G1 "Team" (open), 3 "Design"@1, 4 "Code"@1, 5 "Ship", 6 "Later".
const char* const PROJECT = R"({
    "begin_date": "2026-03-02", "end_date": "2026-06-30", "row_count": 7,
    "rows": [{"topic": "Plan"}, {"topic": "Build"},
             {"topic": "Team", "type": "group", "group_id": 1},
             {"topic": "Design", "group_id": 1}, {"topic": "Code", "group_id": 1},
             {"topic": "Ship"}, {"topic": "Later"}],
    "team_tags": ["UI", "API"], "team_colors": {"UI": "#4d7ea8", "API": "#a86f4d"},
    "visible_team_tags": ["UI", "API"], "default_team_tags": ["UI"],
    "blocks": [{"id": 1, "row": 0, "start": "2026-03-02", "end": "2026-03-06", "text": "kickoff",
                "team_tags": ["UI"]},
               {"id": 2, "row": 3, "start": "2026-03-09", "end": "2026-03-20", "text": "mockups",
                "team_tags": ["UI"]},
               {"id": 3, "row": 4, "start": "2026-03-16", "end": "2026-04-03", "text": "server",
                "team_tags": ["API"]},
               {"id": 4, "row": 5, "start": "2026-04-06", "end": "2026-04-10", "text": "release",
                "team_tags": ["API"]}],
    "next_block_id": 5, "next_group_id": 2
})";

// Answers the Clear All confirmation.
class ConfirmingBoxes : public RecordingMessageBoxes {
public:
    // Records every confirmation as an "ok_cancel" box with its title and text, then returns
    // answer_ok. A test can check that the question was asked and decide the answer, with false
    // standing for Cancel.
    bool ask_ok_cancel(QWidget*, const QString& title, const QString& text) override {
        boxes.push_back({QStringLiteral("ok_cancel"), title, text});
        return answer_ok;
    }
    // Starts false, so the first Clear All in RibbonLineHeightTeamsAndCleaning is cancelled; that
    // test sets it true before clicking again.
    bool answer_ok = false;
};

// Topic texts of all rows in state order, so a whole reorder can be checked against one vector;
// right after loading PROJECT it gives {"Plan", "Build", "Team", "Design", "Code", "Ship",
// "Later"}.
std::vector<std::string> topics(const ProjectState& state) {
    std::vector<std::string> result;
    for (const RoadmapRow& row : state.rows) {
        result.push_back(row.topic);
    }
    return result;
}

// Each test calls open() first; every helper below reads the window it builds, so none of them may
// run before it.
class TopicsRowsTest : public ShellFixture {
protected:
    // Writes PROJECT to a file, builds the window for the given edition and installs
    // ConfirmingBoxes before loading, then shows it, lets pending events run and draws the grid,
    // so that the layout read by at_row matches the widgets the mouse events reach.
    void open(EditionKind kind = EditionKind::Editor) {
        const QString file = path(QStringLiteral("rows.json"));
        ASSERT_TRUE(write_file(file, PROJECT));
        window = make_window(kind);
        auto confirming = std::make_unique<ConfirmingBoxes>();
        // boxes_ does not own the object; after the move the window owns it, so boxes_ is good
        // only while window lives and keeps those boxes.
        boxes_ = confirming.get();
        window->set_message_boxes(std::move(confirming));
        ASSERT_TRUE(window->load_project_from_path(file, true, false));
        window->resize(1920, 900);  // wide enough for every ribbon button to show
        window->show();
        QApplication::processEvents();
        QTest::qWait(60);
        window->draw_roadmap_grid();
    }

    TopicsBoardView* view() const { return window->topics_view(); }
    BoardCanvas* canvas(BoardGrid::Column column) const {
        return window->board_grid()->canvas(column);
    }
    const ProjectState& state() const { return window->state(); }
    // State row indices in on-screen line order, taken from the current layout; hidden and folded
    // rows are missing, and during a drag it shows the preview order, not the saved one.
    std::vector<int> shown_rows() const {
        std::vector<int> rows;
        for (const TopicLine& line : view()->layout().lines) {
            rows.push_back(line.row);
        }
        return rows;
    }
    // The middle of a row's line on a fixed column, in the canvas's coordinates.
    QPoint at_row(int row, BoardGrid::Column column = BoardGrid::TOPIC) const {
        const TopicsLayout& layout = view()->layout();
        // line_of_row maps a state row to its line index, and a negative entry means the row has
        // no line; .at rejects a row past the table's end.
        const int line = layout.line_of_row.at(static_cast<std::size_t>(row));
        EXPECT_GE(line, 0) << "row " << row << " is not shown";
        const TopicLine& shown = layout.lines.at(static_cast<std::size_t>(std::max(0, line)));
        // x is the column's middle; y is the line's middle in layout coordinates minus the scroll,
        // giving canvas coordinates. A line from y1 = 40 to y2 = 68 with scroll_y 0 gives y = 54.
        return QPoint(canvas(column)->width() / 2, (shown.y1 + shown.y2) / 2 - view()->scroll_y());
    }
    void click_topic(int row, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(canvas(BoardGrid::TOPIC), Qt::LeftButton, modifiers, at_row(row));
    }
    // The menu is whatever the row interaction holds after the click, so it can be null when the
    // click opened none; callers check or use it at once.
    QMenu* right_click(int row, BoardGrid::Column column = BoardGrid::TOPIC) {
        QTest::mouseClick(canvas(column), Qt::RightButton, {}, at_row(row, column));
        return view()->rows().menu();
    }
    static QStringList labels(QMenu* menu) {
        QStringList result;
        for (QAction* action : menu->actions()) {
            result << action->text();
        }
        return result;
    }
    // First action whose text equals the label; when none matches, the failure is recorded and
    // nullptr comes back.
    static QAction* entry(QMenu* menu, const QString& label) {
        for (QAction* action : menu->actions()) {
            if (action->text() == label) {
                return action;
            }
        }
        ADD_FAILURE() << "no entry " << label.toStdString();
        return nullptr;
    }
    // Chooses an entry as a click would: the action runs and the menu closes.
    static void choose(QMenu* menu, const QString& label) {
        ASSERT_NE(menu, nullptr);
        QAction* action = entry(menu, label);
        ASSERT_NE(action, nullptr);
        // trigger() runs the action's handler directly, as the click would; the close and the
        // event pass that follow let the menu go away and the board redraw before the caller
        // checks state.
        action->trigger();
        menu->close();
        QApplication::processEvents();
    }
    // A drag on a fixed column from one row's line to another's, with steps between.
    void drag(BoardGrid::Column column, int from_row, int to_row, bool release = true) {
        BoardCanvas* target = canvas(column);
        const QPoint from = at_row(from_row, column);
        const QPoint to = at_row(to_row, column);
        QTest::mousePress(target, Qt::LeftButton, {}, from);
        // Four moves at quarter steps, so the view sees movement between the rows and not one
        // jump; from (50, 14) to (50, 154) the moves land at y 49, 84, 119 and 154, the last
        // exactly on the target.
        for (int step = 1; step <= 4; ++step) {
            QTest::mouseMove(target, from + (to - from) * step / 4);
        }
        // With release false the drag stays in progress, so a test can inspect the preview and
        // then release by itself.
        if (release) {
            QTest::mouseRelease(target, Qt::LeftButton, {}, to);
        }
    }
    // With VANTRELLE_SHOTS_DIR set, the board as the user sees it then, for a look by eye.
    void save_shot(const char* name) {
        // When the variable is unset or empty nothing is grabbed, so the tests behave the same
        // with or without it.
        const QString dir = qEnvironmentVariable("VANTRELLE_SHOTS_DIR");
        if (!dir.isEmpty()) {
            QApplication::processEvents();
            window->grab().save(dir + QStringLiteral("/") + QString::fromLatin1(name) +
                                QStringLiteral(".png"));
        }
    }
    void click_ribbon(const char* key) {
        // Looks the button up by its key; a missing key fails the test here instead of crashing on
        // the click.
        RibbonButton* button = window->ribbon()->button(key);
        ASSERT_NE(button, nullptr) << key;
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        // Lets the command's queued effects run before the caller asserts on state or layout.
        QApplication::processEvents();
    }

    std::unique_ptr<VantrelleApp> window;
    ConfirmingBoxes* boxes_ = nullptr;
};

}  // namespace

// Each step clicks one row, or the empty area below the rows, and compares the whole selected set,
// so the steps depend on the anchor and selection that the earlier ones left.
TEST_F(TopicsRowsTest, TopicClicksSelectRows) {
    open();
    struct Step {
        const char* name;
        // -1 does not pick a row: it means a click on the empty area below the last line.
        int row;  // -1: below the last line
        Qt::KeyboardModifiers modifiers;
        std::set<int> selected;
    };
    const Step steps[] = {
        {"a plain click selects one row", 0, Qt::NoModifier, {0}},
        {"control adds a row", 5, Qt::ControlModifier, {0, 5}},
        {"control takes it away again", 5, Qt::ControlModifier, {0}},
        {"shift from the anchor the control click left, group rows left out",
         1,
         Qt::ShiftModifier,
         {1, 3, 4, 5}},
        {"a plain click selects one again and anchors there", 0, Qt::NoModifier, {0}},
        {"shift takes the range from the new anchor", 4, Qt::ShiftModifier, {0, 1, 3, 4}},
        {"a plain click on a selected row collapses to it on release", 3, Qt::NoModifier, {3}},
        {"a click on a group row clears the selection", 2, Qt::NoModifier, {}},
        {"a click below the lines clears too", -1, Qt::NoModifier, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Row 0 is clicked first so there is a selection to clear; the empty click then lands 10
        // pixels under rows_bottom, moved into canvas coordinates by the scroll.
        if (step.row < 0) {
            click_topic(0);
            const QPoint below(20, view()->layout().rows_bottom() + 10 - view()->scroll_y());
            QTest::mouseClick(canvas(BoardGrid::TOPIC), Qt::LeftButton, {}, below);
        } else {
            click_topic(step.row, step.modifiers);
        }
        EXPECT_EQ(view()->selected_topic_rows(), step.selected);
    }
    // Selection is view state only, so no click in the table may push an undo step.
    EXPECT_EQ(window->lifecycle().undo_stack().size(), 0u) << "selecting changes nothing";
}

TEST_F(TopicsRowsTest, RowDragPreviewsThenMovesAsOneUndoStep) {
    open();
    // Full serialized snapshot, compared later to prove the preview wrote nothing and the undo
    // restored everything.
    const Json before = serialize_state(state());
    // Row 0 from the row-number column onto row 5: the preview reorders, nothing changes yet.
    drag(BoardGrid::ROW_NUMBER, 0, 5, false);
    ASSERT_TRUE(view()->rows().is_dragging());
    EXPECT_EQ(shown_rows(), (std::vector<int>{1, 2, 3, 4, 0, 5, 6}));
    const TopicLine& dragged = view()->layout().lines.at(4);
    EXPECT_EQ(dragged.number_fill, DRAGGED_ROW_FILL);
    EXPECT_EQ(dragged.number_outline, DRAGGED_ROW_OUTLINE);
    EXPECT_EQ(serialize_state(state()), before);
    EXPECT_EQ(canvas(BoardGrid::ROW_NUMBER)->cursor().shape(), Qt::SizeAllCursor);
    save_shot("rows_row_drag");

    // Releasing on row 5 commits the move: "Plan" lands at index 4, in front of "Ship".
    QTest::mouseRelease(canvas(BoardGrid::ROW_NUMBER), Qt::LeftButton, {},
                        at_row(5, BoardGrid::ROW_NUMBER));
    EXPECT_FALSE(view()->rows().is_dragging());
    EXPECT_EQ(topics(state()), (std::vector<std::string>{"Build", "Team", "Design", "Code", "Plan",
                                                         "Ship", "Later"}));
    // blocks.at(0) is block 1 from PROJECT, which was on row 0, so it has to follow "Plan" to row
    // 4.
    EXPECT_EQ(state().blocks.at(0).row, 4) << "the block followed its row";
    EXPECT_EQ(view()->selected_topic_rows(), std::set<int>{4});
    // The whole move, rows and blocks together, is one undo step, and undoing it gives back the
    // exact snapshot.
    EXPECT_EQ(window->lifecycle().undo_stack().size(), 1u);
    EXPECT_EQ(canvas(BoardGrid::ROW_NUMBER)->cursor().shape(), Qt::ArrowCursor);
    ASSERT_TRUE(window->lifecycle().undo_last_action());
    EXPECT_EQ(serialize_state(state()), before);
}

TEST_F(TopicsRowsTest, DraggingAGroupHidesItsChildrenAndDropsItFolded) {
    open();
    // Group row 2 dragged by its topic column onto row 6 and held there for the preview.
    drag(BoardGrid::TOPIC, 2, 6, false);
    ASSERT_TRUE(view()->rows().is_dragging());
    // While dragged, the group's children 3 and 4 are left out and the group line sits before row
    // 6.
    EXPECT_EQ(shown_rows(), (std::vector<int>{0, 1, 5, 2, 6}));
    EXPECT_TRUE(view()->layout().lines.at(3).folded) << "the dragged group's folder is filled";
    save_shot("rows_group_drag");
    QTest::mouseRelease(canvas(BoardGrid::TOPIC), Qt::LeftButton, {}, at_row(6));
    // The group moves as a unit with its children under it: Team, Design and Code end up between
    // Ship and Later.
    EXPECT_EQ(topics(state()), (std::vector<std::string>{"Plan", "Build", "Ship", "Team", "Design",
                                                         "Code", "Later"}));
    // The dropped group is stored folded, so its children, now rows 4 and 5, are not shown, while
    // Code at index 4 keeps group_id 1.
    EXPECT_TRUE(state().rows[3].folded);
    EXPECT_EQ(state().rows[4].group_id, 1);
    EXPECT_EQ(shown_rows(), (std::vector<int>{0, 1, 2, 3, 6}));
    save_shot("rows_folded_group");
}

TEST_F(TopicsRowsTest, DraggingANormalRowOverAGroupShowsPlusAndJoinsIt) {
    open();
    // Free row 6 ("Later") dragged over group row 2 with no release, so the join preview can be
    // read.
    drag(BoardGrid::ROW_NUMBER, 6, 2, false);
    const TopicsLayout& layout = view()->layout();
    const TopicLine& source = layout.lines.at(static_cast<std::size_t>(layout.line_of_row[6]));
    // The row number of the dragged row turns into "+" while it hovers a group row, announcing
    // that a drop joins the group.
    EXPECT_EQ(source.number_text, "+");
    QTest::mouseRelease(canvas(BoardGrid::ROW_NUMBER), Qt::LeftButton, {},
                        at_row(2, BoardGrid::ROW_NUMBER));
    EXPECT_EQ(topics(state()), (std::vector<std::string>{"Plan", "Build", "Team", "Later", "Design",
                                                         "Code", "Ship"}));
    // Later is placed straight under the group header and becomes its first child; the old
    // children and Ship shift down by one.
    EXPECT_EQ(state().rows[3].group_id, 1) << "the group's first child";
}

// A press and release with no movement in between must not count as a drag, so state and undo
// stack stay as they were.
TEST_F(TopicsRowsTest, PressAndReleaseWithoutMovingChangesNothing) {
    open();
    const Json before = serialize_state(state());
    QTest::mouseClick(canvas(BoardGrid::ROW_NUMBER), Qt::LeftButton, {},
                      at_row(2, BoardGrid::ROW_NUMBER));
    EXPECT_EQ(serialize_state(state()), before);
    EXPECT_EQ(window->lifecycle().undo_stack().size(), 0u);
}

TEST_F(TopicsRowsTest, TopicMenuGroupsUngroupsIsolatesAndShowsAll) {
    open();
    // A child row: ungroup first, then the line menu with show all greyed.
    QMenu* menu = right_click(3);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(labels(menu),
              (QStringList{"Ungroup", "Isolate 1 line", "Hide 1 line", "Show All Lines"}));
    EXPECT_FALSE(entry(menu, "Show All Lines")->isEnabled());
    choose(menu, "Ungroup");
    // Ungrouping moves Design out of the group, below the remaining child Code, and clears its
    // group_id.
    EXPECT_EQ(topics(state()), (std::vector<std::string>{"Plan", "Build", "Team", "Code", "Design",
                                                         "Ship", "Later"}));
    EXPECT_FALSE(state().rows[4].group_id);

    // Two selected free rows: group them.
    click_topic(5);
    click_topic(6, Qt::ControlModifier);
    menu = right_click(6);
    EXPECT_EQ(labels(menu).first(), "Group");
    EXPECT_EQ(labels(menu).at(1), "Isolate 2 lines");
    choose(menu, "Group");
    // A new group row named "Group 2" is inserted above the two rows, so the table grows to 8
    // rows, and the row selection is cleared.
    EXPECT_EQ(topics(state()), (std::vector<std::string>{"Plan", "Build", "Team", "Code", "Design",
                                                         "Group 2", "Ship", "Later"}));
    EXPECT_TRUE(view()->selected_topic_rows().empty());

    // Isolate from the row-number column, then show all from the menu again.
    view()->set_selected_blocks({1});
    menu = right_click(0, BoardGrid::ROW_NUMBER);
    // Row 0 is a free row selected alone, so neither Group nor Ungroup is offered, only the line
    // entries.
    EXPECT_EQ(labels(menu), (QStringList{"Isolate 1 line", "Hide 1 line", "Show All Lines"}));
    choose(menu, "Isolate 1 line");
    EXPECT_EQ(shown_rows(), std::vector<int>{0});
    EXPECT_EQ(view()->selected_blocks(), std::set<std::int64_t>{1}) << "block 1 is still shown";
    save_shot("rows_isolation");
    menu = right_click(0);
    ASSERT_TRUE(entry(menu, "Show All Lines")->isEnabled());
    choose(menu, "Show All Lines");
    // Show All Lines brings back every line: the seven loaded rows plus the group row added above.
    EXPECT_EQ(shown_rows().size(), 8u);
}

TEST_F(TopicsRowsTest, HidingDropsHiddenBlocksFromTheSelection) {
    open();
    // Blocks 1 (row 0) and 4 (row 5) are selected before row 5 is hidden from the action column.
    view()->set_selected_blocks({1, 4});
    QMenu* menu = right_click(5, BoardGrid::ACTION);
    choose(menu, "Hide 1 line");
    EXPECT_EQ(state().active.hidden_line_rows, std::set<int>{5});
    // After hiding row 5 the block selection is empty.
    EXPECT_TRUE(view()->selected_blocks().empty());
    // While a line is hidden, the show_all ribbon button is drawn in the active filter color.
    EXPECT_EQ(window->ribbon()->button("show_all")->current_button_bg.name(),
              QString::fromLatin1(OPTION_FILTER_ACTIVE_BG.data()));
}

TEST_F(TopicsRowsTest, ActionColumnInsertsIntoTheGroupAndTheFolderFolds) {
    open();
    const TopicsLayout& layout = view()->layout();
    // The child line of row 4 ("Code") is copied by value, so its coordinates stay fixed when the
    // click below changes the layout.
    const TopicLine child = layout.lines.at(static_cast<std::size_t>(layout.line_of_row[4]));
    const QPointF plus = row_control_center(child, INSERT_CONTROL_X);
    QTest::mouseClick(canvas(BoardGrid::ACTION), Qt::LeftButton, {},
                      QPoint(int(plus.x()), int(plus.y()) - view()->scroll_y()));
    ASSERT_EQ(state().rows.size(), 8u);
    // The new row goes in right after Code at index 5 and takes the group's id.
    EXPECT_EQ(state().rows[5].group_id, 1) << "a row inserted after a child joins its group";
    // The last block (id 4, on "Ship", row 5) moves to row 6 because a row was inserted above it.
    EXPECT_EQ(state().blocks.back().row, 6) << "blocks below moved down";

    const TopicLine group = view()->layout().lines.at(2);
    const QPointF folder = folder_icon_rect(group, view()->layout().line_height).center();
    QTest::mouseClick(canvas(BoardGrid::ACTION), Qt::LeftButton, {},
                      QPoint(int(folder.x()), int(folder.y()) - view()->scroll_y()));
    EXPECT_TRUE(state().rows[2].folded);
    // Folding hides the three children, rows 3 to 5, so only the rows around the group stay shown.
    EXPECT_EQ(shown_rows(), (std::vector<int>{0, 1, 2, 6, 7}));
}

TEST_F(TopicsRowsTest, TopicEditorCommitsOnReturnAndCancelsOnEscape) {
    open();
    // A double click opens the editor on row 1 with its whole text selected, so typing replaces
    // it.
    QTest::mouseDClick(canvas(BoardGrid::TOPIC), Qt::LeftButton, {}, at_row(1));
    TopicEditor* editor = view()->rows().topic_editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "Build");
    EXPECT_EQ(editor->selectedText(), "Build");
    QTest::keyClicks(editor, "Make");
    QTest::keyClick(editor, Qt::Key_Return);
    // Return commits and closes the editor; the rename is one undo step.
    EXPECT_EQ(view()->rows().topic_editor(), nullptr);
    EXPECT_EQ(state().rows[1].topic, "Make");
    EXPECT_EQ(window->lifecycle().undo_stack().size(), 1u);

    QTest::mouseDClick(canvas(BoardGrid::TOPIC), Qt::LeftButton, {}, at_row(0));
    editor = view()->rows().topic_editor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "Other");
    // Escape throws the typed text away: the topic stays "Plan" and no undo step is added.
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(state().rows[0].topic, "Plan");
    EXPECT_EQ(window->lifecycle().undo_stack().size(), 1u);

    // A topic wider than the column may grow is refused key by key.
    QTest::mouseDClick(canvas(BoardGrid::TOPIC), Qt::LeftButton, {}, at_row(0));
    editor = view()->rows().topic_editor();
    ASSERT_NE(editor, nullptr);
    // Keys that would make the topic wider than the column may grow are refused one by one, so
    // what remains is shorter than the 400 typed and still valid.
    QTest::keyClicks(editor, QString(400, QChar('W')));
    EXPECT_LT(editor->text().size(), 400);
    EXPECT_TRUE(view()->rows().validate_row_topic_editor_text(editor->text()));
    QTest::keyClick(editor, Qt::Key_Escape);
}

// While a long topic is typed the whole board follows the wider column: its cells, the board
// beside it and the entry keep one width, key by key, and Escape brings the old width back.
TEST_F(TopicsRowsTest, TypingALongTopicWidensTheBoardWithTheColumn) {
    open();
    // Width before editing, which Escape must restore.
    const int before = view()->layout().topic_column_width;
    QTest::mouseDClick(canvas(BoardGrid::TOPIC), Qt::LeftButton, {}, at_row(1));
    TopicEditor* editor = view()->rows().topic_editor();
    ASSERT_NE(editor, nullptr);
    // Checked after each of two chunks so the growth is followed step by step, not only at the
    // end.
    for (const QString& typed : {QStringLiteral("Build the release pipeline"),
                                 QStringLiteral(" and its nightly checks")}) {
        QTest::keyClicks(editor, typed);
        QApplication::processEvents();
        const int width = view()->layout().topic_column_width;
        EXPECT_EQ(window->board_grid()->topic_column_width(), width);
        EXPECT_EQ(canvas(BoardGrid::TOPIC)->width(), width);
        // The entry is 8 pixels narrower than the column and its right edge stays inside it.
        EXPECT_EQ(editor->width(), width - 8);
        EXPECT_LE(editor->geometry().right(), width);
    }
    EXPECT_GT(view()->layout().topic_column_width, before);
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(view()->layout().topic_column_width, before);
    EXPECT_EQ(window->board_grid()->topic_column_width(), before);
}

TEST_F(TopicsRowsTest, RibbonLineHeightTeamsAndCleaning) {
    open();
    // Each ribbon click is one undo step: one increase gives 36, and two reductions bring it to
    // 28, so each reduction here takes 4.
    click_ribbon("line_increase");
    EXPECT_EQ(state().topic_line_height, 36);
    EXPECT_EQ(view()->layout().line_height, 36);
    click_ribbon("line_reduce");
    click_ribbon("line_reduce");
    EXPECT_EQ(state().topic_line_height, 28);
    EXPECT_EQ(window->lifecycle().undo_stack().size(), 3u);

    // Visible teams: a view change. The pop-up stays open for several toggles; once closed, the
    // button rests in the filter color while a team is hidden, and in the bar's when none is.
    const auto undo_depth = window->lifecycle().undo_stack().size();
    RibbonButton* visible_team = window->ribbon()->button("visible_team");
    // Clicks OK, then flushes deferred deletes so the popup object is really gone and the window
    // reports no popup.
    const auto close_teams = [&](TeamTagPopup* teams) {
        QTest::mouseClick(teams->ok_button(), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        EXPECT_EQ(window->team_tag_popup(), nullptr);
    };
    click_ribbon("visible_team");
    TeamTagPopup* teams = window->team_tag_popup();
    ASSERT_NE(teams, nullptr);
    // Hiding API removes rows whose blocks are all API: 4 (Code) and 5 (Ship); Build and Later
    // have no blocks and stay.
    QTest::mouseClick(teams->team_row("API"), Qt::LeftButton);
    EXPECT_EQ(state().active.visible_team_tags, std::vector<std::string>{"UI"});
    EXPECT_EQ(shown_rows(), (std::vector<int>{0, 1, 2, 3, 6}));
    // The popup stays the same open object across toggles, and API loses its check mark.
    ASSERT_EQ(window->team_tag_popup(), teams);
    EXPECT_TRUE(teams->isVisible());
    EXPECT_TRUE(teams->mark_text("API").isEmpty());
    QTest::mouseClick(teams->team_row("UI"), Qt::LeftButton);
    QTest::mouseClick(teams->team_row("API"), Qt::LeftButton);
    // UI turned off and API back on leaves only API visible.
    EXPECT_EQ(state().active.visible_team_tags, std::vector<std::string>{"API"});
    EXPECT_TRUE(teams->isVisible());
    EXPECT_EQ(teams->mark_text("API"), QStringLiteral("✓"));
    close_teams(teams);
    EXPECT_EQ(visible_team->shown_color().name(),
              QString::fromLatin1(OPTION_FILTER_ACTIVE_BG.data()));
    // Team visibility is a view change, so the undo stack keeps its depth.
    EXPECT_EQ(window->lifecycle().undo_stack().size(), undo_depth);

    click_ribbon("visible_team");
    teams = window->team_tag_popup();
    ASSERT_NE(teams, nullptr);
    QTest::mouseClick(teams->select_all_button(), Qt::LeftButton);
    EXPECT_EQ(state().active.visible_team_tags, (std::vector<std::string>{"UI", "API"}));
    close_teams(teams);
    // With every team visible the button goes back to the ribbon bar's own color.
    EXPECT_EQ(visible_team->shown_color().rgb(), window->ribbon()->bar_color().rgb());
    click_ribbon("visible_team");
    // API is hidden again before the default teams are edited.
    QTest::mouseClick(window->team_tag_popup()->team_row("API"), Qt::LeftButton);
    close_teams(window->team_tag_popup());

    // Default teams: an undo step.
    click_ribbon("default_team");
    TeamTagPopup* popup = window->team_tag_popup();
    ASSERT_NE(popup, nullptr);
    QTest::mouseClick(popup->team_row("API"), Qt::LeftButton);
    // Adding API to the defaults gives {"API", "UI"} and, unlike visibility, pushes one undo step.
    EXPECT_EQ(state().default_team_tags, (std::vector<std::string>{"API", "UI"}));
    EXPECT_EQ(window->lifecycle().undo_stack().size(), undo_depth + 1);

    // Clear empty lines: the rows without blocks go (Build, Later), the group stays.
    click_ribbon("clear_empty_lines");
    // Build and Later hold no blocks and go; the group row Team stays though it holds none, and
    // Code and Ship stay though their API blocks are hidden.
    EXPECT_EQ(topics(state()),
              (std::vector<std::string>{"Plan", "Team", "Design", "Code", "Ship"}));

    // Clear all asks first; Cancel keeps everything, OK clears and keeps the block ids.
    click_ribbon("clear_all");
    // The first Clear All is answered with Cancel: the question was asked once and all 5 rows
    // remain.
    ASSERT_EQ(boxes_->boxes.size(), 1u);
    EXPECT_EQ(boxes_->boxes[0].title, "Clear All");
    EXPECT_EQ(state().rows.size(), 5u);
    boxes_->answer_ok = true;
    click_ribbon("clear_all");
    // OK leaves one row with an empty topic and no blocks, while next_block_id keeps 5, so ids
    // already used are not given out again.
    EXPECT_EQ(topics(state()), std::vector<std::string>{""});
    EXPECT_TRUE(state().blocks.empty());
    EXPECT_EQ(state().next_block_id, 5);
}

TEST_F(TopicsRowsTest, ReaderFoldsIsolatesAndChangesHeightButSavesNothing) {
    // The Reader edition may fold, hide and change line height, but none of this may count as an
    // edit.
    open(EditionKind::Reader);
    const TopicLine group = view()->layout().lines.at(2);
    const QPointF folder = folder_icon_rect(group, view()->layout().line_height).center();
    QTest::mouseClick(canvas(BoardGrid::ACTION), Qt::LeftButton, {},
                      QPoint(int(folder.x()), int(folder.y()) - view()->scroll_y()));
    EXPECT_TRUE(state().rows[2].folded);

    // After the fold, row 1 ("Build") is a free row and gets only the line entries.
    QMenu* menu = right_click(3 - 2);  // a free row: the line menu only
    EXPECT_EQ(labels(menu), (QStringList{"Isolate 1 line", "Hide 1 line", "Show All Lines"}));
    choose(menu, "Hide 1 line");
    EXPECT_EQ(state().active.hidden_line_rows, std::set<int>{1});
    click_ribbon("line_increase");
    EXPECT_EQ(view()->layout().line_height, 36);

    // No row drag, no editor.
    const std::vector<int> rows = shown_rows();
    // A full drag with release; in the Reader the row order on screen must not change.
    drag(BoardGrid::ROW_NUMBER, 0, 5);
    EXPECT_EQ(shown_rows(), rows);
    QTest::mouseDClick(canvas(BoardGrid::TOPIC), Qt::LeftButton, {}, at_row(0));
    EXPECT_EQ(view()->rows().topic_editor(), nullptr);
    EXPECT_EQ(window->lifecycle().undo_stack().size(), 0u);
    // Folding, hiding and line height leave the undo stack empty and mark nothing unsaved.
    EXPECT_FALSE(window->lifecycle().has_unsaved_changes());
}
