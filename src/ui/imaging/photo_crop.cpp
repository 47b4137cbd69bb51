#include "ui/imaging/photo_crop.h"

#include <QRect>

#include <algorithm>

namespace vantrelle {

namespace {

bool is_light_edge_pixel(QRgb pixel) {
    const int r = qRed(pixel);
    const int g = qGreen(pixel);
    const int b = qBlue(pixel);
    const int low = std::min({r, g, b});
    const int high = std::max({r, g, b});
    return low >= PHOTO_EDGE_MIN_CHANNEL && high - low <= PHOTO_EDGE_MAX_SPREAD;
}

QImage to_rgb(const QImage& image) {
    if (image.format() == QImage::Format_RGB32) {
        return image;
    }
    // Through straight (not premultiplied) ARGB so transparent pixels keep their color when the
    // alpha channel is dropped, instead of turning black.
    if (image.hasAlphaChannel()) {
        return image.convertToFormat(QImage::Format_ARGB32).convertToFormat(QImage::Format_RGB32);
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

// The smallest rectangle holding every pixel that is not light border; empty when all are.
QRect content_box(const QImage& image) {
    const int width = image.width();
    const int height = image.height();
    int left = width;
    int right = -1;
    int top = height;
    int bottom = -1;
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x0 = 0;
        while (x0 < width && is_light_edge_pixel(line[x0])) {
            ++x0;
        }
        if (x0 == width) {
            continue;
        }
        // Only the part of the row outside the box found so far can widen it.
        int x1 = width - 1;
        while (x1 > right && x1 > x0 && is_light_edge_pixel(line[x1])) {
            --x1;
        }
        left = std::min(left, x0);
        right = std::max(right, x1);
        top = std::min(top, y);
        bottom = y;
    }
    if (right < 0) {
        return {};
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

QImage crop_photo_image(const QImage& image) {
    QImage rgb = to_rgb(image);
    const int width = rgb.width();
    const int height = rgb.height();
    if (width <= 1 || height <= 1) {
        return rgb;
    }

    const QRect box = content_box(rgb);
    if (!box.isEmpty()) {
        const double trimmed_width = static_cast<double>(width - box.width()) / width;
        const double trimmed_height = static_cast<double>(height - box.height()) / height;
        if (trimmed_width <= PHOTO_EDGE_MAX_TRIM_SHARE &&
            trimmed_height <= PHOTO_EDGE_MAX_TRIM_SHARE) {
            rgb = rgb.copy(box);
        }
    }

    const int side = std::min(rgb.width(), rgb.height());
    const int left = (rgb.width() - side) / 2;
    const int top = (rgb.height() - side) / 2;
    return rgb.copy(left, top, side, side);
}

}  // namespace vantrelle
