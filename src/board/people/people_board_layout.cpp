/*
 * Builds the People board's layout from the project state and answers hit tests against it.
 * build_people_board_layout first gets the dev rows and the shared frame, then sizes the topic
 * column, lays out display lines and one topic cell per dev, and turns each placement into a
 * pixel-space block record, with the gesture's blocks last. It then shapes the drawings, adds the
 * dependency drawing and adds clone connectors. Shaping can be deferred to an area:
 * shape_people_blocks shapes the rest later, and people_blocks_shaped reports whether any record
 * meeting an area still lacks a shape. The hit tests walk the records from last to first, so the
 * block drawn on top is found first.
 */
#include "board/people/people_board_layout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "board/topics/topics_hit_test.h"
#include "core/model/colors.h"
#include "core/model/constants.h"
#include "core/model/json_read.h"
#include "core/timeline/colors.h"

namespace vantrelle {

namespace {

// Rounds the widest measured text up and adds 8 px of padding, never going below minimum: widest
// 61.3 with minimum 64 gives 62 + 8 = 70, while widest 50 gives 58 and so 64.
int measured_width(double widest, int minimum) {
    return std::max(minimum, static_cast<int>(std::ceil(widest)) + 8);
}

// A tag with no color entry, or whose entry is not a valid hex color, falls back to
// TEAM_WITHOUT_COLOR.
std::string team_color_or_default(const ProjectState& state, const std::string& tag) {
    const auto found = state.team_colors.find(tag);
    return found != state.team_colors.end() && is_hex_color(found->second)
               ? found->second
               : std::string(TEAM_WITHOUT_COLOR);
}

// Trimmed like trimmed(), without its round trip through UTF-16 for plain ASCII text (a redraw
// trims two texts per drawn block).
std::string trim_text(std::string_view text) {
    // A single byte at or above 0x80 sends the whole text through trimmed(), so multi-byte
    // characters are never cut by the byte-wise loops below.
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) {
        return trimmed(std::string(text));
    }
    // Blank means a space or any of tab, line feed, vertical tab, form feed and carriage return,
    // which is the ASCII range '\t' to '\r'.
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

// "topic: text" of a People block, both trimmed; whichever exists alone.
std::string people_full_text(std::string_view topic, std::string_view text) {
    // For topic "  Build " and text "fix" this gives "Build: fix"; an empty or all-blank text
    // gives just "Build", and two blank inputs give an empty string.
    const std::string a = trim_text(topic);
    const std::string b = trim_text(text);
    if (!a.empty() && !b.empty()) {
        return a + ": " + b;
    }
    return a.empty() ? b : a;
}

// The team marker of a block (as get_block_team_marker) and whether it carries several known
// teams, without building either per drawing: one team's marker is that team's color.
struct BlockMarker {
    std::string color;
    std::string text;
    bool several = false;
};

// Caches markers for one pass. Each team tag of the state gets a prepared single-team entry. Every
// block with more than one known team shares one entry, and so does every block with none. Each of
// those two entries is built by get_block_team_marker from the first block that needs it. The
// returned references stay valid while this object lives.
class BlockMarkers {
public:
    explicit BlockMarkers(const ProjectState& state) : state_(state) {
        for (const std::string& tag : state.team_tags) {
            single_.emplace(tag, BlockMarker{team_color_or_default(state, tag), "", false});
        }
    }

    const BlockMarker& of(const Block& block) {
        const std::string* only = nullptr;
        bool several = false;
        // Tags that the state does not list are ignored. A tag repeated on a block counts once,
        // and the scan stops at the second distinct known tag.
        for (const std::string& tag : block.team_tags) {
            if (single_.count(tag) == 0) {
                continue;
            }
            if (only == nullptr) {
                only = &tag;
            } else if (*only != tag) {
                several = true;
                break;
            }
        }
        if (only != nullptr && !several) {
            return single_.at(*only);
        }
        auto& other = several ? several_ : none_;
        if (!other) {
            const TeamMarker marker = get_block_team_marker(block, state_);
            other = BlockMarker{marker.color, marker.text, several};
        }
        return *other;
    }

private:
    // Held by reference, so a BlockMarkers must not outlive the ProjectState it was built from.
    const ProjectState& state_;
    std::unordered_map<std::string, BlockMarker> single_;
    std::optional<BlockMarker> several_;
    std::optional<BlockMarker> none_;
};

// Lays out the shapes of drawings from their records and the state, with what all drawings of
// one pass share (fills and markers per color and team, the selection outline, the text cache).
class BlockShaper {
public:
    // texts_ binds to the caller's text cache when there is one, or else to pass_texts_, which
    // lasts only as long as this shaper. pass_texts_ is declared before texts_, so it is
    // constructed before the reference is bound to it.
    explicit BlockShaper(const PeopleBoardInput& input)
        : input_(input),
          state_(*input.state),
          texts_(input.text_cache ? *input.text_cache : pass_texts_),
          markers_(state_),
          selection_outline_(blend_colors(SELECTION_COLOR_LOW, SELECTION_COLOR_HIGH, 0.5)) {}

    // False when the record's block is no longer at its index: the state changed since the
    // layout was built.
    bool shape(PeopleRenderedBlock& record) {
        // A negative block_index converts to a huge index, but the block_index < 0 test runs first
        // in the condition, so the vector is never read with it.
        const auto index = static_cast<std::size_t>(record.block_index);
        if (record.block_index < 0 || index >= state_.blocks.size() ||
            state_.blocks[index].id != record.block_id) {
            return false;
        }
        const Block& block = state_.blocks[index];
        const bool away = record.not_available;
        // operator[] creates an empty pair for a color not yet seen. The first block of each color
        // computes both fills, and later blocks of that color reuse them.
        auto& fill = fills_[block.color];
        if (fill.first.empty()) {
            fill = {get_block_fill(block), get_block_text_fill(block)};
        }
        // A block whose row lies outside state_.rows gets an empty topic rather than an
        // out-of-range read.
        const std::string_view topic =
            block.row >= 0 && block.row < static_cast<int>(state_.rows.size())
                ? std::string_view(state_.rows[static_cast<std::size_t>(block.row)].topic)
                : std::string_view();
        const BlockMarker& marker = markers_.of(block);
        // A block gets the clone outline when it carries several known teams or when it belongs to
        // a clone group.
        const bool clone = marker.several || get_people_clone_group(block).has_value();

        BlockShapeArgs args;
        args.x1 = record.x_start;
        args.x2 = record.x_end;
        args.y1 = record.y_start;
        args.y2 = record.y_end;
        // A not-available block is drawn hatched with the not-available fill, and gets no text,
        // topic, team marker or link icon.
        args.fill = away ? PEOPLE_NOT_AVAILABLE_FILL : std::string_view(fill.first);
        args.text_fill = fill.second;
        if (!away) {
            args.text = block.text;
            args.topic_text = topic;
            if (state_.show_team_tag_icons) {
                args.team_color = marker.color;
                args.team_marker_text = marker.text;
            }
            args.has_link = !block.link.empty() && state_.show_links;
        }
        args.hatched = away;
        args.hatch_color = PEOPLE_NOT_AVAILABLE_HATCH;
        // The selection outline wins over the clone outline, so a selected clone shows only the
        // selection.
        if (record.selected) {
            args.outline = selection_outline_;
            args.outline_width = SELECTED_OUTLINE_WIDTH;
        } else if (clone) {
            args.outline = PEOPLE_CLONE_OUTLINE;
            args.outline_width = 2;
        }
        // The warning icon needs both a callback and a true answer for this block's id.
        args.has_warning = input_.block_has_warning && input_.block_has_warning(block.id);

        // The icon hit boxes are copied out of the shape so the hit tests can read them from the
        // record. full_text is built even for not-available blocks, whose drawing shows no text.
        layout_block_shape(args, *input_.measurer, &texts_, record.shape);
        record.link_icon_bbox = record.shape.link_hit_box;
        record.warning_icon_bbox = record.shape.warning_hit_box;
        record.full_text = people_full_text(topic, block.text);
        record.shaped = true;
        return true;
    }

private:
    const PeopleBoardInput& input_;
    const ProjectState& state_;
    BlockTextCache pass_texts_;
    BlockTextCache& texts_;
    BlockMarkers markers_;
    std::string selection_outline_;
    std::unordered_map<std::string, std::pair<std::string, std::string>> fills_;
};

// Skips records that are already shaped or not wanted. The shaper, with its caches, is built only
// once some record needs shaping. The count includes only successful shapes; a record whose block
// has moved stays unshaped.
template <typename Wanted>
int shape_blocks_where(PeopleBoardLayout& layout, const PeopleBoardInput& input,
                       const Wanted& wanted) {
    std::optional<BlockShaper> shaper;
    int count = 0;
    for (PeopleRenderedBlock& record : layout.blocks) {
        if (record.shaped || !wanted(record)) {
            continue;
        }
        if (!shaper) {
            shaper.emplace(input);
        }
        count += shaper->shape(record) ? 1 : 0;
    }
    return count;
}

// Everything a drawing may paint lies within its cell grown by the widest outline.
QRectF people_block_reach(const PeopleRenderedBlock& record) {
    // Grows the cell by the selected-outline width plus 1 px on every side, so an area test also
    // catches a block whose outline alone reaches into the area.
    constexpr double grow = SELECTED_OUTLINE_WIDTH + 1;
    return QRectF(QPointF(record.x_start - grow, record.y_start - grow),
                  QPointF(record.x_end + grow, record.y_end + grow));
}

}  // namespace

// Measures the widest team tag, last name and first name over the devs of each listed tag; a tag
// with no devs entry adds only its own width. The columns are laid out left to right from team_x,
// with 12 px gaps, and the photo comes last. With line height 24 the photo space is max(8, 44) + 8
// = 52, so a photo_left of 200 needs a column width of 252 unless PEOPLE_TOPIC_COLUMN_WIDTH is
// larger.
PeopleTopicLayout get_people_topic_layout(const ProjectState& state, int line_height,
                                          std::string_view not_assigned_text,
                                          const TextMeasurer& measurer) {
    double team = 0;
    double last = 0;
    double first = 0;
    for (const std::string& tag : state.team_tags) {
        if (!tag.empty()) {
            team = std::max(team, measurer.text_width(tag, PEOPLE_TEAM_FONT));
        }
        const auto devs = state.devs_list.find(tag);
        if (devs == state.devs_list.end()) {
            continue;
        }
        for (const Dev& dev : devs->second) {
            if (!dev.last_name.empty()) {
                last = std::max(last, measurer.text_width(dev.last_name, PEOPLE_LAST_NAME_FONT));
            }
            if (!dev.first_name.empty()) {
                first =
                    std::max(first, measurer.text_width(dev.first_name, PEOPLE_FIRST_NAME_FONT));
            }
        }
    }
    PeopleTopicLayout layout;
    layout.team_width = measured_width(team, 70);
    layout.last_name_x = layout.team_x + layout.team_width + 12;
    layout.last_name_width = measured_width(last, 64);
    layout.first_name_x = layout.last_name_x + layout.last_name_width + 12;
    layout.first_name_width = measured_width(first, 54);
    // The unassigned label spans the last-name and first-name columns together, or is wider when
    // the translated text needs more room.
    layout.unassigned_width = std::max(
        layout.last_name_width + 12 + layout.first_name_width,
        static_cast<int>(measurer.text_width(not_assigned_text, PEOPLE_UNASSIGNED_FONT)) + 8);
    layout.photo_left = layout.first_name_x + layout.first_name_width + 12;
    layout.column_width = std::max(PEOPLE_TOPIC_COLUMN_WIDTH,
                                   layout.photo_left + std::max(8, 2 * line_height - 4) + 8);
    return layout;
}

// Returns how many records were shaped now. Records whose reach misses the area stay unshaped for
// a later call.
int shape_people_blocks(PeopleBoardLayout& layout, const PeopleBoardInput& input,
                        const QRectF& area) {
    return shape_blocks_where(layout, input, [&](const PeopleRenderedBlock& record) {
        return people_block_reach(record).intersects(area);
    });
}

// True when no unshaped record reaches into the area, including when the layout has no blocks.
bool people_blocks_shaped(const PeopleBoardLayout& layout, const QRectF& area) {
    return std::none_of(layout.blocks.begin(), layout.blocks.end(),
                        [&](const PeopleRenderedBlock& record) {
                            return !record.shaped && people_block_reach(record).intersects(area);
                        });
}

// With rows_top 40 and line height 24, y = 100 gives floor(60 / 24) = 2. A y above the rows, past
// the last line, or any y when the line height is not positive gives none.
std::optional<int> PeopleBoardLayout::line_at_y(double y) const {
    if (y < rows_top() || line_height() <= 0) {
        return std::nullopt;
    }
    const auto line = static_cast<int>(std::floor((y - rows_top()) / line_height()));
    if (line < 0 || line >= static_cast<int>(lines.size())) {
        return std::nullopt;
    }
    return line;
}

std::optional<int> PeopleBoardLayout::unit_at_x(double x) const {
    return frame.unit_at_x(x);
}

// Call order matters here: the frame needs the people row count, the topic layout needs the
// frame's line height, and the frame's topic_column_width is then overwritten with the measured
// column width.
PeopleBoardLayout build_people_board_layout(const PeopleBoardInput& input) {
    const ProjectState& state = *input.state;
    const TextMeasurer& measurer = *input.measurer;
    PeopleBoardLayout layout;
    layout.people = build_people_layout(state, input.people);
    BoardFrameInput frame;
    frame.state = input.state;
    frame.timeline = input.timeline;
    frame.today = input.today;
    frame.is_public_holiday = input.is_public_holiday;
    frame.translate = input.translate;
    frame.measurer = input.measurer;
    frame.style = UnitColumnStyle::People;
    layout.frame = build_board_frame(frame, static_cast<int>(layout.people.rows.size()));
    const int H = layout.frame.header_height;
    const int L = layout.frame.line_height;
    const int W = layout.frame.column_width;
    // Without a translate callback, the unassigned row's label is empty.
    const std::string not_assigned = input.translate ? input.translate("not_assigned") : "";
    layout.topic = get_people_topic_layout(state, L, not_assigned, measurer);
    layout.frame.topic_column_width = layout.topic.column_width;

    // Lines, separators and marks.
    const auto& rows = layout.people.rows;
    layout.lines.reserve(rows.size());
    for (std::size_t d = 0; d < rows.size(); ++d) {
        PeopleLine line;
        line.row = rows[d];
        if (line.row.is_unassigned()) {
            line.row.last_name = not_assigned;
        }
        line.y1 = H + static_cast<int>(d) * L;
        line.y2 = line.y1 + L;
        line.selected = input.selected_rows.count(line.row.key) != 0;
        // The separator goes under a dev's last line, drawn 1 px above the line's bottom so it
        // stays inside that line.
        line.separator_below = line.row.key.line_index == line.row.line_count - 1;
        // Lines get marks only when the editor is on and the row belongs to a dev; the delete mark
        // also needs the dev to have more than one line.
        line.add_mark = input.editor_enabled && !line.row.is_unassigned();
        line.delete_mark = line.add_mark && line.row.line_count > 1;
        if (line.separator_below) {
            layout.separator_ys.push_back(line.y2 - 1);
        }
        layout.lines.push_back(std::move(line));
    }

    // Topic cells: one per shown line 0, across the dev's line count.
    for (std::size_t d = 0; d < layout.lines.size(); ++d) {
        const PeopleLine& line = layout.lines[d];
        if (line.row.key.line_index != 0) {
            continue;
        }
        PeopleTopicCell cell;
        cell.line = static_cast<int>(d);
        cell.y1 = line.y1;
        // The cell covers all of the dev's lines. The photo uses at most two of them: with L = 24
        // and three lines, the cell is 72 px tall and the photo is 24 · 2 − 4 = 44 px,
        // right-aligned at column_width − photo_margin and centred vertically.
        cell.y2 = line.y1 + static_cast<double>(L) * static_cast<double>(line.row.line_count);
        cell.unassigned = line.row.is_unassigned();
        cell.fill =
            std::string(cell.unassigned ? PEOPLE_UNASSIGNED_CELL_FILL : PEOPLE_DEV_CELL_FILL);
        cell.team_tag = line.row.key.team_tag;
        cell.team_color = team_color_or_default(state, cell.team_tag);
        cell.last_name = line.row.last_name;
        cell.first_name = line.row.first_name;
        cell.image_path = line.row.image_path;
        const int size =
            std::max(8, L * static_cast<int>(std::min<std::int64_t>(line.row.line_count, 2)) - 4);
        const double right = layout.topic.column_width - layout.topic.photo_margin;
        const double centre = (cell.y1 + cell.y2) / 2.0;
        cell.photo = QRectF(right - size, centre - size / 2.0, size, size);
        // Collects the selected lines of this dev. The walk stops at the first line of another
        // team or dev, or at the first line below the cell.
        for (std::size_t k = d; k < layout.lines.size(); ++k) {
            const PeopleLine& member = layout.lines[k];
            if (member.row.key.team_tag != line.row.key.team_tag ||
                member.row.key.dev_index != line.row.key.dev_index || member.y1 >= cell.y2) {
                break;
            }
            if (member.selected) {
                cell.selected_lines.push_back(static_cast<int>(k));
            }
        }
        layout.topic_cells.push_back(std::move(cell));
    }

    // The shown lines of each dev, for the not-available blocks that cover all of them.
    std::map<PeopleLineGroup, std::pair<int, int>> dev_lines;
    // Maps each (team tag, dev index) to the first and the last display line seen for it.
    for (std::size_t d = 0; d < rows.size(); ++d) {
        const PeopleLineGroup group{rows[d].key.team_tag, rows[d].key.dev_index};
        auto [found, inserted] =
            dev_lines.emplace(group, std::pair{static_cast<int>(d), static_cast<int>(d)});
        if (!inserted) {
            found->second.second = static_cast<int>(d);
        }
    }

    // Blocks: list order, the gesture's blocks last.
    const std::set<std::int64_t> gesture(input.people.gesture_block_ids.begin(),
                                         input.people.gesture_block_ids.end());
    std::vector<const PeoplePlacement*> order;
    order.reserve(layout.people.placements.size());
    for (const PeoplePlacement& placement : layout.people.placements) {
        if (gesture.count(state.blocks[placement.block_index].id) == 0) {
            order.push_back(&placement);
        }
    }
    for (const PeoplePlacement& placement : layout.people.placements) {
        if (gesture.count(state.blocks[placement.block_index].id) != 0) {
            order.push_back(&placement);
        }
    }

    const UnitSpanLookup spans(input.timeline);
    layout.blocks.reserve(order.size());
    for (const PeoplePlacement* placement : order) {
        const Block& block = state.blocks[placement->block_index];
        // A block whose dates map to no unit span of the timeline gets no record at all.
        const auto span = spans.span(block.start, block.end);
        if (!span) {
            continue;
        }
        const bool away = block.not_available;
        int first_row = placement->row;
        int last_row = placement->row;
        if (away && placement->key.dev_index) {
            const auto found = dev_lines.find({placement->team_tag, placement->key.dev_index});
            if (found != dev_lines.end()) {
                first_row = found->second.first;
                last_row = found->second.second;
            }
        }
        PeopleRenderedBlock& record = layout.blocks.emplace_back();
        record.block_id = block.id;
        record.block_index = static_cast<int>(placement->block_index);
        // Unit span 3 to 5 with a column width of 24 gives x 72 to 144; the end is exclusive of
        // the next unit.
        record.x_start = span->first * W;
        record.x_end = (span->last + 1) * W;
        record.y_start = H + first_row * L;
        record.y_end = H + (last_row + 1) * L;
        record.selected = input.selected_blocks.count(block.id) != 0;
        record.team_tag = placement->team_tag;
        record.people_row = placement->row;
        record.not_available = away;
        record.from_packing = placement->from_packing;
    }
    // With a shaped area, only the records reaching into it are shaped now; the others wait for
    // shape_people_blocks.
    if (input.shaped_area) {
        shape_people_blocks(layout, input, *input.shaped_area);
    } else {
        shape_blocks_where(layout, input, [](const PeopleRenderedBlock&) { return true; });
    }

    // Dependency markers and lines between the drawings.
    layout.dependencies = build_block_dependency_drawing(layout.blocks, input, H, L);

    // Clone connectors: between the drawings of each selected clone group and of each selected
    // multi-team block, not while a gesture moves blocks.
    if (!input.interactive_drag && !input.selected_blocks.empty()) {
        // The clone groups that contain at least one selected block.
        std::set<std::int64_t> selected_groups;
        for (const Block& block : state.blocks) {
            if (input.selected_blocks.count(block.id) != 0) {
                if (const auto group = get_people_clone_group(block)) {
                    selected_groups.insert(*group);
                }
            }
        }
        // Key kind 0 holds clone group ids and kind 1 holds block ids, so the two kinds of id can
        // never collide. Clone group membership is checked first and wins over being multi-team.
        std::map<std::pair<int, std::int64_t>, std::vector<const PeopleRenderedBlock*>> groups;
        for (const PeopleRenderedBlock& record : layout.blocks) {
            const Block& block = state.blocks[static_cast<std::size_t>(record.block_index)];
            const auto group = get_people_clone_group(block);
            if (group && selected_groups.count(*group) != 0) {
                groups[{0, *group}].push_back(&record);
            } else if (input.selected_blocks.count(block.id) != 0 &&
                       get_block_team_tags(block, state).size() > 1) {
                groups[{1, block.id}].push_back(&record);
            }
        }
        for (auto& [key, records] : groups) {
            // A group with only one drawing has nothing to connect.
            if (records.size() < 2) {
                continue;
            }
            // The x positions come from the first record in layout order, before sorting. With W =
            // 24, a block 24 px wide gets offsets 6, 12 and 18, and one 120 px wide gets 12, 60
            // and 108.
            const PeopleRenderedBlock& first = *records.front();
            const double w = std::max(1, first.x_end - first.x_start);
            std::array<double, 3> xs{};
            if (w <= 1.2 * W) {
                xs = {first.x_start + 0.25 * w, first.x_start + 0.5 * w, first.x_start + 0.75 * w};
            } else {
                xs = {first.x_start + W / 2.0, first.x_start + w / 2.0,
                      first.x_start + w - W / 2.0};
            }
            // The sort is stable, so drawings with equal tops keep their drawing order.
            std::stable_sort(records.begin(), records.end(),
                             [](const PeopleRenderedBlock* a, const PeopleRenderedBlock* b) {
                                 return a->y_start < b->y_start;
                             });
            for (std::size_t k = 0; k + 1 < records.size(); ++k) {
                // Each connector runs from 2 px above the upper drawing's bottom to 2 px below the
                // lower one's top. Drawings that touch get a 4 px connector. The pair is skipped
                // only when the lower drawing starts at least 4 px above the upper one's bottom.
                const double from = records[k]->y_end - 2;
                const double to = records[k + 1]->y_start + 2;
                if (to <= from) {
                    continue;
                }
                for (const double x : xs) {
                    layout.clone_connectors.emplace_back(x, from, x, to);
                }
            }
        }
    }
    return layout;
}

// ---- hit tests ----

namespace {

// The band is inclusive at both the top and the bottom edge.
bool in_band(const PeopleRenderedBlock& record, QPointF point) {
    return point.y() >= record.y_start && point.y() <= record.y_end;
}

PeopleBlockHit make_hit(const PeopleRenderedBlock& record, BlockPart part) {
    return {BlockHit{record.block_index, part, record.block_id}, record.team_tag,
            record.people_row};
}

}  // namespace

// Three passes, each from the topmost record down: an icon on any record beats any edge, and an
// edge beats any body. The left edge is checked before the right, and an edge zone may reach
// beyond the block horizontally.
std::optional<PeopleBlockHit> hit_test_people_block(const PeopleBoardLayout& layout,
                                                    QPointF point) {
    const auto& records = layout.blocks;
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (it->warning_icon_bbox && it->warning_icon_bbox->contains(point)) {
            return make_hit(*it, BlockPart::WarningIcon);
        }
        if (it->link_icon_bbox && it->link_icon_bbox->contains(point)) {
            return make_hit(*it, BlockPart::LinkIcon);
        }
    }
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (!in_band(*it, point)) {
            continue;
        }
        if (std::abs(point.x() - it->x_start) <= BLOCK_EDGE_ZONE) {
            return make_hit(*it, BlockPart::LeftEdge);
        }
        if (std::abs(point.x() - it->x_end) <= BLOCK_EDGE_ZONE) {
            return make_hit(*it, BlockPart::RightEdge);
        }
    }
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (in_band(*it, point) && point.x() >= it->x_start && point.x() <= it->x_end) {
            return make_hit(*it, BlockPart::Body);
        }
    }
    return std::nullopt;
}

namespace {

// Leaves the hit's row and key untouched when the point is on no line.
void fill_line(const PeopleBoardLayout& layout, QPointF point, PeopleHit& hit) {
    if (const auto line = layout.line_at_y(point.y())) {
        hit.people_row = *line;
        hit.row_key = layout.lines[static_cast<std::size_t>(*line)].row.key;
    }
}

}  // namespace

// The unit and date are filled only when the frame gives a unit that lies inside the timeline's
// units. A block hit wins over a cell, and Cell needs both a line and a unit; otherwise the kind
// stays at its default.
PeopleHit hit_test_people_board(const PeopleBoardLayout& layout, const Timeline& timeline,
                                QPointF point) {
    PeopleHit hit;
    hit.point = point;
    if (const auto unit = layout.unit_at_x(point.x());
        unit && *unit < static_cast<int>(timeline.units().size())) {
        hit.unit = *unit;
        hit.date = timeline.units()[static_cast<std::size_t>(*unit)].first;
    }
    if (point.y() < layout.rows_top()) {
        hit.kind = PeopleHitKind::Header;
        return hit;
    }
    fill_line(layout, point, hit);
    if (auto block = hit_test_people_block(layout, point)) {
        hit.kind = PeopleHitKind::Block;
        hit.block = std::move(block);
    } else if (hit.people_row >= 0 && hit.unit >= 0) {
        hit.kind = PeopleHitKind::Cell;
    }
    return hit;
}

// Any point on a line hits its topic cell. Only the Action column looks for marks, and within it
// delete is tested before add.
PeopleHit hit_test_people_fixed_column(const PeopleBoardLayout& layout, FixedColumn column,
                                       QPointF point) {
    PeopleHit hit;
    hit.point = point;
    if (point.y() < layout.rows_top()) {
        hit.kind = PeopleHitKind::Header;
        return hit;
    }
    fill_line(layout, point, hit);
    if (hit.people_row < 0) {
        return hit;
    }
    hit.kind = PeopleHitKind::TopicCell;
    if (column != FixedColumn::Action) {
        return hit;
    }
    const PeopleLine& line = layout.lines[static_cast<std::size_t>(hit.people_row)];
    // The probe gives row_control_center only this line's vertical band, the same way the Topics
    // board places its marks.
    TopicLine probe;
    probe.y1 = line.y1;
    probe.y2 = line.y2;
    // The marks are about a glyph wide; the box around them is forgiving, as on the Topics board.
    constexpr double half = 7;
    const auto near = [&](double fraction) {
        const QPointF centre = row_control_center(probe, fraction);
        return std::abs(point.x() - centre.x()) <= half && std::abs(point.y() - centre.y()) <= half;
    };
    if (line.delete_mark && near(DELETE_CONTROL_X)) {
        hit.kind = PeopleHitKind::Mark;
        hit.mark = PeopleMarkHit{PeopleLineMark::Delete, hit.people_row, line.row.key};
    } else if (line.add_mark && near(INSERT_CONTROL_X)) {
        hit.kind = PeopleHitKind::Mark;
        hit.mark = PeopleMarkHit{PeopleLineMark::Add, hit.people_row, line.row.key};
    }
    return hit;
}

}  // namespace vantrelle
