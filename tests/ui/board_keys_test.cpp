/*
 * Tests the main window's key dispatch: which shortcuts act in the Editor and Reader editions, and
 * when text fields, an inline editor, dialogs, foreign windows or a drag in progress keep or lose
 * a key. It also tests how switching boards keeps each board's scroll place and the date under the
 * window's middle. Each test builds a fresh window through the fixture's open(), which writes a
 * forty-row, three-block project to a file and loads it. key() wraps one QTest click in a KeyProbe
 * to tell whether the dispatch used the key up. Tests that loop over both editions reset the
 * window at the end of each pass, so the next open() starts clean.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "core/model/constants.h"
#include "core/model/state_json.h"
#include "shell_fixture.h"
#include "test_support.h"
#include "ui/app/main_shortcuts.h"
#include "ui/board/board_grid.h"
#include "ui/boards/topics/dependence_picker.h"
#include "ui/boards/topics/topics_block_text_editor.h"
#include "ui/boards/topics/topics_board_view.h"
#include "ui/boards/topics/topics_interaction.h"
#include "ui/ribbon/filter_field.h"
#include "ui/ribbon/ribbon.h"
#include "ui/ribbon/ribbon_button.h"

using namespace vantrelle;
using namespace vantrelle::test;

namespace {

// An unparseable string gives an invalid QDate rather than a failure.
QDate d(const char* iso) {
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// Counts the presses of one key that reach a widget, that is, the ones the key dispatch let pass
// (QTest presses the modifier keys first; they are not counted).
class KeyProbe : public QObject {
public:
    // The probe becomes one of the widget's event filters at construction, so it only sees presses
    // that got past the dispatch. A count of zero after a click means the press stopped before
    // reaching the widget.
    KeyProbe(QWidget* widget, int key) : widget_(widget), key_(key) {
        widget->installEventFilter(this);
    }
    // The QPointer turns null if the widget dies first, so no filter is removed from a destroyed
    // widget.
    ~KeyProbe() override {
        if (widget_ != nullptr) {
            widget_->removeEventFilter(this);
        }
    }
    int seen = 0;

protected:
    // The probe always returns false, so it only counts and never changes delivery. Comparing the
    // key code leaves out the Control and Shift presses QTest sends around the main key.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == key_) {
            ++seen;
        }
        return false;
    }

private:
    QPointer<QWidget> widget_;
    int key_;
};

const char* name_of(EditionKind kind) {
    return kind == EditionKind::Editor ? "Editor" : "Reader";
}

// Forty rows and three blocks over half a year in days: the board scrolls both ways.
class BoardKeysTest : public ShellFixture {
protected:
    // Blocks 1 to 3 sit on rows 0 to 2, ten days apart and three days long. For example, id 2 gets
    // row 1, a start of 2026-01-17 and an end of 2026-01-19. The ASSERTs here return only from
    // open(), not from the calling test.
    void open(EditionKind kind = EditionKind::Editor, const char* board = "Topics") {
        ProjectState state = make_initial_state(d("2026-01-05"), d("2026-06-28"));
        for (int i = 0; i < 40; ++i) {
            RoadmapRow row;
            row.topic = "Row " + std::to_string(i);
            state.rows.push_back(row);
        }
        for (std::int64_t id = 1; id <= 3; ++id) {
            Block block;
            block.id = id;
            block.row = static_cast<int>(id - 1);
            block.start = d("2026-01-07").addDays(10 * (id - 1));
            block.end = block.start.addDays(2);
            block.text = "block " + std::to_string(id);
            block.color = "#4a90d9";
            state.blocks.push_back(block);
        }
        // This is set above every existing id, so a pasted block cannot reuse ids 1 to 3.
        state.next_block_id = 10;
        // A board name that board_mode_from_text does not know falls back to Topics.
        state.board_mode = board_mode_from_text(board).value_or(BoardMode::Topics);
        file = path(QStringLiteral("roadmap.json"));
        ASSERT_TRUE(write_file(file, QByteArray::fromStdString(serialize_state(state).dump())));
        window = make_window(kind);
        ASSERT_TRUE(window->load_project_from_path(file, true, false));
        window->resize(1280, 720);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QTest::qWait(150);  // the start-up and load timers centre on today
        settle();
        // The handler is installed after the load and records each found block id in found, which
        // tests read and clear.
        window->set_find_block_handler([this](std::int64_t id) { found.push_back(id); });
    }
    // This runs pending events once, which is where queued board refreshes take effect.
    void settle() { QApplication::processEvents(); }

    TopicsBoardView* view() const { return window->topics_view(); }
    TopicsInteraction& interaction() const { return view()->interaction(); }
    BoardGrid* grid() const { return window->board_grid(); }
    BoardCanvas* board() const { return grid()->canvas(BoardGrid::BOARD); }
    QScrollBar* horizontal() const { return grid()->horizontal_scroll_bar(); }
    QScrollBar* vertical() const { return grid()->vertical_scroll_bar(); }
    BoardMode mode() const { return window->state().board_mode; }
    std::size_t block_count() const { return window->state().blocks.size(); }

    // Sends one key to a widget; true when the key dispatch used it up.
    bool key(QWidget* to, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        KeyProbe probe(to, key);
        QTest::keyClick(to, key, modifiers);
        return probe.seen == 0;
    }
    bool key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return key(board(), k, modifiers);
    }
    // Converts the block body's centre from content to widget coordinates by subtracting the
    // view's scroll. For example, a centre of (900, 50) with a scroll of (300, 0) gives (600, 50).
    // A block that is not laid out records a failure and gives (0, 0).
    QPoint body_of(std::int64_t id) const {
        for (const RenderedBlock& r : view()->layout().rendered_blocks) {
            if (r.block_id == id) {
                return (r.shape.body.center() - QPointF(view()->scroll_x(), view()->scroll_y()))
                    .toPoint();
            }
        }
        ADD_FAILURE() << "block " << id << " is not drawn";
        return {};
    }
    // The board's content x under the middle of the main window.
    int timeline_x_under_middle() const {
        // The window's middle in global x, minus the board's global left edge, plus the horizontal
        // scroll value. For example, 640 − 200 + 1500 = 1940.
        const int screen_x = window->mapToGlobal(QPoint(window->width() / 2, 0)).x();
        return horizontal()->value() + screen_x - board()->mapToGlobal(QPoint(0, 0)).x();
    }

    // The project file written by open(); the load tests reload the same file.
    QString file;
    std::unique_ptr<VantrelleApp> window;
    std::vector<std::int64_t> found;
};

}  // namespace

// ---- the shortcuts, edition by edition ----

TEST_F(BoardKeysTest, BlockKeysAndUndoActInTheEditorOnly) {
    // Each pass replaces the window through open(); the reset at the end destroys it first.
    for (const EditionKind kind : {EditionKind::Editor, EditionKind::Reader}) {
        SCOPED_TRACE(name_of(kind));
        open(kind);
        const bool editor = kind == EditionKind::Editor;
        // The interaction reads this fixed (600, 300) position instead of the real cursor.
        interaction().set_pointer_position([] { return std::optional(QPoint(600, 300)); });

        view()->set_selected_blocks({1});
        // Ctrl+C is used up and fills the copy buffer only in the Editor; in the Reader it passes
        // on and the buffer stays empty.
        EXPECT_EQ(key(Qt::Key_C, Qt::ControlModifier), editor);
        EXPECT_EQ(window->block_edit_context().copy_buffer.empty(), !editor);
        // The paste adds a fourth block in the Editor, and the Ctrl+Z that follows takes it away
        // again.
        EXPECT_EQ(key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier), editor);  // capital
        EXPECT_EQ(block_count(), editor ? 4u : 3u);
        EXPECT_EQ(key(Qt::Key_Z, Qt::ControlModifier), editor);
        EXPECT_EQ(block_count(), 3u) << "the paste is undone";

        view()->set_selected_blocks({2});
        // Delete removes the selected block 2 only in the Editor.
        EXPECT_EQ(key(Qt::Key_Delete), editor);
        EXPECT_EQ(block_count(), editor ? 2u : 3u);
        // Nothing selected: an unused Delete goes on to the widget.
        view()->set_selected_blocks({});
        EXPECT_FALSE(key(Qt::Key_Delete));
        window.reset();
    }
}

// Each case compares against the height read just before it, so the changes chain: from h to h+4,
// h+8, h+12, then h+8 and h+4.
TEST_F(BoardKeysTest, LineHeightKeysWorkInBothEditionsAndAreAlwaysUsedUp) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int change;
    };
    const Case cases[] = {
        {Qt::Key_Plus, Qt::NoModifier, 4},
        {Qt::Key_Plus, Qt::ShiftModifier, 4},  // "+" above "=" on many keyboards
        {Qt::Key_Plus, Qt::KeypadModifier, 4},
        {Qt::Key_Minus, Qt::NoModifier, -4},
        {Qt::Key_Minus, Qt::KeypadModifier, -4},
    };
    for (const EditionKind kind : {EditionKind::Editor, EditionKind::Reader}) {
        SCOPED_TRACE(name_of(kind));
        open(kind);
        for (const Case& c : cases) {
            const int before = window->state().line_height;
            EXPECT_TRUE(key(c.key, c.modifiers));
            EXPECT_EQ(window->state().line_height, before + c.change);
        }
        // At the limit the key changes nothing but is still taken.
        while (window->state().line_height < MAX_LINE_HEIGHT) {
            key(Qt::Key_Plus);
        }
        EXPECT_TRUE(key(Qt::Key_Plus));
        EXPECT_EQ(window->state().line_height, MAX_LINE_HEIGHT);
        // Ctrl with + is not the shortcut.
        EXPECT_FALSE(key(Qt::Key_Minus, Qt::ControlModifier));
        EXPECT_EQ(window->state().line_height, MAX_LINE_HEIGHT);
        window.reset();
    }
}

// F acts only with exactly one block selected; Shift+F acts as well, and Ctrl+F passes on. The two
// accepted presses each record block 3.
TEST_F(BoardKeysTest, FindsTheOneSelectedBlockInBothEditions) {
    for (const EditionKind kind : {EditionKind::Editor, EditionKind::Reader}) {
        SCOPED_TRACE(name_of(kind));
        open(kind);
        EXPECT_FALSE(key(Qt::Key_F)) << "nothing selected";
        view()->set_selected_blocks({1, 2});
        EXPECT_FALSE(key(Qt::Key_F)) << "two selected";
        view()->set_selected_blocks({3});
        EXPECT_TRUE(key(Qt::Key_F));
        EXPECT_TRUE(key(Qt::Key_F, Qt::ShiftModifier));
        EXPECT_EQ(found, (std::vector<std::int64_t>{3, 3}));
        EXPECT_FALSE(key(Qt::Key_F, Qt::ControlModifier));
        // found is a fixture member, so it would carry over into the next pass without this clear.
        found.clear();
        window.reset();
    }
}

// Escape is used up only while a dependence picking is active. Once the picking has ended,
// cancel_dependence_picking has nothing left to cancel and returns false.
TEST_F(BoardKeysTest, EscapeEndsAPickingAndOtherwisePassesOn) {
    open();
    EXPECT_FALSE(key(Qt::Key_Escape));
    DependencePicker& picker = view()->dependence_picker();
    ASSERT_TRUE(picker.start_dependence_picker({1}));
    EXPECT_TRUE(key(Qt::Key_Escape));
    EXPECT_FALSE(picker.is_active());
    EXPECT_FALSE(key(Qt::Key_Escape));
    EXPECT_FALSE(window->cancel_dependence_picking());

    // The new window replaces the old one in the unique_ptr, which destroys the Editor window.
    open(EditionKind::Reader);
    EXPECT_FALSE(key(Qt::Key_Escape));
}

// ---- text fields, editors and other windows ----

TEST_F(BoardKeysTest, TextFieldsKeepTheirKeysButTabStillSwitches) {
    // While the filter field has focus, the characters go into its text. Line height, finding and
    // block editing all stay untouched. Tab is still used up and switches Topics to People.
    for (const EditionKind kind : {EditionKind::Editor, EditionKind::Reader}) {
        SCOPED_TRACE(name_of(kind));
        open(kind);
        FilterField* field = window->filter_field();
        field->setFocus();
        view()->set_selected_blocks({1});
        const int height = window->state().line_height;
        QTest::keyClicks(field, QStringLiteral("+f-"));
        EXPECT_EQ(field->text(), QStringLiteral("+f-"));
        EXPECT_EQ(window->state().line_height, height);
        EXPECT_TRUE(found.empty());
        for (const Qt::Key k : {Qt::Key_Delete, Qt::Key_C, Qt::Key_V, Qt::Key_Z}) {
            // Delete is sent bare; C, V and Z are sent with Ctrl.
            const auto modifiers = k == Qt::Key_Delete ? Qt::NoModifier : Qt::ControlModifier;
            EXPECT_FALSE(key(field, k, modifiers)) << k;
        }
        EXPECT_EQ(block_count(), 3u);
        EXPECT_TRUE(window->block_edit_context().copy_buffer.empty());

        EXPECT_TRUE(key(field, Qt::Key_Tab));
        EXPECT_EQ(mode(), BoardMode::People);
        EXPECT_TRUE(field->hasFocus()) << "Tab moves no focus";
        window.reset();
    }
}

// Ribbon buttons and the board's canvases take no focus of their own: a press on any of them
// takes the keyboard back from the filter field, so "+" reaches the board again, and the empty
// field shows its placeholder.
TEST_F(BoardKeysTest, APressOutsideTheFilterFieldGivesTheKeysBackToTheBoard) {
    open();
    // The window must be active for the focus checks below to hold.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    FilterField* field = window->filter_field();
    RibbonButton* show_all = window->ribbon()->button("show_all");
    ASSERT_NE(show_all, nullptr);
    const std::pair<const char*, QWidget*> outside[] = {
        {"a ribbon button", show_all},
        {"a topic cell", grid()->canvas(BoardGrid::TOPIC)},
        {"a row number", grid()->canvas(BoardGrid::ROW_NUMBER)},
        {"an empty cell", board()},
    };
    for (const auto& [name, target] : outside) {
        SCOPED_TRACE(name);
        // Each pass first gives the field focus; its placeholder is empty while it has focus.
        QTest::mouseClick(field, Qt::LeftButton);
        ASSERT_TRUE(field->hasFocus());
        EXPECT_TRUE(field->placeholderText().isEmpty());
        // The click lands 8 px in from the target's left and bottom edges.
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(8, target->height() - 8));
        settle();
        EXPECT_FALSE(field->hasFocus());
        EXPECT_EQ(field->placeholderText(), window->t("filter"));
        const int height = window->state().line_height;
        // The key goes to whatever now has focus, or to the window if nothing does. A Plus that
        // reaches the board raises the height by 4.
        QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget()
                                                               : static_cast<QWidget*>(window.get()),
                        Qt::Key_Plus);
        EXPECT_EQ(window->state().line_height, height + 4);
        EXPECT_TRUE(field->text().isEmpty());
    }
    // A press inside the field keeps it.
    QTest::mouseClick(field, Qt::LeftButton);
    // The second click falls at (4, 4) inside the field, so the field keeps focus.
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(field->hasFocus());
}

// While an inline editor is open, Tab and F from the editor or from the board pass on. The board
// mode and found stay unchanged, and the typed f lands in the editor's text.
TEST_F(BoardKeysTest, TabAndFBelongToAnOpenInlineEditor) {
    open();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    view()->set_selected_blocks({1});
    ASSERT_TRUE(interaction().open_block_text_editor(1));
    TopicsBlockTextEditor* editor = interaction().block_text_editor();
    // From the editor itself, and from a board widget while the editor is open.
    EXPECT_FALSE(key(editor, Qt::Key_Tab));
    EXPECT_FALSE(key(board(), Qt::Key_Tab));
    EXPECT_FALSE(key(board(), Qt::Key_F));
    EXPECT_EQ(mode(), BoardMode::Topics);
    EXPECT_TRUE(found.empty());
    QTest::keyClicks(editor, QStringLiteral("f"));
    EXPECT_TRUE(editor->text().endsWith(u'f'));
}

TEST_F(BoardKeysTest, TabInADialogIsTheDialogsAndOtherWindowsAreNotCommanded) {
    open();
    // The dialog is parented to the window, which places it among the window's own dialogs. It is
    // a stack object, so it is destroyed at the end of the test.
    QDialog dialog(window.get());
    auto* layout = new QVBoxLayout(&dialog);
    auto* first = new QCheckBox(QStringLiteral("one"), &dialog);
    auto* second = new QPushButton(QStringLiteral("two"), &dialog);
    layout->addWidget(first);
    layout->addWidget(second);
    dialog.show();
    // The key reaches the dialog's own widget, whose focus handling moves on with it.
    EXPECT_FALSE(key(first, Qt::Key_Tab));
    EXPECT_FALSE(key(first, Qt::Key_Backtab, Qt::ShiftModifier));
    EXPECT_FALSE(key(second, Qt::Key_F));
    EXPECT_EQ(mode(), BoardMode::Topics);
    // The application-wide keys reach the board from its own dialogs.
    const int height = window->state().line_height;
    // Plus is used up from the dialog's button and raises the board's height by 4.
    EXPECT_TRUE(key(second, Qt::Key_Plus));
    EXPECT_EQ(window->state().line_height, height + 4);
    dialog.close();

    // A window that is not this one's (another main window, a parentless pop-up) is left alone.
    QWidget stranger;
    auto* button = new QPushButton(QStringLiteral("x"), &stranger);
    stranger.show();
    EXPECT_FALSE(key(button, Qt::Key_Plus));
    EXPECT_FALSE(key(button, Qt::Key_Tab));
    EXPECT_EQ(window->state().line_height, height + 4);
    EXPECT_EQ(mode(), BoardMode::Topics);
}

// ---- a gesture in progress ----

TEST_F(BoardKeysTest, NoShortcutActsWhileABlockIsDragged) {
    open();
    interaction().set_pointer_position([] { return std::optional(QPoint(600, 300)); });
    view()->set_selected_blocks({1});
    // Copying first gives the Ctrl+V below something to paste, so its refusal comes from the
    // gesture. Pressing on block 2 and moving 60 px starts a drag.
    QTest::keyClick(board(), Qt::Key_C, Qt::ControlModifier);
    const QPoint from = body_of(2);
    QTest::mousePress(board(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(board(), from + QPoint(60, 0));
    ASSERT_NE(interaction().gesture_mode(), GestureMode::None);
    ASSERT_TRUE(window->gesture_in_progress());
    const int height = window->state().line_height;
    // The undo stack size is recorded to show that no key during the drag pushes a step.
    const std::size_t undo_steps = window->lifecycle().undo_stack().size();

    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // Every key, Tab included, is used up while the gesture lasts, yet none of them changes the
    // state.
    for (const Case c : {Case{Qt::Key_Delete, Qt::NoModifier}, Case{Qt::Key_V, Qt::ControlModifier},
                         Case{Qt::Key_Z, Qt::ControlModifier}, Case{Qt::Key_Plus, Qt::NoModifier},
                         Case{Qt::Key_F, Qt::NoModifier}, Case{Qt::Key_Tab, Qt::NoModifier}}) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(key(c.key, c.modifiers)) << "swallowed: a Tab must not move the focus either";
    }
    EXPECT_EQ(block_count(), 3u);
    EXPECT_EQ(window->state().line_height, height);
    EXPECT_EQ(mode(), BoardMode::Topics);
    EXPECT_EQ(window->lifecycle().undo_stack().size(), undo_steps);
    EXPECT_TRUE(found.empty());

    // Releasing the button ends the gesture, after which Delete acts again and removes a block.
    QTest::mouseRelease(board(), Qt::LeftButton, Qt::NoModifier, from + QPoint(60, 0));
    EXPECT_FALSE(window->gesture_in_progress());
    EXPECT_TRUE(key(Qt::Key_Delete));
    EXPECT_EQ(block_count(), 2u);
}

// ---- switching boards ----

TEST_F(BoardKeysTest, TabCyclesTheBoardsInBothEditions) {
    // Tab goes from Topics to People and Backtab goes back. Tab from TimeSummary also lands on
    // People.
    for (const EditionKind kind : {EditionKind::Editor, EditionKind::Reader}) {
        SCOPED_TRACE(name_of(kind));
        open(kind);
        EXPECT_TRUE(key(Qt::Key_Tab));
        EXPECT_EQ(mode(), BoardMode::People);
        EXPECT_TRUE(key(Qt::Key_Backtab, Qt::ShiftModifier));
        EXPECT_EQ(mode(), BoardMode::Topics);
        window->set_board_mode(BoardMode::TimeSummary);
        EXPECT_TRUE(key(Qt::Key_Tab));
        EXPECT_EQ(mode(), BoardMode::People);
        // The drop-down shows the board the keys chose.
        EXPECT_EQ(window->board_mode_dropdown()->currentText(), window->t("per_people"));
        window.reset();
    }
}

// Three Tabs before any event runs lay out nothing. The single settle then refreshes and lays out
// once, for the final Topics board, and a second settle adds no refresh.
TEST_F(BoardKeysTest, ThreeQuickSwitchesRedrawOnceForTheLastBoard) {
    open(EditionKind::Editor, "People");
    const std::uint64_t refreshes = window->board_refreshes_after_switch();
    const std::uint64_t layouts = view()->layout_build_count();
    key(Qt::Key_Tab);  // Topics
    key(Qt::Key_Tab);  // People
    key(Qt::Key_Tab);  // Topics
    EXPECT_EQ(view()->layout_build_count(), layouts) << "nothing is laid out before the refresh";
    settle();
    EXPECT_EQ(mode(), BoardMode::Topics);
    EXPECT_EQ(window->board_refreshes_after_switch(), refreshes + 1);
    EXPECT_EQ(view()->layout_build_count(), layouts + 1);
    EXPECT_FALSE(view()->layout().lines.empty());
    settle();
    EXPECT_EQ(window->board_refreshes_after_switch(), refreshes + 1);
}

TEST_F(BoardKeysTest, ALoadMakesAPendingRefreshStale) {
    open();
    const std::uint64_t refreshes = window->board_refreshes_after_switch();
    // The Tab queues a refresh. The reload before settle() leaves it stale, so it never runs, and
    // the mode comes back from the file.
    key(Qt::Key_Tab);
    ASSERT_TRUE(window->load_project_from_path(file, true, false));
    settle();
    EXPECT_EQ(window->board_refreshes_after_switch(), refreshes);
    EXPECT_EQ(mode(), BoardMode::Topics) << "the file was written on Topics";
}

TEST_F(BoardKeysTest, EachBoardComesBackWhereItWasLeft) {
    open();
    // QScrollBar clamps setValue to its range, so these maxima make 777 and 123 reachable.
    ASSERT_GT(horizontal()->maximum(), 1000);
    ASSERT_GT(vertical()->maximum(), 100);
    horizontal()->setValue(777);
    vertical()->setValue(123);
    window->set_board_mode(BoardMode::People);
    settle();
    window->set_board_mode(BoardMode::Topics);
    settle();
    EXPECT_EQ(horizontal()->value(), 777);
    EXPECT_EQ(vertical()->value(), 123);
    // The place is the board's: a switch through Time Summary keeps it too, and Time Summary
    // opens at its left end the first time.
    window->set_board_mode(BoardMode::TimeSummary);
    settle();
    // Time Summary's first visit starts at the scroll minimum rather than at the other board's
    // place.
    EXPECT_EQ(horizontal()->value(), horizontal()->minimum());
    window->set_board_mode(BoardMode::Topics);
    settle();
    EXPECT_EQ(horizontal()->value(), 777);
    EXPECT_EQ(vertical()->value(), 123);
    // Set VANTRELLE_SCREENSHOT_DIR to see the board as it came back.
    if (const QString keep = qEnvironmentVariable("VANTRELLE_SCREENSHOT_DIR"); !keep.isEmpty()) {
        // Writes a screenshot of the restored Topics board into that directory.
        window->grab().save(QDir(keep).filePath(QStringLiteral("topics_after_switches.png")));
    }
    // Kept in memory across projects.
    ASSERT_TRUE(window->load_project_from_path(file, true, false));
    // After the reload, one saved view for Topics remains in board_mode_views.
    EXPECT_EQ(window->board_mode_views().count(BoardMode::Topics), 1u);
}

TEST_F(BoardKeysTest, AFirstVisitKeepsTheDateUnderTheMiddleOfTheWindow) {
    open();
    horizontal()->setValue(1500);
    settle();
    // On the first visit to People, the timeline x under the window's middle stays the same as on
    // Topics.
    const int before = timeline_x_under_middle();
    window->set_board_mode(BoardMode::People);
    settle();
    EXPECT_EQ(timeline_x_under_middle(), before);

    // The anchor holds the date still when the fixed columns change width under it.
    window->set_board_mode(BoardMode::Topics);
    settle();
    const std::optional<TimelineScreenAnchor> anchor = window->capture_timeline_screen_anchor();
    ASSERT_TRUE(anchor.has_value());
    // Widening the topic column by 150 px shifts the timeline under the middle. activate() applies
    // the new layout at once, so the shift is measurable before the anchor is restored.
    grid()->set_topic_column_width(grid()->topic_column_width() + 150);
    grid()->layout()->activate();
    ASSERT_NE(timeline_x_under_middle(), anchor->timeline_x);
    window->restore_timeline_screen_anchor(*anchor);
    EXPECT_EQ(timeline_x_under_middle(), anchor->timeline_x);
}

TEST_F(BoardKeysTest, AnchoringNearTheStartClampsToTheRegionsLeftEnd) {
    open();
    horizontal()->setValue(0);
    settle();
    TimelineScreenAnchor anchor = *window->capture_timeline_screen_anchor();
    // A date too far left to sit under the middle clamps to the scroll minimum, and a huge x
    // clamps to the maximum.
    anchor.timeline_x = 10;  // a date left of the middle's reach
    window->restore_timeline_screen_anchor(anchor);
    EXPECT_EQ(horizontal()->value(), horizontal()->minimum());
    anchor.timeline_x = 10'000'000;
    window->restore_timeline_screen_anchor(anchor);
    EXPECT_EQ(horizontal()->value(), horizontal()->maximum());
}
