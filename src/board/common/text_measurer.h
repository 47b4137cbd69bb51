#pragma once

#include <compare>
#include <cstdint>
#include <string_view>

// Layout needs text widths but the board library cannot reach QtGui: the view measures with its
// fonts behind this interface, tests and benchmarks with a fixed-width fake.
namespace vantrelle {

// The interface family at a point size; the view adds the family.
struct FontSpec {
    int point_size = 9;
    bool bold = false;
    bool italic = false;
    auto operator<=>(const FontSpec&) const = default;
};

inline constexpr FontSpec BLOCK_TEXT_FONT{9, true, false};
inline constexpr FontSpec BLOCK_TOPIC_FONT{9, true, true};
inline constexpr FontSpec ROW_TOPIC_FONT{9, false, false};

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Width in pixels of UTF-8 text drawn on one line.
    virtual double text_width(std::string_view text, const FontSpec& font) const = 0;
    // Changes whenever the widths given may have changed (fonts reloaded): caches built on the
    // widths compare it.
    virtual std::uint64_t generation() const { return 0; }
};

// Every code point is char_width wide, whatever the font: predictable widths for tests and
// benchmarks.
class FixedWidthTextMeasurer : public TextMeasurer {
public:
    explicit FixedWidthTextMeasurer(double char_width = 7.0) : char_width_(char_width) {}
    double text_width(std::string_view text, const FontSpec& font) const override;

private:
    double char_width_;
};

}  // namespace vantrelle
