#include "core/lifecycle/project_lifecycle.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <future>
#include <functional>
#include <stdexcept>

#include "core/app/date_range.h"
#include "core/external/external_paths.h"
#include "core/lifecycle/linked_paths.h"
#include "core/model/state_json.h"
#include "test_support.h"
#include "write_gate.h"

using namespace vantrelle;
using vantrelle::test::write_file;

namespace {

// Stands in for the window: restores snapshots the way the window does and counts what it was
// asked to do.
class RecordingHost : public LifecycleHost {
public:
    explicit RecordingHost(ProjectState& state, ProjectFile& file) : state_(state), file_(file) {}

    void redraw_after_change() override { ++redraws; }
    void restore_undo_snapshot(const Json& snapshot) override {
        RestoreEnvironment environment;
        environment.external_base_dir = QFileInfo(file_.current_project_path()).absolutePath();
        state_ = restore_state(state_, snapshot, environment);
        ++restores;
    }
    void save_status_changed() override { ++status_changes; }
    void show_auto_save_failure(const QString& path, const QString& reason) override {
        failures.push_back({path, reason});
    }
    void hide_auto_save_failure() override { ++failure_hides; }

    int redraws = 0;
    int restores = 0;
    int status_changes = 0;
    int failure_hides = 0;
    std::vector<std::pair<QString, QString>> failures;

private:
    ProjectState& state_;
    ProjectFile& file_;
};

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp_.isValid());
        const DateRange range = get_default_project_date_range(QDate(2026, 3, 2));
        state_ =
            make_new_project_state(make_initial_state(range.begin, range.end), QDate(2026, 3, 2));
    }

    QString path(const QString& name) const { return temp_.filePath(name); }

    // Opens a project at name, as the window does after reading or creating it.
    void open(const QString& name, bool auto_save = true) {
        file_.set_current_project_path(path(name));
        lifecycle_.set_auto_save_enabled(auto_save);
        lifecycle_.start_project_history();
    }

    // An edit that renames the first row, as any dialog's setter would.
    bool rename_row(const std::string& topic) {
        return lifecycle_.apply_edit([&](ProjectState& state) {
            state.rows.at(0).topic = topic;
            return true;
        });
    }

    // Reads what is on disk once the writer thread is done.
    std::optional<Json> read_back(const QString& name) {
        lifecycle_.wait_for_pending_write();
        ProjectFile reader(false);
        return reader.read_project_state(path(name));
    }

    QTemporaryDir temp_;
    ProjectState state_;
    ProjectFile file_;
    RecordingHost host_{state_, file_};
    ProjectLifecycle lifecycle_{true, state_, file_, host_};
};

}  // namespace

TEST_F(Lifecycle, AnEditIsOneSnapshotThenTheChangeTheRedrawAndTheWrite) {
    open(QStringLiteral("plan.vt"));
    ASSERT_TRUE(rename_row("Launch"));
    EXPECT_EQ(lifecycle_.undo_stack().size(), 1U);
    EXPECT_EQ(host_.redraws, 1);
    EXPECT_FALSE(lifecycle_.has_unsaved_changes());
    const auto written = read_back(QStringLiteral("plan.vt"));
    ASSERT_TRUE(written);
    EXPECT_EQ((*written)["rows"][0]["topic"], "Launch");

    // A change that finds nothing to do leaves no trace.
    EXPECT_FALSE(lifecycle_.apply_edit([](ProjectState&) { return false; }));
    EXPECT_EQ(lifecycle_.undo_stack().size(), 1U);
    EXPECT_EQ(host_.redraws, 1);
}

TEST_F(Lifecycle, AChangeThatFailsHalfwayIsRolledBack) {
    open(QStringLiteral("plan.vt"));
    ASSERT_TRUE(rename_row("Kept"));
    const ProjectState before = state_;
    EXPECT_THROW(lifecycle_.apply_edit([](ProjectState& state) -> bool {
        state.rows.at(0).topic = "half done";
        state.rows.at(5).topic = "out of range";
        return true;
    }),
                 std::out_of_range);
    EXPECT_EQ(state_.rows, before.rows);
    EXPECT_EQ(lifecycle_.undo_stack().size(), 1U);
}

// Every road rolls a change that throws back: the state is as before it and no undo step is
// left; a gesture whose step fails is taken back whole.
TEST_F(Lifecycle, ChangesThatFailHalfwayOnEveryRoadAreRolledBack) {
    // A view change never touches blocks; every other road may.
    const auto half_done = [](ProjectState& state) -> bool {
        state.rows.at(0).topic = "half done";
        state.active.filter_text = "half done";
        state.board_mode = BoardMode::People;
        state.rows.at(5).topic = "out of range";
        return true;
    };
    const auto half_done_with_blocks = [&](ProjectState& state) -> bool {
        state.blocks.clear();
        return half_done(state);
    };
    struct Case {
        const char* road;
        std::function<void(ProjectLifecycle&)> before;  // what comes before the failing change
        std::function<void(ProjectLifecycle&)> fail;
    };
    const auto drag_to = [](ProjectLifecycle& lifecycle, const char* topic) {
        ASSERT_TRUE(lifecycle.drag_step([&](ProjectState& state) {
            state.rows.at(0).topic = topic;
            return true;
        }));
    };
    const std::vector<Case> cases = {
        {"edit", [](ProjectLifecycle&) {},
         [&](ProjectLifecycle& l) { l.apply_edit(half_done_with_blocks); }},
        {"first drag step", [](ProjectLifecycle&) {},
         [&](ProjectLifecycle& l) { l.drag_step(half_done_with_blocks); }},
        {"later drag step", [&](ProjectLifecycle& l) { drag_to(l, "dragged"); },
         [&](ProjectLifecycle& l) { l.drag_step(half_done_with_blocks); }},
        {"follow-up",
         [&](ProjectLifecycle& l) {
             drag_to(l, "dropped");
             l.finish_drag();
         },
         [&](ProjectLifecycle& l) {
             l.apply_follow_up([&](ProjectState& state) {
                 half_done_with_blocks(state);
                 return EditResult::applied();
             });
         }},
        {"view change", [](ProjectLifecycle&) {},
         [&](ProjectLifecycle& l) { l.apply_view_change(half_done); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        open(QStringLiteral("plan.vt"), /*auto_save=*/false);
        state_.blocks.assign(1, Block{});
        state_.blocks[0].id = 1;
        state_.blocks[0].start = state_.blocks[0].end = QDate(2026, 3, 2);
        state_.next_block_id = 2;
        state_.rows.at(0).topic = "kept";
        lifecycle_.save_state();
        const ProjectState untouched = state_;
        c.before(lifecycle_);
        const ProjectState before = state_;
        const std::size_t undo_steps = lifecycle_.undo_stack().size();
        EXPECT_THROW(c.fail(lifecycle_), std::out_of_range);
        if (std::string(c.road) == "later drag step") {
            // The gesture is taken back whole and is no undo step.
            EXPECT_EQ(serialize_state(state_), serialize_state(untouched));
            EXPECT_EQ(lifecycle_.undo_stack().size(), undo_steps - 1);
            EXPECT_FALSE(lifecycle_.drag_recorded());
        } else {
            EXPECT_EQ(serialize_state(state_), serialize_state(before));
            EXPECT_EQ(lifecycle_.undo_stack().size(), undo_steps);
        }
        // What the next change records is the state as it is now.
        ASSERT_TRUE(rename_row("next"));
        ASSERT_TRUE(lifecycle_.undo_last_action());
        EXPECT_EQ(state_.rows.at(0).topic, before.rows.at(0).topic == "dragged"
                                               ? untouched.rows.at(0).topic
                                               : before.rows.at(0).topic);
    }
}

TEST_F(Lifecycle, TwentyOneEditsUndoBackToTheStateAfterTheFirst) {
    open(QStringLiteral("plan.vt"));
    for (int i = 1; i <= 21; ++i) {
        ASSERT_TRUE(rename_row("edit " + std::to_string(i)));
    }
    EXPECT_EQ(lifecycle_.undo_stack().size(), MAX_UNDO_STATES);
    int undone = 0;
    for (int i = 0; i < 21; ++i) {
        undone += lifecycle_.undo_last_action() ? 1 : 0;
    }
    EXPECT_EQ(undone, 20);
    EXPECT_EQ(state_.rows.at(0).topic, "edit 1");
    // Auto-save wrote the undone state.
    EXPECT_EQ((*read_back(QStringLiteral("plan.vt")))["rows"][0]["topic"], "edit 1");
}

TEST_F(Lifecycle, UndoWaitsWhileABlockTextIsEdited) {
    open(QStringLiteral("plan.vt"));
    ASSERT_TRUE(rename_row("Launch"));
    EXPECT_FALSE(lifecycle_.undo_last_action(/*text_editor_open=*/true));
    EXPECT_EQ(state_.rows.at(0).topic, "Launch");
    EXPECT_TRUE(lifecycle_.undo_last_action(false));
    EXPECT_EQ(state_.rows.at(0).topic, "");
}

TEST_F(Lifecycle, ADragIsOneUndoStepAndOneSave) {
    open(QStringLiteral("plan.vt"), /*auto_save=*/false);
    // Motion that changes nothing (a click) records nothing.
    EXPECT_FALSE(lifecycle_.drag_step([](ProjectState&) { return false; }));
    EXPECT_FALSE(lifecycle_.finish_drag());
    EXPECT_TRUE(lifecycle_.undo_stack().empty());
    EXPECT_FALSE(lifecycle_.has_unsaved_changes());

    for (int step = 1; step <= 5; ++step) {
        ASSERT_TRUE(lifecycle_.drag_step([&](ProjectState& state) {
            state.rows.at(0).topic = "step " + std::to_string(step);
            return true;
        }));
    }
    EXPECT_EQ(lifecycle_.undo_stack().size(), 1U);
    EXPECT_FALSE(lifecycle_.has_unsaved_changes());  // not saved mid-gesture
    EXPECT_TRUE(lifecycle_.finish_drag());
    EXPECT_TRUE(lifecycle_.has_unsaved_changes());
    EXPECT_TRUE(lifecycle_.undo_last_action());
    EXPECT_EQ(state_.rows.at(0).topic, "");
}

TEST_F(Lifecycle, ADragThatCameBackIsTakenBackWithoutUndoStepOrSave) {
    open(QStringLiteral("plan.vt"), /*auto_save=*/false);
    ASSERT_TRUE(rename_row("before"));
    ASSERT_TRUE(lifecycle_.save_current_project());
    const std::size_t undo_before = lifecycle_.undo_stack().size();
    ASSERT_TRUE(lifecycle_.drag_step([](ProjectState& state) {
        state.rows.at(0).topic = "dragged away";
        return true;
    }));
    EXPECT_TRUE(lifecycle_.revert_drag());
    EXPECT_EQ(state_.rows.at(0).topic, "before");
    EXPECT_EQ(lifecycle_.undo_stack().size(), undo_before);
    EXPECT_FALSE(lifecycle_.has_unsaved_changes());
    // Nothing recorded: nothing to take back, and the next drag records afresh.
    EXPECT_FALSE(lifecycle_.revert_drag());
    EXPECT_FALSE(lifecycle_.finish_drag());
}

TEST_F(Lifecycle, AFollowUpChangeSavesUnderTheGesturesUndoStep) {
    open(QStringLiteral("plan.vt"), /*auto_save=*/false);
    ASSERT_TRUE(lifecycle_.drag_step([](ProjectState& state) {
        state.rows.at(0).topic = "dropped";
        return true;
    }));
    EXPECT_TRUE(lifecycle_.finish_drag());
    ASSERT_TRUE(lifecycle_.save_current_project());
    const EditResult answer = lifecycle_.apply_follow_up([](ProjectState& state) {
        state.rows.at(0).topic = "dropped and answered";
        return EditResult::applied();
    });
    EXPECT_TRUE(answer.changed());
    EXPECT_EQ(lifecycle_.undo_stack().size(), 1U);
    EXPECT_TRUE(lifecycle_.has_unsaved_changes());
    EXPECT_TRUE(lifecycle_.undo_last_action());
    EXPECT_EQ(state_.rows.at(0).topic, "");  // one step takes back the gesture and its answer

    ASSERT_TRUE(lifecycle_.save_current_project());
    EXPECT_EQ(lifecycle_.apply_follow_up([](ProjectState&) { return EditResult::unchanged(); }),
              EditResult::unchanged());
    EXPECT_FALSE(lifecycle_.has_unsaved_changes());
}

TEST_F(Lifecycle, WithAutoSaveOffChangesWaitForTheSaveButton) {
    open(QStringLiteral("plan.vt"), /*auto_save=*/false);
    EXPECT_TRUE(lifecycle_.save_button_enabled());
    ASSERT_TRUE(rename_row("one"));
    const QDateTime first = *lifecycle_.unsaved_since();
    ASSERT_TRUE(rename_row("two"));
    ASSERT_TRUE(rename_row("three"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("plan.vt"))));
    EXPECT_EQ(*lifecycle_.unsaved_since(), first);  // the first unsaved change keeps its time

    EXPECT_TRUE(lifecycle_.save_current_project());
    EXPECT_FALSE(lifecycle_.has_unsaved_changes());
    EXPECT_FALSE(lifecycle_.unsaved_since());
    EXPECT_EQ((*read_back(QStringLiteral("plan.vt")))["rows"][0]["topic"], "three");

    // Switching auto-save on writes waiting changes at once.
    ASSERT_TRUE(rename_row("four"));
    lifecycle_.toggle_auto_save(true);
    lifecycle_.wait_for_pending_write();
    EXPECT_FALSE(lifecycle_.has_unsaved_changes());
    EXPECT_FALSE(lifecycle_.save_button_enabled());
    EXPECT_EQ((*read_back(QStringLiteral("plan.vt")))["rows"][0]["topic"], "four");
}

TEST_F(Lifecycle, AFailedAutomaticWriteKeepsTheChangeUnsavedAndIsReportedOnce) {
    // A regular file where the project's folder should be: the writer cannot create it.
    ASSERT_TRUE(write_file(path(QStringLiteral("blocked")), "not a folder"));
    open(QStringLiteral("blocked/plan.vt"));
    ASSERT_TRUE(rename_row("one"));
    lifecycle_.wait_for_pending_write();
    EXPECT_TRUE(lifecycle_.has_unsaved_changes());
    ASSERT_EQ(host_.failures.size(), 1U);
    EXPECT_EQ(host_.failures[0].first, path(QStringLiteral("blocked/plan.vt")));
    EXPECT_TRUE(host_.failures[0].second.contains(QStringLiteral("blocked")))
        << host_.failures[0].second.toStdString();

    ASSERT_TRUE(rename_row("two"));
    lifecycle_.wait_for_pending_write();
    EXPECT_EQ(host_.failures.size(), 1U);  // once, not at every change

    // The folder becomes writable: the next change writes everything and clears the notice.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("blocked"))));
    ASSERT_TRUE(rename_row("three"));
    lifecycle_.wait_for_pending_write();
    EXPECT_FALSE(lifecycle_.has_unsaved_changes());
    EXPECT_EQ(host_.failure_hides, 1);
    EXPECT_EQ((*read_back(QStringLiteral("blocked/plan.vt")))["rows"][0]["topic"], "three");

    // A new failure is a new notice.
    ASSERT_TRUE(QDir(path(QStringLiteral("blocked"))).removeRecursively());
    ASSERT_TRUE(write_file(path(QStringLiteral("blocked")), "not a folder"));
    ASSERT_TRUE(rename_row("four"));
    lifecycle_.wait_for_pending_write();
    EXPECT_EQ(host_.failures.size(), 2U);
}

// The writer thread's reports reach the window through the event loop, without anyone waiting.
TEST_F(Lifecycle, WriterThreadFailuresReachTheHostThroughTheEventLoop) {
    ASSERT_TRUE(write_file(path(QStringLiteral("blocked")), "not a folder"));
    open(QStringLiteral("blocked/plan.vt"));
    ASSERT_TRUE(rename_row("one"));
    QDeadlineTimer deadline(10000);
    while (host_.failures.empty() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_EQ(host_.failures.size(), 1U);
    EXPECT_EQ(host_.failures[0].first, path(QStringLiteral("blocked/plan.vt")));
    EXPECT_TRUE(lifecycle_.has_unsaved_changes());
    // The writer may still be finishing the job (the undo text); the report stays single.
    lifecycle_.wait_for_pending_write();
    EXPECT_FALSE(lifecycle_.write_pending());
    EXPECT_EQ(host_.failures.size(), 1U);
}

// A write handed over before auto-save was switched off must not clear the mark of a change made
// after it: that change is in no file.
TEST_F(Lifecycle, AnEarlierWriteDoesNotClearTheMarkOfALaterChange) {
    open(QStringLiteral("plan.vt"));
    ASSERT_TRUE(rename_row("written"));
    lifecycle_.toggle_auto_save(false);
    ASSERT_TRUE(rename_row("only in memory"));
    lifecycle_.wait_for_pending_write();
    EXPECT_TRUE(lifecycle_.has_unsaved_changes());
    EXPECT_EQ((*read_back(QStringLiteral("plan.vt")))["rows"][0]["topic"], "written");
}

// Edits faster than the disk: the file ends with the newest state, and every undo step is the
// state before its edit.
TEST_F(Lifecycle, RapidEditsEndWithTheNewestStateOnDiskAndExactUndoSteps) {
    open(QStringLiteral("plan.vt"));
    for (int i = 1; i <= 15; ++i) {
        ASSERT_TRUE(rename_row("edit " + std::to_string(i)));
    }
    EXPECT_EQ((*read_back(QStringLiteral("plan.vt")))["rows"][0]["topic"], "edit 15");
    EXPECT_FALSE(lifecycle_.has_unsaved_changes());
    for (int i = 14; i >= 1; --i) {
        ASSERT_TRUE(lifecycle_.undo_last_action());
        EXPECT_EQ(state_.rows.at(0).topic, "edit " + std::to_string(i));
    }
    EXPECT_EQ((*read_back(QStringLiteral("plan.vt")))["rows"][0]["topic"], "edit 1");
    // A change made outside the edit road and saved is part of the next undo step's snapshot.
    state_.rows.at(0).topic = "outside the road";
    lifecycle_.save_state();
    ASSERT_TRUE(rename_row("after"));
    ASSERT_TRUE(lifecycle_.undo_last_action());
    EXPECT_EQ(state_.rows.at(0).topic, "outside the road");
}

// A save by hand and a save as come after every automatic write handed over before them: the
// last write to land on the project file is never older than what the user saved.
TEST_F(Lifecycle, ASaveByHandOrSaveAsLandsAfterTheAutomaticWritesBeforeIt) {
    struct Case {
        const char* name;
        bool save_as;
    };
    for (const Case& c : {Case{"save by hand", false}, Case{"save as", true}}) {
        SCOPED_TRACE(c.name);
        const QString name = c.save_as ? QStringLiteral("as.vt") : QStringLiteral("hand.vt");
        open(name);
        test::WriteGate gate(file_);
        ASSERT_TRUE(rename_row("automatic 1"));
        gate.wait_until_held();  // the writer thread is inside this write
        ASSERT_TRUE(rename_row("automatic 2"));
        ASSERT_TRUE(rename_row("automatic 3"));
        lifecycle_.toggle_auto_save(false);
        ASSERT_TRUE(rename_row("saved"));

        const QString moved = path(QStringLiteral("moved/") + name);
        std::future<bool> saved = std::async(std::launch::async, [&] {
            return c.save_as ? lifecycle_.save_project_as(moved)
                             : lifecycle_.save_current_project();
        });
        // Not a wait for an event: a save that does not wait for the held write ends at once.
        EXPECT_EQ(saved.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout)
            << "the save did not wait for the automatic write under way";
        gate.release();
        ASSERT_TRUE(saved.get());
        lifecycle_.wait_for_pending_write();
        EXPECT_FALSE(gate.overlapped());
        EXPECT_FALSE(lifecycle_.has_unsaved_changes());
        // The automatic writes reached the file they were made for, the newest one last.
        EXPECT_EQ((*read_back(name))["rows"][0]["topic"], c.save_as ? "automatic 3" : "saved");
        if (c.save_as) {
            EXPECT_EQ((*read_back(QStringLiteral("moved/") + name))["rows"][0]["topic"], "saved");
        }
        // The save was the last write of all.
        const auto events = gate.events();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().stage, ProjectFile::WriteStage::finished);
        EXPECT_EQ(events.back().path, c.save_as ? moved : path(name));
        EXPECT_EQ(events.back().thread, events[events.size() - 2].thread);
        EXPECT_NE(events.back().thread, events.front().thread) << "by hand, not by the writer";
    }
}

// With auto-save off an undo is a change like any other: after a save it marks the project
// unsaved again, so closing asks.
TEST_F(Lifecycle, AnUndoAfterASaveWithAutoSaveOffLeavesTheProjectUnsaved) {
    open(QStringLiteral("plan.vt"), /*auto_save=*/false);
    ASSERT_TRUE(rename_row("one"));
    ASSERT_TRUE(rename_row("two"));
    ASSERT_TRUE(lifecycle_.save_current_project());
    ASSERT_FALSE(lifecycle_.has_unsaved_changes());
    ASSERT_TRUE(lifecycle_.undo_last_action());
    EXPECT_TRUE(lifecycle_.has_unsaved_changes());
    EXPECT_TRUE(lifecycle_.unsaved_since());
    EXPECT_EQ((*read_back(QStringLiteral("plan.vt")))["rows"][0]["topic"], "two");
    ASSERT_TRUE(lifecycle_.save_current_project());
    EXPECT_EQ((*read_back(QStringLiteral("plan.vt")))["rows"][0]["topic"], "one");
    // And a drag taken back is no change at all.
    ASSERT_TRUE(lifecycle_.drag_step([](ProjectState& state) {
        state.rows.at(0).topic = "dragged";
        return true;
    }));
    ASSERT_TRUE(lifecycle_.revert_drag());
    EXPECT_FALSE(lifecycle_.has_unsaved_changes());
}

TEST_F(Lifecycle, TheReaderRecordsAndSavesNothing) {
    ProjectLifecycle reader(false, state_, file_, host_);
    file_.set_current_project_path(path(QStringLiteral("plan.vt")));
    EXPECT_FALSE(reader.apply_edit([](ProjectState& state) {
        state.rows.at(0).topic = "changed";
        return true;
    }));
    EXPECT_EQ(state_.rows.at(0).topic, "");
    // View changes work but are not written.
    EXPECT_TRUE(reader.apply_view_change([](ProjectState& state) {
        state.active.filter_text = "art";
        return true;
    }));
    reader.record_undo_state();
    reader.mark_project_dirty();
    reader.save_state();
    EXPECT_TRUE(reader.undo_stack().empty());
    EXPECT_FALSE(reader.undo_last_action());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("plan.vt"))));
}

TEST_F(Lifecycle, NothingIsRecordedOrSavedWhileAStateIsRestored) {
    open(QStringLiteral("plan.vt"), /*auto_save=*/false);
    {
        ProjectLifecycle::RestoringScope restoring(lifecycle_);
        lifecycle_.record_undo_state();
        lifecycle_.save_state();
    }
    EXPECT_TRUE(lifecycle_.undo_stack().empty());
    EXPECT_FALSE(lifecycle_.has_unsaved_changes());
}

TEST(NewProjectState, StartsEmptyAndKeepsLanguageAndViewSettings) {
    const DateRange range = get_default_project_date_range(QDate(2020, 1, 1));
    ProjectState previous = make_initial_state(range.begin, range.end);
    previous.language = "German";
    previous.show_links = false;
    previous.show_all_dependences = true;
    previous.visible_date_header_rows.sprints = true;
    previous.sprint_settings.weeks = 2;
    previous.rows = {RoadmapRow{"old", false, false, {}}};
    previous.display_mode = DisplayMode::Weeks;
    previous.board_mode = BoardMode::People;
    previous.line_height = 44;
    previous.team_tags = {"Art"};
    previous.external_files = {"other.vt"};
    previous.auto_sync_workspace_path = "team.vtw";
    previous.active.filter_text = "x";
    previous.next_block_id = 9;

    const ProjectState fresh = make_new_project_state(previous, QDate(2028, 2, 29));
    EXPECT_EQ(fresh.language, "German");
    EXPECT_FALSE(fresh.show_links);
    EXPECT_TRUE(fresh.show_all_dependences);
    EXPECT_TRUE(fresh.visible_date_header_rows.sprints);
    EXPECT_EQ(fresh.sprint_settings.weeks, 2);

    EXPECT_EQ(fresh.begin_date, QDate(2028, 2, 22));
    EXPECT_EQ(fresh.end_date, QDate(2029, 2, 28));
    ASSERT_EQ(fresh.rows.size(), 1U);
    EXPECT_EQ(fresh.rows[0].topic, "");
    EXPECT_TRUE(fresh.blocks.empty());
    EXPECT_EQ(fresh.next_block_id, 1);
    EXPECT_EQ(fresh.display_mode, DisplayMode::Days);
    EXPECT_EQ(fresh.board_mode, BoardMode::Topics);
    EXPECT_EQ(fresh.line_height, 32);
    EXPECT_EQ(fresh.team_tags, std::vector<std::string>{"Defaut"});
    EXPECT_EQ(fresh.active.visible_team_tags, std::vector<std::string>{"Defaut"});
    EXPECT_TRUE(fresh.active.filter_text.empty());
    EXPECT_TRUE(fresh.external_files.empty());
    EXPECT_TRUE(fresh.auto_sync_workspace_path.empty());
}

// ---- save as ----

TEST(LinkedPathsRebase, RelativePathsFollowTheMoveAndAbsoluteOnesAreStoredRelativeWhenTheyCan) {
    struct Case {
        const char* stored;
        const char* old_dir;
        const char* new_dir;
        const char* rebased;
    };
    const Case cases[] = {
        {"other.vt", "/work/a", "/work/b", "../a/other.vt"},
        {"sub/other.vt", "/work/a", "/work/a/sub", "other.vt"},
        {"../shared/team.vtw", "/work/a", "/work/b/deep", "../../shared/team.vtw"},
        {"/work/shared/x.vt", "/work/a", "/work/b", "../shared/x.vt"},
        {"", "/work/a", "/work/b", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        LinkedPaths paths;
        paths.external_files = {c.stored};
        paths.auto_sync_workspace_path = c.stored;
        paths.dependence_files = {c.stored};
        const LinkedPaths rebased =
            rebase_linked_paths(paths, QString::fromUtf8(c.old_dir), QString::fromUtf8(c.new_dir));
        EXPECT_EQ(rebased.external_files, std::vector<std::string>{c.rebased});
        EXPECT_EQ(rebased.auto_sync_workspace_path, c.rebased);
        EXPECT_EQ(rebased.dependence_files, std::vector<std::string>{c.rebased});
    }
}

namespace {

// A project that links other.vt beside it, follows team.vtw and has a block depending on a block
// of the linked file; the workspace it saw in other.vt is kept under the file's stored name.
ProjectState linked_state() {
    const DateRange range = get_default_project_date_range(QDate(2026, 3, 2));
    ProjectState state =
        make_new_project_state(make_initial_state(range.begin, range.end), QDate(2026, 3, 2));
    state.external_files = {"other.vt"};
    state.auto_sync_workspace_path = "team.vtw";
    state.external_workspace_snapshots = {{"other.vt", {{"team_tags", {"Art"}}}}};
    Block block;
    block.id = state.create_block_id();
    block.start = range.begin;
    block.end = range.begin.addDays(2);
    block.team_tags = {"Defaut"};
    DependencyEntry external;
    external.external_file = "other.vt";
    external.external_block_id = 4;
    block.depends_on = {external};
    state.blocks = {block};
    return state;
}

}  // namespace

TEST_F(Lifecycle, SaveAsIntoAnotherFolderKeepsLinksAndCrossFileDependencesReachable) {
    ASSERT_TRUE(write_file(path(QStringLiteral("a/other.vt")), "linked"));
    state_ = linked_state();
    open(QStringLiteral("a/plan.vt"));
    // An undo step from before the move must not bring back paths relative to the old folder.
    ASSERT_TRUE(rename_row("before the move"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("b/deep"))));

    ASSERT_TRUE(lifecycle_.save_project_as(path(QStringLiteral("b/deep/plan.vt"))));
    EXPECT_EQ(file_.current_project_path(), path(QStringLiteral("b/deep/plan.vt")));
    const std::string moved = "../../a/other.vt";
    EXPECT_EQ(state_.external_files, std::vector<std::string>{moved});
    EXPECT_EQ(state_.auto_sync_workspace_path, "../../a/team.vtw");
    EXPECT_EQ(state_.blocks.at(0).depends_on.at(0).external_file, moved);
    EXPECT_TRUE(state_.external_workspace_snapshots.contains(moved));

    // Reopened from the new folder, the link resolves to the same file and the cross-file
    // dependence is still there.
    const auto written = read_back(QStringLiteral("b/deep/plan.vt"));
    ASSERT_TRUE(written);
    RestoreEnvironment environment;
    environment.external_base_dir = path(QStringLiteral("b/deep"));
    const ProjectState reopened = restore_state(state_, *written, environment);
    ASSERT_EQ(reopened.external_files.size(), 1U);
    EXPECT_EQ(
        QFileInfo(resolve_external_file_path(QString::fromStdString(reopened.external_files[0]),
                                             environment.external_base_dir))
            .canonicalFilePath(),
        QFileInfo(path(QStringLiteral("a/other.vt"))).canonicalFilePath());
    EXPECT_EQ(reopened.blocks.at(0).depends_on.size(), 1U);

    ASSERT_TRUE(lifecycle_.undo_last_action());
    EXPECT_EQ(state_.external_files, std::vector<std::string>{moved});
    EXPECT_EQ(state_.blocks.at(0).depends_on.size(), 1U);
}

TEST_F(Lifecycle, AFailedSaveAsPutsBackTheNameTheLinksAndTheUnsavedMark) {
    state_ = linked_state();
    open(QStringLiteral("a/plan.vt"), /*auto_save=*/false);
    ASSERT_TRUE(rename_row("unsaved work"));
    const ProjectState before = state_;
    ASSERT_TRUE(write_file(path(QStringLiteral("blocked")), "not a folder"));

    EXPECT_FALSE(lifecycle_.save_project_as(path(QStringLiteral("blocked/plan.vt"))));
    EXPECT_EQ(file_.current_project_path(), path(QStringLiteral("a/plan.vt")));
    EXPECT_EQ(state_, before);
    EXPECT_TRUE(lifecycle_.has_unsaved_changes());
    EXPECT_TRUE(host_.failures.empty());  // the caller shows its own error box
}
