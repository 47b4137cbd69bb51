/*
 * Drives the ribbon of a shown application window with simulated mouse and key input and checks
 * its scrolling and centring, button colors, pressed and hover states, popup handling, filter
 * field and per-edition buttons. Each test builds a window through the ShellFixture, usually shows
 * it at a chosen width with shown(), and may append its own buttons through
 * RibbonTest::add_button. Those buttons run a Counter's command, so a test tells whether a click
 * reached the command by comparing runs with 0 or 1. Colors are compared as packed RGB values,
 * with the style's named colors converted by rgb().
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include <string>
#include <vector>

#include "shell_fixture.h"
#include "ui/app/floating_popups.h"
#include "ui/board/board_grid.h"
#include "ui/ribbon/filter_field.h"
#include "ui/ribbon/ribbon.h"
#include "ui/ribbon/ribbon_style.h"

using namespace vantrelle;
using namespace vantrelle::test;

namespace {

// Converts a named style color through qcolor into the same packed form that shown_color().rgb()
// gives, so the two sides of each color check compare directly.
QRgb rgb(std::string_view color) {
    return qcolor(color).rgb();
}

// A window shown at the given width, with the ribbon measured.
std::unique_ptr<VantrelleApp> shown(std::unique_ptr<VantrelleApp> window, int width) {
    // Only the width matters to the ribbon tests: it decides whether the ribbon content overflows
    // and needs the scroll arrows. The short wait after exposure lets layout finish before any
    // width or visibility is read.
    window->resize(width, 720);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTest::qWait(20);
    return window;
}

// Clicks at the centre so the release lands inside the widget; a release outside a RibbonButton
// runs nothing, as a test below shows.
void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// The command's lambda captures this, so each run is counted into the Counter the test holds, and
// the test reads runs after a click.
struct Counter {
    int runs = 0;
    std::function<void()> command() {
        return [this] { ++runs; };
    }
};

}  // namespace

class RibbonTest : public ShellFixture {
protected:
    // A section of test buttons appended to the ribbon of a shown window.
    RibbonButton* add_button(VantrelleApp& window, const std::string& key, Counter& counter) {
        // Created on the first call and reused afterwards, so every button a test adds goes into
        // one section of the ribbon it was first given.
        if (section_ == nullptr) {
            section_ = window.ribbon()->create_option_section("test_section");
        }
        RibbonButton* button = window.ribbon()->create_ribbon_button(
            section_, key, QStringLiteral("go_end"), counter.command(), RIBBON_BUTTON_WIDTH);
        // Lets the ribbon lay out again so the new button has its final size and place before a
        // test clicks it.
        QTest::qWait(20);
        return button;
    }
    QWidget* section_ = nullptr;
};

TEST_F(RibbonTest, NarrowWindowsScrollTheRibbonAndWideOnesCentreIt) {
    auto window = shown(make_window(), 1000);
    Ribbon* ribbon = window->ribbon();
    const int content = ribbon->content()->width();
    // More than two steps of overflow means the single step checked below cannot already be
    // clamped at the far end.
    ASSERT_GT(content, 1000 + 2 * RIBBON_SCROLL_STEP) << "the Editor ribbon should need scrolling";

    EXPECT_FALSE(ribbon->left_scroll_button()->isVisible());
    EXPECT_TRUE(ribbon->right_scroll_button()->isVisible());
    EXPECT_EQ(ribbon->right_scroll_button()->text(), QStringLiteral("▶"));
    // A narrow window starts scrolled fully left, so only the right arrow shows.
    EXPECT_EQ(ribbon->content()->x(), 0);

    click(ribbon->right_scroll_button());
    EXPECT_EQ(ribbon->content()->x(), -RIBBON_SCROLL_STEP);
    EXPECT_TRUE(ribbon->left_scroll_button()->isVisible());

    // Clicks until the right arrow hides; the cap of 20 stops the loop if it never does, and the
    // checks after it then fail.
    for (int i = 0; i < 20 && ribbon->right_scroll_button()->isVisible(); ++i) {
        click(ribbon->right_scroll_button());
    }
    QTest::qWait(20);
    EXPECT_FALSE(ribbon->right_scroll_button()->isVisible());
    EXPECT_TRUE(ribbon->left_scroll_button()->isVisible());
    // At the far right the content's end meets the bar's right edge.
    EXPECT_EQ(ribbon->content()->x() + content, ribbon->canvas()->width());

    click(ribbon->left_scroll_button());
    EXPECT_TRUE(ribbon->right_scroll_button()->isVisible());

    // With 200 px to spare both arrows hide and the content sits in the middle: for a canvas of
    // 1400 and content of 1200, x is (1400 - 1200) / 2 = 100.
    window->resize(content + 200, 720);
    QTest::qWait(50);
    EXPECT_FALSE(ribbon->left_scroll_button()->isVisible());
    EXPECT_FALSE(ribbon->right_scroll_button()->isVisible());
    EXPECT_EQ(ribbon->content()->x(), (ribbon->canvas()->width() - content) / 2);
    EXPECT_EQ(ribbon->height(), OPTIONS_BAR_HEIGHT);
}

TEST_F(RibbonTest, PressingAndReleasingOutsideAButtonRunsNothing) {
    auto window = shown(make_window(), 1280);
    Counter counter;
    RibbonButton* button = add_button(*window, "test_button", counter);
    // Recorded before the press so the color after an outside release can be checked against it.
    const QColor resting = button->current_button_bg;

    QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(button->shown_color().rgb(), rgb(OPTION_BUTTON_PRESSED_BG));
    // Released at x = -15, left of the button, which cancels the press: the command does not run
    // and the pressed look clears.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-15, button->height() / 2));
    EXPECT_EQ(counter.runs, 0);
    EXPECT_FALSE(button->is_pressed);
    EXPECT_EQ(button->shown_color().rgb(), resting.rgb());

    // A full click afterwards still runs once, so the cancelled press left nothing stuck.
    click(button);
    EXPECT_EQ(counter.runs, 1);
}

TEST_F(RibbonTest, DisabledButtonsIgnoreClicksAndLookGrey) {
    auto window = shown(make_window(), 1280);
    Counter counter;
    RibbonButton* button = add_button(*window, "test_button", counter);
    window->ribbon()->set_ribbon_button_disabled(button, true);
    click(button);
    EXPECT_EQ(counter.runs, 0);
    EXPECT_EQ(button->shown_color().rgb(), rgb(OPTION_DISABLED_BG));
    EXPECT_EQ(button->label()->palette().color(QPalette::WindowText).rgb(),
              rgb(OPTION_DISABLED_LABEL));
    window->ribbon()->set_ribbon_button_disabled(button, false);
    // Once enabled again the button takes the ribbon's current bar color, not a fixed one.
    EXPECT_EQ(button->shown_color().rgb(), window->ribbon()->bar_color().rgb());
    click(button);
    EXPECT_EQ(counter.runs, 1);
}

TEST_F(RibbonTest, SwitchingBoardFamilyRecolorsAllButFilterActiveButtons) {
    auto window = shown(make_window(), 1280);
    Ribbon* ribbon = window->ribbon();
    RibbonButton* visible_team = ribbon->button("visible_team");
    ASSERT_NE(visible_team, nullptr);
    // No team visible on either board family: the button rests in the filter color on both.
    window->lifecycle().apply_view_change([](ProjectState& state) {
        state.active.visible_team_tags.clear();
        state.people_view.visible_team_tags.clear();
        return true;
    });
    ASSERT_EQ(visible_team->shown_color().rgb(), rgb(OPTION_FILTER_ACTIVE_BG));

    // Switching family recolors the bar and every button, except the filter button, which keeps
    // its filter color, and the buttons the People boards disable.
    window->set_board_mode(QStringLiteral("People"));
    EXPECT_EQ(ribbon->palette().color(QPalette::Window).rgb(), rgb(OPTIONS_PEOPLE_BG));
    for (RibbonButton* button : ribbon->buttons()) {
        SCOPED_TRACE(button->label_key);
        if (button == visible_team) {
            EXPECT_EQ(button->shown_color().rgb(), rgb(OPTION_FILTER_ACTIVE_BG));
        } else if (button->label_key == "default_team") {
            EXPECT_TRUE(button->is_disabled);
            EXPECT_EQ(button->shown_color().rgb(), rgb(OPTION_DISABLED_BG));
        } else if (button->label_key == "save") {
            EXPECT_TRUE(button->is_disabled);  // auto-save is on
        } else {
            EXPECT_EQ(button->shown_color().rgb(), rgb(OPTIONS_PEOPLE_BG));
        }
    }
    EXPECT_EQ(window->board_mode_dropdown()->currentText(), window->t("per_people"));

    // The time summary counts as the People family for the ribbon color, but it hides the board's
    // action column.
    window->set_board_mode(window->t("time_summary"));
    EXPECT_FALSE(window->board_grid()->is_action_column_visible());
    EXPECT_EQ(ribbon->palette().color(QPalette::Window).rgb(), rgb(OPTIONS_PEOPLE_BG));

    // Back on Topics the action column returns and default_team is enabled again.
    window->set_board_mode(QStringLiteral("Topics"));
    EXPECT_TRUE(window->board_grid()->is_action_column_visible());
    EXPECT_FALSE(ribbon->button("default_team")->is_disabled);
    EXPECT_EQ(ribbon->button("open")->shown_color().rgb(), rgb(OPTIONS_TOPIC_BG));
    EXPECT_EQ(visible_team->shown_color().rgb(), rgb(OPTION_FILTER_ACTIVE_BG));
}

TEST_F(RibbonTest, AMenuButtonStaysPressedAndASecondClickClosesItsPopup) {
    auto window = shown(make_window(), 1280);
    Counter first_runs;
    Counter other_runs;
    RibbonButton* first = add_button(*window, "first", first_runs);
    RibbonButton* other = add_button(*window, "other", other_runs);
    Ribbon* ribbon = window->ribbon();

    // A QPointer becomes null once the widget is destroyed, so isNull after the wait shows the
    // popup was deleted, not just hidden.
    QPointer<QWidget> popup = new QWidget(window.get(), Qt::Tool);
    // Registering a popup with its button marks that button pressed while the popup is open.
    ribbon->register_ribbon_popup(popup, first);
    EXPECT_TRUE(first->is_pressed);
    // A second click on the owning button only closes its popup: the command does not run and the
    // pressed state clears.
    click(first);
    QTest::qWait(10);
    EXPECT_TRUE(popup.isNull());
    EXPECT_EQ(first_runs.runs, 0);
    EXPECT_FALSE(first->is_pressed);

    // While a menu is open, another button closes it and runs.
    popup = new QWidget(window.get(), Qt::Tool);
    ribbon->register_ribbon_popup(popup, first);
    // A click on another button both closes the open popup and runs that button's command.
    click(other);
    QTest::qWait(10);
    EXPECT_TRUE(popup.isNull());
    EXPECT_EQ(other_runs.runs, 1);
    EXPECT_FALSE(first->is_pressed);
}

TEST_F(RibbonTest, AClickThatClosesAFloatingPopupRunsNothingForASecond) {
    auto window = shown(make_window(), 1280);
    Counter counter;
    RibbonButton* button = add_button(*window, "test_button", counter);
    FloatingPopups* popups = window->floating_popups();

    QPointer<QWidget> popup = new QWidget(window.get(), Qt::Tool);
    popups->register_floating_popup(popup);
    // The click that closes a floating popup runs nothing, and for a while after it the ribbon
    // ignores clicks too.
    click(button);
    QTest::qWait(10);
    EXPECT_TRUE(popup.isNull());
    EXPECT_EQ(counter.runs, 0);
    click(button);
    EXPECT_EQ(counter.runs, 0) << "the ribbon ignores clicks right after a pop-up closed";

    // Moving the end of the suppression to now ends it without a real wait.
    popups->suppress_ribbon_until = FloatingPopups::Clock::now();  // the second has passed
    click(button);
    EXPECT_EQ(counter.runs, 1);
}

TEST_F(RibbonTest, PopupsArePlacedUnderTheirButtonInsideTheScreen) {
    auto window = shown(make_window(), 1280);
    Ribbon* ribbon = window->ribbon();
    RibbonButton* button = ribbon->button("open");
    QWidget popup(nullptr, Qt::Tool);
    popup.resize(120, 80);
    // The popup's top meets the ribbon's bottom edge in global coordinates, and it is centred
    // under the button unless that would cross the screen's left edge: a button centred at global
    // x 40 gives 40 - 60 = -20, which clamps to the screen's left.
    ribbon->position_popup_below_ribbon(&popup, button);
    const QPoint centre = button->mapToGlobal(QPoint(button->width() / 2, 0));
    const QRect screen = window->screen()->availableGeometry();
    EXPECT_EQ(popup.y(), ribbon->mapToGlobal(QPoint(0, ribbon->height())).y());
    EXPECT_EQ(popup.x(), std::max(screen.left(), centre.x() - 60));
}

TEST_F(RibbonTest, TheFilterFieldColorsAndKeepsOneTextPerBoardFamily) {
    auto window = shown(make_window(), 1280);
    FilterField* field = window->filter_field();
    EXPECT_EQ(field->placeholderText(), window->t("filter"));
    // An empty field has nothing to clear, so its clear button is disabled.
    EXPECT_FALSE(field->clear_button()->isEnabled());

    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("art"));
    EXPECT_EQ(window->state().active.filter_text, "art");
    EXPECT_TRUE(field->clear_button()->isEnabled());
    // A non-empty filter changes the field's style sheet color.
    EXPECT_TRUE(field->styleSheet().contains(QStringLiteral("#7a6038")));

    // Each board family keeps its own filter text: People starts empty, and Topics gets back "art"
    // on return.
    window->set_board_mode(QStringLiteral("People"));
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(window->state().active.filter_text.empty());
    window->set_board_mode(QStringLiteral("Topics"));
    EXPECT_EQ(field->text(), QStringLiteral("art"));

    // Clearing empties the state's filter text as well as the field and restores the empty-field
    // color.
    click(field->clear_button());
    EXPECT_TRUE(window->state().active.filter_text.empty());
    EXPECT_FALSE(field->clear_button()->isEnabled());
    EXPECT_TRUE(field->styleSheet().contains(QStringLiteral("#2f2f2f")));
}

TEST_F(RibbonTest, TheEditionsShowTheirOwnButtons) {
    struct Case {
        EditionKind edition;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {EditionKind::Editor,
         {"new", "open", "save", "save_as", "external_files_button", "range", "default_team",
          "default_color", "team_reminders", "setup", "next_warning", "clear_empty_lines",
          "clear_all"},
         {"get_editor"}},
        {EditionKind::Reader,
         {"open", "get_editor", "language", "info", "go_begin", "visible_team", "show_all"},
         {"new", "save", "save_as", "external_files_button", "range", "default_team", "setup",
          "next_warning", "clear_all"}},
    };
    for (const Case& c : cases) {
        // The button checks need no shown window; only the get_editor click below uses a shown
        // Reader window.
        auto window = make_window(c.edition);
        for (const std::string& key : c.present) {
            EXPECT_NE(window->ribbon()->button(key), nullptr) << key;
        }
        for (const std::string& key : c.absent) {
            EXPECT_EQ(window->ribbon()->button(key), nullptr) << key;
        }
        EXPECT_EQ(window->auto_save_checkbox() != nullptr, c.edition == EditionKind::Editor);
    }
    auto reader = shown(make_window(EditionKind::Reader), 1280);
    RibbonButton* get_editor = reader->ribbon()->button("get_editor");
    // The get_editor button is wider than the standard button by 18 px.
    EXPECT_EQ(get_editor->width(), RIBBON_BUTTON_WIDTH + 18);
    click(get_editor);
    // Clicking get_editor opens exactly one message box, titled with the translated get_editor
    // text.
    ASSERT_EQ(boxes(*reader).boxes.size(), 1U);
    EXPECT_EQ(boxes(*reader).boxes[0].title, reader->t("get_editor"));
}

TEST_F(RibbonTest, TabOnARibbonControlSwitchesTheBoard) {
    auto window = shown(make_window(), 1280);
    window->board_mode_dropdown()->setFocus();
    // Tab on the board dropdown and on the filter field switches the board family instead of only
    // moving focus: Topics to People, then back.
    QTest::keyClick(window->board_mode_dropdown(), Qt::Key_Tab);
    EXPECT_EQ(window->state().board_mode, BoardMode::People);
    QTest::keyClick(window->filter_field(), Qt::Key_Tab);
    EXPECT_EQ(window->state().board_mode, BoardMode::Topics);
}

TEST_F(RibbonTest, HoverFollowsThePointerAndFadesAfterItLeaves) {
    auto window = shown(make_window(), 1280);
    // Buttons at the left end, where the pointer can reach them.
    RibbonButton* first = window->ribbon()->button("new");
    RibbonButton* second = window->ribbon()->button("open");
    const QColor hover = qcolor(OPTION_BUTTON_HOVER_BG);
    // Moves through the window system, which is what produces enter and leave events.
    QWindow* handle = window->windowHandle();
    const auto move_to = [&](QWidget* widget, QPoint point) {
        QTest::mouseMove(handle, widget->mapTo(window.get(), point));
        QTest::qWait(10);
    };

    move_to(first, first->rect().center());
    EXPECT_TRUE(first->is_hovered);
    EXPECT_EQ(first->shown_color().rgb(), hover.rgb());

    // Entering another button takes the hover away from the first at once.
    move_to(second, second->rect().center());
    EXPECT_FALSE(first->is_hovered);
    EXPECT_EQ(first->shown_color().rgb(), first->current_button_bg.rgb());
    EXPECT_TRUE(second->is_hovered);

    // Leaving for the board: the hover goes after its short delay.
    QWidget* board = window->centralWidget();
    move_to(board, QPoint(board->width() / 2, board->height() - 20));
    // Waits for both leave delays, the button's and the bar's, plus a 30 ms margin before checking
    // that the hover is gone.
    QTest::qWait(RIBBON_BUTTON_LEAVE_DELAY_MS + OPTIONS_BAR_LEAVE_DELAY_MS + 30);
    EXPECT_FALSE(second->is_hovered);
    EXPECT_EQ(second->shown_color().rgb(), second->current_button_bg.rgb());

    // A disabled button takes no hover.
    window->ribbon()->set_ribbon_button_disabled(first, true);
    move_to(first, first->rect().center());
    EXPECT_FALSE(first->is_hovered);
    EXPECT_EQ(first->shown_color().rgb(), rgb(OPTION_DISABLED_BG));
}
