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
#include <mutex>
#include <new>
#include <stdexcept>
#include <vector>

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

namespace {

constexpr std::size_t KEYSTREAM_BLOCK_SIZE = 32;

}  // namespace

// The key fills less than one SHA-256 block, so there is no midstate to reuse; a context that has
// taken the key is copied instead of starting each digest from scratch.
void generate_project_keystream(std::uint64_t first, std::size_t count, unsigned char* out) {
    struct Contexts {
        std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> keyed{EVP_MD_CTX_new()};
        std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> work{EVP_MD_CTX_new()};
    };
    thread_local const Contexts contexts = [] {
        Contexts made;
        const std::string_view key = project_integrity_key();
        if (!made.keyed || !made.work ||
            EVP_DigestInit_ex2(made.keyed.get(), sha256_md(), nullptr) != 1 ||
            EVP_DigestUpdate(made.keyed.get(), key.data(), key.size()) != 1) {
            throw std::runtime_error("SHA-256 failed");
        }
        return made;
    }();
    std::array<unsigned char, 8> index_bytes{};
    for (std::size_t n = 0; n < count; ++n) {
        const std::uint64_t index = first + n;
        for (int k = 0; k < 8; ++k) {
            index_bytes[static_cast<std::size_t>(k)] =
                static_cast<unsigned char>(index >> (56 - 8 * k));
        }
        unsigned int size = 0;
        if (EVP_MD_CTX_copy_ex(contexts.work.get(), contexts.keyed.get()) != 1 ||
            EVP_DigestUpdate(contexts.work.get(), index_bytes.data(), index_bytes.size()) != 1 ||
            EVP_DigestFinal_ex(contexts.work.get(), out + n * KEYSTREAM_BLOCK_SIZE, &size) != 1 ||
            size != KEYSTREAM_BLOCK_SIZE) {
            throw std::runtime_error("SHA-256 failed");
        }
    }
}

namespace {

void xor_bytes(char* data, const unsigned char* stream, std::size_t size) {
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        std::memcpy(&a, data + i, 8);
        std::memcpy(&b, stream + i, 8);
        a ^= b;
        std::memcpy(data + i, &a, 8);
    }
    for (; i < size; ++i) {
        data[i] = static_cast<char>(static_cast<unsigned char>(data[i]) ^ stream[i]);
    }
}

// The keystream depends only on the built-in key and the position, and every read and every
// auto-save of a project needs the same prefix of it again, so the generated bytes are kept for
// the life of the process. They never exceed the largest payload an archive may hold; positions
// beyond that are generated each time.
class KeystreamCache {
public:
    static KeystreamCache& instance() {
        static KeystreamCache cache;
        return cache;
    }

    void apply(char* data, std::size_t size, std::uint64_t position) {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto limit = static_cast<std::uint64_t>(PROJECT_ARCHIVE_MAX_ENTRY_SIZE);
        if (position < limit) {
            const auto cached =
                static_cast<std::size_t>(std::min<std::uint64_t>(size, limit - position));
            grow_to(static_cast<std::size_t>(position) + cached);
            xor_bytes(data, bytes_.data() + position, cached);
            data += cached;
            size -= cached;
            position += cached;
        }
        apply_uncached(data, size, position);
    }

private:
    void grow_to(std::size_t end) {
        if (end <= bytes_.size()) {
            return;
        }
        const std::size_t have = bytes_.size() / KEYSTREAM_BLOCK_SIZE;
        const std::size_t need = (end + KEYSTREAM_BLOCK_SIZE - 1) / KEYSTREAM_BLOCK_SIZE;
        std::vector<unsigned char> grown;
        // Doubling keeps a slowly growing project from regenerating nothing but copying often.
        grown.reserve(std::min(std::max(need, 2 * have) * KEYSTREAM_BLOCK_SIZE,
                               static_cast<std::size_t>(PROJECT_ARCHIVE_MAX_ENTRY_SIZE)));
        grown.assign(bytes_.begin(), bytes_.end());
        grown.resize(need * KEYSTREAM_BLOCK_SIZE);
        generate_project_keystream(have, need - have, grown.data() + have * KEYSTREAM_BLOCK_SIZE);
        bytes_ = std::move(grown);
    }

    static void apply_uncached(char* data, std::size_t size, std::uint64_t position) {
        std::array<unsigned char, 64 * KEYSTREAM_BLOCK_SIZE> stream{};
        while (size > 0) {
            const std::uint64_t block = position / KEYSTREAM_BLOCK_SIZE;
            const auto skip = static_cast<std::size_t>(position % KEYSTREAM_BLOCK_SIZE);
            const std::size_t blocks = std::min<std::size_t>(
                stream.size() / KEYSTREAM_BLOCK_SIZE,
                (skip + size + KEYSTREAM_BLOCK_SIZE - 1) / KEYSTREAM_BLOCK_SIZE);
            generate_project_keystream(block, blocks, stream.data());
            const std::size_t count = std::min(size, blocks * KEYSTREAM_BLOCK_SIZE - skip);
            xor_bytes(data, stream.data() + skip, count);
            data += count;
            size -= count;
            position += count;
        }
    }

    std::mutex mutex_;
    std::vector<unsigned char> bytes_;
};

}  // namespace

void xor_project_payload_in_place(char* data, std::size_t size, std::uint64_t position) {
    KeystreamCache::instance().apply(data, size, position);
}

std::string xor_project_payload(std::string_view data) {
    std::string out(data);
    xor_project_payload_in_place(out.data(), out.size(), 0);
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

namespace {

// Inflates data, or with `unscramble` the data under the keystream, which is then removed one
// small chunk at a time on its way into zlib rather than in a second copy of the whole payload.
ByteBuffer inflate_bounded(std::string_view data, std::int64_t max_size, bool unscramble) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        throw ProjectReadError("Cannot start decompression.");
    }
    struct Guard {
        z_stream* stream;
        ~Guard() { inflateEnd(stream); }
    } guard{&stream};

    constexpr std::size_t UNSCRAMBLE_CHUNK = 128 * 1024;
    std::vector<char> chunk(unscramble ? std::min(UNSCRAMBLE_CHUNK, data.size()) : 0);

    // Room for one byte beyond the limit tells "exactly at the limit" from "past it".
    const auto capacity_limit = static_cast<std::size_t>(max_size) + 1;
    ByteBuffer out;
    out.reallocate(std::min(capacity_limit, std::max<std::size_t>(64 * 1024, data.size() * 4)));
    std::size_t produced = 0;
    std::size_t fed = 0;  // bytes of data handed to zlib so far
    while (true) {
        if (produced == out.capacity()) {
            if (out.capacity() >= capacity_limit) {
                throw ProjectReadError("Project payload is too large.");
            }
            out.reallocate(std::min(capacity_limit, out.capacity() * 2));
        }
        if (stream.avail_in == 0 && fed < data.size()) {
            std::size_t size = std::min<std::size_t>(data.size() - fed, UINT_MAX);
            const char* next = data.data() + fed;
            if (unscramble) {
                size = std::min(size, chunk.size());
                std::memcpy(chunk.data(), next, size);
                xor_project_payload_in_place(chunk.data(), size, fed);
                next = chunk.data();
            }
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(next));
            stream.avail_in = static_cast<uInt>(size);
            fed += size;
        }
        const std::size_t out_chunk = std::min<std::size_t>(out.capacity() - produced, UINT_MAX);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        stream.avail_out = static_cast<uInt>(out_chunk);
        const int code = inflate(&stream, Z_NO_FLUSH);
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
        if (stream.avail_out != 0 && stream.avail_in == 0 && fed == data.size()) {
            // Everything was read, room is left and the stream has not ended: it is cut short.
            throw ProjectReadError(zlib_failure(Z_BUF_ERROR, stream) +
                                   " (incomplete or truncated)");
        }
    }
    if (produced > 0) {
        out.reallocate(produced);  // gives back the unused part of the estimate
    }
    out.set_size(produced);
    return out;
}

}  // namespace

void ByteBuffer::reallocate(std::size_t capacity) {
    // realloc moves large blocks by remapping pages rather than copying them.
    char* moved = static_cast<char*>(std::realloc(data_.get(), std::max<std::size_t>(capacity, 1)));
    if (moved == nullptr) {
        throw std::bad_alloc();
    }
    data_.release();
    data_.reset(moved);
    capacity_ = capacity;
    size_ = std::min(size_, capacity_);
}

ByteBuffer zlib_inflate_bounded_bytes(std::string_view data, std::int64_t max_size) {
    return inflate_bounded(data, max_size, false);
}

std::string zlib_inflate_bounded(std::string_view data, std::int64_t max_size) {
    return std::string(zlib_inflate_bounded_bytes(data, max_size).view());
}

std::string encode_project_payload(std::string_view envelope) {
    std::string payload = zlib_compress(envelope, PROJECT_COMPRESSION_LEVEL);
    xor_project_payload_in_place(payload.data(), payload.size(), 0);
    return payload;
}

ByteBuffer decode_project_payload_bytes(std::string_view payload, std::int64_t max_size) {
    return inflate_bounded(payload, max_size, true);
}

std::string decode_project_payload(std::string_view payload, std::int64_t max_size) {
    return std::string(decode_project_payload_bytes(payload, max_size).view());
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

namespace {

constexpr char BASE64_ALPHABET[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Two output characters per 12 input bits.
constexpr auto BASE64_PAIRS = [] {
    std::array<char, 2 * 4096> pairs{};
    for (std::size_t i = 0; i < 4096; ++i) {
        pairs[2 * i] = BASE64_ALPHABET[i >> 6];
        pairs[2 * i + 1] = BASE64_ALPHABET[i & 63];
    }
    return pairs;
}();

// The value of a character moved to its place in a 24-bit group, one table per place; characters
// outside the alphabet (the padding included) set the top bit, which no valid group reaches.
constexpr std::uint32_t BASE64_INVALID = 0x80000000U;
constexpr auto BASE64_PLACED = [] {
    std::array<std::array<std::uint32_t, 256>, 4> tables{};
    for (auto& table : tables) {
        table.fill(BASE64_INVALID);
    }
    for (std::uint32_t v = 0; v < 64; ++v) {
        const auto c = static_cast<unsigned char>(BASE64_ALPHABET[v]);
        tables[0][c] = v << 18;
        tables[1][c] = v << 12;
        tables[2][c] = v << 6;
        tables[3][c] = v;
    }
    return tables;
}();

}  // namespace

std::size_t base64_encoded_size(std::size_t size) {
    return (size + 2) / 3 * 4;
}

void encode_base64_to(std::string_view data, char* out) {
    const auto* in = reinterpret_cast<const unsigned char*>(data.data());
    std::size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        const std::uint32_t v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        std::memcpy(out, &BASE64_PAIRS[2 * (v >> 12)], 2);
        std::memcpy(out + 2, &BASE64_PAIRS[2 * (v & 0xFFF)], 2);
        out += 4;
    }
    const std::size_t rest = data.size() - i;
    if (rest > 0) {
        std::uint32_t v = in[i] << 16;
        if (rest == 2) {
            v |= in[i + 1] << 8;
        }
        out[0] = BASE64_ALPHABET[(v >> 18) & 63];
        out[1] = BASE64_ALPHABET[(v >> 12) & 63];
        out[2] = rest == 2 ? BASE64_ALPHABET[(v >> 6) & 63] : '=';
        out[3] = '=';
    }
}

std::string encode_base64(std::string_view data) {
    std::string out(base64_encoded_size(data.size()), '\0');
    encode_base64_to(data, out.data());
    return out;
}

std::optional<std::string> decode_base64_strict(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') {
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    }
    // Whole groups first; the last group, which may hold padding, on its own.
    const std::size_t groups = text.size() / 4 - (padding > 0 ? 1 : 0);
    const std::size_t tail = padding > 0 ? 4 - padding : 0;  // characters before the padding
    std::string out(groups * 3 + (tail > 0 ? tail - 1 : 0), '\0');
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    char* o = out.data();
    std::uint32_t invalid = 0;
    for (std::size_t g = 0; g < groups; ++g, in += 4, o += 3) {
        const std::uint32_t v = BASE64_PLACED[0][in[0]] | BASE64_PLACED[1][in[1]] |
                                BASE64_PLACED[2][in[2]] | BASE64_PLACED[3][in[3]];
        invalid |= v;
        o[0] = static_cast<char>(v >> 16);
        o[1] = static_cast<char>(v >> 8);
        o[2] = static_cast<char>(v);
    }
    if (tail > 0) {
        // "x=" or "xyz=" before the padding: one or two bytes, the leftover bits ignored.
        std::uint32_t v = BASE64_PLACED[0][in[0]] | BASE64_PLACED[1][in[1]];
        if (tail == 3) {
            v |= BASE64_PLACED[2][in[2]];
        }
        invalid |= v;
        o[0] = static_cast<char>(v >> 16);
        if (tail == 3) {
            o[1] = static_cast<char>(v >> 8);
        }
    }
    if ((invalid & BASE64_INVALID) != 0) {
        return std::nullopt;  // foreign character, line break or padding in the middle
    }
    return out;
}

bool is_safe_project_archive_entry(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    if (std::any_of(name.begin(), name.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte < 0x20 || byte == 0x7f;
        })) {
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
