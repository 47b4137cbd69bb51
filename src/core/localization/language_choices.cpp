/*
 * Looks up the language menu's entries by key and stores a chosen one in the project state. A
 * compile-time check makes sure the menu and PROJECT_LANGUAGES list the same keys in the same
 * order.
 */
#include "core/localization/language_choices.h"

#include "core/model/constants.h"
#include "core/model/project_state.h"

namespace vantrelle {

namespace {

// The menu offers exactly the languages a project may hold, in the same order.
constexpr bool menu_matches_project_languages() {
    if (LANGUAGE_CHOICES.size() != PROJECT_LANGUAGES.size()) {
        return false;
    }
    for (std::size_t i = 0; i < LANGUAGE_CHOICES.size(); ++i) {
        if (LANGUAGE_CHOICES[i].key != PROJECT_LANGUAGES[i]) {
            return false;
        }
    }
    return true;
}
// The build fails when either list gains, loses or reorders an entry without the other doing the
// same.
static_assert(menu_matches_project_languages());

}  // namespace

const LanguageChoice* find_language_choice(std::string_view key) {
    for (const LanguageChoice& choice : LANGUAGE_CHOICES) {
        if (choice.key == key) {
            return &choice;
        }
    }
    return nullptr;
}

EditResult set_project_language(ProjectState& state, std::string_view key) {
    // The order matters: an unknown key is refused even when it equals the current language. Only
    // a known key the project already holds returns unchanged.
    if (find_language_choice(key) == nullptr) {
        return EditResult::refused(UNKNOWN_LANGUAGE_REASON);
    }
    if (state.language == key) {
        return EditResult::unchanged();
    }
    state.language = std::string(key);
    return EditResult::applied();
}

}  // namespace vantrelle
