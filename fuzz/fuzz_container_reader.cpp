// The project reader on hostile files: never a crash, a hang or unbounded memory, and a failure
// always has a reason. The first byte picks what the rest is:
//   0: the whole file, as found on disk;
//   1: the envelope of a correctly signed version 3 container, so that the checks past the
//      signature (payload, assets, photo unpacking) are reached;
//   2: the project data of a correctly hashed older container, beside one asset;
//   3: asset names, separated by 0xff bytes, each given bytes of its own and a developer whose
//      photo refers to it, in a correctly signed container. A read that succeeds must show every
//      developer the bytes of the asset it names, and unpack exactly one file per asset.
// Whatever was read is written again by the one writer and must read back to the same state:
// the same values, photos included (unpacked elsewhere, with the same bytes).
#include "core/container/project_codec.h"
#include "core/container/project_file.h"
#include "core/container/zip_archive.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace {

using namespace vantrelle;

std::string zip_of(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::vector<ZipEntryData> parts;
    for (const auto& [name, bytes] : entries) {
        parts.push_back({name, bytes});
    }
    return build_zip_archive(parts, 1);
}

std::string signed_container(const std::string& envelope) {
    const std::string payload = xor_project_payload(zlib_compress(envelope, 1));
    nlohmann::json manifest = {
        {"type", "Vantrelle Project"},           {"version", 3},
        {"payload_entry", "payload.vtbin"},      {"payload_encoding", "vantrelle-zlib-xor-v1"},
        {"hash_algorithm", "SHA-256"},           {"payload_hash", sha256_hex(payload)},
        {"signature_algorithm", "HMAC-SHA-256"},
    };
    manifest["signature"] = sign_project_manifest(manifest);
    return zip_of({{"manifest.json", manifest.dump()}, {"payload.vtbin", payload}});
}

std::string hashed_container(const std::string& data) {
    const std::string asset = "photo";
    const nlohmann::json manifest = {
        {"type", "Vantrelle Project"},
        {"version", 2},
        {"hashes", {{"project.json", sha256_hex(data)}, {"assets/a.png", sha256_hex(asset)}}}};
    return zip_of(
        {{"manifest.json", manifest.dump()}, {"project.json", data}, {"assets/a.png", asset}});
}

struct NamedAssets {
    std::string envelope;
    std::map<std::string, std::string> bytes_by_name;  // as the envelope holds them
    std::vector<std::string> dev_names;                 // the asset each developer refers to
};

NamedAssets envelope_with_named_assets(const std::string& rest) {
    NamedAssets result;
    nlohmann::json assets = nlohmann::json::object();
    nlohmann::json devs = nlohmann::json::array();
    std::size_t start = 0;
    for (int index = 0; start <= rest.size() && index < 64; ++index) {
        const std::size_t end = std::min(rest.find('\xff', start), rest.size());
        // Names travel as JSON text, which holds only valid UTF-8.
        const std::string name =
            QString::fromUtf8(rest.data() + start, static_cast<qsizetype>(end - start))
                .toStdString();
        const std::string bytes = "asset " + std::to_string(index);
        std::string encoded(base64_encoded_size(bytes.size()), '\0');
        encode_base64_to(bytes, encoded.data());
        assets[name] = encoded;
        result.bytes_by_name[name] = bytes;
        devs.push_back({{"image_path", "vt-asset:" + name}});
        result.dev_names.push_back(name);
        start = end + 1;
    }
    result.envelope = nlohmann::json{{"assets", assets}, {"project", {{"devs", devs}}}}.dump();
    return result;
}

QByteArray file_bytes_at(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// One developer's photo showing another asset's bytes, or a file more or less than the assets
// named, is the fault this mode looks for.
void check_named_assets(const NamedAssets& named, const nlohmann::json& state,
                        const vantrelle::ProjectFile& reader) {
    const auto& devs = state.at("devs");
    if (devs.size() != named.dev_names.size()) {
        std::abort();
    }
    for (std::size_t i = 0; i < devs.size(); ++i) {
        const std::string path = devs[i].at("image_path").get<std::string>();
        const std::string& expected = named.bytes_by_name.at(named.dev_names[i]);
        if (path.find('\0') != std::string::npos ||
            file_bytes_at(QString::fromStdString(path)) != QByteArray::fromStdString(expected)) {
            std::abort();
        }
    }
    std::size_t files = 0;
    for (const QString& dir : reader.project_asset_dirs()) {
        QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            ++files;
        }
    }
    if (files != named.bytes_by_name.size()) {
        std::abort();
    }
}

// The two states are the same but for where photos were unpacked: a photo path that differs
// must name a file with the same bytes on both sides.
bool same_but_photo_places(const nlohmann::json& read, const nlohmann::json& again,
                           const std::string& key = {}) {
    if (key == "image_path" && read.is_string() && again.is_string() && read != again) {
        const QByteArray before = file_bytes_at(QString::fromStdString(read.get<std::string>()));
        return before != "<unreadable>" &&
               before == file_bytes_at(QString::fromStdString(again.get<std::string>()));
    }
    if (read.type() != again.type() || read.size() != again.size()) {
        return false;
    }
    if (read.is_object()) {
        for (auto member = read.begin(); member != read.end(); ++member) {
            const auto other = again.find(member.key());
            if (other == again.end() || !same_but_photo_places(*member, *other, member.key())) {
                return false;
            }
        }
        return true;
    }
    if (read.is_array()) {
        for (std::size_t i = 0; i < read.size(); ++i) {
            if (!same_but_photo_places(read[i], again[i])) {
                return false;
            }
        }
        return true;
    }
    return read == again;
}

// Writes the state read as a container and reads it back.
void check_write_then_read(const nlohmann::json& state) {
    static const QString written =
        QDir::tempPath() + QStringLiteral("/fuzz_container_written_%1.vt").arg(::getpid());
    vantrelle::ProjectFile writer(true);
    writer.set_current_project_path(written);
    if (!writer.write_state_to_current_project(state)) {
        std::fprintf(stderr, "a state read cannot be written: %s\n",
                     writer.last_project_write_error().c_str());
        std::abort();
    }
    vantrelle::ProjectFile reader(false);
    auto again = reader.read_project_state(written);
    if (!again) {
        std::fprintf(stderr, "a state written cannot be read: %s\n",
                     reader.last_project_read_error().c_str());
        std::abort();
    }
    // The writer marks what it wrote; the mark is all it adds.
    nlohmann::json expected = state;
    const auto mark = again->find("_vantrelle_format");
    if (mark == again->end()) {
        std::abort();
    }
    expected["_vantrelle_format"] = *mark;
    if (!same_but_photo_places(expected, *again)) {
        std::fprintf(stderr, "written and read back differ\n");
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    static const QString path =
        QDir::tempPath() + QStringLiteral("/fuzz_container_%1.vt").arg(::getpid());
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string file_bytes;
    std::optional<NamedAssets> named;
    switch (data[0] % 4) {
        case 0:
            file_bytes = rest;
            break;
        case 1:
            file_bytes = signed_container(rest);
            break;
        case 2:
            file_bytes = hashed_container(rest);
            break;
        default:
            named = envelope_with_named_assets(rest);
            file_bytes = signed_container(named->envelope);
            break;
    }
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::abort();
        }
        file.write(file_bytes.data(), static_cast<qint64>(file_bytes.size()));
    }
    vantrelle::ProjectFile reader(false);
    const auto state = reader.read_project_state(path);
    if (!state && reader.last_project_read_error().empty()) {
        std::abort();  // every failure must say why
    }
    if (state && named) {
        check_named_assets(*named, *state, reader);
    }
    if (state) {
        // A cached read must give the same value.
        const auto again = reader.read_project_state(path);
        if (!again || *again != *state) {
            std::abort();
        }
        (void)state->dump();
        check_write_then_read(*state);
    }
    return 0;  // the reader's destructor removes the unpacked photos
}
