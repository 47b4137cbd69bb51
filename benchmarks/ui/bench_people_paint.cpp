// The People board on the large generated project (5,000 blocks over three years, 10 teams of 6
// developers), days mode, with the program's fonts: the full People layout (rows, lanes, block
// shapes with real text measuring, dependency drawing, topic column) plus the first paint of a
// 1920 × 1080 view scrolled to today (the four fixed columns and the board). Target: 16 ms.
// As in the view, the layout places every drawing and the paint shapes the ones it shows, so the
// timed work includes shaping all drawings on screen. Run offscreen.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>

#include "../bench_support.h"
#include "board/people/people_board_layout.h"
#include "core/model/state_json.h"
#include "core/timeline/holidays.h"
#include "project_generator.h"
#include "ui/boards/people/people_painter.h"
#include "ui/board/qt_text_measurer.h"

namespace {

using namespace vantrelle;

constexpr int VIEW_WIDTH = 1920;
constexpr int VIEW_HEIGHT = 1080;

struct Fixture {
    ProjectState project;
    TimelineCache timelines;
    PublicHolidayCache holidays;
    QtTextMeasurer measurer;
    BlockTextCache text_cache;
    DependencyRouteCache routes;
    PeopleBoardInput input;
    QImage view{VIEW_WIDTH, VIEW_HEIGHT, QImage::Format_ARGB32_Premultiplied};

    Fixture() {
        tools::GeneratorOptions options;
        options.teams = 10;
        options.devs_per_team = 6;
        project = restore_state(ProjectState{}, tools::generate_project_state(options));
        project.switch_board_mode(BoardMode::People);
        input.state = &project;
        input.timeline =
            timelines.get_timeline(project.begin_date, project.end_date, DisplayMode::Days);
        input.today = project.begin_date.addDays(400);
        input.is_public_holiday = [this](const QDate& date) {
            return holidays.is_public_holiday(project.language, date);
        };
        input.translate = [](std::string_view) { return std::string("Not assigned"); };
        input.measurer = &measurer;
        input.text_cache = &text_cache;
        input.route_cache = &routes;
        // Nothing is on screen before the first paint: the layout shapes no drawing itself.
        input.shaped_area = QRectF();
    }

    // The window's canvases side by side, scrolled to (x, 0): the fixed columns, then the board,
    // whose drawings on screen are shaped first as the view does.
    void paint(PeopleBoardLayout& layout, int x) {
        QPainter painter(&view);
        const BoardFrame& frame = layout.frame;
        const int fixed = TopicsPainter::fixed_columns_width(frame);
        TopicsPaintState paint;
        paint.visible_left = x;
        paint.visible_right = x + VIEW_WIDTH - fixed;
        for (const FixedColumn column : {FixedColumn::Action, FixedColumn::GroupMarker,
                                         FixedColumn::RowNumber, FixedColumn::Topic}) {
            const QRect area(TopicsPainter::fixed_column_x(column, frame), 0,
                             TopicsPainter::fixed_column_width(column, frame), VIEW_HEIGHT);
            painter.save();
            painter.setClipRect(area);
            painter.translate(area.x(), 0);
            PeoplePainter::render_fixed_column(
                painter, column, QRectF(0, 0, area.width(), VIEW_HEIGHT), layout, paint, {});
            painter.restore();
        }
        const QRectF board(x, 0, VIEW_WIDTH - fixed, VIEW_HEIGHT);
        shape_people_blocks(layout, input, board);
        painter.setClipRect(QRect(fixed, 0, VIEW_WIDTH - fixed, VIEW_HEIGHT));
        painter.translate(fixed - x, 0);
        PeoplePainter::render_board(painter, board, layout, paint);
    }

    int today_x(const PeopleBoardLayout& layout) const {
        return std::max(0, *layout.frame.today_unit * layout.frame.column_width - 400);
    }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void BM_PeopleLayoutOnly(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        PeopleBoardLayout layout = build_people_board_layout(f.input);
        benchmark::DoNotOptimize(layout.blocks.data());
    }
}
BENCHMARK(BM_PeopleLayoutOnly)->Unit(benchmark::kMillisecond)->Apply(bench::add_min_max_statistics);

void BM_PeopleLayoutPlusFirstPaint(benchmark::State& state) {
    Fixture& f = fixture();
    std::size_t blocks = 0;
    for (auto _ : state) {
        PeopleBoardLayout layout = build_people_board_layout(f.input);
        f.paint(layout, f.today_x(layout));
        blocks = layout.blocks.size();
    }
    state.counters["drawings"] = static_cast<double>(blocks);
}
BENCHMARK(BM_PeopleLayoutPlusFirstPaint)
    ->Unit(benchmark::kMillisecond)
    ->Apply(bench::add_min_max_statistics);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
