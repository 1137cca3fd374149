#pragma once
/// Level files: content/levels/<mode>/level<N>.json, one per level of each
/// mode (mode = compaign, sniper, zombie, survival; N = 0..9). The format is
/// described field by field in content/levels/FORMAT.md.
///
/// Every field the game reads is checked (kind, count, finite numbers within
/// kMaxCoordinate); sections the game does not read yet (geometry, waves,
/// routes, bullet-time targets, anything else) are allowed and ignored. A bad
/// file gives a message "<file>: <field>: <problem>" and no level; nothing
/// throws out of here and nothing crashes.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameTypes.h"
#include "platform/math/Vector.h"

namespace fps {

/// A place and a facing in the level: world position (metres) and Euler
/// angles (degrees, applied Z, X, Y).
struct LevelSpawn {
    Vector3 position;
    Vector3 euler;
};

/// One fixed enemy: the template to copy and where it stands.
struct LevelEnemyEntry {
    std::string templateName;
    LevelSpawn spawn;
};

struct LevelDefinition {
    /// Shown to designers; may be empty.
    std::string name;
    /// Where the player starts.
    LevelSpawn start;
    /// The level's fixed enemies, in file order (may be empty in wave levels).
    std::vector<LevelEnemyEntry> enemies;
};

struct LevelLoadResult {
    LevelDefinition level;
    /// Empty when the file is good.
    std::string error;
    bool ok() const { return error.empty(); }
};

/// The format version this build reads.
constexpr int kLevelFormatVersion = 1;
/// Largest coordinate accepted, metres (a level is at most 20 km across).
constexpr float kMaxCoordinate = 10000.0f;
/// Levels of each mode.
constexpr int kLevelsPerMode = 10;
/// Number of game modes.
constexpr int kModeCount = 4;

/// Checks and reads a level from JSON text; `file` names it in messages.
/// With `knownTemplates` non-empty, every enemy template must be one of them.
LevelLoadResult ParseLevel(std::string_view json, const std::string& file,
                           const std::vector<std::string>& knownTemplates = {});
/// Reads and checks the file at `path`.
LevelLoadResult LoadLevelFile(const std::filesystem::path& path, const std::vector<std::string>& knownTemplates = {});
/// <contentDir>/levels/<mode>/level<level>.json
std::filesystem::path LevelFilePath(const std::filesystem::path& contentDir, GameMode mode, int level);

}  // namespace fps
