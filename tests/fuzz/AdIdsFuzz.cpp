// The ad configuration record (content/ads/Ad_Ids.json).
#include "ads/Ad_Ids.h"
#include "fuzz/FuzzSupport.h"

// Feeds arbitrary bytes to ParseAdIds; a rejected input must give an error naming the file, field
// and problem.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fps;
    fuzz::QuietLog();
    const AdIdsLoadResult r = ParseAdIds(fuzz::AsText(data, size), "Ad_Ids.json");
    if (!r.ok()) fuzz::RequireMessage(r.error, "Ad_Ids.json");
    return 0;
}
