#include "ui/imaging/photo_crop.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QPainter>

using namespace vantrelle;

namespace {

// A photo whose every pixel is distinct and dark enough never to count as light border, so a
// crop can be checked against the exact region of the source it should come from.
QImage make_photo(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            line[x] = qRgb(x % 200, y % 200, (x + y) % 100);
        }
    }
    return image;
}

QImage with_frame(QImage image, int frame, QColor color) {
    QPainter painter(&image);
    const int w = image.width();
    const int h = image.height();
    painter.fillRect(0, 0, w, frame, color);
    painter.fillRect(0, h - frame, w, frame, color);
    painter.fillRect(0, 0, frame, h, color);
    painter.fillRect(w - frame, 0, frame, h, color);
    return image;
}

}  // namespace

TEST(CropPhotoImage, TrimsAThinLightFrameThenCutsTheCentredSquare) {
    const QImage photo = with_frame(make_photo(300, 200), 20, Qt::white);
    const QImage cropped = crop_photo_image(photo);
    ASSERT_EQ(cropped.size(), QSize(160, 160));
    // Frame trimmed to 260 x 160 at (20, 20), then the square starts 50 px further right.
    EXPECT_EQ(cropped, photo.copy(70, 20, 160, 160));
}

TEST(CropPhotoImage, KeepsAFrameThatWouldTrimMoreThanAQuarter) {
    const QImage photo = with_frame(make_photo(300, 200), 40, Qt::white);
    const QImage cropped = crop_photo_image(photo);
    ASSERT_EQ(cropped.size(), QSize(200, 200));
    EXPECT_EQ(cropped, photo.copy(50, 0, 200, 200));
    EXPECT_EQ(cropped.pixel(100, 0), qRgb(255, 255, 255));
}

TEST(CropPhotoImage, TrimsExactlyAQuarterButNotMore) {
    struct Case {
        int width;  // the frame is 25 px on the left and right, none above and below
        QSize expected;
    };
    // 50 of 200 trimmed is a quarter: cropped to 150 x 120, square 120. 50 of 199 is more.
    const Case cases[] = {{200, QSize(120, 120)}, {199, QSize(120, 120)}};
    for (const auto& c : cases) {
        QImage photo = make_photo(c.width, 120);
        QPainter(&photo).fillRect(0, 0, 25, 120, Qt::white);
        QPainter(&photo).fillRect(c.width - 25, 0, 25, 120, Qt::white);
        const QImage cropped = crop_photo_image(photo);
        ASSERT_EQ(cropped.size(), c.expected) << c.width;
        const int left = c.width == 200 ? 25 + 15 : (c.width - 120) / 2;
        EXPECT_EQ(cropped, photo.copy(left, 0, 120, 120)) << c.width;
    }
}

TEST(CropPhotoImage, OnlyNearWhiteCountsAsBorder) {
    struct Case {
        QColor frame;
        bool trimmed;
    };
    const Case cases[] = {
        {QColor(220, 220, 220), true},  {QColor(255, 240, 220), true},
        {QColor(219, 255, 255), false}, {QColor(255, 255, 200), false},
        {QColor(0, 0, 0), false},
    };
    for (const auto& c : cases) {
        const QImage photo = with_frame(make_photo(100, 80), 10, c.frame);
        const QImage cropped = crop_photo_image(photo);
        EXPECT_EQ(cropped.size(), c.trimmed ? QSize(60, 60) : QSize(80, 80))
            << c.frame.name().toStdString();
    }
}

TEST(CropPhotoImage, AllLightImageIsOnlySquared) {
    QImage white(120, 80, QImage::Format_RGB32);
    white.fill(Qt::white);
    const QImage cropped = crop_photo_image(white);
    EXPECT_EQ(cropped.size(), QSize(80, 80));
}

TEST(CropPhotoImage, ThinImagesComeBackUncropped) {
    for (const QSize size : {QSize(1, 50), QSize(50, 1), QSize(1, 1)}) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        const QImage cropped = crop_photo_image(image);
        EXPECT_EQ(cropped.size(), size);
        EXPECT_EQ(cropped, image);
    }
    EXPECT_TRUE(crop_photo_image(QImage()).isNull());
}

TEST(CropPhotoImage, DropsAlphaKeepingTheColor) {
    // A transparent frame stored as white is still a white frame once the alpha is gone.
    QImage photo = make_photo(100, 80).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < 80; ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < 100; ++x) {
            if (x < 10 || x >= 90 || y < 10 || y >= 70) {
                line[x] = qRgba(255, 255, 255, 0);
            }
        }
    }
    const QImage cropped = crop_photo_image(photo);
    EXPECT_FALSE(cropped.hasAlphaChannel());
    ASSERT_EQ(cropped.size(), QSize(60, 60));
    EXPECT_EQ(cropped, make_photo(100, 80).copy(20, 10, 60, 60));
}

TEST(CropPhotoImage, LargeFramedPhotoLosesItsFrame) {
    const QImage photo = with_frame(make_photo(4000, 3000), 100, Qt::white);
    const QImage cropped = crop_photo_image(photo);
    EXPECT_EQ(cropped.size(), QSize(2800, 2800));
    EXPECT_EQ(cropped, make_photo(4000, 3000).copy(100, 100, 3800, 2800).copy(500, 0, 2800, 2800));
}
