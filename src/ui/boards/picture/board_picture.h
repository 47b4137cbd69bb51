#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QPainter;

namespace vantrelle {

// Pictures larger than this are refused rather than allocated: a roadmap of years of days is
// tens of thousands of pixels wide.
inline constexpr qint64 MAX_EXPORT_PIXELS = 400LL * 1000 * 1000;
inline constexpr int MAX_EXPORT_SIDE = 60000;

// A whole board laid out once and ready to be painted onto any device: the screen's painters
// draw it into an image, an SVG file or a PDF page alike, so every output shows the same board.
struct BoardPicture {
    QSize size;
    QColor background;
    // Paints the scene at (0, 0) in board pixels. It owns what it needs (layout, texts, photos).
    std::function<void(QPainter&)> paint;
    // Said after the size when a raster picture would be too large.
    std::string size_advice;
};

enum class PictureFormat { Png, Svg, Pdf };

// "png", "svg" or "pdf" (any case); none for another name.
std::optional<PictureFormat> picture_format_from_name(std::string_view name);
// The format a file name's ending asks for; none for another ending.
std::optional<PictureFormat> picture_format_for_path(const QString& path);

struct BoardImage {
    QImage image;       // null on failure
    std::string error;  // why, when null
};

// The picture as pixels; refused above MAX_EXPORT_SIDE or MAX_EXPORT_PIXELS.
BoardImage board_picture_image(const BoardPicture& picture);

// Writes the picture to path in format: PNG pixels, or vector SVG / PDF with texts kept as text
// (a PDF page is the board at 96 dpi, scaled down only where a page would pass the largest size PDF
// viewers accept). Returns the reason on failure, empty on success.
std::string write_board_picture(const BoardPicture& picture, const QString& path,
                                PictureFormat format);

}  // namespace vantrelle
