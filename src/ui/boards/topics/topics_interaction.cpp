/*
 * Turns mouse presses, motion and releases on the Topics board canvas into gestures (move, resize,
 * create, marquee) and into edits of the project state, and holds the block selection, the inline
 * text editor, the overlap question menu and the delete animation. A left press is sorted by
 * decide_press and may start a gesture kept in gesture_. Each later move steps that gesture
 * through drag_operation, which goes to the host's document when there is one and to the lifecycle
 * otherwise. Release either reverts the drag or settles the dropped blocks, finishes the drag and
 * may ask about collisions. gesture_ is always taken out with std::exchange before it is acted on,
 * so anything called from there sees no gesture. Every callback in editing_ is optional and is
 * checked before it is called.
 */
#include "ui/boards/topics/topics_interaction.h"

#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <unordered_set>

#include "board/topics/topics_hit_test.h"
#include "ui/board/board_grid.h"
#include "ui/board/board_pointer.h"
#include "ui/board/board_selection.h"
#include "ui/boards/topics/topics_block_text_editor.h"
#include "ui/boards/topics/topics_board_view.h"
#include "ui/boards/topics/topics_overlay_painter.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

namespace {

// One style sheet serves both the overlap menu and its shift submenu.
constexpr std::string_view OVERLAP_MENU_STYLE =
    "QMenu { background: #303030; color: #f0f0f0; border: none; }"
    "QMenu::item:selected { background: #3a3a3a; color: #ffffff; }";

// The separator only goes between pieces: an empty list gives an empty string, one text gives
// itself, and {"A", "B"} with ", " gives "A, B".
std::string join_texts(const std::vector<std::string>& texts, std::string_view separator) {
    std::string joined;
    for (const std::string& text : texts) {
        if (!joined.empty()) {
            joined += separator;
        }
        joined += text;
    }
    return joined;
}

// The ids of the state's blocks that are in the set, in block-list order: the order the copy
// buffer and the delete keep, whatever order the set holds them in.
std::vector<std::int64_t> ids_in_list_order(const ProjectState& state,
                                            const std::set<std::int64_t>& ids) {
    std::vector<std::int64_t> ordered;
    for (const Block& block : state.blocks) {
        if (ids.contains(block.id)) {
            ordered.push_back(block.id);
        }
    }
    return ordered;
}

// Keeps the ids that still name a block of the state, in the given order and with any duplicates.
// The overlap menu uses it because the dropped blocks may have been removed before the question is
// shown.
std::vector<std::int64_t> existing_ids(const ProjectState& state,
                                       const std::vector<std::int64_t>& ids) {
    std::unordered_set<std::int64_t> present;
    for (const Block& block : state.blocks) {
        present.insert(block.id);
    }
    std::vector<std::int64_t> kept;
    for (std::int64_t id : ids) {
        if (present.contains(id)) {
            kept.push_back(id);
        }
    }
    return kept;
}

// Searches from the back, so when an id has several records the last one is returned. Gives
// nullptr when the block has no record in the layout.
const RenderedBlock* record_of(const TopicsLayout& layout, std::int64_t id) {
    const auto& records = layout.rendered_blocks;
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (it->block_id == id) {
            return &*it;
        }
    }
    return nullptr;
}

}  // namespace

// random_ is seeded once from std::random_device and feeds the scatter of the delete pieces.
TopicsInteraction::TopicsInteraction(TopicsBoardView& view, BoardGrid& grid,
                                     const TopicsBoardHost& host, QObject* parent)
    : QObject(parent), view_(view), grid_(&grid), host_(host), random_(std::random_device{}()) {
    // The cursor follows the pointer over the board without a button held.
    grid.canvas(BoardGrid::BOARD)->setMouseTracking(true);
    // Each timeout advances the delete animation by one step.
    shatter_timer_.setInterval(DELETE_ANIMATION_STEP_MS);
    connect(&shatter_timer_, &QTimer::timeout, this, [this] { shatter_tick(); });
    // The text editor stays over its block while the board scrolls under it.
    const auto follow = [this] {
        if (editor_ != nullptr) {
            // The record's centre is in content coordinates; subtracting the scroll offsets turns
            // it into widget coordinates for the editor, which is a child of the canvas.
            if (const RenderedBlock* record = record_of(view_.layout(), editor_->block_id())) {
                editor_->center_on(record->shape.body.center() -
                                   QPointF(view_.scroll_x(), view_.scroll_y()));
            }
        }
    };
    connect(grid.horizontal_scroll_bar(), &QScrollBar::valueChanged, this, follow);
    connect(grid.vertical_scroll_bar(), &QScrollBar::valueChanged, this, follow);
}

TopicsInteraction::~TopicsInteraction() {
    // The editor is a child of the canvas, which may outlive this object while the window is
    // taken apart; it must not call back into it.
    if (editor_ != nullptr) {
        // editor_ and overlap_menu_ are guarded pointers, so they read as null once the object is
        // gone and nothing is deleted twice.
        delete editor_.data();
    }
    if (overlap_menu_ != nullptr) {
        delete overlap_menu_.data();
    }
}

void TopicsInteraction::set_editing_host(BlockEditingHost host) {
    // Without a context callback the object's own context is used, and without a project_open
    // callback the lifecycle is asked.
    editing_ = std::move(host);
}

const ProjectState& TopicsInteraction::state() const {
    return host_.state();
}

bool TopicsInteraction::editor_enabled() const {
    return host_.is_editor_enabled();
}

BlockEditContext& TopicsInteraction::context() {
    // With no context callback, the copy buffer and the pending overlap ids live in own_context_
    // and belong to this object alone.
    return editing_.context ? editing_.context() : own_context_;
}

bool TopicsInteraction::project_open() const {
    return editing_.project_open ? editing_.project_open() : host_.lifecycle().has_project();
}

QPointF TopicsInteraction::content_point(QPointF widget) const {
    // Widget to content: the scroll offsets are added, so widget (10, 5) with scroll (200, 0)
    // gives content (210, 5).
    return widget + QPointF(view_.scroll_x(), view_.scroll_y());
}

std::optional<int> TopicsInteraction::pointer_unit(QPointF widget) const {
    const TopicsLayout& layout = view_.layout();
    // Integer division: a total width of 1000 with columns of 40 gives 25 units. A column width of
    // zero or less gives no units, so no column is found and the caller does nothing.
    const int unit_count = layout.column_width > 0 ? layout.total_width / layout.column_width : 0;
    return unit_at_x(content_point(widget).x(), layout.column_width, unit_count);
}

// ---- presses ----

void TopicsInteraction::mouse_press(QMouseEvent& event, const BoardHit& hit) {
    // Only a left double click opens the text editor; double clicks of other buttons are swallowed
    // here without any press handling.
    if (event.type() == QEvent::MouseButtonDblClick) {
        if (event.button() == Qt::LeftButton) {
            press_double(event.position());
        }
        return;
    }
    if (event.button() == Qt::RightButton) {
        press_secondary(event, hit);
    } else if (event.button() == Qt::LeftButton) {
        press_primary(event, hit);
    }
}

// The editor is closed with saving, the topic row selection cleared and any gesture dropped even
// when no project is open.
void TopicsInteraction::press_primary(QMouseEvent& event, const BoardHit& hit) {
    // A press inside the editor never reaches the canvas: this one is outside it.
    close_block_text_editor(true);
    clear_topic_row_selection();
    drop_gesture();
    if (!project_open()) {
        return;
    }
    // The interceptor gets the press after that cleanup but before any board handling, and can
    // take it over entirely.
    if (press_interceptor_ && press_interceptor_(hit, event)) {
        return;
    }
    const TopicsLayout& layout = view_.layout();
    const QPointF widget = event.position();
    const QPointF content = content_point(widget);
    const ProjectState& project = state();

    PressInput input;
    input.hit = hit;
    input.control = event.modifiers() & Qt::ControlModifier;
    input.shift = event.modifiers() & Qt::ShiftModifier;
    input.editor = editor_enabled();
    // Compares the widget y, not the content y, so vertical scrolling does not change which
    // presses count as below the header.
    input.below_header = widget.y() > layout.header_height;
    // The row is range checked before indexing; a negative row, off the lines, is never a group
    // row.
    input.on_group_row = hit.row >= 0 && hit.row < static_cast<int>(project.rows.size()) &&
                         project.rows[static_cast<std::size_t>(hit.row)].is_group;
    // Found from the layout at the content point, which can name a block even when the hit itself
    // carries none.
    input.block_under = find_block_id_at(layout, content);

    const QPoint global = event.globalPosition().toPoint();
    // Zero stands for "no block in the hit".
    const std::int64_t hit_id = hit.block ? hit.block->block_id : 0;
    switch (decide_press(input)) {
        case PressAction::Nothing:
            return;
        case PressAction::OpenWarningPopup:
            if (editing_.open_warning_popup) {
                editing_.open_warning_popup(hit_id, global);
            }
            return;
        case PressAction::OpenLink:
            if (editing_.open_link) {
                editing_.open_link(hit_id);
            }
            return;
        case PressAction::StartMarquee:
            start_marquee(widget.toPoint(), input.block_under);
            return;
        case PressAction::SelectBlock:
            select_and_redraw(select_block_unless_selected(selected_, *input.block_under));
            return;
        case PressAction::ToggleBlock:
            select_and_redraw(toggle_block_selection(
                selected_, input.editor ? hit_id : input.block_under.value_or(hit_id)));
            return;
        case PressAction::ClearSelection:
            clear_selection_and_redraw();
            return;
        case PressAction::StartResize:
            start_resize(
                hit_id, hit.block->part == BlockPart::LeftEdge ? BlockEdge::Left : BlockEdge::Right,
                widget);
            return;
        case PressAction::StartMove:
            // The selection is updated first because start_move reads selected_ to decide which
            // blocks travel with the pressed one.
            select_and_redraw(select_block_unless_selected(selected_, hit_id));
            start_move(hit_id, widget);
            return;
        case PressAction::CreateCandidate: {
            // Creation is checked against the row before a gesture starts. A refusal only tells
            // the user something when it is the hidden default teams reason and an information
            // callback exists.
            const EditResult allowed = check_create_at(project, hit.row);
            if (allowed.status == EditStatus::Refused) {
                if (allowed.reason == HIDDEN_DEFAULT_TEAMS_REASON && editing_.show_information) {
                    // The project's default team tags are joined with ", " into the message's
                    // "teams" value.
                    const std::string teams = join_texts(project.default_team_tags, ", ");
                    editing_.show_information(
                        to_qstring(host_.translate("hidden_team_title", {})),
                        to_qstring(
                            host_.translate(HIDDEN_DEFAULT_TEAMS_REASON, {{"teams", teams}})));
                }
                return;
            }
            // The create gesture is recorded first; the selection is then cleared, so the new
            // block is never drawn beside a stale selection.
            start_create(hit, widget.toPoint());
            clear_selection_and_redraw();
            return;
        }
    }
}

// A right press ends any gesture and closes the editor with saving before any menu opens.
void TopicsInteraction::press_secondary(QMouseEvent& event, const BoardHit& hit) {
    drop_gesture();
    close_block_text_editor(true);
    const QPoint global = event.globalPosition().toPoint();
    if (hit.kind == BoardHitKind::Header) {
        if (header_menu_) {
            header_menu_(global);
        }
        return;
    }
    const std::optional<std::int64_t> block =
        find_block_id_at(view_.layout(), content_point(event.position()));
    if (!block) {
        // A right press on an empty cell keeps the topic row selection only when the pressed row
        // is one of the selected rows.
        if (!view_.selected_topic_rows().contains(hit.row)) {
            clear_topic_row_selection();
        }
        if (editing_.open_empty_cell_menu) {
            editing_.open_empty_cell_menu(hit, global);
        }
        return;
    }
    // The block under the pointer is brought into the selection before the block menu opens, so
    // the menu acts on it.
    select_and_redraw(select_block_unless_selected(selected_, *block));
    if (editing_.open_block_menu) {
        editing_.open_block_menu(*block, global);
    }
}

// The gesture begun by the first press of the double click is dropped before the editor opens.
void TopicsInteraction::press_double(QPointF widget) {
    if (!editor_enabled()) {
        return;
    }
    drop_gesture();
    if (const auto block = find_block_id_at(view_.layout(), content_point(widget))) {
        open_block_text_editor(*block);
    }
}

void TopicsInteraction::start_move(std::int64_t pressed, QPointF widget) {
    const std::optional<int> unit = pointer_unit(widget);
    if (!unit) {
        return;
    }
    // Copied from the std::set, so the ids are in ascending order.
    const std::vector<std::int64_t> selection(selected_.begin(), selected_.end());
    auto drag = BlockMoveDrag::begin(state(), view_.timeline(), pressed,
                                     blocks_moved_by_press(pressed, selection), *unit);
    if (!drag) {
        // BlockMoveDrag::begin gives nothing when the move cannot start; then no gesture is
        // recorded.
        return;  // a block outside the visible units cannot be dragged
    }
    gesture_.mode = GestureMode::Move;
    gesture_.press = widget.toPoint();
    gesture_.move = std::move(drag);
}

void TopicsInteraction::start_resize(std::int64_t id, BlockEdge edge, QPointF widget) {
    const std::optional<int> unit = pointer_unit(widget);
    if (!unit) {
        return;
    }
    // When BlockResizeDrag::begin gives nothing, the press leaves no gesture behind.
    auto drag = BlockResizeDrag::begin(state(), id, edge, *unit);
    if (!drag) {
        return;
    }
    gesture_.mode = GestureMode::Resize;
    gesture_.press = widget.toPoint();
    gesture_.resize = std::move(drag);
}

void TopicsInteraction::start_create(const BoardHit& hit, QPoint widget) {
    const std::optional<int> unit = pointer_unit(widget);
    if (!unit) {
        return;
    }
    // Pending: no block exists yet. drag_step makes one only after the pointer passes the drag
    // threshold from the press point.
    gesture_.mode = GestureMode::CreatePending;
    gesture_.press = widget;
    gesture_.row = hit.row;
    gesture_.anchor_unit = *unit;
}

void TopicsInteraction::start_marquee(QPoint widget, std::optional<std::int64_t> clicked) {
    // Anchor and point start equal, and the selection at the press is kept so finish_marquee can
    // build on it.
    gesture_.mode = GestureMode::MarqueePending;
    gesture_.press = widget;
    gesture_.anchor = gesture_.point = content_point(widget);
    gesture_.initial_selection = selected_;
    gesture_.clicked_block = clicked;
    // The cross cursor shows while the marquee is pending or drawn; update_canvas_cursor does not
    // run during a gesture.
    set_canvas_cursor(QCursor(Qt::CrossCursor));
}

// ---- motion ----

void TopicsInteraction::mouse_move(QMouseEvent& event, const BoardHit& hit) {
    const QPoint widget = event.position().toPoint();
    // Without a gesture the move only updates the hover cursor, which works because the canvas has
    // mouse tracking on.
    if (gesture_.mode == GestureMode::None) {
        update_canvas_cursor(widget);
        return;
    }
    if (!(event.buttons() & Qt::LeftButton)) {
        return;  // the gesture belongs to the primary button
    }
    // Marquee selection works with the editor disabled; move, resize and create below need it.
    if (is_marquee_mode(gesture_.mode)) {
        update_marquee(widget);
        return;
    }
    if (!editor_enabled()) {
        return;
    }
    drag_step(event.position(), hit);
}

EditResult TopicsInteraction::drag_operation(
    const std::function<EditResult(ProjectState&)>& operation, std::vector<std::int64_t> ids) {
    // With a document, the change is tagged with the ids of the affected blocks; otherwise the
    // lifecycle runs the operation alone.
    if (host_.document != nullptr) {
        return host_.document->drag_operation(operation, DocumentChange::blocks(std::move(ids)));
    }
    return host_.lifecycle().drag_operation(operation);
}

void TopicsInteraction::drag_step(QPointF widget, const BoardHit& hit) {
    const std::optional<int> unit = pointer_unit(widget);
    if (!unit) {
        return;
    }
    const Timeline timeline = view_.timeline();
    switch (gesture_.mode) {
        case GestureMode::CreatePending:
            // Below the threshold nothing happens; a release then finds no recorded drag and
            // treats the press as a click.
            if (!past_drag_threshold(gesture_.press, widget.toPoint())) {
                return;
            }
            gesture_.mode = GestureMode::Create;
            // The create drag is built from the row and the press unit, then falls through so this
            // same move makes the first step.
            gesture_.create.emplace(gesture_.row, gesture_.anchor_unit);
            [[fallthrough]];
        case GestureMode::Create: {
            std::vector<std::int64_t> made;
            // After the first successful step the new block has an id, and that id tags later
            // steps.
            if (gesture_.create->block_id()) {
                made.push_back(*gesture_.create->block_id());
            }
            const EditResult result = drag_operation(
                [&](ProjectState& state) { return gesture_.create->step(state, timeline, *unit); },
                std::move(made));
            // A refusal before any block exists resets the gesture, so later moves do nothing
            // until the next press.
            if (result.status == EditStatus::Refused && !gesture_.create->block_id()) {
                gesture_ = {};  // the block could not be made here
            }
            return;
        }
        case GestureMode::Move: {
            // Off the rows (the header, below the last line) the blocks keep their row.
            const std::optional<int> row = hit.kind != BoardHitKind::Header && hit.row >= 0
                                               ? std::optional(hit.row)
                                               : std::nullopt;
            // Each step's notice is kept for the release, where it may be shown once.
            keep_rules_notice(drag_operation(
                [&](ProjectState& state) {
                    return gesture_.move->step(state, timeline, *unit, row);
                },
                gesture_.move->moved_ids()));
            return;
        }
        case GestureMode::Resize:
            keep_rules_notice(drag_operation(
                [&](ProjectState& state) { return gesture_.resize->step(state, timeline, *unit); },
                {gesture_.resize->block_id()}));
            return;
        default:
            return;
    }
}

std::optional<QRectF> TopicsInteraction::marquee_rect() const {
    // Nothing is drawn while the marquee is still pending below the threshold.
    if (gesture_.mode != GestureMode::Marquee) {
        return std::nullopt;
    }
    return normalized_marquee(gesture_.anchor, gesture_.point);
}

void TopicsInteraction::update_marquee(QPoint widget) {
    if (gesture_.mode == GestureMode::MarqueePending) {
        if (!past_drag_threshold(gesture_.press, widget)) {
            return;
        }
        // From here on marquee_rect always has a value, so the dereferences below are sound.
        gesture_.mode = GestureMode::Marquee;
    }
    const QRectF before = *marquee_rect();
    gesture_.point = content_point(widget);
    // The old and new bounds are repainted together, so the previous rectangle is erased and the
    // new one drawn in one update.
    repaint_content_rect(TopicsOverlayPainter::marquee_paint_bounds(before).united(
        TopicsOverlayPainter::marquee_paint_bounds(*marquee_rect())));
}

// ---- release ----

void TopicsInteraction::mouse_release(QMouseEvent& event) {
    // Only the left button ends gestures; other releases are ignored.
    if (event.button() != Qt::LeftButton) {
        return;
    }
    if (is_marquee_mode(gesture_.mode)) {
        finish_marquee();
        update_canvas_cursor(event.position().toPoint());
        return;
    }
    if (gesture_.mode == GestureMode::None) {
        return;
    }
    // When editing was turned off mid-gesture, the gesture is dropped without release_change, so
    // nothing is settled or asked.
    if (!editor_enabled()) {
        gesture_ = {};
        update_canvas_cursor(event.position().toPoint());
        return;
    }
    release_change(event.globalPosition().toPoint());
    update_canvas_cursor(event.position().toPoint());
}

void TopicsInteraction::finish_marquee() {
    // Taken out and reset first, so the redraw below sees no gesture and no marquee.
    const Gesture gesture = std::exchange(gesture_, {});
    std::set<std::int64_t> selection;
    if (gesture.mode == GestureMode::Marquee) {
        const QRectF marquee = normalized_marquee(gesture.anchor, gesture.point);
        repaint_content_rect(TopicsOverlayPainter::marquee_paint_bounds(marquee));
        selection =
            marquee_selection(gesture.initial_selection, view_.layout().rendered_blocks, marquee);
    } else {
        // A marquee that never passed the threshold counts as a click on clicked_block, which may
        // be empty.
        selection = marquee_click_selection(gesture.initial_selection, gesture.clicked_block);
    }
    selected_ = std::move(selection);
    view_.redraw_view_state();
}

void TopicsInteraction::keep_rules_notice(const EditResult& step) {
    // A step that only followed a pointer jitter ran no rules and has nothing to say.
    if (step.changed() || !step.notice.empty()) {
        gesture_.rules_notice = step.notice;
    }
}

void TopicsInteraction::release_change(QPoint global) {
    // Taken out first, so the functions called below see no active gesture.
    const Gesture gesture = std::exchange(gesture_, {});
    ProjectLifecycle& lifecycle = host_.lifecycle();
    // A move or resize whose blocks end where they started counts as put back.
    const bool came_back = (gesture.mode == GestureMode::Move && gesture.move->at_start()) ||
                           (gesture.mode == GestureMode::Resize && gesture.resize->at_start());
    // The rules notice is shown only for a gesture that changed something and was not put back.
    if (!came_back && !gesture.rules_notice.empty() && editing_.show_information) {
        editing_.show_information(to_qstring(host_.translate("dependence_type", {})),
                                  to_qstring(host_.translate(gesture.rules_notice, {})));
    }
    if (!lifecycle.drag_recorded()) {
        return;  // a click, or a pending create that never passed the threshold
    }
    // The blocks the gesture made, moved or resized; settling and the collision question concern
    // only these.
    std::vector<std::int64_t> protected_ids;
    switch (gesture.mode) {
        case GestureMode::Create:
            if (gesture.create && gesture.create->block_id()) {
                protected_ids.push_back(*gesture.create->block_id());
            }
            break;
        case GestureMode::Move:
            protected_ids = gesture.move->moved_ids();
            break;
        case GestureMode::Resize:
            protected_ids.push_back(gesture.resize->block_id());
            break;
        default:
            break;
    }
    if (came_back) {
        // Dropped where it was picked up: as if nothing happened, not even snapping.
        lifecycle.revert_drag();
        return;
    }
    // The dropped blocks find room on their People lines under the gesture's undo step.
    drag_operation(
        [&](ProjectState& state) { return settle_dropped_blocks(state, protected_ids); },
        protected_ids);
    lifecycle.finish_drag();
    // Asked after finish_drag, so the question is about the state as saved.
    ask_about_collisions(protected_ids, global);
}

// Used when a press, a right click, a double click or deactivation interrupts a gesture: no
// settling, no put-back check and no collision question.
void TopicsInteraction::drop_gesture() {
    const Gesture gesture = std::exchange(gesture_, {});
    if (gesture.mode == GestureMode::Marquee) {
        // A drawn marquee's area is repainted so the rectangle disappears.
        repaint_content_rect(TopicsOverlayPainter::marquee_paint_bounds(
            normalized_marquee(gesture.anchor, gesture.point)));
    }
    ProjectLifecycle& lifecycle = host_.lifecycle();
    if (lifecycle.drag_recorded()) {
        // What the drag did stays; left unsaved, the file would differ from the screen.
        lifecycle.finish_drag();
    }
}

void TopicsInteraction::deactivate() {
    drop_gesture();
    // The editor text is saved but no grid redraw is requested; the selection is also cleared
    // without a redraw.
    close_block_text_editor(true, false);
    selected_.clear();
}

// ---- overlaps ----

QMenu* TopicsInteraction::overlap_menu() const {
    return overlap_menu_;
}

void TopicsInteraction::ask_about_collisions(const std::vector<std::int64_t>& protected_ids,
                                             QPoint global) {
    // The menu appears only when the given blocks collide under the Topics lane rule.
    if (protected_ids.empty() ||
        find_block_collisions(state(), protected_ids, topics_lane_rule()).empty()) {
        return;
    }
    show_overlap_resolution_menu(protected_ids, global);
}

void TopicsInteraction::show_overlap_resolution_menu(std::vector<std::int64_t> protected_ids,
                                                     QPoint global) {
    // Ids of blocks that have gone meanwhile are dropped; if none is left there is no question.
    protected_ids = existing_ids(state(), protected_ids);
    if (protected_ids.empty()) {
        return;
    }
    if (overlap_menu_ != nullptr) {
        // The flag is reset just below for the new question.
        overlap_answered_ = true;  // the old question is replaced, not dismissed
        delete overlap_menu_.data();
    }
    context().pending_overlap = std::move(protected_ids);
    overlap_answered_ = false;

    // Parented to the board canvas, so it is destroyed with it if it is still around.
    auto* menu = new QMenu(grid_->canvas(BoardGrid::BOARD));
    menu->setObjectName(QStringLiteral("overlap_menu"));
    menu->setStyleSheet(to_qstring(OVERLAP_MENU_STYLE));
    menu->setTearOffEnabled(false);
    const auto label = [this](std::string_view key) {
        return to_qstring(host_.translate(key, {}));
    };
    QAction* replace = menu->addAction(label("replace_block"));
    // Each entry carries its key as data, so it can be found whatever the translated label says.
    replace->setData(QStringLiteral("replace_block"));
    connect(replace, &QAction::triggered, this,
            [this] { resolve_pending_overlap(OverlapChoice::Replace); });
    QMenu* shift = menu->addMenu(label("shift_block"));
    shift->setObjectName(QStringLiteral("overlap_shift_menu"));
    shift->setStyleSheet(to_qstring(OVERLAP_MENU_STYLE));
    shift->setTearOffEnabled(false);
    shift->menuAction()->setData(QStringLiteral("shift_block"));
    QAction* left = shift->addAction(label("shift_left"));
    left->setData(QStringLiteral("shift_left"));
    connect(left, &QAction::triggered, this,
            [this] { resolve_pending_overlap(OverlapChoice::ShiftLeft); });
    QAction* right = shift->addAction(label("shift_right"));
    right->setData(QStringLiteral("shift_right"));
    connect(right, &QAction::triggered, this,
            [this] { resolve_pending_overlap(OverlapChoice::ShiftRight); });

    // A chosen entry hides the menu before it reports the choice; whether the question was
    // answered is known only once the choice had its turn.
    connect(menu, &QMenu::aboutToHide, this, [this, menu] {
        // Deferred by a zero timer until the triggered entry has run; the guarded pointer turns
        // null if the menu was deleted meanwhile.
        QTimer::singleShot(0, this, [this, menu = QPointer<QMenu>(menu)] {
            if (menu == nullptr || menu != overlap_menu_) {
                return;  // a newer question replaced this one
            }
            if (!overlap_answered_) {
                dismiss_overlap_question();
            }
            // After deletion overlap_menu_ reads as null, so a later question starts without an
            // old menu.
            menu->deleteLater();
        });
    });
    overlap_menu_ = menu;
    menu->popup(global);
}

EditResult TopicsInteraction::resolve_pending_overlap(OverlapChoice choice) {
    // Marked answered before closing, so the deferred hide handler does not also dismiss the
    // question.
    overlap_answered_ = true;
    if (overlap_menu_ != nullptr && overlap_menu_->isVisible()) {
        overlap_menu_->close();
    }
    // The pending ids are taken out, so a second choice for the same question finds none and
    // changes nothing.
    const std::vector<std::int64_t> ids = std::exchange(context().pending_overlap, {});
    if (ids.empty()) {
        return EditResult::unchanged();
    }
    if (choice == OverlapChoice::Replace) {
        // With Replace, the dropped blocks become the selection before the follow-up edit runs.
        selected_ = std::set<std::int64_t>(ids.begin(), ids.end());
    }
    const EditResult result = host_.lifecycle().apply_follow_up([&](ProjectState& state) {
        return resolve_overlap(state, ids, topics_lane_rule(), choice);
    });
    // An unchanged result gets an explicit grid redraw.
    if (!result.changed()) {
        view_.draw_roadmap_grid();
    }
    return result;
}

void TopicsInteraction::dismiss_overlap_question() {
    // Set first, so closing the menu here does not lead the hide handler back into this function.
    overlap_answered_ = true;
    if (overlap_menu_ != nullptr && overlap_menu_->isVisible()) {
        overlap_menu_->close();
    }
    if (context().pending_overlap.empty()) {
        return;
    }
    context().pending_overlap.clear();
    // The blocks stay overlapping as dropped; the file must show what the screen shows.
    host_.lifecycle().save_state();
}

// ---- selection ----

void TopicsInteraction::prune_selection() {
    if (selected_.empty()) {
        return;
    }
    std::set<std::int64_t> existing;
    for (const Block& block : state().blocks) {
        if (selected_.contains(block.id)) {
            existing.insert(block.id);
        }
    }
    selected_ = std::move(existing);
}

void TopicsInteraction::select_and_redraw(std::set<std::int64_t> selection) {
    // An equal selection causes no redraw.
    if (selection == selected_) {
        return;
    }
    selected_ = std::move(selection);
    view_.redraw_view_state();
}

void TopicsInteraction::clear_selection_and_redraw() {
    select_and_redraw({});
}

// The view is told only when it has selected rows, so an empty selection triggers nothing.
void TopicsInteraction::clear_topic_row_selection() {
    if (!view_.selected_topic_rows().empty()) {
        view_.set_selected_topic_rows({});
    }
}

// ---- cursor and painting ----

void TopicsInteraction::update_canvas_cursor(QPoint position) {
    // During a gesture the cursor stays as the gesture set it; an override that returns a cursor
    // wins over the hit test.
    if (gesture_.mode != GestureMode::None || grid_ == nullptr) {
        return;
    }
    if (cursor_override_) {
        if (const std::optional<QCursor> cursor = cursor_override_()) {
            set_canvas_cursor(*cursor);
            return;
        }
    }
    const BoardHit hit = view_.hit_test(BoardGrid::BOARD, position);
    const std::optional<BlockHit> block =
        hit.kind == BoardHitKind::Block ? hit.block : std::optional<BlockHit>();
    // Order of choice: link and warning icons give a pointing hand; without the editor any block
    // outside the header gives a pointing hand; with it, edges give a horizontal resize cursor and
    // the rest of a block a move cursor; anything else an arrow.
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (block && (block->part == BlockPart::LinkIcon || block->part == BlockPart::WarningIcon)) {
        shape = Qt::PointingHandCursor;
    } else if (!editor_enabled()) {
        if (hit.kind != BoardHitKind::Header &&
            find_block_id_at(view_.layout(), content_point(position))) {
            shape = Qt::PointingHandCursor;
        }
    } else if (block &&
               (block->part == BlockPart::LeftEdge || block->part == BlockPart::RightEdge)) {
        shape = Qt::SizeHorCursor;
    } else if (block) {
        shape = Qt::SizeAllCursor;
    }
    set_canvas_cursor(QCursor(shape));
}

void TopicsInteraction::set_canvas_cursor(const QCursor& cursor) {
    if (grid_ == nullptr) {
        return;
    }
    BoardCanvas* canvas = grid_->canvas(BoardGrid::BOARD);
    // Bitmap cursors are always set, since shape alone cannot tell two bitmaps apart; other shapes
    // are set only when they change.
    if (cursor.shape() == Qt::BitmapCursor || canvas->cursor().shape() != cursor.shape()) {
        canvas->setCursor(cursor);
    }
}

void TopicsInteraction::repaint_content_rect(const QRectF& content) {
    if (grid_ == nullptr) {
        return;
    }
    // Content to widget: scroll offsets are subtracted, and toAlignedRect rounds outward so no
    // fractional edge is left unpainted.
    const QRectF widget = content.translated(-view_.scroll_x(), -view_.scroll_y());
    grid_->canvas(BoardGrid::BOARD)->update(widget.toAlignedRect());
}

void TopicsInteraction::paint_overlay(QPainter& painter, const QRectF& exposed) const {
    // Each overlay is painted only when its bounds meet the exposed area.
    if (!pieces_.empty() && shatter_bounds().intersects(exposed)) {
        TopicsOverlayPainter::paint_shatter(painter, pieces_, shatter_step_);
    }
    if (const std::optional<QRectF> marquee = marquee_rect()) {
        if (TopicsOverlayPainter::marquee_paint_bounds(*marquee).intersects(exposed)) {
            TopicsOverlayPainter::paint_marquee(painter, *marquee);
        }
    }
}

// ---- delete, copy, paste ----

bool TopicsInteraction::delete_selected_blocks() {
    // Nothing is deleted while the text editor is open, with the editor disabled or with an empty
    // selection.
    if (!editor_enabled() || editor_ != nullptr || selected_.empty()) {
        return false;
    }
    const std::vector<std::int64_t> ids = ids_in_list_order(state(), selected_);
    // The pieces come from the layout and selection as they are before the delete changes them.
    std::vector<ShatterPiece> pieces =
        build_deleted_block_pieces(view_.layout().rendered_blocks, selected_, random_);
    // The selection goes before the redraw of the edit road, so it is drawn once.
    const std::set<std::int64_t> previous = std::exchange(selected_, {});
    // A step selection is made only when the host has a document.
    std::optional<ProjectDocument::StepSelection> undo_selection;
    if (host_.document != nullptr) {
        // Its undo gives the blocks back selected.
        undo_selection.emplace(*host_.document, block_selection_payload(previous));
    }
    const EditResult result = host_.lifecycle().apply_operation(
        [&](ProjectState& state) { return delete_blocks(state, ids); });
    if (!result.changed()) {
        if (result.status == EditStatus::Refused) {
            // Only a refusal gives the selection back; an unchanged but accepted result leaves it
            // empty. Either way the grid is redrawn.
            selected_ = previous;
        }
        view_.draw_roadmap_grid();
        return false;
    }
    const QRectF before = shatter_bounds();
    pieces_ = std::move(pieces);
    // Starts at -1, so the first tick brings it to step 0.
    shatter_step_ = -1;
    if (pieces_.empty()) {
        // With no pieces there is nothing to animate and the timer is kept off.
        shatter_timer_.stop();
    } else {
        shatter_timer_.start();
    }
    repaint_content_rect(before.united(shatter_bounds()));
    return true;
}

void TopicsInteraction::shatter_tick() {
    // The old bounds are repainted each tick; after the last step the pieces are cleared and that
    // same repaint erases them.
    const QRectF before = shatter_bounds();
    ++shatter_step_;
    // Steps 0 to DELETE_ANIMATION_STEPS are each shown once before the animation ends.
    if (shatter_step_ > DELETE_ANIMATION_STEPS) {
        shatter_timer_.stop();
        pieces_.clear();
        shatter_step_ = -1;
    }
    repaint_content_rect(before);
}

QRectF TopicsInteraction::shatter_bounds() const {
    QRectF bounds;
    for (const ShatterPiece& piece : pieces_) {
        bounds = bounds.united(piece_reach(piece));
    }
    // A two pixel margin on each side; with no pieces the null rectangle is returned as is.
    return bounds.isNull() ? bounds : bounds.adjusted(-2, -2, 2, 2);
}

bool TopicsInteraction::copy_selected_blocks() {
    if (!editor_enabled() || selected_.empty()) {
        return false;
    }
    // Success means at least one block went into the context's copy buffer, in block-list order.
    return copy_blocks(state(), view_.timeline(), ids_in_list_order(state(), selected_),
                       context().copy_buffer) > 0;
}

std::optional<QPoint> TopicsInteraction::canvas_pointer_position() const {
    // The pointer callback, when set, replaces the board pointer lookup.
    if (pointer_position_) {
        return pointer_position_();
    }
    return get_board_pointer_position(grid_);
}

bool TopicsInteraction::paste_copied_blocks() {
    const std::optional<QPoint> position = canvas_pointer_position();
    return position && paste_copied_blocks_at(*position);
}

bool TopicsInteraction::paste_copied_blocks_at(QPoint position) {
    // Pasting needs the editor, an open project, no open text editor and a non-empty copy buffer.
    if (!editor_enabled() || !project_open() || editor_ != nullptr ||
        context().copy_buffer.empty()) {
        return false;
    }
    const BoardHit hit = view_.hit_test(BoardGrid::BOARD, position);
    const std::optional<int> unit = pointer_unit(position);
    if (hit.kind == BoardHitKind::Header || hit.row < 0 || !unit) {
        return false;  // not over a cell of the grid
    }
    const Timeline timeline = view_.timeline();
    // A copy of the buffer, so the operation works on a fixed snapshot of the context's buffer.
    const CopyBuffer buffer = context().copy_buffer;
    std::vector<std::int64_t> new_ids;
    const EditResult result = host_.lifecycle().apply_operation([&](ProjectState& state) {
        // Cleared on each run of the operation, so ids never pile up if it runs more than once.
        new_ids.clear();
        EditResult pasted = paste_blocks(state, timeline, buffer, hit.row, *unit, new_ids);
        if (pasted.changed()) {
            // Selected before the edit road redraws, so the new blocks are drawn selected.
            selected_ = std::set<std::int64_t>(new_ids.begin(), new_ids.end());
        }
        return pasted;
    });
    if (!result.changed()) {
        return false;
    }
    // The canvas position is mapped to screen coordinates for the menu.
    ask_about_collisions(new_ids, grid_->canvas(BoardGrid::BOARD)->mapToGlobal(position));
    return true;
}

// ---- the inline text editor ----

bool TopicsInteraction::is_block_text_editor_open() const {
    return editor_ != nullptr;
}

TopicsBlockTextEditor* TopicsInteraction::block_text_editor() const {
    return editor_;
}

bool TopicsInteraction::open_block_text_editor(std::int64_t block_id) {
    if (!editor_enabled() || grid_ == nullptr) {
        return false;
    }
    // Any open editor is closed first, saving its text, without a grid redraw.
    close_block_text_editor(true, false);
    const TopicsLayout& layout = view_.layout();
    const RenderedBlock* record = record_of(layout, block_id);
    const auto block = std::find_if(state().blocks.begin(), state().blocks.end(),
                                    [&](const Block& b) { return b.id == block_id; });
    // The block needs both a record in the layout and an entry in the state.
    if (record == nullptr || block == state().blocks.end()) {
        return false;
    }
    // A field already closed may still report losing the focus; it speaks only for itself.
    auto* editor = new TopicsBlockTextEditor(block_id, QString::fromStdString(block->text),
                                             grid_->canvas(BoardGrid::BOARD), {}, {});
    // The callbacks compare editor_ with this guarded pointer, so a field that is no longer the
    // current one does nothing. The first callback closes with saving, the second without.
    const QPointer<TopicsBlockTextEditor> self(editor);
    editor->set_callbacks(
        [this, self] {
            if (editor_ == self) {
                close_block_text_editor(true);
            }
        },
        [this, self] {
            if (editor_ == self) {
                close_block_text_editor(false);
            }
        });
    // Sized from the block body's width and the layout's line height.
    editor->resize(
        TopicsBlockTextEditor::editor_size(record->shape.body.width(), layout.line_height));
    editor->center_on(record->shape.body.center() - QPointF(view_.scroll_x(), view_.scroll_y()));
    editor_ = editor;
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    // All text is selected, so typing replaces it.
    editor->selectAll();
    return true;
}

void TopicsInteraction::close_block_text_editor(bool save, bool redraw) {
    // Cleared first: hiding the field takes its focus away, which asks to close once more.
    const QPointer<TopicsBlockTextEditor> editor = std::exchange(editor_, nullptr);
    if (editor == nullptr) {
        return;
    }
    const std::int64_t block_id = editor->block_id();
    // The text is read before the field is hidden and scheduled for deletion.
    const std::string text = editor->text().toStdString();
    // The focus goes back to the board rather than on to the next field of the window (the
    // filter), where the block keys would stop working.
    if (editor->hasFocus() && grid_ != nullptr) {
        grid_->canvas(BoardGrid::BOARD)->setFocus(Qt::OtherFocusReason);
    }
    editor->clearFocus();
    editor->hide();
    // Deferred, because this can run from inside one of the field's own callbacks.
    editor->deleteLater();
    bool redrawn = false;
    // The text is saved only when editing is still enabled.
    if (save && editor_enabled()) {
        const EditResult result = host_.lifecycle().apply_operation(
            [&](ProjectState& state) { return set_block_text(state, block_id, text); });
        redrawn = result.changed();
    }
    // No extra grid redraw is asked when the text edit changed the state.
    if (redraw && !redrawn) {
        view_.draw_roadmap_grid();
    }
}

}  // namespace vantrelle
