// The envelope reader has a fast path for the writer's own compact layout and a full JSON parse for
// everything else. On any text both must accept the same inputs and give the same project and
// assets, or fail with the same reason.
#include "core/container/project_envelope.h"
#include "core/container/project_read_error.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

struct Outcome {
    std::optional<vantrelle::ProjectEnvelope> envelope;
    std::string reason;
};

Outcome read(std::string_view text, vantrelle::EnvelopeParsing parsing) {
    Outcome outcome;
    try {
        outcome.envelope = vantrelle::read_project_envelope(text, parsing);
    } catch (const vantrelle::ProjectReadError& error) {
        outcome.reason = error.what();
    }
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Outcome fast = read(text, vantrelle::EnvelopeParsing::fast_when_possible);
    const Outcome full = read(text, vantrelle::EnvelopeParsing::full_only);
    if (fast.envelope.has_value() != full.envelope.has_value() || fast.reason != full.reason) {
        std::abort();
    }
    if (fast.envelope && (fast.envelope->project != full.envelope->project ||
                          fast.envelope->assets != full.envelope->assets)) {
        std::abort();
    }
    return 0;
}
