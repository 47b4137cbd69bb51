/*
 * Lays one block out as plain geometry. The block's "topic: text" is trimmed and truncated to the
 * width left after the team circle, link and warning reserves, then centred in the cell, and the
 * circle, link icon and warning icon are placed relative to that text. Truncation halves over
 * prefix lengths, measuring each candidate through the TextMeasurer. BlockTextCache keeps the
 * resulting layout per topic, text and width, and empties itself when the measurer or its
 * generation changes. The owning-params overload turns its strings into views and runs the view
 * overload without a cache.
 */
#include "board/topics/block_shape.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/model/colors.h"
#include "core/model/json_read.h"

namespace vantrelle {

namespace {

// True only for bytes 0x21 to 0x7e; every byte of a multi-byte UTF-8 sequence is at least 0x80 and
// fails, so such an end takes the QString path.
bool is_ascii_non_space(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x80 && byte > ' ' && byte != 0x7f;
}

std::string trimmed(std::string_view text) {
    // Most texts have nothing to trim; only a blank or a non-ASCII code point at an end needs
    // Qt's notion of white space.
    if (text.empty() || (is_ascii_non_space(text.front()) && is_ascii_non_space(text.back()))) {
        return std::string(text);
    }
    return to_std(to_qstring(text).trimmed());
}

// Clamps like the drawing does: the lower bound wins when the range is empty.
double clamp_low_wins(double value, double low, double high) {
    // Example: value 50, low 30, high 20 gives min(50, 20) = 20, then max(30, 20) = 30.
    return std::max(low, std::min(value, high));
}

}  // namespace

std::string truncate_block_text(std::string_view text, double max_width,
                                const TextMeasurer& measurer) {
    if (text.empty()) {
        return {};
    }
    if (measurer.text_width(text, BLOCK_TEXT_FONT) <= max_width) {
        return std::string(text);
    }
    // If the suffix alone fills the width, no prefix followed by the suffix can fit, so the search
    // is skipped.
    if (measurer.text_width(TRUNCATION_SUFFIX, BLOCK_TEXT_FONT) >= max_width) {
        return {};
    }
    // Characters are code points, so a prefix never splits a UTF-8 sequence.
    const QString whole = to_qstring(text);
    // Trailing blanks of the prefix are dropped so that "ab ..." is drawn as "ab...".
    const auto candidate = [&](qsizetype count) {
        QString prefix = whole.left(count);
        while (!prefix.isEmpty() && prefix.back().isSpace()) {
            prefix.chop(1);
        }
        prefix += QLatin1String(TRUNCATION_SUFFIX.data(), TRUNCATION_SUFFIX.size());
        return to_std(prefix);
    };
    // Counts run from 1 to size - 1 because the whole text is already known not to fit. Example: a
    // 10-character text searches 1..9; if 5 fits and 7 does not, the halving settles on the
    // largest fitting count. best stays 0 when even one character plus the suffix is too wide.
    qsizetype low = 1;
    qsizetype high = whole.size() - 1;
    qsizetype best = 0;
    while (low <= high) {
        const qsizetype middle = (low + high) / 2;
        if (measurer.text_width(candidate(middle), BLOCK_TEXT_FONT) <= max_width) {
            best = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return best > 0 ? candidate(best) : std::string();
}

BlockDisplayText format_block_display_text(std::string_view topic_in, std::string_view text_in,
                                           double max_width, const TextMeasurer& measurer) {
    const std::string topic = trimmed(topic_in);
    const std::string text = trimmed(text_in);
    // Without a topic the text stands alone: topic is empty and text equals combined.
    if (topic.empty()) {
        std::string result = truncate_block_text(text, max_width, measurer);
        return {{}, result, result};
    }
    const std::string prefix = topic + ": ";
    // An empty text shows the topic alone, without ": ". Example: topic "Design" and no text give
    // "Design", which never starts with "Design: ", so it is returned as plain text.
    const std::string combined = text.empty() ? topic : prefix + text;
    std::string result = truncate_block_text(combined, max_width, measurer);
    // Nothing fits, so every field is empty.
    if (result.empty()) {
        return {};
    }
    // Example: "Ops" and "Migrate database" cut to "Ops: Migr..." split into topic "Ops: " and
    // text "Migr..."; cut to "Op..." they stay plain text.
    if (result.starts_with(prefix)) {
        return {prefix, result.substr(prefix.size()), result};
    }
    return {{}, result, result};
}

BlockTextLayout layout_block_text(std::string_view topic, std::string_view text, double max_width,
                                  const TextMeasurer& measurer) {
    BlockTextLayout result;
    result.display = format_block_display_text(topic, text, max_width, measurer);
    // Truncation measured the combined string in the text font, but the two widths are measured
    // here each in its own font.
    result.text_width = measurer.text_width(result.display.text, BLOCK_TEXT_FONT);
    result.topic_width = measurer.text_width(result.display.topic, BLOCK_TOPIC_FONT);
    return result;
}

// Mixes the three field hashes with the golden-ratio hash_combine step. The Key overload forwards
// to this one, so a stored Key and a looked-up KeyView hash alike.
std::size_t BlockTextCache::Hash::operator()(const KeyView& key) const {
    std::size_t seed = std::hash<std::string_view>{}(key.text);
    seed ^= std::hash<std::string_view>{}(key.topic) + 0x9e3779b97f4a7c15ULL + (seed << 6) +
            (seed >> 2);
    seed ^= std::hash<double>{}(key.max_width) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}

const BlockTextLayout& BlockTextCache::get(std::string_view topic, std::string_view text,
                                           double max_width, const TextMeasurer& measurer) {
    // Long-running sessions type many texts; like the width cache, a convenience, not a record.
    constexpr std::size_t MAX_ENTRIES = 50000;
    // Cached widths are valid for one measurer at one generation only, so any change drops all
    // entries.
    if (measurer_ != &measurer || generation_ != measurer.generation()) {
        entries_.clear();
        measurer_ = &measurer;
        generation_ = measurer.generation();
    }
    const KeyView key{topic, text, max_width};
    // The lookup uses views, so a hit builds no strings.
    if (const auto found = entries_.find(key); found != entries_.end()) {
        return found->second;
    }
    // At the bound the whole map is dropped rather than evicting single entries.
    if (entries_.size() >= MAX_ENTRIES) {
        entries_.clear();
    }
    // The returned reference stays valid until the map is cleared, which a later get (measurer
    // change or bound) or clear() can do.
    return entries_
        .emplace(Key{std::string(topic), std::string(text), max_width},
                 layout_block_text(topic, text, max_width, measurer))
        .first->second;
}

// Parametric clip over t in [0, 1]: an edge with p < 0 is entered and raises t0, one with p > 0 is
// left and lowers t1. Example: (-5, 0) to (5, 0) against x 0..10 and y -1..1 gives t0 = 0.5 and t1
// = 1, so the result is (0, 0) to (5, 0).
std::optional<QLineF> clip_line_to_rect(double x1, double y1, double x2, double y2, double left,
                                        double top, double right, double bottom) {
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - left, right - x1, y1 - top, bottom - y1};
    double t0 = 0.0;
    double t1 = 1.0;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) {
                return std::nullopt;  // parallel to this edge and outside it
            }
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) {
            return std::nullopt;
        }
    }
    return QLineF(x1 + t0 * dx, y1 + t0 * dy, x1 + t1 * dx, y1 + t1 * dy);
}

// Each line starts on the bottom edge at left + offset and ends height further right on the top
// edge. Offsets start at -height so lines entering through the left side are included. Example: a
// 20 × 10 rect gives offsets -10, -3, 4, 11 and 18; the first touches only the top-left corner,
// clips to zero length and is dropped.
std::vector<QLineF> hatch_lines(const QRectF& rect) {
    std::vector<QLineF> lines;
    const double height = rect.height();
    for (double offset = -height; offset <= rect.width(); offset += HATCH_SPACING) {
        const auto line =
            clip_line_to_rect(rect.left() + offset, rect.bottom(), rect.left() + offset + height,
                              rect.top(), rect.left(), rect.top(), rect.right(), rect.bottom());
        if (line && line->length() > 0.0) {
            lines.push_back(*line);
        }
    }
    return lines;
}

QRectF BlockShape::paint_bounds() const {
    // The outline grows the body by its width on every side; the circle adds its full square and
    // the link icon one extra pixel.
    const double grow = outline ? outline_width : 0;
    QRectF bounds = body.adjusted(-grow, -grow, grow, grow);
    if (has_circle) {
        bounds |=
            QRectF(circle_center.x() - TEAM_CIRCLE_RADIUS, circle_center.y() - TEAM_CIRCLE_RADIUS,
                   2 * TEAM_CIRCLE_RADIUS, 2 * TEAM_CIRCLE_RADIUS);
    }
    if (link_icon) {
        bounds |= link_icon->adjusted(-1, -1, 1, 1);
    }
    return bounds;
}

// Copies the owning fields into views that point into params, which outlives the call; optional
// strings become views only when present. No cache is used.
BlockShape layout_block_shape(const BlockShapeParams& params, const TextMeasurer& measurer) {
    BlockShapeArgs args;
    args.x1 = params.x1;
    args.x2 = params.x2;
    args.y1 = params.y1;
    args.y2 = params.y2;
    args.fill = params.fill;
    args.text = params.text;
    args.text_fill = params.text_fill;
    if (params.team_color) {
        args.team_color = *params.team_color;
    }
    args.team_marker_text = params.team_marker_text;
    args.topic_text = params.topic_text;
    if (params.outline) {
        args.outline = *params.outline;
    }
    args.outline_width = params.outline_width;
    args.hatched = params.hatched;
    args.hatch_color = params.hatch_color;
    args.has_link = params.has_link;
    args.link_icon_color = params.link_icon_color;
    args.has_warning = params.has_warning;
    BlockShape shape;
    layout_block_shape(args, measurer, nullptr, shape);
    return shape;
}

// Fields are written only for the features present (text, topic, circle, icons), so a reused shape
// would keep stale values, hence the default-constructed precondition.
void layout_block_shape(const BlockShapeArgs& params, const TextMeasurer& measurer,
                        BlockTextCache* cache, BlockShape& shape) {
    const double x1 = params.x1;
    const double x2 = params.x2;
    const double left = x1 + BLOCK_INSET_X;
    const double right = x2 - BLOCK_INSET_X;
    const double top = params.y1 + BLOCK_INSET_Y;
    const double bottom = params.y2 - BLOCK_INSET_Y;
    shape.cell = QRectF(QPointF(x1, params.y1), QPointF(x2, params.y2));
    shape.body = QRectF(QPointF(left, top), QPointF(right, bottom));
    shape.fill = params.fill;
    if (params.outline) {
        shape.outline = std::string(*params.outline);
    }
    shape.outline_width = params.outline_width;
    shape.hatched = params.hatched;
    shape.hatch_color = params.hatch_color;
    if (params.hatched) {
        shape.hatch = hatch_lines(shape.body);
    }
    shape.center_y = (params.y1 + params.y2) / 2.0;

    // The width reserves count only for the features present: 22 for the circle, 28 for the link,
    // 35 for the warning.
    const double circle = params.team_color ? TEAM_CIRCLE_RESERVE : 0;
    const double link = params.has_link ? LINK_RESERVE : 0;
    const double warning = params.has_warning ? WARNING_RESERVE : 0;
    double topic_left = 0;
    double text_width = 0;
    if (!params.text.empty() || !params.topic_text.empty()) {
        shape.has_text = true;
        // Cell width minus a 10 px margin and the circle and link reserves, floored at 8, then
        // minus the warning reserve, floored at 8 again. Example: a 120 px cell with circle and
        // link leaves 60; with a warning also present, 25.
        const double available =
            std::max(8.0, std::max(8.0, x2 - x1 - 10 - circle - link) - warning);
        BlockTextLayout uncached;
        // Without a cache the layout goes into a local, and laid binds to whichever source was
        // used.
        if (!cache) {
            uncached = layout_block_text(params.topic_text, params.text, available, measurer);
        }
        const BlockTextLayout& laid =
            cache ? cache->get(params.topic_text, params.text, available, measurer) : uncached;
        text_width = laid.text_width;
        const double topic_width = laid.topic_width;
        // The left edge of circle, topic and text taken together, centred on the cell.
        const double group_left = (x1 + x2 - (topic_width + text_width + circle)) / 2.0;
        // Centred on the cell, the texts may reach into the room kept for the link and warning
        // icons: the group then moves left until its texts end before that room (the icons sit
        // right after the text, so centring alone let the icon cover its last characters).
        topic_left = clamp_low_wins(group_left + circle, left + 4 + circle,
                                    right - 4 - link - warning - topic_width - text_width);
        // Continuing the example, 27 + 40 / 2 = 47 lies within 5..67 and is kept.
        shape.text_center_x = clamp_low_wins(topic_left + topic_width + text_width / 2.0,
                                             left + 4 + circle, right - 4 - link - warning);
        shape.display_text = laid.display.text;
        shape.text_fill = params.text_fill;
        if (!laid.display.topic.empty()) {
            shape.display_topic = laid.display.topic;
            shape.topic_center_x = std::max(left + 4 + circle, topic_left + topic_width / 2.0);
            // The topic colour is derived from the block's fill, not from text_fill.
            shape.topic_fill = get_topic_text_fill(std::string(params.fill));
        }
    }

    if (params.team_color) {
        shape.has_circle = true;
        const double centre_y = std::round((top + bottom) / 2.0);
        // The circle sits 14 px left of the topic's start when there is text, else in the cell's
        // middle, and is kept 11 px inside the body. Example: topic_left 30 gives raw x 16, inside
        // 12..88.
        const double raw_x = shape.has_text ? topic_left - 14 : (x1 + x2) / 2.0;
        shape.circle_center =
            QPointF(clamp_low_wins(std::round(raw_x), left + 11, right - 11), centre_y);
        shape.circle_color = *params.team_color;
        shape.marker_text = params.team_marker_text;
    }

    if (params.has_link) {
        double icon_right = right - 8;
        if (shape.has_text) {
            // The icon follows the text's end after a 5 px gap, is capped 8 px plus the warning
            // reserve from the right, and is floored at left + 21. Continuing the example: min(47
            // + 20 + 5 + 18, 91) = 90, so the icon spans 72..90.
            icon_right = std::max(
                left + 21, std::min(shape.text_center_x + text_width / 2.0 + 5 + LINK_ICON_WIDTH,
                                    right - 8 - warning));
        } else if (shape.has_circle) {
            icon_right = std::max(left + 21, std::min(shape.circle_center.x() + TEAM_CIRCLE_RADIUS +
                                                          5 + LINK_ICON_WIDTH,
                                                      right - 8 - warning));
        }
        const QRectF icon(icon_right - LINK_ICON_WIDTH, shape.center_y - LINK_ICON_HEIGHT / 2.0,
                          LINK_ICON_WIDTH, LINK_ICON_HEIGHT);
        shape.link_icon = icon;
        shape.link_icon_color = params.link_icon_color;
        // The hit box is 6 px wider and 8 px taller than the 18 × 9 icon.
        shape.link_hit_box = icon.adjusted(-3, -4, 3, 4);
    }

    if (params.has_warning) {
        // The icon itself belongs to the external-update warnings; its place is fixed here.
        const double icon_right = right - 16;
        const QRectF icon(icon_right - 18, shape.center_y - 8, 18, 16);
        shape.warning_icon = icon;
        shape.warning_hit_box = icon;
    }
}

}  // namespace vantrelle
