// vantrelle-cli check FILE: does the program accept this project file? Prints "ok", or the reason
// the reader gives, exactly as the window would show it.
#include "cli.h"

#include "core/container/project_file.h"

#include <ostream>

namespace vantrelle::cli {

namespace {

int run_check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) {
        err << "vantrelle-cli check: expected one FILE (see vantrelle-cli check --help)\n";
        return 2;
    }
    ProjectFile reader(false);
    if (!reader.read_project_state(QString::fromStdString(args[0]))) {
        err << "vantrelle-cli check: " << args[0] << ": " << reader.last_project_read_error()
            << '\n';
        return 1;
    }
    out << "ok\n";
    return 0;
}

const CliCommandRegistration registration({
    "check",
    "FILE",
    "verify a project file in any of its forms; prints ok or the reason",
    run_check,
});

}  // namespace

}  // namespace vantrelle::cli
