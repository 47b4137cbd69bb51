/*
 * Tests the localization manager on catalog folders built per test and on the shipped English
 * catalog. A manager loads each .json file directly in its folder as the catalog of the code its
 * name gives, records a message per file it cannot use, and translates a key by the current
 * language, then English, then the key itself. Cases cover language name normalization,
 * construction, copies and moves, placeholder filling, plural choice, which JSON values become
 * entries, UTF-8 checking, reload and key reports. The English tests compare its keys and
 * placeholders with a table of every key in use, fix some wording, and require a sorted two-space
 * layout with balanced control-name brackets.
 */
#include "core/localization/localization_manager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <set>

#include "test_support.h"

using namespace vantrelle;

namespace {

// A locales folder built per test, so each case shows exactly the catalogs it relies on.
class LocalizationFolder : public ::testing::Test {
protected:
    // Stops the test when the temporary folder could not be created, before any write.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // Takes raw bytes, so a test can place malformed JSON or invalid UTF-8 exactly as given.
    void write(const char* file_name, const QByteArray& bytes) {
        ASSERT_TRUE(test::write_file(dir_.filePath(QString::fromUtf8(file_name)), bytes));
    }

    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

}  // namespace

// zz-Test.json has no strings member, so its whole object is its catalog; a code that is not a
// known language keeps its full form, unlike fr-FR.
TEST_F(LocalizationFolder, NormalizesLanguageNamesAndSwitchesOnlyToLoadedCatalogs) {
    write("en.json", R"({"strings": {"ok": "OK"}})");
    write("fr.json", R"({"strings": {"ok": "D'accord"}})");
    write("zz-Test.json", R"({"ok": "zz"})");
    LocalizationManager tr(path());

    struct Case {
        const char* name;
        const char* normalized;
        const char* in_use;
    };
    // Each case gives a name, the code normalize_language returns, and the language set_language
    // then puts in use: the code itself when it has a catalog, otherwise en. Names are trimmed,
    // native and English names and region variants map to a code, and anything unknown passes
    // through as a code, case and all.
    const Case cases[] = {
        {"Deutsch", "de", "en"},  // known language without a catalog
        {" Français ", "fr", "fr"},
        {"French", "fr", "fr"},
        {"Francais", "fr", "fr"},
        {"fr-FR", "fr", "fr"},
        {"fr", "fr", "fr"},
        {"", "en", "en"},
        {" \t\n", "en", "en"},
        {"United States", "en", "en"},
        {"English (US)", "en", "en"},
        {"en-GB", "en", "en"},
        {"Klingon", "Klingon", "en"},         // unknown text is taken as a code
        {"french", "french", "en"},           // names are matched exactly
        {" zz-Test ", "zz-Test", "zz-Test"},  // any catalog is reachable by its code
        {"Español", "es", "en"},
        {"Português", "pt", "en"},
        {"Italiano", "it", "en"},
        {"Nederlands", "nl", "en"},
        {"Polski", "pl", "en"},
        {"Čeština", "cs", "en"},
        {"Türkçe", "tr", "en"},
        {"العربية", "ar", "en"},
        {"हिन्दी", "hi", "en"},
        {"简体中文", "zh-Hans", "en"},
        {"Traditional Chinese", "zh-Hant", "en"},
        {"繁體中文", "zh-Hant", "en"},
        {"日本語", "ja", "en"},
        {"한국어", "ko", "en"},
        {"Bahasa Indonesia", "id", "en"},
        {"ไทย", "th", "en"},
        {"Tiếng Việt", "vi", "en"},
        {"Українська", "uk", "en"},
    };
    // All cases share one manager, but each expects a result fixed by its own name and the loaded
    // catalogs, not by the case before.
    for (const auto& c : cases) {
        EXPECT_EQ(LocalizationManager::normalize_language(c.name), c.normalized) << c.name;
        EXPECT_EQ(tr.set_language(c.name), c.in_use) << c.name;
        EXPECT_EQ(tr.current_language(), c.in_use) << c.name;
    }
}

// The second constructor argument is a language name normalized like set_language's: Français
// reaches the French catalog, and Deutsch, lacking one, leaves English in use.
TEST_F(LocalizationFolder, ConstructorStartsInTheGivenLanguage) {
    write("en.json", R"({"strings": {"ok": "OK"}})");
    write("fr.json", R"({"strings": {"ok": "D'accord"}})");
    EXPECT_EQ(LocalizationManager(path()).current_language(), "en");
    EXPECT_EQ(LocalizationManager(path(), "Français").translate("ok"), "D'accord");
    EXPECT_EQ(LocalizationManager(path(), "Deutsch").current_language(), "en");
}

// A copy, an assignment target and a move target must each still translate after their source is
// destroyed.
TEST_F(LocalizationFolder, CopiesAndMovesOutliveTheOriginal) {
    write("en.json", R"({"strings": {"ok": "OK"}})");
    write("fr.json", R"({"strings": {"ok": "D'accord"}})");
    auto original = std::make_unique<LocalizationManager>(path(), "fr");
    LocalizationManager copy = *original;
    // Starts from an empty folder path and English, so the assignment has to replace both the
    // catalogs and the language.
    LocalizationManager assigned(QString(), "en");
    assigned = *original;
    original.reset();
    auto source = std::make_unique<LocalizationManager>(path(), "fr");
    LocalizationManager moved = std::move(*source);
    source.reset();
    for (const LocalizationManager* tr : {&copy, &assigned, &moved}) {
        EXPECT_EQ(tr->translate("ok"), "D'accord");
        EXPECT_EQ(tr->current_language(), "fr");
    }
}

TEST_F(LocalizationFolder, LooksUpTheCurrentLanguageThenEnglishThenTheKey) {
    write("en.json", R"({"strings": {"ok": "OK", "save": "Save"}})");
    write("fr.json", R"({"strings": {"save": "Enregistrer", "only_fr": "Seulement"}})");
    LocalizationManager tr(path());

    struct Case {
        const char* language;
        const char* key;
        const char* expected;
    };
    // An empty key yields an empty text, and a key found only in French is unknown while English
    // is in use.
    const Case cases[] = {
        {"fr", "save", "Enregistrer"},
        {"fr", "ok", "OK"},  // absent from French
        {"fr", "only_fr", "Seulement"},
        {"fr", "nowhere", "nowhere"},
        {"en", "save", "Save"},
        {"en", "only_fr", "only_fr"},  // other catalogs are never consulted
        {"de", "save", "Save"},        // no German catalog: English
        {"en", "", ""},
    };
    for (const auto& c : cases) {
        tr.set_language(c.language);
        EXPECT_EQ(tr.translate(c.key), c.expected) << c.language << " " << c.key;
    }
}

// With no English catalog the fallback is still reported as en, and any text the current catalog
// lacks shows its key.
TEST_F(LocalizationFolder, WithoutAnEnglishCatalogMissingTextsShowTheirKeys) {
    write("fr.json", R"({"strings": {"save": "Enregistrer"}})");
    LocalizationManager tr(path(), "fr");
    EXPECT_EQ(tr.current_language(), "fr");
    EXPECT_EQ(tr.translate("ok"), "ok");
    EXPECT_EQ(tr.set_language("Deutsch"), "en");
    EXPECT_EQ(tr.translate("save"), "save");
}

TEST(Localization, MissingFolderLeavesEveryTextAsItsKey) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plain_file = dir.filePath(QStringLiteral("en.json"));
    ASSERT_TRUE(test::write_file(plain_file, R"({"strings": {"ok": "OK"}})"));
    // Three folders that yield no catalogs: a path that does not exist, a plain file, and an empty
    // path.
    const QString folders[] = {dir.filePath(QStringLiteral("absent")), plain_file, QString()};
    for (const QString& folder : folders) {
        LocalizationManager tr(folder, "Français");
        EXPECT_EQ(tr.current_language(), "en") << folder.toStdString();
        EXPECT_TRUE(tr.catalogs().empty()) << folder.toStdString();
        // None of the three counts as a load error.
        EXPECT_TRUE(tr.load_errors().empty()) << folder.toStdString();
        EXPECT_EQ(tr.set_language("fr"), "en");
        EXPECT_EQ(tr.translate("ok"), "ok");
        // Placeholders are not filled into a key shown in place of its text.
        EXPECT_EQ(tr.translate("edit_period", {{"item", "Sprint"}}), "edit_period");
        // A plural lookup falls back to the key plus the form it would choose, other for a count
        // of 2.
        EXPECT_EQ(tr.plural("week", 2), "week.other");
        // With no English catalog there is no key to report missing.
        EXPECT_TRUE(tr.missing_keys().empty());
    }
}

// Only a simple {name} is a placeholder. If any brace in a text is malformed, as in the
// unbalanced, stray, nested, positional, indexed, format, attribute and conversion cases, the
// whole text comes back as written with nothing filled.
TEST_F(LocalizationFolder, FillsNamedPlaceholders) {
    write("en.json", R"({"strings": {
        "two": "{first} and {second}",
        "braces": "{{literal}} {name}",
        "unbalanced": "Open {name",
        "stray_close": "a } {name}",
        "nested": "{na{me}}",
        "positional": "{} of {name}",
        "indexed": "{0} of {name}",
        "format_spec": "{name:>5}",
        "attribute": "{name.upper}",
        "conversion": "{name!r}",
        "repeated": "{name}, {name}",
        "unicode": "Café {name} ✓"
    }})");
    const LocalizationManager tr(path());

    struct Case {
        const char* key;
        PlaceholderValues values;
        const char* expected;
    };
    // A placeholder without a value keeps its braces and unrelated values are ignored; doubled
    // braces become single ones once any value is given, and a number such as 42 is written as
    // text at each occurrence.
    const Case cases[] = {
        {"two", {{"first", "A"}, {"second", "B"}}, "A and B"},
        {"two", {{"first", "A"}}, "A and {second}"},
        {"two", {{"unrelated", "x"}}, "{first} and {second}"},
        {"two", {}, "{first} and {second}"},
        {"braces", {{"name", "X"}}, "{literal} X"},
        {"braces", {}, "{{literal}} {name}"},  // no values: shown exactly as written
        {"unbalanced", {{"name", "X"}}, "Open {name"},
        {"stray_close", {{"name", "X"}}, "a } {name}"},
        {"nested", {{"name", "X"}}, "{na{me}}"},
        {"positional", {{"name", "X"}}, "{} of {name}"},
        {"indexed", {{"name", "X"}}, "{0} of {name}"},
        {"format_spec", {{"name", "X"}}, "{name:>5}"},
        {"attribute", {{"name", "X"}}, "{name.upper}"},
        {"conversion", {{"name", "X"}}, "{name!r}"},
        {"repeated", {{"name", 42}}, "42, 42"},
        // A value is inserted as it is, never formatted again.
        {"two", {{"first", "{second}"}, {"second", "}"}}, "{second} and }"},
        {"unicode", {{"name", "Zoë"}}, "Café Zoë ✓"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tr.translate(c.key, c.values), c.expected) << c.key;
    }
}

// one is chosen only for a count of exactly 1, so zero and negative counts take other. The count
// fills {count} unless the values give count themselves, and a key with neither form comes back as
// key.one or key.other by the same choice.
TEST_F(LocalizationFolder, PluralPicksOneOnlyForACountOfOne) {
    write("en.json", R"({"strings": {
        "week.one": "{count} week",
        "week.other": "{count} weeks",
        "hide_line.one": "Hide {count} line in {board}",
        "hide_line.other": "Hide {count} lines in {board}"
    }})");
    const LocalizationManager tr(path());

    struct Case {
        const char* key;
        std::int64_t count;
        PlaceholderValues values;
        const char* expected;
    };
    const Case cases[] = {
        {"week", 0, {}, "0 weeks"},
        {"week", 1, {}, "1 week"},
        {"week", 2, {}, "2 weeks"},
        {"week", -1, {}, "-1 weeks"},
        {"hide_line", 1, {{"board", "Topics"}}, "Hide 1 line in Topics"},
        {"hide_line", 3, {}, "Hide 3 lines in {board}"},
        {"hide_line", 3, {{"count", "three"}}, "Hide three lines in {board}"},  // given count wins
        {"missing", 1, {}, "missing.one"},
        {"missing", 5, {}, "missing.other"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tr.plural(c.key, c.count, c.values), c.expected) << c.key << " " << c.count;
    }
}

// When strings is an object its members are the entries and other top-level members are ignored;
// French has no strings member, so its whole object is read. Text, integers, fractions and large
// unsigned numbers become text, while booleans, null, arrays and objects are dropped without a
// load error.
TEST_F(LocalizationFolder, TakesTextAndNumberEntriesFromStringsOrTheWholeObject) {
    write("en.json", R"({"strings": {
        "text": "Text", "integer": 3, "negative": -4, "fraction": 2.5, "large": 18446744073709551615,
        "flag": true, "nothing": null, "list": ["a"], "object": {"a": "b"}
    }, "outside": "not an entry"})");
    write("fr.json", R"({"text": "Texte", "_comment": {"by": "translators"}})");
    LocalizationManager tr(path());

    ASSERT_TRUE(tr.load_errors().empty());
    const Catalog& en = tr.catalogs().at("en");
    const Catalog expected_en = {{"text", "Text"},
                                 {"integer", "3"},
                                 {"negative", "-4"},
                                 {"fraction", "2.5"},
                                 {"large", "18446744073709551615"}};
    EXPECT_EQ(en, expected_en);
    EXPECT_EQ(tr.translate("flag"), "flag");
    EXPECT_EQ(tr.translate("outside"), "outside");
    EXPECT_EQ(tr.set_language("fr"), "fr");
    EXPECT_EQ(tr.catalogs().at("fr"), (Catalog{{"text", "Texte"}}));
    // French lacks integer, so English supplies it while French is in use.
    EXPECT_EQ(tr.translate("integer"), "3");
}

// Six files fail and are kept by file name with a message: a root array, strings as an array or as
// text, cut-off JSON, an empty file, and a byte that is not valid UTF-8. notes.txt and the file in
// the nested folder are not read, so de finds no catalog and falls back to English.
TEST_F(LocalizationFolder, SkipsBrokenCatalogFilesAndKeepsWhy) {
    write("array.json", "[1, 2]");
    write("list.json", R"({"strings": ["a", "b"]})");
    write("text.json", R"({"strings": "ok"})");
    write("broken.json", R"({"strings": {"ok": "OK")");
    write("empty.json", "");
    write("latin1.json", "{\"ok\": \"caf\xE9\"}");
    write("en.json", R"({"strings": {"ok": "OK"}})");
    write("notes.txt", R"({"ok": "not a catalog"})");
    write("nested/de.json", R"({"ok": "not directly in the folder"})");
    LocalizationManager tr(path());

    EXPECT_EQ(tr.load_errors().at("array.json"), "The locale root must be an object.");
    EXPECT_EQ(tr.load_errors().at("list.json"), "The locale strings must be an object.");
    EXPECT_EQ(tr.load_errors().at("text.json"), "The locale strings must be an object.");
    // The parser's messages vary, so only their presence is checked.
    for (const char* name : {"broken.json", "empty.json", "latin1.json"}) {
        ASSERT_TRUE(tr.load_errors().contains(name)) << name;
        EXPECT_FALSE(tr.load_errors().at(name).empty()) << name;
    }
    EXPECT_EQ(tr.load_errors().size(), 6u);
    ASSERT_EQ(tr.catalogs().size(), 1u);
    EXPECT_TRUE(tr.catalogs().contains("en"));
    EXPECT_EQ(tr.set_language("de"), "en");
    EXPECT_EQ(tr.translate("ok"), "OK");
}

// Each file holds one entry whose value is raw bytes; bytes that are not well-formed UTF-8 keep
// the whole file from loading. The rejected forms are a continuation byte with no lead, a sequence
// cut short, an overlong encoding, an encoded surrogate, a code point above U+10FFFF, and a byte
// that can never lead.
TEST_F(LocalizationFolder, AcceptsOnlyWellFormedUtf8) {
    struct Case {
        const char* file_name;
        const char* text;  // the value of the "ok" entry, as raw bytes
        bool loads;
    };
    const Case cases[] = {
        {"ascii.json", "plain", true},
        {"two_byte.json", "caf\xC3\xA9", true},
        {"four_byte.json", "\xF0\x9F\x98\x80", true},
        {"lone_continuation.json", "\x80", false},
        {"truncated.json", "\xE2\x82", false},
        {"overlong.json", "\xC0\xAF", false},
        {"surrogate.json", "\xED\xA0\x80", false},
        {"beyond_unicode.json", "\xF4\x90\x80\x80", false},
        {"invalid_lead.json", "\xFF", false},
    };
    for (const auto& c : cases) {
        write(c.file_name, QByteArray("{\"ok\": \"") + c.text + "\"}");
    }
    const LocalizationManager tr(path());
    for (const auto& c : cases) {
        std::string code(c.file_name);
        // Drops .json, five characters, to get the code: two_byte.json gives two_byte.
        code.resize(code.size() - 5);
        EXPECT_EQ(tr.has_catalog(code), c.loads) << c.file_name;
        EXPECT_EQ(tr.load_errors().contains(c.file_name), !c.loads) << c.file_name;
        if (c.loads) {
            // Accepted bytes are stored unchanged.
            EXPECT_EQ(tr.catalogs().at(code).at("ok"), c.text) << c.file_name;
        }
    }
}

TEST_F(LocalizationFolder, ReloadReadsTheFolderAgain) {
    write("en.json", R"({"strings": {"ok": "OK"}})");
    write("fr.json", "[]");
    // French is broken at first, so asking for it leaves English in use with one load error.
    LocalizationManager tr(path(), "fr");
    ASSERT_EQ(tr.current_language(), "en");
    ASSERT_EQ(tr.load_errors().size(), 1u);

    write("fr.json", R"({"strings": {"ok": "D'accord"}})");
    write("en.json", R"({"strings": {"ok": "Okay"}})");
    // reload reads both files again and clears the old error; English stays in use until the
    // language is set again.
    tr.reload();
    EXPECT_TRUE(tr.load_errors().empty());
    EXPECT_EQ(tr.translate("ok"), "Okay");
    EXPECT_EQ(tr.set_language("fr"), "fr");
    EXPECT_EQ(tr.translate("ok"), "D'accord");
}

// missing_keys lists the English keys a language lacks and extra_keys the keys it adds, both
// sorted. A name is normalized first, a language without a catalog misses every English key and
// has none extra, and no argument means the language in use.
TEST_F(LocalizationFolder, ReportsKeysMissingFromOrExtraToALanguage) {
    write("en.json", R"({"strings": {"c": "C", "a": "A", "b": "B"}})");
    write("fr.json", R"({"strings": {"b": "B", "z": "Z", "a2": "A2"}})");
    LocalizationManager tr(path());

    using Keys = std::vector<std::string>;
    EXPECT_EQ(tr.missing_keys("fr"), (Keys{"a", "c"}));
    EXPECT_EQ(tr.extra_keys("fr"), (Keys{"a2", "z"}));
    EXPECT_EQ(tr.missing_keys("Français"), (Keys{"a", "c"}));
    EXPECT_EQ(tr.missing_keys("de"), (Keys{"a", "b", "c"}));  // no catalog at all
    EXPECT_EQ(tr.extra_keys("de"), Keys{});
    EXPECT_EQ(tr.missing_keys(), Keys{});  // the language in use, English
    EXPECT_EQ(tr.extra_keys("en"), Keys{});
    tr.set_language("fr");
    EXPECT_EQ(tr.missing_keys(), (Keys{"a", "c"}));
    EXPECT_EQ(tr.extra_keys(), (Keys{"a2", "z"}));
}

// Each code picks a ribbon label font family and size; Thai alone gets size 9, and ar, en and
// unknown codes share one family.
TEST(Localization, RibbonFontFollowsTheLanguage) {
    struct Case {
        const char* code;
        const char* family;
        int size;
    };
    const Case cases[] = {
        {"ja", "Yu Gothic UI", 8},
        {"zh-Hans", "Microsoft YaHei UI", 8},
        {"zh-Hant", "Microsoft JhengHei UI", 8},
        {"ko", "Malgun Gothic", 8},
        {"th", "Leelawadee UI", 9},
        {"hi", "Nirmala UI", 8},
        {"ar", "Segoe UI", 8},
        {"en", "Segoe UI", 8},
        {"Klingon", "Segoe UI", 8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ribbon_label_font_family(c.code), c.family) << c.code;
        EXPECT_EQ(ribbon_label_font_size(c.code), c.size) << c.code;
    }
    // Month keys are month_ followed by the number, 1 through 12, without padding.
    EXPECT_EQ(month_name_key(1), "month_1");
    EXPECT_EQ(month_name_key(12), "month_12");
}

namespace {

// Every key the program looks up. Keys whose text takes values are listed with them below.
constexpr const char* PLAIN_KEYS[] = {
    // Shared by several windows
    "cancel", "deselect_all", "ok", "select_all",
    // Start-up and closing
    "save_error", "save_project_as", "startup_error_title", "unsaved_changes_title",
    // A failed automatic save
    "auto_save_failed_title",
    // Another version of the project file on disk
    "file_changed_overwrite", "file_changed_reload", "file_changed_title",
    // Ribbon, file types and window
    "all_files", "auto_save", "calendar_section", "cleaning_section", "clear_all",
    "clear_empty_lines", "days", "default_color", "default_team", "external_files_button",
    "file_section", "get_editor", "go_begin", "go_current", "go_end", "info", "interface_section",
    "json_files", "language", "last_modification", "legacy_project_files", "legacy_workspace_files",
    "line_increase", "line_reduce", "new", "next_warning", "open", "per_people", "per_topic",
    "project_files", "range", "save", "save_as", "settings_section", "setup", "show_all",
    "show_all_dependances", "show_links", "show_team_tag_icon", "team_reminders", "time_summary",
    "view_section", "visible_team", "weeks", "workspace_files",
    // Runtime errors
    "runtime_error_title",
    // Menus, About, documentation and shortcuts
    "about", "about_company", "about_copyright", "about_edition", "about_license",
    "about_license_value", "about_project_format", "about_version", "about_website",
    "about_workspace_format", "devs_list", "documentation", "documentation_web_link", "key_dates",
    "shortcut_box_select", "shortcut_box_select_key", "shortcut_category_blocks",
    "shortcut_category_general", "shortcut_category_view", "shortcut_click_folder_key",
    "shortcut_copy", "shortcut_ctrl_wheel", "shortcut_delete", "shortcut_escape", "shortcut_find",
    "shortcut_line_minus", "shortcut_line_plus", "shortcut_mouse_wheel", "shortcut_mouse_wheel_key",
    "shortcut_paste", "shortcut_shift_click_folder", "shortcut_tab", "shortcut_undo", "shortcuts",
    "team_tag_setup", "workspace",
    // Project reading
    "open_file_error_detail_unknown",
    // Project lifecycle
    "get_editor_available_soon", "missing_file_title", "missing_last_file", "new_project",
    "open_file_error_message", "open_file_error_title", "open_project", "save_error_title",
    "workspace_auto_sync", "workspace_open_error", "workspace_startup_message",
    "workspace_startup_title",
    // Timeline and range
    "apply", "begin", "end", "week_short",
    // Header rows, sprints, milestones and key dates
    "choose_date", "edit_milestones", "edit_sprints", "milestone_plural", "milestone_singular",
    "milestones", "months", "restart_numbering_yearly", "sprint_plural", "sprint_singular",
    "sprints", "start_first_monday", "start_from_date", "years",
    // Board drawing
    "not_assigned",
    // Rows, groups and line visibility
    "delete_all_message", "delete_all_title", "filter", "group", "hidden_team_none",
    "hidden_team_title", "ungroup",
    // Overlap warnings
    "unnamed_block",
    // Block editing
    "external_slot_message", "external_slot_title", "replace_block", "shift_block", "shift_left",
    "shift_right",
    // Block menus and popups
    "add_link", "adjust_availability", "assign_to", "break_dependence", "dependence_type",
    "extend_to_begin", "extend_to_end", "find_in_people", "find_in_topics", "invalid_link_message",
    "invalid_link_title", "same_as_team", "set_available", "set_color", "set_dependence",
    "set_link", "set_not_available", "team_tag", "unclone",
    // People editing
    "associate_blocks_message", "associate_blocks_title", "no_devs", "none",
    // Time summary
    "range_begin", "range_end", "time_summary_total",
    // Dependence types and dependence edits
    "dependence_cycle_refused", "dependence_free", "dependence_from_begin", "dependence_from_end",
    "dependence_push_back", "dependence_rules_unsatisfied", "dependence_strict",
    // Workspace file
    "workspace_add", "workspace_export", "workspace_import", "workspace_import_question",
    "workspace_replace", "workspace_summary",
    // Team setup, devs, key dates and reminders
    "add", "color", "first_name", "image_files", "image_load_error", "last_name", "no_key_dates",
    "no_reminders", "photo", "stay", "team", "team_setup_minimum",
    // Workspace sync and locks
    "external_files", "external_workspace_removed_message", "external_workspace_removed_title",
    "item_dev", "item_key_date", "item_team", "keep_column", "workspace_sync_changes_message",
    "workspace_sync_changes_title", "workspace_sync_details_column", "workspace_sync_key_date",
    "workspace_sync_person", "workspace_sync_team", "workspace_sync_type_column",
    "workspace_sync_update_button",
    // External files
    "add_external_file", "external_current_file_error", "external_file_missing",
    // External update and overlap warning pop-up
    "auto_adjust", "keep", "seen", "unknown_block", "unknown_file", "warning_overlap"};

// Keys whose text takes values, with exactly the placeholders it must use.
const std::map<std::string, std::set<std::string>>& placeholder_keys() {
    // Built once on first call. Plural keys appear per form, as week.one and week.other, because
    // the catalog stores each form as its own key; sets compare placeholders regardless of the
    // order a text uses them in.
    static const std::map<std::string, std::set<std::string>> keys = {
        {"startup_error_message", {"error"}},
        {"unsaved_changes_message", {"elapsed"}},
        {"auto_save_failed_message", {"file", "reason"}},
        {"file_changed_message", {"file"}},
        {"file_changed_reload_confirm", {"file"}},
        {"file_changed_reader_message", {"file"}},
        {"runtime_error_message", {"log_path"}},
        {"open_file_error_detail", {"reason"}},
        {"edit_period", {"item"}},
        {"first_period_number", {"item"}},
        {"sprint_duration", {"item"}},
        {"week.one", {"count"}},
        {"week.other", {"count"}},
        {"time_summary_team_available", {"team"}},
        {"time_summary_unassigned_workload", {"team"}},
        {"group_default", {"number"}},
        {"hidden_team_message", {"teams"}},
        {"hide_line.one", {"count"}},
        {"hide_line.other", {"count"}},
        {"isolate_line.one", {"count"}},
        {"isolate_line.other", {"count"}},
        {"time_summary_description", {"unit"}},
        {"external_locked_message", {"item"}},
        {"removed_dev", {"first_name", "last_name", "team"}},
        {"removed_key_date", {"date", "name"}},
        {"removed_team", {"name"}},
        {"external_block_moved", {"file", "parent", "previous_period"}},
        {"external_reference_moved", {"file", "new_period", "parent", "previous_period"}},
        {"warning_hidden_block", {"name"}},
    };
    return keys;
}

// key → the placeholders its English text must use.
const std::map<std::string, std::set<std::string>>& expected_english_keys() {
    // Built once, on first use. emplace leaves an existing entry alone, so a key already in
    // placeholder_keys keeps its placeholders. The table also gains month_1 to month_12 and a
    // title key and a text key for each of the fourteen documentation sections, such as
    // documentation_intro_title and documentation_intro_text.
    static const std::map<std::string, std::set<std::string>> keys = [] {
        std::map<std::string, std::set<std::string>> table = placeholder_keys();
        for (const char* key : PLAIN_KEYS) {
            table.emplace(key, std::set<std::string>{});
        }
        for (int month = 1; month <= 12; ++month) {
            table.emplace(month_name_key(month), std::set<std::string>{});
        }
        for (const char* section :
             {"intro", "files", "calendar", "modes", "blocks", "people", "filters", "dependencies",
              "external", "summary", "workspace", "network", "privacy", "practices"}) {
            table.emplace(std::string("documentation_") + section + "_title",
                          std::set<std::string>{});
            table.emplace(std::string("documentation_") + section + "_text",
                          std::set<std::string>{});
        }
        return table;
    }();
    return keys;
}

// The placeholder names of a text: what stands between single braces; doubled braces are
// literal braces, not placeholders.
std::set<std::string> placeholders_of(const std::string& text) {
    std::set<std::string> names;
    // For {{literal}} {name} the doubled braces are stepped over two characters at a time and only
    // name is collected; a lone closing brace is ignored.
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text.compare(at, 2, "{{") == 0 || text.compare(at, 2, "}}") == 0) {
            ++at;
        } else if (text[at] == '{') {
            // The name runs to the first closing brace, so {na{me}} yields na{me, which matches no
            // expected name.
            const std::size_t close = text.find('}', at);
            if (close == std::string::npos) {
                names.insert(text.substr(at));  // an unclosed brace shows up as a bad name
                break;
            }
            names.insert(text.substr(at + 1, close - at - 1));
            at = close;
        }
    }
    return names;
}

}  // namespace

// Each expected key must exist with non-empty text using exactly its listed placeholders; absent
// keys are gathered so one failure names them all.
TEST(LocalizationEnglishCatalog, LoadsCleanlyAndHoldsExactlyTheKeysInUse) {
    LocalizationManager tr(QStringLiteral(VANTRELLE_LOCALES_DIR));
    EXPECT_TRUE(tr.load_errors().empty());
    ASSERT_TRUE(tr.has_catalog("en"));
    const Catalog& english = tr.catalogs().at("en");

    std::vector<std::string> absent;
    for (const auto& [key, placeholders] : expected_english_keys()) {
        const auto found = english.find(key);
        if (found == english.end()) {
            absent.push_back(key);
            continue;
        }
        EXPECT_FALSE(found->second.empty()) << key;
        EXPECT_EQ(placeholders_of(found->second), placeholders) << key << ": " << found->second;
        // Every text must survive formatting; a stray brace would show it unformatted.
        EXPECT_TRUE(format_placeholders(found->second, {{"unused", "x"}})) << key;
    }
    EXPECT_EQ(absent, std::vector<std::string>{});

    // The reverse direction: every English key missing from the table is gathered and reported
    // together.
    std::vector<std::string> unknown;
    for (const auto& [key, text] : english) {
        if (!expected_english_keys().contains(key)) {
            unknown.push_back(key);
        }
    }
    EXPECT_EQ(unknown, std::vector<std::string>{});
}

TEST(LocalizationEnglishCatalog, UsesTheFixedEnglishWording) {
    // Made without a language name, the manager uses English, so translate returns the English
    // texts.
    const LocalizationManager tr(QStringLiteral(VANTRELLE_LOCALES_DIR));
    const std::pair<const char*, const char*> fixed[] = {
        {"interface_section", "Interface"},
        {"file_section", "File"},
        {"calendar_section", "Calendar"},
        {"settings_section", "Settings"},
        {"view_section", "View"},
        {"cleaning_section", "Cleaning"},
        {"per_topic", "Per Topic"},
        {"per_people", "Per People"},
        {"range", "Range"},
        {"go_begin", "Go to Begin"},
        {"go_current", "Go to Current Day"},
        {"go_end", "Go to End"},
        {"default_team", "Default team"},
        {"team_tag_setup", "Team Setup"},
        {"default_color", "Default Color"},
        {"same_as_team", "Same as Team"},
        {"key_dates", "Key Dates"},
        {"team_reminders", "Team Reminders"},
        {"setup", "Setup"},
        {"workspace", "Workspace"},
        {"devs_list", "Devs List"},
        {"filter", "Filter"},
        {"visible_team", "Visible Teams"},
        {"show_all", "Show All Lines"},
        {"show_all_dependances", "Show All Dependances"},
        {"show_team_tag_icon", "Show Team Icon"},
        {"show_links", "Show Links"},
        {"clear_empty_lines", "Clear Empty Lines"},
        {"clear_all", "Clear All"},
        {"next_warning", "Next Warning"},
        {"team_tag", "Team"},
        {"set_color", "Set Color"},
        {"set_not_available", "Set as Not Available"},
        {"adjust_availability", "Adjust Availability"},
        {"extend_to_begin", "Extend to Begin"},
        {"extend_to_end", "Extend to End"},
        {"set_available", "Set as available"},
        {"set_dependence", "Set Dependence to ..."},
        {"add_link", "Add Link"},
        {"set_link", "Edit Link"},
        {"unclone", "Unclone"},
        {"dependence_type", "Dependence Type"},
        {"break_dependence", "Break dependence"},
        {"group", "Group"},
        {"ungroup", "Ungroup"},
        {"cancel", "Cancel"},
        {"select_all", "Select all"},
        {"ok", "OK"},
        {"add", "Add"},
        {"apply", "Apply"},
        {"begin", "Begin"},
        {"end", "End"},
        {"stay", "Keep"},
        {"photo", "Photo"},
        {"no_devs", "No devs yet."},
        {"no_key_dates", "No key dates yet."},
        {"no_reminders", "No reminders yet."},
        {"choose_date", "Choose Date"},
    };
    for (const auto& [key, text] : fixed) {
        EXPECT_EQ(tr.translate(key), text) << key;
    }
    // Plural goes through the week forms: 1 picks week.one and 3 picks week.other.
    EXPECT_EQ(tr.plural("week", 1), "1 week");
    EXPECT_EQ(tr.plural("week", 3), "3 weeks");
    EXPECT_EQ(tr.translate(month_name_key(1)), "January");
    EXPECT_EQ(tr.translate(month_name_key(12)), "December");
}

TEST(LocalizationEnglishCatalog, IsStoredSortedWithTwoSpaceIndentation) {
    const QByteArray bytes = test::read_file(
        QDir(QStringLiteral(VANTRELLE_LOCALES_DIR)).filePath(QStringLiteral("en.json")));
    ASSERT_FALSE(bytes.isEmpty());
    const std::string text = bytes.toStdString();
    // Throws, failing the test, when the file is not valid JSON.
    const auto parsed = nlohmann::json::parse(text);
    // nlohmann::json keeps members sorted by code point, so its dump is the canonical layout.
    // Compared line by line so that a failure names the first line out of place.
    const std::string canonical = parsed.dump(2) + "\n";
    // Splits on newlines without keeping them, and a final newline adds no empty line: the text a,
    // newline, b, newline gives two lines.
    const auto lines_of = [](const std::string& all) {
        std::vector<std::string> lines;
        for (std::size_t from = 0; from < all.size();) {
            const std::size_t end = std::min(all.find('\n', from), all.size());
            lines.push_back(all.substr(from, end - from));
            from = end + 1;
        }
        return lines;
    };
    const auto written = lines_of(text);
    const auto expected = lines_of(canonical);
    // Stops at the first line that differs, then compares the line counts.
    for (std::size_t i = 0; i < std::min(written.size(), expected.size()); ++i) {
        ASSERT_EQ(written[i], expected[i]) << "line " << i + 1;
    }
    EXPECT_EQ(written.size(), expected.size());
    // The split hides a missing final newline, so it is checked on its own.
    EXPECT_TRUE(text.ends_with('\n'));

    // Documentation articles highlight controls between double square brackets; an unclosed
    // pair would show raw brackets.
    for (const auto& [key, value] : parsed.at("strings").items()) {
        // get_ref throws if an entry is not a string, so a number or any other value fails the
        // test here.
        const std::string& article = value.get_ref<const std::string&>();
        // depth is 0 outside a pair and 1 inside; an opening pair while open, or a closing pair
        // while closed, fails. After [[Save]] depth is back to 0.
        std::size_t depth = 0;
        // Steps past the second character of each matched pair, so ]]] reads as one closing pair
        // followed by a single bracket.
        for (std::size_t at = 0; at + 1 < article.size(); ++at) {
            if (article.compare(at, 2, "[[") == 0) {
                EXPECT_EQ(depth, 0u) << key;
                ++depth;
                ++at;
            } else if (article.compare(at, 2, "]]") == 0) {
                EXPECT_EQ(depth, 1u) << key;
                depth = 0;
                ++at;
            }
        }
        // A pair left open at the end of the text fails.
        EXPECT_EQ(depth, 0u) << key;
    }
}
