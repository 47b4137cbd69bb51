#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/edit/block_edits.h"
#include "core/edit/people_edits.h"
#include "ui/boards/people/people_canvas_input.h"
#include "ui/boards/topics/topics_shatter.h"

class QMenu;
class QWidget;

namespace vantrelle {

class PeopleBoardView;
class PeopleBlockEditor;

// What the window lends the People board's editing. Every member may be left empty: the board
// then keeps a context of its own and answers every question with no.
struct PeopleEditingHost {
    // The copy buffer, the open questions and the blocks awaiting their first topic.
    std::function<BlockEditContext&()> context;
    // A yes/no question (the clone offer), through the window's message boxes.
    std::function<bool(const QString& title, const QString& text)> ask_yes_no;
    // The menus of a right click (built elsewhere): the block menu on a drawing of a block
    // (hit.block names the drawing, hit.row_key the line under the pointer), the empty-cell menu
    // on a line off any block.
    std::function<void(const PeopleHit& hit, QPoint global)> open_block_menu;
    std::function<void(const PeopleHit& hit, QPoint global)> open_empty_cell_menu;
    // An information box through the window's message boxes (a drop or paste onto linked work).
    std::function<void(const QString& title, const QString& text)> show_information;
    // The ghosts of linked files' work on the People lines, laid out with the given blocks left
    // out; empty: none.
    std::function<std::vector<PeopleGhostSlot>(const std::vector<std::int64_t>& ignored)>
        external_ghosts;
    // Whether a project is open (a paste needs one); empty: the lifecycle's answer.
    std::function<bool()> project_open;
};

// The People board's pointer editing: press, drag and drop of the create, move and resize
// gestures (the drop with its topic rows, absences, clone offer and overlap question), and the
// block menu's People commands on the view's selection. Every change goes through the
// lifecycle's edit road; the Reader selects and changes nothing.
class PeopleInteraction : public QObject, public PeopleCanvasInput {
public:
    PeopleInteraction(PeopleBoardView& view, QObject* parent = nullptr);
    ~PeopleInteraction() override;

    void set_editing_host(PeopleEditingHost host) { host_ = std::move(host); }

    // PeopleCanvasInput
    bool mouse_press(QMouseEvent& event, const PeopleHit& hit) override;
    bool mouse_move(QMouseEvent& event, const PeopleHit& hit) override;
    bool mouse_release(QMouseEvent& event, const PeopleHit& hit) override;
    bool gesture_in_progress() const override;
    std::vector<std::int64_t> gesture_block_ids() const override;
    void cancel() override;

    // ---- the block menu's People commands, on the selection ----
    std::vector<std::int64_t> selection() const;
    EditResult assign_selected_blocks_to_dev(const std::string& team, std::int64_t dev);
    EditResult unassign_selected_blocks();
    EditResult set_selected_blocks_not_available();
    EditResult extend_selected_not_available(bool to_end);
    EditResult set_selected_blocks_available();
    EditResult unclone_selected_blocks(const std::optional<std::string>& context_team);
    // Fills a menu with the assign-to cascade, the absence entries and Unclone, wired to the
    // commands above (what the block menu adds for the People board). context_team: the team of
    // the right-clicked drawing.
    void add_people_menu_entries(QMenu& menu, const std::optional<std::string>& context_team);

    // ---- the clone offer ----
    // Asks whether to join the block with an identical one; on yes they are joined as part of
    // the last undo step. Returns whether they were joined.
    bool offer_clone_association(std::int64_t block_id, const std::string& team);

    // ---- the People block editor ----
    bool open_block_editor(std::int64_t block_id, const std::string& team);
    void close_block_editor(bool save);
    PeopleBlockEditor* block_editor() const;

    // The overlap question left by the last drop, none when it was answered or none was asked.
    QMenu* overlap_menu() const;

    // ---- delete ----
    // Delete: removes the selected blocks (one undo step), then the shatter animation over the
    // board. False when nothing was removed: no selection, the block editor open, a gesture under
    // way, or the Reader.
    bool delete_selected_blocks();
    bool is_delete_animation_running() const { return shatter_timer_.isActive(); }
    const std::vector<ShatterPiece>& delete_pieces() const { return pieces_; }
    void seed_delete_animation(std::uint32_t seed) { random_.seed(seed); }

    // ---- copy and paste ----
    // Ctrl+C: the selected blocks fill the copy buffer with the People lines they are drawn on.
    // False when nothing was copied.
    bool copy_selected_blocks();
    // Ctrl+V: pastes at the pointer; nothing when the pointer is off the board canvas.
    bool paste_copied_blocks();
    // Ctrl+V with the pointer at a point of the board canvas (widget coordinates).
    bool paste_copied_blocks_at(QPoint position);
    // Where the pointer is on the board canvas, none when off it (tests give their own).
    void set_pointer_position(std::function<std::optional<QPoint>()> position) {
        pointer_position_ = std::move(position);
    }

private:
    // One motion step of the gesture on the document's road; ids: the blocks it moves (none
    // known yet: any).
    EditResult drag_operation(const std::function<EditResult(ProjectState&)>& operation,
                              std::vector<std::int64_t> ids);
    enum class Mode { None, CreatePending, Create, Move, Resize };
    struct Gesture {
        Mode mode = Mode::None;
        QPoint press;
        PeopleRowKey line;
        int anchor_unit = -1;
        std::optional<PeopleCreateDrag> create;
        std::optional<PeopleMoveDrag> move;
        std::optional<PeopleResizeDrag> resize;
    };

    const ProjectState& state() const;
    bool editor_enabled() const;
    BlockEditContext& context();
    std::optional<int> pointer_unit(const PeopleHit& hit) const;
    void select(std::set<std::int64_t> ids);
    void redraw();
    void release_drop(const std::vector<std::int64_t>& dropped,
                      const std::optional<std::string>& created_team, QPoint global);
    void ask_overlap(const std::vector<std::int64_t>& dropped, QPoint global);
    // Whether the blocks stand on linked work; if so says so, for the caller to take the drop or
    // paste back.
    bool meets_external_ghosts(const std::vector<std::int64_t>& ids);
    std::optional<QPoint> canvas_pointer_position() const;
    void place_block_editor();
    EditResult on_selection(
        const std::function<EditResult(ProjectState&, const std::vector<std::int64_t>&)>& edit);
    QString t(const char* key) const;
    void start_shatter(std::vector<ShatterPiece> pieces);
    void shatter_tick();
    QRectF shatter_bounds() const;
    // Repaints a content rectangle of the board canvas's overlay.
    void repaint_shatter(const QRectF& content);

    PeopleBoardView& view_;
    // Null once the view's destruction has begun: the view owns this object and deletes it from
    // its QObject part, when it is no longer a view to talk to.
    QPointer<PeopleBoardView> view_alive_;
    PeopleEditingHost host_;
    BlockEditContext own_context_;
    Gesture gesture_;
    QPointer<QMenu> overlap_menu_;
    QPointer<PeopleBlockEditor> editor_;
    std::function<std::optional<QPoint>()> pointer_position_;

    // The pieces are painted by a see-through widget over the board canvas, so the board's own
    // painting knows nothing of them and the pieces fall over the redrawn board.
    QPointer<QWidget> shatter_overlay_;
    QTimer shatter_timer_;
    std::vector<ShatterPiece> pieces_;
    int shatter_step_ = -1;
    std::mt19937 random_;
};

}  // namespace vantrelle
