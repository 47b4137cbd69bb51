/*
 * Maps the global cursor position into the main board canvas and returns it only when there is a
 * grid, the canvas is visible and the cursor lies inside it.
 */
#include "ui/board/board_pointer.h"

#include <QCursor>

#include "ui/board/board_grid.h"

namespace vantrelle {

std::optional<QPoint> get_board_pointer_position(const BoardGrid* grid) {
    if (grid == nullptr) {
        return std::nullopt;
    }
    const QWidget* canvas = grid->canvas(BoardGrid::BOARD);
    const QPoint position = canvas->mapFromGlobal(QCursor::pos());
    if (!canvas->isVisible() || !canvas->rect().contains(position)) {
        return std::nullopt;
    }
    return position;
}

}  // namespace vantrelle
