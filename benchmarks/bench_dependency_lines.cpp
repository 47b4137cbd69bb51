// Dependency lines on the large dependence project (500 rows, 5,000 blocks over three years,
// about 3,000 dependences: chains 30 deep, a hub with 200 dependants, 200 clone groups), days
// mode, on the drawn blocks of one Topics layout pass:
// - every line with "show all dependences" (relations, routes, markers);
// - the lines of a 100-block selection (the selection's and the related ones), cold (every route
//   made) and as a selection change meets it (the geometry unchanged, its routes kept by the
//   layout cache from the pass before);
// - the single line that took longest to route, routed alone (obstacle query and route).
// The repaint cost of lines after scrolling is measured by bench_dependency_paint.
//
// `bench_dependency_lines --dump_routes=FILE` writes every route of this project to FILE instead
// of measuring (all lines in days and weeks mode, and routes between many pseudo-random pairs of
// drawn blocks at several line heights), each coordinate exactly: a change meant to make routing
// faster must leave that file byte for byte the same.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "bench_support.h"
#include "board/dependencies/dependency_lines.h"
#include "board/topics/topics_layout.h"
#include "core/model/state_json.h"
#include "core/timeline/holidays.h"
#include "project_generator.h"

namespace {

using namespace vantrelle;

struct Fixture {
    ProjectState project;
    TimelineCache timelines;
    FixedWidthTextMeasurer measurer{7.0};
    TopicsLayout layout;
    std::vector<DependencyEnd> ends;
    std::set<std::int64_t> selection;
    // The slowest line of a full routing pass: its two drawn records.
    int worst_parent = 0;
    int worst_child = 0;
    double worst_seconds = 0;

    explicit Fixture(DisplayMode mode = DisplayMode::Days) {
        project = restore_state(ProjectState{},
                                tools::generate_project_state(tools::dependency_network_options()));
        project.show_all_dependences = false;
        TopicsLayoutInput input;
        input.state = &project;
        input.timeline = timelines.get_timeline(project.begin_date, project.end_date, mode);
        input.today = project.begin_date.addDays(400);
        input.measurer = &measurer;
        layout = build_topics_layout(input);
        for (const RenderedBlock& record : layout.rendered_blocks) {
            ends.push_back(
                {record.block_id, RouteRect{double(record.x_start), double(record.y_start),
                                            double(record.x_end), double(record.y_end)}});
        }
        // A selection of 100 blocks that take part in dependences, spread over the project.
        std::vector<std::int64_t> candidates;
        for (std::size_t r = 0; r < ends.size(); ++r) {
            if (layout.dependencies.marker_of(r) != 0) {
                candidates.push_back(ends[r].block_id);
            }
        }
        const std::size_t step = std::max<std::size_t>(1, candidates.size() / 100);
        for (std::size_t i = 0; i < candidates.size() && selection.size() < 100; i += step) {
            selection.insert(candidates[i]);
        }
    }

    DependencyDrawingInput input(bool show_all, const std::set<std::int64_t>& selected) const {
        DependencyDrawingInput in;
        in.state = &project;
        in.records = ends;
        in.rows_top = layout.header_height;
        in.line_height = layout.line_height;
        in.selected_ids = selected;
        in.show_all = show_all;
        return in;
    }

    RoutePoints route_one(const RouteObstacleIndex& index, int parent, int child) const {
        return build_dependency_route(index, std::size_t(parent), std::size_t(child),
                                      layout.line_height);
    }

    RouteObstacleIndex make_index() const {
        std::vector<RouteRect> rects;
        for (const DependencyEnd& end : ends) {
            rects.push_back(end.rect);
        }
        return RouteObstacleIndex(std::move(rects), layout.header_height, layout.line_height);
    }

    // Each line routed alone, best of five; the slowest one is kept. Searched only when the
    // single-line benchmark runs, so the others can be run (or profiled) without it.
    void find_worst_line() {
        if (worst_seconds > 0) {
            return;
        }
        const DependencyDrawing all = build_dependency_drawing(input(true, {}));
        const RouteObstacleIndex index = make_index();
        for (const DependencyLine& line : all.lines) {
            double best = 1e9;
            for (int run = 0; run < 5; ++run) {
                const auto start = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(
                    route_one(index, line.parent_record, line.child_record).data());
                best = std::min(
                    best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                              .count());
            }
            if (best > worst_seconds) {
                worst_seconds = best;
                worst_parent = line.parent_record;
                worst_child = line.child_record;
            }
        }
        std::printf("%zu drawn blocks, %zu relations, %zu routes; slowest line %.1f us\n",
                    ends.size(), all.relation_count, all.routes.size(), worst_seconds * 1e6);
    }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void BM_AllLines(benchmark::State& state) {
    Fixture& f = fixture();
    const DependencyDrawingInput input = f.input(true, {});
    std::size_t lines = 0;
    for (auto _ : state) {
        const DependencyDrawing drawing = build_dependency_drawing(input);
        lines = drawing.lines.size();
        benchmark::DoNotOptimize(drawing.routes.data());
    }
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_AllLines)->Unit(benchmark::kMillisecond)->Apply(bench::add_min_max_statistics);

// The lines of the selection: routed from scratch, or with the routes of an earlier pass over the
// same geometry kept (what a user meets when only the selection changed).
void selection_lines(benchmark::State& state, bool routes_kept) {
    Fixture& f = fixture();
    DependencyRouteCache cache;
    DependencyDrawingInput input = f.input(false, f.selection);
    if (routes_kept) {
        input.route_cache = &cache;
        build_dependency_drawing(input);  // the pass before, same geometry
    }
    std::size_t lines = 0;
    for (auto _ : state) {
        const DependencyDrawing drawing = build_dependency_drawing(input);
        lines = drawing.lines.size();
        benchmark::DoNotOptimize(drawing.routes.data());
    }
    state.counters["selected"] = double(f.selection.size());
    state.counters["lines"] = double(lines);
}

void BM_SelectionOf100Blocks(benchmark::State& state) {
    selection_lines(state, false);
}
BENCHMARK(BM_SelectionOf100Blocks)
    ->Unit(benchmark::kMillisecond)
    ->Apply(bench::add_min_max_statistics);

void BM_SelectionOf100BlocksRoutesKept(benchmark::State& state) {
    selection_lines(state, true);
}
BENCHMARK(BM_SelectionOf100BlocksRoutesKept)
    ->Unit(benchmark::kMillisecond)
    ->Apply(bench::add_min_max_statistics);

void BM_WorstSingleLine(benchmark::State& state) {
    Fixture& f = fixture();
    f.find_worst_line();
    const RouteObstacleIndex index = f.make_index();
    std::vector<RouteRect> near;
    index.query(
        get_route_search_box(index.rects()[std::size_t(f.worst_parent)],
                             index.rects()[std::size_t(f.worst_child)], f.layout.line_height),
        std::size_t(f.worst_parent), std::size_t(f.worst_child), near);
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.route_one(index, f.worst_parent, f.worst_child).data());
    }
    state.counters["obstacles"] = double(near.size());
}
BENCHMARK(BM_WorstSingleLine)->Unit(benchmark::kMicrosecond)->Apply(bench::add_min_max_statistics);

// The whole layout pass with every line, against the same pass without lines: what "show all"
// adds to a redraw.
void BM_LayoutWithAllLines(benchmark::State& state) {
    Fixture& f = fixture();
    ProjectState project = f.project;
    project.show_all_dependences = state.range(0) != 0;
    TopicsLayoutInput input;
    input.state = &project;
    input.timeline =
        f.timelines.get_timeline(project.begin_date, project.end_date, DisplayMode::Days);
    input.today = project.begin_date.addDays(400);
    input.measurer = &f.measurer;
    BlockTextCache texts;
    input.text_cache = &texts;
    for (auto _ : state) {
        const TopicsLayout layout = build_topics_layout(input);
        benchmark::DoNotOptimize(layout.dependencies.lines.data());
    }
}
BENCHMARK(BM_LayoutWithAllLines)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Apply(bench::add_min_max_statistics);

void write_route(std::FILE* out, const RoutePoints& points) {
    for (const QPointF& point : points) {
        std::fprintf(out, " %.17g,%.17g", point.x(), point.y());
    }
    std::fputc('\n', out);
}

int dump_routes(const char* path) {
    std::FILE* out = std::fopen(path, "w");
    if (out == nullptr) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return 1;
    }
    std::size_t routes = 0;
    for (const DisplayMode mode : {DisplayMode::Days, DisplayMode::Weeks}) {
        const Fixture f(mode);
        const char* name = mode == DisplayMode::Days ? "days" : "weeks";
        // Every line of the board, and the selection's lines, as the board draws them.
        for (const bool show_all : {true, false}) {
            const DependencyDrawing drawing = build_dependency_drawing(
                f.input(show_all, show_all ? std::set<std::int64_t>{} : f.selection));
            for (const DependencyLine& line : drawing.lines) {
                std::fprintf(out, "%s %s %d>%d kind %d:", name, show_all ? "all" : "selection",
                             line.parent_record, line.child_record, int(line.kind));
                write_route(out, drawing.routes[std::size_t(line.route)].points);
                ++routes;
            }
        }
        // Pairs no dependence joins reach every kind of route: far apart, to the left, above,
        // across crowded lines, the fixed fallback. The line height also sets the search box and
        // the lane middles, so a few are tried on the same blocks.
        const std::size_t n = f.ends.size();
        for (const int line_height : {f.layout.line_height, 12, 64}) {
            std::vector<RouteRect> rects;
            for (const DependencyEnd& end : f.ends) {
                rects.push_back(end.rect);
            }
            const RouteObstacleIndex index(std::move(rects), f.layout.header_height, line_height);
            std::uint64_t seed = 0x9e3779b97f4a7c15ULL;
            const auto next = [&] {
                seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
                return static_cast<std::size_t>(seed >> 33);
            };
            for (int k = 0; k < 20000; ++k) {
                const std::size_t parent = next() % n;
                // Mostly near the parent in drawing order (neighbouring lines), some anywhere.
                const std::size_t child = k % 4 == 0 ? next() % n : (parent + 1 + next() % 120) % n;
                if (parent == child) {
                    continue;
                }
                std::fprintf(out, "%s pair h%d %zu>%zu:", name, line_height, parent, child);
                write_route(out, build_dependency_route(index, parent, child, line_height));
                ++routes;
            }
        }
    }
    std::fclose(out);
    std::printf("%zu routes written to %s\n", routes, path);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    constexpr const char* DUMP = "--dump_routes=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], DUMP, std::strlen(DUMP)) == 0) {
            return dump_routes(argv[i] + std::strlen(DUMP));
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
