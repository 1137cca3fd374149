// The simulated ad networks' settings: the JSON file, and the same bytes as
// --ads-* command-line arguments (one a line).
#include <string>
#include <vector>

#include "ads/AdSimSettings.h"
#include "fuzz/FuzzSupport.h"

// Runs the input through both settings readers. As JSON it must give either a well-formed error or
// settings within their ranges; then, whatever that result, its lines go to ParseAdSimOptions,
// which may shrink the argument list but not grow it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fps;
    fuzz::QuietLog();
    const std::string text = fuzz::AsText(data, size);
    const AdSimSettingsLoadResult r = ParseAdSimSettings(text, "AdSimulation.json");
    if (!r.ok()) {
        fuzz::RequireMessage(r.error, "AdSimulation.json");
    } else {
        const AdSimSettings& s = r.settings;
        fuzz::Require(s.callbackThreads >= 1 && s.callbackThreads <= 16, "callback threads out of 1..16");
        fuzz::Require(s.admob.fillRate >= 0 && s.admob.fillRate <= 1 && s.vantor.fillRate >= 0 &&
                          s.vantor.fillRate <= 1,
                      "fill rate out of 0..1");
        fuzz::Require(s.videoSeconds > 0, "video length not above 0");
    }

    std::vector<std::string> args;
    std::size_t from = 0;
    // The <= lets text ending in a newline, or empty text, yield a final empty argument. The cap
    // of 64 bounds the work per input.
    while (from <= text.size() && args.size() < 64) {
        const std::size_t end = text.find('\n', from);
        args.push_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos) break;
        from = end + 1;
    }
    AdSimSettings settings;
    const std::size_t before = args.size();
    ParseAdSimOptions(args, settings);
    fuzz::Require(args.size() <= before, "option parsing added arguments");
    return 0;
}
