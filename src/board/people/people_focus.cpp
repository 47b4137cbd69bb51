/*
 * Works out where the People board should point the user when another board sends them there:
 * either a block's drawing or one day cell of a line. It also gives the scroll value that centres
 * such a rectangle. The two rectangle functions look up a row in the board layout and a column
 * span on the timeline, then scale both by the column width and the line height.
 * get_centered_scroll_value is then applied to the result, once per axis.
 */
#include "board/people/people_focus.h"

#include <algorithm>
#include <cmath>

#include "core/model/project_state.h"

namespace vantrelle {

std::optional<QRectF> get_people_block_focus_rect(const PeopleBoardLayout& layout,
                                                  const ProjectState& state,
                                                  const Timeline& timeline, std::size_t block_index,
                                                  std::string_view team_tag) {
    if (block_index >= state.blocks.size()) {
        return std::nullopt;
    }
    // The placements, not the drawn records: a redraw may keep records only for what is exposed,
    // and the target is usually off screen.
    const PeoplePlacement* chosen = nullptr;
    // A placement on the requested team's line wins and ends the search. Otherwise the block's
    // first placement is kept, and later ones never replace it.
    for (const PeoplePlacement& placement : layout.people.placements) {
        if (placement.block_index != block_index) {
            continue;
        }
        if (placement.team_tag == team_tag) {
            chosen = &placement;
            break;
        }
        if (chosen == nullptr) {
            chosen = &placement;
        }
    }
    if (chosen == nullptr) {
        return std::nullopt;
    }
    const Block& block = state.blocks[block_index];
    const auto span = timeline.get_block_unit_span(block.start, block.end);
    if (!span) {
        return std::nullopt;
    }
    const double width = timeline.column_width();
    const double line_height = layout.line_height();
    // The unit span is inclusive, so units 3..5 at a 20 px column give x = 60 and width 60. The
    // row offset is added below the header (rows_top).
    return QRectF(span->first * width, layout.rows_top() + chosen->row * line_height,
                  (span->last - span->first + 1) * width, line_height);
}

std::optional<QRectF> get_people_line_focus_rect(const PeopleBoardLayout& layout,
                                                 const Timeline& timeline, const PeopleRowKey& key,
                                                 const QDate& day) {
    const auto row = layout.people.row_by_key.find(key);
    if (row == layout.people.row_by_key.end()) {
        return std::nullopt;
    }
    const auto unit = timeline.get_unit_index_of_date(day);
    if (!unit) {
        return std::nullopt;
    }
    const double width = timeline.column_width();
    const double line_height = layout.line_height();
    return QRectF(*unit * width, layout.rows_top() + row->second * line_height, width, line_height);
}

// For example, centre 500, viewport 200 and region 1000 give 400. Centre 50 clamps to 0, and
// centre 990 clamps to 800.
std::optional<int> get_centered_scroll_value(double center, int viewport, int region) {
    // A region exactly as wide as the viewport also yields none.
    if (region <= viewport) {
        return std::nullopt;
    }
    const double left = std::clamp(center - viewport / 2.0, 0.0, double(region - viewport));
    return static_cast<int>(std::lround(left));
}

}  // namespace vantrelle
