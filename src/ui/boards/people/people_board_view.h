#pragma once

#include <QDate>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "board/people/people_board_layout.h"
#include "core/document/project_document.h"
#include "core/lifecycle/project_lifecycle.h"
#include "core/localization/localization_manager.h"
#include "core/timeline/colors.h"
#include "core/timeline/holidays.h"
#include "core/timeline/units.h"
#include "ui/board/board_grid.h"
#include "ui/board/board_frame_painter.h"
#include "ui/board/board_view.h"
#include "ui/board/board_viewport.h"
#include "ui/boards/people/people_canvas_input.h"
#include "ui/boards/topics/dependence_picker.h"
#include "ui/board/qt_text_measurer.h"

class QWheelEvent;
class QWidget;

namespace vantrelle {

// What the People board needs from the window that owns the project.
struct PeopleBoardHost {
    std::function<const ProjectState&()> state;
    std::function<std::string(std::string_view key, const PlaceholderValues& values)> translate;
    std::function<bool()> is_editor_enabled;
    // The one road of every edit (the "+"/"x" marks go through apply_operation).
    std::function<ProjectLifecycle&()> lifecycle;
    // The open project: the board lays itself out on its change notices.
    ProjectDocument* document = nullptr;
    // Ids of the blocks carrying an external update warning; empty: none.
    std::function<bool(std::int64_t block_id)> block_has_warning;
    QWidget* dialog_parent = nullptr;
};

// Decoded, cropped and scaled photos by (path, size), for as long as the view lives; a photo that
// cannot be read is remembered as null (the placeholder square).
class PeoplePhotoCache {
public:
    const QImage& get(const std::string& path, int size);
    std::size_t size() const { return images_.size(); }

private:
    std::map<std::pair<std::string, int>, QImage> images_;
};

// The People board on the grid's canvases: lays the board out from the state and the People view
// settings, paints it, scrolls with the grid and pulses the selection. Editing is not here: the
// board canvas's input goes to the PeopleCanvasInput set on the view (set_canvas_input); the
// "+"/"x" line marks of the action column are the view's own.
class PeopleBoardView : public QObject, public BoardView {
public:
    PeopleBoardView(BoardGrid* grid, PeopleBoardHost host, QObject* parent = nullptr);
    ~PeopleBoardView() override;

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
    void center_on_today() override;
    void go_to_end() override { viewport_.go_to_end(); }
    // Scrolls so the content rectangle's centre sits mid-view, as far as the board allows.
    void center_on(const QRectF& rect) { viewport_.center_on(rect, layout_->frame); }
    int scroll_x() const override { return viewport_.scroll_x(); }
    int scroll_y() const override { return viewport_.scroll_y(); }
    bool is_active() const { return active_; }
    std::set<std::int64_t> selected_block_ids() const override { return selected_blocks_; }

    // The editing hook: board canvas presses, motions and releases go to it first. Not owned;
    // nullptr removes it.
    void set_canvas_input(PeopleCanvasInput* input);
    PeopleCanvasInput* canvas_input() const { return input_; }

    // The board's own dependence picker: the canvases are shared with the Topics board, but only
    // the board on screen takes their presses, so each board picks for itself. While it is on,
    // a left press on the board canvas goes to it before anything else.
    DependencePicker& dependence_picker() { return *dependence_picker_; }
    // What a People hit is to the picker: the block drawn under the pointer, if any.
    static BoardHit picker_hit(const PeopleHit& hit);

    // The records of the last redraw (what hit tests walk) and a full redraw.
    const PeopleBoardLayout& layout() const { return *layout_; }
    void draw_roadmap_grid();
    std::uint64_t layout_build_count() const { return build_count_; }
    // What lies under a point of a canvas, in the terms of the last layout.
    PeopleHit people_hit(BoardGrid::Column canvas, const QPoint& position) const;
    // Content coordinates of a canvas point.
    QPointF content_point(BoardGrid::Column canvas, const QPoint& position) const {
        return viewport_.content_point(canvas, position);
    }

    // View state: the selected blocks (by id), the selected People rows, the warning focus and
    // the manual line visibility of the People mode (in memory only).
    void set_selected_blocks(std::set<std::int64_t> blocks);
    const std::set<std::int64_t>& selected_blocks() const { return selected_blocks_; }
    void set_selected_rows(std::set<PeopleRowKey> rows);
    const std::set<PeopleRowKey>& selected_rows() const { return selected_rows_; }
    // A click on the topic or row-number column: selects lines by the Shift range and Control
    // toggle rules (a click off the lines clears them) and clears the block selection.
    void click_line(int people_row, Qt::KeyboardModifiers modifiers);
    void set_warning_focus_block(std::optional<std::int64_t> id);
    void set_line_visibility(PeopleLineVisibility visibility);
    const PeopleLineVisibility& line_visibility() const { return line_visibility_; }

    void set_today(const QDate& today);
    const QDate& today() const { return today_; }
    Timeline timeline() const;
    const PeopleBoardHost& host() const { return host_; }
    BoardGrid* grid() const { return grid_; }
    const TextMeasurer& text_measurer() const { return measurer_; }

    // The "+"/"x" marks: add or remove one line of the dev of a People line, through the
    // lifecycle. Returns whether the project changed.
    bool add_dev_line(const PeopleRowKey& key);
    bool delete_dev_line(const PeopleRowKey& key);


    // The whole board as one picture (fixed columns then the board), through the same painting.
    QImage render_image();

private:
    bool is_active_board() const { return active_; }
    void on_document_change(const DocumentChange& change);
    PeopleBoardInput make_input();
    void paint_board(QPainter& painter, const QRect& rect);
    void paint_fixed(FixedColumn column, QPainter& painter, const QRect& rect);
    void update_all_canvases() { viewport_.update_all_canvases(); }
    // Today's column, the selected blocks' outlines and the clone connectors pulse.
    void repaint_pulse();
    BoardPaintState paint_state(int scroll_x, int scroll_y, int width) const;

    QPointer<BoardGrid> grid_;
    BoardViewport viewport_;
    PeopleBoardHost host_;
    QDate today_;
    mutable TimelineCache timeline_cache_;
    PublicHolidayCache holidays_;
    QtTextMeasurer measurer_;
    BlockTextCache text_cache_;
    DependencyRouteCache route_cache_;
    PeopleBoardLayout built_;
    PeopleBoardLayout empty_layout_;
    const PeopleBoardLayout* layout_;
    std::uint64_t build_count_ = 0;
    bool active_ = false;
    PeopleCanvasInput* input_ = nullptr;
    DependencePicker* dependence_picker_ = nullptr;  // child of the view

    std::set<std::int64_t> selected_blocks_;
    std::set<PeopleRowKey> selected_rows_;
    std::optional<PeopleRowKey> line_anchor_;
    std::optional<std::int64_t> warning_focus_;
    PeopleLineVisibility line_visibility_;

    PeoplePhotoCache photos_;
    DocumentSubscription subscription_;
};

}  // namespace vantrelle
