#pragma once

#include <QString>

#include <functional>
#include <string_view>

// How a ribbon button's label is fitted to the button: scripts whose words cannot be measured one
// by one keep their language's font and wrap; the others shrink from 8 to 6 points until the
// widest single word fits, then wrap.
namespace vantrelle {

inline constexpr int RIBBON_LABEL_MIN_WIDTH = 34;
inline constexpr int RIBBON_LABEL_START_POINTS = 8;
inline constexpr int RIBBON_LABEL_MIN_POINTS = 6;

// The width a label may use in a button of the given width.
int get_ribbon_label_available_width(int button_width);

// ar, hi, ja, ko, th, zh-Hans and zh-Hant: the label takes the language's font and size.
bool uses_language_ribbon_label_font(std::string_view language_code);

// Pixel width of a word at a point size, as the interface font draws it.
using RibbonWordMeasure = std::function<int(const QString& word, int point_size)>;

// The point size for a label in the other languages: 8, lowered while the widest word does not
// fit the available width, never below 6.
int fit_ribbon_label_point_size(const QString& label, int available_width,
                                const RibbonWordMeasure& measure);

}  // namespace vantrelle
