// Camera shake tables (content/shakes).
#include "camera/ShakeMapping.h"
#include "fuzz/FuzzSupport.h"

// Feeds arbitrary bytes to the shake table parser and checks its contract: a refused table must
// pass the error message check, an accepted one must have a mapping without null records.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fps;
    fuzz::QuietLog();
    const ShakeMappingLoadResult r = ParseShakeMapping(fuzz::AsText(data, size), "shakes.json");
    if (!r.ok()) {
        fuzz::RequireMessage(r.error, "shakes.json");
        return 0;
    }
    fuzz::Require(r.mapping != nullptr, "a good table without a mapping");
    for (const auto& shake : r.mapping->ShakeProperties) fuzz::Require(shake != nullptr, "a null shake record");
    return 0;
}
