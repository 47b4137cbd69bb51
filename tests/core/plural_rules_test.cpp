// Plural categories per language and the plural form a catalog's text is taken from.
#include "core/localization/plural_rules.h"
#include "core/localization/localization_manager.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <limits>
#include <string>
#include <vector>

#include "test_support.h"

#ifdef VANTRELLE_HAVE_ICU
#include <unicode/upluralrules.h>
#include <unicode/ustring.h>
#endif

using namespace vantrelle;

namespace {

// Turns each count into its category name under one language code and joins the names with single
// spaces, so a whole row of counts is checked against one string; an empty list of counts gives an
// empty string.
std::string categories(std::string_view code, const std::vector<std::int64_t>& counts) {
    std::string text;
    for (const std::int64_t count : counts) {
        // The space goes in front of every name except the first, so the result never starts or
        // ends with a space.
        text += text.empty() ? "" : " ";
        text += plural_category_name(plural_category(code, count));
    }
    return text;
}

}  // namespace

TEST(PluralRules, FollowTheIntegerRulesOfEachLanguage) {
    struct Case {
        const char* code;
        std::vector<std::int64_t> counts;
        const char* expected;
    };
    // Each expected string lines up word for word with its counts. In Polish, 22 gives "few"
    // because it ends in 2 outside 12–14, while 12 and 112 give "many". In Arabic, 103 gives "few"
    // (remainder 3 by 100), 111 gives "many" (remainder 11), and 100 to 102 give "other".
    const Case cases[] = {
        {"pl",
         {0, 1, 2, 4, 5, 11, 12, 14, 21, 22, 24, 25, 102, 112, 1000},
         "many one few few many many many many many few few many few many many"},
        {"ar",
         {0, 1, 2, 3, 10, 11, 99, 100, 101, 102, 103, 110, 111, 1000, 1003},
         "zero one two few few many many other other other few few many other few"},
        {"cs", {0, 1, 2, 4, 5, 22}, "other one few few other other"},
        {"uk",
         {0, 1, 2, 5, 11, 12, 21, 22, 25, 111, 121},
         "many one few many many many one few many many one"},
        {"fr", {0, 1, 2, 1000000, 2000000, 1000001}, "one one other many many other"},
        {"pt", {0, 1, 2, 1000000}, "one one other many"},
        {"es", {0, 1, 2, 1000000}, "other one other many"},
        {"it", {0, 1, 2, 3000000}, "other one other many"},
        {"hi", {0, 1, 2}, "one one other"},
        {"en", {0, 1, 2, 1000000}, "other one other other"},
        {"de", {0, 1, 2}, "other one other"},
        {"ja", {0, 1, 2}, "other other other"},
        {"zh-Hant", {1}, "other"},
        {"th", {1}, "other"},
        {"Klingon", {0, 1, 2}, "other one other"},  // unknown codes follow English
        {"pl", {-1, -2, -5}, "one few many"},       // the magnitude decides
    };
    for (const auto& c : cases) {
        // The language code goes into the failure message, so a mismatch in this shared loop names
        // its row.
        EXPECT_EQ(categories(c.code, c.counts), c.expected) << c.code;
    }
    // The most negative count has no positive counterpart in int64; its magnitude,
    // 9223372036854775808, ends in 08: Arabic "few".
    EXPECT_EQ(plural_category("ar", std::numeric_limits<std::int64_t>::min()), PluralCategory::Few);
    // Each of the six names is parsed and printed back. The ASSERT ends the test before an empty
    // parse result would be dereferenced.
    for (const char* name : {"zero", "one", "two", "few", "many", "other"}) {
        ASSERT_TRUE(plural_category_from_name(name)) << name;
        EXPECT_EQ(plural_category_name(*plural_category_from_name(name)), name);
    }
    // A name outside the six gives an empty, false-testing result, not a fallback category.
    EXPECT_FALSE(plural_category_from_name("several"));
}

#ifdef VANTRELLE_HAVE_ICU
// ICU carries the CLDR rules the table is written from; both must agree on every count that a
// line or week count can reach, and on the round numbers where "many" of millions starts.
TEST(PluralRules, AgreeWithIcuForEveryInterfaceLanguage) {
    // Each pair holds the code the program uses and the locale name given to ICU. Only the two
    // Chinese scripts differ, with a hyphen on one side and an underscore on the other.
    const std::pair<const char*, const char*> locales[] = {
        {"en", "en"}, {"fr", "fr"}, {"de", "de"},           {"es", "es"},           {"it", "it"},
        {"pt", "pt"}, {"nl", "nl"}, {"pl", "pl"},           {"cs", "cs"},           {"tr", "tr"},
        {"ar", "ar"}, {"hi", "hi"}, {"zh-Hans", "zh_Hans"}, {"zh-Hant", "zh_Hant"}, {"ja", "ja"},
        {"ko", "ko"}, {"id", "id"}, {"th", "th"},           {"vi", "vi"},           {"uk", "uk"}};
    std::vector<std::int64_t> counts;
    // This covers every count from 0 through 2100, which is 2101 values, before the large ones are
    // added.
    for (std::int64_t n = 0; n <= 2100; ++n) {
        counts.push_back(n);
    }
    // 1000000 and 2000000 are exact millions, where French, Spanish, Italian and Portuguese switch
    // to "many". 1000001 and 1000100 check that a count just past a million falls back.
    for (const std::int64_t n : {1000000LL, 2000000LL, 1000001LL, 1000100LL, 123456789LL}) {
        counts.push_back(n);
    }
    for (const auto& [code, icu_locale] : locales) {
        UErrorCode status = U_ZERO_ERROR;
        // ICU functions do nothing when the status they receive already holds a failure, so status
        // starts at U_ZERO_ERROR here and is reset before each select.
        UPluralRules* rules = uplrules_open(icu_locale, &status);
        ASSERT_TRUE(U_SUCCESS(status)) << icu_locale;
        for (const std::int64_t n : counts) {
            UChar keyword[32];
            status = U_ZERO_ERROR;
            const int32_t length =
                uplrules_select(rules, static_cast<double>(n), keyword, 32, &status);
            ASSERT_TRUE(U_SUCCESS(status));
            std::string icu;
            // The keywords are ASCII, so narrowing each UTF-16 unit to char rebuilds the keyword,
            // e.g. "few". Only the returned length is read.
            for (int32_t i = 0; i < length; ++i) {
                icu += static_cast<char>(keyword[i]);
            }
            ASSERT_EQ(plural_category_name(plural_category(code, n)), icu) << code << " " << n;
        }
        uplrules_close(rules);
    }
}
#endif

namespace {

// Before each test, four catalogs are written into a fresh temporary folder. English carries both
// keys and is the fallback when a language lacks a key.
class PluralCatalogs : public ::testing::
                       Test{protected : void SetUp() override{ASSERT_TRUE(dir_.isValid());
write("en.json", R"({"strings": {
            "line.one": "{count} line", "line.other": "{count} lines",
            "week.one": "{count} week", "week.other": "{count} weeks"}})");
// Polish gives every form of "line" and only one and other of "week".
        write("pl.json", R"({"strings": {
            "line.one": "{count} linia", "line.few": "{count} linie",
            "line.many": "{count} linii", "line.other": "{count} linii, ułamek",
            "week.one": "{count} tydzień", "week.other": "{count} tygodnie"
        }
        })");
        // Arabic without a "many" form: such counts take "other".
        write("ar.json", R"({"strings": {
            "line.zero": "zero {count}", "line.one": "one", "line.two": "two",
            "line.few": "few {count}", "line.other": "other {count}"}})");
        // French writes one and other only: "one" stays for the count 1 alone, although its
        // grammar takes it for 0 too.
        write("fr.json", R"({"strings": {"line.one": "{count} ligne",
            "line.other": "{count} lignes"}})");
        }
        void write(const char* name, const char* text) {
            ASSERT_TRUE(test::write_file(dir_.filePath(QString::fromLatin1(name)), text));
        }
        // QTemporaryDir removes the folder and the catalogs in it when the fixture is destroyed.
        QTemporaryDir dir_;
        }
        ;

        }  // namespace

        TEST_F(PluralCatalogs, PickTheLanguagesCategoryWhereTheCatalogWritesIt) {
            // The manager reads the catalogs in the fixture's folder. Languages are then chosen by
            // display name ("Polski", "Français"), not by code.
            LocalizationManager tr(dir_.path());
            struct Case {
                const char* language;
                const char* key;
                std::int64_t count;
                const char* expected;
            };
            // Worked cases: Polish 22 is "few", so it takes "line.few". Polish week 5 is "many",
            // but the catalog has no "week.many", so it takes "other". Arabic week 2 has no Arabic
            // text at all, so the English "other" form is used, as the English rule picks for 2.
            const Case cases[] = {
                {"Polski", "line", 1, "1 linia"},
                {"Polski", "line", 2, "2 linie"},
                {"Polski", "line", 5, "5 linii"},
                {"Polski", "line", 22, "22 linie"},
                {"Polski", "line", 0, "0 linii"},
                {"Polski", "week", 0, "0 tygodnie"},  // one and other only: other but for 1
                {"Polski", "week", 1, "1 tydzień"},
                {"Polski", "week", 5, "5 tygodnie"},
                {"Arabic", "line", 0, "zero 0"},
                {"Arabic", "line", 1, "one"},
                {"Arabic", "line", 2, "two"},
                {"Arabic", "line", 7, "few 7"},
                {"Arabic", "line", 11, "other 11"},  // "many" missing: the other form
                {"Arabic", "line", 100, "other 100"},
                {"Arabic", "week", 2, "2 weeks"},  // no Arabic text: English, by the English rule
                {"Français", "line", 0, "0 lignes"},
                {"Français", "line", 1, "1 ligne"},
                {"English", "line", 0, "0 lines"},
                {"English", "line", 1, "1 line"},
                {"English", "line", 2, "2 lines"},
            };
            for (const auto& c : cases) {
                // The language is set again in every case, so no case depends on the one before
                // it.
                tr.set_language(c.language);
                EXPECT_EQ(tr.plural(c.key, c.count), c.expected) << c.language << " " << c.count;
            }
        }
