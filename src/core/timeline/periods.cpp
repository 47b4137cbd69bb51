/*
 * Computes sprint and milestone period numbers from PeriodSettings. clamp_period_settings repairs
 * stored values, the start-date helpers place each year's anchor, and get_configured_period_number
 * turns a date into a key and number by counting whole weeks from that anchor. With yearly restart
 * the anchor is in the date's own year or the year before; without it, the anchor is in the year
 * of range_begin. format_period_number only pads the result for display.
 */
#include "core/timeline/periods.h"

#include <algorithm>

namespace vantrelle {

PeriodSettings clamp_period_settings(PeriodSettings settings) {
    settings.weeks = std::max(1, settings.weeks);
    if (settings.start_mode != PERIOD_START_DATE) {
        settings.start_mode = std::string(PERIOD_START_FIRST_MONDAY);
    }
    settings.start_month = std::clamp(settings.start_month, 1, 12);
    settings.start_day = std::clamp(settings.start_day, 1, 31);
    settings.first_number = std::max(1, settings.first_number);
    return settings;
}

QDate get_first_monday_of_year(int year) {
    // For example, 1 January on a Wednesday has dayOfWeek 3, so (8 − 3) % 7 = 5 and the result is
    // Monday 6 January; on a Monday it is (8 − 1) % 7 = 0, so the date itself.
    const QDate first(year, 1, 1);
    // dayOfWeek: Monday 1 … Sunday 7.
    return first.addDays((8 - first.dayOfWeek()) % 7);
}

QDate get_period_start_date_for_year(int year, const PeriodSettings& settings) {
    if (settings.start_mode != PERIOD_START_DATE) {
        return get_first_monday_of_year(year);
    }
    // Clamped again so settings that skipped clamp_period_settings still give a month;
    // first_of_month is invalid only for a year QDate rejects, such as 0, and then no start is
    // returned.
    const int month = std::clamp(settings.start_month, 1, 12);
    const QDate first_of_month(year, month, 1);
    if (!first_of_month.isValid()) {
        return {};
    }
    // For example, start_day 31 with month 2 in 2023 becomes 28, since February has 28 days that
    // year.
    const int day = std::clamp(settings.start_day, 1, first_of_month.daysInMonth());
    return QDate(year, month, day);
}

std::optional<PeriodNumber> get_configured_period_number(const QDate& date, int weeks_per_period,
                                                         const PeriodSettings& settings,
                                                         const QDate& range_begin) {
    if (!date.isValid()) {
        return std::nullopt;
    }
    const qint64 weeks = std::max(1, weeks_per_period);
    const qint64 first = std::max(1, settings.first_number);
    if (settings.restart_each_year) {
        int period_year = date.year();
        QDate start = get_period_start_date_for_year(period_year, settings);
        // A date before this year's start belongs to the previous sequence. For example, 3 January
        // 2025 comes before that year's first Monday (6 January), so it counts from 1 January
        // 2024.
        if (date < start) {
            period_year -= 1;
            start = get_period_start_date_for_year(period_year, settings);
        }
        if (!start.isValid()) {
            return std::nullopt;
        }
        // Integer division drops the partial week. For example, start 1 January and date 20
        // January give 19 days, so week 2; with 2-week periods the index is 1 and the number is
        // first + 1.
        const qint64 week_index = std::max<qint64>(0, start.daysTo(date) / 7);
        const qint64 index = week_index / weeks;
        return PeriodNumber{{false, period_year, index}, first + index};
    }
    if (!range_begin.isValid()) {
        return std::nullopt;
    }
    // The anchor is the start in range_begin's year, which can fall before range_begin itself.
    const QDate start = get_period_start_date_for_year(range_begin.year(), settings);
    if (!start.isValid() || date < start) {
        return std::nullopt;
    }
    const qint64 index = start.daysTo(date) / 7 / weeks;
    return PeriodNumber{{true, 0, index}, first + index};
}

std::string format_period_number(qint64 number) {
    std::string text = std::to_string(number);
    if (text.size() < 2) {
        text.insert(0, 2 - text.size(), '0');
    }
    return text;
}

}  // namespace vantrelle
