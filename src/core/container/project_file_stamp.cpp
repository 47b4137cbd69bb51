/*
 * Builds a version stamp for a project file from its cache key and, for a container, the hash its
 * manifest states, then decides whether two stamps name the same version. Only the manifest entry
 * is read, never the payload.
 */
#include "core/container/project_file_stamp.h"

#include "core/container/file_io.h"
#include "core/container/json_text.h"
#include "core/container/project_codec.h"
#include "core/container/project_container_constants.h"
#include "core/container/project_file.h"
#include "core/container/zip_archive.h"

#include <exception>

namespace vantrelle {

namespace {

// A manifest is a few hundred bytes; anything far larger is not one this program wrote.
constexpr std::uint64_t MAX_STAMPED_MANIFEST_SIZE = 1 << 20;

// Lower-cases ASCII letters only, so a stated hash written in upper-case hex compares equal to its
// lower-case form.
std::string lower_hex(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

}  // namespace

std::string stated_project_hash(const nlohmann::json& manifest, std::string_view manifest_bytes) {
    if (manifest.is_object()) {
        const auto stated = manifest.find("payload_hash");
        if (stated != manifest.end() && stated->is_string() &&
            !stated->get_ref<const std::string&>().empty()) {
            return lower_hex(stated->get<std::string>());
        }
    }
    // Without a usable payload_hash, the whole manifest is hashed instead; the prefix keeps this
    // value from ever equalling a stated payload hash.
    return "manifest:" + sha256_hex(manifest_bytes);
}

std::optional<ProjectFileStamp> read_project_file_stamp(const QString& path) {
    const std::optional<ProjectFileKey> key = get_project_read_cache_key(path);
    if (!key) {
        return std::nullopt;
    }
    ProjectFileStamp stamp{key->size, key->mtime_ns, {}};
    try {
        // A file with no zip end record, or whose manifest is missing, larger than the bound or
        // not a JSON object, keeps an empty hash.
        if (has_zip_end_record(path)) {
            const ZipReader zip(path);
            const std::string bytes = zip.read(PROJECT_MANIFEST_ENTRY, MAX_STAMPED_MANIFEST_SIZE);
            auto parsed = parse_json_text(bytes);
            if (parsed.value && parsed.value->is_object()) {
                stamp.stated_hash = stated_project_hash(*parsed.value, bytes);
            }
        }
    } catch (const std::exception&) {
        // Not a container that can be read: told apart by size and time alone.
    }
    return stamp;
}

bool is_same_project_file(const ProjectFileStamp& known, const ProjectFileStamp& now) {
    // For example, known {100, t1, "ab"} and now {100, t2, "ab"} are the same version. When only
    // one side has a hash, the full comparison below fails because the hashes differ.
    if (!known.stated_hash.empty() && !now.stated_hash.empty()) {
        return known.stated_hash == now.stated_hash;
    }
    return known == now;
}

}  // namespace vantrelle
