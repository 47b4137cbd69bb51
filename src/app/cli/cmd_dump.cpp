// vantrelle-cli dump FILE: the project as the window would hold it, restored through the same
// sanitizers, printed as JSON with sorted keys and two-space indentation.
#include "cli.h"

#include "core/container/project_file.h"
#include "core/model/state_json.h"

#include <QDir>
#include <QFileInfo>

#include <ostream>

namespace vantrelle::cli {

namespace {

int run_dump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) {
        err << "vantrelle-cli dump: expected one FILE (see vantrelle-cli dump --help)\n";
        return 2;
    }
    const QString path = QString::fromStdString(args[0]);
    ProjectFile reader(false);
    const auto data = reader.read_project_state(path);
    if (!data) {
        err << "vantrelle-cli dump: " << args[0] << ": " << reader.last_project_read_error() << '\n';
        return 1;
    }
    // Linked files are stored relative to the project's own folder.
    RestoreEnvironment environment{QFileInfo(path).absoluteDir().absolutePath()};
    const ProjectState state = restore_state(ProjectState{}, *data, environment);
    print_state(state, out);
    reader.remove_project_asset_dirs();
    return 0;
}

const CliCommandRegistration registration({
    "dump",
    "FILE",
    "print the project restored and serialized, as sorted JSON",
    run_dump,
});

}  // namespace

}  // namespace vantrelle::cli
