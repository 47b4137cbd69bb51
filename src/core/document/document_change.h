#pragma once

#include <any>
#include <cstdint>
#include <utility>
#include <vector>

// What one change of the open project touched, as the project document tells it to whoever
// shows the project. A view reads it to decide what to lay out again; nothing reads it to learn
// what the state is (the document's state() says that).
namespace vantrelle {

enum class DocumentChangeKind : std::uint32_t {
    // The whole state was replaced: a project opened or created, an undo, a drag taken back.
    Replaced = 1u << 0,
    // Blocks changed: DocumentChange::block_ids names them, or any block when it is empty.
    Blocks = 1u << 1,
    // Rows changed (added, removed, moved, renamed, grouped, folded, hidden).
    Rows = 1u << 2,
    // A view setting changed (board mode, display mode, filters, visible teams, switches).
    View = 1u << 3,
    // The teams, developers or the followed workspace changed.
    Workspace = 1u << 4,
    // The project became saved or unsaved, or the auto-save switch moved. The state did not
    // change: the revision stays.
    SaveStatus = 1u << 5,
};

struct DocumentChange {
    std::uint32_t kinds = 0;
    // With Blocks: the blocks changed; empty when any block may have changed.
    std::vector<std::int64_t> block_ids;
    // With Replaced by an undo: the selection the undone edit was made with, as the editing side
    // handed it over when the edit was made (empty when it gave none).
    std::any selection;
    // With Replaced: the state went back to an undo step (an undo, a drag taken back, a change
    // rolled back after a failure) rather than to a file or a new start; the view stays put.
    bool from_history = false;
    // The document's revision once the change is made.
    std::uint64_t revision = 0;

    bool has(DocumentChangeKind kind) const {
        return (kinds & static_cast<std::uint32_t>(kind)) != 0;
    }
    // Anything but the saved mark: the state is not what it was.
    bool state_changed() const {
        return (kinds & ~static_cast<std::uint32_t>(DocumentChangeKind::SaveStatus)) != 0;
    }
    // Whether a block may have changed: the state was replaced, or blocks changed.
    bool touches_block(std::int64_t id) const;

    DocumentChange& with(DocumentChangeKind kind) {
        kinds |= static_cast<std::uint32_t>(kind);
        return *this;
    }

    // What an edit whose reach is not known may have touched: everything but the saved mark.
    static DocumentChange any_edit() {
        DocumentChange change;
        change.with(DocumentChangeKind::Blocks)
            .with(DocumentChangeKind::Rows)
            .with(DocumentChangeKind::View)
            .with(DocumentChangeKind::Workspace);
        return change;
    }
    static DocumentChange of(DocumentChangeKind kind) {
        DocumentChange change;
        change.with(kind);
        return change;
    }
    static DocumentChange blocks(std::vector<std::int64_t> ids) {
        DocumentChange change = of(DocumentChangeKind::Blocks);
        change.block_ids = std::move(ids);
        return change;
    }
};

inline bool DocumentChange::touches_block(std::int64_t id) const {
    if (has(DocumentChangeKind::Replaced)) {
        return true;
    }
    if (!has(DocumentChangeKind::Blocks)) {
        return false;
    }
    if (block_ids.empty()) {
        return true;
    }
    for (std::int64_t changed : block_ids) {
        if (changed == id) {
            return true;
        }
    }
    return false;
}

}  // namespace vantrelle
