#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>

#include "core/model/project_state.h"

namespace vantrelle {

inline constexpr std::size_t MAX_UNDO_STATES = 20;

// Serialized project states, oldest first. A snapshot is the JSON form rather than a copy of the
// records, so undoing goes through the same restore as opening a file and can never alias the
// live state.
class UndoStack {
public:
    // Adds the newest snapshot, dropping the oldest beyond MAX_UNDO_STATES.
    void push(Json snapshot);
    // Takes the newest snapshot off the stack.
    std::optional<Json> pop();
    void clear() { snapshots_.clear(); }
    std::size_t size() const { return snapshots_.size(); }
    bool empty() const { return snapshots_.empty(); }
    // Rewrites every snapshot in place (oldest first).
    void for_each_snapshot(const std::function<void(Json&)>& visit);

private:
    std::deque<Json> snapshots_;
};

}  // namespace vantrelle
