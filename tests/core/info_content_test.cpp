// The data behind the Documentation and Shortcuts windows, and the English articles themselves.
#include "core/app/info_content.h"
#include "core/app/website.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QUrl>

#include <set>

#include "test_support.h"

using namespace vantrelle;

// Text between "[[" and "]]" becomes a run marked as a control, and other text a plain run. The
// cases show that the first "]]" closes, an unmatched "[[" stays plain, adjacent controls merge
// into one run, and empty text gives no runs.
TEST(DocumentationMarkup, ControlNamesLoseTheirBrackets) {
    struct Case {
        const char* text;
        std::vector<ArticleRun> runs;
    };
    const Case cases[] = {
        {"plain", {{"plain", false}}},
        {"Use [[Save]].", {{"Use ", false}, {"Save", true}, {".", false}}},
        {"[[A]][[B]]", {{"AB", true}}},
        {"[[a]] and [[b ]]]", {{"a", true}, {" and ", false}, {"b ", true}, {"]", false}}},
        {"open [[ only", {{"open [[ only", false}}},
        {"[[x [[y]] z]]", {{"x [[y", true}, {" z]]", false}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(split_documentation_markup(c.text), c.runs) << c.text;
    }
}

// `true` gives the editor's three categories and `false` the reader's two; the blocks category
// exists only for the editor, in second place.
TEST(ShortcutTable, TheBlocksCategoryIsTheEditorsAndSecond) {
    const auto editor = shortcut_categories(true);
    const auto reader = shortcut_categories(false);
    ASSERT_EQ(editor.size(), 3u);
    ASSERT_EQ(reader.size(), 2u);
    EXPECT_EQ(editor[1].title_key, "shortcut_category_blocks");
    EXPECT_EQ(reader[0].rows.back().cap, "Ctrl + Z");
    EXPECT_EQ(editor[2].rows[1].prefix, "Ctrl + ");
}

// The site name shown must be exactly the host of the site address, and the documentation address
// is that address plus "/docs".
TEST(Website, TheHostComesFromTheAddress) {
    const QUrl url(QString::fromStdString(app_website_url()));
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(app_website(), url.host().toStdString());
    EXPECT_FALSE(app_website().empty());
    EXPECT_EQ(app_docs_url(), app_website_url() + "/docs");
}

TEST(EnglishDocumentation, EveryHighlightedNameIsALabelOfTheProgram) {
    // A control named in an article must read exactly as the control does, or the reader
    // looks for a button that does not exist.
    const auto catalog = nlohmann::json::parse(
        test::read_file(QDir(QStringLiteral(VANTRELLE_LOCALES_DIR)).filePath(QStringLiteral("en.json")))
            .toStdString())
                             .at("strings");
    // Collects every string value in the English catalogue; a control named in an article must
    // equal one of them exactly.
    std::set<std::string> labels;
    for (const auto& [key, value] : catalog.items()) {
        labels.insert(value.get<std::string>());
    }
    for (const std::string_view section : DOCUMENTATION_SECTIONS) {
        const std::string text = catalog.at(documentation_text_key(section)).get<std::string>();
        // Each documentation text must exceed 400 characters, and its title key must exist in the
        // catalogue too.
        EXPECT_GT(text.size(), 400u) << section << ": an article, not a line";
        EXPECT_TRUE(catalog.contains(documentation_title_key(section))) << section;
        for (const ArticleRun& run : split_documentation_markup(text)) {
            if (run.control) {
                EXPECT_EQ(labels.count(run.text), 1u) << section << ": [[" << run.text << "]]";
            }
        }
    }
}
