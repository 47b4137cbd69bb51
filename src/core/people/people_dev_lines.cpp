/*
 * Applies the People board's add-line and delete-line marks to a dev's stored line_count. Both
 * edits first check that the team is current, treat a missing dev_index (the unassigned lines) as
 * a no-op, and locate the dev through find_dev. Both then measure against
 * get_people_dev_line_count, the shown count: the stored count clamped to
 * 1..PEOPLE_MAX_DEV_LINE_COUNT and raised to what the dev's blocks require, as computed by the
 * layout code.
 */
#include "core/people/people_dev_lines.h"

#include <algorithm>

#include "core/model/sanitizers.h"
#include "core/people/people_layout.h"

namespace vantrelle {

namespace {

// The dev record, or why there is none.
Dev* find_dev(ProjectState& state, const std::string& team, std::int64_t dev_index,
              EditResult& why) {
    // Checking the team first makes an unknown team report UNKNOWN_TEAM_REASON rather than
    // NO_SUCH_DEV_REASON.
    if (!contains(state.team_tags, team)) {
        why = EditResult::refused(UNKNOWN_TEAM_REASON);
        return nullptr;
    }
    const auto devs = state.devs_list.find(team);
    if (devs == state.devs_list.end() || dev_index < 0 ||
        dev_index >= static_cast<std::int64_t>(devs->second.size())) {
        why = EditResult::refused(NO_SUCH_DEV_REASON);
        return nullptr;
    }
    return &devs->second[static_cast<std::size_t>(dev_index)];
}

// A stored count of 0 or below counts as 1, and one above the cap counts as the cap.
std::int64_t clamped_line_count(const Dev& dev) {
    return std::clamp<std::int64_t>(dev.line_count, 1, PEOPLE_MAX_DEV_LINE_COUNT);
}

}  // namespace

std::int64_t get_people_dev_line_count(const ProjectState& state, const std::string& team,
                                       std::int64_t dev_index) {
    const auto devs = state.devs_list.find(team);
    // Unlike find_dev this never refuses: an unknown team or an out-of-range index reads as one
    // line.
    if (devs == state.devs_list.end() || dev_index < 0 ||
        dev_index >= static_cast<std::int64_t>(devs->second.size())) {
        return 1;
    }
    const Dev& dev = devs->second[static_cast<std::size_t>(dev_index)];
    // For example, line_count 2 while the blocks stand on lines up to 3 gives 4 (cap permitting);
    // the result never exceeds the cap, even when the blocks need more.
    return std::min(PEOPLE_MAX_DEV_LINE_COUNT,
                    std::max(clamped_line_count(dev),
                             get_required_people_dev_line_count(state, team, dev_index)));
}

EditResult add_people_dev_line(ProjectState& state, const std::string& team,
                               std::optional<std::int64_t> dev_index) {
    if (!contains(state.team_tags, team)) {
        return EditResult::refused(UNKNOWN_TEAM_REASON);
    }
    if (!dev_index) {
        return EditResult::unchanged();
    }
    EditResult why;
    Dev* dev = find_dev(state, team, *dev_index, why);
    if (dev == nullptr) {
        return why;
    }
    const std::int64_t shown = get_people_dev_line_count(state, team, *dev_index);
    // At the cap the add reports unchanged rather than refused.
    if (shown >= PEOPLE_MAX_DEV_LINE_COUNT) {
        return EditResult::unchanged();
    }
    // Counting from the shown count matters: line_count 1 with blocks needing 3 lines becomes 4,
    // one new visible line, whereas line_count + 1 = 2 would show nothing new.
    dev->line_count = static_cast<int>(shown + 1);
    return EditResult::applied();
}

EditResult delete_people_dev_line(ProjectState& state, const std::string& team,
                                  std::optional<std::int64_t> dev_index, std::int64_t line) {
    if (!contains(state.team_tags, team)) {
        return EditResult::refused(UNKNOWN_TEAM_REASON);
    }
    if (!dev_index) {
        return EditResult::unchanged();
    }
    EditResult why;
    Dev* dev = find_dev(state, team, *dev_index, why);
    if (dev == nullptr) {
        return why;
    }
    // The line is checked against the shown count, which can be above the stored line_count.
    if (line < 0 || line >= get_people_dev_line_count(state, team, *dev_index)) {
        return EditResult::refused(NO_SUCH_LINE_REASON);
    }
    // The decrement works on the stored count, not the shown one. With line_count 1 and blocks
    // needing 3 lines nothing changes; with line_count 3 it becomes 2, while the board still shows
    // 3 if the blocks need them. The pressed line only has to be valid, and no particular line is
    // removed.
    const std::int64_t count = clamped_line_count(*dev);
    if (count <= 1) {
        return EditResult::unchanged();
    }
    dev->line_count = static_cast<int>(count - 1);
    return EditResult::applied();
}

}  // namespace vantrelle
