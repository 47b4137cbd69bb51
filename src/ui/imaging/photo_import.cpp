/*
 * Turns image files into square developer photos. load_photo_image reads a file within a pixel
 * budget, letting JPEG decode at reduced size. make_square_photo squares the result with
 * crop_photo_image and resizes it with lanczos_scale, a separable Lanczos-3 filter that works
 * across first, then down, through a float buffer. import_dev_photo_image runs that chain and
 * writes JPEG, and install_dev_photo_importer passes it to set_dev_photo_importer.
 */
#include "ui/imaging/photo_import.h"

#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/workspace/dev_photos.h"
#include "ui/imaging/photo_crop.h"

namespace vantrelle {

namespace {

constexpr double LANCZOS_LOBES = 3.0;
constexpr double PI = 3.14159265358979323846;

// The window sinc(x) · sinc(x / 3), written as 3 · sin(πx) · sin(πx / 3) / (πx)². Near zero it
// returns the limit 1 instead of dividing 0 by 0, and it is zero from 3 outwards.
double lanczos_kernel(double x) {
    x = std::abs(x);
    if (x < 1e-9) {
        return 1.0;
    }
    if (x >= LANCZOS_LOBES) {
        return 0.0;
    }
    const double px = PI * x;
    return LANCZOS_LOBES * std::sin(px) * std::sin(px / LANCZOS_LOBES) / (px * px);
}

// For each output position: the first input index and the normalized weights from there on.
struct Contributions {
    std::vector<int> first;
    std::vector<int> offset;  // into weights; offset[i + 1] - offset[i] taps
    std::vector<float> weights;
};

// When shrinking, the kernel is stretched by the scale so it covers every input pixel it replaces;
// when enlarging it stays 3 wide. Example: 1000 to 250 gives scale 4 and support 12, and output 0
// has centre 2, so inputs 0 to 14 contribute 15 taps.
Contributions contributions(int in_size, int out_size) {
    Contributions result;
    const double scale = static_cast<double>(in_size) / out_size;
    const double stretch = std::max(scale, 1.0);
    const double support = LANCZOS_LOBES * stretch;
    result.first.resize(static_cast<std::size_t>(out_size));
    result.offset.resize(static_cast<std::size_t>(out_size) + 1);
    for (int out = 0; out < out_size; ++out) {
        const double centre = (out + 0.5) * scale;
        const int left = std::max(0, static_cast<int>(std::floor(centre - support)));
        const int right = std::min(in_size - 1, static_cast<int>(std::ceil(centre + support)));
        result.first[static_cast<std::size_t>(out)] = left;
        result.offset[static_cast<std::size_t>(out)] = static_cast<int>(result.weights.size());
        double total = 0.0;
        const std::size_t start = result.weights.size();
        for (int in = left; in <= right; ++in) {
            const double weight = lanczos_kernel((in + 0.5 - centre) / stretch);
            result.weights.push_back(static_cast<float>(weight));
            total += weight;
        }
        // Normalizing makes the weights sum to 1, so flat areas keep their value even where taps
        // are clipped at the image edges. A sum near zero leaves the weights as they are.
        if (std::abs(total) > 1e-12) {
            for (std::size_t i = start; i < result.weights.size(); ++i) {
                result.weights[i] = static_cast<float>(result.weights[i] / total);
            }
        }
    }
    result.offset[static_cast<std::size_t>(out_size)] = static_cast<int>(result.weights.size());
    return result;
}

// Negative Lanczos lobes can push sums past the channel range near sharp edges, hence the rounding
// and the clamp to 0–255.
int to_channel(float value) {
    return std::clamp(static_cast<int>(std::lround(value)), 0, 255);
}

}  // namespace

QImage load_photo_image(const QString& path, int min_side) {
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        return {};
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (!reader.canRead()) {
        return {};  // not an image this program can read
    }
    const QSize size = reader.size();
    // Refuses an image whose header already reports too many pixels, before any decoding; the
    // product is taken in 64 bits so it cannot overflow.
    if (size.isValid() &&
        static_cast<std::int64_t>(size.width()) * size.height() > PHOTO_MAX_DECODED_PIXELS) {
        return {};
    }
    // The JPEG reader can decode directly at a reduced size. The factor doubles, up to 8, while
    // the shorter side would stay at least min_side. Example: 4000 × 3000 with min_side 512 stops
    // at 4, because 3000 / 8 = 375 is too small, and decodes 1000 × 750.
    if (min_side > 0 && size.isValid() && reader.format() == "jpeg") {
        int factor = 1;
        while (factor < 8 && std::min(size.width(), size.height()) / (factor * 2) >= min_side) {
            factor *= 2;
        }
        if (factor > 1) {
            reader.setScaledSize(QSize((size.width() + factor - 1) / factor,
                                       (size.height() + factor - 1) / factor));
        }
    }
    // A format that cannot tell its size before decoding is held by the reader's own allocation
    // limit, and checked here once decoded.
    QImage image = reader.read();
    // A failed read gives a null image, whose product 0 passes, so the null image is what is
    // returned.
    if (static_cast<std::int64_t>(image.width()) * image.height() > PHOTO_MAX_DECODED_PIXELS) {
        return {};
    }
    return image;
}

QImage lanczos_scale(const QImage& image, int width, int height) {
    if (image.isNull() || width <= 0 || height <= 0) {
        return {};
    }
    // The filter reads only the red, green and blue channels of an RGB32 copy.
    const QImage source = image.format() == QImage::Format_RGB32
                              ? image
                              : image.convertToFormat(QImage::Format_RGB32);
    const int in_width = source.width();
    const int in_height = source.height();
    const Contributions across = contributions(in_width, width);
    const Contributions down = contributions(in_height, height);

    // Across first, into floats, three channels per pixel.
    std::vector<float> middle(static_cast<std::size_t>(in_height) * width * 3);
    // middle holds in_height rows already at the output width, so the second pass only blends
    // whole rows.
    for (int y = 0; y < in_height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        float* out = &middle[static_cast<std::size_t>(y) * width * 3];
        for (int x = 0; x < width; ++x) {
            const auto ux = static_cast<std::size_t>(x);
            const int first = across.first[ux];
            const int begin = across.offset[ux];
            const int taps = across.offset[ux + 1] - begin;
            float r = 0;
            float g = 0;
            float b = 0;
            for (int t = 0; t < taps; ++t) {
                const float w = across.weights[static_cast<std::size_t>(begin + t)];
                const QRgb pixel = line[first + t];
                r += w * static_cast<float>(qRed(pixel));
                g += w * static_cast<float>(qGreen(pixel));
                b += w * static_cast<float>(qBlue(pixel));
            }
            out[x * 3] = r;
            out[x * 3 + 1] = g;
            out[x * 3 + 2] = b;
        }
    }
    QImage result(width, height, QImage::Format_RGB32);
    std::vector<float> sums(static_cast<std::size_t>(width) * 3);
    // Each output row is a weighted sum of whole middle rows, accumulated per channel in sums.
    for (int y = 0; y < height; ++y) {
        const auto uy = static_cast<std::size_t>(y);
        std::fill(sums.begin(), sums.end(), 0.0f);
        const int first = down.first[uy];
        const int begin = down.offset[uy];
        const int taps = down.offset[uy + 1] - begin;
        for (int t = 0; t < taps; ++t) {
            const float w = down.weights[static_cast<std::size_t>(begin + t)];
            const float* row = &middle[static_cast<std::size_t>(first + t) * width * 3];
            for (std::size_t i = 0; i < sums.size(); ++i) {
                sums[i] += w * row[i];
            }
        }
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            line[x] = qRgb(to_channel(sums[static_cast<std::size_t>(x) * 3]),
                           to_channel(sums[static_cast<std::size_t>(x) * 3 + 1]),
                           to_channel(sums[static_cast<std::size_t>(x) * 3 + 2]));
        }
    }
    return result;
}

QImage make_square_photo(const QImage& image, int side) {
    const QImage square = crop_photo_image(image);
    if (square.isNull() || side <= 0) {
        return {};
    }
    return lanczos_scale(square, side, side);
}

// Asking for twice the side keeps the shorter side of a reduced JPEG decode at least 2 × side.
QImage load_photo_thumbnail(const QString& path, int side) {
    return make_square_photo(load_photo_image(path, 2 * side), side);
}

// Returns false when the file cannot be loaded or squared; otherwise it returns what the JPEG
// writer reports.
bool import_dev_photo_image(const QString& source, const QString& target) {
    const QImage photo =
        make_square_photo(load_photo_image(source, 2 * IMPORTED_DEV_PHOTO_SIZE),
                          IMPORTED_DEV_PHOTO_SIZE);
    if (photo.isNull()) {
        return false;
    }
    QImageWriter writer(target, "jpeg");
    writer.setQuality(IMPORTED_DEV_PHOTO_QUALITY);
    writer.setOptimizedWrite(true);
    writer.setProgressiveScanWrite(true);
    return writer.write(photo);
}

void install_dev_photo_importer() {
    set_dev_photo_importer(import_dev_photo_image);
}

}  // namespace vantrelle
