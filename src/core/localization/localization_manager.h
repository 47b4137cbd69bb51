#pragma once

#include <QString>

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The localizer: catalogs of translated texts read from "<code>.json" files in one folder, and
// lookups that never fail. A missing catalog falls back to English, a missing key shows the key
// itself, and a missing placeholder value leaves the placeholder visible.
namespace vantrelle {

// The value of one named placeholder, kept as text. Whole numbers are accepted directly so that
// counts and numbers read naturally at the call site: {{"count", 3}}.
class PlaceholderValue {
public:
    PlaceholderValue(std::string text) : text_(std::move(text)) {}
    PlaceholderValue(std::string_view text) : text_(text) {}
    PlaceholderValue(const char* text) : text_(text) {}
    PlaceholderValue(const QString& text) : text_(text.toStdString()) {}
    template <std::integral Number>
    requires(!std::same_as<Number, bool> && !std::same_as<Number, char>)
        PlaceholderValue(Number number)
        : text_(std::to_string(number)) {}

    const std::string& text() const { return text_; }

private:
    std::string text_;
};

using PlaceholderValues = std::map<std::string, PlaceholderValue, std::less<>>;

// Hashing that accepts std::string_view, so a lookup by view does not build a std::string.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>{}(text);
    }
};

// key → text of one language.
using Catalog = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;
// code → catalog.
using Catalogs = std::map<std::string, Catalog, std::less<>>;

class LocalizationManager {
public:
    static constexpr std::string_view DEFAULT_LANGUAGE = "en";

    // Every name under which a language may be given, mapped to its catalog code. Codes are not
    // listed: an unknown name is taken as a code anyway.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 48>
        LANGUAGE_ALIASES = {{
            {"English", "en"},
            {"Anglais", "en"},
            {"United States", "en"},
            {"English (US)", "en"},
            {"US", "en"},
            {"USA", "en"},
            {"en-US", "en"},
            {"en-GB", "en"},
            {"Français", "fr"},
            {"French", "fr"},
            {"Francais", "fr"},
            {"fr-FR", "fr"},
            {"German", "de"},
            {"Deutsch", "de"},
            {"Spanish", "es"},
            {"Español", "es"},
            {"Italian", "it"},
            {"Italiano", "it"},
            {"Portuguese", "pt"},
            {"Português", "pt"},
            {"Dutch", "nl"},
            {"Nederlands", "nl"},
            {"Polish", "pl"},
            {"Polski", "pl"},
            {"Czech", "cs"},
            {"Čeština", "cs"},
            {"Turkish", "tr"},
            {"Türkçe", "tr"},
            {"Arabic", "ar"},
            {"العربية", "ar"},
            {"Hindi", "hi"},
            {"हिन्दी", "hi"},
            {"Simplified Chinese", "zh-Hans"},
            {"简体中文", "zh-Hans"},
            {"Traditional Chinese", "zh-Hant"},
            {"繁體中文", "zh-Hant"},
            {"Japanese", "ja"},
            {"日本語", "ja"},
            {"Korean", "ko"},
            {"한국어", "ko"},
            {"Indonesian", "id"},
            {"Bahasa Indonesia", "id"},
            {"Thai", "th"},
            {"ไทย", "th"},
            {"Vietnamese", "vi"},
            {"Tiếng Việt", "vi"},
            {"Ukrainian", "uk"},
            {"Українська", "uk"},
        }};

    static constexpr std::string_view ROOT_NOT_OBJECT_ERROR = "The locale root must be an object.";
    static constexpr std::string_view STRINGS_NOT_OBJECT_ERROR =
        "The locale strings must be an object.";

    // Loads every catalog of the folder, then switches to the given language.
    explicit LocalizationManager(QString locales_dir, std::string_view language = DEFAULT_LANGUAGE);

    // Copies and moves re-resolve the cached catalog pointers, which point into the owner's maps.
    LocalizationManager(const LocalizationManager& other);
    LocalizationManager(LocalizationManager&& other) noexcept;
    LocalizationManager& operator=(const LocalizationManager& other);
    LocalizationManager& operator=(LocalizationManager&& other) noexcept;
    ~LocalizationManager() = default;

    // Reads the catalogs again. The language in use is kept; should its catalog be gone, lookups
    // use English.
    void reload();

    // Trimmed name → catalog code; empty gives "en", an unknown name is returned as it is.
    static std::string normalize_language(std::string_view name);

    // Switches to the catalog of the language (English when there is none) and returns the code
    // now in use.
    std::string set_language(std::string_view name);

    // The text of the key in the current language, else in English, else the key itself. With
    // values, {name} placeholders are filled; see format_placeholders for the rules.
    std::string translate(std::string_view key, const PlaceholderValues& values = {}) const;

    // The text of "<key>.<form>"; {count} is available to the text unless the values already
    // hold it. See plural_form for the form.
    std::string plural(std::string_view key, std::int64_t count,
                       PlaceholderValues values = {}) const;
    // The form a count takes: when the current catalog gives the key a form beyond "one" and
    // "other" ("zero", "two", "few", "many"), the category of the language's plural rule, or
    // "other" where the catalog lacks that form; otherwise "one" for a count of 1 and "other"
    // for every other count.
    std::string_view plural_form(std::string_view key, std::int64_t count) const;

    // Keys of the English catalog that the language's catalog lacks, and keys of the language's
    // catalog that English lacks; sorted. Without a language, the one in use.
    std::vector<std::string> missing_keys(std::optional<std::string_view> language = {}) const;
    std::vector<std::string> extra_keys(std::optional<std::string_view> language = {}) const;

    const QString& locales_dir() const { return locales_dir_; }
    const Catalogs& catalogs() const { return catalogs_; }
    bool has_catalog(std::string_view code) const {
        return catalogs_.find(code) != catalogs_.end();
    }
    // file name → why that file was left out.
    const std::map<std::string, std::string>& load_errors() const { return load_errors_; }
    const std::string& current_language() const { return current_language_; }

private:
    const Catalog* catalog_for(std::string_view code) const;
    void refresh_catalog_pointers();

    QString locales_dir_;
    Catalogs catalogs_;
    std::map<std::string, std::string> load_errors_;
    std::string current_language_{DEFAULT_LANGUAGE};
    // Resolved once per language switch: translate runs on every redraw.
    const Catalog* current_catalog_ = nullptr;
    const Catalog* default_catalog_ = nullptr;
};

// Fills {name} placeholders from values. A placeholder without a value stays as written, "{{" and
// "}}" give single braces. Returns nothing when the text cannot be formatted: a lone brace, an
// empty or positional field such as {} or {0}, or a field with attribute, index, conversion or
// format parts.
std::optional<std::string> format_placeholders(std::string_view text,
                                               const PlaceholderValues& values);

// The translation key of a month's name, 1 to 12.
std::string month_name_key(int month);

// The interface font for the ribbon labels of a language code, and its size in points.
std::string_view ribbon_label_font_family(std::string_view code);
int ribbon_label_font_size(std::string_view code);

}  // namespace vantrelle
