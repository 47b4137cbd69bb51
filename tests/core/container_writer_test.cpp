/*
 * Exercises ProjectFile's container writer from end to end: photos packed once per distinct
 * content under hashed asset names, the exact zip, manifest and payload bytes, failed writes that
 * leave the old file, and writes killed with SIGKILL in a forked child. Each file is read back
 * through a second ProjectFile or through libzip, so no check leans on the writer's own state. The
 * kept photo prefix is checked by comparing one long-lived writer against a fresh writer after
 * every edit. BackgroundWriter tests hold the first write with WriteGate so later submissions pile
 * up and show which are dropped, and SharedWriteFlag carries the write-stage hook across fork so
 * the parent knows whether a kill landed inside a write.
 */
#include "container_fixtures.h"
#include "core/container/project_file.h"
#include "core/container/project_integrity_key.h"
#include "core/container/zip_archive.h"
#include "core/lifecycle/background_writer.h"
#include "test_support.h"
#include "write_gate.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <atomic>
#include <functional>
#include <map>
#include <new>
#include <random>
#include <set>

namespace vantrelle {
namespace {

using nlohmann::json;

// Each test gets its own temporary folder with plan.vt already set as the writer's current
// project.
class ContainerWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        project = dir.filePath("plan.vt");
        writer.set_current_project_path(project);
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Hidden files are listed too, so a leftover temporary whose name starts with a dot shows up;
    // sorting by name keeps the list comparable to a fixed QStringList.
    QStringList files_in_folder() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir dir;
    QString project;
    ProjectFile writer;
};

// One dev per photo path, all under team "QA" and all with a non-ASCII first name, so UTF-8 text
// goes through every write; the language "Français" is what the manifest test later finds
// unescaped in the envelope.
json devs_state(const std::vector<std::string>& photos) {
    json devs = json::array();
    for (std::size_t i = 0; i < photos.size(); ++i) {
        devs.push_back({{"last_name", "Dev " + std::to_string(i)},
                        {"first_name", "É"},
                        {"image_path", photos[i]}});
    }
    return {{"language", "Français"}, {"devs_list", {{"QA", devs}}}, {"row_count", 2}};
}

// The payload's envelope of a written container, through the library's own pieces.
json read_envelope(const QString& container) {
    const ZipReader zip(container);
    // decode_project_payload undoes the keystream and the compression, leaving the envelope's JSON
    // text with its "assets" and "project" members.
    return json::parse(decode_project_payload(zip.read("payload.vtbin", 1 << 26)));
}

TEST_F(ContainerWriterTest, RoundTripSharesOnePhotoAssetAndKeepsMissingPaths) {
    const std::string photo = path("photos/ada.png").toStdString();
    const std::string copy = path("photos/copy of ada.PNG").toStdString();
    const std::string other = path("photos/bob.JPEG").toStdString();
    ASSERT_TRUE(test::write_file(QString::fromStdString(photo), "same bytes"));
    ASSERT_TRUE(test::write_file(QString::fromStdString(copy), "same bytes"));
    ASSERT_TRUE(test::write_file(QString::fromStdString(other), "other bytes"));
    const std::string deleted = path("photos/deleted.png").toStdString();
    // Six devs: the same file twice, a copy with equal bytes under another name and an upper-case
    // extension, a path that does not exist, a second photo and an empty path.
    const json state = devs_state({photo, photo, copy, deleted, other, ""});
    const json before = state;

    ASSERT_TRUE(writer.write_state_to_current_project(state));
    EXPECT_EQ(state, before);  // the caller's state is not touched

    const json envelope = read_envelope(project);
    std::vector<std::string> names;
    for (const auto& [name, value] : envelope["assets"].items()) {
        names.push_back(name);
    }
    // Three devs share "same bytes" and one has "other bytes"; the missing and empty paths add no
    // asset, so exactly two entries remain.
    ASSERT_EQ(names.size(), 2u);
    // 64 hex digits is the length of a SHA-256 hex digest; only lower-case extensions are allowed,
    // so ".PNG" and ".JPEG" must have been lowered.
    const QRegularExpression entry("^assets/dev_photos/[0-9a-f]{64}(\\.png|\\.jpeg)$");
    std::set<std::string> extensions;
    for (const auto& name : names) {
        const auto match = entry.match(QString::fromStdString(name));
        ASSERT_TRUE(match.hasMatch()) << name;
        extensions.insert(match.captured(1).toStdString());
    }
    EXPECT_EQ(extensions, (std::set<std::string>{".png", ".jpeg"}));
    EXPECT_EQ(envelope["project"]["_vantrelle_format"],
              json({{"container_version", 3}, {"portable_assets", true}}));

    ProjectFile reader;
    // The reader unpacks each asset to a file and points image_path at it.
    const auto read = reader.read_project_state(project);
    ASSERT_TRUE(read) << reader.last_project_read_error();
    const auto& devs = (*read)["devs_list"]["QA"];
    const std::string unpacked = devs[0]["image_path"];
    EXPECT_NE(unpacked, photo);
    EXPECT_EQ(devs[1]["image_path"], unpacked);
    EXPECT_EQ(devs[2]["image_path"], unpacked);
    EXPECT_EQ(test::read_file(QString::fromStdString(unpacked)), "same bytes");
    // A photo that was missing at write time keeps its original path string.
    EXPECT_EQ(devs[3]["image_path"], deleted);
    EXPECT_TRUE(devs[4]["image_path"].get<std::string>().ends_with(".jpeg"));
    EXPECT_EQ(test::read_file(QString::fromStdString(devs[4]["image_path"])), "other bytes");
    EXPECT_EQ(devs[5]["image_path"], "");

    // Everything but the photo paths comes back as it was written.
    json expected = state;
    json actual = *read;
    // The reader adds the format marker, which the written state did not have, so it is removed
    // before comparing.
    actual.erase("_vantrelle_format");
    for (auto* s : {&expected, &actual}) {
        for (auto& dev : (*s)["devs_list"]["QA"]) {
            dev.erase("image_path");
        }
    }
    EXPECT_EQ(actual, expected);

    // Saving what was read packs the unpacked photo again: same asset.
    writer.set_current_project_path(path("again.vt"));
    // The unpacked files hash to the same content as before, so writing the read state again still
    // yields two assets.
    ASSERT_TRUE(writer.write_state_to_current_project(*read));
    EXPECT_EQ(read_envelope(path("again.vt"))["assets"].size(), 2u);
}

TEST_F(ContainerWriterTest, ArchiveManifestAndSignatureHaveTheirExactForm) {
    ASSERT_TRUE(writer.write_state_to_current_project(devs_state({})));

    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(project).constData(), ZIP_RDONLY, &error);
    ASSERT_NE(zip, nullptr);
    // Exactly two entries, manifest first and payload second, both deflated.
    ASSERT_EQ(zip_get_num_entries(zip, 0), 2);
    zip_stat_t stat;
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(zip_stat_index(zip, i, 0, &stat), 0);
        EXPECT_EQ(stat.comp_method, ZIP_CM_DEFLATE);
        EXPECT_STREQ(stat.name, i == 0 ? "manifest.json" : "payload.vtbin");
    }
    zip_discard(zip);

    const ZipReader reader(project);
    const std::string payload = reader.read("payload.vtbin", 1 << 26);
    const std::string hash = sha256_hex(payload);
    // The signed text is the manifest without its signature, in compact form with keys sorted; the
    // HMAC over it with project_integrity_key must equal the stored signature.
    const std::string signed_text =
        R"({"encryption":{"enabled":false,"scheme":"application payload obfuscation"},)"
        R"("hash_algorithm":"SHA-256","payload_encoding":"vantrelle-zlib-xor-v1",)"
        R"("payload_entry":"payload.vtbin","payload_hash":")" +
        hash + R"(","signature_algorithm":"HMAC-SHA-256","type":"Vantrelle Project","version":3})";
    // On disk the manifest keeps its own key order, has a two-space indent and no trailing
    // newline, unlike the signed text.
    const std::string expected_manifest =
        "{\n"
        "  \"type\": \"Vantrelle Project\",\n"
        "  \"version\": 3,\n"
        "  \"payload_entry\": \"payload.vtbin\",\n"
        "  \"payload_encoding\": \"vantrelle-zlib-xor-v1\",\n"
        "  \"hash_algorithm\": \"SHA-256\",\n"
        "  \"payload_hash\": \"" +
        hash +
        "\",\n"
        "  \"signature_algorithm\": \"HMAC-SHA-256\",\n"
        "  \"encryption\": {\n"
        "    \"enabled\": false,\n"
        "    \"scheme\": \"application payload obfuscation\"\n"
        "  },\n"
        "  \"signature\": \"" +
        hmac_sha256_hex(project_integrity_key(), signed_text) +
        "\"\n"
        "}";
    EXPECT_EQ(reader.read("manifest.json", 1 << 20), expected_manifest);

    // zlib stream (level 6 header) under the keystream; envelope compact, sorted, UTF-8 as is.
    const std::string compressed = xor_project_payload(payload);
    EXPECT_EQ(compressed.substr(0, 2), std::string("\x78\x9c"));
    const std::string envelope = decode_project_payload(payload);
    // nlohmann::json keeps object keys sorted, so a text that equals its own parse and default
    // dump is compact, sorted and carries UTF-8 unescaped.
    EXPECT_EQ(envelope, json::parse(envelope).dump());
    EXPECT_NE(envelope.find("\"language\":\"Français\""), std::string::npos);
}

// The payload of a project with photos, byte for byte, against one built from the definition with
// independent pieces: the JSON library's sorted compact form, Qt's Base64, zlib's one-shot
// compression and the keystream block by block.
TEST_F(ContainerWriterTest, PayloadIsExactlyTheScrambledCompressedEnvelope) {
    std::vector<std::string> photos;
    json assets = json::object();
    std::vector<std::string> entries;
    // A fixed seed makes the photo bytes, and so their hashes, the same on every run.
    std::mt19937 random(11);
    // Sizes that end the Base64 text in each of its forms, one photo used twice.
    for (int size : {0, 1, 2, 3, 100, 20001}) {
        QByteArray bytes(size, '\0');
        for (char& c : bytes) {
            c = static_cast<char>(random());
        }
        const QString file = path(QStringLiteral("photos/p%1.JPG").arg(size));
        ASSERT_TRUE(test::write_file(file, bytes));
        photos.push_back(file.toStdString());
        // The expected entry name is the SHA-256 of the content plus the extension in lower case,
        // so "p0.JPG" gives ".jpg".
        const std::string entry = "assets/dev_photos/" + sha256_hex(bytes.toStdString()) + ".jpg";
        assets[entry] = bytes.toBase64().toStdString();
        entries.push_back(entry);
    }
    // The 100-byte photo is used a second time and maps to the same entry, adding nothing to
    // assets.
    photos.push_back(photos[4]);
    entries.push_back(entries[4]);
    // The missing photo gets no entry, so the loop below, which runs over entries only, leaves its
    // path as written.
    photos.push_back(path("photos/missing.png").toStdString());
    json state = devs_state(photos);
    // A block object with a newline, quotes and a non-ASCII letter, next to a bare number, checks
    // that escaping and values that are not objects survive as the JSON library writes them.
    state["blocks"] = json::array({{{"text", "line\nbreak \"quoted\" \u00e9"}, {"id", -3}}, 2.5});

    ASSERT_TRUE(writer.write_state_to_current_project(state));
    // The second write reuses the compressed photos kept from the first, and it is this file that
    // must match byte for byte.
    ASSERT_TRUE(writer.write_state_to_current_project(state));  // again from the photo cache

    json packaged = state;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Each packed dev's path becomes "vt-asset:" followed by its entry name.
        packaged["devs_list"]["QA"][i]["image_path"] = "vt-asset:" + entries[i];
    }
    packaged["_vantrelle_format"] = {{"container_version", 3}, {"portable_assets", true}};
    // Dumped with sorted keys, "assets" comes before "project" in the envelope.
    const std::string envelope = json({{"assets", assets}, {"project", packaged}}).dump();
    std::string expected = zlib_compress(envelope, 6);
    // The keystream starts at offset 0 and covers the compressed length, XORed in byte by byte.
    const std::string stream = test::keystream_by_definition(0, expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        expected[i] = static_cast<char>(expected[i] ^ stream[i]);
    }
    const ZipReader zip(project);
    EXPECT_TRUE(zip.read("payload.vtbin", 1 << 26) == expected);
}

TEST_F(ContainerWriterTest, FailedWritesLeaveTheOldFileAndNoTemporaryFile) {
    const json old_state = devs_state({});
    // The old file whose bytes every failure below must leave untouched.
    ASSERT_TRUE(writer.write_state_to_current_project(old_state));
    const QByteArray old_bytes = test::read_file(project);

    // A text that cannot be encoded (not UTF-8) fails the write.
    json bad = old_state;
    bad["language"] = std::string("\xff\xfe");
    EXPECT_FALSE(writer.write_state_to_current_project(bad));
    EXPECT_EQ(test::read_file(project), old_bytes);
    // No temporary file may stay behind after a write fails on encoding.
    EXPECT_EQ(files_in_folder(), QStringList{"plan.vt"});

    // The target cannot be replaced (it is a folder).
    ASSERT_TRUE(QDir().mkpath(path("folder.vt")));
    writer.set_current_project_path(path("folder.vt"));
    EXPECT_FALSE(writer.write_state_to_current_project(old_state));
    // folder.vt is a directory, so it is not listed among the files; only plan.vt is.
    EXPECT_EQ(files_in_folder(), QStringList{"plan.vt"});

    // The project's folder cannot be created.
    writer.set_current_project_path(path("plan.vt/inside/x.vt"));
    // plan.vt is a file, so no folder can be created beneath it.
    EXPECT_FALSE(writer.write_state_to_current_project(old_state));
    EXPECT_EQ(test::read_file(project), old_bytes);

    // The Reader edition and a project never saved write nothing.
    ProjectFile reader_edition(false);
    reader_edition.set_current_project_path(project);
    EXPECT_FALSE(reader_edition.write_state_to_current_project(old_state));
    ProjectFile unsaved;
    // No current project path was ever set on this writer.
    EXPECT_FALSE(unsaved.write_state_to_current_project(old_state));
    EXPECT_EQ(test::read_file(project), old_bytes);
}

TEST_F(ContainerWriterTest, PlainProjectBecomesAContainerUnderItsOldName) {
    ASSERT_TRUE(test::write_file(path("team/photos/cy.png"), "cy"));
    const QString plain = path("team/old.vantrelle.json");
    ASSERT_TRUE(test::write_file(
        plain, R"({"language":"Polish","devs_list":{"QA":[{"image_path":"photos/cy.png"}]}})"));
    ProjectFile file;
    const auto state = file.read_project_state(plain);
    ASSERT_TRUE(state);
    // The relative path is resolved against the plain file's own folder, team/.
    EXPECT_EQ((*state)["devs_list"]["QA"][0]["image_path"],
              path("team/photos/cy.png").toStdString());

    file.set_current_project_path(plain);
    ASSERT_TRUE(file.write_state_to_current_project(*state));
    // The plain JSON is replaced, under the same name, by a zip archive, which begins with "PK".
    EXPECT_TRUE(test::read_file(plain).startsWith("PK"));
    const auto again = file.read_project_state(plain);
    ASSERT_TRUE(again) << file.last_project_read_error();
    EXPECT_EQ((*again)["language"], "Polish");
    EXPECT_EQ(test::read_file(QString::fromStdString((*again)["devs_list"]["QA"][0]["image_path"])),
              "cy");
}

TEST_F(ContainerWriterTest, WritesAreSeenByTheNextReadAndChangedPhotosByTheNextWrite) {
    const QString photo = path("p.png");
    ASSERT_TRUE(test::write_file(photo, "v1"));
    json state = devs_state({photo.toStdString()});
    ASSERT_TRUE(writer.write_state_to_current_project(state));
    ASSERT_TRUE(writer.read_project_state(project));
    // Reading the project leaves one entry in the read cache.
    ASSERT_EQ(writer.read_cache_size(), 1u);

    ASSERT_TRUE(test::write_file(photo, "version two"));
    state["language"] = "Czech";
    ASSERT_TRUE(writer.write_state_to_current_project(state));
    // A write empties the read cache, so the next read sees the new file and not the cached state.
    EXPECT_EQ(writer.read_cache_size(), 0u);
    const auto read = writer.read_project_state(project);
    ASSERT_TRUE(read);
    EXPECT_EQ((*read)["language"], "Czech");
    EXPECT_EQ(test::read_file(QString::fromStdString((*read)["devs_list"]["QA"][0]["image_path"])),
              "version two");
    EXPECT_EQ(writer.photo_cache_size(), 1u);  // the old bytes of the same photo are gone
}

// Where a child process tells its parent, through memory they share, whether a container write
// is under way: the writer announces each write's start and end through its test seam. A kill
// that finds the flag raised landed during a write.
class SharedWriteFlag {
public:
    // An anonymous shared mapping stays shared between parent and child across fork; placement new
    // builds the atomic inside it, starting at 0.
    SharedWriteFlag()
        : flag_(static_cast<std::atomic<int>*>(mmap(nullptr, sizeof(std::atomic<int>),
                                                     PROT_READ | PROT_WRITE,
                                                     MAP_SHARED | MAP_ANONYMOUS, -1, 0))) {
        EXPECT_NE(static_cast<void*>(flag_), MAP_FAILED);
        new (flag_) std::atomic<int>(0);
    }
    ~SharedWriteFlag() { munmap(flag_, sizeof(std::atomic<int>)); }
    SharedWriteFlag(const SharedWriteFlag&) = delete;
    SharedWriteFlag& operator=(const SharedWriteFlag&) = delete;

    // In the child: the flag follows the writes of file.
    void follow(ProjectFile& file) {
        // The hook captures the raw pointer, which stays valid in the child because fork keeps the
        // mapping at the same address.
        file.set_write_hook([flag = flag_](ProjectFile::WriteStage stage, const QString&) {
            // Any stage other than started lowers the flag, so it is raised only between a write's
            // start and its end.
            flag->store(stage == ProjectFile::WriteStage::started ? 1 : 0);
        });
    }
    // In the parent, after the kill.
    bool was_writing() const { return flag_->load() != 0; }
    // Cleared before every fork, so a flag raised in an earlier round is not counted again.
    void reset() { flag_->store(0); }

private:
    std::atomic<int>* flag_;
};

// A writer killed at any moment leaves the old or the new project, never a broken file.
TEST_F(ContainerWriterTest, KilledWriterNeverLeavesAnUnreadableFile) {
    // Incompressible, so that writing the file itself takes a while and kills land inside it.
    QByteArray noise(512 << 10, '\0');
    std::mt19937 random(7);
    for (char& c : noise) {
        c = static_cast<char>(random());
    }
    // 512 << 10 is 524288 random bytes, big enough that the write itself takes long enough to be
    // hit.
    ASSERT_TRUE(test::write_file(path("big.png"), noise));
    json small = devs_state({});
    small["marker"] = "small";
    json large = devs_state({path("big.png").toStdString()});
    large["marker"] = "large";
    large["blocks"] = json::array();
    for (int i = 0; i < 3000; ++i) {
        large["blocks"].push_back({{"id", i}, {"text", "block " + std::to_string(i * 7919)}});
    }
    // The project exists before the first child starts, so every round has an old file to fall
    // back on.
    ASSERT_TRUE(writer.write_state_to_current_project(small));

    SharedWriteFlag writing;
    int kills_during_a_write = 0;
    for (int round = 0; round < 30; ++round) {
        writing.reset();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ProjectFile saver;
            writing.follow(saver);
            saver.set_current_project_path(project);
            for (int i = 0; i < 2000; ++i) {
                // The child alternates the large and the small state so that the file on disk
                // keeps changing.
                saver.write_state_to_current_project(i % 2 == 0 ? large : small);
            }
            // _exit ends the child at once, without returning into the test body, whose fixture
            // destructors would otherwise remove the folder the parent still reads.
            _exit(0);
        }
        // The kill comes between 1 ms and about 121 ms after the fork, at a random point in the
        // child's loop.
        usleep(1000 + random() % 120000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // The flag is read after waitpid, once the child can no longer change it.
        kills_during_a_write += writing.was_writing() ? 1 : 0;

        ProjectFile reader;
        const auto read = reader.read_project_state(project);
        // Every round, whatever moment the kill hit, must leave a readable project.
        ASSERT_TRUE(read) << "round " << round << ": " << reader.last_project_read_error();
        const std::string marker = (*read)["marker"];
        EXPECT_TRUE(marker == "small" || marker == "large") << marker;
    }
    // Rounds whose kill fell between writes prove nothing; enough of them must not have.
    RecordProperty("kills_during_a_write", kills_during_a_write);
    // At least 10 of the 30 kills must have landed during a write, or the test has shown little.
    EXPECT_GE(kills_during_a_write, 10) << "of 30 rounds";
    // A kill can leave a temporary file behind; it is hidden and named after the project.
    const QRegularExpression temporary(QStringLiteral("^\\.plan\\.vt\\.[0-9a-f]{32}\\.tmp$"));
    for (const QString& name : files_in_folder()) {
        if (name != "plan.vt" && name != "big.png") {
            EXPECT_TRUE(temporary.match(name).hasMatch()) << name.toStdString();
        }
    }
}

// Each entry of an archive through libzip with its consistency checks, inflated by libzip and
// checked against its CRC-32: what any zip reader would see.
std::map<std::string, std::string> entries_as_any_reader_sees_them(const QString& container) {
    int error = 0;
    zip_t* zip =
        zip_open(QFile::encodeName(container).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    EXPECT_NE(zip, nullptr) << "libzip error " << error;
    std::map<std::string, std::string> entries;
    if (zip == nullptr) {
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat);
        EXPECT_EQ(stat.comp_method, ZIP_CM_DEFLATE) << stat.name;
        zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        // stat.size is the entry's uncompressed size, so the whole entry is read in one call.
        std::string bytes(static_cast<std::size_t>(stat.size), '\0');
        EXPECT_EQ(zip_fread(file, bytes.data(), bytes.size()), static_cast<zip_int64_t>(stat.size));
        char extra = 0;
        EXPECT_EQ(zip_fread(file, &extra, 1), 0);  // the CRC-32 is checked at the end
        zip_fclose(file);
        // The CRC-32 is also computed again with zlib over the inflated bytes and compared to the
        // one stored.
        EXPECT_EQ(
            crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())),
            stat.crc);
        entries.emplace(stat.name, std::move(bytes));
    }
    zip_discard(zip);
    return entries;
}

// The writer keeps the compressed photos from one write to the next. A series of edits, photos
// added, kept and removed, written by one writer gives at every step exactly the entries a fresh
// writer gives for the same state, and files any zip reader reads back to the same state.
TEST_F(ContainerWriterTest, WritesThatKeepThePhotosGiveTheBytesOfAFullWrite) {
    // A fixed seed gives four photos of distinct random content, so each has its own asset.
    std::mt19937 random(5);
    std::vector<std::string> photos;
    for (int i = 0; i < 4; ++i) {
        QByteArray bytes(30000 + 7 * i, '\0');
        for (char& c : bytes) {
            c = static_cast<char>(random());
        }
        const QString file = path(QStringLiteral("photos/p%1.png").arg(i));
        ASSERT_TRUE(test::write_file(file, bytes));
        photos.push_back(file.toStdString());
    }
    json state = devs_state({photos[0], photos[1]});
    state["blocks"] = json::array();
    struct Step {
        const char* what;
        std::function<void(json&)> edit;
        // Whether the edit changes the set of photos, and so must rebuild the kept photo prefix
        // exactly once.
        bool photos_change;
    };
    const std::vector<Step> steps = {
        {"first write", [](json&) {}, true},
        {"text edit", [](json& s) { s["language"] = "Deutsch"; }, false},
        {"many blocks",
         [](json& s) {
             for (int i = 0; i < 2000; ++i) {
                 s["blocks"].push_back({{"id", i}, {"text", "b" + std::to_string(i * 31)}});
             }
         },
         false},
        {"photo added",
         [&](json& s) {
             s["devs_list"]["QA"].push_back({{"last_name", "New"}, {"image_path", photos[2]}});
         },
         true},
        {"blocks removed", [](json& s) { s["blocks"] = json::array(); }, false},
        {"photo removed", [](json& s) { s["devs_list"]["QA"].erase(0); }, true},
        {"photo swapped for another",
         [&](json& s) { s["devs_list"]["QA"][0]["image_path"] = photos[3]; }, true},
        {"dev renamed", [](json& s) { s["devs_list"]["QA"][0]["last_name"] = "Renamed"; }, false},
        {"every photo gone", [](json& s) { s["devs_list"] = json::object(); }, true},
    };
    // Counting from the writer's current total, so only the builds made by these steps are
    // measured.
    std::size_t builds = writer.photo_prefix_builds();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.edit(state);
        ASSERT_TRUE(writer.write_state_to_current_project(state));
        const std::size_t now = writer.photo_prefix_builds();
        // One build when the photos change, none otherwise; even "every photo gone" counts one.
        EXPECT_EQ(now - builds, step.photos_change ? 1U : 0U);
        builds = now;

        // A fresh writer has nothing kept, so its file is the full-write reference.
        ProjectFile fresh;
        fresh.set_current_project_path(path("fresh.vt"));
        ASSERT_TRUE(fresh.write_state_to_current_project(state));
        const auto kept = entries_as_any_reader_sees_them(project);
        const auto full = entries_as_any_reader_sees_them(path("fresh.vt"));
        ASSERT_EQ(kept.size(), 2U);
        // Entries are compared inflated, so the manifest and the payload must be equal byte for
        // byte.
        EXPECT_TRUE(kept == full);

        ProjectFile reader;
        const auto read_kept = reader.read_project_state(project);
        const auto read_full = reader.read_project_state(path("fresh.vt"));
        ASSERT_TRUE(read_kept) << reader.last_project_read_error();
        ASSERT_TRUE(read_full) << reader.last_project_read_error();
        // Equal but for where the photos were unpacked.
        const auto without_photos = [](json value) {
            for (auto& [team, devs] : value["devs_list"].items()) {
                for (auto& dev : devs) {
                    dev.erase("image_path");
                }
            }
            return value;
        };
        EXPECT_EQ(without_photos(*read_kept), without_photos(*read_full));
        // The block count is checked against the state itself, so both reads cannot agree on a
        // wrong result.
        EXPECT_EQ((*read_kept)["blocks"].size(), state["blocks"].size());
    }
}

// The writer thread writes in order and its results say which write failed and why. States
// handed over while it writes wait; of those only the newest is written.
TEST_F(ContainerWriterTest, BackgroundWriterWritesTheNewestStateAndReportsFailures) {
    std::atomic<int> notified = 0;
    {
        // wait_until_held returns once the writer thread is held inside the write of ticket 0, so
        // every later submission has to wait.
        test::WriteGate gate(writer);
        BackgroundWriter background(writer, [&] { ++notified; });
        const auto submit = [&](int marker) {
            json state = devs_state({});
            state["marker"] = marker;
            background.submit(static_cast<std::uint64_t>(marker), project,
                              std::make_shared<const json>(std::move(state)));
        };
        submit(0);
        gate.wait_until_held();
        // All 29 target the same project, so each one replaces the waiting state: 28 are dropped
        // and ticket 29 is left.
        for (int i = 1; i < 30; ++i) {
            submit(i);
        }
        gate.release();
        background.wait_until_idle();
        EXPECT_TRUE(background.idle());
        // Ticket 0, held by the gate, and ticket 29 are the only writes made.
        EXPECT_EQ(background.writes_done(), 2U);
        EXPECT_EQ(background.states_dropped(), 28U);
        const auto results = background.take_results();
        ASSERT_EQ(results.size(), 2U);
        EXPECT_EQ(results[0].ticket, 0U);
        EXPECT_EQ(results[1].ticket, 29U);
        for (const auto& result : results) {
            EXPECT_TRUE(result.written) << result.error;
        }
        ProjectFile reader;
        EXPECT_EQ((*reader.read_project_state(project))["marker"], 29);

        ASSERT_TRUE(test::write_file(path("blocked"), "not a folder"));
        // "blocked" is a file, so its folder cannot be made and the write fails with an error that
        // names the path.
        background.submit(30, path("blocked/plan.vt"),
                          std::make_shared<const json>(devs_state({})));
        background.wait_until_idle();
        const auto failed = background.take_results();
        ASSERT_EQ(failed.size(), 1U);
        EXPECT_FALSE(failed[0].written);
        EXPECT_EQ(failed[0].path, path("blocked/plan.vt"));
        EXPECT_NE(failed[0].error.find("blocked"), std::string::npos) << failed[0].error;
    }
    // Three results came out, so at least three notifications are expected.
    EXPECT_GE(notified.load(), 3);
}

// A waiting state is dropped only for a newer one of the same file, wherever it waits; states of
// other files are all written, in the order they came.
TEST_F(ContainerWriterTest, BackgroundWriterDropsAWaitingStateOnlyForANewerOneOfItsFile) {
    test::WriteGate gate(writer);
    BackgroundWriter background(writer, {});
    const std::vector<std::pair<int, QString>> handed = {
        {0, "a.vt"}, {1, "a.vt"}, {2, "b.vt"}, {3, "a.vt"}, {4, "c.vt"}, {5, "b.vt"}, {6, "a.vt"}};
    for (const auto& [ticket, file] : handed) {
        json state = devs_state({});
        state["marker"] = ticket;
        background.submit(static_cast<std::uint64_t>(ticket), path(file),
                          std::make_shared<const json>(std::move(state)));
        // Only after ticket 0 is inside its write are the others handed over, so all of them wait.
        if (ticket == 0) {
            gate.wait_until_held();
        }
    }
    gate.release();
    background.wait_until_idle();
    std::vector<std::uint64_t> written;
    for (const auto& result : background.take_results()) {
        EXPECT_TRUE(result.written) << result.error;
        written.push_back(result.ticket);
    }
    EXPECT_EQ(written, (std::vector<std::uint64_t>{0, 4, 5, 6}));
    EXPECT_EQ(background.states_dropped(), 3U);
    ProjectFile reader;
    const std::vector<std::pair<QString, int>> newest = {{"a.vt", 6}, {"b.vt", 5}, {"c.vt", 4}};
    for (const auto& [file, marker] : newest) {
        EXPECT_EQ((*reader.read_project_state(path(file)))["marker"], marker) << file.toStdString();
    }
}

// The threaded writer killed at any moment leaves an earlier or the newest state, never a mix.
TEST_F(ContainerWriterTest, KilledWriterThreadLeavesAnEarlierOrTheNewestState) {
    QByteArray noise(512 << 10, '\0');
    std::mt19937 random(9);
    for (char& c : noise) {
        c = static_cast<char>(random());
    }
    ASSERT_TRUE(test::write_file(path("big.png"), noise));
    ASSERT_TRUE(writer.write_state_to_current_project(devs_state({})));
    SharedWriteFlag writing;
    int kills_during_a_write = 0;
    for (int round = 0; round < 20; ++round) {
        writing.reset();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ProjectFile saver;
            writing.follow(saver);
            BackgroundWriter background(saver, {});
            // 2000 states, 500 µs apart, so new states keep arriving while earlier ones are being
            // written.
            for (int i = 0; i < 2000; ++i) {
                // Every state says what it is twice, far apart: a mix of two states disagrees.
                json state =
                    devs_state(i % 3 == 0 ? std::vector<std::string>{path("big.png").toStdString()}
                                          : std::vector<std::string>{});
                state["marker"] = i;
                state["blocks"] = json::array();
                for (int b = 0; b < 500 * (i % 4); ++b) {
                    state["blocks"].push_back({{"id", b}, {"text", std::to_string(b * i)}});
                }
                // With keys sorted, "zz_marker_again" falls at the very end of the envelope, far
                // from "marker".
                state["zz_marker_again"] = i;
                background.submit(static_cast<std::uint64_t>(i), project,
                                  std::make_shared<const json>(std::move(state)));
                usleep(500);
            }
            background.wait_until_idle();
            _exit(0);
        }
        usleep(2000 + random() % 150000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        kills_during_a_write += writing.was_writing() ? 1 : 0;

        ProjectFile reader;
        const auto read = reader.read_project_state(project);
        ASSERT_TRUE(read) << "round " << round << ": " << reader.last_project_read_error();
        // The state written before the first round has no marker, so a file still holding it is
        // not checked.
        if (read->contains("marker")) {
            const int marker = (*read)["marker"];
            EXPECT_EQ((*read)["zz_marker_again"], marker);
            EXPECT_EQ((*read)["blocks"].size(), static_cast<std::size_t>(500 * (marker % 4)));
            EXPECT_EQ((*read)["devs_list"]["QA"].size(), marker % 3 == 0 ? 1U : 0U);
        }
    }
    RecordProperty("kills_during_a_write", kills_during_a_write);
    // At least 5 of the 20 kills must have landed during a write.
    EXPECT_GE(kills_during_a_write, 5) << "of 20 rounds";
}

}  // namespace
}  // namespace vantrelle
