#pragma once

#include <QPointF>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "board/date_header_layout.h"  // TIME_SUMMARY_HEADER_HEIGHT
#include "board/common/text_measurer.h"
#include "core/localization/localization_manager.h"
#include "core/model/project_state.h"
#include "core/summary/time_summary.h"

// The Time Summary board as plain records: the three header rows, one cell per row and period
// group, the total column and what the fixed columns show. The painter, the image export and
// the hit tests all read these; nothing here needs a screen.
namespace vantrelle {

inline constexpr int TIME_SUMMARY_COLUMN_WIDTH = 164;
inline constexpr int TIME_SUMMARY_MIN_COLUMN_WIDTH = 72;
inline constexpr int TIME_SUMMARY_SPACER_WIDTH = 14;
inline constexpr int TIME_SUMMARY_TOTAL_COLUMN_WIDTH = 72;
inline constexpr int TIME_SUMMARY_INFO_ROW_HEIGHT = 44;
inline constexpr int TIME_SUMMARY_EYE_ROW_HEIGHT = 22;
inline constexpr int TIME_SUMMARY_KEY_DATE_ROW_HEIGHT = 24;
inline constexpr int TIME_SUMMARY_TOPIC_COLUMN_MAX_WIDTH = 520;
inline constexpr int TIME_SUMMARY_EYE_Y = 55;
inline constexpr int TIME_SUMMARY_LABEL_Y = 78;
inline constexpr FontSpec TIME_SUMMARY_HEADER_FONT{8, true, false};
inline constexpr FontSpec TIME_SUMMARY_DESCRIPTION_FONT{10, false, false};
inline constexpr FontSpec TIME_SUMMARY_UNIT_FONT{10, true, false};
inline constexpr FontSpec TIME_SUMMARY_VALUE_FONT{10, true, false};
inline constexpr FontSpec TIME_SUMMARY_TEAM_TAG_FONT{8, true, false};
inline constexpr FontSpec TIME_SUMMARY_LAST_NAME_FONT{9, true, false};
inline constexpr FontSpec TIME_SUMMARY_FIRST_NAME_FONT{9, false, false};
inline constexpr FontSpec TIME_SUMMARY_NUMBER_FONT{9, true, false};

struct SummaryRect {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    bool contains(const QPointF& point) const {
        return point.x() >= x1 && point.x() < x2 && point.y() >= y1 && point.y() < y2;
    }
    bool operator==(const SummaryRect&) const = default;
};

// One value cell: a period group of a row, or the row's total.
struct SummaryCell {
    int row = 0;
    int group = -1;  // -1: the total column
    SummaryRect rect;
    std::string fill;
    std::string outline;
    int outline_width = 1;
    std::string text;
    std::string text_color;
};

// One boundary of the header: a period's start, or the closing entry at the end.
struct SummaryBoundaryMark {
    int x = 0;
    std::string label;  // fitted to the column width
    std::string color;  // greyed when switched off
    bool active = true;
    bool closing = false;
    std::string key_date_id;  // empty: no eye toggle
};

// What the four fixed columns show for a row.
struct SummaryFixedRow {
    int row = 0;
    int y1 = 0;
    int y2 = 0;
    SummaryRowType type = SummaryRowType::Developer;
    bool selected = false;
    std::string fill;
    std::string outline;
    int outline_width = 1;
    // Developers: number cell, topic cell.
    std::string number_text;
    std::string number_fill;
    std::string number_outline;
    std::string team_color;
    std::string team_tag;
    int team_x = 24;
    int last_name_x = 0;
    int first_name_x = 0;
    std::string last_name;
    std::string first_name;
    std::string image_path;
    int photo_size = 0;
    int photo_center_x = 0;
    // Total rows: the label without its trailing team tag, and where the dot and the tag go.
    std::string label;
    int dot_center_x = 0;
    int tag_x = 0;
    int tag_wrap_width = 10;
};

struct TimeSummaryLayout {
    int column_width = TIME_SUMMARY_MIN_COLUMN_WIDTH;
    int periods_width = 0;
    int total_column_start = 0;
    int total_width = 1;
    int total_height = TIME_SUMMARY_HEADER_HEIGHT;
    int header_height = TIME_SUMMARY_HEADER_HEIGHT;
    int line_height = 32;
    int topic_column_width = 96;
    // The description line: prefix, the unit word (bold, highlighted) and suffix.
    std::string description_prefix;
    std::string unit_word;
    std::string description_suffix;
    std::string total_label;
    std::vector<SummaryBoundaryMark> boundaries;
    std::vector<SummaryCell> cells;  // row by row: the group cells, then the total
    std::vector<SummaryFixedRow> rows;
    TimeSummary summary;
};

struct TimeSummaryLayoutInput {
    const ProjectState* state = nullptr;
    const TimeSummary* summary = nullptr;
    const TextMeasurer* measurer = nullptr;
    const LocalizationManager* localizer = nullptr;
    std::set<int> selected_rows;
    // The People board's topic column width; this board's is at least as wide.
    int people_topic_column_width = 96;
};

// Every period column gets the width of the widest period start label, or of the last period's
// start and closing labels side by side when that is wider, plus 14, within 72 … 164.
int get_time_summary_column_width(const std::vector<SummaryPeriod>& periods,
                                  const TextMeasurer& measurer);
// The label, or its longest prefix with "..." that fits column_width − 10; empty when not even
// that fits.
std::string get_time_summary_display_label(const std::string& label, int column_width,
                                           const TextMeasurer& measurer);

TimeSummaryLayout build_time_summary_layout(const TimeSummaryLayoutInput& input);

// Where the description line of width text_width starts (content x) when the view shows the
// content from view_left over view_width: centred on the part of the table in view, never left of
// it (under the fixed columns) and, while it fits, never past the view's right edge.
double place_time_summary_description(double text_width, int total_width, double view_left,
                                      double view_width);

// What a point of the board canvas means. Header points are in view coordinates (the header stays
// pinned), the rest in content coordinates.
struct SummaryBoardHit {
    enum class Kind { None, Header, EyeToggle, Cell, Row, BelowRows };
    Kind kind = Kind::None;
    int row = -1;
    int group = -1;  // Cell only
    std::string key_date_id;
};
SummaryBoardHit hit_test_time_summary_header(const TimeSummaryLayout& layout, const QPointF& view);
SummaryBoardHit hit_test_time_summary_content(const TimeSummaryLayout& layout,
                                              const QPointF& content);
// The row at a content y of a fixed column; none in the header or below the rows.
std::optional<int> time_summary_row_at(const TimeSummaryLayout& layout, double content_y);

}  // namespace vantrelle
