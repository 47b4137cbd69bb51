/*
 * Turns the People board canvas's input into edits, as the PeopleCanvasInput set on the view. A
 * left press arms a create, move or resize gesture, and each motion steps it through
 * drag_operation, which goes to the document when there is one and to the lifecycle otherwise. A
 * release then reverts the drag or settles it, checks linked external slots, offers a clone
 * association and asks about overlaps. Selection edits from menus, deletion with a shatter
 * animation on a transparent overlay, copy and paste, and an inline block editor that follows
 * scrolling all go through the lifecycle's apply_operation. Gesture state lives in gesture_ and is
 * reset on cancel, on release and on each new left press.
 */
#include "ui/boards/people/people_interaction.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

#include "board/topics/block_gesture.h"
#include "core/edit/block_support.h"
#include "core/lifecycle/project_lifecycle.h"
#include "ui/board/board_grid.h"
#include "ui/board/board_pointer.h"
#include "ui/boards/people/people_block_editor.h"
#include "ui/boards/people/people_board_view.h"
#include "ui/boards/people/people_menus.h"
#include "ui/boards/topics/topics_overlay_painter.h"

namespace vantrelle {

namespace {

// A see-through layer over the board canvas that paints what it is told and lets every press
// through to the canvas beneath.
class CanvasOverlay : public QWidget {
public:
    // Parented to the canvas, so it moves and stacks with it. It ignores mouse events, so presses
    // reach the canvas, and it has no system background, so only what paint_ draws covers the
    // board.
    CanvasOverlay(QWidget* canvas, std::function<void(QPainter&)> paint)
        : QWidget(canvas), paint_(std::move(paint)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    // Each repaint hands a fresh painter on this widget to the callback given at construction.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paint_(painter);
    }

private:
    std::function<void(QPainter&)> paint_;
};

}  // namespace

// view_alive_ is a guarded pointer to the same view, which lets the destructor tell whether view_
// still exists.
PeopleInteraction::PeopleInteraction(PeopleBoardView& view, QObject* parent)
    : QObject(parent), view_(view), view_alive_(&view) {
    // From here on, the view hands every board canvas press, motion and release to this object
    // first.
    view_.set_canvas_input(this);
    // The interval is the time between two shatter steps; the timeout advances the animation by
    // one step.
    shatter_timer_.setInterval(DELETE_ANIMATION_STEP_MS);
    connect(&shatter_timer_, &QTimer::timeout, this, [this] { shatter_tick(); });
    // The block editor stays over its block while the board scrolls under it, as the Topics
    // board's does: what was typed stays in front of the block it belongs to.
    if (BoardGrid* grid = view_.grid()) {
        connect(grid->horizontal_scroll_bar(), &QScrollBar::valueChanged, this,
                [this] { place_block_editor(); });
        connect(grid->vertical_scroll_bar(), &QScrollBar::valueChanged, this,
                [this] { place_block_editor(); });
    }
}

PeopleInteraction::~PeopleInteraction() {
    // The layer paints from this object's pieces: it must not outlive it.
    delete shatter_overlay_.data();
    // Unregisters only when the view still exists and still points at this object, so an input set
    // on the view later is not removed.
    if (!view_alive_.isNull() && view_.canvas_input() == this) {
        view_.set_canvas_input(nullptr);
    }
}

const ProjectState& PeopleInteraction::state() const {
    return view_.host().state();
}

bool PeopleInteraction::editor_enabled() const {
    // A host with no is_editor_enabled callback counts as editing disabled.
    return view_.host().is_editor_enabled && view_.host().is_editor_enabled();
}

BlockEditContext& PeopleInteraction::context() {
    // The copy buffer, the pending overlap and the awaiting-topic list live in the host's context
    // when it provides one, and in this object's own context otherwise.
    return host_.context ? host_.context() : own_context_;
}

QString PeopleInteraction::t(const char* key) const {
    if (!view_.host().translate) {
        // With no translate callback, the key itself is shown as the text.
        return QString::fromLatin1(key);
    }
    return QString::fromStdString(view_.host().translate(key, {}));
}

std::optional<int> PeopleInteraction::pointer_unit(const PeopleHit& hit) const {
    const Timeline timeline = view_.timeline();
    // The unit comes from the content x of the hit, the column width of the last layout and the
    // timeline's unit count.
    return unit_at_x(hit.point.x(), view_.layout().frame.column_width, timeline.unit_count());
}

void PeopleInteraction::select(std::set<std::int64_t> ids) {
    view_.set_selected_blocks(std::move(ids));
}

void PeopleInteraction::redraw() {
    view_.draw_roadmap_grid();
}

std::vector<std::int64_t> PeopleInteraction::selection() const {
    const auto& selected = view_.selected_blocks();
    // Only selected ids that still exist in the state are returned, so edits never reach blocks
    // removed since they were selected.
    return block_support::existing_ids(state(), {selected.begin(), selected.end()});
}

bool PeopleInteraction::gesture_in_progress() const {
    // CreatePending is left out: a press that has not yet passed the drag threshold has changed
    // nothing, so the view draws as usual.
    return gesture_.mode == Mode::Create || gesture_.mode == Mode::Move ||
           gesture_.mode == Mode::Resize;
}

std::vector<std::int64_t> PeopleInteraction::gesture_block_ids() const {
    // A create has a block id only after its first step; before that, no block is drawn last.
    if (gesture_.move) {
        return gesture_.move->moved_ids();
    }
    if (gesture_.resize) {
        return {gesture_.resize->block_id()};
    }
    if (gesture_.create && gesture_.create->block_id()) {
        return {*gesture_.create->block_id()};
    }
    return {};
}

EditResult PeopleInteraction::drag_operation(
    const std::function<EditResult(ProjectState&)>& operation, std::vector<std::int64_t> ids) {
    // With a document, the change notice names the dragged blocks and the board lays itself out on
    // it; without one, the step goes straight to the lifecycle.
    if (ProjectDocument* document = view_.host().document) {
        return document->drag_operation(operation, DocumentChange::blocks(std::move(ids)));
    }
    return view_.host().lifecycle().drag_operation(operation);
}

void PeopleInteraction::cancel() {
    if (gesture_in_progress() && editor_enabled()) {
        // A drag that already changed the project keeps its change and is saved.
        view_.host().lifecycle().finish_drag();
    }
    gesture_ = {};
}

// A press is handled in this order: the dependence picker, then the right button, then the left
// button on an empty cell, with modifiers, when editing is off, on an edge, and finally on a block
// body.
bool PeopleInteraction::mouse_press(QMouseEvent& event, const PeopleHit& hit) {
    DependencePicker& picker = view_.dependence_picker();
    if (picker.is_active() && event.button() == Qt::LeftButton) {
        // The press picks (or ends the picking) and does nothing else; an open block editor is
        // committed first, as by any press elsewhere on the board.
        cancel();
        close_block_editor(true);
        if (event.type() == QEvent::MouseButtonDblClick) {
            return true;  // the second click of a pick opens no editor
        }
        picker.handle_press(PeopleBoardView::picker_hit(hit), event.globalPosition().toPoint());
        return true;
    }
    // A right press ends any gesture and commits the editor first. A block not yet selected
    // becomes the only selection, so the menu acts on it; a block already in a multi-selection
    // keeps that selection.
    if (event.button() == Qt::RightButton) {
        cancel();
        close_block_editor(true);
        const QPoint global = event.globalPosition().toPoint();
        if (hit.block) {
            const std::int64_t id = hit.block->block.block_id;
            if (!view_.selected_blocks().count(id)) {
                select({id});
            }
            if (host_.open_block_menu) {
                host_.open_block_menu(hit, global);
            }
        } else if (hit.kind == PeopleHitKind::Cell && host_.open_empty_cell_menu) {
            host_.open_empty_cell_menu(hit, global);
        }
        return true;
    }
    // Other buttons are declined, so the view does its own viewing part with them.
    if (event.button() != Qt::LeftButton) {
        return false;
    }
    // The editor is a child of the canvas, so its geometry and the press position share
    // coordinates; a press inside the editor leaves it open.
    if (editor_ && !editor_->geometry().contains(event.position().toPoint())) {
        close_block_editor(true);
    }
    // Shift or Control turns a press on a block into a selection toggle and keeps a press on an
    // empty cell from clearing the selection or starting a create.
    const bool multi = event.modifiers().testAnyFlags(Qt::ShiftModifier | Qt::ControlModifier);
    // Each left press starts from a fresh gesture, dropping anything an earlier press left behind.
    gesture_ = {};
    gesture_.press = event.position().toPoint();
    // A double click on a block opens the editor for the team the block was drawn under.
    if (event.type() == QEvent::MouseButtonDblClick && hit.block && editor_enabled()) {
        open_block_editor(hit.block->block.block_id, hit.block->team_tag);
        return true;
    }
    if (!hit.block) {
        if (!multi) {
            if (!view_.selected_blocks().empty()) {
                select({});
            }
            // A negative hit.unit means the press is off the timeline: no create can start there.
            const auto unit = hit.unit >= 0 ? std::optional<int>(hit.unit) : std::nullopt;
            // Only an armed create is set here: nothing changes until a motion passes the drag
            // threshold.
            if (editor_enabled() && hit.row_key && unit) {
                gesture_.mode = Mode::CreatePending;
                gesture_.line = *hit.row_key;
                gesture_.anchor_unit = *unit;
            }
        }
        return true;
    }
    const std::int64_t id = hit.block->block.block_id;
    if (multi) {
        std::set<std::int64_t> ids = view_.selected_blocks();
        // erase returns 0 when the id was not selected, so the id is added instead; a selected id
        // is removed.
        if (!ids.erase(id)) {
            ids.insert(id);
        }
        select(std::move(ids));
        return true;
    }
    // With editing off, a press only selects, and it keeps a multi-selection that already holds
    // the block.
    if (!editor_enabled()) {
        if (!view_.selected_blocks().count(id)) {
            select({id});
        }
        return true;
    }
    const Timeline timeline = view_.timeline();
    const BlockPart part = hit.block->block.part;
    if (part == BlockPart::LeftEdge || part == BlockPart::RightEdge) {
        const BlockEdge edge = part == BlockPart::LeftEdge ? BlockEdge::Left : BlockEdge::Right;
        if (const auto unit = pointer_unit(hit)) {
            gesture_.resize =
                PeopleResizeDrag::begin(state(), id, edge, *unit, hit.block->team_tag);
            // begin may refuse, for example for a block it cannot resize; the mode then stays None
            // and later motions are ignored.
            gesture_.mode = gesture_.resize ? Mode::Resize : Mode::None;
        }
        return true;
    }
    // A press on an unselected block selects it alone. A press on a selected block keeps the whole
    // selection, and blocks_moved_by_press decides from it which blocks move.
    if (!view_.selected_blocks().count(id)) {
        select({id});
    }
    const auto unit = pointer_unit(hit);
    if (unit) {
        const auto& selected = view_.selected_blocks();
        gesture_.move = PeopleMoveDrag::begin(
            state(), timeline, id,
            blocks_moved_by_press(id, std::vector<std::int64_t>(selected.begin(), selected.end())),
            *unit, hit.block->team_tag);
        // As with resize, a refused begin leaves no gesture.
        gesture_.mode = gesture_.move ? Mode::Move : Mode::None;
    }
    return true;
}

bool PeopleInteraction::mouse_move(QMouseEvent& event, const PeopleHit& hit) {
    // Motions with no gesture, or after editing was switched off, are declined so the view handles
    // them.
    if (gesture_.mode == Mode::None || !editor_enabled()) {
        return false;
    }
    const Timeline timeline = view_.timeline();
    const auto unit = pointer_unit(hit);
    // Off the timeline the motion is swallowed without a step, so the last step's result stands.
    if (timeline.empty() || !unit) {
        return true;
    }
    EditResult result;
    switch (gesture_.mode) {
        case Mode::CreatePending:
            // A pending create becomes a real one only past the drag threshold, so a plain click
            // on an empty line makes no block.
            if (!past_drag_threshold(gesture_.press, event.position().toPoint())) {
                return true;
            }
            gesture_.create.emplace(gesture_.line, gesture_.anchor_unit);
            gesture_.mode = Mode::Create;
            // Falls through so the first create step happens on the same motion that passed the
            // threshold.
            [[fallthrough]];
        case Mode::Create: {
            auto& awaiting = context().people_awaiting_initial_topic;
            result = drag_operation(
                [&](ProjectState& s) {
                    return gesture_.create->step(s, timeline, *unit, &awaiting);
                },
                gesture_block_ids());
            if (result.status == EditStatus::Refused && !gesture_.create->block_id()) {
                gesture_ = {};  // the row's team is not a current team: nothing is made
                return true;
            }
            // The block made is selected once; the notice of the step laid the board out.
            if (const auto made = gesture_.create->block_id();
                made && view_.selected_blocks() != std::set<std::int64_t>{*made}) {
                view_.set_selected_blocks({*made});
            }
            break;
        }
        case Mode::Move: {
            // The line under the pointer, or none, is passed so a move can carry blocks to another
            // People line.
            const std::optional<PeopleRowKey> line = hit.row_key;
            result = drag_operation(
                [&](ProjectState& s) { return gesture_.move->step(s, timeline, *unit, line); },
                gesture_block_ids());
            break;
        }
        case Mode::Resize:
            result = drag_operation(
                [&](ProjectState& s) { return gesture_.resize->step(s, timeline, *unit); },
                gesture_block_ids());
            break;
        case Mode::None:
            break;
    }
    // A step that changed the project was laid out on the document's notice.
    return true;
}

bool PeopleInteraction::mouse_release(QMouseEvent& event, const PeopleHit&) {
    // Other buttons, and releases with no gesture, are declined and go to the view.
    if (event.button() != Qt::LeftButton || gesture_.mode == Mode::None) {
        return false;
    }
    // The gesture is moved out and reset before anything else, so the menus and dialogs opened
    // below see no gesture in progress.
    Gesture gesture = std::move(gesture_);
    gesture_ = {};
    // If editing was switched off during the drag, the release ends the gesture without finishing
    // the drag here.
    if (!editor_enabled()) {
        return true;
    }
    ProjectLifecycle& lifecycle = view_.host().lifecycle();
    std::vector<std::int64_t> dropped;
    std::optional<std::string> created_team;
    bool at_start = false;
    switch (gesture.mode) {
        case Mode::CreatePending:
            return true;  // a click on an empty line makes nothing
        case Mode::Create:
            if (gesture.create->block_id()) {
                dropped = {*gesture.create->block_id()};
                created_team = gesture.line.team_tag;
            }
            break;
        case Mode::Move:
            dropped = gesture.move->moved_ids();
            // at_start is true when the blocks stand where they began, so nothing needs recording.
            at_start = gesture.move->at_start(state());
            break;
        case Mode::Resize:
            dropped = {gesture.resize->block_id()};
            at_start = gesture.resize->at_start();
            break;
        case Mode::None:
            return true;
    }
    // A drag back at its start, or a create that never made a block, is reverted instead of being
    // finished.
    if (at_start || dropped.empty()) {
        lifecycle.revert_drag();
        redraw();
        return true;
    }
    release_drop(dropped, created_team, event.globalPosition().toPoint());
    return true;
}

void PeopleInteraction::release_drop(const std::vector<std::int64_t>& dropped,
                                     const std::optional<std::string>& created_team,
                                     QPoint global) {
    ProjectLifecycle& lifecycle = view_.host().lifecycle();
    // Linked work on the lines the blocks landed on refuses the whole gesture. (Making room on
    // the topic rows, the first step of a drop, never changes a People line, so the check can
    // come first.)
    if (meets_external_ghosts(dropped)) {
        lifecycle.revert_drag();
        redraw();
        return;
    }
    bool finished = false;
    // Settling runs only when the drag recorded a change; it runs as one more drag step, so it
    // shares the drag's undo step.
    if (lifecycle.drag_recorded()) {
        drag_operation(
            [&](ProjectState& s) {
                const PeopleDropSettle settle = settle_people_drop(s, dropped);
                // A finished settle has completed the drop itself, so no clone offer or overlap
                // question follows it.
                finished = settle.finished;
                return settle.result;
            },
            dropped);
    }
    // When finishing fails, the board is redrawn and the drop goes no further.
    if (!lifecycle.finish_drag()) {
        redraw();
        return;
    }
    redraw();
    if (finished) {
        return;
    }
    // Only a newly created block gets the clone offer; an accepted offer skips the overlap
    // question.
    if (created_team && offer_clone_association(dropped.front(), *created_team)) {
        return;
    }
    ask_overlap(dropped, global);
}

bool PeopleInteraction::offer_clone_association(std::int64_t block_id, const std::string& team) {
    // Returns true only when an offer exists, the user says yes and the association changed the
    // project; the joined blocks then become the selection.
    const auto offer = find_people_clone_offer(state(), block_id, team);
    if (!offer || !host_.ask_yes_no ||
        !host_.ask_yes_no(t("associate_blocks_title"), t("associate_blocks_message"))) {
        return false;
    }
    std::vector<std::int64_t> joined;
    const EditResult result = view_.host().lifecycle().apply_follow_up(
        [&](ProjectState& s) { return associate_people_clone_blocks(s, *offer, &joined); });
    if (!result.changed()) {
        return false;
    }
    select({joined.begin(), joined.end()});
    redraw();
    return true;
}

void PeopleInteraction::ask_overlap(const std::vector<std::int64_t>& dropped, QPoint global) {
    // Without collisions among the dropped blocks, no menu opens.
    if (find_people_collisions(state(), dropped).empty()) {
        return;
    }
    // The pending ids stay in the context until a menu entry is chosen; answer reads them and
    // clears them.
    context().pending_overlap = dropped;
    context().pending_overlap_on_people = true;
    // The menu has no parent and deletes itself when closed.
    auto* menu = new QMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setTearOffEnabled(false);
    menu->setStyleSheet(
        QStringLiteral("QMenu { background: #303030; color: #f0f0f0; }"
                       "QMenu::item:selected { background: #3a3a3a; color: #ffffff; }"));
    const auto answer = [this](OverlapChoice choice) {
        BlockEditContext& ctx = context();
        // The ids are moved out before the edit runs, so the pending state is already clear while
        // resolve_overlap applies the chosen way under the People lane rule.
        const std::vector<std::int64_t> ids = std::move(ctx.pending_overlap);
        ctx.pending_overlap.clear();
        ctx.pending_overlap_on_people = false;
        view_.host().lifecycle().apply_follow_up(
            [&](ProjectState& s) { return resolve_overlap(s, ids, people_lane_rule(s), choice); });
        redraw();
    };
    // Each connection uses this object as its context, so a choice made after this object is gone
    // does nothing.
    QObject::connect(menu->addAction(t("replace_block")), &QAction::triggered, this,
                     [answer] { answer(OverlapChoice::Replace); });
    QMenu* shift = menu->addMenu(t("shift_block"));
    QObject::connect(shift->addAction(t("shift_left")), &QAction::triggered, this,
                     [answer] { answer(OverlapChoice::ShiftLeft); });
    QObject::connect(shift->addAction(t("shift_right")), &QAction::triggered, this,
                     [answer] { answer(OverlapChoice::ShiftRight); });
    overlap_menu_ = menu;
    menu->popup(global);
}

// Reads the live selection, applies one edit through apply_operation and redraws only when the
// project changed; the result goes back to the caller.
EditResult PeopleInteraction::on_selection(
    const std::function<EditResult(ProjectState&, const std::vector<std::int64_t>&)>& edit) {
    const std::vector<std::int64_t> ids = selection();
    const EditResult result =
        view_.host().lifecycle().apply_operation([&](ProjectState& s) { return edit(s, ids); });
    if (result.changed()) {
        redraw();
    }
    return result;
}

EditResult PeopleInteraction::assign_selected_blocks_to_dev(const std::string& team,
                                                            std::int64_t dev) {
    return on_selection([&](ProjectState& s, const std::vector<std::int64_t>& ids) {
        return assign_blocks_to_dev(s, ids, team, dev);
    });
}

EditResult PeopleInteraction::unassign_selected_blocks() {
    return on_selection([](ProjectState& s, const std::vector<std::int64_t>& ids) {
        return unassign_blocks(s, ids);
    });
}

EditResult PeopleInteraction::set_selected_blocks_not_available() {
    // set_blocks_not_available already takes the state and the ids, so it is passed as is.
    return on_selection(set_blocks_not_available);
}

EditResult PeopleInteraction::extend_selected_not_available(bool to_end) {
    return on_selection([to_end](ProjectState& s, const std::vector<std::int64_t>& ids) {
        return extend_not_available(s, ids, to_end);
    });
}

EditResult PeopleInteraction::set_selected_blocks_available() {
    return on_selection(clear_not_available);
}

EditResult PeopleInteraction::unclone_selected_blocks(
    const std::optional<std::string>& context_team) {
    // unclone_blocks fills selected with the blocks to select afterwards; they replace the
    // selection only when the project changed.
    std::vector<std::int64_t> selected;
    const EditResult result =
        on_selection([&](ProjectState& s, const std::vector<std::int64_t>& ids) {
            return unclone_blocks(s, ids, context_team, &selected);
        });
    if (result.changed()) {
        select({selected.begin(), selected.end()});
        redraw();
    }
    return result;
}

void PeopleInteraction::add_people_menu_entries(QMenu& menu,
                                                const std::optional<std::string>& context_team) {
    // The ids decide which entries the menu shows; each entry's action reads the selection again
    // when it is triggered.
    const std::vector<std::int64_t> ids = selection();
    const PeopleTranslate translate = [this](const char* key) { return t(key); };
    add_assign_to_menu(menu, state(), ids, translate,
                       {[this](const std::string& team, std::int64_t dev) {
                            assign_selected_blocks_to_dev(team, dev);
                        },
                        [this] { unassign_selected_blocks(); }});
    add_availability_entries(menu, state(), ids, translate,
                             {[this] { set_selected_blocks_not_available(); },
                              [this] { extend_selected_not_available(false); },
                              [this] { extend_selected_not_available(true); },
                              [this] { set_selected_blocks_available(); }});
    add_unclone_entry(
        menu, state(), ids, translate,
        [this](const std::optional<std::string>& team) { unclone_selected_blocks(team); },
        context_team);
}

bool PeopleInteraction::meets_external_ghosts(const std::vector<std::int64_t>& ids) {
    // The host supplies the slots of linked external work for the given ids; without that callback
    // there is nothing to meet.
    if (!host_.external_ghosts) {
        return false;
    }
    const std::vector<PeopleGhostSlot> ghosts = host_.external_ghosts(ids);
    if (find_people_ghost_collisions(state(), ids, ghosts).empty()) {
        return false;
    }
    // Any collision refuses the gesture, and the host shows a notice when it can.
    if (host_.show_information) {
        host_.show_information(t("external_slot_title"), t("external_slot_message"));
    }
    return true;
}

// ---- copy and paste ----

// ---- delete ----

bool PeopleInteraction::delete_selected_blocks() {
    // Deletion is refused while editing is off, while the editor is open, during a gesture, or
    // with nothing selected.
    const std::vector<std::int64_t> ids = selection();
    if (!editor_enabled() || editor_ || gesture_in_progress() || ids.empty()) {
        return false;
    }
    // The pieces come from the board as drawn now, before the blocks go.
    const auto& drawn = view_.layout().blocks;
    // The drawn records are copied out, so the pieces do not depend on a layout that the delete's
    // notice may rebuild.
    const std::vector<RenderedBlock> records(drawn.begin(), drawn.end());
    std::vector<ShatterPiece> pieces =
        build_deleted_block_pieces(records, {ids.begin(), ids.end()}, random_);
    const EditResult result = view_.host().lifecycle().apply_operation(
        [&](ProjectState& s) { return delete_blocks(s, ids); });
    // A refused delete redraws and plays no animation.
    if (!result.changed()) {
        redraw();
        return false;
    }
    select({});
    start_shatter(std::move(pieces));
    return true;
}

void PeopleInteraction::start_shatter(std::vector<ShatterPiece> pieces) {
    // The old pieces' area is taken first so it is repainted along with the new one.
    const QRectF before = shatter_bounds();
    pieces_ = std::move(pieces);
    // Step -1 is the state before the first timer tick.
    shatter_step_ = -1;
    BoardGrid* grid = view_.grid();
    // With no pieces, or no grid to draw on, any running animation stops and its old area is
    // cleared.
    if (pieces_.empty() || grid == nullptr) {
        shatter_timer_.stop();
        pieces_.clear();
        repaint_shatter(before);
        return;
    }
    QWidget* canvas = grid->canvas(BoardGrid::BOARD);
    // The overlay is made once and reused by later deletions.
    if (shatter_overlay_.isNull()) {
        shatter_overlay_ = new CanvasOverlay(canvas, [this](QPainter& painter) {
            // Pieces are in content coordinates, so the painter is shifted by the current scroll.
            painter.translate(-view_.scroll_x(), -view_.scroll_y());
            TopicsOverlayPainter::paint_shatter(painter, pieces_, shatter_step_);
        });
    }
    // The geometry is reset at each start to follow the canvas's current size.
    shatter_overlay_->setGeometry(canvas->rect());
    shatter_overlay_->show();
    shatter_overlay_->raise();
    shatter_timer_.start();
    repaint_shatter(before.united(shatter_bounds()));
}

void PeopleInteraction::shatter_tick() {
    const QRectF before = shatter_bounds();
    ++shatter_step_;
    // After DELETE_ANIMATION_STEPS ticks, the animation stops, the pieces are dropped and the
    // overlay is hidden.
    if (shatter_step_ > DELETE_ANIMATION_STEPS) {
        shatter_timer_.stop();
        pieces_.clear();
        shatter_step_ = -1;
        if (!shatter_overlay_.isNull()) {
            shatter_overlay_->hide();
        }
        return;
    }
    repaint_shatter(before);
}

QRectF PeopleInteraction::shatter_bounds() const {
    QRectF bounds;
    for (const ShatterPiece& piece : pieces_) {
        bounds = bounds.united(piece_reach(piece));
    }
    // A 2-pixel margin covers the pieces' edges; a null rectangle stays null, so repaint_shatter
    // skips it.
    return bounds.isNull() ? bounds : bounds.adjusted(-2, -2, 2, 2);
}

void PeopleInteraction::repaint_shatter(const QRectF& content) {
    if (shatter_overlay_.isNull() || content.isNull()) {
        return;
    }
    // The content rectangle is moved into overlay coordinates by subtracting the scroll.
    const QRectF widget = content.translated(-view_.scroll_x(), -view_.scroll_y());
    shatter_overlay_->update(widget.toAlignedRect());
}

bool PeopleInteraction::copy_selected_blocks() {
    const std::vector<std::int64_t> ids = selection();
    if (!editor_enabled() || ids.empty()) {
        return false;
    }
    // Copying succeeds only when at least one block went into the buffer, taken with the People
    // lines of the last layout.
    return copy_people_blocks(state(), view_.timeline(), view_.layout().people, ids,
                              context().copy_buffer) > 0;
}

std::optional<QPoint> PeopleInteraction::canvas_pointer_position() const {
    // A pointer_position_ callback, when set, replaces the real pointer lookup.
    if (pointer_position_) {
        return pointer_position_();
    }
    return get_board_pointer_position(view_.grid());
}

bool PeopleInteraction::paste_copied_blocks() {
    const std::optional<QPoint> position = canvas_pointer_position();
    return position && paste_copied_blocks_at(*position);
}

bool PeopleInteraction::paste_copied_blocks_at(QPoint position) {
    // The host's project_open callback, if any, decides whether a project is open; otherwise the
    // lifecycle does.
    const bool project_open =
        host_.project_open ? host_.project_open() : view_.host().lifecycle().has_project();
    if (!editor_enabled() || !project_open || editor_ || context().copy_buffer.empty()) {
        return false;
    }
    const PeopleHit hit = view_.people_hit(BoardGrid::BOARD, position);
    // A paste needs a People line and a timeline unit under the position.
    if (hit.people_row < 0 || hit.unit < 0) {
        return false;  // not over a line and a unit of the board
    }
    const Timeline timeline = view_.timeline();
    // The buffer and the rows are copied, so the edit works on what was current when the paste
    // began.
    const CopyBuffer buffer = context().copy_buffer;
    // The lines as drawn at the last redraw: the ones under the pointer.
    const std::vector<PeopleRow> rows = view_.layout().people.rows;
    ProjectLifecycle& lifecycle = view_.host().lifecycle();
    std::vector<std::int64_t> pasted;
    const EditResult result = lifecycle.apply_operation([&](ProjectState& s) {
        return paste_people_blocks(s, timeline, buffer, rows, hit.people_row, hit.unit, pasted);
    });
    if (!result.changed()) {
        return false;
    }
    // Each pasted block, last to first, may join an identical one; the paste's undo step covers
    // the joins. Then the pasted blocks still there are selected with what the joins selected.
    std::set<std::int64_t> selected;
    // Example: with pasted ids [7, 8, 9], the offer is made for 9, then 8, then 7, each for the
    // block's first team. Each accepted join adds the view's selection at that moment.
    for (auto it = pasted.rbegin(); it != pasted.rend(); ++it) {
        const auto index = block_support::find_block_index(state(), *it);
        if (index && !state().blocks[*index].team_tags.empty() &&
            offer_clone_association(*it, state().blocks[*index].team_tags.front())) {
            selected.insert(view_.selected_blocks().begin(), view_.selected_blocks().end());
        }
    }
    // Pasted blocks that survived the joins are added; then every id is checked again, since a
    // join can remove ids gathered earlier.
    const std::vector<std::int64_t> kept = block_support::existing_ids(state(), pasted);
    selected.insert(kept.begin(), kept.end());
    const std::vector<std::int64_t> still =
        block_support::existing_ids(state(), {selected.begin(), selected.end()});
    select({still.begin(), still.end()});
    // A block a pasted one joined stands where the pasted one stood: the selection is what the
    // paste put on the board.
    if (meets_external_ghosts(still)) {
        // A collision with linked external slots undoes the whole paste, and the call still
        // reports it as handled.
        lifecycle.undo_last_action(false);
        return true;
    }
    // The menu opens at the paste position mapped from canvas to screen coordinates.
    ask_overlap(still, view_.grid()->canvas(BoardGrid::BOARD)->mapToGlobal(position));
    return true;
}

// ---- the People block editor ----

bool PeopleInteraction::open_block_editor(std::int64_t block_id, const std::string& team) {
    // Opens only when editing is enabled; any open editor is committed first. The block must be
    // drawn under the given team and still be in the state.
    if (!editor_enabled()) {
        return false;
    }
    close_block_editor(true);
    const auto& blocks = view_.layout().blocks;
    const auto drawn = std::find_if(blocks.begin(), blocks.end(), [&](const auto& record) {
        return record.block_id == block_id && record.team_tag == team;
    });
    const auto index = block_support::find_block_index(state(), block_id);
    if (drawn == blocks.end() || !index) {
        return false;
    }
    const Block& block = state().blocks[*index];
    const int row = block.row;
    // A row index outside the state's rows gives an empty topic.
    const std::string topic = row >= 0 && row < static_cast<int>(state().rows.size())
                                  ? state().rows[static_cast<std::size_t>(row)].topic
                                  : std::string();
    QWidget* canvas = view_.grid()->canvas(BoardGrid::BOARD);
    editor_ =
        new PeopleBlockEditor(canvas, block_id, team, QString::fromStdString(topic),
                              QString::fromStdString(block.text), view_.layout().line_height());
    // Placed before it is shown, so it appears straight over its block.
    place_block_editor();
    // Closing from inside the editor's own key handler: the editor is deleted later.
    editor_->on_commit = [this] { close_block_editor(true); };
    editor_->on_cancel = [this] { close_block_editor(false); };
    editor_->show();
    editor_->focus_text();
    return true;
}

void PeopleInteraction::place_block_editor() {
    if (!editor_) {
        return;
    }
    // Runs on every scroll bar change and after opening.
    const auto& blocks = view_.layout().blocks;
    const auto drawn = std::find_if(blocks.begin(), blocks.end(), [&](const auto& record) {
        return record.block_id == editor_->block_id() && record.team_tag == editor_->team();
    });
    if (drawn == blocks.end()) {
        return;  // the block is not drawn at the moment: the editor stays where it was
    }
    // The editor covers the drawn record, shifted by the scroll. Example: a record from x 300 to
    // 340 with scroll_x 100 puts the editor at x 200 with width max(120, 40) = 120.
    editor_->setGeometry(drawn->x_start - view_.scroll_x(), drawn->y_start - view_.scroll_y(),
                         std::max(120, drawn->x_end - drawn->x_start),
                         drawn->y_end - drawn->y_start);
}

void PeopleInteraction::close_block_editor(bool save) {
    if (!editor_) {
        return;
    }
    // editor_ is cleared first, so a close reached again from inside the editor's own callbacks
    // returns at once.
    QPointer<PeopleBlockEditor> editor = editor_;
    editor_ = nullptr;  // a second close does nothing
    const std::int64_t id = editor->block_id();
    const std::string team = editor->team();
    // Everything needed is read before deleteLater, which removes the widget once control returns
    // to the event loop.
    const std::string text = editor->text().toStdString();
    const std::string topic = editor->topic().toStdString();
    editor->hide();
    editor->deleteLater();
    // Saving happens only when the block still exists.
    if (save && block_support::find_block_index(state(), id)) {
        const auto* awaiting = &context().people_awaiting_initial_topic;
        const EditResult result = view_.host().lifecycle().apply_operation([&](ProjectState& s) {
            return commit_people_block_editor(s, id, text, topic, awaiting);
        });
        if (result.changed()) {
            redraw();
            // After a saved change, the block may be offered a clone association for the team it
            // was edited under.
            offer_clone_association(id, team);
            return;
        }
    }
    redraw();
}

QMenu* PeopleInteraction::overlap_menu() const {
    return overlap_menu_;
}

PeopleBlockEditor* PeopleInteraction::block_editor() const {
    return editor_;
}

}  // namespace vantrelle
