// The catalog check of `vantrelle-cli locales check`, on small folders and on the shipped
// catalogs, and the check that every key the program's code looks up is in English.
#include "core/localization/catalog_check.h"
#include "core/localization/localization_manager.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <set>
#include <string>

#include "test_support.h"

using namespace vantrelle;
using vantrelle::test::j;
using Json = nlohmann::json;

namespace {

// Runs the built command-line program, whose path the build passes in as VANTRELLE_CLI_PATH, with
// the given arguments; the tests below read its exit code, standard output and standard error from
// the result.
test::ProcessRun run_cli(const QStringList& args) {
    return test::run_process(QStringLiteral(VANTRELLE_CLI_PATH), args);
}

// Gives each test its own empty temporary folder to fill with catalog files, so no case sees
// another's files.
class LocalesFolder : public ::testing::Test {
protected:
    // Stops the test before any write when the temporary folder could not be created.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    // Tests call this after write_all to put one variant catalog over a full copy; a failed write
    // is reported as a fatal failure.
    void write(const std::string& name, const std::string& text) {
        ASSERT_TRUE(test::write_file(dir_.filePath(QString::fromStdString(name)),
                                     QByteArray::fromStdString(text)));
    }
    // Every expected catalog as a copy of the English one, so that a case changes one only.
    void write_all(const std::string& english) {
        // Each code becomes a file name by appending .json, so fr lands in fr.json.
        for (const std::string_view code : EXPECTED_CATALOG_CODES) {
            write(std::string(code) + ".json", english);
        }
    }
    QString path() const { return dir_.path(); }
    QTemporaryDir dir_;
};

// Six keys: two plain texts, a plural pair in its one and other forms, a text with two
// placeholders, and a text naming two controls in double square brackets that equal the texts of
// ok and save. A catalog holding only ok therefore misses five keys.
const char* const ENGLISH = R"({"strings": {
    "ok": "OK", "save": "Save", "line.one": "{count} line", "line.other": "{count} lines",
    "moved": "{name} moved to {date}",
    "help": "Press [[Save]], or [[OK]] to close."}})";

}  // namespace

TEST_F(LocalesFolder, ReportsMissingExtraPlaceholdersAndControlNames) {
    write_all(ENGLISH);
    // French drops line.other, adds stray, renames the name placeholder to nom, and names a
    // control Fermer that no French text equals, while Enregistrer equals French save; each
    // problem lands in its own list below.
    write("fr.json", R"({"strings": {
        "ok": "OK", "save": "Enregistrer", "line.one": "{count} ligne",
        "moved": "{nom} déplacé au {date}", "stray": "x",
        "help": "Appuyez sur [[Enregistrer]], ou [[Fermer]] pour fermer."}})");
    // Arabic's forms beyond one and other are no extra keys; "one" and "two" may say their
    // number in words; a form English lacks is checked against English's "other".
    write("ar.json", R"({"strings": {
        "ok": "موافق", "save": "حفظ", "line.zero": "{count} سطر", "line.one": "سطر واحد",
        "line.two": "سطران", "line.few": "{count} أسطر", "line.many": "أسطر",
        "line.other": "{count} سطر", "line.several": "{count}",
        "moved": "{name} {date}", "help": "[[حفظ]] [[موافق]]"}})");
    write("zz.json", R"({"strings": {"ok": "zz"}})");  // not expected: reported, never failing
    // The manager reads every catalog in the folder, check_locales compares each one with English,
    // and locales_check_json turns the report into its printed form.
    const LocalizationManager localizer(path());
    const LocalesCheckReport report = check_locales(localizer);
    const Json json = locales_check_json(report);

    // Lists come sorted, so the English placeholders of moved read date then name, and the French
    // ones date then nom.
    EXPECT_EQ(json["catalogs"]["fr"], j(R"({"expected": true,
        "missing": ["line.other"], "extra": ["stray"],
        "placeholders": [{"key": "moved", "english": ["date", "name"], "catalog": ["date", "nom"]}],
        "controls": [{"key": "help", "name": "Fermer"}]})"));
    // Of the Arabic forms only line.several counts as extra; line.many drops count and is compared
    // with English line.other, while line.one and line.two may leave it out.
    EXPECT_EQ(json["catalogs"]["ar"], j(R"({"expected": true, "missing": [],
        "extra": ["line.several"],
        "placeholders": [{"key": "line.many", "english": ["count"], "catalog": []}],
        "controls": []})"));
    // zz is reported as not expected, with all six English keys but ok missing, yet it never fails
    // the check.
    EXPECT_EQ(json["catalogs"]["zz"]["expected"], false);
    EXPECT_EQ(json["catalogs"]["zz"]["missing"].size(), 5u);
    // German is an untouched copy of English, so every list is empty.
    EXPECT_EQ(json["catalogs"]["de"], j(R"({"expected": true, "missing": [], "extra": [],
        "placeholders": [], "controls": []})"));
    // write_all wrote every expected catalog, so none is missing; the French and Arabic problems
    // alone make ok false.
    EXPECT_EQ(json["missing_catalogs"], Json::array());
    EXPECT_EQ(json["ok"], false);
    EXPECT_FALSE(report.passed());
}

// The baseline: every expected catalog an exact copy of English.
TEST_F(LocalesFolder, PassesOnlyWithEveryExpectedCatalogReadableAndComplete) {
    write_all(ENGLISH);
    EXPECT_TRUE(check_locales(LocalizationManager(path())).passed());

    // Extra keys alone do not fail, nor does an unexpected broken file.
    write("de.json", R"({"strings": {"ok": "OK", "save": "Speichern",
        "line.one": "{count} Zeile", "line.other": "{count} Zeilen", "old": "alt",
        "moved": "{name} am {date} verschoben", "help": "[[Speichern]] oder [[OK]]."}})");
    // A valid JSON array rather than a catalog object, under a code that is not expected.
    write("notes.json", "[1]");
    EXPECT_TRUE(check_locales(LocalizationManager(path())).passed());

    struct Case {
        const char* file;
        const char* text;  // null: the file is removed
    };
    // Each case breaks one catalog in one way: Thai removed, Thai strings not an object, Thai
    // missing keys, and English cut to two keys with a control name that matches no text.
    const Case failures[] = {
        {"th.json", nullptr},
        {"th.json", R"({"strings": ["not", "an", "object"]})"},
        {"th.json", R"({"strings": {"ok": "ตกลง"}})"},
        {"en.json", R"({"strings": {"ok": "OK", "help": "[[Close]]"}})"},
    };
    for (const auto& c : failures) {
        // Restores every expected file first, which also brings back th.json after the removal
        // case, so each case fails on its own change only.
        write_all(ENGLISH);
        if (c.text == nullptr) {
            ASSERT_TRUE(QFile::remove(dir_.filePath(QString::fromLatin1(c.file))));
        } else {
            write(c.file, c.text);
        }
        const LocalesCheckReport report = check_locales(LocalizationManager(path()));
        EXPECT_FALSE(report.passed()) << c.file << " " << (c.text ? c.text : "removed");
    }
    // Removing one expected file puts its code under missing_catalogs.
    write_all(ENGLISH);
    ASSERT_TRUE(QFile::remove(dir_.filePath(QStringLiteral("vi.json"))));
    EXPECT_EQ(locales_check_json(check_locales(LocalizationManager(path())))["missing_catalogs"],
              j(R"(["vi"])"));
}

// Exit codes seen here: 0 when the check passes, 1 when it fails or the folder does not exist, 2
// for an incomplete command line. The report is printed on standard output as JSON.
TEST_F(LocalesFolder, TheCommandPrintsTheReportAndExitsByIt) {
    write_all(ENGLISH);
    const test::ProcessRun passing = run_cli(
        {QStringLiteral("locales"), QStringLiteral("check"), QStringLiteral("--dir"), path()});
    EXPECT_EQ(passing.exit_code, 0) << passing.err;
    EXPECT_EQ(Json::parse(passing.out)["ok"], true);

    // A Polish catalog holding only ok replaces the full copy.
    write("pl.json", R"({"strings": {"ok": "OK"}})");
    const test::ProcessRun failing = run_cli(
        {QStringLiteral("locales"), QStringLiteral("check"), QStringLiteral("--dir"), path()});
    EXPECT_EQ(failing.exit_code, 1);
    const Json report = Json::parse(failing.out);
    // The missing keys come out in sorted order.
    EXPECT_EQ(report["catalogs"]["pl"]["missing"],
              j(R"(["help", "line.one", "line.other", "moved", "save"])"));

    // No subcommand, and --dir without its value, are both rejected with exit code 2.
    EXPECT_EQ(run_cli({QStringLiteral("locales")}).exit_code, 2);
    EXPECT_EQ(run_cli({QStringLiteral("locales"), QStringLiteral("check"), QStringLiteral("--dir")})
                  .exit_code,
              2);
    // A folder that does not exist fails with exit code 1 and says so on standard error.
    const test::ProcessRun nowhere = run_cli({QStringLiteral("locales"), QStringLiteral("check"),
                                              QStringLiteral("--dir"), path() + "/missing"});
    EXPECT_EQ(nowhere.exit_code, 1);
    EXPECT_NE(nowhere.err.find("no such folder"), std::string::npos) << nowhere.err;
}

TEST(LocalesShipped, TheTranslatedCatalogsAreComplete) {
    // Each shipped catalog on its own: its keys, placeholders and control names. (Which
    // catalogs exist at all is the locales_check test's concern.)
    const LocalizationManager localizer(QStringLiteral(VANTRELLE_LOCALES_DIR));
    // Every shipped file must parse; a file that fails is kept out of the catalogs checked below.
    EXPECT_TRUE(localizer.load_errors().empty());
    for (const CatalogCheck& check : check_locales(localizer).catalogs) {
        EXPECT_EQ(check.missing, std::vector<std::string>{}) << check.code;
        EXPECT_EQ(check.extra, std::vector<std::string>{}) << check.code;
        EXPECT_TRUE(check.placeholders.empty()) << check.code;
        // Each control name that matches no text of its catalog is its own failure, naming the
        // catalog code, the key and the bracketed name.
        for (const ControlNameProblem& problem : check.controls) {
            ADD_FAILURE() << check.code << " " << problem.key << ": [[" << problem.name << "]]";
        }
    }
}

namespace {

// The keys a piece of source text looks up: the first text argument of the lookup calls and of
// the ribbon builders that translate their key. Plural lookups give both English forms.
std::set<std::string> looked_up_keys(const QString& source) {
    // The call, an optional first argument, then the key or a choice of two keys.
    static const QRegularExpression lookup(QStringLiteral(
        R"re((?<![A-Za-z0-9_])(t|tp|translate|plural|translate_plural|translated|)re"
        R"re(create_option_section|create_ribbon_button|create_view_toggle_checkbox|)re"
        R"re(project_file_dialog|register_localized_widget)\s*\(\s*)re"
        R"re((?:[A-Za-z_][\w.>\-*&()]*\s*,\s*)?(?:[^;"(){}]*\?\s*)?)re"
        R"re("([a-z][a-z0-9_]*(?:\.[a-z]+)?)"(?:\s*:\s*"([a-z][a-z0-9_]*(?:\.[a-z]+)?)")?)re"));
    // A set, so a key looked up many times counts once and the keys come out sorted.
    std::set<std::string> keys;
    auto matches = lookup.globalMatch(source);
    while (matches.hasNext()) {
        const auto match = matches.next();
        // Group 1 is the call name, group 2 the key, and group 3 the second key of a conditional
        // choice; the optional leading argument and the condition are matched but not captured.
        // The lookbehind keeps names such as repeat or format from matching as t.
        const QString call = match.captured(1);
        // Group 3 is empty unless the call chose between two keys, as in weeks ? "weeks" : "days",
        // which yields both.
        for (const int group : {2, 3}) {
            const std::string key = match.captured(group).toStdString();
            if (key.empty()) {
                continue;
            }
            // Plural calls name only the stem while the catalog stores each form, so tp("counted",
            // n) yields counted.one and counted.other.
            if (call == u"tp" || call == u"plural" || call == u"translate_plural") {
                keys.insert(key + ".one");
                keys.insert(key + ".other");
            } else {
                keys.insert(key);
            }
        }
    }
    return keys;
}

}  // namespace

// One form per call: plain, plural, through a pointer, ribbon builders with a leading argument,
// conditional choices, and decoys that must yield nothing: QStringLiteral, at, format, a variable
// key, and repeat, whose name ends in t.
TEST(LocalesKeysInCode, TheScanFindsEveryFormOfLookup) {
    const QString source = QStringLiteral(R"(
        t("plain_key"); tp("counted", n); localizer_->translate("through_pointer", {});
        ribbon.create_ribbon_button(file, "ribbon_label", QStringLiteral("icon"));
        create_option_section("section_title"); translated(input, "header_text");
        host.translate_plural("hide_rows", 3); QStringLiteral("not_a_key"); at("json_member");
        translate(weeks ? "weeks" : "days"); translated(input, a ? "first" : "second");
        std::string format("%d"); t(variable); repeat("no_lookup");)");
    EXPECT_EQ(
        looked_up_keys(source),
        (std::set<std::string>{"counted.one", "counted.other", "days", "first", "header_text",
                               "hide_rows.one", "hide_rows.other", "plain_key", "ribbon_label",
                               "second", "section_title", "through_pointer", "weeks"}));
}

// Scans every .cpp and .h file under the source folder, subfolders included, and requires each key
// found to exist in en.json.
TEST(LocalesKeysInCode, EveryKeyTheCodeLooksUpIsInTheEnglishCatalog) {
    const LocalizationManager localizer(QStringLiteral(VANTRELLE_LOCALES_DIR));
    ASSERT_TRUE(localizer.has_catalog("en"));
    const Catalog& english = localizer.catalogs().at("en");
    std::set<std::string> keys;
    QDirIterator files(QStringLiteral(VANTRELLE_SOURCE_DIR),
                       {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        for (const std::string& key : looked_up_keys(QString::fromUtf8(test::read_file(file)))) {
            keys.insert(key);
            // Each absent key fails on its own, naming the file it was found in.
            EXPECT_TRUE(english.contains(key))
                << key << " is looked up in " << file.toStdString() << " but not in en.json";
        }
    }
    // The scan must see the program's lookups, not just pass over nothing.
    EXPECT_GT(keys.size(), 100u);
    // Keys from a plain call, a ribbon section, a plural call and an error title, so each kind of
    // lookup is known to reach the scan.
    for (const char* known : {"go_begin", "file_section", "hide_line.one", "save_error_title"}) {
        EXPECT_TRUE(keys.contains(known)) << known;
    }
}
