#pragma once

#include <QLineF>
#include <QRectF>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/topics/text_measurer.h"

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

}  // namespace vantrelle
