// Serialize and restore of a large generated project (500 rows, 5,000 blocks over three years),
// next to the raw nlohmann parse and dump of the same JSON for scale.
#include "core/model/state_json.h"
#include "project_generator.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vantrelle;

// Both fixtures are built once, on their first call, and kept as function-local statics: the
// generated JSON, then a ProjectState restored from it. Every call to them in this file sits
// outside a timed loop, so generation and the first restore are never measured. The restore,
// serialize and round-trip benchmarks share these objects, and the raw nlohmann dump and parse run
// over the same JSON as a baseline.
const Json& large_state_json() {
    static const Json state = tools::generate_project_state({});
    return state;
}

const ProjectState& large_state() {
    static const ProjectState state = restore_state(ProjectState{}, large_state_json());
    return state;
}

void BM_RestoreState(benchmark::State& bench) {
    const Json& data = large_state_json();
    for (auto _ : bench) {
        ProjectState state = restore_state(ProjectState{}, data);
        benchmark::DoNotOptimize(state.blocks.data());
    }
    // Reads the shared restored state instead of the loop's copy, which has left scope; both come
    // from the same JSON, so the count is the same.
    bench.counters["blocks"] = static_cast<double>(large_state().blocks.size());
}
BENCHMARK(BM_RestoreState)->Unit(benchmark::kMillisecond);

void BM_SerializeState(benchmark::State& bench) {
    const ProjectState& state = large_state();
    for (auto _ : bench) {
        Json out = serialize_state(state);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_SerializeState)->Unit(benchmark::kMillisecond);

// The undo road: serialize to a snapshot and restore from it.
void BM_UndoSnapshotRoundTrip(benchmark::State& bench) {
    const ProjectState& state = large_state();
    for (auto _ : bench) {
        ProjectState back = restore_state(state, serialize_state(state));
        benchmark::DoNotOptimize(back.blocks.data());
    }
}
BENCHMARK(BM_UndoSnapshotRoundTrip)->Unit(benchmark::kMillisecond);

void BM_RawJsonDump(benchmark::State& bench) {
    const Json& data = large_state_json();
    std::size_t bytes = 0;
    for (auto _ : bench) {
        const std::string text = data.dump();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    // Every dump of the unchanging JSON has the same length, so the last size times the iteration
    // count gives the throughput.
    bench.SetBytesProcessed(static_cast<std::int64_t>(bytes) * bench.iterations());
}
BENCHMARK(BM_RawJsonDump)->Unit(benchmark::kMillisecond);

void BM_RawJsonParse(benchmark::State& bench) {
    // The text is made once, outside the loop, so only the parse is timed.
    const std::string text = large_state_json().dump();
    for (auto _ : bench) {
        Json parsed = Json::parse(text);
        benchmark::DoNotOptimize(parsed);
    }
    bench.SetBytesProcessed(static_cast<std::int64_t>(text.size()) * bench.iterations());
}
BENCHMARK(BM_RawJsonParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
