#include "board/topics/visible_lines.h"

#include <QString>

#include <set>
#include <string>
#include <unordered_map>

#include "core/model/colors.h"
#include "core/model/json_read.h"

namespace vantrelle {

namespace {

// What the filters look at, built once per pass so that each row is tested in constant work
// instead of scanning every block for every row.
struct RowFilterEntry {
    std::string searchable;  // lower-cased topic, then " " + lower-cased text per block
    std::set<std::string> team_tags;
    bool has_blocks = false;
};

}  // namespace

bool is_team_filter_active(const ProjectState& state) {
    const std::set<std::string> all(state.team_tags.begin(), state.team_tags.end());
    const std::set<std::string> visible(state.active.visible_team_tags.begin(),
                                        state.active.visible_team_tags.end());
    return all != visible;
}

std::vector<int> get_visible_row_indexes(const ProjectState& state,
                                         const VisibleRowOptions& options) {
    const int row_count = static_cast<int>(state.rows.size());
    const auto is_focus = [&](int row) { return options.warning_focus_row == row; };
    std::vector<int> rows;
    rows.reserve(state.rows.size());

    const std::vector<std::string> terms = get_filter_terms(state.active.filter_text);
    const bool team_filter = is_team_filter_active(state);
    if (terms.empty() && !team_filter) {
        for (int row = 0; row < row_count; ++row) {
            rows.push_back(row);
        }
    } else {
        std::vector<RowFilterEntry> entries(state.rows.size());
        for (int row = 0; row < row_count; ++row) {
            entries[static_cast<std::size_t>(row)].searchable =
                lower(state.rows[static_cast<std::size_t>(row)].topic);
        }
        for (const Block& block : state.blocks) {
            if (block.not_available || block.row < 0 || block.row >= row_count) {
                continue;
            }
            RowFilterEntry& entry = entries[static_cast<std::size_t>(block.row)];
            entry.searchable += ' ';
            entry.searchable += lower(block.text);
            entry.team_tags.insert(block.team_tags.begin(), block.team_tags.end());
            entry.has_blocks = true;
        }
        const std::set<std::string> visible_teams(state.active.visible_team_tags.begin(),
                                                  state.active.visible_team_tags.end());
        const auto text_matches = [&](int row) {
            const std::string& text = entries[static_cast<std::size_t>(row)].searchable;
            for (const auto& term : terms) {
                if (text.find(term) != std::string::npos) {
                    return true;
                }
            }
            return false;
        };
        // A group passes the text test through its children; its own topic is not searched.
        std::unordered_map<std::int64_t, bool> group_has_match;
        for (int row = 0; row < row_count; ++row) {
            const RoadmapRow& record = state.rows[static_cast<std::size_t>(row)];
            if (!record.is_group && record.group_id) {
                bool& match = group_has_match[*record.group_id];
                match = match || is_focus(row) || terms.empty() || text_matches(row);
            }
        }
        const auto passes_text = [&](int row) {
            if (is_focus(row) || terms.empty()) {
                return true;
            }
            const RoadmapRow& record = state.rows[static_cast<std::size_t>(row)];
            if (record.is_group) {
                if (!record.group_id) {
                    return false;
                }
                const auto found = group_has_match.find(*record.group_id);
                return found != group_has_match.end() && found->second;
            }
            return text_matches(row);
        };
        const auto passes_teams = [&](int row) {
            const RowFilterEntry& entry = entries[static_cast<std::size_t>(row)];
            if (!team_filter || is_focus(row) ||
                state.rows[static_cast<std::size_t>(row)].is_group || !entry.has_blocks) {
                return true;
            }
            for (const auto& tag : entry.team_tags) {
                if (visible_teams.contains(tag)) {
                    return true;
                }
            }
            return false;
        };
        for (int row = 0; row < row_count; ++row) {
            if (passes_text(row) && passes_teams(row)) {
                rows.push_back(row);
            }
        }
    }

    // Folding: the children of folded groups go, the group rows stay.
    std::set<std::int64_t> folded_groups;
    for (const RoadmapRow& record : state.rows) {
        if (record.is_group && record.folded && record.group_id) {
            folded_groups.insert(*record.group_id);
        }
    }
    if (!folded_groups.empty()) {
        std::erase_if(rows, [&](int row) {
            const RoadmapRow& record = state.rows[static_cast<std::size_t>(row)];
            return !record.is_group && record.group_id && folded_groups.contains(*record.group_id);
        });
    }

    // Manual visibility: isolation first, then hiding.
    if (state.active.isolated_line_rows) {
        const auto& isolated = *state.active.isolated_line_rows;
        std::erase_if(rows, [&](int row) { return !isolated.contains(row) && !is_focus(row); });
    }
    const auto& hidden = state.active.hidden_line_rows;
    if (!hidden.empty()) {
        std::erase_if(rows, [&](int row) { return hidden.contains(row) && !is_focus(row); });
    }
    return rows;
}

}  // namespace vantrelle
