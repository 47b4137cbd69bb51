#include "ui/language/language_fonts.h"

#include <QFontDatabase>

#include <map>
#include <string>

#include "core/localization/localization_manager.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

namespace {

struct ScriptFamilies {
    std::string_view code;
    // The Windows family of the ribbon first, then the Noto families carrying the script (the
    // "UI" cuts keep the tighter line height a ribbon label needs).
    QStringList ribbon;
    // The family of the menu font file, its weight, and the Noto families of the script.
    QStringList name;
    QFont::Weight name_weight;
};

const std::vector<ScriptFamilies>& script_families() {
    static const std::vector<ScriptFamilies> table = {
        {"ja",
         {"Yu Gothic UI", "Noto Sans CJK JP"},
         {"Yu Gothic", "Noto Sans CJK JP"},
         QFont::Bold},
        {"zh-Hans",
         {"Microsoft YaHei UI", "Noto Sans CJK SC"},
         {"Microsoft YaHei", "Noto Sans CJK SC"},
         QFont::Normal},
        {"zh-Hant",
         {"Microsoft JhengHei UI", "Noto Sans CJK TC"},
         {"Microsoft JhengHei", "Noto Sans CJK TC"},
         QFont::Normal},
        {"ko",
         {"Malgun Gothic", "Noto Sans CJK KR"},
         {"Malgun Gothic", "Noto Sans CJK KR"},
         QFont::Bold},
        {"th",
         {"Leelawadee UI", "Noto Sans Thai UI", "Noto Sans Thai"},
         {"Leelawadee UI", "Noto Sans Thai UI", "Noto Sans Thai"},
         QFont::Normal},
        {"hi",
         {"Nirmala UI", "Noto Sans Devanagari UI", "Noto Sans Devanagari"},
         {"Nirmala UI", "Noto Sans Devanagari UI", "Noto Sans Devanagari"},
         QFont::Normal},
        {"ar",
         {"Segoe UI", "Noto Sans Arabic UI", "Noto Sans Arabic"},
         {"Arial", "Noto Sans Arabic UI", "Noto Sans Arabic"},
         QFont::Bold},
    };
    return table;
}

const ScriptFamilies& families_of(std::string_view code) {
    static const ScriptFamilies latin = {
        "", {"Segoe UI", "Noto Sans"}, {"Segoe UI Semibold", "Noto Sans"}, QFont::DemiBold};
    for (const ScriptFamilies& entry : script_families()) {
        if (entry.code == code) {
            return entry;
        }
    }
    return latin;
}

// The installed ones of the candidates, in order; asking the font database is cached, since
// the ribbon asks for every label at every language change.
QStringList installed(const QStringList& candidates) {
    static std::map<QString, bool> known;
    QStringList found;
    for (const QString& family : candidates) {
        auto it = known.find(family);
        if (it == known.end()) {
            it = known.emplace(family, QFontDatabase::hasFamily(family)).first;
        }
        if (it->second) {
            found.push_back(family);
        }
    }
    return found;
}

}  // namespace

QStringList ribbon_label_font_families(std::string_view code) {
    const QStringList found = installed(families_of(code).ribbon);
    return found.isEmpty() ? QStringList{to_qstring(ribbon_label_font_family(code))} : found;
}

QFont ribbon_label_font(std::string_view code, int points, bool bold) {
    QFont font;
    font.setFamilies(ribbon_label_font_families(code));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

QFont language_name_font(std::string_view language_key, int pixel_size) {
    const ScriptFamilies& families =
        families_of(LocalizationManager::normalize_language(language_key));
    QStringList candidates = families.name;
    candidates << QStringLiteral("Segoe UI Semibold") << QStringLiteral("Segoe UI")
               << QStringLiteral("Arial");
    const QStringList found = installed(candidates);
    QFont font;
    if (!found.isEmpty()) {
        font.setFamilies(found);
    }
    font.setPixelSize(pixel_size);
    font.setWeight(families.name_weight);
    return font;
}

}  // namespace vantrelle
