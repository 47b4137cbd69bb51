/*
 * Lays out the topics board in passes: the board frame, one line per visible row with its
 * fixed-column fills and topic color, summary shapes for folded groups, one drawn record per
 * block, and the dependency drawing built from those records. build_topics_layout runs every pass
 * once. TopicsLayoutPasses keeps the last layout and the inputs it saw, merges change notices and
 * reruns only the passes a change reaches, reusing block records that need no new shape.
 * TopicsLayoutCache sits above it and rebuilds only when its key changes or a notice is pending.
 * BlockColors memoizes team colors and fills within one pass, and UnitSpanLookup turns a block's
 * dates into a range of unit indexes through per-day tables.
 */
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

// A missing tag and a stored value that fails is_hex_color both give TEAM_WITHOUT_COLOR.
std::string team_color_or_default(const ProjectState& state, const std::string& tag) {
    const auto found = state.team_colors.find(tag);
    return found != state.team_colors.end() && is_hex_color(found->second)
               ? found->second
               : std::string(TEAM_WITHOUT_COLOR);
}

// Linear search over team_tags; BlockColors keeps a hash set of the same tags for the per-block
// path.
bool is_known_team(const ProjectState& state, const std::string& tag) {
    return std::find(state.team_tags.begin(), state.team_tags.end(), tag) != state.team_tags.end();
}

// Pads the widest text by 20 and clamps it to between 3 and 15 columns. With column_width 20:
// widest 100.2 gives 121; widest 10 gives 30, raised to 60; widest 400 gives 420, cut to 300.
int topic_column_width_for(double widest, int column_width) {
    const int base = 3 * column_width;
    const int maximum = 15 * column_width;
    return std::min(maximum, std::max(base, static_cast<int>(std::ceil(widest)) + 20));
}

// The distinct known teams of a block or a row, as far as markers and topic colors care: none,
// exactly one (which), or several.
struct TeamCount {
    // Points at a tag string of a counted block, so a count must not outlive the blocks fed to it.
    const std::string* only = nullptr;
    // Once set, count_teams stops adding, since no further tag can change the answer.
    bool several = false;

    // A repeat of the first tag leaves the count at one team: tags a, a give only == a; tags a, b
    // set several and keep only at a.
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
    // known_ holds views into state.team_tags, so the state must outlive this object and its team
    // list must not change during the pass.
    explicit BlockColors(const ProjectState& state) : state_(state) {
        for (const std::string& tag : state.team_tags) {
            known_.insert(tag);
        }
    }

    // Unknown tags are skipped, which gives the same none, one or several answer as deduplicating
    // with get_block_team_tags and testing the size.
    void count_teams(const Block& block, TeamCount& count) const {
        for (const std::string& tag : block.team_tags) {
            if (!count.several && known_.contains(tag)) {
                count.add(tag);
            }
        }
    }

    // The key views the caller's tag string, which here is always a block's tag; returned
    // references stay valid because unordered_map rehashing does not move its elements.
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
    // Held by reference; the state must outlive the pass.
    const ProjectState& state_;
    std::unordered_set<std::string_view> known_;
    // Keyed by views into block tag strings.
    std::unordered_map<std::string_view, std::string> team_colors_;
    // Keyed by views into block color strings.
    std::unordered_map<std::string_view, Fills> fills_;
};

}  // namespace

// Builds two tables indexed by day offset from the first unit's first day. lowest_ holds the first
// unit whose last day is on or after that day; past_highest_ holds one past the last unit whose
// first day is on or before it. With units covering days 1–3 and 4–7, day 5 gives lowest 1 and
// past 2, and day 3 gives lowest 0 and past 1.
UnitSpanLookup::UnitSpanLookup(const Timeline& timeline) {
    const auto& units = timeline.units();
    unit_count_ = static_cast<int>(units.size());
    // With no units the tables stay empty and unit_count_ is 0, so span finds no units for any
    // dates.
    if (units.empty()) {
        return;
    }
    first_day_ = units.front().first.toJulianDay();
    const std::int64_t last_day = units.back().last.toJulianDay();
    // A last day before the first day gives zero days rather than a negative size.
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

// The start goes through lowest_ and the end through past_highest_; dates before the tables give 0
// and dates after give unit_count_. With units on days 1–3 and 4–7, start 2 and end 5 give {0, 1}.
// An end before the start, or dates that fall wholly between two units (units 1–3 and 5–7, day 4:
// lowest 1, past 1), give no span.
std::optional<UnitSpan> UnitSpanLookup::span(const QDate& start, const QDate& end) const {
    const auto days = static_cast<std::int64_t>(lowest_.size());
    const auto answer = [&](const QDate& date, const std::vector<int>& table) {
        // An invalid date orders before every valid one.
        const std::int64_t offset = date.isValid() ? date.toJulianDay() - first_day_ : -1;
        // An invalid end therefore gives 0, so a block without a valid end date never covers a
        // unit.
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

// Keeps tags in first-seen order and drops unknown and repeated tags; the duplicate check is
// quadratic in the tag count.
std::vector<std::string> get_block_team_tags(const Block& block, const ProjectState& state) {
    std::vector<std::string> tags;
    for (const auto& tag : block.team_tags) {
        if (is_known_team(state, tag) && std::find(tags.begin(), tags.end(), tag) == tags.end()) {
            tags.push_back(tag);
        }
    }
    return tags;
}

// Used where no BlockColors exists; BlockColors::marker must keep giving the same answer.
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

// Scans every block of the state on each call; layout_topic_lines reaches the same color for all
// rows with one pass over the blocks.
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

// Measures only the given topics; the layout pass also measures every row topic and the external
// topics.
int get_dynamic_topic_column_width(const std::vector<std::string>& topics, int column_width,
                                   const TextMeasurer& measurer) {
    double widest = 0;
    for (const auto& topic : topics) {
        widest = std::max(widest, measurer.text_width(topic, ROW_TOPIC_FONT));
    }
    return topic_column_width_for(widest, column_width);
}

// The limit is the widest column, 15 columns, less the 20 of padding, but never under 8. With
// column_width 20 a topic fits up to 280.
bool topic_text_fits_max_width(std::string_view text, int column_width,
                               const TextMeasurer& measurer) {
    return measurer.text_width(text, ROW_TOPIC_FONT) <= std::max(8, 15 * column_width - 20);
}

// Three steps: list the children covering each unit, mark every child that shares a unit with
// another, then walk the units building one segment per covered unit and merging it into the
// previous one when they are adjacent and look the same.
std::vector<SummarySegment> build_group_block_summaries(const std::vector<SummaryChild>& children,
                                                        int unit_count) {
    // A negative unit_count gives no units and so no segments.
    std::vector<std::vector<std::size_t>> covering(
        static_cast<std::size_t>(std::max(0, unit_count)));
    for (std::size_t child = 0; child < children.size(); ++child) {
        const UnitSpan& span = children[child].span;
        // Spans are clipped to the units that exist; a span wholly outside them adds nothing.
        for (int unit = std::max(0, span.first); unit <= std::min(span.last, unit_count - 1);
             ++unit) {
            covering[static_cast<std::size_t>(unit)].push_back(child);
        }
    }
    // A child counts as overlapped when it shares any unit with another, so even its units where
    // it is alone show no text.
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
        // The first covering child seeds fill and marker color; any child that differs turns that
        // field into SUMMARY_MIXED_FILL.
        const SummaryChild& first = children[blocks.front()];
        segment.fill = first.fill;
        segment.marker.color = first.marker.color;
        // Empty texts, meaning a single-team marker, are ignored. "?" and "+" together give "+";
        // "?" alone gives "?"; only single-team children give no text.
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
        // Text shows only under exactly one child that overlaps nobody; such a child's units then
        // merge into one segment with its text.
        if (blocks.size() == 1 && !overlapped[blocks.front()]) {
            segment.text = first.text;
            segment.text_fill = first.text_fill;
        } else {
            segment.text_fill = std::string(DEFAULT_SHAPE_TEXT_FILL);
        }
        // open is false after an uncovered unit, so a gap always starts a new segment even when
        // both sides look the same.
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

namespace {

// ---- the passes ----
// Each pass fills its part of the layout from the input and the parts of the passes before it:
// frame (sizes, header, unit columns), lines (the four fixed columns and the topic column
// width), summaries of folded groups, blocks, dependencies. TopicsLayoutPasses reruns only the
// passes a change touches; build_topics_layout runs them all.

BoardFrame build_topics_frame(const TopicsLayoutInput& input, int line_count) {
    // Copies the shared inputs into the frame input; the Topics style picks this board's unit
    // columns.
    BoardFrameInput frame;
    frame.state = input.state;
    frame.timeline = input.timeline;
    frame.today = input.today;
    frame.is_public_holiday = input.is_public_holiday;
    frame.translate = input.translate;
    frame.measurer = input.measurer;
    frame.style = UnitColumnStyle::Topics;
    return build_board_frame(frame, line_count);
}

// An explicit visible_rows list overrides the one derived from the state.
std::vector<int> visible_rows_of(const TopicsLayoutInput& input) {
    if (input.visible_rows) {
        return *input.visible_rows;
    }
    VisibleRowOptions options;
    options.warning_focus_row = input.warning_focus_row;
    return get_visible_row_indexes(*input.state, options);
}

// The lines of the visible rows, what the fixed columns show, and the topic column's width.
void layout_topic_lines(const TopicsLayoutInput& input, const std::vector<int>& visible,
                        BlockColors& colors, TopicsLayout& layout) {
    const ProjectState& state = *input.state;
    const int row_count = static_cast<int>(state.rows.size());
    const int H = layout.header_height;
    const int L = layout.line_height;
    // -1 marks rows without a line; the later passes skip blocks of such rows.
    layout.line_of_row.assign(state.rows.size(), -1);
    layout.lines.clear();

    // Topic colors need every block of a row; one pass over the blocks gathers the teams.
    std::vector<TeamCount> row_teams(state.rows.size());
    // Blocks whose row index is out of range color no topic.
    for (const Block& block : state.blocks) {
        if (block.row >= 0 && block.row < row_count) {
            colors.count_teams(block, row_teams[static_cast<std::size_t>(block.row)]);
        }
    }

    layout.lines.reserve(visible.size());
    for (std::size_t d = 0; d < visible.size(); ++d) {
        const int row = visible[d];
        // Each visible entry is used as a row index without a range check, so it must name an
        // existing row.
        const RoadmapRow& record = state.rows[static_cast<std::size_t>(row)];
        layout.line_of_row[static_cast<std::size_t>(row)] = static_cast<int>(d);
        TopicLine line;
        line.row = row;
        // Line d starts d line heights below the header.
        line.y1 = H + static_cast<int>(d) * L;
        line.y2 = line.y1 + L;
        line.is_group = record.is_group;
        line.is_child = !record.is_group && record.group_id.has_value();
        line.folded = record.is_group && record.folded;
        line.selected = input.selected_topic_rows.contains(row);
        if (line.is_child) {
            // The last child is the one whose next visible line is a group, belongs to another
            // group, or does not exist, so a child stays last even when its later siblings are
            // hidden.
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
            // Row numbers show one-based.
            line.number_text = std::to_string(row + 1);
            line.number_color = std::string(line.is_child ? GROUP_ICON_COLOR : ROW_NUMBER_COLOR);
            line.topic_fill = std::string(line.selected ? TOPIC_SELECTED_FILL : TOPIC_CELL_FILL);
            line.topic_outline =
                std::string(line.selected ? TOPIC_SELECTED_OUTLINE : FIXED_CELL_OUTLINE);
            const TeamCount& teams = row_teams[static_cast<std::size_t>(row)];
            // Same rule as get_row_topic_color: no known team gives the default, several give the
            // multi-team color, and one gives that team's color.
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
            // Dropping on a group needs a target that is in range, is not the source, and is a
            // group row.
            const bool over_group = drag.target >= 0 && drag.target < row_count &&
                                    drag.target != drag.source &&
                                    state.rows[static_cast<std::size_t>(drag.target)].is_group;
            if (row == drag.source && !record.is_group && over_group) {
                // assign() rather than operator= from a literal, which GCC 12 at -O2 misreads
                // as an overlapping copy (-Wrestrict).
                line.number_text.assign(1, '+');
                line.number_point_size = DRAG_INTO_GROUP_POINT_SIZE;
            }
        }
        layout.lines.push_back(std::move(line));
    }
    // The add-first-row control appears only when no line is visible.
    layout.add_first_row_control = visible.empty() && input.editor_enabled && input.project_open;

    const TextMeasurer& measurer = *input.measurer;
    double widest_topic = 0;
    // Every row is measured, not only the visible ones, so folding or filtering rows leaves the
    // topic column's width unchanged.
    for (const RoadmapRow& record : state.rows) {
        widest_topic = std::max(widest_topic, measurer.text_width(record.topic, ROW_TOPIC_FONT));
    }
    for (const std::string& topic : input.external_topics) {
        widest_topic = std::max(widest_topic, measurer.text_width(topic, ROW_TOPIC_FONT));
    }
    layout.topic_column_width = topic_column_width_for(widest_topic, layout.column_width);
}

// Summaries of folded groups: they lie under the blocks. The children of every group are
// gathered in one pass over the blocks.
void layout_group_summaries(const TopicsLayoutInput& input, const UnitSpanLookup& spans,
                            BlockColors& colors, BlockTextCache& texts, TopicsLayout& layout) {
    const ProjectState& state = *input.state;
    const int row_count = static_cast<int>(state.rows.size());
    const int W = layout.column_width;
    layout.summaries.clear();
    const bool show_markers = state.show_team_tag_icons;
    std::map<std::int64_t, std::vector<const Block*>> children_of_group;
    // With no folded line there is nothing to summarize; the summaries were already cleared.
    const bool any_folded = std::any_of(layout.lines.begin(), layout.lines.end(),
                                        [](const TopicLine& line) { return line.folded; });
    if (!any_folded) {
        return;
    }
    // Child blocks are grouped by their row's group id, skipping unavailable blocks and
    // out-of-range rows, as layout_rendered_blocks does.
    for (const Block& block : state.blocks) {
        if (block.not_available || block.row < 0 || block.row >= row_count) {
            continue;
        }
        const RoadmapRow& owner = state.rows[static_cast<std::size_t>(block.row)];
        if (!owner.is_group && owner.group_id) {
            children_of_group[*owner.group_id].push_back(&block);
        }
    }
    for (const TopicLine& line : layout.lines) {
        const RoadmapRow& record = state.rows[static_cast<std::size_t>(line.row)];
        // Only folded group lines that have a group id get summaries.
        if (!line.is_group || !record.folded || !record.group_id) {
            continue;
        }
        std::vector<SummaryChild> children;
        // A group without child blocks gets an empty list from operator[] and so no segments.
        for (const Block* block : children_of_group[*record.group_id]) {
            const auto span = spans.span(block->start, block->end);
            // Children that cover no unit are left out of the summary.
            if (!span) {
                continue;
            }
            const BlockColors::Fills& fills = colors.fills(*block);
            std::string_view marker_color;
            std::string_view marker_text;
            colors.marker(*block, marker_color, marker_text);
            // The marker views point into the colors cache, so they are copied into the child.
            children.push_back({*span, fills.fill,
                                TeamMarker{std::string(marker_color), std::string(marker_text)},
                                block->text, fills.text_fill});
        }
        for (const SummarySegment& segment :
             build_group_block_summaries(children, input.timeline.unit_count())) {
            BlockShapeArgs args;
            // last_unit is inclusive, so the shape ends at the right edge of that unit.
            args.x1 = segment.first_unit * W;
            args.x2 = (segment.last_unit + 1) * W;
            args.y1 = line.y1;
            args.y2 = line.y2;
            args.fill = segment.fill;
            args.text = segment.text;
            args.text_fill = segment.text_fill;
            // With markers turned off the team fields keep their defaults and no marker is drawn.
            if (show_markers) {
                args.team_color = segment.marker.color;
                args.team_marker_text = segment.marker.text;
            }
            args.hatched = segment.overlapped;
            // Each shape is built directly into a new summary entry.
            layout_block_shape(args, *input.measurer, &texts, layout.summaries.emplace_back());
        }
    }
}

// The record of one drawn block.
void layout_rendered_block(const TopicsLayoutInput& input, const Block& block, int block_index,
                           const UnitSpan& span, int y1, int line_height, BlockColors& colors,
                           BlockTextCache& texts, const std::string& selection_outline,
                           RenderedBlock& record) {
    const ProjectState& state = *input.state;
    const int W = input.timeline.column_width();
    const bool selected = input.selected_blocks.contains(block.id);
    const BlockColors::Fills& fills = colors.fills(block);
    BlockShapeArgs args;
    args.x1 = span.first * W;
    args.x2 = (span.last + 1) * W;
    args.y1 = y1;
    args.y2 = y1 + line_height;
    args.fill = fills.fill;
    args.text = block.text;
    args.text_fill = fills.text_fill;
    if (state.show_team_tag_icons) {
        std::string_view marker_color;
        // The marker text view is handed to the shape args; the color view is assigned separately.
        colors.marker(block, marker_color, args.team_marker_text);
        args.team_color = marker_color;
    }
    if (selected) {
        args.outline = selection_outline;
        args.outline_width = SELECTED_OUTLINE_WIDTH;
    }
    args.has_link = !block.link.empty() && state.show_links;
    // block_has_warning may be empty, which means no block shows a warning.
    args.has_warning = input.block_has_warning && input.block_has_warning(block.id);

    record.block_id = block.id;
    record.block_index = block_index;
    // The record keeps the shape's box as integers for hit testing.
    record.x_start = static_cast<int>(args.x1);
    record.x_end = static_cast<int>(args.x2);
    record.y_start = static_cast<int>(args.y1);
    record.y_end = static_cast<int>(args.y2);
    layout_block_shape(args, *input.measurer, &texts, record.shape);
    record.selected = selected;
    // The icon hit boxes come from the finished shape, so they are copied only after
    // layout_block_shape.
    record.link_icon_bbox = record.shape.link_hit_box;
    record.warning_icon_bbox = record.shape.warning_hit_box;
    record.full_text = block.text;
}

// Blocks in list order; later records lie on top. reuse, when given, returns the record of the
// last pass for a block that did not change (moved out of that pass), or none.
template <typename Reuse>
void layout_rendered_blocks(const TopicsLayoutInput& input, const UnitSpanLookup& spans,
                            BlockColors& colors, BlockTextCache& texts, TopicsLayout& layout,
                            const Reuse& reuse) {
    const ProjectState& state = *input.state;
    const int row_count = static_cast<int>(state.rows.size());
    // The selection outline color is blended once per pass rather than per block.
    const std::string selection_outline =
        blend_colors(SELECTION_COLOR_LOW, SELECTION_COLOR_HIGH, 0.5);
    std::vector<RenderedBlock> records;
    records.reserve(state.blocks.size());
    for (std::size_t index = 0; index < state.blocks.size(); ++index) {
        const Block& block = state.blocks[index];
        if (block.not_available || block.row < 0 || block.row >= row_count) {
            continue;
        }
        // Blocks of rows without a visible line get no record.
        const int line = layout.line_of_row[static_cast<std::size_t>(block.row)];
        if (line < 0) {
            continue;
        }
        const int y1 = layout.lines[static_cast<std::size_t>(line)].y1;
        const int block_index = static_cast<int>(index);
        // A reused record is moved out of the last pass; only its index is refreshed, since
        // earlier blocks may have been added or removed.
        if (RenderedBlock* kept = reuse(block, y1)) {
            RenderedBlock& record = records.emplace_back(std::move(*kept));
            record.block_index = block_index;
            continue;
        }
        // A block covering no unit gets no record.
        const auto span = spans.span(block.start, block.end);
        if (!span) {
            continue;
        }
        // Records are built in place: a moved shape still copies its short strings.
        layout_rendered_block(input, block, block_index, *span, y1, layout.line_height, colors, texts,
                              selection_outline, records.emplace_back());
    }
    layout.rendered_blocks = std::move(records);
}

}  // namespace

TopicsLayout build_topics_layout(const TopicsLayoutInput& input) {
    const std::vector<int> visible = visible_rows_of(input);
    TopicsLayout layout;
    // Assigns the BoardFrame part of the layout, sized for the visible lines.
    static_cast<BoardFrame&>(layout) =
        build_topics_frame(input, static_cast<int>(visible.size()));
    BlockColors colors(*input.state);
    layout_topic_lines(input, visible, colors, layout);

    BlockTextCache pass_texts;
    // A caller's text cache carries measured texts across builds; otherwise the cache lives only
    // for this call.
    BlockTextCache& texts = input.text_cache ? *input.text_cache : pass_texts;
    const UnitSpanLookup spans(input.timeline);
    layout_group_summaries(input, spans, colors, texts, layout);
    // Reuse always answers none, so every record is built afresh.
    layout_rendered_blocks(input, spans, colors, texts, layout,
                           [](const Block&, int) -> RenderedBlock* { return nullptr; });
    // Dependencies are drawn from the finished block records, so this pass must run last.
    layout.dependencies = build_block_dependency_drawing(layout.rendered_blocks, input,
                                                         layout.header_height, layout.line_height);
    return layout;
}

// ---- passes rerun by change ----

TopicsLayoutChange TopicsLayoutChange::of_everything() {
    // A notice that anything may have changed; run then rebuilds every pass.
    TopicsLayoutChange change;
    change.everything = true;
    return change;
}

TopicsLayoutChange TopicsLayoutChange::of_view() {
    TopicsLayoutChange change;
    change.view = true;
    return change;
}

TopicsLayoutChange TopicsLayoutChange::of_rows() {
    TopicsLayoutChange change;
    change.rows = true;
    return change;
}

TopicsLayoutChange TopicsLayoutChange::of_blocks(std::set<std::int64_t> ids) {
    TopicsLayoutChange change;
    change.blocks = std::move(ids);
    return change;
}

// Flags are ORed and block ids united, so merging can only widen a notice.
void TopicsLayoutChange::merge(const TopicsLayoutChange& other) {
    everything = everything || other.everything;
    view = view || other.view;
    rows = rows || other.rows;
    blocks.insert(other.blocks.begin(), other.blocks.end());
}

// Notices pile up until the next update consumes them.
void TopicsLayoutPasses::invalidate(const TopicsLayoutChange& change) {
    if (pending_) {
        pending_->merge(change);
    } else {
        pending_ = change;
    }
}

// With built_ false and no notice, the next update rebuilds everything.
void TopicsLayoutPasses::clear() {
    built_ = false;
    pending_.reset();
}

const TopicsLayout& TopicsLayoutPasses::update(const TopicsLayoutInput& input,
                                               std::uint64_t revision) {
    // The stored layout is returned as is only when it was built at this revision and no notice is
    // pending.
    if (built_ && revision == revision_ && !pending_) {
        return layout_;
    }
    // Without a notice of what changed, anything may have.
    TopicsLayoutChange change = pending_ ? *pending_ : TopicsLayoutChange::of_everything();
    pending_.reset();
    // The caller's input is copied so that, when it brings no route cache, the passes' own routes_
    // is used and kept across updates.
    TopicsLayoutInput routed = input;
    if (routed.route_cache == nullptr) {
        routed.route_cache = &routes_;
    }
    run(routed, change);
    // built_ is set only after run, so the first run never finds a matching view.
    built_ = true;
    revision_ = revision;
    return layout_;
}

void TopicsLayoutPasses::run(const TopicsLayoutInput& input, TopicsLayoutChange change) {
    const ProjectState& state = *input.state;
    // What the passes can compare themselves is not left to the notice: the view inputs and the
    // selections. A selection change reshapes only the blocks that gained or lost it.
    const Timeline& timeline = input.timeline;
    // Compares the view inputs recorded by the last run; a different measurer object, a new
    // measurer generation, or a change in unit count, column width, mode or first day forces a
    // full rebuild.
    const bool same_view =
        built_ && last_.today == input.today && last_.measurer == input.measurer &&
        last_.measurer_generation == input.measurer->generation() &&
        last_.units == timeline.unit_count() && last_.column_width == timeline.column_width() && last_.mode == timeline.mode() &&
        last_.first_day == (timeline.unit_count() > 0 ? timeline.units().front().first : QDate());
    if (!same_view) {
        change.everything = true;
    }
    const std::vector<int> visible = visible_rows_of(input);
    // These row inputs are compared here; any active row drag reruns the rows every time, because
    // last_ keeps only whether a drag exists, not its source, target or moved rows.
    if (!change.everything) {
        if (visible != last_.visible || input.selected_topic_rows != last_.selected_topic_rows ||
            input.row_drag.has_value() != last_.row_drag || input.row_drag ||
            input.editor_enabled != last_.editor_enabled ||
            input.project_open != last_.project_open ||
            input.external_topics != last_.external_topics) {
            change.rows = true;
        }
        // Adds the blocks whose selection flipped either way; std::set_symmetric_difference needs
        // both selections in sorted order.
        std::set_symmetric_difference(
            input.selected_blocks.begin(), input.selected_blocks.end(),
            last_.selected_blocks.begin(), last_.selected_blocks.end(),
            std::inserter(change.blocks, change.blocks.end()));
    }
    // A view notice is handled like a full rebuild.
    const bool all = change.everything || change.view;

    BlockColors colors(state);
    BlockTextCache pass_texts;
    BlockTextCache& texts = input.text_cache ? *input.text_cache : pass_texts;
    // Only a full rebuild remakes the frame; a row change only updates its line count.
    if (all) {
        static_cast<BoardFrame&>(layout_) =
            build_topics_frame(input, static_cast<int>(visible.size()));
        ++counts_.frame;
    } else if (change.rows) {
        set_board_frame_line_count(layout_, static_cast<int>(visible.size()));
    }
    // A block's teams color its row's topic, so a block change also runs the lines again.
    if (all || change.rows || !change.blocks.empty()) {
        layout_topic_lines(input, visible, colors, layout_);
        ++counts_.lines;
    }
    if (all || change.rows || !change.blocks.empty()) {
        // The span tables depend only on the timeline, so they are rebuilt on the first run and on
        // view changes.
        if (!spans_ || all) {
            spans_.emplace(timeline);
        }
        layout_group_summaries(input, *spans_, colors, texts, layout_);
        ++counts_.summaries;

        // The records of the last pass by block id; a repeated id is built afresh.
        std::unordered_map<std::int64_t, int> previous;
        if (!all) {
            previous.reserve(layout_.rendered_blocks.size());
            for (std::size_t r = 0; r < layout_.rendered_blocks.size(); ++r) {
                const auto [found, added] =
                    previous.emplace(layout_.rendered_blocks[r].block_id, static_cast<int>(r));
                if (!added) {
                    found->second = -1;
                }
            }
        }
        // The old records are moved out so that reuse can move single records from them into the
        // new list.
        std::vector<RenderedBlock> old = std::move(layout_.rendered_blocks);
        const auto reuse = [&](const Block& block, int y1) -> RenderedBlock* {
            // Blocks named in the notice or by a selection change always get a new shape.
            if (all || change.blocks.contains(block.id)) {
                return nullptr;
            }
            const auto found = previous.find(block.id);
            if (found == previous.end() || found->second < 0) {
                return nullptr;
            }
            RenderedBlock& record = old[static_cast<std::size_t>(found->second)];
            // Moved to another line: its shape moves with it, so it is laid out again.
            return record.y_start == y1 ? &record : nullptr;
        };
        layout_rendered_blocks(input, *spans_, colors, texts, layout_, reuse);
        ++counts_.blocks;
    }
    // Besides the block inputs, a change in the interactive drag or the external parent ids
    // redraws the dependencies.
    if (all || change.rows || !change.blocks.empty() ||
        input.interactive_drag != last_.interactive_drag ||
        input.external_parent_ids != last_.external_parent_ids) {
        layout_.dependencies = build_block_dependency_drawing(
            layout_.rendered_blocks, input, layout_.header_height, layout_.line_height);
        ++counts_.dependencies;
    }

    // Records what this run saw so the next run can compare; it must follow all passes, which read
    // last_ through change detection above.
    last_.today = input.today;
    last_.measurer = input.measurer;
    last_.measurer_generation = input.measurer->generation();
    last_.units = timeline.unit_count();
    last_.column_width = timeline.column_width();
    last_.mode = timeline.mode();
    last_.first_day = timeline.unit_count() > 0 ? timeline.units().front().first : QDate();
    last_.visible = visible;
    last_.selected_topic_rows = input.selected_topic_rows;
    last_.selected_blocks = input.selected_blocks;
    last_.row_drag = input.row_drag.has_value();
    last_.editor_enabled = input.editor_enabled;
    last_.project_open = input.project_open;
    last_.interactive_drag = input.interactive_drag;
    last_.external_parent_ids = input.external_parent_ids;
    last_.external_topics = input.external_topics;
}

const TopicsLayout& TopicsLayoutCache::get(const TopicsLayoutKey& key,
                                           const std::function<TopicsLayoutInput()>& make_input) {
    // A rebuild happens when there is no key yet, the key differs, or a notice is pending; only
    // then is make_input called.
    if (!key_ || *key_ != key || passes_.has_pending()) {
        // Today is part of the key but not of the revision: a new day is a change of the view.
        if (key_ && key_->today != key.today) {
            passes_.invalidate(TopicsLayoutChange::of_view());
        }
        // Because a key differing only in today adds a view notice, update reruns even when the
        // revision is unchanged.
        passes_.update(make_input(), key.revision);
        key_ = key;
        // build_count_ counts rebuilds, not calls.
        ++build_count_;
    }
    return passes_.layout();
}

}  // namespace vantrelle
