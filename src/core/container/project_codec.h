#pragma once

#include "core/container/project_container_constants.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// The byte-level pieces of the project container: digests, the payload keystream, zlib with a
// bounded inflate, the canonical JSON that the manifest signature covers, strict Base64 and the
// rule for safe archive entry names.
namespace vantrelle {

// Bytes in one block of heap memory that is not cleared before it is written: for output whose
// size is known only at its end, where clearing an upper bound first would cost more than the
// work itself.
class ByteBuffer {
public:
    std::string_view view() const { return {data_.get(), size_}; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    char* data() { return data_.get(); }
    // Changes the capacity (the size shrinks with it); throws std::bad_alloc.
    void reallocate(std::size_t capacity);
    // Marks the first `size` bytes (at most the capacity) as written.
    void set_size(std::size_t size) { size_ = std::min(size, capacity_); }

private:
    struct Free {
        void operator()(char* bytes) const { std::free(bytes); }
    };
    std::unique_ptr<char, Free> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// SHA-256 / HMAC-SHA-256 as 64 lower-case hexadecimal digits.
std::string sha256_hex(std::string_view data);
std::string hmac_sha256_hex(std::string_view key, std::string_view data);
// Constant-time equality of two texts of the same length (different lengths are unequal).
bool constant_time_equal(std::string_view a, std::string_view b);

// Combines data with the keystream of the project integrity key; its own inverse.
std::string xor_project_payload(std::string_view data);
// The same on data that sits at byte `position` of a payload, in place. The keystream is kept
// for the life of the process once generated (up to PROJECT_ARCHIVE_MAX_ENTRY_SIZE bytes, the
// largest payload an archive may hold), so only the first payload of a size pays for it.
void xor_project_payload_in_place(char* data, std::size_t size, std::uint64_t position = 0);
// Keystream blocks [first, first + count), 32 bytes each, generated now (the cache is neither
// used nor filled).
void generate_project_keystream(std::uint64_t first, std::size_t count, unsigned char* out);

// zlib (RFC 1950) at PROJECT_COMPRESSION_LEVEL, then the keystream.
std::string encode_project_payload(std::string_view envelope);
// The keystream, then a bounded inflate: more than max_size bytes of output throws
// ProjectReadError("Project payload is too large.") as soon as the limit is passed, without
// producing the rest; data that does not inflate throws ProjectReadError with zlib's reason.
std::string decode_project_payload(std::string_view payload,
                                   std::int64_t max_size = PROJECT_ARCHIVE_MAX_TOTAL_SIZE);
ByteBuffer decode_project_payload_bytes(std::string_view payload,
                                        std::int64_t max_size = PROJECT_ARCHIVE_MAX_TOTAL_SIZE);

// zlib helpers on their own (also used by the benchmark as the raw reference).
std::string zlib_compress(std::string_view data, int level);
std::string zlib_inflate_bounded(std::string_view data, std::int64_t max_size);
ByteBuffer zlib_inflate_bounded_bytes(std::string_view data, std::int64_t max_size);

// Members sorted by code point at every depth, no whitespace, non-ASCII as itself, UTF-8.
std::string canonical_json(const nlohmann::json& value);

// The manifest's signature: HMAC-SHA-256 with the project integrity key over the canonical JSON
// of every member but "signature".
std::string sign_project_manifest(const nlohmann::json& manifest);
bool verify_project_manifest_signature(const nlohmann::json& manifest);

// Standard alphabet with padding.
std::string encode_base64(std::string_view data);
std::size_t base64_encoded_size(std::size_t size);
// Writes exactly base64_encoded_size(data.size()) characters to out.
void encode_base64_to(std::string_view data, char* out);
// Strict: a length that is a multiple of four, only alphabet characters, padding only at the end.
std::optional<std::string> decode_base64_strict(std::string_view text);

// Non-empty, no leading slash, no ":" and no ".." component, backslashes counting as slashes, and
// no control character: a NUL would cut the name when it becomes a path, so two different names
// could reach one file.
bool is_safe_project_archive_entry(std::string_view name);

}  // namespace vantrelle
