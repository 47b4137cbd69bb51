#pragma once

#include <QDate>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/project_state.h"
#include "core/people/people_layout.h"

// The Time Summary as data: the periods the key dates cut out of the project's range, the rows
// (developers of the shown teams, then each team's total and unassigned workload) and, per row and
// period group, the free working days (or weeks) still left. A pure function of the state, the
// People view settings, today and the language; drawing, the command line and the cell click all
// read the same figures.
namespace vantrelle {

class LocalizationManager;

inline constexpr std::string_view TIME_SUMMARY_RANGE_COLOR = "#858585";
inline constexpr std::string_view TIME_SUMMARY_KEY_DATE_COLOR = "#d8bf5a";
inline constexpr std::string_view TIME_SUMMARY_DEVELOPER = "developer";
inline constexpr std::string_view TIME_SUMMARY_TEAM_TOTAL = "team_total";
inline constexpr std::string_view TIME_SUMMARY_UNASSIGNED_WORKLOAD = "unassigned_workload";
inline constexpr std::int64_t TIME_SUMMARY_DAYS_PER_WEEK = 5;

// One stretch between two cut points, both days included. The key date ids are the ISO dates of
// the key dates the boundaries stand for; empty for the range's begin and end.
struct SummaryPeriod {
    QDate start;
    QDate end;
    std::string start_label;
    std::string end_label;
    std::string start_color;
    std::string end_color;
    std::string start_key_date_id;
    std::string end_key_date_id;

    bool operator==(const SummaryPeriod&) const = default;
};

// Periods merged across switched-off key dates: one cell of the board, span periods wide.
struct SummaryPeriodGroup {
    SummaryPeriod period;
    int start_column = 0;
    int span = 1;

    bool operator==(const SummaryPeriodGroup&) const = default;
};

enum class SummaryRowType { Developer, TeamTotal, UnassignedWorkload };

struct SummaryRow {
    SummaryRowType type = SummaryRowType::Developer;
    std::string team_tag;
    std::int64_t dev_index = 0;  // developers only
    // Developers only: counted over all developer rows before the Time Summary's own hiding, so
    // hidden rows leave gaps.
    int display_number = 0;
    std::string last_name;
    std::string first_name;
    std::string image_path;
    std::string label;  // the two total rows: the localized "<team>: ..." text

    TimeSummaryRowKey key() const;
    bool operator==(const SummaryRow&) const = default;
};

// The row key as the project state keeps it.
TimeSummaryRowKey get_time_summary_row_key(const SummaryRow& row);
std::string_view time_summary_row_kind(SummaryRowType type);

// Everything besides the state that decides the figures.
struct TimeSummaryInputs {
    QDate today;
    // The People board's line visibility (held by the window, never saved): a developer whose
    // first line is hidden there, or left out of its isolation, has no row here either.
    PeopleLineVisibility people_lines;
    // Lines that linked files' ghost blocks occupy; a ghost with a dev occupies that dev, one
    // without adds unassigned workload.
    std::vector<PeopleGhostSlot> ghosts;

    bool operator==(const TimeSummaryInputs&) const = default;
};

struct TimeSummary {
    DisplayMode mode = DisplayMode::Days;
    std::vector<SummaryPeriod> periods;
    std::vector<SummaryPeriodGroup> groups;
    std::vector<SummaryRow> rows;  // display order
    // values[row][group] and totals[row], in the display unit (days or weeks).
    std::vector<std::vector<std::int64_t>> values;
    std::vector<std::int64_t> totals;
};

// Periods from the range and the key dates, in date order; empty periods are dropped.
std::vector<SummaryPeriod> get_time_summary_periods(const ProjectState& state,
                                                    const LocalizationManager& localizer);
// Periods merged while the next period starts at a switched-off key date.
std::vector<SummaryPeriodGroup> get_time_summary_period_groups(
    const std::vector<SummaryPeriod>& periods, const std::set<std::string>& disabled_key_dates);
// Rows in display order after the filter, the People line visibility and the Time Summary's own
// isolation and hiding.
std::vector<SummaryRow> get_time_summary_rows(const ProjectState& state,
                                              const PeopleLineVisibility& people_lines,
                                              const LocalizationManager& localizer);

TimeSummary build_time_summary(const ProjectState& state, const TimeSummaryInputs& inputs,
                               const LocalizationManager& localizer);

// Where a click on a cell leads on the People board: a dev's line (or a team's unassigned line)
// at a day, and the block to select when the target is one.
struct SummaryPeopleTarget {
    std::string team_tag;
    std::optional<std::int64_t> dev_index;
    std::int64_t line_index = 0;
    QDate day;
    std::optional<std::size_t> block_index;

    bool operator==(const SummaryPeopleTarget&) const = default;
};

// A developer cell: the dev's first free working day in the group. A team total: the same for
// each dev of the team's whole list in order. An unassigned cell: the unassigned work (blocks,
// then ghosts) with the earliest working day in the group. None when there is nothing to show.
std::optional<SummaryPeopleTarget> find_time_summary_cell_target(const ProjectState& state,
                                                                 const TimeSummaryInputs& inputs,
                                                                 const SummaryRow& row,
                                                                 const SummaryPeriodGroup& group);

// The last summary, kept while the state revision, the inputs and the language stay the same.
class TimeSummaryCache {
public:
    // revision: raised by the owner at every change of the state.
    const TimeSummary& get(std::uint64_t revision, const ProjectState& state,
                           const TimeSummaryInputs& inputs, const LocalizationManager& localizer);
    std::uint64_t build_count() const { return build_count_; }

private:
    std::optional<std::uint64_t> revision_;
    TimeSummaryInputs inputs_;
    std::string language_;
    TimeSummary summary_;
    std::uint64_t build_count_ = 0;
};

}  // namespace vantrelle
