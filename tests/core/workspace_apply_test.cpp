// Replace and Add of a workspace into a project, and the remapping that keeps every block with
// the same person.
#include "core/workspace/workspace_apply.h"
#include "core/model/state_json.h"
#include "core/workspace/owned_workspace.h"
#include "core/workspace/workspace.h"

#include <gtest/gtest.h>

#include "test_support.h"

using namespace vantrelle;
using vantrelle::test::j;

namespace {

// Builds a dev with no photo unless one is given; the fourth field is fixed at 1.
Dev dev(const char* last, const char* first, const char* photo = "") {
    return Dev{last, first, photo, 1};
}

// Makes a one-team block over a fixed week. The per-team map entry and the single
// people_assignment start out equal, so a test can check that a remap keeps both in step.
Block block_for(const std::string& team, std::optional<std::int64_t> dev_index, std::int64_t id) {
    Block block;
    block.id = id;
    block.start = QDate(2026, 2, 2);
    block.end = QDate(2026, 2, 6);
    block.team_tags = {team};
    block.people_assignments[team] = {team, dev_index, 1};
    block.people_assignment = block.people_assignments[team];
    return block;
}

// Art: Doe Jane (0), Roe Rick (1); Code: Poe Ed (0). Blocks: 1 on Jane, 2 on Rick, 3 on Ed,
// 4 unassigned in Art, 5 in Art and Code.
ProjectState project() {
    // Block 5 (blocks[4]) carries Rick in Art and Ed in Code. The hidden row key ("developer",
    // "Art", 1) points at Rick, which lets the Replace tests watch it being remapped or dropped.
    ProjectState state = make_initial_state(QDate(2026, 1, 1), QDate(2026, 12, 31));
    state.team_tags = {"Art", "Code"};
    state.team_colors = {{"Art", "#111111"}, {"Code", "#222222"}};
    state.default_team_tags = {"Code"};
    state.active.visible_team_tags = {"Art", "Code"};
    state.topic_view.visible_team_tags = {"Art", "Code"};
    state.people_view.visible_team_tags = {"Code"};
    state.key_dates = {{"Alpha", QDate(2026, 3, 1), "#d8bf5a"}};
    state.team_reminders["Code"] = {{"Ship", false}};
    state.devs_list["Art"] = {dev("Doe", "Jane", "/p/jane.png"), dev("Roe", "Rick")};
    state.devs_list["Art"][1].line_count = 2;
    state.devs_list["Code"] = {dev("Poe", "Ed")};
    state.blocks = {block_for("Art", 0, 1), block_for("Art", 1, 2), block_for("Code", 0, 3),
                    block_for("Art", std::nullopt, 4), block_for("Art", 1, 5)};
    state.blocks[4].team_tags = {"Art", "Code"};
    state.blocks[4].people_assignments["Code"] = {"Code", 0, 0};
    state.time_summary_hidden_row_keys = {{"developer", "Art", 1}, {"team_total", "Code", {}}};
    return state;
}

Workspace workspace_from(const char* text, const ProjectState& state) {
    // The optional is dereferenced without a check, so every text passed in must sanitize
    // successfully.
    return *sanitize_workspace(j(text), workspace_context_of(state), {nullptr, true});
}

std::optional<std::int64_t> assigned(const ProjectState& state, std::size_t block,
                                     const std::string& team) {
    // at() throws if the block or the team entry is missing, so tests that expect an assignment to
    // be removed check empty() instead.
    return state.blocks.at(block).people_assignments.at(team).dev_index;
}

}  // namespace

TEST(WorkspaceReplace, TeamsColorsKeyDatesAndDevsBecomeTheWorkspaces) {
    ProjectState state = project();
    const Workspace workspace = workspace_from(R"({
        "team_tags": ["Code", "Sound"],
        "team_colors": {"Code": "#333333", "Sound": "#444444"},
        "key_dates": [{"text": "Beta", "date": "2026-06-01", "color": "#010101"}],
        "devs_list": {"Code": [{"last_name": "Poe", "first_name": "Ed"},
                               {"last_name": "New", "first_name": "Nina"}]}
    })",
                                               state);
    // Art is gone from the workspace, so every Art tag, assignment and Art row key must vanish.
    EXPECT_TRUE(apply_workspace_data(state, workspace, WorkspaceApplyMode::Replace).changed());
    EXPECT_EQ(state.team_tags, (std::vector<std::string>{"Code", "Sound"}));
    EXPECT_EQ(state.team_colors,
              (std::map<std::string, std::string>{{"Code", "#333333"}, {"Sound", "#444444"}}));
    EXPECT_EQ(state.key_dates, workspace.key_dates);
    EXPECT_EQ(state.devs_list, workspace.devs_list);
    // Code survives, so the existing default is kept rather than reset to the first team.
    EXPECT_EQ(state.default_team_tags, std::vector<std::string>{"Code"});
    // Reminders of a team that survives are kept.
    EXPECT_EQ(state.team_reminders.count("Code"), 1u);
    // Blocks of the vanished team keep their remaining tags only, and lose its assignments.
    EXPECT_TRUE(state.blocks[0].team_tags.empty());
    EXPECT_TRUE(state.blocks[0].people_assignments.empty());
    // Block 1 was Art-only, so it ends with no tags and no single assignment either.
    EXPECT_FALSE(state.blocks[0].people_assignment);
    EXPECT_EQ(state.blocks[4].team_tags, std::vector<std::string>{"Code"});
    EXPECT_EQ(state.blocks[4].people_assignments.size(), 1u);
    // Block 5 loses Art, and its single assignment now points at the remaining Code entry.
    EXPECT_EQ(state.blocks[4].people_assignment->team_tag, "Code");
    EXPECT_EQ(assigned(state, 2, "Code"), 0);
    // The developer key for Art is dropped along with the team, while the Code team total stays.
    EXPECT_EQ(state.time_summary_hidden_row_keys,
              (std::set<TimeSummaryRowKey>{{"team_total", "Code", {}}}));
}

TEST(WorkspaceReplace, DefaultsAndVisibleTeams) {
    struct Case {
        const char* name;
        const char* teams;
        std::vector<std::string> defaults;
        std::vector<std::string> topic_visible;
        std::vector<std::string> people_visible;
    };
    // Trace of the first case: Code is removed, so the default falls to the first team, Sound. The
    // topic view {Art, Code} filters to {Art}. The people view {Code} filters to nothing and then
    // shows every team. In the last case the visible list takes the order of the workspace teams.
    const Case cases[] = {
        {"no default remains: the first team",
         R"(["Sound", "Art"])",
         {"Sound"},
         {"Art"},
         {"Sound", "Art"}},
        {"the default remains", R"(["Sound", "Code"])", {"Code"}, {"Code"}, {"Code"}},
        {"visible order follows the teams",
         R"(["Code", "Art"])",
         {"Code"},
         {"Code", "Art"},
         {"Code"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectState state = project();
        const Workspace workspace =
            workspace_from((std::string(R"({"team_tags": )") + c.teams + "}").c_str(), state);
        apply_workspace_data(state, workspace, WorkspaceApplyMode::Replace);
        EXPECT_EQ(state.default_team_tags, c.defaults);
        EXPECT_EQ(state.topic_view.visible_team_tags, c.topic_visible);
        EXPECT_EQ(state.people_view.visible_team_tags, c.people_visible);
        // The active view mirrors the topic view because the Topics board is the active one in
        // this fixture.
        EXPECT_EQ(state.active.visible_team_tags, c.topic_visible) << "the Topics board is active";
    }
}

TEST(WorkspaceReplace, BlocksStayWithTheSamePerson) {
    ProjectState state = project();
    // Rick moves to the front, Jane is gone, a newcomer takes her old place; names differ in case
    // and blanks only.
    const Workspace workspace = workspace_from(R"({
        "team_tags": ["Art", "Code"],
        "devs_list": {"Art": [{"last_name": " roe ", "first_name": "RICK"},
                              {"last_name": "Zed", "first_name": "Zoe"}],
                      "Code": [{"last_name": "Poe", "first_name": "Ed"}]}
    })",
                                               state);
    // Identity is matched ignoring case and surrounding blanks, so " roe "/"RICK" is Rick. Old Art
    // indices map 0 (Jane) to none and 1 (Rick) to 0. Zoe at index 1 is new and takes over
    // nobody's blocks.
    apply_workspace_data(state, workspace, WorkspaceApplyMode::Replace);
    EXPECT_EQ(assigned(state, 0, "Art"), std::nullopt) << "Jane's block goes to unassigned lines";
    // The block loses its dev, but its line index of 1 stays.
    EXPECT_EQ(state.blocks[0].people_assignments.at("Art").line_index, 1);
    EXPECT_EQ(assigned(state, 1, "Art"), 0) << "Rick's block follows him";
    EXPECT_EQ(state.blocks[1].people_assignment->dev_index, 0);
    EXPECT_EQ(assigned(state, 2, "Code"), 0);
    EXPECT_EQ(assigned(state, 3, "Art"), std::nullopt);
    // Block 5 follows Rick to index 0, and its Code entry for Ed is left as it was.
    EXPECT_EQ(assigned(state, 4, "Art"), 0);
    EXPECT_EQ(assigned(state, 4, "Code"), 0);
    // The hidden developer key is renumbered from Rick's old index 1 to his new index 0.
    EXPECT_EQ(state.time_summary_hidden_row_keys,
              (std::set<TimeSummaryRowKey>{{"developer", "Art", 0}, {"team_total", "Code", {}}}));
}

TEST(WorkspaceRemap, TableOfDevListChanges) {
    struct Case {
        const char* name;
        std::vector<Dev> before;
        std::vector<Dev> after;
        std::vector<std::optional<std::int64_t>> expected;  // new index of each old index
    };
    const Dev a = dev("A", "a"), b = dev("B", "b"), c = dev("C", "c");
    // Trace of "same identity twice": before is a,a,b and after is b,a,a. Equal identities are
    // paired in order, so old 0 maps to the first a at 1, old 1 maps to the second a at 2, and b
    // maps to 0. With a,a and then a, the second namesake has no partner and becomes none.
    const Case cases[] = {
        {"unchanged", {a, b, c}, {a, b, c}, {0, 1, 2}},
        {"reversed", {a, b, c}, {c, b, a}, {2, 1, 0}},
        {"middle removed", {a, b, c}, {a, c}, {0, std::nullopt, 1}},
        {"all removed", {a, b}, {}, {std::nullopt, std::nullopt}},
        {"inserted in front", {a, b}, {c, a, b}, {1, 2}},
        {"same identity twice, matched in order", {a, a, b}, {b, a, a}, {1, 2, 0}},
        {"one of two namesakes left", {a, a}, {a}, {0, std::nullopt}},
        {"identity ignores case and blanks", {dev("Doe", "Jane")}, {dev(" DOE", "jane ")}, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectState state = project();
        state.devs_list = {{"Art", c.before}};
        state.blocks.clear();
        for (std::size_t i = 0; i < c.before.size(); ++i) {
            state.blocks.push_back(
                block_for("Art", static_cast<std::int64_t>(i), static_cast<std::int64_t>(i + 1)));
        }
        // Index 7 was out of range in the old list, so it must map to none rather than to some dev
        // in the new list.
        state.blocks.push_back(block_for("Art", 7, 99));  // named nobody before: nobody after
        const auto previous = state.devs_list;
        // The remap reads the new list from state and the old one from the argument, so the state
        // must already hold the new list when it runs.
        state.devs_list = {{"Art", c.after}};
        remap_dev_assignments(state, previous);
        for (std::size_t i = 0; i < c.before.size(); ++i) {
            EXPECT_EQ(assigned(state, i, "Art"), c.expected[i]) << "old index " << i;
            EXPECT_EQ(state.blocks[i].people_assignment->dev_index, c.expected[i]);
        }
        EXPECT_EQ(assigned(state, c.before.size(), "Art"), std::nullopt);
    }
}

TEST(WorkspaceAdd, TeamsKeyDatesAndDevsByIdentity) {
    ProjectState state = project();
    const ProjectState before = state;
    const Workspace workspace = workspace_from(R"({
        "team_tags": ["Sound", "Art", "Code", "Light"],
        "team_colors": {"Art": "#999999", "Sound": "#555555"},
        "key_dates": [{"text": "  ALPHA ", "date": "2026-03-01"},
                      {"text": "Alpha", "date": "2026-03-02"},
                      {"text": "Gamma", "date": "2026-04-01"},
                      {"text": "gamma", "date": "2026-04-01"}],
        "devs_list": {"Art": [{"last_name": " doe", "first_name": "JANE ", "image_path": "/q.png"},
                              {"last_name": "Poe", "first_name": "Ed"}],
                      "Sound": [{"last_name": "Doe", "first_name": "Jane"}]}
    })",
                                               state);
    // In Add mode, existing teams keep their place and new ones are appended in workspace order:
    // Sound, then Light.
    EXPECT_TRUE(apply_workspace_data(state, workspace, WorkspaceApplyMode::Add).changed());
    EXPECT_EQ(state.team_tags, (std::vector<std::string>{"Art", "Code", "Sound", "Light"}));
    EXPECT_EQ(state.team_colors.at("Art"), "#111111") << "an existing team keeps its color";
    EXPECT_EQ(state.team_colors.at("Sound"), "#555555");
    // Light had no color in the text, so the test compares against whatever color sanitizing
    // filled in.
    EXPECT_EQ(state.team_colors.at("Light"), workspace.team_colors.at("Light"));
    // "  ALPHA " on 3-01 matches the existing Alpha, ignoring case and blanks, and is skipped.
    // Alpha on 3-02 differs by date and is added. Gamma and gamma share a date and are added only
    // once, which makes 3 in total.
    ASSERT_EQ(state.key_dates.size(), 3u);
    EXPECT_EQ(state.key_dates[0], before.key_dates[0]);
    EXPECT_EQ(state.key_dates[1].date, QDate(2026, 3, 2)) << "same text, another date: added";
    EXPECT_EQ(state.key_dates[2].text, "Gamma") << "repeats inside the file are added once";
    ASSERT_EQ(state.devs_list.at("Art").size(), 3u);
    // " doe"/"JANE " matches Jane, so the existing entry wins, including its photo.
    EXPECT_EQ(state.devs_list.at("Art")[0], before.devs_list.at("Art")[0])
        << "an existing dev keeps its photo";
    // Rick's line_count of 2 survives the merge.
    EXPECT_EQ(state.devs_list.at("Art")[1].line_count, 2);
    EXPECT_EQ(state.devs_list.at("Art")[2].last_name, "Poe")
        << "the same names in another team are added";
    // Sound is a new team, so its dev list is taken from the workspace.
    EXPECT_EQ(state.devs_list.at("Sound"), (std::vector<Dev>{dev("Doe", "Jane")}));
    // New teams are not switched on in the team filters; blocks are untouched.
    EXPECT_EQ(state.topic_view.visible_team_tags, before.topic_view.visible_team_tags);
    EXPECT_EQ(state.people_view.visible_team_tags, before.people_view.visible_team_tags);
    EXPECT_EQ(state.active.visible_team_tags, before.active.visible_team_tags);
    EXPECT_EQ(state.blocks, before.blocks);
}

TEST(WorkspaceAdd, AddingWhatIsAlreadyThereChangesNothing) {
    ProjectState state = project();
    const ProjectState before = state;
    // The project's own workspace is applied back in both modes; each must report unchanged and
    // leave the state exactly equal.
    Workspace own = workspace_of(state);
    EXPECT_EQ(apply_workspace_data(state, own, WorkspaceApplyMode::Add), EditResult::unchanged());
    EXPECT_EQ(state, before);
    EXPECT_EQ(apply_workspace_data(state, own, WorkspaceApplyMode::Replace),
              EditResult::unchanged());
    EXPECT_EQ(state, before);
}

TEST(WorkspaceApplyMode, OnlyAddMerges) {
    EXPECT_EQ(workspace_apply_mode("add"), WorkspaceApplyMode::Add);
    EXPECT_EQ(workspace_apply_mode("replace"), WorkspaceApplyMode::Replace);
    // Only the exact lowercase "add" selects Add; other capitalizations and the empty string fall
    // back to Replace.
    EXPECT_EQ(workspace_apply_mode("Add"), WorkspaceApplyMode::Replace);
    EXPECT_EQ(workspace_apply_mode(""), WorkspaceApplyMode::Replace);
}

TEST(OwnedWorkspace, LeavesOutWhatLinkedFilesProvide) {
    ProjectState state = project();
    state.external_locked_team_tags = {"Code"};
    state.external_locked_key_dates = {{"alpha", "2026-03-01"}};
    state.external_locked_devs = {{"Art", "roe", "rick"}};
    // Locked items are excluded by identity. Code and its color go with the Code team. Alpha
    // matches the locked lowercase "alpha" on the same date. Rick matches ("Art", "roe", "rick").
    // Only Art, its color and Jane are left.
    EXPECT_EQ(serialize_owned_workspace(state), j(R"({
        "team_tags": ["Art"], "team_colors": {"Art": "#111111"}, "key_dates": [],
        "devs_list": {"Art": [{"last_name": "Doe", "first_name": "Jane", "image_path": "/p/jane.png"}]}
    })"));
}
