#pragma once

#include <QDate>
#include <QRectF>

#include <cstddef>
#include <optional>
#include <string_view>

#include "board/people/people_board_layout.h"
#include "core/people/people_layout.h"
#include "core/timeline/units.h"

namespace vantrelle {

struct ProjectState;

// Where the People board points the user when another board sends them to a block or to a free
// day of a line. Rectangles are in the board canvas's content coordinates (header included).

// The drawing of the block on the given team's line, else its first drawing; none when the block
// is not drawn (filtered out, off the timeline, or the index names no block).
std::optional<QRectF> get_people_block_focus_rect(const PeopleBoardLayout& layout,
                                                  const ProjectState& state,
                                                  const Timeline& timeline, std::size_t block_index,
                                                  std::string_view team_tag);

// The cell of a shown line at a day: the day's unit column, one line high. None when the line is
// not shown or the day is off the timeline.
std::optional<QRectF> get_people_line_focus_rect(const PeopleBoardLayout& layout,
                                                 const Timeline& timeline, const PeopleRowKey& key,
                                                 const QDate& day);

// The scroll value that centres a point of the content in the viewport, kept inside the region;
// none when the region fits in the viewport (nothing to scroll).
std::optional<int> get_centered_scroll_value(double center, int viewport, int region);

}  // namespace vantrelle
