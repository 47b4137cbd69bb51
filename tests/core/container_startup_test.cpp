/*
 * Checks that read_startup_project_language finds the language in each project form: a container
 * the writer makes, older and unsigned fixture containers, and plain JSON. It answers "English"
 * for any file it cannot read, any JSON without a known language, a missing path and a folder.
 */
#include "container_fixtures.h"
#include "core/container/project_file.h"
#include "core/container/startup_project.h"
#include "test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantrelle {
namespace {

TEST(StartupProjectLanguageTest, ReadsTheLanguageOfEachFormAndFallsBackToEnglish) {
    QTemporaryDir dir;
    ProjectFile writer;
    writer.set_current_project_path(dir.filePath("v3.vt"));
    // A container written by the normal save path, so the first expectation reads a file in the
    // writer's own current form.
    ASSERT_TRUE(writer.write_state_to_current_project({{"language", "Korean"}}));

    test::HashedContainer older;    // "Dutch"
    test::V3Container unsigned_v3;  // nothing is verified on this road
    // Even with the signature erased from the manifest, the language must still be read; the case
    // list expects German from this fixture.
    unsigned_v3.tamper = [](std::string&, nlohmann::ordered_json& m) { m.erase("signature"); };
    test::V3Container broken;
    // The payload's compressed bytes are replaced by four bytes the reader cannot unpack, so this
    // case must fall back to English.
    broken.compressed = std::string("\x78\x9c\x01\x02", 4);

    const std::vector<std::tuple<const char*, QByteArray, std::string>> cases = {
        {"older.vt", QByteArray::fromStdString(older.bytes()), "Dutch"},
        {"unsigned.vt", QByteArray::fromStdString(unsigned_v3.bytes()), "German"},
        {"plain.vantrelle.json", R"({"language": "Thai"})", "Thai"},
        {"unknown.json", R"({"language": "Klingon"})", "English"},
        {"no-language.json", R"({"row_count": 1})", "English"},
        {"array.json", "[]", "English"},
        {"garbage.json", "{", "English"},
        {"broken.vt", QByteArray::fromStdString(broken.bytes()), "English"},
        {"not-a-zip.vt", QByteArray("PK\x05\x06", 4) + QByteArray(30, 'z'), "English"},
    };
    EXPECT_EQ(read_startup_project_language(dir.filePath("v3.vt")), "Korean");
    for (const auto& [name, bytes, language] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(test::write_file(dir.filePath(QString::fromUtf8(name)), bytes));
        EXPECT_EQ(read_startup_project_language(dir.filePath(QString::fromUtf8(name))), language);
    }
    EXPECT_EQ(read_startup_project_language(dir.filePath("missing.vt")), "English");
    // A folder path, like a missing file, gives English rather than an error.
    EXPECT_EQ(read_startup_project_language(dir.path()), "English");
}

}  // namespace
}  // namespace vantrelle
