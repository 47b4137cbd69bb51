#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <ctime>
#include <vector>

#include <sys/time.h>
#include <unistd.h>

#include "core/container/leftovers.h"
#include "core/container/project_file.h"
#include "core/model/state_json.h"

using namespace vantrelle;

namespace {

const QString HEX32 = QStringLiteral("0123456789abcdef0123456789abcdef");

void write_file(const QString& path, const QByteArray& bytes = "x") {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// Sets a file's or a folder's modification time that many seconds back.
void make_old(const QString& path, int seconds) {
    const std::time_t when = std::time(nullptr) - seconds;
    const struct timeval times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0) << path.toStdString();
}

// The pid of a process that has ended, so no owner record naming it can be running.
qint64 ended_pid() {
    QProcess process;
    process.start(QStringLiteral("true"), {});
    process.waitForFinished();
    return process.processId() > 0 ? process.processId() : 999999;
}

}  // namespace

TEST(Leftovers, SaveLeftoverNames) {
    struct Case {
        const char* name;
        bool leftover;
    };
    const QString project = QStringLiteral("plan.vt");
    const std::vector<Case> cases = {
        {".plan.vt.0123456789abcdef0123456789abcdef.tmp", true},
        {".plan.vt.0123456789ABCDEF0123456789abcdef.tmp", false},  // the writer writes lower case
        {".plan.vt.0123456789abcdef.tmp", false},
        {".other.vt.0123456789abcdef0123456789abcdef.tmp", false},
        {"plan.vt.0123456789abcdef0123456789abcdef.tmp", false},
        {".plan.vt.0123456789abcdef0123456789abcdef.tmp.keep", false},
        {".plan.vt", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_save_leftover_name(QString::fromLatin1(c.name), project), c.leftover)
            << c.name;
    }
}

// Only the project's own old leftovers go: young ones may still be written, open ones are in use
// by another program, and other names are somebody else's.
TEST(Leftovers, StaleSaveLeftoversOfTheProjectOnly) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString project = dir.filePath(QStringLiteral("plan.vt"));
    write_file(project);
    const QString old_one = dir.filePath(u".plan.vt." + HEX32 + u".tmp");
    const QString young = dir.filePath(QStringLiteral(".plan.vt.ffffffffffffffffffffffffffffffff.tmp"));
    const QString held = dir.filePath(QStringLiteral(".plan.vt.00000000000000000000000000000000.tmp"));
    const QString other_project = dir.filePath(u".road.vt." + HEX32 + u".tmp");
    const QString foreign = dir.filePath(QStringLiteral(".plan.vt.backup.tmp"));
    for (const QString& path : {old_one, young, held, other_project, foreign}) {
        write_file(path);
    }
    for (const QString& path : {old_one, held, other_project, foreign}) {
        make_old(path, 600);
    }
    QFile holder(held);
    ASSERT_TRUE(holder.open(QIODevice::ReadOnly));
    EXPECT_TRUE(is_file_held_open(held));

    EXPECT_EQ(remove_stale_save_leftovers(project), 1);
    EXPECT_FALSE(QFile::exists(old_one));
    for (const QString& path : {project, young, held, other_project, foreign}) {
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    }
    holder.close();
    EXPECT_FALSE(is_file_held_open(held));
    EXPECT_EQ(remove_stale_save_leftovers(project), 1);
    EXPECT_FALSE(QFile::exists(held));
}

// Opening a project in the Editor and every write to it clear its leftovers; the Reader opens
// without touching the folder.
TEST(Leftovers, OpeningAndSavingClearTheProjectsLeftovers) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString project = dir.filePath(QStringLiteral("plan.vt"));
    const QString leftover = dir.filePath(u".plan.vt." + HEX32 + u".tmp");
    const Json state = serialize_state(make_initial_state(QDate(2026, 3, 2), QDate(2026, 6, 30)));

    ProjectFile writer;
    write_file(leftover);
    make_old(leftover, 120);
    ASSERT_TRUE(writer.write_state_to(project, state).written);
    EXPECT_FALSE(QFile::exists(leftover)) << "a save clears";

    write_file(leftover);
    make_old(leftover, 120);
    ProjectFile reader(false);
    reader.set_current_project_path(project);
    EXPECT_TRUE(QFile::exists(leftover)) << "the Reader leaves it";
    ProjectFile editor;
    editor.set_current_project_path(project);
    EXPECT_FALSE(QFile::exists(leftover)) << "the Editor's open clears";
}

// Photo folders of ended programs go at start-up; a running owner's folder stays, and a folder
// without an owner record only once it is a day old.
TEST(Leftovers, AbandonedAssetFolders) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const auto folder = [&](const char* name) {
        const QString path = root.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(QDir().mkpath(path + QStringLiteral("/dev_photos")));
        write_file(path + QStringLiteral("/dev_photos/a.jpg"));
        return path;
    };
    const QString mine = folder("vantrelle_assets_mine01");
    record_asset_folder_owner(mine);
    const QString ended = folder("vantrelle_workspace_assets_ended1");
    write_file(ended + QStringLiteral(".owner"),
               QByteArray::number(ended_pid()) + " 12345\n");
    const QString reused_pid = folder("vantrelle_assets_reused");
    // This process's number with another start time: a later program got the number.
    write_file(reused_pid + QStringLiteral(".owner"), QByteArray::number(qint64(::getpid())) + " 1\n");
    const QString unowned_old = folder("vantrelle_assets_oldone");
    make_old(unowned_old, int(UNOWNED_ASSET_FOLDER_MIN_AGE_SECONDS) + 60);
    const QString unowned_young = folder("vantrelle_assets_young1");
    const QString not_ours = folder("other_assets_x");
    make_old(not_ours, int(UNOWNED_ASSET_FOLDER_MIN_AGE_SECONDS) + 60);

    EXPECT_EQ(remove_abandoned_asset_folders(root.path()), 3);
    EXPECT_TRUE(QFileInfo::exists(mine));
    EXPECT_TRUE(QFileInfo::exists(mine + QStringLiteral(".owner")));
    EXPECT_FALSE(QFileInfo::exists(ended));
    EXPECT_FALSE(QFileInfo::exists(ended + QStringLiteral(".owner")));
    EXPECT_FALSE(QFileInfo::exists(reused_pid));
    EXPECT_FALSE(QFileInfo::exists(unowned_old));
    EXPECT_TRUE(QFileInfo::exists(unowned_young));
    EXPECT_TRUE(QFileInfo::exists(not_ours));

    remove_asset_folder(mine);
    EXPECT_FALSE(QFileInfo::exists(mine));
    EXPECT_FALSE(QFileInfo::exists(mine + QStringLiteral(".owner")));
}
