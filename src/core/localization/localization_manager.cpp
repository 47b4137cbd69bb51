/*
 * Loads per-language catalogs from the JSON files of one folder and answers lookups from them.
 * reload reads each exact ".json" file in name order through read_catalog_file, storing a catalog
 * under the file name without its extension, or an error under the full file name. set_language
 * then picks a code, and refresh_catalog_pointers caches pointers to the current and English
 * catalogs that translate and plural_form read on each call. Those pointers point into catalogs_,
 * so every step that replaces or clears the map (reload, copies, moves) refreshes them afterwards.
 */
#include "core/localization/localization_manager.h"

#include "core/container/json_text.h"

#include "core/model/json_read.h"
#include "core/localization/plural_rules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <nlohmann/json.hpp>

namespace vantrelle {

namespace {

// Reads one catalog file into out; returns why it cannot be used, or nothing on success.
std::optional<std::string> read_catalog_file(const QString& path, Catalog& out) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return "The locale file cannot be read: " + file.errorString().toStdString();
    }
    const QByteArray bytes = file.readAll();
    // A read error after a successful open shows only in the device's error state, so it is
    // checked here rather than parsing a short buffer.
    if (file.error() != QFileDevice::NoError) {
        return "The locale file cannot be read: " + file.errorString().toStdString();
    }
    if (!is_valid_utf8(bytes)) {
        return std::string("The locale file is not valid UTF-8.");
    }
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size());
    } catch (const nlohmann::json::exception& error) {
        return std::string("The locale file is not valid JSON: ") + error.what();
    }
    if (!root.is_object()) {
        return std::string(LocalizationManager::ROOT_NOT_OBJECT_ERROR);
    }
    const auto strings = root.find("strings");
    // A root with a "strings" member uses that member, any other root is itself the key map, so
    // {"a": "x"} and {"strings": {"a": "x"}} load the same catalog.
    const nlohmann::json& entries = strings != root.end() ? *strings : root;
    if (!entries.is_object()) {
        return std::string(LocalizationManager::STRINGS_NOT_OBJECT_ERROR);
    }
    out.reserve(entries.size());
    // Strings are kept as they are and numbers as their JSON text, so {"n": 5} gives "5";
    // booleans, null, arrays and nested objects are skipped without an error.
    for (const auto& [key, value] : entries.items()) {
        if (value.is_string()) {
            out.insert_or_assign(key, value.get<std::string>());
        } else if (value.is_number()) {
            out.insert_or_assign(key, value.dump());
        }
    }
    return std::nullopt;
}

// A field that is a plain name; positional fields ({} and {0}) and the attribute, index,
// conversion and format parts of richer formatting languages are not supported.
bool is_named_field(std::string_view field) {
    if (field.empty()) {
        return false;
    }
    // An all-digit field such as {0} is positional and refused, while a mix such as {a1} passes.
    if (std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    // Any of these markers refuses the field, e.g. {n:02} or {user.name}.
    return field.find_first_of(".[]!:") == std::string_view::npos;
}

}  // namespace

std::optional<std::string> format_placeholders(std::string_view text,
                                               const PlaceholderValues& values) {
    std::string result;
    result.reserve(text.size() + 16);
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // A '}' outside a field must be doubled: "a}}b" gives "a}b", while a lone "}" fails the
        // whole text.
        if (c == '}') {
            if (i + 1 < text.size() && text[i + 1] == '}') {
                result += '}';
                i += 2;
                continue;
            }
            return std::nullopt;
        }
        if (c != '{') {
            result += c;
            ++i;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '{') {
            result += '{';
            i += 2;
            continue;
        }
        // The field ends at the next brace; an opening brace first, as in "{a{b}", or no closing
        // brace at all makes the whole text unformattable.
        const std::size_t close = text.find_first_of("{}", i + 1);
        if (close == std::string_view::npos || text[close] == '{') {
            return std::nullopt;
        }
        const std::string_view field = text.substr(i + 1, close - i - 1);
        if (!is_named_field(field)) {
            return std::nullopt;
        }
        // values is ordered with std::less<>, so the string_view field is looked up without
        // building a string.
        if (const auto found = values.find(field); found != values.end()) {
            result += found->second.text();
        } else {
            result.append(text.substr(i, close - i + 1));
        }
        i = close + 1;
    }
    return result;
}

LocalizationManager::LocalizationManager(QString locales_dir, std::string_view language)
    : locales_dir_(std::move(locales_dir)) {
    // Catalogs are loaded first because set_language accepts only a code that already has a loaded
    // catalog.
    reload();
    set_language(language);
}

LocalizationManager::LocalizationManager(const LocalizationManager& other)
    : locales_dir_(other.locales_dir_),
      catalogs_(other.catalogs_),
      load_errors_(other.load_errors_),
      current_language_(other.current_language_) {
    // The copied map holds new catalog objects, so the pointers are resolved again; copied
    // pointers would point into other's map.
    refresh_catalog_pointers();
}

LocalizationManager::LocalizationManager(LocalizationManager&& other) noexcept
    : locales_dir_(std::move(other.locales_dir_)),
      catalogs_(std::move(other.catalogs_)),
      load_errors_(std::move(other.load_errors_)),
      current_language_(std::move(other.current_language_)) {
    refresh_catalog_pointers();
    // Clearing makes other's moved-from map definitely empty, and refreshing sets both of its
    // pointers to null, so it never points into the map this object now owns.
    other.catalogs_.clear();
    other.refresh_catalog_pointers();
}

LocalizationManager& LocalizationManager::operator=(const LocalizationManager& other) {
    // Copy, then move-assign: the temporary resolves its own pointers and the move assignment
    // re-resolves them for this object.
    if (this != &other) {
        *this = LocalizationManager(other);
    }
    return *this;
}

LocalizationManager& LocalizationManager::operator=(LocalizationManager&& other) noexcept {
    if (this != &other) {
        locales_dir_ = std::move(other.locales_dir_);
        catalogs_ = std::move(other.catalogs_);
        load_errors_ = std::move(other.load_errors_);
        current_language_ = std::move(other.current_language_);
        refresh_catalog_pointers();
        other.catalogs_.clear();
        other.refresh_catalog_pointers();
    }
    return *this;
}

void LocalizationManager::reload() {
    catalogs_.clear();
    load_errors_.clear();
    // Refreshing right after clearing keeps the pointers off freed catalogs; if the folder is
    // missing, both stay null and translate returns keys as they are.
    refresh_catalog_pointers();
    const QFileInfo folder(locales_dir_);
    if (locales_dir_.isEmpty() || !folder.isDir()) {
        return;
    }
    // Hidden files are left out; the match on ".json" is exact so that the code is predictable.
    const QDir dir(folder.absoluteFilePath());
    std::vector<std::string> names;
    for (const QString& name : dir.entryList(QDir::Files)) {
        if (name.endsWith(QStringLiteral(".json"), Qt::CaseSensitive)) {
            names.push_back(name.toStdString());
        }
    }
    // Byte order of UTF-8 is code point order, independent of the system's collation.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        Catalog catalog;
        const QString path = dir.filePath(QString::fromStdString(name));
        if (auto error = read_catalog_file(path, catalog)) {
            load_errors_.emplace(name, std::move(*error));
            continue;
        }
        // The five characters of ".json" are dropped, so "fr.json" loads as code "fr".
        catalogs_.insert_or_assign(name.substr(0, name.size() - 5), std::move(catalog));
    }
    // current_language_ is not checked here, so a language whose file is gone reads through
    // English after this refresh.
    refresh_catalog_pointers();
}

std::string LocalizationManager::normalize_language(std::string_view name) {
    // Built once on the first call; the views point at the constexpr literals of LANGUAGE_ALIASES,
    // so the table holds no copies.
    static const std::unordered_map<std::string_view, std::string_view> aliases = [] {
        std::unordered_map<std::string_view, std::string_view> table;
        for (const auto& [alias, code] : LANGUAGE_ALIASES) {
            table.emplace(alias, code);
        }
        return table;
    }();
    const std::string text = trimmed(std::string(name));
    if (text.empty()) {
        return std::string(DEFAULT_LANGUAGE);
    }
    // The match is exact and case-sensitive after trimming: "french" is not an alias and comes
    // back as the code "french".
    if (const auto found = aliases.find(text); found != aliases.end()) {
        return std::string(found->second);
    }
    return text;
}

std::string LocalizationManager::set_language(std::string_view name) {
    std::string code = normalize_language(name);
    // "Français" gives "fr" when fr.json was loaded; a name without a catalog, such as "Latin",
    // gives "en".
    current_language_ = has_catalog(code) ? std::move(code) : std::string(DEFAULT_LANGUAGE);
    refresh_catalog_pointers();
    return current_language_;
}

std::string LocalizationManager::translate(std::string_view key,
                                           const PlaceholderValues& values) const {
    std::string_view text = key;
    // text starts as the key and is replaced only on a hit, so a key found nowhere is returned as
    // itself; the view points into a catalog owned by this object.
    const auto lookup = [&](const Catalog* catalog) {
        if (catalog == nullptr) {
            return false;
        }
        const auto found = catalog->find(key);
        if (found == catalog->end()) {
            return false;
        }
        text = found->second;
        return true;
    };
    // English is tried only when it is a different catalog; when the language has no catalog,
    // current_catalog_ already is the English one.
    if (!lookup(current_catalog_) && current_catalog_ != default_catalog_) {
        lookup(default_catalog_);
    }
    // Without values the text is returned raw, so "{{" stays doubled; braces are unescaped only
    // when values are given.
    if (values.empty()) {
        return std::string(text);
    }
    // Text that cannot be formatted, such as one holding {0}, is returned unfilled rather than
    // dropped.
    if (auto formatted = format_placeholders(text, values)) {
        return std::move(*formatted);
    }
    return std::string(text);
}

std::string LocalizationManager::plural(std::string_view key, std::int64_t count,
                                        PlaceholderValues values) const {
    // try_emplace leaves a caller's own "count" untouched. Example: plural("files", 3) in English
    // with only files.one and files.other looks up "files.other" with count 3.
    values.try_emplace("count", count);
    std::string form(key);
    form += '.';
    form += plural_form(key, count);
    return translate(form, values);
}

std::string_view LocalizationManager::plural_form(std::string_view key,
                                                  std::int64_t count) const {
    // A catalog that writes only "one" and "other" keeps the rule its texts were written for,
    // whatever its language's grammar: "one" for a count of 1 alone.
    const Catalog* catalog = current_catalog_;
    const auto has_form = [&](std::string_view name) {
        if (catalog == nullptr) {
            return false;
        }
        std::string form(key);
        form += '.';
        form += name;
        return catalog->contains(form);
    };
    // Only the current catalog is consulted; forms present in English never switch on the language
    // rule.
    const bool has_extra_forms =
        has_form("zero") || has_form("two") || has_form("few") || has_form("many");
    if (!has_extra_forms) {
        return count == 1 ? "one" : "other";
    }
    const std::string_view name =
        plural_category_name(plural_category(current_language_, count));
    // Polish with "items.one", "items.few" and "items.other": count 3 gives "few", count 5 gives
    // category many, which the catalog lacks, so "other".
    return has_form(name) ? name : "other";
}

std::vector<std::string> LocalizationManager::missing_keys(
    std::optional<std::string_view> language) const {
    const Catalog* english = catalog_for(DEFAULT_LANGUAGE);
    const Catalog* target =
        catalog_for(language ? normalize_language(*language) : current_language_);
    std::vector<std::string> keys;
    if (english != nullptr) {
        for (const auto& [key, text] : *english) {
            // A language without a catalog lacks every English key; with no English catalog the
            // list is empty.
            if (target == nullptr || !target->contains(key)) {
                keys.push_back(key);
            }
        }
    }
    // Sorted because Catalog is a hash map whose iteration order is unspecified.
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::vector<std::string> LocalizationManager::extra_keys(
    std::optional<std::string_view> language) const {
    const Catalog* english = catalog_for(DEFAULT_LANGUAGE);
    const Catalog* target =
        catalog_for(language ? normalize_language(*language) : current_language_);
    std::vector<std::string> keys;
    if (target != nullptr) {
        for (const auto& [key, text] : *target) {
            // With no English catalog, every key of the target counts as extra.
            if (english == nullptr || !english->contains(key)) {
                keys.push_back(key);
            }
        }
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

const Catalog* LocalizationManager::catalog_for(std::string_view code) const {
    // catalogs_ is ordered with std::less<>, so the view is looked up without building a string;
    // the pointer stays valid until the map is cleared or replaced.
    const auto found = catalogs_.find(code);
    return found != catalogs_.end() ? &found->second : nullptr;
}

void LocalizationManager::refresh_catalog_pointers() {
    default_catalog_ = catalog_for(DEFAULT_LANGUAGE);
    const Catalog* current = catalog_for(current_language_);
    // A language with no catalog reads through English; with no English catalog either, both
    // pointers stay null.
    current_catalog_ = current != nullptr ? current : default_catalog_;
}

std::string month_name_key(int month) {
    // Month 3 gives "month_3", with no zero padding.
    return "month_" + std::to_string(month);
}

std::string_view ribbon_label_font_family(std::string_view code) {
    static constexpr std::pair<std::string_view, std::string_view> FAMILIES[] = {
        {"ja", "Yu Gothic UI"},
        {"zh-Hans", "Microsoft YaHei UI"},
        {"zh-Hant", "Microsoft JhengHei UI"},
        {"ko", "Malgun Gothic"},
        {"th", "Leelawadee UI"},
        {"hi", "Nirmala UI"},
    };
    // Exact, case-sensitive match on the code; any code not listed, including "en" or a name such
    // as "Japanese", gets the default family.
    for (const auto& [language, family] : FAMILIES) {
        if (language == code) {
            return family;
        }
    }
    return "Segoe UI";
}

// Thai script needs the extra point to stay legible at ribbon size.
int ribbon_label_font_size(std::string_view code) {
    return code == "th" ? 9 : 8;
}

}  // namespace vantrelle
