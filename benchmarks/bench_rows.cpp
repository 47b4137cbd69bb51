// Rows of the Topics board on a project of 1,000 rows and 5,000 blocks: moving a group of 50
// rows (the drop of a row drag, with every block and line set renumbered), the visible-rows
// pipeline for one keystroke in the filter field, and one motion step of a row drag's preview.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "board/topics/topics_layout.h"
#include "board/topics/visible_lines.h"
#include "core/edit/row_edits.h"
#include "core/model/state_json.h"
#include "core/timeline/holidays.h"
#include "project_generator.h"

namespace {

using namespace vantrelle;

constexpr int ROWS = 1000;
constexpr int BLOCKS = 5000;
constexpr int BIG_GROUP_FIRST_ROW = 300;  // its group row, then 50 children
constexpr int BIG_GROUP_SIZE = 50;

// The generated project with one more group of 50 rows, some rows hidden.
const ProjectState& project() {
    static const ProjectState state = [] {
        tools::GeneratorOptions options;
        options.rows = ROWS;
        options.blocks = BLOCKS;
        options.group_every = 0;
        ProjectState made = restore_state(ProjectState{}, tools::generate_project_state(options));
        // Small groups every 12 rows away from the big one, as a real board has them.
        std::vector<int> rows;
        for (int i = 0; i < BIG_GROUP_SIZE; ++i) {
            rows.push_back(BIG_GROUP_FIRST_ROW + i);
        }
        group_rows(made, rows, [](std::int64_t id) { return "Group " + std::to_string(id); });
        for (int start = 600; start + 4 < ROWS; start += 40) {
            group_rows(made, {start, start + 1, start + 2, start + 3},
                       [](std::int64_t id) { return "Group " + std::to_string(id); });
        }
        made.active.hidden_line_rows = {10, 20, 700};
        return made;
    }();
    return state;
}

// One drop of the 50-row group, alternately far down and back up.
void BM_MoveGroupOf50Rows(benchmark::State& bench) {
    ProjectState state = project();
    int group_row = BIG_GROUP_FIRST_ROW;
    bool down = true;
    for (auto _ : bench) {
        RowMoveOutcome outcome;
        const int target = down ? 900 : 100;
        const EditResult result = move_rows(state, group_row, target, {}, &outcome);
        benchmark::DoNotOptimize(result);
        group_row = outcome.source_row;
        down = !down;
    }
    if (group_row < 0 || state.rows[static_cast<std::size_t>(group_row)].group_id == std::nullopt) {
        bench.SkipWithError("the group was lost");
    }
}

// One keystroke in the filter field: the text grows or shrinks by one letter and the lines are
// computed again (the cache sees another view and rebuilds).
void BM_FilterKeystroke(benchmark::State& bench) {
    ProjectState state = project();
    VisibleRowsCache cache;
    const std::string texts[] = {"harbor + ques", "harbor + quest"};
    std::size_t which = 0;
    for (auto _ : bench) {
        state.active.filter_text = texts[which];
        which ^= 1U;
        benchmark::DoNotOptimize(cache.get(1, state, {}).size());
    }
}

// One motion step of a row drag: the captured lines reordered for a new target, for the 50-row
// group and for a selection of five rows.
void BM_RowDragPreviewStep(benchmark::State& bench) {
    const ProjectState& state = project();
    const std::vector<int> captured = get_visible_row_indexes(state);
    RowDragPreview drag;
    if (bench.range(0) == 0) {
        drag.source = BIG_GROUP_FIRST_ROW;
        drag.moved = get_row_drag_source_rows(state, drag.source, {});
    } else {
        drag.source = 50;
        drag.moved = {50, 51, 52, 53, 54};
    }
    int target = 0;
    for (auto _ : bench) {
        target = (target + 37) % ROWS;
        drag.target = target;
        benchmark::DoNotOptimize(apply_row_drag_preview(state, captured, drag).size());
    }
}

// The same step as the board takes it: the reordered lines, then the layout of the redraw that
// shows them (fixed-width text, block texts cached across steps as the view keeps them).
void BM_RowDragPreviewStepWithLayout(benchmark::State& bench) {
    const ProjectState& state = project();
    const std::vector<int> captured = get_visible_row_indexes(state);
    TimelineCache timelines;
    PublicHolidayCache holidays;
    const FixedWidthTextMeasurer measurer(7.0);
    BlockTextCache texts;
    TopicsLayoutInput input;
    input.state = &state;
    input.timeline = timelines.get_timeline(state.begin_date, state.end_date, DisplayMode::Days);
    input.today = state.begin_date.addDays(400);
    input.is_public_holiday = [&](const QDate& date) {
        return holidays.is_public_holiday(state.language, date);
    };
    input.measurer = &measurer;
    input.text_cache = &texts;
    RowDragPreview drag;
    drag.source = BIG_GROUP_FIRST_ROW;
    drag.moved = get_row_drag_source_rows(state, drag.source, {});
    int target = 0;
    for (auto _ : bench) {
        target = (target + 37) % ROWS;
        drag.target = target;
        input.row_drag = drag;
        input.visible_rows = apply_row_drag_preview(state, captured, drag);
        const TopicsLayout layout = build_topics_layout(input);
        benchmark::DoNotOptimize(layout.lines.data());
    }
}

}  // namespace

BENCHMARK(BM_MoveGroupOf50Rows)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(vantrelle::bench::add_min_max_statistics);
BENCHMARK(BM_FilterKeystroke)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(vantrelle::bench::add_min_max_statistics);
BENCHMARK(BM_RowDragPreviewStep)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(vantrelle::bench::add_min_max_statistics);

BENCHMARK(BM_RowDragPreviewStepWithLayout)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(vantrelle::bench::add_min_max_statistics);

BENCHMARK_MAIN();
