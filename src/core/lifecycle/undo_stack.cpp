#include "core/lifecycle/undo_stack.h"

#include <utility>

namespace vantrelle {

void UndoStack::push(Json snapshot) {
    snapshots_.push_back(std::move(snapshot));
    while (snapshots_.size() > MAX_UNDO_STATES) {
        snapshots_.pop_front();
    }
}

std::optional<Json> UndoStack::pop() {
    if (snapshots_.empty()) {
        return std::nullopt;
    }
    Json snapshot = std::move(snapshots_.back());
    snapshots_.pop_back();
    return snapshot;
}

void UndoStack::for_each_snapshot(const std::function<void(Json&)>& visit) {
    for (Json& snapshot : snapshots_) {
        visit(snapshot);
    }
}

}  // namespace vantrelle
