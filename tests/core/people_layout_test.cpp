/*
 * Tests for the people board layout, which turns a ProjectState into rows of team, dev and line
 * with block placements on them. The fixture sets up two teams with three devs, `add` appends
 * blocks that each sit on their own new roadmap row, and the helpers print row keys as
 * "team/dev/line" strings, so every expectation compares plain string lists. Each test changes
 * `state` or `inputs` and then rebuilds the layout through these helpers. The tests cover lane
 * packing, line counts, clipping by date range, read-only drawing, team and text filters, manual
 * visibility, ghosts and clone-group parsing.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/people/people_layout.h"
#include "core/people/people_lines.h"

namespace vantrelle {
namespace {

// Teams API (devs Ann, Bob) and UI (dev Cid); March 2026; one roadmap row per block.
class PeopleLayoutTest : public ::testing::Test {
protected:
    PeopleLayoutTest() {
        state.begin_date = QDate(2026, 3, 1);
        state.end_date = QDate(2026, 5, 31);
        state.board_mode = BoardMode::People;
        state.team_tags = {"API", "UI"};
        // Every team starts visible, so a test hides a team by narrowing this copy rather than
        // `team_tags`.
        state.active.visible_team_tags = state.team_tags;
        state.devs_list["API"] = {Dev{"Ann", "A", "", 1}, Dev{"Bob", "B", "", 1}};
        state.devs_list["UI"] = {Dev{"Cid", "C", "", 1}};
    }

    // A block of team(s) from day first to day last of March, optionally on (dev, line) of each
    // team; returns its id.
    std::int64_t add(std::vector<std::string> teams, int first, int last,
                     std::optional<std::pair<std::optional<std::int64_t>, std::int64_t>> at = {},
                     std::string text = "work") {
        Block block;
        // `block.row` is set to the index of the roadmap row pushed just below, so each block has
        // its own topic "topic <id>", which the text-filter test matches against.
        block.id = state.create_block_id();
        block.row = static_cast<int>(state.rows.size());
        RoadmapRow row;
        row.topic = "topic " + std::to_string(block.id);
        state.rows.push_back(row);
        block.start = QDate(2026, 3, first);
        block.end = QDate(2026, 3, last);
        block.text = std::move(text);
        block.team_tags = teams;
        // Without `at` the block has no assignment and is packed onto unassigned lines. A null dev
        // in `at` stores an explicit unassigned line instead. The same (dev, line) is copied to
        // every team of the block.
        if (at) {
            for (const std::string& team : teams) {
                block.people_assignments[team] = PeopleAssignment{team, at->first, at->second};
            }
        }
        state.blocks.push_back(block);
        return block.id;
    }

    // A fresh layout is built on each call, so any edit to `state` or `inputs` between calls is
    // picked up.
    PeopleLayout layout() const { return build_people_layout(state, inputs); }

    // Rows as "API/0/0" (team/dev or -/line), in display order.
    std::vector<std::string> row_names() const {
        std::vector<std::string> names;
        for (const PeopleRow& row : compute_visible_people_rows(state, inputs)) {
            names.push_back(name(row.key));
        }
        return names;
    }

    static std::string name(const PeopleRowKey& key) {
        // For example, key {"API", nullopt, 1} prints as "API/-/1", and {"UI", 0, 0} as "UI/0/0".
        return key.team_tag + "/" + (key.dev_index ? std::to_string(*key.dev_index) : "-") + "/" +
               std::to_string(key.line_index);
    }

    // Where the block with id is drawn for team; empty when it is not.
    std::string placed(std::int64_t id, const std::string& team) const {
        const PeopleLayout built = layout();
        for (const PeoplePlacement& placement : built.placements) {
            // The first placement matching both block id and team wins. A block spanning two teams
            // has one placement per team, which is why the team is part of the match.
            if (state.blocks[placement.block_index].id == id && placement.team_tag == team) {
                // Also checks that the placement's row index points at a row carrying the same
                // key, so placements and rows stay consistent.
                EXPECT_EQ(built.rows[static_cast<std::size_t>(placement.row)].key, placement.key);
                return name(placement.key);
            }
        }
        return "";
    }

    ProjectState state;
    PeopleLayoutInputs inputs;
};

using Strings = std::vector<std::string>;

TEST_F(PeopleLayoutTest, TeamsWithoutBlocksShowEachDevThenOneUnassignedLine) {
    // Each team lists its devs in list order, then exactly one unassigned line when nothing needs
    // more.
    EXPECT_EQ(row_names(), (Strings{"API/0/0", "API/1/0", "API/-/0", "UI/0/0", "UI/-/0"}));
    const auto rows = compute_visible_people_rows(state, inputs);
    EXPECT_EQ(rows[0].last_name, "Ann");
    EXPECT_EQ(rows[0].first_name, "A");
    EXPECT_FALSE(rows[0].is_unassigned());
    EXPECT_TRUE(rows[2].is_unassigned());
    EXPECT_TRUE(rows[2].last_name.empty());
}

TEST(PeopleLanes, CountPackedLanes) {
    const auto d = [](int day) { return QDate(2026, 3, day); };
    struct Case {
        const char* name;
        std::vector<std::pair<QDate, QDate>> spans;
        std::int64_t lanes;
    };
    const std::vector<Case> cases = {
        {"none", {}, 0},
        {"one", {{d(1), d(5)}}, 1},
        {"sharing one day", {{d(1), d(5)}, {d(5), d(9)}}, 2},
        {"touching", {{d(1), d(5)}, {d(6), d(9)}}, 1},
        {"nested three", {{d(1), d(20)}, {d(2), d(3)}, {d(4), d(6)}}, 2},
        {"list order does not matter", {{d(6), d(9)}, {d(1), d(5)}, {d(2), d(7)}}, 2},
        {"three on one day", {{d(3), d(3)}, {d(3), d(3)}, {d(3), d(3)}}, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(count_packed_block_lanes(c.spans), c.lanes) << c.name;
    }
}

TEST_F(PeopleLayoutTest, DevLinesGrowWithOverlapsAndStoredLines) {
    struct Case {
        const char* name;
        std::vector<std::tuple<int, int, std::int64_t>> ann_blocks;  // first, last, line
        int ann_line_count;
        std::int64_t required;
        std::int64_t shown;
    };
    const std::vector<Case> cases = {
        {"no blocks", {}, 1, 1, 1},
        {"floor of the dev record", {}, 3, 1, 3},
        {"stored line 2", {{1, 2, 2}}, 1, 3, 3},
        {"overlap on one line needs two", {{1, 5, 0}, {5, 9, 0}}, 1, 2, 2},
        {"touching share a line", {{1, 5, 0}, {6, 9, 0}}, 1, 1, 1},
        {"damaged line count reads as 1", {}, -7, 1, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        // Cleared for each case so that blocks from earlier cases do not count toward Ann's lines.
        state.blocks.clear();
        state.rows.clear();
        state.devs_list["API"][0].line_count = c.ann_line_count;
        for (const auto& [first, last, line] : c.ann_blocks) {
            add({"API"}, first, last, std::pair{std::optional<std::int64_t>(0), line});
        }
        EXPECT_EQ(get_required_people_dev_line_count(state, "API", 0), c.required) << c.name;
        EXPECT_EQ(layout().line_counts.at({"API", 0}), c.shown) << c.name;
        EXPECT_EQ(layout().rows.size(), static_cast<std::size_t>(c.shown) + 4) << c.name;
    }
    // An unknown dev index or an unknown team still reports one line.
    EXPECT_EQ(get_required_people_dev_line_count(state, "API", 9), 1);
    EXPECT_EQ(get_required_people_dev_line_count(state, "Nope", 0), 1);
}

// Packing sorts by start, then end, then list position. Here `early_end` (3–5) takes lane 0 ahead
// of `late_end` (3–9), and `after` (6–7) fits back on lane 0 once the 5th has passed.
TEST_F(PeopleLayoutTest, UnassignedBlocksPackByStartThenEndThenListPosition) {
    const auto late_end = add({"API"}, 3, 9);
    const auto early_end = add({"API"}, 3, 5);
    const auto same_a = add({"UI"}, 10, 12);
    const auto same_b = add({"UI"}, 10, 12);
    const auto after = add({"API"}, 6, 7);
    EXPECT_EQ(placed(early_end, "API"), "API/-/0");
    EXPECT_EQ(placed(late_end, "API"), "API/-/1");
    EXPECT_EQ(placed(after, "API"), "API/-/0");
    EXPECT_EQ(placed(same_a, "UI"), "UI/-/0");
    EXPECT_EQ(placed(same_b, "UI"), "UI/-/1");
    EXPECT_EQ(get_people_unassigned_line_count(state, "API"), 2);
    // None of these blocks had a stored line, so every placement comes from packing.
    for (const PeoplePlacement& placement : layout().placements) {
        EXPECT_TRUE(placement.from_packing);
    }
}

TEST_F(PeopleLayoutTest, BlocksWhollyOutsideTheRangeStandNowhereButStillTakeTheirLane) {
    // Three unassigned API blocks overlap on 3 … 9 March; the range starts on the 5th, so the first
    // lies wholly before it. The last lies in February only, also outside the range.
    const auto before_range = add({"API"}, 3, 4);
    const auto cut = add({"API"}, 3, 9);
    const auto inside = add({"API"}, 4, 9);
    const auto february = add({"API"}, 3, 4);
    state.blocks.back().start = QDate(2026, 2, 2);
    state.blocks.back().end = QDate(2026, 2, 6);
    // Moving the range start to the 5th leaves the 3–4 block wholly before the range.
    state.begin_date = QDate(2026, 3, 5);
    EXPECT_EQ(placed(before_range, "API"), "");
    EXPECT_EQ(placed(february, "API"), "");
    // The block before the range still holds lane 0, so the lanes of the others stay put.
    EXPECT_EQ(placed(cut, "API"), "API/-/1");
    EXPECT_EQ(placed(inside, "API"), "API/-/2");
    // Lanes come from all blocks, in range or not. The February block ends on the 6th and the 3–4
    // block takes lane 0, so 3 lines are counted while only 2 blocks are placed.
    EXPECT_EQ(layout().line_counts.at({"API", std::nullopt}), 3);
    EXPECT_EQ(layout().placements.size(), 2u);
}

TEST_F(PeopleLayoutTest, DrawingWritesNothingBack) {
    add({"API"}, 3, 9);
    add({"API", "UI"}, 3, 5, std::pair{std::optional<std::int64_t>(0), std::int64_t{4}});
    state.devs_list["API"][1].line_count = 1;
    const ProjectState before = state;
    const PeopleLayout built = layout();
    // Three placements: the unassigned API block, and the shared block once for API and once for
    // UI.
    EXPECT_EQ(built.placements.size(), 3u);
    EXPECT_EQ(state, before);
}

TEST_F(PeopleLayoutTest, DevOutsideTheListReadsAsUnassignedOnItsStoredLine) {
    const auto id = add({"API"}, 3, 9, std::pair{std::optional<std::int64_t>(3), std::int64_t{1}});
    EXPECT_EQ(placed(id, "API"), "API/-/1");
    EXPECT_EQ(row_names(),
              (Strings{"API/0/0", "API/1/0", "API/-/0", "API/-/1", "UI/0/0", "UI/-/0"}));
}

TEST_F(PeopleLayoutTest, UnassignedLineCountComesFromThePackingItself) {
    // Lines 0 and 1 hold blocks ending late; a block without a line starting early cannot go on
    // either, although packing all three alone needs only two lanes.
    add({"API"}, 1, 2, std::pair{std::optional<std::int64_t>(), std::int64_t{0}});
    add({"API"}, 20, 25, std::pair{std::optional<std::int64_t>(), std::int64_t{0}});
    add({"API"}, 20, 25, std::pair{std::optional<std::int64_t>(), std::int64_t{1}});
    const auto loose = add({"API"}, 4, 5);
    EXPECT_EQ(placed(loose, "API"), "API/-/2");
    EXPECT_EQ(get_people_unassigned_line_count(state, "API"), 3);
    EXPECT_EQ(layout().placements.size(), 4u);
}

TEST_F(PeopleLayoutTest, HugeStoredLinesAreBoundedAndPacked) {
    const auto far_dev =
        add({"API"}, 3, 9, std::pair{std::optional<std::int64_t>(0), std::int64_t{1} << 40});
    const auto far_unassigned =
        add({"UI"}, 3, 9,
            std::pair{std::optional<std::int64_t>(), std::numeric_limits<std::int64_t>::max()});
    const auto near = add({"UI"}, 3, 9, std::pair{std::optional<std::int64_t>(), std::int64_t{20}});
    EXPECT_EQ(placed(far_dev, "API"), "API/0/0");
    EXPECT_EQ(placed(far_unassigned, "UI"), "UI/-/0");
    // A line within the slack past the lines in use is still honoured.
    EXPECT_EQ(placed(near, "UI"), "UI/-/20");
    EXPECT_EQ(layout().rows.size(), 4u + 21u);
    EXPECT_EQ(get_required_people_dev_line_count(state, "API", 0), 1);
    // A stored dev `line_count` is clamped to PEOPLE_MAX_DEV_LINE_COUNT.
    state.devs_list["API"][0].line_count = std::numeric_limits<int>::max();
    EXPECT_EQ(layout().line_counts.at({"API", 0}), PEOPLE_MAX_DEV_LINE_COUNT);
}

TEST_F(PeopleLayoutTest, TeamFilterAndForcedLinesOfMultiTeamSelections) {
    const auto both =
        add({"API", "UI"}, 3, 9, std::pair{std::optional<std::int64_t>(0), std::int64_t{0}});
    const auto ui_only = add({"UI"}, 3, 9);
    state.active.visible_team_tags = {"API"};
    EXPECT_EQ(row_names(), (Strings{"API/0/0", "API/1/0", "API/-/0"}));
    EXPECT_EQ(placed(both, "UI"), "");

    // Selecting a block of one team does not reveal a hidden team.
    inputs.selected_block_ids = {ui_only};  // single team: forces nothing
    EXPECT_EQ(row_names(), (Strings{"API/0/0", "API/1/0", "API/-/0"}));

    // Selecting a block that spans teams reveals every one of its teams, with all of their lines.
    inputs.selected_block_ids = {both};
    EXPECT_EQ(row_names(), (Strings{"API/0/0", "API/1/0", "API/-/0", "UI/0/0", "UI/-/0"}));
    EXPECT_EQ(placed(both, "UI"), "UI/0/0");
    // Its team is shown, so the team's other blocks are drawn too.
    EXPECT_EQ(placed(ui_only, "UI"), "UI/-/0");

    inputs.selected_block_ids.clear();
    // A warning focus reveals the block's team even when that block has only one team, unlike a
    // selection.
    inputs.warning_focus_block_id = ui_only;
    EXPECT_EQ(row_names(), (Strings{"API/0/0", "API/1/0", "API/-/0", "UI/0/0", "UI/-/0"}));
}

TEST_F(PeopleLayoutTest, TextFilterKeepsMatchingLinesAndForcedOnes) {
    add({"API"}, 3, 9, std::pair{std::optional<std::int64_t>(0), std::int64_t{0}}, "Login page");
    add({"API"}, 3, 9, std::pair{std::optional<std::int64_t>(1), std::int64_t{0}}, "Billing");
    const auto both = add({"API", "UI"}, 3, 9,
                          std::pair{std::optional<std::int64_t>(0), std::int64_t{1}}, "Other");
    // Matching ignores case, and lines without a matching block disappear, unassigned lines
    // included.
    state.active.filter_text = "LOGIN";
    EXPECT_EQ(row_names(), (Strings{"API/0/0"}));
    // "+" joins alternatives, so each line matching either part is kept.
    state.active.filter_text = "login + bill";
    EXPECT_EQ(row_names(), (Strings{"API/0/0", "API/1/0"}));
    state.active.filter_text = "topic 2";  // the roadmap row's topic matches too
    EXPECT_EQ(row_names(), (Strings{"API/1/0"}));
    inputs.selected_block_ids = {both};
    // Selecting `both` forces its lines API/0/1 and UI/0/1 past the filter, while the Billing line
    // keeps matching by topic.
    EXPECT_EQ(row_names(), (Strings{"API/0/1", "API/1/0", "UI/0/1"}));
}

TEST_F(PeopleLayoutTest, ManualVisibilityByLineKeyAndByRoadmapRow) {
    const auto a = add({"API"}, 3, 9, std::pair{std::optional<std::int64_t>(0), std::int64_t{0}});
    const auto b = add({"API"}, 3, 9, std::pair{std::optional<std::int64_t>(1), std::int64_t{0}});
    struct Case {
        const char* name;
        std::set<PeopleRowKey> hidden;
        std::optional<std::set<PeopleRowKey>> isolated;
        std::set<int> hidden_rows;
        std::optional<std::set<int>> isolated_rows;
        Strings rows;
    };
    const PeopleRowKey ann{"API", 0, 0};
    const PeopleRowKey ui_free{"UI", std::nullopt, 0};
    const std::vector<Case> cases = {
        {"hide a line", {ann}, {}, {}, {}, {"API/1/0", "API/-/0", "UI/0/0", "UI/-/0"}},
        {"isolate lines", {}, std::set{ann, ui_free}, {}, {}, {"API/0/0", "UI/-/0"}},
        {"hide a roadmap row", {}, {}, {0}, {}, {"API/1/0", "API/-/0", "UI/0/0", "UI/-/0"}},
        {"isolate a roadmap row", {}, {}, {}, std::set{1}, {"API/1/0"}},
    };
    for (const Case& c : cases) {
        // The first member of the pair hides keys. The second, when set, keeps only the keys it
        // lists.
        inputs.line_visibility = {c.hidden, c.isolated};
        state.active.hidden_line_rows = c.hidden_rows;
        state.active.isolated_line_rows = c.isolated_rows;
        EXPECT_EQ(row_names(), c.rows) << c.name;
    }
    // Hiding a line hides its block; it is never moved onto a line that is shown.
    inputs.line_visibility = {{ann}, std::nullopt};
    state.active.hidden_line_rows.clear();
    state.active.isolated_line_rows.reset();
    EXPECT_EQ(placed(a, "API"), "");
    EXPECT_EQ(placed(b, "API"), "API/1/0");
}

TEST_F(PeopleLayoutTest, TopicsBoardReadsTheSavedPeopleView) {
    // On the Topics board the people rows read `people_view` rather than the `active` values.
    state.board_mode = BoardMode::Topics;
    state.active.visible_team_tags = {"UI"};  // the Topics family's working values
    state.people_view.visible_team_tags = {"API"};
    EXPECT_EQ(row_names(), (Strings{"API/0/0", "API/1/0", "API/-/0"}));
}

TEST_F(PeopleLayoutTest, GhostsRaiseLinesAndReserveThem) {
    inputs.ghosts = {{{"API", 0, 2}, QDate(2026, 3, 1), QDate(2026, 3, 31)},
                     {{"UI", 7, 0}, QDate(2026, 3, 1), QDate(2026, 3, 31)}};
    const auto loose = add({"UI"}, 3, 5);
    EXPECT_EQ(layout().line_counts.at({"API", 0}), 3);
    // The ghost of an unknown dev stands on the unassigned lines, so packing goes past it.
    EXPECT_EQ(placed(loose, "UI"), "UI/-/1");
}

// A clone group is accepted only as a whole number from 1 to 2147483647, given either as an
// integer or as a whole double. Null, fractions, zero, negatives, larger values, strings and the
// largest unsigned value all give nullopt.
TEST(PeopleCloneGroup, OnlyWholeNumbersInRange) {
    struct Case {
        Json value;
        std::optional<std::int64_t> group;
    };
    const std::vector<Case> cases = {
        {nullptr, std::nullopt},
        {5, 5},
        {5.0, 5},
        {5.5, std::nullopt},
        {0, std::nullopt},
        {-3, std::nullopt},
        {2147483647, 2147483647},
        {2147483648LL, std::nullopt},
        {1e300, std::nullopt},
        {"5", std::nullopt},
        {std::numeric_limits<std::uint64_t>::max(), std::nullopt},
    };
    for (const Case& c : cases) {
        Block block;
        block.clone_group_id = c.value;
        EXPECT_EQ(get_people_clone_group(block), c.group) << c.value.dump();
    }
}

}  // namespace
}  // namespace vantrelle
