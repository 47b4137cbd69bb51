#include "board/common/text_measurer.h"

namespace vantrelle {

double FixedWidthTextMeasurer::text_width(std::string_view text, const FontSpec&) const {
    int code_points = 0;
    for (const char c : text) {
        // Continuation bytes (10xxxxxx) belong to the code point before them.
        code_points += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return code_points * char_width_;
}

}  // namespace vantrelle
