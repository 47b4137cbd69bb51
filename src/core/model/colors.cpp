/*
 * Derives fill and text colors for blocks and topics from hex colors, choosing light or dark text
 * by WCAG relative luminance, and splits filter text into search terms. An invalid color is
 * replaced by BLOCK_COLOR both as fill and for luminance.
 */
#include "core/model/colors.h"

#include "core/model/constants.h"
#include "core/model/json_read.h"
#include "core/timeline/colors.h"

#include <QString>
#include <QStringList>

#include <cmath>

namespace vantrelle {

namespace {

double linearise(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

double get_color_relative_luminance(const std::string& color) {
    const Rgb rgb = hex_to_rgb(is_hex_color(color) ? std::string_view(color) : BLOCK_COLOR).value_or(Rgb{});
    return 0.2126 * linearise(rgb.red) + 0.7152 * linearise(rgb.green) + 0.0722 * linearise(rgb.blue);
}

std::string get_block_fill(const Block& block) {
    return is_hex_color(block.color) ? block.color : std::string(BLOCK_COLOR);
}

std::string get_block_text_fill(const Block& block) {
    // Only fills at or below 0.04 take light text: "#303030" (channels 48) has luminance about
    // 0.030, so it gets "#c8c8c8".
    return get_color_relative_luminance(get_block_fill(block)) <= 0.04 ? "#c8c8c8" : "#2c2c2c";
}

std::string get_topic_text_fill(const std::string& fill) {
    return get_color_relative_luminance(fill) >= 0.5 ? "#555555" : "#f2f2f2";
}

std::vector<std::string> get_filter_terms(const std::string& filter_text) {
    std::vector<std::string> terms;
    // QString trims and lower-cases, so "Art + QA" gives "art" and "qa".
    const auto pieces = QString::fromStdString(filter_text).split(QLatin1Char('+'));
    for (const auto& piece : pieces) {
        const QString term = piece.trimmed().toLower();
        if (!term.isEmpty()) {
            terms.push_back(term.toStdString());
        }
    }
    return terms;
}

}  // namespace vantrelle
