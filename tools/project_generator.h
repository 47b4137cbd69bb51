#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

namespace vantrelle::tools {

struct GeneratorOptions {
    int rows = 500;
    int blocks = 5000;
    int teams = 12;
    int devs_per_team = 6;
    int key_dates = 24;
    int group_every = 12;        // one group row heads every N rows (0: no groups)
    double dependency_share = 0.2;  // share of blocks that depend on an earlier block
    std::uint64_t seed = 1;
};

// A deterministic project state (the JSON form of a file) over a three-year range: the same
// options always give the same bytes.
nlohmann::json generate_project_state(const GeneratorOptions& options);

}  // namespace vantrelle::tools
