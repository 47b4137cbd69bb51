// Saving an edit on the large generated project (500 rows, 5,000 blocks) with 40 developer photos
// of 200 KB, through the lifecycle as the window uses it (auto-save on, writer thread):
//   BM_EditOnUiThread          what the window's thread pays for one edit: the undo snapshot, the
//                              change, the one serialization and the hand-over to the writer
//                              thread (no redraw; the writer works meanwhile)
//   BM_EditToDisk/photos:1     one edit until the file is durably replaced (photos unchanged)
//   BM_EditToDisk/photos:0     the same project without any photos
//   BM_FirstFullWrite          a writer that has never written this project (photos compressed)
//   BM_SerializeState          the compact text of the large state, written straight from the
//                              records (serialize_state_text: what an edit keeps and saves) ...
//   BM_SerializeText           ... the same made into the shared text an undo snapshot holds ...
//   BM_SerializeTree           ... the JSON tree of the same state (serialize_state), next to
//   BM_RawDump                 nlohmann dump() of that tree
// After the runs: the ratios, and the memory of a lifecycle holding the project with 20 undo
// snapshots (resident size of the process, and the snapshots' own bytes).
#include "bench_process.h"
#include "bench_support.h"
#include "core/container/project_file.h"
#include "core/lifecycle/project_lifecycle.h"
#include "core/model/state_json.h"
#include "project_generator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <random>
#include <string_view>
#include <vector>

namespace {

using namespace vantrelle;

constexpr int PHOTO_COUNT = 40;
constexpr int PHOTO_SIZE = 200 * 1024;

class QuietHost : public LifecycleHost {
public:
    explicit QuietHost(ProjectState& state) : state_(state) {}
    void redraw_after_change() override {}
    void restore_undo_snapshot(const Json& snapshot) override {
        state_ = restore_state(state_, snapshot);
    }
    void save_status_changed() override {}
    void show_auto_save_failure(const QString&, const QString&) override { ++failures; }
    void hide_auto_save_failure() override {}
    int failures = 0;

private:
    ProjectState& state_;
};

struct Fixture {
    QTemporaryDir dir;
    Json with_photos;
    Json without_photos;

    Fixture() {
        with_photos = tools::generate_project_state({});
        without_photos = with_photos;
        if (tools::attach_generated_photos(with_photos, dir.filePath(QStringLiteral("photos")),
                                           PHOTO_COUNT, PHOTO_SIZE) != PHOTO_COUNT) {
            std::abort();
        }
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// A project open in an Editor, auto-save on, its file written once.
struct OpenProject {
    ProjectState state;
    ProjectFile file;
    QuietHost host{state};
    ProjectLifecycle lifecycle{true, state, file, host};
    int counter = 0;

    OpenProject(const Json& data, const QString& name) {
        state = restore_state(ProjectState{}, data);
        file.set_current_project_path(fixture().dir.filePath(name));
        lifecycle.start_project_history();
        lifecycle.write_state_to_current_project();
    }

    void edit() {
        lifecycle.apply_edit([this](ProjectState& s) {
            s.blocks[static_cast<std::size_t>(counter) % s.blocks.size()].text =
                "edited " + std::to_string(counter);
            ++counter;
            return true;
        });
    }
};

void with_min_max(benchmark::internal::Benchmark* bench) {
    bench::add_min_max_statistics(bench);
    bench->Unit(benchmark::kMillisecond);
}

double thread_cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Wall time, and as the counter ui_cpu_ms the CPU time of this (the window's) thread alone: on a
// shared machine the wall time also holds waiting for a core, and the process CPU time holds the
// writer thread's work.
void BM_EditOnUiThread(benchmark::State& bench) {
    OpenProject project(fixture().with_photos, QStringLiteral("ui.vt"));
    // The first edit after opening serializes its snapshot itself; every later one finds it made.
    project.edit();
    project.lifecycle.wait_for_pending_write();
    double ui_cpu = 0;
    for (auto _ : bench) {
        const double start = thread_cpu_ms();
        project.edit();
        ui_cpu += thread_cpu_ms() - start;
        bench.PauseTiming();
        // Not the window's cost, but one edit at a time: the writer thread would otherwise fall
        // further behind with each iteration and share the CPU with the next.
        project.lifecycle.wait_for_pending_write();
        bench.ResumeTiming();
    }
    bench.counters["ui_cpu_ms"] = ui_cpu / static_cast<double>(bench.iterations());
    if (project.host.failures > 0) {
        bench.SkipWithError("a write failed");
    }
}
BENCHMARK(BM_EditOnUiThread)->Apply(with_min_max)->UseRealTime();

void BM_EditToDisk(benchmark::State& bench) {
    const bool photos = bench.range(0) != 0;
    OpenProject project(photos ? fixture().with_photos : fixture().without_photos,
                        photos ? QStringLiteral("photos.vt") : QStringLiteral("plain.vt"));
    project.edit();
    project.lifecycle.wait_for_pending_write();
    for (auto _ : bench) {
        project.edit();
        project.lifecycle.wait_for_pending_write();
    }
    if (project.host.failures > 0) {
        bench.SkipWithError("a write failed");
    }
}
BENCHMARK(BM_EditToDisk)->ArgName("photos")->Arg(1)->Arg(0)->Apply(with_min_max)->UseRealTime();

void BM_FirstFullWrite(benchmark::State& bench) {
    const Json& state = fixture().with_photos;
    for (auto _ : bench) {
        ProjectFile writer;
        writer.set_current_project_path(fixture().dir.filePath(QStringLiteral("full.vt")));
        if (!writer.write_state_to_current_project(state)) {
            bench.SkipWithError("write failed");
        }
    }
}
BENCHMARK(BM_FirstFullWrite)->Apply(with_min_max)->UseRealTime();

const ProjectState& large_state() {
    static const ProjectState state = restore_state(ProjectState{}, fixture().without_photos);
    return state;
}

void BM_SerializeState(benchmark::State& bench) {
    for (auto _ : bench) {
        std::string text = serialize_state_text(large_state());
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_SerializeState)->Apply(with_min_max);

void BM_SerializeText(benchmark::State& bench) {
    for (auto _ : bench) {
        StateText text = state_text(large_state());
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_SerializeText)->Apply(with_min_max);

void BM_SerializeTree(benchmark::State& bench) {
    for (auto _ : bench) {
        Json out = serialize_state(large_state());
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_SerializeTree)->Apply(with_min_max);

void BM_RawDump(benchmark::State& bench) {
    const Json data = serialize_state(large_state());
    for (auto _ : bench) {
        std::string text = data.dump();
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_RawDump)->Apply(with_min_max);

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians[run.benchmark_name().substr(0, run.benchmark_name().rfind('_'))] =
                    run.GetAdjustedRealTime();
            } else if (run.run_type == Run::RT_Iteration) {
                medians.emplace(run.benchmark_name(), run.GetAdjustedRealTime());
            }
        }
    }
    double of(const std::string& name) const {
        const auto found = medians.find(name);
        return found == medians.end() ? 0 : found->second;
    }
    std::map<std::string, double> medians;
};

// Run as "bench_saving --memory [--keep]": in a process of its own, the project is opened from its
// file as the Editor opens it (nothing else held), then edited 20 times.
int measure_memory(bool keep_file) {
    // The project is generated and written by a child process, so that nothing of the generator
    // stays in this one's heap.
    QTemporaryDir dir;
    dir.setAutoRemove(!keep_file);
    const QString project_path = dir.filePath(QStringLiteral("memory.vt"));
    const bool written = bench::succeeds_in_child_process([&] {
        ProjectFile writer;
        writer.set_current_project_path(project_path);
        const bool saved = writer.write_state_to_current_project(fixture().with_photos);
        fixture().dir.remove();
        return saved;
    });
    if (!written) {
        std::fprintf(stderr, "cannot write the project\n");
        return 1;
    }
    const std::size_t before = bench::resident_bytes();
    ProjectState state;
    ProjectFile file;
    QuietHost host{state};
    ProjectLifecycle lifecycle{true, state, file, host};
    {
        const auto data = file.read_project_state(project_path);
        if (!data) {
            std::fprintf(stderr, "cannot read %s\n", project_path.toUtf8().constData());
            return 1;
        }
        file.set_current_project_path(project_path);
        lifecycle.start_project_history();
        state = restore_state(ProjectState{}, *data);
    }
    for (std::size_t i = 0; i < MAX_UNDO_STATES; ++i) {
        lifecycle.apply_edit([&](ProjectState& s) {
            s.blocks[i * 37 % s.blocks.size()].text = "edited " + std::to_string(i);
            return true;
        });
    }
    lifecycle.wait_for_pending_write();
    std::printf("Memory of the open project with %zu undo snapshots (%d failed writes):\n",
                lifecycle.undo_stack().size(), host.failures);
    std::printf("  resident size of the process               %7.1f MB\n",
                static_cast<double>(bench::resident_bytes()) / 1e6);
    std::printf("  (before the project was opened             %7.1f MB)\n",
                static_cast<double>(before) / 1e6);
    malloc_trim(0);
    std::printf("  the same after giving free heap back       %7.1f MB\n",
                static_cast<double>(bench::resident_bytes()) / 1e6);
    std::printf("  undo snapshots' own bytes                  %7.1f MB\n",
                static_cast<double>(lifecycle.undo_stack().memory_size()) / 1e6);
    std::printf("  kept compressed photos                     %7.1f MB\n",
                static_cast<double>(file.kept_photo_bytes()) / 1e6);
    if (keep_file) {
        // For checking the file with other readers of the format.
        std::printf("  file written after the edits: %s\n", project_path.toUtf8().constData());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--memory") {
            return measure_memory(i + 1 < argc && std::string_view(argv[i + 1]) == "--keep");
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("\nRatios (median wall time, same run):\n");
    std::printf("  edit to disk, photos kept / no photos      %6.2f\n",
                ratio(reporter.of("BM_EditToDisk/photos:1/real_time"),
                      reporter.of("BM_EditToDisk/photos:0/real_time")));
    std::printf("  serialize_state_text / dump()              %6.2f\n",
                ratio(reporter.of("BM_SerializeState"), reporter.of("BM_RawDump")));
    std::printf("  snapshot text / dump()                     %6.2f\n",
                ratio(reporter.of("BM_SerializeText"), reporter.of("BM_RawDump")));
    std::printf("  serialize_state (tree) / dump()            %6.2f\n",
                ratio(reporter.of("BM_SerializeTree"), reporter.of("BM_RawDump")));
    benchmark::Shutdown();
    return 0;
}
