#pragma once

#include <qnamespace.h>

#include <cstdint>
#include <optional>

#include "board/board_hit.h"

// The pointer gestures of the Topics board as a plain object: a press says what the hit means,
// each motion suggests a placement, the release asks for one commit. It holds no widget and
// changes no state, so every rule of a gesture is tested without a window; the view only turns
// events into hits and hands the commit to the edit road.
namespace vantrelle {

enum class GestureKind {
    None,
    Select,         // a block pressed where it cannot be changed (the Reader)
    Move,           // a block's body
    ResizeLeft,     // a block's left edge
    ResizeRight,    // a block's right edge
    OpenLink,       // a block's link icon
    ShowWarning,    // a block's warning icon
    CreatePending,  // an empty cell of a row: a new block over the cells swept
    RowControl,     // a control of the action column; acts on the press
    HeaderMenu,     // the date header, right button; acts on the press
};

// Where the gesture would put things now; the view previews it, the commit applies it.
struct GesturePlacement {
    std::int64_t block_id = 0;  // Move, resizes, icons, Select
    int unit_delta = 0;         // Move: units moved; resizes: units the edge moved
    int row = -1;               // Move: the row under the pointer; otherwise the pressed row
    int first_unit = -1;        // CreatePending: the units swept, lowest first
    int last_unit = -1;
    bool operator==(const GesturePlacement&) const = default;
};

struct GestureCommit {
    GestureKind kind = GestureKind::None;
    GesturePlacement placement;
    bool operator==(const GestureCommit&) const = default;
};

class TopicsBlockGesture {
public:
    explicit TopicsBlockGesture(bool editor_enabled = true) : editor_enabled_(editor_enabled) {}

    void set_editor_enabled(bool enabled) { editor_enabled_ = enabled; }

    // A press: what the hit means. RowControl and HeaderMenu act on the press and leave no
    // gesture running; the others run until release or cancel.
    GestureKind press(const BoardHit& hit, Qt::MouseButton button);
    // A motion while the gesture runs: the placement suggested now, or none when nothing runs or
    // the suggestion is the same as the last one. A hit off the units or rows keeps the last
    // unit or row, so leaving the board does not snap the block back.
    std::optional<GesturePlacement> motion(const BoardHit& hit);
    // The release: what to commit, or none. A move or resize that did not move is a click, which
    // selects the block.
    std::optional<GestureCommit> release();
    void cancel();

    GestureKind kind() const { return kind_; }
    const GesturePlacement& placement() const { return placement_; }

private:
    GesturePlacement placement_for(int unit, int row) const;

    bool editor_enabled_;
    GestureKind kind_ = GestureKind::None;
    int press_unit_ = -1;
    int press_row_ = -1;
    int unit_ = -1;
    int row_ = -1;
    std::int64_t block_id_ = 0;
    GesturePlacement placement_;
};

}  // namespace vantrelle
