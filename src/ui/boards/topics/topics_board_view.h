#pragma once

#include <QDate>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "board/topics/topics_layout.h"
#include "board/topics/visible_lines.h"
#include "core/document/project_document.h"
#include "core/lifecycle/project_lifecycle.h"
#include "core/localization/localization_manager.h"
#include "core/model/project_state.h"
#include "core/timeline/colors.h"
#include "core/timeline/holidays.h"
#include "core/timeline/units.h"
#include "ui/board/board_grid.h"
#include "ui/board/board_view.h"
#include "ui/board/board_viewport.h"
#include "ui/boards/topics/dependence_picker.h"
#include "ui/board/qt_text_measurer.h"
#include "ui/boards/topics/topics_painter.h"
#include "ui/dialogs/sprint_settings_window.h"

class QMenu;
class QWheelEvent;
class QWidget;

namespace vantrelle {

class TopicsInteraction;
class TopicsRowInteraction;

// What the Topics board needs from the window that owns the project.
struct TopicsBoardHost {
    std::function<const ProjectState&()> state;
    std::function<std::string(std::string_view key, const PlaceholderValues& values)> translate;
    std::function<std::string(std::string_view key, std::int64_t count)> translate_plural;
    std::function<bool()> is_editor_enabled;
    // The one road of every edit: operations of src/core/edit go through apply_operation.
    std::function<ProjectLifecycle&()> lifecycle;
    // The open project: the board lays itself out on its change notices.
    ProjectDocument* document = nullptr;
    QWidget* dialog_parent = nullptr;
};

// The Topics board on the grid's canvases: it keeps the layout of the last redraw, paints the
// exposed parts of the five canvases from it, scrolls them together with the grid's scroll bars,
// keeps the header and the corner masks pinned, and pulses today and the selected blocks. A
// redraw recomputes the layout and repaints; it never rebuilds widgets. While another board is
// active it keeps no layout and receives nothing.
class TopicsBoardView : public QObject, public BoardView {
public:
    TopicsBoardView(BoardGrid* grid, TopicsBoardHost host, QObject* parent = nullptr);
    ~TopicsBoardView() override;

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
    bool gesture_in_progress() const override;
    std::set<std::int64_t> selected_block_ids() const override { return selected_blocks(); }
    bool is_active() const { return active_; }
    // The selection, the gestures, the keys and the text editor of the board.
    TopicsInteraction& interaction() const { return *interaction_; }
    // While it is on, every press on the board goes to it first.
    DependencePicker& dependence_picker() { return *dependence_picker_; }

    // Full redraw after any change of the state, the selection or the view (relayout is the same).
    void draw_roadmap_grid();
    // The redraw after a change of the selections alone: the project is as the last layout saw
    // it, so only what the selection touches is laid out again.
    void redraw_view_state();
    const TopicsLayout& layout() const { return *layout_; }
    std::uint64_t layout_build_count() const { return cache_.build_count(); }

    void set_today(const QDate& today);
    const QDate& today() const { return today_; }
    Timeline timeline();

    // View state of the selection (blocks by id, rows by index); the editing gestures set it.
    void set_selected_blocks(std::set<std::int64_t> blocks);
    const std::set<std::int64_t>& selected_blocks() const;
    void set_selected_topic_rows(std::set<int> rows);
    const std::set<int>& selected_topic_rows() const { return selected_topic_rows_; }
    // The state was replaced (load, undo, new project): selected blocks that no longer exist and
    // selected rows past the last row are let go. Repaints nothing; the caller redraws.
    void prune_selection();

    // Scrolling: content x and y at the view's left and top edges.
    int scroll_x() const override { return viewport_.scroll_x(); }
    int scroll_y() const override { return viewport_.scroll_y(); }
    bool main_vertical_scroll_needed() const;
    void center_on_today() override;
    void go_to_begin() override { viewport_.go_to_begin(); }
    void go_to_end() override { viewport_.go_to_end(); }

    // The pulse of today's column and of the selected blocks' outlines (the grid's one pulse).
    void pulse_tick() { grid_->pulse().tick(); }
    double today_pulse_phase() const { return grid_->pulse().phase(); }
    bool is_pulse_running() const { return grid_->pulse().is_running(); }
    // What one tick repaints, in board canvas coordinates.
    std::vector<QRect> pulse_rects() const;
    // Every rectangle painted on the board canvas since the last call (for checks of partial
    // repaints).
    std::vector<QRect> take_painted_board_rects();

    // The header menu and what it opens.
    void open_date_header_context_menu(const QPoint& global_position);
    QMenu* date_header_menu() const { return header_menu_; }
    void toggle_date_header_row(std::string_view key);
    void open_sprint_settings_window();
    void open_milestone_settings_window();
    void set_sprint_settings(const PeriodSettings& settings);
    void set_milestone_settings(const PeriodSettings& settings);
    SprintSettingsWindow* period_settings_window() const { return period_window_; }

    // The whole board as a picture, through the same painting as the canvases.
    QImage render_image();

    // The fixed columns' rows: selection, row drag, menus, topic editor.
    TopicsRowInteraction& rows() { return *rows_; }
    const TopicsBoardHost& host() const { return host_; }
    BoardGrid* grid() const { return grid_; }
    const TextMeasurer& text_measurer() const { return measurer_; }
    // Both selections at once, with one redraw.
    void set_selections(std::set<std::int64_t> blocks, std::set<int> rows);
    // The lines the board shows (the pipeline of the current state and view, cached).
    const std::vector<int>& visible_rows();

private:
    bool is_active_board() const { return active_; }
    // A change notice of the project: what names gone things is let go, the selection an undo
    // gives back is taken, and the board lays out again while it is shown.
    void on_document_change(const DocumentChange& change);
    std::uint64_t document_revision() const;
    // Brings the kept layout up to date with the passes noted so far, and shows it.
    void lay_out();
    const TopicsLayout& refresh_layout();
    TopicsPaintState paint_state();
    void paint_board(QPainter& painter, const QRect& rect);
    void paint_fixed(FixedColumn column, QPainter& painter, const QRect& rect);
    void on_action_press(const ActionHit& hit, Qt::KeyboardModifiers modifiers);
    void on_header_menu_press(const QPoint& global);
    void repaint_pulse();
    void update_all_canvases() { viewport_.update_all_canvases(); }
    void open_period_settings_window(bool milestones);
    // Redraws when the layout on screen left the dependency lines out for a gesture that has
    // ended: a drop that changed nothing more (or a click) makes no redraw of its own.
    void restore_lines_after_gesture();

    QPointer<BoardGrid> grid_;  // the window may take the grid apart first
    BoardViewport viewport_;
    TopicsBoardHost host_;
    QDate today_;
    TimelineCache timeline_cache_;
    PublicHolidayCache holidays_;
    QtTextMeasurer measurer_;
    BlockTextCache text_cache_;  // truncated block texts, valid while measurer_ keeps its widths
    TopicsLayoutCache cache_;
    const TopicsLayout* layout_;
    TopicsLayout empty_layout_;
    bool active_ = false;
    bool layout_left_lines_out_ = false;  // the layout was built while blocks followed the pointer
    DependencePicker* dependence_picker_ = nullptr;  // child of the view
    std::set<int> selected_topic_rows_;

    std::vector<QRect> painted_board_rects_;
    std::unique_ptr<TopicsInteraction> interaction_;

    QMenu* header_menu_ = nullptr;
    QPointer<SprintSettingsWindow> period_window_;

    VisibleRowsCache visible_rows_cache_;
    std::unique_ptr<TopicsRowInteraction> rows_;
    DocumentSubscription subscription_;
};

}  // namespace vantrelle
