// The dependence edits of the picker and the block menu, on the lifecycle's edit road, and the
// load-time and row-deletion rules that keep dependences sound.
#include "core/edit/dependency_edits.h"
#include "core/dependencies/dependency_list.h"
#include "core/edit/edit_ops.h"
#include "core/edit/edit_session.h"
#include "core/model/rows.h"
#include "core/model/state_json.h"

#include <gtest/gtest.h>

#include "test_support.h"

using namespace vantrelle;
using vantrelle::test::j;

namespace {

// Blocks 1..4 on one row; block 3 depends on 1 (Free) and 2 (Push Back).
Json fixture() {
    // Tests read state.blocks[i] as block id i+1 because loading keeps the file's order. Block 3
    // starts on the day after block 2 ends, and block 4 starts on the same day as block 1.
    return j(R"({"row_count": 2, "blocks": [
        {"id": 1, "row": 0, "start": "2026-03-02", "end": "2026-03-06"},
        {"id": 2, "row": 0, "start": "2026-03-09", "end": "2026-03-11"},
        {"id": 3, "row": 1, "start": "2026-03-12", "end": "2026-03-13",
         "depends_on": [{"parent_id": 1, "type": "Free"}, {"parent_id": 2, "type": "Push Back"}]},
        {"id": 4, "row": 1, "start": "2026-03-02", "end": "2026-03-03"}]})");
}

// Restores onto an empty state with no file paths, unlike the calls below that pass a path so that
// external entries have somewhere to resolve.
ProjectState load(const Json& data) {
    return restore_state(ProjectState{}, data);
}

// Renders a block's entries in list order, so tests check order as well as content. Block 3 of the
// fixture gives "1:Free,2:Push Back", and an external entry gives "file#id:Type".
std::string entries(const Block& block) {
    std::string text;
    for (const auto& entry : block.depends_on) {
        // The comma is prepended only once text already holds an entry, so there is no leading
        // separator.
        text += (text.empty() ? "" : ",") +
                (entry.is_external()
                     ? entry.external_file + "#" + std::to_string(entry.external_block_id)
                     : std::to_string(entry.parent_id)) +
                ":" + std::string(dependence_type_name(entry.type));
    }
    return text;
}

// Renders the span as ISO "start..end" so that moved dates show in one string.
std::string dates(const Block& block) {
    return block.start.toString(Qt::ISODate).toStdString() + ".." +
           block.end.toString(Qt::ISODate).toStdString();
}

}  // namespace

// Block 3 has dates 2026-03-12..13, a two-day span.
TEST(DependencyEdits, PickMakesTheSelectionLessThePressedBlockChildrenOfIt) {
    ProjectState state = load(fixture());
    // Three selected, the third pressed: the other two become its children. Block 3's entry on 2
    // is replaced and goes to the end of its list.
    const auto result = apply_picked_dependence(state, {3, 4, 2}, 2, DependenceType::FromBegin);
    EXPECT_EQ(result, EditResult::applied());
    EXPECT_EQ(entries(state.blocks[2]), "1:Free,2:From Begin");
    EXPECT_EQ(entries(state.blocks[3]), "2:From Begin");
    EXPECT_TRUE(state.blocks[1].depends_on.empty());
    EXPECT_EQ(dates(state.blocks[2]), "2026-03-09..2026-03-10") << "From Begin takes effect";
    EXPECT_EQ(dates(state.blocks[3]), "2026-03-09..2026-03-10");

    // Pressing again with the same type finds every entry already in place, so the result is
    // unchanged rather than applied.
    EXPECT_EQ(apply_picked_dependence(state, {3, 4}, 2, DependenceType::FromBegin),
              EditResult::unchanged())
        << "the same pick again changes nothing";
    // With only the pressed block selected there are no children, and the result is unchanged, not
    // refused.
    EXPECT_EQ(apply_picked_dependence(state, {2}, 2, DependenceType::Strict),
              EditResult::unchanged())
        << "the pressed block was the only one selected";
}

TEST(DependencyEdits, StrictAndFreeMoveNothingWhenMade) {
    // Block 4 (03-02..03-03) starts before its new parent 2, yet neither type moves it.
    for (const auto type : {DependenceType::Strict, DependenceType::Free}) {
        ProjectState state = load(fixture());
        // The edit still counts as changed because an entry was added, even though no dates moved.
        EXPECT_TRUE(apply_picked_dependence(state, {4}, 2, type).changed());
        EXPECT_EQ(dates(state.blocks[3]), "2026-03-02..2026-03-03");
    }
}

// Strict counts as an edge when loops are checked, even though making a Strict entry moves
// nothing. Free edges never count. A refused pick must leave the state equal to the snapshot taken
// before it.
TEST(DependencyEdits, RefusesToCloseALoopOfDateMovingEntries) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> children;
        std::int64_t parent;
        DependenceType type;
        bool refused;
    };
    // 3 follows 2 (Push Back) and 1 (Free); 5 follows 3 (Strict).
    Json data = fixture();
    // Block 5 is appended at index 4, so the chain 2 → 3 → 5 is all Push Back and Strict.
    data["blocks"].push_back(j(R"({"id": 5, "row": 0, "start": "2026-04-01", "end": "2026-04-02",
        "depends_on": [{"parent_id": 3, "type": "Strict"}]})"));
    const Case cases[] = {
        {"direct loop", {2}, 3, DependenceType::PushBack, true},
        {"loop over two entries", {2}, 5, DependenceType::FromEnd, true},
        {"Strict closes a loop too", {2}, 5, DependenceType::Strict, true},
        {"a Free entry closes no loop", {2}, 5, DependenceType::Free, false},
        {"a loop through a Free entry moves nothing", {1}, 3, DependenceType::PushBack, false},
        {"no loop", {4}, 5, DependenceType::FromEnd, false},
    };
    for (const auto& c : cases) {
        // Each case loads afresh so that one applied case cannot affect the next.
        ProjectState state = load(data);
        const ProjectState before = state;
        const auto result = apply_picked_dependence(state, c.children, c.parent, c.type);
        if (c.refused) {
            EXPECT_EQ(result, EditResult::refused(DEPENDENCE_CYCLE_REFUSED)) << c.name;
            EXPECT_EQ(state, before) << c.name;
        } else {
            EXPECT_TRUE(result.changed()) << c.name;
        }
    }
    // Setting a type: an entry that was Free and would now move dates on a loop is refused.
    ProjectState state = load(data);
    // The Free entry is first allowed. Retyping block 2's own entries to Push Back then turns that
    // same loop date-moving, and the retype is refused.
    ASSERT_TRUE(apply_picked_dependence(state, {2}, 5, DependenceType::Free).changed());
    const ProjectState before = state;
    EXPECT_EQ(set_selected_dependence_type(state, {2}, DependenceType::PushBack),
              EditResult::refused(DEPENDENCE_CYCLE_REFUSED));
    EXPECT_EQ(state, before);
}

// An unknown id is refused wherever it appears: as the parent, as a child, beside a known block,
// or alone.
TEST(DependencyEdits, UnknownBlocksAreRefusedAndChangeNothing) {
    ProjectState state = load(fixture());
    const ProjectState before = state;
    EXPECT_EQ(apply_picked_dependence(state, {1}, 99, DependenceType::Free).status,
              EditStatus::Refused);
    EXPECT_EQ(apply_picked_dependence(state, {99}, 1, DependenceType::Free).status,
              EditStatus::Refused);
    EXPECT_EQ(set_selected_dependence_type(state, {3, 98}, DependenceType::Free).status,
              EditStatus::Refused);
    EXPECT_EQ(break_selected_dependences(state, {97}).status, EditStatus::Refused);
    // Even with 3 known in {3, 98}, block 3 is not retyped, so a refusal changes nothing at all.
    EXPECT_EQ(state, before);
}

TEST(DependencyEdits, SetTypeRetypesEveryEntryOfTheSelectionAndRunsTheRules) {
    Json data = fixture();
    data["external_files"] = j(R"(["linked.vt"])");
    data["blocks"][2]["depends_on"].push_back(
        j(R"({"external_file": "linked.vt", "external_block_id": 4, "type": "Strict"})"));
    // The third argument gives a project path so that the "linked.vt" entry loads as external.
    ProjectState state = restore_state(ProjectState{}, data, {QStringLiteral("/tmp/p")});
    // Block 3 holds Free, Push Back and Strict entries. A selection whose entries differ in type
    // yields no value.
    EXPECT_FALSE(get_selected_dependence_type(state, {3}).has_value()) << "several types";
    // Two From End parents cannot both hold: the entries are retyped, the dates kept, and the
    // caller is told the rules could not be satisfied.
    const auto retyped = set_selected_dependence_type(state, {3}, DependenceType::FromEnd);
    EXPECT_EQ(retyped.status, EditStatus::Applied);
    EXPECT_EQ(retyped.notice, DEPENDENCE_RULES_UNSATISFIED);
    EXPECT_EQ(entries(state.blocks[2]), "1:From End,2:From End,linked.vt#4:From End");
    EXPECT_EQ(dates(state.blocks[2]), "2026-03-12..2026-03-13");
    // Block 4 has no entries and does not count, so the selection still reports From End.
    EXPECT_EQ(get_selected_dependence_type(state, {3, 4}), DependenceType::FromEnd);
    EXPECT_EQ(set_selected_dependence_type(state, {3}, DependenceType::FromEnd),
              EditResult::unchanged());
    EXPECT_EQ(set_selected_dependence_type(state, {1, 4}, DependenceType::Strict),
              EditResult::unchanged())
        << "blocks without entries";
    // A selection without entries reports no type, the same as a mixed one.
    EXPECT_FALSE(get_selected_dependence_type(state, {4}).has_value());

    // A type that moves dates takes effect at once (once the conflict is gone).
    ASSERT_TRUE(break_selected_dependences(state, {3}).changed());
    ASSERT_TRUE(apply_picked_dependence(state, {4}, 2, DependenceType::Free).changed());
    // Push Back moves block 4 from 03-02..03-03 to start on the day after parent 2 ends. That is
    // 03-12, keeping two days. No notice is given because the rules now hold.
    EXPECT_EQ(set_selected_dependence_type(state, {4}, DependenceType::PushBack),
              EditResult::applied());
    EXPECT_EQ(dates(state.blocks[3]), "2026-03-12..2026-03-13");
}

TEST(DependencyEdits, BreakRemovesTheSelectionsEntriesAndTheEntriesOnIt) {
    Json data = fixture();
    // Block 4 becomes a child of 3, so breaking 3 must also clear an entry held by another block.
    data["blocks"][3]["depends_on"] = j(R"([{"parent_id": 3, "type": "Strict"}])");
    ProjectState state = load(data);
    // Block 1 has no entries of its own, but it is a parent of 3. This shows that
    // selection_has_dependence also counts entries naming the selection, while
    // selection_has_child_dependence looks only at the selection's own entries.
    EXPECT_TRUE(selection_has_dependence(state, {1}));
    EXPECT_FALSE(selection_has_child_dependence(state, {1}));
    const auto dates_before = dates(state.blocks[2]);
    EXPECT_EQ(break_selected_dependences(state, {3}), EditResult::applied());
    EXPECT_TRUE(state.blocks[2].depends_on.empty());
    EXPECT_TRUE(state.blocks[3].depends_on.empty()) << "its entry on the broken block";
    // Breaking keeps the dates that the entries had produced.
    EXPECT_EQ(dates(state.blocks[2]), dates_before);
    EXPECT_EQ(break_selected_dependences(state, {3}), EditResult::unchanged());
    EXPECT_FALSE(selection_has_dependence(state, {1, 2, 3, 4}));
}

TEST(DependencyEdits, ALoopReadFromAFileKeepsItsDatesAndSaysSo) {
    Json data = fixture();
    // 1 and 2 push each other back: a loop the rules cannot satisfy.
    data["blocks"][0]["depends_on"] = j(R"([{"parent_id": 2, "type": "Push Back"}])");
    // The Push Back loop 1 ↔ 2 loads as it stands. Loading does not refuse it, unlike a pick.
    data["blocks"][1]["depends_on"] = j(R"([{"parent_id": 1, "type": "Push Back"}])");
    ProjectState state = load(data);
    EXPECT_TRUE(has_date_moving_cycle(state));
    // The new entry is added despite the loop, but every block keeps the dates of a fresh load.
    // This shows the rules are not run while a date-moving loop exists, and the notice reports it.
    const auto result = apply_picked_dependence(state, {4}, 1, DependenceType::FromEnd);
    EXPECT_EQ(result.status, EditStatus::Applied) << "the entry is made";
    EXPECT_EQ(result.notice, DEPENDENCE_RULES_UNSATISFIED);
    const ProjectState fresh = load(data);
    for (std::size_t i = 0; i < state.blocks.size(); ++i) {
        EXPECT_EQ(dates(state.blocks[i]), dates(fresh.blocks[i])) << "block " << i;
    }
}

// ---- loading and deleting ----

TEST(DependencyLoad, ALaterDuplicateIdTakesAFreshIdAndParentsNameTheFirst) {
    // next_block_id 3 is below ids already read. The second block 5 takes 7, one above the largest
    // id read (6), and next_block_id is raised to 8.
    const ProjectState state = load(j(R"({"next_block_id": 3, "blocks": [
        {"id": 5, "row": 0, "start": "2026-03-02", "end": "2026-03-03", "text": "first"},
        {"id": 5, "row": 0, "start": "2026-03-04", "end": "2026-03-05", "text": "second"},
        {"id": 6, "row": 0, "start": "2026-03-06", "end": "2026-03-06", "depends_on": [5]}]})"));
    ASSERT_EQ(state.blocks.size(), 3u);
    EXPECT_EQ(state.blocks[0].id, 5);
    EXPECT_EQ(state.blocks[1].id, 7) << "above every id read";
    EXPECT_EQ(state.blocks[2].id, 6) << "other blocks keep their ids";
    EXPECT_EQ(state.next_block_id, 8);
    // The entry names 5, which resolves to the first block carrying that id.
    EXPECT_EQ(entries(state.blocks[2]), "5:Free");
}

TEST(DependencyLoad, DeletingRowsDropsEntriesOnTheRemovedBlocksOnly) {
    Json data = fixture();
    data["external_files"] = j(R"(["linked.vt"])");
    // An external entry without a type loads as Free.
    data["blocks"][2]["depends_on"].push_back(
        j(R"({"external_file": "linked.vt", "external_block_id": 4})"));
    ProjectState state = restore_state(ProjectState{}, data, {QStringLiteral("/tmp/p")});
    // The mask removes row 0, which holds blocks 1 and 2. Block 3 loses its entries on them, while
    // the external entry stays because it names no removed block.
    ASSERT_TRUE(remove_roadmap_rows(state, {true, false}));
    ASSERT_EQ(state.blocks.size(), 2u);
    EXPECT_EQ(entries(state.blocks[0]), "linked.vt#4:Free");
}

// ---- the edit road ----

TEST(DependencyEdits, OnTheEditRoadOnlyAnAppliedEditLeavesAnUndoStep) {
    // The session is constructed with true here and with false in the reader test below, where
    // edits are refused.
    EditSession session(true, QDate(2026, 3, 2));
    session.open_data(fixture());
    const Json original = serialize_state(session.state());
    // Only the EditResult is kept, so each step compares result and status.
    auto run = [&](const char* op) { return run_edit_op(session, j(op)).result; };

    // Block 4 has no entries, and block 1 has none to retype, so both edits are unchanged and push
    // no undo step.
    EXPECT_EQ(run(R"({"op": "break_dependencies", "ids": [4]})"), EditResult::unchanged());
    EXPECT_EQ(run(R"({"op": "set_dependency_type", "ids": [1], "type": "Strict"})"),
              EditResult::unchanged());
    EXPECT_EQ(session.lifecycle().undo_stack().size(), 0u);

    EXPECT_EQ(run(R"({"op": "add_dependency", "children": [4], "parent": 2, "type": "From End"})"),
              EditResult::applied());
    EXPECT_EQ(session.lifecycle().undo_stack().size(), 1u);
    const Json after_add = serialize_state(session.state());
    // A board switch is applied but leaves the undo stack at one step.
    EXPECT_EQ(run(R"({"op": "set_board", "board": "People"})"), EditResult::applied());
    EXPECT_EQ(session.lifecycle().undo_stack().size(), 1u) << "a view change is no undo step";
    EXPECT_EQ(run(R"({"op": "break_dependencies", "ids": [2]})"), EditResult::applied());

    // Undo restores the blocks to their state before the break. Only "blocks" is compared.
    EXPECT_EQ(run(R"({"op": "undo"})"), EditResult::applied());
    Json expected = after_add;
    expected["board_mode"] = "People";  // undo restores the snapshot taken before the break
    EXPECT_EQ(serialize_state(session.state())["blocks"], expected["blocks"]);
    EXPECT_EQ(run(R"({"op": "undo"})"), EditResult::applied());
    EXPECT_EQ(serialize_state(session.state())["blocks"], original["blocks"]);
    // Once the stack is empty, undo reports unchanged rather than refused.
    EXPECT_EQ(run(R"({"op": "undo"})"), EditResult::unchanged()) << "nothing left to undo";
}

TEST(DependencyEdits, TheReaderRefusesEveryEditButSwitchesBoards) {
    EditSession session(false, QDate(2026, 3, 2));
    session.open_data(fixture());
    const ProjectState before = session.state();
    for (const char* op :
         {R"({"op": "add_dependency", "children": [4], "parent": 2, "type": "Strict"})",
          R"({"op": "set_dependency_type", "ids": [3], "type": "Strict"})",
          R"({"op": "break_dependencies", "ids": [3]})", R"({"op": "undo"})"}) {
        // Every edit, undo included, is refused with the lifecycle's reader reason, and the state
        // stays equal to the snapshot.
        EXPECT_EQ(run_edit_op(session, j(op)).result,
                  EditResult::refused(ProjectLifecycle::READER_REFUSAL_REASON))
            << op;
    }
    EXPECT_EQ(session.state(), before);
    // Switching boards is still allowed for the reader.
    EXPECT_TRUE(run_edit_op(session, j(R"({"op": "set_board", "board": "Time Summary"})"))
                    .result.changed());
}

// ---- the op table ----

TEST(EditOps, EveryOpFileIsListed) {
    std::vector<std::string> names;
    // Each op must carry a usage and a summary text. The name list fixes both the set of ops and
    // their order in the table.
    for (const auto& op : edit_ops().ops()) {
        names.push_back(op.name);
        EXPECT_FALSE(op.usage.empty()) << op.name;
        EXPECT_FALSE(op.summary.empty()) << op.name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"set_board",           "undo",
                                               "add_dependency",      "set_dependency_type",
                                               "break_dependencies",  "create_block",
                                               "move_blocks",         "resize_block",
                                               "resolve_overlap",     "delete_blocks",
                                               "copy_blocks",         "paste",
                                               "set_block_text",      "add_row",
                                               "insert_row_after",    "delete_row",
                                               "move_rows",           "group_rows",
                                               "ungroup_rows",        "toggle_group_fold",
                                               "isolate_rows",        "hide_rows",
                                               "show_all_lines",      "clear_empty_lines",
                                               "clear_all",           "set_filter",
                                               "set_visible_teams",   "set_default_teams",
                                               "change_line_height",  "set_topic",
                                               "set_team_tags",       "toggle_team_tag",
                                               "set_color",           "set_link",
                                               "block_from_reminder", "add_dev_line",
                                               "delete_dev_line",     "people_create_block",
                                               "people_move_blocks",  "people_resize_block",
                                               "assign_to",           "unassign",
                                               "set_not_available",   "extend_not_available",
                                               "clear_not_available", "answer_clone_offer",
                                               "split_clone",         "unclone",
                                               "people_copy_blocks",  "people_paste",
                                               "people_edit_block",   "set_team_setup",
                                               "set_devs_list",       "set_key_dates",
                                               "set_team_reminders",  "import_dev_photo"}));
}

// The problem text is matched as a substring. Op indexes in it count from zero, so the second
// element is "op 1".
TEST(EditOps, InvalidOpListsNameTheOpAndTheProblem) {
    struct Case {
        const char* ops;
        const char* message;
    };
    const Case cases[] = {
        {R"({"op": "undo"})", "not a JSON array"},
        {R"([{"op": "undo"}, 3])", "op 1: not a JSON object"},
        {R"([{"name": "undo"}])", "op 0: no \"op\" name"},
        {R"([{"op": "redo"}])", "op 0: unknown op \"redo\""},
        {R"([{"op": "undo", "steps": 2}])", "op 0: undo: unknown argument \"steps\""},
        {R"([{"op": "add_dependency", "children": [1], "type": "Free"}])",
         "missing argument \"parent\""},
        {R"([{"op": "add_dependency", "children": [1.5], "parent": 2, "type": "Free"}])",
         "\"children\" must be a list of block ids"},
        {R"([{"op": "add_dependency", "children": [1], "parent": "2", "type": "Free"}])",
         "\"parent\" must be a block id"},
        {R"([{"op": "set_dependency_type", "ids": [1], "type": "strict"}])", "\"type\" must be"},
        {R"([{"op": "break_dependencies", "ids": 1}])", "\"ids\" must be a list"},
        {R"([{"op": "set_board", "board": "Calendar"}])", "\"board\" must be"},
        {R"([{"op": "break_dependencies", "ids": [18446744073709551615]}])",
         "\"ids\" must be a list"},
    };
    for (const auto& c : cases) {
        const auto problem = validate_edit_ops(j(c.ops));
        ASSERT_TRUE(problem.has_value()) << c.ops;
        EXPECT_NE(problem->find(c.message), std::string::npos) << *problem;
    }
    // Validation checks only shape. An empty list passes, and so do empty children with parent -1,
    // even though no block has that id.
    EXPECT_FALSE(validate_edit_ops(j(R"([])")).has_value());
    EXPECT_FALSE(validate_edit_ops(j(R"([{"op": "add_dependency", "children": [], "parent": -1,
                                         "type": "Push Back"}, {"op": "undo"}])"))
                     .has_value());
}
