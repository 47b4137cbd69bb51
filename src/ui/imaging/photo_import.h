#pragma once

#include <QImage>
#include <QString>

#include <cstdint>

// Developer photos from image files: decoding with a size limit and the EXIF orientation, the
// square portrait in the stored size and the dialog's thumbnail, and the JPEG the project keeps.
namespace vantrelle {

// A photo whose decoded size would exceed this many pixels is refused before it is decoded, so a
// hostile or huge file cannot take the program's memory.
inline constexpr std::int64_t PHOTO_MAX_DECODED_PIXELS = 64'000'000;

// Decodes an image file upright (EXIF orientation applied). A null image when the file is not a
// readable image or is larger than the limit. When min_side is given, a JPEG is decoded at the
// smallest power-of-two reduction (down to 1/8) whose shorter side is still at least min_side:
// the decoder scales in the frequency domain, which is fast and averages like an area filter.
QImage load_photo_image(const QString& path, int min_side = 0);

// Lanczos-3 resampling of an RGB image to width x height. Each output pixel weighs the input
// pixels under the windowed sinc stretched by the scale factor, so a downscale neither aliases
// nor blurs as much as averaging does.
QImage lanczos_scale(const QImage& image, int width, int height);

// The square portrait of a photo: light border trimmed and centred square (crop_photo_image),
// then resampled to side x side.
QImage make_square_photo(const QImage& image, int side);

// The photo file the devs list shows as a thumbnail of side x side; null when the file is
// missing or unreadable.
QImage load_photo_thumbnail(const QString& path, int side);

// Reads source, makes the 192 x 192 portrait and writes it to target as a progressive, optimized
// JPEG of quality 82. False on any failure.
bool import_dev_photo_image(const QString& source, const QString& target);

// Makes import_dev_photo_image the importer of the core's photo import (the devs list and
// `vantrelle-cli edit`'s import_dev_photo).
void install_dev_photo_importer();

}  // namespace vantrelle
