// Workspace files: the bytes the writer produces, the reader's reasons, the sanitizer and the
// temporary photo folder.
#include "core/container/project_codec.h"
#include "core/container/project_file.h"
#include "core/model/constants.h"
#include "core/model/json_read.h"
#include "core/model/state_json.h"
#include "core/workspace/workspace.h"
#include "core/workspace/workspace_photos.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "test_support.h"

using namespace vantrelle;
using vantrelle::test::j;

namespace {

// Builds a two-team project: "Art" has a color and one dev without a photo, the second team has a
// non-ASCII name and no color, and there is one key date, so the writer tests cover the fallback
// color, a dev without image_data and UTF-8 output.
ProjectState small_project() {
    ProjectState state = make_initial_state(QDate(2026, 1, 1), QDate(2026, 12, 31));
    state.team_tags = {"Art", "Ünïcode Team"};
    state.team_colors = {{"Art", "#112233"}};
    state.key_dates = {{"Alpha", QDate(2026, 3, 2), "#aabbcc"}};
    state.devs_list["Art"] = {Dev{"Doe", "Jane", "", 1}};
    return state;
}

// Base64 text of raw bytes, the form the writer puts in a photo's "data" member.
std::string payload_text(std::string_view bytes) {
    return encode_base64(bytes);
}

// Builds an image_data object in the writer's form; the extension defaults to ".png", and callers
// pass "" or upper case to see how the photo folder names its files.
Json photo_payload(std::string_view bytes, const char* extension = ".png") {
    return {{"encoding", "base64"}, {"extension", extension}, {"data", payload_text(bytes)}};
}

// The reader context: the date the sanitizer gives key dates without a valid date, and the teams
// kept when a file brings no usable team list.
WorkspaceContext context() {
    return {QDate(2026, 1, 1), {"Own A", "Own B"}};
}

}  // namespace

// Compares the whole text rather than parsed JSON, so member order, two-space indentation and the
// missing trailing newline are all pinned down; the dev's fourth field, line_count 1, is not
// written at all.
TEST(WorkspaceWriter, ExactBytesMemberOrderIndentationAndNonAscii) {
    // The second argument true asks for embedded photos; with false no image_data is written, as a
    // later test shows.
    const std::string text = serialize_workspace_file(small_project(), true);
    // The team without a color exports the neutral color; the dev without a photo has no
    // image_data; non-ASCII stays as UTF-8; no trailing newline.
    EXPECT_EQ(text,
              "{\n"
              "  \"type\": \"Vantrelle Workspace\",\n"
              "  \"version\": 1,\n"
              "  \"key_dates\": [\n"
              "    {\n"
              "      \"text\": \"Alpha\",\n"
              "      \"date\": \"2026-03-02\",\n"
              "      \"color\": \"#aabbcc\"\n"
              "    }\n"
              "  ],\n"
              "  \"team_tags\": [\n"
              "    \"Art\",\n"
              "    \"Ünïcode Team\"\n"
              "  ],\n"
              "  \"team_colors\": {\n"
              "    \"Art\": \"#112233\",\n"
              "    \"Ünïcode Team\": \"#d0d0d0\"\n"
              "  },\n"
              "  \"devs_list\": {\n"
              "    \"Art\": [\n"
              "      {\n"
              "        \"last_name\": \"Doe\",\n"
              "        \"first_name\": \"Jane\",\n"
              "        \"image_path\": \"\"\n"
              "      }\n"
              "    ]\n"
              "  }\n"
              "}");
}

TEST(WorkspaceWriter, PhotoExtensionsAndBytesTravelUnchanged) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* file_name;
        const char* written_extension;
        const char* read_extension;
    };
    // Each row gives the file's name, the extension the writer records and the suffix of the
    // materialized copy: known suffixes are lowered ("a.PNG" gives ".png"), only the last suffix
    // counts ("e.tar.GIF" gives ".gif"), and an unknown or absent suffix, including a name that
    // only starts with a dot, is written as ".bin" and read back as ".jpg".
    const Case cases[] = {
        {"a.PNG", ".png", ".png"},     {"b.jpeg", ".jpeg", ".jpeg"}, {"c.webp", ".webp", ".webp"},
        {"d.tiff", ".bin", ".jpg"},    {".hidden", ".bin", ".jpg"},  {"noext", ".bin", ".jpg"},
        {"e.tar.GIF", ".gif", ".gif"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file_name);
        // The explicit length 6 is needed because the literal holds a NUL byte; appending the file
        // name gives each case different content, so each gets its own content-named file.
        const std::string bytes = std::string("\x89PNG\0\x01", 6) + c.file_name;
        const QString path = dir.filePath(QString::fromUtf8(c.file_name));
        ASSERT_TRUE(vantrelle::test::write_file(path, QByteArray(bytes.data(), bytes.size())));
        ProjectState state = small_project();
        state.devs_list["Art"][0].image_path = path.toStdString();
        const Json file = Json::parse(serialize_workspace_file(state, true));
        const Json& dev = file["devs_list"]["Art"][0];
        EXPECT_EQ(dev["image_path"], path.toStdString());
        EXPECT_EQ(dev["image_data"]["encoding"], "base64");
        EXPECT_EQ(dev["image_data"]["extension"], c.written_extension);
        // decode_base64_strict must give back the exact bytes, the NUL included.
        EXPECT_EQ(decode_base64_strict(dev["image_data"]["data"].get<std::string>()), bytes);

        // A fresh photo folder per case; the sanitizer writes the decoded photo there and points
        // image_path at that copy instead of the file's path.
        WorkspacePhotoFolder photos;
        const auto workspace = sanitize_workspace(file, context(), {&photos});
        ASSERT_TRUE(workspace);
        const QString local = QString::fromStdString(workspace->devs_list.at("Art")[0].image_path);
        EXPECT_TRUE(local.endsWith(QString::fromUtf8(c.read_extension))) << local.toStdString();
        // The materialized copy holds the original bytes unchanged.
        EXPECT_EQ(vantrelle::test::read_file(local), QByteArray(bytes.data(), bytes.size()));
    }
}

// No image_data is written when the photo file cannot be read, nor when the export is not portable
// even though the file exists.
TEST(WorkspaceWriter, MissingPhotoAndNonPortableExportHaveNoImageData) {
    ProjectState state = small_project();
    state.devs_list["Art"][0].image_path = "/no/such/photo.png";
    EXPECT_FALSE(Json::parse(serialize_workspace_file(state, true))["devs_list"]["Art"][0].contains(
        "image_data"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(vantrelle::test::write_file(path, "png"));
    state.devs_list["Art"][0].image_path = path.toStdString();
    EXPECT_FALSE(
        Json::parse(serialize_workspace_file(state, false))["devs_list"]["Art"][0].contains(
            "image_data"));
}

TEST(WorkspaceWriter, ExportIsAtomicAndLeavesTheOldFileOnFailure) {
    QTemporaryDir dir;
    // The target already holds "old", so the test can see the export replace it.
    const QString target = dir.filePath(QStringLiteral("team.vtw"));
    ASSERT_TRUE(vantrelle::test::write_file(target, "old"));
    std::string error;
    ASSERT_TRUE(export_workspace_file(small_project(), target, error)) << error;
    EXPECT_EQ(vantrelle::test::read_file(target).toStdString(),
              serialize_workspace_file(small_project(), true));
    // Counting hidden files too shows that no temporary file is left beside the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // A folder that does not exist: a reason naming it, nothing written anywhere.
    const QString missing = dir.filePath(QStringLiteral("gone/team.vtw"));
    // The export must fail before touching any file, and its error names the missing folder.
    EXPECT_FALSE(export_workspace_file(small_project(), missing, error));
    EXPECT_NE(error.find("gone"), std::string::npos) << error;
    // The earlier export is still in place after the failed one.
    EXPECT_EQ(vantrelle::test::read_file(target).toStdString(),
              serialize_workspace_file(small_project(), true));
}

TEST(WorkspaceReader, ReasonsForFilesThatAreRefused) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason_part;  // empty: accepted
    };
    // 600 levels of nested arrays, deeper than the reader accepts; wrapping them in a workspace
    // member leaves depth as the only reason to refuse.
    const std::string deep = std::string(600, '[') + std::string(600, ']');
    const std::string deep_member = "{\"team_tags\":" + deep + "}";
    // 16 MiB + 3 bytes of photo, written as Base64.
    const std::string big_photo =
        "{\"devs_list\":{\"A\":[{\"image_data\":{\"encoding\":\"base64\","
        "\"data\":\"" +
        std::string((WORKSPACE_MAX_PHOTO_SIZE / 3 + 1) * 4, 'A') + "\"}}]}}";
    // With S = WORKSPACE_MAX_PHOTO_SIZE, the full groups of four 'A's decode to S/3*3 bytes and
    // the padded "AA==" adds one, giving S/3*3 + 1 bytes, which equals S when S leaves remainder 1
    // on division by three, as 2^24 does, so it must be accepted; big_photo has (S/3 + 1) * 3
    // bytes, more than S.
    const std::string exact_photo =
        "{\"devs_list\":{\"A\":[{\"image_data\":{\"encoding\":\"base64\","
        "\"data\":\"" +
        std::string(WORKSPACE_MAX_PHOTO_SIZE / 3 * 4, 'A') + "AA==\"}}]}}";
    // Arrays and plain strings are valid JSON but not objects; an object needs at least one
    // workspace member of any type ("one member" passes with key_dates set to 5), while type and
    // version alone, or project members, do not count.
    const Case cases[] = {
        {"not json", "team_tags", "parse"},
        {"array", "[1, 2]", "Invalid workspace data"},
        {"text", "\"x\"", "Invalid workspace data"},
        {"no member", "{\"type\": \"Vantrelle Workspace\", \"version\": 1}", "Not a workspace"},
        {"empty object", "{}", "Not a workspace"},
        {"project", "{\"rows\": [], \"blocks\": []}", "Not a workspace"},
        {"bad utf-8", "{\"team_tags\": [\"\xff\"]}", "UTF-8"},
        {"too deep", deep_member, "deep"},
        {"oversized photo", big_photo, "larger than 16 MiB"},
        {"one member", "{\"key_dates\": 5}", ""},
        {"photo at the bound", exact_photo, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = read_workspace_bytes(c.bytes);
        // An empty reason_part marks a case that must be accepted; otherwise the error must
        // contain the part, compared in lower case.
        if (std::string(c.reason_part).empty()) {
            EXPECT_TRUE(result.value) << result.error;
        } else {
            EXPECT_FALSE(result.value);
            EXPECT_NE(lower(result.error).find(lower(c.reason_part)), std::string::npos)
                << result.error;
        }
    }
}

TEST(WorkspaceReader, FileLevelReasons) {
    QTemporaryDir dir;
    // A missing file gives a "Cannot open" reason, and a folder path gives no value.
    EXPECT_NE(
        read_workspace_file(dir.filePath(QStringLiteral("none.vtw"))).error.find("Cannot open"),
        std::string::npos);
    EXPECT_FALSE(read_workspace_file(dir.path()).value);
    const QString big = dir.filePath(QStringLiteral("big.vtw"));
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // resize makes a file one byte over the limit without writing content; the exact "too
        // large" reason shows the size is checked before any parse.
        ASSERT_TRUE(file.resize(WORKSPACE_MAX_FILE_SIZE + 1));
    }
    EXPECT_EQ(read_workspace_file(big).error, "Workspace file is too large.");
    const QString good = dir.filePath(QStringLiteral("good.vtw"));
    ASSERT_TRUE(vantrelle::test::write_file(
        good, QByteArray::fromStdString(serialize_workspace_file(small_project(), true))));
    EXPECT_TRUE(read_workspace_file(good).value);
}

// Colors are keyed by team name; each case lists the expected colors in team order so the loop can
// pair them.
TEST(WorkspaceSanitizer, TeamsAndColors) {
    struct Case {
        const char* name;
        const char* file;
        std::vector<std::string> teams;
        std::vector<std::string> colors;
    };
    // A non-text tag such as 7 becomes the text "7". A team whose color is missing or not of the
    // "#010203" form gets a palette entry by its position in the kept list: across the cases,
    // position 0 gives "#8a6f9f", 1 gives "#75639a" and 2 gives "#6a6f9f". When the file yields no
    // team, the context's teams are kept and the file's colors for them still apply.
    const Case cases[] = {
        {"teams trimmed, blanks and repeats dropped",
         R"({"team_tags": [" A ", "", "B", "A", 7], "team_colors": {"A": "#010203"}})",
         {"A", "B", "7"},
         {"#010203", "#75639a", "#6a6f9f"}},
        {"empty list keeps the project's teams; colors by name else palette by position",
         R"({"team_tags": [], "team_colors": {"Own B": "#0000ff"}})",
         {"Own A", "Own B"},
         {"#8a6f9f", "#0000ff"}},
        {"all blank keeps the project's teams",
         R"({"team_tags": ["  ", null]})",
         {"Own A", "Own B"},
         {"#8a6f9f", "#75639a"}},
        {"not a list keeps the project's teams",
         R"({"team_tags": "A"})",
         {"Own A", "Own B"},
         {"#8a6f9f", "#75639a"}},
        {"bad colors take the palette entry",
         R"({"team_tags": ["A", "B", "C"], "team_colors": {"A": "red", "B": "#12345", "C": 5}})",
         {"A", "B", "C"},
         {"#8a6f9f", "#75639a", "#6a6f9f"}},
        {"colors not an object",
         R"({"team_tags": ["A"], "team_colors": ["#111111"]})",
         {"A"},
         {"#8a6f9f"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto workspace = sanitize_workspace(j(c.file), context());
        ASSERT_TRUE(workspace);
        EXPECT_EQ(workspace->team_tags, c.teams);
        ASSERT_EQ(workspace->team_colors.size(), c.colors.size());
        for (std::size_t i = 0; i < c.teams.size(); ++i) {
            EXPECT_EQ(workspace->team_colors.at(c.teams[i]), c.colors[i]) << c.teams[i];
        }
    }
    // Inputs that are not objects give no workspace at all.
    EXPECT_FALSE(sanitize_workspace(j("[]"), context()));
    EXPECT_FALSE(sanitize_workspace(j("null"), context()));
}

TEST(WorkspaceSanitizer, KeyDates) {
    // Non-object entries are skipped; a number text becomes its text, and a missing or invalid
    // date (2026-02-30 included) or color falls back to the context date and "#d8bf5a".
    const auto workspace = sanitize_workspace(j(R"({"key_dates": [
        {"text": "Beta", "date": "2026-05-04", "color": "#010203"},
        {"text": 12, "date": "not a date", "color": "blue"},
        "skipped", 4,
        {"date": "2026-02-30"}
    ]})"),
                                              context());
    ASSERT_TRUE(workspace);
    const std::vector<KeyDate> expected = {{"Beta", QDate(2026, 5, 4), "#010203"},
                                           {"12", QDate(2026, 1, 1), "#d8bf5a"},
                                           {"", QDate(2026, 1, 1), "#d8bf5a"}};
    EXPECT_EQ(workspace->key_dates, expected);
    // key_dates as an object is not an array, so no key dates are kept, yet the workspace is still
    // returned.
    EXPECT_TRUE(sanitize_workspace(j(R"({"key_dates": {"a": 1}})"), context())->key_dates.empty());
}

TEST(WorkspaceSanitizer, DevsOfUnknownTeamsBadEntriesAndUntrustedPaths) {
    WorkspacePhotoFolder photos;
    // Team A mixes a dev with a file path, a non-object entry, a dev with a numeric last name and
    // a line_count, and a dev with a photo payload; B and C hold no valid dev, and Ghost is not in
    // team_tags.
    const Json file = {
        {"team_tags", {"A", "B", "C"}},
        {"devs_list",
         {{"A",
           {{{"last_name", "Doe"}, {"first_name", "Jane"}, {"image_path", "/etc/passwd"}},
            "not a dev",
            {{"last_name", 5}, {"line_count", 9}},
            {{"last_name", "Roe"},
             {"image_path", "/home/user/.ssh/id_rsa"},
             {"image_data", photo_payload("photo-bytes")}}}},
          {"B", "not a list"},
          {"C", Json::array({1, 2})},
          {"Ghost", {{{"last_name", "Lost"}}}}}}};
    const auto workspace = sanitize_workspace(file, context(), {&photos});
    ASSERT_TRUE(workspace);
    ASSERT_EQ(workspace->devs_list.size(), 1u) << "teams without a valid dev are left out";
    const auto& devs = workspace->devs_list.at("A");
    ASSERT_EQ(devs.size(), 3u);
    EXPECT_EQ(devs[0], (Dev{"Doe", "Jane", "", 1})) << "a file's image_path is never used";
    // The numeric last name becomes "5", and the file's line_count of 9 is not taken: it stays 1.
    EXPECT_EQ(devs[1], (Dev{"5", "", "", 1}));
    EXPECT_EQ(devs[2].last_name, "Roe");
    // Roe's photo is written into the folder, replacing the file's image_path.
    EXPECT_TRUE(QString::fromStdString(devs[2].image_path).startsWith(photos.dir()));
    EXPECT_EQ(vantrelle::test::read_file(QString::fromStdString(devs[2].image_path)),
              "photo-bytes");

    // The program's own records (snapshots) keep their paths.
    const auto own = sanitize_workspace(file, context(), {nullptr, true});
    // nullptr means no photo folder, and true marks the program's own records, whose image paths
    // are kept as written.
    EXPECT_EQ(own->devs_list.at("A")[0].image_path, "/etc/passwd");
}

TEST(WorkspaceSanitizer, BadPhotoPayloadsOnlyLoseThePhoto) {
    struct Case {
        const char* name;
        Json payload;
    };
    // Each payload is broken in one way; strict Base64 also refuses URL-safe characters, white
    // space, missing padding and padding before the end.
    const Case cases[] = {
        {"not an object", "abc"},
        {"wrong encoding", {{"encoding", "hex"}, {"data", "YWJj"}}},
        {"no data", {{"encoding", "base64"}}},
        {"data not text", {{"encoding", "base64"}, {"data", 5}}},
        {"empty data", {{"encoding", "base64"}, {"data", ""}}},
        {"characters outside the alphabet", {{"encoding", "base64"}, {"data", "YW*j"}}},
        {"missing padding", {{"encoding", "base64"}, {"data", "YWJjZA"}}},
        {"url-safe alphabet", {{"encoding", "base64"}, {"data", "-_-_"}}},
        {"white space", {{"encoding", "base64"}, {"data", "YW Jj"}}},
        {"padding in the middle", {{"encoding", "base64"}, {"data", "YQ==YWJj"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder per case lets files() show that nothing was written.
        WorkspacePhotoFolder photos;
        const Json file = {
            {"team_tags", {"A"}},
            {"devs_list",
             {{"A",
               {{{"last_name", "Doe"}, {"image_path", "x.png"}, {"image_data", c.payload}}}}}}};
        const auto workspace = sanitize_workspace(file, context(), {&photos});
        ASSERT_TRUE(workspace);
        // The dev is kept with its name, but both the photo and the file's image_path "x.png" are
        // dropped.
        EXPECT_EQ(workspace->devs_list.at("A").at(0), (Dev{"Doe", "", "", 1}));
        EXPECT_TRUE(photos.files().empty());
    }
}

TEST(WorkspacePhotoFolder, EqualPhotosShareOneFileNamedByContent) {
    QString dir;
    int created = 0;
    {
        // The callback runs when the folder is created; counting its calls shows one folder serves
        // every photo and both reads.
        WorkspacePhotoFolder photos([&](const QString& folder) {
            dir = folder;
            ++created;
        });
        const Json file = {
            {"team_tags", {"A", "B"}},
            {"devs_list",
             {{"A",
               {{{"last_name", "One"}, {"image_data", photo_payload("same", ".PNG")}},
                {{"last_name", "Two"}, {"image_data", photo_payload("same", ".png")}},
                {{"last_name", "Three"}, {"image_data", photo_payload("other", "")}}}},
              {"B", {{{"last_name", "Four"}, {"image_data", photo_payload("same")}}}}}}};
        // Reading the same file twice with one folder must reuse the stored files rather than
        // write copies.
        const auto first = sanitize_workspace(file, context(), {&photos});
        const auto second = sanitize_workspace(file, context(), {&photos});
        ASSERT_TRUE(first && second);
        EXPECT_EQ(created, 1);
        EXPECT_TRUE(
            QFileInfo(dir).fileName().startsWith(QStringLiteral("vantrelle_workspace_assets_")));
        const auto& a = first->devs_list.at("A");
        EXPECT_EQ(a[0].image_path, a[1].image_path);
        EXPECT_EQ(a[0].image_path, first->devs_list.at("B")[0].image_path);
        EXPECT_EQ(a[0].image_path, second->devs_list.at("A")[0].image_path);
        // Files are named by the SHA-256 hex of the bytes plus the lowered extension, so "same"
        // under ".PNG", ".png" and the default shares one path; an empty extension gives ".jpg".
        EXPECT_EQ(QFileInfo(QString::fromStdString(a[0].image_path)).fileName().toStdString(),
                  sha256_hex("same") + ".png");
        EXPECT_EQ(QFileInfo(QString::fromStdString(a[2].image_path)).fileName().toStdString(),
                  sha256_hex("other") + ".jpg");
        // Two distinct contents, two files.
        EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 2);
    }
    EXPECT_FALSE(QFileInfo::exists(dir)) << "the folder goes with its owner";
}

TEST(WorkspacePhotoFolder, GoesWithTheProjectAssetFoldersAndComesBackWhenNeeded) {
    ProjectFile project_file;
    // The callback hands each new folder to the project file, which then removes it along with the
    // project's other asset folders.
    WorkspacePhotoFolder photos(
        [&](const QString& dir) { project_file.adopt_project_asset_dir(dir); });
    const std::string first = photos.materialize(photo_payload("face"));
    ASSERT_FALSE(first.empty());
    const QString first_dir = photos.dir();
    ASSERT_EQ(project_file.project_asset_dirs(), std::vector<QString>{first_dir});

    project_file.remove_project_asset_dirs();  // a new project
    EXPECT_FALSE(QFileInfo::exists(first_dir));

    // After the folder is removed, materialize recreates it and the file; the folder is adopted
    // again, the project file tracks one folder, and the same content keeps one entry in files().
    const std::string again = photos.materialize(photo_payload("face"));
    ASSERT_FALSE(again.empty());
    EXPECT_TRUE(QFileInfo(QString::fromStdString(again)).isFile());
    EXPECT_EQ(photos.files().size(), 1u);
    EXPECT_EQ(project_file.project_asset_dirs().size(), 1u);
}

// The snapshot form keeps image_path as a plain path, writes no image_data and no line_count, and
// writes dates as ISO text.
TEST(WorkspaceJsonData, SnapshotFormHasNoPhotosAndIsoDates) {
    Workspace workspace;
    workspace.team_tags = {"A"};
    workspace.team_colors = {{"A", "#123456"}};
    workspace.key_dates = {{"K", QDate(2026, 7, 1), "#d8bf5a"}};
    workspace.devs_list["A"] = {Dev{"Doe", "Jane", "/tmp/p.png", 3}};
    EXPECT_EQ(workspace_to_json_data(workspace), j(R"({
        "team_tags": ["A"], "team_colors": {"A": "#123456"},
        "key_dates": [{"text": "K", "date": "2026-07-01", "color": "#d8bf5a"}],
        "devs_list": {"A": [{"last_name": "Doe", "first_name": "Jane", "image_path": "/tmp/p.png"}]}
    })"));
    // Read back as one of the program's own records, it is the same workspace (lanes aside).
    auto back = sanitize_workspace(workspace_to_json_data(workspace), context(), {nullptr, true});
    // Reading back resets line_count to 1, so the original is set to match before comparing.
    workspace.devs_list["A"][0].line_count = 1;
    EXPECT_EQ(back, workspace);
}
