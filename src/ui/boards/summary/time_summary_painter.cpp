/*
 * Paints a finished TimeSummaryLayout with QPainter; every position, color and text comes from the
 * layout, and this code only draws. render_board covers the scrolling table: cells, the spacer
 * strip, active boundary lines and the header, which is painted last. render_fixed_column draws
 * each fixed column: row numbers, topic rows with team dot, tag, names and photo, and total rows
 * across all of them. render puts the three fixed columns and then the table side by side for a
 * full-scene picture. TimeSummaryImages caches the tinted eye icon per color and cropped photos
 * per path and size.
 */
#include "ui/boards/summary/time_summary_painter.h"

#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "board/fixed_columns.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

namespace {

// The painted eye size; the source icon is stretched to it, ignoring aspect ratio, and centred on
// its boundary mark.
constexpr int EYE_WIDTH = 18;
constexpr int EYE_HEIGHT = 17;

QFont font_of(const FontSpec& spec) {
    QFont font = interface_font(spec.point_size, spec.bold);
    font.setItalic(spec.italic);
    return font;
}

// SummaryRect keeps two corners, so width and height are differences; e.g. (10, 20)-(60, 44)
// becomes a 50 by 24 rectangle at (10, 20).
QRectF rect_of(const SummaryRect& rect) {
    return QRectF(rect.x1, rect.y1, rect.x2 - rect.x1, rect.y2 - rect.y1);
}

// A cell with its outline inside it, as a canvas rectangle of that outline width looks.
void draw_box(QPainter& painter, const QRectF& rect, const std::string& fill,
              const std::string& outline, int outline_width) {
    painter.fillRect(rect, qcolor(fill));
    // An empty outline color means the cell is only filled.
    if (outline.empty()) {
        return;
    }
    QPen pen(qcolor(outline));
    pen.setWidth(outline_width);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A Qt pen is stroked centred on the path, so insetting by half the width keeps the whole
    // stroke inside rect; with width 2 the outline is drawn on a rectangle shrunk by 1 on every
    // side.
    const double inset = outline_width / 2.0;
    painter.drawRect(rect.adjusted(inset, inset, -inset, -inset));
}

void draw_text(QPainter& painter, const QRectF& rect, int flags, const std::string& text,
               const std::string& color, const FontSpec& font) {
    painter.setFont(font_of(font));
    painter.setPen(qcolor(color));
    painter.drawText(rect, flags, to_qstring(text));
}

// offset_y is the header's top in canvas coordinates; view is the part of the table in view and is
// used only to place the description line.
void paint_header(QPainter& painter, const TimeSummaryLayout& layout, TimeSummaryImages& images,
                  int offset_y, const QRectF& view) {
    const int total_width = layout.total_width;
    // The description line, centred as a whole on the part of the table in view.
    const QFont regular = font_of(TIME_SUMMARY_DESCRIPTION_FONT);
    const QFont bold = font_of(TIME_SUMMARY_UNIT_FONT);
    const QString prefix = to_qstring(layout.description_prefix);
    const QString unit = to_qstring(layout.unit_word);
    const QString suffix = to_qstring(layout.description_suffix);
    // The three pieces are measured apart because the unit word uses a bold font; their sum
    // positions the whole line, and x then advances piece by piece so the pieces sit flush.
    const double prefix_width = QFontMetricsF(regular).horizontalAdvance(prefix);
    const double unit_width = QFontMetricsF(bold).horizontalAdvance(unit);
    const double suffix_width = QFontMetricsF(regular).horizontalAdvance(suffix);
    const double text_width = prefix_width + unit_width + suffix_width;
    double x = place_time_summary_description(text_width, total_width, view.left(), view.width());
    // A table narrower than its description: the header's background reaches under all of it.
    painter.fillRect(QRectF(0, offset_y, std::max<double>(total_width, x + text_width + 6),
                            TIME_SUMMARY_HEADER_HEIGHT),
                     qcolor("#171717"));
    // The line box is 100000 wide so no piece is cut at its right edge; each piece starts at x by
    // trimming the box's left side.
    const QRectF line(0, offset_y, 100000, TIME_SUMMARY_INFO_ROW_HEIGHT);
    painter.setFont(regular);
    painter.setPen(qcolor("#9a9a9a"));
    painter.drawText(line.adjusted(x, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, prefix);
    x += prefix_width;
    painter.setFont(bold);
    painter.setPen(qcolor("#e6b85c"));
    painter.drawText(line.adjusted(x, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, unit);
    x += unit_width;
    painter.setFont(regular);
    painter.setPen(qcolor("#9a9a9a"));
    painter.drawText(line.adjusted(x, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, suffix);
    // A one-pixel separator under the description line, as wide as the table.
    painter.fillRect(QRectF(0, offset_y + TIME_SUMMARY_INFO_ROW_HEIGHT, total_width, 1),
                     qcolor("#333333"));

    // The total column's title.
    const double label_top = offset_y + TIME_SUMMARY_LABEL_Y - 12;
    draw_text(painter,
              QRectF(layout.total_column_start, label_top, TIME_SUMMARY_TOTAL_COLUMN_WIDTH, 24),
              Qt::AlignCenter, layout.total_label, "#ffffff", TIME_SUMMARY_HEADER_FONT);

    // Boundary ticks, labels and eyes.
    for (const SummaryBoundaryMark& mark : layout.boundaries) {
        const QColor color = qcolor(mark.color);
        // Each tick is 2 px wide, centred on mark.x, and runs from 66 to 90 px below the header
        // top.
        painter.fillRect(QRectF(mark.x - 1, offset_y + 66, 2, 24), color);
        painter.setFont(font_of(TIME_SUMMARY_HEADER_FONT));
        painter.setPen(color);
        // A closing mark's label ends 5 px left of its tick, right-aligned in a 1000 px box; any
        // other label starts 5 px to the right.
        if (mark.closing) {
            painter.drawText(QRectF(mark.x - 5 - 1000, label_top, 1000, 24),
                             Qt::AlignRight | Qt::AlignVCenter, to_qstring(mark.label));
        } else {
            painter.drawText(QRectF(mark.x + 5, label_top, 1000, 24),
                             Qt::AlignLeft | Qt::AlignVCenter, to_qstring(mark.label));
        }
        // Marks with no key date id get a tick and a label but no eye.
        if (mark.key_date_id.empty()) {
            continue;
        }
        // Active marks get a light eye and inactive ones a grey eye; each color is tinted once and
        // then cached.
        const std::string eye_color = mark.active ? "#f2f2f2" : "#707070";
        const QImage& eye = images.eye(eye_color);
        const QPointF centre(mark.x, offset_y + TIME_SUMMARY_EYE_Y);
        // eye() returns a null image when no icon could be loaded; an outlined 7 by 4 ellipse with
        // a 4 px square pupil is drawn instead.
        if (!eye.isNull()) {
            painter.drawImage(QPointF(centre.x() - EYE_WIDTH / 2.0, centre.y() - EYE_HEIGHT / 2.0),
                              eye);
        } else {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setPen(QPen(qcolor(eye_color), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(centre, 7, 4);
            painter.fillRect(QRectF(centre.x() - 2, centre.y() - 2, 4, 4), qcolor(eye_color));
            painter.restore();
        }
    }
}

}  // namespace

TimeSummaryImages::TimeSummaryImages(QString eye_icon_path)
    : eye_icon_path_(std::move(eye_icon_path)) {}

// The icon is read at most once, on the first call, whether or not reading succeeds. Each color's
// result, including a null image when there is no source, is then stored in eyes_, and later calls
// for that color return it directly.
const QImage& TimeSummaryImages::eye(const std::string& color) {
    if (!eye_loaded_) {
        eye_loaded_ = true;
        if (!eye_icon_path_.isEmpty()) {
            QImageReader reader(eye_icon_path_);
            const QImage source = reader.read();
            if (!source.isNull()) {
                eye_source_ = source.convertToFormat(QImage::Format_RGBA8888)
                                  .scaled(EYE_WIDTH, EYE_HEIGHT, Qt::IgnoreAspectRatio,
                                          Qt::SmoothTransformation);
            }
        }
    }
    auto found = eyes_.find(color);
    if (found != eyes_.end()) {
        return found->second;
    }
    QImage tinted;
    if (!eye_source_.isNull()) {
        // Each pixel takes the color scaled by its own brightness; alpha stays.
        tinted = eye_source_;
        const QColor target = qcolor(color);
        for (int y = 0; y < tinted.height(); ++y) {
            for (int x = 0; x < tinted.width(); ++x) {
                const QColor pixel = tinted.pixelColor(x, y);
                // Brightness is the channel sum over 765 (3 × 255). A white pixel takes the target
                // color fully, grey (128, 128, 128) takes about half of it, and black stays black.
                const double scale = (pixel.red() + pixel.green() + pixel.blue()) / 765.0;
                tinted.setPixelColor(
                    x, y,
                    QColor(static_cast<int>(std::lround(target.red() * scale)),
                           static_cast<int>(std::lround(target.green() * scale)),
                           static_cast<int>(std::lround(target.blue() * scale)), pixel.alpha()));
            }
        }
    }
    return eyes_.emplace(color, std::move(tinted)).first->second;
}

// Cached per (path, size) pair; an empty path or an unreadable file is cached as a null image, and
// the caller then draws nothing.
const QImage& TimeSummaryImages::photo(const std::string& path, int size) {
    const auto key = std::make_pair(path, size);
    auto found = photos_.find(key);
    if (found != photos_.end()) {
        return found->second;
    }
    QImage image;
    if (!path.empty()) {
        QImageReader reader(to_qstring(path));
        // Applies the file's orientation metadata, so rotated camera photos come out upright
        // before cropping.
        reader.setAutoTransform(true);
        const QImage source = reader.read();
        if (!source.isNull()) {
            image =
                source.scaled(size, size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            image = image.copy((image.width() - size) / 2, (image.height() - size) / 2, size, size);
        }
    }
    return photos_.emplace(key, std::move(image)).first->second;
}

// Only cells that intersect exposed are drawn. The spacer and the active boundary lines start at
// the header's bottom. When view is absent, the description is centred over the whole table.
void TimeSummaryPainter::render_board(QPainter& painter, const QRectF& exposed,
                                      const TimeSummaryLayout& layout, TimeSummaryImages& images,
                                      int header_offset_y, const std::optional<QRectF>& view) {
    painter.fillRect(exposed, qcolor("#242424"));
    const int content_bottom = layout.total_height;
    for (const SummaryCell& cell : layout.cells) {
        const QRectF rect = rect_of(cell.rect);
        if (!rect.intersects(exposed)) {
            continue;
        }
        draw_box(painter, rect, cell.fill, cell.outline, cell.outline_width);
        draw_text(painter, rect, Qt::AlignCenter, cell.text, cell.text_color,
                  TIME_SUMMARY_VALUE_FONT);
    }
    // A dark strip TIME_SUMMARY_SPACER_WIDTH wide, starting at periods_width, from below the
    // header down to the content bottom.
    painter.fillRect(QRectF(layout.periods_width, TIME_SUMMARY_HEADER_HEIGHT,
                            TIME_SUMMARY_SPACER_WIDTH, content_bottom - TIME_SUMMARY_HEADER_HEIGHT),
                     qcolor("#050505"));
    for (const SummaryBoundaryMark& mark : layout.boundaries) {
        // Only active boundaries get a line through the rows; inactive ones show only in the
        // header.
        if (mark.active) {
            painter.fillRect(QRectF(mark.x - 1, TIME_SUMMARY_HEADER_HEIGHT, 2,
                                    content_bottom - TIME_SUMMARY_HEADER_HEIGHT),
                             qcolor(mark.color));
        }
    }
    // The header is painted after the rows so it covers anything drawn under it at
    // header_offset_y.
    paint_header(painter, layout, images, header_offset_y,
                 view.value_or(QRectF(0, 0, layout.total_width, layout.total_height)));
}

// Total rows share one fill across every fixed column, but their label, team dot and tag are
// written only in the Topic column. Developer rows get a number box in RowNumber and their details
// in Topic. The GroupMarker column shows only the background and the total-row fills.
void TimeSummaryPainter::render_fixed_column(QPainter& painter, SummaryFixedColumn column,
                                             const QRectF& exposed, const TimeSummaryLayout& layout,
                                             TimeSummaryImages& images, int column_width,
                                             int header_offset_y) {
    painter.fillRect(exposed, qcolor("#242424"));
    for (const SummaryFixedRow& row : layout.rows) {
        const QRectF rect(0, row.y1, column_width, row.y2 - row.y1);
        if (!rect.intersects(exposed)) {
            continue;
        }
        if (row.type != SummaryRowType::Developer) {
            // The total rows run across all fixed columns in one color.
            draw_box(painter, rect, row.fill, row.outline, row.outline_width);
            if (column != SummaryFixedColumn::Topic) {
                continue;
            }
            draw_text(painter, rect.adjusted(10, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      row.label, "#f4f4f4", BLOCK_TEXT_FONT);
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setPen(Qt::NoPen);
            painter.setBrush(qcolor(row.team_color));
            painter.drawEllipse(QPointF(row.dot_center_x, (row.y1 + row.y2) / 2.0), 5, 5);
            painter.restore();
            draw_text(painter, QRectF(row.tag_x, row.y1, row.tag_wrap_width, row.y2 - row.y1),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, row.team_tag, "#f4f4f4",
                      BLOCK_TEXT_FONT);
            continue;
        }
        if (column == SummaryFixedColumn::RowNumber) {
            draw_box(painter, rect, row.number_fill, row.number_outline, row.outline_width);
            draw_text(painter, rect, Qt::AlignCenter, row.number_text, "#d0d0d0",
                      TIME_SUMMARY_NUMBER_FONT);
        } else if (column == SummaryFixedColumn::Topic) {
            draw_box(painter, rect, row.fill, row.outline, row.outline_width);
            const double middle = (row.y1 + row.y2) / 2.0;
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setPen(Qt::NoPen);
            painter.setBrush(qcolor(row.team_color));
            painter.drawEllipse(QRectF(8, middle - 5, 10, 10));
            painter.restore();
            const double height = row.y2 - row.y1;
            draw_text(
                painter,
                QRectF(row.team_x, row.y1, std::max(1, row.last_name_x - row.team_x - 4), height),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, row.team_tag, "#dce8f5",
                TIME_SUMMARY_TEAM_TAG_FONT);
            draw_text(painter, QRectF(row.last_name_x, row.y1, 1000, height),
                      Qt::AlignLeft | Qt::AlignVCenter, row.last_name, "#f0f0f0",
                      TIME_SUMMARY_LAST_NAME_FONT);
            draw_text(painter, QRectF(row.first_name_x, row.y1, 1000, height),
                      Qt::AlignLeft | Qt::AlignVCenter, row.first_name, "#d0d0d0",
                      TIME_SUMMARY_FIRST_NAME_FONT);
            const QImage& photo = images.photo(row.image_path, row.photo_size);
            if (!photo.isNull()) {
                painter.drawImage(QPointF(row.photo_center_x - row.photo_size / 2.0,
                                          middle - row.photo_size / 2.0),
                                  photo);
            }
        }
    }
    // The header mask keeps the rows from showing through above them.
    painter.fillRect(QRectF(0, header_offset_y, column_width, TIME_SUMMARY_HEADER_HEIGHT),
                     qcolor("#171717"));
}

// The scene is as wide as the three fixed columns plus the table, matching the order and widths
// that render uses.
QSize TimeSummaryPainter::scene_size(const TimeSummaryLayout& layout) {
    return QSize(GROUP_MARKER_COLUMN_WIDTH + ROW_NUMBER_COLUMN_WIDTH + layout.topic_column_width +
                     layout.total_width,
                 layout.total_height);
}

void TimeSummaryPainter::render(QPainter& painter, const TimeSummaryLayout& layout,
                                TimeSummaryImages& images) {
    int x = 0;
    // Left-to-right order of the fixed columns; each one's width is added to x before the next is
    // painted.
    const std::pair<SummaryFixedColumn, int> columns[] = {
        {SummaryFixedColumn::GroupMarker, GROUP_MARKER_COLUMN_WIDTH},
        {SummaryFixedColumn::RowNumber, ROW_NUMBER_COLUMN_WIDTH},
        {SummaryFixedColumn::Topic, layout.topic_column_width},
    };
    for (const auto& [column, width] : columns) {
        painter.save();
        painter.translate(x, 0);
        // Each column is clipped to its own width, so text drawn in wide boxes, such as names in
        // 1000 px rectangles, cannot spill into the next column.
        painter.setClipRect(QRect(0, 0, width, layout.total_height));
        render_fixed_column(painter, column, QRectF(0, 0, width, layout.total_height), layout,
                            images, width, 0);
        painter.restore();
        x += width;
    }
    painter.save();
    painter.translate(x, 0);
    painter.setClipRect(QRect(0, 0, layout.total_width, layout.total_height));
    // No view is passed, so the description line is centred on the whole table width.
    render_board(painter, QRectF(0, 0, layout.total_width, layout.total_height), layout, images, 0);
    painter.restore();
}

}  // namespace vantrelle
