/*
 * Keeps one process-wide list of commands, filled by registration objects as the program starts,
 * and sends argv-style arguments to them. run_cli answers help and version itself. Otherwise it
 * finds the command whose name equals the first argument and either prints that command's own help
 * or passes the remaining arguments to its run. The help lists the commands sorted by name, with
 * their summaries lined up in one column.
 */
#include "cli.h"

#include "core/app/editions.h"
#include "core/model/state_json.h"

#include <algorithm>
#include <ostream>

namespace vantrelle::cli {

// A function-local static is built on first use, so registrations in other files can push to it
// during static initialization in any order.
std::vector<CliCommand>& registry() {
    static std::vector<CliCommand> commands;
    return commands;
}

CliCommandRegistration::CliCommandRegistration(CliCommand command) {
    registry().push_back(std::move(command));
}

namespace {

void print_help(std::ostream& out) {
    // Sorts a copy, so the registry keeps its registration order, which run_cli searches.
    auto commands = registry();
    std::sort(commands.begin(), commands.end(),
              [](const CliCommand& a, const CliCommand& b) { return a.name < b.name; });
    out << "Usage: vantrelle-cli COMMAND [ARGUMENTS]\n\n"
           "Headless companion of Vantrelle for scripting and checks.\n\nCommands:\n";
    for (const auto& command : commands) {
        std::string head = "  " + command.name + (command.usage.empty() ? "" : " " + command.usage);
        // Pads each head to 34 columns, so "  check FILE" (12 characters) gets 22 spaces. A head
        // of 34 or more characters ends its line, and its summary starts on the next line after 34
        // spaces.
        if (head.size() < 34) {
            head.resize(34, ' ');
        } else {
            head += "\n" + std::string(34, ' ');
        }
        out << head << command.summary << '\n';
    }
    out << "\nOptions:\n  -h, --help                      show this help and exit\n"
           "  -V, --version                   show the version and exit\n"
           "\nExit status: 0 on success, 1 when the input cannot be used, 2 on a usage error.\n";
}

}  // namespace

int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // With no arguments, help goes to err and the exit is 2, a usage error.
    if (args.empty()) {
        print_help(err);
        return 2;
    }
    const std::string& first = args.front();
    if (first == "-h" || first == "--help" || first == "help") {
        print_help(out);
        return 0;
    }
    if (first == "-V" || first == "--version") {
        out << "vantrelle-cli " << APP_VERSION << '\n';
        return 0;
    }
    // If two commands share a name, the one registered first runs.
    for (const auto& command : registry()) {
        if (command.name == first) {
            const std::vector<std::string> rest(args.begin() + 1, args.end());
            // Only -h or --help right after the command name shows its help. Any later occurrence
            // is passed to the command.
            if (!rest.empty() && (rest.front() == "-h" || rest.front() == "--help")) {
                out << "Usage: vantrelle-cli " << command.name << ' ' << command.usage << "\n"
                    << command.summary << '\n' << command.details;
                return 0;
            }
            return command.run(rest, out, err);
        }
    }
    err << "vantrelle-cli: unknown command '" << first << "' (see --help)\n";
    return 2;
}

}  // namespace vantrelle::cli
