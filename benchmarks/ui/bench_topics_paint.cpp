// Topics board painting on a generated project of 500 rows and 5,000 blocks over three years,
// days mode, with the program's fonts: the layout pass with real text measuring (cold: a new
// measurer; warm: widths already known, as after an edit), a full repaint of a 1920 × 1080 view,
// layout plus full repaint (what a change costs), a repaint after scrolling one screen, and one
// pulse tick (only the pulsing rectangles, inside the view). Run offscreen.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <memory>

#include "board/topics/topics_layout.h"
#include "core/model/state_json.h"
#include "core/timeline/holidays.h"
#include "project_generator.h"
#include "ui/board/qt_text_measurer.h"
#include "ui/boards/topics/topics_painter.h"

namespace {

using namespace vantrelle;

constexpr int VIEW_WIDTH = 1920;
constexpr int VIEW_HEIGHT = 1080;

double min_of(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}
double max_of(const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end());
}

struct Fixture {
    ProjectState project;
    TimelineCache timelines;
    PublicHolidayCache holidays;
    QtTextMeasurer measurer;
    // The view keeps its truncated block texts across redraws beside its measurer, the same way.
    BlockTextCache text_cache;
    TopicsLayoutInput input;
    QImage view{VIEW_WIDTH, VIEW_HEIGHT, QImage::Format_ARGB32_Premultiplied};

    Fixture() {
        project =
            restore_state(ProjectState{}, tools::generate_project_state(tools::GeneratorOptions{}));
        input.state = &project;
        input.timeline =
            timelines.get_timeline(project.begin_date, project.end_date, DisplayMode::Days);
        input.today = project.begin_date.addDays(400);
        input.is_public_holiday = [this](const QDate& date) {
            return holidays.is_public_holiday(project.language, date);
        };
        input.measurer = &measurer;
        input.text_cache = &text_cache;
        select_blocks_in_default_view();
    }

    // Three selected blocks inside the view scrolled to today, as a user selects what they see:
    // their outlines pulse.
    void select_blocks_in_default_view() {
        const TopicsLayout all = layout();
        const int fixed = TopicsPainter::fixed_columns_width(all);
        const int x = today_x(all);
        for (const RenderedBlock& record : all.rendered_blocks) {
            if (record.x_start >= x && record.x_end <= x + VIEW_WIDTH - fixed &&
                record.y_start >= all.header_height && record.y_end <= VIEW_HEIGHT) {
                input.selected_blocks.insert(record.block_id);
            }
            if (input.selected_blocks.size() == 3) {
                break;
            }
        }
    }

    TopicsLayout layout() { return build_topics_layout(input); }

    // The window's five canvases side by side, scrolled to (x, y) on the board, each painting
    // only the exposed rectangle.
    void paint(const TopicsLayout& layout, int x, int y, const QRect& exposed) {
        QPainter painter(&view);
        painter.setClipRect(exposed);
        const int fixed = TopicsPainter::fixed_columns_width(layout);
        TopicsPaintState paint;
        paint.scroll_y = y;
        paint.visible_left = x;
        paint.visible_right = x + VIEW_WIDTH - fixed;
        for (const FixedColumn column : {FixedColumn::Action, FixedColumn::GroupMarker,
                                         FixedColumn::RowNumber, FixedColumn::Topic}) {
            const QRect area(TopicsPainter::fixed_column_x(column, layout), 0,
                             TopicsPainter::fixed_column_width(column, layout), VIEW_HEIGHT);
            const QRect part = area.intersected(exposed);
            if (part.isEmpty()) {
                continue;
            }
            painter.save();
            painter.translate(area.x(), -y);
            TopicsPainter::render_fixed_column(
                painter, column, QRectF(part.translated(-area.x(), y)), layout, paint);
            painter.restore();
        }
        const QRect board(fixed, 0, VIEW_WIDTH - fixed, VIEW_HEIGHT);
        const QRect part = board.intersected(exposed);
        if (!part.isEmpty()) {
            painter.translate(fixed - x, -y);
            TopicsPainter::render_board(painter, QRectF(part.translated(x - fixed, y)), layout,
                                        paint);
        }
    }

    int today_x(const TopicsLayout& layout) const {
        return std::max(0, *layout.today_unit * layout.column_width - 400);
    }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void with_statistics(benchmark::internal::Benchmark* benchmark) {
    benchmark->Unit(benchmark::kMillisecond)
        ->ComputeStatistics("min", min_of)
        ->ComputeStatistics("max", max_of);
}

void BM_TopicsLayout_Cold(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        f.measurer.clear();
        f.text_cache.clear();
        const TopicsLayout layout = f.layout();
        benchmark::DoNotOptimize(layout.rendered_blocks.data());
    }
}
BENCHMARK(BM_TopicsLayout_Cold)->Apply(with_statistics);

void BM_TopicsLayout_Warm(benchmark::State& state) {
    Fixture& f = fixture();
    f.layout();
    for (auto _ : state) {
        const TopicsLayout layout = f.layout();
        benchmark::DoNotOptimize(layout.rendered_blocks.data());
    }
}
BENCHMARK(BM_TopicsLayout_Warm)->Apply(with_statistics);

void BM_FullViewportPaint(benchmark::State& state) {
    Fixture& f = fixture();
    const TopicsLayout layout = f.layout();
    const int x = f.today_x(layout);
    for (auto _ : state) {
        f.paint(layout, x, 0, f.view.rect());
    }
}
BENCHMARK(BM_FullViewportPaint)->Apply(with_statistics);

void BM_LayoutPlusFullViewportPaint(benchmark::State& state) {
    Fixture& f = fixture();
    f.layout();
    for (auto _ : state) {
        const TopicsLayout layout = f.layout();
        f.paint(layout, f.today_x(layout), 0, f.view.rect());
    }
}
BENCHMARK(BM_LayoutPlusFullViewportPaint)->Apply(with_statistics);

// A relayout as the view makes it after a change it knows: the passes kept between redraws,
// told what changed (a selection, or one block moved by a day and back), then a full repaint.
// change(turn) makes the change of one iteration and answers the notice.
template <typename Change>
void relayout_and_paint(benchmark::State& state, const Change& change) {
    Fixture& f = fixture();
    TopicsLayoutPasses passes;
    std::uint64_t revision = 0;
    passes.update(f.input, ++revision);
    int turn = 0;
    for (auto _ : state) {
        passes.invalidate(change(++turn));
        const TopicsLayout& layout = passes.update(f.input, ++revision);
        f.paint(layout, f.today_x(layout), 0, f.view.rect());
    }
    if (turn % 2 == 1) {
        change(++turn);  // back to where it started
    }
}

void BM_RelayoutPlusFullViewportPaint_Selection(benchmark::State& state) {
    Fixture& f = fixture();
    const std::set<std::int64_t> selections[2] = {f.input.selected_blocks, {}};
    relayout_and_paint(state, [&](int turn) {
        f.input.selected_blocks = selections[turn % 2];
        return TopicsLayoutChange{};
    });
}
BENCHMARK(BM_RelayoutPlusFullViewportPaint_Selection)->Apply(with_statistics);

void BM_RelayoutPlusFullViewportPaint_BlockEdit(benchmark::State& state) {
    Fixture& f = fixture();
    Block& block = f.project.blocks[f.project.blocks.size() / 2];
    relayout_and_paint(state, [&](int turn) {
        const int days = turn % 2 == 0 ? -1 : 1;
        block.start = block.start.addDays(days);
        block.end = block.end.addDays(days);
        return TopicsLayoutChange::of_blocks({block.id});
    });
}
BENCHMARK(BM_RelayoutPlusFullViewportPaint_BlockEdit)->Apply(with_statistics);

// Scrolling moves the view by one screen down (wrapping at the end); the layout is kept.
void BM_PaintAfterScrollingOneScreen(benchmark::State& state) {
    Fixture& f = fixture();
    const TopicsLayout layout = f.layout();
    const int x = f.today_x(layout);
    const int page = VIEW_HEIGHT - layout.header_height;
    int y = 0;
    for (auto _ : state) {
        y += page;
        if (y > layout.total_height - VIEW_HEIGHT) {
            y = 0;
        }
        f.paint(layout, x, y, f.view.rect());
    }
}
BENCHMARK(BM_PaintAfterScrollingOneScreen)->Apply(with_statistics);

// One pulse tick in the view scrolled to today: the rectangles the view repaints (the same
// TopicsPainter::pulse_rects), each a partial repaint of the board canvas.
void BM_PulseTick(benchmark::State& state) {
    Fixture& f = fixture();
    const TopicsLayout layout = f.layout();
    const int fixed = TopicsPainter::fixed_columns_width(layout);
    const int x = f.today_x(layout);
    std::vector<QRect> rects =
        TopicsPainter::pulse_rects(layout, x, 0, QSize(VIEW_WIDTH - fixed, VIEW_HEIGHT));
    std::int64_t pixels = 0;
    for (QRect& rect : rects) {
        pixels += static_cast<std::int64_t>(rect.width()) * rect.height();
        rect.translate(fixed, 0);  // board canvas to window
    }
    // Today's column and three selected outlines at least, or the tick measures nothing.
    if (rects.size() < 4) {
        state.SkipWithError("the pulsing rectangles are not in the view");
        return;
    }
    for (auto _ : state) {
        for (const QRect& rect : rects) {
            f.paint(layout, x, 0, rect);
        }
    }
    state.counters["rects"] = static_cast<double>(rects.size());
    state.counters["pixels"] = static_cast<double>(pixels);
}
BENCHMARK(BM_PulseTick)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", min_of)
    ->ComputeStatistics("max", max_of);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
