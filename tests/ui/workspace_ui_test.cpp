// The window's workspace commands: export, import with its choice, and new projects made from a
// workspace file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "core/model/state_json.h"
#include "core/workspace/workspace.h"
#include "shell_fixture.h"
#include "test_support.h"
#include "ui/workspace/workspace_import_choice_popup.h"

using namespace vantrelle;
using namespace vantrelle::test;

namespace {

// Fixture whose helpers give each test a project already open, workspace files on disk, and a way
// to read back the teams a project file holds.
class WorkspaceUi : public ShellFixture {
protected:
    // Builds a 2026 state with one row, the teams Art and Code, Art as the default team, and the
    // Art developers Doe Jane and Roe Rick. Its one block on Art has an assignment whose dev_index
    // the tests read as 1 before an import, which is Rick's place in the list. next_block_id is 2
    // because the only block has id 1.
    ProjectState project_state() const {
        ProjectState state = make_initial_state(QDate(2026, 1, 1), QDate(2026, 12, 31));
        state.rows = {RoadmapRow{}};
        state.team_tags = {"Art", "Code"};
        state.team_colors = {{"Art", "#111111"}, {"Code", "#222222"}};
        state.default_team_tags = {"Art"};
        state.devs_list["Art"] = {Dev{"Doe", "Jane", "", 1}, Dev{"Roe", "Rick", "", 1}};
        Block block;
        block.id = 1;
        block.start = QDate(2026, 2, 2);
        block.end = QDate(2026, 2, 3);
        block.team_tags = {"Art"};
        block.people_assignments["Art"] = {"Art", 1, 0};
        state.blocks = {block};
        state.next_block_id = 2;
        return state;
    }

    // Writes the state as project.vt, names it as the last project with auto-save on, and opens a
    // window on it. Every test using it therefore starts with that project current and saving on
    // its own.
    std::unique_ptr<VantrelleApp> window_on_project(EditionKind kind = EditionKind::Editor) {
        const QString file = path(QStringLiteral("project.vt"));
        EXPECT_TRUE(
            write_file(file, QByteArray::fromStdString(serialize_state(project_state()).dump())));
        write_prefs(file, true);
        auto window = make_window(kind);
        EXPECT_EQ(window->current_project_path(), file);
        return window;
    }

    // Writes the raw text under the fixture folder and returns the full path; the text need not be
    // valid JSON.
    QString write_workspace(const char* name, const std::string& text) {
        const QString file = path(QString::fromUtf8(name));
        EXPECT_TRUE(write_file(file, QByteArray::fromStdString(text)));
        return file;
    }

    // Reads the team list back from the file on disk. When reading fails it returns a one-item
    // marker list, so the failure shows as a mismatch in the assertion message.
    static std::vector<std::string> teams_on_disk(const QString& file) {
        ProjectFile reader(false);
        const auto data = reader.read_project_state(file);
        return data ? (*data)["team_tags"].get<std::vector<std::string>>()
                    : std::vector<std::string>{"<unreadable>"};
    }

    // Shares Art with the project, leaves out Code, adds Sound, and lists only Rick under Art.
    static constexpr const char* SOUND_WORKSPACE = R"({"team_tags": ["Art", "Sound"],
        "devs_list": {"Art": [{"last_name": "Roe", "first_name": "Rick"}]}})";
};

}  // namespace

TEST_F(WorkspaceUi, ExportAsksWhereAndWritesTheWorkspaceFile) {
    auto window = window_on_project();
    auto& scripted = dialogs(*window);
    const QString target = path(QStringLiteral("out.vtw"));
    scripted.answers.push_back(target);
    ASSERT_TRUE(window->export_workspace());
    // The written file must equal the output of serialize_workspace_file for the current state,
    // byte for byte.
    EXPECT_EQ(read_file(target).toStdString(), serialize_workspace_file(window->state()));

    const FileDialogRequest& request = scripted.requests.back();
    EXPECT_EQ(request.title, window->t("workspace_export"));
    // The dialog starts in the Workspace folder under the data folder, and the export creates that
    // folder if it is missing.
    EXPECT_EQ(request.start_dir, QDir(data_dir()).filePath(QStringLiteral("Workspace")));
    EXPECT_TRUE(QFileInfo(request.start_dir).isDir()) << "made on demand";
    EXPECT_EQ(request.proposed_name, QStringLiteral("workspace.vtw"));
    EXPECT_EQ(request.default_suffix, QStringLiteral("vtw"));
    // Exactly four filters are offered, the first two being the workspace file endings.
    ASSERT_EQ(request.filters.size(), 4u);
    EXPECT_EQ(request.filters[0].second, QStringLiteral("*.vtw"));
    EXPECT_EQ(request.filters[1].second, QStringLiteral("*.vantrelle-workspace.json"));

    // Cancelled: nothing. A folder that is not there: an error box with the reason.
    EXPECT_FALSE(window->export_workspace());
    scripted.answers.push_back(path(QStringLiteral("missing/out.vtw")));
    // The parent folder "missing" does not exist, so the export fails and shows one error box
    // whose text names it.
    EXPECT_FALSE(window->export_workspace());
    auto& shown = boxes(*window).boxes;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, window->t("workspace_export"));
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("missing")));
}

// Replace swaps the team list for the workspace's list and moves the block's index from 1 to 0,
// because Rick is the only Art developer left. It adds exactly one undo step, and undoing restores
// both the teams and the index.
TEST_F(WorkspaceUi, ImportReplaceIsOneUndoStepAndIsSaved) {
    auto window = window_on_project();
    const QString ws = write_workspace("sound.vtw", SOUND_WORKSPACE);
    dialogs(*window).answers.push_back(ws);
    const std::size_t undo_before = window->lifecycle().undo_stack().size();
    // true here only means the file was read and the choice pop-up opened; the state changes when
    // a button is clicked.
    ASSERT_TRUE(window->import_workspace());
    WorkspaceImportChoicePopup* popup = window->workspace_import_popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(window->state().team_tags, (std::vector<std::string>{"Art", "Code"}))
        << "nothing changes before the choice";

    QTest::mouseClick(popup->replace_button(), Qt::LeftButton);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(window->state().team_tags, (std::vector<std::string>{"Art", "Sound"}));
    EXPECT_EQ(window->state().blocks[0].people_assignments.at("Art").dev_index, 0)
        << "the block stays with Rick";
    EXPECT_EQ(window->lifecycle().undo_stack().size(), undo_before + 1);
    // Automatic saving writes on the writer thread.
    window->lifecycle().wait_for_pending_write();
    EXPECT_EQ(teams_on_disk(window->current_project_path()),
              (std::vector<std::string>{"Art", "Sound"}));

    window->undo_last_action();
    EXPECT_EQ(window->state().team_tags, (std::vector<std::string>{"Art", "Code"}));
    EXPECT_EQ(window->state().blocks[0].people_assignments.at("Art").dev_index, 1);
}

// The cancel button and Escape each close the choice with no change and no undo step. Add then
// keeps Code, appends Sound, leaves Art with two developers, and records one undo step.
TEST_F(WorkspaceUi, ImportAddAndCancel) {
    auto window = window_on_project();
    const QString ws = write_workspace("sound.vtw", SOUND_WORKSPACE);
    dialogs(*window).answers.push_back(ws);
    ASSERT_TRUE(window->import_workspace());
    QTest::mouseClick(window->workspace_import_popup()->cancel_button(), Qt::LeftButton);
    EXPECT_EQ(window->state().team_tags, (std::vector<std::string>{"Art", "Code"}));
    EXPECT_EQ(window->lifecycle().undo_stack().size(), 0u);

    dialogs(*window).answers.push_back(ws);
    ASSERT_TRUE(window->import_workspace());
    QTest::keyClick(window->workspace_import_popup(), Qt::Key_Escape);
    EXPECT_EQ(window->lifecycle().undo_stack().size(), 0u);

    dialogs(*window).answers.push_back(ws);
    ASSERT_TRUE(window->import_workspace());
    QTest::mouseClick(window->workspace_import_popup()->add_button(), Qt::LeftButton);
    EXPECT_EQ(window->state().team_tags, (std::vector<std::string>{"Art", "Code", "Sound"}));
    EXPECT_EQ(window->state().devs_list.at("Art").size(), 2u);
    EXPECT_EQ(window->lifecycle().undo_stack().size(), 1u);
}

// Three inputs must all be refused: an empty object, a JSON array and truncated JSON. Each import
// returns false, opens no pop-up and shows the workspace_open_error box. The state must still
// equal its copy from before the first try.
TEST_F(WorkspaceUi, UnreadableFilesShowTheOpenErrorAndChangeNothing) {
    auto window = window_on_project();
    const ProjectState before = window->state();
    for (const char* text : {"{}", "[1]", "{\"team_tags\": ["}) {
        SCOPED_TRACE(text);
        dialogs(*window).answers.push_back(write_workspace("bad.vtw", text));
        EXPECT_FALSE(window->import_workspace());
        EXPECT_EQ(window->workspace_import_popup(), nullptr);
        ASSERT_FALSE(boxes(*window).boxes.empty());
        EXPECT_EQ(boxes(*window).boxes.back().title, window->t("workspace_import"));
        EXPECT_EQ(boxes(*window).boxes.back().text, window->t("workspace_open_error"));
    }
    EXPECT_EQ(window->state(), before);
}

// The Reader refuses all three commands without asking for any file, so no dialog request is
// recorded.
TEST_F(WorkspaceUi, TheReaderNeitherImportsNorExports) {
    auto window = window_on_project(EditionKind::Reader);
    dialogs(*window).answers.push_back(write_workspace("sound.vtw", SOUND_WORKSPACE));
    EXPECT_FALSE(window->import_workspace());
    EXPECT_FALSE(window->export_workspace());
    EXPECT_TRUE(dialogs(*window).requests.empty());
    EXPECT_FALSE(window->create_new_project_from_workspace_file(path(QStringLiteral("sound.vtw"))));
}

TEST_F(WorkspaceUi, NewProjectFromAWorkspaceFileFollowsIt) {
    auto window = make_window();
    QDir().mkpath(path(QStringLiteral("shared")));
    const std::string photo = "photo bytes";
    const Json ws = {
        {"team_tags", {"Art", "Sound"}},
        {"key_dates", {{{"text", "Beta"}, {"date", "2026-05-05"}}}},
        {"devs_list",
         {{"Art",
           {{{"last_name", "Doe"},
             {"image_data",
              {{"encoding", "base64"}, {"extension", ".png"}, {"data", "cGhvdG8gYnl0ZXM="}}}}}}}}};
    const QString ws_path = write_workspace("shared/team.vtw", ws.dump());
    const QString project = path(QStringLiteral("projects/new.vt"));
    QDir().mkpath(path(QStringLiteral("projects")));
    dialogs(*window).answers.push_back(project);

    ASSERT_TRUE(window->create_new_project_from_workspace_file(ws_path));
    EXPECT_EQ(dialogs(*window).requests.back().start_dir, QFileInfo(ws_path).absolutePath());
    EXPECT_EQ(window->current_project_path(), project);
    const ProjectState& state = window->state();
    EXPECT_EQ(state.team_tags, (std::vector<std::string>{"Art", "Sound"}));
    EXPECT_EQ(state.key_dates.size(), 1u);
    EXPECT_EQ(state.auto_sync_workspace_path, "../shared/team.vtw");
    EXPECT_TRUE(state.auto_sync_workspace_mtime.is_number());
    EXPECT_EQ(state.auto_sync_workspace_snapshot["team_tags"], Json({"Art", "Sound"}));
    // A project made this way starts with an empty undo stack and is already written to disk.
    EXPECT_EQ(window->lifecycle().undo_stack().size(), 0u);
    EXPECT_EQ(teams_on_disk(project), (std::vector<std::string>{"Art", "Sound"}));

    // The photo lives in the workspace photo folder until the project is replaced.
    const QString photo_path = QString::fromStdString(state.devs_list.at("Art")[0].image_path);
    EXPECT_EQ(read_file(photo_path).toStdString(), photo);
    EXPECT_TRUE(photo_path.startsWith(window->workspace_photos().dir()));
    window->reset_to_new_project();
    EXPECT_FALSE(QFileInfo::exists(photo_path));
}

// A file holding only a version has nothing usable, so creation fails before any save dialog
// opens. Exactly one box appears, titled workspace_auto_sync.
TEST_F(WorkspaceUi, NewProjectFromAnUnreadableWorkspaceAsksNothing) {
    auto window = make_window();
    const QString bad = write_workspace("bad.vtw", "{\"version\": 1}");
    EXPECT_FALSE(window->create_new_project_from_workspace_file(bad));
    EXPECT_TRUE(dialogs(*window).requests.empty());
    ASSERT_EQ(boxes(*window).boxes.size(), 1u);
    EXPECT_EQ(boxes(*window).boxes[0].title, window->t("workspace_auto_sync"));
    EXPECT_TRUE(window->current_project_path().isEmpty());

    // Cancelling the save dialog changes nothing either.
    const QString good = write_workspace("good.vtw", SOUND_WORKSPACE);
    EXPECT_FALSE(window->create_new_project_from_workspace_file(good));
    EXPECT_TRUE(window->current_project_path().isEmpty());
}

// Starts the Editor with a workspace path, then calls the prompt directly. A box with the
// workspace_startup_title title appears, and the queued answer becomes the project path. The link
// is stored as plain team.vtw because both files sit in the same folder.
TEST_F(WorkspaceUi, StartupPromptMakesTheProject) {
    const QString ws = write_workspace("team.vtw", SOUND_WORKSPACE);
    auto window = make_window(EditionKind::Editor, ws);
    dialogs(*window).answers.push_back(path(QStringLiteral("from_prompt.vt")));
    window->show_startup_workspace_prompt();
    ASSERT_FALSE(boxes(*window).boxes.empty());
    EXPECT_EQ(boxes(*window).boxes[0].title, window->t("workspace_startup_title"));
    EXPECT_EQ(window->current_project_path(), path(QStringLiteral("from_prompt.vt")));
    EXPECT_EQ(window->state().team_tags, (std::vector<std::string>{"Art", "Sound"}));
    EXPECT_EQ(window->state().auto_sync_workspace_path, "team.vtw");
}
