/*
 * Builds a synthetic project state as JSON: teams with colours and developers, rows with regular
 * group heads, dated blocks with team assignments and dependences, and key dates. All of it is
 * drawn from one seeded splitmix64 stream, so the same options give the same output. A denser
 * dependence network can then be added from a second stream. The block dates are then run through
 * the program's own dependency rules and written back, so the project opens settled.
 * attach_generated_photos works on a state that is already generated, writing random-byte photo
 * files for its developers.
 */
#include "project_generator.h"

#include "core/dependencies/dependency_rules.h"
#include "core/model/state_json.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace vantrelle::tools {

namespace {

// splitmix64: tiny, fast and identical on every platform, unlike the standard distributions.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    // Adds a fixed step to the state and scrambles the sum with shifts and multiplications. The
    // state is always the seed plus a multiple of the step, so two generators with the same seed
    // give the same sequence.
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    int below(int bound) {
        // Gives a value in [0, bound) from the remainder. A bound of zero or less gives 0 instead
        // of a division by zero.
        return bound <= 0 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(bound));
    }
    // True with probability share, at a resolution of one in a million: a share of 0.2 passes the
    // 200,000 remainders 0 to 199,999. A share of 0 is never true, and a share of 1 or more is
    // always true.
    bool chance(double share) { return static_cast<double>(next() % 1000000) < share * 1000000.0; }

private:
    std::uint64_t state_;
};

// These pools are indexed with below(20), below(12) and below(5), so those bounds must match the
// array sizes.
const char* const WORDS[] = {"Boss",    "Harbor",  "Tutorial", "Forest",    "Menu",
                             "Ship",    "Castle",  "Dialogue", "Combat",    "Crafting",
                             "Weather", "Market",  "Lighting", "Cinematic", "Audio",
                             "Save",    "Network", "Quest",    "Inventory", "Map"};
const char* const LAST_NAMES[] = {"Martin", "Bernard",  "Dubois", "Moreau", "Laurent",  "Simon",
                                  "Michel", "Lefebvre", "Garcia", "Roux",   "Fournier", "Girard"};
const char* const FIRST_NAMES[] = {"Alice",  "Bruno", "Chloé", "David", "Emma", "Félix",
                                   "Gaëlle", "Hugo",  "Inès",  "Jules", "Léa",  "Marc"};
// The five dependence types; sets_start holds the last three, the ones that set a block's start.
const char* const TYPES[] = {"Free", "Strict", "From Begin", "From End", "Push Back"};

std::string iso(const QDate& date) {
    return date.toString(Qt::ISODate).toStdString();
}

bool sets_start(const std::string& type) {
    return type == "From Begin" || type == "From End" || type == "Push Back";
}

// Two entries that both set a block's start, one of them From Begin or From End, pull it back and
// forth and the rules never settle: such a second entry is made Strict instead. (Push Back
// entries only push later, so several of them agree.)
void add_dependency(nlohmann::json& child, int parent_id, const char* wanted) {
    // Free and Strict are added as asked; only a type that sets the start is checked against the
    // child's existing entries. For example, a wanted Push Back next to an existing Push Back
    // stays Push Back. A wanted From End next to a Push Back becomes Strict, and so does a wanted
    // Push Back next to a From Begin.
    std::string type = wanted;
    if (sets_start(type)) {
        for (const auto& entry : child["depends_on"]) {
            const std::string other = entry.value("type", std::string());
            const bool locked = other == "From Begin" || other == "From End";
            if (locked || (sets_start(other) && type != "Push Back")) {
                type = "Strict";
                break;
            }
        }
    }
    child["depends_on"].push_back({{"parent_id", parent_id}, {"type", type}});
}

// Picks count distinct block indexes above floor, in increasing order.
std::vector<int> increasing_indexes(Random& random, int floor, int blocks, int count) {
    // below can repeat a value, so taken keeps the same index from being picked twice.
    std::vector<int> picked;
    std::vector<bool> taken(static_cast<std::size_t>(blocks), false);
    const int room = blocks - floor - 1;
    // Clamping count to the indexes above floor guarantees the retry loop ends. With 5 blocks and
    // floor 0, room is 4, so a request for 30 picks all of indexes 1 to 4. A room of zero or less
    // picks nothing.
    count = std::min(count, std::max(0, room));
    while (static_cast<int>(picked.size()) < count) {
        const int index = floor + 1 + random.below(room);
        if (!taken[static_cast<std::size_t>(index)]) {
            taken[static_cast<std::size_t>(index)] = true;
            picked.push_back(index);
        }
    }
    // Sorting gives each chain member a lower index, and so an earlier id, than the member after
    // it.
    std::sort(picked.begin(), picked.end());
    return picked;
}

void add_dependency_network(nlohmann::json& blocks, const GeneratorOptions& options) {
    const int count = static_cast<int>(blocks.size());
    // When nothing is asked for, the function returns with the blocks untouched.
    if (count < 2 || (options.dependency_chains <= 0 && options.hub_dependants <= 0 &&
                      options.clone_groups <= 0)) {
        return;
    }
    // This stream starts from the options' seed mixed with a constant, so it differs from the main
    // stream, and drawing from it does not change the values the blocks already got.
    Random random(options.seed ^ 0x5deece66dULL);
    // Parents always come before their children in the list (ids follow the list), so no entry
    // closes a loop.
    for (int chain = 0; chain < options.dependency_chains; ++chain) {
        // Floor 0 keeps the first block out of every chain; that block is the hub below.
        const auto members = increasing_indexes(random, 0, count, options.chain_depth);
        for (std::size_t k = 1; k < members.size(); ++k) {
            // Block ids are index + 1, so the previous member's index plus one is its id: members
            // at indexes 3 and 8 make block 9 depend on block 4.
            add_dependency(blocks[static_cast<std::size_t>(members[k])], members[k - 1] + 1,
                           TYPES[random.below(5)]);
        }
    }
    for (const int index : increasing_indexes(random, 0, count, options.hub_dependants)) {
        // Parent id 1 is the block at index 0, which increasing_indexes never picks, so the hub
        // never depends on itself.
        add_dependency(blocks[static_cast<std::size_t>(index)], 1, TYPES[random.below(5)]);
    }
    std::vector<bool> cloned(static_cast<std::size_t>(count), false);
    for (int group = 0; group < options.clone_groups; ++group) {
        for (int member = 0; member < 3; ++member) {
            // A block already in a group is skipped, so a group can end with fewer than three
            // members. Group ids are 1000000 plus the group number.
            const int index = random.below(count);
            if (!cloned[static_cast<std::size_t>(index)]) {
                cloned[static_cast<std::size_t>(index)] = true;
                blocks[static_cast<std::size_t>(index)]["clone_group_id"] = 1000000 + group;
            }
        }
    }
}

// Moves the children whose dates break their dependence types to where the date rules put them,
// so a project opens settled: without this, the first drag after opening re-times every such
// child at once (and a benchmark of that drag measures the catch-up, not the drag). Parents come
// before their children in the list, so the rules settle.
void settle_dependence_dates(nlohmann::json& data) {
    // Rebuilds the full project model from the JSON, so the rules run on the same state that
    // loading the file would give.
    ProjectState state = restore_state(ProjectState{}, data);
    const BlockDateSnapshot snapshot = capture_block_date_snapshot(state);
    // If the rules move nothing, the JSON is left exactly as generated.
    if (!apply_dependency_rules(state, &snapshot).changed) {
        return;
    }
    // Blocks are matched by id, not by position, so the writeback does not depend on restore_state
    // keeping the list order. The pointers stay valid because state.blocks is not changed after
    // this point.
    std::unordered_map<std::int64_t, const Block*> by_id;
    for (const Block& block : state.blocks) {
        by_id.emplace(block.id, &block);
    }
    for (auto& block : data["blocks"]) {
        const auto found = by_id.find(block["id"].get<std::int64_t>());
        if (found != by_id.end()) {
            block["start"] = iso(found->second->start);
            block["end"] = iso(found->second->end);
        }
    }
}

}  // namespace

// The dense network is added on top of the default rows, blocks, teams and seed.
GeneratorOptions dependency_network_options() {
    GeneratorOptions options;
    options.dependency_chains = 60;
    options.chain_depth = 30;
    options.hub_dependants = 200;
    options.clone_groups = 200;
    return options;
}

nlohmann::json generate_project_state(const GeneratorOptions& options) {
    Random random(options.seed);
    const QDate begin(2026, 1, 5);
    // end is the day before the third anniversary of begin, so the range is three whole years and
    // span_days is its length minus one day.
    const QDate end = begin.addYears(3).addDays(-1);
    const int span_days = static_cast<int>(begin.daysTo(end));

    nlohmann::json teams = nlohmann::json::array();
    nlohmann::json colors = nlohmann::json::object();
    nlohmann::json devs = nlohmann::json::object();
    for (int t = 0; t < options.teams; ++t) {
        const std::string team = "Team " + std::to_string(t + 1);
        teams.push_back(team);
        char color[8];
        // Each colour channel is between 60 and 219, which keeps team colours away from near-black
        // and near-white.
        std::snprintf(color, sizeof color, "#%02x%02x%02x", 60 + random.below(160),
                      60 + random.below(160), 60 + random.below(160));
        colors[team] = color;
        nlohmann::json list = nlohmann::json::array();
        for (int d = 0; d < options.devs_per_team; ++d) {
            list.push_back({{"last_name", LAST_NAMES[random.below(12)]},
                            {"first_name", FIRST_NAMES[random.below(12)]},
                            {"image_path", ""}});
        }
        devs[team] = std::move(list);
    }

    nlohmann::json rows = nlohmann::json::array();
    int group_id = 0;
    for (int r = 0; r < options.rows; ++r) {
        // With group_every 12, rows 0, 12, 24 and so on are group heads. Each head starts a new
        // group id that the rows after it share, and rows before the first head have a null group.
        const bool group_head = options.group_every > 0 && r % options.group_every == 0;
        if (group_head) {
            ++group_id;
        }
        rows.push_back(
            {{"topic", std::string(WORDS[random.below(20)]) + " " + std::to_string(r + 1)},
             {"type", group_head ? "group" : "normal"},
             {"group_id", group_id > 0 ? nlohmann::json(group_id) : nlohmann::json()},
             {"folded", false}});
    }

    nlohmann::json blocks = nlohmann::json::array();
    for (int b = 0; b < options.blocks; ++b) {
        // Start offsets go up to span_days - 41 and lengths are 1 to 30 days, so every block ends
        // at least 11 days before the end of the range.
        const QDate start = begin.addDays(random.below(span_days - 40));
        const QDate finish = start.addDays(1 + random.below(30));
        const std::string team = "Team " + std::to_string(1 + random.below(options.teams));
        nlohmann::json depends = nlohmann::json::array();
        // Only the earlier ids 1 to b can be parents, so these entries cannot form a loop either;
        // the first block never gets one.
        if (b > 0 && random.chance(options.dependency_share)) {
            depends.push_back(
                {{"parent_id", 1 + random.below(b)}, {"type", TYPES[random.below(5)]}});
        }
        nlohmann::json assignments = nlohmann::json::object();
        if (random.chance(0.6)) {
            // About 60% of blocks get one developer of their team, on one of two lines.
            assignments[team] = {{"team_tag", team},
                                 {"dev_index", random.below(options.devs_per_team)},
                                 {"line_index", random.below(2)}};
        }
        int row = random.below(options.rows);
        // A block drawn onto a group head moves to the next row.
        if (options.group_every > 0 && row % options.group_every == 0) {
            row =
                std::min(options.rows - 1, row + 1);  // blocks stand on topic rows, not group heads
        }
        blocks.push_back(
            {{"id", b + 1},
             {"row", row},
             {"start", iso(start)},
             {"end", iso(finish)},
             {"text", std::string(WORDS[random.below(20)]) + " task " + std::to_string(b + 1)},
             {"color", colors[team]},
             {"link",
              random.chance(0.1) ? "https://example.com/task/" + std::to_string(b + 1) : ""},
             {"not_available", random.chance(0.02)},
             {"team_tags", nlohmann::json::array({team})},
             {"clone_group_id", nullptr},
             {"external_update_warning", nullptr},
             {"people_assignments", assignments},
             {"people_assignment", nullptr},
             {"depends_on", depends}});
    }

    // The network must be added before settling, so that its entries get their dates settled too.
    add_dependency_network(blocks, options);

    nlohmann::json key_dates = nlohmann::json::array();
    for (int k = 0; k < options.key_dates; ++k) {
        key_dates.push_back(
            {{"text", "Milestone " + std::to_string(k + 1)},
             {"date", iso(begin.addDays(k * (span_days / std::max(1, options.key_dates))))},
             {"color", "#d8bf5a"}});
    }

    nlohmann::json data = {{"begin_date", iso(begin)},
            {"end_date", iso(end)},
            {"display_mode", "days"},
            {"board_mode", "Topics"},
            {"line_height", 32},
            {"language", "English"},
            {"team_tags", teams},
            {"team_colors", colors},
            {"default_team_tags", nlohmann::json::array({teams[0]})},
            {"devs_list", devs},
            {"key_dates", key_dates},
            {"row_count", options.rows},
            {"rows", rows},
            {"next_group_id", group_id + 1},
            {"next_block_id", options.blocks + 1},
            {"blocks", blocks}};
    // Settling runs last, on the complete state, because restore_state needs the rows, teams and
    // blocks together.
    settle_dependence_dates(data);
    return data;
}

int attach_generated_photos(nlohmann::json& state, const QString& folder, int count, int size,
                            unsigned seed) {
    // The photos use a generator of their own, so they do not disturb the project's stream.
    std::mt19937 random(seed);
    QDir().mkpath(folder);
    int photo = 0;
    // nlohmann::json objects iterate in key order, so teams come in string order ("Team 10" before
    // "Team 2") and developers in list order within each team.
    for (auto& [team, devs] : state["devs_list"].items()) {
        for (auto& dev : devs) {
            // Stops as soon as count photos are written, even partway through a team.
            if (photo == count) {
                return photo;
            }
            QByteArray bytes(size, '\0');
            for (char& c : bytes) {
                // Each byte is the low byte of a 32-bit draw.
                c = static_cast<char>(random());
            }
            const QString path = folder + QStringLiteral("/dev_%1.jpg").arg(photo++);
            QFile file(path);
            // If the file fails to open or is only partly written, returns the number of
            // developers that got a photo before this one; the failed developer keeps its old
            // image_path.
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
                return photo - 1;
            }
            dev["image_path"] = path.toStdString();
        }
    }
    // Reached when the state has fewer developers than count.
    return photo;
}

}  // namespace vantrelle::tools
