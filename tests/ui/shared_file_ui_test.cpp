// Two windows in one process on one project file: the second save refuses to overwrite the
// first's work and offers Reload, Save As and Overwrite; the Reader reloads when asked.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>

#include <functional>
#include <string>
#include <vector>

#include "core/app/date_range.h"
#include "core/model/state_json.h"
#include "shell_fixture.h"
#include "test_support.h"
#include "ui/lifecycle/save_failure_notice.h"

using namespace vantrelle;
using namespace vantrelle::test;

namespace {

class SharedFileUi : public ShellFixture {
public:
    // A project with one row, as plain JSON: the first save turns it into a container.
    QString write_plan() {
        const DateRange range = get_default_project_date_range(QDate(2026, 1, 5));
        ProjectState state = make_initial_state(range.begin, range.end);
        state.rows = {RoadmapRow{}};
        state.rows[0].topic = "first";
        const QString file = path(QStringLiteral("shared/plan.vt"));
        EXPECT_TRUE(write_file(file, QByteArray::fromStdString(serialize_state(state).dump())));
        return file;
    }

    // An edit through the edit road; its automatic write is waited for and reported.
    static void edit(VantrelleApp& window, const std::string& topic) {
        ASSERT_TRUE(window.lifecycle().apply_edit([&](ProjectState& state) {
            state.rows.at(0).topic = topic;
            return true;
        }));
        window.lifecycle().wait_for_pending_write();
    }

    static std::string topic_in(const QString& file) {
        ProjectFile reader(false);
        const std::optional<Json> data = reader.read_project_state(file);
        return data ? (*data)["rows"][0]["topic"].get<std::string>()
                    : "<unreadable: " + reader.last_project_read_error() + ">";
    }

    // Clicks a choice of the notice and lets its action run.
    static void choose(SaveFailureNotice& notice, std::size_t index) {
        QAbstractButton* button = notice.choice_button(index);
        ASSERT_NE(button, nullptr);
        button->click();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
};

}  // namespace

TEST_F(SharedFileUi, TheSecondWindowsSaveOffersReloadSaveAsAndOverwriteAndLosesNothing) {
    struct Case {
        const char* name;
        std::size_t choice;  // 0 reload, 1 save as, 2 overwrite
        bool confirm_reload;
        std::string topic_in_b;
        std::string topic_in_plan;
        std::string topic_elsewhere;
        bool b_unsaved;
    };
    const std::vector<Case> cases = {
        {"reload, confirmed", 0, true, "from a", "from a", "", false},
        {"reload, declined", 0, false, "from b", "from a", "", true},
        {"save as", 1, false, "from b", "from a", "from b", false},
        {"overwrite", 2, false, "from b", "from b", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString plan = write_plan();
        const QString elsewhere = path(QStringLiteral("mine/") + QString::fromUtf8(c.name) +
                                       QStringLiteral(".vt"));
        auto a = make_window(EditionKind::Editor, plan);
        auto b = make_window(EditionKind::Editor, plan);
        ASSERT_EQ(a->current_project_path(), plan);
        ASSERT_EQ(b->current_project_path(), plan);

        edit(*a, "from a");
        EXPECT_EQ(a->save_failure_notice(), nullptr);
        edit(*b, "from b");
        EXPECT_EQ(topic_in(plan), "from a");
        EXPECT_TRUE(b->has_unsaved_changes());
        SaveFailureNotice* notice = b->save_failure_notice();
        ASSERT_NE(notice, nullptr);
        EXPECT_FALSE(notice->isModal());
        EXPECT_EQ(notice->windowTitle(), b->t("auto_save_failed_title"));
        EXPECT_EQ(notice->text(),
                  b->t("file_changed_message", {{"file", QDir::toNativeSeparators(plan)}}));
        ASSERT_NE(notice->choice_button(2), nullptr);
        EXPECT_EQ(notice->choice_button(0)->text(), b->t("file_changed_reload"));
        EXPECT_EQ(notice->choice_button(1)->text(), b->t("save_project_as"));
        EXPECT_EQ(notice->choice_button(2)->text(), b->t("file_changed_overwrite"));
        EXPECT_TRUE(boxes(*b).boxes.empty());  // nothing modal stopped the work

        boxes(*b).answer_yes = c.confirm_reload;
        dialogs(*b).answers = {elsewhere};
        choose(*notice, c.choice);

        EXPECT_EQ(b->state().rows.at(0).topic, c.topic_in_b);
        EXPECT_EQ(topic_in(plan), c.topic_in_plan);
        EXPECT_EQ(b->has_unsaved_changes(), c.b_unsaved);
        if (c.choice == 0) {
            ASSERT_EQ(boxes(*b).boxes.size(), 1U);
            EXPECT_EQ(boxes(*b).boxes[0].title, b->t("file_changed_title"));
        }
        if (!c.topic_elsewhere.empty()) {
            EXPECT_EQ(b->current_project_path(), elsewhere);
            EXPECT_EQ(topic_in(elsewhere), c.topic_elsewhere);
        }
        // Window a still holds its work; after an overwrite its own next save is the one
        // refused.
        EXPECT_EQ(a->state().rows.at(0).topic, "from a");
        edit(*a, "a goes on");
        const bool a_refused = c.choice == 2;
        EXPECT_EQ(a->save_failure_notice() != nullptr, a_refused);
        EXPECT_EQ(topic_in(plan), a_refused ? "from b" : "a goes on");

        // A reload that was declined leaves b's change waiting: the next edit asks again.
        if (c.b_unsaved) {
            edit(*b, "from b, again");
            EXPECT_NE(b->save_failure_notice(), nullptr);
            EXPECT_EQ(topic_in(plan), "a goes on");
        }
        a->lifecycle().toggle_auto_save(false);
        b->lifecycle().toggle_auto_save(false);
        boxes(*a).answer_yes = false;
        boxes(*b).answer_yes = false;
    }
}

// With auto-save off the save button meets the other version: the same choices, under the save
// error's title.
TEST_F(SharedFileUi, ASaveByHandThatMeetsAnotherVersionOffersTheChoices) {
    const QString plan = write_plan();
    write_prefs(plan, /*auto_save=*/false);
    auto a = make_window(EditionKind::Editor);
    auto b = make_window(EditionKind::Editor);
    ASSERT_EQ(b->current_project_path(), plan);
    edit(*a, "from a");
    a->save_current_project();
    edit(*b, "from b");
    b->save_current_project();
    EXPECT_EQ(topic_in(plan), "from a");
    SaveFailureNotice* notice = b->save_failure_notice();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->windowTitle(), b->t("save_error_title"));
    choose(*notice, 2);
    EXPECT_EQ(topic_in(plan), "from b");
    EXPECT_FALSE(b->has_unsaved_changes());
}

// The Reader asks when its window comes forward and the file is another version; it reloads on
// yes, and is not asked again for a version it declined.
TEST_F(SharedFileUi, TheReaderReloadsAChangedFileWhenAsked) {
    const QString plan = write_plan();
    auto reader = make_window(EditionKind::Reader, plan);
    auto editor = make_window(EditionKind::Editor, plan);
    ASSERT_EQ(reader->current_project_path(), plan);

    reader->offer_reload_of_changed_file();
    EXPECT_TRUE(boxes(*reader).boxes.empty());  // nothing changed: nothing asked

    edit(*editor, "edited elsewhere");
    boxes(*reader).answer_yes = false;
    reader->offer_reload_of_changed_file();
    ASSERT_EQ(boxes(*reader).boxes.size(), 1U);
    EXPECT_EQ(boxes(*reader).boxes[0].title, reader->t("file_changed_title"));
    EXPECT_EQ(reader->state().rows.at(0).topic, "first");
    reader->offer_reload_of_changed_file();
    EXPECT_EQ(boxes(*reader).boxes.size(), 1U);  // declined for this version

    edit(*editor, "edited once more");
    boxes(*reader).answer_yes = true;
    reader->offer_reload_of_changed_file();
    ASSERT_EQ(boxes(*reader).boxes.size(), 2U);
    EXPECT_EQ(reader->state().rows.at(0).topic, "edited once more");
    EXPECT_EQ(topic_in(plan), "edited once more");  // the Reader wrote nothing
}
