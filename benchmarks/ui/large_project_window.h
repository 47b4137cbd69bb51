#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

#include "core/container/project_file.h"
#include "core/model/state_json.h"
#include "project_generator.h"
#include "ui/app/vantrelle_app.h"

// The window the interactive benchmarks measure: the large generated project (500 rows, 5,000
// blocks) in a 1920 × 1080 Editor window, shown offscreen, auto-save off (a change's save then
// only marks the project), with the start-up timers run.
namespace vantrelle::bench {

struct LargeProjectWindow {
    QTemporaryDir dir;
    QString project;
    std::unique_ptr<VantrelleApp> window;

    LargeProjectWindow() {
        const Json state = tools::generate_project_state({});
        project = dir.filePath(QStringLiteral("large.vt"));
        ProjectFile writer;
        writer.set_current_project_path(project);
        if (!writer.write_state_to_current_project(state)) {
            std::abort();
        }
        StartupEnvironment environment = StartupEnvironment::with_program_dir(
            dir.filePath(QStringLiteral("data")), QCoreApplication::applicationDirPath(),
            dir.filePath(QStringLiteral("home")));
        environment.maximize = false;
        window = std::make_unique<VantrelleApp>(project, environment);
        if (window->state().blocks.empty()) {
            std::abort();
        }
        window->toggle_auto_save(false);
        window->resize(1920, 1080);
        window->show();
        settle(300);  // the start-up timers (centring on today, the first external redraw)
    }

    static void settle(int ms) {
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }
};

}  // namespace vantrelle::bench
