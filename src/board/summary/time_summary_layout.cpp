/*
 * Turns a computed time summary into plain drawing records: period column width, fitted header
 * labels, boundary marks with eye toggles, one coloured cell per row and period group plus a total
 * cell, and the fixed-column content of each row. build_time_summary_layout copies the summary
 * into the layout, so the hit tests later map points back to rows, groups and key dates from the
 * layout alone. Inside the build the order matters. The column width comes first, because the
 * boundaries and cells use it. The topic column width must be set before the fixed rows, whose
 * photo and tag positions are measured from its right edge.
 */
#include "board/summary/time_summary_layout.h"

#include <QString>

#include <algorithm>
#include <cmath>

#include "core/model/json_read.h"

namespace vantrelle {

namespace {

// The ellipsis is three plain dots, measured in the header font like the labels it ends.
constexpr std::string_view ELLIPSIS = "...";
// Stands in for the unit word while the description is translated, so that the word can be
// drawn in its own font wherever the language puts it.
constexpr std::string_view UNIT_MARKER = "\x1fUNIT\x1f";
// The gap at the right of the topic column beyond the photo. It counts both in the column width
// and in photo_center_x, so the two agree.
constexpr int PHOTO_MARGIN = 4;
constexpr std::string_view DEFAULT_TEAM_COLOR = "#d0d0d0";

// Rounds up so integer layouts never reserve less than the text needs: 12.2 px becomes 13.
int width_of(const TextMeasurer& measurer, std::string_view text, const FontSpec& font) {
    return static_cast<int>(std::ceil(measurer.text_width(text, font)));
}

// Drops trailing whitespace only; leading spaces stay. The result is returned as UTF-8.
std::string right_trimmed(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace()) {
        --end;
    }
    return text.left(end).toStdString();
}

struct CellColors {
    std::string fill;
    std::string outline;
    int outline_width;
};

// Precedence is selection, then a zero value, then the row type. A selected zero row therefore
// looks selected, not grey. Developer rows get the lighter outline.
CellColors period_cell_colors(SummaryRowType type, bool selected, std::int64_t value) {
    if (selected) {
        return {"#a9c8e5", "#5f8fc0", 2};
    }
    const std::string outline = type == SummaryRowType::Developer ? "#aeb5ba" : "#7d858a";
    if (value == 0) {
        return {"#9a9ea1", outline, 1};
    }
    switch (type) {
        case SummaryRowType::TeamTotal:
            return {"#9fc492", outline, 1};
        case SummaryRowType::UnassignedWorkload:
            return {"#d5a05f", outline, 1};
        case SummaryRowType::Developer:
            break;
    }
    return {"#d5dadd", outline, 1};
}

// Same precedence as the period cells, but every unselected total shares one outline colour.
CellColors total_cell_colors(SummaryRowType type, bool selected, std::int64_t value) {
    if (selected) {
        return {"#8fb4d8", "#5f8fc0", 2};
    }
    if (value == 0) {
        return {"#858a8d", "#8f989e", 1};
    }
    switch (type) {
        case SummaryRowType::TeamTotal:
            return {"#82aa78", "#8f989e", 1};
        case SummaryRowType::UnassignedWorkload:
            return {"#b97838", "#8f989e", 1};
        case SummaryRowType::Developer:
            break;
    }
    return {"#bcc4c9", "#8f989e", 1};
}

// Falls back to the default grey when the team has no colour entry or the entry fails
// is_hex_color.
std::string team_color_of(const ProjectState& state, const std::string& team) {
    const auto found = state.team_colors.find(team);
    if (found != state.team_colors.end() && is_hex_color(found->second)) {
        return found->second;
    }
    return std::string(DEFAULT_TEAM_COLOR);
}

// The total rows' labels end with the team tag ("API: available" → "API: available" less "API"
// only when it ends so); the tag is drawn beside a dot of the team's color instead.
std::string label_without_team(const std::string& label, const std::string& team) {
    const QString text = QString::fromStdString(label);
    const QString tag = QString::fromStdString(team);
    QString trimmed = text;
    while (!trimmed.isEmpty() && trimmed.back().isSpace()) {
        trimmed.chop(1);
    }
    // The tag is removed only as a suffix after trailing spaces are chopped: label "Total API"
    // with team "API" becomes "Total". An empty tag only trims the label.
    if (!tag.isEmpty() && trimmed.endsWith(tag)) {
        return right_trimmed(trimmed.left(trimmed.size() - tag.size()));
    }
    return right_trimmed(trimmed);
}

}  // namespace

// Example: widest start label 50 px, last pair 40 + 45 = 85 px, so 85 + 14 = 99 px. With no
// periods the result is 0 + 14, which clamps up to 72.
int get_time_summary_column_width(const std::vector<SummaryPeriod>& periods,
                                  const TextMeasurer& measurer) {
    int widest = 0;
    for (const SummaryPeriod& period : periods) {
        widest = std::max(widest, width_of(measurer, period.start_label, TIME_SUMMARY_HEADER_FONT));
    }
    if (!periods.empty()) {
        // The last column shows its own label and the closing one side by side: measured apart,
        // the two would overlap and the own label would be dropped.
        widest = std::max(
            widest, width_of(measurer, periods.back().start_label, TIME_SUMMARY_HEADER_FONT) +
                        width_of(measurer, periods.back().end_label, TIME_SUMMARY_HEADER_FONT));
    }
    // The 14 px covers two 5 px margins and the 4 px gap between the last column's two labels.
    return std::clamp(widest + 14, TIME_SUMMARY_MIN_COLUMN_WIDTH, TIME_SUMMARY_COLUMN_WIDTH);
}

std::string get_time_summary_display_label(const std::string& label, int column_width,
                                           const TextMeasurer& measurer) {
    // Ten px of margins are kept. The floor of 1 keeps the room positive for very narrow columns.
    const int available = std::max(1, column_width - 10);
    if (width_of(measurer, label, TIME_SUMMARY_HEADER_FONT) <= available) {
        return label;
    }
    // When even the bare ellipsis does not fit, the label is dropped entirely rather than drawn
    // clipped.
    if (width_of(measurer, ELLIPSIS, TIME_SUMMARY_HEADER_FONT) > available) {
        return {};
    }
    // Prefixes by whole characters (UTF-16 code units would split surrogate pairs).
    const std::u32string chars = QString::fromStdString(label).toStdU32String();
    const auto prefix = [&](std::size_t length) {
        return right_trimmed(QString::fromStdU32String(chars.substr(0, length)));
    };
    // Binary search on the prefix length in characters, assuming the width grows with length. Each
    // prefix is right-trimmed, so a cut after a space gives "Week..." rather than "Week ...". A
    // search that never fits leaves best at 0, which means an empty label.
    std::size_t low = 1;
    std::size_t high = chars.size();
    std::size_t best = 0;
    while (low <= high) {
        const std::size_t middle = (low + high) / 2;
        const std::string candidate = prefix(middle) + std::string(ELLIPSIS);
        if (width_of(measurer, candidate, TIME_SUMMARY_HEADER_FONT) <= available) {
            best = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    if (best == 0) {
        return {};
    }
    return prefix(best) + std::string(ELLIPSIS);
}

// The state, summary, measurer and localizer pointers are dereferenced without checks and must be
// set.
TimeSummaryLayout build_time_summary_layout(const TimeSummaryLayoutInput& input) {
    const ProjectState& state = *input.state;
    const TextMeasurer& measurer = *input.measurer;
    const LocalizationManager& localizer = *input.localizer;
    TimeSummaryLayout layout;
    // The layout owns its own copy of the summary, which the hit tests read for row counts and
    // group spans.
    layout.summary = *input.summary;
    const TimeSummary& summary = layout.summary;
    // A line height of at least 1 keeps the division in time_summary_row_at away from zero.
    layout.line_height = std::max(1, state.people_line_height);
    layout.column_width = get_time_summary_column_width(summary.periods, measurer);
    layout.periods_width = static_cast<int>(summary.periods.size()) * layout.column_width;
    // Example: 5 periods at 100 px fill 0..500, the total column spans 514..586, and total_width
    // is 586.
    layout.total_column_start = layout.periods_width + TIME_SUMMARY_SPACER_WIDTH;
    layout.total_width = std::max(1, layout.total_column_start + TIME_SUMMARY_TOTAL_COLUMN_WIDTH);
    layout.total_height =
        TIME_SUMMARY_HEADER_HEIGHT + static_cast<int>(summary.rows.size()) * layout.line_height;
    layout.total_label = localizer.translate("time_summary_total");

    // The description, with the unit word cut out to be drawn bold.
    const std::string description =
        localizer.translate("time_summary_description", {{"unit", UNIT_MARKER}});
    // If the translation drops the marker, the whole text becomes the prefix, and the unit word
    // and suffix stay empty.
    const auto marker = description.find(UNIT_MARKER);
    if (marker == std::string::npos) {
        layout.description_prefix = description;
    } else {
        layout.description_prefix = description.substr(0, marker);
        layout.description_suffix = description.substr(marker + UNIT_MARKER.size());
        layout.unit_word =
            QString::fromStdString(
                localizer.translate(summary.mode == DisplayMode::Weeks ? "weeks" : "days"))
                .toLower()
                .toStdString();
    }

    // Boundaries: each period's start, then the closing entry. The closing label is drawn
    // right-aligned inside the last column, beside that column's own label: the column is
    // measured for both, and when it is clamped narrower each keeps at least half of the room
    // (5 px margins and a 4 px gap), so neither label disappears.
    const auto& disabled = state.time_summary_disabled_key_dates;
    std::string last_label;
    std::string closing_label;
    if (!summary.periods.empty()) {
        const SummaryPeriod& last = summary.periods.back();
        // Example with room 86: own 30 and closing 70 overflow. Own fits in half, so closing gets
        // 56 and own keeps 86. With own 50 and closing 50, each gets 43.
        const int room = layout.column_width - 14;
        const int own = width_of(measurer, last.start_label, TIME_SUMMARY_HEADER_FONT);
        const int closing = width_of(measurer, last.end_label, TIME_SUMMARY_HEADER_FONT);
        int own_room = room;
        int closing_room = room;
        if (own + closing > room) {
            if (own <= room / 2) {
                closing_room = room - own;
            } else if (closing <= room / 2) {
                own_room = room - closing;
            } else {
                own_room = room / 2;
                closing_room = room - room / 2;
            }
        }
        // The fitting leaves 10 px of margins of its own.
        last_label = get_time_summary_display_label(last.start_label, own_room + 10, measurer);
        closing_label =
            get_time_summary_display_label(last.end_label, closing_room + 10, measurer);
    }
    // Runs one extra time for the closing mark. Empty periods produce no marks, which also keeps i
    // - 1 from underflowing.
    for (std::size_t i = 0; i <= summary.periods.size() && !summary.periods.empty(); ++i) {
        SummaryBoundaryMark mark;
        const bool closing = i == summary.periods.size();
        const SummaryPeriod& period = summary.periods[closing ? i - 1 : i];
        // Marks sit on column edges. The closing mark lands at periods_width.
        mark.x = static_cast<int>(i) * layout.column_width;
        mark.closing = closing;
        const std::string& color = closing ? period.end_color : period.start_color;
        mark.key_date_id = closing ? std::string() : period.start_key_date_id;
        // A mark with no key date is always active. The closing mark has none, so it is never
        // greyed and never gets an eye toggle.
        mark.active = mark.key_date_id.empty() || disabled.count(mark.key_date_id) == 0;
        mark.color = mark.active ? color : "#707070";
        if (closing) {
            mark.label = closing_label;
        } else if (i + 1 == summary.periods.size()) {
            // The last period's label was fitted above to share its column with the closing label.
            mark.label = last_label;
        } else {
            mark.label =
                get_time_summary_display_label(period.start_label, layout.column_width, measurer);
        }
        layout.boundaries.push_back(std::move(mark));
    }

    // Cells.
    const int header = TIME_SUMMARY_HEADER_HEIGHT;
    for (std::size_t r = 0; r < summary.rows.size(); ++r) {
        const SummaryRow& row = summary.rows[r];
        // Selection is by row index, matching the indices the hit tests return.
        const bool selected = input.selected_rows.count(static_cast<int>(r)) > 0;
        const int y1 = header + static_cast<int>(r) * layout.line_height;
        const int y2 = y1 + layout.line_height;
        for (std::size_t g = 0; g < summary.groups.size(); ++g) {
            const SummaryPeriodGroup& group = summary.groups[g];
            // Values are indexed [row][group] and totals by row; the summary must supply both for
            // every row and group.
            const std::int64_t value = summary.values[r][g];
            const CellColors colors = period_cell_colors(row.type, selected, value);
            SummaryCell cell;
            cell.row = static_cast<int>(r);
            cell.group = static_cast<int>(g);
            // x2 and y2 are right and bottom coordinates, not sizes. Start column 2, span 3 at 100
            // px covers 200..500.
            cell.rect = {group.start_column * layout.column_width, y1,
                         (group.start_column + group.span) * layout.column_width, y2};
            cell.fill = colors.fill;
            cell.outline = colors.outline;
            cell.outline_width = colors.outline_width;
            cell.text = std::to_string(value);
            cell.text_color = "#202020";
            layout.cells.push_back(std::move(cell));
        }
        const CellColors colors = total_cell_colors(row.type, selected, summary.totals[r]);
        SummaryCell total;
        total.row = static_cast<int>(r);
        total.group = -1;
        // The total cell runs from total_column_start to the layout's right edge.
        total.rect = {layout.total_column_start, y1, layout.total_width, y2};
        total.fill = colors.fill;
        total.outline = colors.outline;
        total.outline_width = colors.outline_width;
        total.text = std::to_string(summary.totals[r]);
        total.text_color = "#151515";
        layout.cells.push_back(std::move(total));
    }

    // The topic column: as wide as the People board's, and wide enough for the total labels and
    // the developer lines, up to 520 px.
    int widest = 0;
    // First pass: every developer's names start after the widest team tag, so the names line up.
    int team_width = 0;
    for (const SummaryRow& row : summary.rows) {
        if (row.type == SummaryRowType::Developer) {
            team_width =
                std::max(team_width, width_of(measurer, row.team_tag, TIME_SUMMARY_TEAM_TAG_FONT));
        }
    }
    // The photo is 4 px shorter than the line, but never smaller than 8 px.
    const int photo_size = std::max(8, layout.line_height - 4);
    for (const SummaryRow& row : summary.rows) {
        if (row.type == SummaryRowType::Developer) {
            const int names = width_of(measurer, row.last_name, TIME_SUMMARY_LAST_NAME_FONT) + 6 +
                              width_of(measurer, row.first_name, TIME_SUMMARY_FIRST_NAME_FONT);
            // The terms are the 24 px team_x, the tag, 8 px, the last name, 6 px, the first name,
            // 8 px, the photo and the margin. The positions set below follow the same terms.
            widest = std::max(widest, 24 + team_width + 8 + names + 8 + photo_size + PHOTO_MARGIN);
        } else {
            const std::string text = label_without_team(row.label, row.team_tag);
            // The terms are the 10 px left margin, the label, 10 px to the dot centre, room for
            // the dot, the tag and a 12 px right margin.
            widest = std::max(widest, 10 + width_of(measurer, text, BLOCK_TEXT_FONT) + 10 + 13 +
                                          width_of(measurer, row.team_tag, BLOCK_TEXT_FONT) + 12);
        }
    }
    // The 520 px cap limits only the measured content. A wider People board topic column still
    // wins.
    layout.topic_column_width = std::max(input.people_topic_column_width,
                                         std::min(TIME_SUMMARY_TOPIC_COLUMN_MAX_WIDTH, widest));

    for (std::size_t r = 0; r < summary.rows.size(); ++r) {
        const SummaryRow& row = summary.rows[r];
        SummaryFixedRow fixed;
        fixed.row = static_cast<int>(r);
        fixed.y1 = header + static_cast<int>(r) * layout.line_height;
        fixed.y2 = fixed.y1 + layout.line_height;
        fixed.type = row.type;
        fixed.selected = input.selected_rows.count(fixed.row) > 0;
        fixed.team_tag = row.team_tag;
        fixed.team_color = team_color_of(state, row.team_tag);
        fixed.outline_width = fixed.selected ? 2 : 1;
        if (row.type == SummaryRowType::Developer) {
            fixed.number_text = std::to_string(row.display_number);
            fixed.number_fill = fixed.selected ? "#34485f" : "#2a2a2a";
            fixed.number_outline = fixed.selected ? "#5f8fc0" : "#363636";
            fixed.fill = fixed.selected ? "#34485f" : "#243243";
            fixed.outline = fixed.selected ? "#5f8fc0" : "#3b4d61";
            fixed.team_x = 24;
            fixed.last_name_x = fixed.team_x + team_width + 8;
            fixed.first_name_x = fixed.last_name_x +
                                 width_of(measurer, row.last_name, TIME_SUMMARY_LAST_NAME_FONT) + 6;
            fixed.last_name = row.last_name;
            fixed.first_name = row.first_name;
            fixed.image_path = row.image_path;
            fixed.photo_size = photo_size;
            // The photo is centred from the right edge, so it depends on the final topic column
            // width.
            fixed.photo_center_x = layout.topic_column_width - PHOTO_MARGIN - photo_size / 2;
        } else {
            const bool total = row.type == SummaryRowType::TeamTotal;
            fixed.fill = fixed.selected ? "#34485f" : (total ? "#315f38" : "#795025");
            fixed.outline = fixed.selected ? "#5f8fc0" : (total ? "#579064" : "#b47a3e");
            fixed.label = label_without_team(row.label, row.team_tag);
            const int text_end = 10 + width_of(measurer, fixed.label, BLOCK_TEXT_FONT);
            // The dot sits 10 px past the label's end and the tag 8 px past the dot's centre. The
            // tag wraps in the width left over, never less than 10 px.
            fixed.dot_center_x = text_end + 10;
            fixed.tag_x = fixed.dot_center_x + 8;
            fixed.tag_wrap_width =
                std::max(10, layout.topic_column_width - fixed.dot_center_x - 12);
        }
        layout.rows.push_back(std::move(fixed));
    }
    return layout;
}

// The default result is a plain Header hit. Boundaries without a key date, the closing one
// included, have no eye and are skipped.
SummaryBoardHit hit_test_time_summary_header(const TimeSummaryLayout& layout, const QPointF& view) {
    SummaryBoardHit hit;
    hit.kind = SummaryBoardHit::Kind::Header;
    for (const SummaryBoundaryMark& mark : layout.boundaries) {
        if (mark.key_date_id.empty()) {
            continue;
        }
        // An 18 px square around the boundary's x and the eye row's y. The first matching boundary
        // wins.
        if (std::abs(view.x() - mark.x) <= 9 && std::abs(view.y() - TIME_SUMMARY_EYE_Y) <= 9) {
            hit.kind = SummaryBoardHit::Kind::EyeToggle;
            hit.key_date_id = mark.key_date_id;
            return hit;
        }
    }
    return hit;
}

std::optional<int> time_summary_row_at(const TimeSummaryLayout& layout, double content_y) {
    if (content_y < layout.header_height) {
        return std::nullopt;
    }
    // Truncation selects the row: with a 32 px line, a point 70 px below the header falls in row
    // 2.
    const int row = static_cast<int>((content_y - layout.header_height) / layout.line_height);
    if (row < 0 || row >= static_cast<int>(layout.summary.rows.size())) {
        return std::nullopt;
    }
    return row;
}

SummaryBoardHit hit_test_time_summary_content(const TimeSummaryLayout& layout,
                                              const QPointF& content) {
    SummaryBoardHit hit;
    const auto row = time_summary_row_at(layout, content.y());
    if (!row) {
        // No row below the header means the point is past the last row. Above the header it means
        // nothing.
        hit.kind = content.y() >= layout.header_height ? SummaryBoardHit::Kind::BelowRows
                                                       : SummaryBoardHit::Kind::None;
        return hit;
    }
    hit.row = *row;
    hit.kind = SummaryBoardHit::Kind::Row;
    const auto& groups = layout.summary.groups;
    // Half-open spans. A point in the spacer or the total column matches no group and stays a Row
    // hit.
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const int x1 = groups[g].start_column * layout.column_width;
        const int x2 = (groups[g].start_column + groups[g].span) * layout.column_width;
        if (content.x() >= x1 && content.x() < x2) {
            hit.kind = SummaryBoardHit::Kind::Cell;
            hit.group = static_cast<int>(g);
            break;
        }
    }
    return hit;
}

// Example: text 200, view_left 100, width 400, total 1000. The visible table is 100..500, so the
// centred x is 200, which stays within the 294 and 106 limits.
double place_time_summary_description(double text_width, int total_width, double view_left,
                                      double view_width) {
    constexpr double MARGIN = 6;
    const double left = std::max(0.0, view_left);
    const double right = std::max(left, std::min<double>(total_width, view_left + view_width));
    double x = (left + right - text_width) / 2;
    x = std::min(x, view_left + view_width - MARGIN - text_width);
    // The left limit is applied last, so text wider than the view keeps its left margin and
    // overflows on the right.
    return std::max(x, left + MARGIN);
}

}  // namespace vantrelle
