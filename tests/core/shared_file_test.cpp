// Two windows (or another person on a shared folder) on one project file: a save never replaces
// a version it has not seen, and the choices offered after a refused save lose nothing.

#include "core/lifecycle/project_lifecycle.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app/date_range.h"
#include "core/container/project_file_stamp.h"
#include "core/edit/edit_session.h"
#include "core/model/state_json.h"
#include "test_support.h"
#include "write_gate.h"

using namespace vantrelle;
using vantrelle::test::read_file;
using vantrelle::test::write_file;

namespace {

// Stands in for a window: keeps the failures it was told of.
class NoticeHost : public LifecycleHost {
public:
    NoticeHost(ProjectState& state, ProjectFile& file) : state_(state), file_(file) {}
    void redraw_after_change() override {}
    void restore_undo_snapshot(const Json& snapshot) override {
        RestoreEnvironment environment;
        environment.external_base_dir = QFileInfo(file_.current_project_path()).absolutePath();
        state_ = restore_state(state_, snapshot, environment);
    }
    void save_status_changed() override {}
    void show_auto_save_failure(const QString&, const QString& reason) override {
        failures.push_back(reason.toStdString());
    }
    void hide_auto_save_failure() override { ++hides; }

    std::vector<std::string> failures;
    int hides = 0;

private:
    ProjectState& state_;
    ProjectFile& file_;
};

// One window's project: its state, file, lifecycle and what it was told.
struct Desk {
    explicit Desk(bool editor = true)
        : file(editor), host(state, file), lifecycle(editor, state, file, host) {
        const DateRange range = get_default_project_date_range(QDate(2026, 3, 2));
        state = make_new_project_state(make_initial_state(range.begin, range.end),
                                       QDate(2026, 3, 2));
    }

    // Opens (or reloads) the project as the window does: read, the file becomes the current
    // one, a new history, the state restored.
    bool open(const QString& path, bool auto_save = true) {
        file.invalidate_project_read_cache(path);
        const std::optional<Json> data = file.read_project_state(path);
        if (!data) {
            return false;
        }
        file.set_current_project_path(path);
        lifecycle.set_auto_save_enabled(auto_save);
        lifecycle.start_project_history();
        RestoreEnvironment environment;
        environment.external_base_dir = QFileInfo(path).absolutePath();
        const ProjectLifecycle::RestoringScope restoring(lifecycle);
        state = restore_state(state, *data, environment);
        return true;
    }

    // An edit whose automatic write goes to the writer thread, not waited for.
    bool hand_over(const std::string& topic) {
        return lifecycle.apply_edit([&](ProjectState& s) {
            s.rows.at(0).topic = topic;
            return true;
        });
    }
    // The same, its write waited for and reported.
    bool rename(const std::string& topic) {
        const bool changed = hand_over(topic);
        lifecycle.wait_for_pending_write();
        return changed;
    }

    std::string topic() const { return state.rows.at(0).topic; }

    ProjectState state;
    ProjectFile file;
    NoticeHost host;
    ProjectLifecycle lifecycle;
};

// Public: the tables' cases reach into the fixture.
class SharedFile : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(temp_.isValid());
        plan_ = temp_.filePath(QStringLiteral("plan.vt"));
        Desk creator;
        creator.file.set_current_project_path(plan_);
        creator.state.rows.at(0).topic = "first";
        ASSERT_TRUE(creator.lifecycle.write_state_to_current_project());
    }

    static std::string topic_in(const QString& path) {
        ProjectFile reader(false);
        const std::optional<Json> data = reader.read_project_state(path);
        return data ? (*data)["rows"][0]["topic"].get<std::string>()
                    : "<unreadable: " + reader.last_project_read_error() + ">";
    }

    // Another program's version of the project: a container with topic, written by a file of
    // its own.
    void replace_plan(const std::string& topic) {
        Desk other;
        other.file.set_current_project_path(plan_);
        other.state.rows.at(0).topic = topic;
        ASSERT_TRUE(other.lifecycle.write_state_to_current_project());
    }

    // Files the writers left in the folder besides the projects (temporary files).
    QStringList leftovers() const {
        return QDir(temp_.path()).entryList(QStringList{QStringLiteral("*.tmp")},
                                            QDir::Files | QDir::Hidden);
    }

    // Desk b has a change the file cannot take any more: a saved it first.
    void reach_conflict(Desk& a, Desk& b) {
        ASSERT_TRUE(a.open(plan_));
        ASSERT_TRUE(b.open(plan_));
        ASSERT_TRUE(a.rename("from a"));
        EXPECT_TRUE(a.host.failures.empty());
        ASSERT_TRUE(b.rename("from b"));
    }

    QTemporaryDir temp_;
    QString plan_;
};

}  // namespace

TEST_F(SharedFile, TheSecondWindowsSaveRefusesToOverwriteAndKeepsBothVersions) {
    Desk a;
    Desk b;
    reach_conflict(a, b);

    EXPECT_EQ(topic_in(plan_), "from a");  // a's work stays on disk
    EXPECT_EQ(b.topic(), "from b");        // b's stays in its window, unsaved
    EXPECT_TRUE(b.lifecycle.has_unsaved_changes());
    EXPECT_TRUE(b.lifecycle.file_changed_underneath());
    ASSERT_EQ(b.host.failures.size(), 1U);
    EXPECT_NE(b.host.failures[0].find("changed by someone else"), std::string::npos)
        << b.host.failures[0];
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();

    // More changes are refused as well, reported once; the undo history is kept.
    ASSERT_TRUE(b.rename("from b again"));
    EXPECT_EQ(b.host.failures.size(), 1U);
    EXPECT_EQ(topic_in(plan_), "from a");
    EXPECT_EQ(b.lifecycle.undo_stack().size(), 2U);

    // Once the notice was closed unresolved, the next refused write is told again.
    b.lifecycle.changed_file_notice_closed();
    ASSERT_TRUE(b.rename("from b, third"));
    EXPECT_EQ(b.host.failures.size(), 2U);

    // A save by hand is refused the same way.
    b.lifecycle.toggle_auto_save(false);
    EXPECT_FALSE(b.lifecycle.save_current_project());
    EXPECT_TRUE(b.lifecycle.file_changed_underneath());
    EXPECT_TRUE(b.file.last_write_changed_underneath());
    EXPECT_EQ(topic_in(plan_), "from a");
}

// What each choice after a refused save does; nothing of either window is lost.
TEST_F(SharedFile, EachChoiceAfterARefusedSaveLosesNothing) {
    struct Case {
        const char* name;
        std::function<void(SharedFile&, Desk& a, Desk& b)> choose_and_check;
    };
    const QString elsewhere = temp_.filePath(QStringLiteral("mine/plan b.vt"));
    const std::vector<Case> cases = {
        {"overwrite: b's version replaces a's, and then a is the one refused",
         [](SharedFile& t, Desk& a, Desk& b) {
             ASSERT_TRUE(b.lifecycle.overwrite_changed_file());
             EXPECT_EQ(topic_in(t.plan_), "from b");
             EXPECT_FALSE(b.lifecycle.has_unsaved_changes());
             EXPECT_FALSE(b.lifecycle.file_changed_underneath());
             EXPECT_EQ(b.host.hides, 1);
             ASSERT_TRUE(b.rename("b goes on"));  // its own write is no change underneath
             EXPECT_EQ(topic_in(t.plan_), "b goes on");
             ASSERT_TRUE(a.rename("a goes on"));
             EXPECT_TRUE(a.lifecycle.file_changed_underneath());
             EXPECT_EQ(topic_in(t.plan_), "b goes on");
             EXPECT_EQ(a.topic(), "a goes on");
         }},
        {"reload: b takes a's version and saves on top of it",
         [](SharedFile& t, Desk& a, Desk& b) {
             ASSERT_TRUE(b.open(t.plan_));
             EXPECT_EQ(b.topic(), "from a");
             EXPECT_FALSE(b.lifecycle.file_changed_underneath());
             EXPECT_FALSE(b.lifecycle.has_unsaved_changes());
             ASSERT_TRUE(b.rename("b after reading a"));
             EXPECT_EQ(topic_in(t.plan_), "b after reading a");
             EXPECT_EQ(b.host.failures.size(), 1U);
             (void)a;
         }},
        {"save as: b's version goes to another file, a's stays and a saves on",
         [elsewhere](SharedFile& t, Desk& a, Desk& b) {
             ASSERT_TRUE(b.lifecycle.save_project_as(elsewhere));
             EXPECT_EQ(topic_in(elsewhere), "from b");
             EXPECT_EQ(topic_in(t.plan_), "from a");
             EXPECT_FALSE(b.lifecycle.file_changed_underneath());
             ASSERT_TRUE(b.rename("b in its own file"));
             EXPECT_EQ(topic_in(elsewhere), "b in its own file");
             ASSERT_TRUE(a.rename("a goes on"));
             EXPECT_TRUE(a.host.failures.empty());
             EXPECT_EQ(topic_in(t.plan_), "a goes on");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Desk a;
        Desk b;
        reach_conflict(a, b);
        ASSERT_TRUE(b.lifecycle.file_changed_underneath());
        c.choose_and_check(*this, a, b);
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
    }
}

// The file replaced underneath between two edits, in every way that matters.
TEST_F(SharedFile, AFileReplacedBetweenTwoEditsIsFoundOnlyWhenItHoldsAnotherVersion) {
    struct Case {
        const char* name;
        std::function<void(SharedFile&)> replace;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"another container", [](SharedFile& t) { t.replace_plan("someone else's"); }, true},
        {"a plain JSON project",
         [](SharedFile& t) {
             ProjectState other = Desk().state;
             other.rows.at(0).topic = "plain";
             ASSERT_TRUE(write_file(t.plan_, QByteArray::fromStdString(
                                                 serialize_state(other).dump())));
         },
         true},
        {"a file that is no project", [](SharedFile& t) { ASSERT_TRUE(write_file(t.plan_, "x")); },
         true},
        {"another container that kept the old size and time",
         [](SharedFile& t) {
             struct stat before {};
             ASSERT_EQ(::stat(QFile::encodeName(t.plan_).constData(), &before), 0);
             // A topic of the same length: most likely a container of the same size.
             t.replace_plan("mine 9");
             const struct timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(t.plan_).constData(), times, 0),
                       0);
         },
         true},
        {"the same version copied back with a new time",
         [](SharedFile& t) {
             const QByteArray same = read_file(t.plan_);
             ASSERT_TRUE(QFile::remove(t.plan_));
             ASSERT_TRUE(write_file(t.plan_, same));
             const struct timespec times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(t.plan_).constData(), times, 0),
                       0);
         },
         false},
        {"deleted (nothing to keep)", [](SharedFile& t) { ASSERT_TRUE(QFile::remove(t.plan_)); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Desk desk;
        ASSERT_TRUE(desk.open(plan_));
        ASSERT_TRUE(desk.rename("mine 1"));
        ASSERT_TRUE(desk.host.failures.empty());
        const QByteArray before_bytes = read_file(plan_);
        c.replace(*this);
        const QByteArray replaced = read_file(plan_);
        EXPECT_EQ(desk.file.changed_underneath(plan_), c.refused);
        ASSERT_TRUE(desk.rename("mine 2"));
        EXPECT_EQ(desk.lifecycle.file_changed_underneath(), c.refused);
        EXPECT_EQ(desk.host.failures.size(), c.refused ? 1U : 0U);
        if (c.refused) {
            EXPECT_EQ(read_file(plan_), replaced);  // untouched, byte for byte
            EXPECT_NE(replaced, before_bytes);
        } else {
            EXPECT_EQ(topic_in(plan_), "mine 2");
        }
    }
}

// Another version that lands after this window's write has started (held at its start by the
// writer's seam) is still found: the check is made just before the rename.
TEST_F(SharedFile, AVersionThatLandsWhileAWriteIsUnderWayIsNotOverwritten) {
    Desk desk;
    ASSERT_TRUE(desk.open(plan_));
    test::WriteGate gate(desk.file);
    ASSERT_TRUE(desk.hand_over("mine"));
    gate.wait_until_held();
    replace_plan("landed meanwhile");
    gate.release();
    desk.lifecycle.wait_for_pending_write();
    EXPECT_TRUE(desk.lifecycle.file_changed_underneath());
    EXPECT_EQ(topic_in(plan_), "landed meanwhile");
    EXPECT_EQ(desk.topic(), "mine");
}

// A window's own writes never count as a change underneath, on any road.
TEST_F(SharedFile, AWindowsOwnWritesAreNeverAChangeUnderneath) {
    Desk desk;
    ASSERT_TRUE(desk.open(plan_));

    // The writer's queue: a write held at its start, newer states queued and dropped behind it.
    {
        test::WriteGate gate(desk.file);
        ASSERT_TRUE(desk.hand_over("queued 1"));
        gate.wait_until_held();
        for (int i = 2; i <= 5; ++i) {
            ASSERT_TRUE(desk.hand_over("queued " + std::to_string(i)));
        }
        gate.release();
        desk.lifecycle.wait_for_pending_write();
    }
    EXPECT_EQ(topic_in(plan_), "queued 5");

    // Auto-save after auto-save, then by hand, then save as and auto-save in the new file, and
    // save as onto the same file.
    ASSERT_TRUE(desk.rename("auto 1"));
    ASSERT_TRUE(desk.rename("auto 2"));
    desk.lifecycle.toggle_auto_save(false);
    ASSERT_TRUE(desk.rename("by hand"));
    ASSERT_TRUE(desk.lifecycle.save_current_project());
    const QString moved = temp_.filePath(QStringLiteral("moved.vt"));
    ASSERT_TRUE(desk.lifecycle.save_project_as(moved));
    desk.lifecycle.toggle_auto_save(true);
    ASSERT_TRUE(desk.rename("auto in the new file"));
    ASSERT_TRUE(desk.lifecycle.save_project_as(moved));
    ASSERT_TRUE(desk.rename("after save as onto itself"));
    EXPECT_TRUE(desk.host.failures.empty()) << desk.host.failures.front();
    EXPECT_FALSE(desk.lifecycle.has_unsaved_changes());
    EXPECT_EQ(topic_in(moved), "after save as onto itself");
    EXPECT_EQ(topic_in(plan_), "by hand");
    EXPECT_FALSE(desk.file.changed_underneath(moved));

    // Save as onto a file saved meanwhile by someone else is a save like any other: refused.
    Desk other;
    ASSERT_TRUE(other.open(moved));
    ASSERT_TRUE(other.rename("other's"));
    EXPECT_FALSE(desk.lifecycle.save_project_as(moved));
    EXPECT_TRUE(desk.lifecycle.file_changed_underneath());
    EXPECT_EQ(topic_in(moved), "other's");
    // Save as into a file chosen anew (the dialog asked before replacing) writes.
    EXPECT_TRUE(desk.lifecycle.save_project_as(plan_));
    EXPECT_EQ(topic_in(plan_), "after save as onto itself");
}

// The Reader writes nothing; it tells whether the file changed and reads the other version when
// asked. Declining takes the version on disk as seen, so it is not asked again for it.
TEST_F(SharedFile, TheReaderSeesAChangedFileAndReloadsIt) {
    Desk reader(false);
    ASSERT_TRUE(reader.open(plan_));
    EXPECT_FALSE(reader.file.changed_underneath(plan_));
    replace_plan("someone else's");
    EXPECT_TRUE(reader.file.changed_underneath(plan_));
    reader.file.accept_file_on_disk(plan_);
    EXPECT_FALSE(reader.file.changed_underneath(plan_));
    replace_plan("and again");
    ASSERT_TRUE(reader.file.changed_underneath(plan_));
    ASSERT_TRUE(reader.open(plan_));
    EXPECT_EQ(reader.topic(), "and again");
    EXPECT_FALSE(reader.file.changed_underneath(plan_));
}

// The stamp's hash is the one the container states, and an older container's manifest digest.
TEST(ProjectFileStamp, ContainersAreToldApartByTheirStatedHashOthersBySizeAndTime) {
    const ProjectFileStamp a{10, 20, "aa"};
    EXPECT_TRUE(is_same_project_file(a, {11, 21, "aa"}));
    EXPECT_FALSE(is_same_project_file(a, {10, 20, "bb"}));
    EXPECT_FALSE(is_same_project_file(a, {10, 20, ""}));
    EXPECT_TRUE(is_same_project_file({10, 20, ""}, {10, 20, ""}));
    EXPECT_FALSE(is_same_project_file({10, 20, ""}, {10, 21, ""}));
    EXPECT_FALSE(is_same_project_file({10, 20, ""}, {11, 20, ""}));

    EXPECT_EQ(stated_project_hash(Json{{"payload_hash", "ABC"}}, "{}"), "abc");
    const std::string older = stated_project_hash(Json{{"version", 2}}, "{\"version\":2}");
    EXPECT_EQ(older.rfind("manifest:", 0), 0U);
    EXPECT_NE(older, stated_project_hash(Json{{"version", 2}}, "{\"version\": 2}"));
}

// vantrelle-cli edit reads and writes the file in one go: it saves in place as before, and
// refuses only when the file changed between its read and its write.
TEST_F(SharedFile, AScriptedEditInPlaceSavesUnlessTheFileChangedMeanwhile) {
    for (const bool changed_meanwhile : {false, true}) {
        SCOPED_TRACE(changed_meanwhile ? "changed meanwhile" : "alone");
        SetUp();
        EditSession session(true, QDate(2026, 3, 2));
        std::string error;
        ASSERT_TRUE(session.open(plan_, error)) << error;
        ASSERT_TRUE(session.lifecycle().apply_edit([](ProjectState& s) {
            s.rows.at(0).topic = "scripted";
            return true;
        }));
        if (changed_meanwhile) {
            replace_plan("someone else's");
        }
        EXPECT_EQ(session.write_to(plan_, error), !changed_meanwhile);
        EXPECT_EQ(topic_in(plan_), changed_meanwhile ? "someone else's" : "scripted");
        if (changed_meanwhile) {
            EXPECT_NE(error.find("changed by someone else"), std::string::npos) << error;
        }
    }
}
