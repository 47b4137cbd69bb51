/*
 * Tests restore_state, which builds a ProjectState from parsed project JSON on top of a current
 * state, together with serialize_state. Each test restores hand-written or generated JSON. It
 * checks that values of the wrong kind are converted, clamped, dropped or replaced by defaults,
 * and that rows, blocks, teams, views and workspace items stay consistent with one another.
 * Several tests write the restored state and restore it again, expecting the same value. The last
 * tests use the project generator for sweeps of hostile values at every key, large round trips,
 * and a check that generated dependences already hold.
 */
#include "core/dependencies/dependency_rules.h"
#include "core/model/constants.h"
#include "core/model/state_json.h"
#include "project_generator.h"

#include <gtest/gtest.h>

#include "test_support.h"

using namespace vantrelle;
using vantrelle::test::j;

namespace {

// Restores on top of a default state unless a test passes one. Some keys that are missing from
// data keep that state's values.
ProjectState restore(const Json& data, const ProjectState& current = ProjectState{}) {
    return restore_state(current, data);
}

ProjectState restore(const char* text) { return restore(j(text)); }

// The default team list as strings, for comparing with restored team lists.
std::vector<std::string> default_teams() {
    return {DEFAULT_TEAM_TAGS.begin(), DEFAULT_TEAM_TAGS.end()};
}

}  // namespace

// Even an empty object yields a usable project: one default row, no blocks, and every default team
// both defined and visible, with no isolated rows.
TEST(RestoreState, EmptyObjectGivesTheDocumentedDefaults) {
    const ProjectState state = restore("{}");
    ASSERT_EQ(state.rows.size(), 1u);
    EXPECT_EQ(state.rows[0], RoadmapRow{});
    EXPECT_TRUE(state.blocks.empty());
    EXPECT_EQ(state.team_tags, default_teams());
    EXPECT_EQ(state.team_colors.at("UI"), "#6f7478");
    EXPECT_EQ(state.team_colors.at("GPP"), "#7f8b4f");
    EXPECT_EQ(state.team_colors.size(), 22u);
    EXPECT_EQ(state.default_team_tags, std::vector<std::string>{"Level Art"});
    EXPECT_EQ(state.begin_date, QDate(2026, 1, 1));
    EXPECT_EQ(state.end_date, QDate(2026, 12, 31));
    EXPECT_EQ(state.board_mode, BoardMode::Topics);
    EXPECT_EQ(state.display_mode, DisplayMode::Days);
    EXPECT_EQ(state.language, "English");
    EXPECT_EQ(state.line_height, 32);
    EXPECT_EQ(state.next_block_id, 1);
    EXPECT_EQ(state.next_group_id, 1);
    EXPECT_EQ(state.active.visible_team_tags, default_teams());
    EXPECT_FALSE(state.active.isolated_line_rows.has_value());
    EXPECT_TRUE(state.show_team_tag_icons);
    EXPECT_TRUE(state.show_links);
    EXPECT_EQ(state.default_block_color, "#8a6f9f");
    EXPECT_EQ(state.default_block_color_mode, "fixed");
}

// Any top-level value that is not an object is compared through serialization, so every written
// field must equal the empty-object result.
TEST(RestoreState, NonObjectInputRestoresLikeAnEmptyObject) {
    for (const char* text : {"null", "[]", "5", "\"text\""}) {
        EXPECT_EQ(serialize_state(restore(text)), serialize_state(restore("{}"))) << text;
    }
}

// The two dates are read together. If either is missing, not a string, not in the zero-padded
// YYYY-MM-DD form, or an impossible day, both fall back to the defaults. A reversed pair is
// swapped, and a pair of equal dates stays a one-day range.
TEST(RestoreState, DatesFallBackTogetherAndSwap) {
    struct Case {
        const char* json;
        QDate begin;
        QDate end;
    };
    const Case cases[] = {
        {R"({"begin_date": "2027-03-01", "end_date": "2027-09-30"})", {2027, 3, 1}, {2027, 9, 30}},
        {R"({"begin_date": "2027-09-30", "end_date": "2027-03-01"})", {2027, 3, 1}, {2027, 9, 30}},
        {R"({"begin_date": "2027-03-01", "end_date": "2027-02-30"})", {2026, 1, 1}, {2026, 12, 31}},
        {R"({"begin_date": "2027-03-01"})", {2026, 1, 1}, {2026, 12, 31}},
        {R"({"begin_date": 20270301, "end_date": "2027-09-30"})", {2026, 1, 1}, {2026, 12, 31}},
        {R"({"begin_date": "2027-3-1", "end_date": "2027-09-30"})", {2026, 1, 1}, {2026, 12, 31}},
        {R"({"begin_date": "2028-02-29", "end_date": "2028-02-29"})", {2028, 2, 29}, {2028, 2, 29}},
    };
    for (const auto& c : cases) {
        const ProjectState state = restore(c.json);
        EXPECT_EQ(state.begin_date, c.begin) << c.json;
        EXPECT_EQ(state.end_date, c.end) << c.json;
    }
}

// row_count, not the length of rows, sets the number of rows. Extra entries are cut, and missing
// or non-object entries become default rows. A block whose row is past the count is dropped.
TEST(RestoreState, RowCountDecidesHowManyRowsThereAre) {
    const ProjectState three = restore(R"({"row_count": 3, "rows": [
        {"topic": "a"}, {"topic": "b"}, {"topic": "c"}, {"topic": "d"}, {"topic": "e"}],
        "blocks": [{"row": 4, "start": "2026-02-02", "end": "2026-02-03"},
                   {"row": 2, "start": "2026-02-02", "end": "2026-02-03"}]})");
    ASSERT_EQ(three.rows.size(), 3u);
    EXPECT_EQ(three.rows[2].topic, "c");
    ASSERT_EQ(three.blocks.size(), 1u) << "the block on row 4 of a three-row file is dropped";
    EXPECT_EQ(three.blocks[0].row, 2);

    const ProjectState five = restore(R"({"row_count": 5, "rows": [{"topic": "a"}, "junk"]})");
    ASSERT_EQ(five.rows.size(), 5u);
    EXPECT_EQ(five.rows[0].topic, "a");
    EXPECT_EQ(five.rows[1], RoadmapRow{});
    EXPECT_EQ(five.rows[4], RoadmapRow{});

    // A negative count gives no rows, and a numeric string is read as a number. An unreadable
    // count falls back to one row. Rows given as an object still give the counted number of
    // default-filled rows.
    EXPECT_EQ(restore(R"({"row_count": -4})").rows.size(), 0u);
    EXPECT_EQ(restore(R"({"row_count": "2"})").rows.size(), 2u);
    EXPECT_EQ(restore(R"({"row_count": "many"})").rows.size(), 1u);
    EXPECT_EQ(restore(R"({"row_count": 3, "rows": {"0": {"topic": "x"}}})").rows.size(), 3u);
    // A hostile count cannot make the program build billions of rows.
    EXPECT_EQ(restore(R"({"row_count": 9000000000000000000})").rows.size(),
              static_cast<std::size_t>(MAX_ROW_COUNT));
}

// group_id is read from a number, a numeric string or a whole float, and "x" gives no id. folded
// follows truthiness, so 1 and any non-empty text are true. A non-string topic is kept as its JSON
// text, and null gives an empty topic. next_group_id ends one above the largest id, here 9, which
// gives 10.
TEST(RestoreState, RowFieldsAreSanitized) {
    const ProjectState state = restore(R"({"row_count": 5, "rows": [
        {"topic": 12, "type": "group", "group_id": "4", "folded": 1},
        {"topic": "child", "type": "Group", "group_id": 4.0},
        {"topic": null, "type": "normal", "group_id": "x", "folded": "no"},
        {"topic": "orphan", "type": "normal", "group_id": 9},
        {"topic": ["a"]}]})");
    ASSERT_EQ(state.rows.size(), 5u);
    EXPECT_EQ(state.rows[0].topic, "12");
    EXPECT_TRUE(state.rows[0].is_group);
    EXPECT_TRUE(state.rows[0].folded);
    EXPECT_EQ(state.rows[0].group_id, 4);
    EXPECT_FALSE(state.rows[1].is_group) << "only the exact text \"group\" makes a group";
    EXPECT_EQ(state.rows[1].group_id, 4);
    EXPECT_EQ(state.rows[2].topic, "");
    EXPECT_FALSE(state.rows[2].group_id.has_value());
    EXPECT_TRUE(state.rows[2].folded) << "a non-empty text is true";
    EXPECT_EQ(state.rows[4].topic, R"(["a"])");
    EXPECT_EQ(state.next_group_id, 10) << "raised above every group id found in the rows";
}

// A group row with no child of its id, or with no id at all, is removed, so rows 0 and 3 of five
// go. Block 1 on row 0 goes with its row, and block 2 moves from row 4 to row 2. Hidden rows are
// renumbered the same way: 0 goes, 2 becomes 1 and 4 becomes 2.
TEST(RestoreState, GroupRowsWithoutChildrenAreRemovedWithTheirBlocks) {
    const ProjectState state = restore(R"({"row_count": 5, "rows": [
        {"topic": "empty group", "type": "group", "group_id": 1},
        {"topic": "group", "type": "group", "group_id": 2},
        {"topic": "child", "group_id": 2},
        {"topic": "no id", "type": "group"},
        {"topic": "plain"}],
        "hidden_line_rows": [0, 2, 4],
        "blocks": [{"id": 1, "row": 0, "start": "2026-02-02", "end": "2026-02-03"},
                   {"id": 2, "row": 4, "start": "2026-02-02", "end": "2026-02-03",
                    "depends_on": [1]}]})");
    ASSERT_EQ(state.rows.size(), 3u);
    EXPECT_EQ(state.rows[0].topic, "group");
    EXPECT_EQ(state.rows[2].topic, "plain");
    ASSERT_EQ(state.blocks.size(), 1u);
    EXPECT_EQ(state.blocks[0].row, 2) << "blocks follow their row";
    EXPECT_TRUE(state.blocks[0].depends_on.empty()) << "dependences on removed blocks go";
    EXPECT_EQ(state.active.hidden_line_rows, (std::set<int>{1, 2}));
}

// Four of the thirteen entries survive. Blocks whose row is past the count, negative or unreadable
// are dropped, and so are non-objects. A start that is null or not a real date also drops the
// block. A block with no row or dates at all is kept, on row 0, from 2026-01-01 to 2026-01-01. A
// string id and row are read as numbers. next_block_id ends one above the largest id kept, 10,
// giving 11.
TEST(RestoreState, BlocksAreReadOrDropped) {
    const ProjectState state = restore(R"({"row_count": 2, "next_block_id": 7, "blocks": [
        {"row": 0, "start": "2026-03-10", "end": "2026-03-01", "text": "swapped"},
        {"row": 1, "start": "2026-03-02", "end": "2026-03-02"},
        {"id": "3", "row": "1", "start": "2026-03-02", "end": "2026-03-03"},
        {"id": 4, "row": 2, "start": "2026-03-02", "end": "2026-03-03", "text": "no such row"},
        {"id": 5, "row": -1, "start": "2026-03-02", "end": "2026-03-03"},
        {"id": 6, "row": "one", "start": "2026-03-02", "end": "2026-03-03"},
        {"id": 8, "row": 0, "start": "2026-13-02", "end": "2026-03-03"},
        {"id": 9, "row": 0, "start": null, "end": "2026-03-03"},
        {"id": 10, "text": "all defaults"},
        "not an object", null, 42]})");
    ASSERT_EQ(state.blocks.size(), 4u);
    EXPECT_EQ(state.blocks[0].start, QDate(2026, 3, 1));
    EXPECT_EQ(state.blocks[0].end, QDate(2026, 3, 10));
    EXPECT_EQ(state.blocks[0].id, 7) << "a block without id takes the next free id";
    EXPECT_EQ(state.blocks[1].id, 8);
    EXPECT_EQ(state.blocks[2].id, 3);
    EXPECT_EQ(state.blocks[3].id, 10);
    EXPECT_EQ(state.blocks[3].row, 0);
    EXPECT_EQ(state.blocks[3].start, QDate(2026, 1, 1));
    EXPECT_EQ(state.blocks[3].end, QDate(2026, 1, 1));
    EXPECT_EQ(state.next_block_id, 11);
}

// Ids are handed out in order from next_block_id, which then ends one above the last id given.
TEST(RestoreState, BlockIdsWithoutIdTakeNextFreeIds) {
    const ProjectState state = restore(R"({"next_block_id": 7, "blocks": [
        {"row": 0, "start": "2026-03-02", "end": "2026-03-03"},
        {"row": 0, "start": "2026-03-04", "end": "2026-03-05"}]})");
    ASSERT_EQ(state.blocks.size(), 2u);
    EXPECT_EQ(state.blocks[0].id, 7);
    EXPECT_EQ(state.blocks[1].id, 8);
    EXPECT_EQ(state.next_block_id, 9);
}

// A non-string text becomes its JSON text, the link is trimmed, and "yes" counts as true. A null
// color gives the default block color. Team tags keep only known teams, once each, in the block's
// own order. external_update_warning is kept only when it is an object. Assignments for unknown
// teams and non-object entries are dropped. A negative dev index becomes unset, while a negative
// line index becomes 0.
TEST(RestoreState, BlockMembersAreSanitized) {
    const ProjectState state = restore(R"({
        "team_tags": ["UI", "QA"],
        "blocks": [{"row": 0, "start": "2026-03-02", "end": "2026-03-03",
            "text": 5, "color": "red", "link": "  https://example.com/x  ",
            "not_available": "yes", "team_tags": ["QA", "Nope", "QA", 7, "UI"],
            "clone_group_id": "c1", "external_update_warning": [1],
            "people_assignments": {"UI": {"dev_index": -2, "line_index": "3"},
                                   "Nope": {"dev_index": 0, "line_index": 0},
                                   "QA": "junk"},
            "people_assignment": {"team_tag": "QA", "dev_index": 1, "line_index": -5}},
          {"row": 0, "start": "2026-03-02", "end": "2026-03-03", "team_tags": "UI",
           "color": null, "external_update_warning": {"seen": false}}]})");
    ASSERT_EQ(state.blocks.size(), 2u);
    const Block& first = state.blocks[0];
    EXPECT_EQ(first.text, "5");
    EXPECT_EQ(first.color, "red") << "colors are kept as read and only tested when drawn";
    EXPECT_EQ(first.link, "https://example.com/x");
    EXPECT_TRUE(first.not_available);
    EXPECT_EQ(first.team_tags, (std::vector<std::string>{"QA", "UI"}));
    EXPECT_EQ(first.clone_group_id, "c1");
    EXPECT_TRUE(first.external_update_warning.is_null());
    ASSERT_EQ(first.people_assignments.size(), 2u);
    EXPECT_EQ(first.people_assignments.at("UI"), (PeopleAssignment{"UI", std::nullopt, 3}));
    EXPECT_EQ(first.people_assignments.at("QA"), (PeopleAssignment{"QA", 1, 0}))
        << "the legacy assignment counts for its team when the map has none";
    EXPECT_EQ(first.people_assignment, (PeopleAssignment{"QA", 1, 0}));

    const Block& second = state.blocks[1];
    // A single string of team tags counts as a list of one.
    EXPECT_EQ(second.team_tags, std::vector<std::string>{"UI"});
    EXPECT_EQ(second.color, "#8a6f9f");
    EXPECT_EQ(second.external_update_warning, j(R"({"seen": false})"));
}

// Team names are trimmed, and blanks and repeats are removed, so " UI " merges into "UI". Unlike
// block colors, team colors are checked when read. Default and visible team lists keep only known
// teams, so "Level Art" and "Ghost" go.
TEST(RestoreState, TeamDefinitions) {
    const ProjectState state = restore(R"({
        "team_tags": ["UI", " UI ", "", "QA", "Audio Crew"],
        "team_colors": {"UI": "red", "QA": "#123456"},
        "default_team_tags": ["QA", "Level Art"],
        "visible_team_tags": ["Audio Crew", "UI", "Ghost"]})");
    EXPECT_EQ(state.team_tags, (std::vector<std::string>{"UI", "QA", "Audio Crew"}));
    EXPECT_EQ(state.team_colors.at("UI"), "#6f7478") << "an invalid color falls back to the default";
    EXPECT_EQ(state.team_colors.at("QA"), "#123456");
    EXPECT_EQ(state.team_colors.at("Audio Crew"), "#6a6f9f") << "palette entry at position 2";
    EXPECT_EQ(state.default_team_tags, std::vector<std::string>{"QA"});
    EXPECT_EQ(state.active.visible_team_tags, (std::vector<std::string>{"UI", "Audio Crew"}))
        << "visible teams follow the team order";

    // A number in place of the team list leaves no teams at all. Block tags and default tags,
    // which only keep known teams, then end up empty too.
    const ProjectState numeric = restore(R"({"team_tags": 5, "blocks": [
        {"row": 0, "start": "2026-03-02", "end": "2026-03-03", "team_tags": ["UI"]}]})");
    EXPECT_TRUE(numeric.team_tags.empty());
    ASSERT_EQ(numeric.blocks.size(), 1u);
    EXPECT_TRUE(numeric.blocks[0].team_tags.empty());
    EXPECT_TRUE(numeric.default_team_tags.empty());

    EXPECT_EQ(restore(R"({"team_tags": "Solo"})").team_tags, std::vector<std::string>{"Solo"});
}

// Values out of range are clamped: 100 becomes 64 and 2 becomes 12. Bad or missing values give 32.
// line_height fills the topic height unless topic_line_height is given. line_height itself ends as
// the height of the current board's family, and Time Summary uses the people height, so it
// restores as 50 there.
TEST(RestoreState, LineHeightsPerBoardFamily) {
    struct Case {
        const char* json;
        int topic;
        int people;
        int current;
    };
    const Case cases[] = {
        {R"({"line_height": 40})", 40, 32, 40},
        {R"({"line_height": 100})", 64, 32, 64},
        {R"({"line_height": 2})", 12, 32, 12},
        {R"({"line_height": 40, "topic_line_height": 20})", 20, 32, 20},
        {R"({"line_height": 40, "people_line_height": 50, "board_mode": "People"})", 40, 50, 50},
        {R"({"people_line_height": 50, "board_mode": "Time Summary"})", 32, 50, 50},
        {R"({"line_height": "abc", "people_line_height": 1e9})", 32, 64, 32},
    };
    for (const auto& c : cases) {
        const ProjectState state = restore(c.json);
        EXPECT_EQ(state.topic_line_height, c.topic) << c.json;
        EXPECT_EQ(state.people_line_height, c.people) << c.json;
        EXPECT_EQ(state.line_height, c.current) << c.json;
    }
}

// Mode names must match exactly, including case; anything else gives Topics or days. "French" is
// dropped while "Français" and "United States" are kept, so the language must be one of the
// program's own names. Anything else, including a number, gives English.
TEST(RestoreState, ModesAndLanguage) {
    struct Case {
        const char* json;
        const char* board;
        const char* display;
        const char* language;
    };
    const Case cases[] = {
        {R"({"language": "French"})", "Topics", "days", "English"},
        {R"({"language": "Français"})", "Topics", "days", "Français"},
        {R"({"language": "United States"})", "Topics", "days", "United States"},
        {R"({"language": "english"})", "Topics", "days", "English"},
        {R"({"board_mode": "People", "display_mode": "weeks"})", "People", "weeks", "English"},
        {R"({"board_mode": "Time Summary", "display_mode": "Weeks"})", "Time Summary", "days",
         "English"},
        {R"({"board_mode": "people", "display_mode": 7, "language": 3})", "Topics", "days",
         "English"},
    };
    for (const auto& c : cases) {
        const ProjectState state = restore(c.json);
        EXPECT_EQ(board_mode_text(state.board_mode), c.board) << c.json;
        EXPECT_EQ(display_mode_text(state.display_mode), c.display) << c.json;
        EXPECT_EQ(state.language, c.language) << c.json;
    }
}

// Keys that are absent keep the current state's values. A present key of the wrong kind resets to
// the defaults instead of keeping them.
TEST(RestoreState, MissingViewKeysKeepTheCurrentValues) {
    ProjectState current;
    current.show_all_dependences = true;
    current.visible_date_header_rows.sprints = true;
    current.sprint_settings.weeks = 3;
    current.milestone_settings.first_number = 5;

    const ProjectState kept = restore(j("{}"), current);
    EXPECT_TRUE(kept.show_all_dependences);
    EXPECT_TRUE(kept.visible_date_header_rows.sprints);
    EXPECT_EQ(kept.sprint_settings.weeks, 3);
    EXPECT_EQ(kept.milestone_settings.first_number, 5);

    const ProjectState replaced = restore(j(R"({"show_all_dependences": false,
        "visible_date_header_rows": "bad", "sprint_settings": [], "milestone_settings": null})"),
                                          current);
    EXPECT_FALSE(replaced.show_all_dependences);
    EXPECT_EQ(replaced.visible_date_header_rows, DateHeaderRows{});
    EXPECT_EQ(replaced.sprint_settings, PeriodSettings::sprint_defaults());
    EXPECT_EQ(replaced.milestone_settings, PeriodSettings::milestone_defaults());
}

// Header rows read each member by truthiness. Period settings repair each member: weeks 0 becomes
// 1, month 14 becomes 12, day −3 becomes 1 and day 40 becomes 31. A false-like restart flag is
// false, a bad first number gives 1, and an unknown start_mode becomes first_monday.
TEST(RestoreState, HeaderRowsAndPeriodSettings) {
    const ProjectState state = restore(R"({
        "visible_date_header_rows": {"years": false, "sprints": 1, "days": ""},
        "sprint_settings": {"weeks": 0, "start_mode": "date", "start_month": 14,
                            "start_day": -3, "restart_each_year": 0, "first_number": "x"},
        "milestone_settings": {"weeks": "6", "start_mode": "someday", "start_day": 40}})");
    const DateHeaderRows rows = state.visible_date_header_rows;
    EXPECT_FALSE(rows.years);
    EXPECT_TRUE(rows.months) << "a missing member takes its default";
    EXPECT_TRUE(rows.sprints);
    EXPECT_FALSE(rows.milestones);
    EXPECT_FALSE(rows.days);
    EXPECT_EQ(state.sprint_settings, (PeriodSettings{1, "date", 12, 1, false, 1}));
    EXPECT_EQ(state.milestone_settings, (PeriodSettings{6, "first_monday", 1, 31, true, 1}));
}

// Each board family keeps its own filter and row sets, and active is the family of the current
// board, which is Topics here. The bad topic_hidden_line_rows falls back to hidden_line_rows. That
// list keeps only rows inside row_count and accepts numeric strings, so 1, 9, −1 and "2" give 1
// and 2. A null people_isolated_line_rows leaves the people view unisolated even though the
// generic key holds rows.
TEST(RestoreState, FilterTextsAndVisibilityPerFamily) {
    const ProjectState topics = restore(R"({"row_count": 4, "filter_text": "ui",
        "people_filter_text": "qa", "hidden_line_rows": [1, 9, -1, "2"],
        "isolated_line_rows": [0, 3], "people_isolated_line_rows": null,
        "topic_hidden_line_rows": "bad"})");
    EXPECT_EQ(topics.active.filter_text, "ui");
    EXPECT_EQ(topics.people_view.filter_text, "qa");
    EXPECT_EQ(topics.active.hidden_line_rows, (std::set<int>{1, 2}))
        << "a bad family value falls back to the generic one";
    EXPECT_EQ(topics.active.isolated_line_rows, (std::set<int>{0, 3}));
    EXPECT_FALSE(topics.people_view.isolated_line_rows.has_value());
    EXPECT_EQ(topics.people_view.hidden_line_rows, (std::set<int>{1, 2}));

    // In People mode the active view takes people_filter_text over the generic filter_text, while
    // topic_filter_text goes to the topic view.
    const ProjectState people = restore(R"({"board_mode": "People", "filter_text": "x",
        "topic_filter_text": "t", "people_filter_text": "p", "isolated_line_rows": 5})");
    EXPECT_EQ(people.active.filter_text, "p");
    EXPECT_EQ(people.topic_view.filter_text, "t");
    EXPECT_FALSE(people.active.isolated_line_rows.has_value()) << "a bad isolation is no isolation";
}

// Key dates drop non-objects. A non-string text becomes its JSON text, and a bad color takes the
// fixed default shown. Only disabled dates that match an existing key date are kept. Reminders and
// developers of unknown teams are dropped, and so are team entries left empty. A plain string or
// number becomes a reminder with stay false. Row keys naming an unknown team, no team, or a
// developer index past that team's single developer are dropped.
TEST(RestoreState, WorkspaceItems) {
    const ProjectState state = restore(R"({
        "begin_date": "2026-02-01", "end_date": "2026-11-30",
        "team_tags": ["UI", "QA"],
        "key_dates": [{"text": "Alpha", "date": "2026-05-01", "color": "#ff0000"},
                      {"text": 3, "date": "someday", "color": "red"}, "junk"],
        "time_summary_disabled_key_dates": ["2026-05-01", "2026-05-02", 5],
        "team_reminders": {"UI": [{"text": "Stand-up", "stay": 1}, "plain", 4],
                           "QA": [], "Ghost": [{"text": "x"}]},
        "devs_list": {"UI": [{"last_name": "Roux", "first_name": "Léa", "line_count": 3}, "junk"],
                      "QA": ["junk"], "Ghost": [{"last_name": "Nobody"}]},
        "time_summary_hidden_row_keys": [["developer", "UI", 0], ["developer", "UI", 1],
            ["team_total", "QA"], ["unassigned_workload", "Ghost"], ["team_total"], "x"],
        "time_summary_isolated_row_keys": [["unassigned_workload", "UI"]]})");
    ASSERT_EQ(state.key_dates.size(), 2u);
    EXPECT_EQ(state.key_dates[0], (KeyDate{"Alpha", {2026, 5, 1}, "#ff0000"}));
    EXPECT_EQ(state.key_dates[1], (KeyDate{"3", {2026, 2, 1}, "#d8bf5a"}))
        << "an unreadable date becomes the begin date";
    EXPECT_EQ(state.time_summary_disabled_key_dates, std::set<std::string>{"2026-05-01"});
    ASSERT_EQ(state.team_reminders.size(), 1u);
    EXPECT_EQ(state.team_reminders.at("UI"),
              (std::vector<TeamReminder>{{"Stand-up", true}, {"plain", false}, {"4", false}}));
    ASSERT_EQ(state.devs_list.size(), 1u);
    ASSERT_EQ(state.devs_list.at("UI").size(), 1u);
    EXPECT_EQ(state.devs_list.at("UI")[0], (Dev{"Roux", "Léa", "", 1}))
        << "lanes are not restored from files";
    EXPECT_EQ(state.time_summary_hidden_row_keys,
              (std::set<TimeSummaryRowKey>{{"developer", "UI", 0}, {"team_total", "QA", {}}}));
    EXPECT_EQ(state.time_summary_isolated_row_keys,
              (std::set<TimeSummaryRowKey>{{"unassigned_workload", "UI", {}}}));
}

TEST(RestoreState, FollowedWorkspaceAndLinkedFilesRoundTrip) {
    const Json data = j(R"({
        "auto_sync_workspace_path": "../shared/team.vtw",
        "auto_sync_workspace_mtime": 1765700000.25,
        "auto_sync_workspace_snapshot": {"team_tags": ["UI"]},
        "external_workspace_snapshots": {"other.vt": {"team_tags": ["QA"]}},
        "external_files": ["other.vt", " sub/third.vt ", "", "other.vt", 7]})");
    // External file names are trimmed, empty names and repeats are removed, and a number becomes
    // its text. The followed-workspace path, mtime and both snapshot values must come back
    // unchanged when the state is written.
    const ProjectState state = restore_state(ProjectState{}, data, {QStringLiteral("/tmp/project")});
    EXPECT_EQ(state.external_files, (std::vector<std::string>{"other.vt", "sub/third.vt", "7"}));
    const Json out = serialize_state(state);
    for (const char* key : {"auto_sync_workspace_path", "auto_sync_workspace_mtime",
                            "auto_sync_workspace_snapshot", "external_workspace_snapshots"}) {
        EXPECT_EQ(out.at(key), data.at(key)) << key;
    }
    // An mtime that is not a number is stored as null.
    EXPECT_TRUE(restore(R"({"auto_sync_workspace_mtime": "yesterday"})")
                    .auto_sync_workspace_mtime.is_null());
}

// A path holding a NUL names no file (it would be cut there and reach another one), so every
// text of a state that becomes a path reads it as no path at all.
TEST(RestoreState, PathsHoldingANulNameNoFile) {
    const Json data = j(R"({
        "team_tags": ["UI"],
        "devs_list": {"UI": [{"last_name": "Ada", "image_path": "/tmp/a.png\u0000.jpg"},
                             {"last_name": "Bo", "image_path": "/tmp/b.png"}]},
        "auto_sync_workspace_path": "team.vtw\u0000x",
        "external_files": ["linked.vt\u0000", "other.vt"],
        "blocks": [{"id": 1, "depends_on": [
            {"external_file": "linked.vt\u0000", "external_block_id": 4, "type": "Strict"},
            {"external_file": "other.vt", "external_block_id": 5, "type": "Strict"}]}]})");
    // Only the entries holding a NUL are cleared or dropped. The first image path and the
    // workspace path become empty, and the linked file and the dependence naming it go, while
    // their clean neighbours stay.
    const ProjectState state = restore_state(ProjectState{}, data, {QStringLiteral("/tmp/project")});
    EXPECT_EQ(state.devs_list.at("UI").at(0).image_path, "");
    EXPECT_EQ(state.devs_list.at("UI").at(1).image_path, "/tmp/b.png");
    EXPECT_EQ(state.auto_sync_workspace_path, "");
    EXPECT_EQ(state.external_files, std::vector<std::string>{"other.vt"});
    ASSERT_EQ(state.blocks.size(), 1u);
    ASSERT_EQ(state.blocks[0].depends_on.size(), 1u);
    EXPECT_EQ(state.blocks[0].depends_on[0].external_file, "other.vt");
}

// Every key of the state with values of every wrong kind: restoring never throws, and what it
// produces serializes and restores again to exactly the same value.
TEST(RestoreState, HostileValuesAtEveryKeyNeverBreakRestoring) {
    // The sample is a small generated project passed once through restore and serialize, so its
    // keys are exactly those serialize_state writes.
    const Json sample = serialize_state(restore_state(
        ProjectState{}, tools::generate_project_state({.rows = 6, .blocks = 12, .teams = 3,
                                                       .devs_per_team = 2, .key_dates = 2})));
    // Two thousand nested arrays check that deep nesting neither breaks restoring nor the later
    // dump.
    Json deep = Json::array();
    for (int i = 0; i < 2000; ++i) {
        deep = Json::array({std::move(deep)});
    }
    // The list holds null, a boolean, numbers at and past integer limits, plain text and an
    // impossible date, empty and mixed containers, and the deep array.
    const std::vector<Json> hostile = {
        Json(),        Json(true),           Json(-1),           Json(0),
        Json(1e308),   Json(-9.5e18),        Json(18446744073709551615ULL),
        Json("x"),     Json("2026-02-30"),   Json::array(),      Json::object(),
        Json::array({Json(), Json("UI"), Json(-3)}),             Json({{"a", 1}}),
        deep,
    };
    std::vector<std::string> keys;
    for (const auto& [key, value] : sample.items()) {
        keys.push_back(key);
    }
    // Each hostile value replaces one top-level key, and the same key inside every block that has
    // it. Restoring must not throw, the output must dump, and restoring the output on top of the
    // first result must write it back identically.
    for (const auto& key : keys) {
        for (const auto& value : hostile) {
            Json data = sample;
            data[key] = value;
            // Also inside every block.
            for (auto& block : data["blocks"]) {
                if (block.is_object() && block.contains(key)) {
                    block[key] = value;
                }
            }
            ProjectState first;
            ASSERT_NO_THROW(first = restore_state(ProjectState{}, data)) << key;
            const Json written = serialize_state(first);
            ASSERT_NO_THROW((void)written.dump()) << key;
            EXPECT_EQ(serialize_state(restore_state(first, written)), written) << key;
        }
    }
    // Then each key of the first block is replaced in every block, which also covers block keys
    // that do not exist at top level.
    const Json block_keys = sample["blocks"][0];
    for (const auto& [key, unused] : block_keys.items()) {
        for (const auto& value : hostile) {
            Json data = sample;
            for (auto& block : data["blocks"]) {
                block[key] = value;
            }
            ProjectState first;
            ASSERT_NO_THROW(first = restore_state(ProjectState{}, data)) << "block." << key;
            const Json written = serialize_state(first);
            EXPECT_EQ(serialize_state(restore_state(first, written)), written) << "block." << key;
        }
    }
}

// Five thousand nested objects are placed at the three places where opaque JSON is otherwise kept.
// The restored state must hold each as null or empty rather than a copy.
TEST(RestoreState, DeeplyNestedOpaqueValuesAreNotCopied) {
    Json deep = Json::object();
    for (int i = 0; i < 5000; ++i) {
        deep = Json({{"k", std::move(deep)}});
    }
    Json data = j(R"({"blocks": [{"row": 0, "start": "2026-01-02", "end": "2026-01-03"}]})");
    data["blocks"][0]["external_update_warning"] = deep;
    data["blocks"][0]["clone_group_id"] = deep;
    data["external_workspace_snapshots"] = deep;
    const ProjectState state = restore(data);
    ASSERT_EQ(state.blocks.size(), 1u);
    EXPECT_TRUE(state.blocks[0].external_update_warning.is_null());
    EXPECT_TRUE(state.blocks[0].clone_group_id.is_null());
    EXPECT_TRUE(state.external_workspace_snapshots.empty());
}

// Default generator options give 5000 blocks. The equality of the two states, and of their two
// writings, shows that a second pass changes nothing.
TEST(RestoreState, GeneratedLargeProjectRoundTripsExactly) {
    const Json generated = tools::generate_project_state({});
    const ProjectState first = restore(generated);
    ASSERT_EQ(first.blocks.size(), 5000u);
    const Json written = serialize_state(first);
    const ProjectState second = restore_state(first, written);
    EXPECT_EQ(second, first);
    EXPECT_EQ(serialize_state(second), written);
}

// The same options and seed give identical JSON, and a different seed gives different JSON.
TEST(RestoreState, GeneratorIsDeterministic) {
    const tools::GeneratorOptions options{.rows = 20, .blocks = 50, .seed = 42};
    EXPECT_EQ(tools::generate_project_state(options), tools::generate_project_state(options));
    EXPECT_NE(tools::generate_project_state(options),
              tools::generate_project_state({.rows = 20, .blocks = 50, .seed = 43}));
}

// A generated project opens with its dependences satisfied: the first rule run (the first drag)
// has nothing to catch up on, with or without the dense network of the benchmarks.
TEST(RestoreState, GeneratedDependencesAlreadySatisfyTheirTypes) {
    tools::GeneratorOptions dense = tools::dependency_network_options();
    dense.rows = 300;
    dense.blocks = 3000;
    const tools::GeneratorOptions plain{.rows = 100, .blocks = 1000, .dependency_share = 0.5};
    for (const auto& options : {dense, plain}) {
        ProjectState state = restore(tools::generate_project_state(options));
        const BlockDateSnapshot snapshot = capture_block_date_snapshot(state);
        const DependencyRuleRun run = apply_dependency_rules(state, &snapshot);
        EXPECT_TRUE(run.settled) << options.blocks;
        EXPECT_FALSE(run.changed) << options.blocks;
    }
}
