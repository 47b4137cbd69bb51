/*
 * Tests board picture export: how a picture format is chosen from a path or a name, the SVG and
 * PDF output of each of the three boards compared with its PNG rendering, and the pixel limit.
 * picture_state() builds a small project by parsing JSON through restore_state, and board_cases()
 * pairs each board's picture maker with a text that board must show. svg_texts() pulls the text
 * elements out of a written SVG, and differing_share() scores how far two renderings differ pixel
 * by pixel. The PDF test depends on the external pdftoppm tool to turn the page back into pixels.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <functional>
#include <string>
#include <vector>

#include "core/model/state_json.h"
#include "ui/boards/people/people_image_export.h"
#include "ui/boards/picture/board_picture.h"
#include "ui/boards/summary/time_summary_image_export.h"
#include "ui/boards/topics/topics_image_export.h"

using namespace vantrelle;

namespace {

// A fixed "today" keeps the pictures independent of the clock.
const QDate TODAY(2026, 3, 10);

// Two topics, one team with a developer, and a named block on each board, read as a file would
// be so the views' settings take their defaults.
ProjectState picture_state() {
    const Json data = Json::parse(R"({
        "begin_date": "2026-03-02", "end_date": "2026-03-29",
        "roadmap_rows": [{"topic": "Checkout flow"}, {"topic": "Billing"}],
        "team_tags": ["Core"], "team_colors": {"Core": "#4f9a95"},
        "devs_list": {"Core": [{"last_name": "Moreau", "first_name": "Hugo", "image_path": ""}]},
        "blocks": [{"id": 1, "row": 0, "start": "2026-03-03", "end": "2026-03-12",
                    "text": "Launch review", "color": "#d18a45", "team_tags": ["Core"],
                    "people_assignments": {"Core": {"dev_index": 0, "line_index": 0}}}]
    })");
    // Fields absent from the JSON keep the values of a default ProjectState.
    return restore_state(ProjectState{}, data);
}

struct BoardCase {
    const char* name;
    std::function<BoardPicture(const ProjectState&)> make;
    const char* text;  // a text the board shows
};

std::vector<BoardCase> board_cases() {
    return {
        {"topics", [](const ProjectState& s) { return make_topics_board_picture(s, TODAY, {}); },
         "Launch review"},
        {"people", [](const ProjectState& s) { return make_people_board_picture(s, TODAY, {}); },
         "Moreau"},
        {"summary",
         [](const ProjectState& s) { return make_time_summary_board_picture(s, TODAY, {}); },
         "Moreau"},
    };
}

// Share of pixels whose channels differ by more than a visible step. Antialiasing and font
// hinting differ between a raster and a vector rendering, so the pictures match closely, not
// exactly.
double differing_share(const QImage& a, const QImage& b) {
    // Both images are brought to RGB32 so each scanline can be read as QRgb values. Only the
    // overlapping area is compared; for example, 800 x 600 against 801 x 600 compares 800 x 600
    // pixels. A pixel counts when any channel differs by more than 40.
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    const int width = std::min(left.width(), right.width());
    const int height = std::min(left.height(), right.height());
    qint64 differing = 0;
    for (int y = 0; y < height; ++y) {
        const auto* l = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        const auto* r = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (std::abs(qRed(l[x]) - qRed(r[x])) > 40 ||
                std::abs(qGreen(l[x]) - qGreen(r[x])) > 40 ||
                std::abs(qBlue(l[x]) - qBlue(r[x])) > 40) {
                ++differing;
            }
        }
    }
    return double(differing) / (qint64(width) * height);
}

std::vector<QString> svg_texts(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    std::vector<QString> texts;
    while (!xml.atEnd()) {
        // IncludeChildElements joins the text of nested elements too, so a text split into child
        // elements still reads as one string.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"text") {
            texts.push_back(xml.readElementText(QXmlStreamReader::IncludeChildElements));
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return texts;
}

}  // namespace

TEST(BoardPicture, FormatFromNameAndEnding) {
    struct Case {
        const char* path;
        std::optional<PictureFormat> format;
    };
    // The ending is matched without regard to case, and only the last suffix counts:
    // "board.pdf.txt" has no format, and the dot in "a.b/" is ignored.
    const std::vector<Case> cases = {
        {"board.png", PictureFormat::Png},  {"board.SVG", PictureFormat::Svg},
        {"a.b/board.pdf", PictureFormat::Pdf}, {"board.jpg", std::nullopt},
        {"board", std::nullopt},            {"board.pdf.txt", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(picture_format_for_path(QString::fromLatin1(c.path)), c.format) << c.path;
    }
    // Names also match without regard to case: "Pdf" gives PictureFormat::Pdf.
    EXPECT_EQ(picture_format_from_name("Pdf"), PictureFormat::Pdf);
    EXPECT_EQ(picture_format_from_name("bmp"), std::nullopt);
}

// Every board as SVG: well-formed XML whose texts stay text, and drawn back into pixels it looks
// like the PNG picture of the same board.
TEST(BoardPicture, SvgKeepsTextsAndMatchesThePng) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const BoardCase& c : board_cases()) {
        SCOPED_TRACE(c.name);
        const BoardPicture picture = c.make(picture_state());
        const QString path = dir.filePath(QString::fromLatin1(c.name) + u".svg");
        // An empty string from write_board_picture means the file was written.
        ASSERT_EQ(write_board_picture(picture, path, PictureFormat::Svg), "");

        const std::vector<QString> texts = svg_texts(path);
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const QString& text) {
            return text.contains(QString::fromUtf8(c.text));
        })) << "no <text> holds " << c.text;

        QSvgRenderer renderer(path);
        ASSERT_TRUE(renderer.isValid());
        EXPECT_EQ(renderer.viewBox().size(), picture.size);
        QImage drawn(picture.size, QImage::Format_RGB32);
        // Black underneath means any part the SVG leaves unpainted counts as a difference wherever
        // the PNG is not near black.
        drawn.fill(Qt::black);
        QPainter painter(&drawn);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(picture.size)));
        painter.end();
        const BoardImage png = board_picture_image(picture);
        ASSERT_FALSE(png.image.isNull()) << png.error;
        // Fewer than 3% of the pixels may differ.
        EXPECT_LT(differing_share(drawn, png.image), 0.03);
    }
}

// Every board as PDF: one page of the board's size at 96 dpi that poppler opens, and its pixels
// match the PNG picture.
TEST(BoardPicture, PdfOpensAndMatchesThePng) {
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    ASSERT_FALSE(pdftoppm.isEmpty()) << "pdftoppm (poppler-utils) is installed by install-deps";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const BoardCase& c : board_cases()) {
        SCOPED_TRACE(c.name);
        const BoardPicture picture = c.make(picture_state());
        const QString pdf = dir.filePath(QString::fromLatin1(c.name) + u".pdf");
        ASSERT_EQ(write_board_picture(picture, pdf, PictureFormat::Pdf), "");
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // A PDF file starts with the "%PDF-" header.
        EXPECT_TRUE(file.read(5) == "%PDF-");

        const QString stem = dir.filePath(QString::fromLatin1(c.name) + u"_page");
        QProcess process;
        // At 96 dpi with -singlefile, pdftoppm writes stem + ".png" at about the picture's pixel
        // size. The size checks below allow 1 px of rounding.
        process.start(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("96"),
                                 QStringLiteral("-singlefile"), pdf, stem});
        // Waits at most 60 seconds for the conversion.
        ASSERT_TRUE(process.waitForFinished(60000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        const QImage page(stem + u".png");
        ASSERT_FALSE(page.isNull());
        EXPECT_LE(std::abs(page.width() - picture.size.width()), 1);
        EXPECT_LE(std::abs(page.height() - picture.size.height()), 1);
        const BoardImage png = board_picture_image(picture);
        EXPECT_LT(differing_share(page, png.image), 0.03);
    }
}

// A raster picture past the pixel limit is refused with its size; a vector one of the same board
// is written, since it allocates no pixels.
TEST(BoardPicture, PixelLimitHoldsForRasterOnly) {
    BoardPicture picture;
    // 50000 x 9000 is 450,000,000 pixels, so the raster picture is refused. The error gives the
    // size followed by size_advice.
    picture.size = QSize(50000, 9000);
    picture.background = Qt::black;
    picture.size_advice = "; choose weeks mode or a shorter range";
    picture.paint = [](QPainter& painter) { painter.drawText(QPointF(20, 20), "wide"); };
    EXPECT_EQ(board_picture_image(picture).error,
              "the picture would be 50000 x 9000 px; choose weeks mode or a shorter range");
    QTemporaryDir dir;
    EXPECT_EQ(write_board_picture(picture, dir.filePath("wide.svg"), PictureFormat::Svg), "");
    picture.size = QSize(70000, 10);
    // The vector limit is not on pixel count: 70000 x 10 is only 700,000 pixels, yet this SVG is
    // refused while the 50000 x 9000 one above was written.
    EXPECT_NE(write_board_picture(picture, dir.filePath("wider.svg"), PictureFormat::Svg), "");
}
