#include "cli.h"

#include <QCoreApplication>
#ifdef VANTRELLE_CLI_RENDER
#include <QGuiApplication>

#include "ui/imaging/photo_import.h"
#endif

#include <iostream>
#include <memory>
#include <string_view>

int main(int argc, char** argv) {
    // The application object gives the commands the program's folder (catalogs and assets).
    std::unique_ptr<QCoreApplication> application;
#ifdef VANTRELLE_CLI_RENDER
    if (argc > 1 && std::string_view(argv[1]) == "render") {
        // Drawing needs fonts and images but never a screen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        application = std::make_unique<QGuiApplication>(argc, argv);
    }
#endif
    if (!application) {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
#ifdef VANTRELLE_CLI_RENDER
    // import_dev_photo decodes and encodes with QtGui's image plugins (no screen needed).
    vantrelle::install_dev_photo_importer();
#endif
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    std::ios::sync_with_stdio(false);
    const int code = vantrelle::cli::run_cli(args, std::cout, std::cerr);
    std::cout.flush();
    return code;
}
