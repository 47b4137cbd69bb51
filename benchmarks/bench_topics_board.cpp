// Topics board layout on a generated project of 500 rows and 5,000 blocks over three years, in
// days mode, with a fixed-width measurer: the cost of the layout pass itself. The same pass with
// the real fonts, and the painting, are measured by bench_topics_paint.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "board/topics/topics_layout.h"
#include "core/model/state_json.h"
#include "core/timeline/holidays.h"
#include "project_generator.h"

namespace {

using namespace vantrelle;

double min_of(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}
double max_of(const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end());
}

void BM_TopicsLayout_FixedWidthText(benchmark::State& state) {
    const ProjectState project =
        restore_state(ProjectState{}, tools::generate_project_state(tools::GeneratorOptions{}));
    TimelineCache timelines;
    PublicHolidayCache holidays;
    const FixedWidthTextMeasurer measurer(7.0);
    TopicsLayoutInput input;
    input.state = &project;
    input.timeline =
        timelines.get_timeline(project.begin_date, project.end_date, DisplayMode::Days);
    input.today = project.begin_date.addDays(400);
    input.is_public_holiday = [&](const QDate& date) {
        return holidays.is_public_holiday(project.language, date);
    };
    input.measurer = &measurer;
    std::size_t blocks = 0;
    for (auto _ : state) {
        const TopicsLayout layout = build_topics_layout(input);
        blocks = layout.rendered_blocks.size();
        benchmark::DoNotOptimize(layout.rendered_blocks.data());
    }
    state.counters["rows"] = static_cast<double>(project.rows.size());
    state.counters["blocks_drawn"] = static_cast<double>(blocks);
    state.counters["units"] = input.timeline.unit_count();
}
BENCHMARK(BM_TopicsLayout_FixedWidthText)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", min_of)
    ->ComputeStatistics("max", max_of);

}  // namespace

BENCHMARK_MAIN();
