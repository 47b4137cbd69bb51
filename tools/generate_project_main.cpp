/*
 * Command-line entry that reads option and value pairs into GeneratorOptions, then prints the
 * generated project state as JSON indented by 2 spaces. Every option except --help and -h takes
 * the next argument as its value. A missing value, a negative value or an unknown option prints a
 * message on standard error and ends with exit code 2.
 */
#include "project_generator.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

// vantrelle-generate [--rows N] [--blocks M] [--teams T] [--devs D] [--seed S]
// Writes a deterministic plain JSON project state on standard output.
int main(int argc, char** argv) {
    vantrelle::tools::GeneratorOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << "Usage: vantrelle-generate [--rows N] [--blocks M] [--teams T] [--devs D] "
                         "[--seed S]\nWrites a generated project state (JSON) on standard output.\n";
            return 0;
        }
        // Checked before the option name is looked at, so an unknown option given last is reported
        // as needing a value.
        if (i + 1 >= argc) {
            std::cerr << "vantrelle-generate: " << arg << " needs a value\n";
            return 2;
        }
        // strtoll yields 0 for text that is not a number, so "--rows abc" is accepted and then
        // raised to 1 below.
        const long long value = std::strtoll(argv[++i], nullptr, 10);
        if (value < 0) {
            std::cerr << "vantrelle-generate: " << arg << " must not be negative\n";
            return 2;
        }
        if (arg == "--rows") {
            // Rows, teams and developers per team are raised to at least 1, while blocks may be 0.
            options.rows = static_cast<int>(std::max(1LL, value));
        } else if (arg == "--blocks") {
            options.blocks = static_cast<int>(value);
        } else if (arg == "--teams") {
            options.teams = static_cast<int>(std::max(1LL, value));
        } else if (arg == "--devs") {
            options.devs_per_team = static_cast<int>(std::max(1LL, value));
        } else if (arg == "--seed") {
            options.seed = static_cast<std::uint64_t>(value);
        } else {
            std::cerr << "vantrelle-generate: unknown option " << arg << '\n';
            return 2;
        }
    }
    std::cout << vantrelle::tools::generate_project_state(options).dump(2) << '\n';
    return 0;
}
