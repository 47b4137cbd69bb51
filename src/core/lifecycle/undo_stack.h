#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/model/project_state.h"

namespace vantrelle {

inline constexpr std::size_t MAX_UNDO_STATES = 20;

// A serialized project state in its compact JSON text. Text rather than a JSON tree: a large
// project's tree takes several times the memory of its text, and twenty of them are kept. Shared,
// never changed: the text an edit made for its save is the next edit's snapshot as it stands.
using StateText = std::shared_ptr<const std::string>;

// Serialized project states, oldest first. A snapshot is the JSON form rather than a copy of the
// records, so undoing goes through the same restore as opening a file and can never alias the
// live state.
class UndoStack {
public:
    // Adds the newest snapshot, dropping the oldest beyond MAX_UNDO_STATES.
    void push(StateText snapshot);
    void push(const Json& snapshot);
    // Takes the newest snapshot off the stack.
    std::optional<Json> pop();
    void clear() { snapshots_.clear(); }
    std::size_t size() const { return snapshots_.size(); }
    bool empty() const { return snapshots_.empty(); }
    // The newest snapshot's text, null when there is none. Its address names the step for as
    // long as the step is on the stack.
    const std::string* newest() const {
        return snapshots_.empty() ? nullptr : snapshots_.back().get();
    }
    // Rewrites every snapshot (oldest first).
    void for_each_snapshot(const std::function<void(Json&)>& visit);
    // The bytes the snapshots' texts hold.
    std::size_t memory_size() const;

private:
    std::deque<StateText> snapshots_;
};

// The compact text of a state. Text that is not UTF-8 (which no file can hold) is replaced rather
// than refused, so taking a snapshot never fails.
StateText state_text(const Json& state);
// The same text written straight from the records (serialize_state_text).
StateText state_text(const ProjectState& state);
Json parse_state_text(const std::string& text);

}  // namespace vantrelle
