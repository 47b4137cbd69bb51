#pragma once

#include <QPointF>

#include <optional>
#include <string>

#include "board/topics/topics_layout.h"

// Hit tests on the records of the last layout, last drawn first, in content coordinates of the
// canvas asked about.
namespace vantrelle {

inline constexpr int BLOCK_EDGE_ZONE = 6;

enum class BlockPart { Body, LeftEdge, RightEdge, LinkIcon, WarningIcon };

struct BlockHit {
    int block_index = 0;
    BlockPart part = BlockPart::Body;
    bool operator==(const BlockHit&) const = default;
};

// Icons first (they lie above the body), then an edge within 6 px of the pointer, then the cell.
std::optional<BlockHit> hit_test_block(const TopicsLayout& layout, QPointF point);
// The rendered block whose cell holds the point, edges included.
std::optional<int> find_block_at(const TopicsLayout& layout, QPointF point);
std::optional<int> find_link_icon_at(const TopicsLayout& layout, QPointF point);

enum class FixedColumn { Action, GroupMarker, RowNumber, Topic };

// The click tag under a point of a fixed column: "delete_row_<row>", "insert_row_after_<row>",
// "toggle_group_<row>" or "add_first_empty_row"; none elsewhere.
std::optional<std::string> hit_test_fixed_column(const TopicsLayout& layout, FixedColumn column,
                                                 QPointF point);

// The folder icon of a group line, in action-column coordinates.
QRectF folder_icon_rect(const TopicLine& line, int line_height);
// Centre of the delete or insert control of a line, in action-column coordinates.
QPointF row_control_center(const TopicLine& line, double fraction);

}  // namespace vantrelle
