// Crosshair preset files: every problem names this file, a field and what is wrong.
#include "crosshair/CrosshairPresetFile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fps;
    fuzz::QuietLog();
    const CrosshairPresetLoad r = CrosshairPresetFile::Parse(fuzz::AsText(data, size), "crosshair.json");
    for (const CrosshairPresetProblem& p : r.problems) {
        fuzz::Require(p.file == "crosshair.json" && !p.problem.empty(), "a problem without file or text");
    }
    fuzz::Require(r.ok() ? r.presets.size() == 1 : r.presets.empty(), "a file gave other than one preset or none");
    return 0;
}
