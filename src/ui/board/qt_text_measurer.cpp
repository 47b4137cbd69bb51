/*
 * Measures text widths with Qt font metrics and caches them per FontSpec and per text. The QFont
 * for a spec is built once, the first time that spec is measured, and is kept alongside its width
 * table.
 */
#include "ui/board/qt_text_measurer.h"

#include <QFontMetricsF>

#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

namespace {

// Long-running sessions type many texts; the cache is a convenience, not a record.
constexpr std::size_t MAX_CACHED_WIDTHS_PER_FONT = 50000;

}  // namespace

QFont font_for(const FontSpec& spec) {
    QFont font = interface_font(spec.point_size, spec.bold);
    font.setItalic(spec.italic);
    return font;
}

double QtTextMeasurer::text_width(std::string_view text, const FontSpec& font) const {
    if (text.empty()) {
        // Empty text gives 0 without creating a cache entry for its font.
        return 0.0;
    }
    auto found = widths_.find(font);
    if (found == widths_.end()) {
        found = widths_.emplace(font, PerFont{font_for(font), {}}).first;
    }
    PerFont& entry = found->second;
    if (const auto hit = entry.widths.find(text); hit != entry.widths.end()) {
        return hit->second;
    }
    if (entry.widths.size() >= MAX_CACHED_WIDTHS_PER_FONT) {
        // At the cap, that font's whole table is dropped at once rather than evicting entries one
        // by one. The generation stays the same because all cached widths are still correct.
        entry.widths.clear();
    }
    const double width = QFontMetricsF(entry.font).horizontalAdvance(to_qstring(text));
    entry.widths.emplace(std::string(text), width);
    return width;
}

std::size_t QtTextMeasurer::cached_count() const {
    std::size_t count = 0;
    for (const auto& [font, entry] : widths_) {
        count += entry.widths.size();
    }
    return count;
}

}  // namespace vantrelle
