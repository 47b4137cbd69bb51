#pragma once

#include <QDate>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/timeline/units.h"

// The project state as plain records. Everything a project file carries lives here; view state that
// is never written (scroll positions, selections, undo) belongs to the window and its subsystems.
namespace vantrelle {

using Json = nlohmann::json;

// The board shown. Topics is one board family; People and Time Summary form the other, which
// shares its filter, visible teams, line visibility and line height. Files name the modes
// "Topics", "People" and "Time Summary" (board_mode_text in state_json.h).
enum class BoardMode { Topics, People, TimeSummary };
inline constexpr std::array<BoardMode, 3> BOARD_MODE_ORDER = {
    BoardMode::Topics, BoardMode::People, BoardMode::TimeSummary};

struct RoadmapRow {
    std::string topic;
    bool is_group = false;  // "group" or "normal" in files
    bool folded = false;
    std::optional<std::int64_t> group_id;

    bool operator==(const RoadmapRow&) const = default;
};

// A block's place on the People board for one of its teams.
struct PeopleAssignment {
    std::string team_tag;
    std::optional<std::int64_t> dev_index;  // none: the team's unassigned lines
    std::int64_t line_index = 0;

    bool operator==(const PeopleAssignment&) const = default;
};

// How a dependent block's dates follow its parent. Files name them by their texts
// (DEPENDENCE_TYPES, same order); the localizer by the keys dependence_free, dependence_strict, ...
enum class DependenceType { Free, Strict, FromBegin, FromEnd, PushBack };

// One item of a block's depends_on: on a block of this project (parent_id) or of a linked file.
struct DependencyEntry {
    std::int64_t parent_id = 0;      // internal entries
    std::string external_file;       // external entries: the stored form of the linked file
    std::int64_t external_block_id = 0;
    DependenceType type = DependenceType::Free;
    std::optional<QDate> external_parent_start;  // the parent's dates as last seen
    std::optional<QDate> external_parent_end;

    bool is_external() const { return !external_file.empty(); }
    bool operator==(const DependencyEntry&) const = default;
};

struct Block {
    std::int64_t id = 0;
    int row = 0;
    QDate start;
    QDate end;
    std::string text;
    std::string color;  // kept as read; an invalid value draws in the default block color
    std::string link;
    bool not_available = false;
    std::vector<std::string> team_tags;
    Json clone_group_id;           // as read: usually an integer, null when not cloned
    Json external_update_warning;  // object or null
    std::map<std::string, PeopleAssignment> people_assignments;
    std::optional<PeopleAssignment> people_assignment;  // most recently set; kept for older files
    std::vector<DependencyEntry> depends_on;

    bool operator==(const Block&) const = default;
};

struct KeyDate {
    std::string text;
    QDate date;
    std::string color = "#d8bf5a";

    bool operator==(const KeyDate&) const = default;
};

struct TeamReminder {
    std::string text;
    bool stay = false;

    bool operator==(const TeamReminder&) const = default;
};

struct Dev {
    std::string last_name;
    std::string first_name;
    std::string image_path;
    int line_count = 1;  // People lanes; never written to files

    bool operator==(const Dev&) const = default;
};

struct DateHeaderRows {
    bool years = true;
    bool months = true;
    bool weeks = true;
    bool milestones = false;
    bool sprints = false;
    bool days = true;

    bool operator==(const DateHeaderRows&) const = default;
};

// Numbering of sprints or milestones along the timeline.
struct PeriodSettings {
    int weeks = 4;
    std::string start_mode = "first_monday";  // or "date"
    int start_month = 1;
    int start_day = 1;
    bool restart_each_year = true;
    int first_number = 1;

    bool operator==(const PeriodSettings&) const = default;
    static PeriodSettings sprint_defaults() { return {}; }
    static PeriodSettings milestone_defaults() {
        PeriodSettings settings;
        settings.weeks = 8;
        return settings;
    }
};

// A row of the Time Summary board: a developer, a team's total, or a team's unassigned workload.
struct TimeSummaryRowKey {
    std::string kind;  // "developer", "team_total" or "unassigned_workload"
    std::string team_tag;
    std::optional<std::int64_t> dev_index;  // developers only

    auto operator<=>(const TimeSummaryRowKey&) const = default;
};

// What one board family (Topics; People with Time Summary) keeps of its own.
struct FamilyView {
    std::string filter_text;
    std::vector<std::string> visible_team_tags;
    std::set<int> hidden_line_rows;
    std::optional<std::set<int>> isolated_line_rows;

    bool operator==(const FamilyView&) const = default;
};

using KeyDateIdentity = std::pair<std::string, std::string>;          // (text, ISO date)
using DevIdentity = std::tuple<std::string, std::string, std::string>;  // (team, last, first)

struct ProjectState {
    QDate begin_date;
    QDate end_date;
    std::vector<RoadmapRow> rows;
    std::vector<Block> blocks;
    std::int64_t next_block_id = 1;
    std::int64_t next_group_id = 1;

    DisplayMode display_mode = DisplayMode::Days;
    BoardMode board_mode = BoardMode::Topics;
    int line_height = 32;  // of the active board family
    int topic_line_height = 32;
    int people_line_height = 32;
    std::string language = "English";

    bool show_all_dependences = false;
    bool show_team_tag_icons = true;
    bool show_links = true;

    // The active board family's working values; the family copies below are refreshed from these
    // whenever the board family changes and whenever the state is serialized.
    FamilyView active;
    FamilyView topic_view;
    FamilyView people_view;

    DateHeaderRows visible_date_header_rows;
    PeriodSettings sprint_settings = PeriodSettings::sprint_defaults();
    PeriodSettings milestone_settings = PeriodSettings::milestone_defaults();

    std::string default_block_color = "#8a6f9f";
    std::string default_block_color_mode = "fixed";  // or "team"

    std::vector<std::string> team_tags;
    std::map<std::string, std::string> team_colors;
    std::vector<std::string> default_team_tags;

    std::set<TimeSummaryRowKey> time_summary_hidden_row_keys;
    std::optional<std::set<TimeSummaryRowKey>> time_summary_isolated_row_keys;
    std::set<std::string> time_summary_disabled_key_dates;  // ISO dates

    std::vector<KeyDate> key_dates;
    std::map<std::string, std::vector<TeamReminder>> team_reminders;
    std::map<std::string, std::vector<Dev>> devs_list;

    // Followed workspace file and what linked files contributed; opaque JSON owned by the
    // workspace and external-file subsystems.
    Json external_workspace_snapshots = Json::object();
    std::string auto_sync_workspace_path;
    Json auto_sync_workspace_mtime;  // number or null
    Json auto_sync_workspace_snapshot = Json::object();
    bool auto_sync_change_pending = false;  // never written
    std::vector<std::string> external_files;

    // Workspace items that linked files provide; locked in the dialogs and left out of
    // owned_workspace. Rebuilt by the external-workspace refresh, never written.
    std::set<std::string> external_locked_team_tags;
    std::set<KeyDateIdentity> external_locked_key_dates;
    std::set<DevIdentity> external_locked_devs;

    bool operator==(const ProjectState&) const = default;

    bool is_people_family() const { return board_mode != BoardMode::Topics; }
    FamilyView& family_view() { return is_people_family() ? people_view : topic_view; }
    const FamilyView& family_view() const { return is_people_family() ? people_view : topic_view; }

    // Returns the next free block id and advances the counter.
    std::int64_t create_block_id();

    // Makes mode the active board. Each board family keeps its own filter text, visible teams,
    // line visibility and line height: the leaving family stores the working values, the
    // entering family's become the working ones. False when mode is already active.
    bool switch_board_mode(BoardMode mode);
};

}  // namespace vantrelle
