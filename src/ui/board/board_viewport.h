#pragma once

#include <QPointF>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <optional>

#include "board/common/board_frame.h"
#include "ui/board/board_grid.h"

class QObject;
class QWheelEvent;

// What every board does with the grid's shared canvases and scroll bars: the scroll region of
// its content, the wheel, going to the begin, today or the end, centring on a rectangle, the
// content coordinates of a canvas point and the repaint of every canvas. Each board view holds
// one; only the active board's acts on the canvases.
namespace vantrelle {

// Whether the vertical scroll bar is used only when the content is taller than the canvas by
// more than a pixel (the timeline boards: a board that fits stays at the top), or whenever it is
// taller at all (the Time Summary table).
enum class VerticalScroll { WhenNeeded, Always };

class BoardViewport {
public:
    BoardViewport(BoardGrid* grid, VerticalScroll vertical);

    BoardGrid* grid() const { return grid_; }
    // Content x and y at the board canvas's left and top edges.
    int scroll_x() const;
    int scroll_y() const;
    int board_width() const;
    int board_height() const;
    // The part of the board canvas's content now on screen.
    QRectF visible_area() const;
    // Content coordinates of a point of a canvas: the board scrolls both ways, the fixed columns
    // only vertically.
    QPointF content_point(BoardGrid::Column canvas, const QPoint& position) const;

    // Repaints the board canvas on a horizontal scroll and every canvas on a vertical one, while
    // active() answers true.
    void follow_scroll_bars(QObject* context, std::function<bool()> active);

    bool vertical_scroll_needed(int total_height) const;
    // Ranges and steps of the scroll bars for the content: a line per vertical step, a tenth of
    // the view per horizontal one.
    void resize_scroll_region(const BoardSizes& sizes);
    void set_topic_column_width(int width);
    // Control turns the wheel sideways; one step per notch, whichever way it was turned.
    void wheel(QWheelEvent& event, const BoardSizes& sizes);
    void scroll_vertically(int steps, int total_height);  // by lines
    void scroll_horizontally(int steps);                  // by tenths of the view
    void go_to_begin();
    void go_to_end();
    void center_on_today(const BoardFrame& frame);
    // Scrolls so the content rectangle's centre sits mid-view, as far as the board allows.
    void center_on(const QRectF& rect, const BoardSizes& sizes);

    // The board canvas and the four fixed columns.
    void update_all_canvases();

private:
    QPointer<BoardGrid> grid_;  // the window may take the grid apart first
    VerticalScroll vertical_;
};

}  // namespace vantrelle
