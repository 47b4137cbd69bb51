// Developer photo import: decoding upright and within the size limit, the square portrait, the
// Lanczos resampling and the JPEG written for the project.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include "core/workspace/dev_photos.h"
#include "test_support.h"
#include "ui/imaging/photo_import.h"

using namespace vantrelle;

namespace {

QImage filled(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// A BMP header that claims width x height pixels and carries none: readers learn the size from
// the header alone.
QByteArray bmp_header(std::uint32_t width, std::uint32_t height) {
    QByteArray bytes(54, '\0');
    auto put = [&](int at, std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
        }
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, 54, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, width, 4);
    put(22, height, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    return bytes;
}

bool near(QRgb pixel, QColor color, int tolerance = 12) {
    return std::abs(qRed(pixel) - color.red()) <= tolerance &&
           std::abs(qGreen(pixel) - color.green()) <= tolerance &&
           std::abs(qBlue(pixel) - color.blue()) <= tolerance;
}

class PhotoImport : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir_;
};

}  // namespace

TEST_F(PhotoImport, AFramedPhotoBecomesTheSquareOfItsContentAsA192Jpeg) {
    // 400 x 300 with a 20 px white frame around a picture whose left half is red and right
    // half blue: the frame goes, then the centred 260 x 260 square of the 360 x 260 content.
    QImage photo = filled(400, 300, Qt::white);
    for (int y = 20; y < 280; ++y) {
        for (int x = 20; x < 380; ++x) {
            photo.setPixel(x, y, x < 200 ? qRgb(200, 30, 30) : qRgb(30, 30, 200));
        }
    }
    ASSERT_TRUE(photo.save(path("framed.png")));
    const QString target = path("out.jpg");
    ASSERT_TRUE(import_dev_photo_image(path("framed.png"), target));

    QImageReader reader(target);
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage written = reader.read();
    ASSERT_EQ(written.size(), QSize(IMPORTED_DEV_PHOTO_SIZE, IMPORTED_DEV_PHOTO_SIZE));
    // No white frame left at the edges; red left, blue right, split in the middle.
    EXPECT_TRUE(near(written.pixel(2, 96), QColor(200, 30, 30)));
    EXPECT_TRUE(near(written.pixel(189, 96), QColor(30, 30, 200)));
    EXPECT_TRUE(near(written.pixel(96, 2), QColor(200, 30, 30)));
}

TEST_F(PhotoImport, ExifOrientationIsAppliedBeforeCropping) {
    // Stored 400 x 200 (red top, blue bottom) with "rotate 90" in its EXIF data: shown upright
    // it is 200 x 400 with red on the right.
    QImage stored = filled(400, 200, QColor(200, 30, 30));
    for (int y = 100; y < 200; ++y) {
        for (int x = 0; x < 400; ++x) {
            stored.setPixel(x, y, qRgb(30, 30, 200));
        }
    }
    QImageWriter writer(path("rotated.jpg"), "jpeg");
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    writer.setQuality(95);
    ASSERT_TRUE(writer.write(stored));

    const QImage upright = load_photo_image(path("rotated.jpg"));
    ASSERT_EQ(upright.size(), QSize(200, 400));
    EXPECT_TRUE(near(upright.pixel(150, 200), QColor(200, 30, 30), 20));
    EXPECT_TRUE(near(upright.pixel(50, 200), QColor(30, 30, 200), 20));
    // A reduced decode keeps the same orientation.
    const QImage reduced = load_photo_image(path("rotated.jpg"), 50);
    ASSERT_FALSE(reduced.isNull());
    EXPECT_LT(reduced.width(), reduced.height());
}

TEST_F(PhotoImport, UnreadableOrHugeImagesAreRefused) {
    ASSERT_TRUE(test::write_file(path("text.png"), "this is not an image"));
    ASSERT_TRUE(test::write_file(path("huge.bmp"), bmp_header(9000, 8000)));
    QImageReader probe(path("huge.bmp"));
    ASSERT_EQ(probe.size(), QSize(9000, 8000)) << "the header alone names the size";
    for (const char* name : {"text.png", "huge.bmp", "missing.png"}) {
        EXPECT_TRUE(load_photo_image(path(name)).isNull()) << name;
        EXPECT_FALSE(import_dev_photo_image(path(name), path("out.jpg"))) << name;
    }
    EXPECT_FALSE(QFile::exists(path("out.jpg")));
}

TEST_F(PhotoImport, LanczosDownscaleNeitherAliasesNorShiftsColors) {
    // A one-pixel checkerboard averages to mid grey; point sampling would give black or white.
    QImage board(400, 400, QImage::Format_RGB32);
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 400; ++x) {
            board.setPixel(x, y, (x + y) % 2 == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
    }
    const QImage small = lanczos_scale(board, 37, 37);
    ASSERT_EQ(small.size(), QSize(37, 37));
    for (int y = 0; y < 37; y += 6) {
        for (int x = 0; x < 37; x += 6) {
            EXPECT_TRUE(near(small.pixel(x, y), QColor(128, 128, 128), 8)) << x << "," << y;
        }
    }
    // A flat color stays exactly that color, edges included.
    const QImage flat = lanczos_scale(filled(300, 200, QColor(12, 200, 99)), 192, 100);
    EXPECT_EQ(flat.pixel(0, 0), qRgb(12, 200, 99));
    EXPECT_EQ(flat.pixel(191, 99), qRgb(12, 200, 99));
}

TEST_F(PhotoImport, OnePixelImagesAreStretchedNotRefused) {
    ASSERT_TRUE(filled(1, 40, QColor(10, 120, 10)).save(path("line.png")));
    ASSERT_TRUE(import_dev_photo_image(path("line.png"), path("line.jpg")));
    const QImage written(path("line.jpg"));
    EXPECT_EQ(written.size(), QSize(192, 192));
    EXPECT_TRUE(near(written.pixel(96, 96), QColor(10, 120, 10)));
}

TEST_F(PhotoImport, TheProjectsPhotoFolderAndRandomNames) {
    set_dev_photo_importer(import_dev_photo_image);
    ASSERT_TRUE(filled(64, 64, Qt::darkGreen).save(path("face.png")));
    const QString project = path("plans/road.map.vt");
    ASSERT_TRUE(QDir().mkpath(path("plans")));
    const auto first = import_dev_photo_file(path("face.png"), project);
    const auto second = import_dev_photo_file(path("face.png"), project);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    const QFileInfo file(QString::fromStdString(*first));
    EXPECT_EQ(file.absolutePath(), path("plans/road.map_assets/dev_photos"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}\\.jpg$"))
                    .match(file.fileName())
                    .hasMatch())
        << file.fileName().toStdString();
    EXPECT_FALSE(import_dev_photo_file(path("face.png"), QString()).has_value());
    EXPECT_FALSE(import_dev_photo_file(path("nothing.png"), project).has_value());
}
