/*
 * Maps a board's content geometry onto the grid's shared scroll bars and canvases.
 * resize_scroll_region sets ranges and steps from BoardSizes, the wheel and navigation calls then
 * move the bar values within those ranges, and the scroll-bar signals wired by follow_scroll_bars
 * trigger the repaints. The scroll position is held only in the grid's scroll bars, so every
 * method reading scroll_x or scroll_y sees the same values. The VerticalScroll mode decides
 * whether content that is barely taller than the canvas still scrolls.
 */
#include "ui/board/board_viewport.h"

#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

#include "board/people/people_focus.h"

namespace vantrelle {

BoardViewport::BoardViewport(BoardGrid* grid, VerticalScroll vertical)
    : grid_(grid), vertical_(vertical) {}

int BoardViewport::scroll_x() const {
    return grid_->horizontal_scroll_bar()->value();
}

int BoardViewport::scroll_y() const {
    return grid_->vertical_scroll_bar()->value();
}

int BoardViewport::board_width() const {
    return grid_->canvas(BoardGrid::BOARD)->width();
}

int BoardViewport::board_height() const {
    return grid_->canvas(BoardGrid::BOARD)->height();
}

QRectF BoardViewport::visible_area() const {
    return QRectF(scroll_x(), scroll_y(), board_width(), board_height());
}

QPointF BoardViewport::content_point(BoardGrid::Column canvas, const QPoint& position) const {
    if (canvas == BoardGrid::BOARD) {
        return QPointF(position.x() + scroll_x(), position.y() + scroll_y());
    }
    return QPointF(position.x(), position.y() + scroll_y());
}

void BoardViewport::follow_scroll_bars(QObject* context, std::function<bool()> active) {
    // Each connection has context as its receiver, so it ends when context is destroyed. The
    // active() check keeps a board that is not shown from repainting canvases that another board
    // is drawing.
    QObject::connect(grid_->vertical_scroll_bar(), &QScrollBar::valueChanged, context,
                     [this, active] {
                         // The fixed columns follow the board; the header and masks stay pinned.
                         if (active()) {
                             update_all_canvases();
                         }
                     });
    QObject::connect(grid_->horizontal_scroll_bar(), &QScrollBar::valueChanged, context,
                     [this, active] {
                         if (active()) {
                             grid_->canvas(BoardGrid::BOARD)->update();
                         }
                     });
}

bool BoardViewport::vertical_scroll_needed(int total_height) const {
    const int height = board_height();
    if (vertical_ == VerticalScroll::Always) {
        return total_height > height;
    }
    // Example: with a canvas 400 high, content of 401 differs by 1 and does not scroll, while 402
    // does. A canvas of 0 or 1 pixel never scrolls in this mode.
    return height > 1 && total_height - height > 1;
}

void BoardViewport::resize_scroll_region(const BoardSizes& sizes) {
    const int width = board_width();
    const int height = board_height();
    QScrollBar* vertical = grid_->vertical_scroll_bar();
    QScrollBar* horizontal = grid_->horizontal_scroll_bar();
    // max(1, …) keeps every step positive when the line height or the canvas size is still zero.
    vertical->setSingleStep(std::max(1, sizes.line_height));
    vertical->setPageStep(std::max(1, height));
    if (vertical_ == VerticalScroll::Always) {
        // Clamped at zero because content shorter than the canvas would otherwise give a negative
        // maximum.
        vertical->setRange(0, std::max(0, sizes.total_height - height));
    } else {
        vertical->setRange(
            0, vertical_scroll_needed(sizes.total_height) ? sizes.total_height - height : 0);
    }
    horizontal->setSingleStep(std::max(1, width / 10));
    horizontal->setPageStep(std::max(1, width));
    horizontal->setRange(0, std::max(0, sizes.total_width - width));
    // When no vertical scroll is needed, the board is put back at the top.
    if (vertical_ == VerticalScroll::WhenNeeded && !vertical_scroll_needed(sizes.total_height)) {
        vertical->setValue(0);
    }
}

void BoardViewport::set_topic_column_width(int width) {
    if (grid_->topic_column_width() != width) {
        grid_->set_topic_column_width(width);
    }
}

void BoardViewport::wheel(QWheelEvent& event, const BoardSizes& sizes) {
    const QPoint angle = event.angleDelta();
    // Vertical wheel movement takes precedence, and a purely sideways tilt falls back to
    // angle.x().
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    if (delta == 0) {
        return;  // a touchpad's phase events carry no movement
    }
    // Only the sign matters, so a full notch and a small high-resolution delta both move exactly
    // one step. A positive delta (wheel turned away from the user) scrolls back.
    const int step = delta > 0 ? -1 : 1;
    if (event.modifiers() & Qt::ControlModifier) {
        scroll_horizontally(step);
    } else {
        scroll_vertically(step, sizes.total_height);
    }
}

void BoardViewport::scroll_vertically(int steps, int total_height) {
    QScrollBar* vertical = grid_->vertical_scroll_bar();
    // Same rule as resize_scroll_region: a board that fits stays at the top, whatever the wheel
    // does.
    if (vertical_ == VerticalScroll::WhenNeeded && !vertical_scroll_needed(total_height)) {
        vertical->setValue(0);
        return;
    }
    // QScrollBar::setValue clamps to the range set in resize_scroll_region, so an overshoot at
    // either end stops at the edge.
    vertical->setValue(vertical->value() + steps * vertical->singleStep());
}

void BoardViewport::scroll_horizontally(int steps) {
    QScrollBar* horizontal = grid_->horizontal_scroll_bar();
    horizontal->setValue(horizontal->value() + steps * horizontal->singleStep());
}

void BoardViewport::go_to_begin() {
    grid_->horizontal_scroll_bar()->setValue(0);
}

void BoardViewport::go_to_end() {
    grid_->horizontal_scroll_bar()->setValue(grid_->horizontal_scroll_bar()->maximum());
}

void BoardViewport::center_on_today(const BoardFrame& frame) {
    const auto target = get_center_on_today_x(frame.today_unit, frame.column_width,
                                              frame.total_width, board_width());
    // When there is no target, the horizontal scroll is left as it is.
    if (target) {
        grid_->horizontal_scroll_bar()->setValue(*target);
    }
}

void BoardViewport::center_on(const QRectF& rect, const BoardSizes& sizes) {
    if (const auto x =
            get_centered_scroll_value(rect.center().x(), board_width(), sizes.total_width)) {
        grid_->horizontal_scroll_bar()->setValue(*x);
    }
    // Horizontal centring is always attempted, but vertical centring only happens when the board
    // scrolls vertically. A board that fits therefore stays at the top.
    if (!vertical_scroll_needed(sizes.total_height)) {
        return;
    }
    if (const auto y =
            get_centered_scroll_value(rect.center().y(), board_height(), sizes.total_height)) {
        grid_->vertical_scroll_bar()->setValue(*y);
    }
}

void BoardViewport::update_all_canvases() {
    // grid_ is a QPointer, so after the grid is destroyed it reads null and the repaint is
    // skipped.
    if (grid_.isNull()) {
        return;
    }
    for (int column = 0; column < BoardGrid::COLUMN_COUNT; ++column) {
        grid_->canvas(static_cast<BoardGrid::Column>(column))->update();
    }
}

}  // namespace vantrelle
