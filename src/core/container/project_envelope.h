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

// Where the decoded assets of an envelope go instead of into ProjectEnvelope::assets.
class EnvelopeAssetSink {
public:
    virtual ~EnvelopeAssetSink() = default;
    // One asset, in the order of the names; may throw to fail the read.
    virtual void add(const std::string& name, std::string_view bytes) = 0;
    // Forgets every asset added so far: they are about to be added again.
    virtual void discard() = 0;
};

// The same checks and the same reasons, the assets handed to sink rather than returned. Texts in
// the writer's compact form have their assets decoded and handed over on a thread of their own
// while the project is parsed (add is called on that thread); a failure of the sink counts only
// once the rest of the envelope is known to be good, as when the assets are unpacked after it.
nlohmann::json read_project_envelope(std::string_view text, EnvelopeAssetSink& sink);

}  // namespace vantrelle
