// The writer thread writes the project from a copy of the records, with the text written straight
// from them; a file written that way must hold exactly the bytes a write of the state's tree
// gives, edit after edit, while the kept photo prefix is reused, rebuilt or dropped.
#include "core/container/project_file.h"
#include "core/container/zip_archive.h"
#include "core/lifecycle/background_writer.h"
#include "core/model/state_json.h"
#include "test_support.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vantrelle {
namespace {

class RecordsWriteTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    std::string photo(const QString& name, const QByteArray& bytes) const {
        EXPECT_TRUE(test::write_file(path(name), bytes));
        return path(name).toStdString();
    }

    QTemporaryDir dir;
};

struct Entries {
    std::string manifest;
    std::string payload;
};

Entries entries_of(const QString& container) {
    const ZipReader zip(container);
    return {zip.read("manifest.json", 1 << 20), zip.read("payload.vtbin", 1 << 26)};
}

ProjectState state_with_devs(const std::vector<std::string>& photos) {
    ProjectState state = make_initial_state(QDate(2026, 1, 1), QDate(2026, 12, 31));
    state.rows.resize(2);
    std::vector<Dev> devs;
    for (std::size_t i = 0; i < photos.size(); ++i) {
        devs.push_back(Dev{"Dev " + std::to_string(i), "É", photos[i], 1});
    }
    state.devs_list[state.team_tags[0]] = devs;
    return state;
}

TEST_F(RecordsWriteTest, EditAfterEditTheFileIsTheOneTheTreeGives) {
    const std::string ada = photo("photos/ada.png", QByteArray(70000, 'a'));
    const std::string copy = photo("photos/copy of ada.PNG", QByteArray(70000, 'a'));
    const std::string bob = photo("photos/bob.jpeg", QByteArray(3000, 'b'));
    const std::string missing = path("photos/missing.png").toStdString();

    // Each step is one edit of the open project: photos added, kept, removed, changed.
    const struct Step {
        const char* name;
        std::function<void(ProjectState&)> edit;
    } steps[] = {
        {"no photos yet", [](ProjectState&) {}},
        {"photos added (one twice, one under two names, one missing, one empty path)",
         [&](ProjectState& s) {
             s = state_with_devs({ada, ada, copy, missing, bob, ""});
         }},
        {"a block added, photos unchanged",
         [](ProjectState& s) {
             Block block;
             block.id = 1;
             block.start = QDate(2026, 3, 2);
             block.end = QDate(2026, 3, 4);
             block.text = "Hub \"été\"\n";
             s.blocks.push_back(block);
         }},
        {"text edited, photos unchanged", [](ProjectState& s) { s.blocks[0].text = "edited"; }},
        {"a photo's file changed",
         [&](ProjectState&) { ASSERT_TRUE(test::write_file(QString::fromStdString(bob), "new")); }},
        {"a photo removed",
         [](ProjectState& s) {
             auto& devs = s.devs_list.begin()->second;
             devs.erase(devs.begin() + 4);
         }},
        {"a photo named by the followed workspace's snapshot",
         [&](ProjectState& s) {
             s.auto_sync_workspace_snapshot = {{"devs", {{{"image_path", bob}}}}};
         }},
        {"every photo gone",
         [](ProjectState& s) {
             s.devs_list.clear();
             s.auto_sync_workspace_snapshot = Json::object();
         }},
    };

    ProjectFile threaded;
    ProjectState state = state_with_devs({});
    {
        BackgroundWriter background(threaded, {});
        std::uint64_t ticket = 0;
        for (const Step& step : steps) {
            step.edit(state);
            auto records = std::make_shared<const ProjectState>(state);
            auto text = std::make_shared<PendingStateText>(records);
            background.submit(++ticket, path("threaded.vt"), records, text);
            background.wait_until_idle();
            const auto results = background.take_results();
            ASSERT_EQ(results.size(), 1U) << step.name;
            ASSERT_TRUE(results[0].written) << step.name << ": " << results[0].error;
            EXPECT_EQ(*text->get(), serialize_state_text(state)) << step.name;

            ProjectFile full;
            ASSERT_TRUE(full.write_state_to(path("full.vt"), serialize_state(state)).written)
                << step.name;
            const Entries written = entries_of(path("threaded.vt"));
            const Entries expected = entries_of(path("full.vt"));
            EXPECT_EQ(written.manifest, expected.manifest) << step.name;
            EXPECT_TRUE(written.payload == expected.payload) << step.name;
            EXPECT_EQ(QFileInfo(path("threaded.vt")).size(), QFileInfo(path("full.vt")).size())
                << step.name;
        }
    }
    // The photos were compressed again only when they changed: at the first write, when they were
    // added, when a file changed, when one went, when the snapshot named one, and when none was
    // left. The edits in between reused them.
    EXPECT_EQ(threaded.photo_prefix_builds(), 6U);
}

TEST_F(RecordsWriteTest, TextThatIsNotUtf8FailsTheWriteAsTheTreeWriteFails) {
    ProjectState state = state_with_devs({});
    state.rows[0].topic = "broken \xc3";
    ProjectFile tree_writer;
    const auto tree = tree_writer.write_state_to(path("tree.vt"), serialize_state(state));
    ASSERT_FALSE(tree.written);

    ProjectFile threaded;
    BackgroundWriter background(threaded, {});
    auto records = std::make_shared<const ProjectState>(state);
    auto text = std::make_shared<PendingStateText>(records);
    background.submit(1, path("threaded.vt"), records, text);
    background.wait_until_idle();
    const auto results = background.take_results();
    ASSERT_EQ(results.size(), 1U);
    EXPECT_FALSE(results[0].written);
    EXPECT_EQ(results[0].error, tree.error);
    EXPECT_FALSE(QFileInfo::exists(path("threaded.vt")));
    // The undo snapshot is still made: text that is not UTF-8 is replaced there.
    EXPECT_EQ(*text->get(), serialize_state_text(state));
}

}  // namespace
}  // namespace vantrelle
