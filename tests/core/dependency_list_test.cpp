/*
 * Tests for reading dependency entries from JSON and writing them back. Unknown type names fall
 * back to Free, and lists are cleaned entry by entry with the first entry for a parent kept.
 * External paths are brought to one stored form relative to a given directory. Project-wide
 * restore drops parents that cannot be reached, and serializing removes duplicates added in memory
 * after loading. Two helpers build the expected internal and external entries, and each case
 * compares against them with equality.
 */
#include "core/dependencies/dependency_list.h"
#include "core/model/state_json.h"

#include <gtest/gtest.h>

#include "test_support.h"

using namespace vantrelle;
using vantrelle::test::j;

namespace {

// Builds an entry that names a parent in the same project. The type name must be one
// parse_dependence_type accepts, because value() is taken without a check.
DependencyEntry internal(std::int64_t parent, const char* type = "Free") {
    DependencyEntry entry;
    entry.parent_id = parent;
    entry.type = parse_dependence_type(type).value();
    return entry;
}

// Builds an entry that names a block in another file. parent_id is left at its default, so
// equality with a cleaned external entry also checks that field.
DependencyEntry external(const char* file, std::int64_t block, const char* type = "Free") {
    DependencyEntry entry;
    entry.external_file = file;
    entry.external_block_id = block;
    entry.type = parse_dependence_type(type).value();
    return entry;
}

}  // namespace

// Names match exactly and with case: a lowercase name, an empty string, a number or null all come
// back as Free.
TEST(DependencyType, UnknownTypesReadAsFree) {
    struct Case {
        const char* json;
        const char* expected;
    };
    const Case cases[] = {{"\"Strict\"", "Strict"},
                          {"\"From Begin\"", "From Begin"},
                          {"\"Push Back\"", "Push Back"},
                          {"\"strict\"", "Free"},
                          {"\"\"", "Free"},
                          {"3", "Free"},
                          {"null", "Free"}};
    for (const auto& c : cases) {
        EXPECT_EQ(dependence_type_name(sanitize_dependency_type(j(c.json))), c.expected) << c.json;
    }
}

// A repeated id keeps only its first occurrence, and a numeric string reads as an id. A non-list
// yields nothing. A second entry for parent 3 loses even with another type. Entries with no usable
// parent_id drop, while 2.9 becomes parent 2. An unknown type reads as Free, and extra keys are
// ignored.
TEST(DependencyList, CleansEntriesInOrderAndFirstEntryWins) {
    struct Case {
        const char* json;
        std::vector<DependencyEntry> expected;
    };
    // The external case keeps its parsed start while the unreadable end stays unset. A second
    // entry for the same external block loses, and a non-numeric block id drops. An empty
    // external_file, or one with no block id, falls back to the entry's parent_id.
    DependencyEntry dated = external("other.vt", 4, "From End");
    dated.external_parent_start = QDate(2026, 3, 2);
    const Case cases[] = {
        {"[5, 5, \"7\"]", {internal(5), internal(7)}},
        {"5", {}},
        {R"([{"parent_id": 3, "type": "Strict"}, {"parent_id": 3, "type": "Push Back"}])",
         {internal(3, "Strict")}},
        {R"([{"parent_id": "x"}, {"type": "Strict"}, null, true, 2.9])", {internal(2)}},
        {R"([{"parent_id": 1, "type": "Sideways", "extra": 1}])", {internal(1)}},
        {R"([{"external_file": "other.vt", "external_block_id": "4", "type": "From End",
              "external_parent_start": "2026-03-02", "external_parent_end": "someday"},
             {"external_file": "other.vt", "external_block_id": 4},
             {"external_file": "other.vt", "external_block_id": "four"},
             {"external_file": "", "external_block_id": 9, "parent_id": 9}])",
         {dated, internal(9)}},
        {R"([{"external_file": "other.vt", "parent_id": 6}])", {internal(6)}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sanitize_dependency_list(j(c.json), QStringLiteral("/tmp/p")), c.expected)
            << c.json;
    }
}

// An absolute and a relative path to the same file count as one parent. Both are stored relative
// to the second argument, so /work/projects/shared/other.vt seen from /work/projects/mine becomes
// ../shared/other.vt.
TEST(DependencyList, ExternalFilesAreBroughtToTheirStoredForm) {
    const auto entries = sanitize_dependency_list(
        j(R"([{"external_file": "/work/projects/shared/other.vt", "external_block_id": 1},
              {"external_file": "../shared/other.vt", "external_block_id": 1}])"),
        QStringLiteral("/work/projects/mine"));
    ASSERT_EQ(entries.size(), 1u) << "the same file written two ways is one parent";
    EXPECT_EQ(entries[0].external_file, "../shared/other.vt");
}

// The self reference to 2 and the missing block 99 are dropped. An external entry survives only
// for a file listed in external_files, so gone.vt is removed.
TEST(BlockDependencies, ProjectWideSanitizingKeepsOnlyReachableParents) {
    const ProjectState state = restore_state(ProjectState{}, j(R"({
        "external_files": ["linked.vt"],
        "blocks": [
          {"id": 1, "row": 0, "start": "2026-03-02", "end": "2026-03-03"},
          {"id": 2, "row": 0, "start": "2026-03-02", "end": "2026-03-03",
           "depends_on": [1, 2, 99,
                          {"external_file": "linked.vt", "external_block_id": 5},
                          {"external_file": "gone.vt", "external_block_id": 5}]}]})"),
                                             {QStringLiteral("/tmp/project")});
    ASSERT_EQ(state.blocks.size(), 2u);
    EXPECT_EQ(state.blocks[1].depends_on,
              (std::vector<DependencyEntry>{internal(1), external("linked.vt", 5)}));
}

// The extension reports archive.vt block 8 as an existing reference, so that entry is kept
// although the project lists no external files, and block 9 is dropped. The sync hook's edit and
// its true return show up in the block text and in the report.
TEST(BlockDependencies, ReferencesKnownFromLinkedDataSurvive) {
    class KnownRefs : public RestoreExtensions {
    public:
        std::set<std::pair<std::string, std::int64_t>> existing_external_dependency_refs(
            const ProjectState&) override {
            return {{"archive.vt", 8}};
        }
        bool sync_external_dependencies(ProjectState& state) override {
            state.blocks[0].text = "synced";
            return true;
        }
    } extensions;
    RestoreReport report;
    const ProjectState state =
        restore_state(ProjectState{}, j(R"({"blocks": [{"id": 1, "row": 0, "start": "2026-03-02",
            "end": "2026-03-03", "depends_on": [
                {"external_file": "archive.vt", "external_block_id": 8},
                {"external_file": "archive.vt", "external_block_id": 9}]}]})"),
                      {QStringLiteral("/tmp/project")}, &extensions, &report);
    ASSERT_EQ(state.blocks.size(), 1u);
    EXPECT_EQ(state.blocks[0].depends_on, std::vector<DependencyEntry>{external("archive.vt", 8)});
    EXPECT_EQ(state.blocks[0].text, "synced");
    EXPECT_TRUE(report.external_dependency_sync_changed);
}

// Entries pushed after restore are not cleaned in memory. serialize_state still drops the second
// entry for parent 1 and keeps the first one's Free type.
TEST(BlockDependencies, SerializingDropsDuplicatesAddedInMemory) {
    ProjectState state = restore_state(ProjectState{}, j(R"({"blocks": [
        {"id": 1, "row": 0, "start": "2026-03-02", "end": "2026-03-03"},
        {"id": 2, "row": 0, "start": "2026-03-02", "end": "2026-03-03", "depends_on": [1]}]})"));
    state.blocks[1].depends_on.push_back(internal(1, "Strict"));
    const Json out = serialize_state(state);
    EXPECT_EQ(out["blocks"][1]["depends_on"], j(R"([{"parent_id": 1, "type": "Free"}])"));
}
