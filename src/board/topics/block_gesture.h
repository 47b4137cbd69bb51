#pragma once

#include <QPoint>
#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "board/board_hit.h"
#include "board/topics/topics_layout.h"

// The rules of the Topics board's pointer gestures that need no window: what a press means, when
// a motion is far enough from the press to count, which unit the pointer is over, and how the
// selection changes under clicks and the marquee. The interaction object of the view turns events
// into these inputs and runs the answers through the edit road; keeping the decisions here lets
// every branch of the press order be tested as a table.
namespace vantrelle {

// Pixels the pointer must travel from the press, in either direction, before an empty-cell press
// becomes a new block or a Control press becomes a marquee. A hand resting on the mouse jitters
// by a pixel or two; that must not create anything.
inline constexpr int BLOCK_CREATE_DRAG_THRESHOLD = 3;

// The state of the gesture in progress. Pending modes wait for the threshold; Move and Resize
// start on the press and change the project from their first motion on.
enum class GestureMode { None, CreatePending, Create, Move, Resize, MarqueePending, Marquee };

bool is_marquee_mode(GestureMode mode);

// Whether the pointer at now is at least the threshold away from press horizontally or
// vertically (window pixels).
bool past_drag_threshold(QPoint press, QPoint now);

// The timeline unit under a content x: left of the first column counts as the first unit, right
// of the last as the last. None without units.
std::optional<int> unit_at_x(double x, int column_width, int unit_count);

// What a primary-button press on the board canvas asks for, once the open editors were committed,
// a project is known to be open and the dependence picker has declined the press.
enum class PressAction {
    Nothing,
    OpenWarningPopup,  // a block's external-update warning icon
    OpenLink,          // a block's link icon
    StartMarquee,      // Control below the header
    SelectBlock,       // the Reader on a block: it becomes the only selected block if it was not
    ToggleBlock,       // Shift or Control on a block: toggled in the selection, nothing else
    ClearSelection,    // off the blocks (Reader) or off the grid, without Shift or Control
    StartResize,       // a block edge (Editor); the selection stays
    StartMove,         // a block body (Editor)
    CreateCandidate,   // an empty cell of a normal row (Editor): a new block unless refused
};

struct PressInput {
    BoardHit hit;
    bool control = false;
    bool shift = false;
    bool editor = true;
    // The press lies below the date header (the header is pinned at the top of the view).
    bool below_header = false;
    // The row under the press is a group row.
    bool on_group_row = false;
    // The block whose cell holds the press, edges included. The edge zone reaches a few pixels
    // past a block; the Reader, which cannot resize, selects only what the pointer is on.
    std::optional<std::int64_t> block_under;
};

// The press order: Control on an icon or below the header; the icons; the Reader's selection;
// then, in the Editor, an edge, a body, off the grid, modifiers on an empty cell, group rows,
// and finally an empty cell of a normal row.
PressAction decide_press(const PressInput& input);

// A plain press on a block: it becomes the only selected block unless it already was selected
// (so a press on one of several selected blocks keeps them all, ready to be moved together).
std::set<std::int64_t> select_block_unless_selected(const std::set<std::int64_t>& selection,
                                                    std::int64_t id);
std::set<std::int64_t> toggle_block_selection(std::set<std::int64_t> selection, std::int64_t id);

// The marquee between its anchor and the pointer, corners in any order.
QRectF normalized_marquee(QPointF anchor, QPointF point);
// The initial selection plus every rendered block whose cell meets the rectangle; touching an
// edge counts. A marquee only adds.
std::set<std::int64_t> marquee_selection(const std::set<std::int64_t>& initial,
                                         const std::vector<RenderedBlock>& records,
                                         const QRectF& marquee);
// A Control click without motion: the initial selection with the clicked block toggled, if the
// click was on one.
std::set<std::int64_t> marquee_click_selection(const std::set<std::int64_t>& initial,
                                               std::optional<std::int64_t> clicked);

}  // namespace vantrelle
