#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Builds the bytes of a version 3 project container (zip archive: the manifest, then the payload,
// both deflated at PROJECT_COMPRESSION_LEVEL) from the envelope's assets and project text.
//
// The photos are most of a project file and rarely change between two saves, while the project
// text changes at every edit. The envelope puts the assets first ("assets" sorts before
// "project"), so everything the photos cost (Base64, zlib of the envelope, the keystream, the
// SHA-256 of the payload, and the zip entry's own deflate and CRC-32) is one prefix of each
// stream. The encoder keeps the compressor states, the digest state and the already compressed
// bytes at the end of that prefix, and the next container with the same assets only compresses
// what follows. The streams are never flushed at the boundary, so the bytes are exactly those of
// one uninterrupted compression of the whole envelope: a file written this way cannot be told
// from one written in a single pass.
namespace vantrelle {

struct ContainerAsset {
    std::string_view name;   // entry name, "assets/dev_photos/<sha256><ext>"
    std::string_view bytes;  // the photo's bytes
};

// The archive as consecutive pieces; the views point into the encoder and stay valid until its
// next use.
struct ContainerBytes {
    std::vector<std::string_view> pieces;
    // The payload's SHA-256 as the manifest states it (lower-case hexadecimal).
    std::string payload_hash;
    std::size_t size() const;
    std::string joined() const;
};

class ContainerEncoder {
public:
    ContainerEncoder();
    ~ContainerEncoder();
    ContainerEncoder(const ContainerEncoder&) = delete;
    ContainerEncoder& operator=(const ContainerEncoder&) = delete;

    // assets sorted by name, each name once. Throws std::length_error when the envelope or the
    // payload would exceed what the reader accepts, std::runtime_error when compression fails.
    ContainerBytes encode(const std::vector<ContainerAsset>& assets, std::string_view project_text,
                          std::time_t modified);

    // Forgets the kept prefix (the next container builds it again).
    void reset();
    // How many times a prefix was built (tests and benchmarks).
    std::size_t prefix_builds() const { return prefix_builds_; }
    // Bytes held for the kept prefix.
    std::size_t kept_bytes() const;

private:
    struct Prefix;
    struct Output;
    std::unique_ptr<Prefix> prefix_;
    std::unique_ptr<Output> output_;
    std::size_t prefix_builds_ = 0;
};

}  // namespace vantrelle
