// Timeline model costs: building the units and every header cell of a three-year range (what a
// range or mode change costs before painting), and holiday lookups as the day columns and the
// Time Summary ask for them.
#include <benchmark/benchmark.h>

#include "board/date_header_layout.h"
#include "core/model/constants.h"
#include "core/timeline/holidays.h"
#include "core/timeline/units.h"

namespace {

using namespace vantrelle;

// Both header benchmarks use this three-year range. It feeds the visible dates and `range_begin`,
// so the header starts at the first unit built.
const QDate RANGE_BEGIN(2026, 1, 1);
const QDate RANGE_END(2028, 12, 31);

// Everything except the timeline is set once, before the timed loop. Each iteration therefore
// times listing the dates, building the units, wrapping them in a Timeline and laying out the
// header.
void build_units_and_header(benchmark::State& state, DisplayMode mode) {
    // Made before the loop, so only the first iteration computes holidays; later header builds hit
    // the cache.
    PublicHolidayCache holidays;
    DateHeaderInput input;
    // Six flags, all true, so every header row is built and counted in `cells`.
    input.rows = {true, true, true, true, true, true};
    input.today = QDate(2027, 6, 15);
    input.range_begin = RANGE_BEGIN;
    // Captures the local cache by reference, so the lambda must not outlive this function.
    input.is_public_holiday = [&](const QDate& date) {
        return holidays.is_public_holiday("German", date);
    };
    // Returns each key unchanged, so no catalog is needed.
    input.translate = [](std::string_view key) { return std::string(key); };
    input.key_dates = {{"Alpha", QDate(2026, 9, 1), "#d8bf5a"}, {"Beta", QDate(2027, 3, 1), ""}};
    input.content_bottom = 2000;
    std::size_t cells = 0;
    for (auto _ : state) {
        // Done inside the loop because listing dates and building units are part of what a range
        // or mode change costs.
        const auto dates = get_visible_dates(RANGE_BEGIN, RANGE_END);
        // Assigning a new Timeline each iteration drops `input`'s reference to the previous unit
        // vector.
        input.timeline = Timeline(
            std::make_shared<const std::vector<TimelineUnit>>(get_visible_units(dates, mode)),
            mode);
        const DateHeaderLayout layout = build_date_header_layout(input);
        // Only the last iteration's count reaches the counter; every iteration builds from the
        // same input.
        cells = layout.cells.size();
        benchmark::DoNotOptimize(layout.cells.data());
    }
    // Read after the loop, from the last timeline built.
    state.counters["units"] = input.timeline.unit_count();
    state.counters["cells"] = static_cast<double>(cells);
}

void BM_UnitsAndHeaderCells_Days(benchmark::State& state) {
    build_units_and_header(state, DisplayMode::Days);
}
BENCHMARK(BM_UnitsAndHeaderCells_Days)->Unit(benchmark::kMicrosecond);

void BM_UnitsAndHeaderCells_Weeks(benchmark::State& state) {
    build_units_and_header(state, DisplayMode::Weeks);
}
BENCHMARK(BM_UnitsAndHeaderCells_Weeks)->Unit(benchmark::kMicrosecond);

// Every day of 2026 … 2035 in each of the 21 languages, through a warm cache.
void BM_IsPublicHoliday_TenYearsAllLanguages(benchmark::State& state) {
    // Listed once, outside the timed loop, so only the lookups are measured.
    const auto dates = get_visible_dates(QDate(2026, 1, 1), QDate(2035, 12, 31));
    // Filled during the first iteration; over many iterations that cost averages out.
    PublicHolidayCache holidays;
    for (auto _ : state) {
        int count = 0;
        for (const auto language : PROJECT_LANGUAGES) {
            for (const QDate& date : dates) {
                // Counting the true answers and passing the sum to DoNotOptimize keeps the lookups
                // from being removed.
                count += holidays.is_public_holiday(language, date) ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(count);
    }
    // One item per lookup, so the rate is lookups per second; the product is taken in size_t
    // before the cast.
    state.SetItemsProcessed(state.iterations() *
                            static_cast<std::int64_t>(dates.size() * PROJECT_LANGUAGES.size()));
}
BENCHMARK(BM_IsPublicHoliday_TenYearsAllLanguages)->Unit(benchmark::kMicrosecond);

// The same questions with a new cache each time: 210 holiday sets computed.
void BM_IsPublicHoliday_TenYearsAllLanguages_Cold(benchmark::State& state) {
    const auto dates = get_visible_dates(QDate(2026, 1, 1), QDate(2035, 12, 31));
    for (auto _ : state) {
        // Inside the loop, so each iteration starts empty and its construction and destruction are
        // timed too.
        PublicHolidayCache holidays;
        int count = 0;
        for (const auto language : PROJECT_LANGUAGES) {
            for (const QDate& date : dates) {
                count += holidays.is_public_holiday(language, date) ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() *
                            static_cast<std::int64_t>(dates.size() * PROJECT_LANGUAGES.size()));
}
BENCHMARK(BM_IsPublicHoliday_TenYearsAllLanguages_Cold)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
