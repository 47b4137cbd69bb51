/*
 * Builds the time summary table: periods cut at key dates, groups that merge periods across
 * disabled key dates, rows per shown dev with a team total and an unassigned-workload row per
 * team, and one value per row and group. Values come from a workload of day coverages built from
 * blocks and ghosts with the same dev reading the People board uses. They are counted against a
 * working-day calendar that starts at the later of today and the range begin.
 * find_time_summary_cell_target uses the same workload to find the first day a cell points to, and
 * TimeSummaryCache rebuilds the whole table only when the revision, inputs or language change.
 */
#include "core/summary/time_summary.h"

#include "core/localization/localization_manager.h"
#include "core/model/colors.h"
#include "core/model/json_read.h"
#include "core/people/people_lines.h"
#include "core/summary/working_days.h"

#include <QString>

#include <algorithm>
#include <map>
#include <set>

namespace vantrelle {

namespace {

// ISO dates serve both as fallback labels and as key date ids of the boundaries.
std::string iso(const QDate& date) {
    return date.toString(Qt::ISODate).toStdString();
}

bool is_known_team(const ProjectState& state, const std::string& team) {
    return std::find(state.team_tags.begin(), state.team_tags.end(), team) != state.team_tags.end();
}

// 0 for a team with no devs list entry, so dev index checks against it reject every index.
std::int64_t dev_count(const ProjectState& state, const std::string& team) {
    const auto devs = state.devs_list.find(team);
    return devs == state.devs_list.end() ? 0 : static_cast<std::int64_t>(devs->second.size());
}

// A block's known teams, each once.
std::vector<std::string> known_teams_of(const ProjectState& state, const Block& block) {
    // Unknown tags are dropped and duplicates kept once, so a block tagged twice with one team is
    // counted once for it.
    std::vector<std::string> teams;
    for (const std::string& team : block.team_tags) {
        if (is_known_team(state, team) &&
            std::find(teams.begin(), teams.end(), team) == teams.end()) {
            teams.push_back(team);
        }
    }
    return teams;
}

struct Boundary {
    QDate date;
    std::string label;
    std::string color;
    std::string key_date_id;
};

// Weeks round up: any part week counts whole, so one day is one week, and 0 days stay 0.
std::int64_t to_unit(std::int64_t days, DisplayMode mode) {
    if (mode == DisplayMode::Weeks) {
        return (days + TIME_SUMMARY_DAYS_PER_WEEK - 1) / TIME_SUMMARY_DAYS_PER_WEEK;
    }
    return days;
}

// The days that count for a group: from the later of its start and today to its end.
std::pair<QDate, QDate> counted_span(const SummaryPeriodGroup& group, const QDate& today) {
    // Without a valid today the whole group counts; when today is past the end, from lands after
    // to.
    const QDate from = today.isValid() ? std::max(group.period.start, today) : group.period.start;
    return {from, group.period.end};
}

// Occupied days per (team, dev) and unassigned work per team, over the project's range.
struct Workload {
    std::map<std::pair<std::string, std::int64_t>, DayCoverage> occupied;
    std::map<std::string, DayCoverage> unassigned;
};

Workload build_workload(const ProjectState& state, const TimeSummaryInputs& inputs) {
    Workload workload;
    // Spans with an invalid date are skipped, and the rest are clipped to the project range.
    const auto clipped = [&](DayCoverage& coverage, const QDate& start, const QDate& end) {
        if (!start.isValid() || !end.isValid()) {
            return;
        }
        coverage.add(std::max(start, state.begin_date), std::min(end, state.end_date));
    };
    for (const Block& block : state.blocks) {
        for (const std::string& team : known_teams_of(state, block)) {
            // The dev the People board draws the block on: an index that no longer names a dev
            // puts the block on the unassigned lines there, so it is unassigned work here too.
            const auto dev = get_block_people_dev_index(state, block, team);
            // A dev block's days, absences included, occupy that dev.
            if (dev) {
                clipped(workload.occupied[{team, *dev}], block.start, block.end);
            } else if (!block.not_available) {
                // An absence is nobody's work, whether or not it still names a dev.
                clipped(workload.unassigned[team], block.start, block.end);
            }
        }
    }
    // Ghosts get the same dev check by index against the team's list; a ghost with no dev or a dev
    // outside it is unassigned work, with no absence case.
    for (const PeopleGhostSlot& ghost : inputs.ghosts) {
        const std::string& team = ghost.key.team_tag;
        if (!is_known_team(state, team)) {
            continue;
        }
        const auto& dev = ghost.key.dev_index;
        if (dev && *dev >= 0 && *dev < dev_count(state, team)) {
            clipped(workload.occupied[{team, *dev}], ghost.start, ghost.end);
        } else {
            clipped(workload.unassigned[team], ghost.start, ghost.end);
        }
    }
    // Each coverage is finished only after every span has been added, before any count is read
    // from it.
    for (auto& [key, coverage] : workload.occupied) {
        coverage.finish();
    }
    for (auto& [team, coverage] : workload.unassigned) {
        coverage.finish();
    }
    return workload;
}

// Holidays are needed from the first day that can count to the range's end.
WorkingDayCalendar make_calendar(const ProjectState& state, const QDate& today) {
    // Matches the start of every counted span, which is never before this day.
    const QDate first = today.isValid() ? std::max(state.begin_date, today) : state.begin_date;
    return WorkingDayCalendar(first, state.end_date, state.language);
}

}  // namespace

// Every enum value has a case; the final return covers a value outside them.
std::string_view time_summary_row_kind(SummaryRowType type) {
    switch (type) {
        case SummaryRowType::Developer:
            return TIME_SUMMARY_DEVELOPER;
        case SummaryRowType::TeamTotal:
            return TIME_SUMMARY_TEAM_TOTAL;
        case SummaryRowType::UnassignedWorkload:
            return TIME_SUMMARY_UNASSIGNED_WORKLOAD;
    }
    return TIME_SUMMARY_DEVELOPER;
}

// Only developer rows carry a dev index in the key, so a team's total and unassigned rows differ
// by kind alone and keep their key whatever dev_index holds.
TimeSummaryRowKey get_time_summary_row_key(const SummaryRow& row) {
    TimeSummaryRowKey key;
    key.kind = std::string(time_summary_row_kind(row.type));
    key.team_tag = row.team_tag;
    if (row.type == SummaryRowType::Developer) {
        key.dev_index = row.dev_index;
    }
    return key;
}

TimeSummaryRowKey SummaryRow::key() const {
    return get_time_summary_row_key(*this);
}

std::vector<SummaryPeriod> get_time_summary_periods(const ProjectState& state,
                                                    const LocalizationManager& localizer) {
    std::vector<SummaryPeriod> periods;
    // An invalid or reversed range gives no periods at all.
    if (!state.begin_date.isValid() || !state.end_date.isValid() ||
        state.begin_date > state.end_date) {
        return periods;
    }
    std::vector<Boundary> boundaries;
    // Boundaries run begin, each distinct key date, end; the two range ends carry no key date id.
    boundaries.push_back({state.begin_date,
                          localizer.translate("range_begin"),
                          std::string(TIME_SUMMARY_RANGE_COLOR),
                          {}});
    // One cut per distinct key date date inside (begin, end], in date order.
    std::map<QDate, std::vector<const KeyDate*>> by_date;
    // Key dates on the begin date or outside the range are left out; several on one date form one
    // cut.
    for (const KeyDate& key_date : state.key_dates) {
        if (key_date.date.isValid() && key_date.date > state.begin_date &&
            key_date.date <= state.end_date) {
            by_date[key_date.date].push_back(&key_date);
        }
    }
    for (const auto& [date, key_dates] : by_date) {
        std::vector<std::string> names;
        for (const KeyDate* key_date : key_dates) {
            const std::string name = trimmed(key_date->text);
            // Blank and repeated names are dropped; the rest join in list order with " / ", and
            // the ISO date stands when none is left.
            if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) {
                names.push_back(name);
            }
        }
        std::string label;
        for (const std::string& name : names) {
            label += (label.empty() ? "" : " / ") + name;
        }
        if (label.empty()) {
            label = iso(date);
        }
        // The first key date of the date decides the colour, falling back to the default when it
        // is not a hex colour.
        const std::string& color = key_dates.front()->color;
        boundaries.push_back(
            {date, label, is_hex_color(color) ? color : std::string(TIME_SUMMARY_KEY_DATE_COLOR),
             iso(date)});
    }
    boundaries.push_back({state.end_date,
                          localizer.translate("range_end"),
                          std::string(TIME_SUMMARY_RANGE_COLOR),
                          {}});

    for (std::size_t i = 0; i + 1 < boundaries.size(); ++i) {
        const Boundary& from = boundaries[i];
        const Boundary& to = boundaries[i + 1];
        SummaryPeriod period;
        // Only the first period includes its start boundary; later ones start the day after the
        // previous cut, so no day falls in two periods. Example: begin day 1, key date day 10, end
        // day 31 give days 1–10 and 11–31.
        period.start = i == 0 ? from.date : from.date.addDays(1);
        period.end = to.date;
        if (period.start > period.end) {
            continue;  // a key date on the end date: its label closes the table instead
        }
        period.start_label = from.label;
        period.end_label = to.label;
        period.start_color = from.color;
        period.end_color = to.color;
        period.start_key_date_id = from.key_date_id;
        period.end_key_date_id = to.key_date_id;
        periods.push_back(std::move(period));
    }
    return periods;
}

std::vector<SummaryPeriodGroup> get_time_summary_period_groups(
    const std::vector<SummaryPeriod>& periods, const std::set<std::string>& disabled_key_dates) {
    std::vector<SummaryPeriodGroup> groups;
    for (std::size_t i = 0; i < periods.size(); ++i) {
        const SummaryPeriod& period = periods[i];
        // A period merges into the group before it when its starting key date is disabled; the
        // first period starts at the range begin, whose id is empty, so it always opens a group.
        // Example: periods P0, P1, P2 cut at K1 and K2 with K1 disabled give one group P0–P1
        // (first index 0, span 2) and one of P2 (index 2, span 1).
        const bool merges = !groups.empty() && !period.start_key_date_id.empty() &&
                            disabled_key_dates.count(period.start_key_date_id) > 0;
        if (merges) {
            SummaryPeriodGroup& group = groups.back();
            // The group keeps its start and takes the merged period's end, label, colour and id.
            group.period.end = period.end;
            group.period.end_label = period.end_label;
            group.period.end_color = period.end_color;
            group.period.end_key_date_id = period.end_key_date_id;
            ++group.span;
        } else {
            groups.push_back({period, static_cast<int>(i), 1});
        }
    }
    return groups;
}

std::vector<SummaryRow> get_time_summary_rows(const ProjectState& state,
                                              const PeopleLineVisibility& people_lines,
                                              const LocalizationManager& localizer) {
    const FamilyView& view = get_people_family_view(state);
    const std::vector<std::string> terms = get_filter_terms(view.filter_text);
    std::vector<SummaryRow> rows;
    int display_number = 0;
    for (const std::string& team : state.team_tags) {
        // Teams follow state.team_tags order and are shown only when in the view's visible tags.
        if (std::find(view.visible_team_tags.begin(), view.visible_team_tags.end(), team) ==
            view.visible_team_tags.end()) {
            continue;
        }
        bool any_dev = false;
        const auto devs = state.devs_list.find(team);
        if (devs != state.devs_list.end()) {
            for (std::size_t index = 0; index < devs->second.size(); ++index) {
                const Dev& dev = devs->second[index];
                const auto dev_index = static_cast<std::int64_t>(index);
                if (!terms.empty()) {
                    // The text joins the team tag, last name and first name, lowercased; a dev
                    // shows only when every term is found in it.
                    const std::string text =
                        QString::fromStdString(team + " " + dev.last_name + " " + dev.first_name)
                            .toLower()
                            .toStdString();
                    const bool matches =
                        std::all_of(terms.begin(), terms.end(), [&](const std::string& term) {
                            return text.find(term) != std::string::npos;
                        });
                    if (!matches) {
                        continue;
                    }
                }
                const PeopleRowKey line{team, dev_index, 0};
                if (people_lines.hidden.count(line) > 0 ||
                    (people_lines.isolated && people_lines.isolated->count(line) == 0)) {
                    continue;
                }
                any_dev = true;
                SummaryRow row;
                row.type = SummaryRowType::Developer;
                row.team_tag = team;
                row.dev_index = dev_index;
                // Numbers count every dev row kept here, before the time summary's own hiding
                // below, so rows removed there leave gaps in the numbering.
                row.display_number = ++display_number;
                row.last_name = dev.last_name;
                row.first_name = dev.first_name;
                row.image_path = dev.image_path;
                rows.push_back(std::move(row));
            }
        }
        // The two team rows stay when no filter is set, even for a team without devs; under a
        // filter they stay only when some dev of the team matched.
        if (any_dev || terms.empty()) {
            SummaryRow total;
            total.type = SummaryRowType::TeamTotal;
            total.team_tag = team;
            total.label = localizer.translate("time_summary_team_available", {{"team", team}});
            rows.push_back(total);
            SummaryRow unassigned;
            unassigned.type = SummaryRowType::UnassignedWorkload;
            unassigned.team_tag = team;
            unassigned.label =
                localizer.translate("time_summary_unassigned_workload", {{"team", team}});
            rows.push_back(unassigned);
        }
    }
    const auto& isolated = state.time_summary_isolated_row_keys;
    const auto& hidden = state.time_summary_hidden_row_keys;
    std::erase_if(rows, [&](const SummaryRow& row) {
        const TimeSummaryRowKey key = row.key();
        // An isolation set keeps only its rows; the hidden set then removes its rows in either
        // case.
        return (isolated && isolated->count(key) == 0) || hidden.count(key) > 0;
    });
    return rows;
}

TimeSummary build_time_summary(const ProjectState& state, const TimeSummaryInputs& inputs,
                               const LocalizationManager& localizer) {
    TimeSummary summary;
    summary.mode = state.display_mode;
    summary.periods = get_time_summary_periods(state, localizer);
    summary.groups =
        get_time_summary_period_groups(summary.periods, state.time_summary_disabled_key_dates);
    summary.rows = get_time_summary_rows(state, inputs.people_lines, localizer);

    const WorkingDayCalendar calendar = make_calendar(state, inputs.today);
    const Workload workload = build_workload(state, inputs);
    // An empty finished coverage stands for devs with no blocks, who are free on every working
    // day.
    const DayCoverage nothing = [] {
        DayCoverage empty;
        empty.finish();
        return empty;
    }();
    std::vector<std::pair<QDate, QDate>> spans;
    std::vector<std::int64_t> working;
    for (const SummaryPeriodGroup& group : summary.groups) {
        spans.push_back(counted_span(group, inputs.today));
        // Working days per group are counted once and reused for every row.
        working.push_back(calendar.count(spans.back().first, spans.back().second));
    }

    const std::size_t group_count = summary.groups.size();
    summary.values.assign(summary.rows.size(), std::vector<std::int64_t>(group_count, 0));
    summary.totals.assign(summary.rows.size(), 0);
    // Values of the developer rows shown so far, per team and group, already in the display unit:
    // a team's total adds what its devs' cells show, so in weeks five devs with one free day each
    // make five weeks, as the five cells above the total read.
    std::map<std::string, std::vector<std::int64_t>> team_values;
    for (std::size_t r = 0; r < summary.rows.size(); ++r) {
        const SummaryRow& row = summary.rows[r];
        std::vector<std::int64_t>& values = summary.values[r];
        // A dev's value is the group's working days less the working days its blocks and ghosts
        // cover, never below 0, then converted to the display unit.
        if (row.type == SummaryRowType::Developer) {
            const auto found = workload.occupied.find({row.team_tag, row.dev_index});
            const DayCoverage& occupied =
                found == workload.occupied.end() ? nothing : found->second;
            // Developer rows of a team come before its total row, so the sum is complete when the
            // total is reached.
            auto& team_sum = team_values[row.team_tag];
            team_sum.resize(group_count, 0);
            for (std::size_t g = 0; g < group_count; ++g) {
                const auto& [from, to] = spans[g];
                const std::int64_t days = std::max<std::int64_t>(
                    0, working[g] - occupied.covered_working_days(calendar, from, to));
                values[g] = to_unit(days, summary.mode);
                team_sum[g] += values[g];
            }
        } else if (row.type == SummaryRowType::TeamTotal) {
            const auto found = team_values.find(row.team_tag);
            if (found != team_values.end()) {
                // A team whose dev rows are all gone keeps zeros for its total.
                values = found->second;
            }
        } else {
            // Unassigned work reads the coverage's weighted working days rather than free days; a
            // team with none shows 0.
            const auto found = workload.unassigned.find(row.team_tag);
            for (std::size_t g = 0; g < group_count; ++g) {
                const auto& [from, to] = spans[g];
                const std::int64_t days =
                    found == workload.unassigned.end()
                        ? 0
                        : found->second.weighted_working_days(calendar, from, to);
                values[g] = to_unit(days, summary.mode);
            }
        }
        // The row total adds the shown unit values, so in weeks it is the sum of the rounded
        // cells.
        for (const std::int64_t value : values) {
            summary.totals[r] += value;
        }
    }
    return summary;
}

std::optional<SummaryPeopleTarget> find_time_summary_cell_target(const ProjectState& state,
                                                                 const TimeSummaryInputs& inputs,
                                                                 const SummaryRow& row,
                                                                 const SummaryPeriodGroup& group) {
    if (!is_known_team(state, row.team_tag)) {
        return std::nullopt;
    }
    // Named dates rather than a structured binding: the lambdas below use them, and clang 14
    // cannot capture a binding.
    const std::pair<QDate, QDate> span = counted_span(group, inputs.today);
    const QDate from = span.first;
    const QDate to = span.second;
    // A group wholly before today has nothing left to point at.
    if (from > to) {
        return std::nullopt;
    }
    // The calendar spans only this cell's counted days.
    const WorkingDayCalendar calendar(from, to, state.language);
    const Workload workload = build_workload(state, inputs);
    const auto free_day_of = [&](std::int64_t dev) -> std::optional<SummaryPeopleTarget> {
        const auto found = workload.occupied.find({row.team_tag, dev});
        std::optional<QDate> day;
        // A dev with no occupied days gets the first working day of the span.
        if (found == workload.occupied.end()) {
            day = calendar.first_working_day(from, to);
        } else {
            day = found->second.first_free_working_day(calendar, from, to);
        }
        if (!day) {
            return std::nullopt;
        }
        return SummaryPeopleTarget{row.team_tag, dev, 0, *day, std::nullopt};
    };

    switch (row.type) {
        case SummaryRowType::Developer:
            return free_day_of(row.dev_index);
        case SummaryRowType::TeamTotal:
            // The team total points at the first dev in list order that has any free working day.
            for (std::int64_t dev = 0; dev < dev_count(state, row.team_tag); ++dev) {
                if (auto target = free_day_of(dev)) {
                    return target;
                }
            }
            return std::nullopt;
        case SummaryRowType::UnassignedWorkload:
            break;
    }

    // Unassigned work: the earliest working day wins; blocks before ghosts, then list order.
    std::optional<SummaryPeopleTarget> best;
    const auto consider = [&](const QDate& start, const QDate& end, SummaryPeopleTarget target) {
        if (!start.isValid() || !end.isValid()) {
            return;
        }
        // Each span is clipped to the counted days; only a strictly earlier day replaces the best,
        // so on ties the first considered stays, blocks before ghosts.
        const auto day = calendar.first_working_day(std::max(start, from), std::min(end, to));
        if (day && (!best || *day < best->day)) {
            target.day = *day;
            best = std::move(target);
        }
    };
    for (std::size_t index = 0; index < state.blocks.size(); ++index) {
        const Block& block = state.blocks[index];
        // Only unassigned, non-absence blocks tagged with the team count, which includes blocks
        // whose dev index fell outside the list.
        if (block.not_available ||
            std::find(block.team_tags.begin(), block.team_tags.end(), row.team_tag) ==
                block.team_tags.end() ||
            get_block_people_dev_index(state, block, row.team_tag)) {
            continue;
        }
        const auto assignment = get_block_people_assignment(block, row.team_tag);
        const std::int64_t line = assignment && !assignment->dev_index
                                      ? std::max<std::int64_t>(0, assignment->line_index)
                                      : 0;
        consider(block.start, block.end,
                 SummaryPeopleTarget{row.team_tag, std::nullopt, line, {}, index});
    }
    for (const PeopleGhostSlot& ghost : inputs.ghosts) {
        const auto& dev = ghost.key.dev_index;
        // Ghosts of another team or with a dev in the team's list are skipped.
        if (ghost.key.team_tag != row.team_tag ||
            (dev && *dev >= 0 && *dev < dev_count(state, row.team_tag))) {
            continue;
        }
        consider(ghost.start, ghost.end,
                 SummaryPeopleTarget{row.team_tag,
                                     std::nullopt,
                                     std::max<std::int64_t>(0, ghost.key.line_index),
                                     {},
                                     std::nullopt});
    }
    return best;
}

const TimeSummary& TimeSummaryCache::get(std::uint64_t revision, const ProjectState& state,
                                         const TimeSummaryInputs& inputs,
                                         const LocalizationManager& localizer) {
    // Rebuilds when the revision, the inputs or the language differ from the last build;
    // build_count_ counts the rebuilds.
    if (revision_ != revision || !(inputs_ == inputs) ||
        language_ != localizer.current_language()) {
        summary_ = build_time_summary(state, inputs, localizer);
        revision_ = revision;
        inputs_ = inputs;
        language_ = localizer.current_language();
        ++build_count_;
    }
    return summary_;
}

}  // namespace vantrelle
