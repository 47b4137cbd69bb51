#include "core/edit/row_edits.h"

#include "core/model/rows.h"

namespace vantrelle {

namespace {

bool is_row(const ProjectState& state, int row) {
    return row >= 0 && row < static_cast<int>(state.rows.size());
}

}  // namespace

EditResult add_empty_row(ProjectState& state) {
    state.rows.push_back(RoadmapRow{});
    return EditResult::applied();
}

EditResult delete_row(ProjectState& state, int row) {
    if (!is_row(state, row)) {
        return EditResult::refused(NO_SUCH_ROW_REASON);
    }
    std::vector<bool> removed(state.rows.size(), false);
    removed[static_cast<std::size_t>(row)] = true;
    remove_roadmap_rows(state, removed);
    remove_empty_groups(state);
    return EditResult::applied();
}

EditResult toggle_group_fold(ProjectState& state, int row, bool all_groups) {
    if (!is_row(state, row)) {
        return EditResult::refused(NO_SUCH_ROW_REASON);
    }
    RoadmapRow& clicked = state.rows[static_cast<std::size_t>(row)];
    if (!clicked.is_group) {
        return EditResult::refused(NOT_A_GROUP_REASON);
    }
    const bool folded = !clicked.folded;
    if (!all_groups) {
        clicked.folded = folded;
        return EditResult::applied();
    }
    bool changed = false;
    for (RoadmapRow& record : state.rows) {
        if (record.is_group && record.folded != folded) {
            record.folded = folded;
            changed = true;
        }
    }
    return EditResult::from_changed(changed);
}

}  // namespace vantrelle
