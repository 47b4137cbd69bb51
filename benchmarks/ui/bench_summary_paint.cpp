// The Time Summary board's first draw on the large generated project (60 developers, 5,000
// blocks, 24 key dates over three years): the layout with the real fonts and the paint of a
// 1600 x 900 board canvas and its fixed columns, from figures already computed, and the same
// with the figures. The target is 16 ms for layout and first paint.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "bench_support.h"
#include "board/fixed_columns.h"
#include "board/summary/time_summary_layout.h"
#include "core/localization/localization_manager.h"
#include "core/model/state_json.h"
#include "core/summary/time_summary.h"
#include "project_generator.h"
#include "ui/boards/summary/time_summary_painter.h"
#include "ui/board/qt_text_measurer.h"

namespace {

using namespace vantrelle;

constexpr int VIEW_WIDTH = 1600;
constexpr int VIEW_HEIGHT = 900;

const ProjectState& project() {
    // Generated and restored once, on first call, then shared by every run of the benchmark.
    static const ProjectState state = [] {
        tools::GeneratorOptions options;
        // 10 teams of 6 give the 60 developers.
        options.teams = 10;
        options.devs_per_team = 6;
        ProjectState restored =
            restore_state(ProjectState{}, tools::generate_project_state(options));
        // Making every team tag visible puts all teams into the summary's layout and paint.
        restored.people_view.visible_team_tags = restored.team_tags;
        return restored;
    }();
    return state;
}

void draw_first_view(const ProjectState& plan, const TimeSummary& summary,
                     const LocalizationManager& localizer, QImage& board, QImage& topic,
                     QImage& numbers) {
    // A fresh measurer: a first draw measures every text.
    QtTextMeasurer measurer;
    TimeSummaryImages images;
    TimeSummaryLayoutInput input;
    input.state = &plan;
    input.summary = &summary;
    input.measurer = &measurer;
    input.localizer = &localizer;
    // The layout is computed from the pointers in input, so plan, summary, measurer and localizer
    // must stay alive across the call.
    const TimeSummaryLayout layout = build_time_summary_layout(input);
    {
        QPainter painter(&board);
        TimeSummaryPainter::render_board(painter, QRectF(0, 0, VIEW_WIDTH, VIEW_HEIGHT), layout,
                                         images, 0);
    }
    {
        QPainter painter(&topic);
        // The topic column is drawn into its own 240-pixel-wide image, and the image width is
        // passed as the column width.
        TimeSummaryPainter::render_fixed_column(painter, SummaryFixedColumn::Topic,
                                                QRectF(topic.rect()), layout, images, topic.width(),
                                                0);
    }
    {
        QPainter painter(&numbers);
        // The row-number column is painted the same way, with ROW_NUMBER_COLUMN_WIDTH as its
        // width.
        TimeSummaryPainter::render_fixed_column(painter, SummaryFixedColumn::RowNumber,
                                                QRectF(numbers.rect()), layout, images,
                                                numbers.width(), 0);
    }
}

void BM_TimeSummaryLayoutAndFirstPaint(benchmark::State& state) {
    const ProjectState& plan = project();
    const LocalizationManager localizer{QString()};
    TimeSummaryInputs inputs;
    // Today is set one year after the project's start, so the summary has past and future dates on
    // both sides.
    inputs.today = plan.begin_date.addDays(365);
    // Argument 0 reuses figures built before the loop, and 1 rebuilds them in every iteration, so
    // the difference between the two runs is the cost of build_time_summary.
    const bool with_figures = state.range(0) != 0;
    const TimeSummary cached = build_time_summary(plan, inputs, localizer);
    QImage board(VIEW_WIDTH, VIEW_HEIGHT, QImage::Format_RGB32);
    QImage topic(240, VIEW_HEIGHT, QImage::Format_RGB32);
    QImage numbers(ROW_NUMBER_COLUMN_WIDTH, VIEW_HEIGHT, QImage::Format_RGB32);
    for (auto _ : state) {
        if (with_figures) {
            const TimeSummary summary = build_time_summary(plan, inputs, localizer);
            draw_first_view(plan, summary, localizer, board, topic, numbers);
        } else {
            draw_first_view(plan, cached, localizer, board, topic, numbers);
        }
        // Keeps the board pixels observably used, so the paint is not optimized away.
        benchmark::DoNotOptimize(board.constBits());
    }
    // The counters are taken from the figures built before the loop.
    state.counters["rows"] = static_cast<double>(cached.rows.size());
    state.counters["groups"] = static_cast<double>(cached.groups.size());
}
BENCHMARK(BM_TimeSummaryLayoutAndFirstPaint)
    ->ArgName("with_figures")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Apply(vantrelle::bench::add_min_max_statistics);

}  // namespace

int main(int argc, char** argv) {
    // Must be set before QApplication is constructed, so it runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
