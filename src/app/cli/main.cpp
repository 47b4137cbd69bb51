#include "cli.h"

#include <QCoreApplication>

#include <iostream>

int main(int argc, char** argv) {
    // The application object gives the commands the program's folder (catalogs and assets).
    QCoreApplication application(argc, argv);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    std::ios::sync_with_stdio(false);
    const int code = vantrelle::cli::run_cli(args, std::cout, std::cerr);
    std::cout.flush();
    return code;
}
