#pragma once

#include <QPainter>
#include <QScrollBar>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

#include "board/fixed_columns.h"
#include "ui/board/board_pulse.h"

namespace vantrelle {

class BoardGrid;
class BoardView;

inline constexpr int ROW_TOPIC_COLUMN_START_WIDTH = 96;
inline constexpr int EXTERNAL_SEPARATOR_HEIGHT = 5;
// Each fixed-column canvas draws the corner text only when its centre is this close to it.
inline constexpr int CORNER_TEXT_REACH = 80;
inline constexpr int CORNER_TEXT_LINE_SPACING = 15;

// The top-left corner above the fixed columns: the last-modification label and time, over the
// height of the date header rows.
struct LastModificationCorner {
    QString label;
    QString time_text;
    int header_height = 0;
    int offset_y = 0;  // the sticky headers' vertical offset
    int corner_width = 0;

    bool operator==(const LastModificationCorner&) const = default;
};

// One drawing surface of the board grid. A canvas of the main pane hands its painting and its
// input to the grid's active board (BoardView); without one it shows the window background and,
// on the fixed columns, its part of the corner text.
class BoardCanvas : public QWidget {
public:
    explicit BoardCanvas(const QString& name, QWidget* parent = nullptr);
    // A canvas of the grid's main pane, column of grid.
    BoardCanvas(const QString& name, BoardGrid* grid, int column);

    // For the fixed columns: where this canvas starts inside the corner, and what the corner shows.
    void set_corner(int x_in_corner, const LastModificationCorner* corner);
    // Whether this canvas draws part of the corner text at all.
    bool draws_corner_text() const;

protected:
    // The active board paints each exposed rectangle, in widget coordinates, before the corner is
    // drawn over the header band.
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    BoardView* board() const;

    BoardGrid* grid_ = nullptr;  // main pane only
    int column_ = 0;
    int x_in_corner_ = 0;
    const LastModificationCorner* corner_ = nullptr;
};

// The board under the ribbon: four fixed columns, the board canvas and its vertical scroll bar;
// a separator and a second row of the same columns for a linked file (hidden until shown); the
// horizontal scroll bar under the board canvas serves both panes.
class BoardGrid : public QWidget {
public:
    enum Column { ACTION = 0, GROUP_MARKER = 1, ROW_NUMBER = 2, TOPIC = 3, BOARD = 4 };
    static constexpr int COLUMN_COUNT = 5;

    explicit BoardGrid(QWidget* parent = nullptr);
    ~BoardGrid() override;

    BoardCanvas* canvas(Column column) const { return main_[column]; }

    // The board the main pane's canvases show and hand their input to; none: they show the
    // background only. The grid does not own it.
    void set_active_board(BoardView* board);
    BoardView* active_board() const { return active_board_; }
    // While set, boards do not lay out on a change of the project: a board switch lays the new
    // board out once, in its deferred refresh, however many switches came first.
    void set_relayout_deferred(bool deferred) { relayout_deferred_ = deferred; }
    bool relayout_deferred() const { return relayout_deferred_; }
    BoardCanvas* external_canvas(Column column) const { return external_[column]; }
    QScrollBar* vertical_scroll_bar() const { return vertical_; }
    QScrollBar* external_vertical_scroll_bar() const { return external_vertical_; }
    QScrollBar* horizontal_scroll_bar() const { return horizontal_; }
    QWidget* external_separator() const { return separator_; }

    // Shows or hides the separator and the lower pane; shown, both panes share the height.
    void set_external_pane_visible(bool visible);
    bool is_external_pane_visible() const;
    // The Time Summary board has no action column.
    void set_action_column_visible(bool visible);
    bool is_action_column_visible() const;
    void set_topic_column_width(int width);
    int topic_column_width() const { return topic_width_; }

    // Width of the fixed columns: the action column (0 when hidden), marker, number and topic.
    int get_left_header_width() const;

    // The one pulse of every board shown on the grid.
    BoardPulse& pulse() const { return *pulse_; }

    void set_last_modification(const LastModificationCorner& corner);
    const LastModificationCorner& last_modification() const { return corner_; }

private:
    void update_corner();

    BoardView* active_board_ = nullptr;
    BoardPulse* pulse_ = nullptr;  // child of the grid
    bool relayout_deferred_ = false;
    std::array<BoardCanvas*, COLUMN_COUNT> main_{};
    std::array<BoardCanvas*, COLUMN_COUNT> external_{};
    QScrollBar* vertical_ = nullptr;
    QScrollBar* external_vertical_ = nullptr;
    QScrollBar* horizontal_ = nullptr;
    QWidget* separator_ = nullptr;
    int topic_width_ = ROW_TOPIC_COLUMN_START_WIDTH;
    bool action_visible_ = true;
    LastModificationCorner corner_;
};

}  // namespace vantrelle
