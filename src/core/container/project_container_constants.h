#pragma once

#include "core/app/file_extensions.h"

#include <cstdint>
#include <string_view>

// Names and limits of the project file in its three forms: the signed version 3 container (the
// only form written), the older zip container with per-entry hashes, and the plain JSON project.
namespace vantrelle {

inline constexpr std::string_view PROJECT_CONTAINER_TYPE = "Vantrelle Project";
inline constexpr int PROJECT_CONTAINER_VERSION = 3;
inline constexpr std::string_view PROJECT_MANIFEST_ENTRY = "manifest.json";
inline constexpr std::string_view PROJECT_PAYLOAD_ENTRY = "payload.vtbin";
inline constexpr std::string_view PROJECT_DATA_ENTRY = "project.json";
inline constexpr std::string_view PROJECT_PAYLOAD_ENCODING = "vantrelle-zlib-xor-v1";
inline constexpr std::string_view PROJECT_HASH_ALGORITHM = "SHA-256";
inline constexpr std::string_view PROJECT_SIGNATURE_ALGORITHM = "HMAC-SHA-256";
inline constexpr std::string_view PROJECT_ENCRYPTION_SCHEME = "application payload obfuscation";
inline constexpr std::string_view PROJECT_ASSET_PREFIX = "vt-asset:";
inline constexpr std::string_view PROJECT_ASSET_DIR_PREFIX = "assets/";
inline constexpr std::string_view PROJECT_PHOTO_ASSET_DIR = "assets/dev_photos/";
inline constexpr std::string_view PROJECT_FORMAT_MEMBER = "_vantrelle_format";
inline constexpr std::string_view PROJECT_ASSET_TEMP_DIR_PREFIX = "vantrelle_assets_";

inline constexpr std::int64_t PROJECT_ARCHIVE_MAX_ENTRY_SIZE = 67'108'864;   // 64 MiB
inline constexpr std::int64_t PROJECT_ARCHIVE_MAX_TOTAL_SIZE = 536'870'912;  // 512 MiB

// zlib level of the payload and of both archive entries.
inline constexpr int PROJECT_COMPRESSION_LEVEL = 6;

// Copying, comparing and writing JSON recurse once per nesting level, so text nested deeper than
// this is refused before it is parsed. Real projects stay below ten levels.
inline constexpr int PROJECT_MAX_JSON_DEPTH = 512;

// Size of the project integrity key, which keys the manifest signature and seeds the keystream.
inline constexpr std::size_t PROJECT_INTEGRITY_KEY_SIZE = 33;

}  // namespace vantrelle
