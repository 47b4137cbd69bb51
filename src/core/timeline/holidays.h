#pragma once

#include <QDate>

#include <map>
#include <string>
#include <string_view>
#include <vector>

// Public holidays: one country table per interface language, evaluated per calendar year from
// fixed rules (fixed dates, Easter offsets, n-th and last weekdays, weekend-observed dates). There
// is no holiday file and no regional variant. Rules that give one date make one holiday, also when
// two weekend dates are observed on the same Monday (25 and 26 December 2021 are both observed on
// 27 December, and 28 December is a working day). Every rule lands inside its own year (observed
// dates move forward at most two days from 1 January or 26 December), so the status of a date
// depends only on the set of its own year.
namespace vantrelle {

// Years a holiday set can be computed for: the four-digit years of ISO dates.
inline constexpr int MIN_HOLIDAY_YEAR = 1;
inline constexpr int MAX_HOLIDAY_YEAR = 9999;

// Weekday numbers used by the holiday helpers: 0 = Monday … 6 = Sunday.
inline constexpr int MONDAY = 0;
inline constexpr int THURSDAY = 3;
inline constexpr int SATURDAY = 5;
inline constexpr int SUNDAY = 6;

// The holidays of one country in one year: ascending, without duplicates.
class HolidaySet {
public:
    HolidaySet() = default;
    explicit HolidaySet(std::vector<QDate> dates);  // sorts and removes duplicates

    bool contains(const QDate& date) const;
    const std::vector<QDate>& dates() const { return dates_; }
    std::size_t size() const { return dates_.size(); }
    bool operator==(const HolidaySet&) const = default;

private:
    std::vector<QDate> dates_;
};

// Easter Sunday (Western, Gregorian) by the anonymous Gregorian algorithm. Years 1 … 9999.
QDate get_easter_date(int year);
// The fixed date, or the following Monday when it falls on a Saturday or Sunday.
QDate observed_fixed_holiday(int year, int month, int day);
// The n-th given weekday (0 = Monday) of the month; n counts from 1.
QDate nth_weekday_of_month(int year, int month, int weekday, int n);
// The last given weekday (0 = Monday) of the month.
QDate last_weekday_of_month(int year, int month, int weekday);

// Maps the spellings older files and other tools use ("USA", "UK", mis-decoded "Français" …) to
// the interface language whose table applies; any other text is returned unchanged.
std::string normalize_holiday_language(std::string_view language);

// True when the language, after normalisation, has a country table of its own (one of the 21
// interface languages). Other languages fall back to the "English" table.
bool has_holiday_table(std::string_view language);

// Evaluates the country table of the language for the year, uncached. A year outside
// MIN_HOLIDAY_YEAR … MAX_HOLIDAY_YEAR gives an empty set.
HolidaySet compute_public_holidays(std::string_view language, int year);

// Holiday sets per (normalised language, year), computed on first use and kept for the life of the
// owner; a language change simply asks for other keys. Not thread-safe (the program asks from the
// GUI thread only). References returned stay valid as long as the cache lives.
class PublicHolidayCache {
public:
    const HolidaySet& get_public_holidays_for_language(std::string_view language, int year);
    bool is_public_holiday(std::string_view language, const QDate& date);
    std::size_t cached_set_count() const;

private:
    // Keyed by the normalised language.
    std::map<std::string, std::map<int, HolidaySet>, std::less<>> sets_;
    // The last question as asked: day columns ask for one language and year in long runs.
    std::string last_language_;
    int last_year_ = 0;
    const HolidaySet* last_set_ = nullptr;
};

}  // namespace vantrelle
