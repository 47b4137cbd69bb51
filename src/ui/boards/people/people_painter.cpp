/*
 * Paints a PeopleBoardLayout whose geometry is all precomputed: render_board draws the scrolling
 * canvas, render_fixed_column draws one of the fixed columns, and render lets
 * BoardFramePainter::render_scene place both into one scene. Each drawing step first tests its
 * rectangle against the exposed area and skips what misses it. Colors and fonts are looked up by
 * name through the shared board_color and board_font helpers.
 */
#include "ui/boards/people/people_painter.h"

#include <QPen>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "core/model/json_read.h"
#include "core/timeline/colors.h"
#include "ui/board/dependency_line_painter.h"
#include "ui/board/qt_text_measurer.h"

namespace vantrelle {

namespace {

// Short local aliases for the shared board color, font and cell helpers.
const QColor& color(std::string_view text) {
    return board_color(text);
}

const QFont& cached_font(const FontSpec& spec) {
    return board_font(spec);
}

void draw_cell(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& outline) {
    draw_board_cell(painter, rect, fill, outline);
}

void draw_centered_text(QPainter& painter, QPointF centre, const char* text, const FontSpec& font,
                        const QColor& pen) {
    painter.setFont(cached_font(font));
    painter.setPen(pen);
    // A 100×100 box centred on the point, with TextDontClip, centres a short mark or row number
    // without clipping a longer one.
    painter.drawText(QRectF(centre.x() - 50, centre.y() - 50, 100, 100),
                     Qt::AlignCenter | Qt::TextDontClip, QString::fromUtf8(text));
}

// Left-aligned, vertically centred on the cell, wrapped to width.
void draw_cell_text(QPainter& painter, double x, double width, const PeopleTopicCell& cell,
                    const std::string& text, const FontSpec& font, std::string_view pen) {
    // Empty text returns before the font and pen are changed.
    if (text.empty()) {
        return;
    }
    painter.setFont(cached_font(font));
    painter.setPen(color(pen));
    // The width is clamped to at least 1 so a zero or negative column width still gives a usable
    // rectangle.
    painter.drawText(QRectF(x, cell.y1, std::max(1.0, width), cell.y2 - cell.y1),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextDontClip,
                     to_qstring(text));
}

// Maps a vertical span to the first and last line indexes it covers, clamped to the lines that
// exist. Example: rows_top 40, line height 20, top 85 gives floor(45 / 20) = 2.
std::pair<int, int> line_range(const PeopleBoardLayout& layout, double top, double bottom) {
    const int count = static_cast<int>(layout.lines.size());
    if (count == 0 || layout.line_height() <= 0) {
        // With no lines or no line height, {0, -1} makes any first..last loop run zero times.
        return {0, -1};
    }
    const int L = layout.line_height();
    const int first =
        std::clamp(static_cast<int>(std::floor((top - layout.rows_top()) / L)), 0, count - 1);
    const int last =
        std::clamp(static_cast<int>(std::floor((bottom - layout.rows_top()) / L)), 0, count - 1);
    return {first, last};
}

}  // namespace

void PeoplePainter::render_board(QPainter& painter, const QRectF& exposed,
                                 const PeopleBoardLayout& layout, const TopicsPaintState& paint) {
    // Antialiasing stays off so grid lines and cell edges land on whole pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const BoardFrame& frame = layout.frame;
    // An invalid today_color in the paint state falls back to the initial today color.
    const QColor today =
        paint.today_color.isValid() ? paint.today_color : color(initial_today_color());
    // The per-line callback tints the columns of selected lines; d indexes layout.lines.
    draw_unit_columns(
        painter, exposed, frame, static_cast<int>(layout.lines.size()),
        [&](int d) {
            return layout.lines[static_cast<std::size_t>(d)].selected ? LineTint::Selected
                                                                      : LineTint::None;
        },
        color(PEOPLE_GRID_LINE_COLOR), today);

    // The index k is also the key for this block's dependency markers, so layout.blocks and the
    // dependency markers must share order.
    for (std::size_t k = 0; k < layout.blocks.size(); ++k) {
        const PeopleRenderedBlock& record = layout.blocks[k];
        if (!record.shape.paint_bounds().intersects(exposed)) {
            continue;
        }
        TopicsPainter::draw_block_shape(painter, record.shape,
                                        record.selected ? paint.selection_color : QColor());
        DependencyLinePainter::draw_markers(painter, record.x_start, record.x_end, record.y_start,
                                            record.y_end, layout.dependencies.marker_of(k));
    }

    const QColor& separator = color(PEOPLE_SEPARATOR_COLOR);
    for (const int y : layout.separator_ys) {
        // A one-pixel margin on each side keeps separators on the edge of the exposed area.
        if (y >= exposed.top() - 1 && y <= exposed.bottom() + 1) {
            painter.fillRect(QRectF(0, y, frame.total_width, 1), separator);
        }
    }
    // Dependency lines come after blocks and separators so they are drawn over them.
    DependencyLinePainter::draw_lines(painter, exposed, layout.dependencies);

    if (!layout.clone_connectors.empty()) {
        // Without a valid selection color, the midpoint blend of the low and high selection colors
        // is used.
        const QColor selection =
            paint.selection_color.isValid()
                ? paint.selection_color
                : color(blend_colors(SELECTION_COLOR_LOW, SELECTION_COLOR_HIGH, 0.5));
        painter.setPen(QPen(selection, PEOPLE_CLONE_CONNECTOR_WIDTH, Qt::SolidLine, Qt::FlatCap));
        for (const QLineF& connector : layout.clone_connectors) {
            // A horizontal or vertical connector has an empty bounding rectangle, which intersects
            // nothing; widening it by 2 on each side lets it pass the exposed test.
            if (QRectF(connector.p1(), connector.p2())
                    .normalized()
                    .adjusted(-2, -2, 2, 2)
                    .intersects(exposed)) {
                painter.drawLine(connector);
            }
        }
    }

    // The header, pinned over everything.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Painted last so the pinned header covers blocks and lines that scroll beneath it.
    draw_header(painter, exposed, frame, paint);
}

void PeoplePainter::render_fixed_column(QPainter& painter, FixedColumn column,
                                        const QRectF& exposed, const PeopleBoardLayout& layout,
                                        const TopicsPaintState& paint,
                                        const PeoplePhotoSource& photos) {
    // The background first, the cells over it, and the header mask over them.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The column background goes first, because cells are drawn only where lines exist.
    fill_fixed_column(painter, exposed);
    const int width = fixed_column_width(column, layout.frame);
    const QColor& cell_outline = color(FIXED_CELL_OUTLINE);
    // Only the non-topic columns use this line range; the topic column walks its cells instead.
    const auto [first_line, last_line] = line_range(layout, exposed.top(), exposed.bottom());

    // Topic cells may span several lines, so each is tested as a whole against the exposed area.
    if (column == FixedColumn::Topic) {
        const PeopleTopicLayout& topic = layout.topic;
        for (const PeopleTopicCell& cell : layout.topic_cells) {
            const QRectF rect(0, cell.y1, width, cell.y2 - cell.y1);
            if (!rect.intersects(exposed)) {
                continue;
            }
            draw_cell(painter, rect, color(cell.fill), color(PEOPLE_CELL_OUTLINE));
            // Selected lines inside a cell are painted over the cell fill, one rectangle per line.
            for (const int line : cell.selected_lines) {
                const PeopleLine& selected = layout.lines[static_cast<std::size_t>(line)];
                draw_cell(painter, QRectF(0, selected.y1, width, selected.y2 - selected.y1),
                          color(PEOPLE_CELL_SELECTED_FILL), color(PEOPLE_CELL_SELECTED_OUTLINE));
            }
            // A 2-pixel underline along the bottom edge of each topic cell.
            painter.fillRect(QRectF(0, cell.y2 - 2, width, 2), color(PEOPLE_CELL_UNDERLINE));
            // Antialiasing is enabled only for the round team dot, centred at x 13 with radius 5,
            // then switched off again.
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setPen(Qt::NoPen);
            painter.setBrush(color(cell.team_color));
            painter.drawEllipse(QPointF(13, (cell.y1 + cell.y2) / 2.0), 5, 5);
            painter.setBrush(Qt::NoBrush);
            painter.setRenderHint(QPainter::Antialiasing, false);
            draw_cell_text(painter, topic.team_x, topic.team_width, cell, cell.team_tag,
                           PEOPLE_TEAM_FONT, PEOPLE_TEAM_NAME_COLOR);
            // An unassigned cell shows its last_name text in the unassigned style across the wider
            // unassigned width, with no first name and no photo.
            if (cell.unassigned) {
                draw_cell_text(painter, topic.last_name_x, topic.unassigned_width, cell,
                               cell.last_name, PEOPLE_UNASSIGNED_FONT,
                               PEOPLE_UNASSIGNED_TEXT_COLOR);
                continue;
            }
            draw_cell_text(painter, topic.last_name_x, topic.last_name_width, cell, cell.last_name,
                           PEOPLE_LAST_NAME_FONT, PEOPLE_LAST_NAME_COLOR);
            draw_cell_text(painter, topic.first_name_x, topic.first_name_width, cell,
                           cell.first_name, PEOPLE_FIRST_NAME_FONT, PEOPLE_FIRST_NAME_COLOR);
            // The photo rectangle's width is the size requested from the photo source.
            const int size = static_cast<int>(cell.photo.width());
            const QImage image =
                photos && !cell.image_path.empty() ? photos(cell.image_path, size) : QImage();
            if (image.isNull()) {
                draw_cell(painter, cell.photo, color(PEOPLE_PHOTO_PLACEHOLDER_FILL),
                          color(PEOPLE_PHOTO_PLACEHOLDER_OUTLINE));
            } else {
                const QColor& fill = color(cell.fill);
                // The cell fill is drawn one pixel around the photo, then the image, then a
                // 1-pixel frame in the same fill over the photo's edge.
                painter.fillRect(cell.photo.adjusted(-1, -1, 1, 1), fill);
                painter.drawImage(cell.photo, image);
                painter.setPen(QPen(fill, 1));
                painter.drawRect(cell.photo.adjusted(0, 0, -1, -1));
            }
        }
    } else {
        for (int d = first_line; d <= last_line; ++d) {
            const PeopleLine& line = layout.lines[static_cast<std::size_t>(d)];
            const QRectF rect(0, line.y1, width, line.y2 - line.y1);
            if (!rect.intersects(exposed)) {
                continue;
            }
            if (column == FixedColumn::Action) {
                draw_cell(painter, rect, color(FIXED_COLUMN_BG), cell_outline);
                const double y = (line.y1 + line.y2) / 2.0;
                if (line.delete_mark) {
                    // DELETE_CONTROL_X and INSERT_CONTROL_X are fractions of the column width
                    // where the marks are centred.
                    draw_centered_text(painter, QPointF(width * DELETE_CONTROL_X, y), "x",
                                       FontSpec{12, true, false}, color(DELETE_CONTROL_COLOR));
                }
                if (line.add_mark) {
                    draw_centered_text(painter, QPointF(width * INSERT_CONTROL_X, y), "+",
                                       FontSpec{13, true, false}, color(ADD_CONTROL_COLOR));
                }
            } else if (column == FixedColumn::GroupMarker) {
                draw_cell(painter, rect, color(FIXED_COLUMN_BG), cell_outline);
            } else {
                draw_cell(painter, rect, color(PEOPLE_ROW_NUMBER_FILL), cell_outline);
                draw_centered_text(painter, rect.center(), std::to_string(d + 1).c_str(),
                                   FontSpec{9, true, false}, color(ROW_NUMBER_COLOR));
            }
        }
    }
    // The header mask is drawn over the cells so rows scrolled under the pinned header stay
    // hidden.
    mask_fixed_column_header(painter, column, exposed, layout.frame, paint);
}

QSize PeoplePainter::scene_size(const PeopleBoardLayout& layout) {
    return BoardFramePainter::scene_size(layout.frame);
}

void PeoplePainter::render(QPainter& painter, const QRectF& exposed,
                           const PeopleBoardLayout& layout, const TopicsPaintState& paint,
                           const PeoplePhotoSource& photos) {
    // render_scene calls these two painters with rectangles already in each part's own
    // coordinates.
    render_scene(
        painter, exposed, layout.frame,
        [&](FixedColumn column, const QRectF& local) {
            render_fixed_column(painter, column, local, layout, paint, photos);
        },
        [&](const QRectF& local) { render_board(painter, local, layout, paint); });
}

}  // namespace vantrelle
