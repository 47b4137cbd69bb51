#pragma once

#include <QImage>

namespace vantrelle {

// Channel limits of the light border that scanned or exported photos often carry.
inline constexpr int PHOTO_EDGE_MIN_CHANNEL = 220;
inline constexpr int PHOTO_EDGE_MAX_SPREAD = 45;
// A border is trimmed only while it is at most this share of the width and of the height, so a
// photo of a light subject is not cut down to a detail.
inline constexpr double PHOTO_EDGE_MAX_TRIM_SHARE = 0.25;

// Turns a photo into a square for developer portraits: converts it to RGB (alpha dropped),
// trims a light border around it when the border is thin enough, then cuts the largest centred
// square. Images one pixel wide or high come back converted but uncropped.
QImage crop_photo_image(const QImage& image);

}  // namespace vantrelle
