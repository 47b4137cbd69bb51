// The block menu's rules without a window: which entries it shows, links, team tags, colors and
// blocks made from team reminders, and their ops.
#include <gtest/gtest.h>

#include "core/edit/block_menu_edits.h"
#include "core/edit/block_menu_entries.h"
#include "core/edit/block_menu_links.h"
#include "core/edit/edit_ops.h"
#include "core/edit/edit_session.h"
#include "core/edit/people_edits.h"
#include "core/model/state_json.h"
#include "test_support.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vantrelle {
namespace {

using test::j;

// ---- links ----

TEST(BlockLinks, NormalisationAndRefusal) {
    // Each case pairs the raw text typed into the link field with what normalize_block_link_url
    // must return. An empty expected string means the text is refused, so no case can expect a
    // link that really is empty.
    struct Case {
        std::string text;
        std::string expected;  // "" = invalid
    };
    const std::string long_host(2049 - 8, 'a');
    // The cases keep the host's case as typed: Example.com keeps its capitals while the scheme
    // goes to lower case. A mailto link written in capitals is kept as typed, as the MAILTO case
    // shows.
    const Case cases[] = {
        // No scheme: https in front; a scheme in capitals is stored in lower case.
        {"example.com/path?q=1#top", "https://example.com/path?q=1#top"},
        {"  HTTPS://Example.com/A  ", "https://Example.com/A"},
        {"Http://x.org", "http://x.org"},
        // A host and its port is not a scheme.
        {"host:8080/x", "https://host:8080/x"},
        {"localhost:3000", "https://localhost:3000"},
        {"intranet:8080?x=1", "https://intranet:8080?x=1"},
        // mailto needs an address.
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"MAILTO:a@b.c", "MAILTO:a@b.c"},
        {"mailto:", ""},
        {"mailto:nobody", ""},
        // A user part could disguise the host.
        {"https://user@evil.example", ""},
        {"example.com@evil.example/x", ""},
        {"https:///path-only", ""},
        {"https://[::1", ""},
        // Blocked and any other scheme: never stored, never opened.
        {"javascript:alert(1)", ""},
        {"JavaScript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"ms-settings:display", ""},
        {"ftp://files.example", ""},
        {"steam://run/1", ""},
        {"tel:12345x", ""},
        // Paths: a drive path reads as scheme "c", a share or a rooted path has no host.
        {"C:\\Windows\\notepad.exe", ""},
        {"c:/temp/x.exe", ""},
        {"\\\\server\\share\\x.exe", ""},
        {"/etc/passwd", ""},
        // White space, control characters, length.
        {"", ""},
        {"   ", ""},
        {"https://exa mple.com", ""},
        {std::string("https://a.b/\x01"), ""},
        {"https://a.b/\tc", ""},
        {"https://" + long_host, ""},
        {"https://" + long_host.substr(1), "https://" + long_host.substr(1)},
    };
    // Every accepted case must also pass is_openable_link and come back unchanged from a second
    // normalize_block_link_url. So nothing that can be stored is ever refused when opened, or
    // rewritten again when read back.
    for (const auto& c : cases) {
        EXPECT_EQ(normalize_block_link_url(c.text), c.expected) << c.text;
        if (!c.expected.empty()) {
            EXPECT_TRUE(is_openable_link(c.expected)) << c.expected;
            // Normalising is stable: a stored link reads back as itself.
            EXPECT_EQ(normalize_block_link_url(c.expected), c.expected) << c.expected;
        }
    }
}

// is_openable_link judges a link exactly as given, without normalising it first. A bare host
// therefore stays closed, and so do file paths, other schemes and links with a user part.
TEST(BlockLinks, OnlyWebAndMailLinksOpen) {
    const std::pair<std::string, bool> cases[] = {
        {"https://a.example", true},    {"http://a.example/x", true},
        {"mailto:a@b.c", true},         {"file:///c:/x", false},
        {"C:\\x.exe", false},           {"ftp://a.example", false},
        {"https://u@a.example", false}, {"", false},
        {"a.example", false},  // stored links are normalised; a raw host is not what opens
    };
    for (const auto& [link, openable] : cases) {
        EXPECT_EQ(is_openable_link(link), openable) << link;
    }
}

// ---- fixtures ----

RoadmapRow topic_row(const char* topic, std::optional<std::int64_t> group = std::nullopt,
                     bool is_group = false) {
    // A topic row for the fixtures. A group number puts the row inside that group, and is_group
    // makes it the group's own header row, which the reminder tests expect to be refused as a
    // place for a block.
    RoadmapRow row;
    row.topic = topic;
    row.group_id = group;
    row.is_group = is_group;
    return row;
}

// A dev as the devs_list entries hold them. Only the two names are set, because the People tests
// address devs by their index in the team's list.
Dev dev(const char* last, const char* first) {
    Dev d;
    d.last_name = last;
    d.first_name = first;
    return d;
}

// A dependency of the block that holds it on the block with id parent. The menu tests use it to
// make a child, and so to give its parent the entry that breaks the link.
DependencyEntry depends_on(std::int64_t parent, DependenceType type) {
    DependencyEntry entry;
    entry.parent_id = parent;
    entry.type = type;
    return entry;
}

// Shared board for the menu tests. The range runs from Monday 2026-03-02 to Thursday 2026-04-30.
// QA's color "bad" is not a valid color, so QA never lends its color to a block. Rows in order: 0
// "a", 1 "b", 2 the header of group 1, 3 "c" inside group 1. next_group_id is 2, so a new group
// cannot reuse 1.
ProjectState menu_state() {
    ProjectState state;
    state.begin_date = QDate(2026, 3, 2);  // a Monday
    state.end_date = QDate(2026, 4, 30);
    state.team_tags = {"API", "QA", "UI"};
    state.team_colors = {{"API", "#4f7fa8"}, {"UI", "#b64f4f"}, {"QA", "bad"}};
    state.active.visible_team_tags = state.team_tags;
    state.rows = {topic_row("a"), topic_row("b"), topic_row("G", 1, true), topic_row("c", 1)};
    state.next_group_id = 2;
    return state;
}

// Ids come from next_block_id in turn, so on a fresh state the blocks get 1, 2, 3… in the order
// added. The tests rely on this when they refer to blocks by id. The reference returned points
// into the vector and is good only until the next add_block, so callers set fields on it at once.
Block& add_block(ProjectState& state, int row, QDate start, QDate end,
                 std::vector<std::string> teams = {}) {
    Block block;
    block.id = state.next_block_id++;
    block.row = row;
    block.start = start;
    block.end = end;
    block.team_tags = std::move(teams);
    state.blocks.push_back(block);
    return state.blocks.back();
}

// Every date in these tests falls in 2026, so month and day are enough.
QDate d(int month, int day) {
    return QDate(2026, month, day);
}

// ---- team tags and colors ----

TEST(BlockMenuTeams, PartialMarksAndToggles) {
    // Block 1 has API; block 2 has API and UI.
    ProjectState state = menu_state();
    add_block(state, 0, d(3, 2), d(3, 3), {"API"});
    add_block(state, 1, d(3, 2), d(3, 3), {"API", "UI"});
    const std::vector<std::int64_t> both = {1, 2};

    // The first list holds teams on every selected block, the second those on only some. Here API
    // is on both blocks and UI only on block 2.
    EXPECT_EQ(get_selected_team_tag_states(state, both), (TeamTagStates{{"API"}, {"UI"}}));
    // A partly checked team is added to the block that lacks it; the list is sorted by name.
    ASSERT_TRUE(toggle_selected_blocks_team_tag(state, both, "UI").changed());
    EXPECT_EQ(state.blocks[0].team_tags, (std::vector<std::string>{"API", "UI"}));
    EXPECT_EQ(get_selected_team_tag_states(state, both), (TeamTagStates{{"API", "UI"}, {}}));
    // A checked team goes from every block.
    ASSERT_TRUE(toggle_selected_blocks_team_tag(state, both, "API").changed());
    EXPECT_EQ(state.blocks[0].team_tags, (std::vector<std::string>{"UI"}));
    EXPECT_EQ(state.blocks[1].team_tags, (std::vector<std::string>{"UI"}));

    // A team not in team_tags is refused outright, while a selection with no existing block is
    // merely unchanged. The whole-state comparison shows neither call left a trace.
    const ProjectState before = state;
    EXPECT_EQ(toggle_selected_blocks_team_tag(state, both, "Gone").status, EditStatus::Refused);
    EXPECT_EQ(toggle_selected_blocks_team_tag(state, {99}, "UI"), EditResult::unchanged());
    EXPECT_EQ(state, before);

    // Select all: the team list's order, unknown and repeated names left out; clear: none.
    ASSERT_TRUE(
        set_selected_blocks_team_tags(state, both, {"UI", "API", "X", "UI", "QA"}).changed());
    EXPECT_EQ(state.blocks[1].team_tags, (std::vector<std::string>{"UI", "API", "QA"}));
    // Clearing empties every selected block. A second clear has nothing left to change, so it
    // reports unchanged rather than applied.
    ASSERT_TRUE(set_selected_blocks_team_tags(state, both, {}).changed());
    EXPECT_TRUE(state.blocks[0].team_tags.empty());
    EXPECT_EQ(set_selected_blocks_team_tags(state, both, {}), EditResult::unchanged());
}

// Each case starts from a fresh state with a single block, id 1, painted #000001, a color no team
// has. Asking for the team color therefore always counts as a change, even where the result is a
// fallback.
TEST(BlockMenuColors, TeamDerivedColors) {
    struct Case {
        std::vector<std::string> teams;
        std::string color;
    };
    // No usable team gives #111111. QA's invalid color gives the value the reminder test expects
    // for a made block outside team mode. Two distinct teams give #f2f2f2. Names that are not
    // current teams, and repeats, drop out before counting, so UI with Gone is treated as UI
    // alone.
    const Case cases[] = {
        {{}, "#111111"},
        {{"API"}, "#4f7fa8"},
        {{"QA"}, "#8a6f9f"},          // a team without a valid color: the block color
        {{"Gone"}, "#111111"},        // not a current team
        {{"API", "API"}, "#4f7fa8"},  // repeats count once
        {{"API", "UI"}, "#f2f2f2"},
        {{"UI", "Gone"}, "#b64f4f"},
    };
    for (const auto& c : cases) {
        ProjectState state = menu_state();
        // The color is set through the reference add_block returns, before any other block is
        // added that could move the vector.
        add_block(state, 0, d(3, 2), d(3, 3), c.teams).color = "#000001";
        ASSERT_TRUE(set_selected_blocks_color(state, {1}, SAME_AS_TEAM_COLOR).changed());
        EXPECT_EQ(state.blocks[0].color, c.color) << c.teams.size();
    }
}

TEST(BlockMenuColors, SwatchesInvalidColorsAndAbsences) {
    ProjectState state = menu_state();
    add_block(state, 0, d(3, 2), d(3, 3), {"API"});
    add_block(state, 1, d(3, 2), d(3, 3), {"UI"});
    // Id 77 matches no block and is skipped, so the two existing blocks still get the swatch.
    ASSERT_TRUE(set_selected_blocks_color(state, {1, 2, 77}, "#5d74a0").changed());
    EXPECT_EQ(state.blocks[1].color, "#5d74a0");
    // Both blocks already have this color, so the second call is unchanged, not applied.
    EXPECT_EQ(set_selected_blocks_color(state, {1, 2}, "#5d74a0"), EditResult::unchanged());
    const ProjectState before = state;
    // The hex code needs its full six digits, and color names such as "blue" are not accepted
    // either.
    EXPECT_EQ(set_selected_blocks_color(state, {1}, "#5d74a"),
              EditResult::refused(INVALID_COLOR_REASON));
    EXPECT_EQ(set_selected_blocks_color(state, {1}, "blue"),
              EditResult::refused(INVALID_COLOR_REASON));
    // A single absence in the selection refuses the whole op, so block 2 is not recolored either.
    // The flag is reset before the comparison so that only the refused calls are checked against
    // the saved state.
    state.blocks[1].not_available = true;
    EXPECT_EQ(set_selected_blocks_color(state, {1, 2}, "#111111"),
              EditResult::refused(NOT_AVAILABLE_COLOR_REASON));
    state.blocks[1].not_available = false;
    EXPECT_EQ(state, before);
}

// set_default_block_color_choice returns whether anything changed. An invalid choice is false and
// leaves the mode alone. Choosing the mode or color already in force is false again.
TEST(BlockMenuColors, DefaultColorChoice) {
    ProjectState state = menu_state();
    EXPECT_FALSE(set_default_block_color_choice(state, "not a color"));
    ASSERT_TRUE(set_default_block_color_choice(state, SAME_AS_TEAM_COLOR));
    EXPECT_EQ(state.default_block_color_mode, "team");
    EXPECT_FALSE(set_default_block_color_choice(state, SAME_AS_TEAM_COLOR));
    // A hex choice switches the mode to "fixed" and stores the color. Choosing that same color a
    // second time is again no change.
    ASSERT_TRUE(set_default_block_color_choice(state, "#a94747"));
    EXPECT_EQ(state.default_block_color_mode, "fixed");
    EXPECT_EQ(state.default_block_color, "#a94747");
    EXPECT_FALSE(set_default_block_color_choice(state, "#a94747"));
}

TEST(BlockMenuLinks, SettingTheSelectionsLink) {
    ProjectState state = menu_state();
    add_block(state, 0, d(3, 2), d(3, 3)).link = " https://a.b ";
    add_block(state, 1, d(3, 2), d(3, 3)).link = "https://a.b";
    EXPECT_EQ(get_selection_common_link(state, {1, 2}), "https://a.b");
    EXPECT_TRUE(selection_has_link(state, {1}));

    const ProjectState before = state;
    // The file link is refused for the whole selection, and neither block's link is touched.
    EXPECT_EQ(set_selected_blocks_link(state, {1, 2}, "file:///etc/passwd"),
              EditResult::refused(INVALID_LINK_REASON));
    EXPECT_EQ(state, before);

    // The new link goes through the same normalisation as in the link tests: trimmed, with https
    // put in front.
    ASSERT_TRUE(set_selected_blocks_link(state, {1, 2}, " Example.org/x ").changed());
    EXPECT_EQ(state.blocks[0].link, "https://Example.org/x");
    EXPECT_EQ(state.blocks[1].link, "https://Example.org/x");
    // A link of only spaces clears the link. Once the two blocks differ, the selection has no
    // common link and reads as "".
    ASSERT_TRUE(set_selected_blocks_link(state, {2}, "   ").changed());
    EXPECT_EQ(state.blocks[1].link, "");
    EXPECT_EQ(get_selection_common_link(state, {1, 2}), "");
    EXPECT_FALSE(selection_has_link(state, {2}));
}

// ---- blocks from reminders ----

TEST(TeamReminders, SpansOnTheTopicsBoard) {
    // Each case clicks one day on topic row 1 of menu_state. The span is what the made block
    // covers; no span means the day is refused as taken.
    struct Case {
        const char* name;
        std::vector<std::pair<QDate, QDate>> row_blocks;  // on the clicked row
        QDate day;
        std::optional<std::pair<QDate, QDate>> span;
    };
    // Worked spans: Wednesday 3-11 gives its Monday to Friday, 3-9 to 3-13. A weekend day stands
    // alone. On 4-29 the week would end Friday 5-1, past the end date, so it stops at 4-30. A
    // block 3-9..3-10 moves the start to 3-11, and a block from 3-12 moves the end to 3-11. Blocks
    // outside the clicked week are ignored.
    const Case cases[] = {
        {"weekday: its Monday to Friday", {}, d(3, 11), std::pair{d(3, 9), d(3, 13)}},
        {"saturday alone", {}, d(3, 14), std::pair{d(3, 14), d(3, 14)}},
        {"sunday alone", {}, d(3, 15), std::pair{d(3, 15), d(3, 15)}},
        {"clipped to the begin date", {}, d(3, 2), std::pair{d(3, 2), d(3, 6)}},
        {"clipped to the end date", {}, d(4, 29), std::pair{d(4, 27), d(4, 30)}},
        {"wednesday after a block on monday and tuesday",
         {{d(3, 9), d(3, 10)}},
         d(3, 11),
         std::pair{d(3, 11), d(3, 13)}},
        {"tuesday inside that block", {{d(3, 9), d(3, 10)}}, d(3, 10), std::nullopt},
        {"a block later in the week",
         {{d(3, 12), d(3, 20)}},
         d(3, 10),
         std::pair{d(3, 9), d(3, 11)}},
        {"blocks on both sides, listed right first",
         {{d(3, 13), d(3, 13)}, {d(3, 5), d(3, 9)}},
         d(3, 11),
         std::pair{d(3, 10), d(3, 12)}},
        {"a block of last week does not count",
         {{d(3, 2), d(3, 6)}},
         d(3, 9),
         std::pair{d(3, 9), d(3, 13)}},
    };
    for (const auto& c : cases) {
        ProjectState state = menu_state();
        // The reminder's team must be the board's default team. Only then is the topics board
        // offered that team's reminders.
        state.default_team_tags = {"UI"};
        // The reminder's text carries spaces on both sides, which the made block must not keep.
        // stay is true, so making a block never uses the reminder up.
        state.team_reminders["UI"] = {{"  Weekly sync ", true}};
        for (const auto& [start, end] : c.row_blocks) {
            add_block(state, 1, start, end);
        }
        // Row 0 is covered over the whole range. A result that still gets a full week on row 1
        // shows that only the clicked row's blocks count.
        add_block(state, 0, d(3, 1), d(5, 1));  // another row: never in the way
        const ProjectState before = state;
        std::int64_t made = 0;
        const EditResult result =
            create_block_from_team_reminder(state, ReminderPlace{1, {}}, "UI", 0, c.day, {}, &made);
        if (!c.span) {
            EXPECT_EQ(result, EditResult::refused(REMINDER_DAY_TAKEN_REASON)) << c.name;
            EXPECT_EQ(state, before) << c.name;
            continue;
        }
        ASSERT_TRUE(result.changed()) << c.name << " " << result.reason;
        const Block& block = state.blocks.back();
        EXPECT_EQ(block.id, made) << c.name;
        EXPECT_EQ(std::pair(block.start, block.end), *c.span) << c.name;
        EXPECT_EQ(block.row, 1) << c.name;
        EXPECT_EQ(block.text, "Weekly sync") << c.name;
        EXPECT_EQ(block.team_tags, std::vector<std::string>{"UI"}) << c.name;
        // The default color mode is left as it is here, so the block does not take UI's #b64f4f.
        // The next test shows team mode giving that color.
        EXPECT_EQ(block.color, "#8a6f9f") << c.name;
        EXPECT_EQ(state.team_reminders.at("UI").size(), 1u) << c.name;  // it stays
    }
}

TEST(TeamReminders, UseUpRefusalsAndTeamColor) {
    ProjectState state = menu_state();
    // Gone is not a project team, so UI counts as the only default team. Two real teams, or none,
    // give no reminder team at all.
    state.default_team_tags = {"UI", "Gone"};
    state.default_block_color_mode = "team";
    // Neither reminder stays. Index 1 is blank, so it is never offered and cannot be used, yet it
    // still keeps UI in the map.
    state.team_reminders["UI"] = {{"once", false}, {" ", false}};
    ASSERT_EQ(get_topics_reminder_team(state), std::optional<std::string>("UI"));
    EXPECT_EQ(get_offered_team_reminders(state, "UI"),
              (std::vector<std::pair<int, std::string>>{{0, "once"}}));

    const ProjectState before = state;
    // Returns only the reason, for calls that are all expected to be refused and to leave state
    // equal to before.
    const auto refused = [&](ReminderPlace place, int index, QDate day) {
        return create_block_from_team_reminder(state, place, "UI", index, day, {}).reason;
    };
    // Row 2 is the group header, row 9 lies past the four rows, and May 11 is after the end date.
    // Index 1 is the blank reminder and index 5 does not exist, so both report the same not-found
    // reason.
    EXPECT_EQ(refused({2, {}}, 0, d(3, 11)), GROUP_ROW_REASON);
    EXPECT_EQ(refused({9, {}}, 0, d(3, 11)), OFF_GRID_REASON);
    EXPECT_EQ(refused({0, {}}, 0, d(5, 11)), OFF_GRID_REASON);
    EXPECT_EQ(refused({0, {}}, 1, d(3, 11)), REMINDER_NOT_FOUND_REASON);  // blank
    EXPECT_EQ(refused({0, {}}, 5, d(3, 11)), REMINDER_NOT_FOUND_REASON);
    // With UI hidden, the default team cannot receive a block, so the op is refused. Visibility is
    // restored before the state is compared.
    state.active.visible_team_tags = {"API"};
    EXPECT_EQ(refused({0, {}}, 0, d(3, 11)), HIDDEN_DEFAULT_TEAMS_REASON);
    state.active.visible_team_tags = state.team_tags;
    EXPECT_EQ(state, before);

    // Used once: the reminder goes; the blank one keeps the team in the map.
    ASSERT_TRUE(create_block_from_team_reminder(state, {0, {}}, "UI", 0, d(3, 11), {}).changed());
    EXPECT_EQ(state.blocks.back().color, "#b64f4f");  // the team's color in mode "team"
    EXPECT_EQ(state.team_reminders.at("UI").size(), 1u);
    EXPECT_TRUE(get_offered_team_reminders(state, "UI").empty());
    // The last one used: the team leaves the map.
    state.team_reminders["UI"] = {{"last", false}};
    ASSERT_TRUE(create_block_from_team_reminder(state, {1, {}}, "UI", 0, d(3, 11), {}).changed());
    EXPECT_EQ(state.team_reminders.count("UI"), 0u);

    state.default_team_tags = {"UI", "API"};
    EXPECT_FALSE(get_topics_reminder_team(state));
    state.default_team_tags = {};
    EXPECT_FALSE(get_topics_reminder_team(state));
}

// A dev's line on the People board: the line's own blocks, the dev's absences on any of the dev's
// lines and the linked files' ghost blocks on the line all stand in the way.
TEST(TeamReminders, PeopleLinesAvoidBlocksAbsencesAndGhosts) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> dev;  // of the obstacle
        std::int64_t line;
        bool not_available;
        bool ghost;
        std::string team;
        std::optional<std::pair<QDate, QDate>> span;  // clicked Wednesday 2026-03-11
    };
    const PeopleRowKey clicked{"UI", 0, 1};
    // An ordinary block stands in the way only on its own line. An absence of the same dev of the
    // same team stands in the way on every line of that dev. Another dev's absence does not, and
    // neither does team API's dev 0, who is a different person. Ghost slots count like blocks on
    // their own line only.
    const Case cases[] = {
        {"a block on the line", 0, 1, false, false, "UI", std::pair{d(3, 11), d(3, 13)}},
        {"a block on another line of the dev", 0, 0, false, false, "UI",
         std::pair{d(3, 9), d(3, 13)}},
        {"the dev's absence on another line", 0, 0, true, false, "UI",
         std::pair{d(3, 11), d(3, 13)}},
        {"another dev's absence", 1, 0, true, false, "UI", std::pair{d(3, 9), d(3, 13)}},
        {"an absence for another team", 0, 0, true, false, "API", std::pair{d(3, 9), d(3, 13)}},
        {"a ghost block on the line", 0, 1, false, true, "UI", std::pair{d(3, 11), d(3, 13)}},
        {"a ghost block on another line", 0, 2, false, true, "UI", std::pair{d(3, 9), d(3, 13)}},
    };
    for (const auto& c : cases) {
        ProjectState state = menu_state();
        state.board_mode = BoardMode::People;
        state.devs_list["UI"] = {dev("Ada", "L"), dev("Bo", "K")};
        state.devs_list["API"] = {dev("Cy", "M")};
        state.team_reminders["UI"] = {{"review", true}};
        std::vector<PeopleGhostSlot> ghosts;
        // Ghosts never enter the state. They are passed beside it as the linked files' slots, so
        // the caller supplies them for each call.
        if (c.ghost) {
            ghosts.push_back({PeopleRowKey{c.team, c.dev, c.line}, d(3, 9), d(3, 10)});
        } else {
            // The obstacle sits on topic row 0. Its topic row plays no part here, since only its
            // People assignment decides where it stands.
            Block& block = add_block(state, 0, d(3, 9), d(3, 10), {c.team});
            block.not_available = c.not_available;
            block.people_assignments[c.team] = PeopleAssignment{c.team, c.dev, c.line};
        }
        // Row -1 with a People line means the place is a line on the People board rather than a
        // topic row.
        const EditResult result = create_block_from_team_reminder(state, ReminderPlace{-1, clicked},
                                                                  "UI", 0, d(3, 11), ghosts);
        ASSERT_TRUE(result.changed()) << c.name << " " << result.reason;
        const Block& made = state.blocks.back();
        EXPECT_EQ(std::pair(made.start, made.end), *c.span) << c.name;
        // Whatever the span, the made block lands on the line that was clicked.
        EXPECT_EQ(made.people_assignments.at("UI"), (PeopleAssignment{"UI", 0, 1})) << c.name;
    }
}

TEST(TeamReminders, PeopleBlocksTakeABlankTopicRowWithRoom) {
    ProjectState state = menu_state();
    state.board_mode = BoardMode::People;
    // A topic of a single space counts as blank. The API block on 3-9 still takes row 4 for that
    // week, so the reminder passes it by.
    state.rows.push_back(topic_row(" "));  // row 4: blank, but taken that week
    state.rows.push_back(topic_row(""));   // row 5: blank and free
    add_block(state, 4, d(3, 9), d(3, 9), {"API"});
    state.team_reminders["UI"] = {{"review", true}};
    const PeopleRowKey unassigned{"UI", std::nullopt, 0};
    // Rows 0–3 carry topics or are a group header, so the first blank row with room in the week of
    // 3-11 is row 5.
    ASSERT_TRUE(
        create_block_from_team_reminder(state, {-1, unassigned}, "UI", 0, d(3, 11), {}).changed());
    EXPECT_EQ(state.blocks.back().row, 5);
    // The next one finds no blank row with room: a new row at the end.
    const PeopleRowKey second_line{"UI", std::nullopt, 1};
    // Row 4 still has the 3-9 block and row 5 now has the block just made, both in the week of
    // 3-12. So a seventh row, index 6, is appended for the new block.
    ASSERT_TRUE(
        create_block_from_team_reminder(state, {-1, second_line}, "UI", 0, d(3, 12), {}).changed());
    EXPECT_EQ(state.blocks.back().row, 6);
    EXPECT_EQ(state.rows.size(), 7u);
    // A line of another team is not the reminder's.
    EXPECT_EQ(create_block_from_team_reminder(state, {-1, PeopleRowKey{"API", {}, 0}}, "UI", 0,
                                              d(3, 11), {}),
              EditResult::refused(REMINDER_TEAM_MISMATCH_REASON));
}

// ---- the menu's entries ----

std::vector<BlockMenuEntryId> ids_of(const std::vector<BlockMenuEntry>& entries) {
    // Reduces a menu to its entry ids in order, so each case compares the menu's layout and not
    // the entries' states.
    std::vector<BlockMenuEntryId> out;
    for (const auto& e : entries) {
        out.push_back(e.id);
    }
    return out;
}

TEST(BlockMenuEntries, PerEditionBoardAndSelection) {
    using E = BlockMenuEntryId;
    ProjectState base = menu_state();
    base.devs_list["UI"] = {dev("Ada", "L")};
    add_block(base, 0, d(3, 2), d(3, 3), {"UI"});  // 1: plain
    add_block(base, 1, d(3, 2), d(3, 3), {});      // 2: no team, a link
    base.blocks[1].link = "https://a.b";
    add_block(base, 0, d(3, 5), d(3, 6), {"UI", "API"});  // 3: two teams (a clone)
    add_block(base, 1, d(3, 9), d(3, 9), {"UI"});         // 4: depends on 1
    base.blocks[3].depends_on = {depends_on(1, DependenceType::Strict)};
    add_block(base, 3, d(3, 9), d(3, 9), {"UI"});  // 5: absent, on a dev
    base.blocks[4].not_available = true;
    base.blocks[4].people_assignments["UI"] = PeopleAssignment{"UI", 0, 0};
    add_block(base, 3, d(3, 20), d(3, 20), {"UI"});  // 6: on a dev
    base.blocks[5].people_assignments["UI"] = PeopleAssignment{"UI", 0, 0};

    struct Case {
        const char* name;
        bool editor;
        BoardMode board;
        std::vector<std::int64_t> selection;
        std::vector<E> expected;
    };
    // Every menu, for reader and editor alike, ends with the three line-visibility entries.
    const std::vector<E> lines = {E::IsolateLines, E::HideLines, E::ShowAll};
    const auto with_lines = [&](std::vector<E> head) {
        head.insert(head.end(), lines.begin(), lines.end());
        return head;
    };
    // Differences between the cases: a reader gets only the find entry, and only for a single
    // block. A missing id does not count toward the selection. AssignTo needs a team. A block with
    // a link gets SetLink where others get AddLink. A clone brings Unclone. A child gets
    // DependenceType instead of SetDependence. A parent gets BreakDependence. The absence entries
    // appear only on People, and SetNotAvailable only when every selected block is on a dev.
    const Case cases[] = {
        {"reader, one block",
         false,
         BoardMode::Topics,
         {1},
         with_lines({E::FindInPeople, E::Separator})},
        {"reader on People",
         false,
         BoardMode::People,
         {1},
         with_lines({E::FindInTopics, E::Separator})},
        {"reader, two blocks", false, BoardMode::Topics, {1, 2}, lines},
        {"reader, a vanished block counts for nothing",
         false,
         BoardMode::Topics,
         {1, 99},
         with_lines({E::FindInPeople, E::Separator})},
        {"editor, plain block",
         true,
         BoardMode::Topics,
         {1},
         with_lines({E::TeamTag, E::AssignTo, E::Separator, E::SetColor, E::FindInPeople,
                     E::Separator, E::SetDependence, E::BreakDependence, E::AddLink,
                     E::Separator})},
        {"editor, no team, a link",
         true,
         BoardMode::Topics,
         {2},
         with_lines({E::TeamTag, E::Separator, E::SetColor, E::FindInPeople, E::Separator,
                     E::SetDependence, E::SetLink, E::Separator})},
        {"editor, two blocks, one a clone",
         true,
         BoardMode::Topics,
         {2, 3},
         with_lines({E::TeamTag, E::AssignTo, E::Separator, E::SetColor, E::Separator,
                     E::SetDependence, E::SetLink, E::Unclone, E::Separator})},
        {"editor, a child",
         true,
         BoardMode::Topics,
         {4},
         with_lines({E::TeamTag, E::AssignTo, E::Separator, E::SetColor, E::FindInPeople,
                     E::Separator, E::DependenceType, E::BreakDependence, E::AddLink,
                     E::Separator})},
        {"editor, an absence",
         true,
         BoardMode::People,
         {5},
         with_lines({E::TeamTag, E::AssignTo, E::Separator, E::SetColor, E::AdjustAvailability,
                     E::FindInTopics, E::Separator, E::SetDependence, E::AddLink, E::Separator})},
        {"editor, People, on a dev",
         true,
         BoardMode::People,
         {6},
         with_lines({E::TeamTag, E::AssignTo, E::Separator, E::SetColor, E::SetNotAvailable,
                     E::FindInTopics, E::Separator, E::SetDependence, E::AddLink, E::Separator})},
        {"editor, Topics, on a dev: no absence entry",
         true,
         BoardMode::Topics,
         {6},
         with_lines({E::TeamTag, E::AssignTo, E::Separator, E::SetColor, E::FindInPeople,
                     E::Separator, E::SetDependence, E::AddLink, E::Separator})},
        {"editor, People, one block not on a dev",
         true,
         BoardMode::People,
         {1, 6},
         with_lines({E::TeamTag, E::AssignTo, E::Separator, E::SetColor, E::Separator,
                     E::SetDependence, E::BreakDependence, E::AddLink, E::Separator})},
    };
    for (const auto& c : cases) {
        // Each case starts from a copy of base, with the board mode and the inputs set for that
        // case.
        ProjectState state = base;
        state.board_mode = c.board;
        BlockMenuInputs inputs;
        inputs.editor_enabled = c.editor;
        inputs.selected_ids = c.selection;
        EXPECT_EQ(ids_of(get_block_menu_entries(state, inputs)), c.expected) << c.name;
    }
}

TEST(BlockMenuEntries, StatesOfTheEntries) {
    using E = BlockMenuEntryId;
    ProjectState state = menu_state();
    add_block(state, 0, d(3, 2), d(3, 3), {"UI"});
    add_block(state, 1, d(3, 9), d(3, 9), {"UI"});
    add_block(state, 1, d(3, 12), d(3, 12), {"UI"});
    add_block(state, 3, d(3, 20), d(3, 20), {"UI"}).not_available = true;
    // Blocks 2 and 3 both depend on block 1 with the same type, so the selection {2, 3} has one
    // common type.
    state.blocks[1].depends_on = {depends_on(1, DependenceType::PushBack)};
    state.blocks[2].depends_on = {depends_on(1, DependenceType::PushBack)};

    // A missing entry fails the check but returns a default entry, so the remaining expectations
    // still run and report.
    const auto find = [](const std::vector<BlockMenuEntry>& entries, E id) {
        const auto it = std::find_if(entries.begin(), entries.end(),
                                     [&](const BlockMenuEntry& e) { return e.id == id; });
        EXPECT_NE(it, entries.end());
        return it == entries.end() ? BlockMenuEntry{} : *it;
    };
    BlockMenuInputs inputs;
    inputs.selected_ids = {2, 3};
    inputs.line_target_count = 0;
    auto entries = get_block_menu_entries(state, inputs);
    // The common type is checked, in the types' order.
    const BlockMenuEntry types = find(entries, E::DependenceType);
    // The five choices are listed in the enum's order. Only the fifth, value 4, is checked, which
    // is where PushBack falls since it is the type both blocks share.
    ASSERT_EQ(types.children.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(types.children[i].type, static_cast<DependenceType>(i));
        EXPECT_EQ(types.children[i].checked, i == 4u);
    }
    // With no line target the isolate entry still counts 1. ShowAll stays disabled until manual
    // line visibility is on.
    EXPECT_EQ(find(entries, E::IsolateLines).count, 1);  // at least one
    EXPECT_FALSE(find(entries, E::ShowAll).enabled);
    EXPECT_TRUE(find(entries, E::SetColor).enabled);

    // Different types: nothing checked.
    state.blocks[2].depends_on[0].type = DependenceType::Strict;
    entries = get_block_menu_entries(state, inputs);
    for (const auto& choice : find(entries, E::DependenceType).children) {
        EXPECT_FALSE(choice.checked);
    }

    // Block 4 is an absence, so SetColor is disabled and the availability submenu offers its three
    // actions. HideLines reports the line target count as given, and ShowAll is enabled now that
    // manual_line_visibility is set.
    inputs.selected_ids = {1, 4};
    inputs.line_target_count = 3;
    inputs.manual_line_visibility = true;
    entries = get_block_menu_entries(state, inputs);
    EXPECT_FALSE(find(entries, E::SetColor).enabled);  // an absence is selected
    EXPECT_EQ(ids_of(find(entries, E::AdjustAvailability).children),
              (std::vector<E>{E::ExtendToBegin, E::ExtendToEnd, E::SetAvailable}));
    EXPECT_EQ(find(entries, E::HideLines).count, 3);
    EXPECT_TRUE(find(entries, E::ShowAll).enabled);
}

// Blocks 1 and 3 are on row 3, and block 2 is on row 0. The arguments are the selected block ids,
// the selected topic rows and the clicked row.
TEST(BlockMenuEntries, TopicsLineTargets) {
    ProjectState state = menu_state();
    add_block(state, 3, d(3, 2), d(3, 3));
    add_block(state, 0, d(3, 2), d(3, 3));
    add_block(state, 3, d(3, 5), d(3, 6));
    // The clicked row is among the selected topic rows: they are the targets.
    EXPECT_EQ(get_block_menu_topic_line_targets(state, {1, 2}, {1, 3}, 3),
              (std::vector<int>{1, 3}));
    // Otherwise the rows of the selected blocks, each once.
    EXPECT_EQ(get_block_menu_topic_line_targets(state, {1, 2, 3}, {1}, 3),
              (std::vector<int>{0, 3}));
}

// ---- ops ----

class BlockMenuOps : public ::testing::Test {
protected:
    // Opens a fresh session over this project: editor decides whether edits may apply, and board
    // sets board_mode after the JSON is parsed. next_block_id is 3, so the first block made gets
    // id 3. Block 2 carries two teams, and UI has one reminder that stays and one that does not.
    void open(bool editor, const char* board = "Topics") {
        session_ = std::make_unique<EditSession>(editor, QDate(2026, 3, 2));
        Json data = j(R"({
            "begin_date": "2026-03-02", "end_date": "2026-04-30",
            "rows": [{"topic": "a"}, {"topic": "b"}, {"topic": ""}],
            "row_count": 3, "next_block_id": 3,
            "team_tags": ["API", "UI"],
            "team_colors": {"API": "#4f7fa8", "UI": "#b64f4f"},
            "default_team_tags": ["UI"],
            "devs_list": {"UI": [{"last_name": "Ada", "first_name": "L"}]},
            "team_reminders": {"UI": [{"text": "sync", "stay": true},
                                      {"text": "once", "stay": false}]},
            "blocks": [
                {"id": 1, "row": 0, "start": "2026-03-09", "end": "2026-03-10",
                 "team_tags": ["UI"]},
                {"id": 2, "row": 1, "start": "2026-03-09", "end": "2026-03-10",
                 "team_tags": ["API", "UI"]}
            ]})");
        data["board_mode"] = board;
        session_->open_data(data);
    }
    // Parses the op text and runs it through run_edit_op, the same path as the command line's edit
    // ops.
    OpReport run(const char* op) { return run_edit_op(*session_, j(op)); }
    // at() fails loudly on a missing index rather than reading past the blocks.
    const Block& block(std::size_t i) const { return session_->state().blocks.at(i); }

    std::unique_ptr<EditSession> session_;
};

// Each applied op must add exactly one undo step. A refused or unchanged op adds none and leaves
// the serialized state as it was.
TEST_F(BlockMenuOps, EachOpIsOneUndoStep) {
    open(true);
    struct Step {
        const char* op;
        EditStatus status;
    };
    // Toggling API adds it to block 1, because only block 2 had it. Block 2's two teams give the
    // team color #f2f2f2. Id 99 matches no block, so that set_link is unchanged. Reminder 1,
    // "once", is used up by the first block_from_reminder, so the second is refused.
    const Step steps[] = {
        {R"({"op": "toggle_team_tag", "ids": [1, 2], "tag": "API"})", EditStatus::Applied},
        {R"({"op": "set_team_tags", "ids": [1], "tags": ["UI", "API"]})", EditStatus::Applied},
        {R"({"op": "set_color", "ids": [1, 2], "color": "same_as_team"})", EditStatus::Applied},
        {R"({"op": "set_color", "ids": [1], "color": "#3f6f98"})", EditStatus::Applied},
        {R"({"op": "set_color", "ids": [1], "color": "teal"})", EditStatus::Refused},
        {R"({"op": "set_link", "ids": [1, 2], "link": "Example.com/x"})", EditStatus::Applied},
        {R"({"op": "set_link", "ids": [1], "link": "C:\\x.exe"})", EditStatus::Refused},
        {R"({"op": "set_link", "ids": [99], "link": "a.b"})", EditStatus::Unchanged},
        {R"({"op": "block_from_reminder", "row": 0, "date": "2026-03-11", "reminder": 1})",
         EditStatus::Applied},
        {R"({"op": "block_from_reminder", "row": 0, "date": "2026-03-12", "reminder": 1})",
         EditStatus::Refused},  // used up (and the day is taken now)
    };
    for (const auto& step : steps) {
        const Json before = serialize_state(session_->state());
        // The undo depth is recorded before each op, so every op's own effect on the stack is
        // checked.
        const std::size_t undo = session_->lifecycle().undo_stack().size();
        const OpReport report = run(step.op);
        EXPECT_EQ(report.result.status, step.status) << step.op << " " << report.result.reason;
        const bool applied = report.result.status == EditStatus::Applied;
        EXPECT_EQ(session_->lifecycle().undo_stack().size(), undo + (applied ? 1 : 0)) << step.op;
        if (!applied) {
            EXPECT_EQ(serialize_state(session_->state()), before) << step.op;
        }
    }
    EXPECT_EQ(block(0).team_tags, (std::vector<std::string>{"UI", "API"}));
    EXPECT_EQ(block(0).color, "#3f6f98");
    EXPECT_EQ(block(1).color, "#f2f2f2");
    EXPECT_EQ(block(1).link, "https://Example.com/x");
    // The block made from "once" starts 3-11, because block 1 holds row 0 on 3-9..3-10, and ends
    // on Friday 3-13.
    EXPECT_EQ(block(2).text, "once");
    EXPECT_EQ(std::pair(block(2).start, block(2).end),
              std::pair(QDate(2026, 3, 11), QDate(2026, 3, 13)));
    // Undo gives the reminder back.
    ASSERT_TRUE(session_->lifecycle().undo_last_action());
    EXPECT_EQ(session_->state().team_reminders.at("UI").size(), 2u);
}

TEST_F(BlockMenuOps, TheReaderRefusesThem) {
    // Opened with editing off, every menu op is refused with the reader reason before it is
    // applied.
    open(false);
    for (const char* op : {R"({"op": "set_color", "ids": [1], "color": "#3f6f98"})",
                           R"({"op": "set_link", "ids": [1], "link": "a.b"})",
                           R"({"op": "block_from_reminder", "row": 0, "date": "2026-03-11",
                               "reminder": 0})"}) {
        EXPECT_EQ(run(op).result.reason, ProjectLifecycle::READER_REFUSAL_REASON) << op;
    }
}

// On the People board the op's row is a shown People line (as `lanes` lists them), and the
// reminder is that line's team's. The fixture's lines, in display order: API unassigned 0, UI Ada
// 0, UI Bo 0, UI unassigned 0.
TEST(BlockMenuPeopleOps, ARemindersRowIsAShownPeopleLine) {
    // Block 1 has no People assignment and sits on UI's unassigned line over 3-9..3-10. Block 2 is
    // an absence of Bo, UI dev 1, over 3-12..3-13. Block 3 is API's.
    const char* project = R"({
        "begin_date": "2026-03-02", "end_date": "2026-04-30", "board_mode": "People",
        "rows": [{"topic": "a"}, {"topic": ""}], "row_count": 2, "next_block_id": 4,
        "team_tags": ["API", "UI"],
        "team_colors": {"API": "#4f7fa8", "UI": "#b64f4f"},
        "devs_list": {"UI": [{"last_name": "Ada", "first_name": "L"},
                             {"last_name": "Bo", "first_name": "K"}]},
        "team_reminders": {"UI": [{"text": " sync ", "stay": true}]},
        "blocks": [
            {"id": 1, "row": 0, "start": "2026-03-09", "end": "2026-03-10", "team_tags": ["UI"]},
            {"id": 2, "row": 0, "start": "2026-03-12", "end": "2026-03-13",
             "team_tags": ["UI"], "not_available": true,
             "people_assignments": {"UI": {"team_tag": "UI", "dev_index": 1, "line_index": 0}}},
            {"id": 3, "row": 0, "start": "2026-03-09", "end": "2026-03-09", "team_tags": ["API"]}
        ]})";
    struct Case {
        const char* name;
        int row;
        const char* date;
        std::optional<PeopleAssignment> made;  // none: refused
        QDate start;
        QDate end;
        std::string reason;
    };
    // Row 1 is Ada's free line, which gets the full week. Row 3 starts on 3-11 after block 1. On
    // Bo's line, clicking 3-10 stops the span before his absence on 3-12, and clicking 3-12 lands
    // in it. Row 0 is API's line, and API has no reminder. Rows 4 and -1 are no shown line. May 4
    // is past the end date.
    const Case cases[] = {
        {"a free dev line gives the whole week", 1, "2026-03-11", PeopleAssignment{"UI", 0, 0},
         d(3, 9), d(3, 13), ""},
        {"an unassigned line keeps clear of its unassigned block", 3, "2026-03-11",
         PeopleAssignment{"UI", std::nullopt, 0}, d(3, 11), d(3, 13), ""},
        {"an absent dev's days are left out", 2, "2026-03-10", PeopleAssignment{"UI", 1, 0},
         d(3, 9), d(3, 11), ""},
        {"a day the dev is absent makes nothing",
         2,
         "2026-03-12",
         std::nullopt,
         {},
         {},
         REMINDER_DAY_TAKEN_REASON},
        {"a line whose team has no reminder",
         0,
         "2026-03-11",
         std::nullopt,
         {},
         {},
         REMINDER_NOT_FOUND_REASON},
        {"a line beyond the shown lines",
         4,
         "2026-03-11",
         std::nullopt,
         {},
         {},
         NO_PEOPLE_LINE_REASON},
        {"a negative line", -1, "2026-03-11", std::nullopt, {}, {}, NO_PEOPLE_LINE_REASON},
        {"a day outside the range", 1, "2026-05-04", std::nullopt, {}, {}, OFF_GRID_REASON},
    };
    for (const auto& c : cases) {
        EditSession session(true, QDate(2026, 3, 2));
        session.open_data(j(project));
        const Json before = serialize_state(session.state());
        const std::size_t undo = session.lifecycle().undo_stack().size();
        // Only row and date vary per case; every case uses reminder 0, UI's " sync ".
        Json op = j(R"({"op": "block_from_reminder", "reminder": 0})");
        op["row"] = c.row;
        op["date"] = c.date;
        const OpReport report = run_edit_op(session, op);
        const auto& blocks = session.state().blocks;
        // A refused op must leave both the serialized project and the undo depth as they were.
        if (!c.made) {
            EXPECT_EQ(report.result, EditResult::refused(c.reason)) << c.name;
            EXPECT_EQ(serialize_state(session.state()), before) << c.name;
            EXPECT_EQ(session.lifecycle().undo_stack().size(), undo) << c.name;
            continue;
        }
        ASSERT_EQ(report.result.status, EditStatus::Applied)
            << c.name << " " << report.result.reason;
        // Three blocks plus the made one.
        ASSERT_EQ(blocks.size(), 4u) << c.name;
        const Block& made = blocks.back();
        EXPECT_EQ(std::pair(made.start, made.end), std::pair(c.start, c.end)) << c.name;
        // The reminder's spaces are trimmed from the made block's text.
        EXPECT_EQ(made.text, "sync") << c.name;
        EXPECT_EQ(made.team_tags, std::vector<std::string>{"UI"}) << c.name;
        EXPECT_EQ(made.people_assignments.at("UI"), *c.made) << c.name;
        // Its topic row is a blank one with room, never the topic of the work beside it.
        EXPECT_EQ(made.row, 1) << c.name;
        EXPECT_EQ(session.lifecycle().undo_stack().size(), undo + 1) << c.name;
        // A reminder that stays is offered again.
        EXPECT_EQ(session.state().team_reminders.at("UI").size(), 1u) << c.name;
    }
}

// validate_edit_ops checks a whole op list before anything runs. It returns a message for the
// first bad argument, and each case checks only that the message names the argument and the kind
// of value expected.
TEST(BlockMenuOpsArguments, BadArgumentsAreNamed) {
    const std::pair<const char*, const char*> cases[] = {
        {R"([{"op": "set_color", "ids": [1]}])", "missing argument \"color\""},
        {R"([{"op": "set_color", "ids": [1], "color": 3}])", "\"color\" must be a text"},
        {R"([{"op": "set_team_tags", "ids": [1], "tags": "UI"}])", "\"tags\" must be a list"},
        {R"([{"op": "toggle_team_tag", "ids": 1, "tag": "UI"}])", "\"ids\" must be a list"},
        {R"([{"op": "block_from_reminder", "row": 0, "date": "soon", "reminder": 0}])",
         "\"date\" must be a date"},
        {R"([{"op": "block_from_reminder", "row": 0, "date": "2026-03-02", "reminder": 0.5}])",
         "\"reminder\" must be an integer"},
    };
    for (const auto& [ops, message] : cases) {
        const auto problem = validate_edit_ops(j(ops));
        // A present result means the list was rejected; the text of the message is checked
        // separately.
        ASSERT_TRUE(problem) << ops;
        EXPECT_NE(problem->find(message), std::string::npos) << *problem;
    }
}

}  // namespace
}  // namespace vantrelle
