// Editing on the People board through the window: dragging a block onto a dev's line, the
// assign-to menu and the clone offer after a creation.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

#include "board/people/people_board_layout.h"
#include "core/people/people_lines.h"
#include "shell_fixture.h"
#include "test_support.h"
#include "ui/board/board_grid.h"
#include "ui/boards/people/people_block_editor.h"
#include "ui/boards/people/people_board_view.h"
#include "ui/boards/people/people_interaction.h"
#include "ui/boards/people/people_menus.h"

using namespace vantrelle;
using namespace vantrelle::test;

namespace {

// Team UI: Ann (line 0: block 1, an absence 03-17..03-21), Bob (block 3); team API: Dora. Block 7
// of UI has no line yet. Lines: Ann, Bob, UI unassigned, Dora, API unassigned.
class PeopleEditingTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        const std::string text = R"({
          "begin_date": "2026-03-01", "end_date": "2026-04-15", "row_count": 4,
          "board_mode": "People",
          "rows": [{"topic": "Login"}, {"topic": "Search"}, {"topic": "Away"}, {"topic": "CSV"}],
          "team_tags": ["UI", "API"], "people_visible_team_tags": ["UI", "API"],
          "devs_list": {"UI": [{"last_name": "Andersen", "first_name": "Ann"},
                               {"last_name": "Brooks", "first_name": "Bob"}],
                        "API": [{"last_name": "Diaz", "first_name": "Dora"}]},
          "blocks": [
            {"id": 1, "row": 0, "start": "2026-03-02", "end": "2026-03-06", "text": "Login page",
             "team_tags": ["UI"], "people_assignments": {"UI": {"dev_index": 0, "line_index": 0}}},
            {"id": 3, "row": 1, "start": "2026-03-03", "end": "2026-03-12", "text": "Index",
             "team_tags": ["UI"], "people_assignments": {"UI": {"dev_index": 1, "line_index": 0}}},
            {"id": 6, "row": 2, "start": "2026-03-17", "end": "2026-03-21", "team_tags": ["UI"],
             "not_available": true,
             "people_assignments": {"UI": {"dev_index": 0, "line_index": 0}}},
            {"id": 7, "row": 3, "start": "2026-03-04", "end": "2026-03-05", "text": "CSV",
             "team_tags": ["UI"]},
            {"id": 8, "row": 0, "start": "2026-03-10", "end": "2026-03-11", "text": "Ship",
             "team_tags": ["API"], "people_assignments": {"API": {"dev_index": 0, "line_index": 0}}}],
          "next_block_id": 20
        })";
        const QString file = path(QStringLiteral("people.json"));
        ASSERT_TRUE(write_file(file, QByteArray::fromStdString(text)));
        window = make_window(EditionKind::Editor);
        ASSERT_TRUE(window->load_project_from_path(file, true, false));
        window->resize(1280, 720);
        window->show();
        QTest::qWait(150);
        window->board_grid()->horizontal_scroll_bar()->setValue(0);
        window->board_grid()->vertical_scroll_bar()->setValue(0);
        view()->draw_roadmap_grid();
        QApplication::processEvents();
    }

    PeopleBoardView* view() { return window->people_view(); }
    PeopleInteraction& interaction() {
        auto* input = dynamic_cast<PeopleInteraction*>(view()->canvas_input());
        EXPECT_NE(input, nullptr);
        return *input;
    }
    QWidget* board() { return window->board_grid()->canvas(BoardGrid::BOARD); }
    int line_of(const PeopleRowKey& key) {
        const auto& lines = view()->layout().lines;
        for (std::size_t d = 0; d < lines.size(); ++d) {
            if (lines[d].row.key == key) {
                return static_cast<int>(d);
            }
        }
        ADD_FAILURE() << "line not shown";
        return 0;
    }
    // The widget point of a date's unit on a People line.
    QPoint at(const PeopleRowKey& key, const QDate& date) {
        const PeopleLine& line = view()->layout().lines.at(static_cast<std::size_t>(line_of(key)));
        const int unit = *view()->timeline().get_unit_index_of_date(date);
        const int width = view()->layout().frame.column_width;
        return {unit * width + width / 2 - view()->scroll_x(),
                (line.y1 + line.y2) / 2 - view()->scroll_y()};
    }
    QPoint body_of(std::int64_t id) {
        for (const PeopleRenderedBlock& record : view()->layout().blocks) {
            if (record.block_id == id) {
                return QPoint((record.x_start + record.x_end) / 2 - view()->scroll_x(),
                              (record.y_start + record.y_end) / 2 - view()->scroll_y());
            }
        }
        ADD_FAILURE() << "block " << id << " is not drawn";
        return {};
    }
    // shot: where to save a picture of the window halfway through the drag (empty: none).
    void drag(QPoint from, QPoint to, const QByteArray& shot = {}) {
        QTest::mousePress(board(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= 4; ++step) {
            QTest::mouseMove(board(), from + (to - from) * step / 4);
            if (step == 3 && !shot.isEmpty()) {
                window->grab().save(QString::fromLocal8Bit(shot));
            }
        }
        QTest::mouseRelease(board(), Qt::LeftButton, {}, to);
        QApplication::processEvents();
    }
    const Block& block(std::int64_t id) {
        for (const Block& b : window->state().blocks) {
            if (b.id == id) {
                return b;
            }
        }
        ADD_FAILURE() << "no block " << id;
        return window->state().blocks.front();
    }
    std::size_t undo_steps() { return window->lifecycle().undo_stack().size(); }

    std::unique_ptr<VantrelleApp> window;
};

}  // namespace

TEST_F(PeopleEditingTest, DraggingABlockOntoADevsLineAssignsItInOneUndoStep) {
    const std::size_t steps = undo_steps();
    // Block 7 (no line yet) goes to Bob, ten days later, where Bob is free. It is grabbed by its
    // middle, the start of its second day: the pointer stays one day after its start.
    const QPoint from = body_of(7);
    const QPoint to = at({"UI", 1, 0}, QDate(2026, 3, 15));
    drag(from, to, qgetenv("VANTRELLE_PEOPLE_DRAG_SHOT"));
    EXPECT_EQ(block(7).start, QDate(2026, 3, 14));
    EXPECT_EQ(get_block_people_assignment(block(7), "UI"), (PeopleAssignment{"UI", 1, 0}));
    EXPECT_EQ(undo_steps(), steps + 1);
    EXPECT_EQ(interaction().overlap_menu(), nullptr) << "nothing overlaps on Bob's line";

    // Onto Ann while she is away: it lands on the unassigned lines, in the same undo step.
    drag(body_of(7), at({"UI", 0, 0}, QDate(2026, 3, 19)));
    EXPECT_EQ(block(7).start, QDate(2026, 3, 18));
    const auto assignment = get_block_people_assignment(block(7), "UI");
    ASSERT_TRUE(assignment);
    EXPECT_FALSE(assignment->dev_index);
    EXPECT_EQ(undo_steps(), steps + 2);

    // Onto the other team's line: only the dates change.
    drag(body_of(7), at({"API", 0, 0}, QDate(2026, 3, 26)));
    EXPECT_EQ(block(7).start, QDate(2026, 3, 25));
    EXPECT_EQ(block(7).team_tags, std::vector<std::string>{"UI"});
    EXPECT_FALSE(get_block_people_assignment(block(7), "API"));
    EXPECT_FALSE(get_block_people_assignment(block(7), "UI")->dev_index);

    window->undo_last_action();
    window->undo_last_action();
    window->undo_last_action();
    EXPECT_FALSE(get_block_people_assignment(block(7), "UI"));
    EXPECT_EQ(block(7).start, QDate(2026, 3, 4));
}

// Passing over Bob's busy line gives Bob a second line only while the block is there: once the
// block has gone on, Bob has his one line again, on screen and in the project as saved.
TEST_F(PeopleEditingTest, ADragAcrossADevLeavesHimNoExtraLine) {
    const auto bob_lines = [&] { return view()->layout().people.line_counts.at({"UI", 1}); };
    ASSERT_EQ(bob_lines(), 1);
    const QPoint from = body_of(7);
    QTest::mousePress(board(), Qt::LeftButton, {}, from);
    QTest::mouseMove(board(), at({"UI", 1, 0}, QDate(2026, 3, 5)));
    EXPECT_EQ(get_block_people_assignment(block(7), "UI"), (PeopleAssignment{"UI", 1, 0}));
    EXPECT_EQ(bob_lines(), 2) << "over Bob's block: a line of the drag in progress";
    const QPoint to = at({"UI", 0, 0}, QDate(2026, 3, 25));
    QTest::mouseMove(board(), to);
    EXPECT_EQ(bob_lines(), 1);
    QTest::mouseRelease(board(), Qt::LeftButton, {}, to);
    QApplication::processEvents();
    EXPECT_EQ(get_block_people_assignment(block(7), "UI"), (PeopleAssignment{"UI", 0, 0}));
    EXPECT_EQ(bob_lines(), 1);
    EXPECT_EQ(window->state().devs_list.at("UI")[1].line_count, 1);
    EXPECT_EQ(window->state().devs_list.at("UI")[0].line_count, 1);
}

TEST_F(PeopleEditingTest, TheAssignToMenuListsTeamAndDevAndGreysTheAbsent) {
    // Block 7 (UI, 03-04..03-05) and block 8 (API): UI's devs, then API's.
    view()->set_selected_blocks({7, 8});
    QMenu menu;
    interaction().add_people_menu_entries(menu, std::nullopt);
    ASSERT_FALSE(menu.actions().isEmpty());
    QMenu* assign = menu.actions().front()->menu();
    ASSERT_NE(assign, nullptr);
    EXPECT_EQ(menu.actions().front()->text(), window->t("assign_to"));
    std::vector<QString> labels;
    for (QAction* action : assign->actions()) {
        if (!action->isSeparator()) {
            labels.push_back(action->text());
        }
    }
    EXPECT_EQ(labels, (std::vector<QString>{
                          QStringLiteral("    ") + window->t("none"),
                          QStringLiteral("    UI : Andersen Ann"),
                          QStringLiteral("    UI : Brooks Bob"),
                          QStringLiteral("✓  API : Diaz Dora"),
                      }));

    // Block 7 moved onto Ann's absence: Ann is greyed and does nothing.
    window->lifecycle().apply_operation([](ProjectState& state) {
        for (Block& b : state.blocks) {
            if (b.id == 7) {
                b.start = QDate(2026, 3, 18);
                b.end = QDate(2026, 3, 19);
            }
        }
        return EditResult::applied();
    });
    view()->set_selected_blocks({7});
    QMenu again;
    interaction().add_people_menu_entries(again, std::nullopt);
    QMenu* menu7 = again.actions().front()->menu();
    ASSERT_NE(menu7, nullptr);
    QAction* ann = nullptr;
    QAction* bob = nullptr;
    for (QAction* action : menu7->actions()) {
        if (action->text().endsWith(QStringLiteral("Andersen Ann"))) {
            ann = action;
        }
        if (action->text().endsWith(QStringLiteral("Brooks Bob"))) {
            bob = action;
        }
    }
    ASSERT_TRUE(ann && bob);
    EXPECT_FALSE(ann->isEnabled());
    ann->trigger();
    EXPECT_FALSE(get_block_people_assignment(block(7), "UI"));
    const std::size_t steps = undo_steps();
    bob->trigger();
    EXPECT_EQ(get_block_people_assignment(block(7), "UI"), (PeopleAssignment{"UI", 1, 0}));
    EXPECT_EQ(undo_steps(), steps + 1);
    if (const QByteArray out = qgetenv("VANTRELLE_PEOPLE_MENU_SHOT"); !out.isEmpty()) {
        view()->set_selected_blocks({7});
        QMenu shown;
        interaction().add_people_menu_entries(shown, std::nullopt);
        QMenu* cascade = shown.actions().front()->menu();
        cascade->popup(QPoint(0, 0));
        QApplication::processEvents();
        cascade->grab().save(QString::fromLocal8Bit(out));
        cascade->close();
    }
    // The menu's style: dark, greyed entries in "#8a8a8a".
    EXPECT_TRUE(menu7->styleSheet().contains(QStringLiteral("#8a8a8a")));
    EXPECT_FALSE(menu7->isTearOffEnabled());
}

TEST_F(PeopleEditingTest, CreatingTheSameWorkForAnotherTeamOffersToJoinThem) {
    RecordingMessageBoxes& asked = boxes(*window);
    asked.answer_yes = true;
    // A block dragged out on Dora's free line over block 1's dates, then given block 1's topic and
    // text: the offer to join it with block 1 (team UI) is asked, and yes makes one block.
    const std::size_t blocks = window->state().blocks.size();
    drag(at({"API", 0, 0}, QDate(2026, 3, 2)), at({"API", 0, 0}, QDate(2026, 3, 6)));
    ASSERT_EQ(window->state().blocks.size(), blocks + 1);
    const std::int64_t made = window->state().blocks.back().id;
    EXPECT_EQ(block(made).team_tags, std::vector<std::string>{"API"});
    EXPECT_EQ(get_block_people_assignment(block(made), "API"), (PeopleAssignment{"API", 0, 0}));
    EXPECT_TRUE(asked.boxes.empty()) << "a block without text offers nothing";

    ASSERT_TRUE(interaction().open_block_editor(made, "API"));
    PeopleBlockEditor* editor = interaction().block_editor();
    ASSERT_NE(editor, nullptr);
    editor->topic_field()->setText(QStringLiteral("login"));
    editor->text_field()->setText(QStringLiteral("LOGIN PAGE"));
    QTest::keyClick(editor->text_field(), Qt::Key_Return);
    QApplication::processEvents();

    ASSERT_EQ(asked.boxes.size(), 1u);
    EXPECT_EQ(asked.boxes[0].title, window->t("associate_blocks_title"));
    EXPECT_EQ(asked.boxes[0].text, window->t("associate_blocks_message"));
    EXPECT_EQ(window->state().blocks.size(), blocks);
    EXPECT_EQ(block(1).team_tags, (std::vector<std::string>{"UI", "API"}));
    EXPECT_EQ(get_block_people_assignment(block(1), "API"), (PeopleAssignment{"API", 0, 0}));
    EXPECT_EQ(view()->selected_blocks(), std::set<std::int64_t>{1});
    EXPECT_EQ(window->state().devs_list.at("API")[0].line_count, 1) << "one piece of work";
    // Drawn on both teams' lines.
    int drawings = 0;
    for (const PeopleRenderedBlock& record : view()->layout().blocks) {
        drawings += record.block_id == 1 ? 1 : 0;
    }
    EXPECT_EQ(drawings, 2);
    if (const QByteArray out = qgetenv("VANTRELLE_PEOPLE_EDIT_SHOT"); !out.isEmpty()) {
        window->grab().save(QString::fromLocal8Bit(out));
    }
}

TEST_F(PeopleEditingTest, AnsweringNoKeepsTheNewBlockApart) {
    boxes(*window).answer_yes = false;
    drag(at({"API", 0, 0}, QDate(2026, 3, 2)), at({"API", 0, 0}, QDate(2026, 3, 6)));
    const std::int64_t made = window->state().blocks.back().id;
    ASSERT_TRUE(interaction().open_block_editor(made, "API"));
    interaction().block_editor()->topic_field()->setText(QStringLiteral("Login"));
    interaction().block_editor()->text_field()->setText(QStringLiteral("Login page"));
    interaction().close_block_editor(true);
    ASSERT_EQ(boxes(*window).boxes.size(), 1u);
    EXPECT_EQ(block(1).team_tags, std::vector<std::string>{"UI"});
    EXPECT_EQ(block(made).text, "Login page");
    // Its first topic moved it to a row of that topic (the "Login" row is taken on its days).
    EXPECT_EQ(window->state().rows[static_cast<std::size_t>(block(made).row)].topic, "Login");
    EXPECT_NE(block(made).row, block(1).row);
}

// ---- copy and paste ----

TEST_F(PeopleEditingTest, CtrlVPastesTheCopiedBlocksOnTheLinesUnderThePointer) {
    // Ann's block 1 and Bob's block 3 are copied; pasted with the pointer on Bob's line, the copy
    // of block 1 lands on Bob and the copy of block 3 one line lower, on UI's unassigned line.
    view()->set_selected_blocks({1, 3});
    QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(window->block_edit_context().copy_buffer.items.size(), 2u);
    const std::size_t blocks = window->state().blocks.size();
    const std::size_t steps = undo_steps();

    // With the pointer off the board canvas nothing is pasted.
    interaction().set_pointer_position([] { return std::optional<QPoint>(); });
    QTest::keyClick(window.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(window->state().blocks.size(), blocks);

    const QPoint pointer = at({"UI", 1, 0}, QDate(2026, 3, 23));
    interaction().set_pointer_position([pointer] { return std::optional(pointer); });
    QTest::keyClick(window.get(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::processEvents();
    ASSERT_EQ(window->state().blocks.size(), blocks + 2);
    EXPECT_EQ(undo_steps(), steps + 1);
    const Block& login = window->state().blocks[blocks];
    const Block& index = window->state().blocks[blocks + 1];
    EXPECT_EQ(login.text, "Login page");
    EXPECT_EQ(login.start, QDate(2026, 3, 23));
    EXPECT_EQ(get_block_people_assignment(login, "UI"), (PeopleAssignment{"UI", 1, 0}));
    EXPECT_EQ(index.start, QDate(2026, 3, 24));
    const auto loose = get_block_people_assignment(index, "UI");
    ASSERT_TRUE(loose);
    EXPECT_FALSE(loose->dev_index);
    // Each copy stands on a row of its topic, and the pasted blocks are the selection.
    EXPECT_EQ(window->state().rows[static_cast<std::size_t>(login.row)].topic, "Login");
    EXPECT_EQ(window->state().rows[static_cast<std::size_t>(index.row)].topic, "Search");
    EXPECT_EQ(view()->selected_blocks(), (std::set<std::int64_t>{login.id, index.id}));
    EXPECT_EQ(interaction().overlap_menu(), nullptr);
    EXPECT_TRUE(boxes(*window).boxes.empty()) << "nothing identical: no clone offer";
    if (const QByteArray out = qgetenv("VANTRELLE_PEOPLE_PASTE_SHOT"); !out.isEmpty()) {
        window->grab().save(QString::fromLocal8Bit(out));
    }

    window->undo_last_action();
    EXPECT_EQ(window->state().blocks.size(), blocks);
}

TEST_F(PeopleEditingTest, APasteOntoATakenLineAsksTheOverlapQuestion) {
    view()->set_selected_blocks({3});
    ASSERT_TRUE(interaction().copy_selected_blocks());
    // Onto Ann's line over block 1's days.
    ASSERT_TRUE(interaction().paste_copied_blocks_at(at({"UI", 0, 0}, QDate(2026, 3, 2))));
    ASSERT_NE(interaction().overlap_menu(), nullptr);
    interaction().overlap_menu()->close();
}

// ---- the block editor ----

TEST_F(PeopleEditingTest, TheBlockEditorStaysOverItsBlockWhileTheBoardScrolls) {
    ASSERT_TRUE(interaction().open_block_editor(3, "UI"));
    PeopleBlockEditor* editor = interaction().block_editor();
    ASSERT_NE(editor, nullptr);
    const int x = editor->x();
    QScrollBar* horizontal = window->board_grid()->horizontal_scroll_bar();
    ASSERT_GT(horizontal->maximum(), 64);
    horizontal->setValue(64);
    QApplication::processEvents();
    ASSERT_EQ(interaction().block_editor(), editor) << "scrolling keeps the editor open";
    EXPECT_EQ(editor->x(), x - 64);
    editor->text_field()->setText(QStringLiteral("Index v2"));
    // A right click on the board commits it.
    QTest::mouseClick(board(), Qt::RightButton, {}, at({"API", 0, 0}, QDate(2026, 3, 30)));
    QApplication::processEvents();
    EXPECT_EQ(interaction().block_editor(), nullptr);
    EXPECT_EQ(block(3).text, "Index v2");
}

TEST_F(PeopleEditingTest, ANewProjectOrAnotherFileForgetsTheBlocksAwaitingTheirTopic) {
    const auto& awaiting = window->block_edit_context().people_awaiting_initial_topic;
    const QString file = window->current_project_path();
    // A block made on Dora's free line (each case on days of its own, as the file keeps the
    // blocks of the cases before) awaits its first topic until the project is replaced.
    const auto make_block = [&](int first_day) {
        ASSERT_TRUE(window->load_project_from_path(file, true, false));
        view()->draw_roadmap_grid();
        QApplication::processEvents();
        drag(at({"API", 0, 0}, QDate(2026, 3, first_day)),
             at({"API", 0, 0}, QDate(2026, 3, first_day + 2)));
        ASSERT_EQ(awaiting.size(), 1u);
    };
    make_block(16);
    ASSERT_TRUE(window->load_project_from_path(file, true, false));
    EXPECT_TRUE(awaiting.empty()) << "opening a project";
    make_block(20);
    window->reset_to_new_project();
    EXPECT_TRUE(awaiting.empty()) << "a new project";
    // An undone creation leaves nothing awaiting either.
    make_block(24);
    window->undo_last_action();
    EXPECT_TRUE(awaiting.empty()) << "undo";
}

// ---- linked work ----

TEST_F(PeopleEditingTest, ADropOrPasteOntoLinkedWorkIsRefusedAndTakenBack) {
    // Linked work on Bob's line from 03-14 to 03-20.
    std::vector<std::vector<std::int64_t>> asked_without;
    window->set_people_ghost_provider([&](const std::vector<std::int64_t>& ignored) {
        asked_without.push_back(ignored);
        return std::vector<PeopleGhostSlot>{{{"UI", 1, 0}, QDate(2026, 3, 14), QDate(2026, 3, 20)}};
    });
    const std::size_t steps = undo_steps();
    drag(body_of(7), at({"UI", 1, 0}, QDate(2026, 3, 15)));
    ASSERT_EQ(boxes(*window).boxes.size(), 1u);
    EXPECT_EQ(boxes(*window).boxes[0].title, window->t("external_slot_title"));
    EXPECT_EQ(boxes(*window).boxes[0].text, window->t("external_slot_message"));
    ASSERT_FALSE(asked_without.empty());
    EXPECT_EQ(asked_without.back(), std::vector<std::int64_t>{7});
    EXPECT_EQ(block(7).start, QDate(2026, 3, 4));
    EXPECT_FALSE(get_block_people_assignment(block(7), "UI"));
    EXPECT_EQ(undo_steps(), steps);

    // Beside the linked work the same drop stands.
    drag(body_of(7), at({"UI", 1, 0}, QDate(2026, 3, 23)));
    EXPECT_EQ(boxes(*window).boxes.size(), 1u);
    EXPECT_EQ(get_block_people_assignment(block(7), "UI"), (PeopleAssignment{"UI", 1, 0}));
    EXPECT_EQ(undo_steps(), steps + 1);

    // A paste onto it is taken back too.
    view()->set_selected_blocks({1});
    ASSERT_TRUE(interaction().copy_selected_blocks());
    const std::size_t blocks = window->state().blocks.size();
    interaction().paste_copied_blocks_at(at({"UI", 1, 0}, QDate(2026, 3, 16)));
    EXPECT_EQ(boxes(*window).boxes.size(), 2u);
    EXPECT_EQ(window->state().blocks.size(), blocks);
    EXPECT_EQ(undo_steps(), steps + 1);
}

// ---- what a gesture leaves on the board ----

// Block 8 (Dora) depends on block 1 (Ann), which is selected: its dependency line is drawn. A
// move or a resize of block 1 leaves the line out while the block follows the pointer; the drop
// draws it again, with nothing else redrawing the board in between.
TEST_F(PeopleEditingTest, DependencyLinesComeBackWhenAMoveOrAResizeEnds) {
    ASSERT_TRUE(window->lifecycle().apply_edit([](ProjectState& state) {
        for (Block& b : state.blocks) {
            if (b.id == 8) {
                DependencyEntry entry;
                entry.parent_id = 1;
                b.depends_on.push_back(entry);
            }
        }
        return true;
    }));
    view()->set_selected_blocks({1});
    ASSERT_EQ(view()->layout().dependencies.lines.size(), 1u);
    const auto right_edge_of = [&](std::int64_t id) {
        for (const PeopleRenderedBlock& record : view()->layout().blocks) {
            if (record.block_id == id) {
                return QPoint(record.x_end - 2 - view()->scroll_x(),
                              (record.y_start + record.y_end) / 2 - view()->scroll_y());
            }
        }
        ADD_FAILURE() << "block " << id << " is not drawn";
        return QPoint();
    };
    const struct {
        const char* gesture;
        std::function<QPoint()> grab;
    } cases[] = {
        {"move", [&] { return body_of(1); }},
        {"resize", [&] { return right_edge_of(1); }},
    };
    const int width = view()->layout().frame.column_width;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gesture);
        const QDate start = block(1).start;
        const QDate end = block(1).end;
        const QPoint from = c.grab();
        QTest::mousePress(board(), Qt::LeftButton, {}, from);
        QTest::mouseMove(board(), from + QPoint(width, 0));
        QTest::mouseMove(board(), from + QPoint(2 * width, 0));
        EXPECT_TRUE(view()->layout().dependencies.lines.empty()) << "while the block follows";
        QTest::mouseRelease(board(), Qt::LeftButton, {}, from + QPoint(2 * width, 0));
        ASSERT_NE(std::make_pair(block(1).start, block(1).end), std::make_pair(start, end));
        EXPECT_EQ(view()->layout().dependencies.lines.size(), 1u) << "after the drop";
    }
}

// Each motion step of a drag changes the project once, and the board lays itself out once on
// that change: the step itself asks for no second layout.
TEST_F(PeopleEditingTest, ADragStepBuildsTheLayoutOnce) {
    const int width = view()->layout().frame.column_width;
    const QPoint from = body_of(1);
    QTest::mousePress(board(), Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step) {
        const auto builds = view()->layout_build_count();
        const QDate before = block(1).start;
        QTest::mouseMove(board(), from + QPoint(step * width, 0));
        ASSERT_NE(block(1).start, before) << "step " << step << " moved the block";
        EXPECT_EQ(view()->layout_build_count(), builds + 1) << "step " << step;
    }
    QTest::mouseRelease(board(), Qt::LeftButton, {}, from + QPoint(4 * width, 0));
    EXPECT_EQ(block(1).start, QDate(2026, 3, 6));
}

// An undo gives back the blocks its edit was made with as the selection, whatever is selected
// when it comes.
TEST_F(PeopleEditingTest, UndoGivesBackTheSelectionOfTheEdit) {
    view()->set_selected_blocks({1});
    const int width = view()->layout().frame.column_width;
    drag(body_of(1), body_of(1) + QPoint(2 * width, 0));
    ASSERT_EQ(block(1).start, QDate(2026, 3, 4));
    view()->set_selected_blocks({7});

    window->undo_last_action();
    EXPECT_EQ(block(1).start, QDate(2026, 3, 2));
    EXPECT_EQ(view()->selected_blocks(), std::set<std::int64_t>{1});
}
