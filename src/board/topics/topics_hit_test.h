#pragma once

#include <QPointF>

#include <optional>
#include <string>

#include "board/board_hit.h"
#include "board/fixed_columns.h"
#include "board/topics/topics_layout.h"

// Hit tests on the records of the last layout, last drawn first, in content coordinates of the
// canvas asked about.
namespace vantrelle {

inline constexpr int BLOCK_EDGE_ZONE = 6;

// Icons first (they lie above the body), then an edge within 6 px of the pointer, then the cell.
std::optional<BlockHit> hit_test_block(const TopicsLayout& layout, QPointF point);
// The rendered block whose cell holds the point, edges included: its index in state.blocks.
std::optional<int> find_block_at(const TopicsLayout& layout, QPointF point);
// The same block, by id.
std::optional<std::int64_t> find_block_id_at(const TopicsLayout& layout, QPointF point);
std::optional<int> find_link_icon_at(const TopicsLayout& layout, QPointF point);

// A point of the board canvas below the header, in content coordinates: the block under it (Block),
// else the line's row and the unit (Cell), else Nothing. row and unit are filled in whenever the
// point lies on a line or a unit; the date is the caller's (it holds the timeline).
BoardHit hit_test_board_content(const TopicsLayout& layout, QPointF point);

// The control under a point of a fixed column; none elsewhere.
std::optional<ActionHit> hit_test_fixed_column(const TopicsLayout& layout, FixedColumn column,
                                               QPointF point);

// The folder icon of a group line, in action-column coordinates.
QRectF folder_icon_rect(const TopicLine& line, int line_height);
// Centre of the delete or insert control of a line, in action-column coordinates.
QPointF row_control_center(const TopicLine& line, double fraction);

}  // namespace vantrelle
