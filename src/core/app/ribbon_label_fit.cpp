/*
 * Chooses the point size at which a ribbon label fits its button, and tells which languages use
 * the language-specific ribbon label font.
 */
#include "core/app/ribbon_label_fit.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>

namespace vantrelle {

int get_ribbon_label_available_width(int button_width) {
    // Four pixels narrower than the button, but never below RIBBON_LABEL_MIN_WIDTH.
    return std::max(RIBBON_LABEL_MIN_WIDTH, button_width - 4);
}

bool uses_language_ribbon_label_font(std::string_view language_code) {
    static constexpr std::array<std::string_view, 7> CODES = {"ar", "hi",      "ja",     "ko",
                                                              "th", "zh-Hans", "zh-Hant"};
    return std::find(CODES.begin(), CODES.end(), language_code) != CODES.end();
}

int fit_ribbon_label_point_size(const QString& label, int available_width,
                                const RibbonWordMeasure& measure) {
    // Measured word by word, since only the widest word must fit on a line; an empty label has no
    // words, width 0, and keeps the starting size.
    const QStringList words =
        label.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    const auto widest = [&](int points) {
        int width = 0;
        for (const QString& word : words) {
            width = std::max(width, measure(word, points));
        }
        return width;
    };
    int points = RIBBON_LABEL_START_POINTS;
    // Steps down one point at a time; at RIBBON_LABEL_MIN_POINTS it stops even when the widest
    // word is still too wide.
    while (points > RIBBON_LABEL_MIN_POINTS && widest(points) > available_width) {
        --points;
    }
    return points;
}

}  // namespace vantrelle
