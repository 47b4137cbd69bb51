#pragma once

#include <QDate>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/common/text_measurer.h"
#include "board/date_header_layout.h"
#include "core/model/project_state.h"
#include "core/timeline/units.h"

// What the boards share around their own records. Every board scrolls over a content of a size,
// under a pinned header, line by line, beside a topic column (BoardSizes). The two timeline
// boards, Topics and People, also share the date header and the unit columns behind their lines
// (BoardFrame): one pass builds them for either board, and one painter draws them.
// Coordinates: y 0 is the top of the date header and display line d spans H + d·L to
// H + (d + 1)·L; x on the board is unit i from i·W to (i + 1)·W.
namespace vantrelle {

// The line tints blended into the unit columns.
inline constexpr std::string_view GROUP_HIGHLIGHT_COLOR = "#f0d85a";
inline constexpr std::string_view TOPIC_SELECTED_HIGHLIGHT_COLOR = "#6fa8dc";
inline constexpr double GROUP_HIGHLIGHT_RATIO = 0.45;
inline constexpr double TOPIC_SELECTED_RATIO = 0.35;

// The selected blocks' outline pulses between these.
inline constexpr std::string_view SELECTION_COLOR_LOW = "#4dabf7";
inline constexpr std::string_view SELECTION_COLOR_HIGH = "#91caff";

// The fixed columns' background, also under the header's corner.
inline constexpr std::string_view FIXED_COLUMN_BG = "#242424";

struct BoardSizes {
    int total_width = 0;
    int total_height = 0;  // header plus lines
    int header_height = 0;
    int line_height = 0;
    int topic_column_width = 0;

    int rows_top() const { return header_height; }
};

// One unit column behind the rows, with the tints of group and selected lines in that column.
struct UnitColumn {
    int x1 = 0;
    int x2 = 0;
    std::string fill;
    std::string grid_line;
    std::string group_fill;
    std::string selected_fill;
    bool today = false;
};

struct BoardFrame : BoardSizes {
    int column_width = 0;
    int header_row_count = 0;
    std::optional<int> today_unit;
    DateHeaderLayout header;
    // Half the drawn width of each header cell's label, same order as header.cells; 0 for cells
    // without a sticky label.
    std::vector<double> header_label_half_widths;
    std::vector<UnitColumn> columns;

    // The timeline unit under a board x; none outside the timeline.
    std::optional<int> unit_at_x(double x) const;
};

// How the unit columns are tinted: the Topics board tints group and selected lines and draws the
// unit lines in their own colors; the People board draws each unit line half way to the unit's
// fill and tints only selected lines.
enum class UnitColumnStyle { Topics, People };

// What the frame is made of: the timeline, the view settings of the state (header rows, periods,
// key dates, line height), today and the language's holidays and texts.
struct BoardFrameInput {
    const ProjectState* state = nullptr;
    Timeline timeline;
    QDate today;
    std::function<bool(const QDate&)> is_public_holiday;
    Translate translate;
    const TextMeasurer* measurer = nullptr;
    UnitColumnStyle style = UnitColumnStyle::Topics;
};

// Header, unit columns and sizes for line_count lines (the topic column width is the board's).
BoardFrame build_board_frame(const BoardFrameInput& input, int line_count);
// The same frame for another number of lines: only the height and the reach of the key-date
// lines depend on it, so a change of the lines alone does not build the header again.
void set_board_frame_line_count(BoardFrame& frame, int line_count);

// Where a header label goes while the board shows [left, right]: its centre x, or none when it
// does not fit in the visible part of its cell. Labels stay 2 px inside the visible part.
struct StickyPlacement {
    bool move = false;  // false: the visible part is empty, leave the label where it is
    bool shown = true;
    double center = 0;
    bool operator==(const StickyPlacement&) const = default;
};
StickyPlacement place_sticky_label(double x_start, double x_end, double half_width, double left,
                                   double right);

// The left edge that puts today's column a little left of the first quarter of the view; none
// when today is outside the range or the whole timeline fits.
std::optional<int> get_center_on_today_x(std::optional<int> today_unit, int column_width,
                                         int total_width, int canvas_width);

}  // namespace vantrelle
