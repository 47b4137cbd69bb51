// Ops of the block edits on the Topics board: the create, move and resize gestures, the answer to
// the overlap question, delete, copy, paste and the block text. A gesture op runs as the window
// runs the gesture: motion steps on the lifecycle's drag road, then the release (which takes the
// gesture back when it came back to where it started, else saves once and asks the overlap
// question when the dropped blocks collide).
#include "core/edit/block_edits.h"
#include "core/edit/edit_ops.h"
#include "core/edit/people_edits.h"
#include "core/model/json_read.h"

#include <algorithm>
#include <limits>

namespace vantrelle {

namespace {

// After a drop or a paste: when the protected blocks collide with others, the question stays
// open in the session (the window opens the overlap menu) and is reported with the dropped blocks
// that overlap others.
PendingQuestions ask_overlap_question(EditSession& session,
                                      const std::vector<std::int64_t>& protected_ids) {
    // A dropped block is reported only when it collides with a block outside the dropped set, so
    // blocks moved together may overlap each other without a question. For example, with {1, 2}
    // dropped, 1 touching only 2, and 2 touching block 7, only 2 is reported.
    const ProjectState& state = session.state();
    const OverlapLaneRule lane = topics_lane_rule();
    PendingQuestions pending;
    for (const auto id : protected_ids) {
        // The other dropped blocks, without the one being checked, are what a collision may hit
        // without counting.
        std::vector<std::int64_t> others = protected_ids;
        others.erase(std::remove(others.begin(), others.end(), id), others.end());
        const auto colliding = find_block_collisions(state, {id}, lane);
        const bool with_an_outsider =
            std::any_of(colliding.begin(), colliding.end(), [&](std::int64_t other) {
                return std::find(others.begin(), others.end(), other) == others.end();
            });
        if (with_an_outsider) {
            pending.overlap.push_back(id);
        }
    }
    // When anything is reported, the whole dropped set is kept as pending, not just the reported
    // blocks, so the answer acts on every block that was dropped. The false flag records that the
    // Topics lane rule applies.
    if (!pending.empty()) {
        session.block_edit_context().pending_overlap = protected_ids;
        session.block_edit_context().pending_overlap_on_people = false;
    }
    return pending;
}

// The release of a gesture whose steps ran: back to the start takes it back; otherwise the one
// save, and the overlap question when something changed.
OpOutcome release_gesture(EditSession& session, EditResult result, bool at_start,
                          const std::vector<std::int64_t>& protected_ids) {
    // The order matters. A refusal or a return to the start undoes the drag; otherwise settling
    // runs, then finish_drag, and only a finished drag asks the overlap question.
    ProjectLifecycle& lifecycle = session.lifecycle();
    if (result.status == EditStatus::Refused) {
        lifecycle.revert_drag();
        return OpOutcome{std::move(result), {}};
    }
    if (at_start) {
        // A gesture that ends where it began leaves every block as it was: no snapping, no undo
        // step, no save, no question.
        lifecycle.revert_drag();
        return OpOutcome{EditResult::unchanged(), {}};
    }
    // Settling runs on the same drag road, before finish_drag, and only when some step was
    // recorded. It is part of the gesture rather than a separate edit.
    if (lifecycle.drag_recorded()) {
        lifecycle.drag_operation(
            [&](ProjectState& state) { return settle_dropped_blocks(state, protected_ids); });
    }
    // When finish_drag reports false, the step's result is returned without an overlap question.
    if (!lifecycle.finish_drag()) {
        return OpOutcome{std::move(result), {}};
    }
    return OpOutcome{std::move(result), ask_overlap_question(session, protected_ids)};
}

OpOutcome run_create_block(EditSession& session, const Json& op) {
    // A reader session is refused before the timeline or any argument is looked at.
    if (!session.editor_enabled()) {
        return refused(ProjectLifecycle::READER_REFUSAL_REASON);
    }
    const Timeline timeline = edit_timeline(session.state());
    if (timeline.empty()) {
        return refused(NO_VISIBLE_UNIT_REASON);
    }
    const int row = int_argument(op, "row");
    // The press must be on a unit of the timeline. The end goes through unit_at_date, which yields
    // a unit for any date, so only the start can be refused as off the grid.
    const auto anchor = timeline.get_unit_index_of_date(date_argument(op, "start"));
    if (!anchor) {
        return refused(OFF_GRID_REASON);  // the press is not on the timeline
    }
    // check_create_at may refuse the row, for example one where blocks cannot be made; its result
    // is returned as is.
    if (EditResult allowed = check_create_at(session.state(), row);
        allowed.status == EditStatus::Refused) {
        return OpOutcome{std::move(allowed), {}};
    }
    BlockCreateDrag drag(row, *anchor);
    const int pointer = unit_at_date(timeline, date_argument(op, "end"));
    const EditResult result = session.lifecycle().drag_operation(
        [&](ProjectState& state) { return drag.step(state, timeline, pointer); });
    std::vector<std::int64_t> made;
    // When the step made no block, the list stays empty, so the release asks no overlap question.
    if (drag.block_id()) {
        made.push_back(*drag.block_id());
    }
    // A new block is a change even where it began.
    return release_gesture(session, result, false, made);
}

OpOutcome run_move_blocks(EditSession& session, const Json& op) {
    if (!session.editor_enabled()) {
        return refused(ProjectLifecycle::READER_REFUSAL_REASON);
    }
    const auto ids = block_id_list_argument(op, "ids");
    const ProjectState& state = session.state();
    const Timeline timeline = edit_timeline(state);
    if (timeline.empty()) {
        return refused(NO_VISIBLE_UNIT_REASON);
    }
    // The validator requires at least one id, so front() always has an element; the first id is
    // the pressed block.
    const std::int64_t pressed = ids.front();
    const auto pressed_block = std::find_if(state.blocks.begin(), state.blocks.end(),
                                            [&](const Block& b) { return b.id == pressed; });
    if (pressed_block == state.blocks.end()) {
        return refused(BLOCK_NOT_FOUND_REASON);
    }
    const auto span = timeline.get_block_unit_span(pressed_block->start, pressed_block->end);
    if (!span) {
        return refused(NO_VISIBLE_UNIT_REASON);
    }
    // The press is taken at the pressed block's first visible unit, so "units" is an offset from
    // where that block starts.
    const int press_unit = span->first;
    auto drag = BlockMoveDrag::begin(state, timeline, pressed, blocks_moved_by_press(pressed, ids),
                                     press_unit);
    if (!drag) {
        return refused(BLOCK_NOT_FOUND_REASON);
    }
    // Clamping the offset to plus or minus 2^40 keeps the 64-bit sum from overflowing; the second
    // clamp brings it into int. For example, units of 10^18 becomes 2^40, and press_unit plus 2^40
    // ends as INT_MAX.
    const std::int64_t units = op.at("units").get<std::int64_t>();
    const int pointer_unit = static_cast<int>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(press_unit) +
                                     std::clamp<std::int64_t>(units, -(1LL << 40), 1LL << 40),
                                 std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    const int to_row = int_argument(op, "to_row");
    std::optional<int> pointer_row;
    // A target row outside the board's rows, negative ones included, leaves pointer_row empty, so
    // the step is given no row to move to.
    if (to_row >= 0 && to_row < static_cast<int>(state.rows.size())) {
        pointer_row = to_row;
    }
    const EditResult result = session.lifecycle().drag_operation(
        [&](ProjectState& s) { return drag->step(s, timeline, pointer_unit, pointer_row); });
    // The protected set is every block the drag moved, not only the ids given, since
    // blocks_moved_by_press may add others.
    return release_gesture(session, result, drag->at_start(), drag->moved_ids());
}

OpOutcome run_resize_block(EditSession& session, const Json& op) {
    if (!session.editor_enabled()) {
        return refused(ProjectLifecycle::READER_REFUSAL_REASON);
    }
    const std::int64_t id = block_id_argument(op, "id");
    // The validator admits only "left" and "right", so every value that is not "left" here is
    // "right".
    const BlockEdge edge =
        op.at("edge").get<std::string>() == "left" ? BlockEdge::Left : BlockEdge::Right;
    const ProjectState& state = session.state();
    const Timeline timeline = edit_timeline(state);
    if (timeline.empty()) {
        return refused(NO_VISIBLE_UNIT_REASON);
    }
    const auto block = std::find_if(state.blocks.begin(), state.blocks.end(),
                                    [&](const Block& b) { return b.id == id; });
    if (block == state.blocks.end()) {
        return refused(BLOCK_NOT_FOUND_REASON);
    }
    const auto span = timeline.get_block_unit_span(block->start, block->end);
    if (!span) {
        return refused(NO_VISIBLE_UNIT_REASON);  // a block off the timeline shows no edge
    }
    // The press is taken on the dragged edge: the first unit of the span for the left edge, the
    // last unit for the right.
    auto drag =
        BlockResizeDrag::begin(state, id, edge, edge == BlockEdge::Left ? span->first : span->last);
    if (!drag) {
        return refused(BLOCK_NOT_FOUND_REASON);
    }
    const int pointer = unit_at_date(timeline, date_argument(op, "to"));
    const EditResult result = session.lifecycle().drag_operation(
        [&](ProjectState& s) { return drag->step(s, timeline, pointer); });
    return release_gesture(session, result, drag->at_start(), {id});
}

OpOutcome run_resolve_overlap(EditSession& session, const Json& op) {
    if (!session.editor_enabled()) {
        return refused(ProjectLifecycle::READER_REFUSAL_REASON);
    }
    BlockEditContext& context = session.block_edit_context();
    // Without a pending question, for example after a dismissal or another answer, there is
    // nothing to answer.
    if (context.pending_overlap.empty()) {
        return refused(NO_OVERLAP_QUESTION_REASON);
    }
    // The pending ids are taken and cleared before the answer is applied, so the question is
    // closed even when resolving changes nothing. clear() gives the moved-from vector a known
    // empty state.
    const std::vector<std::int64_t> protected_ids = std::move(context.pending_overlap);
    context.pending_overlap.clear();
    // The question is answered with the lane rule of the board that asked it.
    const bool on_people = context.pending_overlap_on_people;
    context.pending_overlap_on_people = false;
    const std::string name = op.at("choice").get<std::string>();
    // The validator limits the choice to three names, so any name other than "replace" and
    // "shift_left" is "shift_right".
    const OverlapChoice choice = name == "replace"      ? OverlapChoice::Replace
                                 : name == "shift_left" ? OverlapChoice::ShiftLeft
                                                        : OverlapChoice::ShiftRight;
    // The answer runs as a follow-up to the drop or paste that asked it, through apply_follow_up
    // rather than as an ordinary operation.
    EditResult result = session.lifecycle().apply_follow_up([&](ProjectState& state) {
        return resolve_overlap(state, protected_ids,
                               on_people ? people_lane_rule(state) : topics_lane_rule(), choice);
    });
    if (!result.changed()) {
        // The menu is closed either way; the blocks stay as dropped and that is saved.
        session.lifecycle().save_state();
    }
    return OpOutcome{std::move(result), {}};
}

OpOutcome run_paste(EditSession& session, const Json& op) {
    if (!session.editor_enabled()) {
        return refused(ProjectLifecycle::READER_REFUSAL_REASON);
    }
    const CopyBuffer& buffer = session.block_edit_context().copy_buffer;
    // An empty buffer is refused before the pointer's position is checked.
    if (buffer.empty()) {
        return refused(EMPTY_COPY_BUFFER_REASON);
    }
    const Timeline timeline = edit_timeline(session.state());
    const auto unit = timeline.get_unit_index_of_date(date_argument(op, "date"));
    if (!unit) {
        return refused(OFF_GRID_REASON);  // the pointer is not over the timeline
    }
    const int row = int_argument(op, "row");
    std::vector<std::int64_t> pasted;
    // A paste is a single operation, not a drag; the ids of the new blocks are collected in pasted
    // while it runs.
    const EditResult result = session.lifecycle().apply_operation([&](ProjectState& state) {
        return paste_blocks(state, timeline, buffer, row, *unit, pasted);
    });
    // A paste that changed nothing asks no overlap question.
    if (!result.changed()) {
        return OpOutcome{result, {}};
    }
    return OpOutcome{result, ask_overlap_question(session, pasted)};
}

}  // namespace

// Returns whether a question was open. Only in that case is the pending set cleared and the state
// saved.
bool dismiss_overlap_question(EditSession& session) {
    BlockEditContext& context = session.block_edit_context();
    if (context.pending_overlap.empty()) {
        return false;
    }
    // Closing the menu keeps the blocks where they were dropped; the project is saved (or marked
    // unsaved) as after any change, so the file never silently differs from what is shown.
    context.pending_overlap.clear();
    session.lifecycle().save_state();
    return true;
}

// The same pattern applies as for the menu ops: each validator accepts the op's exact keys and
// types, and the runner then reads them without further checks.
void register_block_ops(EditOpTable& table) {
    table.add(EditOp{
        "create_block",
        R"({"op":"create_block","row":R,"start":DATE,"end":DATE})",
        "the create gesture on row R from the unit holding start to the unit holding end",
        [](const Json& op) {
            return first_problem(
                [&] {
                    return check_only_keys(op, {"row", "start", "end"});
                },
                [&] { return check_integer(op, "row"); }, [&] { return check_date(op, "start"); },
                [&] { return check_date(op, "end"); });
        },
        run_create_block,
    });
    table.add(EditOp{
        "move_blocks",
        R"({"op":"move_blocks","ids":[ids],"units":N,"to_row":R})",
        "drag the selection ids (the first is the pressed block) by N units, released over row R",
        [](const Json& op) -> std::optional<std::string> {
            if (auto problem = first_problem(
                    [&] {
                        return check_only_keys(op, {"ids", "units", "to_row"});
                    },
                    [&] { return check_block_id_list(op, "ids"); },
                    [&] { return check_integer(op, "units"); },
                    [&] { return check_integer(op, "to_row"); })) {
                return problem;
            }
            // An empty id list passes check_block_id_list, but run_move_blocks reads the pressed
            // block from the front, so it is rejected here.
            if (op.at("ids").empty()) {
                return std::string("\"ids\" must name the pressed block first");
            }
            return std::nullopt;
        },
        run_move_blocks,
    });
    table.add(EditOp{
        "resize_block",
        R"({"op":"resize_block","id":I,"edge":"left"|"right","to":DATE})",
        "drag the block's edge to the unit holding DATE",
        [](const Json& op) {
            return first_problem(
                [&] {
                    return check_only_keys(op, {"id", "edge", "to"});
                },
                [&] { return check_block_id(op, "id"); },
                [&] {
                    return check_one_of(op, "edge", {"left", "right"});
                },
                [&] { return check_date(op, "to"); });
        },
        run_resize_block,
    });
    table.add(EditOp{
        "resolve_overlap",
        R"({"op":"resolve_overlap","choice":"replace"|"shift_left"|"shift_right"})",
        "answer the open overlap question (any other op first dismisses it)",
        [](const Json& op) {
            return first_problem(
                [&] { return check_only_keys(op, {"choice"}); },
                [&] {
                    return check_one_of(op, "choice", {"replace", "shift_left", "shift_right"});
                });
        },
        run_resolve_overlap,
    });
    table.add(EditOp{
        "delete_blocks",
        R"({"op":"delete_blocks","ids":[ids]})",
        "Delete: the blocks go, with the dependences on them",
        [](const Json& op) {
            return first_problem([&] { return check_only_keys(op, {"ids"}); },
                                 [&] { return check_block_id_list(op, "ids"); });
        },
        [](EditSession& session, const Json& op) {
            const auto ids = block_id_list_argument(op, "ids");
            // Deletion is one operation through the lifecycle; it asks no overlap question.
            return OpOutcome{session.lifecycle().apply_operation(
                                 [&](ProjectState& state) { return delete_blocks(state, ids); }),
                             {}};
        },
    });
    table.add(EditOp{
        "copy_blocks",
        R"({"op":"copy_blocks","ids":[ids]})",
        "Ctrl+C: the blocks fill the copy buffer (applied when at least one was copied)",
        [](const Json& op) {
            return first_problem([&] { return check_only_keys(op, {"ids"}); },
                                 [&] { return check_block_id_list(op, "ids"); });
        },
        [](EditSession& session, const Json& op) {
            if (!session.editor_enabled()) {
                return refused(ProjectLifecycle::READER_REFUSAL_REASON);
            }
            const auto ids = block_id_list_argument(op, "ids");
            // Copying only reads the project and fills the session's copy buffer. The result
            // reports a change exactly when at least one block was copied, so copying nothing
            // counts as unchanged.
            const int copied = copy_blocks(session.state(), edit_timeline(session.state()), ids,
                                           session.block_edit_context().copy_buffer);
            return OpOutcome{EditResult::from_changed(copied > 0), {}};
        },
    });
    table.add(EditOp{
        "paste",
        R"({"op":"paste","row":R,"date":DATE})",
        "Ctrl+V with the pointer over row R at the unit holding DATE",
        [](const Json& op) {
            return first_problem(
                [&] {
                    return check_only_keys(op, {"row", "date"});
                },
                [&] { return check_integer(op, "row"); }, [&] { return check_date(op, "date"); });
        },
        run_paste,
    });
    table.add(EditOp{
        "set_block_text",
        R"({"op":"set_block_text","id":I,"text":T})",
        "the text editor's commit: the block's text becomes T",
        [](const Json& op) -> std::optional<std::string> {
            if (auto problem = first_problem(
                    [&] {
                        return check_only_keys(op, {"id", "text"});
                    },
                    [&] { return check_block_id(op, "id"); })) {
                return problem;
            }
            // Any string is accepted, the empty one included; only a value that is not a string is
            // refused.
            if (!op.at("text").is_string()) {
                return std::string("\"text\" must be a text");
            }
            return std::nullopt;
        },
        [](EditSession& session, const Json& op) {
            const std::int64_t id = block_id_argument(op, "id");
            const std::string text = op.at("text").get<std::string>();
            // The text commit is a single operation on the lifecycle, with no overlap question.
            return OpOutcome{session.lifecycle().apply_operation([&](ProjectState& state) {
                                 return set_block_text(state, id, text);
                             }),
                             {}};
        },
    });
}

}  // namespace vantrelle
