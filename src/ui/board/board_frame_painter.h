#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QSize>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "board/common/board_frame.h"
#include "board/fixed_columns.h"
#include "board/common/text_measurer.h"

// Painting of what the boards share: the pinned date header of the timeline boards, the fixed
// columns' background and header mask, and the scene a whole-board picture is made of (the four
// fixed columns side by side from x 0, then the board).
namespace vantrelle {

inline constexpr std::string_view HEADER_SEPARATOR_SCROLLED_COLOR = "#050505";
inline constexpr int DATE_HEADER_SEPARATOR_WIDTH = 3;

// What changes without a new layout: scrolling and the pulse.
struct BoardPaintState {
    // Content y at the top of the view: the header and the fixed-column masks are pinned there.
    double scroll_y = 0;
    // The board's visible x range, for the labels that slide into view.
    double visible_left = 0;
    double visible_right = std::numeric_limits<double>::max();
    QColor today_color;      // invalid: the layout's phase-0 color
    QColor selection_color;  // likewise
};

// A "#rrggbb" text of the records as a color, parsed once per distinct text (black when it is
// not a color).
const QColor& board_color(std::string_view text);
// The interface font of a spec, made once.
const QFont& board_font(const FontSpec& spec);
// A rectangle with a 1 px outline on its edges.
void draw_board_cell(QPainter& painter, const QRectF& rect, const QColor& fill,
                     const QColor& outline);

// How a line tints the unit columns behind it.
enum class LineTint : std::uint8_t { None, Group, Selected };

class BoardFramePainter {
public:
    // The unit columns behind the line_count lines: their fills, the tints of the lines that
    // have one (today's column keeps the pulse color), the unit lines, the closing line right of
    // the last unit, the line boundaries in grid_line and the key-date lines through the rows.
    static void draw_unit_columns(QPainter& painter, const QRectF& exposed,
                                  const BoardFrame& frame, int line_count,
                                  const std::function<LineTint(int line)>& tint_of,
                                  const QColor& grid_line, const QColor& today);
    // The date header, its key-date bar and the separator under it, pinned at paint.scroll_y.
    static void draw_header(QPainter& painter, const QRectF& exposed, const BoardFrame& frame,
                            const BoardPaintState& paint);
    // The background of a fixed column's exposed part.
    static void fill_fixed_column(QPainter& painter, const QRectF& exposed);
    // The header band of a fixed column is masked: the corner panel sits there, pinned like the
    // header.
    static void mask_fixed_column_header(QPainter& painter, FixedColumn column,
                                         const QRectF& exposed, const BoardSizes& sizes,
                                         const BoardPaintState& paint);

    static int fixed_column_x(FixedColumn column, const BoardSizes& sizes);
    static int fixed_column_width(FixedColumn column, const BoardSizes& sizes);
    static int fixed_columns_width(const BoardSizes& sizes);
    static QSize scene_size(const BoardSizes& sizes);
    // The whole board as one scene: each fixed column and then the board drawn in its own
    // coordinates, clipped to its part of exposed.
    static void render_scene(QPainter& painter, const QRectF& exposed, const BoardSizes& sizes,
                             const std::function<void(FixedColumn, const QRectF&)>& fixed_column,
                             const std::function<void(const QRectF&)>& board);
};

}  // namespace vantrelle
