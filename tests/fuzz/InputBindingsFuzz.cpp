// The player's bindings file (input.json): read over the defaults, then the
// written form of what was read must read back unchanged and cleanly.
#include "fuzz/FuzzSupport.h"
#include "platform/input/InputBindings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fps;
    fuzz::QuietLog();
    const InputBindingsLoad r = ParseInputBindings(fuzz::AsText(data, size), "input.json");
    for (const std::string& p : r.problems) fuzz::RequireMessage(p, "input.json");
    const std::string written = r.bindings.ToJson();
    const InputBindingsLoad again = ParseInputBindings(written, "input.json");
    fuzz::Require(again.ok(), "the written bindings do not read back cleanly: " +
                                  (again.problems.empty() ? std::string() : again.problems.front()));
    fuzz::Require(again.bindings.ToJson() == written, "the written bindings changed on reading back");
    return 0;
}
