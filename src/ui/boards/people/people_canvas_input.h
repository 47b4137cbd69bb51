#pragma once

#include <cstdint>
#include <vector>

#include "board/people/people_board_layout.h"

class QMouseEvent;

// The hook through which the People board's editing (press, drag and drop, menus, clone offer)
// receives the board canvas's input. The view stays a viewer: it lays out, paints and hit-tests,
// and hands every press, motion and release on the board canvas to the input set on it, together
// with what lies under the pointer in the layout of the last redraw. While no input is set, or an
// input declines an event, the view does its own viewing part (selection by click only).
namespace vantrelle {

class PeopleCanvasInput {
public:
    virtual ~PeopleCanvasInput() = default;

    // Board canvas input; hit is in content coordinates of the last layout. Return true when the
    // event was handled (the view then does nothing more with it).
    virtual bool mouse_press(QMouseEvent& event, const PeopleHit& hit) = 0;
    virtual bool mouse_move(QMouseEvent& event, const PeopleHit& hit) = 0;
    virtual bool mouse_release(QMouseEvent& event, const PeopleHit& hit) = 0;

    // A gesture is moving, resizing or creating blocks: the view leaves out the clone connectors
    // (and the dependency lines unless all are shown) and draws these blocks last.
    virtual bool gesture_in_progress() const = 0;
    virtual std::vector<std::int64_t> gesture_block_ids() const { return {}; }

    // The view is leaving the screen or the state was replaced: drop any gesture under way.
    virtual void cancel() {}
};

}  // namespace vantrelle
