/*
 * Makes the flag and name images used by the language menu and button. A flag is loaded from the
 * flags directory when the file exists and decodes. Otherwise FlagPainter paints a small flag
 * pixel by pixel from a table of drawings keyed by language, using the English drawing for unknown
 * keys, and finishes with a one-pixel dark frame. A name label is rendered text, vertically
 * centred on the glyphs' tight bounds and laid out right to left for right-to-left names.
 * LanguageImages caches both kinds, flags per language and labels per language and background
 * colour.
 */
#include "ui/language/language_flags.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <unordered_map>

#include "core/localization/language_choices.h"
#include "ui/language/language_fonts.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

namespace {

constexpr std::string_view WHITE = "#f4f4f4";

// Paints on one image; sizes in pixels, rectangles in whole percents of the width and height.
class FlagPainter {
public:
    // The painter holds a reference to the image, so the image must outlive it. Width and height
    // are passed separately, and all fills are clipped to them.
    FlagPainter(QImage& image, int width, int height) : image_(image), w_(width), h_(height) {}

    void fill(std::string_view color) { rect(0, 100, 0, 100, color); }

    // Equal stripes whose edges are rounded to the nearest pixel (ties to even).
    void horizontal(std::initializer_list<std::string_view> colors) {
        // For example, three stripes over 24 rows cover 0–8, 8–16 and 16–24. Thirteen stripes over
        // 24 rows put the first edge at 24/13 ≈ 1.85, which rounds to 2.
        stripes(colors, h_,
                [this](int from, int to, const QColor& color) { pixels(0, w_, from, to, color); });
    }
    void vertical(std::initializer_list<std::string_view> colors) {
        stripes(colors, w_,
                [this](int from, int to, const QColor& color) { pixels(from, to, 0, h_, color); });
    }

    // From the rounded-down start up to, not including, the rounded-down end.
    void rect(int x0, int x1, int y0, int y1, std::string_view color) {
        // Integer division rounds down. For example, on a 30 px width x0 = 42 gives 12 and x1 = 58
        // gives 17, so columns 12 to 16 are filled.
        pixels(x0 * w_ / 100, x1 * w_ / 100, y0 * h_ / 100, y1 * h_ / 100, qcolor(color));
    }

    // The pixels whose centre lies within radius × the smaller side of the image's centre;
    // half, when given, keeps only those above (-1) or below (+1) the centre line.
    void disc(double radius, std::string_view color, int half = 0) {
        // Squared distances are compared, so no square root is needed. A pixel lying exactly on
        // the centre line belongs to the lower half.
        const double r = radius * std::min(w_, h_);
        const double cx = w_ / 2.0;
        const double cy = h_ / 2.0;
        const QColor fill = qcolor(color);
        for (int y = 0; y < h_; ++y) {
            const double dy = y + 0.5 - cy;
            if ((half < 0 && dy >= 0) || (half > 0 && dy < 0)) {
                continue;
            }
            for (int x = 0; x < w_; ++x) {
                const double dx = x + 0.5 - cx;
                if (dx * dx + dy * dy <= r * r) {
                    image_.setPixelColor(x, y, fill);
                }
            }
        }
    }

    void pixel(int x_percent, int y_percent, std::string_view color) {
        // The single pixel sits at the rounded-down percentage position.
        pixels(x_percent * w_ / 100, x_percent * w_ / 100 + 1, y_percent * h_ / 100,
               y_percent * h_ / 100 + 1, qcolor(color));
    }

    void frame() {
        // The frame is drawn last, over the outermost row and column on every side.
        const QColor dark = qcolor(LANGUAGE_FLAG_FRAME);
        pixels(0, w_, 0, 1, dark);
        pixels(0, w_, h_ - 1, h_, dark);
        pixels(0, 1, 0, h_, dark);
        pixels(w_ - 1, w_, 0, h_, dark);
    }

private:
    template <typename Fill>
    void stripes(std::initializer_list<std::string_view> colors, int length, Fill fill_stripe) {
        const int count = static_cast<int>(colors.size());
        int index = 0;
        for (const std::string_view color : colors) {
            // Each edge is computed from the index rather than accumulated, so rounding does not
            // drift, neighbouring stripes share their edge without gap or overlap, and the last
            // stripe ends exactly at length.
            const int from = static_cast<int>(std::nearbyint(1.0 * index * length / count));
            const int to = static_cast<int>(std::nearbyint(1.0 * (index + 1) * length / count));
            fill_stripe(from, to, qcolor(color));
            ++index;
        }
    }

    void pixels(int x0, int x1, int y0, int y1, const QColor& color) {
        // Both ranges are clipped to the image, so coordinates outside 0..w_ and 0..h_ are
        // skipped.
        for (int y = std::max(0, y0); y < std::min(h_, y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(w_, x1); ++x) {
                image_.setPixelColor(x, y, color);
            }
        }
    }

    QImage& image_;
    int w_;
    int h_;
};

using FlagDrawing = std::function<void(FlagPainter&, int width, int height, QImage&)>;

void draw_english(FlagPainter& p, int width, int height, QImage& image) {
    p.fill("#1d3f8f");
    const QColor white = qcolor(WHITE);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The pixels whose x + y or x − y is divisible by 4 form diagonal white lines. Adding
            // 4 before the second % keeps the remainder non-negative, because C++ % keeps the sign
            // of a negative x − y.
            if ((x + y) % 4 == 0 || ((x - y) % 4 + 4) % 4 == 0) {
                image.setPixelColor(x, y, white);
            }
        }
    }
    // The white bars are wider than the red ones drawn over them, which leaves a white edge along
    // each side of the red cross.
    p.rect(42, 58, 0, 100, WHITE);
    p.rect(0, 100, 38, 62, WHITE);
    p.rect(46, 54, 0, 100, "#c83b3b");
    p.rect(0, 100, 44, 56, "#c83b3b");
}

void draw_united_states(FlagPainter& p, int, int, QImage&) {
    p.horizontal({"#b83232", WHITE, "#b83232", WHITE, "#b83232", WHITE, "#b83232", WHITE, "#b83232",
                  WHITE, "#b83232", WHITE, "#b83232"});
    // The blue canton covers the top-left 44 % of the width and 54 % of the height.
    p.rect(0, 44, 0, 54, "#1d3f8f");
    // 3 × 4 stars: three across, four down, evenly spread over the canton.
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 4; ++row) {
            // The star centres work out to x = 7, 22 and 36 % and y = 6, 20, 33 and 47 %, all
            // inside the canton.
            p.pixel((2 * column + 1) * 44 / 6, (2 * row + 1) * 54 / 8, WHITE);
        }
    }
}

const std::unordered_map<std::string_view, FlagDrawing>& flag_drawings() {
    // The table is built once, on the first call. Its keys are views of string literals, which
    // live for the whole program.
    static const std::unordered_map<std::string_view, FlagDrawing> drawings = {
        {"English", draw_english},
        {"United States", draw_united_states},
        {"Français",
         [](FlagPainter& p, int, int, QImage&) {
             p.vertical({"#1f4fa3", WHITE, "#c83b3b"});
         }},
        {"German",
         [](FlagPainter& p, int, int, QImage&) {
             p.horizontal({"#111111", "#c83b3b", "#e1b83f"});
         }},
        {"Spanish",
         [](FlagPainter& p, int, int, QImage&) {
             p.fill("#b83232");
             p.rect(0, 100, 25, 75, "#e0bc4a");
         }},
        {"Italian",
         [](FlagPainter& p, int, int, QImage&) {
             p.vertical({"#2f8f4e", WHITE, "#c83b3b"});
         }},
        {"Portuguese",
         [](FlagPainter& p, int, int, QImage&) {
             p.fill("#b83232");
             p.rect(0, 42, 0, 100, "#2f8f4e");
             p.rect(33, 47, 38, 62, "#d8b64f");
         }},
        {"Dutch",
         [](FlagPainter& p, int, int, QImage&) {
             p.horizontal({"#b83232", WHITE, "#2856a3"});
         }},
        {"Polish",
         [](FlagPainter& p, int, int, QImage&) {
             p.horizontal({WHITE, "#c83b3b"});
         }},
        {"Czech",
         [](FlagPainter& p, int, int, QImage&) {
             p.horizontal({WHITE, "#c83b3b"});
             p.rect(0, 48, 0, 100, "#2b559f");
         }},
        {"Turkish",
         [](FlagPainter& p, int, int, QImage&) {
             // A crescent: a white block with a red one over its right part; then the star.
             p.fill("#c83b3b");
             p.rect(20, 47, 25, 75, WHITE);
             p.rect(30, 50, 35, 65, "#c83b3b");
             p.rect(54, 64, 40, 60, WHITE);
         }},
        {"Arabic",
         [](FlagPainter& p, int, int, QImage&) {
             p.horizontal({"#242424", WHITE, "#2f8f4e"});
             p.rect(0, 25, 0, 100, "#b83232");
         }},
        {"Hindi",
         [](FlagPainter& p, int, int, QImage&) {
             p.horizontal({"#d18a45", WHITE, "#2f8f4e"});
             p.disc(0.12, "#2856a3");
         }},
        {"Simplified Chinese",
         [](FlagPainter& p, int, int, QImage&) {
             p.fill("#c83b3b");
             p.rect(10, 27, 15, 40, "#e0bc4a");
         }},
        {"Traditional Chinese",
         [](FlagPainter& p, int, int, QImage&) {
             p.fill("#c83b3b");
             p.rect(0, 45, 0, 55, "#1d3f8f");
             p.rect(17, 30, 18, 38, WHITE);
         }},
        {"Japanese",
         [](FlagPainter& p, int, int, QImage&) {
             p.fill(WHITE);
             p.disc(0.28, "#c83b3b");
         }},
        {"Korean",
         [](FlagPainter& p, int, int, QImage&) {
             p.fill(WHITE);
             // The upper half of the disc is red and the lower half blue; the bars are drawn on
             // either side of it.
             p.disc(0.26, "#c83b3b", -1);
             p.disc(0.26, "#2856a3", +1);
             for (const int y : {25, 45, 65}) {
                 p.rect(10, 24, y, y + 8, "#202020");
             }
             for (const int y : {30, 60}) {
                 p.rect(76, 90, y, y + 8, "#202020");
             }
         }},
        {"Indonesian",
         [](FlagPainter& p, int, int, QImage&) {
             p.horizontal({"#c83b3b", WHITE});
         }},
        {"Thai",
         [](FlagPainter& p, int, int, QImage&) {
             p.horizontal({"#b83232", WHITE, "#263f8f", WHITE, "#b83232"});
             p.rect(0, 100, 32, 68, "#263f8f");
         }},
        {"Vietnamese",
         [](FlagPainter& p, int, int, QImage&) {
             p.fill("#c83b3b");
             p.rect(40, 60, 35, 65, "#e0bc4a");
         }},
        {"Ukrainian",
         [](FlagPainter& p, int, int, QImage&) {
             p.horizontal({"#2f80d8", "#d8b64f"});
         }},
    };
    return drawings;
}

}  // namespace

void draw_language_flag_pixels(QImage& image, std::string_view language, int width, int height) {
    FlagPainter painter(image, width, height);
    const auto& drawings = flag_drawings();
    const auto found = drawings.find(language);
    (found != drawings.end() ? found->second : drawings.at("English"))(painter, width, height,
                                                                       image);
    painter.frame();
}

QImage create_language_flag_image(std::string_view language, const QString& flags_dir) {
    const LanguageChoice* choice = find_language_choice(language);
    // For an unknown key the file name is taken from the first language choice, while the painted
    // fallback uses the English drawing.
    const std::string_view file =
        choice != nullptr ? choice->flag_file : LANGUAGE_CHOICES.front().flag_file;
    // An empty directory skips the file lookup. A loaded file keeps its own size, converted to the
    // same ARGB32 format as the painted flags.
    if (!flags_dir.isEmpty()) {
        const QString path = QDir(flags_dir).filePath(to_qstring(file));
        if (QFileInfo(path).isFile()) {
            QImage loaded(path);
            if (!loaded.isNull()) {
                return loaded.convertToFormat(QImage::Format_ARGB32);
            }
        }
    }
    QImage image(LANGUAGE_FLAG_WIDTH, LANGUAGE_FLAG_HEIGHT, QImage::Format_ARGB32);
    draw_language_flag_pixels(image, choice != nullptr ? language : std::string_view("English"),
                              LANGUAGE_FLAG_WIDTH, LANGUAGE_FLAG_HEIGHT);
    return image;
}

QImage render_language_label_image(std::string_view language, const QColor& background) {
    const LanguageChoice* choice = find_language_choice(language);
    // An unknown key is shown as its own text.
    const QString name = to_qstring(choice != nullptr ? choice->name : language);
    QImage image(LANGUAGE_LABEL_WIDTH, LANGUAGE_LABEL_HEIGHT, QImage::Format_ARGB32);
    image.fill(background);
    const QFont font = language_name_font(language, LANGUAGE_LABEL_PIXEL_SIZE);
    const QFontMetricsF metrics(font);
    // Centred on the extent the glyphs really cover, as the image library measures it, so that
    // scripts with tall marks above or below sit in the middle of the row as well.
    const QRectF extent = metrics.tightBoundingRect(name);
    // For example, a 24 px label with glyphs 12 px tall whose top lies 10 px above the baseline
    // gets a baseline at 6 + 10 = 16.
    const qreal baseline = (LANGUAGE_LABEL_HEIGHT - extent.height()) / 2.0 - extent.top();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(qcolor(LANGUAGE_LABEL_TEXT));
    const bool right_to_left = name.isRightToLeft();
    // Absolute: in a right-to-left layout a plain AlignRight would be mirrored to the left.
    QTextOption option(right_to_left ? Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop
                                     : Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignTop);
    option.setTextDirection(right_to_left ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    // The box starts one ascent above the computed baseline, so AlignTop puts the text's baseline
    // exactly there.
    const QRectF box(LANGUAGE_LABEL_MARGIN, baseline - metrics.ascent(),
                     LANGUAGE_LABEL_WIDTH - 2 * LANGUAGE_LABEL_MARGIN, metrics.height());
    painter.drawText(box, name, option);
    return image;
}

const QImage& LanguageImages::get_language_flag_image(std::string_view language) {
    auto found = flags_.find(language);
    if (found == flags_.end()) {
        // Each key gets its image made once and is stored under its own key, unknown keys
        // included.
        found =
            flags_.emplace(std::string(language), create_language_flag_image(language, flags_dir_))
                .first;
    }
    return found->second;
}

const QImage& LanguageImages::get_language_label_image(std::string_view language,
                                                       const QColor& background) {
    // QColor::rgb() forces the alpha opaque, so backgrounds that differ only in alpha share one
    // cached label.
    const auto key = std::make_pair(std::string(language), background.rgb());
    auto found = labels_.find(key);
    if (found == labels_.end()) {
        found = labels_.emplace(key, render_language_label_image(language, background)).first;
    }
    return found->second;
}

}  // namespace vantrelle
