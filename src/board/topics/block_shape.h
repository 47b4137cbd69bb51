#pragma once

#include <QLineF>
#include <QRectF>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "board/common/text_measurer.h"

// The shape of one block as plain geometry: an inset body, centred text (with an optional italic
// topic prefix), a team circle, a link icon and hatching. The Topics board, the summaries of
// folded groups and the People board all lay their blocks out with layout_block_shape; the view
// paints the result.
namespace vantrelle {

inline constexpr std::string_view TRUNCATION_SUFFIX = "...";
inline constexpr std::string_view DEFAULT_SHAPE_TEXT_FILL = "#202020";
inline constexpr std::string_view DEFAULT_HATCH_COLOR = "#303030";
inline constexpr std::string_view LINK_ICON_COLOR = "#050505";
inline constexpr std::string_view TEAM_CIRCLE_RIM_COLOR = "#202020";
inline constexpr int BLOCK_INSET_X = 1;
inline constexpr int BLOCK_INSET_Y = 3;
inline constexpr int TEAM_CIRCLE_RESERVE = 22;
inline constexpr int LINK_RESERVE = 28;
inline constexpr int WARNING_RESERVE = 35;
inline constexpr int TEAM_CIRCLE_RADIUS = 8;
inline constexpr int LINK_ICON_WIDTH = 18;
inline constexpr int LINK_ICON_HEIGHT = 9;
inline constexpr int HATCH_SPACING = 7;

// The longest prefix whose right-trimmed form followed by "..." fits max_width in the block text
// font; the whole text when it fits; empty when not even one character fits.
std::string truncate_block_text(std::string_view text, double max_width,
                                const TextMeasurer& measurer);

struct BlockDisplayText {
    std::string topic;     // "Topic: " when the topic survives truncation whole, else empty
    std::string text;      // what follows it
    std::string combined;  // topic + text
    bool operator==(const BlockDisplayText&) const = default;
};

// Both trimmed; "topic: text" truncated as one line. When the result still starts with the whole
// "topic: " prefix the prefix is drawn as the topic, otherwise the result is plain text.
BlockDisplayText format_block_display_text(std::string_view topic, std::string_view text,
                                           double max_width, const TextMeasurer& measurer);

// A block's display text with the widths the shape needs: the text in the block text font, the
// topic in the block topic font.
struct BlockTextLayout {
    BlockDisplayText display;
    double text_width = 0;
    double topic_width = 0;
    bool operator==(const BlockTextLayout&) const = default;
};

BlockTextLayout layout_block_text(std::string_view topic, std::string_view text, double max_width,
                                  const TextMeasurer& measurer);

// layout_block_text remembered per (topic, text, max width), so that a redraw truncates only the
// texts that changed or moved to another width: truncation measures several prefixes per block.
// The widths belong to one measurer: another measurer, or a change of its generation, empties
// the cache. Bounded like the measurer's own width cache.
class BlockTextCache {
public:
    const BlockTextLayout& get(std::string_view topic, std::string_view text, double max_width,
                               const TextMeasurer& measurer);
    std::size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }

private:
    struct Key {
        std::string topic;
        std::string text;
        double max_width = 0;
    };
    struct KeyView {
        std::string_view topic;
        std::string_view text;
        double max_width = 0;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(const KeyView& key) const;
        std::size_t operator()(const Key& key) const {
            return (*this)(KeyView{key.topic, key.text, key.max_width});
        }
    };
    struct Equal {
        using is_transparent = void;
        static KeyView view(const Key& key) { return {key.topic, key.text, key.max_width}; }
        static const KeyView& view(const KeyView& key) { return key; }
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            const KeyView& x = view(a);
            const KeyView& y = view(b);
            return x.max_width == y.max_width && x.text == y.text && x.topic == y.topic;
        }
    };

    const TextMeasurer* measurer_ = nullptr;
    std::uint64_t generation_ = 0;
    std::unordered_map<Key, BlockTextLayout, Hash, Equal> entries_;
};

// Liang–Barsky: the part of the segment inside the rectangle, none when it misses.
std::optional<QLineF> clip_line_to_rect(double x1, double y1, double x2, double y2, double left,
                                        double top, double right, double bottom);

// Lines rising at 45° from lower left to upper right, HATCH_SPACING px apart horizontally,
// clipped to the rectangle.
std::vector<QLineF> hatch_lines(const QRectF& rect);

struct BlockShapeParams {
    double x1 = 0;  // the cell span: whole columns, whole line
    double x2 = 0;
    double y1 = 0;
    double y2 = 0;
    std::string fill;
    std::string text;
    std::string text_fill = std::string(DEFAULT_SHAPE_TEXT_FILL);
    std::optional<std::string> team_color;
    std::string team_marker_text;
    std::string topic_text;
    std::optional<std::string> outline;
    int outline_width = 1;
    bool hatched = false;
    std::string hatch_color = std::string(DEFAULT_HATCH_COLOR);
    bool has_link = false;
    std::string link_icon_color = std::string(LINK_ICON_COLOR);
    bool has_warning = false;
};

struct BlockShape {
    QRectF cell;
    QRectF body;
    std::string fill;
    std::optional<std::string> outline;
    int outline_width = 1;
    bool hatched = false;
    std::string hatch_color;
    std::vector<QLineF> hatch;

    bool has_text = false;  // text or topic laid out (possibly truncated to nothing)
    double center_y = 0;
    std::string display_topic;
    double topic_center_x = 0;
    std::string topic_fill;
    std::string display_text;
    double text_center_x = 0;
    std::string text_fill;

    bool has_circle = false;
    QPointF circle_center;
    std::string circle_color;
    std::string marker_text;

    std::optional<QRectF> link_icon;  // the drawn 18 × 9 icon
    std::string link_icon_color;
    std::optional<QRectF> link_hit_box;
    std::optional<QRectF> warning_icon;
    std::optional<QRectF> warning_hit_box;

    // Everything the shape may paint, outline included.
    QRectF paint_bounds() const;
};

BlockShape layout_block_shape(const BlockShapeParams& params, const TextMeasurer& measurer);

// The same parameters as views, for the layout pass that shapes thousands of blocks without
// copying their texts and colors twice. The viewed texts only need to live during the call.
struct BlockShapeArgs {
    double x1 = 0;
    double x2 = 0;
    double y1 = 0;
    double y2 = 0;
    std::string_view fill;
    std::string_view text;
    std::string_view text_fill = DEFAULT_SHAPE_TEXT_FILL;
    std::optional<std::string_view> team_color;
    std::string_view team_marker_text;
    std::string_view topic_text;
    std::optional<std::string_view> outline;
    int outline_width = 1;
    bool hatched = false;
    std::string_view hatch_color = DEFAULT_HATCH_COLOR;
    bool has_link = false;
    std::string_view link_icon_color = LINK_ICON_COLOR;
    bool has_warning = false;
};

// Lays the shape out into out, which must be default-constructed; texts through the cache when
// one is given.
void layout_block_shape(const BlockShapeArgs& args, const TextMeasurer& measurer,
                        BlockTextCache* cache, BlockShape& out);

}  // namespace vantrelle
