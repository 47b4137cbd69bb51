// The date rules on the large generated project with a dense dependence network (about 3,000
// entries of all five types, chains up to 30 deep, a hub block with 200 dependants, 200 clone
// groups): one drag step of the hub (snapshot, rule engine, clone sync), the same with a loop of
// Push Back entries present (the run cannot settle and every date stays), and the project-wide
// sanitizing.
#include "core/dependencies/dependency_list.h"
#include "core/dependencies/dependency_rules.h"
#include "core/model/state_json.h"
#include "project_generator.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vantrelle;

const ProjectState& network_state() {
    static const ProjectState state = restore_state(
        ProjectState{}, tools::generate_project_state(tools::dependency_network_options()));
    return state;
}

std::size_t entry_count(const ProjectState& state) {
    std::size_t count = 0;
    for (const auto& block : state.blocks) {
        count += block.depends_on.size();
    }
    return count;
}

std::size_t dependants_of(const ProjectState& state, std::int64_t id) {
    std::size_t count = 0;
    for (const auto& block : state.blocks) {
        for (const auto& entry : block.depends_on) {
            count += !entry.is_external() && entry.parent_id == id ? 1 : 0;
        }
    }
    return count;
}

// One motion step of a drag of block `hub` by `days`, as the boards run it.
DependencyRuleRun drag_step(ProjectState& state, std::size_t hub, int days) {
    const BlockDateSnapshot snapshot = capture_block_date_snapshot(state);
    shift_block_dates(state.blocks[hub], days);
    const std::int64_t id = state.blocks[hub].id;
    const DependencyRuleRun run = apply_dependency_rules(state, &snapshot, {id}, {id});
    if (run.settled) {
        sync_same_team_clone_dates(state, {id});
    }
    return run;
}

void BM_DragStepOfAHub(benchmark::State& bench) {
    ProjectState state = network_state();
    int direction = 1;
    for (auto _ : bench) {
        const DependencyRuleRun run = drag_step(state, 0, direction);
        direction = -direction;
        benchmark::DoNotOptimize(run);
    }
    bench.counters["blocks"] = static_cast<double>(state.blocks.size());
    bench.counters["entries"] = static_cast<double>(entry_count(state));
    bench.counters["dependants"] = static_cast<double>(dependants_of(state, state.blocks[0].id));
}
BENCHMARK(BM_DragStepOfAHub)->Unit(benchmark::kMillisecond);

void BM_DragStepWithALoop(benchmark::State& bench) {
    ProjectState state = network_state();
    // Two blocks that push each other back: no run can settle, so every step keeps all dates.
    const std::size_t a = state.blocks.size() / 2;
    const std::size_t b = a + 1;
    DependencyEntry on_b;
    on_b.parent_id = state.blocks[b].id;
    on_b.type = DependenceType::PushBack;
    DependencyEntry on_a;
    on_a.parent_id = state.blocks[a].id;
    on_a.type = DependenceType::PushBack;
    state.blocks[a].depends_on.push_back(on_b);
    state.blocks[b].depends_on.push_back(on_a);
    const ProjectState before = state;
    int passes = 0;
    for (auto _ : bench) {
        const DependencyRuleRun run = drag_step(state, 0, 1);
        passes = run.passes;
        if (run.settled) {
            bench.SkipWithError("the loop settled");
            break;
        }
    }
    if (state != before) {
        bench.SkipWithError("dates changed although the rules could not be satisfied");
    }
    bench.counters["passes"] = passes;
}
BENCHMARK(BM_DragStepWithALoop)->Unit(benchmark::kMillisecond);

void BM_ProjectWideSanitizing(benchmark::State& bench) {
    ProjectState state = network_state();
    for (auto _ : bench) {
        const bool changed = sanitize_block_dependencies(state, {});
        benchmark::DoNotOptimize(changed);
    }
    bench.counters["entries"] = static_cast<double>(entry_count(state));
}
BENCHMARK(BM_ProjectWideSanitizing)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
