// Copy and paste on the People board (lines, topic rows, the clone offers a paste asks in turn),
// the check of dropped or pasted work against linked files' ghosts, and the awaiting-topic set.
#include "core/edit/edit_ops.h"
#include "core/edit/edit_session.h"
#include "core/edit/people_edits.h"
#include "core/model/state_json.h"
#include "core/people/people_lines.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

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

// Teams A (devs Ann, Bob) and B (dev Cid). Rows: 0 "Login", 1 blank, 2 "Search". Shown lines:
// Ann, Bob, A unassigned, Cid, B unassigned. Days from Monday 2026-03-02.
Json project(const Json& blocks) {
    // The three rows match row_count, the two teams are both visible on the board, and
    // next_block_id 50 is above every id the tests load; the awaiting-topic test uses 50 and 51 as
    // ids no block has.
    Json data = j(R"({"begin_date": "2026-03-02", "end_date": "2026-03-31", "display_mode": "days",
        "row_count": 3,
        "rows": [{"topic": "Login"}, {"topic": ""}, {"topic": "Search"}],
        "team_tags": ["A", "B"], "people_visible_team_tags": ["A", "B"],
        "devs_list": {"A": [{"last_name": "Ann"}, {"last_name": "Bob"}],
                      "B": [{"last_name": "Cid"}]},
        "next_block_id": 50})");
    // Each call replaces the block list, so every case starts from the same teams, rows and dates,
    // plus only its own blocks.
    data["blocks"] = blocks;
    return data;
}

ProjectState load(const Json& blocks) {
    // The JSON is restored onto an empty state, so nothing from an earlier case leaks in.
    return restore_state(ProjectState{}, project(blocks));
}

// "team/dev:line" of a block's only team ("-" for the unassigned lines).
std::string line_of(const ProjectState& state, std::int64_t id) {
    // A missing block or one on several teams gives "?", so a string comparison fails visibly
    // instead of dereferencing null or picking an arbitrary team.
    const Block* b = find_block(state, id);
    if (b == nullptr || b->team_tags.size() != 1) {
        return "?";
    }
    // A block on Bob's first line reads "A/1:0", one on team B's unassigned line reads "B/-:0",
    // and one with no assignment for its team reads "A/none".
    const auto assignment = get_block_people_assignment(*b, b->team_tags.front());
    if (!assignment) {
        return b->team_tags.front() + "/none";
    }
    return b->team_tags.front() + "/" +
           (assignment->dev_index ? std::to_string(*assignment->dev_index) : std::string("-")) +
           ":" + std::to_string(assignment->line_index);
}

std::string topic_of(const ProjectState& state, std::int64_t id) {
    const Block* b = find_block(state, id);
    // "gone" marks a deleted block. Otherwise the block's row indexes the row list directly, so
    // the row must be in range.
    return b == nullptr ? "gone" : state.rows[static_cast<std::size_t>(b->row)].topic;
}

QDate day(const char* iso) {
    // An unparsable string yields a null QDate, which the ghost test uses as a slot without dates.
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

int unit_of(const Timeline& timeline, const char* iso) {
    // The optional is dereferenced unchecked, so callers pass only dates inside the project's
    // 2026-03-02..2026-03-31 range.
    return *timeline.get_unit_index_of_date(day(iso));
}

// The key identifies a shown line (team, dev or none, line index). Its display row is the index
// the paste functions take as the pointer's row.
int display_row(const PeopleLayout& layout, const PeopleRowKey& key) {
    const auto it = layout.row_by_key.find(key);
    // A key the board does not show is recorded as a failure, and the -1 returned then reaches the
    // paste as a row off the board rather than a crash.
    EXPECT_NE(it, layout.row_by_key.end());
    return it == layout.row_by_key.end() ? -1 : it->second;
}

// This builds a copied team A block. The offsets are relative to the pointer: row_offset counts
// shown lines and start_offset counts days.
CopiedBlock item(const char* text, const char* topic, int row_offset, int start_offset = 0,
                 int span = 1) {
    CopiedBlock copied;
    copied.text = text;
    copied.topic_text = topic;
    copied.team_tags = {"A"};
    copied.color = "#336699";
    copied.link = "https://example.org";
    copied.row_offset = row_offset;
    copied.start_offset = start_offset;
    copied.span = span;
    // The day count is one more than span, so the default span 1 gives two days, matching the
    // paste test's check that a pasted block ends one day after it starts.
    copied.day_count = span + 1;
    return copied;
}

// The row topics in row order, so a test can compare the whole row list after a paste, including
// any row added at the end.
std::vector<std::string> topics(const ProjectState& state) {
    std::vector<std::string> out;
    for (const auto& row : state.rows) {
        out.push_back(row.topic);
    }
    return out;
}

}  // namespace

// ---- paste ----

TEST(PeoplePaste, EachItemLandsOnTheLineItsOffsetNamesWithATopicRowOfItsOwn) {
    // A case gives the buffer, the pointer's line and day, and the expected line and topic of each
    // pasted block plus the row list afterwards. Shown lines run Ann 0, Bob 1, A unassigned 2, Cid
    // 3, B unassigned 4.
    struct Case {
        const char* name;
        std::vector<CopiedBlock> items;
        PeopleRowKey pointer;
        const char* pointer_day;
        std::vector<std::string> lines;   // of the pasted blocks, in buffer order
        std::vector<std::string> topics;  // their rows' topics
        std::vector<std::string> rows_after;
    };
    // Worked cases: from Ann (row 0), offset 3 reaches Cid, so that copy becomes team B. From Cid
    // (row 3), offset 2 gives row 5 and offset -4 gives row -1, both off the board. A start offset
    // of 3 from 03-29 gives 04-01, past the 03-31 end. "login" and "search" match existing rows
    // regardless of case, and "  Billing " is trimmed.
    const std::vector<std::string> rows_before = {"Login", "", "Search"};
    // Block 1 stands on "Login" (row 0) on 03-09..03-10 and on Bob's line.
    const Case cases[] = {
        {"the pointer's line, the topic's row with room",
         {item("Form", "login", 0)},
         {"A", 0, 0},
         "2026-03-02",
         {"A/0:0"},
         {"Login"},
         rows_before},
        {"three lines down is the other team's dev: the block takes that team",
         {item("Form", "Login", 0), item("API", "Search", 3)},
         {"A", 0, 0},
         "2026-03-02",
         {"A/0:0", "B/0:0"},
         {"Login", "Search"},
         rows_before},
        {"the team's unassigned line gives no dev",
         {item("Loose", "", 0)},
         {"A", std::nullopt, 0},
         "2026-03-02",
         {"A/-:0"},
         {""},
         rows_before},
        {"items below the last line or above the first are left out",
         {item("Kept", "Search", 0), item("Below", "Search", 2), item("Above", "Search", -4)},
         {"B", 0, 0},
         "2026-03-02",
         {"B/0:0"},
         {"Search"},
         rows_before},
        {"an item past the timeline's end is left out",
         {item("Kept", "Search", 0), item("Late", "Search", 1, 3)},
         {"A", 0, 0},
         "2026-03-29",
         {"A/0:0"},
         {"Search"},
         rows_before},
        {"the topic's row is taken on those days: the blank row takes the topic",
         {item("Again", "LOGIN", 0)},
         {"A", 0, 0},
         "2026-03-09",
         {"A/0:0"},
         {"LOGIN"},
         {"Login", "LOGIN", "Search"}},
        {"two items of one topic on the same days stand on two rows",
         {item("One", "Search", 0), item("Two", "search", 1)},
         {"A", 0, 0},
         "2026-03-02",
         {"A/0:0", "A/1:0"},
         {"Search", "search"},
         {"Login", "search", "Search"}},
        {"a topic no row has: the blank row takes it",
         {item("New", "  Billing ", 0)},
         {"A", 1, 0},
         "2026-03-16",
         {"A/1:0"},
         {"Billing"},
         {"Login", "Billing", "Search"}},
    };
    // Every case reloads state, timeline and layout, so row renames made by one case never reach
    // the next.
    for (const auto& c : cases) {
        ProjectState state =
            load(Json::array({people_block(1, 0, "2026-03-09", "2026-03-10", 1, 0)}));
        const Timeline timeline = edit_timeline(state);
        const PeopleLayout layout = build_people_layout(state, PeopleLayoutInputs{});
        CopyBuffer buffer;
        buffer.items = c.items;
        std::vector<std::int64_t> pasted;
        // The pointer's display row and timeline unit are the origin that every item's row and day
        // offsets are added to.
        const EditResult result = paste_people_blocks(state, timeline, buffer, layout.rows,
                                                      display_row(layout, c.pointer),
                                                      unit_of(timeline, c.pointer_day), pasted);
        // An ASSERT here returns from the whole test, so later cases are skipped. It also
        // guarantees pasted is not empty before pasted.front() below.
        ASSERT_TRUE(result.changed()) << c.name;
        std::vector<std::string> lines;
        std::vector<std::string> pasted_topics;
        for (const auto id : pasted) {
            lines.push_back(line_of(state, id));
            pasted_topics.push_back(topic_of(state, id));
        }
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_EQ(pasted_topics, c.topics) << c.name;
        EXPECT_EQ(topics(state), c.rows_after) << c.name;
        // Only the first pasted block is checked for copied fields. With start_offset 0 and span
        // 1, it spans the pointer day and the day after. Its dependency list comes out empty.
        const Block& first = *find_block(state, pasted.front());
        EXPECT_EQ(first.color, "#336699") << c.name;
        EXPECT_EQ(first.link, "https://example.org") << c.name;
        EXPECT_EQ(first.start, day(c.pointer_day)) << c.name;
        EXPECT_EQ(first.end, day(c.pointer_day).addDays(1)) << c.name;
        EXPECT_TRUE(first.depends_on.empty()) << c.name;
    }
}

// Row 1 is blank and holds Ann's absence (03-16..03-20). Pasting onto team B's unassigned line
// must neither name that row (its absence would take the topic) nor put blank-topic work on it
// on days the absence covers.
TEST(PeoplePaste, ABlankRowThatHoldsOtherBlocksIsNotRenamedAndAnAbsenceTakesRoom) {
    // row is the expected row index of the single pasted block. The absence (block 2) sits on
    // blank row 1 over 03-16..03-20, and block 1 holds Login on 03-09..03-10.
    struct Case {
        const char* name;
        CopiedBlock copied;
        const char* pointer_day;
        const char* topic;
        int row;
        std::vector<std::string> rows_after;
    };
    // With the pointer on 03-09, Login is busy, and row 1 is not named because the absence would
    // take the topic, so row 3 is appended. On 03-17 the absence fills the blank row, so a new
    // blank row is appended. On 03-02 blank row 1 is free and is used.
    const Case cases[] = {
        {"the topic's row is full: a new row, not the absence's",
         item("Again", "Login", 0),
         "2026-03-09",
         "Login",
         3,
         {"Login", "", "Search", "Login"}},
        {"a topic no row has: a new row, not the absence's",
         item("New", "Billing", 0),
         "2026-03-02",
         "Billing",
         3,
         {"Login", "", "Search", "Billing"}},
        {"no topic on the absence's days: a new blank row",
         item("Loose", "", 0),
         "2026-03-17",
         "",
         3,
         {"Login", "", "Search", ""}},
        {"no topic on other days: the blank row has room",
         item("Loose", "", 0),
         "2026-03-02",
         "",
         1,
         {"Login", "", "Search"}},
    };
    for (const auto& c : cases) {
        // The absence is a people block on row 1 with the not_available flag, on Ann's first line.
        Json absence = people_block(2, 1, "2026-03-16", "2026-03-20", 0, 0);
        absence["not_available"] = true;
        ProjectState state =
            load(Json::array({people_block(1, 0, "2026-03-09", "2026-03-10", 1, 0), absence}));
        const Timeline timeline = edit_timeline(state);
        const PeopleLayout layout = build_people_layout(state, PeopleLayoutInputs{});
        CopyBuffer buffer;
        buffer.items = {c.copied};
        std::vector<std::int64_t> pasted;
        // The pointer is on team B's unassigned line, display row 4, so every pasted block reads
        // "B/-:0".
        const EditResult result = paste_people_blocks(
            state, timeline, buffer, layout.rows, display_row(layout, {"B", std::nullopt, 0}),
            unit_of(timeline, c.pointer_day), pasted);
        ASSERT_TRUE(result.changed()) << c.name;
        ASSERT_EQ(pasted.size(), 1u) << c.name;
        EXPECT_EQ(line_of(state, pasted.front()), "B/-:0") << c.name;
        EXPECT_EQ(find_block(state, pasted.front())->row, c.row) << c.name;
        EXPECT_EQ(topic_of(state, pasted.front()), c.topic) << c.name;
        EXPECT_EQ(topics(state), c.rows_after) << c.name;
        // Whatever row the paste used, the absence's row keeps its blank topic.
        EXPECT_EQ(topic_of(state, 2), "") << c.name;
    }
}

TEST(PeoplePaste, NothingChangesWhenNoItemSurvivesOrThePointerIsOffTheBoard) {
    struct Case {
        const char* name;
        std::vector<CopiedBlock> items;
        std::vector<PeopleRow> rows;  // empty: the board's
        int row;
        int unit;
        const char* reason;
    };
    // These rows carry keys the project lacks: a team named Gone, and dev 5 of team A, which has
    // only devs 0 and 1. They replace the board's rows so the paste meets lines it cannot resolve.
    PeopleRow gone;
    gone.key = {"Gone", std::nullopt, 0};
    PeopleRow departed;
    departed.key = {"A", 5, 0};
    // An offset of 9 from row 0 lies past the five shown lines. Row 5 equals the number of shown
    // lines, so it is off the grid. The timeline's days 03-02..03-31 are units 0..29, so unit 30
    // is off the grid too.
    const Case cases[] = {
        {"every item off the lines",
         {item("X", "New topic", 9)},
         {},
         0,
         0,
         NOTHING_TO_PASTE_REASON},
        {"a line of a team the project no longer has",
         {item("X", "New topic", 0)},
         {gone},
         0,
         0,
         NOTHING_TO_PASTE_REASON},
        {"a line of a dev no longer in the list",
         {item("X", "New topic", 0)},
         {departed},
         0,
         0,
         NOTHING_TO_PASTE_REASON},
        {"the pointer below the lines", {item("X", "New topic", 0)}, {}, 5, 0, OFF_GRID_REASON},
        {"the pointer off the timeline", {item("X", "New topic", 0)}, {}, 0, 30, OFF_GRID_REASON},
        {"an empty buffer", {}, {}, 0, 0, EMPTY_COPY_BUFFER_REASON},
    };
    for (const auto& c : cases) {
        ProjectState state = load(Json::array());
        // The whole serialized state is compared afterwards, so even a topic given to a blank row,
        // or a changed next id, would fail the case.
        const Json before = serialize_state(state);
        const PeopleLayout layout = build_people_layout(state, PeopleLayoutInputs{});
        CopyBuffer buffer;
        buffer.items = c.items;
        std::vector<std::int64_t> pasted;
        const EditResult result =
            paste_people_blocks(state, edit_timeline(state), buffer,
                                c.rows.empty() ? layout.rows : c.rows, c.row, c.unit, pasted);
        // The refusal reason must match exactly, so the case checks which test the paste failed,
        // not merely that it failed.
        EXPECT_EQ(result, EditResult::refused(c.reason)) << c.name;
        EXPECT_TRUE(pasted.empty()) << c.name;
        // Not even a blank row took the topic of an item that was left out.
        EXPECT_EQ(serialize_state(state), before) << c.name;
    }
}

TEST(PeoplePaste, CopiedLinesKeepTheirDistanceWhenPastedElsewhere) {
    // Block 1 on Ann, block 2 on Cid, block 3 of both teams (on Bob and on B's unassigned line).
    Json both = people_block(3, 2, "2026-03-04", "2026-03-05", 1, 0);
    both["team_tags"] = {"A", "B"};
    both["people_assignments"]["B"] = {{"dev_index", nullptr}, {"line_index", 0}};
    both["text"] = "Both";
    ProjectState state =
        load(Json::array({people_block(1, 0, "2026-03-02", "2026-03-03", 0, 0),
                          people_block(2, 2, "2026-03-03", "2026-03-03", 0, 0, "B"), both}));
    const Timeline timeline = edit_timeline(state);
    const PeopleLayout layout = build_people_layout(state, PeopleLayoutInputs{});
    CopyBuffer buffer;
    // The ids are passed in order 3, 2, 1, yet the checks below show the buffer ordered as blocks
    // 1, 2, 3.
    ASSERT_EQ(copy_people_blocks(state, timeline, layout, {3, 2, 1}, buffer), 3);
    std::vector<int> rows;
    std::vector<int> offsets;
    for (const auto& copied : buffer.items) {
        rows.push_back(copied.source_row);
        offsets.push_back(copied.row_offset);
    }
    // Ann 0, Bob 1 (the smaller of block 3's two drawings), Cid 3.
    EXPECT_EQ(rows, (std::vector<int>{0, 3, 1}));
    // The offsets equal the source rows because the topmost copied line, Ann's, is display row 0.
    EXPECT_EQ(offsets, (std::vector<int>{0, 3, 1}));

    // Pasted with the pointer on Bob: block 1's copy on Bob, block 2's three lines further, on
    // B's unassigned line, block 3's on A's unassigned line. Each takes one team.
    std::vector<std::int64_t> pasted;
    // From Bob (row 1): block 1's copy goes to row 1, block 2's (offset 3) to row 4, B unassigned,
    // and block 3's (offset 1) to row 2, A unassigned.
    ASSERT_TRUE(paste_people_blocks(state, timeline, buffer, layout.rows,
                                    display_row(layout, {"A", 1, 0}),
                                    unit_of(timeline, "2026-03-16"), pasted)
                    .changed());
    ASSERT_EQ(pasted.size(), 3u);
    EXPECT_EQ(line_of(state, pasted[0]), "A/1:0");
    EXPECT_EQ(line_of(state, pasted[1]), "B/-:0");
    EXPECT_EQ(line_of(state, pasted[2]), "A/-:0");
    EXPECT_EQ(find_block(state, pasted[2])->text, "Both");
    // Block 2 began one day after block 1 (03-03 against 03-02), so with block 1's copy on 03-16,
    // block 2's copy starts 03-17.
    EXPECT_EQ(find_block(state, pasted[1])->start, day("2026-03-17"));
}

// ---- the ops ----

namespace {

// A list that fails validation is recorded as a failure, but its ops still run. One report per op
// is returned, in op order.
std::vector<Json> run_ops(EditSession& session, const std::string& ops) {
    const Json list = j(ops.c_str());
    EXPECT_FALSE(validate_edit_ops(list));
    std::vector<Json> reports;
    for (const auto& op : list) {
        reports.push_back(op_report_json(run_edit_op(session, op)));
    }
    return reports;
}

}  // namespace

TEST(PeoplePasteOps, EachPastedBlockIsOfferedItsCloneLastFirstThenTheOverlapQuestion) {
    // Blocks 1 and 2 of team B ("Ship", "Test" on the Search row); block 5 on Ann's line where
    // the copy of block 2 will land. Copies of 1 and 2 pasted on Ann's line (team A): each has an
    // identical block of another team, so each is offered a merge, block 2's copy first.
    Json ship = people_block(1, 2, "2026-03-02", "2026-03-03", 0, 0, "B");
    ship["text"] = "Ship";
    Json test = people_block(2, 2, "2026-03-04", "2026-03-05", 0, 0, "B");
    test["text"] = "Test";
    Json busy = people_block(5, 0, "2026-03-11", "2026-03-12", 0, 0);
    EditSession session(true, QDate(2026, 3, 1));
    session.open_data(project(Json::array({ship, test, busy})));
    // Snapshot used to prove the undo below restores everything.
    const Json start = serialize_state(session.state());

    auto reports = run_ops(session, R"([
        {"op": "people_copy_blocks", "ids": [1, 2]},
        {"op": "people_paste", "team": "A", "dev": 0, "line": 0, "date": "2026-03-09"}])");
    EXPECT_EQ(reports[0]["status"], "applied");
    EXPECT_EQ(reports[1]["status"], "applied");
    ASSERT_EQ(session.state().blocks.size(), 5u);
    // The pasted blocks follow the three loaded ones in the block list, in buffer order.
    const std::int64_t first = session.state().blocks[3].id;
    const std::int64_t second = session.state().blocks[4].id;
    EXPECT_EQ(line_of(session.state(), first), "A/0:0");
    // Pasted on other days than the originals: nothing identical, no offer; the copy of block 2
    // lands on block 5 and the overlap question is asked.
    EXPECT_EQ(reports[1]["pending"]["overlap"], Json::array({second}));
    EXPECT_FALSE(reports[1]["pending"].contains("clone_offer"));
    // One undo removes both copies, and with them the overlap question.
    EXPECT_TRUE(session.lifecycle().undo_last_action());
    EXPECT_EQ(serialize_state(session.state()), start);

    // On the originals' days: the last pasted block is offered first.
    reports = run_ops(session, R"([
        {"op": "people_paste", "team": "A", "dev": 1, "line": 0, "date": "2026-03-02"}])");
    const std::int64_t copy_of_ship = session.state().blocks[3].id;
    const std::int64_t copy_of_test = session.state().blocks[4].id;
    // The offer names the copy, the original it could join, and the team the copy brings.
    EXPECT_EQ(reports[0]["pending"]["clone_offer"],
              (Json{{"block", copy_of_test}, {"candidate", 2}, {"team", "A"}, {"join", "merge"}}));
    // Declining one offer moves on to the next one the paste holds.
    reports = run_ops(session, R"([{"op": "answer_clone_offer", "choice": "no"}])");
    EXPECT_EQ(reports[0]["pending"]["clone_offer"],
              (Json{{"block", copy_of_ship}, {"candidate", 1}, {"team", "A"}, {"join", "merge"}}));
    // Merging removes Ship's copy and appends team A to block 1's tags after B. Test's copy, whose
    // offer was declined, remains.
    reports = run_ops(session, R"([{"op": "answer_clone_offer", "choice": "merge"}])");
    EXPECT_EQ(reports[0]["status"], "applied");
    EXPECT_FALSE(reports[0].contains("pending")) << "Bob's line is free: no overlap";
    EXPECT_EQ(find_block(session.state(), copy_of_ship), nullptr);
    EXPECT_EQ(find_block(session.state(), 1)->team_tags, (std::vector<std::string>{"B", "A"}));
    EXPECT_NE(find_block(session.state(), copy_of_test), nullptr);
    // Once every offer is answered, a further answer is refused.
    EXPECT_EQ(run_ops(session, R"([{"op": "answer_clone_offer", "choice": "no"}])")[0]["reason"],
              NO_CLONE_OFFER_REASON);
    // The paste and its join are one undo step.
    EXPECT_TRUE(session.lifecycle().undo_last_action());
    EXPECT_EQ(serialize_state(session.state()), start);
}

TEST(PeoplePasteOps, TheBlockAPastedOneJoinedIsTestedForCollisions) {
    // The copy of block 1 is pasted on Cid's line over block 2 and merged into block 1, which now
    // stands on Cid's line over block 2: the overlap question names block 1.
    Json ship = people_block(1, 2, "2026-03-02", "2026-03-03", 0, 0);
    ship["text"] = "Ship";
    EditSession session(true, QDate(2026, 3, 1));
    session.open_data(
        project(Json::array({ship, people_block(2, 0, "2026-03-03", "2026-03-03", 0, 0, "B")})));
    auto reports = run_ops(session, R"([
        {"op": "people_copy_blocks", "ids": [1]},
        {"op": "people_paste", "team": "B", "dev": 0, "line": 0, "date": "2026-03-02"},
        {"op": "answer_clone_offer", "choice": "merge"}])");
    EXPECT_EQ(reports[1]["pending"]["clone_offer"]["candidate"], 1);
    EXPECT_EQ(find_block(session.state(), 1)->team_tags, (std::vector<std::string>{"A", "B"}));
    // The overlap report names block 1, the block that now carries the B assignment, not the
    // removed copy.
    EXPECT_EQ(reports[2]["pending"]["overlap"], Json::array({1}));
}

TEST(PeoplePasteOps, AnotherOpClosesThePastesRemainingOffers) {
    Json ship = people_block(1, 2, "2026-03-02", "2026-03-03", 0, 0, "B");
    ship["text"] = "Ship";
    // Block 2 is a copy of Ship moved to the Login row and to team B's second line, with other
    // text, so the paste yields two copies and two offers.
    Json again = ship;
    again["id"] = 2;
    again["row"] = 0;
    again["people_assignments"]["B"]["line_index"] = 1;
    again["text"] = "Login work";
    EditSession session(true, QDate(2026, 3, 1));
    session.open_data(project(Json::array({ship, again})));
    // Any op run between the paste and the answer, here one with an empty id list, drops the
    // offers still open.
    auto reports = run_ops(session, R"([
        {"op": "people_copy_blocks", "ids": [1, 2]},
        {"op": "people_paste", "team": "A", "dev": 0, "line": 0, "date": "2026-03-02"},
        {"op": "set_not_available", "ids": []},
        {"op": "answer_clone_offer", "choice": "merge"}])");
    EXPECT_TRUE(reports[1]["pending"].contains("clone_offer"));
    EXPECT_EQ(reports[3]["reason"], NO_CLONE_OFFER_REASON);
    // Both copies stay next to the two originals, since no merge took place.
    EXPECT_EQ(session.state().blocks.size(), 4u);
}

TEST(PeoplePasteOps, ALineTheBoardDoesNotShowIsRefused) {
    EditSession session(true, QDate(2026, 3, 1));
    session.open_data(project(Json::array({people_block(1, 0, "2026-03-02", "2026-03-03", 0, 0)})));
    const auto reports = run_ops(session, R"([
        {"op": "people_copy_blocks", "ids": [1]},
        {"op": "people_paste", "team": "A", "dev": 0, "line": 4, "date": "2026-03-09"},
        {"op": "people_paste", "team": "C", "dev": null, "line": 0, "date": "2026-03-09"},
        {"op": "people_paste", "team": "A", "dev": 0, "line": 0, "date": "2026-05-09"}])");
    EXPECT_EQ(reports[1]["reason"], NO_PEOPLE_LINE_REASON);
    EXPECT_EQ(reports[2]["reason"], NO_PEOPLE_LINE_REASON);
    EXPECT_EQ(reports[3]["reason"], OFF_GRID_REASON);
    EXPECT_EQ(session.state().blocks.size(), 1u);
}

// ---- external ghosts ----

TEST(PeopleGhosts, DroppedOrPastedWorkMeetsAGhostOnItsSlotOnASharedDay) {
    // Bob's absence covers 03-09..03-13 on row 1.
    Json away = people_block(3, 1, "2026-03-09", "2026-03-13", 1, 0);
    away["not_available"] = true;
    const ProjectState state = load(Json::array({
        people_block(1, 0, "2026-03-02", "2026-03-04", 0, 1),                  // Ann, line 1
        people_block(2, 2, "2026-03-02", "2026-03-04", std::nullopt, 0, "B"),  // B unassigned
        away,                                                                  // Bob away
        people_block(4, 2, "2026-03-02", "2026-03-04", 7, 2),                  // dev 7: unassigned
    }));
    struct Case {
        const char* name;
        std::int64_t id;
        PeopleGhostSlot ghost;
        bool meets;
    };
    // Days are inclusive: a ghost from 03-04 shares 03-04 with block 1's 03-02..03-04, while one
    // from 03-05 does not. A slot matches on team, dev and line, except that an absence meets
    // every line of its dev and dev 7, outside the list, counts as the unassigned line.
    const Case cases[] = {
        {"same line, shared days", 1, {{"A", 0, 1}, day("2026-03-04"), day("2026-03-06")}, true},
        {"same line, the day after", 1, {{"A", 0, 1}, day("2026-03-05"), day("2026-03-06")}, false},
        {"the dev's other line", 1, {{"A", 0, 0}, day("2026-03-02"), day("2026-03-04")}, false},
        {"another dev", 1, {{"A", 1, 1}, day("2026-03-02"), day("2026-03-04")}, false},
        {"another team's line of the same shape",
         1,
         {{"B", 0, 1}, day("2026-03-02"), day("2026-03-04")},
         false},
        {"the unassigned lines",
         2,
         {{"B", std::nullopt, 0}, day("2026-03-01"), day("2026-03-02")},
         true},
        {"an absence covers every line of its dev",
         3,
         {{"A", 1, 4}, day("2026-03-13"), day("2026-03-20")},
         true},
        {"a dev outside the list reads as the unassigned lines",
         4,
         {{"A", std::nullopt, 2}, day("2026-03-03"), day("2026-03-03")},
         true},
        {"a ghost without dates is nothing", 1, {{"A", 0, 1}, QDate(), QDate()}, false},
    };
    for (const auto& c : cases) {
        // Id 99 names no block and never appears in the hits, so only the tested block can be
        // reported.
        const auto hits = find_people_ghost_collisions(state, {c.id, 99}, {c.ghost});
        EXPECT_EQ(hits, c.meets ? std::vector<std::int64_t>{c.id} : std::vector<std::int64_t>{})
            << c.name;
    }
    // With no ghosts, no block can collide.
    EXPECT_TRUE(find_people_ghost_collisions(state, {1, 2, 3, 4}, {}).empty());
}

// ---- the awaiting-topic set ----

TEST(PeopleAwaitingTopic, IdsOfBlocksThatAreGoneLeaveTheSet) {
    const ProjectState state =
        load(Json::array({people_block(1, 1, "2026-03-02", "2026-03-03", 0, 0)}));
    // 50 and 51 have no block in the state, while block 1 exists.
    std::set<std::int64_t> awaiting = {1, 50, 51};
    forget_gone_awaiting_blocks(state, awaiting);
    EXPECT_EQ(awaiting, std::set<std::int64_t>{1});
}

TEST(PeopleAwaitingTopic, AnUndoneCreationDoesNotLeaveItsIdAwaitingForTheNextBlock) {
    // A block made on the People board is undone; the next block, made on the Topics board on the
    // blank row 3, takes its id. Its first topic typed on the People board renames its own row,
    // as for any block not made there, instead of moving it to the first blank row.
    Json data = project(Json::array());
    // A fourth, blank row gives the Topics-board block a row of its own, and row_count is raised
    // to match.
    data["rows"].push_back({{"topic", ""}});
    data["row_count"] = 4;
    EditSession session(true, QDate(2026, 3, 1));
    session.open_data(data);
    // A reference to the session's set, so every later check sees its current contents.
    const auto& awaiting = session.block_edit_context().people_awaiting_initial_topic;
    run_ops(session, R"([{"op": "people_create_block", "team": "A", "dev": 0, "line": 0,
                          "start": "2026-03-02", "end": "2026-03-02"}])");
    const std::int64_t made = session.state().blocks.back().id;
    // A block made on the People board waits for its first topic.
    EXPECT_EQ(awaiting, std::set<std::int64_t>{made});
    run_ops(session, R"([{"op": "undo"},
        {"op": "create_block", "row": 3, "start": "2026-03-02", "end": "2026-03-02"}])");
    // Undoing the creation removed its id, even though the next block reuses that id.
    EXPECT_TRUE(awaiting.empty());
    ASSERT_EQ(session.state().blocks.back().id, made);
    run_ops(session, R"([{"op": "people_edit_block", "id": )" + std::to_string(made) +
                         R"(, "team": "A", "text": "Invoice", "topic": "Billing"}])");
    // The block keeps row 3 and that row takes the topic, instead of the block moving to blank row
    // 1.
    EXPECT_EQ(session.state().blocks.back().row, 3);
    EXPECT_EQ(topics(session.state()),
              (std::vector<std::string>{"Login", "", "Search", "Billing"}));
}

// Opening or replacing the project closes every question left open on the one before: the clone
// offer, the paste's offers still to come and the overlap question name blocks of that project.
TEST(PeoplePasteOps, OpeningAProjectDropsTheQuestionsLeftOpen) {
    Json ship = people_block(1, 2, "2026-03-02", "2026-03-03", 0, 0, "B");
    ship["text"] = "Ship";
    Json test = people_block(2, 2, "2026-03-04", "2026-03-05", 0, 0, "B");
    test["text"] = "Test";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A second project file, written to a temporary directory so that open() has a real file to
    // read.
    const QString other = dir.filePath(QStringLiteral("other.vantrelle.json"));
    ASSERT_TRUE(vantrelle::test::write_file(
        other, QByteArray::fromStdString(project(Json::array({ship, test})).dump())));
    // Both ways of replacing the project are checked: loading data directly and opening a file.
    for (const bool from_file : {false, true}) {
        SCOPED_TRACE(from_file ? "open" : "open_data");
        EditSession session(true, QDate(2026, 3, 1));
        session.open_data(project(Json::array({ship, test})));
        auto reports = run_ops(session, R"([
            {"op": "people_copy_blocks", "ids": [1, 2]},
            {"op": "people_paste", "team": "A", "dev": 1, "line": 0, "date": "2026-03-02"}])");
        ASSERT_TRUE(reports[1]["pending"].contains("clone_offer"));
        ASSERT_TRUE(session.block_edit_context().paste_clone_offers_next);
        // The overlap question is set by hand, so the test can check that replacing the project
        // clears it as well.
        session.block_edit_context().pending_overlap = {1};
        session.block_edit_context().pending_overlap_on_people = true;

        if (from_file) {
            std::string error;
            ASSERT_TRUE(session.open(other, error)) << error;
        } else {
            session.open_data(project(Json::array({ship, test})));
        }
        const BlockEditContext& context = session.block_edit_context();
        EXPECT_FALSE(context.pending_clone_offer);
        EXPECT_FALSE(context.paste_clone_offers_next);
        EXPECT_TRUE(context.pending_overlap.empty());
        EXPECT_FALSE(context.pending_overlap_on_people);
        EXPECT_FALSE(context.copy_buffer.empty()) << "the copy buffer outlives the project";
        // With the questions cleared, both answers are refused with their own reasons.
        reports = run_ops(session, R"([{"op": "answer_clone_offer", "choice": "clone"},
                                       {"op": "resolve_overlap", "choice": "replace"}])");
        EXPECT_EQ(reports[0]["reason"], NO_CLONE_OFFER_REASON);
        EXPECT_EQ(reports[1]["reason"], NO_OVERLAP_QUESTION_REASON);
        // Only the reopened project's two blocks remain; no answer changed anything.
        EXPECT_EQ(session.state().blocks.size(), 2U);
    }
}
