/*
 * Checks the time summary. build_time_summary cuts the project range into periods at key dates and
 * picks team and dev rows after the People and Time Summary visibility settings. It fills each
 * cell with free working days from today on, or rounded-up weeks, plus unassigned workload per
 * team. The fixture and block helpers set up two months with known working-day counts, and
 * values_of and row_names flatten the result for table-driven cases. Further tests cover period
 * groups merged by disabled key dates, cell click targets, the hide and isolate edits, the
 * working-day calendar and the summary cache.
 */
#include "core/summary/time_summary.h"

#include <gtest/gtest.h>

#include "core/localization/localization_manager.h"
#include "core/summary/time_summary_edits.h"
#include "core/summary/working_days.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace vantrelle;

namespace {

// Parses an ISO date; a malformed string gives an invalid QDate.
QDate d(const char* iso) {
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

const LocalizationManager& localizer() {
    // One manager shared by all tests, built on first use from the locales folder compiled into
    // the test.
    static const LocalizationManager manager(QStringLiteral(VANTRELLE_LOCALES_DIR));
    return manager;
}

// March and April 2026 with English holidays: 22 weekdays in March (no holiday), 20 working
// days in April (Good Friday 3 April and Easter Monday 6 April are off). A key date on 31 March
// cuts the range into those two months. API has two devs, UI one, QA none.
ProjectState fixture() {
    ProjectState state;
    state.begin_date = d("2026-03-02");
    state.end_date = d("2026-04-30");
    state.team_tags = {"API", "UI", "QA"};
    state.people_view.visible_team_tags = state.team_tags;
    state.devs_list["API"] = {{"Lovelace", "Ada", "", 1}, {"Stone", "Bob", "", 1}};
    state.devs_list["UI"] = {{"Young", "Cy", "", 1}};
    state.key_dates = {{"Sprint", d("2026-03-31"), "#4080c0"}};
    return state;
}

Block block(const char* start, const char* end, std::vector<std::string> teams,
            std::map<std::string, std::optional<std::int64_t>> devs = {}) {
    // Ids come from a counter shared by every call in the process, so a block's id depends on how
    // many blocks earlier tests built; the target test refers to blocks by their position in
    // state.blocks instead.
    static std::int64_t next_id = 1;
    Block b;
    b.id = next_id++;
    b.start = d(start);
    b.end = d(end);
    b.team_tags = std::move(teams);
    for (const auto& [team, dev] : devs) {
        b.people_assignments[team] = {team, dev, 0};
    }
    return b;
}

TimeSummaryInputs on(const char* today) {
    TimeSummaryInputs inputs;
    inputs.today = d(today);
    return inputs;
}

const SummaryRow* find_row(const TimeSummary& summary, SummaryRowType type, const char* team,
                           std::int64_t dev = 0, std::size_t* index = nullptr) {
    for (std::size_t i = 0; i < summary.rows.size(); ++i) {
        const SummaryRow& row = summary.rows[i];
        // The dev index only narrows Developer rows; total and unassigned rows occur once per
        // team, so the first match is the row.
        if (row.type == type && row.team_tag == team &&
            (type != SummaryRowType::Developer || row.dev_index == dev)) {
            if (index) {
                *index = i;
            }
            return &row;
        }
    }
    return nullptr;
}

// Values of a row followed by its total; empty when the row is not shown.
std::vector<std::int64_t> values_of(const TimeSummary& summary, SummaryRowType type,
                                    const char* team, std::int64_t dev = 0) {
    std::size_t index = 0;
    if (!find_row(summary, type, team, dev, &index)) {
        return {};
    }
    // values and totals run parallel to rows, so the row's index picks both.
    std::vector<std::int64_t> values = summary.values[index];
    values.push_back(summary.totals[index]);
    return values;
}

std::vector<std::string> row_names(const TimeSummary& summary) {
    std::vector<std::string> names;
    for (const SummaryRow& row : summary.rows) {
        // Developer rows are named by team, last name and display number so the cases can see the
        // numbering; other rows use their label.
        names.push_back(row.type == SummaryRowType::Developer
                            ? row.team_tag + " " + row.last_name + " #" +
                                  std::to_string(row.display_number)
                            : row.label);
    }
    return names;
}

}  // namespace

TEST(TimeSummaryPeriods, BoundariesFromKeyDates) {
    struct Case {
        const char* name;
        std::vector<KeyDate> key_dates;
        // start, end, start label, end label per period
        std::vector<std::vector<std::string>> periods;
    };
    // A key date on the begin date, after the range, or invalid makes no cut. One on the end date
    // adds no period but replaces Range end as the closing label. A cut ends one period on the key
    // date and starts the next on the following day. Names are trimmed, repeats dropped and the
    // rest joined with " / ", while a date with only blank names is labelled by the date itself.
    const std::vector<Case> cases = {
        {"no key dates", {}, {{"2026-03-02", "2026-04-30", "Range begin", "Range end"}}},
        {"a key date on the begin date or outside the range makes no cut",
         {{"Kickoff", d("2026-03-02")}, {"Later", d("2026-05-10")}, {"Bad", QDate()}},
         {{"2026-03-02", "2026-04-30", "Range begin", "Range end"}}},
        {"a key date on the end date closes the table",
         {{"Beta", d("2026-03-20")}, {"Launch", d("2026-04-30")}},
         {{"2026-03-02", "2026-03-20", "Range begin", "Beta"},
          {"2026-03-21", "2026-04-30", "Beta", "Launch"}}},
        {"names of one date joined in list order without repeats; blank ones left out",
         {{"Beta", d("2026-04-10")},
          {" ", d("2026-03-15")},
          {" Freeze ", d("2026-04-10")},
          {"Beta", d("2026-04-10")}},
         {{"2026-03-02", "2026-03-15", "Range begin", "2026-03-15"},
          {"2026-03-16", "2026-04-10", "2026-03-15", "Beta / Freeze"},
          {"2026-04-11", "2026-04-30", "Beta / Freeze", "Range end"}}},
    };
    for (const auto& c : cases) {
        ProjectState state = fixture();
        state.key_dates = c.key_dates;
        const auto periods = get_time_summary_periods(state, localizer());
        std::vector<std::vector<std::string>> got;
        for (const auto& p : periods) {
            got.push_back({p.start.toString(Qt::ISODate).toStdString(),
                           p.end.toString(Qt::ISODate).toStdString(), p.start_label, p.end_label});
        }
        EXPECT_EQ(got, c.periods) << c.name;
    }
}

TEST(TimeSummaryPeriods, ColorsIdsAndDisabledKeyDatesMerging) {
    ProjectState state = fixture();
    state.key_dates = {{"A", d("2026-03-10"), "#112233"},
                       {"B", d("2026-03-10"), "#445566"},
                       {"C", d("2026-03-20"), "nonsense"},
                       {"D", d("2026-04-10"), "#778899"}};
    // Four key dates on three dates give four periods, because the two on 10 March share one cut.
    const auto periods = get_time_summary_periods(state, localizer());
    ASSERT_EQ(periods.size(), 4u);
    // The range ends carry a fixed default color and an empty key date id. A cut's id is its ISO
    // date and its color is the first key date's color on that date, while an unparsable color
    // falls back to another default.
    EXPECT_EQ(periods[0].start_color, "#858585");
    EXPECT_EQ(periods[0].start_key_date_id, "");
    EXPECT_EQ(periods[1].start_color, "#112233");  // the first key date of the date
    EXPECT_EQ(periods[1].start_key_date_id, "2026-03-10");
    EXPECT_EQ(periods[2].start_color, "#d8bf5a");  // not a color: the default
    EXPECT_EQ(periods[3].end_color, "#858585");

    struct Case {
        std::set<std::string> disabled;
        std::vector<std::pair<int, int>> columns_and_spans;
        std::vector<std::string> ends;
    };
    // A disabled date merges the periods on both sides of it into one group. The group's span
    // counts the merged periods, and its end label is the later period's. An id matching no cut,
    // such as 1999-01-01, is ignored, and disabling every cut leaves one group spanning all 4
    // columns.
    const std::vector<Case> cases = {
        {{}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}, {"A / B", "C", "D", "Range end"}},
        {{"2026-03-20"}, {{0, 1}, {1, 2}, {3, 1}}, {"A / B", "D", "Range end"}},
        {{"2026-03-10", "2026-03-20", "2026-04-10"}, {{0, 4}}, {"Range end"}},
        {{"2026-04-10", "1999-01-01"}, {{0, 1}, {1, 1}, {2, 2}}, {"A / B", "C", "Range end"}},
    };
    for (const auto& c : cases) {
        const auto groups = get_time_summary_period_groups(periods, c.disabled);
        std::vector<std::pair<int, int>> got;
        std::vector<std::string> ends;
        for (const auto& g : groups) {
            got.emplace_back(g.start_column, g.span);
            ends.push_back(g.period.end_label);
        }
        EXPECT_EQ(got, c.columns_and_spans);
        EXPECT_EQ(ends, c.ends);
    }
    // A merged group runs from its first period's start to its last period's end.
    const auto merged = get_time_summary_period_groups(periods, {"2026-03-20"});
    EXPECT_EQ(merged[1].period.start, d("2026-03-11"));
    EXPECT_EQ(merged[1].period.end, d("2026-04-10"));
}

TEST(TimeSummaryValues, FreeDaysOfOneDeveloper) {
    struct Case {
        const char* name;
        const char* today;
        std::vector<Block> blocks;
        DisplayMode mode;
        std::vector<std::int64_t> ada;  // March, April, total
    };
    // A not_available block on Ada for 2 to 6 March; it takes her days just as work does.
    Block absence = block("2026-03-02", "2026-03-06", {"API"}, {{"API", 0}});
    absence.not_available = true;
    // From 1 March, March has 22 free weekdays and April 20. A block on 6 to 9 March occupies only
    // Friday and Monday, leaving 20, and blocks on 2–6 and 4–10 March cover 7 distinct days,
    // leaving 15. From 16 March 12 weekdays remain, and the block 2–17 March takes only the 16th
    // and 17th, leaving 10. Weeks divide by 5 rounding up: 22 gives 5 and 20 gives 4. On 19 March,
    // 9 days remain and 3 are busy, so 6 gives 2.
    const std::vector<Case> cases = {
        {"nothing planned", "2026-03-01", {}, DisplayMode::Days, {22, 20, 42}},
        {"a block over a weekend occupies its weekdays only",
         "2026-03-01",
         {block("2026-03-06", "2026-03-09", {"API"}, {{"API", 0}})},
         DisplayMode::Days,
         {20, 20, 40}},
        {"overlapping blocks of one dev count each day once",
         "2026-03-01",
         {block("2026-03-02", "2026-03-06", {"API"}, {{"API", 0}}),
          block("2026-03-04", "2026-03-10", {"API"}, {{"API", 0}})},
         DisplayMode::Days,
         {15, 20, 35}},
        {"holidays are neither free nor occupied",
         "2026-03-01",
         {block("2026-04-01", "2026-04-07", {"API"}, {{"API", 0}})},
         DisplayMode::Days,
         {22, 17, 39}},
        {"a block across the key date splits its days",
         "2026-03-01",
         {block("2026-03-30", "2026-04-01", {"API"}, {{"API", 0}})},
         DisplayMode::Days,
         {20, 19, 39}},
        {"an absence occupies its dev", "2026-03-01", {absence}, DisplayMode::Days, {17, 20, 37}},
        {"another dev's block does not",
         "2026-03-01",
         {block("2026-03-02", "2026-03-31", {"API"}, {{"API", 1}})},
         DisplayMode::Days,
         {22, 20, 42}},
        {"today inside a period counts from today",
         "2026-03-16",
         {},
         DisplayMode::Days,
         {12, 20, 32}},
        {"past days never count",
         "2026-03-16",
         {block("2026-03-02", "2026-03-17", {"API"}, {{"API", 0}})},
         DisplayMode::Days,
         {10, 20, 30}},
        {"a period ended before today is 0", "2026-04-15", {}, DisplayMode::Days, {0, 12, 12}},
        {"after the range everything is 0", "2026-05-04", {}, DisplayMode::Days, {0, 0, 0}},
        {"weeks round up", "2026-03-01", {}, DisplayMode::Weeks, {5, 4, 9}},
        {"weeks: 6 days show 2, 5 show 1",
         "2026-03-19",  // 9 days left in March
         {block("2026-03-23", "2026-03-25", {"API"}, {{"API", 0}}),
          block("2026-04-01", "2026-04-23", {"API"}, {{"API", 0}})},
         DisplayMode::Weeks,
         {2, 1, 3}},
        {"weeks: 0 stays 0",
         "2026-03-01",
         {block("2026-03-01", "2026-03-31", {"API"}, {{"API", 0}})},
         DisplayMode::Weeks,
         {0, 4, 4}},
    };
    for (const auto& c : cases) {
        ProjectState state = fixture();
        state.blocks = c.blocks;
        state.display_mode = c.mode;
        const TimeSummary summary = build_time_summary(state, on(c.today), localizer());
        EXPECT_EQ(values_of(summary, SummaryRowType::Developer, "API", 0), c.ada) << c.name;
        EXPECT_EQ(summary.mode, c.mode);
    }
}

TEST(TimeSummaryValues, UnassignedWorkloadAndTeamTotals) {
    struct Case {
        const char* name;
        std::vector<Block> blocks;
        std::vector<std::int64_t> api_unassigned;
        std::vector<std::int64_t> ui_unassigned;
        std::vector<std::int64_t> api_total;
    };
    // An absence with no assignment, and below it one whose dev index names nobody; neither may
    // appear as unassigned work.
    Block absence = block("2026-03-02", "2026-03-06", {"API"});
    absence.not_available = true;
    Block stale_absence = block("2026-03-09", "2026-03-13", {"API"}, {{"API", 7}});
    stale_absence.not_available = true;
    // With nothing planned, the API total is 2 × 22 and 2 × 20. Unassigned workload counts working
    // days per block, so overlapping days count twice: 5 + 3 = 8. Blocks of teams the project does
    // not list count nowhere. Blocks are clipped to the range, leaving 2 days of 20 Feb–3 Mar and
    // 1 day of 30 Apr–30 May.
    const std::vector<Case> cases = {
        {"nothing planned", {}, {0, 0, 0}, {0, 0, 0}, {44, 40, 84}},
        {"an unassigned block counts its working days",
         {block("2026-03-02", "2026-03-06", {"API"})},
         {5, 0, 5},
         {0, 0, 0},
         {44, 40, 84}},
        {"two unassigned blocks on one day count twice, a block on the unassigned lines too",
         {block("2026-03-02", "2026-03-06", {"API"}),
          block("2026-03-05", "2026-03-09", {"API"}, {{"API", std::nullopt}})},
         {8, 0, 8},
         {0, 0, 0},
         {44, 40, 84}},
        {"assigned in one team, unassigned in the other",
         {block("2026-03-02", "2026-03-06", {"API", "UI"}, {{"API", 0}})},
         {0, 0, 0},
         {5, 0, 5},
         {39, 40, 79}},
        {"several teams' unassigned blocks stay with their team",
         {block("2026-03-30", "2026-04-07", {"UI"}), block("2026-04-08", "2026-04-08", {"API"})},
         {0, 1, 1},
         {2, 3, 5},
         {44, 40, 84}},
        {"a dev index that names no dev is unassigned work",
         {block("2026-03-02", "2026-03-06", {"API"}, {{"API", 7}})},
         {5, 0, 5},
         {0, 0, 0},
         {44, 40, 84}},
        {"an absence is never unassigned work",
         {absence, stale_absence},
         {0, 0, 0},
         {0, 0, 0},
         {44, 40, 84}},
        {"unknown teams are ignored",
         {block("2026-03-02", "2026-03-06", {"Ops"})},
         {0, 0, 0},
         {0, 0, 0},
         {44, 40, 84}},
        {"blocks are clipped to the range",
         {block("2026-02-20", "2026-03-03", {"API"}), block("2026-04-30", "2026-05-30", {"API"})},
         {2, 1, 3},
         {0, 0, 0},
         {44, 40, 84}},
    };
    for (const auto& c : cases) {
        ProjectState state = fixture();
        state.blocks = c.blocks;
        const TimeSummary summary = build_time_summary(state, on("2026-03-01"), localizer());
        EXPECT_EQ(values_of(summary, SummaryRowType::UnassignedWorkload, "API"), c.api_unassigned)
            << c.name;
        EXPECT_EQ(values_of(summary, SummaryRowType::UnassignedWorkload, "UI"), c.ui_unassigned)
            << c.name;
        EXPECT_EQ(values_of(summary, SummaryRowType::TeamTotal, "API"), c.api_total) << c.name;
    }
}

TEST(TimeSummaryValues, WeeksTeamTotalAddsRoundedUpWeeks) {
    ProjectState state = fixture();
    state.display_mode = DisplayMode::Weeks;
    // The key date on 6 March makes the first period 2 to 6 March, where each dev has only Friday
    // free.
    state.key_dates = {{"Week", d("2026-03-06")}};
    state.devs_list["API"].clear();
    for (int i = 0; i < 5; ++i) {
        state.devs_list["API"].push_back({"Dev" + std::to_string(i), "", "", 1});
        // Busy four of the five days of the first week.
        state.blocks.push_back(block("2026-03-02", "2026-03-05", {"API"}, {{"API", i}}));
    }
    const TimeSummary summary = build_time_summary(state, on("2026-03-01"), localizer());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(values_of(summary, SummaryRowType::Developer, "API", i)[0], 1);
    }
    // The total adds what the cells above it show: five devs with one free day each make five
    // weeks, not one. The rest of March and April: 37 days, 8 weeks per dev.
    EXPECT_EQ(values_of(summary, SummaryRowType::Developer, "API", 0),
              (std::vector<std::int64_t>{1, 8, 9}));
    // Per dev, 37 days round up to 8 weeks, and five devs make 40; adding the first period's 5
    // gives 45.
    EXPECT_EQ(values_of(summary, SummaryRowType::TeamTotal, "API"),
              (std::vector<std::int64_t>{5, 40, 45}));
}

TEST(TimeSummaryRows, FiltersVisibilityAndHiding) {
    struct Case {
        const char* name;
        std::function<void(ProjectState&, PeopleLineVisibility&)> set_up;
        std::vector<std::string> rows;
    };
    // Numbering runs across the shown dev rows of all teams, so Young is #3 after the two API
    // devs. People filters and line visibility apply before numbering, while Time Summary hiding
    // applies after it, leaving gaps. Filter terms are split on "+", trimmed and matched
    // regardless of case.
    const std::vector<Case> cases = {
        {"everything",
         [](ProjectState&, PeopleLineVisibility&) {},
         {"API Lovelace #1", "API Stone #2", "API: available", "API: unassigned workload",
          "UI Young #3", "UI: available", "UI: unassigned workload", "QA: available",
          "QA: unassigned workload"}},
        {"every term must match; a team without a matching dev loses its totals",
         [](ProjectState& s, PeopleLineVisibility&) { s.people_view.filter_text = " api + ADA"; },
         {"API Lovelace #1", "API: available", "API: unassigned workload"}},
        {"a filter matching no dev of a team drops that team's totals",
         [](ProjectState& s, PeopleLineVisibility&) { s.people_view.filter_text = "young"; },
         {"UI Young #1", "UI: available", "UI: unassigned workload"}},
        {"the active family's filter while People is shown",
         [](ProjectState& s, PeopleLineVisibility&) {
             // With the board mode set to TimeSummary, the visible teams come from the active
             // view, here only UI, even though people_view still lists all teams.
             s.board_mode = BoardMode::TimeSummary;
             s.active.visible_team_tags = {"UI"};
         },
         {"UI Young #1", "UI: available", "UI: unassigned workload"}},
        {"hidden teams are left out, in team order",
         [](ProjectState& s, PeopleLineVisibility&) {
             s.people_view.visible_team_tags = {"QA", "API"};
         },
         {"API Lovelace #1", "API Stone #2", "API: available", "API: unassigned workload",
          "QA: available", "QA: unassigned workload"}},
        {"People line visibility removes devs before numbering",
         [](ProjectState& s, PeopleLineVisibility& lines) {
             s.people_view.visible_team_tags = {"API", "UI"};
             // A People line key of team, dev index and line index; hiding Ada's line drops her
             // before numbering, so Stone becomes #1.
             lines.hidden.insert({"API", 0, 0});
         },
         {"API Stone #1", "API: available", "API: unassigned workload", "UI Young #2",
          "UI: available", "UI: unassigned workload"}},
        {"People isolation",
         [](ProjectState& s, PeopleLineVisibility& lines) {
             s.people_view.visible_team_tags = {"API", "UI"};
             // People isolation keeps only the isolated dev row, yet API's total rows still
             // appear.
             lines.isolated = std::set<PeopleRowKey>{{"UI", 0, 0}};
         },
         {"API: available", "API: unassigned workload", "UI Young #1", "UI: available",
          "UI: unassigned workload"}},
        {"Time Summary hiding leaves gaps in the numbers",
         [](ProjectState& s, PeopleLineVisibility&) {
             s.people_view.visible_team_tags = {"API", "UI"};
             s.time_summary_hidden_row_keys = {{"developer", "API", 0},
                                               {"unassigned_workload", "UI", std::nullopt}};
         },
         {"API Stone #2", "API: available", "API: unassigned workload", "UI Young #3",
          "UI: available"}},
        {"Time Summary isolation",
         [](ProjectState& s, PeopleLineVisibility&) {
             // Only the listed keys are shown, including QA's total even though QA has no devs;
             // numbering still counts the other devs, so Young stays #3.
             s.time_summary_isolated_row_keys =
                 std::set<TimeSummaryRowKey>{{"developer", "UI", 0}, {"team_total", "QA", {}}};
         },
         {"UI Young #3", "QA: available"}},
    };
    for (const auto& c : cases) {
        ProjectState state = fixture();
        TimeSummaryInputs inputs = on("2026-03-01");
        c.set_up(state, inputs.people_lines);
        EXPECT_EQ(row_names(build_time_summary(state, inputs, localizer())), c.rows) << c.name;
    }
}

TEST(TimeSummaryValues, HiddenDevelopersLeaveTheTeamTotal) {
    ProjectState state = fixture();
    // Bob is busy all March, so the API total is Ada's 22 in March plus both devs' 40 in April.
    state.blocks = {block("2026-03-02", "2026-03-31", {"API"}, {{"API", 1}})};
    EXPECT_EQ(values_of(build_time_summary(state, on("2026-03-01"), localizer()),
                        SummaryRowType::TeamTotal, "API"),
              (std::vector<std::int64_t>{22, 40, 62}));
    // A hidden dev's days leave the team total, so only Bob's 0 and 20 remain; a People filter
    // that excludes Ada has the same effect.
    state.time_summary_hidden_row_keys = {{"developer", "API", 0}};
    EXPECT_EQ(values_of(build_time_summary(state, on("2026-03-01"), localizer()),
                        SummaryRowType::TeamTotal, "API"),
              (std::vector<std::int64_t>{0, 20, 20}));
    state.time_summary_hidden_row_keys.clear();
    state.people_view.filter_text = "stone";
    EXPECT_EQ(values_of(build_time_summary(state, on("2026-03-01"), localizer()),
                        SummaryRowType::TeamTotal, "API"),
              (std::vector<std::int64_t>{0, 20, 20}));
}

TEST(TimeSummaryValues, GhostBlocksOfLinkedFiles) {
    ProjectState state = fixture();
    TimeSummaryInputs inputs = on("2026-03-01");
    // Ghosts are busy spans keyed by team, dev or nullopt, and line. The first takes 5 days from
    // Ada, the second adds 2 days of API unassigned workload, and the Ops one matches no team.
    inputs.ghosts = {{{"API", 0, 0}, d("2026-03-02"), d("2026-03-06")},
                     {{"API", std::nullopt, 2}, d("2026-03-09"), d("2026-03-10")},
                     {{"Ops", std::nullopt, 0}, d("2026-03-09"), d("2026-03-10")}};
    const TimeSummary summary = build_time_summary(state, inputs, localizer());
    EXPECT_EQ(values_of(summary, SummaryRowType::Developer, "API", 0),
              (std::vector<std::int64_t>{17, 20, 37}));
    EXPECT_EQ(values_of(summary, SummaryRowType::UnassignedWorkload, "API"),
              (std::vector<std::int64_t>{2, 0, 2}));
}

TEST(TimeSummaryValues, ObservedChristmasDaysShareOneMonday) {
    ProjectState state = fixture();
    // One period from 20 to 31 December 2021 with no key dates, so each row holds that period's
    // value and then the total.
    state.begin_date = d("2021-12-20");
    state.end_date = d("2021-12-31");
    state.key_dates.clear();
    // Ten weekdays; Christmas and Boxing Day are both observed on 27 December, 28 December is
    // worked.
    EXPECT_EQ(values_of(build_time_summary(state, on("2021-12-01"), localizer()),
                        SummaryRowType::Developer, "API", 0),
              (std::vector<std::int64_t>{9, 9}));
    state.language = "German";  // 27 and 28 December are working days there
    EXPECT_EQ(values_of(build_time_summary(state, on("2021-12-01"), localizer()),
                        SummaryRowType::Developer, "API", 0),
              (std::vector<std::int64_t>{10, 10}));
}

TEST(TimeSummaryTargets, CellClickTargets) {
    ProjectState state = fixture();
    state.blocks = {
        block("2026-03-02", "2026-03-04", {"API"}, {{"API", 0}}),
        block("2026-03-01", "2026-03-31", {"API"}, {{"API", 1}}),
        block("2026-03-20", "2026-03-25", {"API"}),                         // 2: unassigned
        block("2026-03-10", "2026-03-12", {"API"}, {{"API", 9}}),           // 3: stale dev index
        block("2026-03-16", "2026-03-17", {"UI"}, {{"UI", std::nullopt}}),  // 4
    };
    state.blocks[4].people_assignments["UI"].line_index = 3;
    Block absence = block("2026-03-02", "2026-03-03", {"API"});
    absence.not_available = true;
    state.blocks.push_back(absence);
    TimeSummaryInputs inputs = on("2026-03-01");
    const TimeSummary summary = build_time_summary(state, inputs, localizer());
    const SummaryPeriodGroup& march = summary.groups[0];
    const auto target = [&](SummaryRowType type, const char* team, std::int64_t dev = 0) {
        return find_time_summary_cell_target(state, inputs, *find_row(summary, type, team, dev),
                                             march);
    };
    using T = SummaryPeopleTarget;
    EXPECT_EQ(target(SummaryRowType::Developer, "API", 0),
              (T{"API", 0, 0, d("2026-03-05"), std::nullopt}));
    EXPECT_EQ(target(SummaryRowType::Developer, "API", 1), std::nullopt);  // busy all March
    // Here the team total leads to the same place as Ada's cell.
    EXPECT_EQ(target(SummaryRowType::TeamTotal, "API"),
              (T{"API", 0, 0, d("2026-03-05"), std::nullopt}));
    // The stale block (3) starts before the plain unassigned one (2); the absence is no work.
    EXPECT_EQ(target(SummaryRowType::UnassignedWorkload, "API"),
              (T{"API", std::nullopt, 0, d("2026-03-10"), 3}));
    EXPECT_EQ(target(SummaryRowType::UnassignedWorkload, "UI"),
              (T{"UI", std::nullopt, 3, d("2026-03-16"), 4}));
    // QA has no unassigned work in March, so its cell has no target.
    EXPECT_EQ(target(SummaryRowType::UnassignedWorkload, "QA"), std::nullopt);

    // From today on: a ghost on an earlier day than any block wins; on the same day a block wins.
    inputs = on("2026-03-11");
    // The ghost spans 9 to 11 March and the stale block 10 to 12 March, so from today, 11 March,
    // both begin on the same day and the block at position 3 is chosen.
    inputs.ghosts = {{{"API", std::nullopt, 4}, d("2026-03-09"), d("2026-03-11")}};
    EXPECT_EQ(
        find_time_summary_cell_target(
            state, inputs, *find_row(summary, SummaryRowType::UnassignedWorkload, "API"), march),
        (T{"API", std::nullopt, 0, d("2026-03-11"), 3}));
    inputs.ghosts = {{{"API", std::nullopt, 4}, d("2026-03-09"), d("2026-03-13")}};
    state.blocks.erase(state.blocks.begin() + 3);
    EXPECT_EQ(
        find_time_summary_cell_target(
            state, inputs, *find_row(summary, SummaryRowType::UnassignedWorkload, "API"), march),
        (T{"API", std::nullopt, 4, d("2026-03-11"), std::nullopt}));
    // A team the project no longer has leads nowhere.
    SummaryRow gone = *find_row(summary, SummaryRowType::TeamTotal, "API");
    gone.team_tag = "Gone";
    EXPECT_EQ(find_time_summary_cell_target(state, inputs, gone, march), std::nullopt);
}

TEST(TimeSummaryEdits, ToggleIsolateHide) {
    ProjectState state = fixture();
    // Toggling by the key date's ISO id adds it to the disabled set, and a second toggle removes
    // it; a date with no key date is refused and leaves the state equal to before.
    EXPECT_EQ(toggle_time_summary_key_date(state, "2026-03-31"), EditResult::applied());
    EXPECT_EQ(state.time_summary_disabled_key_dates, std::set<std::string>{"2026-03-31"});
    EXPECT_EQ(toggle_time_summary_key_date(state, "2026-03-31"), EditResult::applied());
    EXPECT_TRUE(state.time_summary_disabled_key_dates.empty());
    const ProjectState before = state;
    EXPECT_EQ(toggle_time_summary_key_date(state, "2026-04-01").status, EditStatus::Refused);
    EXPECT_EQ(state, before);

    const TimeSummaryRowKey ada{"developer", "API", 0};
    const TimeSummaryRowKey ui_total{"team_total", "UI", std::nullopt};
    // Each key is invalid: a dev index past the team's devs, an unknown team, a developer key
    // without an index, or an unknown kind. Edits made only of such keys report unchanged and
    // leave the state as it was.
    const std::set<TimeSummaryRowKey> invalid = {{"developer", "API", 5},
                                                 {"developer", "Ops", 0},
                                                 {"developer", "UI", std::nullopt},
                                                 {"other", "UI", std::nullopt}};
    EXPECT_EQ(isolate_time_summary_rows(state, invalid), EditResult::unchanged());
    EXPECT_EQ(hide_time_summary_rows(state, invalid), EditResult::unchanged());
    EXPECT_EQ(state, before);

    state.time_summary_hidden_row_keys = {ui_total};
    // Isolation keeps only the valid keys and clears the hidden set; repeating the same isolation
    // reports unchanged.
    EXPECT_EQ(isolate_time_summary_rows(state, {ada, {"developer", "API", 5}}),
              EditResult::applied());
    EXPECT_EQ(state.time_summary_isolated_row_keys, std::set<TimeSummaryRowKey>{ada});
    EXPECT_TRUE(state.time_summary_hidden_row_keys.empty());
    EXPECT_EQ(isolate_time_summary_rows(state, {ada}), EditResult::unchanged());

    EXPECT_EQ(hide_time_summary_rows(state, {ui_total}), EditResult::applied());
    EXPECT_EQ(hide_time_summary_rows(state, {ui_total}), EditResult::unchanged());
    // A total row's key never carries a dev index.
    EXPECT_EQ(hide_time_summary_rows(state, {{"unassigned_workload", "UI", 3}}),
              EditResult::applied());
    EXPECT_EQ(state.time_summary_hidden_row_keys,
              (std::set<TimeSummaryRowKey>{ui_total, {"unassigned_workload", "UI", std::nullopt}}));
}

TEST(WorkingDays, CountsAgainstADayByDayWalk) {
    const WorkingDayCalendar calendar(d("2025-12-01"), d("2027-01-31"), "English");
    const QDate first = d("2025-12-01");
    // The start steps by 13 days over about 430 days and the length by 3 from -2; a negative
    // length puts to before from, which the walk counts as 0.
    for (int a = 0; a < 430; a += 13) {
        for (int length = -2; length < 60; length += 3) {
            const QDate from = first.addDays(a);
            const QDate to = from.addDays(length);
            std::int64_t expected = 0;
            for (QDate day = from; day <= to; day = day.addDays(1)) {
                expected += calendar.is_working_day(day);
            }
            ASSERT_EQ(calendar.count(from, to), expected)
                << from.toString(Qt::ISODate).toStdString() << " " << length;
        }
    }
    // 3 April 2026 is an English holiday, 7 March a Saturday and 9 March a Monday.
    EXPECT_FALSE(calendar.is_working_day(d("2026-04-03")));
    EXPECT_FALSE(calendar.is_working_day(d("2026-03-07")));
    EXPECT_TRUE(calendar.is_working_day(d("2026-03-09")));
}

TEST(TimeSummaryCache, RebuildsOnlyWhenItsKeyChanges) {
    ProjectState state = fixture();
    TimeSummaryCache cache;
    const TimeSummaryInputs inputs = on("2026-03-01");
    cache.get(1, state, inputs, localizer());
    // The same key with the same inputs returns the cached summary, so only one build happens.
    cache.get(1, state, inputs, localizer());
    EXPECT_EQ(cache.build_count(), 1u);
    state.blocks = {block("2026-03-02", "2026-03-31", {"API"}, {{"API", 0}})};
    // A new key rebuilds with the new blocks, so Ada's March cell, in the first row and first
    // column, drops to 0.
    EXPECT_EQ(cache.get(2, state, inputs, localizer()).values[0][0], 0);
    // Different inputs under the same key also rebuild, the third build; with today on 1 April
    // March is already past, so the cell is 0 either way.
    EXPECT_EQ(cache.get(2, state, on("2026-04-01"), localizer()).values[0][0], 0);
    EXPECT_EQ(cache.build_count(), 3u);
}
