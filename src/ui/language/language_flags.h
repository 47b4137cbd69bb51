#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <map>
#include <string>
#include <string_view>
#include <utility>

// The pictures of the language menu: a flag per language, from its image file when there is one
// and otherwise painted pixel by pixel, and each language's own name rendered into an image in
// a font that carries its script.
namespace vantrelle {

inline constexpr int LANGUAGE_FLAG_WIDTH = 30;
inline constexpr int LANGUAGE_FLAG_HEIGHT = 20;
inline constexpr std::string_view LANGUAGE_FLAG_FRAME = "#202020";

inline constexpr int LANGUAGE_LABEL_WIDTH = 180;
inline constexpr int LANGUAGE_LABEL_HEIGHT = 24;
inline constexpr int LANGUAGE_LABEL_MARGIN = 8;
// The menu's names are drawn at 14: the image library sizes fonts in pixels.
inline constexpr int LANGUAGE_LABEL_PIXEL_SIZE = 14;
inline constexpr std::string_view LANGUAGE_LABEL_TEXT = "#f0f0f0";

// Paints the flag of a language key (the English one for an unknown key) over the whole image,
// width × height, with a 1-pixel frame "#202020" on all four edges.
void draw_language_flag_pixels(QImage& image, std::string_view language, int width, int height);

// The flag of a language key: its file in flags_dir when it exists and can be decoded, at its
// own size; otherwise a painted 30 × 20 flag. An unknown key takes the English file and flag.
QImage create_language_flag_image(std::string_view language, const QString& flags_dir);

// A language's name as the menu shows it (the key itself for an unknown key): 180 × 24 in the
// background color, the text "#f0f0f0" centred vertically on its drawn extent, 8 pixels from
// the left edge, or from the right edge for a right-to-left script such as Arabic.
QImage render_language_label_image(std::string_view language, const QColor& background);

// The flags and names of the window's language menu and button, each made once.
class LanguageImages {
public:
    explicit LanguageImages(QString flags_dir) : flags_dir_(std::move(flags_dir)) {}

    const QImage& get_language_flag_image(std::string_view language);
    const QImage& get_language_label_image(std::string_view language, const QColor& background);
    const QString& flags_dir() const { return flags_dir_; }

private:
    QString flags_dir_;
    std::map<std::string, QImage, std::less<>> flags_;
    std::map<std::pair<std::string, QRgb>, QImage> labels_;
};

}  // namespace vantrelle
