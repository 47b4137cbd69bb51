/*
 * Opens the reader window on the optional first argument and runs the Qt event loop until exit.
 */
#include "ui/app/vantrelle_app.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QString startup_path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    vantrelle::VantrelleReaderApp window(startup_path);
    window.show();
    return application.exec();
}
