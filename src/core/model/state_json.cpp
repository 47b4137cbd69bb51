/*
 * Converts a ProjectState to JSON and back. Two writers produce the same content: serialize_state
 * builds a Json tree, and serialize_state_text streams compact text through JsonTextWriter, taking
 * members from the key-sorted TOP_MEMBERS table. Both writers take the active board family's
 * working view, and the stored copy only for the family that is not shown. restore_state rebuilds
 * a state from any JSON in a fixed order: dates and rows first, then teams, then everything that
 * names rows or teams, then the workspace hooks of RestoreExtensions, and blocks last, which get
 * unique ids before their dependences are checked. The file also holds the board-mode text
 * conversions, the block id counter and the switch between board families.
 */
#include "core/model/state_json.h"

#include "core/dependencies/dependency_list.h"
#include "core/external/external_paths.h"
#include "core/model/constants.h"
#include "core/model/json_read.h"
#include "core/model/rows.h"
#include "core/model/sanitizers.h"
#include "core/people/people_assignment.h"
#include "core/workspace/owned_workspace.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <unordered_set>

namespace vantrelle {

namespace {

// Saturates instead of overflowing: the largest 64-bit value stays as it is, so a counter raised
// past an id read at the top ends at the top, which is never handed out.
std::int64_t plus_one(std::int64_t value) {
    return value == std::numeric_limits<std::int64_t>::max() ? value : value + 1;
}

// A missing key gives a reference to a static null that lives for the whole program, so reads can
// be chained without checks; nlohmann's find returns end() on non-objects, so such values also
// read as null here.
const Json& member(const Json& object, const char* key) {
    static const Json null_value;
    const auto found = object.find(key);
    return found == object.end() ? null_value : *found;
}

bool has(const Json& object, const char* key) {
    return object.find(key) != object.end();
}

// A std::set iterates in ascending order, so the array is written sorted and without repeats.
Json row_set_json(const std::set<int>& rows) {
    return Json(std::vector<int>(rows.begin(), rows.end()));
}

Json optional_row_set_json(const std::optional<std::set<int>>& rows) {
    return rows ? row_set_json(*rows) : Json();
}

// Developer keys carry their dev index as a third element, 0 when it is absent, and the other
// kinds carry two elements. These are the shapes that sanitize_time_summary_row_keys accepts on
// reading.
Json time_summary_keys_json(const std::set<TimeSummaryRowKey>& keys) {
    Json out = Json::array();
    for (const auto& key : keys) {
        if (key.kind == "developer") {
            out.push_back(Json::array({key.kind, key.team_tag, key.dev_index.value_or(0)}));
        } else {
            out.push_back(Json::array({key.kind, key.team_tag}));
        }
    }
    return out;
}

Json period_settings_json(const PeriodSettings& settings) {
    return {{"weeks", settings.weeks},
            {"start_mode", settings.start_mode},
            {"start_month", settings.start_month},
            {"start_day", settings.start_day},
            {"restart_each_year", settings.restart_each_year},
            {"first_number", settings.first_number}};
}

Json block_json(const Block& block) {
    // Built member by member: nlohmann's initializer lists copy every value, and this runs for
    // every block on every save and undo snapshot.
    Json out(Json::value_t::object);
    auto& members = out.get_ref<Json::object_t&>();
    Json assignments(Json::value_t::object);
    for (const auto& [team, assignment] : block.people_assignments) {
        assignments.get_ref<Json::object_t&>().emplace(team, people_assignment_to_json(assignment));
    }
    Json depends_on(Json::value_t::array);
    if (!block.depends_on.empty()) {
        // Entries naming the same parent twice are written once; write_depends_on keeps the text
        // writer to the same rule.
        for (const auto& entry : dedupe_dependency_entries(block.depends_on)) {
            depends_on.get_ref<Json::array_t&>().push_back(dependency_entry_to_json(entry));
        }
    }
    Json team_tags(Json::value_t::array);
    for (const auto& team : block.team_tags) {
        team_tags.get_ref<Json::array_t&>().emplace_back(team);
    }
    members.emplace("id", block.id);
    members.emplace("row", block.row);
    members.emplace("start", iso_date(block.start));
    members.emplace("end", iso_date(block.end));
    members.emplace("text", block.text);
    members.emplace("color", block.color);
    members.emplace("link", block.link);
    members.emplace("not_available", block.not_available);
    members.emplace("team_tags", std::move(team_tags));
    members.emplace("clone_group_id", block.clone_group_id);
    members.emplace("external_update_warning", block.external_update_warning);
    members.emplace("people_assignments", std::move(assignments));
    // The single legacy assignment is written as null when the block has none.
    members.emplace("people_assignment", block.people_assignment
                                             ? people_assignment_to_json(*block.people_assignment)
                                             : Json());
    members.emplace("depends_on", std::move(depends_on));
    return out;
}

// Hidden or isolated rows of a family: the family's own key when it holds a list (or null for
// "no isolation"), else the generic value.
std::set<int> family_hidden_rows(const Json& data, const char* key, const std::set<int>& generic,
                                 int row_count) {
    // Only an array counts as the family's own value; null or any other type falls back to the
    // generic set. isolated rows treat null differently.
    const Json& value = member(data, key);
    return value.is_array() ? sanitize_row_index_set(value, row_count) : generic;
}

// nullopt means that no isolation is in force; an array, even an empty one, isolates exactly the
// rows it lists that exist.
std::optional<std::set<int>> isolated_rows(const Json& value, int row_count) {
    if (value.is_array()) {
        return sanitize_row_index_set(value, row_count);
    }
    return std::nullopt;
}

std::optional<std::set<int>> family_isolated_rows(const Json& data, const char* key,
                                                  const std::optional<std::set<int>>& generic,
                                                  int row_count) {
    const auto found = data.find(key);
    // An own key holding null yields nullopt even when the generic value isolates rows; a key
    // holding a text or number is ignored, and the generic value is returned.
    if (found == data.end() || !(found->is_array() || found->is_null())) {
        return generic;
    }
    return isolated_rows(*found, row_count);
}

std::optional<Block> read_block(const Json& entry, const ProjectState& state,
                                const QString& base_dir, std::int64_t& next_block_id,
                                bool& id_missing) {
    id_missing = false;
    if (!entry.is_object()) {
        return std::nullopt;
    }
    Block block;
    // A missing row reads as row 0; a present but unreadable one leaves row empty, and the block
    // is rejected.
    std::optional<std::int64_t> row = 0;
    if (has(entry, "row")) {
        row = read_int(member(entry, "row"));
    }
    // A missing date reads as the first day of the fallback range; a present but unreadable one
    // makes the block unusable.
    const QDate fallback(2026, 1, 1);
    const auto start = has(entry, "start") ? parse_iso_date(member(entry, "start")) : fallback;
    const auto end = has(entry, "end") ? parse_iso_date(member(entry, "end")) : fallback;
    if (!row || !start || !end) {
        return std::nullopt;
    }
    // Rows are checked against state.rows, so the rows must be restored before any block is read.
    if (*row < 0 || *row >= static_cast<std::int64_t>(state.rows.size())) {
        return std::nullopt;
    }
    block.row = static_cast<int>(*row);
    // Dates given in reverse order are swapped rather than rejected.
    block.start = std::min(*start, *end);
    block.end = std::max(*start, *end);

    const auto id = read_int(member(entry, "id"));
    // A read id is kept even when the counter is at the top. A missing id takes the counter while
    // it is below the top. Either way the counter moves past the id: with the counter at 2, ids 3
    // and then missing give 3 and 4, and the counter ends at 5.
    if (id || next_block_id < std::numeric_limits<std::int64_t>::max()) {
        block.id = id ? *id : next_block_id;
        next_block_id = std::max(next_block_id, plus_one(block.id));
    } else {
        id_missing = true;  // the counter is at the top: a free id is found once all are read
    }

    block.text = read_text(member(entry, "text"));
    const Json& color = member(entry, "color");
    // Only null takes BLOCK_COLOR; any other value goes through read_text without a color check.
    block.color = color.is_null() ? std::string(BLOCK_COLOR) : read_text(color);
    block.link = trimmed(read_text(member(entry, "link")));
    block.not_available = read_truthy(member(entry, "not_available"));
    // Without a team_tags key the block gets sanitize_team_tags' fallback list, filtered to the
    // teams defined at this point.
    block.team_tags = has(entry, "team_tags")
                          ? sanitize_team_tags(member(entry, "team_tags"), state.team_tags)
                          : sanitize_team_tags(Json(), state.team_tags);
    const Json& clone = member(entry, "clone_group_id");
    // An opaque value nested deeper than MAX_OPAQUE_JSON_DEPTH is not kept, and the block's
    // default stays; the warning must also be an object.
    if (json_depth_within(clone, MAX_OPAQUE_JSON_DEPTH)) {
        block.clone_group_id = clone;
    }
    const Json& warning = member(entry, "external_update_warning");
    if (warning.is_object() && json_depth_within(warning, MAX_OPAQUE_JSON_DEPTH)) {
        block.external_update_warning = warning;
    }
    const Json& legacy = member(entry, "people_assignment");
    // The legacy single assignment feeds both the per-team map and the legacy field, so old files
    // that carry only the single form still fill the map.
    block.people_assignments =
        sanitize_people_assignments(member(entry, "people_assignments"), legacy, state.team_tags);
    block.people_assignment = sanitize_legacy_people_assignment(legacy, state.team_tags);
    block.depends_on = sanitize_dependency_list(member(entry, "depends_on"), base_dir);
    return block;
}

// A repeated id would make parents ambiguous: the first block keeps it, a later one takes a
// fresh id, as does a block read without one once the counter had reached the top. A fresh id
// is the counter's while it is below the top (above every id read, so no other block is
// renamed); after that the smallest positive id no block has. Ids read once are never given
// again, and the top itself is never handed out.
void give_blocks_unique_ids(std::vector<Block>& blocks, const std::vector<bool>& id_missing,
                            std::int64_t& next_block_id) {
    // Every read id goes in first, repeats included, so a fresh id taken from lowest_candidate can
    // never equal an id that some block read.
    std::unordered_set<std::int64_t> in_use;
    in_use.reserve(blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (!id_missing[i]) {
            in_use.insert(blocks[i].id);
        }
    }
    // lowest_candidate only grows, so successive fresh ids continue the search instead of scanning
    // from 1 again.
    std::int64_t lowest_candidate = 1;
    const auto fresh_id = [&] {
        std::int64_t id = 0;
        if (next_block_id < std::numeric_limits<std::int64_t>::max()) {
            id = next_block_id++;
        } else {
            while (in_use.count(lowest_candidate) != 0) {
                ++lowest_candidate;
            }
            id = lowest_candidate;
        }
        in_use.insert(id);
        return id;
    };
    std::unordered_set<std::int64_t> kept;
    kept.reserve(blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // Ids [5, 5, 7] with the counter at 8 become [5, 8, 7] and leave the counter at 9; a block
        // read without an id is always given a fresh one.
        if (id_missing[i] || !kept.insert(blocks[i].id).second) {
            blocks[i].id = fresh_id();
            kept.insert(blocks[i].id);
        }
    }
}

}  // namespace

// Ids stay below the largest 64-bit integer: once the counter has reached it no id is left, and
// asking for one throws (every edit that makes blocks checks block_ids_available first and
// refuses).
std::int64_t ProjectState::create_block_id() {
    // At the top the counter stays put and the call throws, so the top itself is never returned.
    if (next_block_id >= std::numeric_limits<std::int64_t>::max()) {
        throw std::length_error("no block id left");
    }
    return next_block_id++;
}

// Topics and any value outside the switch both give the topics text, so every mode maps to some
// text.
std::string_view board_mode_text(BoardMode mode) {
    switch (mode) {
        case BoardMode::People:
            return BOARD_MODE_PEOPLE;
        case BoardMode::TimeSummary:
            return BOARD_MODE_TIME_SUMMARY;
        case BoardMode::Topics:
            break;
    }
    return BOARD_MODE_TOPICS;
}

// Matches the modes in BOARD_MODE_ORDER by exact text; an unknown text gives nullopt, which
// callers turn into Topics.
std::optional<BoardMode> board_mode_from_text(std::string_view text) {
    for (const BoardMode mode : BOARD_MODE_ORDER) {
        if (text == board_mode_text(mode)) {
            return mode;
        }
    }
    return std::nullopt;
}

bool ProjectState::switch_board_mode(BoardMode mode) {
    if (mode == board_mode) {
        return false;
    }
    // The working copy and line height are saved under the current mode before board_mode changes,
    // because family_view() and is_people_family() depend on it; after the change the new family's
    // copy and height are loaded. A switch between two modes of the same family still round-trips
    // through that family's copy.
    family_view() = active;
    (is_people_family() ? people_line_height : topic_line_height) = line_height;
    board_mode = mode;
    active = family_view();
    line_height = is_people_family() ? people_line_height : topic_line_height;
    return true;
}

// A new project has a single team, which is also the default team and visible in the working view
// and in both family copies.
ProjectState make_initial_state(const QDate& begin_date, const QDate& end_date) {
    ProjectState state;
    state.begin_date = begin_date;
    state.end_date = end_date;
    state.team_tags = {std::string(NEW_PROJECT_TEAM_TAG)};
    state.team_colors = {{std::string(NEW_PROJECT_TEAM_TAG), std::string(NEW_PROJECT_TEAM_COLOR)}};
    state.default_team_tags = state.team_tags;
    state.active.visible_team_tags = state.team_tags;
    state.topic_view.visible_team_tags = state.team_tags;
    state.people_view.visible_team_tags = state.team_tags;
    return state;
}

Json serialize_state(const ProjectState& state) {
    // The active board family's working values are the current ones; its stored copy may lag.
    const FamilyView& topic = state.is_people_family() ? state.topic_view : state.active;
    const FamilyView& people = state.is_people_family() ? state.active : state.people_view;

    Json header_rows = {{"years", state.visible_date_header_rows.years},
                        {"months", state.visible_date_header_rows.months},
                        {"weeks", state.visible_date_header_rows.weeks},
                        {"milestones", state.visible_date_header_rows.milestones},
                        {"sprints", state.visible_date_header_rows.sprints},
                        {"days", state.visible_date_header_rows.days}};

    Json team_colors = Json::object();
    for (std::size_t i = 0; i < state.team_tags.size(); ++i) {
        const auto& team = state.team_tags[i];
        const auto color = state.team_colors.find(team);
        // Every defined team gets a color entry; one missing from team_colors takes the palette
        // color at its position, as sanitize_team_tag_definitions would on reading.
        team_colors[team] = color != state.team_colors.end()
                                ? color->second
                                : std::string(BLOCK_COLOR_PALETTE[i % BLOCK_COLOR_PALETTE.size()]);
    }

    Json key_dates = Json::array();
    for (const auto& key_date : state.key_dates) {
        key_dates.push_back({{"text", key_date.text},
                             {"date", iso_date(key_date.date)},
                             {"color", key_date.color}});
    }
    Json reminders = Json::object();
    Json devs_list = Json::object();
    // Reminders and devs are written only for defined teams, so map entries for teams no longer
    // defined are dropped on save.
    for (const auto& team : state.team_tags) {
        if (const auto found = state.team_reminders.find(team);
            found != state.team_reminders.end()) {
            Json list = Json::array();
            for (const auto& reminder : found->second) {
                list.push_back({{"text", reminder.text}, {"stay", reminder.stay}});
            }
            reminders[team] = std::move(list);
        }
        if (const auto found = state.devs_list.find(team); found != state.devs_list.end()) {
            Json list = Json::array();
            // Lane counts are not written; restore_state sets every dev back to one lane.
            for (const auto& dev : found->second) {
                list.push_back({{"last_name", dev.last_name},
                                {"first_name", dev.first_name},
                                {"image_path", dev.image_path}});
            }
            devs_list[team] = std::move(list);
        }
    }

    Json rows = Json::array();
    for (const auto& row : state.rows) {
        rows.push_back({{"topic", row.topic},
                        {"type", row.is_group ? "group" : "normal"},
                        {"group_id", row.group_id ? Json(*row.group_id) : Json()},
                        {"folded", row.folded}});
    }
    Json blocks = Json::array();
    for (const auto& block : state.blocks) {
        blocks.push_back(block_json(block));
    }
    Json disabled_key_dates = Json::array();
    for (const auto& date : state.time_summary_disabled_key_dates) {
        disabled_key_dates.push_back(date);
    }

    Json out = Json::object();
    out["begin_date"] = iso_date(state.begin_date);
    out["end_date"] = iso_date(state.end_date);
    out["display_mode"] = std::string(display_mode_text(state.display_mode));
    out["board_mode"] = std::string(board_mode_text(state.board_mode));
    out["line_height"] = state.line_height;
    out["topic_line_height"] = state.topic_line_height;
    out["people_line_height"] = state.people_line_height;
    out["language"] = state.language;
    out["show_all_dependences"] = state.show_all_dependences;
    out["show_team_tag_icons"] = state.show_team_tag_icons;
    out["show_links"] = state.show_links;
    // filter_text, visible_team_tags and the unprefixed row sets are the working copy;
    // restore_state reads them only as the fallback for a family without its own key.
    out["filter_text"] = state.active.filter_text;
    out["topic_filter_text"] = topic.filter_text;
    out["people_filter_text"] = people.filter_text;
    out["visible_date_header_rows"] = std::move(header_rows);
    out["sprint_settings"] = period_settings_json(state.sprint_settings);
    out["milestone_settings"] = period_settings_json(state.milestone_settings);
    out["default_block_color"] = state.default_block_color;
    out["default_block_color_mode"] = state.default_block_color_mode;
    out["team_tags"] = state.team_tags;
    out["team_colors"] = std::move(team_colors);
    out["default_team_tags"] = state.default_team_tags;
    out["visible_team_tags"] = state.active.visible_team_tags;
    out["topic_visible_team_tags"] = topic.visible_team_tags;
    out["people_visible_team_tags"] = people.visible_team_tags;
    out["hidden_line_rows"] = row_set_json(state.active.hidden_line_rows);
    out["isolated_line_rows"] = optional_row_set_json(state.active.isolated_line_rows);
    out["topic_hidden_line_rows"] = row_set_json(topic.hidden_line_rows);
    out["topic_isolated_line_rows"] = optional_row_set_json(topic.isolated_line_rows);
    out["people_hidden_line_rows"] = row_set_json(people.hidden_line_rows);
    out["people_isolated_line_rows"] = optional_row_set_json(people.isolated_line_rows);
    out["time_summary_hidden_row_keys"] =
        time_summary_keys_json(state.time_summary_hidden_row_keys);
    out["time_summary_isolated_row_keys"] =
        state.time_summary_isolated_row_keys
            ? time_summary_keys_json(*state.time_summary_isolated_row_keys)
            : Json();
    out["time_summary_disabled_key_dates"] = std::move(disabled_key_dates);
    out["key_dates"] = std::move(key_dates);
    out["team_reminders"] = std::move(reminders);
    out["devs_list"] = std::move(devs_list);
    out["owned_workspace"] = serialize_owned_workspace(state);
    out["external_workspace_snapshots"] = state.external_workspace_snapshots;
    out["auto_sync_workspace_path"] = state.auto_sync_workspace_path;
    out["auto_sync_workspace_mtime"] = state.auto_sync_workspace_mtime;
    out["auto_sync_workspace_snapshot"] = state.auto_sync_workspace_snapshot;
    out["external_files"] = state.external_files;
    // row_count is written alongside rows, so restore_state recreates the same number of rows.
    out["row_count"] = state.rows.size();
    out["rows"] = std::move(rows);
    out["next_group_id"] = state.next_group_id;
    // Both counters are saved so that a restored state never hands out a group or block id it
    // already used.
    out["next_block_id"] = state.next_block_id;
    out["blocks"] = std::move(blocks);
    return out;
}

// ---- the compact text, written straight from the records ----
//
// Every object is written with its members in the order of their UTF-8 bytes, which is the order
// a dumped tree has; serialize_state above stays the reference the tests hold this text to.

namespace {

// The topic and people views are resolved once per write, so the member writers need not ask which
// family is active.
struct TextContext {
    const ProjectState& state;
    const FamilyView& topic;
    const FamilyView& people;
};

void write_row_set(JsonTextWriter& out, const std::set<int>& rows) {
    out.begin_array();
    for (const int row : rows) {
        // element() comes before every array item, the first one included, in each of the writers
        // below.
        out.element();
        out.integer(row);
    }
    out.end_array();
}

void write_optional_row_set(JsonTextWriter& out, const std::optional<std::set<int>>& rows) {
    if (rows) {
        write_row_set(out, *rows);
    } else {
        out.null();
    }
}

void write_string_list(JsonTextWriter& out, const std::vector<std::string>& texts) {
    out.begin_array();
    for (const auto& text : texts) {
        out.element();
        out.string(text);
    }
    out.end_array();
}

void write_time_summary_keys(JsonTextWriter& out, const std::set<TimeSummaryRowKey>& keys) {
    out.begin_array();
    for (const auto& key : keys) {
        out.element();
        out.begin_array();
        out.string(key.kind);
        out.element();
        out.string(key.team_tag);
        if (key.kind == "developer") {
            out.element();
            out.integer(key.dev_index.value_or(0));
        }
        out.end_array();
    }
    out.end_array();
}

void write_period_settings(JsonTextWriter& out, const PeriodSettings& settings) {
    out.begin_object();
    out.key("first_number");
    out.integer(settings.first_number);
    out.key("restart_each_year");
    out.boolean(settings.restart_each_year);
    out.key("start_day");
    out.integer(settings.start_day);
    out.key("start_mode");
    out.string(settings.start_mode);
    out.key("start_month");
    out.integer(settings.start_month);
    out.key("weeks");
    out.integer(settings.weeks);
    out.end_object();
}

void write_people_assignment(JsonTextWriter& out, const PeopleAssignment& assignment) {
    out.begin_object();
    out.key("dev_index");
    if (assignment.dev_index) {
        out.integer(*assignment.dev_index);
    } else {
        out.null();
    }
    out.key("line_index");
    out.integer(assignment.line_index);
    out.key("team_tag");
    out.string(assignment.team_tag);
    out.end_object();
}

void write_dependency_entry(JsonTextWriter& out, const DependencyEntry& entry) {
    out.begin_object();
    if (entry.is_external()) {
        out.key("external_block_id");
        out.integer(entry.external_block_id);
        out.key("external_file");
        out.string(entry.external_file);
        if (entry.external_parent_end) {
            out.key("external_parent_end");
            out.date(*entry.external_parent_end);
        }
        if (entry.external_parent_start) {
            out.key("external_parent_start");
            out.date(*entry.external_parent_start);
        }
    } else {
        out.key("parent_id");
        out.integer(entry.parent_id);
    }
    out.key("type");
    out.string(dependence_type_name(entry.type));
    out.end_object();
}

// An external and an internal entry never match; two external entries match on block id and file,
// two internal ones on parent_id alone.
bool same_dependency_parent(const DependencyEntry& a, const DependencyEntry& b) {
    if (a.is_external() != b.is_external()) {
        return false;
    }
    return a.is_external()
               ? a.external_block_id == b.external_block_id && a.external_file == b.external_file
               : a.parent_id == b.parent_id;
}

void write_depends_on(JsonTextWriter& out, const std::vector<DependencyEntry>& entries) {
    out.begin_array();
    // A parent named twice is written once (the first entry), as dedupe_dependency_entries
    // keeps it; a block has a handful of entries, so looking back costs less than sets.
    constexpr std::size_t LOOK_BACK_LIMIT = 32;
    // Above 32 entries it switches to dedupe_dependency_entries; below, each entry is compared
    // with the ones before it, so parents 4, 4, 5 are written as 4 (the first entry) and 5.
    if (entries.size() > LOOK_BACK_LIMIT) {
        for (const auto& entry : dedupe_dependency_entries(entries)) {
            out.element();
            write_dependency_entry(out, entry);
        }
    } else {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            bool repeated = false;
            for (std::size_t k = 0; k < i && !repeated; ++k) {
                repeated = same_dependency_parent(entries[k], entries[i]);
            }
            if (!repeated) {
                out.element();
                write_dependency_entry(out, entries[i]);
            }
        }
    }
    out.end_array();
}

void write_block(JsonTextWriter& out, const Block& block) {
    // Members are written in key byte order, matching the order of the tree that block_json
    // builds.
    out.begin_object();
    out.key("clone_group_id");
    out.value(block.clone_group_id);
    out.key("color");
    out.string(block.color);
    out.key("depends_on");
    write_depends_on(out, block.depends_on);
    out.key("end");
    out.date(block.end);
    out.key("external_update_warning");
    out.value(block.external_update_warning);
    out.key("id");
    out.integer(block.id);
    out.key("link");
    out.string(block.link);
    out.key("not_available");
    out.boolean(block.not_available);
    out.key("people_assignment");
    if (block.people_assignment) {
        write_people_assignment(out, *block.people_assignment);
    } else {
        out.null();
    }
    out.key("people_assignments");
    out.begin_object();
    for (const auto& [team, assignment] : block.people_assignments) {
        out.text_key(team);
        write_people_assignment(out, assignment);
    }
    out.end_object();
    out.key("row");
    out.integer(block.row);
    out.key("start");
    out.date(block.start);
    out.key("team_tags");
    write_string_list(out, block.team_tags);
    out.key("text");
    out.string(block.text);
    out.end_object();
}

// The defined teams in the order of their names' bytes, each once: where a name is defined twice
// the later definition is the one a tree keeps.
std::vector<std::size_t> team_order(const std::vector<std::string>& teams) {
    // Positions are sorted stably by name, and then each run of equal names keeps its last
    // position: teams ["B", "A", "B"] sort to positions [1, 0, 2] and give [1, 2], so "B" uses
    // position 2 for its palette fallback.
    std::vector<std::size_t> order(teams.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::string_view(teams[a]) < std::string_view(teams[b]);
    });
    std::vector<std::size_t> last;
    last.reserve(order.size());
    for (const std::size_t index : order) {
        if (!last.empty() && teams[last.back()] == teams[index]) {
            last.back() = index;
        } else {
            last.push_back(index);
        }
    }
    return last;
}

void write_team_colors(JsonTextWriter& out, const ProjectState& state) {
    out.begin_object();
    for (const std::size_t i : team_order(state.team_tags)) {
        const auto& team = state.team_tags[i];
        out.text_key(team);
        const auto color = state.team_colors.find(team);
        // The palette fallback uses the team's position in team_tags, as serialize_state does, so
        // both writers produce the same color.
        out.string(color != state.team_colors.end()
                       ? std::string_view(color->second)
                       : BLOCK_COLOR_PALETTE[i % BLOCK_COLOR_PALETTE.size()]);
    }
    out.end_object();
}

void write_team_reminders(JsonTextWriter& out, const ProjectState& state) {
    out.begin_object();
    for (const std::size_t i : team_order(state.team_tags)) {
        const auto found = state.team_reminders.find(state.team_tags[i]);
        if (found == state.team_reminders.end()) {
            continue;
        }
        // The key comes from the map entry found for the team, which equals the team's name.
        out.text_key(found->first);
        out.begin_array();
        for (const auto& reminder : found->second) {
            out.element();
            out.begin_object();
            out.key("stay");
            out.boolean(reminder.stay);
            out.key("text");
            out.string(reminder.text);
            out.end_object();
        }
        out.end_array();
    }
    out.end_object();
}

void write_devs_list(JsonTextWriter& out, const ProjectState& state) {
    out.begin_object();
    for (const std::size_t i : team_order(state.team_tags)) {
        const auto found = state.devs_list.find(state.team_tags[i]);
        if (found == state.devs_list.end()) {
            continue;
        }
        out.text_key(found->first);
        out.begin_array();
        for (const auto& dev : found->second) {
            out.element();
            out.begin_object();
            out.key("first_name");
            out.string(dev.first_name);
            out.key("image_path");
            // Image paths go through image_path, which applies the map set from
            // StateTextOptions.map_image_path when one is given.
            out.image_path(dev.image_path);
            out.key("last_name");
            out.string(dev.last_name);
            out.end_object();
        }
        out.end_array();
    }
    out.end_object();
}

void write_key_dates(JsonTextWriter& out, const std::vector<KeyDate>& key_dates) {
    out.begin_array();
    for (const auto& key_date : key_dates) {
        out.element();
        out.begin_object();
        out.key("color");
        out.string(key_date.color);
        out.key("date");
        out.date(key_date.date);
        out.key("text");
        out.string(key_date.text);
        out.end_object();
    }
    out.end_array();
}

void write_rows(JsonTextWriter& out, const std::vector<RoadmapRow>& rows) {
    out.begin_array();
    for (const auto& row : rows) {
        out.element();
        out.begin_object();
        out.key("folded");
        out.boolean(row.folded);
        out.key("group_id");
        if (row.group_id) {
            out.integer(*row.group_id);
        } else {
            out.null();
        }
        out.key("topic");
        out.string(row.topic);
        out.key("type");
        out.string(row.is_group ? "group" : "normal");
        out.end_object();
    }
    out.end_array();
}

void write_blocks(JsonTextWriter& out, const std::vector<Block>& blocks) {
    out.begin_array();
    for (const auto& block : blocks) {
        out.element();
        write_block(out, block);
    }
    out.end_array();
}

void write_header_rows(JsonTextWriter& out, const DateHeaderRows& rows) {
    out.begin_object();
    out.key("days");
    out.boolean(rows.days);
    out.key("milestones");
    out.boolean(rows.milestones);
    out.key("months");
    out.boolean(rows.months);
    out.key("sprints");
    out.boolean(rows.sprints);
    out.key("weeks");
    out.boolean(rows.weeks);
    out.key("years");
    out.boolean(rows.years);
    out.end_object();
}

using MemberWriter = void (*)(JsonTextWriter&, const TextContext&);
// One top-level member: its key and a capture-free function that writes its value from the
// context, so the whole table can be constexpr.
struct TopMember {
    std::string_view key;
    MemberWriter write;
};

// The top-level members, sorted by key.
constexpr TopMember TOP_MEMBERS[] = {
    {"auto_sync_workspace_mtime",
     [](JsonTextWriter& o, const TextContext& c) { o.value(c.state.auto_sync_workspace_mtime); }},
    {"auto_sync_workspace_path",
     [](JsonTextWriter& o, const TextContext& c) { o.string(c.state.auto_sync_workspace_path); }},
    {"auto_sync_workspace_snapshot",
     [](JsonTextWriter& o, const TextContext& c) {
         o.value(c.state.auto_sync_workspace_snapshot);
     }},
    {"begin_date", [](JsonTextWriter& o, const TextContext& c) { o.date(c.state.begin_date); }},
    {"blocks", [](JsonTextWriter& o, const TextContext& c) { write_blocks(o, c.state.blocks); }},
    {"board_mode", [](JsonTextWriter& o,
                      const TextContext& c) { o.string(board_mode_text(c.state.board_mode)); }},
    {"default_block_color",
     [](JsonTextWriter& o, const TextContext& c) { o.string(c.state.default_block_color); }},
    {"default_block_color_mode",
     [](JsonTextWriter& o, const TextContext& c) { o.string(c.state.default_block_color_mode); }},
    {"default_team_tags",
     [](JsonTextWriter& o, const TextContext& c) {
         write_string_list(o, c.state.default_team_tags);
     }},
    {"devs_list", [](JsonTextWriter& o, const TextContext& c) { write_devs_list(o, c.state); }},
    {"display_mode",
     [](JsonTextWriter& o, const TextContext& c) {
         o.string(display_mode_text(c.state.display_mode));
     }},
    {"end_date", [](JsonTextWriter& o, const TextContext& c) { o.date(c.state.end_date); }},
    {"external_files",
     [](JsonTextWriter& o, const TextContext& c) { write_string_list(o, c.state.external_files); }},
    {"external_workspace_snapshots",
     [](JsonTextWriter& o, const TextContext& c) {
         o.value(c.state.external_workspace_snapshots);
     }},
    {"filter_text",
     [](JsonTextWriter& o, const TextContext& c) { o.string(c.state.active.filter_text); }},
    {"hidden_line_rows",
     [](JsonTextWriter& o, const TextContext& c) {
         write_row_set(o, c.state.active.hidden_line_rows);
     }},
    {"isolated_line_rows",
     [](JsonTextWriter& o, const TextContext& c) {
         write_optional_row_set(o, c.state.active.isolated_line_rows);
     }},
    {"key_dates",
     [](JsonTextWriter& o, const TextContext& c) { write_key_dates(o, c.state.key_dates); }},
    {"language", [](JsonTextWriter& o, const TextContext& c) { o.string(c.state.language); }},
    {"line_height",
     [](JsonTextWriter& o, const TextContext& c) { o.integer(c.state.line_height); }},
    {"milestone_settings",
     [](JsonTextWriter& o, const TextContext& c) {
         write_period_settings(o, c.state.milestone_settings);
     }},
    {"next_block_id",
     [](JsonTextWriter& o, const TextContext& c) { o.integer(c.state.next_block_id); }},
    {"next_group_id",
     [](JsonTextWriter& o, const TextContext& c) { o.integer(c.state.next_group_id); }},
    {"owned_workspace",
     [](JsonTextWriter& o, const TextContext& c) { o.value(serialize_owned_workspace(c.state)); }},
    {"people_filter_text",
     [](JsonTextWriter& o, const TextContext& c) { o.string(c.people.filter_text); }},
    {"people_hidden_line_rows",
     [](JsonTextWriter& o, const TextContext& c) { write_row_set(o, c.people.hidden_line_rows); }},
    {"people_isolated_line_rows",
     [](JsonTextWriter& o, const TextContext& c) {
         write_optional_row_set(o, c.people.isolated_line_rows);
     }},
    {"people_line_height",
     [](JsonTextWriter& o, const TextContext& c) { o.integer(c.state.people_line_height); }},
    {"people_visible_team_tags",
     [](JsonTextWriter& o, const TextContext& c) {
         write_string_list(o, c.people.visible_team_tags);
     }},
    {"row_count",
     [](JsonTextWriter& o, const TextContext& c) { o.unsigned_integer(c.state.rows.size()); }},
    {"rows", [](JsonTextWriter& o, const TextContext& c) { write_rows(o, c.state.rows); }},
    {"show_all_dependences",
     [](JsonTextWriter& o, const TextContext& c) { o.boolean(c.state.show_all_dependences); }},
    {"show_links", [](JsonTextWriter& o, const TextContext& c) { o.boolean(c.state.show_links); }},
    {"show_team_tag_icons",
     [](JsonTextWriter& o, const TextContext& c) { o.boolean(c.state.show_team_tag_icons); }},
    {"sprint_settings",
     [](JsonTextWriter& o, const TextContext& c) {
         write_period_settings(o, c.state.sprint_settings);
     }},
    {"team_colors", [](JsonTextWriter& o, const TextContext& c) { write_team_colors(o, c.state); }},
    {"team_reminders",
     [](JsonTextWriter& o, const TextContext& c) { write_team_reminders(o, c.state); }},
    {"team_tags",
     [](JsonTextWriter& o, const TextContext& c) { write_string_list(o, c.state.team_tags); }},
    {"time_summary_disabled_key_dates",
     [](JsonTextWriter& o, const TextContext& c) {
         o.begin_array();
         for (const auto& date : c.state.time_summary_disabled_key_dates) {
             o.element();
             o.string(date);
         }
         o.end_array();
     }},
    {"time_summary_hidden_row_keys",
     [](JsonTextWriter& o, const TextContext& c) {
         write_time_summary_keys(o, c.state.time_summary_hidden_row_keys);
     }},
    {"time_summary_isolated_row_keys",
     [](JsonTextWriter& o, const TextContext& c) {
         if (c.state.time_summary_isolated_row_keys) {
             write_time_summary_keys(o, *c.state.time_summary_isolated_row_keys);
         } else {
             o.null();
         }
     }},
    {"topic_filter_text",
     [](JsonTextWriter& o, const TextContext& c) { o.string(c.topic.filter_text); }},
    {"topic_hidden_line_rows",
     [](JsonTextWriter& o, const TextContext& c) { write_row_set(o, c.topic.hidden_line_rows); }},
    {"topic_isolated_line_rows",
     [](JsonTextWriter& o, const TextContext& c) {
         write_optional_row_set(o, c.topic.isolated_line_rows);
     }},
    {"topic_line_height",
     [](JsonTextWriter& o, const TextContext& c) { o.integer(c.state.topic_line_height); }},
    {"topic_visible_team_tags",
     [](JsonTextWriter& o, const TextContext& c) {
         write_string_list(o, c.topic.visible_team_tags);
     }},
    {"visible_date_header_rows",
     [](JsonTextWriter& o, const TextContext& c) {
         write_header_rows(o, c.state.visible_date_header_rows);
     }},
    {"visible_team_tags",
     [](JsonTextWriter& o, const TextContext& c) {
         write_string_list(o, c.state.active.visible_team_tags);
     }},
};

constexpr bool top_members_sorted() {
    for (std::size_t i = 1; i < std::size(TOP_MEMBERS); ++i) {
        // The strict comparison also rejects duplicate keys, so a repeated member fails the build
        // together with a misplaced one.
        if (!(TOP_MEMBERS[i - 1].key < TOP_MEMBERS[i].key)) {
            return false;
        }
    }
    return true;
}
static_assert(top_members_sorted(), "the members must be written in the order of their bytes");

// Room for the whole text at once: the texts of the blocks and rows plus what their members
// take around them. A guess that falls short only costs the string one more growth.
std::size_t estimated_text_size(const ProjectState& state) {
    // For an empty state the estimate is 8192 plus 8192 / 32, which is 8448 characters; each block
    // then adds 330 plus its texts, and 40 per dependence.
    constexpr std::size_t BLOCK_MEMBERS = 330;  // member names, dates, ids, null and false
    constexpr std::size_t ASSIGNMENT = 50;
    constexpr std::size_t DEPENDENCY = 40;
    constexpr std::size_t ROW_MEMBERS = 60;
    std::size_t size = 8192;
    for (const auto& block : state.blocks) {
        size += BLOCK_MEMBERS + block.text.size() + block.color.size() + block.link.size() +
                block.depends_on.size() * DEPENDENCY;
        for (const auto& team : block.team_tags) {
            size += team.size() + 3;
        }
        for (const auto& [team, assignment] : block.people_assignments) {
            size += 2 * team.size() + ASSIGNMENT;
        }
    }
    for (const auto& row : state.rows) {
        size += ROW_MEMBERS + row.topic.size();
    }
    return size + size / 32;
}

}  // namespace

std::string serialize_state_text(const ProjectState& state, const StateTextOptions& options) {
    // The same choice of family copies as serialize_state, so both writers agree on which view is
    // current.
    const TextContext context{state, state.is_people_family() ? state.topic_view : state.active,
                              state.is_people_family() ? state.active : state.people_view};
    std::string text;
    text.reserve(estimated_text_size(state));
    JsonTextWriter out(text, options.invalid_utf8);
    if (options.map_image_path) {
        out.set_image_path_map(options.map_image_path);
    }
    const std::string_view extra = options.extra_member;
    // An empty extra_member counts as already written, so no extra member is added.
    bool extra_written = extra.empty();
    const auto write_extra = [&] {
        out.text_key(extra);
        out.value(options.extra_value);
        extra_written = true;
    };
    out.begin_object();
    for (const TopMember& member : TOP_MEMBERS) {
        // The extra member goes in just before the first key not below it. For example, "c" lands
        // between "board_mode" and "default_block_color", and "language" replaces the table's own
        // language member. A key above all others is written after the loop.
        if (!extra_written && extra <= member.key) {
            write_extra();
            if (extra == member.key) {
                continue;
            }
        }
        out.key(member.key);
        member.write(out, context);
    }
    if (!extra_written) {
        write_extra();
    }
    out.end_object();
    return text;
}

ProjectState restore_state(const ProjectState& current, const Json& input,
                           const RestoreEnvironment& environment, RestoreExtensions* extensions,
                           RestoreReport* report) {
    static const Json empty_object = Json::object();
    // A non-object input reads like an empty object, so every field takes its default or the value
    // from current.
    const Json& data = input.is_object() ? input : empty_object;
    RestoreExtensions no_extensions;
    // When no extensions are passed, a default-constructed RestoreExtensions local to this call
    // receives the hook calls.
    RestoreExtensions& ext = extensions != nullptr ? *extensions : no_extensions;
    const QString& base_dir = environment.external_base_dir;

    ProjectState state;

    // Dates: both from the file, or both the fallback range when either cannot be read.
    const auto begin = parse_iso_date(member(data, "begin_date"));
    const auto end = parse_iso_date(member(data, "end_date"));
    // Both dates must parse; reversed dates are swapped, and if either one fails, both take the
    // fallback range.
    if (begin && end) {
        state.begin_date = std::min(*begin, *end);
        state.end_date = std::max(*begin, *end);
    } else {
        state.begin_date = QDate(2026, 1, 1);
        state.end_date = QDate(2026, 12, 31);
    }

    // Rows: row_count decides how many; rows listed in the file fill them in order.
    const Json& row_entries = member(data, "rows");
    const long long listed =
        row_entries.is_array() ? static_cast<long long>(row_entries.size()) : 0;
    // A missing row_count gives 1, and an unreadable one also gives 1. The count is clamped to
    // 0..max(MAX_ROW_COUNT, listed), so a file listing more rows than MAX_ROW_COUNT can still keep
    // all of them.
    long long row_count =
        has(data, "row_count") ? read_int(member(data, "row_count")).value_or(1) : 1;
    row_count = std::clamp<long long>(row_count, 0, std::max(MAX_ROW_COUNT, listed));
    state.rows.resize(static_cast<std::size_t>(row_count));
    std::int64_t largest_group_id = 0;
    bool any_group_id = false;
    // Listed entries beyond row_count are ignored, and rows beyond the list, or with non-object
    // entries, stay default rows.
    for (long long i = 0; i < std::min(row_count, listed); ++i) {
        const Json& entry = row_entries[static_cast<std::size_t>(i)];
        if (!entry.is_object()) {
            continue;
        }
        RoadmapRow& row = state.rows[static_cast<std::size_t>(i)];
        row.topic = read_text(member(entry, "topic"));
        // Only the exact text "group" makes a group row; any other value makes a normal row.
        row.is_group = member(entry, "type") == "group";
        row.folded = read_truthy(member(entry, "folded"));
        row.group_id = read_int(member(entry, "group_id"));
        if (row.group_id) {
            // any_group_id lets the first id seed the maximum, so negative group ids are also
            // counted.
            largest_group_id =
                any_group_id ? std::max(largest_group_id, *row.group_id) : *row.group_id;
            any_group_id = true;
        }
    }
    // The group counter is at least 1 and above every group id read: a saved 2 together with a row
    // group id of 7 gives 8.
    state.next_group_id =
        std::max<std::int64_t>(1, read_int(member(data, "next_group_id")).value_or(1));
    if (any_group_id) {
        state.next_group_id = std::max(state.next_group_id, plus_one(largest_group_id));
    }
    // The block counter is only held at 1 or above here; read_block and give_blocks_unique_ids
    // raise it past the ids they meet.
    state.next_block_id =
        std::max<std::int64_t>(1, read_int(member(data, "next_block_id")).value_or(1));

    // Board and display modes, line heights, language, view switches.
    state.display_mode =
        member(data, "display_mode") == "weeks" ? DisplayMode::Weeks : DisplayMode::Days;
    state.board_mode = BoardMode::Topics;
    if (const Json& mode = member(data, "board_mode"); mode.is_string()) {
        state.board_mode =
            board_mode_from_text(mode.get_ref<const std::string&>()).value_or(BoardMode::Topics);
    }
    // The topic height falls back to the generic line_height, while the people height falls back
    // to ROW_HEIGHT; line_height then follows the family of the restored board mode.
    const int generic_height = sanitize_line_height(member(data, "line_height"), ROW_HEIGHT);
    state.topic_line_height =
        sanitize_line_height(member(data, "topic_line_height"), generic_height);
    state.people_line_height = sanitize_line_height(member(data, "people_line_height"), ROW_HEIGHT);
    state.line_height =
        state.is_people_family() ? state.people_line_height : state.topic_line_height;
    state.language = sanitize_project_language(member(data, "language"));
    // A missing show_all_dependences keeps the current project's setting, while the icons and
    // links switches default to on.
    state.show_all_dependences = has(data, "show_all_dependences")
                                     ? read_truthy(member(data, "show_all_dependences"))
                                     : current.show_all_dependences;
    state.show_team_tag_icons = read_truthy(data.value("show_team_tag_icons", Json(true)));
    state.show_links = read_truthy(data.value("show_links", Json(true)));

    // Filter texts.
    const std::string generic_filter = read_text(member(data, "filter_text"));
    // A family without its own filter key takes the generic filter; the working copy gets its
    // filter when active is copied below.
    state.topic_view.filter_text = has(data, "topic_filter_text")
                                       ? read_text(member(data, "topic_filter_text"))
                                       : generic_filter;
    state.people_view.filter_text = has(data, "people_filter_text")
                                        ? read_text(member(data, "people_filter_text"))
                                        : generic_filter;

    // Header rows and period numbering: a missing key keeps what is shown now.
    state.visible_date_header_rows =
        has(data, "visible_date_header_rows")
            ? sanitize_date_header_rows(member(data, "visible_date_header_rows"))
            : current.visible_date_header_rows;
    state.sprint_settings = has(data, "sprint_settings")
                                ? sanitize_period_settings(member(data, "sprint_settings"),
                                                           PeriodSettings::sprint_defaults())
                                : current.sprint_settings;
    state.milestone_settings = has(data, "milestone_settings")
                                   ? sanitize_period_settings(member(data, "milestone_settings"),
                                                              PeriodSettings::milestone_defaults())
                                   : current.milestone_settings;

    // An invalid color gives BLOCK_COLOR, and any mode other than "team" gives "fixed".
    const Json& block_color = member(data, "default_block_color");
    state.default_block_color =
        is_hex_color(block_color) ? block_color.get<std::string>() : std::string(BLOCK_COLOR);
    state.default_block_color_mode =
        member(data, "default_block_color_mode") == "team" ? "team" : "fixed";

    // Teams first: everything after names them.
    Json default_tags = Json::array();
    // DEFAULT_TEAM_TAGS apply only when the key is absent; a team_tags key that is present but not
    // a list or text gives no teams at all.
    for (const auto team : DEFAULT_TEAM_TAGS) {
        default_tags.push_back(team);
    }
    auto definitions = sanitize_team_tag_definitions(
        has(data, "team_tags") ? member(data, "team_tags") : default_tags,
        member(data, "team_colors"));
    state.team_tags = std::move(definitions.team_tags);
    state.team_colors = std::move(definitions.team_colors);
    // Default team tags are filtered against the teams just defined; without the key they take
    // sanitize_team_tags' fallback list.
    state.default_team_tags =
        has(data, "default_team_tags")
            ? sanitize_team_tags(member(data, "default_team_tags"), state.team_tags)
            : sanitize_team_tags(Json(), state.team_tags);

    const Json& generic_visible = member(data, "visible_team_tags");
    // A family without its own key falls back to the generic visible_team_tags, and if that is
    // missing too every defined team is visible.
    auto visible = [&](const char* key) {
        return sanitize_visible_team_tags(has(data, key) ? member(data, key) : generic_visible,
                                          state.team_tags);
    };
    state.topic_view.visible_team_tags = visible("topic_visible_team_tags");
    state.people_view.visible_team_tags = visible("people_visible_team_tags");

    // Manual line visibility per family, then the active copy from the board's family.
    const int rows_now = static_cast<int>(state.rows.size());
    const auto generic_hidden = sanitize_row_index_set(member(data, "hidden_line_rows"), rows_now);
    const auto generic_isolated = isolated_rows(member(data, "isolated_line_rows"), rows_now);
    state.topic_view.hidden_line_rows =
        family_hidden_rows(data, "topic_hidden_line_rows", generic_hidden, rows_now);
    state.topic_view.isolated_line_rows =
        family_isolated_rows(data, "topic_isolated_line_rows", generic_isolated, rows_now);
    state.people_view.hidden_line_rows =
        family_hidden_rows(data, "people_hidden_line_rows", generic_hidden, rows_now);
    state.people_view.isolated_line_rows =
        family_isolated_rows(data, "people_isolated_line_rows", generic_isolated, rows_now);
    // The working copy is taken from the family copy of the restored board mode. It has to come
    // after every family field above (filter, visible teams, hidden and isolated rows) has been
    // set.
    state.active = state.family_view();

    // Workspace items.
    state.key_dates = sanitize_key_dates(member(data, "key_dates"), state.begin_date);
    const Json& disabled = member(data, "time_summary_disabled_key_dates");
    // Only dates naming an existing key date, compared as ISO texts, are kept as disabled.
    if (disabled.is_array()) {
        std::set<std::string> key_date_isos;
        for (const auto& key_date : state.key_dates) {
            key_date_isos.insert(iso_date(key_date.date));
        }
        for (const auto& entry : disabled) {
            if (entry.is_string() && key_date_isos.count(entry.get<std::string>()) != 0) {
                state.time_summary_disabled_key_dates.insert(entry.get<std::string>());
            }
        }
    }
    state.team_reminders = sanitize_team_reminders(member(data, "team_reminders"), state.team_tags);
    state.devs_list = sanitize_devs_list(member(data, "devs_list"), state.team_tags);
    for (auto& [team, devs] : state.devs_list) {
        for (auto& dev : devs) {
            dev.line_count = 1;  // lanes are not part of the file; the People board grows them
        }
    }
    // Read after devs_list, because a developer key is kept only when its dev index exists in that
    // team's restored list.
    state.time_summary_hidden_row_keys = sanitize_time_summary_row_keys(
        member(data, "time_summary_hidden_row_keys"), state.team_tags, state.devs_list);
    const Json& isolated_keys = member(data, "time_summary_isolated_row_keys");
    if (isolated_keys.is_array()) {
        state.time_summary_isolated_row_keys =
            sanitize_time_summary_row_keys(isolated_keys, state.team_tags, state.devs_list);
    }

    // Followed workspace and linked files.
    state.external_workspace_snapshots =
        object_or_empty(member(data, "external_workspace_snapshots"));
    const Json& sync_path = member(data, "auto_sync_workspace_path");
    state.auto_sync_workspace_path =
        sync_path.is_string() ? read_path_text(sync_path) : std::string();
    state.auto_sync_workspace_snapshot =
        object_or_empty(member(data, "auto_sync_workspace_snapshot"));
    // The pending flag is cleared before check_workspace_auto_sync runs, so only that hook can set
    // it during a restore.
    state.auto_sync_change_pending = false;
    const Json& mtime = member(data, "auto_sync_workspace_mtime");
    // The modification time is kept only when it is a number; anything else is stored as null.
    state.auto_sync_workspace_mtime = mtime.is_number() ? mtime : Json();
    // The auto-sync check runs before the external files are read, and the workspace refresh after
    // them, all before any block is read.
    ext.check_workspace_auto_sync(state);
    state.external_files = sanitize_external_files(member(data, "external_files"), base_dir);
    ext.refresh_external_workspace(state);

    // Blocks, tested against the teams as they stand after the workspace steps.
    const Json& block_entries = member(data, "blocks");
    if (block_entries.is_array()) {
        state.blocks.reserve(block_entries.size());
        // A local counter is threaded through read_block and give_blocks_unique_ids and stored
        // back only after every id is settled.
        std::int64_t next_block_id = state.next_block_id;
        std::vector<bool> id_missing;
        for (const auto& entry : block_entries) {
            bool missing = false;
            if (auto block = read_block(entry, state, base_dir, next_block_id, missing)) {
                state.blocks.push_back(std::move(*block));
                // id_missing is pushed only for accepted blocks, so its indexes stay aligned with
                // state.blocks.
                id_missing.push_back(missing);
            }
        }
        give_blocks_unique_ids(state.blocks, id_missing, next_block_id);
        state.next_block_id = next_block_id;
    }
    // Dependences are checked only after the ids are unique, so a parent id names one block at
    // most.
    sanitize_block_dependencies(state, ext.existing_external_dependency_refs(state));
    const bool synced = ext.sync_external_dependencies(state);
    if (report != nullptr) {
        report->external_dependency_sync_changed = synced;
    }
    // Group rows that head no normal row are removed last, after all rows and blocks are in place.
    remove_empty_groups(state);
    return state;
}

}  // namespace vantrelle
