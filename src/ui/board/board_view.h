#pragma once

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <set>

#include "board/board_hit.h"
#include "ui/board/board_grid.h"

class QMouseEvent;
class QPainter;
class QWheelEvent;

namespace vantrelle {

// One board (Topics; People and Time Summary to come) on the board grid's canvases. The grid's
// canvases delegate painting and input to the one active board (BoardGrid::set_active_board), so
// boards never compete for a canvas and a new board plugs in by implementing this interface: the
// window maps each board mode to its view and the others stay untouched.
//
// Coordinates are the canvas widget's; each board adds its own scroll offsets.
class BoardView {
public:
    virtual ~BoardView() = default;

    // The board becomes the one the canvases show, or stops being it. Neither lays out: the
    // window redraws once after switching (relayout).
    virtual void activate() = 0;
    virtual void deactivate() = 0;
    // The state, the selection or the view changed: lay out again, fit the scroll region and
    // repaint.
    virtual void relayout() = 0;
    // The state was replaced (load, undo, new project): let go of what names things that are gone
    // (selected block ids, selected rows). The caller redraws.
    virtual void state_replaced() = 0;

    // Paints the exposed rectangle of one canvas (clipped to it by the caller).
    virtual void paint(BoardGrid::Column canvas, QPainter& painter, const QRect& exposed) = 0;
    // What lies under a point of a canvas.
    virtual BoardHit hit_test(BoardGrid::Column canvas, const QPoint& position) = 0;

    // Input on the canvases.
    virtual void mouse_press(BoardGrid::Column canvas, QMouseEvent& event) = 0;
    virtual void mouse_move(BoardGrid::Column canvas, QMouseEvent& event) = 0;
    virtual void mouse_release(BoardGrid::Column canvas, QMouseEvent& event) = 0;
    virtual void wheel(QWheelEvent& event) = 0;
    virtual void canvas_resized(BoardGrid::Column canvas) = 0;

    // Navigation along the timeline and the scroll position (content x and y at the view's left
    // and top edges).
    virtual void go_to_begin() = 0;
    virtual void center_on_today() = 0;
    virtual void go_to_end() = 0;
    virtual int scroll_x() const = 0;
    virtual int scroll_y() const = 0;

    // A press-drag-release is under way on the board: the window's key commands wait for its end
    // rather than change the blocks it is moving.
    virtual bool gesture_in_progress() const { return false; }
    // The ids of the blocks selected on the board (find-block acts on exactly one).
    virtual std::set<std::int64_t> selected_block_ids() const { return {}; }
};

}  // namespace vantrelle
