// vantrelle-cli pack STATE.json OUT.vt: a project state (any readable form) restored through the
// sanitizers as the window would hold it, then written as a version 3 container with its photos.
#include "cli.h"

#include "core/container/project_file.h"
#include "core/model/state_json.h"

#include <QDir>
#include <QFileInfo>

#include <ostream>

namespace vantrelle::cli {

namespace {

int run_pack(const std::vector<std::string>& args, std::ostream& /*out*/, std::ostream& err) {
    if (args.size() != 2) {
        err << "vantrelle-cli pack: expected STATE.json and OUT.vt (see vantrelle-cli pack "
               "--help)\n";
        return 2;
    }
    const QString input = QString::fromStdString(args[0]);
    ProjectFile file(true);
    const auto data = file.read_project_state(input);
    if (!data) {
        err << "vantrelle-cli pack: " << args[0] << ": " << file.last_project_read_error() << '\n';
        return 1;
    }
    // Linked files are stored relative to the input's folder.
    const RestoreEnvironment environment{QFileInfo(input).absoluteDir().absolutePath()};
    const ProjectState state = restore_state(ProjectState{}, *data, environment);
    file.set_current_project_path(QString::fromStdString(args[1]));
    if (!file.write_state_to_current_project(serialize_state(state))) {
        err << "vantrelle-cli pack: " << args[1] << ": the project could not be written\n";
        return 1;
    }
    return 0;
}

const CliCommandRegistration registration({
    "pack",
    "STATE.json OUT.vt",
    "restore a project state and write it as a signed container with its photos",
    run_pack,
});

}  // namespace

}  // namespace vantrelle::cli
