// Block edits on the generated large project (500 rows, 5,000 blocks over three years, days
// mode): one drag step as the board runs it (the core move with the date rules and the clone
// sync, then the Topics layout pass), the collision test at the release, Replace, a paste of 500
// blocks and a delete of 1,000. Targets: a drag step 8 ms, the collision test 2 ms, Replace
// 10 ms, the paste 50 ms, the delete 5 ms (medians).
#include <benchmark/benchmark.h>

#include <set>
#include <vector>

#include "bench_support.h"
#include "board/topics/topics_layout.h"
#include "core/edit/block_edits.h"
#include "core/model/state_json.h"
#include "core/timeline/holidays.h"
#include "project_generator.h"

namespace {

using namespace vantrelle;

const ProjectState& large_project() {
    static const ProjectState project =
        restore_state(ProjectState{}, tools::generate_project_state(tools::GeneratorOptions{}));
    return project;
}

// Every n-th block with a visible unit, count of them: a selection spread over the board.
std::vector<std::int64_t> spread_selection(const ProjectState& project, const Timeline& timeline,
                                           std::size_t count) {
    std::vector<std::int64_t> ids;
    const std::size_t step = std::max<std::size_t>(1, project.blocks.size() / count);
    for (std::size_t i = step / 2; i < project.blocks.size() && ids.size() < count; i += step) {
        const Block& block = project.blocks[i];
        if (timeline.get_block_unit_span(block.start, block.end)) {
            ids.push_back(block.id);
        }
    }
    return ids;
}

// The board's layout pass as the view runs it after a step: texts cached across passes.
struct Board {
    explicit Board(const ProjectState& project) : measurer(7.0) {
        input.state = &project;
        input.timeline = edit_timeline(project);
        input.today = project.begin_date.addDays(400);
        input.is_public_holiday = [this, &project](const QDate& date) {
            return holidays.is_public_holiday(project.language, date);
        };
        input.measurer = &measurer;
        input.text_cache = &texts;
    }
    PublicHolidayCache holidays;
    FixedWidthTextMeasurer measurer;
    BlockTextCache texts;
    TopicsLayoutInput input;
};

void drag_steps(benchmark::State& bench, std::size_t selected) {
    ProjectState project = large_project();
    const Timeline timeline = edit_timeline(project);
    const std::vector<std::int64_t> ids = spread_selection(project, timeline, selected);
    Board board(project);
    board.input.selected_blocks = std::set<std::int64_t>(ids.begin(), ids.end());
    const Block& pressed = *std::find_if(project.blocks.begin(), project.blocks.end(),
                                         [&](const Block& b) { return b.id == ids.front(); });
    const int press_unit = timeline.get_block_unit_span(pressed.start, pressed.end)->first;
    const int row = pressed.row;
    auto drag = BlockMoveDrag::begin(project, timeline, ids.front(), ids, press_unit);
    // The warm-up pass fills the text cache as the first redraw of the board would.
    benchmark::DoNotOptimize(build_topics_layout(board.input).rendered_blocks.size());
    int offset = 0;
    for (auto _ : bench) {
        // Back and forth by one unit: every step moves the blocks.
        offset = offset == 0 ? 1 : 0;
        const EditResult result = drag->step(project, timeline, press_unit + offset, row);
        const TopicsLayout layout = build_topics_layout(board.input);
        benchmark::DoNotOptimize(result.status);
        benchmark::DoNotOptimize(layout.rendered_blocks.data());
    }
    bench.counters["moved"] = static_cast<double>(drag->moved_ids().size());
    bench.counters["blocks"] = static_cast<double>(project.blocks.size());
}

void BM_DragStep_OneBlock(benchmark::State& bench) {
    drag_steps(bench, 1);
}
void BM_DragStep_HundredBlocks(benchmark::State& bench) {
    drag_steps(bench, 100);
}

// The 100 spread blocks dropped 3 units later: what the release tests and what the answers cut.
struct Dropped {
    ProjectState project;
    std::vector<std::int64_t> ids;
};

const Dropped& dropped_selection() {
    static const Dropped dropped = [] {
        Dropped d{large_project(), {}};
        const Timeline timeline = edit_timeline(d.project);
        d.ids = spread_selection(d.project, timeline, 100);
        const Block& pressed = *std::find_if(d.project.blocks.begin(), d.project.blocks.end(),
                                             [&](const Block& b) { return b.id == d.ids.front(); });
        const int unit = timeline.get_block_unit_span(pressed.start, pressed.end)->first;
        auto drag = BlockMoveDrag::begin(d.project, timeline, d.ids.front(), d.ids, unit);
        drag->step(d.project, timeline, unit + 3, pressed.row);
        return d;
    }();
    return dropped;
}

void BM_ReleaseCollisionTest_HundredBlocks(benchmark::State& bench) {
    const Dropped& dropped = dropped_selection();
    const OverlapLaneRule lane = topics_lane_rule();
    std::size_t colliding = 0;
    for (auto _ : bench) {
        colliding = find_block_collisions(dropped.project, dropped.ids, lane).size();
        benchmark::DoNotOptimize(colliding);
    }
    bench.counters["colliding"] = static_cast<double>(colliding);
}

void BM_Replace_HundredDroppedBlocks(benchmark::State& bench) {
    const Dropped& dropped = dropped_selection();
    const OverlapLaneRule lane = topics_lane_rule();
    std::size_t after = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        ProjectState project = dropped.project;
        bench.ResumeTiming();
        const EditResult result = replace_overlapped_blocks(project, dropped.ids, lane);
        benchmark::DoNotOptimize(result.status);
        after = project.blocks.size();
    }
    bench.counters["blocks_after"] = static_cast<double>(after);
}

void BM_Paste_FiveHundredBlocks(benchmark::State& bench) {
    const ProjectState& source = large_project();
    const Timeline timeline = edit_timeline(source);
    CopyBuffer buffer;
    // 500 blocks of the first 100 rows, pasted 60 rows lower with the pointer on the first unit:
    // every one lands.
    std::vector<std::int64_t> ids;
    for (const auto& block : source.blocks) {
        if (block.row < 100 && ids.size() < 500) {
            ids.push_back(block.id);
        }
    }
    copy_blocks(source, timeline, ids, buffer);
    std::size_t pasted = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        ProjectState project = source;
        std::vector<std::int64_t> new_ids;
        bench.ResumeTiming();
        paste_blocks(project, timeline, buffer, 60, 0, new_ids);
        pasted = new_ids.size();
        benchmark::DoNotOptimize(new_ids.data());
    }
    bench.counters["copied"] = static_cast<double>(buffer.items.size());
    bench.counters["pasted"] = static_cast<double>(pasted);
}

void BM_Delete_ThousandBlocks(benchmark::State& bench) {
    const ProjectState& source = large_project();
    std::vector<std::int64_t> ids;
    for (std::size_t i = 0; i < source.blocks.size() && ids.size() < 1000; i += 5) {
        ids.push_back(source.blocks[i].id);
    }
    for (auto _ : bench) {
        bench.PauseTiming();
        ProjectState project = source;
        bench.ResumeTiming();
        const EditResult result = delete_blocks(project, ids);
        benchmark::DoNotOptimize(result.status);
    }
    bench.counters["deleted"] = static_cast<double>(ids.size());
}

}  // namespace

BENCHMARK(BM_DragStep_OneBlock)
    ->Unit(benchmark::kMillisecond)
    ->Apply(bench::add_min_max_statistics);
BENCHMARK(BM_DragStep_HundredBlocks)
    ->Unit(benchmark::kMillisecond)
    ->Apply(bench::add_min_max_statistics);
BENCHMARK(BM_ReleaseCollisionTest_HundredBlocks)
    ->Unit(benchmark::kMillisecond)
    ->Apply(bench::add_min_max_statistics);
BENCHMARK(BM_Replace_HundredDroppedBlocks)
    ->Unit(benchmark::kMillisecond)
    ->Apply(bench::add_min_max_statistics);
BENCHMARK(BM_Paste_FiveHundredBlocks)
    ->Unit(benchmark::kMillisecond)
    ->Apply(bench::add_min_max_statistics);
BENCHMARK(BM_Delete_ThousandBlocks)
    ->Unit(benchmark::kMillisecond)
    ->Apply(bench::add_min_max_statistics);

BENCHMARK_MAIN();
