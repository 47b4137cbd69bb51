#pragma once

#include <QPoint>

#include <optional>

namespace vantrelle {

class BoardGrid;

// Where the mouse pointer is on the board canvas (what a paste at the pointer aims at); none
// without a grid, while the canvas is hidden, or with the pointer off it.
std::optional<QPoint> get_board_pointer_position(const BoardGrid* grid);

}  // namespace vantrelle
