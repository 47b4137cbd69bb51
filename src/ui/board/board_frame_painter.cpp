/*
 * Paints the parts that the boards share: the unit columns behind the rows, the pinned date header
 * with its key-date bar, and the fixed columns' background and header mask. Colors given as text
 * and fonts given as specs go through process-wide caches, so each distinct value is parsed or
 * built only once. Every draw call takes the exposed rectangle and skips or trims work outside it,
 * because pulses and scrolling repaint only small strips. render_scene places the four fixed
 * columns left to right in FIXED_COLUMNS order, then the board, and hands each callback a painter
 * translated to its own origin and clipped to its share of the exposed rectangle.
 */
#include "ui/board/board_frame_painter.h"

#include <QFontMetricsF>

#include <algorithm>
#include <map>
#include <unordered_map>

#include "core/timeline/colors.h"
#include "ui/board/qt_text_measurer.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

namespace {

// Edges count as overlap, so a span that ends exactly at exposed.left() still paints and 1 px
// lines on the border are not dropped.
bool x_overlaps(const QRectF& exposed, double x1, double x2) {
    return x2 >= exposed.left() && x1 <= exposed.right();
}

bool y_overlaps(const QRectF& exposed, double y1, double y2) {
    return y2 >= exposed.top() && y1 <= exposed.bottom();
}

// A text centred on a point, on one line.
void draw_centered_text(QPainter& painter, QPointF centre, const std::string& text,
                        const QFont& font, const QColor& pen) {
    painter.setFont(font);
    painter.setPen(pen);
    // The 4000 by 100 box around the centre, together with TextDontClip, keeps any label of
    // ordinary width centred on the point without wrapping or cutting it.
    const QRectF box(centre.x() - 2000, centre.y() - 50, 4000, 100);
    painter.drawText(box, Qt::AlignCenter | Qt::TextDontClip, to_qstring(text));
}

// This is the left-to-right order of the fixed columns; fixed_column_x and render_scene both walk
// it, so the positions they compute agree.
constexpr FixedColumn FIXED_COLUMNS[] = {FixedColumn::Action, FixedColumn::GroupMarker,
                                         FixedColumn::RowNumber, FixedColumn::Topic};

}  // namespace

const QColor& board_color(std::string_view text) {
    // Looked up by view: a hit builds no string.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const {
            return std::hash<std::string_view>{}(key);
        }
    };
    // The cache is static and never cleared, so the returned references stay valid for the life of
    // the program, since unordered_map keeps its elements in place when it inserts.
    static std::unordered_map<std::string, QColor, Hash, std::equal_to<>> cache;
    auto found = cache.find(text);
    if (found == cache.end()) {
        const QColor parsed = QColor::fromString(to_qstring(text));
        // A text that does not parse is cached as black, so a bad color is parsed once rather than
        // on every paint.
        found = cache.emplace(std::string(text), parsed.isValid() ? parsed : QColor(Qt::black))
                    .first;
    }
    return found->second;
}

const QFont& board_font(const FontSpec& spec) {
    // Works like board_color: each distinct spec builds its QFont once, and the map node keeps the
    // returned reference valid.
    static std::map<FontSpec, QFont> fonts;
    auto found = fonts.find(spec);
    if (found == fonts.end()) {
        found = fonts.emplace(spec, font_for(spec)).first;
    }
    return found->second;
}

void draw_board_cell(QPainter& painter, const QRectF& rect, const QColor& fill,
                     const QColor& outline) {
    painter.fillRect(rect, fill);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(Qt::NoBrush);
    // Shrinking the rectangle by one pixel on the right and bottom keeps the 1 px outline inside
    // rect instead of one pixel past those edges.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

void BoardFramePainter::draw_unit_columns(QPainter& painter, const QRectF& exposed,
                                          const BoardFrame& frame, int line_count,
                                          const std::function<LineTint(int line)>& tint_of,
                                          const QColor& grid_line, const QColor& today) {
    const double top = frame.rows_top();
    const int L = frame.line_height;
    const double bottom = top + static_cast<double>(L) * line_count;
    const int column_count = static_cast<int>(frame.columns.size());
    // There is nothing to paint without lines, columns or positive sizes. These checks also make
    // the divisions by W and L below safe, and they keep the clamp bounds column_count − 1 and
    // line_count − 1 at zero or above.
    if (line_count <= 0 || L <= 0 || column_count == 0 || frame.column_width <= 0 ||
        !y_overlaps(exposed, top, bottom)) {
        return;
    }
    // The columns and lines touching the exposed rectangle, one more either side.
    const int W = frame.column_width;
    // Column indices come from x divided by the column width. For example, exposed.left() 65 with
    // W 20 gives 65 / 20 − 1 = 2, and the clamp keeps the extra margin inside 0 to column_count −
    // 1.
    const int first_column =
        std::clamp(static_cast<int>(exposed.left()) / W - 1, 0, column_count - 1);
    const int last_column =
        std::clamp(static_cast<int>(exposed.right()) / W + 1, 0, column_count - 1);
    // Lines count from the top of the rows: with top 40, L 20 and exposed.top() 100, the first
    // line is (100 − 40) / 20 − 1 = 2.
    const int first_line =
        std::clamp(static_cast<int>((exposed.top() - top) / L) - 1, 0, line_count - 1);
    const int last_line =
        std::clamp(static_cast<int>((exposed.bottom() - top) / L) + 1, 0, line_count - 1);

    // Layers are painted back to front: column fills, line tints, unit lines, the closing line,
    // line boundaries, then key-date lines, so each later layer stays visible over the earlier
    // ones.
    for (int i = first_column; i <= last_column; ++i) {
        const UnitColumn& column = frame.columns[static_cast<std::size_t>(i)];
        painter.fillRect(QRectF(column.x1, top, column.x2 - column.x1, bottom - top),
                         column.today ? today : board_color(column.fill));
    }
    for (int d = first_line; d <= last_line; ++d) {
        // tint_of is called once per visible line; lines with no tint keep the plain column fills
        // painted above.
        const LineTint tint = tint_of(d);
        if (tint == LineTint::None) {
            continue;
        }
        const double y1 = top + static_cast<double>(d) * L;
        for (int i = first_column; i <= last_column; ++i) {
            const UnitColumn& column = frame.columns[static_cast<std::size_t>(i)];
            const QColor& fill = column.today                ? today
                                 : tint == LineTint::Group ? board_color(column.group_fill)
                                                           : board_color(column.selected_fill);
            painter.fillRect(QRectF(column.x1, y1, column.x2 - column.x1, L), fill);
        }
    }
    for (int i = first_column; i <= last_column; ++i) {
        const UnitColumn& column = frame.columns[static_cast<std::size_t>(i)];
        // Each unit line is 1 px wide at the column's left edge, drawn in that column's own grid
        // color.
        painter.fillRect(QRectF(column.x1, top, 1, bottom - top), board_color(column.grid_line));
    }
    // The closing line sits at total_width, right of the last unit, and is one pixel taller so
    // that it meets the bottom boundary.
    painter.fillRect(QRectF(frame.total_width, top, 1, bottom - top + 1), grid_line);
    // The loop runs to last_line + 1 so that the bottom edge of the last drawn line is included: n
    // lines have n + 1 boundaries.
    for (int d = first_line; d <= last_line + 1; ++d) {
        painter.fillRect(QRectF(0, top + d * L, frame.total_width, 1), grid_line);
    }
    // Key-date lines run through the rows; blocks cover them.
    if (frame.header.key_date_lines) {
        for (const KeyDateMark& mark : frame.header.key_dates) {
            // Each mark is tested over the span x − 1 to x + 1, and its line starts at x − 1.
            if (x_overlaps(exposed, mark.x - 1, mark.x + 1)) {
                painter.fillRect(QRectF(mark.x - 1, top, KEY_DATE_LINE_WIDTH, bottom - top),
                                 board_color(mark.color));
            }
        }
    }
}

void BoardFramePainter::draw_header(QPainter& painter, const QRectF& exposed,
                                    const BoardFrame& frame, const BoardPaintState& paint) {
    const DateHeaderLayout& header = frame.header;
    const double offset = paint.scroll_y;
    // Because the header is pinned at scroll_y, its band in content coordinates moves with
    // scrolling; the separator's width is included so that the separator is repainted too.
    if (!y_overlaps(exposed, offset, offset + frame.header_height + DATE_HEADER_SEPARATOR_WIDTH)) {
        return;
    }
    // When the pulse color is unset, the header falls back to initial_today_color().
    const QColor today =
        paint.today_color.isValid() ? paint.today_color : board_color(initial_today_color());
    for (std::size_t i = 0; i < header.cells.size(); ++i) {
        const HeaderCell& cell = header.cells[i];
        if (!x_overlaps(exposed, cell.x1, cell.x2)) {
            continue;
        }
        // Cell coordinates are relative to the header's top; adding offset places them in content
        // coordinates under the scroll position.
        const QRectF rect(QPointF(cell.x1, cell.y1 + offset), QPointF(cell.x2, cell.y2 + offset));
        draw_board_cell(painter, rect, cell.today_highlight ? today : board_color(cell.fill),
                        board_color(cell.outline));
        if (cell.label.empty()) {
            continue;
        }
        double centre = (cell.x1 + cell.x2) / 2.0;
        // A sticky label slides to stay inside visible_left to visible_right, using its
        // precomputed half width; place_sticky_label can also hide it entirely.
        if (cell.sticky_label) {
            const StickyPlacement placement =
                place_sticky_label(cell.x1, cell.x2, frame.header_label_half_widths[i],
                                   paint.visible_left, paint.visible_right);
            if (!placement.shown) {
                continue;
            }
            centre = placement.center;
        }
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        draw_centered_text(painter, QPointF(centre, rect.center().y()), cell.label,
                           board_font(FontSpec{cell.font.point_size, cell.font.bold}),
                           board_color(cell.label_color));
    }

    // The key-date bar, its texts and the header part of the key-date lines.
    const double bar_top = header.key_date_bar_y + offset;
    // The bar always spans the whole header width; only the mark lines and texts are culled
    // against exposed.
    const QRectF bar(QPointF(0, bar_top),
                     QPointF(header.total_width, bar_top + KEY_DATE_ROW_HEIGHT));
    draw_board_cell(painter, bar, board_color(KEY_DATE_BAR_FILL), board_color(KEY_DATE_BAR_OUTLINE));
    const QFont& key_font = board_font(FontSpec{8, true});
    painter.setFont(key_font);
    for (const KeyDateMark& mark : header.key_dates) {
        if (header.key_date_lines && x_overlaps(exposed, mark.x - 1, mark.x + 1)) {
            painter.fillRect(QRectF(mark.x - 1, bar_top, KEY_DATE_LINE_WIDTH, KEY_DATE_ROW_HEIGHT),
                             board_color(mark.color));
        }
        // Partial repaints (the pulse, scrolling) skip the texts they cannot touch; the margin
        // covers glyphs reaching a little left of their start.
        constexpr double GLYPH_MARGIN = 4;
        const double text_left = mark.x + KEY_DATE_TEXT_OFFSET;
        // Example: a text starting at 510 is skipped when exposed.right() is 505, since 506 > 505,
        // but is drawn when exposed.right() is 508.
        if (text_left - GLYPH_MARGIN > exposed.right()) {
            continue;
        }
        // The text width is measured only when the text starts left of the exposed area, so most
        // marks skip the font-metrics call.
        if (text_left < exposed.left() &&
            text_left + QFontMetricsF(key_font).horizontalAdvance(to_qstring(mark.text)) +
                    GLYPH_MARGIN <
                exposed.left()) {
            continue;
        }
        painter.setPen(board_color(mark.color));
        painter.drawText(QRectF(mark.x + KEY_DATE_TEXT_OFFSET, bar_top, 4000, KEY_DATE_ROW_HEIGHT),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                         to_qstring(mark.text));
    }

    // The separator under the header marks the pinned edge while scrolled.
    const double y = frame.header_height + offset;
    // While scrolled, the separator is DATE_HEADER_SEPARATOR_WIDTH thick in a dark color; at the
    // top it is a single 1 px grid line. In both cases it starts one pixel above header_height.
    if (offset > 0) {
        painter.fillRect(QRectF(0, y - 1, header.total_width, DATE_HEADER_SEPARATOR_WIDTH),
                         board_color(HEADER_SEPARATOR_SCROLLED_COLOR));
    } else {
        painter.fillRect(QRectF(0, y - 1, header.total_width, 1),
                         board_color(HEADER_GRID_LINE_COLOR));
    }
}

void BoardFramePainter::fill_fixed_column(QPainter& painter, const QRectF& exposed) {
    painter.fillRect(exposed, board_color(FIXED_COLUMN_BG));
}

void BoardFramePainter::mask_fixed_column_header(QPainter& painter, FixedColumn column,
                                                 const QRectF& exposed, const BoardSizes& sizes,
                                                 const BoardPaintState& paint) {
    // The mask covers the column's width and the header height at scroll_y, the same band that the
    // pinned header occupies.
    const QRectF mask(0, paint.scroll_y, fixed_column_width(column, sizes), sizes.header_height);
    if (mask.intersects(exposed)) {
        painter.fillRect(mask, board_color(FIXED_COLUMN_BG));
    }
}

int BoardFramePainter::fixed_column_width(FixedColumn column, const BoardSizes& sizes) {
    switch (column) {
        case FixedColumn::Action:
            return ACTION_COLUMN_WIDTH;
        case FixedColumn::GroupMarker:
            return GROUP_MARKER_COLUMN_WIDTH;
        case FixedColumn::RowNumber:
            return ROW_NUMBER_COLUMN_WIDTH;
        case FixedColumn::Topic:
            return sizes.topic_column_width;
    }
    // This line is reached only for a value outside the enum's four cases.
    return 0;
}

int BoardFramePainter::fixed_column_x(FixedColumn column, const BoardSizes& sizes) {
    // Sums the widths of the columns that come before column in FIXED_COLUMNS: RowNumber, for
    // example, starts at the Action width plus the GroupMarker width. A value not in the list gets
    // the sum of all four widths.
    int x = 0;
    for (const FixedColumn before : FIXED_COLUMNS) {
        if (before == column) {
            return x;
        }
        x += fixed_column_width(before, sizes);
    }
    return x;
}

int BoardFramePainter::fixed_columns_width(const BoardSizes& sizes) {
    // Topic is the last fixed column, so its x plus its width gives the total.
    return fixed_column_x(FixedColumn::Topic, sizes) + sizes.topic_column_width;
}

QSize BoardFramePainter::scene_size(const BoardSizes& sizes) {
    // The +1 leaves room for the closing line at total_width. The height is at least the header
    // plus one line, so a board with no rows still has a header and one line of space.
    return {fixed_columns_width(sizes) + sizes.total_width + 1,
            std::max(sizes.total_height + 1, sizes.header_height + sizes.line_height)};
}

void BoardFramePainter::render_scene(
    QPainter& painter, const QRectF& exposed, const BoardSizes& sizes,
    const std::function<void(FixedColumn, const QRectF&)>& fixed_column,
    const std::function<void(const QRectF&)>& board) {
    // draw_part clips the painter to the part's share of exposed, then shifts it so the callback
    // draws from its own x 0 and receives that share in local coordinates.
    const auto draw_part = [&](double x, double width, const auto& draw) {
        const QRectF part(x, exposed.top(), width, exposed.height());
        const QRectF visible = part.intersected(exposed);
        if (visible.isEmpty()) {
            return;
        }
        painter.save();
        painter.setClipRect(visible);
        painter.translate(x, 0);
        draw(visible.translated(-x, 0));
        painter.restore();
    };
    for (const FixedColumn column : FIXED_COLUMNS) {
        draw_part(fixed_column_x(column, sizes), fixed_column_width(column, sizes),
                  [&](const QRectF& local) { fixed_column(column, local); });
    }
    // The board's part is one pixel wider than total_width so that it includes the closing line.
    draw_part(fixed_columns_width(sizes), sizes.total_width + 1, board);
}

}  // namespace vantrelle
