/*
 * Drives the window's project lifecycle end to end: auto-save on and off, the save button, undo,
 * open, new and save-as, the preferences' last project, failed writes and the questions asked on
 * closing or replacing a project. Each test writes project files as JSON into the fixture's
 * folder, stores the project in the preferences so the window reopens it, and edits through
 * lifecycle().apply_edit like any feature. boxes() records the message boxes shown and supplies
 * the yes/no answer, while dialogs() supplies the paths the file dialog returns and records each
 * request; with no answer left a dialog counts as cancelled. Writes are made to fail by putting a
 * regular file where a folder should be, which the test must undo before the folder is used again.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>

#include "core/app/date_range.h"
#include "core/app/preferences.h"
#include "core/external/external_paths.h"
#include "core/model/state_json.h"
#include "shell_fixture.h"
#include "test_support.h"
#include "ui/lifecycle/missing_project_popup.h"
#include "ui/lifecycle/save_failure_notice.h"
#include "ui/ribbon/ribbon.h"
#include "ui/ribbon/ribbon_button.h"

using namespace vantrelle;
using namespace vantrelle::test;

namespace {

// Shared helpers for writing projects, opening windows on them, editing, waiting for writes and
// reading back what reached the disk.
class LifecycleUi : public ShellFixture {
protected:
    // A project file holding state, written as plain JSON (the reader takes any form).
    QString write_state(const QString& name, const ProjectState& state) {
        const QString file = path(name);
        // dump(2) writes indented JSON, a form the reader accepts like the compact one.
        EXPECT_TRUE(write_file(file, QByteArray::fromStdString(serialize_state(state).dump(2))));
        return file;
    }

    // A state on the default date range for a fixed day, with exactly one empty row so edits have
    // rows[0] to change and the file's topic reads as an empty string.
    static ProjectState new_state() {
        const DateRange range = get_default_project_date_range(QDate(2026, 1, 5));
        ProjectState state = make_initial_state(range.begin, range.end);
        state.rows = {RoadmapRow{}};
        return state;
    }

    // A window that reopens project at start, with auto-save as given.
    std::unique_ptr<VantrelleApp> window_on(const QString& project, bool auto_save = true) {
        // The preferences name project as the last one, so the new window opens it at start; the
        // check catches a project that failed to load.
        write_prefs(project, auto_save);
        auto window = make_window();
        EXPECT_EQ(window->current_project_path(), project);
        return window;
    }

    // An edit as any later feature makes it: through the lifecycle's edit road.
    static bool edit(VantrelleApp& window, const std::string& topic) {
        // The mutator returns true to report a change; rows.at(0) throws if the state has no row.
        return window.lifecycle().apply_edit([&](ProjectState& state) {
            state.rows.at(0).topic = topic;
            return true;
        });
    }

    // Waits for the window's automatic write, as closing does.
    static void settle(VantrelleApp& window) { window.lifecycle().wait_for_pending_write(); }

    // Lets the event loop run until done() holds or ten seconds passed.
    static bool wait_for(const std::function<bool()>& done) {
        // Polls every 5 ms through qWait, which runs the event loop so queued reports from the
        // writer thread arrive; the final done() counts a condition met exactly at the deadline.
        QDeadlineTimer deadline(10000);
        while (!done() && !deadline.hasExpired()) {
            QTest::qWait(5);
        }
        return done();
    }

    // Reads through ProjectFile as the window does; an unreadable file yields a marker with the
    // reader's error, so a failed comparison shows why instead of throwing.
    static std::string topic_in_file(const QString& file) {
        ProjectFile reader(false);
        const std::optional<Json> data = reader.read_project_state(file);
        if (!data) {
            return "<unreadable: " + reader.last_project_read_error() + ">";
        }
        return (*data)["rows"][0]["topic"].get<std::string>();
    }

    static bool save_button_disabled(VantrelleApp& window) {
        return window.ribbon()->button("save")->is_disabled;
    }
};

// Makes writes into folder fail: a regular file where the folder should be. Returns the path of
// the folder moved aside, so the test can put it back.
QString block_folder(const QString& folder) {
    // The real folder is renamed aside and a file takes its name, so any write needing that folder
    // fails until unblock_folder reverses both steps.
    const QString aside = folder + QStringLiteral(".aside");
    EXPECT_TRUE(QDir().rename(folder, aside));
    EXPECT_TRUE(write_file(folder, "a file where the project folder was"));
    return aside;
}

void unblock_folder(const QString& folder, const QString& aside) {
    EXPECT_TRUE(QFile::remove(folder));
    EXPECT_TRUE(QDir().rename(aside, folder));
}

}  // namespace

// With auto-save on, one edit reaches the file after the pending write, nothing stays unsaved and
// the save button never wakes.
TEST_F(LifecycleUi, WithAutoSaveOnEveryChangeIsWrittenAtOnceAndTheSaveButtonStaysDisabled) {
    const QString project = write_state(QStringLiteral("plan.vt"), new_state());
    auto window = window_on(project);
    EXPECT_TRUE(save_button_disabled(*window));
    ASSERT_TRUE(edit(*window, "Launch"));
    settle(*window);
    EXPECT_EQ(topic_in_file(project), "Launch");
    EXPECT_FALSE(window->has_unsaved_changes());
    EXPECT_TRUE(save_button_disabled(*window));
}

TEST_F(LifecycleUi, WithAutoSaveOffThreeChangesAreWrittenOnceBySaveAndClosingAsksNothing) {
    const QString project = write_state(QStringLiteral("plan.vt"), new_state());
    auto window = window_on(project, /*auto_save=*/false);
    // The bytes before any edit: with auto-save off none of the three edits may touch the file.
    const QByteArray untouched = read_file(project);
    for (const char* topic : {"one", "two", "three"}) {
        ASSERT_TRUE(edit(*window, topic));
    }
    EXPECT_EQ(read_file(project), untouched);
    EXPECT_TRUE(window->has_unsaved_changes());
    EXPECT_FALSE(save_button_disabled(*window));

    // One explicit save writes the last state; on_close returning true means the window may close,
    // and no box asked anything.
    window->save_current_project();
    EXPECT_EQ(topic_in_file(project), "three");
    EXPECT_FALSE(window->has_unsaved_changes());
    EXPECT_TRUE(window->on_close());
    EXPECT_TRUE(boxes(*window).boxes.empty());
}

// With auto-save off an undo after a save is an unsaved change: the save button wakes and
// closing asks, with the undone state written on a yes.
TEST_F(LifecycleUi, AnUndoAfterASaveWithAutoSaveOffIsAskedAboutOnClosing) {
    const QString project = write_state(QStringLiteral("plan.vt"), new_state());
    auto window = window_on(project, /*auto_save=*/false);
    ASSERT_TRUE(edit(*window, "one"));
    ASSERT_TRUE(edit(*window, "two"));
    window->save_current_project();
    ASSERT_FALSE(window->has_unsaved_changes());
    // The undo goes back to "one" while the file holds "two", hence the unsaved change.
    window->undo_last_action();
    EXPECT_TRUE(window->has_unsaved_changes());
    EXPECT_FALSE(save_button_disabled(*window));
    EXPECT_EQ(topic_in_file(project), "two");
    // A yes to the closing question writes the undone state, which is why the file then reads
    // "one".
    boxes(*window).answer_yes = true;
    EXPECT_TRUE(window->on_close());
    ASSERT_EQ(boxes(*window).boxes.size(), 1U);
    EXPECT_EQ(topic_in_file(project), "one");
}

// Twenty-one undos after twenty-one changes end at "change 1", not the empty start: the history
// keeps at most twenty steps and the extra undo does nothing.
TEST_F(LifecycleUi, TwentyOneChangesAndTwentyOneUndosLeaveTheStateAfterTheFirstChange) {
    const QString project = write_state(QStringLiteral("plan.vt"), new_state());
    auto window = window_on(project);
    // Ctrl+Z is sent as a key event, so the window must be shown and active for the shortcut to
    // reach it.
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    for (int i = 1; i <= 21; ++i) {
        ASSERT_TRUE(edit(*window, "change " + std::to_string(i)));
    }
    for (int i = 0; i < 21; ++i) {
        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    }
    EXPECT_EQ(window->state().rows.at(0).topic, "change 1");
    // Undoing is a change like any other: auto-save wrote it.
    settle(*window);
    EXPECT_EQ(topic_in_file(project), "change 1");
}

TEST_F(LifecycleUi, AnUnreadableFileOnOpenLeavesTheProjectAndItsUndoHistoryWithTheReasonShown) {
    const QString project = write_state(QStringLiteral("plan.vt"), new_state());
    const QString broken = path(QStringLiteral("broken.vt"));
    // Content the project reader cannot parse, so opening it must fail.
    ASSERT_TRUE(write_file(broken, "PK\x03\x04 not really a zip archive"));
    auto window = window_on(project);
    ASSERT_TRUE(edit(*window, "first"));
    ASSERT_TRUE(edit(*window, "second"));

    dialogs(*window).answers = {broken};
    window->open_project_file();
    ASSERT_EQ(boxes(*window).boxes.size(), 1U);
    const auto& box = boxes(*window).boxes[0];
    EXPECT_EQ(box.kind, QStringLiteral("error"));
    EXPECT_EQ(box.title, window->t("open_file_error_title"));
    ProjectFile reader(false);
    // Reading the same file with a fresh reader gives the exact error text the box has to contain.
    ASSERT_FALSE(reader.read_project_state(broken));
    EXPECT_TRUE(box.text.contains(QString::fromStdString(reader.last_project_read_error())))
        << box.text.toStdString();

    // Failing to open leaves everything as it was: path, title, state, and both undo steps, which
    // still work and are auto-saved.
    EXPECT_EQ(window->current_project_path(), project);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vantrelle - plan.vt"));
    EXPECT_EQ(window->state().rows.at(0).topic, "second");
    EXPECT_EQ(window->lifecycle().undo_stack().size(), 2U);
    window->undo_last_action();
    EXPECT_EQ(window->state().rows.at(0).topic, "first");
    settle(*window);
    EXPECT_EQ(topic_in_file(project), "first");
}

TEST_F(LifecycleUi, OpenUsesTheProjectDialogAndReplacesTheProjectWithItsHistory) {
    const QString first = write_state(QStringLiteral("a/first.vt"), new_state());
    ProjectState other = new_state();
    other.rows[0].topic = "other";
    const QString second = write_state(QStringLiteral("b/second.vt"), other);
    auto window = window_on(first);
    ASSERT_TRUE(edit(*window, "edited"));

    // The dialog answer is the second project; the request records the title and the four filters
    // in order.
    dialogs(*window).answers = {second};
    window->open_project_file();
    const FileDialogRequest& request = dialogs(*window).requests.at(0);
    EXPECT_EQ(request.title, window->t("open_project"));
    ASSERT_EQ(request.filters.size(), 4U);
    EXPECT_EQ(request.filters[0].second, QStringLiteral("*.vt"));
    EXPECT_EQ(request.filters[1].second, QStringLiteral("*.vantrelle.json"));
    EXPECT_EQ(request.filters[2].second, QStringLiteral("*.json"));
    EXPECT_EQ(request.filters[3].second, QStringLiteral("*.*"));

    EXPECT_EQ(window->current_project_path(), second);
    EXPECT_EQ(window->state().rows.at(0).topic, "other");
    // Opening replaces the history too: no undo step of the first project survives.
    EXPECT_TRUE(window->lifecycle().undo_stack().empty());
    EXPECT_EQ(read_preferences(data_dir()).preferences.last_project_path, second);
    // The next dialog starts where the last file came from.
    window->open_project_file();
    EXPECT_EQ(dialogs(*window).requests.at(1).start_dir, path(QStringLiteral("b")));
    EXPECT_EQ(window->current_project_path(), second);
}

TEST_F(LifecycleUi, ReplacingAProjectWithUnsavedChangesAsksToSaveThemFirst) {
    const QString first = write_state(QStringLiteral("first.vt"), new_state());
    const QString second = write_state(QStringLiteral("second.vt"), new_state());
    const QString created = path(QStringLiteral("created.vt"));
    struct Case {
        const char* name;
        bool answer_yes;
        std::function<void(VantrelleApp&)> replace;
        QString answer_path;
    };
    const Case cases[] = {
        {"open, save first", true, [](VantrelleApp& w) { w.open_project_file(); }, second},
        {"open, drop them", false, [](VantrelleApp& w) { w.open_project_file(); }, second},
        {"new, save first", true, [](VantrelleApp& w) { w.create_new_project_file(); }, created},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first project is rewritten each round, so a save from an earlier case cannot leak
        // into the next.
        write_state(QStringLiteral("first.vt"), new_state());
        auto window = window_on(first, /*auto_save=*/false);
        ASSERT_TRUE(edit(*window, "unsaved work"));
        boxes(*window).answer_yes = c.answer_yes;
        dialogs(*window).answers = {c.answer_path};
        c.replace(*window);
        ASSERT_EQ(boxes(*window).boxes.size(), 1U);
        EXPECT_EQ(boxes(*window).boxes[0].title, window->t("unsaved_changes_title"));
        // The file keeps the edit only when the answer was yes; a dropped edit leaves the empty
        // topic of new_state.
        EXPECT_EQ(topic_in_file(first), c.answer_yes ? "unsaved work" : "");
        EXPECT_EQ(window->current_project_path(), c.answer_path);
    }

    // When the write the user asked for fails, the project and its changes stay.
    write_state(QStringLiteral("first.vt"), new_state());
    auto window = window_on(first, /*auto_save=*/false);
    ASSERT_TRUE(edit(*window, "unsaved work"));
    // Blocks the whole temporary folder, so the save asked for before opening cannot be written.
    const QString aside = block_folder(temp_.path());
    boxes(*window).answer_yes = true;
    dialogs(*window).answers = {second};
    window->open_project_file();
    unblock_folder(temp_.path(), aside);
    // After the failed save the open is abandoned: same project, same edit, still unsaved.
    EXPECT_EQ(window->current_project_path(), first);
    EXPECT_EQ(window->state().rows.at(0).topic, "unsaved work");
    EXPECT_TRUE(window->has_unsaved_changes());
}

TEST_F(LifecycleUi, SaveAsIntoAnotherFolderKeepsARelativelyStoredExternalFileReachable) {
    ASSERT_TRUE(write_file(path(QStringLiteral("a/linked.vt")), "linked project"));
    ProjectState state = new_state();
    // Stored relative to a/, where linked.vt lies next to the project.
    state.external_files = {"linked.vt"};
    const QString project = write_state(QStringLiteral("a/plan.vt"), state);
    auto window = window_on(project);
    ASSERT_EQ(window->state().external_files, std::vector<std::string>{"linked.vt"});
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("b"))));

    const QString moved = path(QStringLiteral("b/moved.vt"));
    dialogs(*window).answers = {moved};
    window->save_project_as();
    const FileDialogRequest& request = dialogs(*window).requests.at(0);
    EXPECT_EQ(request.title, window->t("save_project_as"));
    EXPECT_EQ(request.proposed_name, QStringLiteral("plan.vt"));

    EXPECT_EQ(window->current_project_path(), moved);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vantrelle - moved.vt"));
    // Saving into b/ rewrites the link relative to the new folder, so it still names a/linked.vt.
    EXPECT_EQ(window->state().external_files, std::vector<std::string>{"../a/linked.vt"});
    EXPECT_EQ(read_preferences(data_dir()).preferences.last_project_path, moved);
    // Reopened from its new folder, the link names the same file.
    auto reopened = window_on(moved);
    ASSERT_EQ(reopened->state().external_files.size(), 1U);
    EXPECT_TRUE(QFileInfo::exists(resolve_external_file_path(
        QString::fromStdString(reopened->state().external_files[0]), path(QStringLiteral("b")))));
    // The original file was left as it was.
    EXPECT_TRUE(QFileInfo::exists(project));

    // A save as that cannot write keeps the current name and links, with an error box.
    ASSERT_TRUE(write_file(path(QStringLiteral("c.never")), "a file where a folder should be"));
    dialogs(*reopened).answers = {path(QStringLiteral("c.never/plan.vt"))};
    reopened->save_project_as();
    // A failed save as keeps the current name and links, with one save error box.
    EXPECT_EQ(reopened->current_project_path(), moved);
    EXPECT_EQ(reopened->state().external_files, std::vector<std::string>{"../a/linked.vt"});
    ASSERT_EQ(boxes(*reopened).boxes.size(), 1U);
    EXPECT_EQ(boxes(*reopened).boxes[0].title, reopened->t("save_error_title"));
}

TEST_F(LifecycleUi, ANewProjectKeepsTheInterfaceLanguageAndStartsEmpty) {
    ProjectState state = new_state();
    state.language = "German";
    state.rows[0].topic = "old work";
    state.external_files = {"linked.vt"};
    const QString project = write_state(QStringLiteral("plan.vt"), state);
    auto window = window_on(project);
    ASSERT_TRUE(edit(*window, "more work"));

    // Cancelling the dialog changes nothing.
    window->create_new_project_file();
    EXPECT_EQ(window->current_project_path(), project);
    EXPECT_EQ(window->state().rows.at(0).topic, "more work");

    const QString created = path(QStringLiteral("new/fresh.vt"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("new"))));
    dialogs(*window).answers = {created};
    window->create_new_project_file();
    EXPECT_EQ(dialogs(*window).requests.back().title, window->t("new_project"));
    EXPECT_EQ(window->current_project_path(), created);
    // The interface language survives into the new project, and the localizer matches one built
    // for German from the same locales folder.
    EXPECT_EQ(window->state().language, "German");
    EXPECT_EQ(window->localizer().current_language(),
              LocalizationManager(environment().locales_dir, "German").current_language());
    // The new state starts with one empty row, no linked files and no undo history, and is written
    // to disk at once.
    ASSERT_EQ(window->state().rows.size(), 1U);
    EXPECT_EQ(window->state().rows[0].topic, "");
    EXPECT_TRUE(window->state().external_files.empty());
    EXPECT_TRUE(window->lifecycle().undo_stack().empty());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vantrelle - fresh.vt"));
    EXPECT_EQ(topic_in_file(created), "");
    EXPECT_EQ(topic_in_file(project), "more work");  // the previous project was saved, not lost
    EXPECT_EQ(read_preferences(data_dir()).preferences.last_project_path, created);
}

TEST_F(LifecycleUi, AFailedAutomaticWriteKeepsTheProjectUnsavedShowsANoticeAndClosingAsks) {
    const QString folder = path(QStringLiteral("work"));
    const QString project = write_state(QStringLiteral("work/plan.vt"), new_state());
    auto window = window_on(project);
    const QString aside = block_folder(folder);

    // The write fails on the writer thread; its report reaches the window through the event loop.
    ASSERT_TRUE(edit(*window, "only in memory"));
    ASSERT_TRUE(wait_for([&] { return window->save_failure_notice() != nullptr; }));
    EXPECT_TRUE(window->has_unsaved_changes());
    SaveFailureNotice* notice = window->save_failure_notice();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_FALSE(notice->isModal());
    // The notice names the project in native separators and says the folder could not be created.
    EXPECT_TRUE(notice->text().contains(QDir::toNativeSeparators(project)))
        << notice->text().toStdString();
    EXPECT_TRUE(notice->text().contains(QStringLiteral("Cannot create the folder")))
        << notice->text().toStdString();
    EXPECT_TRUE(boxes(*window).boxes.empty());  // nothing modal interrupted the work

    ASSERT_TRUE(edit(*window, "still only in memory"));
    settle(*window);
    // The same notice object after a second failing write: it is shown once, not rebuilt per
    // change.
    EXPECT_EQ(window->save_failure_notice(), notice);  // told once, not at every change

    // Closing asks; a save that fails again keeps the window open with the work.
    boxes(*window).answer_yes = true;
    // Answering yes tries to save, which fails again: on_close refuses, after the question and
    // then an error box.
    EXPECT_FALSE(window->on_close());
    ASSERT_EQ(boxes(*window).boxes.size(), 2U);
    EXPECT_EQ(boxes(*window).boxes[0].title, window->t("unsaved_changes_title"));
    EXPECT_EQ(boxes(*window).boxes[1].kind, QStringLiteral("error"));
    EXPECT_EQ(window->state().rows.at(0).topic, "still only in memory");

    // Once the folder is back the next write succeeds, the notice goes and closing asks nothing.
    unblock_folder(folder, aside);
    ASSERT_TRUE(edit(*window, "written"));
    settle(*window);
    EXPECT_FALSE(window->has_unsaved_changes());
    // qWait(0) runs the posted events, among them the removal of the notice after the successful
    // write.
    QTest::qWait(0);
    EXPECT_EQ(window->save_failure_notice(), nullptr);
    EXPECT_EQ(topic_in_file(project), "written");
    // Earlier boxes are cleared so the last check counts only what closing shows.
    boxes(*window).boxes.clear();
    EXPECT_TRUE(window->on_close());
    EXPECT_TRUE(boxes(*window).boxes.empty());
}

// Writes run on the writer thread; closing the window waits for the last one, and when it fails
// the question about unsaved changes comes before the window goes.
TEST_F(LifecycleUi, ClosingWaitsForThePendingWriteAndAsksWhenItFailed) {
    // A large state with 4000 blocks, so the write that closing has to wait for is not trivial.
    ProjectState large = new_state();
    for (int i = 0; i < 4000; ++i) {
        Block block;
        block.id = large.create_block_id();
        block.start = large.begin_date;
        block.end = large.begin_date.addDays(i % 30);
        block.text = "block " + std::to_string(i);
        block.team_tags = {"Defaut"};
        large.blocks.push_back(block);
    }
    const QString project = write_state(QStringLiteral("work/plan.vt"), large);
    {
        auto window = window_on(project);
        ASSERT_TRUE(edit(*window, "last edit before closing"));
        // Closing waits for the pending write: afterwards none is pending and the last edit is on
        // disk.
        EXPECT_TRUE(window->on_close());
        EXPECT_FALSE(window->lifecycle().write_pending());
        EXPECT_EQ(topic_in_file(project), "last edit before closing");
        EXPECT_TRUE(boxes(*window).boxes.empty());
    }
    auto window = window_on(project);
    const QString aside = block_folder(path(QStringLiteral("work")));
    ASSERT_TRUE(edit(*window, "cannot be written"));
    // With the folder blocked the write fails; a no to the question lets the window close, after
    // exactly one box.
    boxes(*window).answer_yes = false;
    EXPECT_TRUE(window->on_close());
    ASSERT_EQ(boxes(*window).boxes.size(), 1U);
    EXPECT_EQ(boxes(*window).boxes[0].title, window->t("unsaved_changes_title"));
    unblock_folder(path(QStringLiteral("work")), aside);
}

TEST_F(LifecycleUi, TheMissingProjectPopupOffersANewProjectInTheEditorOnly) {
    // The preferences name a project file that does not exist, so start-up has nothing to open.
    write_prefs(path(QStringLiteral("gone.vt")));
    auto window = make_window();
    window->show();
    // A start-up timer opens it; a loaded machine may run that timer late.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->missing_project_popup() != nullptr; }, 5000));
    MissingProjectPopup* popup = window->missing_project_popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->isModal());
    EXPECT_EQ(popup->windowTitle(), window->t("missing_file_title"));
    EXPECT_EQ(popup->text_label()->text(), window->t("missing_last_file"));
    // The pop-up is placed at or right of and below the window frame's top-left corner.
    EXPECT_GE(popup->x(), window->frameGeometry().left());
    EXPECT_GE(popup->y(), window->frameGeometry().top());
    NewProjectIcon* icon = popup->new_project_icon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->cursor().shape(), Qt::PointingHandCursor);

    // Cancelled: the pop-up stays and there is still no project.
    QTest::mouseClick(icon, Qt::LeftButton);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(window->current_project_path().isEmpty());

    const QString created = path(QStringLiteral("fresh.vt"));
    dialogs(*window).answers = {created};
    QTest::mouseClick(icon, Qt::LeftButton);
    // qWait(0) lets the pop-up's removal run; the new project then replaces the missing path.
    QTest::qWait(0);
    EXPECT_EQ(window->missing_project_popup(), nullptr);
    EXPECT_EQ(window->current_project_path(), created);
    EXPECT_TRUE(window->missing_project_path().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(created));

    write_prefs(path(QStringLiteral("gone.vt")));
    auto reader = make_window(EditionKind::Reader);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader->missing_project_popup() != nullptr; }, 5000));
    ASSERT_NE(reader->missing_project_popup(), nullptr);
    // In the reader edition the pop-up still appears, but without the icon for a new project.
    EXPECT_EQ(reader->missing_project_popup()->new_project_icon(), nullptr);
}
