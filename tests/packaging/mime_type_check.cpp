// Prints the MIME type QMimeDatabase gives each file named on the command line, one per line, as
// a file manager would see it. Run with XDG_DATA_DIRS pointing at an installed prefix.
#include <QCoreApplication>
#include <QMimeDatabase>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QMimeDatabase database;
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        std::printf("%s\n", qPrintable(database.mimeTypeForFile(path).name()));
    }
    return 0;
}
