// The compact text written straight from the records must be, byte for byte, the dump of the tree
// serialize_state builds: undo snapshots, files and readers of the format all rely on one
// spelling of a state.
#include "core/model/json_writer.h"
#include "core/model/state_json.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "project_generator.h"
#include "test_support.h"

using namespace vantrelle;
using vantrelle::test::j;

namespace {

// The two ends of the 64-bit range, used to check that ids, indexes and keys are written without
// loss at both ends.
constexpr std::int64_t INT64_MAXIMUM = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t INT64_MINIMUM = std::numeric_limits<std::int64_t>::min();

// A project that reaches most writer paths: quotes and accents in topics, an empty topic, a folded
// row, a team with no devs, an empty reminder, a key date without a color, a link holding
// characters that need escaping, a null dev index, a single people_assignment next to the map, and
// internal and external dependencies with and without parent dates.
const char* const PROJECT = R"({
    "board_mode": "Topics", "row_count": 4,
    "rows": [{"topic": "Group", "type": "group", "group_id": 1},
             {"topic": "Niveaux \"été\"", "group_id": 1, "folded": true}, {"topic": "Menus"},
             {"topic": ""}],
    "team_tags": ["UI", "QA", "Équipe"], "default_team_tags": ["UI"],
    "team_colors": {"UI": "#112233"},
    "devs_list": {"UI": [{"last_name": "Roux", "first_name": "Léa", "image_path": "léa.png"},
                         {"last_name": "Simon", "first_name": "Hugo"}],
                  "Équipe": []},
    "team_reminders": {"QA": [{"text": "Smoke test", "stay": true}, {"text": "", "stay": false}]},
    "key_dates": [{"text": "Beta", "date": "2026-06-01", "color": "#ff8800"},
                  {"text": "Gold", "date": "2026-09-01"}],
    "time_summary_disabled_key_dates": ["2026-06-01"],
    "external_files": ["../other.vt", "shared/plan.vt"],
    "blocks": [
        {"id": 4, "row": 1, "start": "2026-03-02", "end": "2026-03-06", "text": "Hub",
         "team_tags": ["UI", "QA"], "link": "https://example.com/a?b=c&d=\"e\"",
         "people_assignments": {"UI": {"team_tag": "UI", "dev_index": 0, "line_index": 2},
                                "QA": {"team_tag": "QA", "dev_index": null, "line_index": 0}},
         "people_assignment": {"team_tag": "UI", "dev_index": 1, "line_index": 1}},
        {"id": 9, "row": 2, "start": "2026-04-01", "end": "2026-04-03", "text": "Follow",
         "team_tags": ["Équipe"], "not_available": true, "clone_group_id": 7,
         "depends_on": [{"parent_id": 4, "type": "strict"},
                        {"external_file": "../other.vt", "external_block_id": 12,
                         "type": "from_end", "external_parent_start": "2026-02-01",
                         "external_parent_end": "2026-02-10"},
                        {"external_file": "shared/plan.vt", "external_block_id": 3,
                         "type": "free"}]}]
})";

// Each call restores anew, so every case edits its own copy.
ProjectState project() {
    return restore_state(ProjectState{}, j(PROJECT));
}

// name labels a failing case; make builds the state on demand, so each test gets a fresh one.
struct StateCase {
    const char* name;
    std::function<ProjectState()> make;
};

// The reference text: indent -1 gives compact output with no spaces, false keeps non-ASCII as raw
// UTF-8 instead of escapes, and the replace handler swaps invalid UTF-8 for the replacement
// character instead of throwing.
std::string tree_text(const ProjectState& state) {
    return serialize_state(state).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Built once on first use and shared by the three tests below, so each make must yield the same
// state every time it runs.
const std::vector<StateCase>& state_cases() {
    static const std::vector<StateCase> cases = {
        {"initial state",
         [] { return make_initial_state(QDate(2026, 1, 1), QDate(2026, 12, 31)); }},
        {"no teams, rows or blocks", [] { return ProjectState{}; }},
        {"small project", project},
        {"unicode and control characters everywhere",
         [] {
             ProjectState state = project();
             // Control characters, quotes, backslashes and the DEL byte, to check that the writer
             // escapes exactly the characters dump escapes and leaves the rest raw.
             state.blocks[0].text = "tab\there \"quoted\" back\\slash\n\r\b\f\x01\x1f\x7f end";
             state.blocks[1].text = "日本語 العربية 🚀 ÿ";
             // The explicit length keeps the NUL byte in the string; a writer that stopped at it
             // would cut the topic short.
             state.rows[3].topic = std::string("nul\0inside", 10);
             // A slash and a line separator, which JSON allows either raw or escaped; the text
             // must pick the same form as dump.
             state.key_dates[0].text = "slash / and \u2028 line separator";
             state.team_reminders["QA"][0].text = "\x1b[0m escape";
             state.active.filter_text = "filter \"x\"";
             state.devs_list["UI"][1].first_name = "\xc3\xa9\x0b";
             return state;
         }},
        {"team names that need escaping",
         [] {
             ProjectState state = project();
             // Names with quotes, backslashes and tabs, and two that differ only in case, serve as
             // object keys in colors, devs, reminders and assignments; only two teams have colors,
             // so the rest get theirs during serialization.
             state.team_tags = {"Q\"A", "a\\b", "tab\tteam", "Zed", "zed", "émoi"};
             state.team_colors = {{"Q\"A", "#000000"}, {"zed", "#ffffff"}};
             state.devs_list = {{"tab\tteam", {Dev{"L", "F", "p\"ath.png", 1}}}};
             state.team_reminders = {{"Zed", {TeamReminder{"r", true}}}};
             state.blocks[0].people_assignments = {{"Q\"A", PeopleAssignment{"Q\"A", 3, 1}},
                                                   {"émoi", PeopleAssignment{"émoi", {}, 0}}};
             return state;
         }},
        {"a team defined twice takes its later palette color",
         [] {
             ProjectState state = project();
             // B and A each appear twice, so the color a repeated team gets must match the tree's
             // choice for it.
             state.team_tags = {"B", "A", "B", "C", "A"};
             state.team_colors.clear();
             state.devs_list = {{"A", {Dev{"x", "y", "", 1}}}};
             state.team_reminders = {{"B", {TeamReminder{"once", false}}}};
             return state;
         }},
        {"invalid UTF-8 is replaced as dump() replaces it",
         [] {
             ProjectState state = project();
             // Invalid and truncated sequences in several fields; with the replace handler each
             // must turn into the same replacement text as in the tree.
             state.blocks[0].text = "ok \xff then \xc3 cut \xe2\x82 and \xed\xa0\x80 surrogate";
             state.rows[0].topic = "\xf4\x90\x80\x80 beyond and overlong \xc0\xaf \xf0\x9f\x9a";
             state.team_tags.push_back("bad\x80team");
             state.language = "\"\xc3\"";
             return state;
         }},
        {"empty lists and no optional members",
         [] {
             ProjectState state = project();
             // Empty lists must come out as [] and the reset assignment as null, the same as in
             // the tree.
             for (auto& block : state.blocks) {
                 block.team_tags.clear();
                 block.depends_on.clear();
                 block.people_assignments.clear();
                 block.people_assignment.reset();
             }
             state.key_dates.clear();
             state.external_files.clear();
             state.time_summary_disabled_key_dates.clear();
             state.default_team_tags.clear();
             state.active.visible_team_tags.clear();
             return state;
         }},
        {"optional members present",
         [] {
             ProjectState state = project();
             // Isolation sets present: one with rows and one present but empty, which must differ
             // from an absent set written as null.
             state.active.isolated_line_rows = std::set<int>{0, 3};
             state.active.hidden_line_rows = {1, 2};
             state.topic_view.isolated_line_rows = std::set<int>{};
             state.people_view.hidden_line_rows = {3};
             // Row keys with and without the optional index; the time summary keys are written
             // from these sets.
             state.time_summary_hidden_row_keys = {
                 {"developer", "UI", 1}, {"team_total", "QA", {}}, {"developer", "QA", {}}};
             state.time_summary_isolated_row_keys =
                 std::set<TimeSummaryRowKey>{{"unassigned_workload", "UI", {}}};
             state.visible_date_header_rows = {false, true, false, true, true, false};
             state.sprint_settings.start_mode = "date";
             state.milestone_settings.restart_each_year = false;
             return state;
         }},
        {"People board: the active family's values go to its keys",
         [] {
             ProjectState state = project();
             // Switching first makes the later edits to active belong to the People keys, while
             // topic_view is edited directly and feeds the Topics keys.
             state.switch_board_mode(BoardMode::People);
             state.active.filter_text = "people only";
             state.active.isolated_line_rows = std::set<int>{1};
             state.topic_view.filter_text = "topics";
             return state;
         }},
        {"Time Summary board in weeks",
         [] {
             ProjectState state = project();
             state.switch_board_mode(BoardMode::TimeSummary);
             state.display_mode = DisplayMode::Weeks;
             state.line_height = 12;
             return state;
         }},
        {"big and negative numbers",
         [] {
             ProjectState state = project();
             // Both ends of the range appear in block ids, group ids, dependency ids, the dev
             // index and a time summary key, together with negative values; the text must spell
             // each number as dump does.
             state.blocks[0].id = INT64_MAXIMUM;
             state.blocks[1].id = INT64_MINIMUM;
             state.next_block_id = INT64_MAXIMUM;
             state.next_group_id = -1;
             state.rows[0].group_id = INT64_MINIMUM;
             state.blocks[1].depends_on[0].parent_id = INT64_MAXIMUM;
             state.blocks[1].depends_on[1].external_block_id = INT64_MINIMUM;
             state.blocks[0].people_assignments["UI"].dev_index = INT64_MAXIMUM;
             state.blocks[0].people_assignments["UI"].line_index = -7;
             state.topic_line_height = std::numeric_limits<int>::min();
             state.time_summary_hidden_row_keys = {{"developer", "UI", INT64_MINIMUM}};
             return state;
         }},
        {"opaque members: floats, unsigned, nesting, image paths",
         [] {
             ProjectState state = project();
             state.auto_sync_workspace_mtime = 1761234567.123456;
             state.auto_sync_workspace_path = "C:\\shared\\team.vtw";
             // Opaque members: a fractional timestamp, and a nested tree with the unsigned
             // maximum, negative zero, a huge double and a control character; it also holds
             // image_path members at depth, one of them a number, which the image path test below
             // maps or leaves as is.
             state.auto_sync_workspace_snapshot = j(R"({"teams": ["UI"], "z": {"a": [1, 2.5, -0.0,
                 1e300, 18446744073709551615, null, true, "x\u0001"]},
                 "devs": [{"image_path": "p.png", "deep": {"image_path": 3}}]})");
             state.external_workspace_snapshots =
                 j(R"({"../other.vt": {"key_dates": [], "b": {}, "a": [[]]}})");
             // Clone group ids of string and floating kind, so the writer handles each kind the
             // tree can hold.
             state.blocks[0].clone_group_id = "group \"7\"";
             state.blocks[1].clone_group_id = 2.5;
             state.blocks[0].external_update_warning = j(R"({"old_start": "2026-01-01", "n": 1})");
             return state;
         }},
        {"dependencies named twice are written once",
         [] {
             ProjectState state = project();
             auto& entries = state.blocks[1].depends_on;
             entries.push_back(entries[0]);
             entries.push_back(entries[1]);
             DependencyEntry other_type = entries[0];
             other_type.type = DependenceType::PushBack;
             entries.insert(entries.begin(), other_type);
             // After the insert at the front, the list holds push-back on 4, strict on 4, the
             // first external entry, the second external entry, strict on 4 again and the first
             // external entry again; entries[2] is therefore the first external entry, and its
             // copy differs only in the file name.
             DependencyEntry same_id_other_file = entries[2];
             same_id_other_file.external_file = "elsewhere.vt";
             entries.push_back(same_id_other_file);
             return state;
         }},
        {"many dependencies of one block",
         [] {
             ProjectState state = project();
             auto& entries = state.blocks[1].depends_on;
             // parent_id i % 50 and type i % 5 make entries i and i + 50 identical for i from 0 to
             // 29; for example, 3 and 53 both name parent 3 with type 3, so the list holds 30
             // exact repeats.
             for (int i = 0; i < 80; ++i) {
                 DependencyEntry entry;
                 entry.parent_id = i % 50;
                 entry.type = static_cast<DependenceType>(i % 5);
                 entries.push_back(entry);
             }
             return state;
         }},
        {"unusual dates",
         [] {
             ProjectState state = project();
             // A null date, a five-digit year, a negative year and year 1 check how dates are
             // spelled outside four-digit years.
             state.blocks[0].start = QDate();
             state.blocks[0].end = QDate(12345, 6, 7);
             state.blocks[1].start = QDate(-44, 3, 15);
             state.blocks[1].end = QDate(1, 1, 1);
             state.key_dates[0].date = QDate(9999, 12, 31);
             state.blocks[1].depends_on[1].external_parent_start = QDate();
             return state;
         }},
        {"the large generated project",
         [] { return restore_state(ProjectState{}, tools::generate_project_state({})); }},
    };
    return cases;
}

}  // namespace

TEST(StateText, IsTheDumpOfTheTreeByteForByte) {
    // A difference in any single byte fails the case, which is named in the message.
    for (const auto& test : state_cases()) {
        const ProjectState state = test.make();
        EXPECT_EQ(serialize_state_text(state), tree_text(state)) << test.name;
    }
}

TEST(StateText, RefusingInvalidUtf8FailsExactlyWhereDumpFails) {
    StateTextOptions strict;
    // refuse makes the writer throw instead of replacing invalid UTF-8.
    strict.invalid_utf8 = JsonTextWriter::InvalidUtf8::refuse;
    for (const auto& test : state_cases()) {
        const ProjectState state = test.make();
        std::string expected;
        std::string expected_error;
        try {
            // The strict handler makes dump throw a type_error on invalid UTF-8, so the expected
            // text stays empty for the cases that hold it.
            expected = serialize_state(state).dump(-1, ' ', false, Json::error_handler_t::strict);
        } catch (const Json::type_error& error) {
            expected_error = error.what();
        }
        std::string written;
        std::string error;
        try {
            written = serialize_state_text(state, strict);
        } catch (const Json::type_error& thrown) {
            error = thrown.what();
        }
        // For valid states both texts match and both errors stay empty; for invalid ones both
        // texts stay empty and the error messages must agree word for word.
        EXPECT_EQ(written, expected) << test.name;
        EXPECT_EQ(error, expected_error) << test.name;
    }
}

namespace {

// What the project writer does to a tree before writing it: every image path at any depth
// mapped, one member added.
void map_image_paths(Json& value, const std::function<std::string(const std::string&)>& map) {
    if (value.is_object()) {
        for (auto& [key, member] : value.items()) {
            if (key == "image_path" && member.is_string()) {
                member = map(member.get<std::string>());
            } else {
                map_image_paths(member, map);
            }
        }
    } else if (value.is_array()) {
        for (auto& item : value) {
            map_image_paths(item, map);
        }
    }
}

}  // namespace

TEST(StateText, ImagePathsAndAnExtraMemberAsTheTreeWouldHoldThem) {
    const auto map = [](const std::string& path) {
        // Empty paths stay empty; others get a prefix and a trailing tab, so the mapped text also
        // needs escaping.
        return path.empty() ? path : "vt-asset:assets/" + path + "\t";
    };
    const struct {
        const char* extra;
        Json value;
    } extras[] = {
        {"", Json()},
        {"_vantrelle_format", j(R"({"container_version": 3, "portable_assets": true})")},
        {"language", "replaced"},     // a member of that name is replaced
        {"zzz_last", Json::array()},  // after every member
        {"m", 1},                     // somewhere in between
    };
    for (const auto& test : state_cases()) {
        const ProjectState state = test.make();
        for (const auto& extra : extras) {
            // Each extra gets a fresh tree, so the previous extra does not linger in it.
            Json tree = serialize_state(state);
            map_image_paths(tree, map);
            if (*extra.extra != '\0') {
                // Assigning by key replaces an existing member or inserts a new one where the tree
                // orders it; the writer must place the member at the same spot.
                tree[extra.extra] = extra.value;
            }
            StateTextOptions options;
            // The writer gets the same map and extra member and must reproduce the edited tree's
            // text without building the tree.
            options.map_image_path = map;
            options.extra_member = extra.extra;
            options.extra_value = extra.value;
            EXPECT_EQ(serialize_state_text(state, options),
                      tree.dump(-1, ' ', false, Json::error_handler_t::replace))
                << test.name << " / " << extra.extra;
        }
    }
}

// The writer on its own, for what a state never holds.
TEST(JsonTextWriter, WritesAnyTreeAsDumpDoes) {
    // Inputs a state never yields: empty keys and containers, a NUL and a quote inside a key, the
    // int64 minimum, the uint64 maximum, the smallest subnormal double, and a surrogate pair
    // escape.
    const char* const trees[] = {
        "null",
        "[]",
        "{}",
        R"([[], {}, [[]], {"": {}}])",
        R"({"b": 1, "a": [true, false, null], "": "", "\u0000k\"": -9223372036854775808})",
        R"([0.1, 1e-7, 123456789.0, -1.5e300, 5e-324, 18446744073709551615, 0])",
        R"("\u0000\u001f\u007f\u0080\ud83d\ude80")",
    };
    for (const char* text : trees) {
        const Json tree = j(text);
        std::string out;
        // The writer appends its text to out as it goes.
        JsonTextWriter writer(out);
        writer.value(tree);
        // Plain dump() is compact, keeps UTF-8 raw and throws on invalid UTF-8, which these valid
        // inputs never trigger.
        EXPECT_EQ(out, tree.dump()) << text;
    }
}
