#pragma once

#include <QFont>
#include <QString>

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "board/common/text_measurer.h"

namespace vantrelle {

// The interface font family at the requested size and style.
QFont font_for(const FontSpec& spec);

// Measures with the fonts the board paints with. Widths are remembered per font and text: a
// redraw after an edit measures only the texts that changed, and scrolling measures nothing.
class QtTextMeasurer : public TextMeasurer {
public:
    double text_width(std::string_view text, const FontSpec& font) const override;
    std::size_t cached_count() const;
    // Forgets every width (after a font change): caches built on them see a new generation.
    void clear() {
        widths_.clear();
        ++generation_;
    }
    std::uint64_t generation() const override { return generation_; }

private:
    // Looked up by view: a hit builds no string.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    struct PerFont {
        QFont font;
        std::unordered_map<std::string, double, TextHash, std::equal_to<>> widths;
    };
    mutable std::map<FontSpec, PerFont> widths_;
    std::uint64_t generation_ = 0;
};

}  // namespace vantrelle
