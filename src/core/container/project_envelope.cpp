#include "core/container/project_envelope.h"

#include "core/container/json_text.h"
#include "core/container/project_codec.h"
#include "core/container/project_container_constants.h"
#include "core/container/project_read_error.h"

#include <exception>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace vantrelle {

namespace {

using Json = nlohmann::json;

// Printable ASCII that a JSON string holds as itself: no quote, no backslash.
bool is_plain_name_char(char c) {
    return c >= 0x20 && c <= 0x7E && c != '"' && c != '\\';
}

bool is_valid_asset_name(std::string_view name) {
    return name.starts_with(PROJECT_ASSET_DIR_PREFIX) && is_safe_project_archive_entry(name);
}

// The writer's exact form split into its parts, or nothing. Nothing is also the answer for every
// text that is wrong in any way, so that the full parse alone decides which reason a broken
// envelope gets. Parts that decode and parse give the same result as the full parse would: names
// are sorted and unique (no duplicate that the parser would resolve), names and values need no
// unescaping, and Base64 decodes only when every character is of its alphabet, so a value cannot
// end at an escaped quote.
struct CompactParts {
    std::vector<std::pair<std::string_view, std::string_view>> assets;  // name, Base64
    std::string_view project;
};

std::optional<CompactParts> split_compact_envelope(std::string_view text) {
    constexpr std::string_view HEAD = "{\"assets\":{";
    constexpr std::string_view PROJECT_MEMBER = ",\"project\":";
    constexpr std::string_view NAME_END = "\":\"";
    if (!text.starts_with(HEAD) || !text.ends_with('}')) {
        return std::nullopt;
    }
    CompactParts parts;
    std::string_view rest = text.substr(HEAD.size(), text.size() - HEAD.size() - 1);
    if (rest.starts_with('}')) {
        rest.remove_prefix(1);
    } else {
        while (true) {
            if (!rest.starts_with('"')) {
                return std::nullopt;
            }
            std::size_t end = 1;
            while (end < rest.size() && is_plain_name_char(rest[end])) {
                ++end;
            }
            const std::string_view name = rest.substr(1, end - 1);
            rest.remove_prefix(end);
            if (!rest.starts_with(NAME_END) || !is_valid_asset_name(name) ||
                (!parts.assets.empty() && !(parts.assets.back().first < name))) {
                return std::nullopt;
            }
            rest.remove_prefix(NAME_END.size());
            const std::size_t quote = rest.find('"');
            if (quote == std::string_view::npos) {
                return std::nullopt;
            }
            parts.assets.emplace_back(name, rest.substr(0, quote));
            rest.remove_prefix(quote + 1);
            if (rest.starts_with(',')) {
                rest.remove_prefix(1);
            } else if (rest.starts_with('}')) {
                rest.remove_prefix(1);
                break;
            } else {
                return std::nullopt;
            }
        }
    }
    if (!rest.starts_with(PROJECT_MEMBER)) {
        return std::nullopt;
    }
    rest.remove_prefix(PROJECT_MEMBER.size());
    // An object and nothing around it: the parser alone would also skip blanks and a leading
    // byte order mark, which the whole text may not hold at that place.
    if (!rest.starts_with('{') || !rest.ends_with('}')) {
        return std::nullopt;
    }
    parts.project = rest;
    return parts;
}

std::optional<Json> parse_compact_project(std::string_view project) {
    // One level less than the whole text may use: the envelope object is around it.
    auto parsed = parse_json_text(project, PROJECT_MAX_JSON_DEPTH - 1);
    if (!parsed.value || !parsed.value->is_object()) {
        return std::nullopt;
    }
    return std::move(*parsed.value);
}

std::optional<ProjectEnvelope> read_compact_envelope(std::string_view text) {
    const auto parts = split_compact_envelope(text);
    if (!parts) {
        return std::nullopt;
    }
    ProjectEnvelope envelope;
    for (const auto& [name, base64] : parts->assets) {
        auto bytes = decode_base64_strict(base64);
        if (!bytes) {
            return std::nullopt;
        }
        envelope.assets.emplace_hint(envelope.assets.end(), std::string(name), std::move(*bytes));
    }
    auto project = parse_compact_project(parts->project);
    if (!project) {
        return std::nullopt;
    }
    envelope.project = std::move(*project);
    return envelope;
}

ProjectEnvelope read_full_envelope(std::string_view text) {
    auto parsed = parse_json_text(text);
    if (!parsed.value) {
        throw ProjectReadError(parsed.error);
    }
    Json& envelope = *parsed.value;
    if (!envelope.is_object()) {
        throw ProjectReadError("Invalid project payload.");
    }
    auto project = envelope.find("project");
    if (project == envelope.end() || !project->is_object()) {
        throw ProjectReadError("Missing project data.");
    }
    ProjectEnvelope result;
    const auto packed_assets = envelope.find("assets");
    if (packed_assets != envelope.end()) {
        if (!packed_assets->is_object()) {
            throw ProjectReadError("Invalid project assets.");
        }
        for (const auto& [name, value] : packed_assets->items()) {
            if (!is_valid_asset_name(name)) {
                throw ProjectReadError("Invalid project asset.");
            }
            if (!value.is_string()) {
                throw ProjectReadError("Invalid project asset data.");
            }
            auto bytes = decode_base64_strict(value.get_ref<const std::string&>());
            if (!bytes) {
                throw ProjectReadError("Invalid project asset data.");
            }
            result.assets.emplace(name, std::move(*bytes));
        }
    }
    result.project = std::move(*project);
    return result;
}

}  // namespace

ProjectEnvelope read_project_envelope(std::string_view text, EnvelopeParsing parsing) {
    if (parsing == EnvelopeParsing::fast_when_possible) {
        if (auto envelope = read_compact_envelope(text)) {
            return std::move(*envelope);
        }
    }
    return read_full_envelope(text);
}

Json read_project_envelope(std::string_view text, EnvelopeAssetSink& sink) {
    if (const auto parts = split_compact_envelope(text)) {
        // The photos are most of the text and the project most of the parsing: the one is
        // decoded and unpacked while the other is parsed.
        bool assets_decoded = true;
        std::exception_ptr sink_failure;
        std::optional<Json> project;
        {
            std::jthread unpacking([&] {
                try {
                    for (const auto& [name, base64] : parts->assets) {
                        const auto bytes = decode_base64_strict(base64);
                        if (!bytes) {
                            assets_decoded = false;
                            return;
                        }
                        sink.add(std::string(name), *bytes);
                    }
                } catch (...) {
                    sink_failure = std::current_exception();
                }
            });
            project = parse_compact_project(parts->project);
        }
        if (assets_decoded && project) {
            if (sink_failure) {
                std::rethrow_exception(sink_failure);
            }
            return std::move(*project);
        }
        // Not in the writer's form after all: the full parse decides, as without a sink.
        sink.discard();
    }
    ProjectEnvelope envelope = read_full_envelope(text);
    for (const auto& [name, bytes] : envelope.assets) {
        sink.add(name, bytes);
    }
    return std::move(envelope.project);
}

}  // namespace vantrelle
