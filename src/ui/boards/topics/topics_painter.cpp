#include "ui/boards/topics/topics_painter.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <map>
#include <unordered_map>

#include "core/timeline/colors.h"
#include "ui/boards/topics/dependency_line_painter.h"
#include "ui/boards/topics/qt_text_measurer.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

namespace {

// Layout colors are "#rrggbb" texts; a paint asks for the same few hundred again and again.
const QColor& color(const std::string& text) {
    static std::unordered_map<std::string, QColor> cache;
    auto found = cache.find(text);
    if (found == cache.end()) {
        QColor parsed = QColor::fromString(to_qstring(text));
        found = cache.emplace(text, parsed.isValid() ? parsed : QColor(Qt::black)).first;
    }
    return found->second;
}

const QColor& color(std::string_view text) {
    return color(std::string(text));
}

const QFont& cached_font(int point_size, bool bold, bool italic = false) {
    static std::map<FontSpec, QFont> fonts;
    const FontSpec spec{point_size, bold, italic};
    auto found = fonts.find(spec);
    if (found == fonts.end()) {
        found = fonts.emplace(spec, font_for(spec)).first;
    }
    return found->second;
}

// A text centred on a point, on one line.
void draw_centered_text(QPainter& painter, QPointF centre, const std::string& text,
                        const QFont& font, const QColor& pen) {
    painter.setFont(font);
    painter.setPen(pen);
    const QRectF box(centre.x() - 2000, centre.y() - 50, 4000, 100);
    painter.drawText(box, Qt::AlignCenter | Qt::TextDontClip, to_qstring(text));
}

// A rectangle with a 1 px outline, drawn like the canvas did: the outline on the edges.
void draw_cell(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& outline) {
    painter.fillRect(rect, fill);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

bool x_overlaps(const QRectF& exposed, double x1, double x2) {
    return x2 >= exposed.left() && x1 <= exposed.right();
}

bool y_overlaps(const QRectF& exposed, double y1, double y2) {
    return y2 >= exposed.top() && y1 <= exposed.bottom();
}

// The range of unit columns that touch [left, right].
std::pair<int, int> column_range(const TopicsLayout& layout, double left, double right) {
    const int count = static_cast<int>(layout.columns.size());
    if (count == 0 || layout.column_width <= 0) {
        return {0, -1};
    }
    const int first = std::clamp(static_cast<int>(left) / layout.column_width - 1, 0, count - 1);
    const int last = std::clamp(static_cast<int>(right) / layout.column_width + 1, 0, count - 1);
    return {first, last};
}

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

QColor today_of(const TopicsPaintState& paint) {
    return paint.today_color.isValid() ? paint.today_color : color(initial_today_color());
}

void draw_link_icon(QPainter& painter, const QRectF& icon, const QColor& pen_color) {
    // Two linked rings: the drawn form of the link icon.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(pen_color, 2));
    painter.setBrush(Qt::NoBrush);
    const double left = icon.left();
    painter.drawEllipse(QRectF(left, icon.top(), 9, icon.height()));
    painter.drawEllipse(QRectF(left + 6, icon.top(), 12, icon.height()));
    painter.drawLine(QPointF(left + 6, icon.center().y()), QPointF(left + 9, icon.center().y()));
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void draw_header(QPainter& painter, const QRectF& exposed, const TopicsLayout& layout,
                 const TopicsPaintState& paint) {
    const DateHeaderLayout& header = layout.header;
    const double offset = paint.scroll_y;
    if (!y_overlaps(exposed, offset, offset + layout.header_height + DATE_HEADER_SEPARATOR_WIDTH)) {
        return;
    }
    const QColor today = today_of(paint);
    for (std::size_t i = 0; i < header.cells.size(); ++i) {
        const HeaderCell& cell = header.cells[i];
        if (!x_overlaps(exposed, cell.x1, cell.x2)) {
            continue;
        }
        const QRectF rect(QPointF(cell.x1, cell.y1 + offset), QPointF(cell.x2, cell.y2 + offset));
        draw_cell(painter, rect, cell.today_highlight ? today : color(cell.fill),
                  color(cell.outline));
        if (cell.label.empty()) {
            continue;
        }
        double centre = (cell.x1 + cell.x2) / 2.0;
        if (cell.sticky_label) {
            const StickyPlacement placement =
                place_sticky_label(cell.x1, cell.x2, layout.header_label_half_widths[i],
                                   paint.visible_left, paint.visible_right);
            if (!placement.shown) {
                continue;
            }
            centre = placement.center;
        }
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        draw_centered_text(painter, QPointF(centre, rect.center().y()), cell.label,
                           cached_font(cell.font.point_size, cell.font.bold),
                           color(cell.label_color));
    }

    // The key-date bar, its texts and the header part of the key-date lines.
    const double bar_top = header.key_date_bar_y + offset;
    const QRectF bar(QPointF(0, bar_top),
                     QPointF(header.total_width, bar_top + KEY_DATE_ROW_HEIGHT));
    draw_cell(painter, bar, color(KEY_DATE_BAR_FILL), color(KEY_DATE_BAR_OUTLINE));
    const QFont& key_font = cached_font(8, true);
    painter.setFont(key_font);
    for (const KeyDateMark& mark : header.key_dates) {
        if (header.key_date_lines && x_overlaps(exposed, mark.x - 1, mark.x + 1)) {
            painter.fillRect(QRectF(mark.x - 1, bar_top, KEY_DATE_LINE_WIDTH, KEY_DATE_ROW_HEIGHT),
                             color(mark.color));
        }
        // Partial repaints (the pulse, scrolling) skip the texts they cannot touch; the margin
        // covers glyphs reaching a little left of their start.
        constexpr double GLYPH_MARGIN = 4;
        const double text_left = mark.x + KEY_DATE_TEXT_OFFSET;
        if (text_left - GLYPH_MARGIN > exposed.right()) {
            continue;
        }
        if (text_left < exposed.left() &&
            text_left + QFontMetricsF(key_font).horizontalAdvance(to_qstring(mark.text)) +
                    GLYPH_MARGIN <
                exposed.left()) {
            continue;
        }
        painter.setPen(color(mark.color));
        painter.drawText(QRectF(mark.x + KEY_DATE_TEXT_OFFSET, bar_top, 4000, KEY_DATE_ROW_HEIGHT),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                         to_qstring(mark.text));
    }

    // The separator under the header marks the pinned edge while scrolled.
    const double y = layout.header_height + offset;
    if (offset > 0) {
        painter.fillRect(QRectF(0, y - 1, header.total_width, DATE_HEADER_SEPARATOR_WIDTH),
                         color(HEADER_SEPARATOR_SCROLLED_COLOR));
    } else {
        painter.fillRect(QRectF(0, y - 1, header.total_width, 1), color(HEADER_GRID_LINE_COLOR));
    }
}

}  // namespace

void TopicsPainter::draw_block_shape(QPainter& painter, const BlockShape& shape,
                                     const QColor& outline_override) {
    painter.fillRect(shape.body, color(shape.fill));
    if (shape.hatched && !shape.hatch.empty()) {
        painter.setPen(QPen(color(shape.hatch_color), 1));
        for (const QLineF& line : shape.hatch) {
            painter.drawLine(line);
        }
    }
    if (shape.outline) {
        const QColor outline =
            outline_override.isValid() ? outline_override : color(*shape.outline);
        QPen pen(outline, shape.outline_width);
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
        painter.setBrush(color(TEAM_CIRCLE_RIM_COLOR));
        painter.drawEllipse(shape.circle_center, TEAM_CIRCLE_RADIUS, TEAM_CIRCLE_RADIUS);
        painter.setBrush(color(shape.circle_color));
        painter.drawEllipse(shape.circle_center, TEAM_CIRCLE_RADIUS - 1, TEAM_CIRCLE_RADIUS - 1);
        painter.setBrush(Qt::NoBrush);
        painter.setRenderHint(QPainter::Antialiasing, false);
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
    const auto [first_column, last_column] = column_range(layout, exposed.left(), exposed.right());
    const auto [first_line, last_line] = line_range(layout, exposed.top(), exposed.bottom());
    const bool rows_exposed = !layout.lines.empty() && y_overlaps(exposed, top, bottom);

    if (rows_exposed) {
        // Unit columns, then the tints of group and selected lines in each column.
        for (int i = first_column; i <= last_column; ++i) {
            const UnitColumn& column = layout.columns[static_cast<std::size_t>(i)];
            painter.fillRect(QRectF(column.x1, top, column.x2 - column.x1, bottom - top),
                             column.today ? today : color(column.fill));
        }
        for (int d = first_line; d <= last_line; ++d) {
            const TopicLine& line = layout.lines[static_cast<std::size_t>(d)];
            if (!line.is_group && !line.selected) {
                continue;
            }
            for (int i = first_column; i <= last_column; ++i) {
                const UnitColumn& column = layout.columns[static_cast<std::size_t>(i)];
                const QColor& tint = column.today    ? today
                                     : line.is_group ? color(column.group_fill)
                                                     : color(column.selected_fill);
                painter.fillRect(
                    QRectF(column.x1, line.y1, column.x2 - column.x1, line.y2 - line.y1), tint);
            }
        }
        // Grid: unit lines, the closing line, the line boundaries.
        for (int i = first_column; i <= last_column; ++i) {
            const UnitColumn& column = layout.columns[static_cast<std::size_t>(i)];
            painter.fillRect(QRectF(column.x1, top, 1, bottom - top), color(column.grid_line));
        }
        painter.fillRect(QRectF(layout.total_width, top, 1, bottom - top + 1),
                         color(GRID_LINE_COLOR));
        for (int d = first_line; d <= last_line + 1 && d <= int(layout.lines.size()); ++d) {
            painter.fillRect(QRectF(0, top + d * layout.line_height, layout.total_width, 1),
                             color(GRID_LINE_COLOR));
        }
        // Key-date lines run through the rows; blocks cover them.
        if (layout.header.key_date_lines) {
            for (const KeyDateMark& mark : layout.header.key_dates) {
                if (x_overlaps(exposed, mark.x - 1, mark.x + 1)) {
                    painter.fillRect(QRectF(mark.x - 1, top, KEY_DATE_LINE_WIDTH, bottom - top),
                                     color(mark.color));
                }
            }
        }
    }

    for (const BlockShape& summary : layout.summaries) {
        if (summary.paint_bounds().intersects(exposed)) {
            draw_block_shape(painter, summary);
        }
    }
    // Selected blocks lie above the others.
    const QColor selection = paint.selection_color;
    for (const int pass : {0, 1}) {
        for (const RenderedBlock& record : layout.rendered_blocks) {
            if (record.selected != (pass == 1) ||
                !y_overlaps(exposed, record.y_start, record.y_end) ||
                !record.shape.paint_bounds().intersects(exposed)) {
                continue;
            }
            draw_block_shape(painter, record.shape, record.selected ? selection : QColor());
            DependencyLinePainter::draw_markers(
                painter, record.x_start, record.x_end, record.y_start, record.y_end,
                layout.dependencies.marker_of(
                    std::size_t(&record - layout.rendered_blocks.data())));
        }
    }
    for (int d = first_line; rows_exposed && d <= last_line; ++d) {
        const TopicLine& line = layout.lines[static_cast<std::size_t>(d)];
        if (line.last_child) {
            painter.fillRect(QRectF(0, line.y2 - 1, layout.total_width, LAST_CHILD_SEPARATOR_WIDTH),
                             color(GROUP_ICON_COLOR));
        }
    }
    DependencyLinePainter::draw_lines(painter, exposed, layout.dependencies);
    draw_header(painter, exposed, layout, paint);
}

void TopicsPainter::render_fixed_column(QPainter& painter, FixedColumn column,
                                        const QRectF& exposed, const TopicsLayout& layout,
                                        const TopicsPaintState& paint) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int width = fixed_column_width(column, layout);
    painter.fillRect(exposed, color(FIXED_COLUMN_BG));
    const QColor cell_outline = color(FIXED_CELL_OUTLINE);
    const auto [first_line, last_line] = line_range(layout, exposed.top(), exposed.bottom());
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
                    painter.fillRect(QRectF(width / 2, line.y1, 1, line.y2 - line.y1),
                                     color(GROUP_ICON_COLOR));
                }
                break;
            case FixedColumn::RowNumber:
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
    if (column == FixedColumn::Action && layout.add_first_row_control) {
        const QRectF slot(0, layout.header_height, width, layout.line_height);
        draw_cell(painter, slot, color(FIXED_COLUMN_BG), cell_outline);
        draw_centered_text(painter, slot.center(), "+", cached_font(13, true),
                           color(ADD_CONTROL_COLOR));
    }
    for (int d = first_line; d <= last_line; ++d) {
        const TopicLine& line = layout.lines[static_cast<std::size_t>(d)];
        if (line.last_child) {
            painter.fillRect(QRectF(0, line.y2 - 1, width, LAST_CHILD_SEPARATOR_WIDTH),
                             color(GROUP_ICON_COLOR));
        }
    }
    // The header band is masked: it is where the corner panel sits, pinned like the header.
    const QRectF mask(0, paint.scroll_y, width, layout.header_height);
    if (mask.intersects(exposed)) {
        painter.fillRect(mask, color(FIXED_COLUMN_BG));
    }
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
            add(record.shape.paint_bounds()
                    .translated(-scroll_x, -scroll_y)
                    .toAlignedRect()
                    .adjusted(-1, -1, 1, 1));
        }
    }
    return rects;
}

int TopicsPainter::fixed_column_width(FixedColumn column, const TopicsLayout& layout) {
    switch (column) {
        case FixedColumn::Action:
            return ACTION_COLUMN_WIDTH;
        case FixedColumn::GroupMarker:
            return GROUP_MARKER_COLUMN_WIDTH;
        case FixedColumn::RowNumber:
            return ROW_NUMBER_COLUMN_WIDTH;
        case FixedColumn::Topic:
            return layout.topic_column_width;
    }
    return 0;
}

int TopicsPainter::fixed_column_x(FixedColumn column, const TopicsLayout& layout) {
    int x = 0;
    for (const FixedColumn before : {FixedColumn::Action, FixedColumn::GroupMarker,
                                     FixedColumn::RowNumber, FixedColumn::Topic}) {
        if (before == column) {
            return x;
        }
        x += fixed_column_width(before, layout);
    }
    return x;
}

int TopicsPainter::fixed_columns_width(const TopicsLayout& layout) {
    return fixed_column_x(FixedColumn::Topic, layout) + layout.topic_column_width;
}

QSize TopicsPainter::scene_size(const TopicsLayout& layout) {
    return {fixed_columns_width(layout) + layout.total_width + 1,
            std::max(layout.total_height + 1, layout.header_height + layout.line_height)};
}

void TopicsPainter::render(QPainter& painter, const QRectF& exposed, const TopicsLayout& layout,
                           const TopicsPaintState& paint) {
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
    for (const FixedColumn column : {FixedColumn::Action, FixedColumn::GroupMarker,
                                     FixedColumn::RowNumber, FixedColumn::Topic}) {
        draw_part(fixed_column_x(column, layout), fixed_column_width(column, layout),
                  [&](const QRectF& local) {
                      render_fixed_column(painter, column, local, layout, paint);
                  });
    }
    const int board_x = fixed_columns_width(layout);
    draw_part(board_x, layout.total_width + 1,
              [&](const QRectF& local) { render_board(painter, local, layout, paint); });
}

}  // namespace vantrelle
