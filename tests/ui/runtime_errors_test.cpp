/*
 * Checks that exceptions escaping Qt event delivery, whether from a ribbon command or a timer
 * callback, are caught by the window's RuntimeErrorReporter, written to the support log and
 * reported in an error box while the window keeps working. log_entries splits the log on
 * SUPPORT_LOG_SEPARATOR and drops the text before the first separator, so the number of entries
 * equals the number of failures logged. Boxes are read from the fixture's recorded message boxes,
 * and the active reporter belongs to the newest window.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <stdexcept>

#include "core/app/editions.h"
#include "core/app/support_log.h"
#include "shell_fixture.h"
#include "test_support.h"
#include "ui/errors/runtime_error_reporter.h"
#include "ui/ribbon/ribbon.h"

using namespace vantrelle;
using namespace vantrelle::test;

namespace {

// For "head SEP a SEP b" the split gives "head", "a" and "b", and dropping the first leaves two
// entries; an empty log splits to one empty piece, so no entries remain.
QStringList log_entries(const QString& data_dir) {
    const QString log = QString::fromUtf8(read_file(get_support_log_path(data_dir)));
    QStringList entries = log.split(QString::fromLatin1(SUPPORT_LOG_SEPARATOR.data()));
    entries.removeFirst();  // the text before the first separator
    return entries;
}

void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

}  // namespace

class RuntimeErrors : public ShellFixture {
protected:
    // A ribbon button whose command fails, as a broken command would.
    RibbonButton* add_failing_button(VantrelleApp& window) {
        // The command throws from inside the click's event delivery, so the reporter must catch it
        // at the event loop, as the logged context shows.
        QWidget* section = window.ribbon()->create_option_section("test_section");
        RibbonButton* button = window.ribbon()->create_ribbon_button(
            section, "failing", QString(), [] { throw std::runtime_error("deliberate failure"); },
            RIBBON_BUTTON_WIDTH);
        QTest::qWait(20);
        return button;
    }
};

TEST_F(RuntimeErrors, AFailingCommandWritesOneEntryShowsOneBoxAndTheWindowGoesOn) {
    for (const EditionKind edition : {EditionKind::Editor, EditionKind::Reader}) {
        // Each edition starts with an empty data folder so its log holds only its own entries.
        QDir(data_dir()).removeRecursively();
        auto window = make_window(edition);
        window->resize(1280, 720);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        RibbonButton* failing = add_failing_button(*window);

        click(failing);
        const QStringList entries = log_entries(data_dir());
        ASSERT_EQ(entries.size(), 1);
        const QStringList lines = entries[0].split(u'\n');
        EXPECT_EQ(lines.at(2),
                  QStringLiteral("app: Vantrelle %1 %2")
                      .arg(edition == EditionKind::Editor ? QStringLiteral("Editor")
                                                          : QStringLiteral("Reader"),
                           QString::fromLatin1(APP_VERSION.data(),
                                               static_cast<qsizetype>(APP_VERSION.size()))));
        EXPECT_EQ(lines.at(3), QStringLiteral("context: event_loop"));
        EXPECT_EQ(lines.at(6), QStringLiteral("project_loaded: no"));
        EXPECT_EQ(lines.at(8), QStringLiteral("traceback:"));
        EXPECT_EQ(lines.at(9), QStringLiteral("std::runtime_error: deliberate failure"));

        const auto& shown = boxes(*window).boxes;
        ASSERT_EQ(shown.size(), 1U);
        EXPECT_EQ(shown[0].title, window->t("runtime_error_title"));
        EXPECT_TRUE(shown[0].text.contains(get_support_log_path(data_dir())));
        // The button does not stay pressed after its command threw.
        EXPECT_FALSE(failing->is_pressed);

        // Still working: the board switch and the other buttons respond.
        window->set_board_mode(QStringLiteral("People"));
        EXPECT_EQ(window->state().board_mode, BoardMode::People);
        // After the first box has closed, a second failure writes a second entry and shows a
        // second box.
        click(failing);
        EXPECT_EQ(log_entries(data_dir()).size(), 2);
        EXPECT_EQ(boxes(*window).boxes.size(), 2U);
    }
}

TEST_F(RuntimeErrors, FailuresWhileTheBoxIsOpenAreLoggedWithoutASecondBox) {
    auto window = make_window();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    RibbonButton* failing = add_failing_button(*window);
    RecordingMessageBoxes& recorded = boxes(*window);
    int nested = 0;
    // Runs while the first error box is open; the counter makes the nested failure happen just
    // once.
    recorded.while_error_box_open = [&] {
        if (nested++ == 0) {
            click(failing);  // delivered by the box's own event loop
        }
    };
    click(failing);
    EXPECT_EQ(log_entries(data_dir()).size(), 2);
    // The failure raised while the box was open is logged, but no second box is shown.
    EXPECT_EQ(recorded.boxes.size(), 1U);
    EXPECT_FALSE(window->error_reporter()->is_error_box_showing());
}

TEST_F(RuntimeErrors, FailuresInTimersAreCaughtToo) {
    auto window = make_window();
    // A real timer: Qt delivers zero-delay single shots as queued calls instead.
    QTimer::singleShot(5, window.get(), [] { throw std::logic_error("timer failure"); });
    QTest::qWait(50);
    const QStringList entries = log_entries(data_dir());
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(entries[0].contains(QStringLiteral("std::logic_error: timer failure")));
    // A timer failure's entry names the event being delivered when it was thrown.
    EXPECT_TRUE(entries[0].contains(QStringLiteral("while delivering Timer")))
        << entries[0].toStdString();
    EXPECT_EQ(boxes(*window).boxes.size(), 1U);
}

TEST_F(RuntimeErrors, TheProjectFolderIsLabelledInTheEntry) {
    const QString project = write_project(QStringLiteral("plan.vantrelle.json"));
    auto window = make_window(EditionKind::Editor, project);
    ASSERT_EQ(window->current_project_path(), project);
    const QString folder = QFileInfo(project).absolutePath();
    // The thrown message holds the project's absolute folder, which the entry must not keep.
    QTimer::singleShot(0, window.get(), [folder] {
        const QString message = folder + QStringLiteral("/plan.vantrelle.json unreadable");
        throw std::runtime_error(message.toStdString());
    });
    QTest::qWait(20);
    const QStringList entries = log_entries(data_dir());
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(entries[0].contains(QStringLiteral("project_loaded: yes")));
    EXPECT_TRUE(entries[0].contains(QStringLiteral("project_extension: .json")));
    // The folder is replaced by %PROJECT_FOLDER%, and the extension recorded is the last suffix,
    // .json.
    EXPECT_TRUE(entries[0].contains(QStringLiteral("%PROJECT_FOLDER%/plan.vantrelle.json")));
    EXPECT_FALSE(entries[0].contains(folder));
}

TEST_F(RuntimeErrors, TheNewestWindowHandlesFailuresAndHandsBackWhenClosed) {
    auto first = make_window();
    {
        // The newest window's reporter becomes the process reporter; when it is destroyed at the
        // end of the block, the first window's reporter takes over again.
        auto second = make_window();
        EXPECT_EQ(RuntimeErrorReporter::process_reporter(), second->error_reporter());
    }
    EXPECT_EQ(RuntimeErrorReporter::process_reporter(), first->error_reporter());
    // A thrown value that is not a std::exception is still caught, and its entry names its type,
    // int.
    QTimer::singleShot(0, first.get(), [] { throw 7; });
    QTest::qWait(20);
    EXPECT_EQ(boxes(*first).boxes.size(), 1U);
    EXPECT_TRUE(log_entries(data_dir()).at(0).contains(QStringLiteral("int")));
}
