// Bullet-time camera effect files.
#include "ballistics/CameraEffectFile.h"
#include "fuzz/FuzzSupport.h"

// Parses arbitrary bytes as a camera effect file and requires all or nothing: exactly one effect
// on success, none on failure, and each problem carrying the file name and a text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fps;
    fuzz::QuietLog();
    const CameraEffectLoad r = CameraEffectFile::Parse(fuzz::AsText(data, size), "effect.json");
    for (const CameraEffectProblem& p : r.problems) {
        fuzz::Require(p.file == "effect.json" && !p.problem.empty(), "a problem without file or text");
    }
    fuzz::Require(r.ok() ? r.effects.size() == 1 : r.effects.empty(), "a file gave other than one effect or none");
    return 0;
}
