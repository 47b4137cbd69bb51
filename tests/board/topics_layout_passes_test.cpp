// The Topics layout brought up to date pass by pass gives the same records as a whole new layout,
// whatever was changed and however the change was told, and reruns only the passes the change
// touches.
#include "board/topics/topics_layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>
#include <string>

#include "core/model/state_json.h"
#include "core/timeline/holidays.h"
#include "project_generator.h"

using namespace vantrelle;

namespace {

// Fixed text for a rectangle, so two layouts can be compared as strings.
std::string rect_text(const QRectF& rect) {
    std::ostringstream out;
    out << rect.x() << ',' << rect.y() << ',' << rect.width() << ',' << rect.height();
    return out.str();
}

// A missing rectangle prints as "-", so it cannot be mistaken for an empty one.
template <typename T>
std::string optional_rect_text(const std::optional<T>& rect) {
    return rect ? rect_text(*rect) : std::string("-");
}

// Prints every drawn field of a shape on one line: body, colours, outline, hatching and its line
// count, texts, text position, team circle, and both icons.
void describe_shape(std::ostringstream& out, const BlockShape& shape) {
    out << rect_text(shape.body) << ' ' << shape.fill << ' ' << shape.outline.value_or("-") << ' '
        << shape.outline_width << ' ' << shape.hatched << shape.hatch.size() << " ["
        << shape.display_topic << "|" << shape.display_text << "] " << shape.text_center_x << ' '
        << shape.text_fill << ' ' << shape.has_circle << shape.circle_color << shape.marker_text
        << ' ' << optional_rect_text(shape.link_icon) << ' '
        << optional_rect_text(shape.warning_icon) << '\n';
}

// Every record of a layout as text, so a difference shows where it is.
std::string describe(const TopicsLayout& layout) {
    // Covers the frame sizes, each line, the row-to-line map, the summaries, the block records and
    // the dependency drawing, so any field that differs shows up in the string comparison.
    std::ostringstream out;
    out << "frame " << layout.total_width << ' ' << layout.total_height << ' '
        << layout.header_height << ' ' << layout.line_height << ' ' << layout.topic_column_width
        << ' ' << layout.columns.size() << ' ' << layout.header.cells.size() << ' '
        << layout.header.key_date_lines << ' ' << layout.header.content_bottom << ' '
        << layout.add_first_row_control << '\n';
    for (const TopicLine& line : layout.lines) {
        out << "line " << line.row << ' ' << line.y1 << ' ' << line.is_group << line.is_child
            << line.folded << line.selected << line.last_child << ' ' << line.number_text << ' '
            << line.number_fill << ' ' << line.topic_fill << ' ' << line.topic_color << ' '
            << line.topic_text << '\n';
    }
    for (std::size_t r = 0; r < layout.line_of_row.size(); ++r) {
        out << layout.line_of_row[r] << ' ';
    }
    out << '\n';
    for (const BlockShape& summary : layout.summaries) {
        out << "summary ";
        describe_shape(out, summary);
    }
    for (const RenderedBlock& record : layout.rendered_blocks) {
        out << "block " << record.block_id << ' ' << record.block_index << ' ' << record.x_start
            << ' ' << record.x_end << ' ' << record.y_start << ' ' << record.y_end << ' '
            << record.selected << ' ' << record.full_text << ' '
            << optional_rect_text(record.link_icon_bbox) << ' ';
        describe_shape(out, record.shape);
    }
    const DependencyDrawing& drawing = layout.dependencies;
    for (const std::uint8_t marker : drawing.markers) {
        // Cast to int because streaming a uint8_t would print it as a character.
        out << int(marker);
    }
    out << '\n';
    for (const DependencyLine& line : drawing.lines) {
        out << "line " << int(line.kind) << ' ' << line.parent_id << ' ' << line.child_id << ' '
            << line.parent_record << ' ' << line.child_record << ':';
        // Each dependency line prints the points of the route it refers to by index in routes.
        for (const QPointF& point : drawing.routes[static_cast<std::size_t>(line.route)].points) {
            out << ' ' << point.x() << ',' << point.y();
        }
        out << '\n';
    }
    return out.str();
}

// A large generated project: 40 rows, 300 blocks, 4 teams, groups and clone groups, all from a
// fixed seed. It is passed through restore_state so it has the shape a loaded file would have. The
// second test relies on at least seven blocks existing.
struct Fixture {
    ProjectState state;
    TimelineCache timelines;
    FixedWidthTextMeasurer measurer{7.0};
    BlockTextCache texts;
    std::set<std::int64_t> selected_blocks;
    std::set<int> selected_rows;

    Fixture() {
        tools::GeneratorOptions options;
        options.rows = 40;
        options.blocks = 300;
        options.teams = 4;
        options.group_every = 6;
        options.clone_groups = 6;
        options.seed = 7;
        state = restore_state(ProjectState{}, tools::generate_project_state(options));
    }

    // Builds a new input from the current state and selections on every call, so the incremental
    // update and the full rebuild in a test see the same data. Both also share one text cache, and
    // today is 200 days after the begin date.
    TopicsLayoutInput input() {
        TopicsLayoutInput input;
        input.state = &state;
        input.timeline =
            timelines.get_timeline(state.begin_date, state.end_date, state.display_mode);
        input.today = state.begin_date.addDays(200);
        input.measurer = &measurer;
        input.text_cache = &texts;
        input.selected_blocks = selected_blocks;
        input.selected_topic_rows = selected_rows;
        return input;
    }
};

// One change of the state or of the view state, and what the change notice says of it; none:
// no notice at all.
struct Edit {
    const char* name;
    // Changes the fixture in place, drawing any choice from the shared generator so a run can be
    // repeated. Its result is the notice to pass to invalidate, or nullopt when none is sent.
    std::function<std::optional<TopicsLayoutChange>(Fixture&, std::mt19937&)> apply;
};

// Picks the id of a random existing block; it needs at least one block in the state.
std::int64_t some_block(Fixture& f, std::mt19937& random) {
    return f.state.blocks[random() % f.state.blocks.size()].id;
}

// Dereferences the search result with no check, so the id must belong to a block in the state, as
// ids from some_block do.
Block& block_of(Fixture& f, std::int64_t id) {
    return *std::find_if(f.state.blocks.begin(), f.state.blocks.end(),
                         [id](const Block& block) { return block.id == id; });
}

const Edit EDITS[] = {
    {"select blocks",
     [](Fixture& f, std::mt19937& random) -> std::optional<TopicsLayoutChange> {
         f.selected_blocks = {some_block(f, random), some_block(f, random)};
         // Selections change only the view state, told by an empty notice that names no block, row
         // or view setting.
         return TopicsLayoutChange{};
     }},
    {"select rows",
     [](Fixture& f, std::mt19937& random) -> std::optional<TopicsLayoutChange> {
         f.selected_rows = {static_cast<int>(random() % f.state.rows.size())};
         return TopicsLayoutChange{};
     }},
    {"move a block",
     [](Fixture& f, std::mt19937& random) -> std::optional<TopicsLayoutChange> {
         Block& block = block_of(f, some_block(f, random));
         // Shifts both ends by the same −10..10 days, so the block keeps its length but may leave
         // the timeline.
         const int days = static_cast<int>(random() % 21) - 10;
         block.start = block.start.addDays(days);
         block.end = block.end.addDays(days);
         return TopicsLayoutChange::of_blocks({block.id});
     }},
    {"move a block to another row",
     [](Fixture& f, std::mt19937& random) -> std::optional<TopicsLayoutChange> {
         Block& block = block_of(f, some_block(f, random));
         block.row = static_cast<int>(random() % f.state.rows.size());
         return TopicsLayoutChange::of_blocks({block.id});
     }},
    {"retext and recolor a block",
     [](Fixture& f, std::mt19937& random) -> std::optional<TopicsLayoutChange> {
         Block& block = block_of(f, some_block(f, random));
         block.text = "Renamed " + std::to_string(random() % 1000);
         block.color = "#a05030";
         // Toggles the link, so the link icon appears or disappears with the new text.
         block.link = block.link.empty() ? "https://example.org" : "";
         return TopicsLayoutChange::of_blocks({block.id});
     }},
    {"change a block's teams",
     [](Fixture& f, std::mt19937& random) -> std::optional<TopicsLayoutChange> {
         Block& block = block_of(f, some_block(f, random));
         block.team_tags = {f.state.team_tags[random() % f.state.team_tags.size()]};
         return TopicsLayoutChange::of_blocks({block.id});
     }},
    {"delete a block",
     [](Fixture& f, std::mt19937& random) -> std::optional<TopicsLayoutChange> {
         const std::size_t index = random() % f.state.blocks.size();
         const std::int64_t id = f.state.blocks[index].id;
         f.state.blocks.erase(f.state.blocks.begin() + static_cast<std::ptrdiff_t>(index));
         // The notice names an id that is no longer in the state, and indexes of later blocks
         // shift down by one.
         return TopicsLayoutChange::of_blocks({id});
     }},
    {"add a dependent block",
     [](Fixture& f, std::mt19937& random) -> std::optional<TopicsLayoutChange> {
         // A copy of an existing block gets a new id, leaves its clone group and depends on the
         // original. It is inserted at index 3, so indexes of later blocks shift. The notice names
         // both ends of the new dependency.
         Block block = block_of(f, some_block(f, random));
         const std::int64_t parent = block.id;
         block.id = 100000 + static_cast<std::int64_t>(f.state.blocks.size());
         block.clone_group_id = nullptr;
         DependencyEntry entry;
         entry.parent_id = parent;
         block.depends_on = {entry};
         block.start = block.start.addDays(20);
         block.end = block.end.addDays(25);
         f.state.blocks.insert(f.state.blocks.begin() + 3, block);
         return TopicsLayoutChange::of_blocks({block.id, parent});
     }},
    {"insert a row",
     [](Fixture& f, std::mt19937& random) -> std::optional<TopicsLayoutChange> {
         const int at = static_cast<int>(random() % f.state.rows.size());
         RoadmapRow row;
         row.topic = "Inserted";
         f.state.rows.insert(f.state.rows.begin() + at, row);
         // Blocks at or below the new row move down with their topics, so the insert changes only
         // the row list.
         for (Block& block : f.state.blocks) {
             if (block.row >= at) {
                 ++block.row;
             }
         }
         return TopicsLayoutChange::of_rows();
     }},
    {"fold or unfold a group",
     [](Fixture& f, std::mt19937& random) -> std::optional<TopicsLayoutChange> {
         // Up to rows.size() random tries to find a group row. If none turns up, nothing changes,
         // but a rows notice is still sent.
         for (std::size_t tries = 0; tries < f.state.rows.size(); ++tries) {
             RoadmapRow& row = f.state.rows[random() % f.state.rows.size()];
             if (row.is_group) {
                 row.folded = !row.folded;
                 break;
             }
         }
         return TopicsLayoutChange::of_rows();
     }},
    {"show links and all dependences",
     [](Fixture& f, std::mt19937&) -> std::optional<TopicsLayoutChange> {
         f.state.show_links = !f.state.show_links;
         f.state.show_all_dependences = !f.state.show_all_dependences;
         return TopicsLayoutChange::of_view();
     }},
    {"an edit told by no notice",
     [](Fixture& f, std::mt19937& random) -> std::optional<TopicsLayoutChange> {
         // The line height and a block text change with no notice. The passes must still match a
         // full build, with only the new revision to go on.
         f.state.line_height = f.state.line_height == 30 ? 24 : 30;
         block_of(f, some_block(f, random)).text = "Untold";
         return std::nullopt;
     }},
};

}  // namespace

// Each step applies a random edit, sends its notice if there is one, then updates with a new
// revision. The update must print exactly like a full new layout. The ASSERT stops at the first
// mismatch, and the trace names the step and the edit.
TEST(TopicsLayoutPasses, EveryChangeGivesTheRecordsOfAWholeNewLayout) {
    Fixture f;
    f.state.show_all_dependences = true;
    TopicsLayoutPasses passes;
    std::uint64_t revision = 1;
    passes.update(f.input(), revision);
    std::mt19937 random(11);
    for (int step = 0; step < 120; ++step) {
        const Edit& edit = EDITS[random() % std::size(EDITS)];
        SCOPED_TRACE(testing::Message() << "step " << step << ": " << edit.name);
        // Edits told by no notice skip invalidate entirely, so update has to notice the change by
        // other means.
        if (const auto change = edit.apply(f, random)) {
            passes.invalidate(*change);
        }
        const TopicsLayout& updated = passes.update(f.input(), ++revision);
        const std::string expected = describe(build_topics_layout(f.input()));
        ASSERT_EQ(describe(updated), expected);
    }
}

// PassCounts holds how many times each of the five passes ran: frame, lines, summaries, blocks,
// dependencies. Each case starts from a fresh fixture, takes the counts after the first update,
// and checks the difference after one change. Selection, block and rows notices rerun everything
// but the frame. A view notice, or a new revision with no notice, reruns all five. The same
// revision with no notice reruns none.
TEST(TopicsLayoutPasses, AChangeRerunsOnlyThePassesItTouches) {
    struct Case {
        const char* name;
        std::function<void(Fixture&)> apply;
        std::optional<TopicsLayoutChange> notice;
        TopicsLayoutPasses::PassCounts ran;  // how many times each pass ran for it
    };
    const std::vector<Case> cases = {
        {"nothing new, same revision", [](Fixture&) {}, std::nullopt, {0, 0, 0, 0, 0}},
        {"a selection", [](Fixture& f) { f.selected_blocks = {f.state.blocks[5].id}; },
         TopicsLayoutChange{}, {0, 1, 1, 1, 1}},
        {"a block", [](Fixture& f) { f.state.blocks[5].text = "Changed"; },
         TopicsLayoutChange::of_blocks({0}), {0, 1, 1, 1, 1}},
        {"the rows", [](Fixture& f) { f.state.rows[2].topic = "Renamed"; },
         TopicsLayoutChange::of_rows(), {0, 1, 1, 1, 1}},
        {"a view setting", [](Fixture& f) { f.state.show_links = !f.state.show_links; },
         TopicsLayoutChange::of_view(), {1, 1, 1, 1, 1}},
        {"no notice", [](Fixture& f) { f.state.blocks[6].text = "Untold"; }, std::nullopt,
         {1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        TopicsLayoutPasses passes;
        passes.update(f.input(), 1);
        const TopicsLayoutPasses::PassCounts before = passes.pass_counts();
        c.apply(f);
        // The case table cannot know a block id, so a block notice's placeholder is replaced with
        // the id of block 5, the block the "a block" case edits.
        TopicsLayoutChange notice = c.notice.value_or(TopicsLayoutChange{});
        if (!notice.blocks.empty()) {
            notice.blocks = {f.state.blocks[5].id};
        }
        if (c.notice) {
            passes.invalidate(notice);
        }
        // Only this case reuses revision 1; every other case moves to revision 2.
        const bool same_revision = std::string(c.name) == "nothing new, same revision";
        passes.update(f.input(), same_revision ? 1 : 2);
        const TopicsLayoutPasses::PassCounts& after = passes.pass_counts();
        EXPECT_EQ(after.frame - before.frame, c.ran.frame);
        EXPECT_EQ(after.lines - before.lines, c.ran.lines);
        EXPECT_EQ(after.summaries - before.summaries, c.ran.summaries);
        EXPECT_EQ(after.blocks - before.blocks, c.ran.blocks);
        EXPECT_EQ(after.dependencies - before.dependencies, c.ran.dependencies);
        // After whatever ran, the kept layout must still print like a full new layout.
        EXPECT_EQ(describe(passes.layout()), describe(build_topics_layout(f.input())));
    }
}
