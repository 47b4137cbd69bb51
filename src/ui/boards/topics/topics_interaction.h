#pragma once

#include <QCursor>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <vector>

#include "board/board_hit.h"
#include "board/topics/block_gesture.h"
#include "core/edit/block_edits.h"
#include "ui/boards/topics/topics_shatter.h"

class QMenu;
class QMouseEvent;
class QPainter;

namespace vantrelle {

class BoardCanvas;
class BoardGrid;
class TopicsBlockTextEditor;
class TopicsBoardView;
struct TopicsBoardHost;

// What the window lends the Topics board's editing, and the places where menus and pop-ups of
// other parts plug in. Every member may be left empty: the board then keeps a copy buffer of its
// own, shows no messages and opens nothing.
struct BlockEditingHost {
    // The copy buffer and the open overlap question; the window owns it so that the buffer
    // outlives the project it was filled from.
    std::function<BlockEditContext&()> context;
    // An information message box (the hidden default teams).
    std::function<void(const QString& title, const QString& text)> show_information;
    // Whether a project is open; without one a press does nothing.
    std::function<bool()> project_open;
    // Menus and pop-ups that belong to other parts of the board.
    std::function<void(std::int64_t block_id, QPoint global)> open_block_menu;
    std::function<void(const BoardHit& hit, QPoint global)> open_empty_cell_menu;
    std::function<void(std::int64_t block_id)> open_link;
    std::function<void(std::int64_t block_id, QPoint global)> open_warning_popup;
};

// The Topics board's pointer and key editing: the selection (block ids), the gesture in progress,
// the marquee, the overlap question after a drop or a paste, delete with its animation, copy and
// paste, and the inline text editor. Presses, motion and releases of the board canvas come from
// the view as events with their hits; every change of the project goes through the lifecycle's
// edit road (drag steps, the finished or taken-back drag, operations, follow-up answers). The
// Reader can select and draw a marquee; nothing else reaches the project.
class TopicsInteraction : public QObject {
public:
    // The dependence picker plugs in here: while it is active it takes the press (true) before
    // any selection or gesture rule sees it.
    using PressInterceptor = std::function<bool(const BoardHit& hit, QMouseEvent& event)>;
    // The picker's cursor while it is active, none otherwise.
    using CursorOverride = std::function<std::optional<QCursor>()>;

    TopicsInteraction(TopicsBoardView& view, BoardGrid& grid, const TopicsBoardHost& host,
                      QObject* parent = nullptr);
    ~TopicsInteraction() override;

    void set_editing_host(BlockEditingHost host);
    void set_press_interceptor(PressInterceptor interceptor) {
        press_interceptor_ = std::move(interceptor);
    }
    void set_cursor_override(CursorOverride cursor) { cursor_override_ = std::move(cursor); }
    // The date header's own menu, opened by a right click on the header.
    void set_header_menu(std::function<void(QPoint global)> open) {
        header_menu_ = std::move(open);
    }

    // ---- input from the board canvas (widget coordinates) ----
    void mouse_press(QMouseEvent& event, const BoardHit& hit);
    void mouse_move(QMouseEvent& event, const BoardHit& hit);
    void mouse_release(QMouseEvent& event);
    // The board stops being shown: the gesture and the open editor end, the selection goes.
    void deactivate();
    // Drawn over the board, in content coordinates.
    void paint_overlay(QPainter& painter, const QRectF& exposed) const;

    // ---- selection (block ids) ----
    const std::set<std::int64_t>& selected_blocks() const { return selected_; }
    // Sets the selection without redrawing (the caller redraws).
    void set_selected_blocks(std::set<std::int64_t> blocks) { selected_ = std::move(blocks); }
    // Drops selected ids that name no block of the state.
    void prune_selection();

    // ---- the gesture ----
    GestureMode gesture_mode() const { return gesture_.mode; }
    // Ends the gesture in progress where it is (a right click, a board switch, the picker). A
    // drag that already changed the project keeps its change and is saved.
    void drop_gesture();
    std::optional<QRectF> marquee_rect() const;
    // The cursor for the pointer at a point of the board canvas, when no gesture runs.
    void update_canvas_cursor(QPoint position);

    // ---- keys (Editor only; the key dispatch checks the focus) ----
    // Delete: removes the selected blocks, then the shatter animation. False when nothing was
    // done (an open editor, an empty selection, the Reader).
    bool delete_selected_blocks();
    // Ctrl+C: copies the selected blocks into the copy buffer. False when nothing was copied.
    bool copy_selected_blocks();
    // Ctrl+V: pastes at the pointer; nothing when the pointer is off the board canvas.
    bool paste_copied_blocks();
    // The same with the pointer at a point of the board canvas.
    bool paste_copied_blocks_at(QPoint position);
    // Where the pointer is over the board canvas now, none when it is elsewhere. Replaceable for
    // tests that cannot move a real pointer.
    void set_pointer_position(std::function<std::optional<QPoint>()> pointer) {
        pointer_position_ = std::move(pointer);
    }
    std::optional<QPoint> canvas_pointer_position() const;

    // ---- the inline block text editor ----
    bool open_block_text_editor(std::int64_t block_id);
    // save: the text goes to the block it was opened on (if it still exists); otherwise it is
    // dropped. A second close does nothing.
    void close_block_text_editor(bool save, bool redraw = true);
    bool is_block_text_editor_open() const;
    TopicsBlockTextEditor* block_text_editor() const;

    // ---- the overlap question ----
    // Asks what to do with the blocks the protected ones overlap, at a screen point. Without a
    // protected block that still exists, nothing is asked.
    void show_overlap_resolution_menu(std::vector<std::int64_t> protected_ids, QPoint global);
    QMenu* overlap_menu() const;
    // The answers; the gesture's or the paste's undo step covers them.
    EditResult resolve_pending_overlap(OverlapChoice choice);
    // The menu closed without a choice: the blocks stay as dropped, and that is saved.
    void dismiss_overlap_question();

    // ---- the delete animation ----
    bool is_delete_animation_running() const { return shatter_timer_.isActive(); }
    const std::vector<ShatterPiece>& delete_pieces() const { return pieces_; }
    int delete_animation_step() const { return shatter_step_; }
    void seed_delete_animation(std::uint32_t seed) { random_.seed(seed); }

private:
    struct Gesture {
        GestureMode mode = GestureMode::None;
        QPoint press;  // widget pixels of the press (thresholds)
        // create_pending / create
        int row = -1;
        int anchor_unit = -1;
        std::optional<BlockCreateDrag> create;
        // move / resize
        std::optional<BlockMoveDrag> move;
        std::optional<BlockResizeDrag> resize;
        // What the date rules said at the last step that ran them (a loop they could not
        // settle), told once at the release.
        std::string rules_notice;
        // marquee
        QPointF anchor;  // content coordinates
        QPointF point;
        std::set<std::int64_t> initial_selection;
        std::optional<std::int64_t> clicked_block;
    };

    const ProjectState& state() const;
    bool editor_enabled() const;
    BlockEditContext& context();
    QPointF content_point(QPointF widget) const;
    std::optional<int> pointer_unit(QPointF widget) const;
    bool project_open() const;

    void press_primary(QMouseEvent& event, const BoardHit& hit);
    void press_secondary(QMouseEvent& event, const BoardHit& hit);
    void press_double(QPointF widget);
    void start_move(std::int64_t pressed, QPointF widget);
    void start_resize(std::int64_t id, BlockEdge edge, QPointF widget);
    void start_create(const BoardHit& hit, QPoint widget);
    void start_marquee(QPoint widget, std::optional<std::int64_t> clicked);
    void drag_step(QPointF widget, const BoardHit& hit);
    void keep_rules_notice(const EditResult& step);
    // One motion step of the gesture on the document's road; ids: the blocks it moves (none
    // known yet: any).
    EditResult drag_operation(const std::function<EditResult(ProjectState&)>& operation,
                              std::vector<std::int64_t> ids);
    void update_marquee(QPoint widget);
    void finish_marquee();
    void release_change(QPoint global);
    void ask_about_collisions(const std::vector<std::int64_t>& protected_ids, QPoint global);
    void select_and_redraw(std::set<std::int64_t> selection);
    void clear_selection_and_redraw();
    void clear_topic_row_selection();
    void repaint_content_rect(const QRectF& content);
    void set_canvas_cursor(const QCursor& cursor);
    void shatter_tick();
    QRectF shatter_bounds() const;

    TopicsBoardView& view_;
    QPointer<BoardGrid> grid_;
    const TopicsBoardHost& host_;
    BlockEditingHost editing_;
    BlockEditContext own_context_;
    PressInterceptor press_interceptor_;
    CursorOverride cursor_override_;
    std::function<void(QPoint global)> header_menu_;
    std::function<std::optional<QPoint>()> pointer_position_;

    std::set<std::int64_t> selected_;
    Gesture gesture_;

    QPointer<TopicsBlockTextEditor> editor_;
    QPointer<QMenu> overlap_menu_;
    bool overlap_answered_ = false;

    QTimer shatter_timer_;
    std::vector<ShatterPiece> pieces_;
    int shatter_step_ = -1;
    std::mt19937 random_;
};

}  // namespace vantrelle
