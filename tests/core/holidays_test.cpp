/*
 * Checks the holiday calculations. Easter and the weekday helpers build the moved and floating
 * dates that the per-language tables of public holidays rely on. Language names are normalised
 * through aliases, with unknown names falling back to the English table. A cache keeps one holiday
 * set per normalised language and year. The `holidays` command of the command-line program prints
 * those sets. Expected tables are compared as complete ordered lists of ISO dates, so a missing,
 * extra or misplaced date fails.
 */
#include "core/timeline/holidays.h"

#include <gtest/gtest.h>

#include "test_support.h"

#include "core/model/constants.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace vantrelle;

namespace {

// An ill-formed string gives a null QDate, which would compare unequal to any real date.
QDate d(const char* iso) {
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// Keeps the order returned by `dates()`, so the list equality below also checks that dates come
// sorted.
std::vector<std::string> iso_list(const HolidaySet& set) {
    std::vector<std::string> out;
    for (const auto& date : set.dates()) {
        out.push_back(date.toString(Qt::ISODate).toStdString());
    }
    return out;
}

// Takes the list by value and prefixes each "MM-DD" with the year, e.g. 2026 and "01-19" give
// "2026-01-19".
std::vector<std::string> with_year(int year, std::vector<std::string> month_days) {
    for (auto& md : month_days) {
        md = std::to_string(year) + "-" + md;
    }
    return month_days;
}

}  // namespace

// 22 March (1818, 2285) and 25 April (1943, 2038) are the earliest and latest Easter Sundays; 1583
// and 9999 test the ends of the range. Qt numbers Sunday as 7.
TEST(Easter, KnownSundaysIncludingTheEarliestAndLatestPossible) {
    const std::pair<int, const char*> cases[] = {
        {2024, "2024-03-31"}, {2025, "2025-04-20"}, {2026, "2026-04-05"}, {2027, "2027-03-28"},
        {2028, "2028-04-16"}, {2000, "2000-04-23"}, {1818, "1818-03-22"}, {2285, "2285-03-22"},
        {1943, "1943-04-25"}, {2038, "2038-04-25"}, {1583, "1583-04-10"}, {9999, "9999-03-28"},
    };
    for (const auto& [year, expected] : cases) {
        const QDate easter = get_easter_date(year);
        EXPECT_EQ(easter, d(expected)) << year;
        EXPECT_EQ(easter.dayOfWeek(), 7) << year;
    }
}

// 4 July 2026 and 26 December 2026 are Saturdays and move forward two days; 4 July 2027 is a
// Sunday and moves one.
TEST(HolidayHelpers, ObservedNthAndLastWeekday) {
    // Saturday moves to Monday (not Friday), Sunday to Monday, weekdays stay.
    EXPECT_EQ(observed_fixed_holiday(2026, 7, 4), d("2026-07-06"));
    EXPECT_EQ(observed_fixed_holiday(2027, 7, 4), d("2027-07-05"));
    EXPECT_EQ(observed_fixed_holiday(2026, 6, 19), d("2026-06-19"));
    EXPECT_EQ(observed_fixed_holiday(2026, 12, 26), d("2026-12-28"));
    // The month starts on the weekday asked for, and the n-th lands on the 5th week.
    EXPECT_EQ(nth_weekday_of_month(2026, 6, MONDAY, 1), d("2026-06-01"));
    EXPECT_EQ(nth_weekday_of_month(2026, 11, THURSDAY, 4), d("2026-11-26"));
    EXPECT_EQ(nth_weekday_of_month(2026, 1, MONDAY, 3), d("2026-01-19"));
    // June 2026 starts on a Monday, so its Mondays are 1, 8, 15, 22 and 29, and the fifth exists.
    EXPECT_EQ(nth_weekday_of_month(2026, 6, MONDAY, 5), d("2026-06-29"));
    EXPECT_EQ(last_weekday_of_month(2026, 8, MONDAY), d("2026-08-31"));  // the last day itself
    EXPECT_EQ(last_weekday_of_month(2026, 5, MONDAY), d("2026-05-25"));
    // 2024 is a leap year, and 29 February is a Thursday, so the month's last day is returned.
    EXPECT_EQ(last_weekday_of_month(2024, 2, THURSDAY), d("2024-02-29"));
    EXPECT_EQ(last_weekday_of_month(2025, 2, SATURDAY), d("2025-02-22"));
}

// Every table for 2026 (Easter on 5 April), written out from the rules by hand.
TEST(PublicHolidays, EveryLanguageIn2026) {
    // One language and its complete 2026 list as "MM-DD" strings.
    struct Case {
        const char* language;
        std::vector<std::string> dates;
    };
    const std::vector<Case> cases = {
        {"English", {"01-01", "04-03", "04-06", "05-04", "05-25", "08-31", "12-25", "12-28"}},
        {"United States",
         {"01-01", "01-19", "02-16", "05-25", "06-19", "07-06", "09-07", "10-12", "11-11", "11-26",
          "12-25"}},
        {"Français",
         {"01-01", "04-06", "05-01", "05-08", "05-14", "05-25", "07-14", "08-15", "11-01", "11-11",
          "12-25"}},
        {"German",
         {"01-01", "04-03", "04-06", "05-01", "05-14", "05-25", "10-03", "12-25", "12-26"}},
        {"Spanish",
         {"01-01", "01-06", "04-03", "05-01", "08-15", "10-12", "11-01", "12-06", "12-08",
          "12-25"}},
        {"Italian",
         {"01-01", "01-06", "04-06", "04-25", "05-01", "06-02", "08-15", "11-01", "12-08", "12-25",
          "12-26"}},
        {"Portuguese",
         {"01-01", "04-03", "04-05", "04-25", "05-01", "06-10", "08-15", "10-05", "11-01", "12-01",
          "12-08", "12-25"}},
        {"Dutch",
         {"01-01", "04-03", "04-05", "04-06", "04-27", "05-05", "05-14", "05-24", "05-25", "12-25",
          "12-26"}},
        {"Polish",
         {"01-01", "01-06", "04-05", "04-06", "05-01", "05-03", "06-04", "08-15", "11-01", "11-11",
          "12-25", "12-26"}},
        {"Czech",
         {"01-01", "04-03", "04-06", "05-01", "05-08", "07-05", "07-06", "09-28", "10-28", "11-17",
          "12-24", "12-25", "12-26"}},
        {"Turkish", {"01-01", "04-23", "05-01", "05-19", "07-15", "08-30", "10-29"}},
        {"Arabic", {"02-22", "09-23"}},
        {"Hindi", {"01-26", "08-15", "10-02"}},
        {"Simplified Chinese", {"01-01", "05-01", "10-01", "10-02", "10-03"}},
        {"Traditional Chinese", {"01-01", "02-28", "04-04", "10-10"}},
        {"Japanese",
         {"01-01", "01-12", "02-11", "02-23", "04-29", "05-03", "05-04", "05-05", "07-20", "08-11",
          "09-21", "10-12", "11-03", "11-23"}},
        {"Korean", {"01-01", "03-01", "05-05", "06-06", "08-15", "10-03", "10-09", "12-25"}},
        {"Indonesian", {"01-01", "04-03", "05-01", "06-01", "08-17", "12-25"}},
        {"Thai",
         {"01-01", "04-06", "04-13", "04-14", "04-15", "05-01", "06-03", "07-28", "08-12", "10-13",
          "10-23", "12-05", "12-10", "12-31"}},
        {"Vietnamese", {"01-01", "04-30", "05-01", "09-02"}},
        {"Ukrainian",
         {"01-01", "03-08", "04-05", "05-01", "05-08", "06-28", "07-15", "08-24", "10-01",
          "12-25"}},
    };
    // Records every language tested here; the loop below then requires each entry of
    // PROJECT_LANGUAGES to have both a case in this list and a holiday table.
    std::set<std::string> covered;
    for (const auto& c : cases) {
        // Whole-list equality: a table with one date too many or too few fails for that language.
        EXPECT_EQ(iso_list(compute_public_holidays(c.language, 2026)), with_year(2026, c.dates))
            << c.language;
        covered.insert(c.language);
    }
    for (const auto language : PROJECT_LANGUAGES) {
        EXPECT_TRUE(covered.count(std::string(language))) << language;
        EXPECT_TRUE(has_holiday_table(language)) << language;
    }
}

// Years in which weekend dates move, and years in which two rules give one date.
TEST(PublicHolidays, ObservedMovesAndCollapsedRules) {
    struct Case {
        const char* language;
        int year;
        std::vector<std::string> dates;
    };
    // Each expected list is the complete set for that year, so a moved date that was missed shows
    // up as a surplus weekend date.
    const std::vector<Case> cases = {
        // 25 Dec a Saturday and 26 Dec a Sunday: both are observed on Monday 27 December, the
        // year's only Christmas holiday; 28 December is a working day.
        {"English", 2021, {"01-01", "04-02", "04-05", "05-03", "05-31", "08-30", "12-27"}},
        // 1 January a Saturday moves to Monday 3 January; 25 Dec a Sunday is observed on Monday
        // 26 December, Boxing Day's own date, and the two give one holiday.
        {"English", 2022, {"01-03", "04-15", "04-18", "05-02", "05-30", "08-29", "12-26"}},
        // The same for 2016 (25 Dec a Sunday) and 2010 (a Saturday).
        {"English", 2016, {"01-01", "03-25", "03-28", "05-02", "05-30", "08-29", "12-26"}},
        {"English", 2010, {"01-01", "04-02", "04-05", "05-03", "05-31", "08-30", "12-27"}},
        // Fixed dates that coincide still collapse: German 1 May on Ascension (E + 39) in 2008.
        {"German", 2008, {"01-01", "03-21", "03-24", "05-01", "05-12", "10-03", "12-25", "12-26"}},
        {"United States",
         2027,
         {"01-01", "01-18", "02-15", "05-31", "06-21", "07-05", "09-06", "10-11", "11-11", "11-25",
          "12-27"}},
        // 1 January a Sunday moves to Monday 2 January; the fixed holidays stay on the weekend.
        {"Japanese",
         2023,
         {"01-02", "01-09", "02-11", "02-23", "04-29", "05-03", "05-04", "05-05", "07-17", "08-11",
          "09-18", "10-09", "11-03", "11-23"}},
        // Ascension (E + 39) on 1 May 2008.
        {"Français",
         2008,
         {"01-01", "03-24", "05-01", "05-08", "05-12", "07-14", "08-15", "11-01", "11-11",
          "12-25"}},
        // Easter on 25 April 2038, Freedom Day.
        {"Portuguese",
         2038,
         {"01-01", "04-23", "04-25", "05-01", "06-10", "08-15", "10-05", "11-01", "12-01", "12-08",
          "12-25"}},
    };
    // The language and year are printed with any mismatch, since several cases share one language.
    for (const auto& c : cases) {
        EXPECT_EQ(iso_list(compute_public_holidays(c.language, c.year)), with_year(c.year, c.dates))
            << c.language << " " << c.year;
    }
}

// Normalisation maps a fixed set of alternative spellings, including mis-encoded forms of
// "Français", to a table name. Every other string comes back unchanged, so case and a trailing
// space matter.
TEST(PublicHolidays, AliasesAndUnknownLanguages) {
    const std::pair<const char*, const char*> aliases[] = {
        {"French", "Français"},
        {"Francais", "Français"},
        {"FranÃ§ais", "Français"},
        {"Fran?ais", "Français"},
        {"Anglais", "English"},
        {"UK", "English"},
        {"United Kingdom", "English"},
        {"US", "United States"},
        {"USA", "United States"},
        {"English (US)", "United States"},
        {"United States of America", "United States"},
        // Not aliases: exact spelling only.
        {"usa", "usa"},
        {"French ", "French "},
        {"", ""},
        {"German", "German"},
    };
    for (const auto& [alias, language] : aliases) {
        EXPECT_EQ(normalize_holiday_language(alias), language) << alias;
    }
    // An alias must produce exactly the same set as the name it maps to.
    EXPECT_EQ(compute_public_holidays("USA", 2026), compute_public_holidays("United States", 2026));
    EXPECT_EQ(compute_public_holidays("FranÃ§ais", 2026),
              compute_public_holidays("Français", 2026));
    // Anything else falls back to the United Kingdom.
    for (const char* unknown : {"Klingon", "", "usa", "english"}) {
        // An unrecognised name has no table of its own but still gets the English dates, so "usa"
        // gives the United Kingdom dates, not the United States ones.
        EXPECT_FALSE(has_holiday_table(unknown)) << unknown;
        EXPECT_EQ(compute_public_holidays(unknown, 2026), compute_public_holidays("English", 2026))
            << unknown;
    }
}

// Outside years 1 to 9999 the set is empty; year 1 still gets the full eight English dates.
TEST(PublicHolidays, YearsOutsideTheIsoRangeHaveNone) {
    EXPECT_EQ(compute_public_holidays("English", 0).size(), 0u);
    EXPECT_EQ(compute_public_holidays("English", 10000).size(), 0u);
    EXPECT_EQ(compute_public_holidays("English", 1).size(), 8u);
    // 25 and 26 December 9999 fall on a weekend; their one observed Monday stays inside the year.
    EXPECT_EQ(compute_public_holidays("English", 9999).dates().back(), d("9999-12-27"));
    // Only seven dates in 9999, because both Christmas days collapse onto Monday 27 December.
    EXPECT_EQ(compute_public_holidays("English", 9999).size(), 7u);
}

// The cache returns references. An alias must hand back the very same object, and
// `cached_set_count` counts distinct normalised language and year pairs.
TEST(PublicHolidayCache, OneSetPerNormalisedLanguageAndYear) {
    PublicHolidayCache cache;
    const HolidaySet& first = cache.get_public_holidays_for_language("United States", 2026);
    EXPECT_EQ(&cache.get_public_holidays_for_language("USA", 2026), &first);
    EXPECT_EQ(cache.cached_set_count(), 1u);

    // 4 July 2026 is a Saturday observed on Monday 6 July, so the calendar date itself is no
    // holiday.
    EXPECT_TRUE(cache.is_public_holiday("English (US)", d("2026-07-06")));
    EXPECT_FALSE(cache.is_public_holiday("English (US)", d("2026-07-04")));
    // This adds the 2027 UK set, the second entry. The invalid date that follows answers false and
    // adds no set, so the count stays 2.
    EXPECT_TRUE(cache.is_public_holiday("UK", d("2027-12-27")));
    EXPECT_FALSE(cache.is_public_holiday("UK", d("2027-12-28")));
    EXPECT_FALSE(cache.is_public_holiday("English", QDate()));
    EXPECT_EQ(cache.cached_set_count(), 2u);
    // Switching languages within one year asks the other table.
    EXPECT_TRUE(cache.is_public_holiday("German", d("2026-10-03")));
    EXPECT_FALSE(cache.is_public_holiday("English", d("2026-10-03")));
    EXPECT_TRUE(cache.is_public_holiday("German", d("2026-10-03")));
    // The first reference survives later insertions.
    EXPECT_TRUE(first.contains(d("2026-11-26")));
}

namespace {

using CliResult = vantrelle::test::ProcessRun;

// Same helper as in the edit command tests: runs the built program and collects its exit code and
// output.
CliResult run_cli(const QStringList& args) {
    return vantrelle::test::run_process(QStringLiteral(VANTRELLE_CLI_PATH), args);
}

}  // namespace

// Output is one ISO date per line, ascending, each ending in a newline, and stderr stays empty.
TEST(HolidaysCommand, PrintsOneIsoDatePerLineAscending) {
    const CliResult english = run_cli({"holidays", "English", "2026"});
    EXPECT_EQ(english.exit_code, 0);
    EXPECT_EQ(english.out,
              "2026-01-01\n2026-04-03\n2026-04-06\n2026-05-04\n2026-05-25\n2026-08-31\n"
              "2026-12-25\n2026-12-28\n");
    EXPECT_EQ(english.err, "");
    // Christmas and Boxing Day on a weekend are both observed on Monday 27 December: one line.
    const CliResult weekend = run_cli({"holidays", "English", "2021"});
    EXPECT_EQ(weekend.exit_code, 0);
    EXPECT_EQ(weekend.out,
              "2021-01-01\n2021-04-02\n2021-04-05\n2021-05-03\n2021-05-31\n2021-08-30\n"
              "2021-12-27\n");
    const CliResult alias = run_cli({"holidays", "English (US)", "2026"});
    EXPECT_EQ(alias.exit_code, 0);
    EXPECT_EQ(alias.out, run_cli({"holidays", "United States", "2026"}).out);
}

// An unknown language, or a year that is not a number from 1 to 9999, exits 1 with empty stdout
// and a single line on stderr.
TEST(HolidaysCommand, RefusesUnknownLanguagesAndBadYears) {
    const QStringList refused[] = {
        {"holidays", "Klingon", "2026"}, {"holidays", "English", "20x6"},
        {"holidays", "English", "0"},    {"holidays", "English", "10000"},
        {"holidays", "English", ""},     {"holidays", "English", "-2026"},
    };
    for (const auto& args : refused) {
        const CliResult result = run_cli(args);
        EXPECT_EQ(result.exit_code, 1) << args.join(' ').toStdString();
        EXPECT_EQ(result.out, "");
        // One line of reason.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    // A missing year argument is a usage error and exits 2 instead.
    EXPECT_EQ(run_cli({"holidays", "English"}).exit_code, 2);
}
