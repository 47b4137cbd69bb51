/*
 * Builds the translation keys of documentation sections, splits article text into plain and
 * control runs, and lists the shortcut rows of each edition.
 */
#include "core/app/info_content.h"

namespace vantrelle {

std::string documentation_title_key(std::string_view section) {
    return "documentation_" + std::string(section) + "_title";
}

std::string documentation_text_key(std::string_view section) {
    return "documentation_" + std::string(section) + "_text";
}

std::vector<ArticleRun> split_documentation_markup(std::string_view text) {
    std::vector<ArticleRun> runs;
    // Drops empty pieces and merges a piece into the last run when that run is of the same kind,
    // so "a[[]]b" yields the single plain run "ab".
    auto add = [&](std::string_view part, bool control) {
        if (part.empty()) {
            return;
        }
        if (!runs.empty() && runs.back().control == control) {
            runs.back().text += part;
        } else {
            runs.push_back({std::string(part), control});
        }
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Example: "Press [[Save]] now" gives plain "Press ", control "Save", then plain " now".
        const std::size_t open = text.find("[[", pos);
        if (open == std::string_view::npos) {
            break;
        }
        // The search starts after the opening brackets, so "[[]]" closes at once and "[[[a]]"
        // makes the control "[a".
        const std::size_t close = text.find("]]", open + 2);
        if (close == std::string_view::npos) {
            // An unclosed opening stops the loop; the rest, brackets included, becomes plain text
            // below.
            break;
        }
        add(text.substr(pos, open - pos), false);
        add(text.substr(open + 2, close - open - 2), true);
        pos = close + 2;
    }
    add(text.substr(std::min(pos, text.size())), false);
    return runs;
}

std::vector<ShortcutCategory> shortcut_categories(bool editor_enabled) {
    std::vector<ShortcutCategory> categories;
    categories.push_back({"shortcut_category_general",
                          {{"", "Tab", "", "shortcut_tab"},
                           {"", "F", "", "shortcut_find"},
                           {"", "Esc", "", "shortcut_escape"},
                           {"", "Ctrl + Z", "", "shortcut_undo"}}});
    // The rows for deleting, copying, pasting and box selection are listed only when
    // editor_enabled is set.
    if (editor_enabled) {
        categories.push_back({"shortcut_category_blocks",
                              {{"", "Delete", "", "shortcut_delete"},
                               {"", "Ctrl + C", "", "shortcut_copy"},
                               {"", "Ctrl + V", "", "shortcut_paste"},
                               {"", "", "shortcut_box_select_key", "shortcut_box_select"}}});
    }
    // Rows with an empty cap show the translated cap_key instead, after any prefix such as "Ctrl +
    // ".
    categories.push_back({"shortcut_category_view",
                          {{"", "", "shortcut_mouse_wheel_key", "shortcut_mouse_wheel"},
                           {"Ctrl + ", "", "shortcut_mouse_wheel_key", "shortcut_ctrl_wheel"},
                           {"Shift + ", "", "shortcut_click_folder_key",
                            "shortcut_shift_click_folder"},
                           {"", "+", "", "shortcut_line_plus"},
                           {"", "-", "", "shortcut_line_minus"}}});
    return categories;
}

}  // namespace vantrelle
