// Any bytes that parse as JSON must restore without a crash, and the restored state must serialize
// and restore again to the same value.
#include "core/model/state_json.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vantrelle;
    // Deep nesting is refused by the project reader before restoring; mirror that here.
    int depth = 0;
    Json parsed = Json::parse(
        data, data + size,
        [&depth](int d, Json::parse_event_t, Json&) {
            depth = std::max(depth, d);
            return true;
        },
        false);
    if (parsed.is_discarded() || depth > 512) {
        return 0;
    }
    const ProjectState first = restore_state(ProjectState{}, parsed);
    const Json written = serialize_state(first);
    const ProjectState second = restore_state(first, written);
    if (serialize_state(second) != written) {
        std::abort();
    }
    (void)written.dump();
    return 0;
}
