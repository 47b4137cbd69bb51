// vantrelle-cli workspace check|export|import: workspace files from a script, through the same
// reader, sanitizer, writer and Replace / Add rules as the window.
#include "cli.h"
#include "state_output.h"

#include "core/container/project_file.h"
#include "core/lifecycle/linked_paths.h"
#include "core/model/state_json.h"
#include "core/workspace/workspace.h"
#include "core/workspace/workspace_apply.h"
#include "core/workspace/workspace_photos.h"

#include <QDir>
#include <QFileInfo>

#include <optional>
#include <ostream>

namespace vantrelle::cli {

namespace {

// Shared by the top-level error messages and the command's registration, so both show the same
// synopsis.
constexpr const char* USAGE =
    "check WS | export PROJECT OUT | import PROJECT WS --mode replace|add [-o OUT]";

// Absolute folder of a path, for example "proj/a.vt" gives the absolute path of "proj"; linked
// files are stored relative to it.
QString folder_of(const QString& path) {
    return QFileInfo(path).absoluteDir().absolutePath();
}

// The project as the window would hold it after opening it.
std::optional<ProjectState> read_project(ProjectFile& reader, const std::string& path,
                                         std::ostream& err, const char* command) {
    // On failure the error is written with the subcommand's name and none is returned. The caller
    // still owns any asset folders the reader unpacked and must remove them.
    const QString file = QString::fromStdString(path);
    const auto data = reader.read_project_state(file);
    if (!data) {
        err << "vantrelle-cli workspace " << command << ": " << path << ": "
            << reader.last_project_read_error() << '\n';
        return std::nullopt;
    }
    return restore_state(ProjectState{}, *data, RestoreEnvironment{folder_of(file)});
}

// Needs exactly one WS argument (exit 2 otherwise). Exits 1 when the file cannot be read or the
// sanitizer rejects it, and prints "ok" otherwise.
int run_check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) {
        err << "vantrelle-cli workspace check: expected one WS file\n";
        return 2;
    }
    const auto read = read_workspace_file(QString::fromStdString(args[0]));
    if (!read.value) {
        err << "vantrelle-cli workspace check: " << args[0] << ": " << read.error << '\n';
        return 1;
    }
    // The sanitizer repairs rather than refuses, but it is run so that a file that would upset
    // it is found here and not in the window.
    WorkspacePhotoFolder photos;
    // No project is involved, so the workspace is sanitized against a fresh initial state whose
    // fixed year only supplies the context.
    const ProjectState initial = make_initial_state(QDate(2026, 1, 1), QDate(2026, 12, 31));
    if (!sanitize_workspace(*read.value, workspace_context_of(initial), {&photos})) {
        err << "vantrelle-cli workspace check: " << args[0] << ": Invalid workspace data.\n";
        return 1;
    }
    out << "ok\n";
    return 0;
}

// Reads PROJECT as the window would open it, then writes its workspace to OUT; nothing is printed
// on success.
int run_export(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    (void)out;
    if (args.size() != 2) {
        err << "vantrelle-cli workspace export: expected PROJECT and OUT\n";
        return 2;
    }
    ProjectFile reader(false);
    const auto state = read_project(reader, args[0], err, "export");
    if (!state) {
        return 1;
    }
    std::string error;
    const bool written = export_workspace_file(*state, QString::fromStdString(args[1]), error);
    // The asset folders are removed after the export call, whether or not the write succeeded.
    reader.remove_project_asset_dirs();
    if (!written) {
        err << "vantrelle-cli workspace export: " << args[1] << ": " << error << '\n';
        return 1;
    }
    return 0;
}

int run_import(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> files;
    std::optional<std::string> mode;
    std::optional<std::string> output;
    // Accepts "--mode X", "--mode=X" and "-o X". For example "--mode=add" gives "add" through
    // substr(7). A trailing "--mode" or "-o" with no value counts as an unknown option, and a lone
    // "-" is kept as a file.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if ((arg == "--mode" || arg == "-o") && i + 1 < args.size()) {
            (arg == "--mode" ? mode : output) = args[++i];
        } else if (arg.starts_with("--mode=")) {
            mode = arg.substr(7);
        } else if (arg.starts_with("-") && arg.size() > 1) {
            err << "vantrelle-cli workspace import: unknown option '" << arg << "'\n";
            return 2;
        } else {
            files.push_back(arg);
        }
    }
    // Needs exactly PROJECT and WS plus a mode of replace or add; when --mode is repeated, the
    // last one wins.
    if (files.size() != 2 || !mode || (*mode != "replace" && *mode != "add")) {
        err << "vantrelle-cli workspace import: expected PROJECT WS --mode replace|add [-o OUT]\n";
        return 2;
    }
    ProjectFile project_file(true);
    auto state = read_project(project_file, files[0], err, "import");
    if (!state) {
        return 1;
    }
    const auto read = read_workspace_file(QString::fromStdString(files[1]));
    if (!read.value) {
        err << "vantrelle-cli workspace import: " << files[1] << ": " << read.error << '\n';
        // Each failure after the project has been read removes its unpacked asset folders before
        // returning.
        project_file.remove_project_asset_dirs();
        return 1;
    }
    // Photo folders unpacked from the workspace are adopted by the project file, so they are
    // removed with the project's own folders by the same cleanup call.
    WorkspacePhotoFolder photos(
        [&](const QString& dir) { project_file.adopt_project_asset_dir(dir); });
    // Sanitized against the context of the project being imported into, unlike check, which uses a
    // blank state.
    const auto workspace = sanitize_workspace(*read.value, workspace_context_of(*state), {&photos});
    if (!workspace) {
        err << "vantrelle-cli workspace import: " << files[1] << ": Invalid workspace data.\n";
        project_file.remove_project_asset_dirs();
        return 1;
    }
    // The mode text, already limited to replace or add, selects Replace or Add.
    apply_workspace_data(*state, *workspace, workspace_apply_mode(*mode));

    int status = 0;
    // With -o, linked paths are rebased from PROJECT's folder to OUT's folder before writing. For
    // example, a file linked as "doc.pdf" beside /a/p.vt becomes "../a/doc.pdf" when OUT is
    // /b/q.vt.
    if (output) {
        const QString target = QString::fromStdString(*output);
        // Linked files are stored relative to the project's folder; the copy may live elsewhere.
        apply_linked_paths(*state, rebase_linked_paths(capture_linked_paths(*state),
                                                       folder_of(QString::fromStdString(files[0])),
                                                       folder_of(target)));
        project_file.set_current_project_path(target);
        if (!project_file.write_state_to_current_project(serialize_state(*state))) {
            err << "vantrelle-cli workspace import: " << *output << ": "
                << project_file.last_project_write_error() << '\n';
            // A write failure sets the exit status but still falls through to the cleanup below.
            status = 1;
        }
    } else {
        // Without -o nothing is written; the merged state is printed as dump prints it.
        print_state(*state, out);
    }
    // Runs on every path that reaches here: after a successful write, after a failed write and
    // after printing.
    project_file.remove_project_asset_dirs();
    return status;
}

// The first argument selects the action, and only the remaining arguments are passed on; an empty
// or unknown action exits with 2.
int run_workspace(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << "vantrelle-cli workspace: expected " << USAGE << '\n';
        return 2;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "check") {
        return run_check(rest, out, err);
    }
    if (args[0] == "export") {
        return run_export(rest, out, err);
    }
    if (args[0] == "import") {
        return run_import(rest, out, err);
    }
    err << "vantrelle-cli workspace: unknown action '" << args[0] << "' (expected " << USAGE
        << ")\n";
    return 2;
}

const CliCommandRegistration registration({
    "workspace",
    USAGE,
    "check a workspace file, export a project's workspace, or import one (Replace or Add); "
    "import prints the resulting state as dump does unless -o names a project to write",
    run_workspace,
});

}  // namespace

}  // namespace vantrelle::cli
