#include "ui/app/vantrelle_app.h"

namespace vantrelle {

VantrelleApp::VantrelleApp(const QString& startup_path_in, QWidget* parent)
    : QMainWindow(parent), startup_path(startup_path_in) {
    setWindowTitle(QStringLiteral("Vantrelle"));
    resize(1280, 720);
    setMinimumSize(960, 540);
    setStyleSheet(QStringLiteral("QMainWindow { background: #242424; }"));
}

VantrelleApp::~VantrelleApp() = default;

}  // namespace vantrelle
