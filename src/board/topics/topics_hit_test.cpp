/*
 * Answers what lies under a point of the Topics board from the records of the last layout. Block
 * tests walk rendered_blocks from the back, so the last drawn record wins. They run three passes:
 * icons, then edges, then cells. The content hit adds the line's row and the column's unit to the
 * block hit. The action-column test checks the add-first-row slot, then a group line's folder
 * icon, then a normal line's delete and insert controls.
 */
#include "board/topics/topics_hit_test.h"

#include <algorithm>
#include <cmath>

namespace vantrelle {

namespace {

// The drawn "x" and "+" are about a glyph wide; the box around them is forgiving.
constexpr double CONTROL_HALF_SIZE = 7;

bool in_band(const RenderedBlock& record, QPointF point) {
    // Only the vertical band, inclusive at both ends; the edge pass tests x separately.
    return point.y() >= record.y_start && point.y() <= record.y_end;
}

// The last drawn record whose cell holds the point, edges included.
const RenderedBlock* record_at(const TopicsLayout& layout, QPointF point) {
    const auto& records = layout.rendered_blocks;
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (in_band(*it, point) && point.x() >= it->x_start && point.x() <= it->x_end) {
            return &*it;
        }
    }
    return nullptr;
}

}  // namespace

std::optional<BlockHit> hit_test_block(const TopicsLayout& layout, QPointF point) {
    const auto& records = layout.rendered_blocks;
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        // Every record's icons are tried before any edge, so an icon of an earlier record beats
        // the edge of a later one.
        if (it->warning_icon_bbox && it->warning_icon_bbox->contains(point)) {
            return BlockHit{it->block_index, BlockPart::WarningIcon, it->block_id};
        }
        if (it->link_icon_bbox && it->link_icon_bbox->contains(point)) {
            return BlockHit{it->block_index, BlockPart::LinkIcon, it->block_id};
        }
    }
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (!in_band(*it, point)) {
            continue;
        }
        // The zone reaches BLOCK_EDGE_ZONE px to either side of a bound, outside the cell too.
        // Left is tested first: in a 10 px block a point 5 px from each end is a LeftEdge.
        if (std::abs(point.x() - it->x_start) <= BLOCK_EDGE_ZONE) {
            return BlockHit{it->block_index, BlockPart::LeftEdge, it->block_id};
        }
        if (std::abs(point.x() - it->x_end) <= BLOCK_EDGE_ZONE) {
            return BlockHit{it->block_index, BlockPart::RightEdge, it->block_id};
        }
    }
    if (const RenderedBlock* record = record_at(layout, point)) {
        return BlockHit{record->block_index, BlockPart::Body, record->block_id};
    }
    return std::nullopt;
}

std::optional<int> find_block_at(const TopicsLayout& layout, QPointF point) {
    if (const RenderedBlock* record = record_at(layout, point)) {
        return record->block_index;
    }
    return std::nullopt;
}

std::optional<std::int64_t> find_block_id_at(const TopicsLayout& layout, QPointF point) {
    if (const RenderedBlock* record = record_at(layout, point)) {
        return record->block_id;
    }
    return std::nullopt;
}

std::optional<int> find_link_icon_at(const TopicsLayout& layout, QPointF point) {
    const auto& records = layout.rendered_blocks;
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (it->link_icon_bbox && it->link_icon_bbox->contains(point)) {
            return it->block_index;
        }
    }
    return std::nullopt;
}

BoardHit hit_test_board_content(const TopicsLayout& layout, QPointF point) {
    BoardHit hit;
    // row is set only when a line lies at y; unit is set only within 0..total_width, with x
    // truncated. Example: column width 30 and x 95 give unit 3. A non-positive width leaves unit
    // unset and avoids dividing by zero.
    if (const auto line = layout.line_at_y(point.y())) {
        hit.row = layout.lines[static_cast<std::size_t>(*line)].row;
    }
    if (layout.column_width > 0 && point.x() >= 0 && point.x() < layout.total_width) {
        hit.unit = static_cast<int>(point.x()) / layout.column_width;
    }
    if (const auto block = hit_test_block(layout, point)) {
        hit.kind = BoardHitKind::Block;
        hit.block = block;
    } else if (hit.row >= 0 && hit.unit >= 0) {
        hit.kind = BoardHitKind::Cell;
    }
    return hit;
}

QRectF folder_icon_rect(const TopicLine& line, int line_height) {
    // Centred on the line, but at least 2 px below its top; the right edge lies 4 px inside the
    // action column.
    const double top = line.y1 + std::max(2, (line_height - FOLDER_ICON_HEIGHT) / 2);
    const double right = ACTION_COLUMN_WIDTH - 4;
    return {right - FOLDER_ICON_WIDTH, top, FOLDER_ICON_WIDTH, FOLDER_ICON_HEIGHT};
}

QPointF row_control_center(const TopicLine& line, double fraction) {
    // fraction is a share of the action column's width; y is the line's middle.
    return {ACTION_COLUMN_WIDTH * fraction, (line.y1 + line.y2) / 2.0};
}

std::optional<ActionHit> hit_test_fixed_column(const TopicsLayout& layout, FixedColumn column,
                                               QPointF point) {
    if (column != FixedColumn::Action) {
        return std::nullopt;
    }
    const auto near = [&](QPointF centre) {
        return std::abs(point.x() - centre.x()) <= CONTROL_HALF_SIZE &&
               std::abs(point.y() - centre.y()) <= CONTROL_HALF_SIZE;
    };
    // While this control shows, only the slot of the first line below the header answers, and
    // nothing else in the column can be hit.
    if (layout.add_first_row_control) {
        const QRectF slot(0, layout.header_height, ACTION_COLUMN_WIDTH, layout.line_height);
        return slot.contains(point) ? std::optional(ActionHit{RowAction::AddFirstRow, -1})
                                    : std::nullopt;
    }
    const auto line_index = layout.line_at_y(point.y());
    if (!line_index) {
        return std::nullopt;
    }
    const TopicLine& line = layout.lines[static_cast<std::size_t>(*line_index)];
    if (line.is_group) {
        // The folder's hit box is 2 px larger on every side than the icon.
        if (folder_icon_rect(line, layout.line_height).adjusted(-2, -2, 2, 2).contains(point)) {
            return ActionHit{RowAction::ToggleGroup, line.row};
        }
        return std::nullopt;
    }
    if (!line.row_controls) {
        return std::nullopt;
    }
    // Each control answers in a 14 × 14 box around its centre; delete is tested first, so it wins
    // where the boxes overlap.
    if (near(row_control_center(line, DELETE_CONTROL_X))) {
        return ActionHit{RowAction::DeleteRow, line.row};
    }
    if (near(row_control_center(line, INSERT_CONTROL_X))) {
        return ActionHit{RowAction::InsertRowAfter, line.row};
    }
    return std::nullopt;
}

}  // namespace vantrelle
