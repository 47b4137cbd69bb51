/*
 * Turns a BoardPicture into an in-memory image, a PNG file, an SVG file or a PDF page. Every
 * output goes through paint_scene, which fills the background and then runs the picture's own
 * paint callback, so all formats show the same drawing. Raster output is limited by side and by
 * pixel count; SVG and PDF are limited by side only. Failures come back as readable strings, and
 * an empty string means success.
 */
#include "ui/boards/picture/board_picture.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

namespace vantrelle {

namespace {

// Acrobat and most viewers refuse pages beyond 200 inches a side.
constexpr double MAX_PDF_PAGE_POINTS = 14400.0;
// The resolution the board's point-sized fonts are laid out for (that of the window and of the
// PNG pictures).
constexpr int SCREEN_DPI = 96;

// Example: "the picture would be 70000 x 2000 px", followed directly by the picture's size_advice.
std::string too_large(const BoardPicture& picture) {
    return "the picture would be " + std::to_string(picture.size.width()) + " x " +
           std::to_string(picture.size.height()) + " px" + picture.size_advice;
}

std::string cannot_write(const QString& path) {
    return path.toStdString() + ": cannot write the picture";
}

// The product is taken in qint64 because 60000 × 60000 = 3.6 billion overflows int.
bool fits_raster(const QSize& size) {
    return size.width() <= MAX_EXPORT_SIDE && size.height() <= MAX_EXPORT_SIDE &&
           qint64(size.width()) * size.height() <= MAX_EXPORT_PIXELS;
}

void paint_scene(QPainter& painter, const BoardPicture& picture) {
    // The background fills the whole size first, so areas the paint callback leaves untouched
    // still have a defined color.
    painter.fillRect(QRect(QPoint(0, 0), picture.size), picture.background);
    picture.paint(painter);
}

std::string write_svg(const BoardPicture& picture, const QString& path) {
    QSvgGenerator generator;
    generator.setFileName(path);
    generator.setSize(picture.size);
    generator.setViewBox(QRect(QPoint(0, 0), picture.size));
    // SVG gets the same 96 dpi as the screen so point-sized fonts keep their pixel size.
    generator.setResolution(SCREEN_DPI);
    generator.setTitle(QFileInfo(path).completeBaseName());
    generator.setDescription(QStringLiteral("Vantrelle board"));
    QPainter painter;
    if (!painter.begin(&generator)) {
        return cannot_write(path);
    }
    paint_scene(painter, picture);
    painter.end();
    // Success is judged by the written file: an empty or missing file counts as a failure.
    return QFileInfo(path).size() > 0 ? std::string() : cannot_write(path);
}

std::string write_pdf(const BoardPicture& picture, const QString& path) {
    // The board's fonts are sized in points for a 96 dpi screen, so the page takes that resolution
    // and one board pixel is three quarters of a point; a page too large for viewers is scaled
    // down as a whole, texts included.
    const double longest_points = 0.75 * std::max(picture.size.width(), picture.size.height());
    const double scale = std::min(1.0, MAX_PDF_PAGE_POINTS / longest_points);
    const QSizeF points(picture.size.width() * 0.75 * scale, picture.size.height() * 0.75 * scale);
    QPdfWriter writer(path);
    writer.setCreator(QStringLiteral("Vantrelle"));
    writer.setTitle(QFileInfo(path).completeBaseName());
    writer.setResolution(SCREEN_DPI);
    writer.setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point, QString(),
                                               QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&writer)) {
        return cannot_write(path);
    }
    // Scaling the painter, not the layout, shrinks the whole scene evenly, texts included.
    painter.scale(scale, scale);
    paint_scene(painter, picture);
    painter.end();
    return QFileInfo(path).size() > 0 ? std::string() : cannot_write(path);
}

}  // namespace

std::optional<PictureFormat> picture_format_from_name(std::string_view name) {
    // Compared in lower case, so "PNG" and "Png" both match.
    const QString lower = QString::fromUtf8(name.data(), qsizetype(name.size())).toLower();
    if (lower == u"png") {
        return PictureFormat::Png;
    }
    if (lower == u"svg") {
        return PictureFormat::Svg;
    }
    if (lower == u"pdf") {
        return PictureFormat::Pdf;
    }
    return std::nullopt;
}

std::optional<PictureFormat> picture_format_for_path(const QString& path) {
    // Only the text after the last dot counts: "plan.tar.PDF" gives Pdf, and a name without a dot
    // gives none.
    return picture_format_from_name(QFileInfo(path).suffix().toStdString());
}

BoardImage board_picture_image(const BoardPicture& picture) {
    // The size is checked before the image is allocated, so an oversized board never reserves
    // memory.
    if (!fits_raster(picture.size)) {
        return {QImage(), too_large(picture)};
    }
    QImage image(picture.size, QImage::Format_RGB32);
    // A null image after construction means the allocation failed.
    if (image.isNull()) {
        return {QImage(), "not enough memory for the picture"};
    }
    QPainter painter(&image);
    paint_scene(painter, picture);
    painter.end();
    return {std::move(image), {}};
}

std::string write_board_picture(const BoardPicture& picture, const QString& path,
                                PictureFormat format) {
    // The per-side limit applies to every format; the pixel-count limit is checked only on the PNG
    // path, inside board_picture_image.
    if (picture.size.width() > MAX_EXPORT_SIDE || picture.size.height() > MAX_EXPORT_SIDE) {
        return too_large(picture);
    }
    switch (format) {
    case PictureFormat::Svg:
        return write_svg(picture, path);
    case PictureFormat::Pdf:
        return write_pdf(picture, path);
    // PNG leaves the switch and goes through the raster path below.
    case PictureFormat::Png:
        break;
    }
    const BoardImage image = board_picture_image(picture);
    if (image.image.isNull()) {
        return image.error;
    }
    return image.image.save(path, "PNG") ? std::string() : cannot_write(path);
}

}  // namespace vantrelle
