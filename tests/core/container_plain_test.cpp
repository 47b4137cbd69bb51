/*
 * Tests how ProjectFile::read_project_state reads plain JSON projects. A file holding a JSON
 * object is returned as parsed, whatever its extension. Any other content returns no value and
 * leaves a reason in last_project_read_error. Relative photo paths that point to an existing file
 * are rewritten as full paths under the project's folder. Each test gets a fresh fixture with its
 * own temporary folder and ProjectFile, so no error text or cache entry carries over from one test
 * to the next.
 */
#include "core/container/project_file.h"
#include "test_support.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantrelle {
namespace {

using test::j;
using test::write_file;

class PlainProjectTest : public ::testing::Test {
protected:
    // Resolves a name inside the fixture's temporary folder. QTemporaryDir removes that folder
    // when the fixture is destroyed, so nothing written by a test outlives it.
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    // A new ProjectFile for every test, so the last error and the read cache always start empty.
    ProjectFile file;
};

TEST_F(PlainProjectTest, ReadsAnObjectWhateverTheExtension) {
    ASSERT_TRUE(write_file(path("p.vt"), R"({"language": "German", "row_count": 3})"));
    const auto state = file.read_project_state(path("p.vt"));
    ASSERT_TRUE(state.has_value()) << file.last_project_read_error();
    EXPECT_EQ(*state, j(R"({"language": "German", "row_count": 3})"));
    EXPECT_EQ(file.last_project_read_error(), "");
    EXPECT_EQ(file.read_cache_size(), 0u);  // plain projects are not cached
}

TEST_F(PlainProjectTest, FailuresRecordAReasonAndReturnNothing) {
    struct Case {
        const char* name;
        QByteArray bytes;
        std::string reason;  // exact, or a fragment when partial
        // When true, the reason only has to appear somewhere in the error text; when false, the
        // whole error must equal it.
        bool partial;
    };
    // An array opened 100000 levels deep, which the reader is expected to refuse as nested too
    // deeply.
    const std::string deep(100000, '[');
    // The NUL case gives an explicit length of 13 so the bytes after the NUL reach the file; built
    // from a bare char pointer, the data would end at the NUL.
    const Case cases[] = {
        {"array top level", "[1, 2]", "Invalid project data.", false},
        {"text top level", "\"x\"", "Invalid project data.", false},
        {"syntax error", "{\"a\": }", "syntax error", true},
        {"empty file", "", "syntax error", true},
        {"latin-1 text", "{\"topic\": \"caf\xe9\"}", "not valid UTF-8", true},
        {"encoded surrogate", "{\"topic\": \"\xed\xa0\x80\"}", "not valid UTF-8", true},
        {"hostile nesting", QByteArray::fromStdString(deep), "nested too deeply", true},
        {"number out of range", "{\"a\": 1e400}", "number overflow", true},
        {"text after a NUL byte", QByteArray("{\"a\": 1}\0{\"b\"", 13), "NUL byte", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are written again on every pass, so each case starts from the same pair of
        // files.
        ASSERT_TRUE(write_file(path("bad.vantrelle.json"), c.bytes));
        // A successful read first, so that a stale reason would show.
        ASSERT_TRUE(write_file(path("good.vantrelle.json"), "{}"));
        ASSERT_TRUE(file.read_project_state(path("good.vantrelle.json")));
        EXPECT_FALSE(file.read_project_state(path("bad.vantrelle.json")).has_value());
        if (c.partial) {
            EXPECT_NE(file.last_project_read_error().find(c.reason), std::string::npos)
                << file.last_project_read_error();
        } else {
            EXPECT_EQ(file.last_project_read_error(), c.reason);
        }
    }
}

TEST_F(PlainProjectTest, MissingFileAndFolderFailWithAReason) {
    // A missing file's reason must name that file. Reading the folder itself must also fail, with
    // any non-empty reason.
    EXPECT_FALSE(file.read_project_state(path("absent.vt")));
    EXPECT_NE(file.last_project_read_error().find("absent.vt"), std::string::npos);
    EXPECT_FALSE(file.read_project_state(dir.path()));
    EXPECT_FALSE(file.last_project_read_error().empty());
}

// Only a relative path to a file that exists under the project folder is made absolute. Missing,
// absolute and empty paths stay as written. Paths are found both in devs_list groups and in nested
// arrays under owned_workspace, and photos/../photos/ada.png ends up with the same full path as
// photos/ada.png.
TEST_F(PlainProjectTest, RelativePhotoPathsAreAnchoredAtTheProjectFolder) {
    ASSERT_TRUE(write_file(path("photos/ada.png"), "png"));
    ASSERT_TRUE(write_file(path("p.vantrelle.json"), R"({
        "devs_list": {"QA": [
            {"last_name": "L", "image_path": "photos/ada.png"},
            {"last_name": "M", "image_path": "photos/missing.png"},
            {"last_name": "N", "image_path": "/elsewhere/abs.png"},
            {"last_name": "O", "image_path": ""}]},
        "owned_workspace": {"devs": [[{"image_path": "photos/../photos/ada.png"}]]}
    })"));
    const auto state = file.read_project_state(path("p.vantrelle.json"));
    ASSERT_TRUE(state) << file.last_project_read_error();
    const auto& qa = (*state)["devs_list"]["QA"];
    const std::string full = QDir(dir.path()).filePath("photos/ada.png").toStdString();
    EXPECT_EQ(qa[0]["image_path"], full);
    EXPECT_EQ(qa[1]["image_path"], "photos/missing.png");
    EXPECT_EQ(qa[2]["image_path"], "/elsewhere/abs.png");
    EXPECT_EQ(qa[3]["image_path"], "");
    EXPECT_EQ((*state)["owned_workspace"]["devs"][0][0]["image_path"], full);
}

}  // namespace
}  // namespace vantrelle
