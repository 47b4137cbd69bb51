/*
 * Checks the painted main window pixel by pixel. For each edition and each board family, the
 * window is shown at 1280 × 720, switched to the board and grabbed into an image. That image is
 * then sampled at points mapped from child widgets into window coordinates. Alpha is stripped on
 * both sides of each comparison, so only the RGB of the style constants must match.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTest>

#include "shell_fixture.h"
#include "board/date_header_layout.h"
#include "ui/board/board_grid.h"
#include "ui/ribbon/ribbon.h"
#include "ui/ribbon/ribbon_style.h"

using namespace vantrelle;
using namespace vantrelle::test;

namespace {

// Maps a point given in the widget's own coordinates into the grabbed window image and drops the
// alpha byte, so an opaque pixel compares equal to the output of rgb(). The mapped point must fall
// inside the image.
QRgb pixel_at(const QImage& image, QWidget* window, QWidget* widget, QPoint point) {
    return image.pixel(widget->mapTo(window, point)) & 0xffffff;
}

// Uses the same 0xffffff mask as pixel_at, so both sides of every comparison carry RGB only.
QRgb rgb(std::string_view color) {
    return qcolor(color).rgb() & 0xffffff;
}

}  // namespace

using WindowLook = ShellFixture;

// The window as painted: bar height and colors, buttons, board background, for both editions
// and both board families. Set VANTRELLE_SCREENSHOT_DIR to keep the pictures.
TEST_F(WindowLook, BarButtonsAndBoardShowTheirColors) {
    // Empty unless the variable is set; when it is, each grab is also saved in that folder under a
    // name such as editor_Topics.png.
    const QString keep = qEnvironmentVariable("VANTRELLE_SCREENSHOT_DIR");
    for (const EditionKind edition : {EditionKind::Editor, EditionKind::Reader}) {
        const bool editor = edition == EditionKind::Editor;
        auto window = make_window(edition);
        window->resize(1280, 720);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // qWait runs the event loop, so paint events queued by showing the window are handled
        // before anything is grabbed.
        QTest::qWait(50);
        for (const char* board : {"Topics", "People"}) {
            SCOPED_TRACE(std::string(editor ? "Editor " : "Reader ") + board);
            window->set_board_mode(QString::fromLatin1(board));
            QTest::qWait(30);
            const QImage image = window->grab().toImage();
            if (!keep.isEmpty()) {
                const QString name =
                    (editor ? QStringLiteral("editor_") : QStringLiteral("reader_")) +
                    QString::fromLatin1(board) + QStringLiteral(".png");
                image.save(QDir(keep).filePath(name));
            }
            Ribbon* ribbon = window->ribbon();
            const bool people = std::string_view(board) == "People";
            const QRgb bar = rgb(people ? OPTIONS_PEOPLE_BG : OPTIONS_TOPIC_BG);
            EXPECT_EQ(ribbon->geometry(), QRect(0, 0, window->width(), OPTIONS_BAR_HEIGHT));
            // The geometry check above puts the bar at rows 0 to OPTIONS_BAR_HEIGHT - 1, so the
            // second sample is the bar's last row; both samples must show the current board's bar
            // color.
            EXPECT_EQ(pixel_at(image, window.get(), ribbon, QPoint(3, 3)), bar);
            EXPECT_EQ(pixel_at(image, window.get(), ribbon, QPoint(3, OPTIONS_BAR_HEIGHT - 1)),
                      bar);
            RibbonButton* open = ribbon->button("open");
            // Sampled one pixel in from the left and two rows above the button's bottom, where the
            // button is expected to show the bar color.
            EXPECT_EQ(pixel_at(image, window.get(), open, QPoint(1, open->height() - 2)), bar);
            BoardGrid* grid = window->board_grid();
            // Both boards start with the year row of their header.
            const std::string_view year_fill =
                YEAR_COLORS[static_cast<std::size_t>(window->state().begin_date.year() % 2)];
            EXPECT_EQ(pixel_at(image, window.get(), grid->canvas(BoardGrid::BOARD), QPoint(5, 5)),
                      rgb(year_fill));
            // The board must start on the first row below the bar.
            EXPECT_EQ(grid->mapTo(window.get(), QPoint(0, 0)).y(), OPTIONS_BAR_HEIGHT);
            if (editor) {
                RibbonButton* save = ribbon->button("save");  // disabled: auto-save is on
                EXPECT_EQ(pixel_at(image, window.get(), save, QPoint(1, save->height() - 2)),
                          rgb(OPTION_DISABLED_BG));
            }
            // Narrower than the Editor's ribbon: only the right arrow shows.
            EXPECT_FALSE(ribbon->left_scroll_button()->isVisible());
            // The right arrow must be visible exactly when the ribbon's content is wider than the
            // window.
            EXPECT_EQ(ribbon->right_scroll_button()->isVisible(),
                      ribbon->content()->width() > window->width());
        }
    }
}
