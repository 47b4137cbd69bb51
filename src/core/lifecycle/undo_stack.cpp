/*
 * Turns project states into shared compact JSON texts and keeps at most MAX_UNDO_STATES of them in
 * a deque, oldest at the front. Pushing appends and then trims from the front. Popping parses the
 * back text into a tree. for_each_snapshot parses each text, lets the caller rewrite the tree, and
 * serializes it again in place.
 */
#include "core/lifecycle/undo_stack.h"

#include <utility>

#include "core/model/state_json.h"

namespace vantrelle {

StateText state_text(const Json& state) {
    return std::make_shared<const std::string>(
        state.dump(-1, ' ', false, Json::error_handler_t::replace));
}

StateText state_text(const ProjectState& state) {
    std::string text = serialize_state_text(state);
    // Twenty of these are kept: the room reserved from an estimate is not.
    if (text.capacity() - text.size() > text.size() / 64) {
        text.shrink_to_fit();
    }
    return std::make_shared<const std::string>(std::move(text));
}

Json parse_state_text(const std::string& text) {
    return Json::parse(text);
}

void UndoStack::push(StateText snapshot) {
    snapshots_.push_back(std::move(snapshot));
    while (snapshots_.size() > MAX_UNDO_STATES) {
        snapshots_.pop_front();
    }
}

void UndoStack::push(const Json& snapshot) {
    push(state_text(snapshot));
}

std::optional<Json> UndoStack::pop() {
    if (snapshots_.empty()) {
        return std::nullopt;
    }
    const StateText snapshot = std::move(snapshots_.back());
    snapshots_.pop_back();
    return parse_state_text(*snapshot);
}

void UndoStack::for_each_snapshot(const std::function<void(Json&)>& visit) {
    for (StateText& snapshot : snapshots_) {
        Json tree = parse_state_text(*snapshot);
        visit(tree);
        // Each entry gets a new shared text, so a holder of the old pointer keeps the text as it
        // was, and newest() then returns a new address.
        snapshot = state_text(tree);
    }
}

std::size_t UndoStack::memory_size() const {
    std::size_t total = 0;
    for (const StateText& snapshot : snapshots_) {
        // Capacity rather than size, so room reserved but unused is counted too.
        total += snapshot->capacity();
    }
    return total;
}

}  // namespace vantrelle
