#pragma once

#include "core/model/project_state.h"

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

// vantrelle-cli: a headless companion for scripting and checks. Each command lives in a file of
// its own and registers itself here with a static CliCommandRegistration.
namespace vantrelle::cli {

struct CliCommand {
    std::string name;
    std::string usage;    // arguments after the command name, e.g. "FILE"
    std::string summary;  // one line for --help
    // Runs the command; returns the process exit code. Reasons for failure go to err as one line.
    std::function<int(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)> run;
    std::string details = {};  // more lines for COMMAND --help (may be empty)
};

std::vector<CliCommand>& registry();

struct CliCommandRegistration {
    explicit CliCommandRegistration(CliCommand command);
};

// Runs the companion with argv-style arguments (without the program name).
int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vantrelle::cli
