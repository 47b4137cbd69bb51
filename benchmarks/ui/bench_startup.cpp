// Start-up of the Editor on the large generated project (500 rows, 5,000 blocks) with 40 developer
// photos of 200 KB, offscreen: the window is constructed with the project named on the command
// line (reading the container, restoring the state, building the widgets, laying the Topics board
// out) and then painted once (grab of the shown window). Phases, each on its own:
//   BM_ReadContainer     reading the file (a new reader each time: photos unpacked again)
//   BM_RestoreState      the state from the JSON read
//   BM_ConstructWindow   the window up to its first paint
//   BM_FirstPaint        showing and painting it
//   BM_StartupToFirstPaint  both
// Run as "bench_startup --memory": in a process of its own, the Editor opens the project, paints
// it, takes 20 edits (20 undo snapshots, each written by the writer thread) and reports its
// resident size.
#include <benchmark/benchmark.h>
#include "../bench_process.h"
#include "../bench_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string_view>

#include "core/app/preferences.h"
#include "core/container/project_file.h"
#include "core/model/state_json.h"
#include "project_generator.h"
#include "ui/app/vantrelle_app.h"

namespace {

using namespace vantrelle;

constexpr int PHOTO_COUNT = 40;
constexpr int PHOTO_SIZE = 200 * 1024;

struct Fixture {
    QTemporaryDir dir;
    QString project;
    Json read;

    Fixture() {
        Json state = tools::generate_project_state({});
        if (tools::attach_generated_photos(state, dir.filePath(QStringLiteral("photos")),
                                           PHOTO_COUNT, PHOTO_SIZE) != PHOTO_COUNT) {
            std::abort();
        }
        project = dir.filePath(QStringLiteral("large.vt"));
        ProjectFile writer;
        writer.set_current_project_path(project);
        if (!writer.write_state_to_current_project(state)) {
            std::abort();
        }
        ProjectFile reader;
        read = *reader.read_project_state(project);
    }

    StartupEnvironment environment() const {
        StartupEnvironment environment = StartupEnvironment::with_program_dir(
            dir.filePath(QStringLiteral("data")), QCoreApplication::applicationDirPath(),
            dir.filePath(QStringLiteral("home")));
        environment.maximize = false;
        return environment;
    }

    std::unique_ptr<VantrelleApp> window() const {
        auto made = std::make_unique<VantrelleApp>(project, environment());
        made->resize(1920, 1080);
        return made;
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void with_min_max(benchmark::internal::Benchmark* bench) {
    bench::add_min_max_statistics(bench);
    bench->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_ReadContainer(benchmark::State& bench) {
    fixture();  // generated and written once, outside the measured reads
    for (auto _ : bench) {
        ProjectFile reader;
        auto state = reader.read_project_state(fixture().project);
        benchmark::DoNotOptimize(state);
    }
}
BENCHMARK(BM_ReadContainer)->Apply(with_min_max);

void BM_RestoreState(benchmark::State& bench) {
    for (auto _ : bench) {
        ProjectState state = restore_state(ProjectState{}, fixture().read);
        benchmark::DoNotOptimize(state.blocks.data());
    }
}
BENCHMARK(BM_RestoreState)->Apply(with_min_max);

void BM_ConstructWindow(benchmark::State& bench) {
    fixture();
    for (auto _ : bench) {
        auto window = fixture().window();
        bench.PauseTiming();
        window.reset();
        bench.ResumeTiming();
    }
}
BENCHMARK(BM_ConstructWindow)->Apply(with_min_max);

void BM_FirstPaint(benchmark::State& bench) {
    fixture();
    for (auto _ : bench) {
        bench.PauseTiming();
        auto window = fixture().window();
        bench.ResumeTiming();
        window->show();
        const QPixmap painted = window->grab();
        benchmark::DoNotOptimize(painted.cacheKey());
        bench.PauseTiming();
        window.reset();
        bench.ResumeTiming();
    }
}
BENCHMARK(BM_FirstPaint)->Apply(with_min_max);

void BM_StartupToFirstPaint(benchmark::State& bench) {
    fixture();
    for (auto _ : bench) {
        auto window = fixture().window();
        window->show();
        const QPixmap painted = window->grab();
        benchmark::DoNotOptimize(painted.cacheKey());
        bench.PauseTiming();
        window.reset();
        bench.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToFirstPaint)->Apply(with_min_max);

int measure_editor_memory() {
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("memory.vt"));
    // Generated and written by a child process, so that nothing of the generator stays in this
    // one's heap.
    const bool written = bench::succeeds_in_child_process([&] {
        Json state = tools::generate_project_state({});
        ProjectFile writer;
        writer.set_current_project_path(project);
        return tools::attach_generated_photos(state, dir.filePath(QStringLiteral("photos")),
                                              PHOTO_COUNT, PHOTO_SIZE) == PHOTO_COUNT &&
               writer.write_state_to_current_project(state);
    });
    if (!written) {
        std::fprintf(stderr, "cannot write the project\n");
        return 1;
    }
    const std::size_t before = bench::resident_bytes();
    StartupEnvironment environment = StartupEnvironment::with_program_dir(
        dir.filePath(QStringLiteral("data")), QCoreApplication::applicationDirPath(),
        dir.filePath(QStringLiteral("home")));
    environment.maximize = false;
    VantrelleApp window(project, environment);
    window.resize(1920, 1080);
    window.show();
    const QPixmap painted = window.grab();
    const std::size_t opened = bench::resident_bytes();
    if (window.state().blocks.empty()) {
        std::fprintf(stderr, "the project did not open\n");
        return 1;
    }
    for (std::size_t i = 0; i < MAX_UNDO_STATES; ++i) {
        window.lifecycle().apply_edit([&](ProjectState& s) {
            s.blocks[i * 37 % s.blocks.size()].text = "edited " + std::to_string(i);
            return true;
        });
        QCoreApplication::processEvents();
    }
    window.lifecycle().wait_for_pending_write();
    QCoreApplication::processEvents();
    std::printf("The Editor holding the project with %zu undo snapshots (%s):\n",
                window.lifecycle().undo_stack().size(),
                window.lifecycle().has_unsaved_changes() ? "a write failed" : "all written");
    std::printf("  resident size of the process               %7.1f MB\n",
                static_cast<double>(bench::resident_bytes()) / 1e6);
    std::printf("  (after opening and painting                %7.1f MB)\n",
                static_cast<double>(opened) / 1e6);
    std::printf("  (before the window was made                %7.1f MB)\n",
                static_cast<double>(before) / 1e6);
    std::printf("  undo snapshots' own bytes                  %7.1f MB\n",
                static_cast<double>(window.lifecycle().undo_stack().memory_size()) / 1e6);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--memory") {
            return measure_editor_memory();
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
