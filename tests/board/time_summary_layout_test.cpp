/*
 * Checks the time summary table layout: column widths and label trimming measured at 7 px per
 * character, the geometry, texts and colours of cells, rows and boundary marks, hit tests on the
 * content and header, and where the description sits in view. The fixture writes a small English
 * catalog to a temporary directory so every translated text has a known width. It also sets up a
 * project from March 2 to April 30 with one team, one developer and two key dates. `layout()`
 * builds the summary with `build_time_summary`, then passes it to `build_time_summary_layout` with
 * the chosen selected rows.
 */
#include "board/summary/time_summary_layout.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "test_support.h"

using namespace vantrelle;

namespace {

// Parses an ISO date; a string Qt cannot parse gives an invalid QDate.
QDate d(const char* iso) {
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// A catalog of just the texts the board shows, so widths are predictable.
class SummaryLayoutTest : public ::testing::Test {
protected:
    // The ASSERTs stop SetUp, and so the test, if the temporary directory or the catalog cannot be
    // made. The catalog's {unit} and {team} placeholders feed the split description and the team
    // row labels checked later.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(test::write_file(dir_.filePath(QStringLiteral("en.json")), R"({"strings": {
            "range_begin": "Begin", "range_end": "End", "days": "Days", "weeks": "Weeks",
            "time_summary_total": "Total",
            "time_summary_description": "Free {unit} left",
            "time_summary_team_available": "{team}: available",
            "time_summary_unassigned_workload": "{team}: unassigned"}})"));
        // The localizer reads the directory's catalog, so the file has to be written before it is
        // created.
        localizer_ = std::make_unique<LocalizationManager>(dir_.path());
        state_.begin_date = d("2026-03-02");
        state_.end_date = d("2026-04-30");
        state_.team_tags = {"API"};
        state_.people_view.visible_team_tags = {"API"};
        state_.team_colors["API"] = "#123456";
        state_.devs_list["API"] = {{"Lovelace", "Ada", "", 1}};
        state_.people_line_height = 30;
        state_.key_dates = {{"Beta", d("2026-03-20")}, {"Gamma", d("2026-04-10")}};
    }

    // Rebuilds both the summary and its layout from the current state_, with today on March 1,
    // before the begin date. summary_ is a member because the layout input keeps only a pointer to
    // it.
    TimeSummaryLayout layout(std::set<int> selected = {}) {
        TimeSummaryInputs inputs;
        inputs.today = d("2026-03-01");
        summary_ = build_time_summary(state_, inputs, *localizer_);
        TimeSummaryLayoutInput input;
        input.state = &state_;
        input.summary = &summary_;
        input.measurer = &measurer_;
        input.localizer = localizer_.get();
        input.selected_rows = std::move(selected);
        return build_time_summary_layout(input);
    }

    QTemporaryDir dir_;
    std::unique_ptr<LocalizationManager> localizer_;
    // Every width in these tests is a count of characters times 7.
    FixedWidthTextMeasurer measurer_{7.0};
    ProjectState state_;
    TimeSummary summary_;
};

}  // namespace

// The column width is the widest need over all periods, clamped to 72..164. A non-last column
// needs its start label plus 14 px; the last one needs its start and end labels plus 14. For
// example, Begin/End needs 35 + 21 + 14 = 70, which is raised to 72. In the fourth case the last
// column needs 70 + 21 + 14 = 105. In the fifth, the first column's 84 + 14 = 98 beats the last
// one's 28 + 21 + 14 = 63.
TEST_F(SummaryLayoutTest, ColumnWidthAndLabelFitting) {
    const auto period = [](std::string start, std::string end) {
        SummaryPeriod p;
        p.start_label = std::move(start);
        p.end_label = std::move(end);
        return p;
    };
    struct Case {
        std::vector<SummaryPeriod> periods;
        int width;
    };
    const std::vector<Case> cases = {
        {{period("Begin", "End")}, 72},                // 35 + 21 + 14, clamped up
        {{period("Begin", "A twelve chars")}, 147},    // the last column holds both labels
        {{period(std::string(30, 'x'), "End")}, 164},  // clamped down
        {{period("Begin", "ab"), period(std::string(10, 'y'), "End")}, 105},
        {{period(std::string(12, 'z'), "ab"), period("Beta", "End")}, 98},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(get_time_summary_column_width(c.periods, measurer_), c.width);
    }
    // A label gets the column width less 10 px. If it is too long, it keeps the longest prefix
    // that fits together with "...", trimmed of trailing blanks. When not even one character fits
    // beside the dots, the label is empty. For example, at 38 px, 28 px remain, which holds
    // exactly "A...".
    EXPECT_EQ(get_time_summary_display_label("Beta", 72, measurer_), "Beta");
    // 62 px hold 8 characters: the longest right-trimmed prefix with "..." is "Relea" + "...".
    EXPECT_EQ(get_time_summary_display_label("Release candidate two", 72, measurer_), "Relea...");
    // A prefix ending in a blank is trimmed before the dots.
    EXPECT_EQ(get_time_summary_display_label("Release candidate two", 80, measurer_), "Release...");
    EXPECT_EQ(get_time_summary_display_label("Release candidate two", 164, measurer_),
              "Release candidate two");
    EXPECT_EQ(get_time_summary_display_label("Ab c", 12, measurer_), "");
    EXPECT_EQ(get_time_summary_display_label("Abcdef", 34, measurer_), "");
    EXPECT_EQ(get_time_summary_display_label("Abcdef", 38, measurer_), "A...");
}

// Row 1 is selected. The first period column runs from Begin to Beta, and since Gamma is switched
// off, the second runs from Beta to the end. So 216 = 3 × 72, the total column starts after a 14
// px gap at 230 and ends at 302, and the table is a 90 px header plus three 30 px rows.
TEST_F(SummaryLayoutTest, GeometryCellsAndColors) {
    state_.time_summary_disabled_key_dates = {"2026-04-10"};
    state_.blocks.push_back({});
    Block& busy = state_.blocks.back();
    busy.id = 1;
    busy.start = d("2026-03-02");
    busy.end = d("2026-03-20");
    busy.team_tags = {"API"};
    // Developer index 0 is Ada. Her block fills every day up to the Beta date, so her first period
    // cell shows 0 free days.
    busy.people_assignments["API"] = {"API", 0, 0};
    const TimeSummaryLayout l = layout({1});
    // Three periods (Begin, Beta, Gamma) of 72 px; Gamma is off, so the last two make one cell.
    EXPECT_EQ(l.column_width, 72);
    EXPECT_EQ(l.periods_width, 216);
    EXPECT_EQ(l.total_column_start, 230);
    EXPECT_EQ(l.total_width, 302);
    EXPECT_EQ(l.total_height, 90 + 3 * 30);
    EXPECT_EQ(l.description_prefix, "Free ");
    EXPECT_EQ(l.unit_word, "days");
    EXPECT_EQ(l.description_suffix, " left");

    // Marks stand at 0, 72, 144 and 216 for Begin, Beta, Gamma and the closing end. A switched-off
    // key date keeps its mark, greyed, and its ISO date id; the closing mark has no id.
    ASSERT_EQ(l.boundaries.size(), 4u);
    EXPECT_EQ(l.boundaries[2].x, 144);
    EXPECT_FALSE(l.boundaries[2].active);
    EXPECT_EQ(l.boundaries[2].color, "#707070");
    EXPECT_EQ(l.boundaries[2].key_date_id, "2026-04-10");
    EXPECT_TRUE(l.boundaries[3].closing);
    EXPECT_EQ(l.boundaries[3].x, 216);
    EXPECT_EQ(l.boundaries[3].key_date_id, "");

    // Row 0 (Ada): a 0 cell, a free cell; row 1 (team total) selected.
    ASSERT_EQ(l.cells.size(), 3u * 3u);
    EXPECT_EQ(l.cells[0].text, "0");
    EXPECT_EQ(l.cells[0].fill, "#9a9ea1");
    EXPECT_EQ(l.cells[0].outline, "#aeb5ba");
    EXPECT_EQ(l.cells[1].rect, (SummaryRect{72, 90, 216, 120}));
    EXPECT_EQ(l.cells[1].fill, "#d5dadd");
    EXPECT_EQ(l.cells[2].rect, (SummaryRect{230, 90, 302, 120}));
    EXPECT_EQ(l.cells[2].fill, "#bcc4c9");
    EXPECT_EQ(l.cells[3].fill, "#a9c8e5");
    EXPECT_EQ(l.cells[3].outline_width, 2);
    EXPECT_EQ(l.cells[5].fill, "#8fb4d8");
    EXPECT_EQ(l.cells[6].fill, "#9a9ea1");  // no unassigned work
    EXPECT_EQ(l.cells[8].fill, "#858a8d");

    ASSERT_EQ(l.rows.size(), 3u);
    EXPECT_EQ(l.rows[0].number_text, "1");
    EXPECT_EQ(l.rows[0].team_color, "#123456");
    EXPECT_EQ(l.rows[1].label, "API: available");
    EXPECT_EQ(l.rows[1].fill, "#34485f");
    EXPECT_EQ(l.rows[2].fill, "#795025");
}

// With Gamma off, the period cells span x 0..72 and 72..216, the total column 230..302, and rows
// fall in 30 px bands from y 90. A point in the 216..230 gap or in the total column hits the row
// with group −1. y 181 is past the last row's bottom at 180, and y 50 is in the header, so neither
// hits a cell.
TEST_F(SummaryLayoutTest, HitTests) {
    state_.time_summary_disabled_key_dates = {"2026-04-10"};
    const TimeSummaryLayout l = layout();
    using Kind = SummaryBoardHit::Kind;
    struct Case {
        QPointF point;
        Kind kind;
        int row;
        int group;
    };
    const std::vector<Case> content = {
        {{10, 95}, Kind::Cell, 0, 0},   {{100, 125}, Kind::Cell, 1, 1},
        {{215, 175}, Kind::Cell, 2, 1}, {{220, 95}, Kind::Row, 0, -1},
        {{250, 95}, Kind::Row, 0, -1},  {{10, 181}, Kind::BelowRows, -1, -1},
        {{10, 50}, Kind::None, -1, -1},
    };
    for (const auto& c : content) {
        const SummaryBoardHit hit = hit_test_time_summary_content(l, c.point);
        EXPECT_EQ(hit.kind, c.kind) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(hit.row, c.row) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(hit.group, c.group) << c.point.x() << "," << c.point.y();
    }
    // Eyes sit on the key date boundaries only; a switched-off one stays clickable.
    EXPECT_EQ(hit_test_time_summary_header(l, {72, 55}).key_date_id, "2026-03-20");
    EXPECT_EQ(hit_test_time_summary_header(l, {146, 60}).key_date_id, "2026-04-10");
    // The Begin and closing marks carry no eye, and y 80 is below the eyes, so these points only
    // hit the header.
    EXPECT_EQ(hit_test_time_summary_header(l, {0, 55}).kind, Kind::Header);
    EXPECT_EQ(hit_test_time_summary_header(l, {216, 55}).kind, Kind::Header);
    EXPECT_EQ(hit_test_time_summary_header(l, {72, 80}).kind, Kind::Header);
}

TEST_F(SummaryLayoutTest, NoBoundaryLabelIsHiddenBesideTheClosingOne) {
    struct Case {
        const char* name;
        std::vector<KeyDate> key_dates;
        int column_width;
        std::vector<std::string> labels;  // every boundary, the closing one last
    };
    const std::vector<Case> cases = {
        // "Begin" measures 35 px, the key date 28 and "End" 21: the last column holds both of its
        // labels, 28 + 21 + 14 = 63, clamped up to 72.
        {"one key date", {{"Beta", d("2026-03-20")}}, 72, {"Begin", "Beta", "End"}},
        {"a long key date widens every column",
         {{"Beta", d("2026-03-20")}, {"Gamma ray", d("2026-04-10")}},
         98,
         {"Begin", "Beta", "Gamma ray", "End"}},
        // Clamped at 164: 150 px of room, the long label keeps what "End" leaves it.
        {"too long to fit whole",
         {{std::string(30, 'x'), d("2026-03-20")}},
         164,
         {"Begin", std::string(15, 'x') + "...", "End"}},
        // A key date on the end date closes the table: two long labels share the last column.
        {"two long labels",
         {{std::string(30, 'x'), d("2026-03-20")}, {std::string(30, 'y'), d("2026-04-30")}},
         164,
         {"Begin", std::string(7, 'x') + "...", std::string(7, 'y') + "..."}},
    };
    for (const Case& c : cases) {
        // Each case replaces the key dates and builds a new summary and layout, so nothing carries
        // over from the previous case.
        state_.key_dates = c.key_dates;
        const TimeSummaryLayout l = layout();
        EXPECT_EQ(l.column_width, c.column_width) << c.name;
        std::vector<std::string> labels;
        for (const SummaryBoundaryMark& mark : l.boundaries) {
            labels.push_back(mark.label);
        }
        EXPECT_EQ(labels, c.labels) << c.name;
    }
}

// A description that fits the table is centred on it: (302 − 200) / 2 = 51. Otherwise it is
// centred on the part of the table in view; for example, 1500..2500 has its centre at 2000, minus
// 200 gives 1800. It never starts left of 6 px past the view's left edge, as in 500 + 6 = 506.
TEST(TimeSummaryDescription, StaysInThePartOfTheHeaderInView) {
    struct Case {
        const char* name;
        double text_width;
        int total_width;
        double view_left;
        double view_width;
        double x;
    };
    const Case cases[] = {
        {"fits the table: centred on it", 200, 302, 0, 1000, 51},
        {"wider than a narrow table: starts inside it, not under the fixed columns", 400, 302, 0,
         1000, 6},
        {"a wide table: centred on the part in view", 400, 3000, 0, 1000, 300},
        {"scrolled: it follows the view", 400, 3000, 1500, 1000, 1800},
        {"scrolled to the end: centred on what is left of the table", 100, 3000, 2500, 1000, 2700},
        {"wider than the view: from its left edge", 1200, 3000, 500, 1000, 506},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(
            place_time_summary_description(c.text_width, c.total_width, c.view_left, c.view_width),
            c.x)
            << c.name;
    }
}
