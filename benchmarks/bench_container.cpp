// Project container write and read on a large generated project (500 rows, 5,000 blocks) with 40
// developer photos of 200 KB, next to the raw operations they are built from, measured in the
// same run: SHA-256 of the payload, zlib inflate and deflate of the same bytes, and a plain
// write + fsync + rename of the archive. After the runs the ratios are printed:
//   cache hit   / deep copy of the state
//   cold read   / (inflate + SHA-256 of the payload)
//   write       / (deflate + SHA-256 + write with fsync)
// The keystream is generated once per process and kept (see xor_project_payload_in_place): the
// fixture's own write fills it, so the measured reads and writes pay only for applying it.
// BM_KeystreamGenerate shows what the first payload of a process pays on top.
#include "bench_support.h"
#include "core/container/project_codec.h"
#include "core/container/project_file.h"
#include "core/container/project_file_stamp.h"
#include "core/container/zip_archive.h"
#include "project_generator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

namespace {

using namespace vantrelle;
using nlohmann::json;

constexpr int PHOTO_COUNT = 40;
constexpr int PHOTO_SIZE = 200 * 1024;

struct Fixture {
    QTemporaryDir dir;
    QString project;
    json state;
    std::string envelope;    // what the writer compresses
    std::string compressed;  // zlib of the envelope
    std::string payload;     // compressed, under the keystream
    std::string archive;     // the whole file

    Fixture() {
        state = tools::generate_project_state({});
        const int photo = tools::attach_generated_photos(
            state, dir.filePath(QStringLiteral("photos")), PHOTO_COUNT, PHOTO_SIZE);
        if (photo != PHOTO_COUNT) {
            std::fprintf(stderr, "the generated project has only %d devs\n", photo);
            std::abort();
        }
        project = dir.filePath(QStringLiteral("large.vt"));
        ProjectFile writer;
        writer.set_current_project_path(project);
        if (!writer.write_state_to_current_project(state)) {
            std::abort();
        }
        QFile file(project);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        archive.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        const ZipReader zip(project);
        payload = zip.read("payload.vtbin", PROJECT_ARCHIVE_MAX_ENTRY_SIZE);
        compressed = xor_project_payload(payload);
        envelope = zlib_inflate_bounded(compressed, PROJECT_ARCHIVE_MAX_TOTAL_SIZE);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// With --benchmark_repetitions, min and max are reported beside mean, median and stddev.
void with_min_max(benchmark::internal::Benchmark* bench) {
    bench::add_min_max_statistics(bench);
}

void report_sizes(benchmark::State& bench) {
    bench.counters["envelope_MB"] = static_cast<double>(fixture().envelope.size()) / 1e6;
    bench.counters["payload_MB"] = static_cast<double>(fixture().payload.size()) / 1e6;
}

void BM_ContainerWrite(benchmark::State& bench) {
    Fixture& f = fixture();
    ProjectFile writer;
    writer.set_current_project_path(f.dir.filePath(QStringLiteral("written.vt")));
    writer.write_state_to_current_project(f.state);  // warms the photo cache, as auto-save does
    for (auto _ : bench) {
        if (!writer.write_state_to_current_project(f.state)) {
            bench.SkipWithError("write failed");
        }
    }
    report_sizes(bench);
}
BENCHMARK(BM_ContainerWrite)->Unit(benchmark::kMillisecond)->Apply(with_min_max);

// What each write pays to find out whether the file on disk is still the version it last read
// or wrote (its stamp: size, time and the manifest's stated hash); BM_ContainerWrite includes it.
void BM_ContainerStamp(benchmark::State& bench) {
    Fixture& f = fixture();
    for (auto _ : bench) {
        benchmark::DoNotOptimize(read_project_file_stamp(f.project));
    }
}
BENCHMARK(BM_ContainerStamp)->Unit(benchmark::kMicrosecond)->Apply(with_min_max);

void BM_ContainerReadCold(benchmark::State& bench) {
    Fixture& f = fixture();
    ProjectFile reader;
    for (auto _ : bench) {
        auto state = reader.read_project_state(f.project);
        benchmark::DoNotOptimize(state);
        bench.PauseTiming();
        reader.remove_project_asset_dirs();  // also forgets the cached read
        bench.ResumeTiming();
    }
    report_sizes(bench);
}
BENCHMARK(BM_ContainerReadCold)->Unit(benchmark::kMillisecond)->Apply(with_min_max);

void BM_ContainerReadCached(benchmark::State& bench) {
    Fixture& f = fixture();
    ProjectFile reader;
    reader.read_project_state(f.project);
    for (auto _ : bench) {
        auto state = reader.read_project_state(f.project);
        benchmark::DoNotOptimize(state);
    }
}
BENCHMARK(BM_ContainerReadCached)->Unit(benchmark::kMillisecond)->Apply(with_min_max);

void BM_RawDeepCopy(benchmark::State& bench) {
    ProjectFile reader;
    const json state = *reader.read_project_state(fixture().project);
    for (auto _ : bench) {
        json copy = state;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_RawDeepCopy)->Unit(benchmark::kMillisecond)->Apply(with_min_max);

void BM_RawSha256Payload(benchmark::State& bench) {
    for (auto _ : bench) {
        benchmark::DoNotOptimize(sha256_hex(fixture().payload));
    }
    bench.SetBytesProcessed(bench.iterations() * static_cast<int64_t>(fixture().payload.size()));
}
BENCHMARK(BM_RawSha256Payload)->Unit(benchmark::kMillisecond)->Apply(with_min_max);

void BM_RawInflate(benchmark::State& bench) {
    for (auto _ : bench) {
        // Into memory that is not cleared first, as the reader does.
        benchmark::DoNotOptimize(
            zlib_inflate_bounded_bytes(fixture().compressed, PROJECT_ARCHIVE_MAX_TOTAL_SIZE));
    }
    bench.SetBytesProcessed(bench.iterations() * static_cast<int64_t>(fixture().envelope.size()));
}
BENCHMARK(BM_RawInflate)->Unit(benchmark::kMillisecond)->Apply(with_min_max);

void BM_RawDeflate(benchmark::State& bench) {
    for (auto _ : bench) {
        benchmark::DoNotOptimize(zlib_compress(fixture().envelope, PROJECT_COMPRESSION_LEVEL));
    }
    bench.SetBytesProcessed(bench.iterations() * static_cast<int64_t>(fixture().envelope.size()));
}
BENCHMARK(BM_RawDeflate)->Unit(benchmark::kMillisecond)->Apply(with_min_max);

void BM_RawWriteFsync(benchmark::State& bench) {
    Fixture& f = fixture();
    const QByteArray temp = QFile::encodeName(f.dir.filePath(QStringLiteral("raw.tmp")));
    const QByteArray target = QFile::encodeName(f.dir.filePath(QStringLiteral("raw.vt")));
    for (auto _ : bench) {
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const bool ok = fd >= 0 &&
                        ::write(fd, f.archive.data(), f.archive.size()) ==
                            static_cast<ssize_t>(f.archive.size()) &&
                        ::fsync(fd) == 0;
        ::close(fd);
        if (!ok || ::rename(temp.constData(), target.constData()) != 0) {
            bench.SkipWithError("raw write failed");
        }
    }
    bench.SetBytesProcessed(bench.iterations() * static_cast<int64_t>(f.archive.size()));
}
BENCHMARK(BM_RawWriteFsync)->Unit(benchmark::kMillisecond)->Apply(with_min_max);

void BM_KeystreamGenerate(benchmark::State& bench) {
    const std::size_t blocks = (fixture().payload.size() + 31) / 32;
    std::vector<unsigned char> stream(blocks * 32);
    for (auto _ : bench) {
        generate_project_keystream(0, blocks, stream.data());
        benchmark::DoNotOptimize(stream.data());
    }
    bench.SetBytesProcessed(bench.iterations() * static_cast<int64_t>(fixture().payload.size()));
}
BENCHMARK(BM_KeystreamGenerate)->Unit(benchmark::kMillisecond)->Apply(with_min_max);

void BM_RawKeystream(benchmark::State& bench) {
    for (auto _ : bench) {
        benchmark::DoNotOptimize(xor_project_payload(fixture().payload));
    }
    bench.SetBytesProcessed(bench.iterations() * static_cast<int64_t>(fixture().payload.size()));
}
BENCHMARK(BM_RawKeystream)->Unit(benchmark::kMillisecond)->Apply(with_min_max);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ratio = [](double value, double reference) {
        return reference > 0 ? value / reference : 0.0;
    };
    for (const bool cpu : {false, true}) {
        const auto t = [&](const char* name) { return reporter.time_of(name, cpu); };
        std::printf("\nRatios (medians of %s time, same run):\n", cpu ? "CPU" : "wall");
        std::printf("  cached read / deep copy                   %6.2f\n",
                    ratio(t("BM_ContainerReadCached"), t("BM_RawDeepCopy")));
        std::printf(
            "  cold read / (inflate + SHA-256)           %6.2f\n",
            ratio(t("BM_ContainerReadCold"), t("BM_RawInflate") + t("BM_RawSha256Payload")));
        std::printf("  write / (deflate + SHA-256 + fsync write) %6.2f\n",
                    ratio(t("BM_ContainerWrite"),
                          t("BM_RawDeflate") + t("BM_RawSha256Payload") + t("BM_RawWriteFsync")));
    }
    benchmark::Shutdown();
    return 0;
}
