#include "core/localization/plural_rules.h"

#include <array>
#include <utility>

namespace vantrelle {

namespace {

using Rule = PluralCategory (*)(std::uint64_t n);

// one: n = 1 (English, German, Dutch, Turkish).
PluralCategory rule_one_is_1(std::uint64_t n) {
    return n == 1 ? PluralCategory::One : PluralCategory::Other;
}

// one: n = 1; many: whole millions, i % 1000000 = 0 and i != 0 (Italian, Spanish).
PluralCategory rule_italian(std::uint64_t n) {
    if (n == 1) {
        return PluralCategory::One;
    }
    return n != 0 && n % 1000000 == 0 ? PluralCategory::Many : PluralCategory::Other;
}

// one: i = 0,1 (French, Portuguese); many: millions, i % 1000000 = 0 and i != 0.
PluralCategory rule_french(std::uint64_t n) {
    if (n <= 1) {
        return PluralCategory::One;
    }
    return n % 1000000 == 0 ? PluralCategory::Many : PluralCategory::Other;
}

// one: i = 0 or n = 1 (Hindi).
PluralCategory rule_hindi(std::uint64_t n) {
    return n <= 1 ? PluralCategory::One : PluralCategory::Other;
}

// No plural distinction (Chinese, Japanese, Korean, Indonesian, Thai, Vietnamese).
PluralCategory rule_other(std::uint64_t) {
    return PluralCategory::Other;
}

// one: i = 1; few: i = 2..4; "many" is for fractions only (Czech).
PluralCategory rule_czech(std::uint64_t n) {
    if (n == 1) {
        return PluralCategory::One;
    }
    return n >= 2 && n <= 4 ? PluralCategory::Few : PluralCategory::Other;
}

// one: i = 1; few: i % 10 = 2..4 and i % 100 != 12..14; many: every other whole number
// (Polish).
PluralCategory rule_polish(std::uint64_t n) {
    if (n == 1) {
        return PluralCategory::One;
    }
    const std::uint64_t last = n % 10;
    const std::uint64_t last_two = n % 100;
    if (last >= 2 && last <= 4 && (last_two < 12 || last_two > 14)) {
        return PluralCategory::Few;
    }
    return PluralCategory::Many;
}

// one: i % 10 = 1 and i % 100 != 11; few: i % 10 = 2..4 and i % 100 != 12..14; many: the other
// whole numbers (Ukrainian).
PluralCategory rule_ukrainian(std::uint64_t n) {
    const std::uint64_t last = n % 10;
    const std::uint64_t last_two = n % 100;
    if (last == 1 && last_two != 11) {
        return PluralCategory::One;
    }
    if (last >= 2 && last <= 4 && (last_two < 12 || last_two > 14)) {
        return PluralCategory::Few;
    }
    return PluralCategory::Many;
}

// zero: 0; one: 1; two: 2; few: n % 100 = 3..10; many: n % 100 = 11..99 (Arabic).
PluralCategory rule_arabic(std::uint64_t n) {
    if (n <= 2) {
        return n == 0 ? PluralCategory::Zero : n == 1 ? PluralCategory::One : PluralCategory::Two;
    }
    const std::uint64_t last_two = n % 100;
    if (last_two >= 3 && last_two <= 10) {
        return PluralCategory::Few;
    }
    return last_two >= 11 ? PluralCategory::Many : PluralCategory::Other;
}

constexpr std::array<std::pair<std::string_view, Rule>, 20> RULES = {{
    {"en", rule_one_is_1},   {"fr", rule_french},     {"de", rule_one_is_1}, {"es", rule_italian},
    {"it", rule_italian},    {"pt", rule_french},     {"nl", rule_one_is_1}, {"pl", rule_polish},
    {"cs", rule_czech},      {"tr", rule_one_is_1},   {"ar", rule_arabic},   {"hi", rule_hindi},
    {"zh-Hans", rule_other}, {"zh-Hant", rule_other}, {"ja", rule_other},    {"ko", rule_other},
    {"id", rule_other},      {"th", rule_other},      {"vi", rule_other},    {"uk", rule_ukrainian},
}};

constexpr std::array<std::pair<PluralCategory, std::string_view>, 6> NAMES = {{
    {PluralCategory::Zero, "zero"},
    {PluralCategory::One, "one"},
    {PluralCategory::Two, "two"},
    {PluralCategory::Few, "few"},
    {PluralCategory::Many, "many"},
    {PluralCategory::Other, "other"},
}};

}  // namespace

std::string_view plural_category_name(PluralCategory category) {
    for (const auto& [value, name] : NAMES) {
        if (value == category) {
            return name;
        }
    }
    return "other";
}

std::optional<PluralCategory> plural_category_from_name(std::string_view name) {
    for (const auto& [value, text] : NAMES) {
        if (text == name) {
            return value;
        }
    }
    return std::nullopt;
}

PluralCategory plural_category(std::string_view code, std::int64_t count) {
    // The magnitude of the most negative count does not fit an int64; as an unsigned number it
    // does.
    const std::uint64_t n =
        count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
    for (const auto& [language, rule] : RULES) {
        if (language == code) {
            return rule(n);
        }
    }
    return rule_one_is_1(n);
}

}  // namespace vantrelle
