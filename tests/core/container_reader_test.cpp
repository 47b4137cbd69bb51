/*
 * Tests ProjectFile on zip project containers, together with the codec functions it relies on. The
 * archives come from container_fixtures.h. V3Container builds a signed version 3 container whose
 * payload is a zlib envelope XORed with a keystream. HashedContainer builds the older form, whose
 * manifest lists a SHA-256 hash for each entry. Tamper hooks and extra entries change either kind
 * after the hashes are taken. The tests check that every failure records its exact reason and
 * leaves the cache and the unpacked photo folders alone, that assets are unpacked and reached
 * through vt-asset: paths, and that cached results are independent copies that are refreshed when
 * the file's modification time changes.
 */
#include "container_fixtures.h"
#include "core/container/project_file.h"
#include "core/container/project_integrity_key.h"
#include "test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantrelle {
namespace {

using nlohmann::ordered_json;
using test::HashedContainer;
using test::V3Container;
using test::ZipTestEntry;

// fromStdString uses the string's size, so bytes after an embedded NUL are copied too.
QByteArray bytes_of(const std::string& s) {
    return QByteArray::fromStdString(s);
}

class ContainerReaderTest : public ::testing::Test {
protected:
    // Writes the bytes under name in the temporary folder and returns the full path. A failed
    // write is reported through EXPECT, so the test carries on and fails later, at the read.
    QString put(const QString& name, const std::string& bytes) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(test::write_file(path, bytes_of(bytes)));
        return path;
    }

    QTemporaryDir dir;
    ProjectFile file;
};

// The envelope's assets map archive names to Base64 data, and the project refers to them as
// vt-asset: followed by the name. A referenced asset ends up in one new folder whose name starts
// with vantrelle_assets_. A reference to a name that is not in assets becomes an empty path, and a
// path without the prefix is kept as it is.
TEST_F(ContainerReaderTest, ReadsAVersion3ContainerWithItsPhotos) {
    V3Container container;
    container.envelope =
        R"({"assets":{"assets/dev_photos/a.png":"cG5n"},"project":{"language":"German",)"
        R"("devs_list":{"QA":[{"image_path":"vt-asset:assets/dev_photos/a.png"},)"
        R"({"image_path":"vt-asset:assets/dev_photos/gone.png"},{"image_path":"/kept.png"}]}}})";
    const QString path = put("p.vt", container.bytes());
    const auto state = file.read_project_state(path);
    ASSERT_TRUE(state) << file.last_project_read_error();
    EXPECT_EQ((*state)["language"], "German");
    const auto& devs = (*state)["devs_list"]["QA"];
    const QString photo = QString::fromStdString(devs[0]["image_path"].get<std::string>());
    ASSERT_EQ(file.project_asset_dirs().size(), 1u);
    EXPECT_TRUE(photo.startsWith(file.project_asset_dirs()[0] + "/"));
    EXPECT_TRUE(QFileInfo(file.project_asset_dirs()[0]).fileName().startsWith("vantrelle_assets_"));
    EXPECT_EQ(test::read_file(photo), "png");
    EXPECT_EQ(devs[1]["image_path"], "");  // a reference to no asset
    EXPECT_EQ(devs[2]["image_path"], "/kept.png");
}

// In the older form, project.json and the assets are plain zip entries, so the vt-asset: reference
// leads to the unpacked assets/x.jpg.
TEST_F(ContainerReaderTest, ReadsTheOlderHashedContainer) {
    HashedContainer container;
    container.entries = {
        {"project.json",
         R"({"language":"Dutch","devs_list":{"QA":[{"image_path":"vt-asset:assets/x.jpg"}]}})",
         {}},
        {"assets/x.jpg", "jpeg", {}}};
    container.manifest["hashes_case"] = "upper";  // unhashed extra manifest members are fine
    const std::string bytes = container.bytes();
    const auto state = file.read_project_state(put("old.vt", bytes));
    ASSERT_TRUE(state) << file.last_project_read_error();
    EXPECT_EQ((*state)["language"], "Dutch");
    const auto photo = (*state)["devs_list"]["QA"][0]["image_path"].get<std::string>();
    EXPECT_EQ(test::read_file(QString::fromStdString(photo)), "jpeg");
}

// The name ends in .vantrelle.json, yet the bytes are a zip, so the file must be read as a
// container and not parsed as JSON.
TEST_F(ContainerReaderTest, ZipIsRecognisedByContentNotByName) {
    V3Container container;
    const auto state = file.read_project_state(put("looks.vantrelle.json", container.bytes()));
    ASSERT_TRUE(state) << file.last_project_read_error();
    EXPECT_EQ((*state)["language"], "German");
}

// One crafted archive and the exact reason its read must record. bytes is a function, so each
// archive is built only when its case runs in the loop.
struct FailureCase {
    const char* label;
    std::function<std::string()> bytes;
    std::string reason;
};

// Upper-cases ASCII letters. The cast to unsigned char keeps toupper defined for bytes above 127.
std::string upper(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return s;
}

// Returns a default container whose hook runs after the payload is hashed and the manifest signed,
// so any change shows up as a broken hash or signature.
V3Container tampered(std::function<void(std::string&, ordered_json&)> tamper) {
    V3Container container;
    container.tamper = std::move(tamper);
    return container;
}

V3Container with_envelope(std::string envelope) {
    V3Container container;
    container.envelope = std::move(envelope);
    return container;
}

// The extra entries follow manifest.json and the payload in the archive, in the order given.
V3Container with_extra(std::vector<ZipTestEntry> extra) {
    V3Container container;
    container.extra = std::move(extra);
    return container;
}

std::vector<FailureCase> failure_cases() {
    // With MIB the stated sizes read as they are meant: 64 * MIB + 1 is one byte over the limit
    // for a single entry.
    constexpr std::uint32_t MIB = 1024 * 1024;
    // Each case captures its own copy of the container, so the lambdas stay valid after
    // failure_cases returns.
    auto v3 = [](V3Container c) { return [c] { return c.bytes(); }; };
    auto hashed = [](HashedContainer c) { return [c] { return c.bytes(); }; };
    // The nine entries stated at 60 MiB each come to 540 MiB, over the 512 MiB total, while each
    // stays under 64 MiB, so only the total is at fault. The entry data is empty; only the
    // stated_size field claims the large size. The Base64 cases refuse a line break, missing
    // padding, and data after the padding.
    std::vector<FailureCase> cases = {
        {"duplicate entry", v3(with_extra({{"manifest.json", "{}", {}}})),
         "Duplicate project archive entry."},
        {"total above 512 MiB",
         v3(with_extra({{"a", "", 60 * MIB},
                        {"b", "", 60 * MIB},
                        {"c", "", 60 * MIB},
                        {"d", "", 60 * MIB},
                        {"e", "", 60 * MIB},
                        {"f", "", 60 * MIB},
                        {"g", "", 60 * MIB},
                        {"h", "", 60 * MIB},
                        {"i", "", 60 * MIB}})),
         "Project archive is too large."},
        {"entry above 64 MiB", v3(with_extra({{"big", "", 64 * MIB + 1}})),
         "Invalid project archive entry."},
        {"entry climbing out", v3(with_extra({{"assets/../../x", "", {}}})),
         "Invalid project archive entry."},
        {"entry with leading slash", v3(with_extra({{"/etc/x", "", {}}})),
         "Invalid project archive entry."},
        {"entry with backslash climb", v3(with_extra({{"assets\\..\\..\\x", "", {}}})),
         "Invalid project archive entry."},
        {"entry with drive colon", v3(with_extra({{"C:x", "", {}}})),
         "Invalid project archive entry."},
        {"wrong type", v3(tampered([](auto&, auto& m) { m["type"] = "Other"; })),
         "Unsupported project format."},
        {"version 4", v3(tampered([](auto&, auto& m) { m["version"] = 4; })),
         "Unsupported project format."},
        {"unreadable version", v3(tampered([](auto&, auto& m) { m["version"] = "three"; })),
         "Unsupported project format."},
        {"unsafe payload entry",
         v3(tampered([](auto&, auto& m) { m["payload_entry"] = "../payload.vtbin"; })),
         "Invalid project payload entry."},
        {"third entry", v3(with_extra({{"notes.txt", "hi", {}}})),
         "Unexpected project archive content."},
        {"payload entry renamed",
         v3(tampered([](auto&, auto& m) { m["payload_entry"] = "other.vtbin"; })),
         "Unexpected project archive content."},
        {"other payload encoding",
         v3(tampered([](auto&, auto& m) { m["payload_encoding"] = "zlib"; })),
         "Unsupported project payload encoding."},
        {"other signature algorithm",
         v3(tampered([](auto&, auto& m) { m["signature_algorithm"] = "HMAC-SHA-1"; })),
         "Unsupported project signature."},
        {"payload changed by one byte", v3(tampered([](auto& p, auto&) { p[5] ^= 1; })),
         "Project payload integrity check failed."},
        {"payload hash missing", v3(tampered([](auto&, auto& m) { m.erase("payload_hash"); })),
         "Project payload integrity check failed."},
        {"payload and its hash changed", v3(tampered([](auto& p, auto& m) {
             // Rehashing the altered payload gets it past the hash check. Only the signature, made
             // over the manifest that held the old hash, can catch this change.
             p[5] ^= 1;
             m["payload_hash"] = sha256_hex(p);
         })),
         "Project signature check failed."},
        {"member added to the manifest",
         v3(tampered([](auto&, auto& m) { m["comment"] = "hello"; })),
         "Project signature check failed."},
        {"signature missing", v3(tampered([](auto&, auto& m) { m.erase("signature"); })),
         "Project signature check failed."},
        {"signature of another key",
         v3(tampered([](auto&, auto& m) { m["signature"] = hmac_sha256_hex("another key", "x"); })),
         "Project signature check failed."},
        {"inflates past 512 MiB",
         [] {
             // 520 MiB of zeros once inflated, just over 512 MiB. The hash and the signature are
             // computed over this data, so only the size check can fail.
             V3Container c;
             c.compressed = test::zlib_zero_bomb(520);
             return c.bytes();
         },
         "Project payload is too large."},
        {"envelope is an array", v3(with_envelope("[1,2]")), "Invalid project payload."},
        {"envelope without project", v3(with_envelope(R"({"assets":{}})")),
         "Missing project data."},
        {"project is a list", v3(with_envelope(R"({"project":[]})")), "Missing project data."},
        {"assets is a list", v3(with_envelope(R"({"assets":[],"project":{}})")),
         "Invalid project assets."},
        {"asset outside assets/",
         v3(with_envelope(R"({"assets":{"photos/a.png":"QQ=="},"project":{}})")),
         "Invalid project asset."},
        {"asset climbing out",
         v3(with_envelope(R"({"assets":{"assets/../../../tmp/evil":"QQ=="},"project":{}})")),
         "Invalid project asset."},
        {"asset climbing out by backslash",
         v3(with_envelope(R"({"assets":{"assets\\..\\..\\evil":"QQ=="},"project":{}})")),
         "Invalid project asset."},
        // Names that reach a file other than the one they name, or share one file.
        {"asset name ending in NUL beside the plain name",
         v3(with_envelope(
             R"({"assets":{"assets/a.png":"QQ==","assets/a.png\u0000":"Qg=="},"project":{"devs":[{"image_path":"vt-asset:assets/a.png"}]}})")),
         "Invalid project asset."},
        {"asset name with NUL alone",
         v3(with_envelope(R"({"assets":{"assets/a.png\u0000x":"QQ=="},"project":{}})")),
         "Invalid project asset."},
        {"asset name with a control character",
         v3(with_envelope(R"({"assets":{"assets/a\u0001.png":"QQ=="},"project":{}})")),
         "Invalid project asset."},
        {"asset name with a line break",
         v3(with_envelope(R"({"assets":{"assets/a\n.png":"QQ=="},"project":{}})")),
         "Invalid project asset."},
        {"asset name with DEL",
         v3(with_envelope(R"({"assets":{"assets/a\u007f.png":"QQ=="},"project":{}})")),
         "Invalid project asset."},
        {"two asset names, one by a doubled slash",
         v3(with_envelope(R"({"assets":{"assets//a.png":"QQ==","assets/a.png":"Qg=="},"project":{}})")),
         "Invalid project asset."},
        {"two asset names, one through a dot folder",
         v3(with_envelope(R"({"assets":{"assets/./a.png":"QQ==","assets/a.png":"Qg=="},"project":{}})")),
         "Invalid project asset."},
        {"two asset names, one by backslashes",
         v3(with_envelope(R"({"assets":{"assets/x/a.png":"QQ==","assets\\x\\a.png":"Qg=="},"project":{}})")),
         "Invalid project asset."},
        {"asset where another asset needs a folder",
         v3(with_envelope(R"({"assets":{"assets/a":"QQ==","assets/a/b.png":"Qg=="},"project":{}})")),
         "Invalid project asset."},
        {"asset folder where another asset is a file",
         v3(with_envelope(R"({"assets":{"assets/a/b.png":"QQ==","assets\\a":"Qg=="},"project":{}})")),
         "Invalid project asset."},
        {"asset value not text", v3(with_envelope(R"({"assets":{"assets/a.png":5},"project":{}})")),
         "Invalid project asset data."},
        {"asset Base64 with a line break",
         v3(with_envelope(R"({"assets":{"assets/a.png":"QUJD\nREVG"},"project":{}})")),
         "Invalid project asset data."},
        {"asset Base64 without padding",
         v3(with_envelope(R"({"assets":{"assets/a.png":"QQ"},"project":{}})")),
         "Invalid project asset data."},
        {"asset Base64 with padding inside",
         v3(with_envelope(R"({"assets":{"assets/a.png":"QQ==QUJD"},"project":{}})")),
         "Invalid project asset data."},
    };

    // The older-form cases follow. Wherever hashes is written by hand, hash_entries is false so
    // the builder does not write correct hashes over it.
    HashedContainer no_hashes;
    no_hashes.hash_entries = false;
    cases.push_back({"older without hashes", hashed(no_hashes), "Missing project integrity data."});

    // project.json is covered by a correct hash, but the added assets/extra.png has none, so the
    // archive holds an entry the manifest does not account for.
    HashedContainer unhashed_entry;
    unhashed_entry.manifest["hashes"] = {{"project.json", sha256_hex(R"({"language": "Dutch"})")}};
    unhashed_entry.hash_entries = false;
    unhashed_entry.entries.push_back({"assets/extra.png", "x", {}});
    cases.push_back({"older with an unhashed entry", hashed(unhashed_entry),
                     "Unexpected project archive content."});

    // The stored hash is of other text than project.json's contents, so the comparison runs and
    // fails.
    HashedContainer wrong_hash;
    wrong_hash.hash_entries = false;
    wrong_hash.manifest["hashes"] = {{"project.json", sha256_hex("something else")}};
    cases.push_back(
        {"older with a wrong hash", hashed(wrong_hash), "Project integrity check failed."});

    // data_entry names state.json, which is not in the archive, while project.json is still
    // correctly hashed. The reader must look for the named entry, not for project.json.
    HashedContainer other_data_entry;
    other_data_entry.manifest["data_entry"] = "state.json";
    cases.push_back(
        {"older without its data entry", hashed(other_data_entry), "Missing project data."});

    // The older form unpacks its photos the same way, so its names get the same treatment.
    HashedContainer older_collision;
    // Once the doubled slash collapses, assets//a.png and assets/a.png would unpack to the same
    // file.
    older_collision.entries.push_back({"assets/a.png", "first", {}});
    older_collision.entries.push_back({"assets//a.png", "second", {}});
    cases.push_back(
        {"older with two names for one photo", hashed(older_collision), "Invalid project asset."});

    // The entry's hash is correct, but it holds a JSON array where an object is required.
    HashedContainer list_data;
    list_data.entries = {{"project.json", "[1]", {}}};
    cases.push_back({"older with list data", hashed(list_data), "Invalid project data."});
    return cases;
}

// Each crafted file fails with its reason, and a failed read leaves the cache and the unpacked
// photo folders exactly as they were.
TEST_F(ContainerReaderTest, EveryFailureHasItsReasonAndChangesNothing) {
    // A successful read first puts one entry in the cache and one folder in project_asset_dirs.
    // This gives each failure a state that is not empty and must stay unchanged.
    V3Container good;
    const QString good_path = put("good.vt", good.bytes());
    ASSERT_TRUE(file.read_project_state(good_path));
    ASSERT_EQ(file.read_cache_size(), 1u);

    for (const auto& c : failure_cases()) {
        SCOPED_TRACE(c.label);
        const QString path = put("bad.vt", c.bytes());
        // The folder list is copied before the read, so a folder that the failing read adds or
        // removes shows up in the comparison.
        const auto dirs_before = file.project_asset_dirs();
        EXPECT_FALSE(file.read_project_state(path).has_value());
        EXPECT_EQ(file.last_project_read_error(), c.reason);
        EXPECT_EQ(file.read_cache_size(), 1u);
        EXPECT_EQ(file.project_asset_dirs(), dirs_before);
    }
}

// These failures come from the zip, JSON and zlib layers underneath, so any non-empty reason is
// accepted. There was no successful read before them, so the cache must stay at zero. The broken
// archive is an end-of-central-directory signature after seven bytes of junk, with the other 18
// bytes of the record set to 0x7f, so its offsets lie far beyond the 29-byte file.
TEST_F(ContainerReaderTest, PlatformFailuresCarryAReason) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"no manifest", test::make_zip({{"payload.vtbin", "x", {}}})},
        {"manifest not JSON", test::make_zip({{"manifest.json", "{", {}}})},
        {"manifest not an object", test::make_zip({{"manifest.json", "[]", {}}})},
        {"manifest not UTF-8", test::make_zip({{"manifest.json", "{\"type\":\"\xff\"}", {}}})},
        {"broken archive",
         std::string("garbage") + std::string("PK\x05\x06", 4) + std::string(18, '\x7f')},
        {"broken deflate data",
         [] {
             // The compressed data is replaced before the XOR and the hashing, so the hash and the
             // signature pass and only inflation fails.
             V3Container c;
             c.compressed = std::string("\x78\x9c\xff\xff\xff", 5);
             return c.bytes();
         }()},
        {"truncated deflate data",
         [] {
             // The first half of a valid stream. It inflates without error until the input runs
             // out, so the missing end itself has to count as a failure.
             V3Container c;
             const std::string whole = zlib_compress(c.envelope, 6);
             c.compressed = whole.substr(0, whole.size() / 2);
             return c.bytes();
         }()},
        {"entry smaller than stated", test::make_zip({{"manifest.json", "{}", 100}})},
        // The archive library itself refuses control characters in entry names.
        {"entry with a control character",
         with_extra({{"assets/a\x01.png", "", {}}}).bytes()},
        {"older entry with a control character",
         [] {
             HashedContainer older;
             older.entries.push_back({"assets/a\x1f.png", "x", {}});
             return older.bytes();
         }()},
        {"older entries whose names differ after a NUL",
         [] {
             // The second name, given an explicit length of 14, is the first name followed by a
             // NUL and x; cut at the NUL, it would equal assets/a.png.
             HashedContainer older;
             older.entries.push_back({"assets/a.png", "first", {}});
             older.entries.push_back({std::string("assets/a.png\0x", 14), "second", {}});
             return older.bytes();
         }()},
    };
    for (const auto& [label, bytes] : cases) {
        SCOPED_TRACE(label);
        EXPECT_FALSE(file.read_project_state(put("bad.vt", bytes)));
        EXPECT_FALSE(file.last_project_read_error().empty());
        EXPECT_EQ(file.read_cache_size(), 0u);
    }
}

// Hex digests are compared without regard to case. In the v3 case the payload hash is upper-cased,
// the manifest is signed again and the signature is upper-cased too. In the older case an
// upper-case hash of project.json is stored.
TEST_F(ContainerReaderTest, HashesAndSignaturesMayBeUpperCase) {
    V3Container v3 = tampered([](auto&, auto& m) {
        m["payload_hash"] = upper(m["payload_hash"].template get<std::string>());
        m["signature"] = upper(sign_project_manifest(nlohmann::json::parse(m.dump())));
    });
    EXPECT_TRUE(file.read_project_state(put("upper.vt", v3.bytes())))
        << file.last_project_read_error();

    HashedContainer older;
    older.hash_entries = false;
    older.manifest["hashes"] = {{"project.json", upper(sha256_hex(R"({"language": "Dutch"})"))}};
    EXPECT_TRUE(file.read_project_state(put("older.vt", older.bytes())))
        << file.last_project_read_error();
}

TEST_F(ContainerReaderTest, AssetsStayInsideTheirFolder) {
    // Names that look odd but are safe land inside the folder, whatever their separators.
    V3Container container = with_envelope(
        R"({"assets":{"assets/./a//b.png":"QQ==","assets/win\\c.png":"Qg=="},"project":{}})");
    ASSERT_TRUE(file.read_project_state(put("odd.vt", container.bytes())))
        << file.last_project_read_error();
    ASSERT_EQ(file.project_asset_dirs().size(), 1u);
    const QString root = file.project_asset_dirs()[0];
    QStringList written;
    // Lists every file below the root as a path relative to it, so any file written outside the
    // two expected paths would show. Dot folders and doubled slashes collapse, and a backslash
    // acts as a folder separator.
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        written << QDir(root).relativeFilePath(it.next());
    }
    written.sort();
    EXPECT_EQ(written, (QStringList{"assets/a/b.png", "assets/win/c.png"}));
}

// Names that differ only in case are different files here (names are not folded on this
// system); every unpacked file holds its own asset's bytes and nothing else is written.
TEST_F(ContainerReaderTest, EachAssetNameGetsAFileWithItsOwnBytes) {
    V3Container container = with_envelope(
        R"({"assets":{"assets/A.png":"QQ==","assets/a.png":"Qg==","assets/dev_photos/c.jpg":"Qw=="},)"
        R"("project":{"devs":[{"image_path":"vt-asset:assets/a.png"},{"image_path":"vt-asset:assets/A.png"}]}})");
    const auto state = file.read_project_state(put("cases.vt", container.bytes()));
    ASSERT_TRUE(state) << file.last_project_read_error();
    ASSERT_EQ(file.project_asset_dirs().size(), 1u);
    const QString root = file.project_asset_dirs()[0];
    QMap<QString, QByteArray> written;
    // QDir::Hidden also lists dot files, so a stray hidden file left by the unpacking would show
    // up in the map.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        written.insert(QDir(root).relativeFilePath(path), test::read_file(path));
    }
    const QMap<QString, QByteArray> expected = {
        {"assets/A.png", "A"}, {"assets/a.png", "B"}, {"assets/dev_photos/c.jpg", "C"}};
    EXPECT_EQ(written, expected);
    // devs[0] refers to assets/a.png and devs[1] to assets/A.png, so each path must lead to its
    // own bytes, B and then A.
    EXPECT_EQ(test::read_file(QString::fromStdString((*state)["devs"][0]["image_path"])), "B");
    EXPECT_EQ(test::read_file(QString::fromStdString((*state)["devs"][1]["image_path"])), "A");
}

TEST_F(ContainerReaderTest, CacheReturnsDeepCopiesUntilTheFileChanges) {
    V3Container container = with_envelope(
        R"({"assets":{"assets/p.png":"QQ=="},"project":{"devs":[{"image_path":"vt-asset:assets/p.png"}]}})");
    const QString path = put("c.vt", container.bytes());
    auto first = file.read_project_state(path);
    ASSERT_TRUE(first);
    (*first)["devs"][0]["image_path"] = "changed by the caller";
    const auto second = file.read_project_state(path);
    ASSERT_TRUE(second);
    EXPECT_NE((*second)["devs"][0]["image_path"], "changed by the caller");
    EXPECT_EQ(file.project_asset_dirs().size(), 1u);  // unpacked once

    // A new modification time is a new file: unpacked again, the stale entry dropped.
    QFile touched(path);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(5),
                                    QFileDevice::FileModificationTime));
    touched.close();
    ASSERT_TRUE(file.read_project_state(path));
    // Reading again unpacks into a second folder and keeps the first. The cache holds only the new
    // entry, so the stale one has been dropped.
    EXPECT_EQ(file.project_asset_dirs().size(), 2u);
    EXPECT_EQ(file.read_cache_size(), 1u);

    // The path contains /./, so the cached entry must be matched after the path is normalised.
    file.invalidate_project_read_cache(dir.path() + "/./c.vt");
    EXPECT_EQ(file.read_cache_size(), 0u);

    // The names are copied before removal so the folders can still be checked on disk afterwards.
    const QStringList dirs(file.project_asset_dirs().begin(), file.project_asset_dirs().end());
    file.remove_project_asset_dirs();
    for (const QString& d : dirs) {
        EXPECT_FALSE(QFileInfo::exists(d));
    }
}

// decode_project_payload takes the XORed data and a limit on inflated bytes. A 64 MiB bomb against
// a 1 MiB limit must throw with the size reason, and 4096 bytes pass a limit of 4096 but not one
// of 4095.
TEST(ProjectPayloadTest, InflationStopsAtTheLimit) {
    const std::string bomb = test::zlib_zero_bomb(64);
    const std::string payload = xor_project_payload(bomb);
    try {
        decode_project_payload(payload, 1024 * 1024);
        FAIL() << "a 64 MiB payload passed a 1 MiB limit";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Project payload is too large.");
    }
    // Exactly at the limit is fine.
    const std::string exact(4096, 'x');
    EXPECT_EQ(decode_project_payload(encode_project_payload(exact), 4096), exact);
    EXPECT_THROW(decode_project_payload(encode_project_payload(exact), 4095), std::exception);
}

// XORing 70 zero bytes yields the keystream itself. Bytes 0 to 31 are SHA-256 of the key followed
// by block index 0 as eight big-endian bytes, and bytes 32 to 63 use index 1. The last 6 bytes
// equal the first 6 bytes, 12 hex digits, of block 2.
TEST(ProjectPayloadTest, KeystreamBlocksAreKeyedHashesOfTheirIndex) {
    const std::string zeros(70, '\0');
    const std::string stream = xor_project_payload(zeros);
    auto block = [](std::uint64_t index) {
        std::string seed(project_integrity_key());
        for (int k = 7; k >= 0; --k) {
            seed.push_back(static_cast<char>((index >> (8 * k)) & 0xFF));
        }
        return sha256_hex(seed);
    };
    // Writes lowercase hex, the same form the comparisons expect from sha256_hex.
    auto hex = [](std::string_view bytes) {
        std::string out;
        for (unsigned char c : bytes) {
            static const char* digits = "0123456789abcdef";
            out += digits[c >> 4];
            out += digits[c & 15];
        }
        return out;
    };
    EXPECT_EQ(hex(stream.substr(0, 32)), block(0));
    EXPECT_EQ(hex(stream.substr(32, 32)), block(1));
    EXPECT_EQ(hex(stream.substr(64)), block(2).substr(0, 12));
    // XOR with the same keystream undoes itself, so applying it twice gives back the zeros.
    EXPECT_EQ(xor_project_payload(stream), zeros);
}

// A name is unsafe when it is empty, starts with / or \, has a .. part under either separator,
// contains a colon, or holds a NUL, tab, other control byte or DEL. Two dots inside a longer part,
// and UTF-8 letters, are allowed.
TEST(ProjectCodecTest, SafeEntryNames) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"payload.vtbin", true}, {"assets/dev_photos/a.png", true},
        {"a..b/c", true},        {"", false},
        {"/abs", false},         {"\\abs", false},
        {"..", false},           {"a/../b", false},
        {"a\\..\\b", false},     {"a/..", false},
        {"c:x", false},          {"a/b:c", false},
        {std::string("a\0b", 3), false}, {"a\x01", false},
        {"a\tb", false},         {"a\x7f", false},
        {"caf\xc3\xa9.png", true}};
    for (const auto& [name, safe] : cases) {
        EXPECT_EQ(is_safe_project_archive_entry(name), safe) << name;
    }
}

// Only exact, padded Base64 decodes. Short or misplaced padding, whitespace, characters outside
// the alphabet and data after = are all refused, while the empty string decodes to empty.
TEST(ProjectCodecTest, StrictBase64) {
    EXPECT_EQ(decode_base64_strict("QUJD"), "ABC");
    EXPECT_EQ(decode_base64_strict("QUI="), "AB");
    EXPECT_EQ(decode_base64_strict("QQ=="), "A");
    EXPECT_EQ(decode_base64_strict(""), "");
    for (const char* bad : {"QQ", "Q===", "====", "QU=I", "QUJD\n", "QU JD", "QUJ*", "QQ==QQ=="}) {
        EXPECT_FALSE(decode_base64_strict(bad).has_value()) << bad;
    }
    // All 256 byte values. Suffixes of 256 down to 252 bytes cover every length modulo 3, so each
    // padding form makes a round trip through encode and decode.
    const std::string all = [] {
        std::string s;
        for (int i = 0; i < 256; ++i) {
            s.push_back(static_cast<char>(i));
        }
        return s;
    }();
    for (std::size_t n = 0; n < 5; ++n) {
        EXPECT_EQ(decode_base64_strict(encode_base64(all.substr(n))), all.substr(n));
    }
}

}  // namespace
}  // namespace vantrelle
