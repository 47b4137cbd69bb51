#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where a pop-up opened from the ribbon goes: centred under its button, just below the bar, and
// moved back inside the work area so all of it can be seen.
namespace vantrelle {

// The top-left corner for a pop-up of the given size whose centre should be anchor_centre_x and
// whose top should be bar_bottom. When the pop-up is larger than the work area, its left and top
// edges stay visible.
QPoint place_popup_below_ribbon(int anchor_centre_x, int bar_bottom, const QSize& popup_size,
                                const QRect& work_area);

}  // namespace vantrelle
