/*
 * Tests ProjectDocument, which holds a project's state and changes it through several entry
 * points: operations, drag steps, view changes, edits with a stated reach, whole-state replacement
 * and bare notices. Each change that alters the state moves a revision and sends subscribers a
 * notice of what it touched. Undo hands back the selection captured when each edit was made. The
 * fixture opens a fixed three-row project with auto-save off, records every notice, and feeds the
 * document the test's current selection. The last test checks that an edit session runs on this
 * same document.
 */
#include "core/document/project_document.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <any>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/edit/block_edits.h"
#include "core/edit/edit_session.h"
#include "core/model/state_json.h"
#include "core/timeline/units.h"

namespace vantrelle {
namespace {

// There are three rows, one block on each: ids 1, 2 and 3 on rows 0, 1 and 2. No block has text,
// so every block's text starts empty.
Json project_data() {
    return Json::parse(R"({"begin_date": "2026-03-02", "end_date": "2026-04-30", "row_count": 3,
        "display_mode": "days",
        "rows": [{"topic": "a", "type": "normal"}, {"topic": "b", "type": "normal"},
                 {"topic": "c", "type": "normal"}],
        "blocks": [{"id": 1, "row": 0, "start": "2026-03-04", "end": "2026-03-06"},
                   {"id": 2, "row": 1, "start": "2026-03-10", "end": "2026-03-11"},
                   {"id": 3, "row": 2, "start": "2026-03-16", "end": "2026-03-20"}]})");
}

// The operation returns what set_block_text returns. The cases below show it is false for an
// unknown id or for text equal to the current text.
ProjectDocument::Operation rename(std::int64_t id, std::string text) {
    return [id, text](ProjectState& state) { return set_block_text(state, id, text); };
}

// This is a linear search that returns nullptr when the id is absent. The pointer is only good
// until state.blocks changes.
const Block* block(const ProjectState& state, std::int64_t id) {
    for (const Block& candidate : state.blocks) {
        if (candidate.id == id) {
            return &candidate;
        }
    }
    return nullptr;
}

// A selection travels as std::any. An empty any, or one holding any other type, gives an empty
// set.
std::set<std::int64_t> ids_of(const std::any& payload) {
    if (const auto* ids = std::any_cast<std::set<std::int64_t>>(&payload)) {
        return *ids;
    }
    return {};
}

// A document with the project open and every notice recorded.
class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Auto-save is turned off before opening, so no edit writes a project file.
        document.lifecycle().set_auto_save_enabled(false);
        document.open_data(project_data());
        // The subscription is kept as a member, because destroying it ends the notices, as the
        // subscription test shows.
        subscription = document.subscribe(
            [this](const DocumentChange& change) { notices.push_back(change); });
        // The document calls this source when an edit is made. An empty set becomes an empty any,
        // which records "nothing selected".
        document.set_selection_source([this] {
            return selection.empty() ? std::any() : std::any(selection);
        });
    }

    ProjectDocument document{true};
    std::vector<DocumentChange> notices;
    // Declared after notices, so it is destroyed first and its callback never pushes into a
    // destroyed vector.
    DocumentSubscription subscription;
    std::set<std::int64_t> selection;
};

TEST_F(DocumentTest, EveryChangeOfTheStateMovesTheRevisionAndSaysWhatItTouched) {
    using Kind = DocumentChangeKind;
    struct Case {
        const char* name;
        std::function<void(ProjectDocument&)> change;
        bool moves;  // the revision and a notice of the state
        std::vector<Kind> kinds;
        std::vector<std::int64_t> block_ids;
    };
    // An operation with no stated reach is announced as Blocks, Rows, View and Workspace together.
    // Undo, reopening and replace_state are each announced as Replaced. note_change announces
    // exactly what it is given.
    const std::vector<Case> cases = {
        {"an operation of unknown reach",
         [](ProjectDocument& d) { d.apply_operation(rename(1, "x")); },
         true,
         {Kind::Blocks, Kind::Rows, Kind::View, Kind::Workspace},
         {}},
        {"an operation that changes nothing",
         [](ProjectDocument& d) { d.apply_operation(rename(1, "")); },
         false,
         {},
         {}},
        {"a refused operation",
         [](ProjectDocument& d) { d.apply_operation(rename(99, "x")); },
         false,
         {},
         {}},
        {"a gesture step names its blocks",
         [](ProjectDocument& d) {
             d.drag_operation(rename(2, "step"), DocumentChange::blocks({2}));
             d.lifecycle().finish_drag();
         },
         true,
         {Kind::Blocks},
         {2}},
        {"a view change",
         [](ProjectDocument& d) {
             d.apply_view_change([](ProjectState& s) {
                 s.active.filter_text = "b";
                 return true;
             });
         },
         true,
         {Kind::View},
         {}},
        {"a row edit",
         [](ProjectDocument& d) {
             d.apply_edit(
                 [](ProjectState& s) {
                     s.rows[0].topic = "renamed";
                     return true;
                 },
                 DocumentChange::of(Kind::Rows));
         },
         true,
         {Kind::Rows},
         {}},
        {"an undo",
         [](ProjectDocument& d) {
             d.apply_operation(rename(1, "x"));
             d.undo_last_action();
         },
         true,
         {Kind::Replaced},
         {}},
        {"another project's data",
         [](ProjectDocument& d) { d.open_data(project_data()); },
         true,
         {Kind::Replaced},
         {}},
        {"a new project",
         [](ProjectDocument& d) {
             d.replace_state([](ProjectState& s) { s = make_new_project_state(s, QDate(2026, 3, 2)); });
         },
         true,
         {Kind::Replaced},
         {}},
        {"a change made outside the roads",
         [](ProjectDocument& d) { d.note_change(DocumentChange::of(Kind::View)); },
         true,
         {Kind::View},
         {}},
    };
    for (const Case& c : cases) {
        // SetUp runs again, so every case starts from a freshly opened project. The notices from
        // that reopening are cleared before measuring.
        SetUp();
        notices.clear();
        const std::uint64_t before = document.revision();
        c.change(document);
        std::vector<DocumentChange> state_notices;
        for (const DocumentChange& notice : notices) {
            // Only notices that report a state change count. A saved-mark notice reports none and
            // is skipped.
            if (notice.state_changed()) {
                state_notices.push_back(notice);
            }
        }
        if (!c.moves) {
            EXPECT_EQ(document.revision(), before) << c.name;
            EXPECT_TRUE(state_notices.empty()) << c.name;
            continue;
        }
        // The check is greater-than, not plus one, because a case may move the revision more than
        // once, as the undo case does.
        EXPECT_GT(document.revision(), before) << c.name;
        ASSERT_FALSE(state_notices.empty()) << c.name;
        const DocumentChange& last = state_notices.back();
        // Each notice carries the revision the change left, in order.
        EXPECT_EQ(last.revision, document.revision()) << c.name;
        // kinds is a bit mask. Each listed Kind is OR-ed in as a flag, so the unknown-reach case
        // expects the four flags combined.
        std::uint32_t expected = 0;
        for (Kind kind : c.kinds) {
            expected |= static_cast<std::uint32_t>(kind);
        }
        EXPECT_EQ(last.kinds, expected) << c.name;
        EXPECT_EQ(last.block_ids, c.block_ids) << c.name;
    }
}

TEST_F(DocumentTest, TheSavedMarkIsANoticeOfItsOwnAndMovesNoRevision) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Writing to a real file marks the project as saved, so the dirty mark that follows is an
    // actual change of save status.
    document.file().set_current_project_path(dir.filePath(QStringLiteral("p.vt")));
    ASSERT_TRUE(document.lifecycle().write_state_to_current_project());
    notices.clear();
    const std::uint64_t before = document.revision();
    document.lifecycle().mark_project_dirty();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kinds, static_cast<std::uint32_t>(DocumentChangeKind::SaveStatus));
    EXPECT_FALSE(notices[0].state_changed());
    EXPECT_EQ(document.revision(), before);

    // An edit with auto-save off: the state notice comes first, the saved mark after it.
    notices.clear();
    // The edit makes the saved project dirty, so a saved-mark notice follows the state notice.
    // Only the order of the first one is checked.
    document.apply_operation(rename(1, "x"));
    ASSERT_FALSE(notices.empty());
    EXPECT_TRUE(notices.front().state_changed());
}

TEST_F(DocumentTest, ADragTakenBackReplacesTheStateAndLeavesNoStep) {
    // This drag step is left unfinished. revert_drag then restores the earlier state through
    // history and leaves no undo step behind.
    document.drag_operation(rename(3, "moving"), DocumentChange::blocks({3}));
    notices.clear();
    ASSERT_TRUE(document.lifecycle().revert_drag());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].has(DocumentChangeKind::Replaced));
    EXPECT_TRUE(notices[0].from_history);
    EXPECT_TRUE(document.lifecycle().undo_stack().empty());
    EXPECT_EQ(block(document.state(), 3)->text, "");
}

TEST_F(DocumentTest, AFileThatCannotBeReadChangesNothing) {
    document.apply_operation(rename(1, "kept"));
    notices.clear();
    const std::uint64_t before = document.revision();
    // A path that does not exist fails to open, with an error text. No notice is sent, and the
    // revision, the one earlier undo step and the block text are all kept.
    const ProjectDocument::OpenResult opened =
        document.open(QDir::temp().filePath(QStringLiteral("no-such-project.vt")));
    EXPECT_FALSE(opened.opened);
    EXPECT_FALSE(opened.error.empty());
    EXPECT_EQ(document.revision(), before);
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(document.lifecycle().undo_stack().size(), 1u);
    EXPECT_EQ(block(document.state(), 1)->text, "kept");
}

// Each undo gives back the selection its edit was made with, newest first; an edit made with
// nothing selected gives nothing back.
TEST_F(DocumentTest, UndoGivesBackTheSelectionOfItsEdit) {
    // The two drag steps and finish_drag make one undo step, recorded with {2, 3}. The expected
    // selections are therefore {2, 3}, then {} for the edit made with nothing selected, then {1}.
    selection = {1};
    document.apply_operation(rename(1, "one"));
    selection = {};
    document.apply_operation(rename(2, "two"));
    selection = {2, 3};
    document.drag_operation(rename(3, "three"), DocumentChange::blocks({2, 3}));
    document.drag_operation(rename(3, "three again"), DocumentChange::blocks({2, 3}));
    document.lifecycle().finish_drag();
    selection = {3};  // what is selected at the undo does not matter

    const std::vector<std::set<std::int64_t>> expected = {{2, 3}, {}, {1}};
    for (const std::set<std::int64_t>& ids : expected) {
        notices.clear();
        ASSERT_TRUE(document.undo_last_action());
        ASSERT_FALSE(notices.empty());
        EXPECT_TRUE(notices[0].has(DocumentChangeKind::Replaced));
        EXPECT_TRUE(notices[0].from_history);
        EXPECT_EQ(ids_of(notices[0].selection), ids);
    }
    // After three undos every edit is taken back, and block 1 has its empty text again.
    EXPECT_EQ(block(document.state(), 1)->text, "");
}

TEST_F(DocumentTest, SelectionsStayWithTheirStepsPastTheCapAndAcrossSaveAs) {
    // This is five edits past the cap; edit i is recorded with selection {i}, so each surviving
    // step can be identified.
    const int edits = static_cast<int>(MAX_UNDO_STATES) + 5;
    for (int i = 0; i < edits; ++i) {
        selection = {static_cast<std::int64_t>(i)};
        document.apply_operation(rename(1, "edit " + std::to_string(i)));
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    document.file().set_current_project_path(dir.filePath(QStringLiteral("first.vt")));
    // Save-as falls between the edits and the undos, and must leave the history and its selections
    // alone.
    ASSERT_TRUE(document.save_project_as(dir.filePath(QStringLiteral("second.vt"))));
    // A drag taken back leaves the older steps where they were.
    selection = {99};
    document.drag_operation(rename(2, "drag"), DocumentChange::blocks({2}));
    ASSERT_TRUE(document.lifecycle().revert_drag());

    // The drag, at the cap, pushed the oldest step out before it was taken back.
    for (int i = edits - 1; i > edits - static_cast<int>(MAX_UNDO_STATES); --i) {
        notices.clear();
        ASSERT_TRUE(document.undo_last_action()) << i;
        EXPECT_EQ(ids_of(notices.at(0).selection), std::set<std::int64_t>{i}) << i;
    }
    EXPECT_FALSE(document.undo_last_action());
}

TEST_F(DocumentTest, ASubscriptionEndsWithItsObjectOrWithTheDocument) {
    int told = 0;
    {
        // inner lives only inside this block. Its destruction ends the callback, so the second
        // note_change leaves told at 1.
        DocumentSubscription inner = document.subscribe([&](const DocumentChange&) { ++told; });
        document.note_change(DocumentChange::of(DocumentChangeKind::View));
        EXPECT_EQ(told, 1);
    }
    document.note_change(DocumentChange::of(DocumentChangeKind::View));
    EXPECT_EQ(told, 1);

    DocumentSubscription outlives;
    {
        ProjectDocument other(true);
        // The document is destroyed at the end of this block, before the subscription that still
        // refers to it.
        outlives = other.subscribe([&](const DocumentChange&) { ++told; });
    }
    outlives.reset();  // the document went first: nothing to do, nothing touched
    EXPECT_EQ(told, 1);
}

// The session of `vantrelle-cli edit` is the window's document without a window: undo restores
// through the same code and gives the same state back.
TEST(EditSessionDocument, TheSessionRunsTheProjectDocument) {
    EditSession session(true, QDate(2026, 3, 2));
    session.open_data(project_data());
    EXPECT_EQ(&session.state(), &session.document().state());
    EXPECT_EQ(&session.lifecycle(), &session.document().lifecycle());
    EXPECT_EQ(&session.block_edit_context(), &session.document().edit_context());

    // The state is captured as JSON text, so the comparison after one operation and its undo
    // covers the whole state.
    const std::string before = serialize_state(session.state()).dump();
    std::vector<DocumentChange> notices;
    const DocumentSubscription subscription =
        session.document().subscribe([&](const DocumentChange& c) { notices.push_back(c); });
    session.document().apply_operation(rename(2, "x"));
    ASSERT_TRUE(session.lifecycle().undo_last_action());
    EXPECT_EQ(serialize_state(session.state()).dump(), before);
    // Exactly two notices arrive: one from the operation and a Replaced from the undo.
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_TRUE(notices[1].has(DocumentChangeKind::Replaced));
}

}  // namespace
}  // namespace vantrelle
