// The project reader on hostile files: never a crash, a hang or unbounded memory, and a failure
// always has a reason. The first byte picks what the rest is:
//   0: the whole file, as found on disk;
//   1: the envelope of a correctly signed version 3 container, so that the checks past the
//      signature (payload, assets, photo unpacking) are reached;
//   2: the project data of a correctly hashed older container, beside one asset.
#include "core/container/project_codec.h"
#include "core/container/project_file.h"
#include "core/container/zip_archive.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <unistd.h>
#include <cstdint>
#include <cstdlib>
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    static const QString path =
        QDir::tempPath() + QStringLiteral("/fuzz_container_%1.vt").arg(::getpid());
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string file_bytes;
    switch (data[0] % 3) {
        case 0:
            file_bytes = rest;
            break;
        case 1:
            file_bytes = signed_container(rest);
            break;
        default:
            file_bytes = hashed_container(rest);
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
    if (state) {
        // A cached read must give the same value.
        const auto again = reader.read_project_state(path);
        if (!again || *again != *state) {
            std::abort();
        }
        (void)state->dump();
    }
    return 0;  // the reader's destructor removes the unpacked photos
}
