/*
 * Checks how the people board turns a fixed project state into display lines, per-team block
 * drawings, clone connectors, hit results and shapes painted on demand. The fixture owns the
 * ProjectState, the selection and the editor flag. add appends blocks, input packs the fixture
 * into a PeopleBoardInput, and build lays it out, so a test changes the fixture and then builds
 * again. input also keeps the timeline it used, which the hit tests need to turn x into dates. Day
 * d of March starts at x (d − 1) × 32, and display line n starts at header_height + n × 32.
 */
#include <gtest/gtest.h>

#include <map>

#include "board/people/people_board_layout.h"
#include "core/timeline/units.h"

namespace vantrelle {
namespace {

// Team UI with devs Ann (two lines) and Bob; March 2026 in days (32 px), lines 32 px.
class PeopleBoardLayoutTest : public ::testing::Test {
protected:
    // Only UI gets a team colour, so API's topic cell falls back to the default grey. Each of the
    // six rows supplies the topic that a block on that row shows in its full text.
    PeopleBoardLayoutTest() {
        state.begin_date = QDate(2026, 3, 1);
        state.end_date = QDate(2026, 3, 31);
        state.board_mode = BoardMode::People;
        state.team_tags = {"UI", "API"};
        state.active.visible_team_tags = state.team_tags;
        state.team_colors["UI"] = "#4dabf7";
        // The last Dev field is the line count: Ann gets two lines, Bob and Dora one each. Adding
        // one unassigned line per team gives the six lines the first test expects.
        state.devs_list["UI"] = {Dev{"Ann", "A", "", 2}, Dev{"Bob", "B", "", 1}};
        state.devs_list["API"] = {Dev{"Dora", "D", "", 1}};
        for (int i = 0; i < 6; ++i) {
            RoadmapRow row;
            row.topic = "topic " + std::to_string(i);
            state.rows.push_back(row);
        }
    }

    // Appends a block on the next free row, with one assignment per team to the same dev index and
    // line; a nullopt dev leaves it unassigned. The returned reference is the vector's last
    // element, so use it before the next add, because push_back may move the elements.
    Block& add(std::vector<std::string> teams, int first, int last, std::optional<int> dev,
               int line = 0) {
        Block block;
        // The first block added in a test gets id 1, as the full text "topic 0: b1" and the
        // selection {1} both rely on.
        block.id = state.create_block_id();
        // The nth block goes on row n, so its full text begins with "topic n".
        block.row = static_cast<int>(state.blocks.size());
        block.start = QDate(2026, 3, first);
        block.end = QDate(2026, 3, last);
        block.text = "b" + std::to_string(block.id);
        block.team_tags = teams;
        for (const std::string& team : teams) {
            block.people_assignments[team] = PeopleAssignment{
                team, dev ? std::optional<std::int64_t>(*dev) : std::nullopt, line};
        }
        state.blocks.push_back(block);
        return state.blocks.back();
    }

    // Builds from a fresh input each time, so changes to state, selected or editor show up in the
    // next layout.
    PeopleBoardLayout build(std::optional<QRectF> shaped_area = std::nullopt) {
        return build_people_board_layout(input(shaped_area));
    }

    PeopleBoardInput input(std::optional<QRectF> shaped_area = std::nullopt) {
        TimelineCache timelines;
        PeopleBoardInput input;
        input.state = &state;
        input.timeline =
            timelines.get_timeline(state.begin_date, state.end_date, state.display_mode);
        // Today is fixed so date-dependent output stays stable.
        input.today = QDate(2026, 3, 10);
        // Bracketing each key shows which key produced a label, e.g. "[not_assigned]" on the
        // unassigned line.
        input.translate = [](std::string_view key) { return "[" + std::string(key) + "]"; };
        input.measurer = &measurer;
        // The selection is passed twice: as the block set and as the people board's list of ids.
        input.selected_blocks = selected;
        input.people.selected_block_ids.assign(selected.begin(), selected.end());
        input.editor_enabled = editor;
        input.shaped_area = shaped_area;
        // Kept for hit_test_people_board, which maps x to a date through the same timeline.
        timeline = input.timeline;
        return input;
    }

    // A layout holds one record per block and team; this returns nullptr when the block got no
    // drawing, as for one outside the timeline.
    const PeopleRenderedBlock* drawing(const PeopleBoardLayout& layout, std::int64_t id,
                                       const std::string& team) {
        for (const PeopleRenderedBlock& record : layout.blocks) {
            if (record.block_id == id && record.team_tag == team) {
                return &record;
            }
        }
        return nullptr;
    }

    ProjectState state;
    FixedWidthTextMeasurer measurer;
    std::set<std::int64_t> selected;
    bool editor = true;
    Timeline timeline;
};

TEST_F(PeopleBoardLayoutTest, LinesSeparatorsMarksAndTopicCells) {
    const PeopleBoardLayout layout = build();
    const int H = layout.header_height();
    // Ann 0, Ann 1, Bob 0, UI unassigned, Dora, API unassigned.
    ASSERT_EQ(layout.lines.size(), 6u);
    EXPECT_EQ(layout.lines[0].y1, H);
    EXPECT_EQ(layout.lines[5].y2, H + 6 * 32);
    EXPECT_EQ(layout.lines[3].row.last_name, "[not_assigned]");
    struct Expect {
        bool separator;
        bool add;
        bool remove;
    };
    const Expect expected[] = {{false, true, true},  {true, true, true},  {true, true, false},
                               {true, false, false}, {true, true, false}, {true, false, false}};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(layout.lines[i].separator_below, expected[i].separator) << i;
        EXPECT_EQ(layout.lines[i].add_mark, expected[i].add) << i;
        EXPECT_EQ(layout.lines[i].delete_mark, expected[i].remove) << i;
    }
    EXPECT_EQ(layout.separator_ys.size(), 5u);
    // The five cells are Ann (over both her lines), Bob, UI unassigned, Dora and API unassigned.
    ASSERT_EQ(layout.topic_cells.size(), 5u);
    const PeopleTopicCell& ann = layout.topic_cells[0];
    EXPECT_EQ(ann.y2 - ann.y1, 64);
    EXPECT_EQ(ann.photo.width(), 60);  // line height × 2 − 4
    EXPECT_EQ(ann.team_color, "#4dabf7");
    // Bob's photo is one line high: 32 − 4 = 28.
    EXPECT_EQ(layout.topic_cells[1].photo.width(), 28);
    EXPECT_TRUE(layout.topic_cells[2].unassigned);
    EXPECT_EQ(layout.topic_cells[3].team_color, "#d0d0d0");
    EXPECT_GE(layout.frame.topic_column_width, PEOPLE_TOPIC_COLUMN_WIDTH);

    editor = false;  // the Reader edition has no marks
    for (const PeopleLine& line : build().lines) {
        EXPECT_FALSE(line.add_mark || line.delete_mark);
    }
}

TEST_F(PeopleBoardLayoutTest, BlocksOncePerTeamAbsencesSpanTheirDevsShownLines) {
    // Dev index 1 is Bob in UI but out of range in API, which has only Dora.
    const std::int64_t both = add({"UI", "API"}, 2, 4, 1).id;
    const std::int64_t away = add({"UI"}, 10, 12, 0).id;
    state.blocks.back().not_available = true;
    // The nullopt dev would put it on the unassigned line, but the block is then moved to May,
    // outside the March timeline.
    const std::int64_t outside = add({"UI"}, 1, 1, std::nullopt).id;
    state.blocks.back().start = QDate(2026, 5, 1);
    state.blocks.back().end = QDate(2026, 5, 3);
    const PeopleBoardLayout layout = build();
    const int H = layout.header_height();

    const PeopleRenderedBlock* ui = drawing(layout, both, "UI");
    const PeopleRenderedBlock* api = drawing(layout, both, "API");
    ASSERT_TRUE(ui && api);
    EXPECT_EQ(ui->y_start, H + 2 * 32);  // Bob
    // API has one dev: the stored dev index 1 reads as unassigned.
    EXPECT_EQ(api->y_start, H + 5 * 32);
    EXPECT_EQ(api->people_row, 5);
    // Day 2 is column 1, so x starts at 32. x_end is the right edge of day 4, which is column 3: 4
    // × 32 = 128.
    EXPECT_EQ(ui->x_start, 1 * 32);
    EXPECT_EQ(ui->x_end, 4 * 32);
    // The block has two teams, so each drawing gets the clone outline.
    EXPECT_EQ(ui->shape.outline, std::optional<std::string>(std::string(PEOPLE_CLONE_OUTLINE)));
    EXPECT_EQ(ui->full_text, "topic 0: b1");

    const PeopleRenderedBlock* absence = drawing(layout, away, "UI");
    ASSERT_TRUE(absence);
    // An absence covers every shown line of its dev: Ann's two lines, H to H + 64.
    EXPECT_EQ(absence->y_start, H);
    EXPECT_EQ(absence->y_end, H + 64);
    EXPECT_TRUE(absence->shape.hatched);
    EXPECT_EQ(absence->shape.fill, PEOPLE_NOT_AVAILABLE_FILL);
    EXPECT_TRUE(absence->shape.display_text.empty());
    EXPECT_EQ(drawing(layout, outside, "UI"), nullptr);  // outside the timeline
}

TEST_F(PeopleBoardLayoutTest, CloneConnectorsJoinTheSelectedClonesOnly) {
    Block& a = add({"UI"}, 2, 4, 0);
    a.clone_group_id = 3;
    Block& b = add({"UI"}, 2, 4, 1);
    b.clone_group_id = 3;
    Block& c = add({"UI"}, 12, 20, 1);
    c.clone_group_id = "3";  // not a group: never joins
    const std::int64_t multi = add({"UI", "API"}, 22, 30, 1).id;
    EXPECT_TRUE(build().clone_connectors.empty());

    // Id 1 is block a, so a and its group mate b are joined.
    selected = {1};
    const PeopleBoardLayout layout = build();
    // Ann line 0 and Bob (Ann line 1 between them): three lines across the gap.
    ASSERT_EQ(layout.clone_connectors.size(), 3u);
    const QLineF& first = layout.clone_connectors.front();
    EXPECT_DOUBLE_EQ(first.x1(), 32 + 0.5 * 32);  // wide: half a column in from the left
    EXPECT_EQ(first.y1(), layout.header_height() + 32 - 2);
    EXPECT_EQ(first.y2(), layout.header_height() + 2 * 32 + 2);

    selected = {multi};
    EXPECT_EQ(build().clone_connectors.size(), 3u);
}

TEST_F(PeopleBoardLayoutTest, HitTestsNameTheDrawingTheLineAndTheMark) {
    const std::int64_t both = add({"UI", "API"}, 2, 4, 1).id;
    const PeopleBoardLayout layout = build();
    const int H = layout.header_height();
    struct Case {
        const char* name;
        QPointF point;
        PeopleHitKind kind;
        std::optional<BlockPart> part;
        std::string team;
        int row;
    };
    // The edge cases sit 2 px inside the drawing's ends at x 32 and 128, and count as edges rather
    // than body.
    const std::vector<Case> cases = {
        {"body of the UI drawing",
         {80, H + 2 * 32 + 16.0},
         PeopleHitKind::Block,
         BlockPart::Body,
         "UI",
         2},
        {"left edge", {34, H + 2 * 32 + 16.0}, PeopleHitKind::Block, BlockPart::LeftEdge, "UI", 2},
        {"right edge of the API drawing",
         {126, H + 5 * 32 + 16.0},
         PeopleHitKind::Block,
         BlockPart::RightEdge,
         "API",
         5},
        {"empty cell", {300, H + 16.0}, PeopleHitKind::Cell, std::nullopt, "", 0},
        {"header", {300, 5}, PeopleHitKind::Header, std::nullopt, "", -1},
        {"below the last line",
         {300, H + 6 * 32 + 5.0},
         PeopleHitKind::Nothing,
         std::nullopt,
         "",
         -1},
    };
    for (const Case& c : cases) {
        const PeopleHit hit = hit_test_people_board(layout, timeline, c.point);
        EXPECT_EQ(hit.kind, c.kind) << c.name;
        EXPECT_EQ(hit.people_row, c.row) << c.name;
        if (c.part) {
            ASSERT_TRUE(hit.block) << c.name;
            EXPECT_EQ(hit.block->block.part, *c.part) << c.name;
            EXPECT_EQ(hit.block->block.block_id, both) << c.name;
            EXPECT_EQ(hit.block->team_tag, c.team) << c.name;
        }
    }
    // x 300 falls in column 300 / 32 = 9.375 → 9, which is March 10.
    EXPECT_EQ(hit_test_people_board(layout, timeline, {300, H + 16.0}).date, QDate(2026, 3, 10));

    // Hits the Action column at the vertical middle of the given display line.
    const auto mark = [&](double x, int line) {
        return hit_test_people_fixed_column(layout, FixedColumn::Action, {x, H + line * 32 + 16.0});
    };
    EXPECT_EQ(mark(30, 0).mark->mark, PeopleLineMark::Add);
    EXPECT_EQ(mark(12, 1).mark->mark, PeopleLineMark::Delete);
    EXPECT_EQ(mark(12, 1).mark->key, (PeopleRowKey{"UI", 0, 1}));
    EXPECT_FALSE(mark(12, 2).mark);  // Bob has one line: no "x"
    EXPECT_FALSE(mark(30, 3).mark);  // unassigned lines have no marks
    // At x 20 there is no mark on the unassigned line, so the hit goes to the topic cell.
    EXPECT_EQ(mark(20, 3).kind, PeopleHitKind::TopicCell);
}

TEST_F(PeopleBoardLayoutTest, DrawingsAreShapedWhereTheyMeetAPaintedAreaAsInAWholeLayout) {
    const std::int64_t left = add({"UI"}, 2, 4, 0).id;  // x 32 … 128
    Block& straddling = add({"UI", "API"}, 10, 14, 1);  // x 288 … 448
    straddling.link = "https://example.org";
    const std::int64_t across = straddling.id;
    const std::int64_t right = add({"UI"}, 20, 25, 0, 1).id;  // x 608 … 800
    const std::int64_t away = add({"UI"}, 27, 29, 0).id;      // x 832 … 928
    state.blocks.back().not_available = true;
    selected = {right};
    const PeopleBoardLayout whole = build();
    const QRectF screen(0, 0, 300, 1000);
    // Only the area 0 to 300 wide is shaped at build time; the records outside it are still laid
    // out.
    PeopleBoardLayout layout = build(screen);
    ASSERT_EQ(layout.blocks.size(), whole.blocks.size());
    const int H = layout.header_height();

    // Shaped: the drawings that meet the area, also those it cuts.
    std::map<std::int64_t, bool> shaped;
    for (const PeopleRenderedBlock& record : layout.blocks) {
        shaped[record.block_id] = shaped[record.block_id] || record.shaped;
    }
    // across starts at x 288, so the edge at 300 cuts it and it is shaped. right (from 608) and
    // away (from 832) lie fully outside.
    EXPECT_EQ(shaped, (std::map<std::int64_t, bool>{
                          {left, true}, {across, true}, {right, false}, {away, false}}));
    EXPECT_TRUE(people_blocks_shaped(layout, screen));
    EXPECT_FALSE(people_blocks_shaped(layout, QRectF(700, H + 32 + 10, 10, 10)));  // Ann line 1

    // The cut drawing's link icon lies outside the area and is still hit.
    const PeopleRenderedBlock* cut = drawing(layout, across, "UI");
    ASSERT_TRUE(cut && cut->link_icon_bbox);
    EXPECT_GT(cut->link_icon_bbox->left(), screen.right());
    EXPECT_EQ(hit_test_people_block(layout, cut->link_icon_bbox->center())->block.part,
              BlockPart::LinkIcon);
    // An unshaped drawing has its place: its body and edges are hit, it paints nothing yet.
    const PeopleRenderedBlock* later = drawing(layout, right, "UI");
    ASSERT_TRUE(later);
    EXPECT_EQ(later->x_start, 19 * 32);
    EXPECT_TRUE(later->shape.paint_bounds().isEmpty());
    EXPECT_EQ(hit_test_people_block(layout, QPointF(700, later->y_start + 16))->block.block_id,
              right);

    // Painting the rest shapes each drawing once, exactly as the whole layout did.
    EXPECT_EQ(shape_people_blocks(layout, input(), QRectF(600, 0, 400, 1000)), 2);
    EXPECT_EQ(shape_people_blocks(layout, input(), QRectF(0, 0, 1000, 1000)), 0);
    // Each lazily shaped record must match the one from the whole layout field by field.
    for (std::size_t k = 0; k < layout.blocks.size(); ++k) {
        const PeopleRenderedBlock& a = layout.blocks[k];
        const PeopleRenderedBlock& b = whole.blocks[k];
        SCOPED_TRACE(std::to_string(a.block_id) + " " + a.team_tag);
        EXPECT_TRUE(a.shaped);
        EXPECT_EQ(a.shape.body, b.shape.body);
        EXPECT_EQ(a.shape.fill, b.shape.fill);
        EXPECT_EQ(a.shape.outline, b.shape.outline);
        EXPECT_EQ(a.shape.outline_width, b.shape.outline_width);
        EXPECT_EQ(a.shape.display_text, b.shape.display_text);
        EXPECT_EQ(a.shape.display_topic, b.shape.display_topic);
        EXPECT_EQ(a.shape.text_center_x, b.shape.text_center_x);
        EXPECT_EQ(a.shape.hatch.size(), b.shape.hatch.size());
        EXPECT_EQ(a.shape.has_circle, b.shape.has_circle);
        EXPECT_EQ(a.link_icon_bbox, b.link_icon_bbox);
        EXPECT_EQ(a.full_text, b.full_text);
    }
    EXPECT_TRUE(drawing(layout, away, "UI")->shape.hatched);
    EXPECT_TRUE(drawing(layout, right, "UI")->shape.outline);  // selected
}

TEST_F(PeopleBoardLayoutTest, ADrawingWhoseBlockLeftTheStateStaysUnshaped) {
    add({"UI"}, 2, 4, 0);
    const std::int64_t moved = add({"UI"}, 20, 25, 1).id;
    const std::int64_t last = add({"UI"}, 26, 28, 1).id;
    // An empty area meets nothing, so every record starts unshaped.
    PeopleBoardLayout layout = build(QRectF());
    // The state changes before the redraw: the first block goes, the others move up one place.
    state.blocks.erase(state.blocks.begin());
    // The layout still describes three blocks while the state now holds two, so none of its
    // records is shaped from the changed state.
    EXPECT_EQ(shape_people_blocks(layout, input(), QRectF(0, 0, 2000, 1000)), 0);
    for (const PeopleRenderedBlock& record : layout.blocks) {
        EXPECT_FALSE(record.shaped) << record.block_id;
        EXPECT_TRUE(record.shape.display_text.empty()) << record.block_id;
    }
    // Once laid out again from the new state, both are shaped with their own texts.
    layout = build(QRectF(0, 0, 2000, 1000));
    // The block keeps row 1 from add, so its topic is "topic 1" even though it is now first in the
    // vector.
    EXPECT_EQ(drawing(layout, moved, "UI")->full_text, "topic 1: b" + std::to_string(moved));
    EXPECT_EQ(drawing(layout, last, "UI")->full_text, "topic 2: b" + std::to_string(last));
}

}  // namespace
}  // namespace vantrelle
