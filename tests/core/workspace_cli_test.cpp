// vantrelle-cli workspace, through the real executable.
#include "core/container/project_file.h"
#include "core/model/state_json.h"
#include "core/workspace/workspace.h"
#include "core/workspace/workspace_apply.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <QTemporaryDir>
#include <algorithm>

#include "test_support.h"

using namespace vantrelle;
using vantrelle::test::j;

namespace {

using CliRun = vantrelle::test::ProcessRun;

CliRun run_cli(const QStringList& args) {
    // Runs the built CLI executable, whose path is fixed at build time, and captures its exit
    // code, stdout and stderr.
    return vantrelle::test::run_process(QStringLiteral(VANTRELLE_CLI_PATH), args);
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// One block is assigned in Art to Rick, index 1, so the import tests can watch it move when Rick's
// position changes.
ProjectState sample_project() {
    ProjectState state = make_initial_state(QDate(2026, 1, 1), QDate(2026, 12, 31));
    state.rows = {RoadmapRow{}};
    state.team_tags = {"Art", "Code"};
    state.team_colors = {{"Art", "#111111"}, {"Code", "#222222"}};
    state.default_team_tags = {"Art"};
    state.key_dates = {{"Alpha", QDate(2026, 3, 1), "#d8bf5a"}};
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

class WorkspaceCli : public ::testing::Test {
protected:
    // Each test starts from this project written to a fresh temporary directory; a failed write
    // aborts the test before its body runs.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        project_ = path("project.vt");
        ProjectFile writer;
        writer.set_current_project_path(project_);
        ASSERT_TRUE(writer.write_state_to_current_project(serialize_state(sample_project())));
    }
    QString path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
    QString write(const char* name, const std::string& text) const {
        const QString file = path(name);
        EXPECT_TRUE(vantrelle::test::write_file(file, QByteArray::fromStdString(text)));
        return file;
    }
    Json dump(const QString& file) const {
        // The state is read back through the CLI's own dump; Json::parse throws if the output is
        // not JSON.
        const CliRun run = run_cli({QStringLiteral("dump"), file});
        EXPECT_EQ(run.exit_code, 0) << run.err;
        return Json::parse(run.out);
    }

    QTemporaryDir dir_;
    QString project_;
};

}  // namespace

TEST_F(WorkspaceCli, CheckPrintsOkOrTheReason) {
    struct Case {
        const char* name;
        std::string text;
        int exit_code;
        const char* printed;
    };
    // The cases show what check accepts. A full export and a teams-only object pass. An object
    // with only header fields is "Not a workspace", a non-object is "Invalid workspace data", and
    // truncated or empty text is a parse error.
    const Case cases[] = {
        {"exported.vtw", serialize_workspace_file(sample_project()), 0, "ok"},
        {"teams_only.vtw", R"({"team_tags": ["A"]})", 0, "ok"},
        {"plain.vtw", R"({"type": "Vantrelle Workspace", "version": 1})", 1, "Not a workspace"},
        {"array.vtw", "[]", 1, "Invalid workspace data"},
        {"broken.vtw", "{\"team_tags\": [", 1, "parse error"},
        {"empty.vtw", "", 1, "parse error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run =
            run_cli({QStringLiteral("workspace"), QStringLiteral("check"), write(c.name, c.text)});
        EXPECT_EQ(run.exit_code, c.exit_code);
        EXPECT_TRUE(has(c.exit_code == 0 ? run.out : run.err, c.printed)) << run.out << run.err;
        // A failure prints nothing on stdout and exactly one line on stderr.
        if (c.exit_code != 0) {
            EXPECT_TRUE(run.out.empty());
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        }
    }
    const CliRun missing =
        run_cli({QStringLiteral("workspace"), QStringLiteral("check"), path("missing.vtw")});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_TRUE(has(missing.err, "Cannot open"));
}

TEST_F(WorkspaceCli, ExportWritesTheWorkspaceFileOfTheProject) {
    const QString out = path("out.vtw");
    const CliRun run =
        run_cli({QStringLiteral("workspace"), QStringLiteral("export"), project_, out});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    ProjectFile reader(false);
    const ProjectState restored =
        restore_state(ProjectState{}, *reader.read_project_state(project_), {dir_.path()});
    EXPECT_EQ(vantrelle::test::read_file(out).toStdString(), serialize_workspace_file(restored));

    const CliRun bad_project = run_cli({QStringLiteral("workspace"), QStringLiteral("export"),
                                        write("bad.vt", "nope"), path("x.vtw")});
    EXPECT_EQ(bad_project.exit_code, 1);
    // A project that cannot be read leaves no output file behind.
    EXPECT_FALSE(QFileInfo::exists(path("x.vtw")));
    const CliRun bad_target = run_cli(
        {QStringLiteral("workspace"), QStringLiteral("export"), project_, path("no/dir/x.vtw")});
    EXPECT_EQ(bad_target.exit_code, 1);
    EXPECT_TRUE(has(bad_target.err, "Cannot write")) << bad_target.err;
}

TEST_F(WorkspaceCli, ImportPrintsTheStateAsDumpDoes) {
    const char* text = R"({"team_tags": ["Art", "Sound"],
        "key_dates": [{"text": "Beta", "date": "2026-05-05"}],
        "devs_list": {"Art": [{"last_name": "Roe", "first_name": "Rick"}]}})";
    const QString ws = write("in.vtw", text);
    // Without -o, import prints the resulting state. The expected state is built in-process from a
    // fresh dump with the same sanitize and apply calls, so both modes are checked against the
    // CLI.
    for (const char* mode : {"replace", "add"}) {
        SCOPED_TRACE(mode);
        const CliRun run = run_cli({QStringLiteral("workspace"), QStringLiteral("import"), project_,
                                    ws, QStringLiteral("--mode"), QString::fromUtf8(mode)});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        ProjectState expected = restore_state(ProjectState{}, dump(project_), {dir_.path()});
        apply_workspace_data(expected, *sanitize_workspace(j(text), workspace_context_of(expected)),
                             workspace_apply_mode(mode));
        // The output format is the dump format: two-space indent and a trailing newline.
        EXPECT_EQ(run.out, serialize_state(expected).dump(2) + "\n");
    }
    // Replace kept the block with Rick, now the first dev of Art.
    const CliRun replaced = run_cli({QStringLiteral("workspace"), QStringLiteral("import"),
                                     project_, ws, QStringLiteral("--mode=replace")});
    const Json state = Json::parse(replaced.out);
    // Rick moves from index 1 to 0 in the workspace list, and the block follows him.
    EXPECT_EQ(state.at("blocks").at(0).at("people_assignments").at("Art").at("dev_index"), 0);
    EXPECT_EQ(state["team_tags"], j(R"(["Art", "Sound"])"));
}

TEST_F(WorkspaceCli, ImportWritesAProjectWithThePhotosAndNeverALocalFileNamedByTheWorkspace) {
    const QString secret = write("secret.txt", "do not pack me");
    // Both devs point image_path at a local file. The second one also embeds image_data, which is
    // where its photo must come from.
    const Json ws = {
        {"team_tags", {"Art"}},
        {"devs_list",
         {{"Art",
           {{{"last_name", "Doe"}, {"first_name", "Jane"}, {"image_path", secret.toStdString()}},
            {{"last_name", "New"},
             {"image_path", secret.toStdString()},
             {"image_data",
              {{"encoding", "base64"}, {"extension", ".png"}, {"data", "UE5HIQ=="}}}}}}}}};
    const QString ws_path = write("hostile.vtw", ws.dump());
    const QString out = path("merged.vt");
    const CliRun run =
        run_cli({QStringLiteral("workspace"), QStringLiteral("import"), project_, ws_path,
                 QStringLiteral("--mode"), QStringLiteral("add"), QStringLiteral("-o"), out});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(run.out.empty());
    ProjectFile reader(false);
    const auto data = reader.read_project_state(out);
    ASSERT_TRUE(data) << reader.last_project_read_error();
    const Json& devs = (*data)["devs_list"]["Art"];
    // The three devs are Jane, who already existed, Rick, who is kept, and New, who is added.
    ASSERT_EQ(devs.size(), 3u);
    // Add leaves an existing dev as it is, so Jane's empty path is not taken from the workspace.
    EXPECT_EQ(devs[0]["image_path"], "") << "Jane was there; Add changes nothing that exists";
    const std::string photo = devs[2]["image_path"].get<std::string>();
    ASSERT_FALSE(photo.empty());
    // The packed photo of the new dev holds the bytes this test expects from its image_data, not
    // the contents of the secret file.
    EXPECT_EQ(vantrelle::test::read_file(QString::fromStdString(photo)), "PNG!");
    // Nothing in the written project holds the secret's bytes.
    EXPECT_FALSE(has(data->dump(), "do not pack me"));
    EXPECT_FALSE(has(data->dump(), "secret.txt"));
}

TEST_F(WorkspaceCli, ImportRefusesBadInputAndUsage) {
    const QString ws = write("ok.vtw", R"({"team_tags": ["A"]})");
    struct Case {
        QStringList args;
        int exit_code;
    };
    // Usage errors exit 2: missing or unknown --mode, missing arguments, an unknown flag or
    // subcommand, or no arguments at all. Bad input exits 1: a file that is not a workspace, an
    // unreadable project, or an output path whose parent is a file.
    const Case cases[] = {
        {{"import", project_, ws}, 2},
        {{"import", project_, ws, "--mode", "merge"}, 2},
        {{"import", project_, "--mode", "add"}, 2},
        {{"import", project_, ws, "--mode", "add", "--frob"}, 2},
        {{"import", project_, write("not.vtw", "{}"), "--mode", "add"}, 1},
        {{"import", write("bad.vt", "[]"), ws, "--mode", "add"}, 1},
        {{"import", project_, ws, "--mode", "add", "-o", path("project.vt/x.vt")}, 1},
        {{"frobnicate"}, 2},
        {{}, 2},
        {{"check"}, 2},
        {{"export", project_}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = run_cli(QStringList{QStringLiteral("workspace")} + c.args);
        EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
        // Every refusal explains itself on stderr and prints nothing on stdout.
        EXPECT_FALSE(run.err.empty());
        EXPECT_TRUE(run.out.empty());
    }
}
