/*
 * Scroll and anchor arithmetic for switching boards: positions become fractions and back, left
 * edges are clamped, Tab picks the next board, and a screen anchor gives a new left scroll.
 */
#include "core/app/board_switch.h"

#include <algorithm>
#include <cmath>

namespace vantrelle {

double scroll_fraction(int position, int region_extent) {
    if (region_extent <= 0) {
        return 0;
    }
    // For example, position 250 in an extent of 1000 gives 0.25, and scroll_position turns that
    // back into 250.
    return std::clamp(static_cast<double>(position) / region_extent, 0.0, 1.0);
}

int scroll_position(double fraction, int region_extent) {
    if (region_extent <= 0 || !std::isfinite(fraction)) {
        return 0;
    }
    return static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * region_extent));
}

int clamp_scroll_left(int left, int region_left, int region_right, int canvas_width) {
    const int rightmost = region_right - canvas_width;
    // A canvas wider than the region pins to region_left: region 0 to 800 with canvas 1000 gives
    // rightmost −200, so 0.
    if (rightmost < region_left) {
        return region_left;
    }
    return std::clamp(left, region_left, rightmost);
}

BoardMode board_after_tab(BoardMode mode) {
    return mode == BoardMode::People ? BoardMode::Topics : BoardMode::People;
}

bool board_switch_keeps_anchor(BoardMode leaving, BoardMode entering) {
    // The anchor is kept only between Topics and People.
    return leaving != BoardMode::TimeSummary && entering != BoardMode::TimeSummary;
}

int anchored_scroll_left(const TimelineScreenAnchor& anchor, int canvas_screen_left) {
    // Example: timeline_x 500, screen_x 300, canvas at 100 gives 500 − 200 = 300, which puts
    // timeline x 500 back under screen x 300.
    return anchor.timeline_x - (anchor.screen_x - canvas_screen_left);
}

}  // namespace vantrelle
