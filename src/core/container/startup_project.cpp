/*
 * Finds the language of the last project for the start-up error box. It reads the project state in
 * whichever form the file has: plain JSON, older container or version 3 container. Every failure
 * falls back to the default language.
 */
#include "core/container/startup_project.h"

#include "core/container/file_io.h"
#include "core/container/json_text.h"
#include "core/container/project_codec.h"
#include "core/container/project_container_constants.h"
#include "core/container/zip_archive.h"
#include "core/model/constants.h"
#include "core/model/json_read.h"

#include <algorithm>

namespace vantrelle {

std::string decode_startup_project_payload(std::string_view payload) {
    return decode_project_payload(payload);
}

namespace {

// Text that does not parse yields a null value instead of an exception, so the object checks that
// follow fall through to the default.
nlohmann::json parse(std::string_view text) {
    auto parsed = parse_json_text(text);
    return parsed.value ? std::move(*parsed.value) : nlohmann::json();
}

nlohmann::json read_startup_state(const QString& path) {
    // No zip end record means a plain JSON project, read whole within the archive's total size
    // bound.
    if (!has_zip_end_record(path)) {
        return parse(read_file_bytes(path, PROJECT_ARCHIVE_MAX_TOTAL_SIZE));
    }
    const ZipReader zip(path);
    const auto manifest = parse(zip.read(PROJECT_MANIFEST_ENTRY, PROJECT_ARCHIVE_MAX_ENTRY_SIZE));
    if (!manifest.is_object()) {
        return {};
    }
    // A missing version counts as 0, which sends the file down the older container path.
    const auto version = read_int(manifest.value("version", nlohmann::json(0)));
    if (version && *version >= PROJECT_CONTAINER_VERSION) {
        const auto entry = manifest.find("payload_entry");
        // The manifest may name the payload entry; when it does not, the standard entry name is
        // used.
        const std::string name =
            entry == manifest.end() ? std::string(PROJECT_PAYLOAD_ENTRY) : read_text(*entry);
        const auto envelope =
            parse(decode_startup_project_payload(zip.read(name, PROJECT_ARCHIVE_MAX_ENTRY_SIZE)));
        // The payload decodes to an envelope whose "project" member holds the state.
        return envelope.is_object() ? envelope.value("project", nlohmann::json())
                                    : nlohmann::json();
    }
    // Older containers keep the project as plain JSON in their data entry.
    return parse(zip.read(PROJECT_DATA_ENTRY, PROJECT_ARCHIVE_MAX_ENTRY_SIZE));
}

}  // namespace

std::string read_startup_project_language(const QString& path) {
    try {
        const auto state = read_startup_state(path);
        if (state.is_object()) {
            const auto language = state.find("language");
            // Only a string listed in PROJECT_LANGUAGES is returned; an unknown language falls
            // back just like a read failure.
            if (language != state.end() && language->is_string() &&
                std::find(PROJECT_LANGUAGES.begin(), PROJECT_LANGUAGES.end(),
                          language->get_ref<const std::string&>()) != PROJECT_LANGUAGES.end()) {
                return language->get<std::string>();
            }
        }
    } catch (const std::exception&) {
        // Any failure keeps the start-up error box in English.
    }
    return std::string(DEFAULT_PROJECT_LANGUAGE);
}

}  // namespace vantrelle
