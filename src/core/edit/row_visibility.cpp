/*
 * Edits what the active board shows of its lines. rows_within first reduces the requested indexes
 * to an ordered, duplicate-free set of in-range rows. isolate_rows stores that set as the whole
 * isolation and empties the hidden set, while hide_rows adds it to the hidden set. show_all_lines
 * clears both, and on the Time Summary board also the summary row keys, but only when
 * has_manual_line_visibility finds something to clear. The filter and team setters report whether
 * the stored value changed, and can_create_block_with_default_team_tags reads the visible teams
 * that set_visible_teams stores.
 */
#include "core/edit/row_visibility.h"

#include <algorithm>
#include <set>

namespace vantrelle {

namespace {

// Keeps only rows in 0..line_count-1, so a line_count of 0 or less always gives an empty set; for
// example rows {3, -1, 3, 7} with line_count 5 give {3}.
std::set<int> rows_within(const std::vector<int>& rows, int line_count) {
    std::set<int> result;
    for (const int row : rows) {
        if (row >= 0 && row < line_count) {
            result.insert(row);
        }
    }
    return result;
}

// Also true for an empty text, since all_of over an empty range holds; the range '\t'..'\r' covers
// tab, line feed, vertical tab, form feed and carriage return.
bool is_blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

}  // namespace

EditResult isolate_rows(ProjectState& state, const std::vector<int>& rows, int line_count) {
    std::set<int> isolated = rows_within(rows, line_count);
    // When no index survives, isolating only out-of-range rows leaves the current isolation and
    // hiding as they were.
    if (isolated.empty()) {
        return EditResult::unchanged();
    }
    FamilyView& view = state.active;
    // The optional equals the set only when isolation is set and holds exactly these rows.
    if (view.isolated_line_rows == isolated && view.hidden_line_rows.empty()) {
        return EditResult::unchanged();
    }
    view.isolated_line_rows = std::move(isolated);
    view.hidden_line_rows.clear();
    return EditResult::applied();
}

EditResult hide_rows(ProjectState& state, const std::vector<int>& rows, int line_count) {
    bool changed = false;
    for (const int row : rows_within(rows, line_count)) {
        // The insert is evaluated before the ||, so every row is inserted even after changed has
        // turned true.
        changed = state.active.hidden_line_rows.insert(row).second || changed;
    }
    return EditResult::from_changed(changed);
}

bool has_manual_line_visibility(const ProjectState& state) {
    const bool rows =
        !state.active.hidden_line_rows.empty() || state.active.isolated_line_rows.has_value();
    // Summary row keys count only on the Time Summary board; on other boards they neither make
    // this true nor get cleared by show_all_lines.
    if (state.board_mode == BoardMode::TimeSummary) {
        return rows || !state.time_summary_hidden_row_keys.empty() ||
               state.time_summary_isolated_row_keys.has_value();
    }
    return rows;
}

EditResult show_all_lines(ProjectState& state) {
    if (!has_manual_line_visibility(state)) {
        return EditResult::unchanged();
    }
    state.active.hidden_line_rows.clear();
    state.active.isolated_line_rows.reset();
    if (state.board_mode == BoardMode::TimeSummary) {
        state.time_summary_hidden_row_keys.clear();
        state.time_summary_isolated_row_keys.reset();
    }
    return EditResult::applied();
}

bool set_filter_text(ProjectState& state, const std::string& text) {
    // Normalising blank text to empty means that, for example, "  " after "" reports no change.
    const std::string stored = is_blank(text) ? std::string() : text;
    if (state.active.filter_text == stored) {
        return false;
    }
    state.active.filter_text = stored;
    return true;
}

bool set_visible_teams(ProjectState& state, const std::vector<std::string>& teams) {
    // Names not in state.team_tags and repeated names drop out, and the result follows the team
    // list's order rather than the request's.
    const std::set<std::string> named(teams.begin(), teams.end());
    std::vector<std::string> visible;
    for (const std::string& team : state.team_tags) {
        if (named.contains(team)) {
            visible.push_back(team);
        }
    }
    if (visible == state.active.visible_team_tags) {
        return false;
    }
    state.active.visible_team_tags = std::move(visible);
    return true;
}

bool can_create_block_with_default_team_tags(const ProjectState& state) {
    const auto& visible = state.active.visible_team_tags;
    const std::set<std::string> all(state.team_tags.begin(), state.team_tags.end());
    // Compared as sets, so the order and any repeats in the visible list do not matter.
    if (std::set<std::string>(visible.begin(), visible.end()) == all ||
        state.default_team_tags.empty()) {
        return true;
    }
    // With a partial team view, at least one default team must be among the visible ones.
    return std::any_of(state.default_team_tags.begin(), state.default_team_tags.end(),
                       [&](const std::string& team) {
                           return std::find(visible.begin(), visible.end(), team) != visible.end();
                       });
}

}  // namespace vantrelle
