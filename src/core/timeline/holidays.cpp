/*
 * Computes each language's public holidays for a year from small rule tables. A language name is
 * first mapped through a list of aliases, then matched to its country table, and the English table
 * serves any language without one. Each rule is evaluated to a date (a fixed day, a day moved off
 * the weekend, an offset from Easter Sunday, or the nth or last weekday of a month), and
 * HolidaySet keeps the results sorted and unique for binary search. PublicHolidayCache keeps one
 * set per normalized language and year, plus a pointer to the last set returned, so repeated
 * questions for one year skip the map lookups.
 */
#include "core/timeline/holidays.h"

#include <algorithm>
#include <array>
#include <span>

namespace vantrelle {

namespace {

enum class RuleKind { Fixed, Observed, Easter, NthWeekday, LastWeekday };

// A kind leaves the fields it does not use at 0, and day doubles as the Easter offset, so one
// struct fits all five kinds.
struct HolidayRule {
    RuleKind kind;
    int month = 0;    // Fixed, Observed, NthWeekday, LastWeekday
    int day = 0;      // Fixed, Observed; Easter: the offset in days from Easter Sunday
    int weekday = 0;  // NthWeekday, LastWeekday (0 = Monday)
    int n = 0;        // NthWeekday
};

// The builders take the day before the month, so fixed(25, DEC) reads as 25 December, while the
// struct stores the month first.
constexpr HolidayRule fixed(int day, int month) {
    return {RuleKind::Fixed, month, day};
}
constexpr HolidayRule observed(int day, int month) {
    return {RuleKind::Observed, month, day};
}
// easter(-2) is two days before Easter Sunday, easter(1) the Monday after it.
constexpr HolidayRule easter(int offset) {
    return {RuleKind::Easter, 0, offset};
}
// nth(3, MONDAY, JAN) is the third Monday of January; last(MONDAY, MAY) is the last Monday of May.
constexpr HolidayRule nth(int n, int weekday, int month) {
    return {RuleKind::NthWeekday, month, 0, weekday, n};
}
constexpr HolidayRule last(int weekday, int month) {
    return {RuleKind::LastWeekday, month, 0, weekday};
}

// Months, to keep the tables readable as "day month".
constexpr int JAN = 1, FEB = 2, MAR = 3, APR = 4, MAY = 5, JUN = 6;
constexpr int JUL = 7, AUG = 8, SEP = 9, OCT = 10, NOV = 11, DEC = 12;

// Rule order within a table does not matter, because HolidaySet sorts the dates and merges
// duplicates. Entries built with observed move to Monday when they fall on a weekend; fixed
// entries keep their date even on a weekend, where WorkingDayCalendar discards them.
constexpr std::array UNITED_KINGDOM = {observed(1, JAN),    easter(-2),        easter(1),
                                       nth(1, MONDAY, MAY), last(MONDAY, MAY), last(MONDAY, AUG),
                                       observed(25, DEC),   observed(26, DEC)};
constexpr std::array UNITED_STATES = {
    observed(1, JAN),  nth(3, MONDAY, JAN),   nth(3, MONDAY, FEB), last(MONDAY, MAY),
    observed(19, JUN), observed(4, JUL),      nth(1, MONDAY, SEP), nth(2, MONDAY, OCT),
    observed(11, NOV), nth(4, THURSDAY, NOV), observed(25, DEC)};
constexpr std::array FRANCE = {fixed(1, JAN), easter(1),      fixed(1, MAY),  fixed(8, MAY),
                               easter(39),    easter(50),     fixed(14, JUL), fixed(15, AUG),
                               fixed(1, NOV), fixed(11, NOV), fixed(25, DEC)};
constexpr std::array GERMANY = {fixed(1, JAN), easter(-2),     easter(1),
                                fixed(1, MAY), easter(39),     easter(50),
                                fixed(3, OCT), fixed(25, DEC), fixed(26, DEC)};
constexpr std::array SPAIN = {fixed(1, JAN),  fixed(6, JAN),  easter(-2),    fixed(1, MAY),
                              fixed(15, AUG), fixed(12, OCT), fixed(1, NOV), fixed(6, DEC),
                              fixed(8, DEC),  fixed(25, DEC)};
constexpr std::array ITALY = {fixed(1, JAN), fixed(6, JAN),  easter(1),      fixed(25, APR),
                              fixed(1, MAY), fixed(2, JUN),  fixed(15, AUG), fixed(1, NOV),
                              fixed(8, DEC), fixed(25, DEC), fixed(26, DEC)};
constexpr std::array PORTUGAL = {fixed(1, JAN), easter(-2),     easter(0),      fixed(25, APR),
                                 fixed(1, MAY), fixed(10, JUN), fixed(15, AUG), fixed(5, OCT),
                                 fixed(1, NOV), fixed(1, DEC),  fixed(8, DEC),  fixed(25, DEC)};
constexpr std::array NETHERLANDS = {fixed(1, JAN),  easter(-2),     easter(0),     easter(1),
                                    fixed(27, APR), fixed(5, MAY),  easter(39),    easter(49),
                                    easter(50),     fixed(25, DEC), fixed(26, DEC)};
constexpr std::array POLAND = {fixed(1, JAN), fixed(6, JAN),  easter(0),      easter(1),
                               fixed(1, MAY), fixed(3, MAY),  easter(60),     fixed(15, AUG),
                               fixed(1, NOV), fixed(11, NOV), fixed(25, DEC), fixed(26, DEC)};
constexpr std::array CZECHIA = {fixed(1, JAN),  easter(-2),     easter(1),      fixed(1, MAY),
                                fixed(8, MAY),  fixed(5, JUL),  fixed(6, JUL),  fixed(28, SEP),
                                fixed(28, OCT), fixed(17, NOV), fixed(24, DEC), fixed(25, DEC),
                                fixed(26, DEC)};
constexpr std::array TURKEY = {fixed(1, JAN),  fixed(23, APR), fixed(1, MAY), fixed(19, MAY),
                               fixed(15, JUL), fixed(30, AUG), fixed(29, OCT)};
constexpr std::array SAUDI_ARABIA = {fixed(22, FEB), fixed(23, SEP)};
constexpr std::array INDIA = {fixed(26, JAN), fixed(15, AUG), fixed(2, OCT)};
constexpr std::array CHINA = {fixed(1, JAN), fixed(1, MAY), fixed(1, OCT), fixed(2, OCT),
                              fixed(3, OCT)};
constexpr std::array TAIWAN = {fixed(1, JAN), fixed(28, FEB), fixed(4, APR), fixed(10, OCT)};
constexpr std::array JAPAN = {
    observed(1, JAN),    nth(2, MONDAY, JAN), fixed(11, FEB), fixed(23, FEB),      fixed(29, APR),
    fixed(3, MAY),       fixed(4, MAY),       fixed(5, MAY),  nth(3, MONDAY, JUL), fixed(11, AUG),
    nth(3, MONDAY, SEP), nth(2, MONDAY, OCT), fixed(3, NOV),  fixed(23, NOV)};
constexpr std::array SOUTH_KOREA = {fixed(1, JAN),  fixed(1, MAR), fixed(5, MAY), fixed(6, JUN),
                                    fixed(15, AUG), fixed(3, OCT), fixed(9, OCT), fixed(25, DEC)};
constexpr std::array INDONESIA = {fixed(1, JAN), easter(-2),     fixed(1, MAY),
                                  fixed(1, JUN), fixed(17, AUG), fixed(25, DEC)};
constexpr std::array THAILAND = {fixed(1, JAN),  fixed(6, APR),  fixed(13, APR), fixed(14, APR),
                                 fixed(15, APR), fixed(1, MAY),  fixed(3, JUN),  fixed(28, JUL),
                                 fixed(12, AUG), fixed(13, OCT), fixed(23, OCT), fixed(5, DEC),
                                 fixed(10, DEC), fixed(31, DEC)};
constexpr std::array VIETNAM = {fixed(1, JAN), fixed(30, APR), fixed(1, MAY), fixed(2, SEP)};
constexpr std::array UKRAINE = {fixed(1, JAN), fixed(8, MAR),  easter(0),      fixed(1, MAY),
                                fixed(8, MAY), fixed(28, JUN), fixed(15, JUL), fixed(24, AUG),
                                fixed(1, OCT), fixed(25, DEC)};

struct CountryTable {
    std::string_view language;
    std::span<const HolidayRule> rules;
};

// This language must stay in COUNTRY_TABLES, because compute_public_holidays uses the result of
// the fallback lookup without checking it.
constexpr std::string_view FALLBACK_LANGUAGE = "English";

// One table per interface language; the language names are those of PROJECT_LANGUAGES.
constexpr std::array<CountryTable, 21> COUNTRY_TABLES = {{
    {"English", UNITED_KINGDOM},
    {"United States", UNITED_STATES},
    {"Français", FRANCE},
    {"German", GERMANY},
    {"Spanish", SPAIN},
    {"Italian", ITALY},
    {"Portuguese", PORTUGAL},
    {"Dutch", NETHERLANDS},
    {"Polish", POLAND},
    {"Czech", CZECHIA},
    {"Turkish", TURKEY},
    {"Arabic", SAUDI_ARABIA},
    {"Hindi", INDIA},
    {"Simplified Chinese", CHINA},
    {"Traditional Chinese", TAIWAN},
    {"Japanese", JAPAN},
    {"Korean", SOUTH_KOREA},
    {"Indonesian", INDONESIA},
    {"Thai", THAILAND},
    {"Vietnamese", VIETNAM},
    {"Ukrainian", UKRAINE},
}};

struct Alias {
    std::string_view alias;
    std::string_view language;
};

// "FranÃ§ais" is "Français" written as UTF-8, read as Latin-1 and written again; "Fran?ais" is what
// a lossy conversion to an 8-bit code page leaves.
constexpr std::array<Alias, 11> LANGUAGE_ALIASES = {{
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
}};

// The holiday language without allocating: an alias target (static text) or the input itself.
std::string_view normalized_view(std::string_view language) {
    // Aliases match exact, case-sensitive text. An unmatched name comes back as the caller's own
    // view, so the result lives only as long as the caller's text.
    for (const auto& alias : LANGUAGE_ALIASES) {
        if (alias.alias == language) {
            return alias.language;
        }
    }
    return language;
}

const CountryTable* find_table(std::string_view normalized_language) {
    for (const auto& table : COUNTRY_TABLES) {
        if (table.language == normalized_language) {
            return &table;
        }
    }
    return nullptr;
}

// QDate counts Monday as 1 and Sunday as 7.
int weekday_of(const QDate& date) {
    // Shifts to 0 = Monday … 6 = Sunday, the numbering of HolidayRule::weekday.
    return date.dayOfWeek() - 1;
}

QDate evaluate(const HolidayRule& rule, int year, const QDate& easter_sunday) {
    switch (rule.kind) {
        case RuleKind::Fixed:
            return QDate(year, rule.month, rule.day);
        case RuleKind::Observed:
            return observed_fixed_holiday(year, rule.month, rule.day);
        case RuleKind::Easter:
            return easter_sunday.addDays(rule.day);
        case RuleKind::NthWeekday:
            return nth_weekday_of_month(year, rule.month, rule.weekday, rule.n);
        case RuleKind::LastWeekday:
            return last_weekday_of_month(year, rule.month, rule.weekday);
    }
    // Reached only for a value outside RuleKind; a default QDate is invalid.
    return {};
}

}  // namespace

HolidaySet::HolidaySet(std::vector<QDate> dates) : dates_(std::move(dates)) {
    // Sorting lets contains() binary-search, and removing duplicates turns rules that land on one
    // date into a single holiday.
    std::sort(dates_.begin(), dates_.end());
    dates_.erase(std::unique(dates_.begin(), dates_.end()), dates_.end());
}

bool HolidaySet::contains(const QDate& date) const {
    return std::binary_search(dates_.begin(), dates_.end(), date);
}

QDate get_easter_date(int year) {
    // Gives Gregorian Easter Sunday by integer arithmetic alone, in March or April. Example: 2024
    // gives a = 10, b = 20, c = 24, h = 4, l = 5 and m = 0, so h + l − 7m + 114 = 123, month 123 /
    // 31 = 3 and day 123 % 31 + 1 = 31, which is 31 March.
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(year, month, day);
}

QDate observed_fixed_holiday(int year, int month, int day) {
    const QDate date(year, month, day);
    // A Saturday date moves two days forward and a Sunday date one day, both to Monday; 4 July on
    // a Saturday becomes Monday 6 July.
    switch (weekday_of(date)) {
        case SATURDAY:
            return date.addDays(2);
        case SUNDAY:
            return date.addDays(1);
        default:
            return date;
    }
}

QDate nth_weekday_of_month(int year, int month, int weekday, int n) {
    const QDate first(year, month, 1);
    // forward is how many days the first of the month must advance to reach the weekday. The extra
    // + 7 and % 7 keep it in 0 … 6, since C++ % keeps the sign of a negative left side. Example:
    // November 2024 starts on a Friday (4); for Thursday (3), forward is 6, giving 7 November, and
    // n = 4 adds 21 days to reach 28 November.
    const int forward = ((weekday - weekday_of(first)) % 7 + 7) % 7;
    return first.addDays(forward + 7 * (n - 1));
}

QDate last_weekday_of_month(int year, int month, int weekday) {
    const QDate first(year, month, 1);
    const QDate last_day = first.addDays(first.daysInMonth() - 1);
    // back counts days from the month's last day back to the weekday: May 2024 ends on a Friday
    // (4), so for Monday (0) back is 4 and the result is 27 May.
    const int back = ((weekday_of(last_day) - weekday) % 7 + 7) % 7;
    return last_day.addDays(-back);
}

std::string normalize_holiday_language(std::string_view language) {
    return std::string(normalized_view(language));
}

// True only when the language has a table of its own after alias mapping; compute_public_holidays
// still returns the English holidays for a language without one.
bool has_holiday_table(std::string_view language) {
    return find_table(normalized_view(language)) != nullptr;
}

HolidaySet compute_public_holidays(std::string_view language, int year) {
    // A year outside the supported range gives an empty set, so a WorkingDayCalendar over such
    // years excludes weekends only.
    if (year < MIN_HOLIDAY_YEAR || year > MAX_HOLIDAY_YEAR) {
        return {};
    }
    const CountryTable* table = find_table(normalized_view(language));
    if (table == nullptr) {
        table = find_table(FALLBACK_LANGUAGE);
    }
    const QDate easter_sunday = get_easter_date(year);
    // Rules that land on one date give one holiday: when 25 and 26 December both fall on a weekend
    // they are observed on the same Monday, and that Monday is the year's only Christmas day off.
    std::vector<QDate> dates;
    // One date per rule, before duplicates are merged.
    dates.reserve(table->rules.size());
    for (const auto& rule : table->rules) {
        dates.push_back(evaluate(rule, year, easter_sunday));
    }
    return HolidaySet(std::move(dates));
}

const HolidaySet& PublicHolidayCache::get_public_holidays_for_language(std::string_view language,
                                                                       int year) {
    // The shortcut compares the caller's spelling rather than the normalized one, so two aliases
    // of one language each miss it once and then share the same map entry.
    if (last_set_ != nullptr && last_year_ == year && last_language_ == language) {
        return *last_set_;
    }
    const std::string_view key = normalized_view(language);
    auto by_language = sets_.find(key);
    // Normalized names key the outer map, so "French" and "Français" share their cached sets.
    if (by_language == sets_.end()) {
        by_language = sets_.emplace(std::string(key), std::map<int, HolidaySet>{}).first;
    }
    auto& by_year = by_language->second;
    auto found = by_year.find(year);
    if (found == by_year.end()) {
        found = by_year.emplace(year, compute_public_holidays(key, year)).first;
    }
    last_language_ = language;
    last_year_ = year;
    // last_set_ points into a std::map node, which stays in place when other languages or years
    // are inserted, so the pointer remains usable as the cache grows.
    last_set_ = &found->second;
    return found->second;
}

bool PublicHolidayCache::is_public_holiday(std::string_view language, const QDate& date) {
    // An invalid date is rejected before its year is used to pick a set.
    if (!date.isValid()) {
        return false;
    }
    return get_public_holidays_for_language(language, date.year()).contains(date);
}

std::size_t PublicHolidayCache::cached_set_count() const {
    // Counts the year sets across all languages, not the number of languages.
    std::size_t count = 0;
    for (const auto& [language, by_year] : sets_) {
        count += by_year.size();
    }
    return count;
}

}  // namespace vantrelle
