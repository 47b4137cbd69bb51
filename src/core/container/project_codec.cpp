// The payload keystream: block i (i = 0, 1, 2 …) is SHA-256 of the project integrity key followed
// by i as an 8-byte big-endian integer, and byte n of the data is combined by exclusive-or with
// byte n mod 32 of block n div 32. It hides the project from casual inspection of the archive; it
// is not encryption (the key is in every build), which is why the manifest says "enabled": false.
// Integrity comes from the payload hash and the manifest signature, not from the keystream.
#include "core/container/project_codec.h"

#include "core/container/project_integrity_key.h"
#include "core/container/project_read_error.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace vantrelle {

namespace {

constexpr char HEX_DIGITS[] = "0123456789abcdef";

std::string to_hex(const unsigned char* bytes, std::size_t size) {
    std::string hex(size * 2, '0');
    for (std::size_t i = 0; i < size; ++i) {
        hex[2 * i] = HEX_DIGITS[bytes[i] >> 4];
        hex[2 * i + 1] = HEX_DIGITS[bytes[i] & 0x0F];
    }
    return hex;
}

struct MdCtxDeleter {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// Fetched once: an implicit fetch per digest would dominate the keystream's cost.
const EVP_MD* sha256_md() {
    static EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    if (md == nullptr) {
        throw std::runtime_error("SHA-256 is not available");
    }
    return md;
}

std::string lower_ascii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

std::string zlib_failure(int code, const z_stream& stream) {
    const char* message = stream.msg != nullptr ? stream.msg : zError(code);
    return "Error " + std::to_string(code) + " while decompressing data: " + message;
}

}  // namespace

std::string sha256_hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &size, sha256_md(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    return to_hex(digest, size);
}

std::string hmac_sha256_hex(std::string_view key, std::string_view data) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (HMAC(sha256_md(), key.data(), static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char*>(data.data()), data.size(), mac,
             &size) == nullptr) {
        throw std::runtime_error("HMAC-SHA-256 failed");
    }
    return to_hex(mac, size);
}

bool constant_time_equal(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string xor_project_payload(std::string_view data) {
    const std::string_view key = project_integrity_key();
    std::string out(data);
    std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
    std::array<unsigned char, PROJECT_INTEGRITY_KEY_SIZE + 8> seed{};
    std::memcpy(seed.data(), key.data(), PROJECT_INTEGRITY_KEY_SIZE);
    std::array<unsigned char, 32> block{};
    const EVP_MD* md = sha256_md();
    std::uint64_t index = 0;
    for (std::size_t offset = 0; offset < out.size(); offset += 32, ++index) {
        for (int k = 0; k < 8; ++k) {
            seed[PROJECT_INTEGRITY_KEY_SIZE + k] =
                static_cast<unsigned char>(index >> (56 - 8 * k));
        }
        unsigned int size = 0;
        if (!ctx || EVP_DigestInit_ex2(ctx.get(), md, nullptr) != 1 ||
            EVP_DigestUpdate(ctx.get(), seed.data(), seed.size()) != 1 ||
            EVP_DigestFinal_ex(ctx.get(), block.data(), &size) != 1) {
            throw std::runtime_error("SHA-256 failed");
        }
        const std::size_t count = std::min<std::size_t>(32, out.size() - offset);
        for (std::size_t k = 0; k < count; ++k) {
            out[offset + k] = static_cast<char>(out[offset + k] ^ block[k]);
        }
    }
    return out;
}

std::string zlib_compress(std::string_view data, int level) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    const int code = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                               reinterpret_cast<const Bytef*>(data.data()),
                               static_cast<uLong>(data.size()), level);
    if (code != Z_OK) {
        throw std::runtime_error(std::string("zlib compression failed: ") + zError(code));
    }
    out.resize(size);
    return out;
}

std::string zlib_inflate_bounded(std::string_view data, std::int64_t max_size) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        throw ProjectReadError("Cannot start decompression.");
    }
    struct Guard {
        z_stream* stream;
        ~Guard() { inflateEnd(stream); }
    } guard{&stream};

    // Room for one byte beyond the limit tells "exactly at the limit" from "past it".
    const auto capacity_limit = static_cast<std::size_t>(max_size) + 1;
    std::string out;
    out.resize(std::min(capacity_limit, std::max<std::size_t>(64 * 1024, data.size() * 4)));
    std::size_t produced = 0;
    std::size_t consumed = 0;
    while (true) {
        if (produced == out.size()) {
            if (out.size() >= capacity_limit) {
                throw ProjectReadError("Project payload is too large.");
            }
            out.resize(std::min(capacity_limit, out.size() * 2));
        }
        const std::size_t in_chunk = std::min<std::size_t>(data.size() - consumed, UINT_MAX);
        const std::size_t out_chunk = std::min<std::size_t>(out.size() - produced, UINT_MAX);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + consumed));
        stream.avail_in = static_cast<uInt>(in_chunk);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        stream.avail_out = static_cast<uInt>(out_chunk);
        const int code = inflate(&stream, Z_NO_FLUSH);
        consumed += in_chunk - stream.avail_in;
        produced += out_chunk - stream.avail_out;
        if (produced >= capacity_limit) {
            throw ProjectReadError("Project payload is too large.");
        }
        if (code == Z_STREAM_END) {
            break;
        }
        if (code == Z_BUF_ERROR && stream.avail_out == 0) {
            continue;  // needs more room
        }
        if (code == Z_BUF_ERROR) {
            throw ProjectReadError(zlib_failure(code, stream) + " (incomplete or truncated)");
        }
        if (code != Z_OK) {
            throw ProjectReadError(zlib_failure(code, stream));
        }
        if (stream.avail_out != 0 && consumed == data.size()) {
            // Everything was read, room is left and the stream has not ended: it is cut short.
            throw ProjectReadError(zlib_failure(Z_BUF_ERROR, stream) +
                                   " (incomplete or truncated)");
        }
    }
    out.resize(produced);
    return out;
}

std::string encode_project_payload(std::string_view envelope) {
    return xor_project_payload(zlib_compress(envelope, PROJECT_COMPRESSION_LEVEL));
}

std::string decode_project_payload(std::string_view payload, std::int64_t max_size) {
    return zlib_inflate_bounded(xor_project_payload(payload), max_size);
}

std::string canonical_json(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
}

std::string sign_project_manifest(const nlohmann::json& manifest) {
    nlohmann::json signed_part = manifest;
    signed_part.erase("signature");
    return hmac_sha256_hex(project_integrity_key(), canonical_json(signed_part));
}

bool verify_project_manifest_signature(const nlohmann::json& manifest) {
    if (!manifest.is_object()) {
        return false;
    }
    const auto found = manifest.find("signature");
    if (found == manifest.end() || !found->is_string()) {
        return false;
    }
    const std::string stated = lower_ascii(found->get<std::string>());
    if (stated.empty()) {
        return false;
    }
    return constant_time_equal(sign_project_manifest(manifest), stated);
}

std::string encode_base64(std::string_view data) {
    static constexpr char ALPHABET[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.resize((data.size() + 2) / 3 * 4);
    const auto* in = reinterpret_cast<const unsigned char*>(data.data());
    std::size_t i = 0;
    std::size_t o = 0;
    for (; i + 3 <= data.size(); i += 3) {
        const std::uint32_t v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        out[o++] = ALPHABET[(v >> 18) & 63];
        out[o++] = ALPHABET[(v >> 12) & 63];
        out[o++] = ALPHABET[(v >> 6) & 63];
        out[o++] = ALPHABET[v & 63];
    }
    const std::size_t rest = data.size() - i;
    if (rest > 0) {
        std::uint32_t v = in[i] << 16;
        if (rest == 2) {
            v |= in[i + 1] << 8;
        }
        out[o++] = ALPHABET[(v >> 18) & 63];
        out[o++] = ALPHABET[(v >> 12) & 63];
        out[o++] = rest == 2 ? ALPHABET[(v >> 6) & 63] : '=';
        out[o++] = '=';
    }
    return out;
}

std::optional<std::string> decode_base64_strict(std::string_view text) {
    static constexpr auto TABLE = [] {
        std::array<signed char, 256> table{};
        table.fill(-1);
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i) {
            table[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
        }
        return table;
    }();
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') {
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    }
    const std::size_t body = text.size() - padding;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t accumulator = 0;
    int bits = 0;
    for (std::size_t i = 0; i < body; ++i) {
        const int value = TABLE[static_cast<unsigned char>(text[i])];
        if (value < 0) {
            return std::nullopt;  // foreign character, line break or padding in the middle
        }
        accumulator = (accumulator << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((accumulator >> bits) & 0xFF));
        }
    }
    return out;
}

bool is_safe_project_archive_entry(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    std::string normalized(name);
    std::replace(normalized.begin(), normalized.end(), '\\', '/');
    if (normalized.front() == '/' || normalized.find(':') != std::string::npos) {
        return false;
    }
    std::size_t start = 0;
    while (start <= normalized.size()) {
        const std::size_t end = std::min(normalized.find('/', start), normalized.size());
        if (normalized.compare(start, end - start, "..") == 0 && end - start == 2) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace vantrelle
