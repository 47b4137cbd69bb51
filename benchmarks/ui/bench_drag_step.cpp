// One motion step of a block drag on the large generated project (500 rows, 5,000 blocks),
// offscreen in a 1920 × 1080 Editor window, through the whole road a pointer motion takes: the
// board canvas's event, the board's editing, the core move with the date rules, the project's
// change notice and the board laid out again. Painting is not counted (the canvases only ask
// for it). Each step moves the block one unit away from where the last one left it.
//   BM_TopicsDragStep   a block on the Topics board
//   BM_PeopleDragStep   a block on the People board; the counter `layouts` is the number of
//                       People layouts each step built
// Auto-save is off, as a drag saves only when it ends.
#include <benchmark/benchmark.h>
#include "../bench_support.h"

#include <QApplication>
#include <QMouseEvent>

#include <functional>
#include <optional>

#include "large_project_window.h"
#include "ui/board/board_grid.h"
#include "ui/boards/people/people_board_view.h"
#include "ui/boards/topics/topics_board_view.h"

namespace {

using namespace vantrelle;

struct Fixture : bench::LargeProjectWindow {
    QWidget* board() const { return window->board_grid()->canvas(BoardGrid::BOARD); }

    void send(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), board()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(board(), &event);
    }

    void switch_to(BoardMode mode) {
        window->set_board_mode(mode);
        settle(50);
    }

    // The widget point of the middle of the first block drawn fully inside the canvas and at
    // least `margin` pixels from its right edge.
    template <typename Records>
    std::optional<QPoint> pick(const Records& records, int scroll_x, int scroll_y, int margin) {
        const QRect visible(0, 0, board()->width() - margin, board()->height());
        for (const auto& record : records) {
            const QPoint center =
                (record.shape.body.center() - QPointF(scroll_x, scroll_y)).toPoint();
            if (record.x_end - record.x_start > 8 && visible.contains(center) &&
                center.y() > 200) {
                return center;
            }
        }
        return std::nullopt;
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void with_min_max(benchmark::internal::Benchmark* bench) {
    bench::add_min_max_statistics(bench);
    bench->Unit(benchmark::kMillisecond)->UseRealTime();
}

// Press on the block, then steps to the right and back, one unit each, timed one by one.
template <typename Layout>
void drag_steps(benchmark::State& bench, Fixture& f, const std::function<Layout()>& layout,
                const std::function<std::uint64_t()> builds) {
    const int unit = layout().column_width;
    const std::optional<QPoint> start =
        f.pick(layout().blocks, f.window->board_grid()->horizontal_scroll_bar()->value(),
               f.window->board_grid()->vertical_scroll_bar()->value(), 4 * unit);
    if (!start || unit <= 0) {
        bench.SkipWithError("no block on screen");
        return;
    }
    f.send(QEvent::MouseButtonPress, *start, Qt::LeftButton);
    int offset = 0;
    int direction = 1;
    std::uint64_t steps = 0;
    const std::uint64_t builds_before = builds();
    for (auto _ : bench) {
        if (offset + direction > 2 || offset + direction < 0) {
            direction = -direction;
        }
        offset += direction;
        f.send(QEvent::MouseMove, *start + QPoint(offset * unit, 0), Qt::LeftButton);
        ++steps;
    }
    bench.counters["layouts"] =
        steps > 0 ? static_cast<double>(builds() - builds_before) / static_cast<double>(steps) : 0;
    f.send(QEvent::MouseButtonRelease, *start + QPoint(offset * unit, 0), Qt::NoButton);
    f.window->undo_last_action();
    QCoreApplication::processEvents();
}

struct TopicsRecords {
    int column_width;
    const std::vector<RenderedBlock>& blocks;
};

void BM_TopicsDragStep(benchmark::State& bench) {
    Fixture& f = fixture();
    f.switch_to(BoardMode::Topics);
    TopicsBoardView* view = f.window->topics_view();
    drag_steps<TopicsRecords>(
        bench, f,
        [view] {
            return TopicsRecords{view->layout().column_width, view->layout().rendered_blocks};
        },
        [view] { return view->layout_build_count(); });
}
BENCHMARK(BM_TopicsDragStep)->Apply(with_min_max);

struct PeopleRecords {
    int column_width;
    const std::vector<PeopleRenderedBlock>& blocks;
};

void BM_PeopleDragStep(benchmark::State& bench) {
    Fixture& f = fixture();
    f.switch_to(BoardMode::People);
    PeopleBoardView* view = f.window->people_view();
    drag_steps<PeopleRecords>(
        bench, f,
        [view] { return PeopleRecords{view->layout().frame.column_width, view->layout().blocks}; },
        [view] { return view->layout_build_count(); });
}
BENCHMARK(BM_PeopleDragStep)->Apply(with_min_max);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
