/*
 * Checks that serialize_state writes the full set of keys, and fills in default block and row
 * members, for a state that restore_state builds from JSON text. It also checks that workspace
 * items, locked external data and the active view family end up under the right keys. Further
 * tests cover the round trip through an undo snapshot, the block id counter at its upper end, the
 * initial project, color luminance and text fills, filter term splitting, and switching between
 * board mode families. Most tests start from restore_state over an empty ProjectState, so the
 * defaults seen in the output come from that restore.
 */
#include "core/model/colors.h"
#include "core/model/constants.h"
#include "core/model/state_json.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "test_support.h"

using namespace vantrelle;
using vantrelle::test::j;

namespace {

// A minimal project: one group row owning one topic row and one free row, two teams with UI as the
// default, one dev, one reminder, one key date and one block with a single people assignment.
// Members not given here are filled with defaults by restore_state.
const char* const SMALL_PROJECT = R"({
    "board_mode": "Topics", "row_count": 3,
    "rows": [{"topic": "Group", "type": "group", "group_id": 1},
             {"topic": "Levels", "group_id": 1}, {"topic": "Menus"}],
    "team_tags": ["UI", "QA"], "default_team_tags": ["UI"],
    "devs_list": {"UI": [{"last_name": "Roux", "first_name": "Léa", "image_path": "léa.png"}]},
    "team_reminders": {"QA": [{"text": "Smoke test", "stay": true}]},
    "key_dates": [{"text": "Beta", "date": "2026-06-01", "color": "#ff8800"}],
    "blocks": [{"id": 4, "row": 1, "start": "2026-03-02", "end": "2026-03-06", "text": "Hub",
                "team_tags": ["UI"],
                "people_assignments": {"UI": {"team_tag": "UI", "dev_index": 0, "line_index": 2}}}]
})";

}  // namespace

TEST(SerializeState, WritesEveryKeyAndEveryBlockMember) {
    // The block in the input has no color, link or dependencies, so the serialized output shows
    // which defaults serialize_state writes for them.
    const Json out = serialize_state(restore_state(ProjectState{}, j(SMALL_PROJECT)));
    // The full list of top-level keys; the size check below makes it exact, so adding or dropping
    // a key in serialize_state must be mirrored here.
    const char* const keys[] = {
        "begin_date", "end_date", "display_mode", "board_mode", "line_height",
        "topic_line_height", "people_line_height", "language", "show_all_dependences",
        "show_team_tag_icons", "show_links", "filter_text", "topic_filter_text",
        "people_filter_text", "visible_date_header_rows", "sprint_settings", "milestone_settings",
        "default_block_color", "default_block_color_mode", "team_tags", "team_colors",
        "default_team_tags", "visible_team_tags", "topic_visible_team_tags",
        "people_visible_team_tags", "hidden_line_rows", "isolated_line_rows",
        "topic_hidden_line_rows", "topic_isolated_line_rows", "people_hidden_line_rows",
        "people_isolated_line_rows", "time_summary_hidden_row_keys",
        "time_summary_isolated_row_keys", "time_summary_disabled_key_dates", "key_dates",
        "team_reminders", "devs_list", "owned_workspace", "external_workspace_snapshots",
        "auto_sync_workspace_path", "auto_sync_workspace_mtime", "auto_sync_workspace_snapshot",
        "external_files", "row_count", "rows", "next_group_id", "next_block_id", "blocks"};
    for (const char* key : keys) {
        EXPECT_TRUE(out.contains(key)) << key;
    }
    // Equal sizes plus every key being present means no unexpected key is written.
    EXPECT_EQ(out.size(), std::size(keys)) << out.dump();
    // The block's missing color comes out as the default block fill, and absent optional members
    // are written as null rather than left out.
    EXPECT_EQ(out["blocks"][0],
              j(R"({"id": 4, "row": 1, "start": "2026-03-02", "end": "2026-03-06", "text": "Hub",
                    "color": "#8a6f9f", "link": "", "not_available": false, "team_tags": ["UI"],
                    "clone_group_id": null, "external_update_warning": null,
                    "people_assignments": {"UI": {"team_tag": "UI", "dev_index": 0, "line_index": 2}},
                    "people_assignment": null, "depends_on": []})"));
    // A row given only a topic gets type normal, a null group id and folded false.
    EXPECT_EQ(out["rows"][2], j(R"({"topic": "Menus", "type": "normal", "group_id": null,
                                    "folded": false})"));
    EXPECT_EQ(out["devs_list"], j(R"({"UI": [{"last_name": "Roux", "first_name": "Léa",
                                              "image_path": "léa.png"}]})"))
        << "devs are written without their lane count";
    EXPECT_EQ(out["row_count"], 3);
}

TEST(SerializeState, ActiveFamilyValuesAreWrittenToTheirFamilyKeys) {
    // board_mode People makes the people family active, so the active filter starts from
    // people_filter_text before it is overwritten below.
    ProjectState state = restore_state(ProjectState{}, j(R"({"row_count": 3, "board_mode": "People",
        "topic_filter_text": "topics", "people_filter_text": "old"})"));
    state.active.filter_text = "new";
    state.active.hidden_line_rows = {2};
    state.active.isolated_line_rows = std::set<int>{0, 1};
    // Serializing copies the active values into both the generic keys and the People family keys,
    // while the Topics keys keep what restore gave them; an isolation set that was never given is
    // written as null, not as an empty list.
    const Json out = serialize_state(state);
    EXPECT_EQ(out["filter_text"], "new");
    EXPECT_EQ(out["people_filter_text"], "new");
    EXPECT_EQ(out["topic_filter_text"], "topics");
    EXPECT_EQ(out["people_hidden_line_rows"], j("[2]"));
    EXPECT_EQ(out["people_isolated_line_rows"], j("[0, 1]"));
    EXPECT_EQ(out["topic_isolated_line_rows"], Json());
}

TEST(SerializeState, WorkspaceItemsOnlyForDefinedTeams) {
    ProjectState state = restore_state(ProjectState{}, j(SMALL_PROJECT));
    // Items are added under a team name that is absent from team_tags, so they belong to no
    // defined team.
    state.team_reminders["Removed"] = {{"x", false}};
    state.devs_list["Removed"] = {Dev{"A", "B", "", 1}};
    const Json out = serialize_state(state);
    EXPECT_FALSE(out["team_reminders"].contains("Removed"));
    EXPECT_FALSE(out["devs_list"].contains("Removed"));
    // Neither team had a color in the input, yet each defined team gets one entry, two in all.
    EXPECT_EQ(out["team_colors"].size(), 2u);
}

TEST(SerializeState, OwnedWorkspaceLeavesOutWhatLinkedFilesProvide) {
    ProjectState state = restore_state(ProjectState{}, j(R"({
        "team_tags": ["UI", "QA"], "team_colors": {"UI": "#111111", "QA": "#222222"},
        "key_dates": [{"text": " Beta ", "date": "2026-06-01"}, {"text": "Gold", "date": "2026-09-01"}],
        "devs_list": {"UI": [{"last_name": "Roux", "first_name": "Léa"},
                             {"last_name": "Simon", "first_name": "Hugo"}],
                      "QA": [{"last_name": "Moreau", "first_name": "Inès"}]}})"));
    // Locks mark what linked files provide: team QA, one key date and one dev, each matched below
    // by lowercase text.
    state.external_locked_team_tags = {"QA"};
    // The lowercase text matches the stored key date even though that one has surrounding spaces
    // and a capital, so matching trims and ignores case.
    state.external_locked_key_dates = {{"beta", "2026-06-01"}};
    state.external_locked_devs = {{"UI", "simon", "hugo"}};
    // QA disappears from tags, colors and devs; the locked key date and dev drop out; the kept key
    // date gains the palette color it had no value for, and a dev without an image path gets an
    // empty one.
    EXPECT_EQ(serialize_state(state)["owned_workspace"], j(R"({
        "team_tags": ["UI"], "team_colors": {"UI": "#111111"},
        "key_dates": [{"text": "Gold", "date": "2026-09-01", "color": "#d8bf5a"}],
        "devs_list": {"UI": [{"last_name": "Roux", "first_name": "Léa", "image_path": ""}]}})"));
}

// An undo snapshot is the serialized state; it must not change when the state does afterwards,
// and restoring it must give back exactly the state it was taken from.
TEST(SerializeState, UndoSnapshotIsIndependentOfLaterEdits) {
    ProjectState state = restore_state(ProjectState{}, j(SMALL_PROJECT));
    // A copy kept to compare the restored state against.
    const ProjectState before = state;
    const Json snapshot = serialize_state(state);

    // Edits after the snapshot reach nested maps and a dev's line count, which the serialized form
    // does not carry.
    state.default_team_tags.push_back("QA");
    state.blocks[0].text = "edited";
    state.blocks[0].people_assignments["UI"].line_index = 9;
    state.devs_list["UI"][0].line_count = 3;
    EXPECT_EQ(snapshot["blocks"][0]["text"], "Hub");

    // Restoring over the edited state replaces every serialized member, so the result equals the
    // pre-edit copy; line_count falls back to 1 because the snapshot has no value for it.
    const ProjectState undone = restore_state(state, snapshot);
    EXPECT_EQ(undone, before);
    EXPECT_EQ(undone.default_team_tags, std::vector<std::string>{"UI"});
    EXPECT_EQ(undone.devs_list.at("UI")[0].line_count, 1) << "a dev's extra lanes are not restored";
}

TEST(SerializeState, CreateBlockIdNeverReusesIds) {
    ProjectState state = restore_state(ProjectState{}, j(SMALL_PROJECT));
    // With one block of id 4 and no next_block_id in the input, restore sets the counter to 5.
    ASSERT_EQ(state.next_block_id, 5);
    const std::int64_t first = state.create_block_id();
    const std::int64_t second = state.create_block_id();
    EXPECT_EQ(first, 5);
    EXPECT_EQ(second, 6);
    // The last ids below the top, then none.
    state.next_block_id = INT64_MAX - 2;
    // Each call returns the counter and then increments it: starting from INT64_MAX - 2 it hands
    // out that value and then INT64_MAX - 1, leaving the counter at INT64_MAX.
    const std::int64_t last_but_one = state.create_block_id();
    const std::int64_t last = state.create_block_id();
    EXPECT_EQ(last_but_one, INT64_MAX - 2);
    EXPECT_EQ(last, INT64_MAX - 1);
    // INT64_MAX itself is never handed out; every further call throws std::length_error without
    // moving the counter.
    EXPECT_THROW(state.create_block_id(), std::length_error);
    EXPECT_THROW(state.create_block_id(), std::length_error);
    EXPECT_EQ(state.next_block_id, INT64_MAX);
}

TEST(InitialState, NewProjectHasTheSingleDefaultTeam) {
    // The two dates bound the board; the project gets one team, named Defaut, which is also its
    // default and visible team, and no rows.
    const ProjectState state = make_initial_state(QDate(2026, 12, 7), QDate(2027, 12, 14));
    EXPECT_EQ(state.team_tags, std::vector<std::string>{"Defaut"});
    EXPECT_EQ(state.team_colors.at("Defaut"), "#d8bf5a");
    EXPECT_EQ(state.default_team_tags, std::vector<std::string>{"Defaut"});
    EXPECT_EQ(state.active.visible_team_tags, std::vector<std::string>{"Defaut"});
    EXPECT_TRUE(state.rows.empty());
    EXPECT_EQ(state.next_block_id, 1);
    EXPECT_EQ(state.line_height, ROW_HEIGHT);
}

TEST(Colors, RelativeLuminanceAndTextFills) {
    struct Case {
        const char* fill;
        double luminance;
        const char* block_text;
        const char* topic_text;
    };
    // Neighbouring cases show where each choice flips: block text turns dark between luminance
    // 0.0295 and 0.0423, and topic text between 0.4969 and 0.5029, so the two fills use different
    // thresholds on the same luminance; uppercase hex is accepted.
    const Case cases[] = {
        {"#000000", 0.0, "#c8c8c8", "#f2f2f2"},
        {"#ffffff", 1.0, "#2c2c2c", "#555555"},
        {"#303030", 0.0295, "#c8c8c8", "#f2f2f2"},
        {"#3a3a3a", 0.0423, "#2c2c2c", "#f2f2f2"},
        {"#bcbcbc", 0.5029, "#2c2c2c", "#555555"},
        {"#BBBBBB", 0.4969, "#2c2c2c", "#f2f2f2"},
        {"red", 0.1928, "#2c2c2c", "#f2f2f2"},  // invalid: counts as the default block color
    };
    for (const auto& c : cases) {
        // The tolerance of 5e-4 matches the four decimals of the expected values.
        EXPECT_NEAR(get_color_relative_luminance(c.fill), c.luminance, 5e-4) << c.fill;
        Block block;
        block.color = c.fill;
        EXPECT_EQ(get_block_text_fill(block), c.block_text) << c.fill;
        EXPECT_EQ(get_topic_text_fill(c.fill), c.topic_text) << c.fill;
    }
    // A hex value with five digits is rejected too, and get_block_fill falls back to the default
    // block color.
    Block invalid;
    invalid.color = "#12345";
    EXPECT_EQ(get_block_fill(invalid), "#8a6f9f");
}

TEST(FilterTerms, CutAtPlusTrimmedAndLowerCased) {
    struct Case {
        const char* text;
        std::vector<std::string> terms;
    };
    // Pieces are cut at each plus, trimmed and lowercased, accented capitals included; empty
    // pieces are dropped, so a trailing plus or a run of separators adds no term, while spaces
    // inside a term stay.
    const Case cases[] = {
        {"UI + qa+", {"ui", "qa"}},
        {"", {}},
        {" + + ", {}},
        {"Level Art", {"level art"}},
        {"ÉQUIPE+Été", {"équipe", "été"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(get_filter_terms(c.text), c.terms) << c.text;
    }
}

TEST(BoardModes, EachFamilyKeepsItsOwnViewAndLineHeight) {
    // Each family has its own filter, line height and hidden rows; with no board_mode given,
    // Topics is active, as the assertion below confirms.
    ProjectState state = restore_state(ProjectState{}, j(R"({"row_count": 4,
        "topic_filter_text": "ui", "people_filter_text": "qa",
        "topic_line_height": 40, "people_line_height": 20, "topic_hidden_line_rows": [1]})"));
    ASSERT_EQ(state.active.filter_text, "ui");
    // Edits made while Topics is active live only in active and line_height until a switch stores
    // them.
    state.active.filter_text = "ui+audio";
    state.line_height = 44;

    // Switching to the mode that is already active reports false and changes nothing.
    EXPECT_FALSE(state.switch_board_mode(BoardMode::Topics));
    // Leaving Topics stores the active values into the topic family and loads the people family:
    // filter qa, no hidden rows, line height 20.
    EXPECT_TRUE(state.switch_board_mode(BoardMode::People));
    EXPECT_EQ(state.active.filter_text, "qa");
    EXPECT_TRUE(state.active.hidden_line_rows.empty());
    EXPECT_EQ(state.line_height, 20);
    EXPECT_TRUE(state.switch_board_mode(BoardMode::TimeSummary)) << "same family: the values stay";
    EXPECT_EQ(state.active.filter_text, "qa");
    EXPECT_EQ(state.line_height, 20);

    // Returning to Topics brings back the edited filter, the hidden row and the line height 44 set
    // before the first switch, which that switch also stored as topic_line_height.
    EXPECT_TRUE(state.switch_board_mode(BoardMode::Topics));
    EXPECT_EQ(state.active.filter_text, "ui+audio");
    EXPECT_EQ(state.active.hidden_line_rows, std::set<int>{1});
    EXPECT_EQ(state.line_height, 44);
    EXPECT_EQ(state.topic_line_height, 44);
}
