// Workspace files with 60 developer photos of 200 KB: reading (file, parse, bounds, sanitize,
// Base64 decode, SHA-256 naming and unpacking of every photo) and exporting (photos read, Base64
// encoded, JSON written; with and without the atomic write), next to the raw operations on the
// same bytes measured in the same run: JSON parse of the file, Base64 decode of the photos,
// SHA-256 of the photos. After the runs the ratios to (parse + Base64 + SHA-256) are printed.
#include "bench_support.h"
#include "core/container/project_codec.h"
#include "core/model/state_json.h"
#include "core/workspace/workspace.h"
#include "core/workspace/workspace_photos.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

namespace {

using namespace vantrelle;

// Also the count BM_WorkspaceRead expects back from the read.
constexpr int PHOTO_COUNT = 60;
// 200 × 1024 = 204,800 bytes per photo, so 60 photos give 12,288,000 bytes before Base64 encoding.
constexpr int PHOTO_SIZE = 200 * 1024;

// Built once through fixture() and shared by every benchmark. The photo files, the exported
// workspace file and the export target all live in `dir`, and the state's photo paths point into
// it.
struct Fixture {
    QTemporaryDir dir;
    ProjectState state;
    QString file;
    std::string text;
    std::vector<std::string> photos;          // bytes
    std::vector<std::string> encoded_photos;  // their Base64 as in the file

    Fixture() {
        state = make_initial_state(QDate(2026, 1, 1), QDate(2026, 12, 31));
        state.team_tags = {"Art", "Code", "Sound"};
        // Fixed seed: the same bytes on every run, so the sizes and times can be compared between
        // runs.
        std::mt19937 random(42);
        for (int i = 0; i < PHOTO_COUNT; ++i) {
            // Photos are already compressed images: random bytes stand for them.
            std::string bytes(PHOTO_SIZE, '\0');
            for (char& c : bytes) {
                // Only the low 8 bits of each 32-bit value are kept.
                c = static_cast<char>(random());
            }
            const QString path = dir.filePath(QStringLiteral("photo%1.jpg").arg(i));
            QFile out(path);
            // A failed open or a short write ends the process, because every benchmark depends on
            // these files.
            if (!out.open(QIODevice::WriteOnly) ||
                out.write(bytes.data(), static_cast<qint64>(bytes.size())) != PHOTO_SIZE) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                std::abort();
            }
            // Photos go round-robin over the three tags: i = 0, 3, 6 … to "Art" and 1, 4, 7 … to
            // "Code", 20 developers per team.
            const std::string team = state.team_tags[static_cast<std::size_t>(i % 3)];
            // The Dev keeps the file path; exporting reads the photo bytes from there.
            state.devs_list[team].push_back(Dev{
                "Last " + std::to_string(i), "First " + std::to_string(i), path.toStdString(), 1});
            // Encoded before the move on the next line; swapping the two lines would encode a
            // moved-from string.
            encoded_photos.push_back(encode_base64(bytes));
            photos.push_back(std::move(bytes));
        }
        // Forty key dates a week apart, from day 0 to day 273 of 2026.
        for (int i = 0; i < 40; ++i) {
            state.key_dates.push_back(
                {"Key date " + std::to_string(i), QDate(2026, 1, 1).addDays(i * 7), "#d8bf5a"});
        }
        // Kept for BM_RawJsonParse and the file_MB counter, serialized with the same `true`
        // argument as BM_WorkspaceSerialize.
        text = serialize_workspace_file(state, true);
        file = dir.filePath(QStringLiteral("team.vtw"));
        std::string error;
        // This file is the one BM_WorkspaceRead reads on every iteration.
        if (!export_workspace_file(state, file, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
    }
};

// Function-local static: built on the first call and reused by every later benchmark.
Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void with_min_max(benchmark::internal::Benchmark* bench) {
    bench::add_min_max_statistics(bench);
}

// A read that fails, or unpacks a number of photos other than PHOTO_COUNT, marks the run with an
// error.
void BM_WorkspaceRead(benchmark::State& bench) {
    Fixture& f = fixture();
    // Derived once from the fixture state, outside the timed loop.
    const WorkspaceContext context = workspace_context_of(f.state);
    for (auto _ : bench) {
        // A new folder each time, so every photo is decoded, named and written.
        WorkspacePhotoFolder photos;
        const auto read = read_workspace_file(f.file);
        auto workspace =
            read.value ? sanitize_workspace(*read.value, context, {&photos}) : std::nullopt;
        if (!workspace || photos.files().size() != PHOTO_COUNT) {
            bench.SkipWithError("read failed");
        }
        benchmark::DoNotOptimize(workspace);
        // Clearing the unpacked photos is kept out of the measured time.
        bench.PauseTiming();
        photos.clear();
        bench.ResumeTiming();
    }
    // Megabytes here are 1e6 bytes of the serialized text.
    bench.counters["file_MB"] = static_cast<double>(f.text.size()) / 1e6;
}
BENCHMARK(BM_WorkspaceRead)->Unit(benchmark::kMillisecond)->Apply(with_min_max);

// Builds the text only, with nothing written, so it can be set against BM_WorkspaceExport in the
// ratios.
void BM_WorkspaceSerialize(benchmark::State& bench) {
    Fixture& f = fixture();
    for (auto _ : bench) {
        benchmark::DoNotOptimize(serialize_workspace_file(f.state, true));
    }
}
BENCHMARK(BM_WorkspaceSerialize)->Unit(benchmark::kMillisecond)->Apply(with_min_max);

void BM_WorkspaceExport(benchmark::State& bench) {
    Fixture& f = fixture();
    // Every iteration exports to this same path.
    const QString target = f.dir.filePath(QStringLiteral("exported.vtw"));
    for (auto _ : bench) {
        std::string error;
        if (!export_workspace_file(f.state, target, error)) {
            bench.SkipWithError(error.c_str());
        }
    }
}
BENCHMARK(BM_WorkspaceExport)->Unit(benchmark::kMillisecond)->Apply(with_min_max);

void BM_RawJsonParse(benchmark::State& bench) {
    for (auto _ : bench) {
        // One of the three raw operations whose medians add up to the reference in main.
        benchmark::DoNotOptimize(Json::parse(fixture().text));
    }
}
BENCHMARK(BM_RawJsonParse)->Unit(benchmark::kMillisecond)->Apply(with_min_max);

void BM_RawBase64Decode(benchmark::State& bench) {
    for (auto _ : bench) {
        // Decodes all 60 photos per iteration, as a read of the file does.
        for (const auto& encoded : fixture().encoded_photos) {
            benchmark::DoNotOptimize(decode_base64_strict(encoded));
        }
    }
}
BENCHMARK(BM_RawBase64Decode)->Unit(benchmark::kMillisecond)->Apply(with_min_max);

void BM_RawSha256(benchmark::State& bench) {
    for (auto _ : bench) {
        for (const auto& photo : fixture().photos) {
            benchmark::DoNotOptimize(sha256_hex(photo));
        }
    }
}
BENCHMARK(BM_RawSha256)->Unit(benchmark::kMillisecond)->Apply(with_min_max);

}  // namespace

// A custom main, so a RatioReporter can collect the medians and the ratios can be printed after
// the runs.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Unknown arguments end the program with status 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The ratios are printed twice: first from wall-clock medians, then from CPU medians.
    for (const bool cpu : {false, true}) {
        const auto t = [&](const char* name) { return reporter.time_of(name, cpu); };
        // Example: parse 10 ms, Base64 20 ms and SHA-256 30 ms give a reference of 60 ms, so a
        // read of 90 ms prints 1.50.
        const double reference = t("BM_RawJsonParse") + t("BM_RawBase64Decode") + t("BM_RawSha256");
        const auto ratio = [&](const char* name) {
            // When the reference is zero or less, each ratio prints as 0.00 instead of dividing by
            // it.
            return reference > 0 ? t(name) / reference : 0.0;
        };
        std::printf("\nRatios to (JSON parse + Base64 + SHA-256), medians of %s time:\n",
                    cpu ? "CPU" : "wall");
        std::printf("  read                   %6.2f\n", ratio("BM_WorkspaceRead"));
        std::printf("  export (text)          %6.2f\n", ratio("BM_WorkspaceSerialize"));
        std::printf("  export (atomic write)  %6.2f\n", ratio("BM_WorkspaceExport"));
    }
    benchmark::Shutdown();
    return 0;
}
