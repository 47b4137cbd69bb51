/*
 * Compares each loaded catalog with the English one and gathers the findings into a report that
 * can be turned into JSON. check_locales lists expected codes that have no catalog, then runs
 * check_catalog on every loaded catalog. check_catalog collects missing and extra keys,
 * placeholder sets that differ, and [[…]] control names that match no text of the same catalog. A
 * plural form English lacks counts as known when English has the key's ".other" form, and it is
 * compared with that form. passed() fails on a missing expected catalog, on a load error of an
 * expected file, or on a failed catalog check.
 */
#include "core/localization/catalog_check.h"

#include "core/localization/localization_manager.h"
#include "core/localization/plural_rules.h"

#include <algorithm>

namespace vantrelle {

namespace {

// The form after the last full stop of a plural key, or empty.
std::string_view plural_suffix(std::string_view key, std::string_view* base) {
    // The suffix is what follows the last dot, so "a.b.few" gives base "a.b" and suffix "few". A
    // key without a dot has no suffix and leaves base untouched.
    const std::size_t dot = key.rfind('.');
    if (dot == std::string_view::npos) {
        return {};
    }
    if (base != nullptr) {
        *base = key.substr(0, dot);
    }
    return key.substr(dot + 1);
}

// The English text a catalog's entry is compared with: its own key, or for a plural form
// English lacks, the "other" form.
const std::string* english_counterpart(const Catalog& english, const std::string& key) {
    // An exact key wins. Only a key English lacks falls back to base plus ".other", so "lines.few"
    // is compared with "lines.other".
    if (const auto found = english.find(key); found != english.end()) {
        return &found->second;
    }
    std::string_view base;
    const std::string_view suffix = plural_suffix(key, &base);
    if (suffix.empty()) {
        return nullptr;
    }
    std::string other(base);
    other += ".other";
    const auto found = english.find(other);
    return found != english.end() ? &found->second : nullptr;
}

// A plural form that names one or two items may say so in words ("one line", "two lines")
// rather than by the number.
bool may_omit_count(const std::string& key) {
    const std::string_view suffix = plural_suffix(key, nullptr);
    return suffix == "zero" || suffix == "one" || suffix == "two";
}

CatalogCheck check_catalog(const LocalizationManager& localizer, const std::string& code,
                           const Catalog& catalog, const Catalog& english) {
    CatalogCheck check;
    check.code = code;
    // Only a catalog whose code is listed can fail the check (see CatalogCheck::failed).
    check.expected = std::find(EXPECTED_CATALOG_CODES.begin(), EXPECTED_CATALOG_CODES.end(),
                               code) != EXPECTED_CATALOG_CODES.end();
    for (const auto& [key, text] : english) {
        if (!catalog.contains(key)) {
            check.missing.push_back(key);
        }
    }
    // Every text of this catalog: a control name passes only when some entry of the same catalog
    // reads exactly so. The views point into catalog, which outlives the set.
    std::set<std::string_view> labels;
    for (const auto& [key, text] : catalog) {
        labels.insert(text);
    }
    for (const auto& [key, text] : catalog) {
        // A key English lacks is still known when it is an extra plural form of a key English has
        // in the plural. Only known keys get the placeholder comparison.
        const bool known = english.contains(key) || is_extra_plural_form(localizer, key);
        if (!known) {
            check.extra.push_back(key);
        } else if (const std::string* english_text = english_counterpart(english, key)) {
            std::set<std::string> wanted = placeholder_names(*english_text);
            std::set<std::string> found = placeholder_names(text);
            // Example: for "lines.one" with English "{count} lines" and a catalog text "one line",
            // count is dropped from wanted and the sets match. A text that does use {count} must
            // match as usual.
            if (may_omit_count(key) && !found.contains("count")) {
                wanted.erase("count");
            }
            if (wanted != found) {
                // The English set is computed again because wanted may have lost count, so the
                // report shows it whole.
                check.placeholders.push_back({key, placeholder_names(*english_text), found});
            }
        }
        // Control names are checked for every entry, whether known or extra.
        for (std::string& name : control_names(text)) {
            if (!labels.contains(name)) {
                check.controls.push_back({key, std::move(name)});
            }
        }
    }
    // Sorted by key, whatever order the catalogs iterate in.
    std::sort(check.missing.begin(), check.missing.end());
    std::sort(check.extra.begin(), check.extra.end());
    std::sort(check.placeholders.begin(), check.placeholders.end(),
              [](const auto& a, const auto& b) { return a.key < b.key; });
    // A stable sort, so one key's control names keep the order they have in its text.
    std::stable_sort(check.controls.begin(), check.controls.end(),
                     [](const auto& a, const auto& b) { return a.key < b.key; });
    return check;
}

// A set iterates in sorted order, so the list comes out sorted.
nlohmann::json sorted_list(const std::set<std::string>& names) {
    return nlohmann::json(std::vector<std::string>(names.begin(), names.end()));
}

}  // namespace

bool LocalesCheckReport::passed() const {
    if (!missing_catalogs.empty()) {
        return false;
    }
    for (const auto& [file, error] : load_errors) {
        // Strips a five-character extension, so a name such as "fr.json" gives "fr". A name of
        // five characters or fewer is taken whole. A load error in a file outside the expected
        // codes does not fail the report.
        const std::string code = file.size() > 5 ? file.substr(0, file.size() - 5) : file;
        if (std::find(EXPECTED_CATALOG_CODES.begin(), EXPECTED_CATALOG_CODES.end(), code) !=
            EXPECTED_CATALOG_CODES.end()) {
            return false;
        }
    }
    return std::none_of(catalogs.begin(), catalogs.end(),
                        [](const CatalogCheck& check) { return check.failed(); });
}

std::set<std::string> placeholder_names(std::string_view text) {
    std::set<std::string> names;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // A doubled brace skips both characters, so "{{x}}" yields no name.
        if (text.compare(at, 2, "{{") == 0 || text.compare(at, 2, "}}") == 0) {
            ++at;
        } else if (text[at] == '{') {
            // Example: "a {n} b" yields "n", and the scan resumes after the closing brace.
            const std::size_t close = text.find('}', at);
            if (close == std::string_view::npos) {
                // An unclosed brace adds the rest of the text from the brace on (for example
                // "{n"), which can never equal a closed name, and ends the scan.
                names.emplace(text.substr(at));
                break;
            }
            names.emplace(text.substr(at + 1, close - at - 1));
            at = close;
        } else if (text[at] == '}') {
            // A stray closing brace adds the name "}", so a text with one differs from a text
            // without.
            names.emplace("}");
        }
    }
    return names;
}

std::vector<std::string> control_names(std::string_view text) {
    std::vector<std::string> names;
    std::size_t at = 0;
    while ((at = text.find("[[", at)) != std::string_view::npos) {
        // The search for "]]" starts after the "[[", so "[[]]" yields an empty name.
        const std::size_t close = text.find("]]", at + 2);
        if (close == std::string_view::npos) {
            names.emplace_back(text.substr(at));  // unclosed: no label reads so
            break;
        }
        names.emplace_back(text.substr(at + 2, close - at - 2));
        // The scan resumes after "]]", so names never overlap.
        at = close + 2;
    }
    return names;
}

bool is_extra_plural_form(const LocalizationManager& localizer, std::string_view key,
                          std::string* base_key) {
    std::string_view base;
    const std::string_view suffix = plural_suffix(key, &base);
    const auto category = plural_category_from_name(suffix);
    // Only categories other than one and other qualify, because English has those itself. A suffix
    // that names no category is not a plural form.
    if (!category || *category == PluralCategory::One || *category == PluralCategory::Other) {
        return false;
    }
    const auto english = localizer.catalogs().find(LocalizationManager::DEFAULT_LANGUAGE);
    // Without an English catalog, no key is an extra plural form.
    if (english == localizer.catalogs().end() ||
        !english->second.contains(std::string(base) + ".other")) {
        return false;
    }
    if (base_key != nullptr) {
        *base_key = std::string(base);
    }
    return true;
}

LocalesCheckReport check_locales(const LocalizationManager& localizer) {
    LocalesCheckReport report;
    report.load_errors = localizer.load_errors();
    // With no English catalog loaded, each catalog is compared with this empty one: nothing is
    // missing and every key is extra.
    static const Catalog no_catalog;
    const auto english = localizer.catalogs().find(LocalizationManager::DEFAULT_LANGUAGE);
    const Catalog& english_catalog =
        english != localizer.catalogs().end() ? english->second : no_catalog;
    for (const std::string_view code : EXPECTED_CATALOG_CODES) {
        if (!localizer.has_catalog(code)) {
            report.missing_catalogs.emplace_back(code);
        }
    }
    // Every loaded catalog is checked, expected or not, English included (it is compared with
    // itself).
    for (const auto& [code, catalog] : localizer.catalogs()) {
        report.catalogs.push_back(check_catalog(localizer, code, catalog, english_catalog));
    }
    return report;
}

nlohmann::json locales_check_json(const LocalesCheckReport& report) {
    nlohmann::json catalogs = nlohmann::json::object();
    for (const CatalogCheck& check : report.catalogs) {
        nlohmann::json placeholders = nlohmann::json::array();
        for (const PlaceholderDifference& difference : check.placeholders) {
            placeholders.push_back({{"key", difference.key},
                                    {"english", sorted_list(difference.english)},
                                    {"catalog", sorted_list(difference.catalog)}});
        }
        nlohmann::json controls = nlohmann::json::array();
        for (const ControlNameProblem& problem : check.controls) {
            controls.push_back({{"key", problem.key}, {"name", problem.name}});
        }
        catalogs[check.code] = {{"expected", check.expected},
                                {"missing", check.missing},
                                {"extra", check.extra},
                                {"placeholders", std::move(placeholders)},
                                {"controls", std::move(controls)}};
    }
    // "ok" is computed by passed() from the same report.
    return {{"ok", report.passed()},
            {"missing_catalogs", report.missing_catalogs},
            {"load_errors", report.load_errors},
            {"catalogs", std::move(catalogs)}};
}

}  // namespace vantrelle
