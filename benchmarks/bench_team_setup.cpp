// The team setup's setter on the large generated project (5,000 blocks, 12 teams of 6
// developers): renaming one team rewrites every block's team tags and People assignments, the
// devs list, the reminders, the default and visible teams. Target: 5 ms. Each iteration renames
// the team back and forth, so no copy of the project is timed. The devs list setter (a dev
// removed and put back, every assignment remapped by identity) is measured beside it.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "core/model/state_json.h"
#include "core/workspace/workspace_setup.h"
#include "project_generator.h"

#include <cstdio>
#include <cstdlib>

namespace {

using namespace vantrelle;

struct Fixture {
    ProjectState project;
    std::vector<TeamSetupRow> renamed;
    std::vector<TeamSetupRow> back;

    Fixture() {
        project = restore_state(ProjectState{}, tools::generate_project_state({}));
        for (const auto& team : project.team_tags) {
            const std::string color = project.team_colors.at(team);
            renamed.push_back({team, color, team});
            back.push_back({team, color, team});
        }
        const std::string first = project.team_tags.front();
        renamed.front().name = first + " renamed";
        back.front().was = first + " renamed";
    }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void BM_TeamRename(benchmark::State& state) {
    Fixture& f = fixture();
    bool forth = true;
    for (auto _ : state) {
        const EditResult result = set_team_setup(f.project, forth ? f.renamed : f.back);
        if (!result.changed()) {
            std::fprintf(stderr, "the rename changed nothing\n");
            std::abort();
        }
        forth = !forth;
    }
    state.counters["blocks"] = static_cast<double>(f.project.blocks.size());
}
BENCHMARK(BM_TeamRename)->Unit(benchmark::kMillisecond)->Apply(bench::add_min_max_statistics);

void BM_DevRemovedAndBack(benchmark::State& state) {
    Fixture& f = fixture();
    const auto full = f.project.devs_list;
    auto fewer = full;
    fewer.begin()->second.erase(fewer.begin()->second.begin());
    bool remove = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(set_devs_list(f.project, remove ? fewer : full));
        remove = !remove;
    }
}
BENCHMARK(BM_DevRemovedAndBack)->Unit(benchmark::kMillisecond)->Apply(bench::add_min_max_statistics);

}  // namespace

BENCHMARK_MAIN();
