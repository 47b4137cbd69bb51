#include "board/topics/block_gesture.h"

#include <algorithm>

namespace vantrelle {

namespace {

GestureKind kind_of_block_press(BlockPart part, bool editor_enabled) {
    switch (part) {
        case BlockPart::LinkIcon:
            return GestureKind::OpenLink;
        case BlockPart::WarningIcon:
            return GestureKind::ShowWarning;
        case BlockPart::LeftEdge:
            return editor_enabled ? GestureKind::ResizeLeft : GestureKind::Select;
        case BlockPart::RightEdge:
            return editor_enabled ? GestureKind::ResizeRight : GestureKind::Select;
        case BlockPart::Body:
            break;
    }
    return editor_enabled ? GestureKind::Move : GestureKind::Select;
}

}  // namespace

GestureKind TopicsBlockGesture::press(const BoardHit& hit, Qt::MouseButton button) {
    cancel();
    if (button == Qt::RightButton) {
        return hit.kind == BoardHitKind::Header ? GestureKind::HeaderMenu : GestureKind::None;
    }
    if (button != Qt::LeftButton) {
        return GestureKind::None;
    }
    switch (hit.kind) {
        case BoardHitKind::RowControl:
            return hit.action ? GestureKind::RowControl : GestureKind::None;
        case BoardHitKind::Block:
            if (!hit.block) {
                return GestureKind::None;
            }
            kind_ = kind_of_block_press(hit.block->part, editor_enabled_);
            block_id_ = hit.block->block_id;
            break;
        case BoardHitKind::Cell:
            if (!editor_enabled_) {
                return GestureKind::None;
            }
            kind_ = GestureKind::CreatePending;
            break;
        case BoardHitKind::Header:
        case BoardHitKind::Nothing:
            return GestureKind::None;
    }
    press_unit_ = unit_ = hit.unit;
    press_row_ = row_ = hit.row;
    placement_ = placement_for(unit_, row_);
    return kind_;
}

GesturePlacement TopicsBlockGesture::placement_for(int unit, int row) const {
    GesturePlacement placement;
    placement.block_id = block_id_;
    placement.row = press_row_;
    switch (kind_) {
        case GestureKind::Move:
            placement.unit_delta = unit - press_unit_;
            placement.row = row;
            break;
        case GestureKind::ResizeLeft:
        case GestureKind::ResizeRight:
            placement.unit_delta = unit - press_unit_;
            break;
        case GestureKind::CreatePending:
            placement.block_id = 0;
            placement.first_unit = std::min(press_unit_, unit);
            placement.last_unit = std::max(press_unit_, unit);
            break;
        default:
            break;
    }
    return placement;
}

std::optional<GesturePlacement> TopicsBlockGesture::motion(const BoardHit& hit) {
    switch (kind_) {
        case GestureKind::Move:
        case GestureKind::ResizeLeft:
        case GestureKind::ResizeRight:
        case GestureKind::CreatePending:
            break;
        default:
            return std::nullopt;  // icons and selection follow no motion
    }
    if (hit.unit >= 0) {
        unit_ = hit.unit;
    }
    if (hit.row >= 0) {
        row_ = hit.row;
    }
    const GesturePlacement next = placement_for(unit_, row_);
    if (next == placement_) {
        return std::nullopt;
    }
    placement_ = next;
    return placement_;
}

std::optional<GestureCommit> TopicsBlockGesture::release() {
    const GestureKind kind = kind_;
    const GesturePlacement placement = placement_;
    const int press_row = press_row_;
    cancel();
    switch (kind) {
        case GestureKind::None:
        case GestureKind::RowControl:
        case GestureKind::HeaderMenu:
            return std::nullopt;
        case GestureKind::Move:
            if (placement.unit_delta == 0 && placement.row == press_row) {
                return GestureCommit{GestureKind::Select, placement};
            }
            break;
        case GestureKind::ResizeLeft:
        case GestureKind::ResizeRight:
            if (placement.unit_delta == 0) {
                return GestureCommit{GestureKind::Select, placement};
            }
            break;
        default:
            break;
    }
    return GestureCommit{kind, placement};
}

void TopicsBlockGesture::cancel() {
    kind_ = GestureKind::None;
    press_unit_ = unit_ = -1;
    press_row_ = row_ = -1;
    block_id_ = 0;
    placement_ = {};
}

}  // namespace vantrelle
