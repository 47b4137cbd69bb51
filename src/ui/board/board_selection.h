#pragma once

#include <any>
#include <cstdint>
#include <set>

// The block selection as an undo step keeps it. The project document stores it without looking
// inside; the boards make it and read it back.
namespace vantrelle {

// Nothing selected is no payload: undoing such a step leaves the selection as it is.
inline std::any block_selection_payload(const std::set<std::int64_t>& ids) {
    return ids.empty() ? std::any() : std::any(ids);
}

// The ids a payload holds; null when it holds none.
inline const std::set<std::int64_t>* block_selection_of(const std::any& payload) {
    return std::any_cast<std::set<std::int64_t>>(&payload);
}

}  // namespace vantrelle
