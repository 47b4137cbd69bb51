#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// Checks the translation catalogs against the English one: keys missing and extra, placeholders
// that differ, and control names in [[…]] that are not labels of the same catalog. Used by
// `vantrelle-cli locales check` and so by the build's tests, so that an incomplete catalog fails
// the build rather than showing English or raw keys to a user.
namespace vantrelle {

class LocalizationManager;

// The catalogs the program ships, English first.
inline constexpr std::array<std::string_view, 20> EXPECTED_CATALOG_CODES = {
    "en", "fr", "de",      "es",      "it", "pt", "nl", "pl", "cs", "tr",
    "ar", "hi", "zh-Hans", "zh-Hant", "ja", "ko", "id", "th", "vi", "uk"};

struct PlaceholderDifference {
    std::string key;
    std::set<std::string> english;  // the placeholders of the English text
    std::set<std::string> catalog;  // those of the catalog's text
};

struct ControlNameProblem {
    std::string key;
    std::string name;  // between [[ and ]], but no label of the catalog reads so
};

struct CatalogCheck {
    std::string code;
    bool expected = false;             // one of EXPECTED_CATALOG_CODES
    std::vector<std::string> missing;  // English keys the catalog lacks, sorted
    std::vector<std::string> extra;    // keys English does not know, sorted
    std::vector<PlaceholderDifference> placeholders;
    std::vector<ControlNameProblem> controls;

    // An expected catalog fails on a missing key, a placeholder difference or a control name
    // that is no label; extra keys are only reported.
    bool failed() const {
        return expected && (!missing.empty() || !placeholders.empty() || !controls.empty());
    }
};

struct LocalesCheckReport {
    std::vector<CatalogCheck> catalogs;              // in code order
    std::vector<std::string> missing_catalogs;       // expected codes without a loaded catalog
    std::map<std::string, std::string> load_errors;  // file name → why it was left out

    bool passed() const;
};

// The placeholder names of a text: what stands between single braces ("{{" and "}}" are literal
// braces). A lone brace shows up as a name that starts with it, so that it differs.
std::set<std::string> placeholder_names(std::string_view text);
// The control names a text highlights between [[ and ]], in order.
std::vector<std::string> control_names(std::string_view text);

// Whether key is one of the plural forms English lacks ("<key>.zero", ".two", ".few",
// ".many") of a key English has in the plural; base_key receives "<key>".
bool is_extra_plural_form(const LocalizationManager& localizer, std::string_view key,
                          std::string* base_key = nullptr);

LocalesCheckReport check_locales(const LocalizationManager& localizer);

// {"ok", "missing_catalogs", "load_errors", "catalogs": {code: {"expected", "missing",
// "extra", "placeholders": [{"key", "english", "catalog"}], "controls": [{"key", "name"}]}}}
nlohmann::json locales_check_json(const LocalesCheckReport& report);

}  // namespace vantrelle
