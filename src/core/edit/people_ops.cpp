// Ops of the People board's edits: its create, move and resize gestures with their drop, the
// assign-to menu, unassigning, absences, the clone offer, splitting and uncloning, and the People
// block editor's commit. Devs are named by team and position in the team's devs list (null: the
// team's unassigned lines); a People line by team, dev and line index.
#include "core/edit/block_support.h"
#include "core/edit/edit_ops.h"
#include "core/edit/people_edits.h"
#include "core/edit/people_support.h"
#include "core/model/json_read.h"
#include "core/model/sanitizers.h"
#include "core/people/people_lines.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>
#include <variant>

namespace vantrelle {

namespace {

// The "op" key is always allowed. Unknown keys are reported before missing ones, and the first
// offending key is the one met first in the object's iteration order.
std::optional<std::string> check_keys(const Json& op, const std::vector<std::string>& required,
                                      const std::vector<std::string>& optional = {}) {
    for (const auto& [key, value] : op.items()) {
        if (key != "op" && !contains(required, key) && !contains(optional, key)) {
            return "unknown argument \"" + key + "\"";
        }
    }
    for (const auto& key : required) {
        if (!op.contains(key)) {
            return "missing argument \"" + key + "\"";
        }
    }
    return std::nullopt;
}

// An absent key and a null value both pass; optional_team_argument reads both as none.
std::optional<std::string> check_optional_team(const Json& op, const char* key) {
    if (op.contains(key) && !op.at(key).is_string() && !op.at(key).is_null()) {
        return std::string("\"") + key + "\" must be a team name or null";
    }
    return std::nullopt;
}

// Unlike the line ops' dev check, a negative index is refused here. Null stays allowed for the
// team's unassigned lines.
std::optional<std::string> check_dev(const Json& op, const char* key) {
    const Json& value = op.at(key);
    if (!value.is_null() && (!is_int64(value) || value.get<std::int64_t>() < 0)) {
        return std::string("\"") + key + "\" must be a dev index (a whole number >= 0) or null";
    }
    return std::nullopt;
}

std::optional<std::string> check_line(const Json& op, const char* key) {
    const Json& value = op.at(key);
    if (!is_int64(value) || value.get<std::int64_t>() < 0) {
        return std::string("\"") + key + "\" must be a line index (a whole number >= 0)";
    }
    return std::nullopt;
}

// Expects check_dev to have passed, so a non-null value is a non-negative std::int64_t.
std::optional<std::int64_t> dev_argument(const Json& op, const char* key) {
    const Json& value = op.at(key);
    if (value.is_null()) {
        return std::nullopt;
    }
    return value.get<std::int64_t>();
}

// Absent and null give the same result: no team named.
std::optional<std::string> optional_team_argument(const Json& op, const char* key) {
    if (!op.contains(key) || op.at(key).is_null()) {
        return std::nullopt;
    }
    return op.at(key).get<std::string>();
}

// The lines a pointer may be over for a dev or for the team's unassigned work: the lines the
// blocks there need, with the layout's slack for lines further out, or the dev's line count when
// it is larger. The bound leans on the blocks, which every undo step restores, so an op that
// ran before an undo runs the same way after it.
std::int64_t lines_shown(const ProjectState& state, const std::string& team,
                         std::optional<std::int64_t> dev) {
    // For an unassigned line the floor is one line. Callers have already checked the team and the
    // dev index, so devs_list.at and the index into devs find their entries.
    std::int64_t in_use = 1;
    if (dev) {
        in_use = people_dev_lines_in_use(state, team, *dev);
        const auto& devs = state.devs_list.at(team);
        in_use = std::max<std::int64_t>(in_use, devs[static_cast<std::size_t>(*dev)].line_count);
    } else {
        std::int64_t unplaced = 0;
        for (const auto& block : state.blocks) {
            if (!contains(block.team_tags, team) ||
                get_block_people_dev_index(state, block, team)) {
                continue;
            }
            if (const auto assignment = get_block_people_assignment(block, team)) {
                // The line index is capped first, so neither the + 1 nor the later +
                // PEOPLE_LINE_INDEX_SLACK can overflow std::int64_t.
                in_use = std::max(in_use, std::min(assignment->line_index,
                                                   std::numeric_limits<std::int64_t>::max() -
                                                       PEOPLE_LINE_INDEX_SLACK - 1) +
                                              1);
            } else {
                ++unplaced;
            }
        }
        in_use += unplaced;
    }
    // The slack lets the pointer reach lines beyond those in use. The min keeps the sum within
    // std::int64_t.
    return std::min(in_use, std::numeric_limits<std::int64_t>::max() - PEOPLE_LINE_INDEX_SLACK) +
           PEOPLE_LINE_INDEX_SLACK;
}

// The People line an op names, checked as the pointer would find it: a current team, a dev of
// its list or null, and a shown line.
std::variant<PeopleRowKey, const char*> people_line_argument(const ProjectState& state,
                                                             const Json& op) {
    // Builds the key from the raw arguments and then checks it in order: team, then dev, then
    // line. The first failure is returned as a reason string instead of the key.
    PeopleRowKey key{op.at("team").get<std::string>(), dev_argument(op, "dev"),
                     op.at("line").get<std::int64_t>()};
    if (!contains(state.team_tags, key.team_tag)) {
        return UNKNOWN_TEAM_REASON;
    }
    // A null dev skips the dev check: the team's unassigned lines exist for every current team.
    if (key.dev_index) {
        const auto devs = state.devs_list.find(key.team_tag);
        if (devs == state.devs_list.end() ||
            *key.dev_index >= static_cast<std::int64_t>(devs->second.size())) {
            return DEV_NOT_FOUND_REASON;
        }
    }
    // A line index equal to or above the shown bound is refused.
    if (key.line_index >= lines_shown(state, key.team_tag, key.dev_index)) {
        return NO_PEOPLE_LINE_REASON;
    }
    return key;
}

// After the drop's own steps: the overlap question when the dropped blocks share a People slot
// with others.
PendingQuestions ask_people_overlap_question(EditSession& session,
                                             const std::vector<std::int64_t>& dropped) {
    // The pending overlap stays empty, and the context untouched, when no dropped block collides.
    // Otherwise the context keeps the dropped ids and the People flag for the later overlap
    // answer.
    PendingQuestions pending;
    pending.overlap = find_people_collisions(session.state(), dropped);
    if (!pending.overlap.empty()) {
        BlockEditContext& context = session.block_edit_context();
        context.pending_overlap = dropped;
        context.pending_overlap_on_people = true;
    }
    return pending;
}

// The rest of a drop once a clone offer was declined: the collision test (an offer from the block
// editor has no drop).
OpOutcome finish_people_drop(EditSession& session, const std::vector<std::int64_t>& dropped) {
    // With nothing dropped there is nothing to test, so no question follows.
    if (dropped.empty()) {
        return OpOutcome{EditResult::unchanged(), {}};
    }
    return OpOutcome{EditResult::unchanged(), ask_people_overlap_question(session, dropped)};
}

// After a paste (or an answer to one of its clone offers): the offer for the next of candidates
// that has an identical block, else the overlap question over the pasted blocks still there.
OpOutcome continue_people_paste(EditSession& session, const std::vector<std::int64_t>& candidates,
                                const std::vector<std::int64_t>& pasted, EditResult result) {
    // Reads the state after the paste or the answer, so a block a merge took away no longer
    // counts.
    const ProjectState& state = session.state();
    BlockEditContext& context = session.block_edit_context();
    std::vector<std::int64_t> rest;
    // The next offer and the candidates after it are kept in the context. run_answer_clone_offer
    // takes both out, then calls back here with the rest.
    if (auto next = find_people_paste_clone_offer(state, candidates, pasted, &rest)) {
        context.pending_clone_offer = next;
        context.paste_clone_offers_next = std::move(rest);
        PendingQuestions pending;
        pending.clone_offer = std::move(next);
        return OpOutcome{std::move(result), std::move(pending)};
    }
    // Pasted blocks that are gone (a merge can remove one) are dropped before the collision test.
    // When none remain, no question is asked.
    const std::vector<std::int64_t> left = block_support::existing_ids(state, pasted);
    if (left.empty()) {
        return OpOutcome{std::move(result), {}};
    }
    return OpOutcome{std::move(result), ask_people_overlap_question(session, left)};
}

// Refusal order: reader, empty copy buffer, a date off the timeline, then a line the saved-view
// layout does not show. The buffer is held by value, so the paste reads a copy of it.
OpOutcome run_people_paste(EditSession& session, const Json& op) {
    if (!session.editor_enabled()) {
        return refused(ProjectLifecycle::READER_REFUSAL_REASON);
    }
    const CopyBuffer buffer = session.block_edit_context().copy_buffer;
    if (buffer.empty()) {
        return refused(EMPTY_COPY_BUFFER_REASON);
    }
    const ProjectState& state = session.state();
    const Timeline timeline = edit_timeline(state);
    const auto unit = timeline.get_unit_index_of_date(date_argument(op, "date"));
    if (!unit) {
        return refused(OFF_GRID_REASON);  // the pointer is not over the timeline
    }
    // The line under the pointer, among the lines the board shows with the saved view.
    const PeopleLayout layout = build_people_layout(state, PeopleLayoutInputs{});
    const PeopleRowKey key{op.at("team").get<std::string>(), dev_argument(op, "dev"),
                           op.at("line").get<std::int64_t>()};
    const auto shown = layout.row_by_key.find(key);
    if (shown == layout.row_by_key.end()) {
        return refused(NO_PEOPLE_LINE_REASON);
    }
    std::vector<std::int64_t> pasted;
    EditResult result = session.lifecycle().apply_operation([&](ProjectState& s) {
        return paste_people_blocks(s, timeline, buffer, layout.rows, shown->second, *unit, pasted);
    });
    // A paste that changed nothing asks no question.
    if (!result.changed()) {
        return OpOutcome{std::move(result), {}};
    }
    // The offers go from the last pasted block to the first.
    return continue_people_paste(session, {pasted.rbegin(), pasted.rend()}, pasted,
                                 std::move(result));
}

// The release of a People gesture whose steps ran.
OpOutcome release_people_gesture(EditSession& session, EditResult result, bool at_start,
                                 const std::vector<std::int64_t>& dropped,
                                 const std::optional<std::string>& created_team) {
    // Runs after the gesture's steps. A refused step and an unchanged gesture both revert the
    // drag. Otherwise the settle runs as one more drag step and finish_drag closes the drag.
    ProjectLifecycle& lifecycle = session.lifecycle();
    if (result.status == EditStatus::Refused) {
        lifecycle.revert_drag();
        return OpOutcome{std::move(result), {}};
    }
    if (at_start) {
        lifecycle.revert_drag();
        return OpOutcome{EditResult::unchanged(), {}};
    }
    bool finished = false;
    std::optional<PeopleCloneOffer> offer;
    // The clone offer is searched inside this step, so it sees the state after the settle. It is
    // only searched for a creation (created_team set) that did not end at an absence, and only for
    // the first dropped id.
    if (lifecycle.drag_recorded()) {
        lifecycle.drag_operation([&](ProjectState& state) {
            PeopleDropSettle settle = settle_people_drop(state, dropped);
            finished = settle.finished;
            if (!finished && created_team && !dropped.empty()) {
                offer = find_people_clone_offer(state, dropped.front(), *created_team);
            }
            return settle.result;
        });
    }
    // When finish_drag reports false, the result is returned without any question.
    if (!lifecycle.finish_drag()) {
        return OpOutcome{std::move(result), {}};
    }
    if (finished) {
        return OpOutcome{std::move(result), {}};
    }
    if (offer) {
        // The dropped ids go with the offer, so a later no can still run the collision test on
        // them.
        offer->dropped = dropped;
        session.block_edit_context().pending_clone_offer = offer;
        PendingQuestions pending;
        pending.clone_offer = offer;
        return OpOutcome{std::move(result), std::move(pending)};
    }
    return OpOutcome{std::move(result), ask_people_overlap_question(session, dropped)};
}

OpOutcome run_people_create_block(EditSession& session, const Json& op) {
    if (!session.editor_enabled()) {
        return refused(ProjectLifecycle::READER_REFUSAL_REASON);
    }
    // Refusal order: reader, a timeline without units, the named line, then a start date off the
    // grid. The end date is turned into a unit with unit_at_date and is not refused.
    const Timeline timeline = edit_timeline(session.state());
    if (timeline.empty()) {
        return refused(NO_VISIBLE_UNIT_REASON);
    }
    const auto line = people_line_argument(session.state(), op);
    if (const auto* reason = std::get_if<const char*>(&line)) {
        return refused(*reason);
    }
    const auto anchor = timeline.get_unit_index_of_date(date_argument(op, "start"));
    if (!anchor) {
        return refused(OFF_GRID_REASON);
    }
    PeopleCreateDrag drag(std::get<PeopleRowKey>(line), *anchor);
    const int pointer = unit_at_date(timeline, date_argument(op, "end"));
    auto& awaiting = session.block_edit_context().people_awaiting_initial_topic;
    // A single drag step makes and stretches the block from the anchor unit to the pointer unit.
    const EditResult result = session.lifecycle().drag_operation(
        [&](ProjectState& state) { return drag.step(state, timeline, pointer, &awaiting); });
    std::vector<std::int64_t> made;
    if (drag.block_id()) {
        made.push_back(*drag.block_id());
    }
    // A creation never counts as unchanged at the start. The line's team is passed so the release
    // may look for a clone offer.
    return release_people_gesture(session, result, false, made, drag.line().team_tag);
}

OpOutcome run_people_move_blocks(EditSession& session, const Json& op) {
    if (!session.editor_enabled()) {
        return refused(ProjectLifecycle::READER_REFUSAL_REASON);
    }
    const ProjectState& state = session.state();
    const Timeline timeline = edit_timeline(state);
    if (timeline.empty()) {
        return refused(NO_VISIBLE_UNIT_REASON);
    }
    // The validator makes sure ids is not empty, so front() names the pressed block.
    const auto ids = block_id_list_argument(op, "ids");
    const std::int64_t pressed = ids.front();
    const auto pressed_block = std::find_if(state.blocks.begin(), state.blocks.end(),
                                            [&](const Block& b) { return b.id == pressed; });
    if (pressed_block == state.blocks.end()) {
        return refused(BLOCK_NOT_FOUND_REASON);
    }
    const auto line = people_line_argument(state, op);
    if (const auto* reason = std::get_if<const char*>(&line)) {
        return refused(*reason);
    }
    const auto span = timeline.get_block_unit_span(pressed_block->start, pressed_block->end);
    if (!span) {
        return refused(NO_VISIBLE_UNIT_REASON);
    }
    // The grabbed drawing: the block's drawing on the named team when it carries it, else its
    // People team's. Over another team's line the blocks then only move in time.
    const std::string& line_team = std::get<PeopleRowKey>(line).team_tag;
    const std::optional<std::string> grabbed = contains(pressed_block->team_tags, line_team)
                                                   ? std::optional(line_team)
                                                   : get_block_people_team_tag(*pressed_block);
    // The press is placed on the first unit of the pressed block's span.
    const int press_unit = span->first;
    auto drag = PeopleMoveDrag::begin(state, timeline, pressed, blocks_moved_by_press(pressed, ids),
                                      press_unit, grabbed);
    if (!drag) {
        return refused(BLOCK_NOT_FOUND_REASON);
    }
    // The units are first limited to ±2^40 and then the sum to int's range. A value like 10^15
    // therefore gives INT_MAX instead of overflowing.
    const std::int64_t units = op.at("units").get<std::int64_t>();
    const int pointer_unit = static_cast<int>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(press_unit) +
                                     std::clamp<std::int64_t>(units, -(1LL << 40), 1LL << 40),
                                 std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    const PeopleRowKey target = std::get<PeopleRowKey>(line);
    const EditResult result = session.lifecycle().drag_operation(
        [&](ProjectState& s) { return drag->step(s, timeline, pointer_unit, target); });
    // at_start is asked of the state after the step, so a move that lands back on the press dates
    // and lines reverts like an unmoved one.
    return release_people_gesture(session, result, drag->at_start(session.state()),
                                  drag->moved_ids(), std::nullopt);
}

OpOutcome run_people_resize_block(EditSession& session, const Json& op) {
    if (!session.editor_enabled()) {
        return refused(ProjectLifecycle::READER_REFUSAL_REASON);
    }
    const std::int64_t id = block_id_argument(op, "id");
    // Any edge other than "left" is taken as the right edge; the validator allows only "left" and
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
        return refused(NO_VISIBLE_UNIT_REASON);
    }
    // The press unit is the edge being dragged: the first unit of the span for the left edge, the
    // last for the right.
    auto drag =
        PeopleResizeDrag::begin(state, id, edge, edge == BlockEdge::Left ? span->first : span->last,
                                optional_team_argument(op, "team"));
    if (!drag) {
        return refused(BLOCK_NOT_FOUND_REASON);
    }
    const int pointer = unit_at_date(timeline, date_argument(op, "to"));
    const EditResult result = session.lifecycle().drag_operation(
        [&](ProjectState& s) { return drag->step(s, timeline, pointer); });
    // A resize offers no clone (no team for creation), so only the settle and the collision test
    // on the block follow.
    return release_people_gesture(session, result, drag->at_start(), {id}, std::nullopt);
}

OpOutcome run_answer_clone_offer(EditSession& session, const Json& op) {
    if (!session.editor_enabled()) {
        return refused(ProjectLifecycle::READER_REFUSAL_REASON);
    }
    // The open offer and the paste's remaining candidates are taken out of the context before
    // anything runs. Whatever the answer, that offer is closed.
    BlockEditContext& context = session.block_edit_context();
    if (!context.pending_clone_offer) {
        return refused(NO_CLONE_OFFER_REASON);
    }
    const PeopleCloneOffer offer = *context.pending_clone_offer;
    context.pending_clone_offer.reset();
    const std::optional<std::vector<std::int64_t>> paste_next =
        std::exchange(context.paste_clone_offers_next, std::nullopt);
    const std::string choice = op.at("choice").get<std::string>();
    // A no on a paste offer moves on to the next candidate. A no on a drop offer runs the
    // collision test.
    if (choice == "no") {
        return paste_next ? continue_people_paste(session, *paste_next, offer.dropped,
                                                  EditResult::unchanged())
                          : finish_people_drop(session, offer.dropped);
    }
    // The join runs as a follow-up of the operation that raised the offer.
    EditResult result = session.lifecycle().apply_follow_up(
        [&](ProjectState& state) { return associate_people_clone_blocks(state, offer); });
    if (paste_next) {
        // A paste asks about every pasted block whatever the answer before.
        if (result.changed() && (choice == "clone") != offer.same_team) {
            result.notice = offer.same_team ? "clone_offer_joined_as_clone_group"
                                            : "clone_offer_joined_as_merge";
        }
        // The block a pasted one joined stands where the pasted one stood: it is tested for
        // collisions with the pasted blocks (as the window selects it with them).
        std::vector<std::int64_t> pasted = offer.dropped;
        // The candidate joins the collision test only when the join changed something and it is
        // not already among the pasted ids.
        if (result.changed() &&
            std::find(pasted.begin(), pasted.end(), offer.candidate_id) == pasted.end()) {
            pasted.push_back(offer.candidate_id);
        }
        return continue_people_paste(session, *paste_next, pasted, std::move(result));
    }
    // The window asks yes or no; the join the offer makes follows from the blocks. A "clone"
    // answer to an offer across teams (or "merge" within one) still joins them, and says how.
    const bool asked_for_group = choice == "clone";
    if (result.changed() && asked_for_group != offer.same_team) {
        result.notice =
            offer.same_team ? "clone_offer_joined_as_clone_group" : "clone_offer_joined_as_merge";
    }
    // A refused join goes on as after a no, but keeps the refusal as its result.
    if (result.status == EditStatus::Refused) {
        // The blocks changed under the question: the drop goes on as after a no.
        OpOutcome rest = finish_people_drop(session, offer.dropped);
        rest.result = std::move(result);
        return rest;
    }
    // A join answered on a drop or in the editor asks no further question.
    return OpOutcome{std::move(result), {}};
}

// One People edit taking a list of ids, on the edit road.
EditOp ids_op(const char* name, const char* usage, const char* summary,
              std::function<EditResult(ProjectState&, const std::vector<std::int64_t>&)> edit) {
    return EditOp{
        name,
        usage,
        summary,
        [](const Json& op) {
            return first_problem([&] { return check_only_keys(op, {"ids"}); },
                                 [&] { return check_block_id_list(op, "ids"); });
        },
        [edit](EditSession& session, const Json& op) {
            const auto ids = block_id_list_argument(op, "ids");
            return on_edit_road(session, [&](ProjectState& state) { return edit(state, ids); });
        },
    };
}

}  // namespace

// Returns false, and changes nothing, when no offer is open.
bool dismiss_clone_offer(EditSession& session) {
    BlockEditContext& context = session.block_edit_context();
    if (!context.pending_clone_offer) {
        return false;
    }
    // Closing the question is a no: the new block stays on its own, as it was saved. The overlap
    // question that a no would lead to is closed with it, as any other op closes that one, and so
    // are the offers a paste had still to ask.
    context.pending_clone_offer.reset();
    context.paste_clone_offers_next.reset();
    return true;
}

// The validator of each op checks keys and types before its runner reads arguments with get.
void register_people_ops(EditOpTable& table) {
    table.add(EditOp{
        "people_create_block",
        R"({"op":"people_create_block","team":T,"dev":D|null,"line":L,"start":DATE,"end":DATE})",
        "the People create gesture on line L of dev D of team T, from the unit holding start to "
        "the unit holding end",
        [](const Json& op) {
            return first_problem(
                [&] {
                    return check_only_keys(op, {"team", "dev", "line", "start", "end"});
                },
                [&] { return check_text(op, "team"); }, [&] { return check_dev(op, "dev"); },
                [&] { return check_line(op, "line"); }, [&] { return check_date(op, "start"); },
                [&] { return check_date(op, "end"); });
        },
        run_people_create_block,
    });
    table.add(EditOp{
        "people_move_blocks",
        R"({"op":"people_move_blocks","ids":[ids],"units":N,"team":T,"dev":D|null,"line":L})",
        "drag the selection ids on the People board (the first is the pressed block) by N units, "
        "released over line L of dev D of team T",
        [](const Json& op) -> std::optional<std::string> {
            // The type checks come first, then the list must not be empty, because the runner
            // reads its first id as the pressed block.
            if (auto problem = first_problem(
                    [&] {
                        return check_only_keys(op, {"ids", "units", "team", "dev", "line"});
                    },
                    [&] { return check_block_id_list(op, "ids"); },
                    [&] { return check_integer(op, "units"); },
                    [&] { return check_text(op, "team"); }, [&] { return check_dev(op, "dev"); },
                    [&] { return check_line(op, "line"); })) {
                return problem;
            }
            if (op.at("ids").empty()) {
                return std::string("\"ids\" must name the pressed block first");
            }
            return std::nullopt;
        },
        run_people_move_blocks,
    });
    table.add(EditOp{
        "people_resize_block",
        R"({"op":"people_resize_block","id":I,"edge":"left"|"right","to":DATE[,"team":T]})",
        "drag the block's edge on the People board (its drawing on team T) to the unit holding "
        "DATE",
        [](const Json& op) {
            return first_problem(
                [&] {
                    return check_keys(op, {"id", "edge", "to"}, {"team"});
                },
                [&] { return check_block_id(op, "id"); },
                [&] {
                    return check_one_of(op, "edge", {"left", "right"});
                },
                [&] { return check_date(op, "to"); },
                [&] { return check_optional_team(op, "team"); });
        },
        run_people_resize_block,
    });
    table.add(EditOp{
        "assign_to",
        R"({"op":"assign_to","ids":[ids],"team":T,"dev":D})",
        "the assign-to menu: the blocks of team T go to the first free lines of dev D",
        [](const Json& op) -> std::optional<std::string> {
            if (auto problem = first_problem(
                    [&] {
                        return check_only_keys(op, {"ids", "team", "dev"});
                    },
                    [&] { return check_block_id_list(op, "ids"); },
                    [&] { return check_text(op, "team"); }, [&] { return check_dev(op, "dev"); })) {
                return problem;
            }
            // A null dev passes check_dev but is refused here: taking blocks off devs is the
            // unassign op.
            if (op.at("dev").is_null()) {
                return std::string("\"dev\" must be a dev index: unassign takes blocks off devs");
            }
            return std::nullopt;
        },
        [](EditSession& session, const Json& op) {
            const auto ids = block_id_list_argument(op, "ids");
            const std::string team = op.at("team").get<std::string>();
            const std::int64_t dev = op.at("dev").get<std::int64_t>();
            return on_edit_road(session, [&](ProjectState& state) {
                return assign_blocks_to_dev(state, ids, team, dev);
            });
        },
    });
    table.add(EditOp{
        "unassign",
        R"({"op":"unassign","ids":[ids],"team":T|null})",
        "the assign-to menu's none: the blocks go to the first free unassigned lines of team T "
        "(null: of each of their teams)",
        [](const Json& op) {
            return first_problem(
                [&] {
                    return check_only_keys(op, {"ids", "team"});
                },
                [&] { return check_block_id_list(op, "ids"); },
                [&] { return check_optional_team(op, "team"); });
        },
        [](EditSession& session, const Json& op) {
            const auto ids = block_id_list_argument(op, "ids");
            const auto team = optional_team_argument(op, "team");
            return on_edit_road(
                session, [&](ProjectState& state) { return unassign_blocks(state, ids, team); });
        },
    });
    table.add(ids_op("set_not_available", R"({"op":"set_not_available","ids":[ids]})",
                     "the blocks become absences of their devs; what they cover goes to the "
                     "unassigned lines",
                     set_blocks_not_available));
    table.add(EditOp{
        "extend_not_available",
        R"({"op":"extend_not_available","id":I,"to":"begin"|"end"})",
        "the absence reaches back to the range's begin or on to its end",
        [](const Json& op) {
            return first_problem(
                [&] {
                    return check_only_keys(op, {"id", "to"});
                },
                [&] { return check_block_id(op, "id"); },
                [&] {
                    return check_one_of(op, "to", {"begin", "end"});
                });
        },
        [](EditSession& session, const Json& op) {
            const std::int64_t id = block_id_argument(op, "id");
            // "begin" gives false: the absence reaches back to the begin date.
            const bool to_end = op.at("to").get<std::string>() == "end";
            return on_edit_road(session, [&](ProjectState& state) {
                return extend_not_available(state, {id}, to_end);
            });
        },
    });
    table.add(ids_op("clear_not_available", R"({"op":"clear_not_available","ids":[ids]})",
                     "the absences among the blocks become work again", clear_not_available));
    table.add(EditOp{
        "answer_clone_offer",
        R"({"op":"answer_clone_offer","choice":"clone"|"merge"|"no"})",
        "answer the open clone offer (any other op first declines it)",
        [](const Json& op) {
            return first_problem([&] { return check_only_keys(op, {"choice"}); },
                                 [&] {
                                     return check_one_of(op, "choice", {"clone", "merge", "no"});
                                 });
        },
        run_answer_clone_offer,
    });
    table.add(EditOp{
        "split_clone",
        R"({"op":"split_clone","id":I[,"team":T]})",
        "team T (else the block's last team) leaves the multi-team block as a block of its own",
        [](const Json& op) {
            return first_problem([&] { return check_keys(op, {"id"}, {"team"}); },
                                 [&] { return check_block_id(op, "id"); },
                                 [&] { return check_optional_team(op, "team"); });
        },
        [](EditSession& session, const Json& op) {
            const std::int64_t id = block_id_argument(op, "id");
            const auto team = optional_team_argument(op, "team");
            return on_edit_road(session, [&](ProjectState& state) {
                return split_people_clone_team(state, id, team);
            });
        },
    });
    table.add(EditOp{
        "unclone",
        R"({"op":"unclone","ids":[ids][,"team":T]})",
        "Unclone: clone group members leave their groups; multi-team blocks have team T (else "
        "their last team) split off",
        [](const Json& op) {
            return first_problem([&] { return check_keys(op, {"ids"}, {"team"}); },
                                 [&] { return check_block_id_list(op, "ids"); },
                                 [&] { return check_optional_team(op, "team"); });
        },
        [](EditSession& session, const Json& op) {
            const auto ids = block_id_list_argument(op, "ids");
            const auto team = optional_team_argument(op, "team");
            return on_edit_road(
                session, [&](ProjectState& state) { return unclone_blocks(state, ids, team); });
        },
    });
    table.add(EditOp{
        "people_copy_blocks",
        R"({"op":"people_copy_blocks","ids":[ids]})",
        "Ctrl+C on the People board: the blocks fill the copy buffer with the People lines they "
        "are drawn on (applied when at least one was copied)",
        [](const Json& op) {
            return first_problem([&] { return check_only_keys(op, {"ids"}); },
                                 [&] { return check_block_id_list(op, "ids"); });
        },
        [](EditSession& session, const Json& op) {
            // Runs outside the lifecycle: only the session's copy buffer is written. The result
            // counts as changed when at least one block was copied.
            if (!session.editor_enabled()) {
                return refused(ProjectLifecycle::READER_REFUSAL_REASON);
            }
            const auto ids = block_id_list_argument(op, "ids");
            const ProjectState& state = session.state();
            const int copied = copy_people_blocks(state, edit_timeline(state),
                                                  build_people_layout(state, PeopleLayoutInputs{}),
                                                  ids, session.block_edit_context().copy_buffer);
            return OpOutcome{EditResult::from_changed(copied > 0), {}};
        },
    });
    table.add(EditOp{
        "people_paste",
        R"({"op":"people_paste","team":T,"dev":D|null,"line":L,"date":DATE})",
        "Ctrl+V on the People board with the pointer over line L of dev D of team T at the unit "
        "holding DATE; then the clone offer of each pasted block, last first",
        [](const Json& op) {
            return first_problem(
                [&] {
                    return check_only_keys(op, {"team", "dev", "line", "date"});
                },
                [&] { return check_text(op, "team"); }, [&] { return check_dev(op, "dev"); },
                [&] { return check_line(op, "line"); }, [&] { return check_date(op, "date"); });
        },
        run_people_paste,
    });
    table.add(EditOp{
        "people_edit_block",
        R"({"op":"people_edit_block","id":I,"team":T,"text":X,"topic":P})",
        "the People block editor's commit on the block's drawing for team T: its text and its "
        "topic, then the clone offer",
        [](const Json& op) {
            return first_problem(
                [&] {
                    return check_only_keys(op, {"id", "team", "text", "topic"});
                },
                [&] { return check_block_id(op, "id"); }, [&] { return check_text(op, "team"); },
                [&] { return check_text(op, "text"); }, [&] { return check_text(op, "topic"); });
        },
        [](EditSession& session, const Json& op) {
            // The commit goes through apply_operation and may read the awaiting-first-topic set.
            // When nothing changed, no offer is looked for.
            if (!session.editor_enabled()) {
                return refused(ProjectLifecycle::READER_REFUSAL_REASON);
            }
            const std::int64_t id = block_id_argument(op, "id");
            const std::string team = op.at("team").get<std::string>();
            const std::string text = op.at("text").get<std::string>();
            const std::string topic = op.at("topic").get<std::string>();
            auto& awaiting = session.block_edit_context().people_awaiting_initial_topic;
            EditResult result = session.lifecycle().apply_operation([&](ProjectState& state) {
                return commit_people_block_editor(state, id, text, topic, &awaiting);
            });
            if (!result.changed()) {
                return OpOutcome{std::move(result), {}};
            }
            PendingQuestions pending;
            // The offer is searched on the state after the commit, for the drawing's team. It
            // carries no dropped ids, so a no on it asks no collision question.
            if (auto offer = find_people_clone_offer(session.state(), id, team)) {
                session.block_edit_context().pending_clone_offer = offer;
                pending.clone_offer = offer;
            }
            return OpOutcome{std::move(result), std::move(pending)};
        },
    });
}

}  // namespace vantrelle
