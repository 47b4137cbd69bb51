// The block menu, the empty-cell menu and the block pop-ups on the Topics board, driven through
// the board's right click and the pop-ups' own widgets. Screenshots of each go to
// $VANTRELLE_SHOTS_DIR when it is set.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "core/model/state_json.h"
#include "shell_fixture.h"
#include "test_support.h"
#include "ui/app/floating_popups.h"
#include "ui/board/board_grid.h"
#include "ui/boards/block_menus/color_palette_popup.h"
#include "ui/boards/block_menus/link_popup.h"
#include "ui/boards/block_menus/team_tag_popup.h"
#include "ui/boards/topics/topics_board_view.h"
#include "ui/boards/topics/topics_interaction.h"
#include "ui/ribbon/ribbon.h"
#include "ui/ribbon/ribbon_button.h"

using namespace vantrelle;
using namespace vantrelle::test;

namespace {

// Parses a date such as "2026-01-14"; a malformed string gives a null QDate rather than failing.
QDate d(const char* iso) {
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// Blocks differ only in id, row, days and teams; text is "block <id>" and every block shares one
// colour.
Block make_block(std::int64_t id, int row, const char* start, const char* end,
                 std::vector<std::string> teams) {
    Block block;
    block.id = id;
    block.row = row;
    block.start = d(start);
    block.end = d(end);
    block.text = "block " + std::to_string(id);
    block.color = "#4a90d9";
    block.team_tags = std::move(teams);
    return block;
}

// Days mode from Monday 5 January 2026 (unit i is 5 January + i days). Teams API and UI; block 1
// {API} on row 0, block 2 {API, UI} on row 1, block 3 on row 2 depending on block 1.
class BlockMenusTest : public ShellFixture {
protected:
    // Builds the project in memory, saves it as JSON and loads that file into a fresh window, so
    // every test starts from the same saved project. The window is shown, drawn and scrolled
    // before any click, because click points come from the drawn layout.
    void open(EditionKind kind = EditionKind::Editor) {
        ProjectState state = make_initial_state(d("2026-01-05"), d("2026-03-29"));
        state.team_tags = {"API", "UI"};
        state.team_colors = {{"API", "#4f7fa8"}, {"UI", "#b64f4f"}};
        // Every team visible, so the team filter hides nothing until a test narrows it.
        state.active.visible_team_tags = state.team_tags;
        state.default_team_tags = {"UI"};
        // After "Release notes" makes a block in the reminder test, only "Weekly sync" is offered
        // again.
        state.team_reminders["UI"] = {{"Weekly sync", true}, {"Release notes", false}};
        // Rows 3 and 4 hold no block, which gives the empty cells that the empty-cell menu needs.
        for (int i = 0; i < 5; ++i) {
            RoadmapRow row;
            row.topic = "Row " + std::to_string(i);
            state.rows.push_back(row);
        }
        state.blocks = {make_block(1, 0, "2026-01-07", "2026-01-09", {"API"}),
                        make_block(2, 1, "2026-01-12", "2026-01-16", {"API", "UI"}),
                        make_block(3, 2, "2026-01-20", "2026-01-22", {"UI"})};
        DependencyEntry entry;
        entry.parent_id = 1;
        entry.type = DependenceType::Strict;
        // blocks[2] is block 3; its Strict dependence on block 1 is what brings up the Dependence
        // Type cascade and the ✓ on Strict.
        state.blocks[2].depends_on = {entry};
        // blocks[1] is block 2, the only block with a link, so the link popup sees two different
        // links when blocks 1 and 2 are selected.
        state.blocks[1].link = "https://intranet.example/plan";
        // Kept above the used ids, so blocks made by unclone or from reminders get new ids.
        state.next_block_id = 10;
        file = path(QStringLiteral("roadmap.json"));
        ASSERT_TRUE(write_file(file, QByteArray::fromStdString(serialize_state(state).dump())));
        window = make_window(kind);
        boxes_ = &boxes(*window);
        // URLs are recorded instead of reaching the desktop; returning true reports the open as
        // done.
        window->set_url_opener([this](const QString& url) {
            opened.push_back(url);
            return true;
        });
        ASSERT_TRUE(window->load_project_from_path(file, true, false));
        window->resize(1280, 720);
        window->show();
        QApplication::processEvents();
        // Drawn, given time to settle, then scrolled to the top-left, so the computed cell and
        // block points fall inside the visible board.
        view()->draw_roadmap_grid();
        QTest::qWait(150);
        grid()->horizontal_scroll_bar()->setValue(0);
        grid()->vertical_scroll_bar()->setValue(0);
        QApplication::processEvents();
    }

    TopicsBoardView* view() const { return window->topics_view(); }
    BoardGrid* grid() const { return window->board_grid(); }
    BoardCanvas* board() const { return grid()->canvas(BoardGrid::BOARD); }
    const TopicsLayout& layout() const { return view()->layout(); }
    const ProjectState& state() const { return window->state(); }
    std::size_t undo_steps() const { return window->lifecycle().undo_stack().size(); }
    // A missing id fails the test but still returns a static empty block, so the caller's field
    // reads do not touch invalid memory.
    const Block& block(std::int64_t id) const {
        for (const Block& b : state().blocks) {
            if (b.id == id) {
                return b;
            }
        }
        static const Block none;
        ADD_FAILURE() << "no block " << id;
        return none;
    }
    // Content coordinates minus the view's scroll offsets; content x 500 with scroll_x 120 gives
    // widget x 380.
    QPoint to_widget(QPointF content) const {
        return (content - QPointF(view()->scroll_x(), view()->scroll_y())).toPoint();
    }
    // Aims at the centre of the block body as the layout drew it, not at a point computed from its
    // dates.
    QPoint body_of(std::int64_t id) const {
        for (const RenderedBlock& r : layout().rendered_blocks) {
            if (r.block_id == id) {
                return to_widget(r.shape.body.center());
            }
        }
        ADD_FAILURE() << "block " << id << " is not drawn";
        return {};
    }
    // The row goes to its topic line through line_of_row, and x is the middle of the unit's
    // column: with column_width 40, unit 9 gives 9 × 40 + 20 = 380. at() throws for a row the
    // layout does not know.
    QPoint cell(int row, int unit) const {
        const int line = layout().line_of_row.at(static_cast<std::size_t>(row));
        const TopicLine& topic_line = layout().lines.at(static_cast<std::size_t>(line));
        return to_widget(QPointF(unit * layout().column_width + layout().column_width / 2.0,
                                 (topic_line.y1 + topic_line.y2) / 2.0));
    }
    void right_click(QPoint at) {
        // The processEvents call lets the menu the click opens be built and shown before the test
        // reads it.
        QTest::mouseClick(board(), Qt::RightButton, Qt::NoModifier, at);
        QApplication::processEvents();
    }
    // Closed pop-ups are deleted when the loop comes round.
    static void settle() {
        QApplication::processEvents();
        // processEvents alone does not run deferred deletions, so they are sent here; the last
        // pass handles anything those deletions posted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // Replaces the board's block selection with exactly these ids.
    void select(std::set<std::int64_t> ids) { view()->set_selections(std::move(ids), {}); }

    // The entries as shown: "-" for separators, "(x)" around greyed ones, "name >" for cascades.
    static std::vector<std::string> entries(QMenu* menu) {
        std::vector<std::string> out;
        for (QAction* action : menu->actions()) {
            std::string text = action->isSeparator() ? "-" : action->text().toStdString();
            if (action->menu() != nullptr) {
                text += " >";
            }
            // The cascade mark is added before the brackets, so a greyed cascade reads "(name >)".
            if (!action->isSeparator() && !action->isEnabled()) {
                text = "(" + text + ")";
            }
            out.push_back(text);
        }
        return out;
    }
    // Matches the whole text exactly, so it finds an entry by its shown name, not by a prefix.
    static QAction* entry(QMenu* menu, const QString& text) {
        for (QAction* action : menu->actions()) {
            if (action->text() == text) {
                return action;
            }
        }
        ADD_FAILURE() << "no entry " << text.toStdString();
        return nullptr;
    }

    // Screenshots are taken only when VANTRELLE_SHOTS_DIR is set; each is saved as
    // menus-<name>.png there.
    void shoot(QWidget* widget, const char* name) {
        const QByteArray dir = qgetenv("VANTRELLE_SHOTS_DIR");
        if (dir.isEmpty() || widget == nullptr) {
            return;
        }
        QDir().mkpath(QString::fromLocal8Bit(dir));
        widget->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/menus-") +
                            QString::fromLatin1(name) + QStringLiteral(".png"));
    }

    std::unique_ptr<VantrelleApp> window;
    // The fixture's recorder for the window's message boxes; tests read the kind and title of each
    // box shown.
    RecordingMessageBoxes* boxes_ = nullptr;
    QString file;
    // URLs the window handed to the opener installed in open, in order.
    std::vector<QString> opened;
};

TEST_F(BlockMenusTest, BlockMenuEntriesPerEditionAndSelection) {
    open();
    right_click(body_of(1));
    QMenu* menu = window->block_menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    // Find waits for the find-block feature.
    EXPECT_EQ(entries(menu), (std::vector<std::string>{
                                 "Team", "Assign to >", "-", "Set Color", "(Find in People)", "-",
                                 "Set Dependence to ...", "Break dependence", "Add Link", "-",
                                 "Isolate 1 line", "Hide 1 line", "(Show All Lines)"}));
    shoot(menu, "block-editor");
    menu->close();

    // Two blocks, one a clone with a link, one a child: the type cascade and unclone.
    select({2, 3});
    // Right-clicking block 3 keeps the {2, 3} selection, so line entries count two rows, rows 1
    // and 2.
    right_click(body_of(3));
    menu = window->block_menu();
    ASSERT_NE(menu, nullptr);
    const auto shown = entries(menu);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Dependence Type >"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Edit Link"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Unclone"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Isolate 2 lines"), shown.end());
    QMenu* types = entry(menu, QStringLiteral("Dependence Type"))->menu();
    ASSERT_NE(types, nullptr);
    // Entry 1 of the type cascade is Strict, block 3's current type, marked by a leading ✓.
    EXPECT_EQ(types->actions().at(1)->text().left(1), QStringLiteral("✓"));  // Strict
    shoot(menu, "block-editor-two");
    // Choosing a type is one undo step.
    const auto steps = undo_steps();
    // Entry 3 is FromEnd, as the next check confirms on block 3's dependence.
    types->actions().at(3)->trigger();
    EXPECT_EQ(block(3).depends_on.at(0).type, DependenceType::FromEnd);
    EXPECT_EQ(undo_steps(), steps + 1);
    menu->close();

    // Hide from the block menu: the rows of the selection.
    select({1});
    right_click(body_of(1));
    entry(window->block_menu(), QStringLiteral("Hide 1 line"))->trigger();
    // Hidden rows are stored by row index; block 1 sits on row 0.
    EXPECT_EQ(state().active.hidden_line_rows, (std::set<int>{0}));
}

// The People entries act on the Topics board's selection too; unclone splits off the block's last
// team, as no team drawing was clicked.
TEST_F(BlockMenusTest, PeopleEntriesOnTheTopicsBoard) {
    open();
    right_click(body_of(2));
    QMenu* menu = window->block_menu();
    ASSERT_NE(menu, nullptr);
    QMenu* assign = entry(menu, QStringLiteral("Assign to"))->menu();
    ASSERT_NE(assign, nullptr);
    // No devs exist yet, so Assign to offers only None, a separator and a greyed placeholder.
    EXPECT_EQ(entries(assign), (std::vector<std::string>{"    None", "-", "(No devs yet.)"}));
    const auto steps = undo_steps();
    entry(menu, QStringLiteral("Unclone"))->trigger();
    menu->close();
    EXPECT_EQ(block(2).team_tags, std::vector<std::string>{"API"});
    // The split-off block is appended to the end of the block list.
    const Block& split = state().blocks.back();
    EXPECT_EQ(split.team_tags, std::vector<std::string>{"UI"});
    // Same days, so not on block 2's row: a row of the same topic.
    ASSERT_NE(split.row, 1);
    EXPECT_EQ(state().rows.at(static_cast<std::size_t>(split.row)).topic, "Row 1");
    // The selection moves to the new block, and the whole unclone is a single undo step.
    EXPECT_EQ(view()->selected_blocks(), std::set<std::int64_t>{split.id});
    EXPECT_EQ(undo_steps(), steps + 1);
}

TEST_F(BlockMenusTest, TheReaderShowsFindAndLineEntriesOnly) {
    open(EditionKind::Reader);
    right_click(body_of(1));
    QMenu* menu = window->block_menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(entries(menu), (std::vector<std::string>{"(Find in People)", "-", "Isolate 1 line",
                                                       "Hide 1 line", "(Show All Lines)"}));
    shoot(menu, "block-reader");
    menu->close();
    // No reminders in the Reader: the empty-cell menu has the line entries only.
    right_click(cell(4, 30));
    ASSERT_NE(window->empty_cell_menu(), nullptr);
    EXPECT_EQ(entries(window->empty_cell_menu()),
              (std::vector<std::string>{"Isolate 1 line", "Hide 1 line", "(Show All Lines)"}));
    shoot(window->empty_cell_menu(), "empty-cell-reader");
    // Links open in both editions.
    window->open_rendered_block_link(2);
    EXPECT_EQ(opened, std::vector<QString>{QStringLiteral("https://intranet.example/plan")});
}

TEST_F(BlockMenusTest, TeamTagPopupMarksAndTogglesOneUndoStepEach) {
    open();
    select({1, 2});
    window->open_selected_blocks_team_tag_popup(QPoint(200, 200));
    TeamTagPopup* popup = window->team_tag_popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(window->floating_popups()->active_floating_popup(), popup);
    // API is on both selected blocks and UI on block 2 only: a white mark means every selected
    // block has the team, the dark one only some.
    EXPECT_EQ(popup->mark_text("API"), QStringLiteral("✓"));
    EXPECT_EQ(popup->mark_color("API").name(), QStringLiteral("#ffffff"));
    EXPECT_EQ(popup->mark_text("UI"), QStringLiteral("✓"));
    EXPECT_EQ(popup->mark_color("UI").name(), QStringLiteral("#050505"));
    shoot(popup, "team-tags");

    const auto steps = undo_steps();
    // Clicking a team that only some blocks have adds it to all of them, so block 1 becomes {API,
    // UI} and the mark turns white.
    QTest::mouseClick(popup->team_row("UI"), Qt::LeftButton);
    EXPECT_EQ(block(1).team_tags, (std::vector<std::string>{"API", "UI"}));
    EXPECT_EQ(popup->mark_color("UI").name(), QStringLiteral("#ffffff"));
    EXPECT_EQ(undo_steps(), steps + 1);
    // Clicking a team that every selected block has removes it from all, leaving block 2 with
    // {UI}.
    QTest::mouseClick(popup->team_row("API"), Qt::LeftButton);
    EXPECT_EQ(block(2).team_tags, (std::vector<std::string>{"UI"}));
    EXPECT_TRUE(popup->mark_text("API").isEmpty());
    EXPECT_EQ(undo_steps(), steps + 2);
    QTest::mouseClick(popup->clear_button(), Qt::LeftButton);
    EXPECT_TRUE(block(1).team_tags.empty());
    QTest::mouseClick(popup->select_all_button(), Qt::LeftButton);
    EXPECT_EQ(block(2).team_tags, (std::vector<std::string>{"API", "UI"}));
    // Clear and Select All are one undo step each, four steps in all with the two toggles.
    EXPECT_EQ(undo_steps(), steps + 4);
    EXPECT_TRUE(popup->isVisible());
    QTest::mouseClick(popup->ok_button(), Qt::LeftButton);
    // OK closes the popup; settle lets its deletion run, so the window's pointer reads null.
    settle();
    EXPECT_EQ(window->team_tag_popup(), nullptr);
}

TEST_F(BlockMenusTest, ColorPopupFromTheBlockMenuAndFromTheRibbon) {
    open();
    select({2});
    window->open_selected_blocks_color_popup(QPoint(300, 200));
    ColorPalettePopup* popup = window->color_popup();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->swatch_count(), 48u);
    ASSERT_NE(popup->action_button(), nullptr);
    EXPECT_EQ(popup->action_button()->text(), QStringLiteral("Same as Team"));
    shoot(popup, "color-block");
    auto steps = undo_steps();
    // Picking a swatch applies it and closes the popup in one undo step.
    QTest::mouseClick(popup->swatch(5), Qt::LeftButton);
    settle();
    EXPECT_EQ(block(2).color, "#3f6f98");
    EXPECT_EQ(undo_steps(), steps + 1);
    EXPECT_EQ(window->color_popup(), nullptr);

    window->open_selected_blocks_color_popup(QPoint(300, 200));
    QTest::mouseClick(window->color_popup()->action_button(), Qt::LeftButton);
    // Block 2 has two teams, so Same as Team gives the value used for several teams rather than
    // either team's colour.
    EXPECT_EQ(block(2).color, "#f2f2f2");  // two teams
    EXPECT_EQ(undo_steps(), steps + 2);

    // The ribbon's Default Color: a setting, saved without an undo step.
    steps = undo_steps();
    // The default-colour popup is owned by the ribbon as its active popup, not by the floating
    // popups.
    window->open_default_color_menu();
    popup = window->color_popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(window->ribbon()->active_ribbon_popup(), popup);
    EXPECT_EQ(popup->swatch(0)->text(), QStringLiteral("✓"));  // the default "#8a6f9f"
    shoot(popup, "color-default");
    // Picking a swatch for the default sets both the colour and the fixed mode.
    QTest::mouseClick(popup->swatch(26), Qt::LeftButton);
    EXPECT_EQ(state().default_block_color, "#b64f4f");
    EXPECT_EQ(state().default_block_color_mode, "fixed");
    window->open_default_color_menu();
    QTest::mouseClick(window->color_popup()->action_button(), Qt::LeftButton);
    EXPECT_EQ(state().default_block_color_mode, "team");
    window->open_default_color_menu();
    // After switching to team mode, the action button carries the ✓ and the swatch chosen before
    // loses its mark.
    EXPECT_TRUE(window->color_popup()->action_button()->text().startsWith(QStringLiteral("✓ ")));
    EXPECT_EQ(window->color_popup()->swatch(26)->text(), QString());
    QTest::keyClick(window->color_popup(), Qt::Key_Escape);
    // Escape closes without a change, and none of the default-colour changes added an undo step.
    EXPECT_EQ(undo_steps(), steps);
}

TEST_F(BlockMenusTest, LinkPopupRefusesOtherSchemesAndKeepsTheText) {
    open();
    select({1, 2});
    window->open_selected_blocks_link_popup(QPoint(300, 200));
    LinkPopup* popup = window->link_popup();
    ASSERT_NE(popup, nullptr);
    // Block 1 has no link and block 2 has one, so the field starts empty.
    EXPECT_EQ(popup->field()->text(), QString());  // the links differ
    popup->field()->setText(QStringLiteral("C:\\Windows\\System32\\calc.exe"));
    shoot(popup, "link");
    const auto steps = undo_steps();
    // Return submits the field; this local path is refused with a single error box, the popup
    // stays open with the text, and no undo step is added.
    QTest::keyClick(popup->field(), Qt::Key_Return);
    settle();
    ASSERT_EQ(boxes_->boxes.size(), 1u);
    EXPECT_EQ(boxes_->boxes[0].kind, QStringLiteral("error"));
    ASSERT_NE(window->link_popup(), nullptr);  // still open, with the text
    EXPECT_EQ(window->link_popup()->field()->text(),
              QStringLiteral("C:\\Windows\\System32\\calc.exe"));
    EXPECT_EQ(undo_steps(), steps);

    popup->field()->setText(QStringLiteral("HTTPS://Tracker.example/T-12"));
    QTest::mouseClick(popup->ok_button(), Qt::LeftButton);
    settle();
    EXPECT_EQ(window->link_popup(), nullptr);
    // The capitalised scheme is accepted and written in lower case, while host and path keep the
    // case as typed.
    EXPECT_EQ(block(1).link, "https://Tracker.example/T-12");
    EXPECT_EQ(block(2).link, "https://Tracker.example/T-12");
    EXPECT_EQ(undo_steps(), steps + 1);

    // The common link fills the field; the clear mark empties it; OK removes the link.
    window->open_selected_blocks_link_popup(QPoint(300, 200));
    popup = window->link_popup();
    EXPECT_EQ(popup->field()->text(), QStringLiteral("https://Tracker.example/T-12"));
    QTest::mouseClick(popup->clear_mark(), Qt::LeftButton);
    EXPECT_TRUE(popup->field()->text().isEmpty());
    QTest::mouseClick(popup->ok_button(), Qt::LeftButton);
    // OK with an empty field clears the link rather than refusing it.
    EXPECT_EQ(block(1).link, "");

    // Opening: only web and mail links reach the desktop.
    opened.clear();
    window->open_rendered_block_link(2);
    // Block 2's link was cleared with block 1's, so opening it reaches no opener.
    EXPECT_TRUE(opened.empty());
    // Each link is paired with whether it should reach the opener: only https and mailto pass, and
    // an https link carrying user info is refused.
    const std::pair<const char*, bool> stored[] = {{"https://a.example/x", true},
                                                   {"mailto:me@a.example", true},
                                                   {"file:///C:/Windows/notepad.exe", false},
                                                   {"C:\\tools\\x.exe", false},
                                                   {"ms-settings:display", false},
                                                   {"https://user@a.example", false}};
    for (const auto& [link, opens] : stored) {
        opened.clear();
        EXPECT_EQ(open_user_requested_url(link,
                                          [&](const QString& url) {
                                              opened.push_back(url);
                                              return true;
                                          }),
                  opens)
            << link;
        // A refused link never calls the opener; an accepted one calls it exactly once.
        EXPECT_EQ(opened.size(), opens ? 1u : 0u) << link;
    }
}

TEST_F(BlockMenusTest, EmptyCellMenuMakesBlocksFromReminders) {
    open();
    // Row 3, Wednesday 14 January (unit 9).
    right_click(cell(3, 9));
    QMenu* menu = window->empty_cell_menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(entries(menu), (std::vector<std::string>{"Team Reminders >", "-", "Isolate 1 line",
                                                       "Hide 1 line", "(Show All Lines)"}));
    QMenu* reminders = menu->actions().at(0)->menu();
    ASSERT_NE(reminders, nullptr);
    EXPECT_EQ(entries(reminders), (std::vector<std::string>{"Weekly sync", "Release notes"}));
    reminders->popup(menu->geometry().topRight());
    shoot(menu, "empty-cell-editor");
    shoot(reminders, "empty-cell-reminders");
    const auto steps = undo_steps();
    reminders->actions().at(1)->trigger();
    const Block& made = state().blocks.back();
    EXPECT_EQ(made.text, "Release notes");
    EXPECT_EQ(made.row, 3);
    // The new block covers Monday 12 to Friday 16 January, the week that holds the clicked day, 14
    // January.
    EXPECT_EQ(std::pair(made.start, made.end), std::pair(d("2026-01-12"), d("2026-01-16")));
    // The made block gets the default team, UI, not the team of any neighbouring block.
    EXPECT_EQ(made.team_tags, std::vector<std::string>{"UI"});
    EXPECT_EQ(view()->selected_blocks(), std::set<std::int64_t>{made.id});
    EXPECT_EQ(undo_steps(), steps + 1);
    menu->close();

    // Used up: only the one that stays is offered now.
    right_click(cell(4, 9));
    EXPECT_EQ(entries(window->empty_cell_menu()->actions().at(0)->menu()),
              std::vector<std::string>{"Weekly sync"});
    window->empty_cell_menu()->close();

    // The default team hidden by the team filter: the message, nothing made.
    window->set_visible_team_tags({"API"});
    // With only API visible, the default team UI would be hidden, so nothing is made and a box
    // titled Default Team Hidden explains why.
    EXPECT_FALSE(window->create_block_from_team_reminder(4, d("2026-01-14"), 0));
    ASSERT_FALSE(boxes_->boxes.empty());
    EXPECT_EQ(boxes_->boxes.back().title, QStringLiteral("Default Team Hidden"));
}

TEST_F(BlockMenusTest, DefaultTeamPopupFromTheRibbon) {
    open();
    const auto steps = undo_steps();
    window->open_default_team_tag_menu();
    TeamTagPopup* popup = window->team_tag_popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(window->ribbon()->active_ribbon_popup(), popup);
    EXPECT_EQ(popup->mark_text("UI"), QStringLiteral("✓"));
    EXPECT_TRUE(popup->mark_text("API").isEmpty());
    shoot(popup, "default-team");
    QTest::mouseClick(popup->team_row("API"), Qt::LeftButton);
    EXPECT_EQ(state().default_team_tags, (std::vector<std::string>{"API", "UI"}));
    QTest::mouseClick(popup->team_row("UI"), Qt::LeftButton);
    EXPECT_EQ(state().default_team_tags, (std::vector<std::string>{"API"}));
    // Unlike the default colour, each change to the default teams is its own undo step.
    EXPECT_EQ(undo_steps(), steps + 2);
}

}  // namespace
