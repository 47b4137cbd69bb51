// The setters of the team setup, devs list, key dates and reminders dialogs: renames through
// every team-keyed datum, the visible-team rules, the locks of linked files and "nothing changed".
#include "core/workspace/workspace_setup.h"
#include "core/edit/edit_ops.h"
#include "core/edit/edit_session.h"
#include "core/model/state_json.h"
#include "core/workspace/workspace_locks.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "test_support.h"

using namespace vantrelle;
using vantrelle::test::j;

namespace {

using Teams = std::vector<std::string>;

// A dev with no photo and a line_count of 1.
Dev dev(const char* last, const char* first) {
    return Dev{last, first, "", 1};
}

// Makes a block from 2026-02-02 to 2026-02-06 on the given teams; each map entry sets that team's
// assignment, and people_assignment ends as a copy of the last one set, which in map order is the
// alphabetically last team.
Block block_on(std::int64_t id, Teams teams,
               std::map<std::string, std::optional<std::int64_t>> devs = {}) {
    Block block;
    block.id = id;
    block.start = QDate(2026, 2, 2);
    block.end = QDate(2026, 2, 6);
    block.team_tags = std::move(teams);
    for (const auto& [team, index] : devs) {
        block.people_assignments[team] = {team, index, 0};
        block.people_assignment = block.people_assignments[team];
    }
    return block;
}

// Teams A, B, C. A: Ann (0), Abe (1); B: Bea (0). Block 1 on Abe, 2 on Bea, 3 in A and C with
// Ann, 4 unassigned in C.
ProjectState project() {
    ProjectState state = make_initial_state(QDate(2026, 1, 1), QDate(2026, 12, 31));
    state.team_tags = {"A", "B", "C"};
    state.team_colors = {{"A", "#111111"}, {"B", "#222222"}, {"C", "#333333"}};
    // Default teams hold A and C, so renames and deletions can be checked there.
    state.default_team_tags = {"A", "C"};
    // All three family views start with every team visible, the case in which a new team becomes
    // visible too.
    for (FamilyView* view : {&state.active, &state.topic_view, &state.people_view}) {
        view->visible_team_tags = state.team_tags;
    }
    state.devs_list["A"] = {dev("Ann", "X"), dev("Abe", "Y")};
    state.devs_list["B"] = {dev("Bea", "Z")};
    state.team_reminders["A"] = {{"a1", false}};
    state.team_reminders["B"] = {{"b1", true}};
    state.key_dates = {{"Alpha", QDate(2026, 3, 2), "#d8bf5a"}, {"Beta", QDate(2026, 6, 1), "#b64f4f"}};
    state.blocks = {block_on(1, {"A"}, {{"A", 1}}), block_on(2, {"B"}, {{"B", 0}}),
                    block_on(3, {"A", "C"}, {{"A", 0}}), block_on(4, {"C"}, {{"C", std::nullopt}})};
    return state;
}

// Rows that repeat the current setup: each keeps its name and color and names itself as the team
// it was, so passing them unchanged must change nothing.
std::vector<TeamSetupRow> rows_of(const ProjectState& state) {
    std::vector<TeamSetupRow> rows;
    for (const auto& team : state.team_tags) {
        rows.push_back({team, state.team_colors.at(team), team});
    }
    return rows;
}

// The dev index that the block at position block has for team; .at throws if the block has no
// assignment for that team.
std::optional<std::int64_t> dev_of(const ProjectState& state, std::size_t block,
                                   const std::string& team) {
    return state.blocks.at(block).people_assignments.at(team).dev_index;
}

// Last names of the team's devs in order; throws if the team has no devs list.
std::vector<std::string> last_names(const ProjectState& state, const std::string& team) {
    std::vector<std::string> names;
    for (const auto& d : state.devs_list.at(team)) {
        names.push_back(d.last_name);
    }
    return names;
}

}  // namespace

// ---- team setup ----

TEST(TeamSetup, RenameReachesEveryTeamKeyedDatumAndBlocksKeepTheirDevs) {
    ProjectState state = project();
    auto rows = rows_of(state);
    // Outer blanks are trimmed, so the team becomes "Art".
    rows[0].name = "  Art ";
    ASSERT_EQ(set_team_setup(state, rows), EditResult::applied());
    EXPECT_EQ(state.team_tags, (Teams{"Art", "B", "C"}));
    EXPECT_EQ(state.team_colors.at("Art"), "#111111");
    EXPECT_EQ(state.team_colors.count("A"), 0u);
    EXPECT_EQ(state.default_team_tags, (Teams{"Art", "C"}));
    EXPECT_EQ(last_names(state, "Art"), (Teams{"Ann", "Abe"}));
    EXPECT_EQ(state.team_reminders.at("Art").front().text, "a1");
    EXPECT_EQ(state.blocks[2].team_tags, (Teams{"Art", "C"}));
    // Block 1 keeps Abe (1) and block 3 keeps Ann (0) under the new name, and the single
    // people_assignment is renamed too.
    EXPECT_EQ(dev_of(state, 0, "Art"), 1);
    EXPECT_EQ(dev_of(state, 2, "Art"), 0);
    EXPECT_EQ(state.blocks[0].people_assignment->team_tag, "Art");
    EXPECT_EQ(state.active.visible_team_tags, (Teams{"Art", "B", "C"}));
}

TEST(TeamSetup, RenameOntoADeletedTeamJoinsTheListsInOldOrder) {
    // A becomes B while the old B is deleted: one B holds B's and A's devs and reminders in the
    // old team order (A first), and A's blocks stay with their people.
    ProjectState state = project();
    const std::vector<TeamSetupRow> rows = {{"B", "#444444", "A"}, {"C", "#333333", "C"}};
    ASSERT_TRUE(set_team_setup(state, rows).changed());
    EXPECT_EQ(state.team_tags, (Teams{"B", "C"}));
    EXPECT_EQ(last_names(state, "B"), (Teams{"Ann", "Abe", "Bea"}));
    ASSERT_EQ(state.team_reminders.at("B").size(), 2u);
    EXPECT_EQ(state.team_reminders.at("B")[0].text, "a1");
    EXPECT_EQ(state.team_reminders.at("B")[1].text, "b1");
    EXPECT_EQ(state.blocks[0].team_tags, (Teams{"B"}));
    EXPECT_EQ(state.blocks[1].team_tags, (Teams{"B"}));
    EXPECT_EQ(dev_of(state, 0, "B"), 1);  // Abe
    EXPECT_EQ(dev_of(state, 1, "B"), 2);  // Bea, now after A's two devs
    EXPECT_EQ(dev_of(state, 2, "B"), 0);  // Ann
}

TEST(TeamSetup, DeletingATeamDropsItsTagsAssignmentsDevsAndReminders) {
    ProjectState state = project();
    auto rows = rows_of(state);
    // Block 4 was only in C, so it loses every tag and its assignment, while block 3 keeps A.
    rows.erase(rows.begin() + 2);  // C
    ASSERT_TRUE(set_team_setup(state, rows).changed());
    EXPECT_EQ(state.blocks[2].team_tags, (Teams{"A"}));
    EXPECT_TRUE(state.blocks[3].team_tags.empty());
    EXPECT_TRUE(state.blocks[3].people_assignments.empty());
    EXPECT_FALSE(state.blocks[3].people_assignment.has_value());
    EXPECT_EQ(state.default_team_tags, (Teams{"A"}));

    // Then B goes too, taking its devs, its reminders and block 2's tag.
    rows.erase(rows.begin() + 1);  // B
    ASSERT_TRUE(set_team_setup(state, rows).changed());
    EXPECT_EQ(state.devs_list.count("B"), 0u);
    EXPECT_EQ(state.team_reminders.count("B"), 0u);
    EXPECT_TRUE(state.blocks[1].team_tags.empty());
}

TEST(TeamSetup, SanitizesNamesAndColors) {
    ProjectState state = project();
    // The first row trims to A; the blank name leaves B out, so B is deleted; the third row
    // repeats A and is dropped; C has no row and is deleted; "New" has no was, so it is a new
    // team.
    const std::vector<TeamSetupRow> rows = {{" A ", "#111111", "A"}, {"", "#000000", "B"},
                                            {"A", "#555555", std::nullopt},
                                            {"New", "blue", std::nullopt}};
    ASSERT_TRUE(set_team_setup(state, rows).changed());
    // New ends second, yet index 3, its row's place in the input, picks its color.
    EXPECT_EQ(state.team_tags, (Teams{"A", "New"}));
    // The color of the row's input position when it is not a color.
    EXPECT_EQ(state.team_colors.at("New"), std::string(BLOCK_COLOR_PALETTE[3]));
}

TEST(TeamSetup, NothingChangedOrNoNameLeftIsUnchanged) {
    ProjectState state = project();
    const ProjectState before = state;
    // Rows equal to the current setup, a list whose only name is blank, and an empty list all
    // report unchanged, so none of these inputs deletes every team.
    EXPECT_EQ(set_team_setup(state, rows_of(state)), EditResult::unchanged());
    EXPECT_EQ(set_team_setup(state, {{"  ", "#111111", "A"}}), EditResult::unchanged());
    EXPECT_EQ(set_team_setup(state, {}), EditResult::unchanged());
    EXPECT_EQ(state, before);
}

TEST(TeamSetup, SwappingNamesMovesTheDataThoughTheListsReadTheSame) {
    // Rows keep the order and colors but trade names: A's devs now belong to the team called B.
    ProjectState state = project();
    const std::vector<TeamSetupRow> rows = {{"A", "#111111", "B"}, {"B", "#222222", "A"},
                                            {"C", "#333333", "C"}};
    ASSERT_TRUE(set_team_setup(state, rows).changed());
    EXPECT_EQ(state.team_tags, (Teams{"A", "B", "C"}));
    EXPECT_EQ(last_names(state, "B"), (Teams{"Ann", "Abe"}));
    EXPECT_EQ(last_names(state, "A"), (Teams{"Bea"}));
    // Block 1 was on A, so it now carries the tag B.
    EXPECT_EQ(state.blocks[0].team_tags, (Teams{"B"}));
}

TEST(TeamSetup, VisibleTeamsFollowTheRules) {
    struct Case {
        const char* name;
        Teams visible_before;
        Teams topics_after;
    };
    // The rule asks whether the active family showed every team before: if so the new team D is
    // added, under a filter D stays hidden, and an empty list stays empty; in the first two cases
    // Art replaces A in place.
    const Case cases[] = {
        {"every team shown: the new team is shown too", {"A", "B", "C"}, {"Art", "B", "C", "D"}},
        {"a team filter in force: the new team stays off", {"A", "C"}, {"Art", "C"}},
        {"nothing shown stays nothing", {}, {}},
    };
    for (const Case& c : cases) {
        ProjectState state = project();
        state.active.visible_team_tags = c.visible_before;  // Topics is the active family
        // The people view holds only B, which the rename does not touch, and must come through
        // unchanged.
        state.people_view.visible_team_tags = {"B"};
        auto rows = rows_of(state);
        rows[0].name = "Art";
        rows.push_back({"D", "#666666", std::nullopt});
        ASSERT_TRUE(set_team_setup(state, rows).changed()) << c.name;
        EXPECT_EQ(state.active.visible_team_tags, c.topics_after) << c.name;
        EXPECT_EQ(state.topic_view.visible_team_tags, c.topics_after) << c.name;
        EXPECT_EQ(state.people_view.visible_team_tags, (Teams{"B"})) << c.name;
    }
}

TEST(TeamSetup, LinkedTeamsCannotBeDeletedOrRenamed) {
    ProjectState state = project();
    // B is linked, so renaming it or leaving it out must both be refused with the item named, and
    // the state stays as it was.
    state.external_locked_team_tags = {"B"};
    const ProjectState before = state;
    auto renamed = rows_of(state);
    renamed[1].name = "Bee";
    auto deleted = rows_of(state);
    deleted.erase(deleted.begin() + 1);
    for (const auto& rows : {renamed, deleted}) {
        const EditResult result = set_team_setup(state, rows);
        EXPECT_EQ(result.status, EditStatus::Refused);
        EXPECT_EQ(result.reason, "external_locked_message");
        EXPECT_EQ(result.item, "item_team");
        EXPECT_EQ(state, before);
    }
    // Other teams still change; the linked team may get another color.
    auto recolored = rows_of(state);
    recolored[1].color = "#abcdef";
    recolored[0].name = "Art";
    // Recoloring the linked team while renaming another in the same setup is accepted.
    EXPECT_TRUE(set_team_setup(state, recolored).changed());
}

// ---- devs list ----

TEST(DevsList, BlocksStayWithTheSamePerson) {
    struct Case {
        const char* name;
        std::vector<Dev> team_a;
        std::optional<std::int64_t> abe_block;  // block 1 was on Abe (1)
        std::optional<std::int64_t> ann_block;  // block 3 was on Ann (0)
    };
    // Identity is the last and first name, compared without case or outer blanks, and blocks
    // follow it to the dev's new index; a dev that is gone leaves its block without a dev; when
    // Abe becomes Abbe at the same position the block stays at index 1. Block 2 on B must be
    // untouched every time.
    const Case cases[] = {
        {"reordered", {dev("Abe", "Y"), dev("Ann", "X")}, 0, 1},
        {"Ann removed: Abe keeps his blocks", {dev("Abe", "Y")}, 0, std::nullopt},
        {"a dev added in front", {dev("New", "N"), dev("Ann", "X"), dev("Abe", "Y")}, 2, 1},
        {"Abe's name fixed in place", {dev("Ann", "X"), dev("Abbe", "Y")}, 1, 0},
        {"identity ignores case and blanks", {dev(" ann ", "x"), dev("ABE", "Y ")}, 1, 0},
    };
    for (const Case& c : cases) {
        ProjectState state = project();
        auto devs = state.devs_list;
        devs["A"] = c.team_a;
        ASSERT_TRUE(set_devs_list(state, devs).changed()) << c.name;
        EXPECT_EQ(dev_of(state, 0, "A"), c.abe_block) << c.name;
        EXPECT_EQ(dev_of(state, 2, "A"), c.ann_block) << c.name;
        EXPECT_EQ(dev_of(state, 1, "B"), 0) << c.name;
    }
}

TEST(DevsList, TeamsLeftOutLoseTheirDevsAndUnknownTeamsAreIgnored) {
    ProjectState state = project();
    // B is left out, Nowhere is no team, and C comes with an empty list.
    std::map<std::string, std::vector<Dev>> devs = {{"A", state.devs_list.at("A")},
                                                    {"Nowhere", {dev("Who", "W")}},
                                                    {"C", {}}};
    ASSERT_TRUE(set_devs_list(state, devs).changed());
    // Only A is stored: B lost its devs and C's empty list is not kept.
    EXPECT_EQ(state.devs_list.size(), 1u);
    // Block 2 still has a B assignment, but with no dev.
    EXPECT_EQ(dev_of(state, 1, "B"), std::nullopt);
    // Passing the stored list back reports unchanged.
    EXPECT_EQ(set_devs_list(state, state.devs_list), EditResult::unchanged());
}

TEST(DevsList, LinkedDevsCannotBeRemovedOrRenamed) {
    ProjectState state = project();
    // The lock names Abe in lower case, so it matches the dev by case-insensitive identity.
    state.external_locked_devs = {{"A", "abe", "y"}};
    const ProjectState before = state;
    // Dropping Abe, or renaming him Abel, removes the locked identity; both must be refused.
    const std::vector<std::vector<Dev>> refused_lists = {{dev("Ann", "X")},
                                                         {dev("Ann", "X"), dev("Abel", "Y")}};
    for (const auto& list : refused_lists) {
        auto devs = state.devs_list;
        devs["A"] = list;
        const EditResult result = set_devs_list(state, devs);
        EXPECT_EQ(result.reason, "external_locked_message");
        EXPECT_EQ(result.item, "item_dev");
        EXPECT_EQ(state, before);
    }
    auto devs = state.devs_list;
    devs["A"] = {dev(" ABE ", "y"), dev("Ann", "X")};  // same identity, moved
    EXPECT_TRUE(set_devs_list(state, devs).changed());
}

// ---- key dates ----

TEST(KeyDates, DisabledTimeSummaryDatesFollowTheKeyDates) {
    ProjectState state = project();
    // Disabled dates are kept as ISO date text.
    state.time_summary_disabled_key_dates = {"2026-03-02", "2026-06-01"};
    auto key_dates = state.key_dates;
    // Beta moves from 2026-06-01 to 2026-07-01, so its disabled entry goes and Alpha's stays.
    key_dates[1].date = QDate(2026, 7, 1);
    ASSERT_TRUE(set_key_dates(state, key_dates).changed());
    EXPECT_EQ(state.time_summary_disabled_key_dates, (std::set<std::string>{"2026-03-02"}));
}

TEST(KeyDates, SanitizingAndNothingChanged) {
    ProjectState state = project();
    auto key_dates = state.key_dates;
    // Passing the current list back reports unchanged.
    EXPECT_EQ(set_key_dates(state, key_dates), EditResult::unchanged());
    // An invalid QDate and a non-color are sanitized to the project's begin date and "#d8bf5a"
    // rather than refused.
    key_dates.push_back({"Gamma", QDate(), "not a color"});
    ASSERT_TRUE(set_key_dates(state, key_dates).changed());
    EXPECT_EQ(state.key_dates.back().date, state.begin_date);
    EXPECT_EQ(state.key_dates.back().color, "#d8bf5a");
}

TEST(KeyDates, LinkedKeyDatesCannotBeRemovedOrReDated) {
    ProjectState state = project();
    // The lock holds Beta's text in lower case with its ISO date.
    state.external_locked_key_dates = {{"beta", "2026-06-01"}};
    const ProjectState before = state;
    auto moved = state.key_dates;
    moved[1].date = QDate(2026, 6, 2);
    auto removed = state.key_dates;
    removed.pop_back();
    // Moving Beta by one day or removing it must be refused.
    for (const auto& key_dates : {moved, removed}) {
        const EditResult result = set_key_dates(state, key_dates);
        EXPECT_EQ(result.reason, "external_locked_message");
        EXPECT_EQ(result.item, "item_key_date");
        EXPECT_EQ(state, before);
    }
    // The color may change, and so may the text's case and blanks: " BETA" still matches the lock.
    auto recolored = state.key_dates;
    recolored[1].color = "#4f7fa8";
    recolored[1].text = " BETA";
    EXPECT_TRUE(set_key_dates(state, recolored).changed());
}

// ---- reminders ----

TEST(TeamReminders, OnlyKnownTeamsWithReminders) {
    ProjectState state = project();
    std::map<std::string, std::vector<TeamReminder>> reminders = {
        {"A", {{"a1", false}, {"a2", true}}}, {"B", {}}, {"Ghost", {{"g", false}}}};
    ASSERT_TRUE(set_team_reminders(state, reminders).changed());
    EXPECT_EQ(state.team_reminders.size(), 1u);
    // The stay flag of a2 comes through.
    EXPECT_TRUE(state.team_reminders.at("A")[1].stay);
    EXPECT_EQ(set_team_reminders(state, state.team_reminders), EditResult::unchanged());
}

// ---- locks ----

TEST(WorkspaceLocks, FollowedItemsComeFromTheSnapshotOnlyWhileAFileIsFollowed) {
    ProjectState state = project();
    // The snapshot holds a non-text tag, a key date with blanks around its text, one with a bad
    // date, a dev under A written in another case, and a dev under Z.
    state.auto_sync_workspace_snapshot = j(R"({"team_tags": ["A", 5],
        "key_dates": [{"text": " Alpha ", "date": "2026-03-02"}, {"text": "x", "date": "bad"}],
        "devs_list": {"A": [{"last_name": "ANN", "first_name": "x"}], "Z": [{"last_name": "Q"}]}})");
    // With no followed path set, the snapshot yields no followed teams.
    EXPECT_TRUE(get_workspace_locks(state).followed.teams.empty());
    state.auto_sync_workspace_path = "team.vtw";
    const WorkspaceItemSet followed = get_workspace_locks(state).followed;
    // 5 is not a team; " Alpha " matches Alpha on 2026-03-02 after trimming; Beta is not in the
    // snapshot; ANN/x matches Ann/X, and the dev under Z is not counted.
    EXPECT_EQ(followed.teams, (std::set<std::string>{"A"}));
    EXPECT_TRUE(followed.has_key_date(state.key_dates[0]));
    EXPECT_FALSE(followed.has_key_date(state.key_dates[1]));
    EXPECT_TRUE(followed.has_dev("A", state.devs_list.at("A")[0]));
    EXPECT_EQ(followed.devs.size(), 1u);
    // Followed items are shown read-only by the dialogs; the setters refuse only linked ones.
    EXPECT_TRUE(get_workspace_locks(state).linked.teams.empty());
}

// ---- ops ----

TEST(WorkspaceSetupOps, RunOnTheEditRoadWithOneUndoStepEach) {
    EditSession session(true, QDate(2026, 3, 2));
    // The session works on the serialized project.
    session.open_data(serialize_state(project()));
    const ProjectState before = session.state();
    struct Case {
        const char* op;
        const char* status;
    };
    // The ops run in order, each on the state the previous one left: A becomes Art and C is listed
    // as a new team; the same rows again change nothing; Art is cut to Abe, who becomes index 0,
    // and B's devs go; Beta is removed; B's reminders gain a plain text entry; a photo import from
    // a missing path is refused.
    const Case cases[] = {
        {R"({"op": "set_team_setup", "teams": [{"name": "Art", "color": "#111111", "was": "A"},
            {"name": "B", "color": "#222222", "was": "B"}, {"name": "C", "color": "#333333", "was": null}]})",
         "applied"},
        {R"({"op": "set_team_setup", "teams": [{"name": "Art", "color": "#111111", "was": "Art"},
            {"name": "B", "color": "#222222", "was": "B"}, {"name": "C", "color": "#333333", "was": "C"}]})",
         "unchanged"},
        {R"({"op": "set_devs_list", "devs_list": {"Art": [{"last_name": "Abe", "first_name": "Y"}]}})",
         "applied"},
        {R"({"op": "set_key_dates", "key_dates": [{"text": "Alpha", "date": "2026-03-02", "color": "#d8bf5a"}]})",
         "applied"},
        {R"({"op": "set_team_reminders", "team_reminders": {"B": [{"text": "b1", "stay": true}, "plain"]}})",
         "applied"},
        {R"({"op": "import_dev_photo", "team": "Art", "dev": 0, "path": "/none.png"})", "refused"},
    };
    int applied = 0;
    for (const Case& c : cases) {
        const Json report = op_report_json(run_edit_op(session, j(c.op)));
        EXPECT_EQ(report["status"], c.status) << c.op;
        // Only applied ops are counted, since undoing exactly that many must bring back the opened
        // state, so unchanged and refused ops add no undo step.
        applied += report["status"] == "applied" ? 1 : 0;
    }
    EXPECT_EQ(session.state().team_tags, (Teams{"Art", "B", "C"}));
    EXPECT_EQ(dev_of(session.state(), 0, "Art"), 0);  // Abe, now the only dev
    // The plain string "plain" is read as a reminder with that text.
    EXPECT_EQ(session.state().team_reminders.at("B")[1].text, "plain");
    for (int i = 0; i < applied; ++i) {
        EXPECT_TRUE(run_edit_op(session, j(R"({"op": "undo"})")).result.changed());
    }
    EXPECT_EQ(serialize_state(session.state()), serialize_state(before));
}

TEST(WorkspaceSetupOps, RefusalsNameTheirReasonAndItem) {
    EditSession session(true, QDate(2026, 3, 2));
    ProjectState state = project();
    state.external_files = {};
    session.open_data(serialize_state(state));
    session.state().external_locked_team_tags = {"C"};
    // Keeping only A would delete the locked C, so the op is refused and the report carries reason
    // and item.
    const Json report = op_report_json(run_edit_op(
        session, j(R"({"op": "set_team_setup", "teams": [{"name": "A", "color": "#111111", "was": "A"}]})")));
    EXPECT_EQ(report, j(R"({"op": "set_team_setup", "status": "refused",
                            "reason": "external_locked_message", "item": "item_team"})"));
    // Without a project file there is no photo folder.
    EXPECT_EQ(op_report_json(run_edit_op(
                  session, j(R"({"op": "import_dev_photo", "team": "A", "dev": 1, "path": "/x.png"})")))
                  ["reason"],
              "image_load_error");
    // Team C has no devs, so dev 0 is unknown.
    EXPECT_EQ(op_report_json(run_edit_op(
                  session, j(R"({"op": "import_dev_photo", "team": "C", "dev": 0, "path": "/x.png"})")))
                  ["reason"],
              "unknown_dev");
}

TEST(WorkspaceSetupOps, MalformedArgumentsAreNamed) {
    // Each list holds one bad op: a team without a name, a was that is neither text nor null, a
    // lastname member instead of last_name, a team's devs that are not a list, an impossible date,
    // a stay that is not a boolean, and a dev index given as text. Validation refuses the date,
    // where set_key_dates would sanitize it.
    const char* const bad[] = {
        R"([{"op": "set_team_setup", "teams": [{"color": "#111111"}]}])",
        R"([{"op": "set_team_setup", "teams": [{"name": "A", "was": 3}]}])",
        R"([{"op": "set_devs_list", "devs_list": {"A": [{"lastname": "x"}]}}])",
        R"([{"op": "set_devs_list", "devs_list": {"A": {"last_name": "x"}}}])",
        R"([{"op": "set_key_dates", "key_dates": [{"text": "x", "date": "2026-02-30"}]}])",
        R"([{"op": "set_team_reminders", "team_reminders": {"A": [{"text": "x", "stay": "yes"}]}}])",
        R"([{"op": "import_dev_photo", "team": "A", "dev": "0", "path": "x"}])",
    };
    for (const char* ops : bad) {
        const auto problem = validate_edit_ops(j(ops));
        ASSERT_TRUE(problem.has_value()) << ops;
        // rfind with position 0 checks that the problem starts with "op 0", the index of the
        // failing op.
        EXPECT_EQ(problem->rfind("op 0", 0), 0u) << *problem;
    }
}

// ---- through vantrelle-cli ----

namespace {

// A small 24-bit BMP of one color, written without an image library.
QByteArray solid_bmp(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // Each pixel row is padded to a multiple of four bytes: a width of 30 gives 90 bytes, rounded
    // up to 92.
    const int row = (width * 3 + 3) / 4 * 4;
    // The first 54 bytes hold the header, and the pixel rows follow.
    QByteArray bytes(54 + row * height, '\0');
    // Writes value over size bytes, least significant byte first.
    auto put = [&](int at, std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
        }
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, static_cast<std::uint32_t>(bytes.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(width), 4);
    put(22, static_cast<std::uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    // Rows are written in order from y = 0, each pixel as blue, green, red.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int at = 54 + y * row + x * 3;
            bytes[at] = static_cast<char>(b);
            bytes[at + 1] = static_cast<char>(g);
            bytes[at + 2] = static_cast<char>(r);
        }
    }
    return bytes;
}

}  // namespace

TEST(WorkspaceSetupCli, SettersAndThePhotoImportOnAProjectFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString project = dir.filePath(QStringLiteral("plan.json"));
    // ::project() names the helper, since the local QString project hides it.
    ASSERT_TRUE(test::write_file(project, QByteArray::fromStdString(serialize_state(::project()).dump())));
    // A 30 by 20 picture to import, and a .png file whose content is not a picture.
    ASSERT_TRUE(test::write_file(dir.filePath(QStringLiteral("face.bmp")), solid_bmp(30, 20, 200, 40, 40)));
    ASSERT_TRUE(test::write_file(dir.filePath(QStringLiteral("notes.png")), "no picture"));
    const QString ops = dir.filePath(QStringLiteral("ops.json"));
    const std::string face = dir.filePath(QStringLiteral("face.bmp")).toStdString();
    const std::string notes = dir.filePath(QStringLiteral("notes.png")).toStdString();
    // Renames A to Design and drops C by giving it no row, imports the picture for Design's dev 1
    // (Abe) and the text file for dev 0 (Ann), and clears the key dates.
    ASSERT_TRUE(test::write_file(
        ops, QByteArray::fromStdString(
                 Json::array(
                     {{{"op", "set_team_setup"},
                       {"teams", Json::array({{{"name", "Design"}, {"color", "#111111"}, {"was", "A"}},
                                              {{"name", "B"}, {"color", "#222222"}, {"was", "B"}}})}},
                      {{"op", "import_dev_photo"}, {"team", "Design"}, {"dev", 1}, {"path", face}},
                      {{"op", "import_dev_photo"}, {"team", "Design"}, {"dev", 0}, {"path", notes}},
                      {{"op", "set_key_dates"}, {"key_dates", Json::array()}}})
                     .dump())));
    const QString report = dir.filePath(QStringLiteral("report.json"));
    const QString out = dir.filePath(QStringLiteral("out.json"));
    // Runs the command line tool's edit command on the project file; the report goes to the given
    // file and the resulting state to standard output.
    const test::ProcessRun run = test::run_process(
        QStringLiteral(VANTRELLE_CLI_PATH),
        {QStringLiteral("edit"), project, ops, QStringLiteral("--report"), report});
    // The exit code is 0 even though one op is refused.
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(Json::parse(test::read_file(report).toStdString()), j(R"([
        {"op": "set_team_setup", "status": "applied"},
        {"op": "import_dev_photo", "status": "applied"},
        {"op": "import_dev_photo", "status": "refused", "reason": "image_load_error"},
        {"op": "set_key_dates", "status": "applied"}])"));
    const Json state = Json::parse(run.out);
    EXPECT_EQ(state["team_tags"], j(R"(["Design", "B"])"));
    EXPECT_EQ(state["blocks"][0]["team_tags"], j(R"(["Design"])"));
    const QString photo = QString::fromStdString(
        state["devs_list"]["Design"][1]["image_path"].get<std::string>());
    // The photo is copied into plan_assets/dev_photos beside the project file, a folder named
    // after its base name, and is stored as JPEG although the source is a BMP.
    EXPECT_EQ(QFileInfo(photo).absolutePath(), dir.filePath(QStringLiteral("plan_assets/dev_photos")));
    EXPECT_TRUE(QFileInfo(photo).fileName().endsWith(QStringLiteral(".jpg")));
    EXPECT_EQ(test::read_file(photo).left(3), QByteArray("\xff\xd8\xff", 3)) << "a JPEG";
    // The refused import leaves Ann without a photo.
    EXPECT_EQ(state["devs_list"]["Design"][0]["image_path"], "");
}
