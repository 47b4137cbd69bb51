// What dependency lines add to a repaint after scrolling, on the large dependence project (500
// rows, 5,000 blocks over three years, about 3,000 dependences), days mode, a 1920 × 1080 view
// with the program's fonts: the same scrolling with "show all dependences" on and off, the layout
// kept (scrolling never routes). Run offscreen.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>

#include "../bench_support.h"
#include "board/topics/topics_layout.h"
#include "core/model/state_json.h"
#include "project_generator.h"
#include "ui/board/qt_text_measurer.h"
#include "ui/boards/topics/topics_painter.h"

namespace {

using namespace vantrelle;

constexpr int VIEW_WIDTH = 1920;
constexpr int VIEW_HEIGHT = 1080;

struct Fixture {
    ProjectState project;
    TimelineCache timelines;
    QtTextMeasurer measurer;
    TopicsLayout with_lines;
    TopicsLayout without_lines;
    QImage view{VIEW_WIDTH, VIEW_HEIGHT, QImage::Format_ARGB32_Premultiplied};

    Fixture() {
        project = restore_state(ProjectState{},
                                tools::generate_project_state(tools::dependency_network_options()));
        TopicsLayoutInput input;
        input.state = &project;
        input.timeline =
            timelines.get_timeline(project.begin_date, project.end_date, DisplayMode::Days);
        input.today = project.begin_date.addDays(400);
        input.measurer = &measurer;
        project.show_all_dependences = true;
        with_lines = build_topics_layout(input);
        project.show_all_dependences = false;
        without_lines = build_topics_layout(input);
    }

    // The board canvas of the view scrolled to (x, y), painting what it exposes.
    void paint(const TopicsLayout& layout, int x, int y) {
        QPainter painter(&view);
        const int fixed = TopicsPainter::fixed_columns_width(layout);
        TopicsPaintState paint;
        paint.scroll_y = y;
        paint.visible_left = x;
        paint.visible_right = x + VIEW_WIDTH - fixed;
        const QRect board(fixed, 0, VIEW_WIDTH - fixed, VIEW_HEIGHT);
        painter.setClipRect(board);
        painter.translate(fixed - x, -y);
        TopicsPainter::render_board(painter, QRectF(board.translated(x - fixed, y)), layout, paint);
    }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

// Scrolling one screen down at a time from today's column, wrapping at the end.
void BM_PaintAfterScrolling(benchmark::State& state) {
    Fixture& f = fixture();
    const TopicsLayout& layout = state.range(0) != 0 ? f.with_lines : f.without_lines;
    const int x = std::max(0, *layout.today_unit * layout.column_width - 400);
    const int page = VIEW_HEIGHT - layout.header_height;
    int y = 0;
    for (auto _ : state) {
        y += page;
        if (y > layout.total_height - VIEW_HEIGHT) {
            y = 0;
        }
        f.paint(layout, x, y);
    }
    state.counters["lines"] = double(layout.dependencies.lines.size());
}
BENCHMARK(BM_PaintAfterScrolling)
    ->ArgName("show_all")
    ->Arg(0)
    ->Arg(1)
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
