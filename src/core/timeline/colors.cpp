/*
 * Turns "#rrggbb" texts into channels and back, blends two colors at a ratio, and picks the fill
 * and grid-line color of a timeline unit. A blend first turns the ratio into whole
 * ten-thousandths, then interpolates each channel in integers with half-to-even rounding, so equal
 * inputs always give the same text. ColorBlender memoizes blends by that scaled ratio for the
 * today pulse. get_unit_fill and get_unit_grid_line_color both map the one classification from
 * get_unit_fill_kind to a color.
 */
#include "core/timeline/colors.h"

#include "core/text/hex.h"

#include <algorithm>
#include <cmath>

namespace vantrelle {

namespace {

constexpr int RATIO_SCALE = 10000;  // four decimals

// The ratio as a whole number of ten-thousandths, rounded half to even, within 0 … 10000.
int scaled_ratio(double ratio) {
    if (!(ratio > 0.0)) {  // also NaN
        return 0;
    }
    if (ratio >= 1.0) {
        return RATIO_SCALE;
    }
    return static_cast<int>(std::nearbyint(ratio * RATIO_SCALE));
}

int blend_channel(int start, int end, int scaled) {
    const long long numerator =
        static_cast<long long>(start) * RATIO_SCALE + static_cast<long long>(end - start) * scaled;
    // Channels and the ratio are within range, so the numerator is not negative.
    long long value = numerator / RATIO_SCALE;
    const long long remainder = numerator % RATIO_SCALE;
    // Example: start 0, end 255 and scaled 5000 give numerator 1275000, value 127 and remainder
    // 5000; the remainder is an exact half and 127 is odd, so the channel becomes 128.
    if (remainder * 2 > RATIO_SCALE || (remainder * 2 == RATIO_SCALE && value % 2 == 1)) {
        ++value;
    }
    return static_cast<int>(value);
}

std::string blend_scaled(std::string_view start, std::string_view end, int scaled) {
    const auto from = hex_to_rgb(start);
    const auto to = hex_to_rgb(end);
    if (!from || !to) {
        return std::string(start);
    }
    return rgb_to_hex({blend_channel(from->red, to->red, scaled),
                       blend_channel(from->green, to->green, scaled),
                       blend_channel(from->blue, to->blue, scaled)});
}

}  // namespace

std::optional<Rgb> hex_to_rgb(std::string_view text) {
    if (!text.empty() && text.front() == '#') {
        text.remove_prefix(1);
    }
    if (text.size() != 6) {
        return std::nullopt;
    }
    int channels[3] = {};
    for (int i = 0; i < 3; ++i) {
        // A negative digit value rejects the whole text; "#1a2b3c" gives 26, 43 and 60.
        const int high = hex_digit_value(text[static_cast<std::size_t>(2 * i)]);
        const int low = hex_digit_value(text[static_cast<std::size_t>(2 * i + 1)]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        channels[i] = high * 16 + low;
    }
    return Rgb{channels[0], channels[1], channels[2]};
}

std::string rgb_to_hex(const Rgb& color) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string text = "#";
    for (int channel : {color.red, color.green, color.blue}) {
        // Clamping keeps both DIGITS indices within 0 … 15.
        channel = std::clamp(channel, 0, 255);
        text += DIGITS[channel / 16];
        text += DIGITS[channel % 16];
    }
    return text;
}

std::string blend_colors(std::string_view start, std::string_view end, double ratio) {
    return blend_scaled(start, end, scaled_ratio(ratio));
}

const std::string& ColorBlender::blend_colors(std::string_view start, std::string_view end,
                                              double ratio) {
    const int scaled = scaled_ratio(ratio);
    // The key holds the scaled ratio rather than the double, so ratios that round to the same
    // ten-thousandth share one entry.
    auto key = std::make_tuple(std::string(start), std::string(end), scaled);
    if (const auto found = cache_.find(key); found != cache_.end()) {
        return found->second;
    }
    if (cache_.size() > 512) {
        cache_.clear();
    }
    // The returned reference points into cache_; std::map nodes do not move on insertion, so it
    // stays valid until a later call empties the cache.
    return cache_.emplace(std::move(key), blend_scaled(start, end, scaled)).first->second;
}

const std::string& ColorBlender::get_today_color(double phase) {
    // sin(phase) runs over −1 … 1, so the ratio runs over 0 … 1: phase 0 gives the halfway blend,
    // π/2 the high color and 3π/2 the low one.
    return blend_colors(TODAY_COLOR_LOW, TODAY_COLOR_HIGH, (std::sin(phase) + 1.0) / 2.0);
}

std::string initial_today_color() {
    // Uses the uncached free function; the result equals get_today_color(0).
    return vantrelle::blend_colors(TODAY_COLOR_LOW, TODAY_COLOR_HIGH, 0.5);
}

bool is_today_unit(const TimelineUnit& unit, const QDate& today) {
    return unit.first <= today && today <= unit.last;
}

UnitFillKind get_unit_fill_kind(const TimelineUnit& unit, const UnitColorRules& rules) {
    if (is_today_unit(unit, rules.today)) {
        return UnitFillKind::Today;
    }
    if (unit.last < rules.today) {
        return UnitFillKind::Past;
    }
    if (rules.mode == DisplayMode::Days) {
        // The holiday and weekend tests look only at the unit's first date; an empty predicate is
        // tested before it is called, and dayOfWeek 6 and 7 are Saturday and Sunday.
        if (rules.is_public_holiday && rules.is_public_holiday(unit.first)) {
            return UnitFillKind::Holiday;
        }
        if (unit.first.dayOfWeek() >= 6) {
            return UnitFillKind::Weekend;
        }
    }
    return UnitFillKind::Workday;
}

std::string_view get_workday_month_fill(const QDate& date) {
    return date.month() % 2 == 1 ? WORKDAY_MONTH_COLORS[0] : WORKDAY_MONTH_COLORS[1];
}

std::string_view get_unit_fill(const TimelineUnit& unit, const UnitColorRules& rules,
                               std::string_view today_color) {
    switch (get_unit_fill_kind(unit, rules)) {
        case UnitFillKind::Today:
            return today_color;
        case UnitFillKind::Past:
            return PAST_COLOR;
        case UnitFillKind::Holiday:
            return HOLIDAY_COLOR;
        case UnitFillKind::Weekend:
            return WEEKEND_FILL_COLOR;
        case UnitFillKind::Workday:
            break;
    }
    // Only a workday unit reaches this line.
    return get_workday_month_fill(unit.first);
}

std::string_view get_unit_grid_line_color(const TimelineUnit& unit, const UnitColorRules& rules) {
    switch (get_unit_fill_kind(unit, rules)) {
        case UnitFillKind::Today:
            return TODAY_GRID_LINE_COLOR;
        case UnitFillKind::Past:
            return PAST_GRID_LINE_COLOR;
        case UnitFillKind::Holiday:
            return HOLIDAY_GRID_LINE_COLOR;
        case UnitFillKind::Weekend:
            return WEEKEND_GRID_LINE_COLOR;
        case UnitFillKind::Workday:
            break;
    }
    return GRID_LINE_COLOR;
}

}  // namespace vantrelle
