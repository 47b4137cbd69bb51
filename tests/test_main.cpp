#include <gtest/gtest.h>

#include <QTemporaryDir>

#ifdef VANTRELLE_GUI_TESTS
#include "ui/app/vantrelle_application.h"
#else
#include <QCoreApplication>
#endif

// Tests must never read or write the real user's data: HOME and XDG_CONFIG_HOME point into a
// throw-away folder for the whole run, before anything can compute a per-user path.
int main(int argc, char** argv) {
    QTemporaryDir sandbox;
    if (!sandbox.isValid()) {
        return 2;
    }
    qputenv("HOME", sandbox.filePath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_CONFIG_HOME", sandbox.filePath(QStringLiteral("config")).toUtf8());
    // Set before the application object exists: test discovery runs this binary without the
    // test's environment properties.
    qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef VANTRELLE_GUI_TESTS
    // The programs' own application object, so failures escaping handlers are caught as there.
    vantrelle::VantrelleApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
