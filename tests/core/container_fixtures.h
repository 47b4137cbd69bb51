#pragma once

#include "core/container/project_codec.h"
#include "core/container/project_integrity_key.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <zlib.h>
#include <nlohmann/json.hpp>

// Builders of crafted project containers for the container tests. The zip writer is written out
// by hand so that tests can make archives libzip would refuse to create: duplicate names, unsafe
// names, stated sizes that are not the real ones.
namespace vantrelle::test {

struct ZipTestEntry {
    std::string name;
    std::string data;
    std::optional<std::uint32_t> stated_size;  // uncompressed size claimed by the archive
};

inline void put16(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Bytes [position, position + size) of the payload keystream straight from its definition: byte n
// is byte n mod 32 of SHA-256(key, n div 32 as 8 big-endian bytes).
inline std::string keystream_by_definition(std::uint64_t position, std::size_t size) {
    std::string stream;
    std::uint64_t block = UINT64_MAX;
    std::string digest;
    for (std::uint64_t n = position; n < position + size; ++n) {
        if (n / 32 != block) {
            block = n / 32;
            std::string seed(project_integrity_key());
            for (int k = 7; k >= 0; --k) {
                seed.push_back(static_cast<char>((block >> (8 * k)) & 0xFF));
            }
            digest = sha256_hex(seed);
        }
        stream.push_back(static_cast<char>(std::stoi(digest.substr(2 * (n % 32), 2), nullptr, 16)));
    }
    return stream;
}

// A zip archive with stored (uncompressed) entries in the given order.
inline std::string make_zip(const std::vector<ZipTestEntry>& entries) {
    std::string out;
    std::string central;
    for (const auto& entry : entries) {
        const auto crc =
            static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()),
                                             static_cast<uInt>(entry.data.size())));
        const auto size = static_cast<std::uint32_t>(entry.data.size());
        const std::uint32_t stated = entry.stated_size.value_or(size);
        const auto offset = static_cast<std::uint32_t>(out.size());
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, 0x0800);  // names in UTF-8
        put16(out, 0);       // stored
        put16(out, 0);
        put16(out, 0x21);
        put32(out, crc);
        put32(out, size);
        put32(out, stated);
        put16(out, static_cast<std::uint32_t>(entry.name.size()));
        put16(out, 0);
        out += entry.name;
        out += entry.data;

        put32(central, 0x02014b50);
        put16(central, 20);
        put16(central, 20);
        put16(central, 0x0800);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0x21);
        put32(central, crc);
        put32(central, size);
        put32(central, stated);
        put16(central, static_cast<std::uint32_t>(entry.name.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, 0);
        put32(central, offset);
        central += entry.name;
    }
    const auto central_offset = static_cast<std::uint32_t>(out.size());
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put32(out, static_cast<std::uint32_t>(central.size()));
    put32(out, central_offset);
    put16(out, 0);
    return out;
}

// The parts of a version 3 container, each open to tampering before the archive is made.
struct V3Container {
    std::string envelope = R"({"assets":{},"project":{"language":"German"}})";
    std::optional<std::string> compressed;  // raw zlib data instead of the compressed envelope
    std::string payload_name = "payload.vtbin";
    // Runs after hashing and signing.
    std::function<void(std::string& payload, nlohmann::ordered_json& manifest)> tamper;
    std::vector<ZipTestEntry> extra;

    std::string bytes() const {
        std::string payload =
            xor_project_payload(compressed ? *compressed : zlib_compress(envelope, 6));
        nlohmann::ordered_json manifest = {
            {"type", "Vantrelle Project"},
            {"version", 3},
            {"payload_entry", payload_name},
            {"payload_encoding", "vantrelle-zlib-xor-v1"},
            {"hash_algorithm", "SHA-256"},
            {"payload_hash", sha256_hex(payload)},
            {"signature_algorithm", "HMAC-SHA-256"},
            {"encryption", {{"enabled", false}, {"scheme", "application payload obfuscation"}}},
        };
        manifest["signature"] = sign_project_manifest(nlohmann::json::parse(manifest.dump()));
        if (tamper) {
            tamper(payload, manifest);
        }
        std::vector<ZipTestEntry> entries = {{"manifest.json", manifest.dump(2), {}},
                                             {payload_name, payload, {}}};
        entries.insert(entries.end(), extra.begin(), extra.end());
        return make_zip(entries);
    }
};

// An older container: the manifest hashes every other entry.
struct HashedContainer {
    nlohmann::ordered_json manifest = {{"type", "Vantrelle Project"}, {"version", 2}};
    std::vector<ZipTestEntry> entries = {{"project.json", R"({"language": "Dutch"})", {}}};
    bool hash_entries = true;

    std::string bytes() const {
        nlohmann::ordered_json full = manifest;
        if (hash_entries) {
            for (const auto& entry : entries) {
                full["hashes"][entry.name] = sha256_hex(entry.data);
            }
        }
        std::vector<ZipTestEntry> all = {{"manifest.json", full.dump(2), {}}};
        all.insert(all.end(), entries.begin(), entries.end());
        return make_zip(all);
    }
};

// zlib data that inflates to `mebibytes` MiB of zeros, made cheaply: after a full flush each
// compressed MiB is independent of what came before, so one is repeated. The checksum at the end
// is not right; readers must refuse the data for its size before they get there.
inline std::string zlib_zero_bomb(std::size_t mebibytes) {
    z_stream stream{};
    deflateInit(&stream, 9);
    std::string zeros(1 << 20, '\0');
    auto compress_chunk = [&](int flush) {
        std::string out(64 * 1024, '\0');
        stream.next_in = reinterpret_cast<Bytef*>(zeros.data());
        stream.avail_in = static_cast<uInt>(zeros.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        deflate(&stream, flush);
        out.resize(out.size() - stream.avail_out);
        return out;
    };
    std::string out = compress_chunk(Z_FULL_FLUSH);
    const std::string repeated = compress_chunk(Z_FULL_FLUSH);
    for (std::size_t i = 2; i < mebibytes; ++i) {
        out += repeated;
    }
    zeros.clear();
    out += compress_chunk(Z_FINISH);
    deflateEnd(&stream);
    return out;
}

}  // namespace vantrelle::test
