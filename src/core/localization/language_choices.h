#pragma once

#include <array>
#include <string_view>

#include "core/edit/edit_result.h"

// The interface languages the language menu offers, in menu order. The key is the value kept
// in the project state (its "language"); the localizer takes it as one of its alias names, and
// the public holidays are chosen by it.
namespace vantrelle {

struct ProjectState;

struct LanguageChoice {
    std::string_view key;        // stored in the project
    std::string_view name;       // shown in the menu, in the language itself
    std::string_view flag_file;  // in assets/icons/flags beside the program
};

inline constexpr std::array<LanguageChoice, 21> LANGUAGE_CHOICES = {{
    {"English", "English", "english.png"},
    {"United States", "English (US)", "united_states.png"},
    {"Français", "Français", "french.png"},
    {"German", "Deutsch", "german.png"},
    {"Spanish", "Español", "spanish.png"},
    {"Italian", "Italiano", "italian.png"},
    {"Portuguese", "Português", "portuguese.png"},
    {"Dutch", "Nederlands", "dutch.png"},
    {"Polish", "Polski", "polish.png"},
    {"Czech", "Čeština", "czech.png"},
    {"Turkish", "Türkçe", "turkish.png"},
    {"Arabic", "العربية", "arabic.png"},
    {"Hindi", "हिन्दी", "hindi.png"},
    {"Simplified Chinese", "简体中文", "simplified_chinese.png"},
    {"Traditional Chinese", "繁體中文", "traditional_chinese.png"},
    {"Japanese", "日本語", "japanese.png"},
    {"Korean", "한국어", "korean.png"},
    {"Indonesian", "Bahasa Indonesia", "indonesian.png"},
    {"Thai", "ไทย", "thai.png"},
    {"Vietnamese", "Tiếng Việt", "vietnamese.png"},
    {"Ukrainian", "Українська", "ukrainian.png"},
}};

// The choice of a key, or null when the key is none of the menu's.
const LanguageChoice* find_language_choice(std::string_view key);

// The language menu's choice: stores the key as the project's language. A key that is not a
// menu entry is refused ("unknown_language"); choosing the language already set changes
// nothing. A view change: it takes no undo step.
EditResult set_project_language(ProjectState& state, std::string_view key);

inline constexpr const char* UNKNOWN_LANGUAGE_REASON = "unknown_language";

}  // namespace vantrelle
