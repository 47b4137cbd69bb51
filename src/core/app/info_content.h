#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// What the Documentation and Shortcuts windows show, as data: the sections in their order, the
// article markup, and the shortcut table of each edition.
namespace vantrelle {

// Each section's title key is documentation_<name>_title, its text documentation_<name>_text.
inline constexpr std::array<std::string_view, 14> DOCUMENTATION_SECTIONS = {
    "intro",    "files",        "calendar", "modes",   "blocks",    "people",  "filters",
    "dependencies", "external", "summary",  "workspace", "network", "privacy", "practices"};

std::string documentation_title_key(std::string_view section);
std::string documentation_text_key(std::string_view section);

// An article's text in runs: the names of controls are written between "[[" and "]]" and are shown
// highlighted without the brackets (shortest match, not nested). An opening "[[" without a
// closing "]]" is plain text.
struct ArticleRun {
    std::string text;
    bool control = false;
    bool operator==(const ArticleRun&) const = default;
};
std::vector<ArticleRun> split_documentation_markup(std::string_view text);

// One row of the Shortcuts window: the key cap is prefix followed by cap (a fixed text) or by
// the translation of cap_key; then the description's translation.
struct ShortcutRow {
    std::string_view prefix;
    std::string_view cap;
    std::string_view cap_key;
    std::string_view description_key;
};
struct ShortcutCategory {
    std::string_view title_key;
    std::vector<ShortcutRow> rows;
};

// General, Blocks (Editor only) and View, in that order.
std::vector<ShortcutCategory> shortcut_categories(bool editor_enabled);

}  // namespace vantrelle
