#include "core/edit/edit_ops.h"

#include <stdexcept>

namespace vantrelle {

void EditOpTable::add(EditOp op) {
    if (find(op.name) != nullptr) {
        throw std::logic_error("edit op registered twice: " + op.name);
    }
    ops_.push_back(std::move(op));
}

const EditOp* EditOpTable::find(const std::string& name) const {
    for (const auto& op : ops_) {
        if (op.name == name) {
            return &op;
        }
    }
    return nullptr;
}

const EditOpTable& edit_ops() {
    static const EditOpTable table = [] {
        EditOpTable ops;
        // Every op file, once. A file left out here has no ops: the op list test names them all.
        register_session_ops(ops);
        register_dependency_ops(ops);
        register_block_ops(ops);
        register_row_ops(ops);
        register_block_menu_ops(ops);
        register_people_line_ops(ops);
        register_people_ops(ops);
        register_workspace_setup_ops(ops);
        return ops;
    }();
    return table;
}

}  // namespace vantrelle
