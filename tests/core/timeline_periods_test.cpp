/*
 * Checks how dates map to numbered periods of a fixed number of weeks. A period sequence starts
 * each year either on its first Monday or on a configured month and day, and numbers either
 * restart every year or run on from the start in the year of the visible range's first day. The
 * tests cover start dates, period numbers across year ends and leap days, the keys that tell
 * sequences apart, settings repair and label formatting.
 */
#include "core/timeline/periods.h"

#include <gtest/gtest.h>

using namespace vantrelle;

namespace {

QDate d(const char* iso) {
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// Builds settings with only the fields a case varies; the defaults give numbering from 1, counted
// from each year's first Monday, with the date-mode start of 1 January.
PeriodSettings settings(int weeks, bool restart, int first = 1, std::string mode = "first_monday",
                        int month = 1, int day = 1) {
    PeriodSettings s;
    s.weeks = weeks;
    s.restart_each_year = restart;
    s.first_number = first;
    s.start_mode = std::move(mode);
    s.start_month = month;
    s.start_day = day;
    return s;
}

}  // namespace

TEST(PeriodStart, FirstMondayOrDateLoweredIntoTheMonth) {
    EXPECT_EQ(get_first_monday_of_year(2026), d("2026-01-05"));
    EXPECT_EQ(get_first_monday_of_year(2025), d("2025-01-06"));
    EXPECT_EQ(get_first_monday_of_year(2024), d("2024-01-01"));  // 1 January is a Monday
    EXPECT_EQ(get_first_monday_of_year(2023), d("2023-01-02"));  // 1 January is a Sunday

    const std::tuple<int, int, int, const char*> dates[] = {
        {2026, 2, 31, "2026-02-28"},  {2028, 2, 31, "2028-02-29"}, {2026, 4, 31, "2026-04-30"},
        {2026, 12, 31, "2026-12-31"}, {2026, 3, 15, "2026-03-15"},
    };
    for (const auto& [year, month, day, expected] : dates) {
        // Date mode lowers a day past the month's end to its last day: 31 February gives 28
        // February in 2026 and 29 February in the leap year 2028.
        EXPECT_EQ(get_period_start_date_for_year(year, settings(4, true, 1, "date", month, day)),
                  d(expected))
            << year << "-" << month << "-" << day;
    }
    // An unknown mode counts from the first Monday.
    EXPECT_EQ(get_period_start_date_for_year(2026, settings(4, true, 1, "weekly", 6, 1)),
              d("2026-01-05"));
}

TEST(PeriodNumbers, BothStartModesWithAndWithoutYearlyRestart) {
    struct Case {
        const char* what;
        PeriodSettings settings;
        const char* range_begin;
        const char* date;
        std::optional<qint64> number;
    };
    const PeriodSettings sprints = settings(4, true);
    const PeriodSettings continuous = settings(4, false);
    // Restarting cases count from 5 January 2026 in steps of 28 days: 2 February is day 28, so
    // index 1 and number 2. A date before the year's start falls in the previous year's sequence:
    // 4 January 2026 is 363 days after 6 January 2025, index 12, number 13. Continuous cases count
    // from the start in the range's year: 4 January 2027 is 364 days after 5 January 2026, index
    // 13, number 14, or 23 when numbering starts at 10.
    const Case cases[] = {
        {"sprint 01 of 2026 starts on its first Monday", sprints, "2026-03-01", "2026-01-05", 1},
        {"last day of sprint 01", sprints, "2026-03-01", "2026-02-01", 1},
        {"sprint 02", sprints, "2026-03-01", "2026-02-02", 2},
        // 1–4 January 2026: week 51 counted from 6 January 2025.
        {"before the start: previous year's sequence", sprints, "2026-03-01", "2026-01-04", 13},
        {"the year's last period is cut short", sprints, "2026-03-01", "2026-12-31", 13},
        {"up to the next year's first Monday", sprints, "2026-03-01", "2027-01-03", 13},
        {"restart on 4 January 2027", sprints, "2026-03-01", "2027-01-04", 1},
        {"first number above 1", settings(4, true, 5), "2026-03-01", "2026-02-02", 6},
        {"first number 0 counts from 1", settings(4, true, 0), "2026-03-01", "2026-01-05", 1},
        {"milestones of 8 weeks, day 55", settings(8, true), "2026-03-01", "2026-03-01", 1},
        {"milestones of 8 weeks, day 56", settings(8, true), "2026-03-01", "2026-03-02", 2},
        {"0 weeks count as 1", settings(0, true), "2026-03-01", "2026-01-12", 2},
        // Continuous: counted from the start in the year of the range's first day.
        {"continuous: no period before the start", continuous, "2026-03-01", "2026-01-04",
         std::nullopt},
        {"continuous: first period", continuous, "2026-03-01", "2026-01-05", 1},
        {"continuous: counts on past 13 into 2027", continuous, "2026-03-01", "2027-01-04", 14},
        {"continuous: 2027", continuous, "2026-03-01", "2027-02-01", 15},
        {"continuous: first number above 1", settings(4, false, 10), "2026-03-01", "2027-01-04",
         23},
        {"continuous: anchored in the range's year", continuous, "2025-11-01", "2026-01-05", 14},
        // Start mode "date": 31 February lands on the month's last day.
        {"date mode: previous year's sequence", settings(4, true, 1, "date", 2, 31), "2026-01-01",
         "2026-02-27", 14},
        {"date mode: leap-year start", settings(4, true, 1, "date", 2, 31), "2026-01-01",
         "2028-02-29", 1},
        {"date mode: the day before a leap-year start", settings(4, true, 1, "date", 2, 31),
         "2026-01-01", "2028-02-28", 14},
        {"date mode: 1 January, 31 December is a one-day period",
         settings(4, true, 1, "date", 1, 1), "2026-01-01", "2026-12-31", 14},
        {"date mode, continuous", settings(2, false, 1, "date", 3, 15), "2026-01-01", "2026-03-29",
         2},
        {"date mode, continuous, before the start", settings(2, false, 1, "date", 3, 15),
         "2026-01-01", "2026-03-14", std::nullopt},
    };
    for (const auto& c : cases) {
        // Weeks are passed both on their own and inside the settings, and the test always passes
        // the same value for both.
        const auto period =
            get_configured_period_number(d(c.date), c.settings.weeks, c.settings, d(c.range_begin));
        // Compares presence first so that the number is read only when a period exists.
        ASSERT_EQ(period.has_value(), c.number.has_value()) << c.what;
        if (period) {
            EXPECT_EQ(period->number, *c.number) << c.what;
        }
    }
}

TEST(PeriodNumbers, KeysSeparateSequencesOfEqualNumber) {
    const PeriodSettings sprints = settings(4, true);
    // Restarting sequences get no range start here: the expected numbers come from each date's own
    // year.
    const auto last_of_2025 = get_configured_period_number(d("2026-01-04"), 4, sprints, {});
    const auto first_of_2026 = get_configured_period_number(d("2026-01-05"), 4, sprints, {});
    const auto first_of_2027 = get_configured_period_number(d("2027-01-04"), 4, sprints, {});
    // A key holds whether numbering is continuous, the sequence's year and the zero-based index,
    // so period 13 of 2025 has index 12. Keys from different years stay distinct even when their
    // numbers match.
    EXPECT_EQ(last_of_2025->key, (PeriodKey{false, 2025, 12}));
    EXPECT_EQ(first_of_2026->key, (PeriodKey{false, 2026, 0}));
    EXPECT_EQ(first_of_2027->key, (PeriodKey{false, 2027, 0}));
    const auto continuous =
        get_configured_period_number(d("2027-01-04"), 4, settings(4, false), d("2026-06-01"));
    // A continuous key carries year 0 and the index counted from the range's year, here 2026.
    EXPECT_EQ(continuous->key, (PeriodKey{true, 0, 13}));
    // Continuous numbering needs the range's first day.
    EXPECT_EQ(get_configured_period_number(d("2027-01-04"), 4, settings(4, false), QDate()),
              std::nullopt);
}

TEST(PeriodSettingsSanitizing, RepairsUnusableValues) {
    // Week count and first number below 1 become 1, an unknown start mode becomes first_monday,
    // and the month and day are clamped (13 becomes 12, day 0 becomes 1). Sanitizing leaves the
    // yearly-restart flag alone.
    PeriodSettings raw = settings(0, false, -3, "weekly", 13, 0);
    const PeriodSettings clean = clamp_period_settings(raw);
    EXPECT_EQ(clean.weeks, 1);
    EXPECT_EQ(clean.first_number, 1);
    EXPECT_EQ(clean.start_mode, "first_monday");
    EXPECT_EQ(clean.start_month, 12);
    EXPECT_EQ(clean.start_day, 1);
    EXPECT_FALSE(clean.restart_each_year);
    EXPECT_EQ(clamp_period_settings(PeriodSettings::milestone_defaults()),
              PeriodSettings::milestone_defaults());
    // Day 31 stays for February because sanitizing does not lower it into the month; the
    // start-date calculation does that.
    EXPECT_EQ(clamp_period_settings(settings(4, true, 1, "date", 2, 31)).start_day, 31);
}

TEST(PeriodNumbers, LabelsHaveAtLeastTwoDigits) {
    EXPECT_EQ(format_period_number(1), "01");
    EXPECT_EQ(format_period_number(9), "09");
    EXPECT_EQ(format_period_number(10), "10");
    EXPECT_EQ(format_period_number(100), "100");
}
