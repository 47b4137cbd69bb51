/*
 * Edits the Time Summary's view settings kept in the project state. It checks row keys against the
 * state's team tags and devs lists, switches a key date's id in or out of the disabled set, and
 * replaces or extends the isolated and hidden row sets. Isolating and hiding both pass their keys
 * through valid_time_summary_row_keys first, so keys naming unknown teams or out-of-range devs are
 * not stored. Each edit returns an EditResult that says whether the state changed.
 */
#include "core/summary/time_summary_edits.h"

#include "core/summary/time_summary.h"

#include <QString>

#include <algorithm>

namespace vantrelle {

std::set<TimeSummaryRowKey> valid_time_summary_row_keys(const ProjectState& state,
                                                        const std::set<TimeSummaryRowKey>& keys) {
    std::set<TimeSummaryRowKey> valid;
    // A developer key is kept only when its dev_index lies in [0, size of that team's devs list).
    // A team with no devs list entry counts as size 0, so all of its developer keys are dropped.
    // Keys of any other unknown kind are also dropped.
    for (const TimeSummaryRowKey& key : keys) {
        if (std::find(state.team_tags.begin(), state.team_tags.end(), key.team_tag) ==
            state.team_tags.end()) {
            continue;
        }
        if (key.kind == TIME_SUMMARY_DEVELOPER) {
            const auto devs = state.devs_list.find(key.team_tag);
            const auto count =
                devs == state.devs_list.end() ? 0 : static_cast<std::int64_t>(devs->second.size());
            if (key.dev_index && *key.dev_index >= 0 && *key.dev_index < count) {
                valid.insert(key);
            }
        } else if (key.kind == TIME_SUMMARY_TEAM_TOTAL ||
                   key.kind == TIME_SUMMARY_UNASSIGNED_WORKLOAD) {
            // Total and unassigned keys are stored with dev_index cleared, so two such keys that
            // differ only in dev_index collapse into one.
            valid.insert({key.kind, key.team_tag, std::nullopt});
        }
    }
    return valid;
}

EditResult toggle_time_summary_key_date(ProjectState& state, const std::string& key_date_id) {
    const bool exists =
        std::any_of(state.key_dates.begin(), state.key_dates.end(), [&](const KeyDate& key_date) {
            // Ids are compared as ISO date strings, so a key date with an invalid date can never
            // match.
            return key_date.date.isValid() &&
                   key_date.date.toString(Qt::ISODate).toStdString() == key_date_id;
        });
    if (!exists) {
        return EditResult::refused("unknown key date");
    }
    auto& disabled = state.time_summary_disabled_key_dates;
    // erase returns 0 when the id was not disabled, and the id is then inserted, so each call
    // flips its state.
    if (!disabled.erase(key_date_id)) {
        disabled.insert(key_date_id);
    }
    return EditResult::applied();
}

EditResult isolate_time_summary_rows(ProjectState& state, const std::set<TimeSummaryRowKey>& keys) {
    std::set<TimeSummaryRowKey> valid = valid_time_summary_row_keys(state, keys);
    // Setting the same isolation again still counts as a change while rows are hidden, because
    // this edit also clears the hidden set.
    if (valid.empty() || (state.time_summary_isolated_row_keys == valid &&
                          state.time_summary_hidden_row_keys.empty())) {
        return EditResult::unchanged();
    }
    state.time_summary_isolated_row_keys = std::move(valid);
    state.time_summary_hidden_row_keys.clear();
    return EditResult::applied();
}

EditResult hide_time_summary_rows(ProjectState& state, const std::set<TimeSummaryRowKey>& keys) {
    bool changed = false;
    for (const TimeSummaryRowKey& key : valid_time_summary_row_keys(state, keys)) {
        // insert's second is false for a key that is already hidden, so the result is unchanged
        // when every valid key was hidden before.
        changed |= state.time_summary_hidden_row_keys.insert(key).second;
    }
    return EditResult::from_changed(changed);
}

}  // namespace vantrelle
