#pragma once

#include <QFont>
#include <QString>

#include <map>
#include <string>
#include <unordered_map>

#include "board/topics/text_measurer.h"

namespace vantrelle {

// The interface family at the spec's size and style.
QFont font_for(const FontSpec& spec);

// Measures with the fonts the board paints with. Widths are remembered per font and text: a
// redraw after an edit measures only the texts that changed, and scrolling measures nothing.
class QtTextMeasurer : public TextMeasurer {
public:
    double text_width(std::string_view text, const FontSpec& font) const override;
    std::size_t cached_count() const;
    void clear() { widths_.clear(); }

private:
    struct PerFont {
        QFont font;
        std::unordered_map<std::string, double> widths;
    };
    mutable std::map<FontSpec, PerFont> widths_;
};

}  // namespace vantrelle
