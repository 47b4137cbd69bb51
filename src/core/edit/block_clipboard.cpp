// Delete, the copy buffer, paste and the block text.
#include "core/dependencies/dependency_list.h"
#include "core/edit/block_edits.h"
#include "core/edit/block_support.h"
#include "core/model/constants.h"
#include "core/model/json_read.h"
#include "core/model/sanitizers.h"
#include "core/people/people_lines.h"

#include <QString>

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace vantrelle {

// Removes every block whose id is listed; unknown and repeated ids do nothing, and the blocks that
// stay keep their order. When no id matches, the result is unchanged and the dependences are not
// touched.
EditResult delete_blocks(ProjectState& state, const std::vector<std::int64_t>& ids) {
    const std::unordered_set<std::int64_t> doomed(ids.begin(), ids.end());
    const auto first = std::remove_if(state.blocks.begin(), state.blocks.end(),
                                      [&](const Block& block) { return doomed.count(block.id); });
    if (first == state.blocks.end()) {
        return EditResult::unchanged();
    }
    // remove_if only moved the survivors to the front; this erase drops the tail it left behind.
    state.blocks.erase(first, state.blocks.end());
    // The dependences on the removed blocks go with them.
    sanitize_block_dependencies(state);
    return EditResult::applied();
}

// Same as copy_blocks_from_rows, with each block's own stored row as the row it was copied from.
int copy_blocks(const ProjectState& state, const Timeline& timeline,
                const std::vector<std::int64_t>& ids, CopyBuffer& buffer) {
    return copy_blocks_from_rows(state, timeline, ids, buffer,
                                 [&](std::size_t index) { return state.blocks[index].row; });
}

// Fills the buffer in the state's block order, not the order of ids. source_row lets the caller
// say which row a block counts as copied from, so the row offsets can follow a layout other than
// the stored rows.
int copy_blocks_from_rows(const ProjectState& state, const Timeline& timeline,
                          const std::vector<std::int64_t>& ids, CopyBuffer& buffer,
                          const std::function<int(std::size_t block_index)>& source_row) {
    const std::unordered_set<std::int64_t> wanted(ids.begin(), ids.end());
    std::vector<CopiedBlock> items;
    std::vector<QDate> starts;
    for (std::size_t index = 0; index < state.blocks.size(); ++index) {
        const Block& block = state.blocks[index];
        if (wanted.count(block.id) == 0) {
            continue;
        }
        // The units the block covers on this timeline; a block with no visible unit has no offsets
        // to measure.
        const auto span = timeline.get_block_unit_span(block.start, block.end);
        if (!span) {
            continue;  // a block with no visible unit is not copied
        }
        CopiedBlock item;
        item.source_start_index = span->first;
        item.source_row = source_row(index);
        // Unit distance, not a count: a block inside one unit has span 0.
        item.span = span->last - span->first;
        // The day count includes both ends, so a block starting and ending on the same day gives
        // 1. The count is clamped to the int range.
        item.day_count = static_cast<int>(std::min<std::int64_t>(block.start.daysTo(block.end) + 1,
                                                                 std::numeric_limits<int>::max()));
        item.text = block.text;
        // The topic is kept only when the block's row is a valid index; otherwise it stays empty.
        if (block.row >= 0 && block.row < static_cast<int>(state.rows.size())) {
            item.topic_text = state.rows[static_cast<std::size_t>(block.row)].topic;
        }
        item.team_tags = block.team_tags;
        item.color = block.color.empty() ? std::string(BLOCK_COLOR) : block.color;
        item.link = block.link;
        item.not_available = block.not_available;
        items.push_back(std::move(item));
        starts.push_back(block.start);
    }
    // Copying nothing leaves the buffer's earlier contents and mode as they were.
    if (items.empty()) {
        return 0;  // the buffer keeps what it held
    }
    // The smallest unit and the smallest row across the copied items form the top-left anchor. For
    // example, items at unit 5, row 4 and at unit 8, row 2 give offsets (0, 2) and (3, 0).
    int first_unit = std::numeric_limits<int>::max();
    int first_row = std::numeric_limits<int>::max();
    for (const auto& item : items) {
        first_unit = std::min(first_unit, item.source_start_index);
        first_row = std::min(first_row, item.source_row);
    }
    // Day offsets are measured from the earliest start date, apart from the units, so a paste in
    // the other mode can keep exact days.
    const QDate earliest = *std::min_element(starts.begin(), starts.end());
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i].start_offset = items[i].source_start_index - first_unit;
        items[i].row_offset = items[i].source_row - first_row;
        items[i].day_offset = static_cast<int>(
            std::min<std::int64_t>(earliest.daysTo(starts[i]), std::numeric_limits<int>::max()));
    }
    buffer.items = std::move(items);
    // The mode is recorded so paste can tell whether to snap to units or keep days.
    buffer.mode = timeline.mode();
    return static_cast<int>(buffer.items.size());
}

namespace {

// At most max_chars characters (code points) of a UTF-8 text, never cut inside a character.
std::string cut_text(const std::string& text, int max_chars) {
    // Each byte that is not a continuation byte (10xxxxxx) starts a character. The cut falls just
    // before the character that would exceed max_chars. With max_chars 2, "aéb" keeps "aé". With
    // max_chars 0, any non-empty text becomes empty.
    int chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80) {
            if (chars == max_chars) {
                return text.substr(0, i);
            }
            ++chars;
        }
    }
    return text;
}

// item points into the copy buffer, so the buffer must outlive the places.
struct PastePlace {
    const CopiedBlock* item;
    int row;
    QDate start;
    QDate end;
};

// Where an item lands, or nothing when it would fall off the timeline, off the rows or onto a
// group row.
std::optional<PastePlace> place_item(const ProjectState& state, const Timeline& timeline,
                                     const CopyBuffer& buffer, const CopiedBlock& item, int row,
                                     int unit) {
    // The sum is done in 64 bits, so a large row offset cannot overflow int before the range
    // check.
    const std::int64_t target_row = static_cast<std::int64_t>(row) + item.row_offset;
    if (target_row < 0 || target_row >= static_cast<std::int64_t>(state.rows.size()) ||
        state.rows[static_cast<std::size_t>(target_row)].is_group) {
        return std::nullopt;
    }
    const auto dates = get_pasted_item_dates(timeline, buffer, item, unit);
    if (!dates) {
        return std::nullopt;
    }
    return PastePlace{&item, static_cast<int>(target_row), dates->first, dates->second};
}

}  // namespace

std::string cut_pasted_text(const std::string& text) {
    return cut_text(text, MAX_PASTED_TEXT_LENGTH);
}

// Takes a fresh id from the state. Text and link are cut to the paste limit, the link is also
// trimmed, and a color that is not hex falls back to the default. Row and team tags are left for
// the caller.
Block block_support::make_pasted_block(ProjectState& state, const CopiedBlock& item,
                                       const QDate& start, const QDate& end) {
    Block block;
    block.id = state.create_block_id();
    block.start = start;
    block.end = end;
    block.text = cut_pasted_text(item.text);
    block.color = is_hex_color(item.color) ? item.color : std::string(BLOCK_COLOR);
    block.link = cut_pasted_text(trimmed(item.link));
    block.not_available = item.not_available;
    return block;
}

// In the mode it was copied in, an item snaps to whole units; copied in the other mode it keeps
// its days, so switching between days and weeks never stretches a block to a week.
std::optional<std::pair<QDate, QDate>> get_pasted_item_dates(const Timeline& timeline,
                                                             const CopyBuffer& buffer,
                                                             const CopiedBlock& item, int unit) {
    // An anchor unit outside the timeline places nothing in either mode.
    if (unit < 0 || unit >= timeline.unit_count()) {
        return std::nullopt;
    }
    const auto& units = timeline.units();
    // Same mode: the item covers units from first = unit + start_offset to first + span. For
    // example, unit 3, offset 2 and span 1 give units 5 to 6, from the first day of 5 to the last
    // day of 6. A range running off either end places nothing.
    if (buffer.mode == timeline.mode()) {
        const std::int64_t first = static_cast<std::int64_t>(unit) + item.start_offset;
        const std::int64_t last = first + item.span;
        if (first < 0 || item.span < 0 || last >= timeline.unit_count()) {
            return std::nullopt;
        }
        return std::pair(units[static_cast<std::size_t>(first)].first,
                         units[static_cast<std::size_t>(last)].last);
    }
    // Other mode: the start is the anchor unit's first day plus day_offset, and the end adds
    // day_count − 1. Both days must fall inside some unit.
    if (item.day_offset < 0 || item.day_count < 1) {
        return std::nullopt;
    }
    const QDate start = units[static_cast<std::size_t>(unit)].first.addDays(item.day_offset);
    const QDate end = start.addDays(item.day_count - 1);
    if (!timeline.get_unit_index_of_date(start) || !timeline.get_unit_index_of_date(end)) {
        return std::nullopt;
    }
    return std::pair(start, end);
}

// new_ids is cleared first, so it is empty on every refusal. Items that do not land are dropped
// quietly; the paste is refused only when none of them land.
EditResult paste_blocks(ProjectState& state, const Timeline& timeline, const CopyBuffer& buffer,
                        int row, int unit, std::vector<std::int64_t>& new_ids) {
    new_ids.clear();
    if (buffer.empty()) {
        return EditResult::refused(EMPTY_COPY_BUFFER_REASON);
    }
    if (timeline.empty() || unit < 0 || unit >= timeline.unit_count() || row < 0 ||
        row >= static_cast<int>(state.rows.size())) {
        return EditResult::refused(OFF_GRID_REASON);
    }
    std::vector<PastePlace> places;
    for (const auto& item : buffer.items) {
        if (auto place = place_item(state, timeline, buffer, item, row, unit)) {
            places.push_back(*place);
        }
    }
    if (places.empty()) {
        return EditResult::refused(NOTHING_TO_PASTE_REASON);
    }
    // Ids are checked for every placed item before any block is made, so a refusal leaves the
    // state untouched.
    if (!block_support::block_ids_available(state, places.size())) {
        return EditResult::refused(BLOCK_IDS_EXHAUSTED_REASON);
    }
    // The teams of all placed items are gathered once, without repeats, so one line index serves
    // the whole paste.
    std::vector<std::string> teams;
    for (const auto& place : places) {
        for (const auto& team : sanitize_team_tags(Json(place.item->team_tags), state.team_tags)) {
            if (!contains(teams, team)) {
                teams.push_back(team);
            }
        }
    }
    UnassignedLineIndex lines(state, teams);
    for (const auto& place : places) {
        const CopiedBlock& item = *place.item;
        Block block = block_support::make_pasted_block(state, item, place.start, place.end);
        block.row = place.row;
        // Held to this project's teams, as a block read from a file would be.
        block.team_tags = sanitize_team_tags(Json(item.team_tags), state.team_tags);
        // Each team's People board takes the block on the first free unassigned line; the blocks
        // pasted before it count, so two pasted blocks never share a line and a day.
        for (const auto& team : block.team_tags) {
            const std::int64_t line = lines.find_first_free(team, block.start, block.end);
            // Each block is assigned to no person on the free line found, and that line is then
            // recorded in the index for the next block.
            set_block_people_assignment(state, block, team, std::nullopt, line);
            lines.add(team, block.start, block.end, line);
        }
        new_ids.push_back(block.id);
        state.blocks.push_back(std::move(block));
    }
    return EditResult::applied();
}

// The text is stored exactly as given, without the paste limit. Equal text reports unchanged, so
// no undo step or write follows.
EditResult set_block_text(ProjectState& state, std::int64_t id, const std::string& text) {
    const auto index = block_support::find_block_index(state, id);
    if (!index) {
        return EditResult::refused(BLOCK_NOT_FOUND_REASON);
    }
    Block& block = state.blocks[*index];
    if (block.text == text) {
        return EditResult::unchanged();
    }
    block.text = text;
    return EditResult::applied();
}

}  // namespace vantrelle
