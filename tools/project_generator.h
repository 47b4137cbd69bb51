#pragma once

#include <QString>

#include <cstdint>

#include <nlohmann/json.hpp>

namespace vantrelle::tools {

struct GeneratorOptions {
    int rows = 500;
    int blocks = 5000;
    int teams = 12;
    int devs_per_team = 6;
    int key_dates = 24;
    int group_every = 12;           // one group row heads every N rows (0: no groups)
    double dependency_share = 0.2;  // share of blocks that depend on an earlier block
    std::uint64_t seed = 1;

    // A denser dependence network for the date rules, added on top of the blocks above and drawn
    // from a random stream of its own, so with these at zero the output is unchanged. Every entry
    // goes from an earlier block to a later one: the network has no loop.
    int dependency_chains = 0;  // chains of chain_depth blocks, each following the one before
    int chain_depth = 30;
    int hub_dependants = 0;  // blocks that follow one hub block (the block with id 1)
    int clone_groups = 0;    // groups of three blocks sharing a clone_group_id
};

// Options for the large project of the dependence benchmarks: about 3,000 dependences of all five
// types (chains up to 30 deep, a hub with 200 dependants) and 200 clone groups.
GeneratorOptions dependency_network_options();

// A deterministic project state (the JSON form of a file) over a three-year range: the same
// options always give the same bytes.
nlohmann::json generate_project_state(const GeneratorOptions& options);

// Gives the first `count` developers of state (in team order) a photo of `size` bytes, written
// into folder as dev_N.jpg. Photos are already compressed images, so random bytes (from seed)
// stand for them. Returns how many developers got one: fewer than count when the state has
// fewer developers.
int attach_generated_photos(nlohmann::json& state, const QString& folder, int count, int size,
                            unsigned seed = 42);

}  // namespace vantrelle::tools
