/*
 * Checks the small shell helpers one at a time: finding program data folders, building window
 * titles and modification texts, mapping translated board and display labels back to modes,
 * placing popups inside a work area, and choosing a point size for ribbon labels. Most tests are
 * tables of cases run through one function, with the label or case printed on failure. Temporary
 * folders and files are used where a path must really exist.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/app/board_mode_labels.h"
#include "core/app/data_paths.h"
#include "core/app/popup_placement.h"
#include "core/app/project_title.h"
#include "core/app/ribbon_label_fit.h"
#include "core/model/state_json.h"
#include "core/timeline/units.h"
#include "test_support.h"

using namespace vantrelle;

// The build tree keeps locales beside bin, while an installed layout keeps them under
// prefix/share/vantrelle. The first lookup finds the copy beside the program. The second finds
// nothing beside prefix/bin and so falls through to the share folder.
TEST(ProgramDataDir, BesideTheProgramThenInTheInstalledShareFolder) {
    QTemporaryDir temp;
    const QString build_bin = temp.filePath(QStringLiteral("build/bin"));
    const QString prefix = temp.filePath(QStringLiteral("prefix"));
    ASSERT_TRUE(QDir().mkpath(build_bin + QStringLiteral("/locales")));
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/bin")));
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/share/vantrelle/locales")));

    EXPECT_EQ(find_program_data_dir(build_bin, "locales"), build_bin + QStringLiteral("/locales"));
    EXPECT_EQ(find_program_data_dir(prefix + QStringLiteral("/bin"), "locales"),
              prefix + QStringLiteral("/share/vantrelle/locales"));
    // Found nowhere: reported where a build tree would have it.
    EXPECT_EQ(find_program_data_dir(prefix + QStringLiteral("/bin"), "assets"),
              prefix + QStringLiteral("/bin/assets"));
}

TEST(ProjectTexts, WindowTitleAndLastModification) {
    // An empty path gives the bare program name. Otherwise only the file name, without its folder,
    // follows the dash.
    EXPECT_EQ(get_project_window_title(QString()), QStringLiteral("Vantrelle"));
    EXPECT_EQ(get_project_window_title(QStringLiteral("/plans/Road map.vt")),
              QStringLiteral("Vantrelle - Road map.vt"));
    EXPECT_EQ(format_last_modification_time(std::nullopt), QStringLiteral("-"));
    // Day comes before month, and hours and minutes are zero-padded: 3 February 2026 at 4:05 gives
    // 03/02/2026 04:05.
    EXPECT_EQ(format_last_modification_time(QDateTime(QDate(2026, 2, 3), QTime(4, 5))),
              QStringLiteral("03/02/2026 04:05"));
    // Both an empty path and a path that does not exist give an empty result. Only the written
    // file yields a time.
    EXPECT_FALSE(get_project_modification_time(QString()));
    EXPECT_FALSE(get_project_modification_time(QStringLiteral("/no/such/file.vt")));
    QTemporaryDir temp;
    const QString file = temp.filePath(QStringLiteral("a.vt"));
    ASSERT_TRUE(test::write_file(file, "{}"));
    EXPECT_TRUE(get_project_modification_time(file));
}

// The two labels passed in as people and summary, and fixed spellings in several languages, all
// map to the same mode. Any label that matches none of them, such as "anything", falls back to
// Topics.
TEST(BoardModeLabels, ChosenLabelsMapBackToModes) {
    const QString people = QStringLiteral("Pro Person");
    const QString summary = QStringLiteral("Zeitübersicht");
    struct Case {
        QString label;
        const char* mode;
    };
    const Case cases[] = {
        {QStringLiteral("People"), "People"},
        {people, "People"},
        {QStringLiteral("Per People"), "People"},
        {QStringLiteral("Par Personne"), "People"},
        {QStringLiteral("Time Summary"), "Time Summary"},
        {summary, "Time Summary"},
        {QStringLiteral("Résumé du temps"), "Time Summary"},
        {QStringLiteral("Per Topic"), "Topics"},
        {QStringLiteral("anything"), "Topics"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(board_mode_text(board_mode_from_label(c.label, people, summary)), c.mode)
            << c.label.toStdString();
    }
    // The fake translator knows only "weeks", as "Wochen". The French and English spellings and
    // "Tage" must therefore be recognised without its help.
    const Translate german = [](std::string_view key) {
        return key == "weeks" ? std::string("Wochen") : std::string(key);
    };
    const auto display_mode = [&](const char* label) {
        return display_mode_text(get_display_mode_from_label(label, german));
    };
    EXPECT_EQ(display_mode("Wochen"), "weeks");
    EXPECT_EQ(display_mode("Semaines"), "weeks");
    EXPECT_EQ(display_mode("Weeks"), "weeks");
    EXPECT_EQ(display_mode("Tage"), "days");
}

// The expected x is the centre minus half the width, kept within the work area. For example, 500 −
// 100 = 400 stays as is. 980 − 100 = 880 would end at 1080, so it is pulled back to 1000 − 200 =
// 800. A height of 650 below 118 would end at 768, so the popup is lifted to 700 − 650 = 50.
TEST(PopupPlacement, CentredBelowTheBarAndKeptInsideTheWorkArea) {
    const QRect work(0, 0, 1000, 700);
    struct Case {
        int centre_x;
        QSize size;
        QPoint expected;
    };
    const Case cases[] = {
        {500, QSize(200, 100), QPoint(400, 118)},  // centred under the button
        {50, QSize(200, 100), QPoint(0, 118)},     // pushed right from the left edge
        {980, QSize(200, 100), QPoint(800, 118)},  // pulled back from the right edge
        {500, QSize(200, 650), QPoint(400, 50)},   // lifted to fit above the bottom
        {500, QSize(1200, 900), QPoint(0, 0)},     // larger than the screen: left and top win
    };
    for (const Case& c : cases) {
        EXPECT_EQ(place_popup_below_ribbon(c.centre_x, 118, c.size, work), c.expected);
    }
    // A work area that does not start at the origin (a panel on the left or top).
    EXPECT_EQ(place_popup_below_ribbon(10, 5, QSize(100, 50), QRect(40, 30, 900, 600)),
              QPoint(40, 30));
}

// The fake measure makes every word's width its length times the point size, so each expected size
// below can be worked out by hand.
TEST(RibbonLabelFit, ShrinksUntilTheWidestWordFitsButNotBelowSix) {
    // A fake font: every character is `points` pixels wide.
    const RibbonWordMeasure measure = [](const QString& word, int points) {
        return static_cast<int>(word.size()) * points;
    };
    const int available = get_ribbon_label_available_width(60);
    EXPECT_EQ(available, 56);
    // A narrow button of 20 still reports 34, more than the button itself.
    EXPECT_EQ(get_ribbon_label_available_width(20), 34);
    struct Case {
        const char* label;
        int points;
    };
    // The size starts at 8 and drops one point at a time until the longest word fits the available
    // width, stopping at 6 even if it never fits. An empty label keeps 8.
    const Case cases[] = {
        {"Go to Current Day", 8},   // "Current": 7 × 8 = 56 fits exactly
        {"Standard Farbe", 7},      // "Standard": 64 at 8, 56 at 7
        {"Zeilen verkleinern", 6},  // "verkleinern": 88, 77, then the floor
        {"Abhängigkeiten", 6},      // too wide at every size: the floor holds
        {"", 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fit_ribbon_label_point_size(QString::fromUtf8(c.label), available, measure),
                  c.points)
            << c.label;
    }
    // The Japanese and traditional Chinese codes switch to a language-specific label font; German
    // does not.
    EXPECT_TRUE(uses_language_ribbon_label_font("ja"));
    EXPECT_TRUE(uses_language_ribbon_label_font("zh-Hant"));
    EXPECT_FALSE(uses_language_ribbon_label_font("de"));
}
