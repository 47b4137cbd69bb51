// The Setup and Info menus and what they open: the team setup, devs list, key dates, reminders
// and workspace windows through their controls, and the About, Documentation and Shortcuts
// windows.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCursor>
#include <QProcess>
#include <QScreen>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include "core/model/state_json.h"
#include "shell_fixture.h"
#include "test_support.h"
#include "ui/app/floating_popups.h"
#include "ui/boards/block_menus/color_palette_popup.h"
#include "ui/dialogs/date_choice_window.h"
#include "ui/info/info_windows.h"
#include "ui/ribbon/ribbon.h"
#include "ui/setup/setup_controller.h"
#include "ui/workspace/devs_list_window.h"
#include "ui/workspace/key_dates_window.h"
#include "ui/workspace/team_reminders_window.h"
#include "ui/workspace/team_setup_window.h"
#include "ui/workspace/workspace_window.h"

using namespace vantrelle;
using namespace vantrelle::test;

namespace {

// A null widget records a fatal failure and returns from this helper only, so the calling test
// keeps running; the press lands on the widget's centre so buttons and marks react as they would
// to a real click.
void click(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Runs what the event loop has queued, deferred deletes included.
void settle() {
    // processEvents alone leaves DeferredDelete events queued, so they are sent explicitly; the
    // three rounds catch deleteLater calls made while the previous round's events ran, so closed
    // dialogs are gone and the controller's pointers read null afterwards.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Focus comes first so the key events reach the entry, and selectAll makes the typed text replace
// the old content instead of being appended to it.
void retype(QLineEdit* entry, const QString& text) {
    entry->setFocus();
    entry->selectAll();
    QTest::keyClicks(entry, text);
}

// Each test builds its window through this fixture, which writes a small known project to disk and
// opens it so the setup dialogs have teams, devs, a key date and a block to work on.
class SetupUi : public ShellFixture {
protected:
    // Art is the only default team and holds both devs, while Code has none, which is what the
    // devs list and reminders tests rely on. The single block is tagged Art so a team rename must
    // reach it, and next_block_id is one past its id.
    static ProjectState project_state() {
        ProjectState state = make_initial_state(QDate(2026, 1, 1), QDate(2026, 12, 31));
        state.rows = {RoadmapRow{}};
        state.team_tags = {"Art", "Code"};
        state.team_colors = {{"Art", "#111111"}, {"Code", "#222222"}};
        state.default_team_tags = {"Art"};
        state.devs_list["Art"] = {Dev{"Doe", "Jane", "", 1}, Dev{"Roe", "Rick", "", 1}};
        state.key_dates = {{"Alpha", QDate(2026, 3, 2), "#d8bf5a"}};
        Block block;
        block.id = 1;
        block.start = QDate(2026, 2, 2);
        block.end = QDate(2026, 2, 3);
        block.team_tags = {"Art"};
        block.people_assignments["Art"] = {"Art", 1, 0};
        state.blocks = {block};
        state.next_block_id = 2;
        return state;
    }

    // Prefs are written with auto-save on for the new file before the window is made. The window
    // is shown and exposed so mouse clicks, focus checks and popup positions behave. EXPECT rather
    // than ASSERT is used because a gtest ASSERT cannot sit in a function that returns a value.
    std::unique_ptr<VantrelleApp> window_on_project(EditionKind kind = EditionKind::Editor,
                                                    const ProjectState& state = project_state()) {
        const QString file = path(QStringLiteral("project.vt"));
        EXPECT_TRUE(write_file(file, QByteArray::fromStdString(serialize_state(state).dump())));
        write_prefs(file, true);
        auto window = make_window(kind);
        window->resize(1280, 720);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    // Dereferenced without a check; every caller here uses a window built by the fixture.
    static SetupController& setup(VantrelleApp& window) { return *window.setup_controller(); }

    // Sets fields the files never carry (the locks of linked files) as the refresh would.
    static void lock(VantrelleApp& window, const std::function<void(ProjectState&)>& change) {
        // The change goes through apply_view_change, and the callback reports true so the altered
        // state is taken up by the window.
        window.lifecycle().apply_view_change([&](ProjectState& state) {
            change(state);
            return true;
        });
    }
};

}  // namespace

// ---- team setup ----

TEST_F(SetupUi, TeamSetupRenamesAddsAndRecolorsInOneUndoStep) {
    // The rename, the added row and the recolour are only staged in the dialog; nothing reaches
    // the state until OK.
    auto window = window_on_project();
    setup(*window).open_team_tag_setup_window();
    TeamTagSetupWindow* dialog = setup(*window).team_tag_setup_window();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(dialog->rows().size(), 2u);

    retype(dialog->name_entry(0), QStringLiteral("Design"));
    click(dialog->add_button());
    ASSERT_EQ(dialog->rows().size(), 3u);
    // The focus of the dialog (an offscreen window is never the active one).
    EXPECT_EQ(dialog->focusWidget(), dialog->name_entry(2));
    QTest::keyClicks(dialog->name_entry(2), QStringLiteral("Sound"));
    // The dot of row 1 (Code) opens the palette as the window's active floating popup, and the
    // picked swatch is written into the dialog's row at once.
    click(dialog->color_dot(1));
    auto* palette = dynamic_cast<ColorPalettePopup*>(window->floating_popups()->active_floating_popup());
    ASSERT_NE(palette, nullptr);
    click(palette->swatch(4));
    EXPECT_EQ(dialog->rows()[1].color, QStringLiteral("#4f7fa8"));

    click(dialog->ok_button());
    // OK closes the dialog, and after settle the deferred delete has run, so the controller no
    // longer holds it.
    settle();
    EXPECT_EQ(setup(*window).team_tag_setup_window(), nullptr);
    const ProjectState& state = window->state();
    // Order is kept with the new team last, and the rename from Art to Design is carried into the
    // block's tags and into the devs_list key that holds Art's two devs.
    EXPECT_EQ(state.team_tags, (std::vector<std::string>{"Design", "Code", "Sound"}));
    EXPECT_EQ(state.team_colors.at("Code"), "#4f7fa8");
    EXPECT_EQ(state.blocks[0].team_tags, (std::vector<std::string>{"Design"}));
    EXPECT_EQ(state.devs_list.at("Design").size(), 2u);
    // A single undo restores the original two tags, which shows the whole OK was recorded as one
    // step.
    window->undo_last_action();
    EXPECT_EQ(window->state().team_tags, (std::vector<std::string>{"Art", "Code"}));
}

TEST_F(SetupUi, TeamSetupWithEveryNameBlankStaysOpen) {
    auto window = window_on_project();
    setup(*window).open_team_tag_setup_window();
    TeamTagSetupWindow* dialog = setup(*window).team_tag_setup_window();
    // A lone space counts as blank here just as the cleared entry does, so no team name is left
    // and OK is refused.
    retype(dialog->name_entry(0), QStringLiteral(" "));
    dialog->name_entry(1)->clear();
    click(dialog->ok_button());
    settle();
    // The refusal keeps the same dialog open, records one message box and leaves the state's tags
    // untouched.
    ASSERT_EQ(setup(*window).team_tag_setup_window(), dialog);
    const auto& shown = boxes(*window).boxes;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, window->t("team_tag_setup"));
    EXPECT_EQ(shown[0].text, window->t("team_setup_minimum"));
    EXPECT_EQ(window->state().team_tags, (std::vector<std::string>{"Art", "Code"}));
}

TEST_F(SetupUi, LockedAndFollowedTeamsInTheTeamSetup) {
    ProjectState state = project_state();
    // The snapshot of the followed workspace lists Code, which makes Code a followed team; Art is
    // then locked through the fixture's lock because file data never carries that field.
    state.auto_sync_workspace_path = "shared.vtw";
    state.auto_sync_workspace_snapshot = j(R"({"team_tags": ["Code"]})");
    auto window = window_on_project(EditionKind::Editor, state);
    lock(*window, [](ProjectState& s) { s.external_locked_team_tags = {"Art"}; });
    setup(*window).open_team_tag_setup_window();
    TeamTagSetupWindow* dialog = setup(*window).team_tag_setup_window();
    // Art is linked: a grey mark whose click is refused with the warning.
    ASSERT_NE(dialog->delete_mark(0), nullptr);
    EXPECT_TRUE(dialog->delete_mark(0)->property("locked").toBool());
    click(dialog->delete_mark(0));
    // The refused click deletes nothing: both rows remain.
    EXPECT_EQ(dialog->rows().size(), 2u);
    ASSERT_EQ(boxes(*window).boxes.size(), 1u);
    EXPECT_EQ(boxes(*window).boxes[0].title, window->t("external_files"));
    EXPECT_EQ(boxes(*window).boxes[0].text,
              window->t("external_locked_message", {{"item", window->t("item_team")}}));
    // Code is followed: read-only, no mark.
    EXPECT_FALSE(dialog->name_entry(1)->isEnabled());
    EXPECT_FALSE(dialog->color_dot(1)->isEnabled());
    EXPECT_EQ(dialog->delete_mark(1), nullptr);
    // A rename of the linked team is refused by the setter; the dialog keeps its copy.
    retype(dialog->name_entry(0), QStringLiteral("Artwork"));
    // The refusal raises a second box, the count of 2 including the earlier one from the locked
    // mark, and the dialog stays open with the state unchanged.
    click(dialog->ok_button());
    settle();
    EXPECT_EQ(setup(*window).team_tag_setup_window(), dialog);
    EXPECT_EQ(window->state().team_tags, (std::vector<std::string>{"Art", "Code"}));
    EXPECT_EQ(boxes(*window).boxes.size(), 2u);
}

// ---- devs list ----

TEST_F(SetupUi, DevsListAppliesEveryEditAtOnce) {
    // Unlike the team setup, each edit here is written to the state as soon as it is made.
    auto window = window_on_project();
    setup(*window).open_devs_list_window();
    DevsListWindow* dialog = setup(*window).devs_list_window();
    ASSERT_NE(dialog, nullptr);
    // With Art as the only default team, the dialog opens on Art.
    EXPECT_EQ(dialog->team(), "Art");  // the first default team
    ASSERT_EQ(dialog->devs().size(), 2u);

    // The add reaches the state immediately, growing Art from 2 to 3 devs before any OK.
    click(dialog->add_button());
    ASSERT_EQ(window->state().devs_list.at("Art").size(), 3u);
    retype(dialog->last_name_entry(2), QStringLiteral("Poe"));
    // Return stores the name and starts the next dev.
    QTest::keyClick(dialog->last_name_entry(2), Qt::Key_Return);
    ASSERT_EQ(window->state().devs_list.at("Art").size(), 4u);
    EXPECT_EQ(window->state().devs_list.at("Art")[2].last_name, "Poe");
    EXPECT_EQ(dialog->focusWidget(), dialog->last_name_entry(3));

    // Deleting Jane keeps the block with Rick, who moves up.
    click(dialog->delete_mark(0));
    ASSERT_EQ(window->state().devs_list.at("Art").size(), 3u);
    EXPECT_EQ(window->state().blocks[0].people_assignments.at("Art").dev_index, 0);

    // Another team: empty, with its message.
    dialog->select_team("Code");
    ASSERT_NE(dialog->empty_label(), nullptr);
    EXPECT_EQ(dialog->empty_label()->text(), window->t("no_devs"));
    click(dialog->ok_button());
    settle();
    EXPECT_EQ(setup(*window).devs_list_window(), nullptr);
}

TEST_F(SetupUi, APhotoIsImportedIntoTheProjectsFolderOrRefusedKeepingTheOld) {
    auto window = window_on_project();
    setup(*window).open_devs_list_window();
    DevsListWindow* dialog = setup(*window).devs_list_window();
    // A 300 by 200 picture is used, so the stored 192 by 192 result shows the photo was reshaped,
    // not copied as is.
    QImage face(300, 200, QImage::Format_RGB32);
    face.fill(QColor(40, 90, 160));
    ASSERT_TRUE(face.save(path(QStringLiteral("face.png"))));
    // The queued answer is returned by the recorded file dialog that the photo cell opens, in
    // place of a real chooser.
    dialogs(*window).answers.push_back(path(QStringLiteral("face.png")));
    click(dialog->photo_cell(1));
    const std::string photo = window->state().devs_list.at("Art")[1].image_path;
    ASSERT_FALSE(photo.empty());
    // The picture is copied into project_assets/dev_photos beside the project file, not referenced
    // where it was picked.
    EXPECT_EQ(QFileInfo(QString::fromStdString(photo)).absolutePath(),
              path(QStringLiteral("project_assets/dev_photos")));
    EXPECT_EQ(QImage(QString::fromStdString(photo)).size(), QSize(192, 192));
    EXPECT_EQ(dialogs(*window).requests.back().title, window->t("photo"));
    EXPECT_FALSE(setup(*window).devs_list_window()->photo_cell(1)->icon().isNull());

    // A file with a picture's extension but no picture data is the refused case: the earlier photo
    // path must stay and an image_load_error box is recorded.
    ASSERT_TRUE(write_file(path(QStringLiteral("notes.png")), "not a picture"));
    dialogs(*window).answers.push_back(path(QStringLiteral("notes.png")));
    click(setup(*window).devs_list_window()->photo_cell(1));
    EXPECT_EQ(window->state().devs_list.at("Art")[1].image_path, photo);
    ASSERT_FALSE(boxes(*window).boxes.empty());
    EXPECT_EQ(boxes(*window).boxes.back().text, window->t("image_load_error"));
}

// ---- key dates ----

TEST_F(SetupUi, KeyDatesApplyDatesAndColorsAtOnceAndTextsOnOk) {
    // Dates and colours go to the state at once, while the texts are applied when the window
    // closes.
    auto window = window_on_project();
    setup(*window).open_key_dates_window();
    KeyDatesWindow* dialog = setup(*window).key_dates_window();
    ASSERT_NE(dialog, nullptr);
    click(dialog->add_button());
    ASSERT_EQ(window->state().key_dates.size(), 2u);
    // A new key date starts on the window's today and takes the focus on its text entry.
    EXPECT_EQ(window->state().key_dates[1].date, window->today());
    EXPECT_EQ(dialog->focusWidget(), dialog->text_entry(1));
    QTest::keyClicks(dialog->text_entry(1), QStringLiteral("Beta"));

    click(dialog->color_button(0));
    auto* palette = dynamic_cast<ColorPalettePopup*>(window->floating_popups()->active_floating_popup());
    ASSERT_NE(palette, nullptr);
    // The key dates palette offers 30 swatches; picking one sets that row's colour without any OK.
    EXPECT_EQ(palette->swatch_count(), 30u);
    click(palette->swatch(0));
    EXPECT_EQ(window->state().key_dates[0].color, "#b64f4f");

    // The date button opens a chooser held by the dialog; the date is written only when confirm
    // runs.
    click(dialog->date_button(0));
    ASSERT_NE(dialog->date_chooser(), nullptr);
    dialog->date_chooser()->calendar()->select_date(QDate(2026, 4, 6));
    dialog->date_chooser()->confirm();
    EXPECT_EQ(window->state().key_dates[0].date, QDate(2026, 4, 6));

    // Escape closes the window and still applies the typed text, so Beta is stored after the
    // close.
    QTest::keyClick(dialog, Qt::Key_Escape);
    settle();
    EXPECT_EQ(setup(*window).key_dates_window(), nullptr);
    EXPECT_EQ(window->state().key_dates[1].text, "Beta");
}

// ---- reminders ----

TEST_F(SetupUi, RemindersWithTheStayBox) {
    auto window = window_on_project();
    // Reminders are opened through the window, not the controller, and belong to the first default
    // team, Art.
    window->open_team_reminders_window();
    TeamRemindersWindow* dialog = setup(*window).team_reminders_window();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->empty_label()->text(), window->t("no_reminders"));
    click(dialog->add_button());
    QTest::keyClicks(dialog->text_entry(0), QStringLiteral("Weekly build"));
    // Clicking the stay box after typing leaves both the text and the stay flag in the state.
    click(dialog->stay_box(0));
    ASSERT_EQ(window->state().team_reminders.at("Art").size(), 1u);
    EXPECT_EQ(window->state().team_reminders.at("Art")[0].text, "Weekly build");
    EXPECT_TRUE(window->state().team_reminders.at("Art")[0].stay);
    // Deleting the last reminder removes Art's entry from the map altogether rather than leaving
    // an empty list.
    click(dialog->delete_mark(0));
    EXPECT_EQ(window->state().team_reminders.count("Art"), 0u);
}

// ---- workspace window ----

TEST_F(SetupUi, WorkspaceWindowShowsTheFollowedFileAndStopsFollowing) {
    ProjectState state = project_state();
    state.auto_sync_workspace_path = "shared/team.vtw";
    state.auto_sync_workspace_snapshot = j(R"({"team_tags": ["Art"]})");
    auto window = window_on_project(EditionKind::Editor, state);
    // The workspace window is reached through the setup menu command named workspace.
    setup(*window).run_setup_menu_command("workspace");
    WorkspaceWindow* workspace = setup(*window).workspace_window();
    ASSERT_NE(workspace, nullptr);
    // Only the file name of the followed path is shown, without its shared folder.
    EXPECT_EQ(workspace->followed_label()->text(), QStringLiteral("team.vtw"));
    EXPECT_TRUE(workspace->clear_mark()->isEnabled());
    // Clearing stops following: the path empties, the label blanks and the mark turns disabled;
    // the step can be undone, which restores the path.
    click(workspace->clear_mark());
    EXPECT_TRUE(window->state().auto_sync_workspace_path.empty());
    EXPECT_TRUE(workspace->followed_label()->text().isEmpty());
    EXPECT_FALSE(workspace->clear_mark()->isEnabled());
    window->undo_last_action();
    EXPECT_EQ(window->state().auto_sync_workspace_path, "shared/team.vtw");
    // Export through the window's road.
    dialogs(*window).answers.push_back(path(QStringLiteral("out.vtw")));
    click(workspace->export_button());
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("out.vtw"))));
}

// ---- menus ----

TEST_F(SetupUi, InfoMenuIsKeptShutForASecondAfterAPopupClosed) {
    auto window = window_on_project();
    RibbonButton* info = window->ribbon()->button("info");
    ASSERT_NE(info, nullptr);
    // A plain tool window stands in for any floating popup registered with the window.
    QPointer<QWidget> popup = new QWidget(window.get(), Qt::Tool);
    window->floating_popups()->register_floating_popup(popup);
    // The click only closes the registered popup; since a popup has just closed, the menu is kept
    // shut and none opens.
    click(info);
    settle();
    EXPECT_TRUE(popup.isNull());
    EXPECT_EQ(setup(*window).info_menu(), nullptr);

    // Setting the suppression deadline to now lets the next click through instead of waiting a
    // second.
    window->floating_popups()->suppress_ribbon_until = FloatingPopups::Clock::now();
    click(info);
    QMenu* menu = setup(*window).info_menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(window->ribbon()->active_ribbon_popup(), menu);
    EXPECT_EQ(menu->actions().size(), 3);
    // Its top-left corner sits at the button's bottom-left corner.
    EXPECT_EQ(menu->pos(), info->mapToGlobal(QPoint(0, info->height())));
    // Triggering the first of the three entries closes the menu, releases the button and opens the
    // About window.
    menu->actions().at(0)->trigger();
    settle();
    EXPECT_EQ(window->ribbon()->active_ribbon_popup(), nullptr);
    EXPECT_NE(setup(*window).about_window(), nullptr);
    EXPECT_FALSE(info->is_pressed);
}

TEST_F(SetupUi, AMenuThatVanishesReleasesItsButton) {
    auto window = window_on_project();
    setup(*window).open_setup_menu();
    QPointer<QMenu> menu = setup(*window).setup_menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(window->ribbon()->button("setup")->is_pressed);
    // Hiding the menu from outside the ribbon is what the watcher must notice; it then deletes the
    // menu and releases the setup button.
    menu->hide();
    // The watcher looks every 40 ms; wait for it by event, not by clock guessing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu.isNull(); }, 1000));
    EXPECT_EQ(window->ribbon()->active_ribbon_popup(), nullptr);
    EXPECT_FALSE(window->ribbon()->button("setup")->is_pressed);
}

TEST_F(SetupUi, SetupMenuNeedsAProjectAndTheEditor) {
    // A window with no project open refuses both the menu and the team setup window.
    auto window = make_window();
    ASSERT_TRUE(window->current_project_path().isEmpty());
    window->open_setup_menu();
    EXPECT_EQ(setup(*window).setup_menu(), nullptr);
    setup(*window).open_team_tag_setup_window();
    EXPECT_EQ(setup(*window).team_tag_setup_window(), nullptr);

    // The Reader edition refuses the setup menu and the reminders window even with a project open.
    auto reader = window_on_project(EditionKind::Reader);
    reader->open_setup_menu();
    EXPECT_EQ(setup(*reader).setup_menu(), nullptr);
    reader->open_team_reminders_window();
    EXPECT_EQ(setup(*reader).team_reminders_window(), nullptr);

    auto editor = window_on_project();
    editor->open_setup_menu();
    ASSERT_NE(setup(*editor).setup_menu(), nullptr);
    QStringList entries;
    for (QAction* action : setup(*editor).setup_menu()->actions()) {
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    // The Editor menu lists workspace, a separator, then key dates, team setup and devs list;
    // reminders are not in it.
    EXPECT_EQ(entries, (QStringList{editor->t("workspace"), QStringLiteral("-"), editor->t("key_dates"),
                                    editor->t("team_tag_setup"), editor->t("devs_list")}));
}

// ---- information windows ----

TEST_F(SetupUi, AboutTwiceLeavesOneWindowWithTheSixRows) {
    auto window = window_on_project();
    std::vector<QString> opened;
    // The opener records the URL and reports success, so clicking the website link launches
    // nothing.
    window->set_url_opener([&](const QString& url) {
        opened.push_back(url);
        return true;
    });
    setup(*window).run_info_menu_command("about");
    QPointer<AboutWindow> about = setup(*window).about_window();
    ASSERT_NE(about, nullptr);
    // A second about command reuses the open window, leaving one AboutWindow among the window's
    // children.
    setup(*window).run_info_menu_command("about");
    EXPECT_EQ(setup(*window).about_window(), about.data());
    EXPECT_EQ(window->findChildren<AboutWindow*>().size(), 1);
    EXPECT_EQ(about->title_label()->text(), QStringLiteral("Vantrelle Editor"));
    const std::vector<QString> values = about->values();
    ASSERT_EQ(values.size(), 6u);
    EXPECT_EQ(values[0], QStringLiteral("0.9.0"));
    EXPECT_EQ(values[2], QStringLiteral(".vt"));
    EXPECT_EQ(values[3], QStringLiteral(".vtw"));
    QTest::mouseClick(about->website_link(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].startsWith(QStringLiteral("http")));
    // The link opened carries the sixth value shown in the window.
    EXPECT_TRUE(opened[0].contains(values[5]));
    // Escape closes the window, and after settle the QPointer shows it was deleted.
    QTest::keyClick(about, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(about.isNull());
}

TEST_F(SetupUi, ShortcutsCategoriesPerEdition) {
    struct Case {
        EditionKind kind;
        std::vector<const char*> headings;
    };
    // The Reader edition shows no blocks category, while the Editor shows it between general and
    // view.
    const Case cases[] = {
        {EditionKind::Editor,
         {"shortcut_category_general", "shortcut_category_blocks", "shortcut_category_view"}},
        {EditionKind::Reader, {"shortcut_category_general", "shortcut_category_view"}},
    };
    for (const Case& c : cases) {
        auto window = window_on_project(c.kind);
        setup(*window).open_shortcuts_window();
        ShortcutsWindow* shortcuts = setup(*window).shortcuts_window();
        ASSERT_NE(shortcuts, nullptr);
        ASSERT_EQ(shortcuts->headings().size(), c.headings.size());
        for (std::size_t i = 0; i < c.headings.size(); ++i) {
            EXPECT_EQ(shortcuts->headings()[i]->text(), window->t(c.headings[i]));
        }
        // In both editions the fourth key cap reads Ctrl + Z.
        EXPECT_EQ(shortcuts->key_caps()[3]->text(), QStringLiteral("Ctrl + Z"));
    }
}

TEST_F(SetupUi, DocumentationShowsSectionsWithHighlightedControls) {
    auto window = window_on_project();
    setup(*window).open_documentation_window();
    DocumentationWindow* docs = setup(*window).documentation_window();
    ASSERT_NE(docs, nullptr);
    // The documentation holds 14 sections and opens on the first; index button 10 shows the
    // workspace section.
    EXPECT_EQ(docs->section_count(), 14);
    EXPECT_EQ(docs->current_section(), 0);
    click(docs->index_button(10));
    EXPECT_EQ(docs->section_title()->text(), window->t("documentation_workspace_title"));
    const QString shown = docs->article()->toPlainText();
    // Control markers are stripped from the shown article, which stays read-only.
    EXPECT_FALSE(shown.contains(QStringLiteral("[[")));
    EXPECT_TRUE(shown.contains(window->t("team_tag_setup")));
    EXPECT_TRUE(docs->article()->isReadOnly());

    QTextEdit article;
    // Each closed [[name]] pair loses its brackets and becomes highlighted text, while the
    // unclosed [[x is left literally.
    set_documentation_article_text(&article, QStringLiteral("Use [[Save]] or [[Save As]], not [[x"));
    EXPECT_EQ(article.toPlainText(), QStringLiteral("Use Save or Save As, not [[x"));
    QTextCursor cursor(article.document());
    // charFormat gives the format of the character before the cursor: "Use " takes positions 0 to
    // 3, so position 5 reads the S at 4, inside Save, and position 2 reads the s of Use.
    cursor.setPosition(5);  // inside "Save"
    EXPECT_EQ(cursor.charFormat().property(QTextFormat::UserProperty).toString(),
              QStringLiteral("doc_control"));
    EXPECT_TRUE(cursor.charFormat().font().bold());
    cursor.setPosition(2);  // inside "Use"
    EXPECT_FALSE(cursor.charFormat().font().bold());
}

// Not a check: with VANTRELLE_SCREENSHOT_DIR set (under a real X server) it opens each window of
// the setup feature on a project of 60 developers and saves a picture of the screen per window,
// for people to look at.
TEST_F(SetupUi, ScreenshotsForReview) {
    // Without the variable the test is skipped, so ordinary runs take no pictures.
    const QString folder = qEnvironmentVariable("VANTRELLE_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "set VANTRELLE_SCREENSHOT_DIR to take the pictures";
    }
    ProjectState state = project_state();
    state.team_tags = {"Art", "Code", "Sound", "QA"};
    state.team_colors = {{"Art", "#4f7fa8"}, {"Code", "#b64f4f"}, {"Sound", "#5f9a63"},
                         {"QA", "#9a7a55"}};
    QImage face(240, 180, QImage::Format_RGB32);
    face.fill(QColor(70, 110, 160));
    face.save(path(QStringLiteral("face.png")));
    state.devs_list["Art"].clear();
    // Twelve Art devs are made, and every third one (0, 3, 6, 9) gets the photo, so both photo
    // cells and empty cells appear.
    for (int i = 0; i < 12; ++i) {
        state.devs_list["Art"].push_back(Dev{"Lastname" + std::to_string(i),
                                             "First" + std::to_string(i),
                                             i % 3 == 0 ? path(QStringLiteral("face.png")).toStdString()
                                                        : std::string(),
                                             1});
    }
    state.key_dates.push_back({"Beta", QDate(2026, 6, 1), "#b64f4f"});
    state.team_reminders["Art"] = {{"Weekly build", true}, {"Review", false}};
    state.auto_sync_workspace_path = "shared/studio.vtw";
    // The snapshot makes QA a followed team and Beta a followed key date, and Sound is locked
    // afterwards, so the team setup shows every row kind.
    state.auto_sync_workspace_snapshot = j(R"({"team_tags": ["QA"], "key_dates": [{"text": "Beta", "date": "2026-06-01"}]})");
    auto window = window_on_project(EditionKind::Editor, state);
    lock(*window, [](ProjectState& s) { s.external_locked_team_tags = {"Sound"}; });
    window->showMaximized();
    QDir().mkpath(folder);
    // Settle first so the window just opened is drawn; the picture is taken with the import
    // command of ImageMagick on the root window, and its exit code is not checked.
    auto shoot = [&](const char* name) {
        settle();
        // The whole X screen, as a person would see it.
        QProcess::execute(QStringLiteral("import"),
                          {QStringLiteral("-window"), QStringLiteral("root"),
                           QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png"))});
    };
    window->open_setup_menu();
    shoot("menu_setup");
    // Each menu or window is closed and settled before the next opens, so every picture holds one
    // of them.
    window->ribbon()->close_active_ribbon_popup();
    settle();
    window->open_info_menu();
    shoot("menu_info");
    window->ribbon()->close_active_ribbon_popup();
    settle();
    setup(*window).open_team_tag_setup_window();
    shoot("team_setup");
    setup(*window).team_tag_setup_window()->color_dot(0)->click();
    shoot("team_setup_colors");
    window->floating_popups()->close_active_floating_popup(nullptr, false);
    setup(*window).team_tag_setup_window()->close();
    settle();
    setup(*window).open_devs_list_window();
    shoot("devs_list");
    setup(*window).devs_list_window()->close();
    settle();
    setup(*window).open_key_dates_window();
    shoot("key_dates");
    // The colour popup is opened directly at the cursor position for row 0, without a click.
    setup(*window).key_dates_window()->open_color_popup(0, QCursor::pos());
    shoot("key_dates_colors");
    window->floating_popups()->close_active_floating_popup(nullptr, false);
    setup(*window).key_dates_window()->close();
    settle();
    window->open_team_reminders_window();
    shoot("team_reminders");
    setup(*window).team_reminders_window()->close();
    settle();
    setup(*window).open_workspace_window();
    shoot("workspace");
    setup(*window).workspace_window()->close();
    settle();
    setup(*window).open_about_window();
    shoot("about");
    setup(*window).close_info_windows();
    settle();
    setup(*window).open_documentation_window();
    // The fifth section is shown so the picture holds an article other than the first.
    setup(*window).documentation_window()->show_section(4);
    shoot("documentation");
    setup(*window).close_info_windows();
    settle();
    setup(*window).open_shortcuts_window();
    shoot("shortcuts");
    setup(*window).close_info_windows();
    settle();
}
