#pragma once

#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// The envelope inside a version 3 payload: {"assets":{name: Base64, ...},"project":{...}}.
namespace vantrelle {

struct ProjectEnvelope {
    nlohmann::json project;                     // image paths as "vt-asset:" references
    std::map<std::string, std::string> assets;  // entry name -> decoded bytes
};

enum class EnvelopeParsing {
    // Texts in the exact compact sorted form the writer produces are split by hand and only the
    // project member goes through the JSON parser; any other text is parsed as a whole.
    fast_when_possible,
    // Always the whole text through the JSON parser.
    full_only,
};

// Checks and unpacks the envelope; throws ProjectReadError with the reader's reason. Both ways of
// parsing accept the same texts and give the same result or the same reason.
ProjectEnvelope read_project_envelope(
    std::string_view text, EnvelopeParsing parsing = EnvelopeParsing::fast_when_possible);

}  // namespace vantrelle
