#pragma once

#include <QFont>
#include <QStringList>

#include <string_view>

// Fonts that carry each interface language's script. The interface names the Windows families
// (Part of the localizer's table: "Yu Gothic UI" for Japanese, "Segoe UI" for Latin scripts…);
// where those are not installed, as on Linux, the Noto families of the same script take their
// place, so that a Japanese, Thai or Hindi label never falls to a font without its glyphs.
namespace vantrelle {

// The families for the ribbon labels of a catalog code, installed ones only, best first; the
// localizer's family alone when none of them is installed (Qt then substitutes as it can).
QStringList ribbon_label_font_families(std::string_view code);

// The ribbon label font of a catalog code at a size.
QFont ribbon_label_font(std::string_view code, int points, bool bold);

// The font of a language's own name in the language menu (a key of the menu, "Japanese"),
// at a pixel size: the Windows font file's family first, then the Noto family of its script,
// then "Segoe UI Semibold", "Segoe UI" and "Arial".
QFont language_name_font(std::string_view language_key, int pixel_size);

}  // namespace vantrelle
