#include "core/app/popup_placement.h"

#include <algorithm>

namespace vantrelle {

QPoint place_popup_below_ribbon(int anchor_centre_x, int bar_bottom, const QSize& popup_size,
                                const QRect& work_area) {
    int x = anchor_centre_x - popup_size.width() / 2;
    int y = bar_bottom;
    // Right and bottom first, then left and top, so the latter win when both cannot hold.
    x = std::min(x, work_area.x() + work_area.width() - popup_size.width());
    y = std::min(y, work_area.y() + work_area.height() - popup_size.height());
    x = std::max(x, work_area.x());
    y = std::max(y, work_area.y());
    return {x, y};
}

}  // namespace vantrelle
