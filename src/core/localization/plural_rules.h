#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The plural categories of whole-number counts per interface language, after the integer rules
// of the Unicode CLDR plural rules. Counts in the program are whole numbers (lines, weeks), so
// only the integer branches of the rules apply.
//
// The rules are a table of their own rather than calls into ICU: the core links QtCore only,
// Qt is not built with ICU on every platform the program ships on, and the 21 interface
// languages need a dozen integer comparisons, which the tests check against the CLDR examples.
namespace vantrelle {

enum class PluralCategory { Zero, One, Two, Few, Many, Other };

// "zero", "one", "two", "few", "many" or "other": the suffix of a plural form's key.
std::string_view plural_category_name(PluralCategory category);
std::optional<PluralCategory> plural_category_from_name(std::string_view name);

// The category of count in the language of a catalog code ("en", "pl", "zh-Hans", …). Codes
// without a rule of their own (an unknown code) follow English. Negative counts take the
// category of their absolute value, as the CLDR operands do.
PluralCategory plural_category(std::string_view code, std::int64_t count);

}  // namespace vantrelle
