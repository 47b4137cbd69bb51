#pragma once

// Rows written as a short text, so that a table of row operations reads like the board:
//   "G1 a@1 b@1 c"  a group row of group 1 (topic "G1"), its children a and b, a free row c;
//   "G2*"           a folded group row.
// Every normal row gets one block whose text is its topic, so a check can tell whether the blocks
// followed their rows.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/model/project_state.h"
#include "core/model/rows.h"

namespace vantrelle::test {

inline ProjectState rows_state(const std::string& text, bool with_blocks = true) {
    ProjectState state;
    state.begin_date = QDate(2026, 3, 2);
    state.end_date = QDate(2026, 6, 30);
    state.team_tags = {"API", "UI"};
    state.active.visible_team_tags = state.team_tags;
    std::istringstream words(text);
    std::string word;
    std::int64_t highest_group = 0;
    while (words >> word) {
        RoadmapRow row;
        if (word[0] == 'G') {
            row.is_group = true;
            row.folded = word.back() == '*';
            if (row.folded) {
                word.pop_back();
            }
            row.group_id = std::stoll(word.substr(1));
            row.topic = word;
            highest_group = std::max(highest_group, *row.group_id);
        } else {
            const auto at = word.find('@');
            row.topic = word.substr(0, at);
            if (at != std::string::npos) {
                row.group_id = std::stoll(word.substr(at + 1));
            }
        }
        state.rows.push_back(row);
    }
    state.next_group_id = highest_group + 1;
    if (with_blocks) {
        for (std::size_t i = 0; i < state.rows.size(); ++i) {
            if (!state.rows[i].is_group) {
                Block block;
                block.id = state.next_block_id++;
                block.row = static_cast<int>(i);
                block.start = state.begin_date;
                block.end = state.begin_date.addDays(2);
                block.text = state.rows[i].topic;
                state.blocks.push_back(block);
            }
        }
    }
    return state;
}

// The rows in the notation above.
inline std::string rows_text(const ProjectState& state) {
    std::string text;
    for (const RoadmapRow& row : state.rows) {
        if (!text.empty()) {
            text += ' ';
        }
        if (row.is_group) {
            text += row.topic;
            if (row.folded) {
                text += '*';
            }
            continue;
        }
        text += row.topic.empty() ? std::string("_") : row.topic;
        if (row.group_id) {
            text += '@' + std::to_string(*row.group_id);
        }
    }
    return text;
}

// Every block still stands on the row whose topic is its text, and groups are whole.
inline void expect_rows_sound(const ProjectState& state) {
    const auto fault = check_row_groups_whole(state);
    EXPECT_FALSE(fault) << *fault;
    for (const Block& block : state.blocks) {
        ASSERT_GE(block.row, 0);
        ASSERT_LT(block.row, static_cast<int>(state.rows.size()));
        EXPECT_EQ(state.rows[static_cast<std::size_t>(block.row)].topic, block.text)
            << "block " << block.id << " did not follow its row";
    }
}

}  // namespace vantrelle::test
