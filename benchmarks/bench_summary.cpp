// Time Summary figures on the large generated project: 60 developers (10 teams of 6), 5,000
// blocks and 24 key dates over three years, today a year into the range. The target is 10 ms for
// the figures of every row and period.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "core/localization/localization_manager.h"
#include "core/model/state_json.h"
#include "core/summary/time_summary.h"
#include "project_generator.h"

namespace {

using namespace vantrelle;

tools::GeneratorOptions summary_options() {
    tools::GeneratorOptions options;
    options.teams = 10;
    options.devs_per_team = 6;
    return options;
}

const ProjectState& project() {
    static const ProjectState state = [] {
        ProjectState restored =
            restore_state(ProjectState{}, tools::generate_project_state(summary_options()));
        restored.people_view.visible_team_tags = restored.team_tags;
        return restored;
    }();
    return state;
}

void BM_TimeSummaryFigures(benchmark::State& state) {
    const ProjectState& plan = project();
    // Without catalogs the labels are their keys: the figures do not depend on them.
    const LocalizationManager localizer{QString()};
    TimeSummaryInputs inputs;
    inputs.today = plan.begin_date.addDays(365);
    std::size_t rows = 0;
    std::size_t groups = 0;
    for (auto _ : state) {
        const TimeSummary summary = build_time_summary(plan, inputs, localizer);
        rows = summary.rows.size();
        groups = summary.groups.size();
        benchmark::DoNotOptimize(summary.values.data());
    }
    std::size_t devs = 0;
    for (const auto& [team, list] : plan.devs_list) {
        devs += list.size();
    }
    state.counters["devs"] = static_cast<double>(devs);
    state.counters["blocks"] = static_cast<double>(plan.blocks.size());
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["groups"] = static_cast<double>(groups);
}
BENCHMARK(BM_TimeSummaryFigures)
    ->Unit(benchmark::kMillisecond)
    ->Apply(vantrelle::bench::add_min_max_statistics);

}  // namespace

BENCHMARK_MAIN();
