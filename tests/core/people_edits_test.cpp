// The People board's edits: free lines, topic rows, the create/move/resize gestures and their
// drop, assigning, absences and clones, and their ops for `vantrelle-cli edit`.
#include "core/edit/people_edits.h"
#include "core/edit/edit_ops.h"
#include "core/edit/edit_session.h"
#include "core/model/state_json.h"
#include "core/people/people_lines.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "block_fixtures.h"
#include "test_support.h"

using namespace vantrelle;
using vantrelle::test::find_block;
using vantrelle::test::j;
using vantrelle::test::people_block;

namespace {

// Teams A (devs Ann, Bob) and B (dev Cid). Rows: 0 "Login", 1 blank, 2 "Search", 3 the group "G"
// heading row 4 "Inside", 5 blank. Days from Monday 2026-03-02.
Json project(const Json& blocks) {
    // The timeline runs by days from 2026-03-02 to 2026-04-30. Row 3 is a group heading, and row 4
    // belongs to that group through group_id 1. Devs carry no line_count here, so their line
    // counts start from whatever restore_state fills in.
    Json data = j(R"({"begin_date": "2026-03-02", "end_date": "2026-04-30", "display_mode": "days",
        "row_count": 6,
        "rows": [
        {"topic": "Login", "type": "normal"},
        {"topic": "", "type": "normal"},
        {"topic": "Search", "type": "normal"},
        {"topic": "G", "type": "group", "group_id": 1},
        {"topic": "Inside", "type": "normal", "group_id": 1},
        {"topic": "", "type": "normal"}],
        "team_tags": ["A", "B"],
        "devs_list": {"A": [{"last_name": "Ann"}, {"last_name": "Bob"}],
                      "B": [{"last_name": "Cid"}]}})");
    // Each test supplies its own blocks, and everything else in the project stays the same across
    // tests.
    data["blocks"] = blocks;
    return data;
}

ProjectState load(const Json& blocks) {
    // Restores onto a default ProjectState, so nothing from an earlier case carries over into the
    // next one.
    return restore_state(ProjectState{}, project(blocks));
}

// "dev:line" of a block for a team ("-" for unassigned), "none" without assignment.
std::string line_of(const ProjectState& state, std::int64_t id, const std::string& team = "A") {
    // "gone" tells a deleted block apart from a block that merely has no assignment for the team,
    // which gives "none".
    const Block* b = find_block(state, id);
    if (b == nullptr) {
        return "gone";
    }
    const auto assignment = get_block_people_assignment(*b, team);
    if (!assignment) {
        return "none";
    }
    return (assignment->dev_index ? std::to_string(*assignment->dev_index) : std::string("-")) +
           ":" + std::to_string(assignment->line_index);
}

std::string dates_of(const ProjectState& state, std::int64_t id) {
    const Block* b = find_block(state, id);
    // Formats the dates as "start..end" in ISO form, for example "2026-03-03..2026-03-06", or
    // "gone" when the block does not exist.
    return b == nullptr ? "gone"
                        : b->start.toString(Qt::ISODate).toStdString() + ".." +
                              b->end.toString(Qt::ISODate).toStdString();
}

int unit_of(const Timeline& timeline, const char* iso) {
    // The unit index is dereferenced without a check, so callers pass only dates inside the
    // project's timeline.
    return *timeline.get_unit_index_of_date(
        QDate::fromString(QString::fromLatin1(iso), Qt::ISODate));
}

}  // namespace

// ---- free lines ----

TEST(PeopleFreeLines, TheSearchLooksAtEveryShownLineAndNeverAnswersATakenOne) {
    struct Case {
        const char* name;
        Json others;  // blocks 2.. around block 1 (03-03..03-04)
        std::optional<std::int64_t> dev;
        std::int64_t line;
        int line_count_after;
    };
    const Case cases[] = {
        {"lines 0 and 1 taken although line_count says 1: the next line is 2",
         Json::array({people_block(2, 0, "2026-03-02", "2026-03-03", 0, 0),
                      people_block(3, 2, "2026-03-04", "2026-03-05", 0, 1)}),
         0, 2, 3},
        {"a gap at line 1 is found before adding one",
         Json::array({people_block(2, 0, "2026-03-02", "2026-03-03", 0, 0),
                      people_block(3, 2, "2026-03-04", "2026-03-05", 0, 2)}),
         0, 1, 1},
        {"a block on other days leaves its line free",
         Json::array({people_block(2, 0, "2026-03-02", "2026-03-03", 0, 0),
                      people_block(3, 2, "2026-03-10", "2026-03-11", 0, 1)}),
         0, 1, 1},
        {"an absence takes no line of its dev", Json::array({[] {
             Json b = people_block(2, 0, "2026-03-02", "2026-03-09", 0, 0);
             b["not_available"] = true;
             return b;
         }()}),
         0, 0, 1},
        {"a dev index outside the list stands on the unassigned lines, where it is drawn",
         Json::array({people_block(2, 0, "2026-03-02", "2026-03-03", 7, 0)}), std::nullopt, 1, 1},
        {"another team's block takes no line of this team",
         Json::array({people_block(2, 0, "2026-03-02", "2026-03-03", std::nullopt, 0, "B")}),
         std::nullopt, 0, 1},
        {"a hostile line index far away costs nothing and is not the answer",
         Json::array({people_block(2, 0, "2026-03-02", "2026-03-03", std::nullopt, 0),
                      people_block(3, 2, "2026-03-02", "2026-03-03", std::nullopt, 4000000000000)}),
         std::nullopt, 1, 1},
    };
    for (const auto& c : cases) {
        Json blocks = c.others;
        // Inserted at the front, so block 1 becomes state.blocks[0].
        blocks.insert(blocks.begin(),
                      people_block(1, 5, "2026-03-03", "2026-03-04", std::nullopt, 0));
        ProjectState state = load(blocks);
        EXPECT_EQ(find_first_free_people_assignment_line(state, 0, "A", c.dev), c.line) << c.name;
        // Ann is dev 0 of team A. Only the searches for her can raise this count, so the
        // unassigned cases leave it at 1.
        EXPECT_EQ(state.devs_list.at("A")[0].line_count, c.line_count_after) << c.name;
    }
}

TEST(PeopleFreeLines, LineCapacityGrowsToTheLinesInUseAndNeverShrinks) {
    ProjectState state = load(Json::array({people_block(1, 0, "2026-03-02", "2026-03-03", 1, 3),
                                           people_block(2, 2, "2026-03-02", "2026-03-03", 1, 0)}));
    EXPECT_EQ(people_dev_lines_in_use(state, "A", 1), 4);
    EXPECT_TRUE(ensure_people_dev_line_capacity(state, "A", 1));
    EXPECT_EQ(state.devs_list.at("A")[1].line_count, 4);
    state.devs_list.at("A")[1].line_count = 9;
    // The capacity call only ever raises line_count. It returns false and leaves an already larger
    // count of 9 untouched.
    EXPECT_FALSE(ensure_people_dev_line_capacity(state, "A", 1));
    EXPECT_EQ(state.devs_list.at("A")[1].line_count, 9);
    // Team A has only devs 0 and 1, so dev 5 gets false and nothing changes.
    EXPECT_FALSE(ensure_people_dev_line_capacity(state, "A", 5)) << "no such dev";
}

// ---- topic rows ----

TEST(PeopleTopicRows, ARowIsFoundOrMadeForATopicAndDates) {
    // Each case asks for a row for a two-day block (start and start+1) with the given topic,
    // preferred row and place_after flag. It checks the returned row and every row's topic
    // afterwards. " login " finds "Login", so topics are matched trimmed and without regard to
    // case. In the first case, 03-10 is after block 1's 03-06, so row 0 still has room. On 03-03,
    // row 0 is full and blank row 1 holds block 2, so blank row 5 takes "Login".
    struct Case {
        const char* name;
        const char* topic;
        const char* start;
        std::optional<int> preferred;
        bool place_after;
        int row;
        std::vector<std::string> topics_after;
    };
    // Block 1 stands on "Login" (row 0) and block 2 on the blank row 1, both 03-02..03-06.
    const std::vector<std::string> unchanged = {"Login", "", "Search", "G", "Inside", ""};
    const Case cases[] = {
        {"the topic's row has room on other days", " login ", "2026-03-10", std::nullopt, false, 0,
         unchanged},
        {"the topic's row is full: the first blank row with room takes the topic",
         "Login",
         "2026-03-03",
         std::nullopt,
         false,
         5,
         {"Login", "", "Search", "G", "Inside", "Login"}},
        {"a blank topic takes the first blank row with room", "", "2026-03-10", std::nullopt, false,
         1, unchanged},
        {"every row is full: a new row",
         "Login",
         "2026-03-03",
         std::nullopt,
         false,
         6,
         {"Login", "", "Search", "G", "Inside", "Login", "Login"}},
        {"placed after the full rows of the topic: the preferred blank row moves there",
         "Login",
         "2026-03-03",
         5,
         true,
         1,
         {"Login", "Login", "", "Search", "G", "Inside"}},
        // ... nor does the blank row 1, which holds block 2: naming it would name block 2 too.
        {"group rows never take a topic, nor blank rows that hold other blocks",
         "G",
         "2026-03-10",
         std::nullopt,
         false,
         5,
         {"Login", "", "Search", "G", "Inside", "G"}},
    };
    for (const auto& c : cases) {
        ProjectState state =
            load(Json::array({people_block(1, 0, "2026-03-02", "2026-03-06", 0, 0),
                              people_block(2, 1, "2026-03-02", "2026-03-06", 1, 0)}));
        // The "every row" case is picked out by its name. It copies block 1 as block 3 onto row 5
        // and names row 5 "Login", so both Login rows are busy on 03-03, and the only other blank
        // row, row 1, holds block 2.
        if (std::string(c.name).rfind("every row", 0) == 0) {
            state.blocks.push_back(state.blocks[0]);
            state.blocks.back().id = 3;
            state.blocks.back().row = 5;
            state.rows[5].topic = "Login";
        }
        const QDate start = QDate::fromString(QString::fromLatin1(c.start), Qt::ISODate);
        // The end is one day after the start, and no block is excluded (std::nullopt).
        const int row = get_or_create_topic_row_for_people_block(
            state, c.topic, start, start.addDays(1), std::nullopt, c.preferred, c.place_after);
        EXPECT_EQ(row, c.row) << c.name;
        std::vector<std::string> topics;
        for (const auto& r : state.rows) {
            topics.push_back(r.topic);
        }
        EXPECT_EQ(topics, c.topics_after) << c.name;
        // After every case, including a row being moved or added, check_row_groups_whole must find
        // nothing wrong.
        EXPECT_FALSE(check_row_groups_whole(state)) << c.name;
    }
}

// Block 1 stands on row 5 in every case, and block_row_after shows it following its row through
// the shifts. When "Inside" (row 4) moves after row 0, the group "G" loses its last child and its
// heading row goes. That leaves five rows, and block 1's row becomes index 4. Moving row 1 after
// row 4 first shifts rows 2 to 4 up by one, so it lands at index 4 and row 5 keeps its index.
TEST(PeopleTopicRows, MovingARowDirectlyAfterAnotherCarriesBlocksAndGroups) {
    struct Case {
        const char* name;
        int source;
        int anchor;
        std::optional<int> result;
        std::vector<std::string> topics_after;
        int block_row_after;  // block 1 stands on row 5 before
    };
    const Case cases[] = {
        {"down after row 0", 5, 0, 1, {"Login", "", "", "Search", "G", "Inside"}, 1},
        {"already following", 5, 4, 5, {"Login", "", "Search", "G", "Inside", ""}, 5},
        {"into a group, after its child", 1, 4, 4, {"Login", "Search", "G", "Inside", "", ""}, 5},
        {"the last child leaves: its group goes",
         4,
         0,
         1,
         {"Login", "Inside", "", "Search", ""},
         4},
        {"the same row", 2, 2, std::nullopt, {"Login", "", "Search", "G", "Inside", ""}, 5},
        {"no such anchor", 2, 9, std::nullopt, {"Login", "", "Search", "G", "Inside", ""}, 5},
        {"a group row is not moved alone",
         3,
         0,
         std::nullopt,
         {"Login", "", "Search", "G", "Inside", ""},
         5},
    };
    for (const auto& c : cases) {
        ProjectState state =
            load(Json::array({people_block(1, 5, "2026-03-02", "2026-03-06", 0, 0)}));
        // A std::nullopt result means nothing moved: the rows, their topics and the block's row
        // all stay as they were.
        EXPECT_EQ(move_roadmap_row_directly_after(state, c.source, c.anchor), c.result) << c.name;
        std::vector<std::string> topics;
        for (const auto& r : state.rows) {
            topics.push_back(r.topic);
        }
        EXPECT_EQ(topics, c.topics_after) << c.name;
        EXPECT_EQ(find_block(state, 1)->row, c.block_row_after) << c.name;
        EXPECT_FALSE(check_row_groups_whole(state)) << c.name;
    }
}

TEST(PeopleTopicRows, TheFirstTypedTopicMovesAnAwaitingBlockElseRenamesTheRow) {
    ProjectState state = load(Json::array({people_block(1, 0, "2026-03-02", "2026-03-06", 0, 0),
                                           people_block(2, 1, "2026-03-03", "2026-03-03", 1, 0),
                                           people_block(3, 5, "2026-03-10", "2026-03-10", 1, 0)}));
    // Holds the ids of blocks whose topic is still to be typed. set_people_block_topic reads it
    // and gets it by pointer, and the comments below say block 2 no longer awaits its topic after
    // the first call.
    std::set<std::int64_t> awaiting = {2};
    // Block 2 awaits its topic; "Login" is full on its day: its blank row takes the topic and
    // moves right after the Login row.
    EXPECT_EQ(set_people_block_topic(state, 2, "  LOGIN ", &awaiting), EditResult::applied());
    EXPECT_EQ(find_block(state, 2)->row, 1);
    EXPECT_EQ(state.rows[1].topic, "LOGIN");
    // Standing on a row with a topic, it awaits nothing more: a new topic renames its row.
    EXPECT_EQ(set_people_block_topic(state, 2, "Sign in", &awaiting), EditResult::applied());
    EXPECT_EQ(find_block(state, 2)->row, 1);
    EXPECT_EQ(state.rows[1].topic, "Sign in");
    // Block 3 does not await: its row is renamed.
    EXPECT_EQ(set_people_block_topic(state, 3, "Search", &awaiting), EditResult::applied());
    // Looks the topic up through whichever row block 3 stands on after the call.
    EXPECT_EQ(state.rows[find_block(state, 3)->row].topic, "Search");
    // Setting the same topic again changes nothing and reports unchanged.
    EXPECT_EQ(set_people_block_topic(state, 3, "Search", &awaiting), EditResult::unchanged());
}

// ---- gestures and the drop ----

TEST(PeopleGestures, CreatingMakesAOneTeamBlockOnTheLineAndABlankRowWithRoom) {
    // Block 1 is Bob's, on blank row 1, on 03-05 only, so row 1 has room for a new block on 03-03
    // but not on 03-06.
    ProjectState state = load(Json::array({people_block(1, 1, "2026-03-05", "2026-03-05", 1, 0)}));
    const Timeline timeline = edit_timeline(state);
    std::set<std::int64_t> awaiting;
    PeopleCreateDrag drag(PeopleRowKey{"A", 0, 0}, unit_of(timeline, "2026-03-03"));
    // The first step creates the block, so the new id is known only after it.
    EXPECT_EQ(drag.step(state, timeline, unit_of(timeline, "2026-03-03"), &awaiting),
              EditResult::applied());
    const std::int64_t id = *drag.block_id();
    EXPECT_EQ(dates_of(state, id), "2026-03-03..2026-03-03");
    EXPECT_EQ(find_block(state, id)->row, 1) << "the first blank row with room";
    EXPECT_EQ(find_block(state, id)->team_tags, std::vector<std::string>{"A"});
    EXPECT_EQ(line_of(state, id), "0:0");
    EXPECT_EQ(awaiting, std::set<std::int64_t>{id});
    // Stretched over block 1's day, it leaves row 1 for the next blank row with room.
    EXPECT_EQ(drag.step(state, timeline, unit_of(timeline, "2026-03-06"), &awaiting),
              EditResult::applied());
    EXPECT_EQ(dates_of(state, id), "2026-03-03..2026-03-06");
    EXPECT_EQ(find_block(state, id)->row, 5);
    // A step to the unit the drag already covers reports unchanged.
    EXPECT_EQ(drag.step(state, timeline, unit_of(timeline, "2026-03-06"), &awaiting),
              EditResult::unchanged());

    // Team Z does not exist, and team B has only dev 0, so dev 1 is not found. Each refusal must
    // leave the whole state equal to its copy.
    for (const auto& [key, reason] : std::vector<std::pair<PeopleRowKey, const char*>>{
             {{"Z", 0, 0}, UNKNOWN_TEAM_REASON}, {{"B", 1, 0}, DEV_NOT_FOUND_REASON}}) {
        const ProjectState before = state;
        PeopleCreateDrag refused(key, 0);
        EXPECT_EQ(refused.step(state, timeline, 1, &awaiting), EditResult::refused(reason));
        EXPECT_EQ(state, before);
    }
}

TEST(PeopleGestures, AMoveTakesTheLineUnderThePointerOnlyForTheGesturesTeam) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> moved;  // pressed first
        std::optional<std::string> team;  // the grabbed drawing's
        std::optional<PeopleRowKey> pointer;
        int units;
        std::vector<std::string> lines_after;  // blocks 1..3 for team A
        std::string dates_after_1;
    };
    const Case cases[] = {
        {"onto Bob's line 0",
         {1},
         "A",
         PeopleRowKey{"A", 1, 0},
         2,
         {"1:0", "1:0", "-:0"},
         "2026-03-04..2026-03-05"},
        {"onto another team's line: dates only",
         {1},
         "A",
         PeopleRowKey{"B", 0, 0},
         1,
         {"0:0", "1:0", "-:0"},
         "2026-03-03..2026-03-04"},
        {"off the lines: dates only",
         {1},
         "A",
         std::nullopt,
         1,
         {"0:0", "1:0", "-:0"},
         "2026-03-03..2026-03-04"},
        {"the whole selection lands on the line; a block of B only gets no line of A",
         {1, 3, 4},
         "A",
         PeopleRowKey{"A", std::nullopt, 2},
         0,
         {"-:2", "1:0", "-:2"},
         "2026-03-02..2026-03-03"},
    };
    for (const auto& c : cases) {
        ProjectState state =
            load(Json::array({people_block(1, 0, "2026-03-02", "2026-03-03", 0, 0),
                              people_block(2, 2, "2026-03-10", "2026-03-11", 1, 0),
                              people_block(3, 5, "2026-03-20", "2026-03-20", std::nullopt, 0),
                              people_block(4, 1, "2026-03-20", "2026-03-20", 0, 0, "B")}));
        const Timeline timeline = edit_timeline(state);
        const int press = unit_of(timeline, "2026-03-02");
        // begin is given the grabbed block, every pressed block, the press unit and the grabbed
        // drawing's team. It returns an empty value when no drag can start.
        auto drag = PeopleMoveDrag::begin(state, timeline, c.moved.front(), c.moved, press, c.team);
        ASSERT_TRUE(drag) << c.name;
        drag->step(state, timeline, press + c.units, c.pointer);
        EXPECT_EQ(
            (std::vector<std::string>{line_of(state, 1), line_of(state, 2), line_of(state, 3)}),
            c.lines_after)
            << c.name;
        EXPECT_EQ(dates_of(state, 1), c.dates_after_1) << c.name;
        EXPECT_EQ(line_of(state, 4, "B"), "0:0") << c.name;
        EXPECT_EQ(find_block(state, 4)->team_tags, std::vector<std::string>{"B"}) << c.name;
    }
}

TEST(PeopleGestures, AMoveBackToThePressIsAtItsStart) {
    ProjectState state = load(Json::array({people_block(1, 0, "2026-03-02", "2026-03-03", 0, 0)}));
    const Timeline timeline = edit_timeline(state);
    // Unit 0 is 03-02, the first day of the timeline.
    auto drag = PeopleMoveDrag::begin(state, timeline, 1, {1}, 0, "A");
    ASSERT_TRUE(drag);
    drag->step(state, timeline, 0, PeopleRowKey{"A", 1, 0});
    // at_start compares the line as well as the days, so a step to the press unit on another lane
    // is not the start.
    EXPECT_FALSE(drag->at_start(state)) << "same days, other line";
    drag->step(state, timeline, 0, PeopleRowKey{"A", 0, 0});
    EXPECT_TRUE(drag->at_start(state));
}

TEST(PeopleDrop, AbsencesPushTheWorkTheyCoverAndTopicRowsMakeRoom) {
    // Block 9 is Ann's absence 03-02..03-06.
    const auto absent = [] {
        Json b = people_block(9, 2, "2026-03-02", "2026-03-06", 0, 0);
        b["not_available"] = true;
        return b;
    };
    {
        // Block 1 dropped onto Ann on her absent days goes to the first free unassigned line.
        ProjectState state = load(Json::array(
            {people_block(1, 0, "2026-03-04", "2026-03-04", 0, 1),
             people_block(2, 5, "2026-03-04", "2026-03-04", std::nullopt, 0), absent()}));
        const PeopleDropSettle settle = settle_people_drop(state, {1});
        EXPECT_TRUE(settle.result.changed());
        // Dropping an ordinary block leaves finished false, while dropping the absence in the next
        // block sets it to true.
        EXPECT_FALSE(settle.finished);
        EXPECT_EQ(line_of(state, 1), "-:1");
    }
    {
        // A dropped absence pushes what it covers (any line of its dev) and ends the drop; a
        // block ending the day before stays.
        ProjectState state =
            load(Json::array({people_block(1, 0, "2026-03-04", "2026-03-04", 0, 1),
                              people_block(2, 5, "2026-03-01", "2026-03-01", 0, 0),
                              people_block(3, 1, "2026-03-03", "2026-03-03", 1, 0), absent()}));
        const PeopleDropSettle settle = settle_people_drop(state, {9});
        EXPECT_TRUE(settle.finished);
        EXPECT_EQ(line_of(state, 1), "-:0");
        EXPECT_EQ(line_of(state, 2), "0:0");
        EXPECT_EQ(line_of(state, 3), "1:0");
    }
    {
        // A block dropped over another of its roadmap row moves to a row of its topic with room.
        ProjectState state =
            load(Json::array({people_block(1, 0, "2026-03-04", "2026-03-04", 0, 0),
                              people_block(2, 0, "2026-03-03", "2026-03-05", 1, 0)}));
        EXPECT_TRUE(settle_people_drop(state, {1}).result.changed());
        // Block 2 keeps row 0, and block 1 goes to blank row 1, which now has room and takes the
        // topic "Login".
        EXPECT_EQ(find_block(state, 1)->row, 1);
        EXPECT_EQ(state.rows[1].topic, "Login");
        EXPECT_EQ(find_block(state, 2)->row, 0);
    }
}

TEST(PeopleDrop, CollisionsFollowThePeopleSlots) {
    struct Case {
        const char* name;
        Json other;
        bool collides;
    };
    const auto absence = [](Json b) {
        b["not_available"] = true;
        return b;
    };
    const Case cases[] = {
        {"same dev and line", people_block(2, 1, "2026-03-03", "2026-03-03", 0, 0), true},
        {"same dev, other line", people_block(2, 1, "2026-03-03", "2026-03-03", 0, 1), false},
        {"other dev", people_block(2, 1, "2026-03-03", "2026-03-03", 1, 0), false},
        {"other days", people_block(2, 1, "2026-03-09", "2026-03-09", 0, 0), false},
        {"the dev's absence covers every line",
         absence(people_block(2, 1, "2026-03-03", "2026-03-03", 0, 3)), true},
        {"another team on the same numbers",
         people_block(2, 1, "2026-03-03", "2026-03-03", 0, 0, "B"), false},
        {"an invalid dev reads as unassigned", people_block(2, 1, "2026-03-03", "2026-03-03", 8, 0),
         false},
    };
    for (const auto& c : cases) {
        ProjectState state =
            load(Json::array({people_block(1, 0, "2026-03-02", "2026-03-04", 0, 0), c.other}));
        // A collision is any non-empty result for block 1.
        EXPECT_EQ(!find_people_collisions(state, {1}).empty(), c.collides) << c.name;
    }
}

// ---- assignment ----

TEST(PeopleAssign, BlocksGoToTheDevsFirstFreeLinesUnlessTheDevIsAway) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> ids;
        const char* team;
        std::int64_t dev;
        EditResult result;
        std::vector<std::string> lines_after;  // blocks 1..3 for team A
    };
    const Case cases[] = {
        {"two overlapping blocks take lines 0 and 1",
         {1, 2},
         "A",
         1,
         EditResult::applied(),
         {"1:0", "1:1", "-:0"}},
        {"Ann is away on block 3's days",
         {3},
         "A",
         0,
         EditResult::refused(DEV_NOT_AVAILABLE_REASON),
         {"-:0", "-:1", "-:0"}},
        {"no block carries the team", {4}, "A", 0, EditResult::unchanged(), {"-:0", "-:1", "-:0"}},
        {"unknown team",
         {1},
         "Z",
         0,
         EditResult::refused(UNKNOWN_TEAM_REASON),
         {"-:0", "-:1", "-:0"}},
        {"dev outside the list",
         {1},
         "A",
         2,
         EditResult::refused(DEV_NOT_FOUND_REASON),
         {"-:0", "-:1", "-:0"}},
    };
    for (const auto& c : cases) {
        Json away = people_block(9, 2, "2026-03-20", "2026-03-25", 0, 0);
        away["not_available"] = true;
        ProjectState state = load(Json::array(
            {people_block(1, 0, "2026-03-02", "2026-03-04", std::nullopt, 0),
             people_block(2, 1, "2026-03-03", "2026-03-05", std::nullopt, 1),
             people_block(3, 5, "2026-03-21", "2026-03-21", std::nullopt, 0),
             people_block(4, 5, "2026-03-02", "2026-03-02", std::nullopt, 0, "B"), away}));
        const ProjectState before = state;
        EXPECT_EQ(assign_blocks_to_dev(state, c.ids, c.team, c.dev), c.result) << c.name;
        EXPECT_EQ(
            (std::vector<std::string>{line_of(state, 1), line_of(state, 2), line_of(state, 3)}),
            c.lines_after)
            << c.name;
        // A refusal, or an unchanged result, must leave the whole state as it was, so no block of
        // the request is assigned partly.
        if (!c.result.changed()) {
            EXPECT_EQ(state, before) << c.name;
        }
    }
}

TEST(PeopleAssign, AssigningAnAbsencePushesTheDevsCoveredWorkAsSettingOneDoes) {
    Json away = people_block(9, 2, "2026-03-02", "2026-03-06", std::nullopt, 0);
    away["not_available"] = true;
    ProjectState state =
        load(Json::array({people_block(1, 0, "2026-03-03", "2026-03-03", 1, 0),
                          people_block(2, 5, "2026-03-03", "2026-03-03", 1, 1),
                          people_block(3, 1, "2026-03-09", "2026-03-09", 1, 0), away}));
    EXPECT_EQ(assign_blocks_to_dev(state, {9}, "A", 1), EditResult::applied());
    EXPECT_EQ(line_of(state, 9), "1:0");
    EXPECT_EQ(line_of(state, 1), "-:0");
    EXPECT_EQ(line_of(state, 2), "-:1");
    EXPECT_EQ(line_of(state, 3), "1:0") << "after the absence";
}

TEST(PeopleAssign, UnassignTakesEveryTeamOrTheNamedOneToFreeUnassignedLines) {
    Json both = people_block(1, 0, "2026-03-02", "2026-03-04", 0, 0);
    both["team_tags"] = {"A", "B"};
    both["people_assignments"]["B"] = {{"dev_index", 0}, {"line_index", 0}};
    ProjectState state =
        load(Json::array({both, people_block(2, 5, "2026-03-03", "2026-03-03", std::nullopt, 0)}));
    ProjectState only_b = state;
    EXPECT_EQ(unassign_blocks(state, {1}), EditResult::applied());
    EXPECT_EQ(line_of(state, 1, "A"), "-:1");
    EXPECT_EQ(line_of(state, 1, "B"), "-:0");
    EXPECT_EQ(unassign_blocks(state, {1}), EditResult::unchanged());
    // The copy made before the first call shows that naming team B alone leaves Ann's "0:0" in
    // team A.
    EXPECT_EQ(unassign_blocks(only_b, {1}, "B"), EditResult::applied());
    EXPECT_EQ(line_of(only_b, 1, "A"), "0:0");
    EXPECT_EQ(line_of(only_b, 1, "B"), "-:0");
}

// ---- absences ----

TEST(PeopleAbsences, SetExtendAndClear) {
    const auto fresh = [] {
        // All of these blocks are Ann's except block 4, which is unassigned. Block 2 on 03-11
        // falls inside block 1's days, and block 3 on 04-20..04-21 does not. The project runs from
        // 03-02 to 04-30.
        return load(Json::array({people_block(1, 0, "2026-03-10", "2026-03-12", 0, 0),
                                 people_block(2, 1, "2026-03-11", "2026-03-11", 0, 1),
                                 people_block(3, 2, "2026-04-20", "2026-04-21", 0, 0),
                                 people_block(4, 5, "2026-03-02", "2026-03-02", std::nullopt, 0)}));
    };
    {
        ProjectState state = fresh();
        EXPECT_EQ(set_blocks_not_available(state, {1}), EditResult::applied());
        EXPECT_TRUE(find_block(state, 1)->not_available);
        EXPECT_EQ(line_of(state, 2), "-:0") << "covered work leaves the dev";
        EXPECT_EQ(line_of(state, 3), "0:0");
        // true extends the absence to the project's end date and false to its begin date, as the
        // dates below show.
        EXPECT_EQ(extend_not_available(state, {1}, true), EditResult::applied());
        EXPECT_EQ(dates_of(state, 1), "2026-03-10..2026-04-30");
        EXPECT_EQ(line_of(state, 3), "-:0") << "the extended absence covers it now";
        EXPECT_EQ(extend_not_available(state, {1}, false), EditResult::applied());
        EXPECT_EQ(dates_of(state, 1), "2026-03-02..2026-04-30");
        // Clearing the absence does not bring block 2 back to Ann.
        EXPECT_EQ(clear_not_available(state, {1}), EditResult::applied());
        EXPECT_FALSE(find_block(state, 1)->not_available);
        EXPECT_EQ(line_of(state, 2), "-:0") << "nothing comes back";
        EXPECT_EQ(clear_not_available(state, {1}), EditResult::unchanged());
    }
    {
        ProjectState state = fresh();
        const ProjectState before = state;
        // Block 4 has no dev, and block 99 does not exist. Either one refuses the whole request,
        // so block 1 does not become an absence on its own.
        EXPECT_EQ(set_blocks_not_available(state, {1, 4}),
                  EditResult::refused(NOT_ASSIGNED_TO_DEV_REASON));
        EXPECT_EQ(set_blocks_not_available(state, {1, 99}),
                  EditResult::refused(BLOCK_NOT_FOUND_REASON));
        EXPECT_EQ(state, before);
    }
    {
        // An absence wholly outside the range is not turned inside out by an extension.
        ProjectState state = fresh();
        state.blocks[0].not_available = true;
        state.blocks[0].start = QDate(2026, 2, 10);
        state.blocks[0].end = QDate(2026, 2, 12);
        state.blocks[2].not_available = true;
        state.blocks[2].start = QDate(2026, 5, 10);
        state.blocks[2].end = QDate(2026, 5, 12);
        EXPECT_EQ(extend_not_available(state, {1}, false), EditResult::unchanged());
        EXPECT_EQ(extend_not_available(state, {3}, true), EditResult::unchanged());
        EXPECT_EQ(extend_not_available(state, {1}, true), EditResult::applied());
        EXPECT_EQ(dates_of(state, 1), "2026-02-10..2026-04-30");
        EXPECT_EQ(extend_not_available(state, {3}, false), EditResult::applied());
        EXPECT_EQ(dates_of(state, 3), "2026-03-02..2026-05-12");
        for (const auto& b : state.blocks) {
            EXPECT_LE(b.start, b.end) << b.id;
        }
    }
}

// ---- clones ----

TEST(PeopleClones, NewGroupIdsCountOnlyWholeNumbersInRange) {
    // Each group value becomes the raw clone_group_id of one block. Only whole numbers from 1 up
    // count: 2.0 counts as 2. The string "7", 1.5, -4, 0, 9000000000, the object and 1e300 are
    // skipped, so the third case answers 3 after 1 and 2. When 2147483647 is taken, the answer is
    // the smallest free id, which is 3.
    struct Case {
        const char* name;
        Json groups;
        std::optional<std::int64_t> next;
    };
    const Case cases[] = {
        {"none", Json::array(), 1},
        {"highest + 1", j("[3, 5, null]"), 6},
        {"not whole numbers or out of range are ignored",
         j(R"(["7", 1.5, -4, 0, 9000000000, {"a": 1}, 2.0])"), 3},
        {"the highest id is taken: the smallest free one", j("[2147483647, 1, 2]"), 3},
        {"a huge float does not overflow", j("[1e300, 4]"), 5},
    };
    for (const auto& c : cases) {
        ProjectState state;
        std::int64_t id = 1;
        for (const auto& group : c.groups) {
            Block b;
            b.id = id++;
            b.clone_group_id = group;
            state.blocks.push_back(b);
        }
        // State holds only the blocks, so the answer depends on their group ids alone.
        EXPECT_EQ(create_clone_group_id(state), c.next) << c.name;
    }
}

TEST(PeopleClones, TheOfferNamesTheFirstIdenticalBlock) {
    struct Case {
        const char* name;
        Json candidate;  // block 2 beside the new block 1 (A, Ann, "Login", "Ship it")
        std::optional<bool> same_team;  // none: no offer
    };
    // Returns a copy of the block JSON with one key overwritten, so each case changes one thing
    // against base.
    const auto with = [](Json b, const char* key, Json value) {
        b[key] = value;
        return b;
    };
    // base is team B's block on row 0 ("Login"), on the same days as block 1, with " ship IT ".
    // Matching ignores surrounding spaces and case, both for the text and for row 1's topic
    // "login".
    const Json base =
        with(people_block(2, 0, "2026-03-02", "2026-03-03", 0, 0, "B"), "text", " ship IT ");
    const Case cases[] = {
        {"another team: a merge", base, false},
        {"same team, other dev: a clone group",
         with(people_block(2, 0, "2026-03-02", "2026-03-03", 1, 0), "text", "Ship it"), true},
        {"same team, same dev: no offer",
         with(people_block(2, 0, "2026-03-02", "2026-03-03", 0, 1), "text", "Ship it"),
         std::nullopt},
        {"same team, unassigned: no offer",
         with(people_block(2, 0, "2026-03-02", "2026-03-03", std::nullopt, 0), "text", "Ship it"),
         std::nullopt},
        {"other dates", with(base, "end", "2026-03-04"), std::nullopt},
        {"other text", with(base, "text", "Ship"), std::nullopt},
        {"other topic", with(base, "row", 2), std::nullopt},
        {"an absence is no candidate", with(base, "not_available", true), std::nullopt},
    };
    for (const auto& c : cases) {
        Json mine = people_block(1, 1, "2026-03-02", "2026-03-03", 0, 0);
        mine["text"] = "Ship it";
        ProjectState state = load(Json::array({mine, c.candidate}));
        state.rows[1].topic = "login";
        const auto offer = find_people_clone_offer(state, 1, "A");
        // same_team is std::nullopt exactly when no offer is expected, so its presence is checked
        // first, and the offer's fields are checked only when one exists.
        ASSERT_EQ(offer.has_value(), c.same_team.has_value()) << c.name;
        if (offer) {
            EXPECT_EQ(offer->candidate_id, 2) << c.name;
            EXPECT_EQ(offer->same_team, *c.same_team) << c.name;
        }
    }
    // Row 1 keeps its blank topic and block 1 has no text, so there is nothing to match against.
    ProjectState state = load(Json::array({people_block(1, 1, "2026-03-02", "2026-03-03", 0, 0)}));
    EXPECT_FALSE(find_people_clone_offer(state, 1, "A")) << "blank text and topic";
}

TEST(PeopleClones, JoiningInOneTeamMakesAGroupAcrossTeamsOneBlock) {
    Json source = people_block(1, 1, "2026-03-02", "2026-03-03", 1, 2);
    Json candidate = people_block(2, 0, "2026-03-02", "2026-03-03", 0, 0, "B");
    Json child = people_block(3, 2, "2026-03-09", "2026-03-09", std::nullopt, 0);
    child["depends_on"] = j(R"([{"parent_id": 1, "type": "Strict"}, {"parent_id": 2}])");
    {
        ProjectState state = load(Json::array({source, candidate, child}));
        std::vector<std::int64_t> joined;
        EXPECT_EQ(associate_people_clone_blocks(state, {1, 2, "A", false, {}}, &joined),
                  EditResult::applied());
        EXPECT_EQ(joined, std::vector<std::int64_t>{2});
        EXPECT_EQ(find_block(state, 1), nullptr);
        EXPECT_EQ(find_block(state, 2)->team_tags, (std::vector<std::string>{"B", "A"}));
        EXPECT_EQ(line_of(state, 2, "A"), "1:2");
        EXPECT_EQ(state.devs_list.at("A")[1].line_count, 3);
        ASSERT_EQ(find_block(state, 3)->depends_on.size(), 1u) << "the dependant follows the work";
        EXPECT_EQ(find_block(state, 3)->depends_on[0].parent_id, 2);
    }
    {
        // A source serving another team too keeps it, and stays.
        Json two = source;
        two["team_tags"] = {"A", "B"};
        // When the source also serves B, only its team A part moves to the candidate: block 1
        // stays, keeps B, and the child still depends on it.
        ProjectState state = load(Json::array({two, candidate, child}));
        state.blocks[1].team_tags = {"B"};
        EXPECT_EQ(associate_people_clone_blocks(state, {1, 2, "A", false, {}}),
                  EditResult::applied());
        EXPECT_EQ(find_block(state, 1)->team_tags, std::vector<std::string>{"B"});
        EXPECT_EQ(line_of(state, 1, "A"), "none");
        EXPECT_EQ(find_block(state, 3)->depends_on[0].parent_id, 1);
    }
    {
        // Block 2 is Ann's in team A and already in clone group 4. Joining with true puts block 1
        // into group 4, takes block 2's dates 03-02..03-04, and reports two ids in joined.
        Json other = people_block(2, 5, "2026-03-02", "2026-03-04", 0, 0);
        other["clone_group_id"] = 4;
        ProjectState state = load(Json::array({source, other}));
        std::vector<std::int64_t> joined;
        EXPECT_EQ(associate_people_clone_blocks(state, {1, 2, "A", true, {}}, &joined),
                  EditResult::applied());
        EXPECT_EQ(find_block(state, 1)->clone_group_id, Json(4));
        EXPECT_EQ(dates_of(state, 1), "2026-03-02..2026-03-04");
        EXPECT_EQ(joined.size(), 2u);
    }
}

TEST(PeopleClones, SplitAndUncloneKeepTwoBlocksOffOneRowOnTheSameDays) {
    Json two = people_block(1, 0, "2026-03-02", "2026-03-03", 0, 0);
    two["team_tags"] = {"A", "B"};
    two["people_assignments"]["B"] = {{"dev_index", 0}, {"line_index", 1}};
    two["text"] = "Ship";
    two["link"] = "https://example.org";
    two["depends_on"] = j(R"([{"parent_id": 3}])");
    Json grouped = people_block(2, 2, "2026-03-02", "2026-03-03", 1, 0);
    grouped["clone_group_id"] = 7;
    const Json parent = people_block(3, 5, "2026-02-20", "2026-02-21", std::nullopt, 0);
    ProjectState state = load(Json::array({two, grouped, parent}));
    std::vector<std::int64_t> selection;
    // Unclone with team B splits B off block 1 into a new block and takes block 2 out of its
    // group. Block 3 is neither, so it stays as it is. The returned selection lists blocks 2 and 3
    // and the new block, in place of block 1.
    EXPECT_EQ(unclone_blocks(state, {1, 2, 3}, std::string("B"), &selection),
              EditResult::applied());
    EXPECT_EQ(find_block(state, 2)->clone_group_id, Json(nullptr));
    EXPECT_EQ(find_block(state, 1)->team_tags, std::vector<std::string>{"A"});
    EXPECT_EQ(line_of(state, 1, "B"), "none");
    EXPECT_EQ(find_block(state, 1)->people_assignment, (PeopleAssignment{"A", 0, 0}));
    const Block& made = state.blocks.back();
    EXPECT_EQ(made.team_tags, std::vector<std::string>{"B"});
    EXPECT_EQ(line_of(state, made.id, "B"), "0:1");
    EXPECT_EQ(made.text, "Ship");
    EXPECT_EQ(made.link, "https://example.org");
    ASSERT_EQ(made.depends_on.size(), 1u);
    // Block 1 stays on row 0 over the same days, so the new block needs another row, which carries
    // the same topic "Login".
    EXPECT_NE(made.row, 0) << "not on the split block's row over the same days";
    EXPECT_EQ(state.rows[made.row].topic, "Login");
    EXPECT_EQ(selection, (std::vector<std::int64_t>{2, 3, made.id}));
    // Block 1 now serves only A, so splitting it again is refused.
    EXPECT_EQ(split_people_clone_team(state, 1, std::nullopt),
              EditResult::refused(NOT_A_CLONE_REASON));
    EXPECT_EQ(unclone_blocks(state, {3}, std::nullopt), EditResult::unchanged());
}

// ---- ops ----

namespace {

struct OpRun {
    std::vector<Json> reports;
};

// Validates the whole list first and expects no complaint. It then runs the ops in order on the
// session and keeps one report per op.
std::vector<Json> run_ops(EditSession& session, const char* ops) {
    const Json list = j(ops);
    EXPECT_FALSE(validate_edit_ops(list));
    std::vector<Json> reports;
    for (const auto& op : list) {
        reports.push_back(op_report_json(run_edit_op(session, op)));
    }
    return reports;
}

}  // namespace

TEST(PeopleOps, CreatingTheSameWorkForAnotherTeamOffersAMergeThatIsOneUndoStep) {
    // Block 1 is team B's, on row 0 ("Login"), on 03-03..03-04, with text "Ship".
    Json existing = people_block(1, 0, "2026-03-03", "2026-03-04", 0, 0, "B");
    existing["text"] = "Ship";
    EditSession session(true, QDate(2026, 3, 1));
    session.open_data(project(Json::array({existing})));
    const Json start = serialize_state(session.state());

    const auto reports = run_ops(session, R"([
        {"op": "people_create_block", "team": "A", "dev": 1, "line": 0,
         "start": "2026-03-03", "end": "2026-03-04"}])");
    EXPECT_EQ(reports[0]["status"], "applied");
    const std::int64_t made = session.state().blocks.back().id;
    // The new block waits for its topic: no offer yet. The editor's commit makes one.
    EXPECT_FALSE(reports[0].contains("pending"));
    const auto edit =
        run_ops(session, (R"([{"op": "people_edit_block", "id": )" + std::to_string(made) +
                          R"(, "team": "A", "text": "ship", "topic": "LOGIN"}])")
                             .c_str());
    // The edited block now matches block 1 apart from its team: "ship" against "Ship", and "LOGIN"
    // against "Login". The offer is therefore a merge.
    EXPECT_EQ(edit[0]["pending"]["clone_offer"],
              (Json{{"block", made}, {"candidate", 1}, {"team", "A"}, {"join", "merge"}}));
    const auto answer = run_ops(session, R"([{"op": "answer_clone_offer", "choice": "merge"}])");
    EXPECT_EQ(answer[0]["status"], "applied");
    EXPECT_EQ(session.state().blocks.size(), 1u);
    EXPECT_EQ(session.state().blocks[0].team_tags, (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(line_of(session.state(), 1, "A"), "1:0");
    // The offer is used up, so a second answer is refused.
    EXPECT_EQ(run_ops(session, R"([{"op": "answer_clone_offer", "choice": "no"}])")[0]["reason"],
              NO_CLONE_OFFER_REASON);
    // Undo takes back the edit and the join together, then the creation.
    EXPECT_TRUE(session.lifecycle().undo_last_action());
    EXPECT_EQ(session.state().blocks.size(), 2u);
    EXPECT_TRUE(session.lifecycle().undo_last_action());
    EXPECT_EQ(serialize_state(session.state()), start);
}

TEST(PeopleOps, AMoveOntoATakenLineAsksTheOverlapQuestionWithThePeopleLaneRule) {
    EditSession session(true, QDate(2026, 3, 1));
    session.open_data(project(Json::array({people_block(1, 0, "2026-03-02", "2026-03-03", 0, 0),
                                           people_block(2, 2, "2026-03-04", "2026-03-06", 1, 0),
                                           people_block(3, 5, "2026-03-05", "2026-03-05", 1, 1)})));
    const auto reports = run_ops(session, R"([
        {"op": "people_move_blocks", "ids": [1], "units": 2, "team": "A", "dev": 1, "line": 0},
        {"op": "resolve_overlap", "choice": "shift_right"}])");
    EXPECT_EQ(reports[0]["status"], "applied");
    EXPECT_EQ(reports[0]["pending"]["overlap"], Json::array({1}));
    EXPECT_EQ(reports[1]["status"], "applied");
    EXPECT_EQ(dates_of(session.state(), 1), "2026-03-04..2026-03-05");
    // Block 2 keeps its three days and starts the day after block 1 ends, on 03-06, so it runs
    // 03-06..03-08.
    EXPECT_EQ(dates_of(session.state(), 2), "2026-03-06..2026-03-08") << "same line: pushed";
    EXPECT_EQ(dates_of(session.state(), 3), "2026-03-05..2026-03-05") << "other line: stays";
}

TEST(PeopleOps, BadArgumentsAreRefusedOrRejectedWithoutAChange) {
    EditSession session(true, QDate(2026, 3, 1));
    session.open_data(project(Json::array({people_block(1, 0, "2026-03-02", "2026-03-03", 0, 0)})));
    const Json start = serialize_state(session.state());
    const auto reports = run_ops(session, R"([
        {"op": "people_move_blocks", "ids": [1], "units": 1, "team": "Z", "dev": 0, "line": 0},
        {"op": "people_move_blocks", "ids": [1], "units": 1, "team": "A", "dev": 5, "line": 0},
        {"op": "people_move_blocks", "ids": [1], "units": 1, "team": "A", "dev": 0,
         "line": 4000000000000},
        {"op": "people_create_block", "team": "A", "dev": null, "line": 99,
         "start": "2026-03-02", "end": "2026-03-02"},
        {"op": "assign_to", "ids": [42], "team": "A", "dev": 0},
        {"op": "set_not_available", "ids": [42]},
        {"op": "split_clone", "id": 1},
        {"op": "answer_clone_offer", "choice": "clone"}])");
    const std::vector<std::string> reasons = {UNKNOWN_TEAM_REASON,
                                              DEV_NOT_FOUND_REASON,
                                              NO_PEOPLE_LINE_REASON,
                                              NO_PEOPLE_LINE_REASON,
                                              "",
                                              BLOCK_NOT_FOUND_REASON,
                                              NOT_A_CLONE_REASON,
                                              NO_CLONE_OFFER_REASON};
    for (std::size_t i = 0; i < reasons.size(); ++i) {
        // An empty entry marks an op that must report unchanged instead of a reason.
        if (reasons[i].empty()) {
            EXPECT_EQ(reports[i]["status"], "unchanged") << i;
        } else {
            EXPECT_EQ(reports[i]["reason"], reasons[i]) << i;
        }
    }
    // None of the failed or unchanged ops may leave a trace in the project.
    EXPECT_EQ(serialize_state(session.state()), start);
    // These lists fail validate_edit_ops itself, so they are rejected before any op of the list
    // runs.
    for (const char* bad : {R"([{"op": "assign_to", "ids": [1], "team": "A", "dev": null}])",
                            R"([{"op": "unassign", "ids": [1]}])",
                            R"([{"op": "extend_not_available", "id": 1, "to": "later"}])",
                            R"([{"op": "people_move_blocks", "ids": [1], "units": 1,
                                 "team": "A", "dev": -1, "line": 0}])"}) {
        EXPECT_TRUE(validate_edit_ops(j(bad))) << bad;
    }
}
