#pragma once

// Widths of the fixed columns left of the timeline, shared by the board layouts and the grid.
namespace vantrelle {

inline constexpr int ACTION_COLUMN_WIDTH = 40;
inline constexpr int GROUP_MARKER_COLUMN_WIDTH = 6;
inline constexpr int ROW_NUMBER_COLUMN_WIDTH = 24;

// The four columns left of the board, left to right.
enum class FixedColumn { Action, GroupMarker, RowNumber, Topic };

}  // namespace vantrelle
