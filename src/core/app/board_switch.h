#pragma once

#include <cstdint>
#include <optional>

#include "core/model/project_state.h"

// The arithmetic of switching boards, kept apart from the widgets: where each board was left,
// which board Tab goes to, and how the timeline is held still while the fixed columns change
// width. The window applies it to the board grid's scroll bars.
namespace vantrelle {

// Where a board was left: the fractions of its scroll region scrolled away horizontally and
// vertically. Fractions rather than pixels, so that the place survives a change of the line
// height or of the window size while the board was not shown.
struct BoardScrollView {
    double x = 0;
    double y = 0;

    bool operator==(const BoardScrollView&) const = default;
};

// The fraction of a region of the given extent that lies before position; 0 for an empty region.
double scroll_fraction(int position, int region_extent);
// The position that leaves fraction of the region before it (rounded to the nearest pixel).
int scroll_position(double fraction, int region_extent);

// A left edge for the view kept inside the scroll region: between the region's left end and its
// right end less the canvas width. When the region is narrower than the canvas there is no such
// range; the view then rests at the region's left end rather than at a bound taken the wrong way
// round.
int clamp_scroll_left(int left, int region_left, int region_right, int canvas_width);

// Tab: Topics goes to People, People to Topics, Time Summary to People.
BoardMode board_after_tab(BoardMode mode);

// The timeline under a point of the screen, held across a switch. Boards that do not show the
// dated timeline (Time Summary) are never anchored.
struct TimelineScreenAnchor {
    int screen_x = 0;    // the middle of the main window, in screen pixels
    int timeline_x = 0;  // the board's content x under it
};
bool board_switch_keeps_anchor(BoardMode leaving, BoardMode entering);
// The left edge that puts the anchor's timeline x back under its screen x, for a board canvas
// whose left edge is now at canvas_screen_left (before clamping).
int anchored_scroll_left(const TimelineScreenAnchor& anchor, int canvas_screen_left);

// Several quick switches each schedule the redraw of their board; only the newest may act, so
// a burst of switches costs one redraw, of the board the user ended on.
class BoardSwitchToken {
public:
    // A new switch (or anything else that makes the pending redraw stale).
    std::uint64_t raise() { return ++current_; }
    bool is_newest(std::uint64_t token) const { return token == current_; }
    std::uint64_t current() const { return current_; }

private:
    std::uint64_t current_ = 0;
};

}  // namespace vantrelle
