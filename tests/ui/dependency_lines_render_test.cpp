#include <gtest/gtest.h>

#include <QImage>

#include <map>
#include <set>
#include <vector>

#include "board/topics/topics_layout.h"
#include "core/timeline/holidays.h"
#include "ui/board/qt_text_measurer.h"
#include "ui/boards/topics/topics_image_export.h"
#include "ui/boards/topics/topics_painter.h"

using namespace vantrelle;

namespace {

Block make_block(std::int64_t id, int row, int first_day, int days,
                 std::vector<std::int64_t> parents = {}) {
    Block block;
    block.id = id;
    block.row = row;
    block.start = QDate(2026, 3, 2).addDays(first_day);
    block.end = block.start.addDays(days - 1);
    block.color = "#d9d2c3";
    for (const std::int64_t parent : parents) {
        DependencyEntry entry;
        entry.parent_id = parent;
        entry.type = DependenceType::Strict;
        block.depends_on.push_back(entry);
    }
    return block;
}

// A chain 1 → 2 → 3 over three lines and a block 4 without dependences.
ProjectState chain_state() {
    ProjectState state;
    state.begin_date = QDate(2026, 3, 2);
    state.end_date = QDate(2026, 3, 31);
    state.rows.resize(4);
    state.blocks = {make_block(1, 0, 0, 3), make_block(2, 2, 7, 3, {1}),
                    make_block(3, 1, 14, 3, {2}), make_block(4, 3, 0, 2)};
    return state;
}

// The layout the picture is drawn from, to find where the lines are.
TopicsLayout layout_of(const ProjectState& state, const std::set<std::int64_t>& selected) {
    static TimelineCache timelines;
    static QtTextMeasurer measurer;
    TopicsLayoutInput input;
    input.state = &state;
    input.timeline = timelines.get_timeline(state.begin_date, state.end_date, state.display_mode);
    input.today = QDate(2026, 3, 20);
    input.measurer = &measurer;
    input.editor_enabled = false;
    input.selected_blocks = selected;
    return build_topics_layout(input);
}

QRgb rgb(const char* color) {
    return QColor(QString::fromLatin1(color)).rgb();
}

}  // namespace

// The picture shows the lines in their colors, the arrow heads at the children and the markers,
// where the layout routed them.
TEST(DependencyLinesRender, LinesArrowsAndMarkersInThePicture) {
    struct Case {
        const char* name;
        bool show_all;
        std::set<std::int64_t> selected;
        // Color of the line 1 → 2 and of 2 → 3; none: not drawn.
        const char* first;
        const char* second;
    };
    const std::vector<Case> cases = {
        {"nothing selected", false, {}, nullptr, nullptr},
        {"show all", true, {}, "#050505", "#050505"},
        {"chain end selected", false, {3}, "#8d5bd1", "#2f80d8"},
        {"show all under the selection", true, {1}, "#2f80d8", "#8d5bd1"},
    };
    for (const Case& c : cases) {
        ProjectState state = chain_state();
        state.show_all_dependences = c.show_all;
        const TopicsImageExport picture =
            render_topics_board_image(state, QDate(2026, 3, 20), QString(), c.selected);
        ASSERT_FALSE(picture.image.isNull()) << picture.error;
        const QImage& image = picture.image;
        const TopicsLayout layout = layout_of(state, c.selected);
        const int board_x = TopicsPainter::fixed_columns_width(layout);

        // Block 1 (parent) shows its bars, block 3 (child) its left triangle, block 4 nothing.
        const RenderedBlock& parent = layout.rendered_blocks[0];
        const int parent_y = (parent.y_start + parent.y_end) / 2;
        EXPECT_EQ(image.pixel(board_x + parent.x_start + 3, parent_y), rgb("#050505")) << c.name;
        const RenderedBlock& child = layout.rendered_blocks[2];
        EXPECT_EQ(image.pixel(board_x + child.x_start + 3, (child.y_start + child.y_end) / 2),
                  rgb("#050505"))
            << c.name;
        const RenderedBlock& alone = layout.rendered_blocks[3];
        EXPECT_EQ(image.pixel(board_x + alone.x_start + 3, (alone.y_start + alone.y_end) / 2),
                  rgb("#d9d2c3"))
            << c.name;

        std::map<std::int64_t, const DependencyRoute*> route_to;  // by child id
        for (const DependencyLine& line : layout.dependencies.lines) {
            route_to[line.child_id] = &layout.dependencies.routes[std::size_t(line.route)];
        }
        for (const auto& [child_id, color] :
             {std::pair<std::int64_t, const char*>{2, c.first}, {3, c.second}}) {
            if (color == nullptr) {
                EXPECT_FALSE(route_to.contains(child_id)) << c.name;
                continue;
            }
            ASSERT_TRUE(route_to.contains(child_id)) << c.name;
            const RoutePoints& points = route_to[child_id]->points;
            // The children are a line away and well to the right: one vertical lane.
            ASSERT_EQ(points.size(), 4u) << c.name;
            const int lane_x = board_x + int(points[1].x());
            const int middle_y = int((points[1].y() + points[2].y()) / 2);
            EXPECT_EQ(image.pixel(lane_x, middle_y), rgb(color)) << c.name << " " << child_id;
            // The arrow head, 12 px back from the tip: filled 3 px either side of the line.
            const QPointF tip = points.back();
            for (const int dy : {-3, 0, 2}) {
                EXPECT_EQ(image.pixel(board_x + int(tip.x()) - 12, int(tip.y()) + dy), rgb(color))
                    << c.name << " " << child_id << " " << dy;
            }
        }
    }
}
