#pragma once

#include <QDate>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>

#include "board/summary/time_summary_layout.h"
#include "core/document/project_document.h"
#include "core/edit/edit_result.h"
#include "core/lifecycle/project_lifecycle.h"
#include "core/localization/localization_manager.h"
#include "core/summary/time_summary.h"
#include "ui/board/board_grid.h"
#include "ui/board/board_view.h"
#include "ui/board/board_viewport.h"
#include "ui/boards/summary/time_summary_painter.h"
#include "ui/board/qt_text_measurer.h"

class QMenu;

namespace vantrelle {

// What the Time Summary board needs from the window that owns the project.
struct TimeSummaryBoardHost {
    std::function<const ProjectState&()> state;
    std::function<const LocalizationManager&()> localizer;
    std::function<bool()> is_editor_enabled;
    std::function<ProjectLifecycle&()> lifecycle;
    // The open project: the board lays itself out on its change notices.
    ProjectDocument* document = nullptr;
    // The People board's line visibility and ghost slots; empty until that board provides them.
    std::function<PeopleLineVisibility()> people_lines;
    std::function<std::vector<PeopleGhostSlot>()> ghosts;
    std::function<int()> people_topic_column_width;
    // A cell click: show this target on the People board.
    std::function<void(const SummaryPeopleTarget&)> open_people_target;
    QString eye_icon_path;
};

// The Time Summary on the grid's canvases: a table of free working days per developer and team
// between the key dates. Pure view: it changes no block, only the three Time Summary view
// settings (switched-off key dates, isolated and hidden rows), each through the edit road.
class TimeSummaryBoardView : public QObject, public BoardView {
public:
    TimeSummaryBoardView(BoardGrid* grid, TimeSummaryBoardHost host, QObject* parent = nullptr);
    ~TimeSummaryBoardView() override;

    // BoardView
    void activate() override;
    void deactivate() override;
    void relayout() override;
    void state_replaced() override;
    void paint(BoardGrid::Column canvas, QPainter& painter, const QRect& exposed) override;
    BoardHit hit_test(BoardGrid::Column canvas, const QPoint& position) override;
    void mouse_press(BoardGrid::Column canvas, QMouseEvent& event) override;
    void mouse_move(BoardGrid::Column canvas, QMouseEvent& event) override;
    void mouse_release(BoardGrid::Column canvas, QMouseEvent& event) override;
    void wheel(QWheelEvent& event) override;
    void canvas_resized(BoardGrid::Column canvas) override;
    void go_to_begin() override { viewport_.go_to_begin(); }
    // The table has no timeline: its first column already starts at the range's begin.
    void center_on_today() override {}
    void go_to_end() override { viewport_.go_to_end(); }
    int scroll_x() const override { return viewport_.scroll_x(); }
    int scroll_y() const override { return viewport_.scroll_y(); }

    bool is_active() const { return active_; }
    void set_today(const QDate& today);
    const TimeSummaryLayout& layout() const { return layout_; }
    std::uint64_t summary_build_count() const { return cache_.build_count(); }
    // What the board canvas means at a point of the canvas widget.
    SummaryBoardHit board_hit(const QPoint& position) const;

    // Row selection by display row; the anchor is the last plainly clicked or toggled row.
    const std::set<int>& selected_rows() const { return selected_rows_; }
    void select_row(int row, Qt::KeyboardModifiers modifiers);
    void clear_row_selection();

    // The commands of the board, each through the edit road (undo steps in the Editor, view
    // changes in the Reader).
    EditResult toggle_key_date(const std::string& key_date_id);
    EditResult isolate_rows(const std::set<TimeSummaryRowKey>& keys);
    EditResult hide_rows(const std::set<TimeSummaryRowKey>& keys);
    // A cell's People target, handed to the host; none when there is nothing to show.
    std::optional<SummaryPeopleTarget> open_cell_in_people(int row, int group);
    // The keys the line menu acts on for a right click on row.
    std::set<TimeSummaryRowKey> menu_target_keys(int row);
    QMenu* line_menu() const { return line_menu_; }

    // The whole board with its fixed columns as one picture.
    QImage render_image();

private:
    void on_document_change(const DocumentChange& change);
    // Lays out again from the cached figures (a selection change needs no new figures).
    void redraw();
    void refresh_layout();
    // The table's sizes, for the scroll region.
    BoardSizes scroll_sizes() const;
    void update_all_canvases() { viewport_.update_all_canvases(); }
    void open_line_menu(int row, const QPoint& global);
    EditResult run(const std::function<EditResult(ProjectState&)>& operation);
    int fixed_column_width(BoardGrid::Column canvas) const;

    QPointer<BoardGrid> grid_;
    BoardViewport viewport_;
    TimeSummaryBoardHost host_;
    QDate today_;
    QtTextMeasurer measurer_;
    TimeSummaryImages images_;
    TimeSummaryCache cache_;
    TimeSummaryLayout layout_;
    bool active_ = false;
    std::set<int> selected_rows_;
    std::optional<int> anchor_;
    QMenu* line_menu_ = nullptr;
    DocumentSubscription subscription_;
};

}  // namespace vantrelle
