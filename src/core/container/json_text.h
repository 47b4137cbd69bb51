#pragma once

#include <QByteArray>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// Parsing JSON text that comes from a file. Failures are reported as a short English reason
// (it reaches the user inside a message box), never as an exception.
namespace vantrelle {

// Offset of the first byte that breaks UTF-8 (overlong forms, surrogates and values above
// U+10FFFF included), or nothing when the whole text is valid.
std::optional<std::size_t> find_invalid_utf8(std::string_view text);
inline bool is_valid_utf8(std::string_view text) { return !find_invalid_utf8(text).has_value(); }
inline bool is_valid_utf8(const QByteArray& bytes) {
    return is_valid_utf8(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// True when no array or object in the JSON text is nested deeper than max_depth. A plain scan
// that skips strings; it does not check the syntax.
bool json_text_depth_within(std::string_view text, int max_depth);

struct JsonParseResult {
    std::optional<nlohmann::json> value;
    std::string error;  // set when value is empty
};

// UTF-8 check, nesting check (PROJECT_MAX_JSON_DEPTH, or max_depth), then the parse.
JsonParseResult parse_json_text(std::string_view text);
JsonParseResult parse_json_text(std::string_view text, int max_depth);

}  // namespace vantrelle
