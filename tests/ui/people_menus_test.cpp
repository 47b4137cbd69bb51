// The block menu and the empty-cell menu on the People board, opened by a right click on the
// board canvas: the People entries (assign to, absences, unclone), the reminders of the line's
// team and the line entries. Screenshots go to $VANTRELLE_SHOTS_DIR when it is set.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTest>

#include "board/people/people_board_layout.h"
#include "core/people/people_lines.h"
#include "shell_fixture.h"
#include "test_support.h"
#include "ui/board/board_grid.h"
#include "ui/boards/people/people_board_view.h"

using namespace vantrelle;
using namespace vantrelle::test;

namespace {

// Parses an ISO date such as "2026-03-11"; a malformed string gives an invalid QDate, which would
// make the date lookups in at() and the date comparisons fail.
QDate d(const char* iso) {
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// Team UI: Ann (block 1 in the week of 2 March, an absence 17..21 March), Bob; team API: Dora.
// Block 2 is one piece of work for both teams: on Bob's line for UI and on Dora's for API. Team UI
// has two reminders, one that stays and one used up by its first use.
class PeopleMenusTest : public ShellFixture {
protected:
    // Writes the project, loads it, shows the window and then redraws the grid, so that the layout
    // read by at() and body_of() matches what is on screen. The Editor edition is the default;
    // only the Reader test passes another kind.
    void open(EditionKind kind = EditionKind::Editor) {
        // Dev and line indices count from zero within a team: UI dev 0 is Ann and dev 1 is Bob;
        // API dev 0 is Dora. Block 6 carries not_available, so it is Ann's absence rather than
        // work; block 2 also carries a link, which the unclone test expects to be copied.
        const std::string text = R"({
          "begin_date": "2026-03-02", "end_date": "2026-04-30", "row_count": 3,
          "board_mode": "People",
          "rows": [{"topic": "Login"}, {"topic": "Shared"}, {"topic": "Away"}],
          "team_tags": ["UI", "API"], "people_visible_team_tags": ["UI", "API"],
          "team_colors": {"UI": "#b64f4f", "API": "#4f7fa8"},
          "devs_list": {"UI": [{"last_name": "Andersen", "first_name": "Ann"},
                               {"last_name": "Brooks", "first_name": "Bob"}],
                        "API": [{"last_name": "Diaz", "first_name": "Dora"}]},
          "team_reminders": {"UI": [{"text": "Weekly sync", "stay": true},
                                    {"text": "Release notes", "stay": false}]},
          "blocks": [
            {"id": 1, "row": 0, "start": "2026-03-02", "end": "2026-03-04", "text": "Login page",
             "team_tags": ["UI"], "people_assignments": {"UI": {"dev_index": 0, "line_index": 0}}},
            {"id": 2, "row": 1, "start": "2026-03-09", "end": "2026-03-11", "text": "Shared",
             "team_tags": ["UI", "API"], "link": "https://intranet.example/shared",
             "people_assignments": {"UI": {"dev_index": 1, "line_index": 0},
                                    "API": {"dev_index": 0, "line_index": 0}}},
            {"id": 6, "row": 2, "start": "2026-03-17", "end": "2026-03-20", "team_tags": ["UI"],
             "not_available": true,
             "people_assignments": {"UI": {"dev_index": 0, "line_index": 0}}}],
          "next_block_id": 20
        })";
        // The file name is fixed, so the last test can load the same project a second time by
        // path.
        const QString file = path(QStringLiteral("people.json"));
        // An ASSERT inside this void helper returns only from open(), so the calling test goes on
        // with whatever state it has; the failure is still recorded.
        ASSERT_TRUE(write_file(file, QByteArray::fromStdString(text)));
        window = make_window(kind);
        ASSERT_TRUE(window->load_project_from_path(file, true, false));
        window->resize(1280, 720);
        window->show();
        // Lets the show and resize events run before the scroll bars are reset, so the reset is
        // not undone by a later layout pass.
        QTest::qWait(150);
        // Both scroll offsets start at zero, so the widget points computed from layout coordinates
        // fall inside the visible canvas.
        window->board_grid()->horizontal_scroll_bar()->setValue(0);
        window->board_grid()->vertical_scroll_bar()->setValue(0);
        view()->draw_roadmap_grid();
        QApplication::processEvents();
    }

    PeopleBoardView* view() { return window->people_view(); }
    QWidget* board() { return window->board_grid()->canvas(BoardGrid::BOARD); }
    const ProjectState& state() const { return window->state(); }
    // The undo stack's depth; tests read it before and after a menu action to check that the
    // action added exactly one step, or none.
    std::size_t undo_steps() const { return window->lifecycle().undo_stack().size(); }
    // Linear search by id. On a miss it records a non-fatal failure and returns a static default
    // Block, so the caller can still read fields. The reference points into state().blocks, so it
    // is read right after the lookup.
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
    // Hidden lines are absent from the layout's lines, so "shown" here means present in the
    // current layout.
    bool line_shown(const PeopleRowKey& key) {
        const auto& lines = view()->layout().lines;
        return std::any_of(lines.begin(), lines.end(),
                           [&](const PeopleLine& line) { return line.row.key == key; });
    }
    // The widget point of a date on a People line.
    QPoint at(const PeopleRowKey& key, const QDate& date) {
        // The x is the middle of the date's column: with unit 7 and a column width of 40, 7 * 40 +
        // 40 / 2 = 300 board pixels, minus the horizontal scroll. The date must lie in the
        // timeline, since the optional unit index is dereferenced without a check.
        for (const PeopleLine& line : view()->layout().lines) {
            if (line.row.key == key) {
                const int unit = *view()->timeline().get_unit_index_of_date(date);
                const int width = view()->layout().frame.column_width;
                return {unit * width + width / 2 - view()->scroll_x(),
                        (line.y1 + line.y2) / 2 - view()->scroll_y()};
            }
        }
        // Returns (0, 0) after the failure, so the click that follows lands in the top-left corner
        // instead of crashing.
        ADD_FAILURE() << "line not shown";
        return {};
    }
    // The middle of the block's drawing for team.
    QPoint body_of(std::int64_t id, const std::string& team) {
        // A block cloned onto two teams has one rendered record per team, so the team chooses
        // which of its drawings is clicked.
        for (const PeopleRenderedBlock& record : view()->layout().blocks) {
            if (record.block_id == id && record.team_tag == team) {
                return QPoint((record.x_start + record.x_end) / 2 - view()->scroll_x(),
                              (record.y_start + record.y_end) / 2 - view()->scroll_y());
            }
        }
        ADD_FAILURE() << "block " << id << " is not drawn for " << team;
        return {};
    }
    void right_click(QPoint point) {
        QTest::mouseClick(board(), Qt::RightButton, Qt::NoModifier, point);
        // The right click opens the menu synchronously; processing events afterwards lets the menu
        // finish showing and the selection update before the test reads them.
        QApplication::processEvents();
    }

    // The entries as shown: "-" for separators, "(x)" around greyed ones, "x >" for cascades.
    static std::vector<std::string> entries(QMenu* menu) {
        // The cascade mark is added before the brackets, so a greyed cascade would read "(x >)".
        // Separators are never bracketed.
        std::vector<std::string> out;
        for (QAction* action : menu->actions()) {
            std::string text = action->isSeparator() ? "-" : action->text().toStdString();
            if (action->menu() != nullptr) {
                text += " >";
            }
            if (!action->isSeparator() && !action->isEnabled()) {
                text = "(" + text + ")";
            }
            out.push_back(text);
        }
        return out;
    }
    static QAction* entry(QMenu* menu, const QString& text) {
        for (QAction* action : menu->actions()) {
            // The trimmed match reaches the "Assign to" entries padded with four spaces. A checked
            // entry keeps its "✓" after trimming, so it is found only by its full text.
            if (action->text() == text || action->text().trimmed() == text) {
                return action;
            }
        }
        ADD_FAILURE() << "no entry " << text.toStdString();
        return nullptr;
    }
    static QMenu* submenu(QMenu* menu, const QString& text) {
        QAction* action = entry(menu, text);
        // Null when the entry is missing or is not a cascade.
        return action != nullptr ? action->menu() : nullptr;
    }
    // A cascade's menu opened beside its parent, so a screenshot shows it as the user does.
    static QMenu* open_cascade(QMenu* menu, const QString& text) {
        QAction* action = entry(menu, text);
        if (action == nullptr || action->menu() == nullptr) {
            ADD_FAILURE() << "no cascade " << text.toStdString();
            return nullptr;
        }
        // Placed at the parent menu's top-right corner, the way a cascade appears when hovered.
        action->menu()->popup(menu->geometry().topRight());
        QApplication::processEvents();
        return action->menu();
    }
    void shoot(QWidget* widget, const char* name) {
        // Unset or empty, the variable turns every shot into a no-op, so the tests run the same
        // without it.
        const QByteArray dir = qgetenv("VANTRELLE_SHOTS_DIR");
        if (dir.isEmpty() || widget == nullptr) {
            return;
        }
        // Creates the directory and any missing parents; each image is saved as
        // people-menus-<name>.png.
        QDir().mkpath(QString::fromLocal8Bit(dir));
        widget->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/people-menus-") +
                            QString::fromLatin1(name) + QStringLiteral(".png"));
    }

    // Owned by the fixture. The unclone test resets it between cases, so that each open() builds a
    // fresh window.
    std::unique_ptr<VantrelleApp> window;
};

}  // namespace

TEST_F(PeopleMenusTest, ABlocksMenuHasThePeopleEntriesAndAssignsInOneUndoStep) {
    open();
    right_click(body_of(1, "UI"));
    QMenu* menu = window->block_menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    // The right click also selects the block under the cursor, so the menu's actions apply to
    // block 1 alone.
    EXPECT_EQ(view()->selected_blocks(), std::set<std::int64_t>{1});
    // Find is still to come: greyed.
    EXPECT_EQ(entries(menu), (std::vector<std::string>{
                                 "Team", "Assign to >", "-", "Set Color", "Set as Not Available",
                                 "(Find in Topics)", "-", "Set Dependence to ...", "Add Link", "-",
                                 "Isolate 1 line", "Hide 1 line", "(Show All Lines)"}));
    QMenu* assign = open_cascade(menu, QStringLiteral("Assign to"));
    ASSERT_NE(assign, nullptr);
    // Ann is away 17..20 March, but block 1 is not on those days: every dev may take it.
    EXPECT_EQ(entries(assign), (std::vector<std::string>{"    None", "-", "✓  UI : Andersen Ann",
                                                         "    UI : Brooks Bob"}));
    shoot(menu, "block");
    shoot(assign, "assign-to");

    // Counted just before the trigger, so the check below counts only the assignment.
    const std::size_t steps = undo_steps();
    entry(assign, QStringLiteral("UI : Brooks Bob"))->trigger();
    menu->close();
    EXPECT_EQ(get_block_people_assignment(block(1), "UI"), (PeopleAssignment{"UI", 1, 0}));
    EXPECT_EQ(undo_steps(), steps + 1);
    // The block is drawn on Bob's line now.
    const QPoint on_bob = body_of(1, "UI");
    // 3 March falls inside block 1 (2..4 March), so the line centre at that day has the same y as
    // the block's body if it now sits on Bob's line.
    EXPECT_EQ(on_bob.y(), at({"UI", 1, 0}, d("2026-03-03")).y());
    // One undo brings Ann back, which shows that the reassignment was a single step.
    ASSERT_TRUE(window->lifecycle().undo_last_action(false));
    EXPECT_EQ(get_block_people_assignment(block(1), "UI"), (PeopleAssignment{"UI", 0, 0}));

    // "None" sends it to the team's unassigned lines.
    right_click(body_of(1, "UI"));
    entry(submenu(window->block_menu(), QStringLiteral("Assign to")), QStringLiteral("None"))
        ->trigger();
    window->block_menu()->close();
    EXPECT_EQ(get_block_people_assignment(block(1), "UI"),
              (PeopleAssignment{"UI", std::nullopt, 0}));
}

TEST_F(PeopleMenusTest, AnAbsentDevIsGreyedAndTheAbsenceHasItsOwnEntries) {
    open();
    // Block 1 moved onto Ann's absence, on Bob's line: Ann is greyed and does nothing.
    window->lifecycle().apply_operation([](ProjectState& s) {
        for (Block& b : s.blocks) {
            if (b.id == 1) {
                b.start = d("2026-03-18");
                b.end = d("2026-03-19");
                b.people_assignments["UI"] = PeopleAssignment{"UI", 1, 0};
            }
        }
        return EditResult::applied();
    });
    // Redrawn so that body_of() finds block 1 at its new dates.
    view()->draw_roadmap_grid();
    right_click(body_of(1, "UI"));
    QMenu* assign = submenu(window->block_menu(), QStringLiteral("Assign to"));
    ASSERT_NE(assign, nullptr);
    EXPECT_EQ(entries(assign), (std::vector<std::string>{"    None", "-", "(    UI : Andersen Ann)",
                                                         "✓  UI : Brooks Bob"}));
    const std::size_t steps = undo_steps();
    // Ann's entry is greyed, so the assignment stays with Bob and the undo stack does not grow.
    entry(assign, QStringLiteral("UI : Andersen Ann"))->trigger();
    EXPECT_EQ(get_block_people_assignment(block(1), "UI"), (PeopleAssignment{"UI", 1, 0}));
    EXPECT_EQ(undo_steps(), steps);
    window->block_menu()->close();

    // The absence itself: no color of its own, and the availability cascade.
    right_click(body_of(6, "UI"));
    QMenu* menu = window->block_menu();
    ASSERT_NE(menu, nullptr);
    const auto shown = entries(menu);
    // The absence cannot take a colour, and it does not offer to become an absence again.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "(Set Color)"), shown.end());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "Set as Not Available"), shown.end());
    QMenu* adjust = open_cascade(menu, QStringLiteral("Adjust Availability"));
    ASSERT_NE(adjust, nullptr);
    EXPECT_EQ(entries(adjust),
              (std::vector<std::string>{"Extend to Begin", "Extend to End", "Set as available"}));
    shoot(menu, "absence");
    shoot(adjust, "availability");
    // The absence's end moves to the project's end_date, 2026-04-30. The count is steps + 1
    // because the greyed trigger above added nothing.
    entry(adjust, QStringLiteral("Extend to End"))->trigger();
    menu->close();
    EXPECT_EQ(block(6).end, d("2026-04-30"));
    EXPECT_EQ(undo_steps(), steps + 1);

    // A fresh right click reopens the menu after the extension, for the second availability
    // action.
    right_click(body_of(6, "UI"));
    entry(submenu(window->block_menu(), QStringLiteral("Adjust Availability")),
          QStringLiteral("Set as available"))
        ->trigger();
    window->block_menu()->close();
    EXPECT_FALSE(block(6).not_available);
    // Each availability action is its own undo step: steps + 2 after two actions.
    EXPECT_EQ(undo_steps(), steps + 2);
}

TEST_F(PeopleMenusTest, SetNotAvailableMakesTheBlockAnAbsence) {
    open();
    right_click(body_of(1, "UI"));
    const std::size_t steps = undo_steps();
    // Block 1 becomes an absence in one undo step.
    entry(window->block_menu(), QStringLiteral("Set as Not Available"))->trigger();
    window->block_menu()->close();
    EXPECT_TRUE(block(1).not_available);
    EXPECT_EQ(undo_steps(), steps + 1);
    // Unassigned work has no dev to be away: the entry is not offered.
    right_click(body_of(1, "UI"));
    // Sending the now-absent block to the unassigned line removes the dev it belonged to.
    entry(submenu(window->block_menu(), QStringLiteral("Assign to")), QStringLiteral("None"))
        ->trigger();
    window->block_menu()->close();
    right_click(body_of(1, "UI"));
    const auto shown = entries(window->block_menu());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "Set as Not Available"), shown.end());
    window->block_menu()->close();
}

// Unclone splits off the team of the drawing that was right-clicked.
TEST_F(PeopleMenusTest, UncloneSplitsOffTheTeamOfTheDrawingClicked) {
    struct Case {
        const char* clicked;  // the team of the drawing
        const char* kept;
        PeopleAssignment split_line;
    };
    // Clicking the API drawing splits API off onto Dora's line (dev 0); clicking the UI drawing
    // splits UI off onto Bob's line (dev 1), as in the project's assignments.
    const Case cases[] = {
        {"API", "UI", PeopleAssignment{"API", 0, 0}},
        {"UI", "API", PeopleAssignment{"UI", 1, 0}},
    };
    for (const Case& c : cases) {
        open();
        // Each case starts from the loaded project, in which block 2 is still shared by both
        // teams.
        right_click(body_of(2, c.clicked));
        QMenu* menu = window->block_menu();
        ASSERT_NE(menu, nullptr) << c.clicked;
        if (std::string(c.clicked) == "API") {
            shoot(menu, "clone");
        }
        const std::size_t steps = undo_steps();
        // Unclone keeps the block's id for the team that was not clicked and makes a new block for
        // the clicked team.
        entry(menu, QStringLiteral("Unclone"))->trigger();
        menu->close();
        EXPECT_EQ(block(2).team_tags, std::vector<std::string>{c.kept}) << c.clicked;
        // The split block is appended, so it is the last block in the state.
        const Block& split = state().blocks.back();
        EXPECT_NE(split.id, 2) << c.clicked;
        EXPECT_EQ(split.team_tags, std::vector<std::string>{c.clicked}) << c.clicked;
        EXPECT_EQ(get_block_people_assignment(split, c.clicked), c.split_line) << c.clicked;
        // The split keeps the original's dates and link, so only its team and line differ from
        // block 2.
        EXPECT_EQ(std::pair(split.start, split.end), std::pair(block(2).start, block(2).end));
        EXPECT_EQ(split.link, block(2).link) << c.clicked;
        EXPECT_EQ(view()->selected_blocks(), std::set<std::int64_t>{split.id}) << c.clicked;
        EXPECT_EQ(undo_steps(), steps + 1) << c.clicked;
        // Drops the window, so the next open() builds a new one on the rewritten file.
        window.reset();
    }
}

TEST_F(PeopleMenusTest, AnEmptyCellOffersTheLinesTeamsRemindersAndLineEntries) {
    open();
    // Ann's line, Wednesday 11 March: Ann is free that week.
    right_click(at({"UI", 0, 0}, d("2026-03-11")));
    QMenu* menu = window->empty_cell_menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(entries(menu), (std::vector<std::string>{"Team Reminders >", "-", "Isolate 1 line",
                                                       "Hide 1 line", "(Show All Lines)"}));
    QMenu* reminders = open_cascade(menu, QStringLiteral("Team Reminders"));
    ASSERT_NE(reminders, nullptr);
    EXPECT_EQ(entries(reminders), (std::vector<std::string>{"Weekly sync", "Release notes"}));
    shoot(menu, "empty-cell");
    shoot(reminders, "reminders");
    const std::size_t steps = undo_steps();
    // "Release notes" has stay false, so using it once removes it from the list shown below.
    entry(reminders, QStringLiteral("Release notes"))->trigger();
    menu->close();
    const Block& made = state().blocks.back();
    EXPECT_EQ(made.text, "Release notes");
    // With the whole week free, the reminder block covers Monday 9 to Friday 13 March on Ann's
    // line.
    EXPECT_EQ(std::pair(made.start, made.end), std::pair(d("2026-03-09"), d("2026-03-13")));
    EXPECT_EQ(made.team_tags, std::vector<std::string>{"UI"});
    EXPECT_EQ(get_block_people_assignment(made, "UI"), (PeopleAssignment{"UI", 0, 0}));
    EXPECT_EQ(view()->selected_blocks(), std::set<std::int64_t>{made.id});
    EXPECT_EQ(undo_steps(), steps + 1);
    QApplication::processEvents();
    shoot(window.get(), "board-after-reminder");

    // Bob's line on Friday: block 2 holds Monday to Wednesday, so Thursday and Friday; the used
    // reminder is gone from the list.
    right_click(at({"UI", 1, 0}, d("2026-03-13")));
    reminders = submenu(window->empty_cell_menu(), QStringLiteral("Team Reminders"));
    ASSERT_NE(reminders, nullptr);
    EXPECT_EQ(entries(reminders), std::vector<std::string>{"Weekly sync"});
    // The one remaining entry is "Weekly sync". Being a stay reminder, it is still offered after
    // use.
    reminders->actions().at(0)->trigger();
    window->empty_cell_menu()->close();
    // The new block starts after block 2 ends: 12..13 March, not the whole week.
    EXPECT_EQ(std::pair(state().blocks.back().start, state().blocks.back().end),
              std::pair(d("2026-03-12"), d("2026-03-13")));

    // A day Ann is away: nothing is made.
    const std::size_t before = state().blocks.size();
    // 18 March falls inside Ann's absence (block 6), so the call returns false and no block is
    // added.
    EXPECT_FALSE(window->create_people_block_from_team_reminder({"UI", 0, 0}, d("2026-03-18"), 0));
    EXPECT_EQ(state().blocks.size(), before);

    // A team without reminders: the line entries alone. Hiding takes the line away; show all
    // brings it back.
    right_click(at({"API", 0, 0}, d("2026-03-25")));
    menu = window->empty_cell_menu();
    EXPECT_EQ(entries(menu),
              (std::vector<std::string>{"Isolate 1 line", "Hide 1 line", "(Show All Lines)"}));
    entry(menu, QStringLiteral("Hide 1 line"))->trigger();
    menu->close();
    // Hiding the API line leaves the UI lines in the layout.
    EXPECT_FALSE(line_shown({"API", 0, 0}));
    EXPECT_TRUE(line_shown({"UI", 0, 0}));
    // The API line is gone, so the menu is opened on a UI line to reach "Show All Lines".
    right_click(at({"UI", 0, 0}, d("2026-03-25")));
    menu = window->empty_cell_menu();
    entry(menu, QStringLiteral("Show All Lines"))->trigger();
    menu->close();
    EXPECT_TRUE(line_shown({"API", 0, 0}));

    // Isolating one line leaves only it (and nothing to undo: the keys are not in the project).
    const std::size_t steps_now = undo_steps();
    right_click(at({"UI", 1, 0}, d("2026-03-25")));
    // Isolating Bob's line changes only which lines are shown, so the undo count is unchanged.
    entry(window->empty_cell_menu(), QStringLiteral("Isolate 1 line"))->trigger();
    window->empty_cell_menu()->close();
    EXPECT_TRUE(line_shown({"UI", 1, 0}));
    EXPECT_FALSE(line_shown({"UI", 0, 0}));
    EXPECT_EQ(undo_steps(), steps_now);
    // Called directly rather than through a menu, so the test ends with every line shown again.
    window->show_all_lines();
    EXPECT_TRUE(line_shown({"UI", 0, 0}));
}

TEST_F(PeopleMenusTest, TheReaderShowsViewingEntriesOnly) {
    // Reader edition, to check that the editing entries are absent from both menus.
    open(EditionKind::Reader);
    right_click(body_of(1, "UI"));
    QMenu* menu = window->block_menu();
    ASSERT_NE(menu, nullptr);
    // Only the find and line entries remain; the People entries and the link and colour entries
    // are absent.
    EXPECT_EQ(entries(menu), (std::vector<std::string>{"(Find in Topics)", "-", "Isolate 1 line",
                                                       "Hide 1 line", "(Show All Lines)"}));
    shoot(menu, "reader-block");
    menu->close();
    // Ann's free Wednesday again: in the Reader edition, even team UI's reminders are absent from
    // the empty-cell menu.
    right_click(at({"UI", 0, 0}, d("2026-03-11")));
    ASSERT_NE(window->empty_cell_menu(), nullptr);
    EXPECT_EQ(entries(window->empty_cell_menu()),
              (std::vector<std::string>{"Isolate 1 line", "Hide 1 line", "(Show All Lines)"}));
    window->empty_cell_menu()->close();
}

// The line keys name lines of the project shown: another project starts with every line shown.
TEST_F(PeopleMenusTest, AnotherProjectStartsWithEveryPeopleLineShown) {
    open();
    // Isolating Bob's line hides Ann's, which the ASSERT below confirms before the reload.
    right_click(at({"UI", 1, 0}, d("2026-03-25")));
    entry(window->empty_cell_menu(), QStringLiteral("Isolate 1 line"))->trigger();
    window->empty_cell_menu()->close();
    ASSERT_FALSE(line_shown({"UI", 0, 0}));
    // Reloading the same file counts as another project: the hidden-line keys from before do not
    // carry over.
    ASSERT_TRUE(window->load_project_from_path(path(QStringLiteral("people.json")), true, false));
    view()->draw_roadmap_grid();
    EXPECT_TRUE(line_shown({"UI", 0, 0}));
    EXPECT_TRUE(line_shown({"API", 0, 0}));
}
