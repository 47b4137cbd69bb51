/*
 * Checks the Topics board layout and the helpers around it. It covers line tops and header
 * heights, block spans in days and weeks mode, skipped blocks and draw order, folded-group
 * summaries, the topic column width, text truncation and shape placement, hatching, team markers
 * and topic colours, fixed-column hits, column tints, sticky labels, centring on today, the layout
 * and text caches, and the unit span lookup. The Board fixture turns a hand-made March 2026 state
 * into a layout through `build_topics_layout`. Tests then read back lines, rendered_blocks,
 * summaries and columns, while pure helpers are called directly with tables of cases.
 */
#include "board/topics/topics_layout.h"

#include <gtest/gtest.h>

#include "board/topics/block_shape.h"
#include "board/topics/topics_hit_test.h"
#include "board/topics/visible_lines.h"
#include "core/timeline/colors.h"

#include <string>
#include <vector>

using namespace vantrelle;

namespace {

// Parses an ISO date; unparsable text gives an invalid QDate.
QDate d(const char* iso) {
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// Builds a timeline from the dates between begin and end, grouped into units for the display mode.
// The units sit in a shared const vector that the timeline holds.
Timeline make_timeline(const char* begin, const char* end, DisplayMode mode) {
    return Timeline(std::make_shared<const std::vector<TimelineUnit>>(
                        get_visible_units(get_visible_dates(d(begin), d(end)), mode)),
                    mode);
}

// A plain row; a group id makes it a child of the group row that has that id.
RoadmapRow normal(const char* topic, std::optional<std::int64_t> group = std::nullopt) {
    RoadmapRow row;
    row.topic = topic;
    row.group_id = group;
    return row;
}

// A group row keeps its own id in group_id, the same value its children carry.
RoadmapRow group(const char* topic, std::int64_t id, bool folded) {
    RoadmapRow row;
    row.topic = topic;
    row.is_group = true;
    row.group_id = id;
    row.folded = folded;
    return row;
}

// A block on a row index over an inclusive date range. It defaults to team A and a blue fill.
Block block(int row, const char* start, const char* end, const char* text = "",
            std::vector<std::string> teams = {"A"}, const char* color = "#4f7fa8") {
    Block b;
    b.row = row;
    b.start = d(start);
    b.end = d(end);
    b.text = text;
    b.color = color;
    b.team_tags = std::move(teams);
    return b;
}

// A March 2026 project (the 2nd is a Monday) with teams A and B and a 7 px per character
// measurer, so every width below is a count of characters times 7.
struct Board {
    ProjectState state;
    FixedWidthTextMeasurer measurer{7.0};
    DisplayMode mode = DisplayMode::Days;
    QDate today = d("2026-03-10");
    std::set<std::int64_t> selected_blocks;

    // March 2, 2026 is a Monday, so in weeks mode the range starts on a whole week. Both teams are
    // visible.
    Board() {
        state.begin_date = d("2026-03-02");
        state.end_date = d("2026-03-31");
        state.team_tags = {"A", "B"};
        state.team_colors = {{"A", "#5f9a63"}, {"B", "#b64f4f"}};
        state.active.visible_team_tags = state.team_tags;
    }

    // The timeline is rebuilt from the state's own dates every call, so a test that moves
    // begin_date also moves the columns. No text cache is given, so texts are measured afresh.
    TopicsLayout layout() const {
        TopicsLayoutInput input;
        input.state = &state;
        input.timeline =
            make_timeline(state.begin_date.toString(Qt::ISODate).toLatin1().constData(),
                          state.end_date.toString(Qt::ISODate).toLatin1().constData(), mode);
        input.today = today;
        input.measurer = &measurer;
        input.selected_blocks = selected_blocks;
        return build_topics_layout(input);
    }
};

// Finds the record of the block at a position in state.blocks, or nullptr when that block was not
// drawn.
const RenderedBlock* record_of(const TopicsLayout& layout, int block_index) {
    for (const auto& record : layout.rendered_blocks) {
        if (record.block_index == block_index) {
            return &record;
        }
    }
    return nullptr;
}

}  // namespace

// The header height depends only on which date rows are shown: 99 by default, 15 with none and 141
// with all. Line i starts at header + i × line height and the table ends one line past the last.
// line_at_y counts a line's top as inside it, while the header and y = total height fall outside.
TEST(TopicsLayout, LineTopsFollowHeaderRowsAndLineHeight) {
    const DateHeaderRows defaults;
    const DateHeaderRows none{false, false, false, false, false, false};
    const DateHeaderRows all{true, true, true, true, true, true};
    struct Case {
        DateHeaderRows rows;
        int line_height;
        int header_height;
        std::vector<int> tops;
        int total_height;
    };
    const Case cases[] = {
        {defaults, 32, 99, {99, 131, 163}, 195},
        {none, 32, 15, {15, 47, 79}, 111},
        {all, 32, 141, {141, 173, 205}, 237},
        {defaults, 12, 99, {99, 111, 123}, 135},
        {defaults, 64, 99, {99, 163, 227}, 291},
        // Out-of-range heights from a hand-edited file are clamped, not trusted.
        {defaults, 3, 99, {99, 111, 123}, 135},
    };
    for (const auto& c : cases) {
        Board board;
        board.state.rows = {normal("a"), normal("b"), normal("c")};
        board.state.visible_date_header_rows = c.rows;
        board.state.line_height = c.line_height;
        const TopicsLayout layout = board.layout();
        EXPECT_EQ(layout.header_height, c.header_height);
        std::vector<int> tops;
        for (const auto& line : layout.lines) {
            tops.push_back(line.y1);
            EXPECT_EQ(line.y2 - line.y1, layout.line_height);
        }
        EXPECT_EQ(tops, c.tops) << "line height " << c.line_height;
        EXPECT_EQ(layout.total_height, c.total_height);
        // The pointer conversion uses the same lines.
        EXPECT_EQ(layout.line_at_y(c.tops[1]), 1);
        EXPECT_EQ(layout.line_at_y(c.tops[0] - 1), std::nullopt);
        EXPECT_EQ(layout.line_at_y(c.total_height), std::nullopt);
    }
}

// Days columns are 32 px, so March 3 to 5 from a March 2 begin covers units 1..3, x 32..128. Weeks
// columns are 64 px. From a Wednesday begin, the units are March 4–8, 9–15, 16–22, 23–29 and
// 30–31, so a block from March 31 onward fills only unit 4, x 256..320.
TEST(TopicsLayout, BlockCellSpansAtRangeEdgesAndInWeeksMode) {
    struct Case {
        const char* label;
        DisplayMode mode;
        const char* begin;
        const char* start;
        const char* end;
        std::optional<std::pair<int, int>> x;  // none: not drawn
    };
    const Case cases[] = {
        {"inside", DisplayMode::Days, "2026-03-02", "2026-03-03", "2026-03-05", {{32, 128}}},
        {"one day", DisplayMode::Days, "2026-03-02", "2026-03-02", "2026-03-02", {{0, 32}}},
        {"cut at begin", DisplayMode::Days, "2026-03-02", "2026-02-20", "2026-03-03", {{0, 64}}},
        {"cut at end", DisplayMode::Days, "2026-03-02", "2026-03-30", "2026-04-10", {{896, 960}}},
        {"before range", DisplayMode::Days, "2026-03-02", "2026-02-01", "2026-03-01", {}},
        {"after range", DisplayMode::Days, "2026-03-02", "2026-04-01", "2026-04-03", {}},
        // Weeks: a block touching any day of a week fills the week's column.
        {"week 10-12", DisplayMode::Weeks, "2026-03-02", "2026-03-10", "2026-03-12", {{64, 128}}},
        {"weeks across", DisplayMode::Weeks, "2026-03-02", "2026-03-08", "2026-03-09", {{0, 128}}},
        // A range starting on a Wednesday: the clipped first week is still one column.
        {"clipped week", DisplayMode::Weeks, "2026-03-04", "2026-03-01", "2026-03-04", {{0, 64}}},
        {"last partial",
         DisplayMode::Weeks,
         "2026-03-04",
         "2026-03-31",
         "2026-05-01",
         {{256, 320}}},
    };
    for (const auto& c : cases) {
        Board board;
        board.mode = c.mode;
        board.state.begin_date = d(c.begin);
        board.state.rows = {normal("row")};
        board.state.blocks = {block(0, c.start, c.end)};
        const TopicsLayout layout = board.layout();
        const RenderedBlock* record = record_of(layout, 0);
        if (!c.x) {
            EXPECT_EQ(record, nullptr) << c.label;
            continue;
        }
        ASSERT_NE(record, nullptr) << c.label;
        EXPECT_EQ(std::make_pair(record->x_start, record->x_end), *c.x) << c.label;
        // A record spans the whole line cell, from the line top to one 32 px line height below it.
        EXPECT_EQ(record->y_start, layout.header_height) << c.label;
        EXPECT_EQ(record->y_end, layout.header_height + 32) << c.label;
        // The body is inset from the cell.
        EXPECT_EQ(record->shape.body, QRectF(QPointF(c.x->first + 1, layout.header_height + 3),
                                             QPointF(c.x->second - 1, layout.header_height + 29)))
            << c.label;
    }
}

// Only blocks 0 and 4 are drawn: block 1 is not available, block 2 sits on hidden row 1, and block
// 3 names a row that does not exist. Records keep list order, so block 4, drawn after block 0 on
// the same March 3 cell, is on top.
TEST(TopicsLayout, SkippedBlocksAndDrawingOrder) {
    Board board;
    board.state.rows = {normal("a"), normal("b")};
    board.state.active.hidden_line_rows = {1};
    Block absent = block(0, "2026-03-03", "2026-03-04");
    absent.not_available = true;
    board.state.blocks = {
        block(0, "2026-03-03", "2026-03-04"), absent, block(1, "2026-03-03", "2026-03-04"),
        block(7, "2026-03-03", "2026-03-04"), block(0, "2026-03-03", "2026-03-03")};
    const TopicsLayout layout = board.layout();
    std::vector<int> drawn;
    for (const auto& record : layout.rendered_blocks) {
        drawn.push_back(record.block_index);
    }
    // Not available, hidden row, missing row: skipped; list order kept, so the later block on
    // the same cell is on top and wins the hit test.
    EXPECT_EQ(drawn, (std::vector<int>{0, 4}));
    // x 40 lies in the March 3 column (32..64), where both blocks are drawn. x 80 lies in the
    // March 4 column, which only block 0 covers.
    EXPECT_EQ(find_block_at(layout, QPointF(40, layout.header_height + 10)), 4);
    EXPECT_EQ(find_block_at(layout, QPointF(80, layout.header_height + 10)), 0);
}

// Summaries are built over 10 units. Units covered by one child keep its fill and marker. Units
// covered by children with different fills become hatched light segments with a light marker. Any
// overlap removes the text of every segment and switches all text colours to #202020. Children are
// clipped to units 0..9.
TEST(TopicsLayout, GroupSummarySegments) {
    const auto child = [](int first, int last, const char* fill, TeamMarker marker,
                          const char* text) {
        return SummaryChild{{first, last}, fill, std::move(marker), text, "#2c2c2c"};
    };
    const TeamMarker team_a{"#5f9a63", ""};
    const TeamMarker team_b{"#b64f4f", ""};
    const TeamMarker none{"#050505", "?"};
    const TeamMarker several{"#f2f2f2", "+"};
    struct Case {
        const char* label;
        std::vector<SummaryChild> children;
        std::vector<SummarySegment> expected;
    };
    const Case cases[] = {
        {"none", {}, {}},
        {"one child keeps its text",
         {child(1, 3, "#111111", team_a, "Build")},
         {{1, 3, false, "#111111", team_a, "Build", "#2c2c2c"}}},
        {"overlap of two fills: hatched and light, no text anywhere",
         {child(0, 4, "#4f7fa8", team_a, "Left"), child(3, 6, "#b66f8f", team_b, "Right")},
         {{0, 2, false, "#4f7fa8", team_a, "", "#202020"},
          {3, 4, true, "#f2f2f2", {"#f2f2f2", ""}, "", "#202020"},
          {5, 6, false, "#b66f8f", team_b, "", "#202020"}}},
        {"same fill overlap keeps the fill; marker texts: one distinct, then several",
         {child(0, 1, "#4f7fa8", none, "x"), child(1, 2, "#4f7fa8", several, "y"),
          child(1, 1, "#4f7fa8", team_a, "z")},
         {{0, 0, false, "#4f7fa8", none, "", "#202020"},
          {1, 1, true, "#4f7fa8", {"#f2f2f2", "+"}, "", "#202020"},
          {2, 2, false, "#4f7fa8", several, "", "#202020"}}},
        {"a gap ends a segment even between equal neighbours",
         {child(0, 0, "#111111", team_a, "a"), child(2, 2, "#111111", team_a, "a")},
         {{0, 0, false, "#111111", team_a, "a", "#2c2c2c"},
          {2, 2, false, "#111111", team_a, "a", "#2c2c2c"}}},
        {"adjacent equal children merge",
         {child(0, 1, "#111111", team_a, "a"), child(2, 3, "#111111", team_a, "a")},
         {{0, 3, false, "#111111", team_a, "a", "#2c2c2c"}}},
        {"spans beyond the units are cut",
         {child(-3, 1, "#111111", team_a, "a"), child(8, 20, "#111111", team_a, "b")},
         {{0, 1, false, "#111111", team_a, "a", "#2c2c2c"},
          {8, 9, false, "#111111", team_a, "b", "#2c2c2c"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(build_group_block_summaries(c.children, 10), c.expected) << c.label;
    }
}

// Rows: G (folded, row 0) with children c1 and c2, then free, then a folded group Empty with child
// e1. Only G, free and Empty get lines, and the one rendered block is the one on free. Block 0
// (units 0..3) and block 1 (units 2..4) overlap on units 2..3, so G's summary has three segments:
// units 0..1, 2..3 and 4. The unavailable block on e1 adds none.
TEST(TopicsLayout, FoldedGroupDrawsSummaryOnItsLineOnly) {
    Board board;
    board.state.rows = {group("G", 1, true), normal("c1", 1),         normal("c2", 1),
                        normal("free"),      group("Empty", 2, true), normal("e1", 2)};
    board.state.blocks = {block(1, "2026-03-02", "2026-03-05", "one", {"A"}, "#4f7fa8"),
                          block(2, "2026-03-04", "2026-03-06", "two", {"B"}, "#b66f8f"),
                          block(3, "2026-03-02", "2026-03-02", "free")};
    Block absent = block(5, "2026-03-02", "2026-03-09");
    absent.not_available = true;
    board.state.blocks.push_back(absent);
    const TopicsLayout layout = board.layout();
    ASSERT_EQ(layout.lines.size(), 3u);  // G, free, Empty
    EXPECT_TRUE(layout.lines[0].folded);
    // Children of a folded group are not drawn as blocks, only summarised on the group's line.
    ASSERT_EQ(layout.rendered_blocks.size(), 1u);
    EXPECT_EQ(layout.rendered_blocks[0].block_index, 2);
    ASSERT_EQ(layout.summaries.size(), 3u);
    const BlockShape& overlap = layout.summaries[1];
    // The overlap segment covers units 2..3, x 64..128, on G's line, the first line at y 99 to
    // 131.
    EXPECT_EQ(overlap.cell, QRectF(QPointF(64, 99), QPointF(128, 131)));
    EXPECT_TRUE(overlap.hatched);
    EXPECT_FALSE(overlap.hatch.empty());
    EXPECT_EQ(overlap.fill, "#f2f2f2");
    EXPECT_EQ(overlap.display_text, "");
    EXPECT_EQ(layout.summaries[0].display_text, "");  // marked overlapped: no text either
    EXPECT_FALSE(layout.summaries[0].hatched);
    // Summaries have no link icon and no record: they cannot be clicked.
    EXPECT_EQ(find_block_at(layout, QPointF(40, 110)), std::nullopt);
}

// The width is the widest topic plus 20 px, at least 3 column widths and at most 15. For example,
// 20 characters are 140 + 20 = 160, above the 96 base; 100 characters would need 720 but stop at
// 480 in days mode. In weeks mode, 720 stays under the 960 cap.
TEST(TopicsLayout, TopicColumnWidthRule) {
    struct Case {
        int column_width;
        std::vector<std::string> topics;
        int expected;
    };
    const Case cases[] = {
        {32, {}, 96},                            // base 3·W
        {32, {"short"}, 96},                     // 35 + 20 below the base
        {32, {"a", std::string(20, 'x')}, 160},  // 140 + 20
        {32, {std::string(100, 'x')}, 480},      // capped at 15·W
        {64, {std::string(20, 'x')}, 192},       // weeks mode base
        {64, {std::string(100, 'x')}, 700 + 20},
        {64, {std::string(200, 'x')}, 960},
    };
    const FixedWidthTextMeasurer measurer(7.0);
    for (const auto& c : cases) {
        EXPECT_EQ(get_dynamic_topic_column_width(c.topics, c.column_width, measurer), c.expected)
            << c.column_width << " / " << (c.topics.empty() ? 0 : c.topics.back().size());
    }
    // The topic editor refuses what the widest column cannot show: 460 px in days mode.
    EXPECT_TRUE(topic_text_fits_max_width(std::string(65, 'x'), 32, measurer));
    EXPECT_FALSE(topic_text_fits_max_width(std::string(66, 'x'), 32, measurer));
}

// "..." takes 21 px, and the prefix gets the rest. For example, at 76 px, 55 px remain, which
// holds the 7 characters "Hello w" (49 px). At 49 px, 28 px remain, which holds 4 characters. Text
// that fits whole is kept as is.
TEST(BlockText, TruncationAgainstFixedWidth) {
    const FixedWidthTextMeasurer measurer(7.0);
    struct Case {
        const char* text;
        double max_width;
        const char* expected;
    };
    const Case cases[] = {
        {"", 100, ""},
        {"Hello world", 77, "Hello world"},  // exactly fits
        {"Hello world", 76, "Hello w..."},
        {"Hello world", 49, "Hell..."},
        {"ab cdef", 42, "ab..."},  // "ab ..." would fit, but the prefix is trimmed first
        {"Hello", 28, "H..."},
        {"Hello", 27, ""},             // no character fits next to "..."
        {"Hello", 21, ""},             // "..." alone is as wide as the limit
        {"Été à Paris", 35, "Ét..."},  // characters, not bytes
    };
    for (const auto& c : cases) {
        EXPECT_EQ(truncate_block_text(c.text, c.max_width, measurer), c.expected)
            << c.text << " @ " << c.max_width;
    }
}

// The result holds the prefix, the text and their combination. Topic and text are trimmed of
// blanks, and a topic with no text shows alone. "Map: " takes 35 px, so at 70 px the text gets 35
// px, which holds "Pl...". When "Mapping: " cannot survive whole, the combined string is truncated
// as plain text with no prefix, giving "Map...".
TEST(BlockText, TopicPrefixSurvivesOnlyWhole) {
    const FixedWidthTextMeasurer measurer(7.0);
    struct Case {
        const char* topic;
        const char* text;
        double max_width;
        BlockDisplayText expected;
    };
    const Case cases[] = {
        {"", "  Plan  ", 100, {"", "Plan", "Plan"}},
        {"Map", "Plan", 100, {"Map: ", "Plan", "Map: Plan"}},
        {" Map ", "", 100, {"", "Map", "Map"}},  // topic alone, nothing after it
        {"Map", "Planning", 70, {"Map: ", "Pl...", "Map: Pl..."}},
        {"Mapping", "Plan", 42, {"", "Map...", "Map..."}},  // prefix cut: plain text
        {"Map", "Plan", 21, {"", "", ""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_block_display_text(c.topic, c.text, c.max_width, measurer), c.expected)
            << c.topic << " / " << c.text << " @ " << c.max_width;
    }
}

// The 22 px circle and the 35 px text form one group centred on the 0..320 cell, so the group
// starts at 131.5 and the text spans 153.5 to 188.5. The circle's centre is the text start less
// 14, rounded, at the line's mid-height of 115. The 18×9 link icon starts 5 px after the text, and
// its hit box adds 3 px on each side and 4 px above and below.
TEST(BlockShape, TextCircleAndLinkPlacement) {
    const FixedWidthTextMeasurer measurer(7.0);
    BlockShapeParams params;
    params.x1 = 0;
    params.x2 = 320;
    params.y1 = 99;
    params.y2 = 131;
    params.fill = "#4f7fa8";
    params.text = "Build";  // 35 px
    params.team_color = "#5f9a63";
    params.has_link = true;
    BlockShape shape = layout_block_shape(params, measurer);
    // Group of circle (22) and text (35) centred on the cell: left 131.5, text from 153.5.
    EXPECT_DOUBLE_EQ(shape.text_center_x, 171.0);
    EXPECT_EQ(shape.display_text, "Build");
    EXPECT_EQ(shape.circle_center, QPointF(140, 115));  // topic left − 14, rounded
    ASSERT_TRUE(shape.link_icon);
    EXPECT_EQ(*shape.link_icon, QRectF(193.5, 110.5, 18, 9));  // 5 px after the text
    EXPECT_EQ(*shape.link_hit_box, QRectF(190.5, 106.5, 24, 17));

    // Too narrow for even "...": no text, but the circle and the link icon stay.
    params.x1 = 0;
    params.x2 = 32;
    shape = layout_block_shape(params, measurer);
    EXPECT_TRUE(shape.has_text);
    EXPECT_EQ(shape.display_text, "");
    EXPECT_TRUE(shape.has_circle);
    EXPECT_EQ(shape.circle_center.x(), 13);  // topic left − 14, inside [left + 11, right − 11]
    ASSERT_TRUE(shape.link_icon);
    // The body is inset 1 px from the cell, so its right edge is 31, and the icon ends 8 px inside
    // it, at 23.
    EXPECT_EQ(shape.link_icon->right(), 23);  // right − 8 wins over the text's end

    // Without text and circle the icon sits 8 px inside the right edge.
    params.text.clear();
    params.team_color.reset();
    params.x2 = 96;
    shape = layout_block_shape(params, measurer);
    EXPECT_FALSE(shape.has_text);
    // The same 8 px rule with a body right edge of 95 gives 87.
    EXPECT_EQ(shape.link_icon->right(), 87);
}

// The texts never reach into the room kept for the link icon (28 px) and the warning icon
// (35 px): a text that centred would run under them moves left, and the icon follows 5 px after.
TEST(BlockShape, TextsKeepTheRoomOfTheLinkAndWarningIcons) {
    const FixedWidthTextMeasurer measurer(7.0);
    struct Case {
        const char* name;
        double x2;
        const char* topic;
        bool has_link;
        bool has_warning;
        const char* display;
    };
    const Case cases[] = {
        {"link", 150, "", true, false, "Network task 378"},
        {"link and warning", 185, "", true, true, "Network task 378"},
        {"warning only", 157, "", false, true, "Network task 378"},
        {"topic and text", 130, "Net", true, false, "task 378"},
        {"centred text already clear of the icon", 400, "", true, false, "Network task 378"},
    };
    for (const Case& c : cases) {
        BlockShapeParams params;
        params.x1 = 0;
        params.x2 = c.x2;
        params.y1 = 99;
        params.y2 = 131;
        params.fill = "#4f7fa8";
        // A topic case shows the shorter text after the topic prefix; the others show the full
        // text alone.
        params.text = c.topic[0] == '\0' ? "Network task 378" : "task 378";
        params.topic_text = c.topic;
        params.has_link = c.has_link;
        params.has_warning = c.has_warning;
        const BlockShape shape = layout_block_shape(params, measurer);
        EXPECT_EQ(shape.display_text, c.display) << c.name;
        const double text_width = 7.0 * static_cast<double>(shape.display_text.size());
        const double text_right = shape.text_center_x + text_width / 2;
        // The text's right edge must stay 4 px plus the room kept for each icon inside the body.
        // Each icon must start at or after the text's end, the link icon 5 px after it.
        const double reserved =
            (c.has_link ? LINK_RESERVE : 0) + (c.has_warning ? WARNING_RESERVE : 0);
        EXPECT_LE(text_right, shape.body.right() - 4 - reserved) << c.name;
        if (shape.link_icon) {
            EXPECT_GE(shape.link_icon->left(), text_right + 5) << c.name;
        }
        if (shape.warning_icon) {
            EXPECT_GE(shape.warning_icon->left(), text_right) << c.name;
        }
        if (!shape.display_topic.empty()) {
            // A topic prefix must end where the text starts, within half a pixel.
            const double topic_right =
                shape.topic_center_x + 7.0 * static_cast<double>(shape.display_topic.size()) / 2;
            EXPECT_LE(topic_right, shape.text_center_x - text_width / 2 + 0.5) << c.name;
        }
    }
}

TEST(BlockShape, HatchLinesStayInsideTheBody) {
    const QRectF body(10, 20, 50, 26);
    // Each hatch line is clipped to the body. Points may stray by no more than 1e-9 from rounding.
    const auto lines = hatch_lines(body);
    ASSERT_FALSE(lines.empty());
    for (const QLineF& line : lines) {
        for (const QPointF& p : {line.p1(), line.p2()}) {
            EXPECT_GE(p.x(), body.left() - 1e-9);
            EXPECT_LE(p.x(), body.right() + 1e-9);
            EXPECT_GE(p.y(), body.top() - 1e-9);
            EXPECT_LE(p.y(), body.bottom() + 1e-9);
        }
        // dx = −dy means a 45° slope that goes up as x grows, since y grows downward.
        EXPECT_NEAR(line.dx(), -line.dy(), 1e-9);  // rising at 45°
    }
    // Offsets −26 … 50 in steps of 7: the first line only touches the corner and is dropped.
    EXPECT_EQ(lines.size(), 10u);
    // The arguments are the line's two end points, then the rectangle's left, top, right and
    // bottom. A segment wholly outside gives nullopt, and one crossing the rectangle is cut at its
    // sides.
    EXPECT_EQ(clip_line_to_rect(0, 0, 5, 5, 10, 10, 20, 20), std::nullopt);
    EXPECT_EQ(clip_line_to_rect(0, 15, 30, 15, 10, 10, 20, 20), QLineF(10, 15, 20, 15));
}

TEST(TopicsLayout, TeamMarkersAndTopicColors) {
    Board board;
    board.state.rows = {normal("none"), normal("one"), normal("two"), normal("unknown")};
    board.state.blocks = {block(1, "2026-03-02", "2026-03-02", "", {"A"}),
                          block(2, "2026-03-02", "2026-03-02", "", {"A"}),
                          block(2, "2026-03-05", "2026-03-05", "", {"B", "B"}),
                          block(3, "2026-03-02", "2026-03-02", "", {"Removed"})};
    board.state.blocks[1].not_available = true;  // still counts for the topic color
    // One team with a colour gives that colour and no text. Two different teams give a light
    // circle marked "+". A team not among the project's teams gives a dark circle marked "?". A
    // known team with no colour gives #d0d0d0. The repeated B counts as one team.
    EXPECT_EQ(get_block_team_marker(board.state.blocks[0], board.state),
              (TeamMarker{"#5f9a63", ""}));
    Block both = block(0, "2026-03-02", "2026-03-02", "", {"A", "B"});
    EXPECT_EQ(get_block_team_marker(both, board.state), (TeamMarker{"#f2f2f2", "+"}));
    EXPECT_EQ(get_block_team_marker(board.state.blocks[3], board.state),
              (TeamMarker{"#050505", "?"}));
    board.state.team_colors.erase("B");
    EXPECT_EQ(get_block_team_marker(board.state.blocks[2], board.state),
              (TeamMarker{"#d0d0d0", ""}));

    // Row 0 has no blocks, so it gets #d0d0d0. Row 1 has only team A, so it gets A's colour. Row 2
    // has team A, on the unavailable block, and team B, so it gets #ffffff even though B has lost
    // its colour. Row 3 has only an unknown team, so it gets #d0d0d0.
    const TopicsLayout layout = board.layout();
    std::vector<std::string> colors;
    for (const auto& line : layout.lines) {
        colors.push_back(line.topic_color);
    }
    EXPECT_EQ(colors, (std::vector<std::string>{"#d0d0d0", "#5f9a63", "#ffffff", "#d0d0d0"}));
}

TEST(TopicsLayout, FixedColumnsOfGroupsChildrenAndSelection) {
    Board board;
    board.state.rows = {normal("top"), group("G", 1, false), normal("c1", 1), normal("c2", 1),
                        normal("after")};
    board.state.active.hidden_line_rows = {0};
    TopicsLayoutInput input;
    TopicsLayout layout = board.layout();
    // Row 0 is hidden, so the lines are G (row 1), c1 (row 2), c2 (row 3) and after (row 4). A
    // group line shows no number and no row controls.
    ASSERT_EQ(layout.lines.size(), 4u);
    const TopicLine& g = layout.lines[0];
    EXPECT_EQ(g.action_fill, "#3f3a24");
    EXPECT_FALSE(g.row_controls);
    EXPECT_EQ(g.number_text, "");
    EXPECT_EQ(g.topic_color, "#f0d77a");
    // Row numbers are positions in the whole project: they skip the hidden first row.
    EXPECT_EQ(layout.lines[1].number_text, "3");
    EXPECT_EQ(layout.lines[1].number_color, "#e0c64a");
    // A child's number is coloured differently from a plain row's number. Only the last visible
    // child of a group is marked last_child, which places the separator after it.
    EXPECT_EQ(layout.lines[3].number_color, "#d0d0d0");
    EXPECT_FALSE(layout.lines[1].last_child);
    EXPECT_TRUE(layout.lines[2].last_child);
    EXPECT_FALSE(layout.lines[3].last_child);

    // Hit tests on the action column name the project row.
    EXPECT_EQ(hit_test_fixed_column(layout, FixedColumn::Action,
                                    folder_icon_rect(g, layout.line_height).center()),
              (ActionHit{RowAction::ToggleGroup, 1}));
    EXPECT_EQ(hit_test_fixed_column(layout, FixedColumn::Action,
                                    row_control_center(layout.lines[3], DELETE_CONTROL_X)),
              (ActionHit{RowAction::DeleteRow, 4}));
    EXPECT_EQ(hit_test_fixed_column(layout, FixedColumn::Action,
                                    row_control_center(layout.lines[3], INSERT_CONTROL_X)),
              (ActionHit{RowAction::InsertRowAfter, 4}));

    // Hiding the last child moves the separator up; every row hidden shows the add control.
    board.state.active.hidden_line_rows = {0, 3};
    layout = board.layout();
    EXPECT_TRUE(layout.lines[1].last_child);
    // With every row hidden there are no lines. The add-first-row control is the only target, and
    // its hit carries row −1.
    for (int row = 0; row < static_cast<int>(board.state.rows.size()); ++row) {
        board.state.active.hidden_line_rows.insert(row);
    }
    layout = board.layout();
    EXPECT_TRUE(layout.lines.empty());
    EXPECT_TRUE(layout.add_first_row_control);
    EXPECT_EQ(hit_test_fixed_column(layout, FixedColumn::Action, QPointF(20, 110)),
              (ActionHit{RowAction::AddFirstRow, -1}));
}

TEST(TopicsLayout, TintsAndTodayColumn) {
    Board board;
    board.state.rows = {group("G", 1, false), normal("c", 1)};
    const TopicsLayout layout = board.layout();
    // Today, March 10, is 8 days after the March 2 begin date, so it falls in unit 8.
    ASSERT_EQ(layout.today_unit, 8);  // 10 March
    const UnitColumn& today = layout.columns[8];
    EXPECT_TRUE(today.today);
    EXPECT_EQ(layout.columns[0].fill, "#4a4a4a");  // past
    EXPECT_EQ(layout.columns[9].fill, "#c9d4dc");  // a March workday
    // A group line's column colour mixes the day's colour 45% toward gold, and a selected line's
    // mixes it 35% toward blue.
    EXPECT_EQ(layout.columns[9].group_fill, blend_colors("#c9d4dc", "#f0d85a", 0.45));
    EXPECT_EQ(layout.columns[9].selected_fill, blend_colors("#c9d4dc", "#6fa8dc", 0.35));
    EXPECT_EQ(layout.columns[12].fill, "#c0c3c6");  // Saturday 14 March
}

TEST(TopicsHitTest, EdgesIconsAndBodies) {
    Board board;
    board.state.rows = {normal("a")};
    Block linked = block(0, "2026-03-03", "2026-03-12", "Linked");
    linked.link = "https://example.org";
    board.state.blocks = {linked};
    const TopicsLayout layout = board.layout();
    const RenderedBlock& record = layout.rendered_blocks.at(0);
    // y is in the middle of the only line. The block starts at March 3, so x 20 in the March 2
    // column hits nothing.
    const double y = layout.header_height + 16;
    struct Case {
        int x;
        std::optional<BlockHit> hit;
    };
    // Within 6 px either side of the left edge the hit is LeftEdge, and from 7 px in it is Body.
    // The right edge uses a 6 px band on the inside too. The link icon's centre hits LinkIcon
    // ahead of the body.
    const Case cases[] = {
        {20, std::nullopt},
        {record.x_start - 6, BlockHit{0, BlockPart::LeftEdge}},
        {record.x_start + 6, BlockHit{0, BlockPart::LeftEdge}},
        {record.x_start + 7, BlockHit{0, BlockPart::Body}},
        {record.x_end - 6, BlockHit{0, BlockPart::RightEdge}},
        {static_cast<int>(record.link_icon_bbox->center().x()), BlockHit{0, BlockPart::LinkIcon}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hit_test_block(layout, QPointF(c.x, y)), c.hit) << c.x;
    }
    // With links hidden, the record has no link icon box, so nothing there can be clicked as a
    // link.
    board.state.show_links = false;
    EXPECT_FALSE(board.layout().rendered_blocks.at(0).link_icon_bbox);
}

TEST(VisibleLines, FiltersFoldingAndManualVisibility) {
    ProjectState state;
    state.team_tags = {"A", "B"};
    state.active.visible_team_tags = {"A", "B"};
    state.rows = {normal("Alpha"),        group("Group word", 1, false),
                  normal("child one", 1), normal("child two", 1),
                  normal("Beta"),         normal("empty")};
    // Rows: 0 Alpha, 1 group "Group word", 2 and 3 its children, 4 Beta, 5 empty. Blocks: "ships"
    // (team A) on row 0, "Rocket" (B) on row 3, and an untitled B block on row 4.
    state.blocks = {block(0, "2026-03-02", "2026-03-02", "ships", {"A"}),
                    block(3, "2026-03-02", "2026-03-02", "Rocket", {"B"}),
                    block(4, "2026-03-02", "2026-03-02", "", {"B"})};
    struct Case {
        const char* label;
        std::string filter;
        std::vector<std::string> visible_teams;
        bool fold = false;
        std::set<int> hidden;
        std::optional<std::set<int>> isolated;
        std::optional<int> focus;
        std::vector<int> expected;
    };
    const std::vector<std::string> all = {"A", "B"};
    // The filter splits on "+" and blanks. A row matches when any word is found, in any case, in
    // its topic or its blocks' texts. A group line shows only through a matching child. Team
    // filtering hides rows whose blocks all belong to hidden teams, but keeps rows with no blocks.
    // A folded group hides its children before isolation applies. Hidden rows are removed after
    // isolation. The focus row passes every filter.
    const Case cases[] = {
        {"nothing applies", "", all, false, {}, {}, {}, {0, 1, 2, 3, 4, 5}},
        {"either word, any case, topics or block texts",
         "beta + SHIPS",
         all,
         false,
         {},
         {},
         {},
         {0, 4}},
        {"a group shows through a matching child only", "rocket", all, false, {}, {}, {}, {1, 3}},
        {"a group's own topic is not searched", "word", all, false, {}, {}, {}, {}},
        {"plus signs and blanks filter nothing",
         " + + ",
         all,
         false,
         {},
         {},
         {},
         {0, 1, 2, 3, 4, 5}},
        {"team A only: rows without blocks and groups stay",
         "",
         {"A"},
         false,
         {},
         {},
         {},
         {0, 1, 2, 5}},
        {"folded group hides its children, even isolated ones",
         "",
         all,
         true,
         {},
         {{1, 2, 4}},
         {},
         {1, 4}},
        {"isolate then hide one", "", all, false, {4}, {{0, 4, 5}}, {}, {0, 5}},
        {"the warning focus row passes filters and manual visibility",
         "ships",
         {"A"},
         false,
         {4},
         {{0}},
         4,
         {0, 4}},
    };
    for (const auto& c : cases) {
        // Each case works on a copy, so filters, folding and visibility do not leak into the next
        // case.
        ProjectState copy = state;
        copy.active.filter_text = c.filter;
        copy.active.visible_team_tags = c.visible_teams;
        copy.rows[1].folded = c.fold;
        copy.active.hidden_line_rows = c.hidden;
        copy.active.isolated_line_rows = c.isolated;
        EXPECT_EQ(get_visible_row_indexes(copy, {c.focus}), c.expected) << c.label;
    }
}

TEST(TopicsView, StickyLabelPlacement) {
    struct Case {
        const char* label;
        double x_start, x_end, half_width, left, right;
        StickyPlacement expected;
    };
    // The result holds whether the cell is in view, whether the label fits, and the label's centre
    // x. The label stays at the cell centre while that centre is in view. Otherwise it is clamped
    // 2 px plus its half width inside the visible part: 200 + 2 + 20 = 222 and 100 − 2 − 20 = 78.
    // When the visible part cannot hold the label, as with 290..320, the label does not fit and is
    // centred on that part at 305.
    const Case cases[] = {
        {"centre visible", 0, 320, 20, 0, 1000, {true, true, 160}},
        {"half scrolled out left", 0, 320, 20, 200, 1200, {true, true, 222}},
        {"half scrolled out right", 0, 320, 20, -900, 100, {true, true, 78}},
        {"visible part too narrow", 0, 320, 20, 290, 1290, {true, false, 305}},
        {"label without width", 0, 320, 0, 319, 1319, {true, true, 319.5}},
        {"cell out of view", 0, 320, 20, 400, 1400, {false, true, 160}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(place_sticky_label(c.x_start, c.x_end, c.half_width, c.left, c.right), c.expected)
            << c.label;
    }
}

TEST(TopicsView, CenterOnTodayTarget) {
    struct Case {
        std::optional<int> today_unit;
        int column_width, total_width, canvas_width;
        std::optional<int> expected;
    };
    // The target is the centre of today's unit less 220, clamped to [0, total − canvas]. For
    // example, 100 × 32 + 16 = 3216, and 3216 − 220 = 2996. With no today unit, or when the whole
    // timeline fits the canvas (640 ≤ 1000), there is nothing to scroll.
    const Case cases[] = {
        {100, 32, 32 * 365, 1000, 2996},  // unit centre 3216 − 220
        {1, 32, 32 * 365, 1000, 0},       // clamped at the left end
        {364, 32, 32 * 365, 1000, 32 * 365 - 1000},
        {10, 64, 64 * 53, 1000, 640 + 32 - 220},
        {std::nullopt, 32, 32 * 365, 1000, std::nullopt},  // today outside the range
        {5, 32, 32 * 20, 1000, std::nullopt},              // the timeline fits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            get_center_on_today_x(c.today_unit, c.column_width, c.total_width, c.canvas_width),
            c.expected);
    }
}

TEST(TopicsLayout, CacheRebuildsOnlyForANewKey) {
    Board board;
    board.state.rows = {normal("a")};
    TopicsLayoutCache cache;
    int inputs = 0;
    // Counts how often the cache asks for an input, which happens only when it rebuilds.
    const auto make_input = [&] {
        ++inputs;
        TopicsLayoutInput input;
        input.state = &board.state;
        input.timeline = make_timeline("2026-03-02", "2026-03-31", DisplayMode::Days);
        input.measurer = &board.measurer;
        return input;
    };
    // The key is the state revision and today's date; the same key returns the kept layout without
    // calling the factory.
    TopicsLayoutKey key{1, d("2026-03-10")};
    cache.get(key, make_input);
    cache.get(key, make_input);
    EXPECT_EQ(inputs, 1);
    key.revision = 2;
    EXPECT_EQ(cache.get(key, make_input).lines.size(), 1u);
    EXPECT_EQ(cache.build_count(), 2u);
}

// Compares the lookup with the timeline's own span answer for every start and end within 45 days
// from February 25. That range covers dates before, inside and after March 4 to April 2, as well
// as end-before-start pairs.
TEST(UnitSpanLookup, AnswersLikeTheTimelineForEveryInterval) {
    // Weeks mode has units of several days and short weeks at both ends of the range.
    for (const DisplayMode mode : {DisplayMode::Days, DisplayMode::Weeks}) {
        const Timeline timeline = make_timeline("2026-03-04", "2026-04-02", mode);
        const UnitSpanLookup lookup(timeline);
        const QDate from = d("2026-02-25");
        for (int a = 0; a < 45; ++a) {
            for (int b = 0; b < 45; ++b) {
                const QDate start = from.addDays(a);
                const QDate end = from.addDays(b);
                ASSERT_EQ(lookup.span(start, end), timeline.get_block_unit_span(start, end))
                    << start.toString(Qt::ISODate).toStdString() << " "
                    << end.toString(Qt::ISODate).toStdString() << " mode "
                    << static_cast<int>(mode);
            }
        }
        // Invalid dates at either end or both must also answer as the timeline does.
        for (const auto& [start, end] :
             {std::pair{QDate(), d("2026-03-10")}, std::pair{d("2026-03-10"), QDate()},
              std::pair{QDate(), QDate()}}) {
            EXPECT_EQ(lookup.span(start, end), timeline.get_block_unit_span(start, end));
        }
    }
    const Timeline empty;
    // A timeline with no units has no span for any dates.
    EXPECT_EQ(UnitSpanLookup(empty).span(d("2026-03-10"), d("2026-03-12")), std::nullopt);
}

namespace {

// A measurer whose widths can change under the same object, as fonts reloading would.
class AdjustableMeasurer : public TextMeasurer {
public:
    double text_width(std::string_view text, const FontSpec& font) const override {
        return FixedWidthTextMeasurer(char_width).text_width(text, font);
    }
    std::uint64_t generation() const override { return generation_; }
    void set_char_width(double width) {
        char_width = width;
        ++generation_;
    }

    double char_width = 7.0;

private:
    std::uint64_t generation_ = 0;
};

}  // namespace

// Each answer must equal a fresh layout_block_text. A repeat of the same request must not add an
// entry. After the width changes, answers follow the new widths.
TEST(BlockTextCache, SameAnswerAsMeasuringAndForgetsWhenWidthsChange) {
    struct Case {
        const char* topic;
        const char* text;
        double max_width;
    };
    const Case cases[] = {
        {"", "Hello world", 77}, {"", "Hello world", 76}, {"", " padded ", 40},
        {"Map", "Planning", 70}, {"Mapping", "Plan", 42}, {"", "Été à Paris", 35},
        {"", "Hello", 21},
    };
    AdjustableMeasurer measurer;
    BlockTextCache cache;
    for (const double width : {7.0, 5.0}) {
        measurer.set_char_width(width);
        for (const auto& c : cases) {
            const BlockTextLayout expected =
                layout_block_text(c.topic, c.text, c.max_width, measurer);
            EXPECT_EQ(cache.get(c.topic, c.text, c.max_width, measurer), expected)
                << c.topic << " / " << c.text << " @ " << c.max_width << " with " << width;
            // Asked again: the entry is reused, not added.
            const std::size_t size = cache.size();
            EXPECT_EQ(cache.get(c.topic, c.text, c.max_width, measurer), expected);
            EXPECT_EQ(cache.size(), size);
        }
    }
    // Another measurer, even with its own widths, never sees entries measured by the first.
    const FixedWidthTextMeasurer wide(10.0);
    EXPECT_EQ(cache.get("", "Hello world", 77, wide),
              layout_block_text("", "Hello world", 77, wide));
    // After one request through a different measurer, the cache holds a single entry, so the first
    // measurer's entries are gone.
    EXPECT_EQ(cache.size(), 1u);
}

// Layouts built with a kept cache and without one must agree on every text field, both for records
// and for summaries. Edit 1 shortens a linked text and renames a summarised child; edit 2 narrows
// block 1 from March 2–12 to March 2–3.
TEST(TopicsLayout, KeptTextCacheGivesTheSameRecordsAndFollowsEdits) {
    Board board;
    board.state.rows = {normal("a"), normal("b"), group("G", 1, true), normal("c", 1)};
    Block linked = block(0, "2026-03-03", "2026-03-05", "A long text that is truncated");
    linked.link = "https://example.org";
    board.state.blocks = {linked, block(1, "2026-03-02", "2026-03-12", "Fits here"),
                          block(3, "2026-03-02", "2026-03-04", "Summarised", {"B"}),
                          block(1, "2026-03-20", "2026-03-20", "Tiny")};
    const auto layout_with = [&](BlockTextCache* cache) {
        TopicsLayoutInput input;
        input.state = &board.state;
        input.timeline = make_timeline("2026-03-02", "2026-03-31", DisplayMode::Days);
        input.today = board.today;
        input.measurer = &board.measurer;
        input.text_cache = cache;
        return build_topics_layout(input);
    };
    const auto expect_same_texts = [](const BlockShape& a, const BlockShape& b) {
        EXPECT_EQ(a.has_text, b.has_text);
        EXPECT_EQ(a.display_text, b.display_text);
        EXPECT_EQ(a.display_topic, b.display_topic);
        EXPECT_DOUBLE_EQ(a.text_center_x, b.text_center_x);
        EXPECT_EQ(a.circle_center, b.circle_center);
        EXPECT_EQ(a.link_icon, b.link_icon);
        EXPECT_EQ(a.link_hit_box, b.link_hit_box);
    };
    BlockTextCache kept;
    for (int edit = 0; edit < 3; ++edit) {
        if (edit == 1) {
            board.state.blocks[0].text = "Short";  // the link icon follows the new text
            board.state.blocks[2].text = "Renamed child";
        } else if (edit == 2) {
            board.state.blocks[1].end = d("2026-03-03");  // narrower: truncated anew
        }
        const TopicsLayout cached = layout_with(&kept);
        const TopicsLayout fresh = layout_with(nullptr);
        ASSERT_EQ(cached.rendered_blocks.size(), fresh.rendered_blocks.size());
        for (std::size_t i = 0; i < fresh.rendered_blocks.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "edit " << edit << " record " << i);
            expect_same_texts(cached.rendered_blocks[i].shape, fresh.rendered_blocks[i].shape);
        }
        ASSERT_EQ(cached.summaries.size(), fresh.summaries.size());
        for (std::size_t i = 0; i < fresh.summaries.size(); ++i) {
            expect_same_texts(cached.summaries[i], fresh.summaries[i]);
        }
    }
    // After the edits, the kept cache still gives the new short text, not the old truncated one.
    EXPECT_EQ(record_of(layout_with(&kept), 0)->shape.display_text, "Short");
}

// Each case puts one block on its own row, so record i and line i belong to case i. The record's
// marker must match get_block_team_marker, and the line's topic colour must match
// get_row_topic_color, including cases with empty, repeated, unknown and colourless teams.
TEST(TopicsLayout, RecordMarkersAndTopicColorsMatchTheTeamRules) {
    struct Case {
        std::vector<std::string> teams;
    };
    const Case cases[] = {
        {{}},
        {{"A"}},
        {{"B"}},
        {{"A", "A"}},
        {{"A", "B"}},
        {{"Removed"}},
        {{"Removed", "B"}},
        {{"B", "Removed", "B"}},
        {{"C"}},  // C is known but has no color
    };
    Board board;
    board.state.team_tags = {"A", "B", "C"};
    board.state.active.visible_team_tags = board.state.team_tags;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        board.state.rows.push_back(normal("row"));
        board.state.blocks.push_back(
            block(static_cast<int>(i), "2026-03-02", "2026-03-06", "t", cases[i].teams));
    }
    const TopicsLayout layout = board.layout();
    ASSERT_EQ(layout.rendered_blocks.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Block& b = board.state.blocks[i];
        const BlockShape& shape = layout.rendered_blocks[i].shape;
        const TeamMarker expected = get_block_team_marker(b, board.state);
        EXPECT_EQ(shape.circle_color, expected.color) << i;
        EXPECT_EQ(shape.marker_text, expected.text) << i;
        EXPECT_EQ(layout.lines[i].topic_color, get_row_topic_color(board.state, b.row)) << i;
    }
}
