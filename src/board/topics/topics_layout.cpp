#include "board/topics/topics_layout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "board/topics/visible_lines.h"
#include "core/model/colors.h"
#include "core/model/constants.h"
#include "core/model/json_read.h"
#include "core/timeline/colors.h"

namespace vantrelle {

namespace {

std::string team_color_or_default(const ProjectState& state, const std::string& tag) {
    const auto found = state.team_colors.find(tag);
    return found != state.team_colors.end() && is_hex_color(found->second)
               ? found->second
               : std::string(TEAM_WITHOUT_COLOR);
}

bool is_known_team(const ProjectState& state, const std::string& tag) {
    return std::find(state.team_tags.begin(), state.team_tags.end(), tag) != state.team_tags.end();
}

int topic_column_width_for(double widest, int column_width) {
    const int base = 3 * column_width;
    const int maximum = 15 * column_width;
    return std::min(maximum, std::max(base, static_cast<int>(std::ceil(widest)) + 20));
}

// Blends of the few distinct unit fills, asked for once per unit.
class TintCache {
public:
    const std::string& get(const std::string& fill, std::string_view toward, double ratio) {
        auto key = std::make_pair(fill, toward == GROUP_HIGHLIGHT_COLOR);
        auto found = cache_.find(key);
        if (found == cache_.end()) {
            found = cache_.emplace(std::move(key), blend_colors(fill, toward, ratio)).first;
        }
        return found->second;
    }

private:
    std::map<std::pair<std::string, bool>, std::string> cache_;
};

// The distinct known teams of a block or a row, as far as markers and topic colors care: none,
// exactly one (which), or several.
struct TeamCount {
    const std::string* only = nullptr;
    bool several = false;

    void add(const std::string& tag) {
        if (only == nullptr) {
            only = &tag;
        } else if (*only != tag) {
            several = true;
        }
    }
};

// What the layout pass asks of the state per block, answered without allocating: known teams,
// team colors and the fill-dependent colors, each computed once per distinct value.
class BlockColors {
public:
    explicit BlockColors(const ProjectState& state) : state_(state) {
        for (const std::string& tag : state.team_tags) {
            known_.insert(tag);
        }
    }

    void count_teams(const Block& block, TeamCount& count) const {
        for (const std::string& tag : block.team_tags) {
            if (!count.several && known_.contains(tag)) {
                count.add(tag);
            }
        }
    }

    const std::string& team_color(const std::string& tag) {
        auto found = team_colors_.find(tag);
        if (found == team_colors_.end()) {
            found = team_colors_.emplace(tag, team_color_or_default(state_, tag)).first;
        }
        return found->second;
    }

    // Same answer as get_block_team_marker.
    void marker(const Block& block, std::string_view& color, std::string_view& text) {
        TeamCount count;
        count_teams(block, count);
        if (count.only == nullptr) {
            color = NO_TEAM_MARKER_COLOR;
            text = "?";
        } else if (count.several) {
            color = MULTI_TEAM_MARKER_COLOR;
            text = "+";
        } else {
            color = team_color(*count.only);
            text = {};
        }
    }

    struct Fills {
        std::string fill;
        std::string text_fill;
    };
    // get_block_fill and get_block_text_fill of the block.
    const Fills& fills(const Block& block) {
        auto found = fills_.find(block.color);
        if (found == fills_.end()) {
            Fills computed{get_block_fill(block), get_block_text_fill(block)};
            found = fills_.emplace(block.color, std::move(computed)).first;
        }
        return found->second;
    }

private:
    const ProjectState& state_;
    std::unordered_set<std::string_view> known_;
    std::unordered_map<std::string_view, std::string> team_colors_;
    std::unordered_map<std::string_view, Fills> fills_;
};

}  // namespace

UnitSpanLookup::UnitSpanLookup(const Timeline& timeline) {
    const auto& units = timeline.units();
    unit_count_ = static_cast<int>(units.size());
    if (units.empty()) {
        return;
    }
    first_day_ = units.front().first.toJulianDay();
    const std::int64_t last_day = units.back().last.toJulianDay();
    const auto days =
        static_cast<std::size_t>(std::max<std::int64_t>(0, last_day - first_day_ + 1));
    lowest_.resize(days);
    past_highest_.resize(days);
    // Units are in date order, so both answers only grow with the day.
    int lowest = 0;
    int past = 0;
    for (std::size_t offset = 0; offset < days; ++offset) {
        const std::int64_t day = first_day_ + static_cast<std::int64_t>(offset);
        while (lowest < unit_count_ &&
               units[static_cast<std::size_t>(lowest)].last.toJulianDay() < day) {
            ++lowest;
        }
        while (past < unit_count_ &&
               units[static_cast<std::size_t>(past)].first.toJulianDay() <= day) {
            ++past;
        }
        lowest_[offset] = lowest;
        past_highest_[offset] = past;
    }
}

std::optional<UnitSpan> UnitSpanLookup::span(const QDate& start, const QDate& end) const {
    const auto days = static_cast<std::int64_t>(lowest_.size());
    const auto answer = [&](const QDate& date, const std::vector<int>& table) {
        // An invalid date orders before every valid one.
        const std::int64_t offset = date.isValid() ? date.toJulianDay() - first_day_ : -1;
        if (offset < 0) {
            return 0;
        }
        return offset >= days ? unit_count_ : table[static_cast<std::size_t>(offset)];
    };
    const int lowest = answer(start, lowest_);
    const int past_highest = answer(end, past_highest_);
    if (lowest >= past_highest) {
        return std::nullopt;
    }
    return UnitSpan{lowest, past_highest - 1};
}

std::vector<std::string> get_block_team_tags(const Block& block, const ProjectState& state) {
    std::vector<std::string> tags;
    for (const auto& tag : block.team_tags) {
        if (is_known_team(state, tag) && std::find(tags.begin(), tags.end(), tag) == tags.end()) {
            tags.push_back(tag);
        }
    }
    return tags;
}

TeamMarker get_block_team_marker(const Block& block, const ProjectState& state) {
    const std::vector<std::string> tags = get_block_team_tags(block, state);
    if (tags.empty()) {
        return {std::string(NO_TEAM_MARKER_COLOR), "?"};
    }
    if (tags.size() > 1) {
        return {std::string(MULTI_TEAM_MARKER_COLOR), "+"};
    }
    return {team_color_or_default(state, tags.front()), ""};
}

std::string get_row_topic_color(const ProjectState& state, int row) {
    std::set<std::string> tags;
    for (const Block& block : state.blocks) {
        if (block.row == row) {
            for (auto& tag : get_block_team_tags(block, state)) {
                tags.insert(std::move(tag));
            }
        }
    }
    if (tags.empty()) {
        return std::string(DEFAULT_TOPIC_COLOR);
    }
    if (tags.size() > 1) {
        return std::string(MULTI_TEAM_TOPIC_COLOR);
    }
    return team_color_or_default(state, *tags.begin());
}

int get_dynamic_topic_column_width(const std::vector<std::string>& topics, int column_width,
                                   const TextMeasurer& measurer) {
    double widest = 0;
    for (const auto& topic : topics) {
        widest = std::max(widest, measurer.text_width(topic, ROW_TOPIC_FONT));
    }
    return topic_column_width_for(widest, column_width);
}

bool topic_text_fits_max_width(std::string_view text, int column_width,
                               const TextMeasurer& measurer) {
    return measurer.text_width(text, ROW_TOPIC_FONT) <= std::max(8, 15 * column_width - 20);
}

std::vector<SummarySegment> build_group_block_summaries(const std::vector<SummaryChild>& children,
                                                        int unit_count) {
    std::vector<std::vector<std::size_t>> covering(
        static_cast<std::size_t>(std::max(0, unit_count)));
    for (std::size_t child = 0; child < children.size(); ++child) {
        const UnitSpan& span = children[child].span;
        for (int unit = std::max(0, span.first); unit <= std::min(span.last, unit_count - 1);
             ++unit) {
            covering[static_cast<std::size_t>(unit)].push_back(child);
        }
    }
    std::vector<bool> overlapped(children.size(), false);
    for (const auto& blocks : covering) {
        if (blocks.size() > 1) {
            for (const std::size_t child : blocks) {
                overlapped[child] = true;
            }
        }
    }

    std::vector<SummarySegment> segments;
    bool open = false;  // whether the last segment may still grow
    for (int unit = 0; unit < unit_count; ++unit) {
        const auto& blocks = covering[static_cast<std::size_t>(unit)];
        if (blocks.empty()) {
            open = false;
            continue;
        }
        SummarySegment segment;
        segment.first_unit = unit;
        segment.last_unit = unit;
        segment.overlapped = blocks.size() > 1;
        const SummaryChild& first = children[blocks.front()];
        segment.fill = first.fill;
        segment.marker.color = first.marker.color;
        std::set<std::string> marker_texts;
        for (const std::size_t child : blocks) {
            const SummaryChild& block = children[child];
            if (block.fill != segment.fill) {
                segment.fill = std::string(SUMMARY_MIXED_FILL);
            }
            if (block.marker.color != first.marker.color) {
                segment.marker.color = std::string(SUMMARY_MIXED_FILL);
            }
            if (!block.marker.text.empty()) {
                marker_texts.insert(block.marker.text);
            }
        }
        if (marker_texts.size() == 1) {
            segment.marker.text = *marker_texts.begin();
        } else if (marker_texts.size() > 1) {
            segment.marker.text.assign(1, '+');  // assign: GCC 12 warns falsely on = "+"
        }
        if (blocks.size() == 1 && !overlapped[blocks.front()]) {
            segment.text = first.text;
            segment.text_fill = first.text_fill;
        } else {
            segment.text_fill = std::string(DEFAULT_SHAPE_TEXT_FILL);
        }
        if (open) {
            SummarySegment& last = segments.back();
            if (last.overlapped == segment.overlapped && last.fill == segment.fill &&
                last.marker == segment.marker && last.text == segment.text &&
                last.text_fill == segment.text_fill) {
                last.last_unit = unit;
                continue;
            }
        }
        segments.push_back(std::move(segment));
        open = true;
    }
    return segments;
}

std::optional<int> TopicsLayout::line_at_y(double y) const {
    if (line_height <= 0 || y < header_height) {
        return std::nullopt;
    }
    const int line = static_cast<int>(std::floor((y - header_height) / line_height));
    if (line < 0 || line >= static_cast<int>(lines.size())) {
        return std::nullopt;
    }
    return line;
}

TopicsLayout build_topics_layout(const TopicsLayoutInput& input) {
    const ProjectState& state = *input.state;
    const TextMeasurer& measurer = *input.measurer;
    const Timeline& timeline = input.timeline;
    const auto& units = timeline.units();
    const int unit_count = timeline.unit_count();
    const int row_count = static_cast<int>(state.rows.size());

    TopicsLayout layout;
    layout.column_width = timeline.column_width();
    layout.total_width = timeline.total_width();
    layout.line_height = std::clamp(state.line_height, MIN_LINE_HEIGHT, MAX_LINE_HEIGHT);
    layout.header_row_count = get_header_row_count(state.visible_date_header_rows);
    layout.header_height = get_header_height(state.visible_date_header_rows);
    const int H = layout.header_height;
    const int L = layout.line_height;
    const int W = layout.column_width;

    VisibleRowOptions options;
    options.warning_focus_row = input.warning_focus_row;
    const std::vector<int> visible =
        input.visible_rows ? *input.visible_rows : get_visible_row_indexes(state, options);
    layout.total_height = H + L * static_cast<int>(visible.size());
    layout.line_of_row.assign(state.rows.size(), -1);

    // Header rows and the key-date bar.
    DateHeaderInput header;
    header.timeline = timeline;
    header.rows = state.visible_date_header_rows;
    header.today = input.today;
    header.range_begin = state.begin_date;
    header.sprint_settings = state.sprint_settings;
    header.milestone_settings = state.milestone_settings;
    header.is_public_holiday = input.is_public_holiday;
    header.translate = input.translate;
    header.key_dates = state.key_dates;
    header.content_bottom = layout.total_height;
    layout.header = build_date_header_layout(header);
    layout.header_label_half_widths.reserve(layout.header.cells.size());
    for (const HeaderCell& cell : layout.header.cells) {
        layout.header_label_half_widths.push_back(
            cell.sticky_label && !cell.label.empty()
                ? measurer.text_width(cell.label, FontSpec{cell.font.point_size, cell.font.bold}) /
                      2.0
                : 0.0);
    }

    // Unit columns with their tints.
    const UnitColorRules rules{input.today, timeline.mode(), input.is_public_holiday};
    const std::string today_color = initial_today_color();
    TintCache tints;
    layout.columns.reserve(units.size());
    for (int i = 0; i < unit_count; ++i) {
        const TimelineUnit& unit = units[static_cast<std::size_t>(i)];
        UnitColumn column;
        column.x1 = i * W;
        column.x2 = (i + 1) * W;
        column.today = is_today_unit(unit, input.today);
        column.fill = std::string(get_unit_fill(unit, rules, today_color));
        column.grid_line = std::string(get_unit_grid_line_color(unit, rules));
        column.group_fill = tints.get(column.fill, GROUP_HIGHLIGHT_COLOR, GROUP_HIGHLIGHT_RATIO);
        column.selected_fill =
            tints.get(column.fill, TOPIC_SELECTED_HIGHLIGHT_COLOR, TOPIC_SELECTED_RATIO);
        if (column.today) {
            layout.today_unit = i;
        }
        layout.columns.push_back(std::move(column));
    }

    // Topic colors need every block of a row; one pass over the blocks gathers the teams.
    BlockColors colors(state);
    std::vector<TeamCount> row_teams(state.rows.size());
    for (const Block& block : state.blocks) {
        if (block.row >= 0 && block.row < row_count) {
            colors.count_teams(block, row_teams[static_cast<std::size_t>(block.row)]);
        }
    }

    // Lines and the fixed columns.
    layout.lines.reserve(visible.size());
    for (std::size_t d = 0; d < visible.size(); ++d) {
        const int row = visible[d];
        const RoadmapRow& record = state.rows[static_cast<std::size_t>(row)];
        layout.line_of_row[static_cast<std::size_t>(row)] = static_cast<int>(d);
        TopicLine line;
        line.row = row;
        line.y1 = H + static_cast<int>(d) * L;
        line.y2 = line.y1 + L;
        line.is_group = record.is_group;
        line.is_child = !record.is_group && record.group_id.has_value();
        line.folded = record.is_group && record.folded;
        line.selected = input.selected_topic_rows.contains(row);
        if (line.is_child) {
            const bool next_leaves_group = [&] {
                if (d + 1 >= visible.size()) {
                    return true;
                }
                const RoadmapRow& next = state.rows[static_cast<std::size_t>(visible[d + 1])];
                return next.is_group || next.group_id != record.group_id;
            }();
            line.last_child = next_leaves_group;
        }
        line.action_fill = std::string(record.is_group ? GROUP_ROW_FILL : FIXED_COLUMN_BG);
        line.row_controls = !record.is_group && input.editor_enabled;
        line.marker_fill = line.action_fill;
        if (record.is_group) {
            line.number_fill = std::string(GROUP_ROW_FILL);
            line.topic_fill = std::string(GROUP_ROW_FILL);
            line.topic_outline = std::string(FIXED_CELL_OUTLINE);
            line.topic_color = std::string(GROUP_TOPIC_COLOR);
        } else {
            line.number_fill = std::string(ROW_NUMBER_FILL);
            line.number_text = std::to_string(row + 1);
            line.number_color = std::string(line.is_child ? GROUP_ICON_COLOR : ROW_NUMBER_COLOR);
            line.topic_fill = std::string(line.selected ? TOPIC_SELECTED_FILL : TOPIC_CELL_FILL);
            line.topic_outline =
                std::string(line.selected ? TOPIC_SELECTED_OUTLINE : FIXED_CELL_OUTLINE);
            const TeamCount& teams = row_teams[static_cast<std::size_t>(row)];
            line.topic_color = teams.only == nullptr ? std::string(DEFAULT_TOPIC_COLOR)
                               : teams.several       ? std::string(MULTI_TEAM_TOPIC_COLOR)
                                                     : colors.team_color(*teams.only);
        }
        line.topic_text = record.topic;
        if (input.row_drag) {
            const RowDragPreview& drag = *input.row_drag;
            if (std::find(drag.moved.begin(), drag.moved.end(), row) != drag.moved.end()) {
                line.number_fill = std::string(DRAGGED_ROW_FILL);
                line.number_outline = std::string(DRAGGED_ROW_OUTLINE);
            }
            if (row == drag.source && record.is_group) {
                line.folded = true;  // a dragged group shows its folder filled
            }
            const bool over_group = drag.target >= 0 && drag.target < row_count &&
                                    drag.target != drag.source &&
                                    state.rows[static_cast<std::size_t>(drag.target)].is_group;
            if (row == drag.source && !record.is_group && over_group) {
                line.number_text = "+";
                line.number_point_size = DRAG_INTO_GROUP_POINT_SIZE;
            }
        }
        layout.lines.push_back(std::move(line));
    }
    layout.add_first_row_control = visible.empty() && input.editor_enabled && input.project_open;

    double widest_topic = 0;
    for (const RoadmapRow& record : state.rows) {
        widest_topic = std::max(widest_topic, measurer.text_width(record.topic, ROW_TOPIC_FONT));
    }
    for (const std::string& topic : input.external_topics) {
        widest_topic = std::max(widest_topic, measurer.text_width(topic, ROW_TOPIC_FONT));
    }
    layout.topic_column_width = topic_column_width_for(widest_topic, W);

    BlockTextCache pass_texts;
    BlockTextCache& texts = input.text_cache ? *input.text_cache : pass_texts;
    const UnitSpanLookup spans(timeline);

    // Summaries of folded groups come first, under the blocks. The children of every group are
    // gathered in one pass over the blocks.
    const bool show_markers = state.show_team_tag_icons;
    std::map<std::int64_t, std::vector<const Block*>> children_of_group;
    const bool any_folded = std::any_of(layout.lines.begin(), layout.lines.end(),
                                        [](const TopicLine& line) { return line.folded; });
    if (any_folded) {
        for (const Block& block : state.blocks) {
            if (block.not_available || block.row < 0 || block.row >= row_count) {
                continue;
            }
            const RoadmapRow& owner = state.rows[static_cast<std::size_t>(block.row)];
            if (!owner.is_group && owner.group_id) {
                children_of_group[*owner.group_id].push_back(&block);
            }
        }
    }
    for (const TopicLine& line : layout.lines) {
        const RoadmapRow& record = state.rows[static_cast<std::size_t>(line.row)];
        if (!line.is_group || !record.folded || !record.group_id) {
            continue;
        }
        std::vector<SummaryChild> children;
        for (const Block* block : children_of_group[*record.group_id]) {
            const auto span = spans.span(block->start, block->end);
            if (!span) {
                continue;
            }
            const BlockColors::Fills& fills = colors.fills(*block);
            std::string_view marker_color;
            std::string_view marker_text;
            colors.marker(*block, marker_color, marker_text);
            children.push_back({*span, fills.fill,
                                TeamMarker{std::string(marker_color), std::string(marker_text)},
                                block->text, fills.text_fill});
        }
        for (const SummarySegment& segment : build_group_block_summaries(children, unit_count)) {
            BlockShapeArgs args;
            args.x1 = segment.first_unit * W;
            args.x2 = (segment.last_unit + 1) * W;
            args.y1 = line.y1;
            args.y2 = line.y2;
            args.fill = segment.fill;
            args.text = segment.text;
            args.text_fill = segment.text_fill;
            if (show_markers) {
                args.team_color = segment.marker.color;
                args.team_marker_text = segment.marker.text;
            }
            args.hatched = segment.overlapped;
            layout_block_shape(args, measurer, &texts, layout.summaries.emplace_back());
        }
    }

    // Blocks in list order; later records lie on top. Records are built in place: a moved shape
    // still copies its short strings.
    const std::string selection_outline =
        blend_colors(SELECTION_COLOR_LOW, SELECTION_COLOR_HIGH, 0.5);
    layout.rendered_blocks.reserve(state.blocks.size());
    for (std::size_t index = 0; index < state.blocks.size(); ++index) {
        const Block& block = state.blocks[index];
        if (block.not_available || block.row < 0 || block.row >= row_count) {
            continue;
        }
        const int line = layout.line_of_row[static_cast<std::size_t>(block.row)];
        if (line < 0) {
            continue;
        }
        const auto span = spans.span(block.start, block.end);
        if (!span) {
            continue;
        }
        const int block_index = static_cast<int>(index);
        const bool selected = input.selected_blocks.contains(block.id);
        const BlockColors::Fills& fills = colors.fills(block);
        BlockShapeArgs args;
        args.x1 = span->first * W;
        args.x2 = (span->last + 1) * W;
        args.y1 = layout.lines[static_cast<std::size_t>(line)].y1;
        args.y2 = args.y1 + L;
        args.fill = fills.fill;
        args.text = block.text;
        args.text_fill = fills.text_fill;
        if (show_markers) {
            std::string_view marker_color;
            colors.marker(block, marker_color, args.team_marker_text);
            args.team_color = marker_color;
        }
        if (selected) {
            args.outline = selection_outline;
            args.outline_width = SELECTED_OUTLINE_WIDTH;
        }
        args.has_link = !block.link.empty() && state.show_links;
        args.has_warning = input.block_has_warning && input.block_has_warning(block.id);

        RenderedBlock& record = layout.rendered_blocks.emplace_back();
        record.block_id = block.id;
        record.block_index = block_index;
        record.x_start = static_cast<int>(args.x1);
        record.x_end = static_cast<int>(args.x2);
        record.y_start = static_cast<int>(args.y1);
        record.y_end = static_cast<int>(args.y2);
        layout_block_shape(args, measurer, &texts, record.shape);
        record.selected = selected;
        record.link_icon_bbox = record.shape.link_hit_box;
        record.warning_icon_bbox = record.shape.warning_hit_box;
        record.full_text = block.text;
    }

    layout.dependencies = build_block_dependency_drawing(layout.rendered_blocks, input, H, L);
    return layout;
}

StickyPlacement place_sticky_label(double x_start, double x_end, double half_width, double left,
                                   double right) {
    const double visible_left = std::max(x_start, left);
    const double visible_right = std::min(x_end, right);
    const double centre = (x_start + x_end) / 2.0;
    if (visible_left >= visible_right) {
        return {false, true, centre};
    }
    const double low = visible_left + half_width + 2;
    const double high = visible_right - half_width - 2;
    if (low > high) {
        const double needed = 2 * half_width + 4;
        return {true, needed <= 4 || needed <= visible_right - visible_left,
                (visible_left + visible_right) / 2.0};
    }
    double placed =
        centre >= visible_left && centre <= visible_right ? centre : std::clamp(centre, low, high);
    placed = std::clamp(placed, low, high);
    return {true, true, placed};
}

std::optional<int> get_center_on_today_x(std::optional<int> today_unit, int column_width,
                                         int total_width, int canvas_width) {
    if (!today_unit || total_width <= canvas_width) {
        return std::nullopt;
    }
    const double target = *today_unit * column_width + column_width / 2.0 - 0.22 * canvas_width;
    return static_cast<int>(
        std::clamp(std::round(target), 0.0, static_cast<double>(total_width - canvas_width)));
}

const TopicsLayout& TopicsLayoutCache::get(const TopicsLayoutKey& key,
                                           const std::function<TopicsLayoutInput()>& make_input) {
    if (!key_ || *key_ != key) {
        TopicsLayoutInput input = make_input();
        if (input.route_cache == nullptr) {
            input.route_cache = &routes_;
        }
        layout_ = build_topics_layout(input);
        key_ = key;
        ++build_count_;
    }
    return layout_;
}

}  // namespace vantrelle
