/*
 * Drives the time summary table on a shared BoardGrid. While active, it builds a layout from the
 * host's state through a per-revision cache, paints the board and fixed columns shifted by the
 * scroll bars, hit-tests clicks, and keeps a row selection with a context menu for isolating,
 * hiding or showing lines. A document subscription redraws on state changes. Edits run through the
 * project lifecycle, as undoable operations in the editor and as view-only changes otherwise.
 * Deactivating drops the layout and closes the menu, and paint and mouse handlers return early
 * while inactive.
 */
#include "ui/boards/summary/time_summary_board_view.h"

#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "board/fixed_columns.h"
#include "board/line_selection.h"
#include "core/edit/row_visibility.h"
#include "core/summary/time_summary_edits.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

namespace {

// The line menu's dark style; disabled entries are greyed.
constexpr std::string_view MENU_STYLE =
    "QMenu { background: #2b2b2b; color: #f0f0f0; border: none; }"
    "QMenu::item:selected { background: #3a3a3a; color: #ffffff; }"
    "QMenu::item:disabled { color: #8a8a8a; }";

// Maps the grid's fixed-column canvases to the summary's columns; BOARD has no fixed column.
std::optional<SummaryFixedColumn> fixed_column_of(BoardGrid::Column canvas) {
    switch (canvas) {
        case BoardGrid::ACTION:
            return SummaryFixedColumn::Action;
        case BoardGrid::GROUP_MARKER:
            return SummaryFixedColumn::GroupMarker;
        case BoardGrid::ROW_NUMBER:
            return SummaryFixedColumn::RowNumber;
        case BoardGrid::TOPIC:
            return SummaryFixedColumn::Topic;
        case BoardGrid::BOARD:
            break;
    }
    return std::nullopt;
}

}  // namespace

TimeSummaryBoardView::TimeSummaryBoardView(BoardGrid* grid, TimeSummaryBoardHost host,
                                           QObject* parent)
    : QObject(parent),
      grid_(grid),
      viewport_(grid, VerticalScroll::Always),
      host_(std::move(host)),
      images_(host_.eye_icon_path) {
    today_ = QDate::currentDate();
    // The viewport reacts to scroll bar moves only while this view is active.
    viewport_.follow_scroll_bars(this, [this] { return active_; });
    // Without a document there is no subscription and the cache revision stays 0.
    if (host_.document != nullptr) {
        subscription_ = host_.document->subscribe(
            [this](const DocumentChange& change) { on_document_change(change); });
    }
}

TimeSummaryBoardView::~TimeSummaryBoardView() {
    // grid_ is tested for null first, and the grid's active board is cleared only when it still
    // points at this view.
    if (!grid_.isNull() && grid_->active_board() == this) {
        grid_->set_active_board(nullptr);
    }
}

void TimeSummaryBoardView::activate() {
    active_ = true;
    // Linked files' pane is never shown beside this table.
    grid_->set_external_pane_visible(false);
}

void TimeSummaryBoardView::deactivate() {
    active_ = false;
    // The layout is emptied and is rebuilt by the next redraw after activation.
    layout_ = {};
    if (line_menu_ != nullptr) {
        line_menu_->close();
    }
    grid_->setCursor(Qt::ArrowCursor);
    update_all_canvases();
}

void TimeSummaryBoardView::on_document_change(const DocumentChange& change) {
    // A replaced state invalidates the row indexes, so the selection is dropped before any redraw.
    if (change.has(DocumentChangeKind::Replaced)) {
        state_replaced();
    }
    // Redraws are skipped while the grid defers relayout.
    if (change.state_changed() && !grid_.isNull() && !grid_->relayout_deferred()) {
        redraw();
    }
}

void TimeSummaryBoardView::relayout() {
    redraw();
}

void TimeSummaryBoardView::redraw() {
    // An inactive view builds nothing; its layout is built again on the next redraw after
    // activation.
    if (!active_) {
        return;
    }
    refresh_layout();
    // The layout must be built first, because the topic width and scroll region come from it.
    viewport_.set_topic_column_width(layout_.topic_column_width);
    viewport_.resize_scroll_region(scroll_sizes());
    update_all_canvases();
}

void TimeSummaryBoardView::state_replaced() {
    clear_row_selection();
}

void TimeSummaryBoardView::set_today(const QDate& today) {
    // Relayout happens only when the day actually changes.
    if (today != today_) {
        today_ = today;
        relayout();
    }
}

void TimeSummaryBoardView::refresh_layout() {
    const ProjectState& state = host_.state();
    TimeSummaryInputs inputs;
    inputs.today = today_;
    if (host_.people_lines) {
        inputs.people_lines = host_.people_lines();
    }
    if (host_.ghosts) {
        inputs.ghosts = host_.ghosts();
    }
    // The figures are kept per revision of the project; a redraw for a selection reuses them.
    const std::uint64_t revision = host_.document != nullptr ? host_.document->revision() : 0;
    const TimeSummary& summary = cache_.get(revision, state, inputs, host_.localizer());
    // A row index past the rows of a new summary names nothing.
    const int row_count = static_cast<int>(summary.rows.size());
    // Example: selection {2, 5} with a new summary of 4 rows keeps {2}.
    std::erase_if(selected_rows_, [row_count](int row) { return row >= row_count; });
    TimeSummaryLayoutInput input;
    input.state = &state;
    input.summary = &summary;
    input.measurer = &measurer_;
    input.localizer = &host_.localizer();
    input.selected_rows = selected_rows_;
    if (host_.people_topic_column_width) {
        input.people_topic_column_width = host_.people_topic_column_width();
    }
    layout_ = build_time_summary_layout(input);
}

BoardSizes TimeSummaryBoardView::scroll_sizes() const {
    BoardSizes sizes;
    sizes.total_width = layout_.total_width;
    sizes.total_height = layout_.total_height;
    sizes.header_height = layout_.header_height;
    sizes.line_height = layout_.line_height;
    sizes.topic_column_width = layout_.topic_column_width;
    return sizes;
}

int TimeSummaryBoardView::fixed_column_width(BoardGrid::Column canvas) const {
    return grid_->canvas(canvas)->width();
}

void TimeSummaryBoardView::paint(BoardGrid::Column canvas, QPainter& painter,
                                 const QRect& exposed) {
    if (!active_) {
        return;
    }
    // The board canvas scrolls on both axes; fixed columns scroll only vertically.
    const int y = scroll_y();
    if (canvas == BoardGrid::BOARD) {
        const QPoint offset(scroll_x(), y);
        painter.translate(-offset);
        const QWidget* board = grid_->canvas(BoardGrid::BOARD);
        // The visible board rectangle, in scene coordinates, is passed along with the exposed
        // part.
        TimeSummaryPainter::render_board(painter, QRectF(exposed.translated(offset)), layout_,
                                         images_, y,
                                         QRectF(offset, QSizeF(board->width(), board->height())));
        return;
    }
    if (const auto column = fixed_column_of(canvas)) {
        painter.translate(0, -y);
        TimeSummaryPainter::render_fixed_column(painter, *column, QRectF(exposed.translated(0, y)),
                                                layout_, images_, fixed_column_width(canvas), y);
    }
}

SummaryBoardHit TimeSummaryBoardView::board_hit(const QPoint& position) const {
    // Header hits are tested when y lies within 0..header_height, inclusive of both ends.
    if (position.y() >= 0 && position.y() <= layout_.header_height) {
        // The header stays pinned: its x scrolls, its y does not.
        return hit_test_time_summary_header(layout_,
                                            QPointF(position.x() + scroll_x(), position.y()));
    }
    return hit_test_time_summary_content(
        layout_, QPointF(position.x() + scroll_x(), position.y() + scroll_y()));
}

// Only the board's header band is reported to the grid; every other hit is left as the default
// kind.
BoardHit TimeSummaryBoardView::hit_test(BoardGrid::Column canvas, const QPoint& position) {
    BoardHit hit;
    if (!active_) {
        return hit;
    }
    if (canvas == BoardGrid::BOARD && position.y() <= layout_.header_height) {
        hit.kind = BoardHitKind::Header;
    }
    return hit;
}

void TimeSummaryBoardView::select_row(int row, Qt::KeyboardModifiers modifiers) {
    // Shift and Control are passed separately, and anchor_ is the anchor for later selections.
    click_line_selection(selected_rows_, anchor_, row, modifiers & Qt::ShiftModifier,
                         modifiers & Qt::ControlModifier);
    redraw();
}

void TimeSummaryBoardView::clear_row_selection() {
    selected_rows_.clear();
    anchor_.reset();
}

EditResult TimeSummaryBoardView::run(const std::function<EditResult(ProjectState&)>& operation) {
    ProjectLifecycle& lifecycle = host_.lifecycle();
    // In the editor the change goes through apply_operation; otherwise it is applied as a view
    // change that reports whether it changed anything.
    if (host_.is_editor_enabled()) {
        return lifecycle.apply_operation(operation);
    }
    // The Reader keeps no undo step and saves nothing, so these act on the view only.
    EditResult result;
    lifecycle.apply_view_change([&](ProjectState& state) {
        result = operation(state);
        return result.changed();
    });
    return result;
}

EditResult TimeSummaryBoardView::toggle_key_date(const std::string& key_date_id) {
    // The table keeps its place in proportion while columns merge or split: the same share of
    // the table stays left of and above the view.
    const double x_fraction = double(scroll_x()) / std::max(1, layout_.total_width);
    const double y_fraction = double(scroll_y()) / std::max(1, layout_.total_height);
    const EditResult result =
        run([&](ProjectState& state) { return toggle_time_summary_key_date(state, key_date_id); });
    grid_->horizontal_scroll_bar()->setValue(
        static_cast<int>(std::lround(x_fraction * layout_.total_width)));
    grid_->vertical_scroll_bar()->setValue(
        static_cast<int>(std::lround(y_fraction * layout_.total_height)));
    return result;
}

EditResult TimeSummaryBoardView::isolate_rows(const std::set<TimeSummaryRowKey>& keys) {
    const EditResult result =
        run([&](ProjectState& state) { return isolate_time_summary_rows(state, keys); });
    // Selection is cleared and the table redrawn only when the edit changed something.
    if (result.changed()) {
        clear_row_selection();
        redraw();
    }
    return result;
}

EditResult TimeSummaryBoardView::hide_rows(const std::set<TimeSummaryRowKey>& keys) {
    const EditResult result =
        run([&](ProjectState& state) { return hide_time_summary_rows(state, keys); });
    if (result.changed()) {
        clear_row_selection();
        redraw();
    }
    return result;
}

std::optional<SummaryPeopleTarget> TimeSummaryBoardView::open_cell_in_people(int row, int group) {
    const TimeSummary& summary = layout_.summary;
    // Out-of-range row or group indexes open nothing and return none.
    if (row < 0 || row >= static_cast<int>(summary.rows.size()) || group < 0 ||
        group >= static_cast<int>(summary.groups.size())) {
        return std::nullopt;
    }
    // Unlike refresh_layout, these inputs carry no people_lines, only today and the ghosts.
    TimeSummaryInputs inputs;
    inputs.today = today_;
    if (host_.ghosts) {
        inputs.ghosts = host_.ghosts();
    }
    const auto target = find_time_summary_cell_target(host_.state(), inputs, summary.rows[row],
                                                      summary.groups[group]);
    // The host is asked to open the target only when one was found and a callback is set.
    if (target && host_.open_people_target) {
        host_.open_people_target(*target);
    }
    return target;
}

std::set<TimeSummaryRowKey> TimeSummaryBoardView::menu_target_keys(int row) {
    std::set<TimeSummaryRowKey> keys;
    const auto& rows = layout_.summary.rows;
    // When the clicked row is selected, the menu targets every selected row still in range;
    // otherwise only the clicked row.
    if (selected_rows_.count(row) > 0) {
        for (const int selected : selected_rows_) {
            if (selected >= 0 && selected < static_cast<int>(rows.size())) {
                keys.insert(rows[selected].key());
            }
        }
    } else if (row >= 0 && row < static_cast<int>(rows.size())) {
        keys.insert(rows[row].key());
    }
    return keys;
}

void TimeSummaryBoardView::open_line_menu(int row, const QPoint& global) {
    // Right-clicking an unselected row first replaces the selection with that row.
    if (selected_rows_.count(row) == 0) {
        select_row(row, Qt::NoModifier);
    }
    const std::set<TimeSummaryRowKey> keys = menu_target_keys(row);
    const LocalizationManager& localizer = host_.localizer();
    // The menu is created once, parented to the grid, then cleared and refilled on each opening.
    if (line_menu_ == nullptr) {
        line_menu_ = new QMenu(grid_);
        line_menu_->setStyleSheet(to_qstring(MENU_STYLE));
    }
    line_menu_->clear();
    // The key count picks the plural form of the isolate and hide labels.
    const auto count = static_cast<std::int64_t>(keys.size());
    line_menu_->addAction(to_qstring(localizer.plural("isolate_line", count)), this,
                          [this, keys] { isolate_rows(keys); });
    line_menu_->addAction(to_qstring(localizer.plural("hide_line", count)), this,
                          [this, keys] { hide_rows(keys); });
    QAction* show_all = line_menu_->addAction(to_qstring(localizer.translate("show_all")), this,
                                              [this] { run(show_all_lines); });
    // Show all is enabled only when some line visibility was set by hand.
    show_all->setEnabled(has_manual_line_visibility(host_.state()));
    line_menu_->popup(global);
}

void TimeSummaryBoardView::mouse_press(BoardGrid::Column canvas, QMouseEvent& event) {
    if (!active_) {
        return;
    }
    const QPoint position = event.position().toPoint();
    const bool right = event.button() == Qt::RightButton;
    if (canvas == BoardGrid::BOARD) {
        const SummaryBoardHit hit = board_hit(position);
        switch (hit.kind) {
            // Eye toggles react to the left button only; a right click on one does nothing.
            case SummaryBoardHit::Kind::EyeToggle:
                if (!right) {
                    toggle_key_date(hit.key_date_id);
                }
                return;
            // A left click on a cell opens it in the People board; a right click opens the line
            // menu for its row.
            case SummaryBoardHit::Kind::Cell:
                if (!right) {
                    open_cell_in_people(hit.row, hit.group);
                    return;
                }
                open_line_menu(hit.row, event.globalPosition().toPoint());
                return;
            case SummaryBoardHit::Kind::Row:
                if (right) {
                    open_line_menu(hit.row, event.globalPosition().toPoint());
                } else {
                    select_row(hit.row, event.modifiers());
                }
                return;
            // Clicking below the last row clears the selection.
            case SummaryBoardHit::Kind::BelowRows:
                clear_row_selection();
                redraw();
                return;
            case SummaryBoardHit::Kind::Header:
            case SummaryBoardHit::Kind::None:
                return;
        }
        return;
    }
    // Fixed columns find the row from the scrolled y.
    const auto row = time_summary_row_at(layout_, position.y() + scroll_y());
    // Clicks inside the pinned header band are ignored.
    if (position.y() <= layout_.header_height) {
        return;  // the pinned header mask
    }
    if (!row) {
        clear_row_selection();
        redraw();
        return;
    }
    if (right) {
        open_line_menu(*row, event.globalPosition().toPoint());
    } else {
        select_row(*row, event.modifiers());
    }
}

void TimeSummaryBoardView::mouse_move(BoardGrid::Column canvas, QMouseEvent& event) {
    if (!active_ || canvas != BoardGrid::BOARD) {
        return;
    }
    const SummaryBoardHit hit = board_hit(event.position().toPoint());
    // The pointing hand shows only over cells and eye toggles, the two targets a left click acts
    // on.
    const bool hand =
        hit.kind == SummaryBoardHit::Kind::Cell || hit.kind == SummaryBoardHit::Kind::EyeToggle;
    grid_->canvas(BoardGrid::BOARD)->setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TimeSummaryBoardView::mouse_release(BoardGrid::Column, QMouseEvent&) {
    // Dragging does nothing on this board.
}

void TimeSummaryBoardView::wheel(QWheelEvent& event) {
    viewport_.wheel(event, scroll_sizes());
}

void TimeSummaryBoardView::canvas_resized(BoardGrid::Column canvas) {
    if (active_ && canvas == BoardGrid::BOARD) {
        // Only board canvas resizes change the scroll region.
        viewport_.resize_scroll_region(scroll_sizes());
    }
}

QImage TimeSummaryBoardView::render_image() {
    // The layout is rebuilt even for an inactive view, and active_ is then restored to its
    // previous value.
    const bool was_active = active_;
    active_ = true;
    refresh_layout();
    active_ = was_active;
    QImage image(TimeSummaryPainter::scene_size(layout_), QImage::Format_RGB32);
    // The image is filled first, so any area the painter leaves untouched has a defined color.
    image.fill(qcolor("#242424"));
    QPainter painter(&image);
    TimeSummaryPainter::render(painter, layout_, images_);
    return image;
}

}  // namespace vantrelle
