// Level files: any bytes give a level or one "<file>: <field>: <problem>".
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "levels/LevelFile.h"

// Parses arbitrary bytes as a level and checks the limits and shapes an accepted one must keep. A
// rejected input needs a well-formed error and ends there, so the later checks see accepted levels
// only.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fps;
    fuzz::QuietLog();
    // Static, so the list is built once and not for each input; ParseLevel receives it as the
    // template names.
    static const std::vector<std::string> templates{"soldier", "sniper", "zombie", "heavy", "runner_zombie",
                                                    "friendly"};
    const std::string text = fuzz::AsText(data, size);
    // The mode only picks the starting look; spread inputs over all four.
    const auto mode = static_cast<GameMode>(size % kModeCount);
    const LevelLoadResult r = ParseLevel(text, "level.json", templates, mode);
    if (!r.ok()) {
        fuzz::RequireMessage(r.error, "level.json");
        return 0;
    }
    const LevelDefinition& level = r.level;
    fuzz::Require(level.enemies.size() <= kMaxLevelEntries && level.friends.size() <= kMaxLevelEntries,
                  "more entries than a level may list");
    for (const LevelZombieWave& wave : level.zombieWaves.waves) {
        fuzz::Require(!wave.enemies.empty(), "an empty zombie wave was accepted");
    }
    // Counts, loads, delays and templates are parallel arrays with one entry per spawner, so a
    // shorter one could be read past its end.
    for (const LevelSurvivalWave& wave : level.survivalWaves.waves) {
        const std::size_t n = level.survivalWaves.spawners.size();
        fuzz::Require(wave.counts.size() == n && wave.loads.size() == n && wave.delays.size() == n &&
                          wave.templates.size() == n,
                      "a survival wave's arrays differ from the spawner count");
    }
    return 0;
}
