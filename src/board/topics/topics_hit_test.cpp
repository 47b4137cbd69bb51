#include "board/topics/topics_hit_test.h"

#include <algorithm>
#include <cmath>

namespace vantrelle {

namespace {

// The drawn "x" and "+" are about a glyph wide; the box around them is forgiving.
constexpr double CONTROL_HALF_SIZE = 7;

bool in_band(const RenderedBlock& record, QPointF point) {
    return point.y() >= record.y_start && point.y() <= record.y_end;
}

}  // namespace

std::optional<BlockHit> hit_test_block(const TopicsLayout& layout, QPointF point) {
    const auto& records = layout.rendered_blocks;
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (it->warning_icon_bbox && it->warning_icon_bbox->contains(point)) {
            return BlockHit{it->block_index, BlockPart::WarningIcon};
        }
        if (it->link_icon_bbox && it->link_icon_bbox->contains(point)) {
            return BlockHit{it->block_index, BlockPart::LinkIcon};
        }
    }
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (!in_band(*it, point)) {
            continue;
        }
        if (std::abs(point.x() - it->x_start) <= BLOCK_EDGE_ZONE) {
            return BlockHit{it->block_index, BlockPart::LeftEdge};
        }
        if (std::abs(point.x() - it->x_end) <= BLOCK_EDGE_ZONE) {
            return BlockHit{it->block_index, BlockPart::RightEdge};
        }
    }
    if (const auto index = find_block_at(layout, point)) {
        return BlockHit{*index, BlockPart::Body};
    }
    return std::nullopt;
}

std::optional<int> find_block_at(const TopicsLayout& layout, QPointF point) {
    const auto& records = layout.rendered_blocks;
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (in_band(*it, point) && point.x() >= it->x_start && point.x() <= it->x_end) {
            return it->block_index;
        }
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

QRectF folder_icon_rect(const TopicLine& line, int line_height) {
    const double top = line.y1 + std::max(2, (line_height - FOLDER_ICON_HEIGHT) / 2);
    const double right = ACTION_COLUMN_WIDTH - 4;
    return {right - FOLDER_ICON_WIDTH, top, FOLDER_ICON_WIDTH, FOLDER_ICON_HEIGHT};
}

QPointF row_control_center(const TopicLine& line, double fraction) {
    return {ACTION_COLUMN_WIDTH * fraction, (line.y1 + line.y2) / 2.0};
}

std::optional<std::string> hit_test_fixed_column(const TopicsLayout& layout, FixedColumn column,
                                                 QPointF point) {
    if (column != FixedColumn::Action) {
        return std::nullopt;
    }
    const auto near = [&](QPointF centre) {
        return std::abs(point.x() - centre.x()) <= CONTROL_HALF_SIZE &&
               std::abs(point.y() - centre.y()) <= CONTROL_HALF_SIZE;
    };
    if (layout.add_first_row_control) {
        const QRectF slot(0, layout.header_height, ACTION_COLUMN_WIDTH, layout.line_height);
        return slot.contains(point) ? std::optional<std::string>("add_first_empty_row")
                                    : std::nullopt;
    }
    const auto line_index = layout.line_at_y(point.y());
    if (!line_index) {
        return std::nullopt;
    }
    const TopicLine& line = layout.lines[static_cast<std::size_t>(*line_index)];
    const std::string row = std::to_string(line.row);
    if (line.is_group) {
        if (folder_icon_rect(line, layout.line_height).adjusted(-2, -2, 2, 2).contains(point)) {
            return "toggle_group_" + row;
        }
        return std::nullopt;
    }
    if (!line.row_controls) {
        return std::nullopt;
    }
    if (near(row_control_center(line, DELETE_CONTROL_X))) {
        return "delete_row_" + row;
    }
    if (near(row_control_center(line, INSERT_CONTROL_X))) {
        return "insert_row_after_" + row;
    }
    return std::nullopt;
}

}  // namespace vantrelle
