/*
 * Writes a project as a zip with two deflated entries: a signed JSON manifest and a payload. The
 * payload is the zlib-compressed JSON envelope {"assets":{...},"project":...}, each compressed
 * byte scrambled by xor_project_payload_in_place, hashed with SHA-256 and summed with CRC-32.
 * ContainerEncoder keeps a Prefix holding all these streams as they stand after the assets, and
 * each encode continues copies of them with only the project text. The result lists the pieces of
 * the file in order, taken from the kept prefix and the reused Output buffers.
 */
#include "core/container/container_encoder.h"

#include "core/container/project_codec.h"
#include "core/container/project_container_constants.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <utility>

namespace vantrelle {

namespace {

// Size of the buffer each deflate call writes into; more output than this takes several rounds of
// the loop in feed.
constexpr std::size_t OUTPUT_CHUNK = 256 * 1024;

const EVP_MD* sha256_digest() {
    // Fetched once per process and shared by every digest; a failed fetch stays null, so each
    // later call throws again.
    static EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    if (md == nullptr) {
        throw std::runtime_error("SHA-256 is not available");
    }
    return md;
}

struct DigestFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using Digest = std::unique_ptr<EVP_MD_CTX, DigestFree>;

Digest new_digest() {
    Digest digest(EVP_MD_CTX_new());
    // A failure either to allocate the context or to bind it to SHA-256 throws instead of hashing
    // nothing.
    if (!digest || EVP_DigestInit_ex2(digest.get(), sha256_digest(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    return digest;
}

Digest copy_digest(const EVP_MD_CTX* from) {
    Digest digest(EVP_MD_CTX_new());
    // The copy carries the state of the bytes already hashed, so the kept prefix's digest is never
    // finalised itself.
    if (!digest || EVP_MD_CTX_copy_ex(digest.get(), from) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    return digest;
}

// A deflate stream that ends itself. zlib keeps pointers into its own state, so it never moves.
class Deflater {
public:
    // zlib framing wraps the data in a header and an Adler-32 trailer; raw is bare deflate, the
    // form a zip entry stores.
    enum class Framing { zlib, raw };

    Deflater() = default;
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    // deflateEnd runs only after a successful start or copy, since an uninitialised stream must
    // not be ended.
    ~Deflater() {
        if (started_) {
            deflateEnd(&stream_);
        }
    }

    void start(Framing framing) {
        // zlib's own defaults (window 15, memory level 8, default strategy): the same stream as
        // compress2 at this level gives.
        const int bits = framing == Framing::zlib ? MAX_WBITS : -MAX_WBITS;
        if (deflateInit2(&stream_, PROJECT_COMPRESSION_LEVEL, Z_DEFLATED, bits, 8,
                         Z_DEFAULT_STRATEGY) != Z_OK) {
            throw std::runtime_error("cannot start compression");
        }
        started_ = true;
    }

    // Continues exactly where `from` stands, input, history and pending output included.
    void copy_of(Deflater& from) {
        // deflateCopy gives the destination its own state, so feeding it leaves the source
        // unchanged and ready to be copied again.
        if (deflateCopy(&stream_, &from.stream_) != Z_OK) {
            throw std::runtime_error("cannot copy the compression state");
        }
        started_ = true;
    }

    // Feeds data; every piece of output goes to sink as soon as it is made. With Z_FINISH the
    // stream is completed.
    void feed(std::string_view data, int flush, const std::function<void(std::string_view)>& sink) {
        // avail_in is an unsigned int, so a larger piece cannot be handed to zlib in one call.
        if (data.size() > UINT_MAX) {
            throw std::length_error("The project is too large to be saved.");
        }
        out_.resize(OUTPUT_CHUNK);
        // next_in is not const in zlib's interface; deflate only reads through it.
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        stream_.avail_in = static_cast<uInt>(data.size());
        while (true) {
            stream_.next_out = reinterpret_cast<Bytef*>(out_.data());
            stream_.avail_out = static_cast<uInt>(out_.size());
            const int code = deflate(&stream_, flush);
            if (code == Z_STREAM_ERROR) {
                throw std::runtime_error("compression failed");
            }
            const std::size_t made = out_.size() - stream_.avail_out;
            if (made > 0) {
                sink(std::string_view(out_.data(), made));
            }
            // Without Z_FINISH the call is done once all input is taken and deflate left room in
            // the buffer, meaning it had nothing more to give; a full buffer may hide more, so it
            // loops. With Z_FINISH only Z_STREAM_END ends it.
            if (flush == Z_FINISH ? code == Z_STREAM_END
                                  : stream_.avail_in == 0 && stream_.avail_out != 0) {
                return;
            }
        }
    }

private:
    z_stream stream_{};
    bool started_ = false;
    std::string out_;
};

// Little-endian, as zip stores its numbers: 0x1234 becomes the bytes 0x34, 0x12.
void put16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

struct DosTime {
    std::uint32_t time = 0;
    std::uint32_t date = (1 << 5) | 1;  // 1980-01-01
};

// Packs hour<<11 | minute<<5 | second/2, so 14:30:10 gives 28672 + 960 + 5 = 29637; the date is
// (year - 1980)<<9 | month<<5 | day. A failed conversion or a year before 1980 keeps the default.
DosTime dos_time(std::time_t modified) {
    std::tm local{};
    if (localtime_r(&modified, &local) == nullptr || local.tm_year < 80) {
        return {};
    }
    DosTime result;
    result.time = static_cast<std::uint32_t>((local.tm_hour << 11) | (local.tm_min << 5) |
                                             (local.tm_sec / 2));
    result.date = static_cast<std::uint32_t>(((local.tm_year - 80) << 9) |
                                             ((local.tm_mon + 1) << 5) | local.tm_mday);
    return result;
}

// What one entry needs in both headers; sizes are held in 64 bits here and narrowed to 32 bits
// when written.
struct EntryFacts {
    std::string_view name;
    std::uint32_t crc = 0;
    std::uint64_t compressed = 0;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
};

constexpr std::uint32_t VERSION_NEEDED = 20;              // 2.0: deflate
// The high byte 3 names Unix as the host, so readers take the upper half of the external
// attributes as a file mode.
constexpr std::uint32_t VERSION_MADE_BY = (3 << 8) | 63;  // Unix, 6.3
// Octal: a regular file with permissions rw-r--r--.
constexpr std::uint32_t UNIX_FILE_MODE = 0100644;

// Fields shared by the local and the central header, from "version needed" to the name length.
void put_entry_fields(std::string& out, const EntryFacts& entry, const DosTime& when) {
    put16(out, VERSION_NEEDED);
    put16(out, 0);  // flags: the names are ASCII, the sizes known up front
    put16(out, 8);  // deflate
    put16(out, when.time);
    put16(out, when.date);
    put32(out, entry.crc);
    put32(out, static_cast<std::uint32_t>(entry.compressed));
    put32(out, static_cast<std::uint32_t>(entry.size));
    put16(out, static_cast<std::uint32_t>(entry.name.size()));
    put16(out, 0);  // no extra field
}

std::string local_header(const EntryFacts& entry, const DosTime& when) {
    std::string out;
    // The local header's signature, then the shared fields and the name.
    put32(out, 0x04034b50);
    put_entry_fields(out, entry, when);
    out += entry.name;
    return out;
}

void put_central_header(std::string& out, const EntryFacts& entry, const DosTime& when) {
    put32(out, 0x02014b50);
    put16(out, VERSION_MADE_BY);
    put_entry_fields(out, entry, when);
    put16(out, 0);  // comment
    put16(out, 0);  // disk
    put16(out, 0);  // internal attributes
    // The Unix mode goes in the upper 16 bits of the external attributes.
    put32(out, UNIX_FILE_MODE << 16);
    // Where the entry's local header starts in the file.
    put32(out, static_cast<std::uint32_t>(entry.offset));
    out += entry.name;
}

std::string project_manifest_text(const std::string& payload_hash) {
    nlohmann::ordered_json manifest = {
        {"type", PROJECT_CONTAINER_TYPE},
        {"version", PROJECT_CONTAINER_VERSION},
        {"payload_entry", PROJECT_PAYLOAD_ENTRY},
        {"payload_encoding", PROJECT_PAYLOAD_ENCODING},
        {"hash_algorithm", PROJECT_HASH_ALGORITHM},
        {"payload_hash", payload_hash},
        {"signature_algorithm", PROJECT_SIGNATURE_ALGORITHM},
        {"encryption", {{"enabled", false}, {"scheme", PROJECT_ENCRYPTION_SCHEME}}},
    };
    // The signature is made over the manifest without its own field, handed over as a plain json
    // parsed from the ordered dump, and added afterwards; the final text is indented by two
    // spaces, and strict handling throws on invalid UTF-8.
    manifest["signature"] = sign_project_manifest(nlohmann::json::parse(manifest.dump()));
    return manifest.dump(2, ' ', false, nlohmann::json::error_handler_t::strict);
}

std::string hex_digest(EVP_MD_CTX* digest) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> bytes{};
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(digest, bytes.data(), &size) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    static constexpr char HEX[] = "0123456789abcdef";
    // Two lower-case hex digits per byte, high half first: 0xA5 gives "a5", so SHA-256 yields 64
    // characters.
    std::string hex(size * 2, '0');
    for (unsigned int i = 0; i < size; ++i) {
        hex[2 * i] = HEX[bytes[i] >> 4];
        hex[2 * i + 1] = HEX[bytes[i] & 0x0F];
    }
    return hex;
}

}  // namespace

std::size_t ContainerBytes::size() const {
    std::size_t total = 0;
    for (const auto piece : pieces) {
        total += piece.size();
    }
    return total;
}

std::string ContainerBytes::joined() const {
    std::string out;
    out.reserve(size());
    for (const auto piece : pieces) {
        out += piece;
    }
    return out;
}

// The four streams at the end of the envelope's assets: the envelope's zlib, the payload's
// SHA-256 and CRC-32 (over the scrambled bytes), and the zip entry's deflate of those bytes.
struct ContainerEncoder::Prefix {
    // Names and byte counts of the assets the kept streams were built from, in order, for holds to
    // compare.
    std::vector<std::string> names;
    std::vector<std::size_t> sizes;
    std::uint64_t envelope_size = 0;  // text before the project's own
    Deflater envelope;
    std::uint64_t payload_size = 0;  // scrambled bytes made so far
    Digest payload_digest;
    std::uint32_t payload_crc = 0;
    Deflater entry;
    std::string entry_bytes;  // the zip entry's deflated bytes made so far

    // Matches by order, name and byte count only.
    bool holds(const std::vector<ContainerAsset>& assets) const {
        if (assets.size() != names.size()) {
            return false;
        }
        for (std::size_t i = 0; i < assets.size(); ++i) {
            if (assets[i].name != names[i] || assets[i].bytes.size() != sizes[i]) {
                return false;
            }
        }
        return true;
    }
};

// Buffers for the parts that change with every save, cleared and refilled by each encode.
struct ContainerEncoder::Output {
    std::string manifest_header;
    std::string manifest;
    std::string payload_header;
    std::string payload_tail;
    std::string directory;
};

namespace {

// Where the envelope's compressed bytes go: under the keystream, into the digest and the CRC,
// then into the zip entry's deflate.
struct PayloadSink {
    std::uint64_t& position;
    EVP_MD_CTX* digest;
    std::uint32_t& crc;
    Deflater& entry;
    std::string& entry_bytes;
    std::string scratch;

    void operator()(std::string_view compressed) {
        // Copied so that the scrambling leaves the deflater's output buffer as it was.
        scratch.assign(compressed);
        // position is the offset in the whole payload, so each byte is scrambled for its place
        // whether it came from the prefix or from this save.
        xor_project_payload_in_place(scratch.data(), scratch.size(), position);
        position += scratch.size();
        if (EVP_DigestUpdate(digest, scratch.data(), scratch.size()) != 1) {
            throw std::runtime_error("SHA-256 failed");
        }
        crc = static_cast<std::uint32_t>(
            crc32_z(crc, reinterpret_cast<const Bytef*>(scratch.data()), scratch.size()));
        // The zip entry deflates the scrambled bytes, so what it stores is exactly what the CRC
        // and hash cover.
        entry.feed(scratch, Z_NO_FLUSH, [this](std::string_view out) { entry_bytes += out; });
    }
};

}  // namespace

// Output is created once and reused, so its strings keep their capacity between saves.
ContainerEncoder::ContainerEncoder() : output_(std::make_unique<Output>()) {}
ContainerEncoder::~ContainerEncoder() = default;

void ContainerEncoder::reset() {
    // Drops the kept streams; the next encode rebuilds them from its assets.
    prefix_.reset();
}

std::size_t ContainerEncoder::kept_bytes() const {
    // The memory held by the kept deflated asset bytes, counted by capacity.
    return prefix_ ? prefix_->entry_bytes.capacity() : 0;
}

ContainerBytes ContainerEncoder::encode(const std::vector<ContainerAsset>& assets,
                                        std::string_view project_text, std::time_t modified) {
    constexpr std::string_view HEAD = "{\"assets\":{";
    constexpr std::string_view PROJECT_MEMBER = "},\"project\":";
    // An upper bound on the uncompressed envelope: each asset counts at most six characters of
    // quotes, colon and comma, and the final + 1 is the closing brace.
    std::uint64_t envelope_size = HEAD.size() + PROJECT_MEMBER.size() + project_text.size() + 1;
    for (const auto& asset : assets) {
        envelope_size += asset.name.size() + 6 + base64_encoded_size(asset.bytes.size());
    }
    // The reader refuses these sizes; such a file would replace a readable project by one that
    // can no longer be opened.
    if (envelope_size > static_cast<std::uint64_t>(PROJECT_ARCHIVE_MAX_TOTAL_SIZE)) {
        throw std::length_error("The project is too large to be saved.");
    }

    // Rebuilt only when the asset list differs; otherwise the assets are neither base64-encoded
    // nor compressed again.
    if (!prefix_ || !prefix_->holds(assets)) {
        prefix_.reset();
        auto built = std::make_unique<Prefix>();
        built->envelope.start(Deflater::Framing::zlib);
        built->entry.start(Deflater::Framing::raw);
        built->payload_digest = new_digest();
        // The sink writes through references into built, so its size, CRC and entry bytes grow as
        // the envelope produces output.
        PayloadSink sink{built->payload_size, built->payload_digest.get(), built->payload_crc,
                         built->entry,        built->entry_bytes,          {}};
        const auto to_payload = [&](std::string_view out) { sink(out); };
        std::string text(HEAD);
        for (std::size_t i = 0; i < assets.size(); ++i) {
            if (i > 0) {
                text += ',';
            }
            text += '"';
            text += assets[i].name;
            text += "\":\"";
            // Base64 is written straight into reserved space in text, so the encoded asset is not
            // copied a second time.
            const std::size_t at = text.size();
            text.append(base64_encoded_size(assets[i].bytes.size()), '\0');
            encode_base64_to(assets[i].bytes, text.data() + at);
            text += '"';
            // Each asset is fed and then cleared, so text never holds more than one encoded asset.
            built->envelope.feed(text, Z_NO_FLUSH, to_payload);
            built->envelope_size += text.size();
            text.clear();
            built->names.emplace_back(assets[i].name);
            built->sizes.push_back(assets[i].bytes.size());
        }
        text += PROJECT_MEMBER;
        // With Z_NO_FLUSH any pending input stays inside the deflater state, so the copies taken
        // later continue one unbroken stream with the project text.
        built->envelope.feed(text, Z_NO_FLUSH, to_payload);
        built->envelope_size += text.size();
        built->entry_bytes.shrink_to_fit();  // kept for as long as the photos stay the same
        prefix_ = std::move(built);
        ++prefix_builds_;
    }

    // This container continues copies of the kept streams; the prefix stays as it was.
    Prefix& kept = *prefix_;
    // Copies of both deflaters and the digest, plus local copies of the size and CRC, let this
    // save finish every stream while the prefix stays at the point after the assets.
    Deflater envelope;
    envelope.copy_of(kept.envelope);
    Deflater entry;
    entry.copy_of(kept.entry);
    Digest digest = copy_digest(kept.payload_digest.get());
    std::uint64_t payload_size = kept.payload_size;
    std::uint32_t crc = kept.payload_crc;
    Output& out = *output_;
    out.payload_tail.clear();
    // This sink sends the entry's output to payload_tail, which follows the kept entry bytes in
    // the file.
    PayloadSink sink{payload_size, digest.get(), crc, entry, out.payload_tail, {}};
    const auto to_payload = [&](std::string_view piece) { sink(piece); };
    envelope.feed(project_text, Z_NO_FLUSH, to_payload);
    // Finishing the envelope pushes its last bytes through the sink into the entry; the entry's
    // own Z_FINISH with no new input then completes the raw stream.
    envelope.feed("}", Z_FINISH, to_payload);
    entry.feed({}, Z_FINISH, [&](std::string_view piece) { out.payload_tail += piece; });
    if (payload_size > static_cast<std::uint64_t>(PROJECT_ARCHIVE_MAX_ENTRY_SIZE)) {
        throw std::length_error("The project is too large to be saved.");
    }

    std::string payload_hash = hex_digest(digest.get());
    const std::string manifest_text = project_manifest_text(payload_hash);
    out.manifest.clear();
    Deflater manifest_deflater;
    manifest_deflater.start(Deflater::Framing::raw);
    manifest_deflater.feed(manifest_text, Z_FINISH,
                           [&](std::string_view piece) { out.manifest += piece; });

    // Both entries carry one DOS time taken from the modification time.
    const DosTime when = dos_time(modified);
    EntryFacts manifest_entry;
    manifest_entry.name = PROJECT_MANIFEST_ENTRY;
    manifest_entry.crc = static_cast<std::uint32_t>(
        crc32_z(0, reinterpret_cast<const Bytef*>(manifest_text.data()), manifest_text.size()));
    manifest_entry.compressed = out.manifest.size();
    manifest_entry.size = manifest_text.size();
    // The manifest entry comes first, at the start of the file.
    manifest_entry.offset = 0;
    out.manifest_header = local_header(manifest_entry, when);

    EntryFacts payload_entry;
    payload_entry.name = PROJECT_PAYLOAD_ENTRY;
    payload_entry.crc = crc;
    // The stored payload is the prefix's deflated bytes followed by this save's tail.
    payload_entry.compressed = kept.entry_bytes.size() + out.payload_tail.size();
    payload_entry.size = payload_size;
    // The payload header follows the manifest's header and compressed data.
    payload_entry.offset = out.manifest_header.size() + out.manifest.size();
    out.payload_header = local_header(payload_entry, when);

    // The central directory follows the payload data; its offset must fit the 32-bit field of the
    // end record.
    const std::uint64_t directory_offset =
        payload_entry.offset + out.payload_header.size() + payload_entry.compressed;
    if (directory_offset > UINT32_MAX) {
        throw std::length_error("The project is too large to be saved.");
    }
    out.directory.clear();
    put_central_header(out.directory, manifest_entry, when);
    put_central_header(out.directory, payload_entry, when);
    // Measured before the end record is appended, because the size covers only the two central
    // headers.
    const auto directory_size = static_cast<std::uint32_t>(out.directory.size());
    // The end of central directory record: signature, disk numbers, entry counts on this disk and
    // in all, directory size and offset, then comment length.
    put32(out.directory, 0x06054b50);
    put16(out.directory, 0);  // this disk
    put16(out.directory, 0);  // the directory's disk
    put16(out.directory, 2);
    put16(out.directory, 2);
    put32(out.directory, directory_size);
    put32(out.directory, static_cast<std::uint32_t>(directory_offset));
    put16(out.directory, 0);  // no comment

    ContainerBytes bytes;
    // The file is these six pieces in order: manifest header and data, payload header, kept entry
    // bytes, this save's tail, then the directory.
    bytes.pieces = {out.manifest_header, out.manifest,     out.payload_header,
                    kept.entry_bytes,    out.payload_tail, out.directory};
    bytes.payload_hash = std::move(payload_hash);
    return bytes;
}

}  // namespace vantrelle
