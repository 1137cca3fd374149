/*
 * Fills a table of load results lazily, one slot per mode and level, and hands out references into
 * it. Checking every level goes through the same lookup as loading one, so it leaves the table
 * full for later callers. A failed load is kept like a good one, so a file changed on disk is not
 * picked up by the same library object.
 */
#include "levels/LevelLibrary.h"

#include "platform/engine/Content.h"

#include <cstdlib>

namespace fps {

LevelLibrary::LevelLibrary(std::filesystem::path contentDir, std::vector<std::string> knownTemplates)
    : contentDir_(std::move(contentDir)), knownTemplates_(std::move(knownTemplates)) {}

const LevelLoadResult& LevelLibrary::Get(GameMode mode, int level) {
    const int m = static_cast<int>(mode);
    if (m < 0 || m >= kModeCount || level < 0 || level >= kLevelsPerMode) {
        // All bad requests share this one result, so a reference kept from an earlier one shows
        // the newest message.
        outOfRange_ = {};
        outOfRange_.error = LevelFilePath(contentDir_, mode, level).string() + ": (file): no such level (mode " +
                            std::to_string(m) + ", level " + std::to_string(level) + "; levels are 0 to " +
                            std::to_string(kLevelsPerMode - 1) + ")";
        return outOfRange_;
    }
    auto& slot = cache_[static_cast<size_t>(m)][static_cast<size_t>(level)];
    bool& done = loaded_[static_cast<size_t>(m)][static_cast<size_t>(level)];
    if (!done) {
        slot = LoadLevelFile(LevelFilePath(contentDir_, mode, level), knownTemplates_);
        // Set after the load returns, so a load that throws is tried again.
        done = true;
    }
    return slot;
}

bool LevelLibrary::FirstReport(GameMode mode, int level) {
    const int m = static_cast<int>(mode);
    // Out-of-range numbers have no flag to remember them, so they report every time.
    if (m < 0 || m >= kModeCount || level < 0 || level >= kLevelsPerMode) return true;
    bool& reported = reported_[static_cast<size_t>(m)][static_cast<size_t>(level)];
    if (reported) return false;
    reported = true;
    return true;
}

std::vector<std::string> LevelLibrary::ValidateAll() {
    std::vector<std::string> errors;
    for (int m = 0; m < kModeCount; ++m) {
        for (int l = 0; l < kLevelsPerMode; ++l) {
            const LevelLoadResult& r = Get(static_cast<GameMode>(m), l);
            if (!r.ok()) errors.push_back(r.error);
        }
    }
    return errors;
}

std::filesystem::path DefaultContentDir() { return ContentPath(); }

}  // namespace fps
