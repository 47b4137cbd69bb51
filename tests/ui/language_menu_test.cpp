// The language menu under the ribbon's language button, the painted flags and the switch of
// the interface language in the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QFontInfo>
#include <QTest>

#include <string>
#include <vector>

#include "core/localization/language_choices.h"
#include "core/localization/localization_manager.h"
#include "shell_fixture.h"
#include "test_support.h"
#include "ui/language/language_controller.h"
#include "ui/language/language_flags.h"
#include "ui/language/language_fonts.h"
#include "ui/language/language_menu.h"
#include "ui/ribbon/ribbon.h"
#include "ui/ribbon/ribbon_style.h"

using namespace vantrelle;
using namespace vantrelle::test;

namespace {

// Packs a color string into the QRgb form that QImage::pixel and QColor::rgb() return, so pixel
// checks compare plain integers whatever the color's spec.
QRgb rgb(std::string_view color) {
    return qcolor(color).rgb();
}

// Left-clicks the middle of the widget's own rect, in widget coordinates and with no modifiers;
// the tests use it on the ribbon button and on menu rows alike.
void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

}  // namespace

// Helpers to show a window, reach the ribbon's language button, open its menu and find a row by
// its language key.
class LanguageMenuTest : public ShellFixture {
protected:
    // Sizes the window to 1280 × 720 and waits until it is exposed, so clicks land and the global
    // positions of the menu and ribbon are real; a failed wait is recorded but the window is still
    // returned.
    std::unique_ptr<VantrelleApp> shown(EditionKind kind = EditionKind::Editor,
                                        const QString& project = {}) {
        auto window = make_window(kind, project);
        window->resize(1280, 720);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
    static RibbonButton* language_button(VantrelleApp& window) {
        return window.ribbon()->button("language");
    }
    // Clicks the button and returns whatever menu the controller holds afterwards, which is null
    // when the click opened nothing; the tests check it before use.
    static LanguageMenu* open_menu(VantrelleApp& window) {
        click(language_button(window));
        return window.language_controller()->language_menu();
    }
    // Linear search of the menu's rows by the key each row reports; returns nullptr when no row
    // has that key.
    static LanguageMenuRow* row(LanguageMenu* menu, std::string_view key) {
        for (LanguageMenuRow* candidate : menu->rows()) {
            if (candidate->language() == key) {
                return candidate;
            }
        }
        return nullptr;
    }
};

// A fresh window has English current: the rows follow the choice table, exactly one is ticked and
// the button stays pressed while the menu is its ribbon's active pop-up.
TEST_F(LanguageMenuTest, ListsTheLanguagesInOrderWithTheCurrentOneTicked) {
    auto window = shown();
    LanguageMenu* menu = open_menu(*window);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(window->ribbon()->active_ribbon_popup(), menu);
    EXPECT_TRUE(language_button(*window)->is_pressed) << "pressed while its menu is open";

    // keys takes every row in menu order, ticked only the rows reporting is_current, so the final
    // comparison proves a single tick and not just one among several.
    std::vector<std::string> keys;
    std::vector<std::string> ticked;
    for (LanguageMenuRow* each : menu->rows()) {
        keys.push_back(each->language());
        if (each->is_current()) {
            ticked.push_back(each->language());
            EXPECT_EQ(each->tick_label()->text(), QStringLiteral("✓"));
        }
        EXPECT_EQ(each->cursor().shape(), Qt::PointingHandCursor);
    }
    // The expected order comes from LANGUAGE_CHOICES itself, so a change to the table needs no
    // change here.
    std::vector<std::string> expected;
    for (const LanguageChoice& choice : LANGUAGE_CHOICES) {
        expected.emplace_back(choice.key);
    }
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(ticked, std::vector<std::string>{"English"});

    // "English (US)" carries the United States flag, not the English one.
    LanguageImages& images = window->language_controller()->images();
    // Both sides are brought to the same image format before comparing, so only the pixels decide.
    const QImage us = row(menu, "United States")->flag_label()->pixmap().toImage();
    EXPECT_EQ(us.convertToFormat(QImage::Format_ARGB32),
              images.get_language_flag_image("United States"));
    EXPECT_NE(images.get_language_flag_image("United States"),
              images.get_language_flag_image("English"));

    // The menu sits under the ribbon, centred on the button.
    const QPoint centre =
        language_button(*window)->mapToGlobal(QPoint(language_button(*window)->width() / 2, 0));
    // The top of the menu is the global y of the ribbon's bottom edge; the next check allows 1
    // pixel because halving an odd width rounds down.
    EXPECT_EQ(menu->y(), window->ribbon()->mapToGlobal(QPoint(0, window->ribbon()->height())).y());
    EXPECT_LE(std::abs(menu->x() + menu->width() / 2 - centre.x()), 1);

    // A second click on the button closes it.
    QPointer<LanguageMenu> guarded(menu);
    click(language_button(*window));
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guarded.isNull());
    EXPECT_FALSE(language_button(*window)->is_pressed);
}

// Hover is driven by sending the enter and leave events directly, so no real mouse movement is
// needed; both the row's Window palette role and the background baked into the name label's pixmap
// must follow.
TEST_F(LanguageMenuTest, HoverRecolorsARowAndItsName) {
    auto window = shown();
    LanguageMenu* menu = open_menu(*window);
    LanguageMenuRow* german = row(menu, "German");
    ASSERT_NE(german, nullptr);
    EXPECT_EQ(german->palette().color(QPalette::Window).rgb(), rgb(LANGUAGE_MENU_BG));
    // A QEnterEvent needs local, window and screen positions; (5, 5) for all three puts the
    // pointer inside the row.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(german, &enter);
    EXPECT_TRUE(german->is_hovered());
    EXPECT_EQ(german->palette().color(QPalette::Window).rgb(), rgb(LANGUAGE_MENU_HOVER_BG));
    // Pixel (1, 1) of the name pixmap is taken as background, away from where the text is drawn.
    EXPECT_EQ(german->name_label()->pixmap().toImage().pixelColor(1, 1).rgb(),
              rgb(LANGUAGE_MENU_HOVER_BG));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(german, &leave);
    EXPECT_FALSE(german->is_hovered());
    EXPECT_EQ(german->name_label()->pixmap().toImage().pixelColor(1, 1).rgb(),
              rgb(LANGUAGE_MENU_BG));
}

// Picking the language already current only closes the menu: no write, no unsaved flag.
TEST_F(LanguageMenuTest, ChoosingTheCurrentLanguageClosesTheMenuAndSavesNothing) {
    const QString project = write_project(QStringLiteral("plan.vt"));
    auto window = shown(EditionKind::Editor, project);
    ASSERT_TRUE(window->auto_save_enabled());
    // Lets any write started while opening the project finish, so before holds the file as it
    // settles rather than a state a late write would overwrite.
    window->lifecycle().wait_for_pending_write();
    const QByteArray before = read_file(project);
    QPointer<LanguageMenu> menu = open_menu(*window);
    click(row(menu, "English"));
    // Only after the deferred deletes run is the closed menu actually gone.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(menu.isNull());
    EXPECT_FALSE(language_button(*window)->is_pressed);
    window->lifecycle().wait_for_pending_write();
    EXPECT_EQ(read_file(project), before);
    EXPECT_FALSE(window->has_unsaved_changes());

    // Another language is stored and saved, without an undo step.
    menu = open_menu(*window);
    click(row(menu, "German"));
    window->lifecycle().wait_for_pending_write();
    EXPECT_EQ(window->state().language, "German");
    EXPECT_TRUE(window->lifecycle().undo_stack().empty());
    EXPECT_NE(read_file(project), before);
}

// Switching to Thai re-texts the ribbon from the Thai translation and sets its labels in the Thai
// font list at 9 bold points; English brings the Latin family and 8 points back.
TEST_F(LanguageMenuTest, ThaiRetextsTheRibbonInTheThaiFontAtNinePoints) {
    auto window = shown();
    QPointer<LanguageMenu> menu = open_menu(*window);
    click(row(menu, "Thai"));
    EXPECT_EQ(window->state().language, "Thai");
    EXPECT_EQ(window->localizer().current_language(), "th");
    // A separate manager on the same locales folder gives the expected text independently of the
    // window's own localizer.
    const LocalizationManager thai(environment().locales_dir, "th");
    RibbonButton* open = window->ribbon()->button("open");
    EXPECT_EQ(open->label()->text().toStdString(), thai.translate("open"));
    EXPECT_NE(open->label()->text(), QStringLiteral("Open"));
    EXPECT_EQ(open->label()->font().pointSize(), 9);
    EXPECT_TRUE(open->label()->font().bold());
    const QStringList families = ribbon_label_font_families("th");
    EXPECT_EQ(open->label()->font().families(), families);
    // QFontInfo reports the family the font actually matched, so this also proves the first
    // preferred family is installed, not merely requested.
    EXPECT_EQ(QFontInfo(open->label()->font()).family(), families.front());
    EXPECT_TRUE(families.front().contains(QStringLiteral("Thai")) ||
                families.front() == QStringLiteral("Leelawadee UI"))
        << families.front().toStdString();

    // Back to English: the Latin family and 8 points again.
    menu = open_menu(*window);
    click(row(menu, "English"));
    EXPECT_EQ(open->label()->text(), QStringLiteral("Open"));
    EXPECT_EQ(open->label()->font().pointSize(), 8);
}

// The reader edition switches the language in its state and localizer too, but the project file
// keeps its bytes and no unsaved change is reported.
TEST_F(LanguageMenuTest, TheReaderSwitchesTooAndSavesNothing) {
    const QString project = write_project(QStringLiteral("plan.vt"));
    auto window = shown(EditionKind::Reader, project);
    window->lifecycle().wait_for_pending_write();
    const QByteArray before = read_file(project);
    QPointer<LanguageMenu> menu = open_menu(*window);
    ASSERT_FALSE(menu.isNull());
    click(row(menu, "Japanese"));
    EXPECT_EQ(window->state().language, "Japanese");
    EXPECT_EQ(window->localizer().current_language(), "ja");
    window->lifecycle().wait_for_pending_write();
    EXPECT_EQ(read_file(project), before);
    EXPECT_FALSE(window->has_unsaved_changes());
}

// The menu survives a check while it is the active window, closes some time after it is
// deactivated, and closes at once on Escape.
TEST_F(LanguageMenuTest, ClosesWhenTheFocusStaysAwayFromIt) {
    auto window = shown();
    QPointer<LanguageMenu> menu = open_menu(*window);
    LanguageController* controller = window->language_controller();
    // While it has the focus it stays.
    menu->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isActiveWindow(); }));
    // Called with the menu active, the check leaves it alive.
    controller->destroy_language_popup_if_unfocused(menu);
    EXPECT_FALSE(menu.isNull());

    // The focus goes to the board: the menu closes 80 ms after it noticed.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow(); }));
    // The deactivation is sent by hand because window activation on a test machine may not deliver
    // it; the close that follows is delayed, hence the pointer is still set right after.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(menu, &deactivate);
    EXPECT_FALSE(menu.isNull()) << "not at once";
    // Each polling round flushes deferred deletes, since the delayed close ends in one.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return menu.isNull();
    }));
    // Closing this way also releases the button and clears the ribbon's active pop-up, as the
    // second click did.
    EXPECT_FALSE(language_button(*window)->is_pressed);
    EXPECT_EQ(window->ribbon()->active_ribbon_popup(), nullptr);

    // Escape closes it too.
    menu = open_menu(*window);
    // Escape goes straight to the menu widget, which needs no focus for QTest::keyClick.
    QTest::keyClick(menu, Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(menu.isNull());
}

// With no flags folder under the assets the button shows a painted flag; its pixels are read
// relative to BUTTON_FLAG_X and BUTTON_FLAG_Y, with the two opposite corners of the 30 × 20 flag
// on the frame.
TEST_F(LanguageMenuTest, TheButtonShowsThePaintedFlagOfTheLanguage) {
    auto window = shown();
    ASSERT_FALSE(QFileInfo::exists(environment().assets_dir + QStringLiteral("/icons/flags")));
    window->set_language("Japanese");
    QApplication::processEvents();
    const QImage icon = language_button(*window)->icon_canvas()->grab().toImage();
    const int x = LanguageController::BUTTON_FLAG_X;
    const int y = LanguageController::BUTTON_FLAG_Y;
    EXPECT_EQ(icon.pixelColor(x, y).rgb(), rgb(LANGUAGE_FLAG_FRAME));
    EXPECT_EQ(icon.pixelColor(x + 15, y + 10).rgb(), rgb("#c83b3b"));
    EXPECT_EQ(icon.pixelColor(x + 2, y + 2).rgb(), rgb("#f4f4f4"));
    EXPECT_EQ(icon.pixelColor(x + 29, y + 19).rgb(), rgb(LANGUAGE_FLAG_FRAME));
}

// A folder that does not exist forces painting for every language; each painted flag is 30 × 20
// with a one-pixel frame on all four edges, then single pixels are checked against the table.
TEST(LanguageFlags, PaintedFlagsFollowTheTable) {
    // A flag folder that does not exist: every flag is painted.
    const QString nowhere = QStringLiteral("/nonexistent/flags");
    for (const LanguageChoice& choice : LANGUAGE_CHOICES) {
        const QImage flag = create_language_flag_image(choice.key, nowhere);
        ASSERT_EQ(flag.size(), QSize(30, 20)) << choice.key;
        for (int x = 0; x < 30; ++x) {
            ASSERT_EQ(flag.pixelColor(x, 0).rgb(), rgb(LANGUAGE_FLAG_FRAME)) << choice.key;
            ASSERT_EQ(flag.pixelColor(x, 19).rgb(), rgb(LANGUAGE_FLAG_FRAME)) << choice.key;
        }
        for (int y = 0; y < 20; ++y) {
            ASSERT_EQ(flag.pixelColor(0, y).rgb(), rgb(LANGUAGE_FLAG_FRAME)) << choice.key;
            ASSERT_EQ(flag.pixelColor(29, y).rgb(), rgb(LANGUAGE_FLAG_FRAME)) << choice.key;
        }
    }
    struct Pixel {
        const char* language;
        int x;
        int y;
        const char* color;
    };
    const Pixel pixels[] = {
        // Japanese: a disc of radius 5.6 around (15, 10).
        {"Japanese", 15, 10, "#c83b3b"},
        {"Japanese", 10, 10, "#c83b3b"},  // centre 10.5: 4.5 away
        {"Japanese", 9, 10, "#c83b3b"},   // (9.5, 10.5) is 5.52 away: inside
        {"Japanese", 8, 10, "#f4f4f4"},   // 6.52 away
        {"Japanese", 15, 4, "#c83b3b"},   // (15.5, 4.5): 5.52 away
        {"Japanese", 15, 3, "#f4f4f4"},
        {"Japanese", 4, 4, "#f4f4f4"},
        // Stripes: edges at 7 and 13 of 20 rows (6.67 and 13.33 rounded).
        {"German", 10, 6, "#111111"},
        {"German", 10, 7, "#c83b3b"},
        {"German", 10, 12, "#c83b3b"},
        {"German", 10, 13, "#e1b83f"},
        {"Français", 9, 10, "#1f4fa3"},
        {"Français", 10, 10, "#f4f4f4"},
        {"Français", 20, 10, "#c83b3b"},
        // Rectangles: from the rounded-down start up to the rounded-down end, excluded.
        {"Czech", 13, 5, "#2b559f"},  // 48 % of 30 = 14.4: columns 0 to 13
        {"Czech", 14, 5, "#f4f4f4"},
        {"Portuguese", 11, 3, "#2f8f4e"},  // 42 % = 12.6: columns 0 to 11
        {"Portuguese", 12, 3, "#b83232"},
        {"Portuguese", 9, 7, "#d8b64f"},    // 33 % = 9.9 → 9; 38 % of 20 = 7.6 → 7
        {"Portuguese", 13, 11, "#d8b64f"},  // 47 % = 14.1 → 14 excluded; 62 % = 12.4 → 12
        {"Portuguese", 14, 11, "#b83232"},
        {"Portuguese", 11, 12, "#2f8f4e"},
        // Thai: blue widened to 32–68 % of the height: rows 6 to 12.
        {"Thai", 10, 3, "#b83232"},
        {"Thai", 10, 5, "#f4f4f4"},
        {"Thai", 10, 6, "#263f8f"},
        {"Thai", 10, 12, "#263f8f"},
        {"Thai", 10, 13, "#f4f4f4"},
        {"Thai", 10, 16, "#b83232"},
        {"Arabic", 6, 10, "#b83232"},  // 25 % of 30 = 7.5: columns 0 to 6
        {"Arabic", 7, 3, "#242424"},
        {"Arabic", 7, 17, "#2f8f4e"},
        {"Ukrainian", 10, 9, "#2f80d8"},
        {"Ukrainian", 10, 10, "#d8b64f"},
        {"Korean", 15, 8, "#c83b3b"},
        {"Korean", 15, 12, "#2856a3"},
        {"United States", 20, 1, "#b83232"},  // the first of 13 stripes is red
        {"United States", 20, 2, "#f4f4f4"},
        {"United States", 5, 5, "#1d3f8f"},  // the canton: 13 × 10 pixels
        {"United States", 13, 3, "#b83232"},
        {"Spanish", 10, 4, "#b83232"},
        {"Spanish", 10, 5, "#e0bc4a"},
        {"Spanish", 10, 14, "#e0bc4a"},
        {"Spanish", 10, 15, "#b83232"},
        {"Klingon", 14, 9, "#c83b3b"},  // an unknown key: the English flag
    };
    // QColor::name() yields lowercase #rrggbb, so every color in the table must be written that
    // way to match.
    for (const auto& p : pixels) {
        const QImage flag = create_language_flag_image(p.language, nowhere);
        EXPECT_EQ(QColor(flag.pixel(p.x, p.y)).name().toStdString(), p.color)
            << p.language << " at " << p.x << "," << p.y;
    }
}

// A readable file replaces the painted flag at its own size, 40 × 24, without scaling to 30 × 20;
// a file that does not decode falls back to the painted flag.
TEST(LanguageFlags, AFlagFileTakesThePaintedFlagsPlace) {
    QTemporaryDir dir;
    QImage file(40, 24, QImage::Format_ARGB32);
    file.fill(Qt::green);
    ASSERT_TRUE(file.save(dir.filePath(QStringLiteral("japanese.png"))));
    ASSERT_TRUE(write_file(dir.filePath(QStringLiteral("thai.png")), "not a picture"));
    EXPECT_EQ(create_language_flag_image("Japanese", dir.path()).size(), QSize(40, 24));
    EXPECT_EQ(create_language_flag_image("Japanese", dir.path()).pixelColor(20, 12), Qt::green);
    EXPECT_EQ(create_language_flag_image("Thai", dir.path()).size(), QSize(30, 20))
        << "a file that cannot be decoded is painted over";
}

// Label images are 180 × 24; the Arabic name must end near the right inset, the others start near
// the left one.
TEST(LanguageLabels, RightToLeftNamesAreRightAligned) {
    const QColor background = qcolor(LANGUAGE_MENU_BG);
    // The columns the text covers.
    const auto extent = [&](std::string_view language) {
        const QImage image = render_language_label_image(language, background);
        EXPECT_EQ(image.size(), QSize(180, 24));
        int first = image.width();
        int last = -1;
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                if (image.pixel(x, y) != background.rgb()) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        }
        return std::make_pair(first, last);
    };
    const auto arabic = extent("Arabic");
    // Right-aligned 8 pixels in: the last inked column lies between 169 and 172, 3 pixels of slack
    // for bearing and antialiasing.
    EXPECT_GE(arabic.second, 180 - 8 - 3);
    EXPECT_LE(arabic.second, 180 - 8);
    // Starting past column 60 shows the Arabic text is not simply left-placed.
    EXPECT_GT(arabic.first, 60);
    for (const char* language : {"English", "Japanese", "Thai", "Hindi"}) {
        const auto latin = extent(language);
        // Placed 8 pixels in; a glyph's bearing or its antialiased edge may reach a pixel past.
        EXPECT_GE(latin.first, 6) << language;
        EXPECT_LE(latin.first, 11) << language;
        // Staying before column 120 keeps these names clear of the right half, where right-aligned
        // text would fall.
        EXPECT_LT(latin.second, 120) << language;
    }
}
