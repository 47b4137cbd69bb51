#pragma once

#include <QDate>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "core/timeline/units.h"

// Colors of the timeline columns and the blending helper the today pulse uses. Colors are
// "#rrggbb" texts; the core does not link QtGui.
namespace vantrelle {

// Workday tint: odd months (January, March …) first, even months second.
inline constexpr std::array<std::string_view, 2> WORKDAY_MONTH_COLORS = {"#c9d4dc", "#d9dde2"};
inline constexpr std::string_view WEEKEND_FILL_COLOR = "#c0c3c6";
inline constexpr std::string_view HOLIDAY_COLOR = "#b06b6b";
inline constexpr std::string_view PAST_COLOR = "#4a4a4a";
inline constexpr std::string_view TODAY_COLOR_LOW = "#d98c42";
inline constexpr std::string_view TODAY_COLOR_HIGH = "#f0a85b";
inline constexpr std::string_view GRID_LINE_COLOR = "#b3b6b8";
inline constexpr std::string_view HEADER_GRID_LINE_COLOR = "#a7abb0";
inline constexpr std::string_view WEEKEND_GRID_LINE_COLOR = "#a3a7ab";
inline constexpr std::string_view HOLIDAY_GRID_LINE_COLOR = "#8f5454";
inline constexpr std::string_view TODAY_GRID_LINE_COLOR = "#b86d35";
inline constexpr std::string_view PAST_GRID_LINE_COLOR = "#676767";
// Week header cells, by ISO week number parity (even first).
inline constexpr std::array<std::string_view, 2> WEEK_COLORS = {"#8a7aa0", "#7b6b91"};

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Rgb&) const = default;
};

// Six hexadecimal digits after an optional "#"; anything else is not a color.
std::optional<Rgb> hex_to_rgb(std::string_view text);
// Lower-case "#rrggbb"; channels are clamped to 0 … 255.
std::string rgb_to_hex(const Rgb& color);

// start + (end − start)·ratio per channel. The ratio is clamped to 0 … 1 and rounded to 4
// decimals; each channel is then rounded to the nearest integer, an exact half to the even one.
// The channel arithmetic is done on integers in ten-thousandths, so halves are exact. When either
// color cannot be read, start is returned as given.
std::string blend_colors(std::string_view start, std::string_view end, double ratio);

// blend_colors with a cache keyed by (start, end, rounded ratio): the today pulse asks for a
// blend every 40 ms. The cache is emptied before a new entry once it holds more than 512.
class ColorBlender {
public:
    const std::string& blend_colors(std::string_view start, std::string_view end, double ratio);
    // The pulsing today fill for a pulse phase: ratio (sin(phase) + 1) / 2 between the low and
    // high today colors.
    const std::string& get_today_color(double phase);
    std::size_t cached_count() const { return cache_.size(); }

private:
    std::map<std::tuple<std::string, std::string, int>, std::string, std::less<>> cache_;
};

// The today color at pulse phase 0 (halfway between the low and high colors): what a layout
// records for today's cells; painting substitutes the current pulse color.
std::string initial_today_color();

// What decides the fill of a unit. The holiday predicate answers for the current interface
// language; an empty one marks no holidays.
struct UnitColorRules {
    QDate today;
    DisplayMode mode = DisplayMode::Days;
    std::function<bool(const QDate&)> is_public_holiday;
};

enum class UnitFillKind { Today, Past, Holiday, Weekend, Workday };

bool is_today_unit(const TimelineUnit& unit, const QDate& today);
// First rule that applies: today; past (last date before today); in days mode only, holiday,
// then Saturday or Sunday; otherwise workday. Weeks mode never shows holidays or weekends.
UnitFillKind get_unit_fill_kind(const TimelineUnit& unit, const UnitColorRules& rules);
std::string_view get_workday_month_fill(const QDate& date);
// The fill of a unit; today's unit takes today_color (the caller's current pulse color). A
// workday unit takes the month tint of its first date.
std::string_view get_unit_fill(const TimelineUnit& unit, const UnitColorRules& rules,
                               std::string_view today_color);
// Color of the vertical line at the unit's left edge, by the same precedence.
std::string_view get_unit_grid_line_color(const TimelineUnit& unit, const UnitColorRules& rules);

}  // namespace vantrelle
