// A board switch on the large generated project (500 rows, 5,000 blocks), offscreen in a
// 1920 × 1080 Editor window: the switch itself (state, widgets, save), its deferred refresh
// (layout of the entered board) and the first paint of the board grid, as the user waits for it.
//   BM_SwitchToTopics    People → Topics: the Topics board laid out and painted
//   BM_SwitchToPeople    Topics → People
//   BM_SwitchRoundTrip   Topics → People → Topics, both switches
// Auto-save is off: the save of a switch then only marks the project, as the write happens on
// the writer thread anyway.
#include <benchmark/benchmark.h>
#include "../bench_support.h"
#include "large_project_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTemporaryDir>

#include <memory>

#include "core/container/project_file.h"
#include "core/model/state_json.h"
#include "project_generator.h"
#include "ui/app/vantrelle_app.h"
#include "ui/board/board_grid.h"

namespace {

using namespace vantrelle;

struct Fixture : bench::LargeProjectWindow {
    // One switch as the user sees it: the switch, its deferred refresh, the board painted.
    void switch_to(BoardMode mode) {
        window->set_board_mode(mode);
        QCoreApplication::processEvents();
        const QPixmap painted = window->board_grid()->grab();
        benchmark::DoNotOptimize(painted.cacheKey());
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

void BM_SwitchToTopics(benchmark::State& bench) {
    Fixture& f = fixture();
    for (auto _ : bench) {
        bench.PauseTiming();
        f.switch_to(BoardMode::People);
        bench.ResumeTiming();
        f.switch_to(BoardMode::Topics);
    }
}
BENCHMARK(BM_SwitchToTopics)->Apply(with_min_max);

void BM_SwitchToPeople(benchmark::State& bench) {
    Fixture& f = fixture();
    for (auto _ : bench) {
        bench.PauseTiming();
        f.switch_to(BoardMode::Topics);
        bench.ResumeTiming();
        f.switch_to(BoardMode::People);
    }
}
BENCHMARK(BM_SwitchToPeople)->Apply(with_min_max);

void BM_SwitchRoundTrip(benchmark::State& bench) {
    Fixture& f = fixture();
    f.switch_to(BoardMode::Topics);
    for (auto _ : bench) {
        f.switch_to(BoardMode::People);
        f.switch_to(BoardMode::Topics);
    }
}
BENCHMARK(BM_SwitchRoundTrip)->Apply(with_min_max);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
