/*
 * Validates and parses JSON text read from a file. find_invalid_utf8 locates the first byte that
 * breaks UTF-8, and json_text_depth_within counts bracket nesting outside strings. parse_json_text
 * runs both scans and a NUL check before handing the text to nlohmann::json. Each failure becomes
 * a short message in JsonParseResult::error rather than an exception, and the library is only
 * called once the three checks pass.
 */
#include "core/container/json_text.h"

#include "core/container/project_container_constants.h"

#include <cstdint>

namespace vantrelle {

std::optional<std::size_t> find_invalid_utf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        // Skip ASCII eight bytes at a time: project files are mostly ASCII.
        while (i + 8 <= size) {
            // The eight bytes are packed into one word so that a single mask tests all their high
            // bits; any byte of 0x80 or more stops the fast path.
            std::uint64_t chunk = 0;
            for (int k = 0; k < 8; ++k) {
                chunk |= static_cast<std::uint64_t>(bytes[i + k]) << (8 * k);
            }
            if ((chunk & 0x8080808080808080ULL) != 0) {
                break;
            }
            i += 8;
        }
        if (i >= size) {
            break;
        }
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // low and high bound only the second byte, narrowed for E0, ED, F0 and F4. E0 80 80 fails
        // because 0x80 is below 0xA0, and the lead's offset is returned.
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) {
                low = 0xA0;  // overlong
            } else if (lead == 0xED) {
                high = 0x9F;  // surrogates
            }
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) {
                low = 0x90;
            } else if (lead == 0xF4) {
                high = 0x8F;  // above U+10FFFF
            }
        } else {
            // Leads 0x80 to 0xC1 (continuation bytes and overlong two-byte forms) and 0xF5 to 0xFF
            // cannot start a sequence.
            return i;
        }
        // A sequence cut off by the end of the text is reported at its lead byte.
        if (i + length > size) {
            return i;
        }
        if (bytes[i + 1] < low || bytes[i + 1] > high) {
            return i;
        }
        for (std::size_t k = 2; k < length; ++k) {
            if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF) {
                return i;
            }
        }
        i += length;
    }
    return std::nullopt;
}

bool json_text_depth_within(std::string_view text, int max_depth) {
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            // The escaped character is skipped, so \" does not end the string.
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                in_string = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                in_string = true;
                break;
            case '[':
            case '{':
                // Only opening brackets are checked; with max_depth 2, "[[[" fails at the third
                // bracket.
                if (++depth > max_depth) {
                    return false;
                }
                break;
            case ']':
            case '}':
                --depth;
                break;
            default:
                break;
        }
    }
    return true;
}

namespace {

// nlohmann prefixes its messages with "[json.exception.parse_error.101] "; the user needs only
// the part after it.
std::string without_exception_tag(const std::string& message) {
    // A message that starts with '[' but has no "] " is returned whole.
    if (!message.empty() && message.front() == '[') {
        const auto close = message.find("] ");
        if (close != std::string::npos) {
            return message.substr(close + 2);
        }
    }
    return message;
}

}  // namespace

JsonParseResult parse_json_text(std::string_view text) {
    return parse_json_text(text, PROJECT_MAX_JSON_DEPTH);
}

JsonParseResult parse_json_text(std::string_view text, int max_depth) {
    JsonParseResult result;
    if (const auto bad = find_invalid_utf8(text)) {
        // The reported offset is a zero-based byte index into the text.
        result.error = "Text is not valid UTF-8 (byte " + std::to_string(*bad) + ").";
        return result;
    }
    if (!json_text_depth_within(text, max_depth)) {
        result.error = "JSON data is nested too deeply.";
        return result;
    }
    // The JSON library takes a NUL byte for the end of the input and would quietly ignore
    // whatever follows it; valid JSON text never holds one.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        result.error = "JSON text holds a NUL byte (byte " + std::to_string(nul) + ").";
        return result;
    }
    try {
        result.value = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& error) {
        result.error = without_exception_tag(error.what());
        // The fallback covers a library message that is empty once its tag is removed.
        if (result.error.empty()) {
            result.error = "JSON error";
        }
    }
    return result;
}

}  // namespace vantrelle
