#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

// What several benchmarks share: min and max beside the repetitions' median, and a reporter that
// keeps each benchmark's median so a benchmark can print ratios against raw references measured
// in the same run.
namespace vantrelle::bench {

inline void add_min_max_statistics(benchmark::internal::Benchmark* bench) {
    bench->ComputeStatistics(
        "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
    bench->ComputeStatistics(
        "max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

// Keeps each benchmark's median (or the median of its runs without repetitions), wall and CPU
// time. On a machine shared with other work the CPU-time ratios are the steadier ones.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians[name] = run.GetAdjustedRealTime();
                cpu_medians[name] = run.GetAdjustedCPUTime();
            } else if (run.run_type == Run::RT_Iteration) {
                singles[name].push_back(run.GetAdjustedRealTime());
                cpu_singles[name].push_back(run.GetAdjustedCPUTime());
            }
        }
    }

    double time_of(const std::string& name, bool cpu) const {
        const auto& median_map = cpu ? cpu_medians : medians;
        const auto& single_map = cpu ? cpu_singles : singles;
        if (const auto m = median_map.find(name); m != median_map.end()) {
            return m->second;
        }
        const auto s = single_map.find(name);
        if (s == single_map.end() || s->second.empty()) {
            return 0;
        }
        auto values = s->second;
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }

    std::map<std::string, double> medians;
    std::map<std::string, double> cpu_medians;
    std::map<std::string, std::vector<double>> singles;
    std::map<std::string, std::vector<double>> cpu_singles;
};

}  // namespace vantrelle::bench
