/*
 * Paints a laid-out Topics board: on the board canvas the unit columns, summary and ordinary
 * blocks, group separators, dependency lines and the date header, and beside it the fixed columns.
 * render joins both through render_scene, each part getting the exposed rectangle in its own
 * coordinates, and the drawing loops skip records outside that rectangle. pulse_rects lists the
 * canvas areas one pulse tick repaints, so a tick redraws only those. draw_block_shape is where a
 * block's body, outline, texts, team circle and link icon are drawn.
 */
#include "ui/boards/topics/topics_painter.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <map>
#include <unordered_map>

#include "core/timeline/colors.h"
#include "ui/board/dependency_line_painter.h"
#include "ui/board/qt_text_measurer.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

namespace {

const QColor& color(std::string_view text) {
    return board_color(text);
}

const QFont& cached_font(int point_size, bool bold, bool italic = false) {
    return board_font(FontSpec{point_size, bold, italic});
}

// A text centred on a point, on one line.
void draw_centered_text(QPainter& painter, QPointF centre, const std::string& text,
                        const QFont& font, const QColor& pen) {
    painter.setFont(font);
    painter.setPen(pen);
    // A 4000 × 100 box centred on the point, with AlignCenter and TextDontClip, centres one line
    // of text on it whatever its length; text wider than the box still shows.
    const QRectF box(centre.x() - 2000, centre.y() - 50, 4000, 100);
    painter.drawText(box, Qt::AlignCenter | Qt::TextDontClip, to_qstring(text));
}

void draw_cell(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& outline) {
    draw_board_cell(painter, rect, fill, outline);
}

bool y_overlaps(const QRectF& exposed, double y1, double y2) {
    return y2 >= exposed.top() && y1 <= exposed.bottom();
}

// Returns the lines that may touch the band, with one extra line on each side for truncation and
// partly shown lines. With a header of 40, lines of 20 and a band from 100 to 200: (60 / 20) − 1 =
// 2 and (160 / 20) + 1 = 9, each clamped into the line indices. No lines or a zero height give {0,
// -1}, so the callers' loops run zero times.
std::pair<int, int> line_range(const TopicsLayout& layout, double top, double bottom) {
    const int count = static_cast<int>(layout.lines.size());
    if (count == 0 || layout.line_height <= 0) {
        return {0, -1};
    }
    const int first = std::clamp(
        static_cast<int>((top - layout.header_height) / layout.line_height) - 1, 0, count - 1);
    const int last = std::clamp(
        static_cast<int>((bottom - layout.header_height) / layout.line_height) + 1, 0, count - 1);
    return {first, last};
}

// A paint state without a valid today colour falls back to the initial today colour.
QColor today_of(const TopicsPaintState& paint) {
    return paint.today_color.isValid() ? paint.today_color : color(initial_today_color());
}

void draw_link_icon(QPainter& painter, const QRectF& icon, const QColor& pen_color) {
    // Two linked rings: the drawn form of the link icon.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(pen_color, 2));
    painter.setBrush(Qt::NoBrush);
    // Rings 9 and 12 px wide, the second starting 6 px in, overlap from 6 to 9 px, the span the
    // short centre line crosses; antialiasing is switched off again afterwards, not restored.
    const double left = icon.left();
    painter.drawEllipse(QRectF(left, icon.top(), 9, icon.height()));
    painter.drawEllipse(QRectF(left + 6, icon.top(), 12, icon.height()));
    painter.drawLine(QPointF(left + 6, icon.center().y()), QPointF(left + 9, icon.center().y()));
    painter.setRenderHint(QPainter::Antialiasing, false);
}

}  // namespace

void TopicsPainter::draw_block_shape(QPainter& painter, const BlockShape& shape,
                                     const QColor& outline_override) {
    // Layers go body fill, hatch lines, outline, topic text, team circle and marker, display text,
    // link icon; each later layer covers the earlier ones.
    painter.fillRect(shape.body, color(shape.fill));
    if (shape.hatched && !shape.hatch.empty()) {
        painter.setPen(QPen(color(shape.hatch_color), 1));
        for (const QLineF& line : shape.hatch) {
            painter.drawLine(line);
        }
    }
    if (shape.outline) {
        // A valid override, such as the selection colour render_board passes, replaces the shape's
        // own outline colour; a shape without an outline gets no outline either way.
        const QColor outline =
            outline_override.isValid() ? outline_override : color(*shape.outline);
        QPen pen(outline, shape.outline_width);
        // Mitre joins keep the rectangle's corners square at any outline width.
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(shape.body);
    }
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    if (!shape.display_topic.empty()) {
        draw_centered_text(painter, QPointF(shape.topic_center_x, shape.center_y),
                           shape.display_topic, cached_font(9, true, true),
                           color(shape.topic_fill));
    }
    if (shape.has_circle) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        // The rim colour fills the full radius and the team colour a radius one smaller, leaving a
        // 1 px rim.
        painter.setBrush(color(TEAM_CIRCLE_RIM_COLOR));
        painter.drawEllipse(shape.circle_center, TEAM_CIRCLE_RADIUS, TEAM_CIRCLE_RADIUS);
        painter.setBrush(color(shape.circle_color));
        painter.drawEllipse(shape.circle_center, TEAM_CIRCLE_RADIUS - 1, TEAM_CIRCLE_RADIUS - 1);
        painter.setBrush(Qt::NoBrush);
        painter.setRenderHint(QPainter::Antialiasing, false);
        // The marker text picks the style: "?" in white, "+" one point larger and raised 2 px, any
        // other text in the link icon colour; an empty marker draws nothing on the circle.
        if (shape.marker_text == "?") {
            draw_centered_text(painter, shape.circle_center, "?", cached_font(8, true),
                               QColor(Qt::white));
        } else if (shape.marker_text == "+") {
            draw_centered_text(painter, shape.circle_center - QPointF(0, 2), "+",
                               cached_font(10, true), color(LINK_ICON_COLOR));
        } else if (!shape.marker_text.empty()) {
            draw_centered_text(painter, shape.circle_center, shape.marker_text,
                               cached_font(8, true), color(LINK_ICON_COLOR));
        }
    }
    // The text lies above the circle.
    if (!shape.display_text.empty()) {
        draw_centered_text(painter, QPointF(shape.text_center_x, shape.center_y),
                           shape.display_text, cached_font(9, true), color(shape.text_fill));
    }
    if (shape.link_icon) {
        draw_link_icon(painter, *shape.link_icon, color(shape.link_icon_color));
    }
}

void TopicsPainter::render_board(QPainter& painter, const QRectF& exposed,
                                 const TopicsLayout& layout, const TopicsPaintState& paint) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor today = today_of(paint);
    const double top = layout.rows_top();
    const double bottom = layout.rows_bottom();
    // Only the row decorations later in this function use this range; blocks and summaries test
    // their own bounds.
    const auto [first_line, last_line] = line_range(layout, exposed.top(), exposed.bottom());
    const bool rows_exposed = !layout.lines.empty() && y_overlaps(exposed, top, bottom);

    // A line that is both a group and selected is tinted as a group.
    draw_unit_columns(
        painter, exposed, layout, static_cast<int>(layout.lines.size()),
        [&](int d) {
            const TopicLine& line = layout.lines[static_cast<std::size_t>(d)];
            return line.is_group   ? LineTint::Group
                   : line.selected ? LineTint::Selected
                                   : LineTint::None;
        },
        color(GRID_LINE_COLOR), today);

    // Summaries are drawn first, so every block lies over them.
    for (const BlockShape& summary : layout.summaries) {
        if (summary.paint_bounds().intersects(exposed)) {
            draw_block_shape(painter, summary);
        }
    }
    // Selected blocks lie above the others.
    const QColor selection = paint.selection_color;
    // Pass 0 draws the unselected blocks and pass 1 the selected ones, each block once; the cheap
    // y test runs before the paint bounds test.
    for (const int pass : {0, 1}) {
        for (const RenderedBlock& record : layout.rendered_blocks) {
            if (record.selected != (pass == 1) ||
                !y_overlaps(exposed, record.y_start, record.y_end) ||
                !record.shape.paint_bounds().intersects(exposed)) {
                continue;
            }
            draw_block_shape(painter, record.shape, record.selected ? selection : QColor());
            // The marker index is the record's position in rendered_blocks, taken from its
            // address, so the dependency markers have to follow that vector's order.
            DependencyLinePainter::draw_markers(
                painter, record.x_start, record.x_end, record.y_start, record.y_end,
                layout.dependencies.marker_of(
                    std::size_t(&record - layout.rendered_blocks.data())));
        }
    }
    // The separator under a group's last child spans the full board width over the blocks; when
    // the rows band misses the exposed rectangle no separator is drawn.
    for (int d = first_line; rows_exposed && d <= last_line; ++d) {
        const TopicLine& line = layout.lines[static_cast<std::size_t>(d)];
        if (line.last_child) {
            painter.fillRect(QRectF(0, line.y2 - 1, layout.total_width, LAST_CHILD_SEPARATOR_WIDTH),
                             color(GROUP_ICON_COLOR));
        }
    }
    // Dependency lines go over all blocks, and the header is drawn last, over everything else
    // where they meet.
    DependencyLinePainter::draw_lines(painter, exposed, layout.dependencies);
    draw_header(painter, exposed, layout, paint);
}

void TopicsPainter::render_fixed_column(QPainter& painter, FixedColumn column,
                                        const QRectF& exposed, const TopicsLayout& layout,
                                        const TopicsPaintState& paint) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int width = fixed_column_width(column, layout);
    fill_fixed_column(painter, exposed);
    const QColor cell_outline = color(FIXED_CELL_OUTLINE);
    const auto [first_line, last_line] = line_range(layout, exposed.top(), exposed.bottom());
    // Unlike render_board there is no rows test here; an empty layout still gives the range {0,
    // -1} and no line is drawn.
    for (int d = first_line; d <= last_line; ++d) {
        const TopicLine& line = layout.lines[static_cast<std::size_t>(d)];
        const QRectF rect(0, line.y1, width, line.y2 - line.y1);
        if (!rect.intersects(exposed)) {
            continue;
        }
        switch (column) {
            case FixedColumn::Action: {
                draw_cell(painter, rect, color(line.action_fill), cell_outline);
                if (line.is_group) {
                    const QRectF icon = folder_icon_rect(line, layout.line_height);
                    QPolygonF folder;
                    // The points are offsets from the icon's top-left; the folder is filled when
                    // the group is folded and only outlined when it is open.
                    for (const auto& [x, y] : {std::pair{0, 4},
                                               {5, 4},
                                               {7, 1},
                                               {13, 1},
                                               {15, 4},
                                               {18, 4},
                                               {18, 14},
                                               {0, 14}}) {
                        folder << icon.topLeft() + QPointF(x, y);
                    }
                    painter.setRenderHint(QPainter::Antialiasing, true);
                    painter.setPen(QPen(color(GROUP_ICON_COLOR), 2));
                    painter.setBrush(line.folded ? QBrush(color(GROUP_ICON_COLOR)) : Qt::NoBrush);
                    painter.drawPolygon(folder);
                    painter.setBrush(Qt::NoBrush);
                    painter.setRenderHint(QPainter::Antialiasing, false);
                } else if (line.row_controls) {
                    draw_centered_text(painter, row_control_center(line, DELETE_CONTROL_X), "x",
                                       cached_font(12, true), color(DELETE_CONTROL_COLOR));
                    draw_centered_text(painter, row_control_center(line, INSERT_CONTROL_X), "+",
                                       cached_font(13, true), color(ADD_CONTROL_COLOR));
                }
                break;
            }
            case FixedColumn::GroupMarker:
                draw_cell(painter, rect, color(line.marker_fill), cell_outline);
                if (line.is_child) {
                    // Child lines get a 1 px vertical line at the column's middle; width / 2 is
                    // integer division, so an odd width puts it half a pixel left.
                    painter.fillRect(QRectF(width / 2, line.y1, 1, line.y2 - line.y1),
                                     color(GROUP_ICON_COLOR));
                }
                break;
            case FixedColumn::RowNumber:
                // A line's own number outline, when set, replaces the shared cell outline.
                draw_cell(painter, rect, color(line.number_fill),
                          line.number_outline.empty() ? cell_outline : color(line.number_outline));
                if (!line.number_text.empty()) {
                    draw_centered_text(painter, rect.center(), line.number_text,
                                       cached_font(line.number_point_size, true),
                                       color(line.number_color));
                }
                break;
            case FixedColumn::Topic: {
                draw_cell(painter, rect, color(line.topic_fill), color(line.topic_outline));
                painter.setFont(cached_font(9, false));
                painter.setPen(color(line.topic_color));
                // Wrapped at the column width less 12 px, centred on the line like the canvas did.
                painter.drawText(
                    QRectF(8, line.y1, std::max(8, width - 12), line.y2 - line.y1),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextDontClip,
                    to_qstring(line.topic_text));
                break;
            }
        }
    }
    // The add control sits in the first line's slot and is drawn after the lines, over whatever
    // cell is there.
    if (column == FixedColumn::Action && layout.add_first_row_control) {
        const QRectF slot(0, layout.header_height, width, layout.line_height);
        draw_cell(painter, slot, color(FIXED_COLUMN_BG), cell_outline);
        draw_centered_text(painter, slot.center(), "+", cached_font(13, true),
                           color(ADD_CONTROL_COLOR));
    }
    // Separators come after all cells so no neighbouring cell covers them.
    for (int d = first_line; d <= last_line; ++d) {
        const TopicLine& line = layout.lines[static_cast<std::size_t>(d)];
        if (line.last_child) {
            painter.fillRect(QRectF(0, line.y2 - 1, width, LAST_CHILD_SEPARATOR_WIDTH),
                             color(GROUP_ICON_COLOR));
        }
    }
    // The header mask comes last, over the line cells.
    mask_fixed_column_header(painter, column, exposed, layout, paint);
}

std::vector<QRect> TopicsPainter::pulse_rects(const TopicsLayout& layout, int scroll_x,
                                              int scroll_y, const QSize& canvas_size) {
    std::vector<QRect> rects;
    const QRect canvas(QPoint(0, 0), canvas_size);
    const auto add = [&](const QRect& rect) {
        const QRect visible = rect.intersected(canvas);
        if (!visible.isEmpty()) {
            rects.push_back(visible);
        }
    };
    // Today's column spans the whole canvas height, so only its x follows the scroll.
    if (layout.today_unit) {
        const UnitColumn& column = layout.columns[static_cast<std::size_t>(*layout.today_unit)];
        add(QRect(column.x1 - scroll_x, 0, column.x2 - column.x1, canvas.height()));
    }
    for (const HeaderCell& cell : layout.header.cells) {
        // The week cell of today is wider than today's column; the header is pinned at the top.
        if (cell.today_highlight && cell.row != HEADER_ROW_DAYS) {
            add(QRect(cell.x1 - scroll_x, cell.y1, cell.x2 - cell.x1, cell.y2 - cell.y1));
        }
    }
    for (const RenderedBlock& record : layout.rendered_blocks) {
        if (record.selected) {
            // Each selected block's bounds move into canvas coordinates, are rounded outward to
            // whole pixels and grow by 1 px so its whole outline is repainted.
            add(record.shape.paint_bounds()
                    .translated(-scroll_x, -scroll_y)
                    .toAlignedRect()
                    .adjusted(-1, -1, 1, 1));
        }
    }
    return rects;
}

void TopicsPainter::render(QPainter& painter, const QRectF& exposed, const TopicsLayout& layout,
                           const TopicsPaintState& paint) {
    // render_scene lays out the fixed columns and the board and hands each callback its exposed
    // part in that part's own coordinates.
    render_scene(
        painter, exposed, layout,
        [&](FixedColumn column, const QRectF& local) {
            render_fixed_column(painter, column, local, layout, paint);
        },
        [&](const QRectF& local) { render_board(painter, local, layout, paint); });
}

}  // namespace vantrelle
