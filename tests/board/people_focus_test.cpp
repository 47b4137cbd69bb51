/*
 * Checks the People board's focus helpers: the rectangle a block or a developer line's day cell
 * takes in a built layout, and the scroll value that centres a point in a viewport. The fixture
 * fills a March 2026 state with two teams and two blocks. `build()` lays it out with
 * `build_people_board_layout` and keeps the timeline it used, so the focus calls read the same
 * columns. Block focus is compared with the rectangle read back from the layout's own drawn
 * records, so those cases test that the two agree rather than fixed pixels. Line focus and
 * scrolling are checked against cells and numbers worked out by hand.
 */
#include <gtest/gtest.h>

#include "board/people/people_focus.h"
#include "core/timeline/units.h"

namespace vantrelle {
namespace {

// Teams UI (Ann with two lines, Bob) and API (Dora); March 2026 in days.
class PeopleFocusTest : public ::testing::Test {
protected:
    PeopleFocusTest() {
        state.begin_date = QDate(2026, 3, 1);
        state.end_date = QDate(2026, 3, 31);
        state.board_mode = BoardMode::People;
        state.team_tags = {"UI", "API"};
        state.active.visible_team_tags = state.team_tags;
        state.devs_list["UI"] = {Dev{"Ann", "A", "", 2}, Dev{"Bob", "B", "", 1}};
        state.devs_list["API"] = {Dev{"Dora", "D", "", 1}};
        state.rows.resize(4);
        // Block 0 serves both teams: Bob's line on UI, Dora's on API.
        add({"UI", "API"}, 3, 6, {{"UI", 1}, {"API", 0}});
        // Block 1 lies wholly before the timeline.
        Block& early = add({"UI"}, 1, 2, {{"UI", 0}});
        // The dates are changed after `add()` so the block still gets its id and row 1 the usual
        // way. February 10 to 12 ends before the March 1 begin date, so the layout draws nothing
        // for it.
        early.start = QDate(2026, 2, 10);
        early.end = QDate(2026, 2, 12);
    }

    // Builds a block on March days first..last and gives it a fresh id. Its row is the count of
    // blocks so far, so the first block sits on row 0 and the second on row 1. Each pair sets the
    // developer index that a team assigns to the block.
    Block& add(std::vector<std::string> teams, int first, int last,
               std::vector<std::pair<std::string, std::int64_t>> devs) {
        Block block;
        block.id = state.create_block_id();
        block.row = static_cast<int>(state.blocks.size());
        block.start = QDate(2026, 3, first);
        block.end = QDate(2026, 3, last);
        block.team_tags = std::move(teams);
        for (const auto& [team, dev] : devs) {
            block.people_assignments[team] = PeopleAssignment{team, dev, 0};
        }
        state.blocks.push_back(block);
        // The returned reference points into state.blocks, so it stays usable only until the next
        // push_back; the constructor uses it straight away.
        return state.blocks.back();
    }

    // Builds a fresh layout from the current state every call, so a test can change visibility or
    // team tags and build again. Today is fixed at March 10, and translation returns each key
    // unchanged.
    PeopleBoardLayout build() {
        PeopleBoardInput input;
        input.state = &state;
        input.timeline =
            timelines.get_timeline(state.begin_date, state.end_date, state.display_mode);
        input.today = QDate(2026, 3, 10);
        input.translate = [](std::string_view key) { return std::string(key); };
        input.measurer = &measurer;
        // Stored so the focus calls in the tests measure against the same timeline the layout was
        // built from.
        timeline = input.timeline;
        return build_people_board_layout(input);
    }

    // Reads the rectangle a block was drawn with on one team's line, straight from the layout's
    // rendered records.
    static QRectF drawn_rect(const PeopleBoardLayout& layout, std::int64_t id,
                             const std::string& team) {
        for (const PeopleRenderedBlock& record : layout.blocks) {
            if (record.block_id == id && record.team_tag == team) {
                return QRectF(QPointF(record.x_start, record.y_start),
                              QPointF(record.x_end, record.y_end));
            }
        }
        // A miss records a failure but still returns an empty rectangle, so the caller's EXPECT_EQ
        // runs too and shows what it compared.
        ADD_FAILURE() << "block " << id << " is not drawn for " << team;
        return {};
    }

    ProjectState state;
    TimelineCache timelines;
    Timeline timeline;
    FixedWidthTextMeasurer measurer;
};

// The focus call takes the block's index in state.blocks, while the drawn records are found by its
// id. For a two-team block, each team gets its own drawing.
TEST_F(PeopleFocusTest, BlockRectIsTheDrawingOnTheTargetTeamsLine) {
    const PeopleBoardLayout layout = build();
    const std::int64_t id = state.blocks[0].id;
    EXPECT_EQ(get_people_block_focus_rect(layout, state, timeline, 0, "UI"),
              drawn_rect(layout, id, "UI"));
    EXPECT_EQ(get_people_block_focus_rect(layout, state, timeline, 0, "API"),
              drawn_rect(layout, id, "API"));
    // A team the block is not drawn for falls back to its first drawing.
    EXPECT_EQ(get_people_block_focus_rect(layout, state, timeline, 0, "Ops"),
              drawn_rect(layout, id, "UI"));
}

// Index 1 is the February block, which no column shows, and index 7 has no block at all; both give
// nullopt rather than a rectangle.
TEST_F(PeopleFocusTest, NothingToCentreOnForAnUndrawnBlock) {
    const PeopleBoardLayout full = build();
    EXPECT_EQ(get_people_block_focus_rect(full, state, timeline, 1, "UI"), std::nullopt);
    EXPECT_EQ(get_people_block_focus_rect(full, state, timeline, 7, "UI"), std::nullopt);
    // With API hidden, the two-team block has no API drawing but keeps its UI one.
    state.active.visible_team_tags = {"UI"};
    const PeopleBoardLayout ui_only = build();
    EXPECT_EQ(get_people_block_focus_rect(ui_only, state, timeline, 0, "API"),
              drawn_rect(ui_only, state.blocks[0].id, "UI"));
    // With only API visible and the block narrowed to UI, it has no drawing left anywhere, so even
    // its own team gets nullopt.
    state.active.visible_team_tags = {"API"};
    state.blocks[0].team_tags = {"UI"};
    EXPECT_EQ(get_people_block_focus_rect(build(), state, timeline, 0, "UI"), std::nullopt);
}

// A line's day cell is one column wide and one line tall. x is the day's offset from March 1 times
// the column width, and y is the header height plus the line's row times the line height. For
// example, March 10 is offset 9, so x = 9W. Lines that do not exist, unknown teams, days outside
// the timeline and invalid dates give nullopt.
TEST_F(PeopleFocusTest, LineRectIsTheDaysCellOnThatLine) {
    const PeopleBoardLayout layout = build();
    const double W = timeline.column_width();
    const double L = layout.line_height();
    const double H = layout.header_height();
    struct Case {
        PeopleRowKey key;
        QDate day;
        std::optional<QRectF> rect;
    };
    // Rows are looked up by the key {team, developer index, line index} in the layout's own map,
    // so the expected y does not depend on how lines are ordered.
    const int bob = layout.people.row_by_key.at({"UI", 1, 0});
    const int ann_second = layout.people.row_by_key.at({"UI", 0, 1});
    const Case cases[] = {
        {{"UI", 1, 0}, QDate(2026, 3, 10), QRectF(9 * W, H + bob * L, W, L)},
        {{"UI", 0, 1}, QDate(2026, 3, 1), QRectF(0, H + ann_second * L, W, L)},
        {{"UI", 0, 1}, QDate(2026, 3, 31), QRectF(30 * W, H + ann_second * L, W, L)},
        {{"UI", 0, 2}, QDate(2026, 3, 10), std::nullopt},  // Ann has two lines
        {{"Ops", std::nullopt, 0}, QDate(2026, 3, 10), std::nullopt},
        {{"UI", 1, 0}, QDate(2026, 4, 1), std::nullopt},  // after the timeline
        {{"UI", 1, 0}, QDate(), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(get_people_line_focus_rect(layout, timeline, c.key, c.day), c.rect)
            << c.key.team_tag << " line " << c.key.line_index << " "
            << c.day.toString(Qt::ISODate).toStdString();
    }
}

// When the region is larger than the viewport, the value is centre minus half the viewport,
// rounded and clamped to [0, region − viewport]. For example, 100 − 500 clamps to 0, 2900 − 500 =
// 2400 clamps to 2000, and 1500.6 − 500 = 1000.6 rounds to 1001. A region no larger than the
// viewport needs no scrolling and gives nullopt.
TEST(PeopleFocusScroll, CentresInsideTheRegion) {
    struct Case {
        double center;
        int viewport;
        int region;
        std::optional<int> value;
    };
    const Case cases[] = {
        {500, 1000, 1000, std::nullopt},  // everything fits
        {500, 1000, 800, std::nullopt},
        {100, 1000, 3000, 0},      // near the start: no scrolling before it
        {2900, 1000, 3000, 2000},  // near the end: no scrolling past it
        {1500, 1000, 3000, 1000},
        {1500.6, 1000, 3000, 1001},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(get_centered_scroll_value(c.center, c.viewport, c.region), c.value)
            << c.center << " in " << c.viewport << "/" << c.region;
    }
}

}  // namespace
}  // namespace vantrelle
