/*
 * Drives the Topics board on the grid's shared canvases. The constructor wires up a dependence
 * picker, a TopicsInteraction for gestures on the board canvas and a TopicsRowInteraction for the
 * fixed columns, and subscribes to the project document. Change notices, selection setters and
 * explicit redraws all end in lay_out. While the view is active, lay_out takes a layout from
 * cache_, keyed by document revision and today_, then sizes the scroll region and repaints every
 * canvas. Painting, hit testing, wheel and pulse all read the kept layout_ pointer, which points
 * at empty_layout_ whenever nothing is laid out. The header menu and the period settings windows
 * turn choices into edits through the host's lifecycle.
 */
#include "ui/boards/topics/topics_board_view.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>
#include <numbers>

#include "board/date_header_layout.h"
#include "board/topics/topics_hit_test.h"
#include "core/edit/row_edits.h"
#include "core/model/constants.h"
#include "core/timeline/periods.h"
#include "ui/board/board_grid.h"
#include "ui/board/board_selection.h"
#include "ui/boards/topics/topics_interaction.h"
#include "ui/boards/topics/topics_row_interaction.h"
#include "ui/dialogs/sprint_settings_window.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

namespace {

// Maps each fixed column the painter knows to the grid canvas that shows it. paint looks canvases
// up here, so a canvas not in this table is left unpainted.
constexpr std::array<std::pair<FixedColumn, BoardGrid::Column>, 4> FIXED_CANVASES = {{
    {FixedColumn::Action, BoardGrid::ACTION},
    {FixedColumn::GroupMarker, BoardGrid::GROUP_MARKER},
    {FixedColumn::RowNumber, BoardGrid::ROW_NUMBER},
    {FixedColumn::Topic, BoardGrid::TOPIC},
}};

// Dark style for the date header menu, applied each time the menu is rebuilt.
constexpr std::string_view MENU_STYLE =
    "QMenu { background: #2b2b2b; color: #f0f0f0; border: none; }"
    "QMenu::item:selected { background: #3a3a3a; color: #ffffff; }";

}  // namespace

// layout_ starts on empty_layout_, so painting and hit tests do nothing until the first lay_out
// while active.
TopicsBoardView::TopicsBoardView(BoardGrid* grid, TopicsBoardHost host, QObject* parent)
    : QObject(parent),
      grid_(grid),
      viewport_(grid, VerticalScroll::WhenNeeded),
      host_(std::move(host)),
      layout_(&empty_layout_) {
    // set_today moves this later, and redraws only when the date really differs.
    today_ = QDate::currentDate();
    // The scroll bars belong to the shared grid, so they move this view only while active_ is set.
    viewport_.follow_scroll_bars(this, [this] { return active_; });
    // Each pulse tick repaints only the pulse rectangles, not whole canvases.
    grid_->pulse().on_tick(this, [this] { repaint_pulse(); });
    // The picker gets its own host. State and lifecycle are the board's, translation drops
    // placeholders, and its redraw is a full draw_roadmap_grid.
    DependencePickerHost picker;
    picker.state = host_.state;
    picker.translate = [this](std::string_view key) { return host_.translate(key, {}); };
    picker.lifecycle = host_.lifecycle;
    picker.redraw = [this] { draw_roadmap_grid(); };
    dependence_picker_ = new DependencePicker(std::move(picker), this);
    // The picker watches both the grid's board canvas and its external board canvas.
    dependence_picker_->set_canvases(
        {grid_->canvas(BoardGrid::BOARD), grid_->external_canvas(BoardGrid::BOARD)});
    // rows_ is created after interaction_, and the interceptors set below call into
    // dependence_picker_, which already exists by then.
    interaction_ = std::make_unique<TopicsInteraction>(*this, *grid_, host_);
    interaction_->set_header_menu([this](QPoint global) { on_header_menu_press(global); });
    rows_ = std::make_unique<TopicsRowInteraction>(*this);
    // The picker takes the board's presses while it is on, and keeps its cursor over blocks.
    interaction_->set_press_interceptor([this](const BoardHit& hit, QMouseEvent& event) {
        return dependence_picker_->handle_press(hit, event.globalPosition().toPoint());
    });
    // With no picking active, the interaction chooses its own cursor. While picking, whatever
    // cursor the board canvas already shows stays.
    interaction_->set_cursor_override([this]() -> std::optional<QCursor> {
        if (!dependence_picker_->is_active()) {
            return std::nullopt;
        }
        return grid_->canvas(BoardGrid::BOARD)->cursor();
    });
    // Without a document no notices arrive, and the board lays out only when asked directly.
    if (host_.document != nullptr) {
        subscription_ = host_.document->subscribe(
            [this](const DocumentChange& change) { on_document_change(change); });
    }
}

void TopicsBoardView::on_document_change(const DocumentChange& change) {
    if (change.has(DocumentChangeKind::Replaced)) {
        state_replaced();
        // The notice's selection is taken only when it holds a block selection and the board is
        // shown. It is pruned again because it may name blocks missing from the replaced state.
        if (const auto* selection = block_selection_of(change.selection); selection && active_) {
            interaction_->set_selected_blocks(*selection);
            interaction_->prune_selection();
        }
    }
    // The notice moved the revision the layout is kept by, so the passes run again. A block a
    // dependency rule moved is not named in it: every pass reruns.
    if (change.state_changed() && active_ && !grid_.isNull() && !grid_->relayout_deferred()) {
        lay_out();
    }
}

std::uint64_t TopicsBoardView::document_revision() const {
    // With no document the revision stays 0, so the layout key then changes only with today_.
    return host_.document != nullptr ? host_.document->revision() : 0;
}

void TopicsBoardView::relayout() {
    draw_roadmap_grid();
}

void TopicsBoardView::state_replaced() {
    // Row state is reset before pruning, so no row gesture keeps indices from the old state.
    rows_->reset();
    prune_selection();
    // A project reset turns the picker off; the caller redraws.
    if (dependence_picker_->is_active()) {
        dependence_picker_->cancel_dependence_picker(false);
    }
}

const std::vector<int>& TopicsBoardView::visible_rows() {
    // Goes through visible_rows_cache_ with the revision, the state and the dragged group row, so
    // a group drag can change which rows come back.
    return visible_rows_cache_.get(document_revision(), host_.state(), {},
                                   rows_->dragged_group_row());
}

// Sets both selections before a single redraw_view_state, instead of redrawing once per set.
void TopicsBoardView::set_selections(std::set<std::int64_t> blocks, std::set<int> rows) {
    interaction_->set_selected_blocks(std::move(blocks));
    selected_topic_rows_ = std::move(rows);
    redraw_view_state();
}

void TopicsBoardView::redraw_view_state() {
    // The state is as the last layout saw it: the passes compare the selections themselves and
    // lay out again only the blocks and lines whose selection changed.
    if (is_active_board()) {
        // Only an active board invalidates. When inactive, lay_out just falls back to the empty
        // layout.
        cache_.invalidate(TopicsLayoutChange{});
    }
    lay_out();
}

TopicsBoardView::~TopicsBoardView() {
    // The canvases may outlive the view while the window is taken apart.
    if (!grid_.isNull() && grid_->active_board() == this) {
        grid_->set_active_board(nullptr);
    }
}

bool TopicsBoardView::gesture_in_progress() const {
    // A block move or resize in the interaction counts as a gesture, and so does a row drag.
    return interaction_->gesture_mode() != GestureMode::None || rows_->is_dragging();
}

void TopicsBoardView::activate() {
    // Only sets the flag. Nothing is laid out until a redraw such as draw_roadmap_grid runs.
    active_ = true;
}

void TopicsBoardView::deactivate() {
    // The interaction is shut down first, while active_ is still true.
    interaction_->deactivate();
    // The canvases are shared: a picking left on would keep its cursor over the next board.
    if (dependence_picker_->is_active()) {
        dependence_picker_->cancel_dependence_picker(false);
    }
    active_ = false;
    // The pulse stops here; each lay_out while active starts it again.
    grid_->pulse().stop();
    // Edits made on the other boards are told to none of the passes kept here.
    cache_.clear();
    // With layout_ on empty_layout_, painting, hit tests and pulse rectangles all return early
    // until the next active lay_out.
    layout_ = &empty_layout_;
    update_all_canvases();
}

void TopicsBoardView::set_today(const QDate& today) {
    if (today != today_) {
        today_ = today;
        draw_roadmap_grid();
    }
}

Timeline TopicsBoardView::timeline() {
    const ProjectState& state = host_.state();
    // One timeline per begin date, end date and display mode, taken from timeline_cache_.
    return timeline_cache_.get_timeline(state.begin_date, state.end_date, state.display_mode);
}

const TopicsLayout& TopicsBoardView::refresh_layout() {
    // The key holds only the revision and today_. Selections, drag previews and the typed topic
    // are read in the input lambda but are not part of the key, so draw_roadmap_grid and
    // redraw_view_state invalidate cache_ before they get here.
    const TopicsLayoutKey key{document_revision(), today_};
    layout_ = &cache_.get(key, [this] {
        const ProjectState& state = host_.state();
        TopicsLayoutInput input;
        input.state = &state;
        input.timeline = timeline();
        input.today = today_;
        // The language is copied when the input is built, so the holiday lookup keeps the language
        // of that build.
        input.is_public_holiday = [this, language = state.language](const QDate& date) {
            return holidays_.is_public_holiday(language, date);
        };
        input.translate = [this](std::string_view key) { return host_.translate(key, {}); };
        input.measurer = &measurer_;
        input.text_cache = &text_cache_;
        input.selected_blocks = interaction_->selected_blocks();
        input.selected_topic_rows = selected_topic_rows_;
        input.editor_enabled = host_.is_editor_enabled();
        input.row_drag = rows_->row_drag_preview();
        // The topic being typed widens the column (and the board beside it) as it grows.
        if (auto typed = rows_->editing_topic_text()) {
            input.external_topics.push_back(std::move(*typed));
        }
        // A row drag's preview order takes the place of the cached visible rows while it lasts.
        input.visible_rows = rows_->preview_rows();
        if (!input.visible_rows) {
            input.visible_rows = visible_rows();
        }
        // Lines are left out while blocks follow the pointer; the release routes them again.
        const GestureMode gesture = interaction_->gesture_mode();
        input.interactive_drag = gesture == GestureMode::Move || gesture == GestureMode::Resize;
        // Set only when an input is built, so it describes the layout actually kept.
        // restore_lines_after_gesture reads it to redraw once the gesture ends.
        layout_left_lines_out_ = input.interactive_drag;
        return input;
    });
    return *layout_;
}

void TopicsBoardView::draw_roadmap_grid() {
    // Asked for without a notice (a gesture ended, a row drag, a new day): whatever the view
    // holds besides the project may have changed, so every pass reruns.
    cache_.invalidate(TopicsLayoutChange::of_everything());
    lay_out();
}

void TopicsBoardView::lay_out() {
    // Inactive: nothing is built, and the canvases repaint blank from empty_layout_.
    if (!is_active_board()) {
        layout_ = &empty_layout_;
        update_all_canvases();
        return;
    }
    const TopicsLayout& layout = refresh_layout();
    // The viewport gets the topic column width from the same layout before the scroll region is
    // sized from it.
    viewport_.set_topic_column_width(layout.topic_column_width);
    viewport_.resize_scroll_region(layout);
    update_all_canvases();
    grid_->pulse().start();
}

void TopicsBoardView::prune_selection() {
    const ProjectState& state = host_.state();
    interaction_->prune_selection();
    const int row_count = static_cast<int>(state.rows.size());
    // Keeps only rows in [0, row_count). For example, with 3 rows the set {1, 5, -1} becomes {1}.
    std::erase_if(selected_topic_rows_,
                  [row_count](int row) { return row < 0 || row >= row_count; });
}

const std::set<std::int64_t>& TopicsBoardView::selected_blocks() const {
    return interaction_->selected_blocks();
}

void TopicsBoardView::set_selected_blocks(std::set<std::int64_t> blocks) {
    interaction_->set_selected_blocks(std::move(blocks));
    redraw_view_state();
}

void TopicsBoardView::set_selected_topic_rows(std::set<int> rows) {
    selected_topic_rows_ = std::move(rows);
    redraw_view_state();
}

// ---- scrolling ----

bool TopicsBoardView::main_vertical_scroll_needed() const {
    // Measured against the kept layout's height. When inactive, that is empty_layout_'s height.
    return viewport_.vertical_scroll_needed(layout_->total_height);
}

void TopicsBoardView::center_on_today() {
    // Without an active layout there is nothing to centre on.
    if (is_active_board()) {
        viewport_.center_on_today(*layout_);
    }
}

// ---- painting ----

TopicsPaintState TopicsBoardView::paint_state() {
    // Visible left and right are content x values. For example, scroll_x 400 with a board width of
    // 800 gives 400 to 1200.
    TopicsPaintState paint;
    paint.scroll_y = scroll_y();
    paint.visible_left = scroll_x();
    paint.visible_right = scroll_x() + viewport_.board_width();
    paint.today_color = grid_->pulse().today_color();
    paint.selection_color = grid_->pulse().selection_color();
    return paint;
}

void TopicsBoardView::paint(BoardGrid::Column canvas, QPainter& painter, const QRect& exposed) {
    // The board canvas scrolls both ways; any other canvas is looked up in FIXED_CANVASES.
    if (canvas == BoardGrid::BOARD) {
        paint_board(painter, exposed);
        return;
    }
    for (const auto& [column, canvas_column] : FIXED_CANVASES) {
        if (canvas_column == canvas) {
            paint_fixed(column, painter, exposed);
            return;
        }
    }
}

void TopicsBoardView::paint_board(QPainter& painter, const QRect& rect) {
    // The exposed rect is recorded even when nothing is painted, so take_painted_board_rects sees
    // every paint request.
    painted_board_rects_.push_back(rect);
    if (layout_ == &empty_layout_) {
        return;
    }
    // The painter is shifted into content coordinates, and the exposed rect is moved the other
    // way. For example, exposed (0,0,100,50) at scroll (400,30) paints content (400,30,100,50).
    const QPoint offset(scroll_x(), scroll_y());
    painter.translate(-offset);
    TopicsPainter::render_board(painter, QRectF(rect.translated(offset)), *layout_, paint_state());
    interaction_->paint_overlay(painter, QRectF(rect.translated(offset)));
}

void TopicsBoardView::paint_fixed(FixedColumn column, QPainter& painter, const QRect& rect) {
    if (layout_ == &empty_layout_) {
        return;
    }
    // Fixed columns follow only the vertical scroll; they never move sideways.
    const int y = scroll_y();
    painter.translate(0, -y);
    TopicsPainter::render_fixed_column(painter, column, QRectF(rect.translated(0, y)), *layout_,
                                       paint_state());
}

std::vector<QRect> TopicsBoardView::take_painted_board_rects() {
    // Hands back the collected rects and leaves the list empty for the next check.
    return std::exchange(painted_board_rects_, {});
}

QImage TopicsBoardView::render_image() {
    // Builds the layout even when the board is inactive, and leaves layout_ pointing at it.
    const TopicsLayout& layout = refresh_layout();
    QImage image(TopicsPainter::scene_size(layout), QImage::Format_RGB32);
    image.fill(qcolor(FIXED_COLUMN_BG));
    QPainter painter(&image);
    // No scroll offsets are set here; only the pulse colours are copied, so today and the
    // selection keep their current tint.
    TopicsPaintState paint;
    paint.today_color = grid_->pulse().today_color();
    paint.selection_color = grid_->pulse().selection_color();
    TopicsPainter::render(painter, QRectF(image.rect()), layout, paint);
    return image;
}

// ---- pulse ----

std::vector<QRect> TopicsBoardView::pulse_rects() const {
    // No layout, no pulse area.
    if (layout_ == &empty_layout_) {
        return {};
    }
    return TopicsPainter::pulse_rects(*layout_, scroll_x(), scroll_y(),
                                      QSize(viewport_.board_width(), viewport_.board_height()));
}

void TopicsBoardView::repaint_pulse() {
    if (!active_ || grid_.isNull()) {
        return;
    }
    BoardCanvas* board = grid_->canvas(BoardGrid::BOARD);
    // Only the rectangles the pulse touches are marked for repaint, in board canvas coordinates.
    for (const QRect& rect : pulse_rects()) {
        board->update(rect);
    }
}

// ---- input ----

BoardHit TopicsBoardView::hit_test(BoardGrid::Column canvas, const QPoint& position) {
    BoardHit hit;
    if (layout_ == &empty_layout_) {
        return hit;
    }
    if (canvas == BoardGrid::BOARD) {
        // The header is pinned at the top of the view, so it answers where the header is seen.
        if (position.y() >= 0 && position.y() <= layout_->header_height) {
            hit.kind = BoardHitKind::Header;
            return hit;
        }
        // Below the header the point is moved into content coordinates, and the date comes from
        // that content x.
        const QPointF content(position.x() + scroll_x(), position.y() + scroll_y());
        hit = hit_test_board_content(*layout_, content);
        hit.date = timeline().get_date_from_x(static_cast<int>(content.x()));
        return hit;
    }
    if (canvas == BoardGrid::ACTION) {
        // The action column scrolls only vertically, so x is used as it is.
        const QPointF content(position.x(), position.y() + scroll_y());
        if (const auto action = hit_test_fixed_column(*layout_, FixedColumn::Action, content)) {
            hit.kind = BoardHitKind::RowControl;
            hit.action = action;
        }
    }
    // Other fixed canvases, and action presses that miss a control, give an empty hit.
    return hit;
}

// The view turns events into hits; the board canvas's presses, motion and releases are the
// interaction's. Presses on the action column act at once (not again for a double click's second
// press).
void TopicsBoardView::mouse_press(BoardGrid::Column canvas, QMouseEvent& event) {
    if (!is_active_board()) {
        return;
    }
    if (canvas == BoardGrid::BOARD) {
        // The press order commits an open topic editor first, whatever the press then does.
        rows_->close_row_topic_editor(true);
        interaction_->mouse_press(event, hit_test(canvas, event.position().toPoint()));
        restore_lines_after_gesture();  // a press drops any gesture left over
        return;
    }
    // A press on a fixed column is a press outside the block text editor.
    interaction_->close_block_text_editor(true);
    // The row interaction answers first; true means it took the press.
    if (rows_->press(canvas, event)) {
        return;
    }
    if (canvas != BoardGrid::ACTION || event.button() != Qt::LeftButton ||
        event.type() != QEvent::MouseButtonPress) {
        return;
    }
    // Only a plain left press on the action column gets this far.
    const BoardHit hit = hit_test(canvas, event.position().toPoint());
    if (hit.kind == BoardHitKind::RowControl && hit.action) {
        on_action_press(*hit.action, event.modifiers());
    }
}

void TopicsBoardView::mouse_move(BoardGrid::Column canvas, QMouseEvent& event) {
    // Row drags take motion on any canvas before the board interaction sees it.
    if (rows_->move(canvas, event)) {
        return;
    }
    if (is_active_board() && canvas == BoardGrid::BOARD) {
        interaction_->mouse_move(event, hit_test(canvas, event.position().toPoint()));
    }
}

void TopicsBoardView::mouse_release(BoardGrid::Column canvas, QMouseEvent& event) {
    // A release the row interaction takes does not reach the board interaction, so
    // restore_lines_after_gesture is not called for it.
    if (rows_->release(canvas, event)) {
        return;
    }
    if (is_active_board() && canvas == BoardGrid::BOARD) {
        interaction_->mouse_release(event);
        restore_lines_after_gesture();
    }
}

void TopicsBoardView::restore_lines_after_gesture() {
    const GestureMode gesture = interaction_->gesture_mode();
    // Redraws only if the kept layout left lines out and no move or resize is still running, so at
    // most one extra redraw follows a gesture.
    if (layout_left_lines_out_ && layout_ != &empty_layout_ && gesture != GestureMode::Move &&
        gesture != GestureMode::Resize) {
        draw_roadmap_grid();
    }
}

void TopicsBoardView::wheel(QWheelEvent& event) {
    // Uses the kept layout, which is empty_layout_ when the board is inactive.
    viewport_.wheel(event, *layout_);
}

void TopicsBoardView::canvas_resized(BoardGrid::Column canvas) {
    // Resizes are ignored while nothing is laid out. Otherwise layout_ is refreshed before the
    // scroll region is sized from it.
    if (canvas == BoardGrid::BOARD && layout_ != &empty_layout_) {
        refresh_layout();
        viewport_.resize_scroll_region(*layout_);
    }
}

void TopicsBoardView::on_action_press(const ActionHit& hit, Qt::KeyboardModifiers modifiers) {
    switch (hit.kind) {
        case RowAction::AddFirstRow:
            // Adding the first row is a plain lifecycle operation, with no selection change.
            host_.lifecycle().apply_operation(add_empty_row);
            return;
        case RowAction::ToggleGroup:
            // The block selection is cleared before a group toggle or a row deletion. Shift is
            // passed on to toggle_group.
            interaction_->set_selected_blocks({});
            rows_->toggle_group(hit.row, modifiers & Qt::ShiftModifier);
            return;
        case RowAction::DeleteRow:
            interaction_->set_selected_blocks({});
            rows_->delete_row(hit.row);
            return;
        case RowAction::InsertRowAfter:
            rows_->insert_row_after(hit.row);
            return;
    }
}

void TopicsBoardView::on_header_menu_press(const QPoint& global) {
    // Opening the header menu drops any row selection, with a redraw, before the menu shows.
    if (!selected_topic_rows_.empty()) {
        selected_topic_rows_.clear();
        redraw_view_state();
    }
    open_date_header_context_menu(global);
}

// ---- header menu ----

void TopicsBoardView::open_date_header_context_menu(const QPoint& global_position) {
    // The previous menu is deleted, so at most one header menu exists. The new one is parented to
    // the grid.
    delete header_menu_;
    header_menu_ = new QMenu(grid_);
    header_menu_->setStyleSheet(to_qstring(MENU_STYLE));
    header_menu_->setTearOffEnabled(false);
    const ProjectState& state = host_.state();
    // A check mark or three spaces prefix each label so visible and hidden rows line up. The key
    // is copied into a std::string for the triggered handler.
    const auto row_entry = [&](std::string_view key) {
        const bool visible = is_date_header_row_visible(state.visible_date_header_rows, key);
        const QString label = (visible ? QStringLiteral("✓  ") : QStringLiteral("   ")) +
                              to_qstring(host_.translate(key, {}));
        QAction* action = header_menu_->addAction(label);
        action->setData(to_qstring(key));
        connect(action, &QAction::triggered, this,
                [this, key = std::string(key)] { toggle_date_header_row(key); });
    };
    // Edit entries carry no check mark and open the sprint or milestone settings window.
    const auto edit_entry = [&](std::string_view key, bool milestones) {
        QAction* action =
            header_menu_->addAction(QStringLiteral("   ") + to_qstring(host_.translate(key, {})));
        action->setData(to_qstring(key));
        connect(action, &QAction::triggered, this,
                [this, milestones] { open_period_settings_window(milestones); });
    };
    row_entry(HEADER_ROW_YEARS);
    row_entry(HEADER_ROW_MONTHS);
    row_entry(HEADER_ROW_WEEKS);
    row_entry(HEADER_ROW_DAYS);
    row_entry(HEADER_ROW_SPRINTS);
    // The sprint and milestone edit entries appear only while the editor is enabled, each right
    // after its header row.
    if (host_.is_editor_enabled()) {
        edit_entry("edit_sprints", false);
    }
    row_entry(HEADER_ROW_MILESTONES);
    if (host_.is_editor_enabled()) {
        edit_entry("edit_milestones", true);
    }
    header_menu_->popup(global_position);
}

void TopicsBoardView::toggle_date_header_row(std::string_view key) {
    // The key is copied so the edit lambda owns it. Whether anything changed is left to
    // vantrelle::toggle_date_header_row's result.
    const std::string row(key);
    host_.lifecycle().apply_edit([row](ProjectState& state) {
        return vantrelle::toggle_date_header_row(state.visible_date_header_rows, row);
    });
}

void TopicsBoardView::open_sprint_settings_window() {
    open_period_settings_window(false);
}

void TopicsBoardView::open_milestone_settings_window() {
    open_period_settings_window(true);
}

void TopicsBoardView::open_period_settings_window(bool milestones) {
    // An open settings window is closed first. period_window_ is a QPointer, so it reads null once
    // that window is gone.
    if (period_window_) {
        period_window_->close();
    }
    const ProjectState& state = host_.state();
    SprintSettingsWindow::Texts texts;
    texts.translate = host_.translate;
    texts.translate_plural = host_.translate_plural;
    texts.singular = host_.translate(milestones ? "milestone_singular" : "sprint_singular", {});
    texts.plural = host_.translate(milestones ? "milestone_plural" : "sprint_plural", {});
    // The window starts from a copy of the current sprint or milestone settings. Its callback
    // sends the result to the matching setter.
    period_window_ = new SprintSettingsWindow(
        host_.dialog_parent, milestones ? state.milestone_settings : state.sprint_settings,
        state.begin_date.year(), std::move(texts),
        [this, milestones](const PeriodSettings& settings) {
            if (milestones) {
                set_milestone_settings(settings);
            } else {
                set_sprint_settings(settings);
            }
        });
    period_window_->show_centered();
}

void TopicsBoardView::set_sprint_settings(const PeriodSettings& settings) {
    // Settings are clamped first. The edit returns false, and changes nothing, when the clamped
    // settings equal the current ones.
    const PeriodSettings clean = clamp_period_settings(settings);
    host_.lifecycle().apply_edit([clean](ProjectState& state) {
        if (state.sprint_settings == clean) {
            return false;
        }
        state.sprint_settings = clean;
        return true;
    });
}

void TopicsBoardView::set_milestone_settings(const PeriodSettings& settings) {
    // Same rule as set_sprint_settings, applied to the milestone settings.
    const PeriodSettings clean = clamp_period_settings(settings);
    host_.lifecycle().apply_edit([clean](ProjectState& state) {
        if (state.milestone_settings == clean) {
            return false;
        }
        state.milestone_settings = clean;
        return true;
    });
}

}  // namespace vantrelle
