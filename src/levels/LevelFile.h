#pragma once
/// Level files: content/levels/<mode>/level<N>.json, one per level of each
/// mode (mode = compaign, sniper, zombie, survival; N = 0..9). The format is
/// described field by field in content/levels/FORMAT.md.
///
/// A level holds its place (the "world" section: geometry, look, nav bake),
/// the player's start, the fixed enemies (with patrol routes and bullet-time
/// marks), friendly squad members and the waves of the wave modes. Every
/// field the game reads is checked (kind, count, finite numbers within
/// kMaxCoordinate, known names); other top-level keys are allowed and
/// ignored. A bad file gives a message "<file>: <field>: <problem>" and no
/// level; nothing throws out of here and nothing crashes.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameTypes.h"
#include "platform/math/Vector.h"
#include "world/LevelWorld.h"

namespace fps {

/// A place and a facing in the level: world position (metres) and Euler
/// angles (degrees, applied Z, X, Y).
struct LevelSpawn {
    Vector3 position;
    Vector3 euler;
};

/// One fixed enemy (or friendly squad member): the template to copy and
/// where it stands.
struct LevelEnemyEntry {
    std::string templateName;
    LevelSpawn spawn;
    /// Patrol points, world positions in walking order (at most 32); empty =
    /// stand watch at the spawn point.
    std::vector<Vector3> route;
    /// Carries a BulletTimeTarget (a shot that will hit it may start bullet time).
    bool bulletTimeTarget = false;
};

/// Kind of a pooled wave enemy: which of the three templates it copies
/// (same numbering as the wave system's EnemyType: A 0, B 1, C 2).
enum class LevelWaveKind : int { A = 0, B = 1, C = 2 };

/// One enemy of a zombie wave: its kind and where it appears (world).
struct LevelZombieWaveEntry {
    LevelWaveKind kind = LevelWaveKind::A;
    LevelSpawn spawn;
};

struct LevelZombieWave {
    /// In placing order; never empty (an empty wave would stall the sequence).
    std::vector<LevelZombieWaveEntry> enemies;
    /// Whole seconds of game time between the end of this wave and the next (0..600).
    int nextwaveTime = 5;
};

/// Enemy waves from three pools (the wave system's EnemyA/B/C). A wave never
/// uses more enemies of one kind than the pool holds.
struct LevelZombieWaves {
    /// Template names of kinds A, B and C (each a known template).
    std::string enemyA, enemyB, enemyC;
    /// Copies of each template in its pool (1..64).
    int poolSize = 0;
    std::vector<LevelZombieWave> waves;

    bool empty() const { return waves.empty(); }
};

/// One survival spawner: where it stands (world); its NPCs appear here.
struct LevelSurvivalSpawner {
    LevelSpawn spawn;
};

/// One row of the survival wave table: four arrays indexed by spawner, each
/// exactly as long as the spawner list.
struct LevelSurvivalWave {
    /// Enemies each spawner creates in this wave (0..200).
    std::vector<int> counts;
    /// Enemies of each spawner alive at once (1..50).
    std::vector<int> loads;
    /// Seconds between two spawns of each spawner (0..120).
    std::vector<float> delays;
    /// Template each spawner creates (known template names).
    std::vector<std::string> templates;
};

/// Timed wave survival over spawners (the wave manager's table).
struct LevelSurvivalWaves {
    std::vector<LevelSurvivalSpawner> spawners;
    /// In order; after the last the table starts again at the first. Each
    /// wave creates at least one enemy.
    std::vector<LevelSurvivalWave> waves;
    /// Seconds of game time each wave's countdown starts from (0..600).
    float warmupTime = 30.0f;

    bool empty() const { return spawners.empty() || waves.empty(); }
};

struct LevelDefinition {
    /// Shown to designers; may be empty.
    std::string name;
    /// Where the player starts.
    LevelSpawn start;
    /// The level's fixed enemies, in file order (may be empty in wave levels).
    std::vector<LevelEnemyEntry> enemies;
    /// Friendly squad members (faction 1); not counted towards the win.
    std::vector<LevelEnemyEntry> friends;
    /// Zombie waves (empty = none).
    LevelZombieWaves zombieWaves;
    /// Survival waves (empty = none).
    LevelSurvivalWaves survivalWaves;
    /// The place itself: geometry, look and nav bake (empty pieces = the void).
    LevelWorld world;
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

/// Most fixed enemies, friends, or enemies of one zombie wave, a level may list.
constexpr int kMaxLevelEntries = 256;

/// The ready-made look of a mode (campaign dusty day, sniper cool dusk,
/// zombie green night, survival industrial rust).
EnvironmentLook DefaultLook(GameMode mode);

/// Checks and reads a level from JSON text; `file` names it in messages.
/// With `knownTemplates` non-empty, every template named (enemies, friends,
/// waves) must be one of them. `mode` chooses the look the world starts from
/// (campaign's when absent).
LevelLoadResult ParseLevel(std::string_view json, const std::string& file,
                           const std::vector<std::string>& knownTemplates = {},
                           GameMode mode = GameMode::compaign);
/// Reads and checks the file at `path`; the mode is taken from the name of
/// the folder holding the file (campaign's when it names none).
LevelLoadResult LoadLevelFile(const std::filesystem::path& path, const std::vector<std::string>& knownTemplates = {});
/// <contentDir>/levels/<mode>/level<level>.json
std::filesystem::path LevelFilePath(const std::filesystem::path& contentDir, GameMode mode, int level);

}  // namespace fps
