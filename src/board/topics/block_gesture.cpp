/*
 * Holds the decisions behind pointer gestures on the topics board: what a press does, when a drag
 * starts, which timeline unit an x falls in, and how block selections change under clicks and
 * marquees. Nothing here keeps state. The caller gathers a PressInput from its own hit test, acts
 * on the returned PressAction, and replaces its selection with the sets returned here.
 */
#include "board/topics/block_gesture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vantrelle {

bool is_marquee_mode(GestureMode mode) {
    return mode == GestureMode::MarqueePending || mode == GestureMode::Marquee;
}

// Either axis reaching the threshold is enough, and reaching it exactly counts.
bool past_drag_threshold(QPoint press, QPoint now) {
    return std::abs(now.x() - press.x()) >= BLOCK_CREATE_DRAG_THRESHOLD ||
           std::abs(now.y() - press.y()) >= BLOCK_CREATE_DRAG_THRESHOLD;
}

// Points left of the timeline clamp to unit 0 and points past the end to the last unit: at 20 px
// and 10 units, x = 45 gives 2, x = -5 gives 0 and x = 500 gives 9.
std::optional<int> unit_at_x(double x, int column_width, int unit_count) {
    if (unit_count <= 0 || column_width <= 0) {
        return std::nullopt;
    }
    const double unit = std::floor(x / column_width);
    if (unit <= 0) {
        return 0;
    }
    return unit >= unit_count ? unit_count - 1 : static_cast<int>(unit);
}

// Precedence: icons come first, and a Control press below the header starts a marquee. Outside the
// editor, presses only select. In the editor, edges resize and bodies move or toggle. Header or
// rowless presses clear the selection, and empty line cells offer block creation.
PressAction decide_press(const PressInput& input) {
    const BoardHit& hit = input.hit;
    const std::optional<BlockHit>& block =
        hit.kind == BoardHitKind::Block ? hit.block : std::optional<BlockHit>();
    const bool on_warning = block && block->part == BlockPart::WarningIcon;
    const bool on_link = block && block->part == BlockPart::LinkIcon;
    const bool modifier = input.control || input.shift;

    if (input.control) {
        if (on_warning) {
            return PressAction::OpenWarningPopup;
        }
        if (on_link) {
            return PressAction::OpenLink;
        }
        // Because this check comes before the block checks, a Control press on a block body below
        // the header starts a marquee; Shift toggles the block instead.
        if (input.below_header) {
            return PressAction::StartMarquee;
        }
        // A Control press in the header goes on like any other press.
    }
    if (on_warning) {
        return PressAction::OpenWarningPopup;
    }
    if (on_link) {
        return PressAction::OpenLink;
    }
    if (!input.editor) {
        if (input.block_under) {
            return modifier ? PressAction::ToggleBlock : PressAction::SelectBlock;
        }
        return modifier ? PressAction::Nothing : PressAction::ClearSelection;
    }
    if (block && (block->part == BlockPart::LeftEdge || block->part == BlockPart::RightEdge)) {
        return PressAction::StartResize;
    }
    if (block) {
        return modifier ? PressAction::ToggleBlock : PressAction::StartMove;
    }
    // A Shift or Control press here leaves the selection as it is instead of clearing it.
    if (hit.kind == BoardHitKind::Header || hit.row < 0) {
        return modifier ? PressAction::Nothing : PressAction::ClearSelection;
    }
    if (modifier || input.on_group_row) {
        return PressAction::Nothing;
    }
    return PressAction::CreateCandidate;
}

// Pressing an already selected block keeps the whole selection. Any other block replaces the
// selection with itself alone.
std::set<std::int64_t> select_block_unless_selected(const std::set<std::int64_t>& selection,
                                                    std::int64_t id) {
    if (selection.contains(id)) {
        return selection;
    }
    return {id};
}

std::set<std::int64_t> toggle_block_selection(std::set<std::int64_t> selection, std::int64_t id) {
    // erase returns 0 when the id was absent, so that case inserts it.
    if (!selection.erase(id)) {
        selection.insert(id);
    }
    return selection;
}

QRectF normalized_marquee(QPointF anchor, QPointF point) {
    return QRectF(QPointF(std::min(anchor.x(), point.x()), std::min(anchor.y(), point.y())),
                  QPointF(std::max(anchor.x(), point.x()), std::max(anchor.y(), point.y())));
}

std::set<std::int64_t> marquee_selection(const std::set<std::int64_t>& initial,
                                         const std::vector<RenderedBlock>& records,
                                         const QRectF& marquee) {
    // The marquee only adds to the selection present when it started; it never removes blocks.
    std::set<std::int64_t> selection = initial;
    // Closed intervals on both sides: QRectF::intersects would leave out a block whose edge the
    // marquee only touches.
    for (const RenderedBlock& record : records) {
        if (record.x_start <= marquee.right() && marquee.left() <= record.x_end &&
            record.y_start <= marquee.bottom() && marquee.top() <= record.y_end) {
            selection.insert(record.block_id);
        }
    }
    return selection;
}

std::set<std::int64_t> marquee_click_selection(const std::set<std::int64_t>& initial,
                                               std::optional<std::int64_t> clicked) {
    // A marquee released without a clicked block leaves the selection unchanged.
    if (!clicked) {
        return initial;
    }
    return toggle_block_selection(initial, *clicked);
}

}  // namespace vantrelle
