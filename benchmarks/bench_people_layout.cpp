// The People board's layout on the large generated project (5,000 blocks over three years) with
// 10 teams of 6 developers (60 developers): the visible rows alone, and the visible rows plus the
// block layout (lane packing and one placement per drawn (block, team)), which every redraw of
// the People board computes. Target: rows + block layout within 5 ms.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "core/model/state_json.h"
#include "core/people/people_layout.h"
#include "project_generator.h"

namespace {

using namespace vantrelle;

const ProjectState& project() {
    static const ProjectState state = [] {
        tools::GeneratorOptions options;
        options.teams = 10;
        options.devs_per_team = 6;
        ProjectState made = restore_state(ProjectState{}, tools::generate_project_state(options));
        made.switch_board_mode(BoardMode::People);
        return made;
    }();
    return state;
}

void BM_PeopleVisibleRows(benchmark::State& state) {
    const ProjectState& project_state = project();
    const PeopleLayoutInputs inputs;
    std::size_t rows = 0;
    for (auto _ : state) {
        rows = compute_visible_people_rows(project_state, inputs).size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_PeopleVisibleRows)
    ->Unit(benchmark::kMillisecond)
    ->Apply(bench::add_min_max_statistics);

void BM_PeopleRowsPlusBlockLayout(benchmark::State& state) {
    const ProjectState& project_state = project();
    std::size_t developers = 0;
    for (const auto& [team, devs] : project_state.devs_list) {
        developers += devs.size();
    }
    // A selected multi-team block forces its lines, as while the user works on the board.
    PeopleLayoutInputs inputs;
    for (const Block& block : project_state.blocks) {
        if (block.team_tags.size() > 1) {
            inputs.selected_block_ids.push_back(block.id);
            break;
        }
    }
    PeopleLayout layout;
    for (auto _ : state) {
        layout = build_people_layout(project_state, inputs);
        benchmark::DoNotOptimize(layout.placements.data());
    }
    state.counters["developers"] = static_cast<double>(developers);
    state.counters["rows"] = static_cast<double>(layout.rows.size());
    state.counters["placements"] = static_cast<double>(layout.placements.size());
}
BENCHMARK(BM_PeopleRowsPlusBlockLayout)
    ->Unit(benchmark::kMillisecond)
    ->Apply(bench::add_min_max_statistics);

}  // namespace

BENCHMARK_MAIN();
