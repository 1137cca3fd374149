#pragma once
/// Enemy templates: what a kind of NPC is (health, speeds, ranges, faction,
/// its gun, its body and voice), as data in content/enemies/<name>.json, and
/// the Prefab built from one.
///
/// File layout (every section optional except "format" and "name"; unknown
/// fields are errors, so a typo never goes unnoticed):
/// {
///   "format": 1, "name": "soldier", "health": 100, "faction": 2,
///   "huntPlayer": false, "followOnUse": false, "ignoreFriendlyFire": false,
///   "movement":   {"walkSpeed": 1.5, "runSpeed": 5, "walkStepTime": 0.55, "runStepTime": 0.32},
///   "perception": {"attackRange": 30, "shootRange": 15, "listenRange": 30, "eyeHeight": 1.6,
///                  "sneakRangeMod": 0.4},
///   "combat":     {"delayShootTime": 0.35, "shotDuration": 0.2, "tauntChance": 0.5,
///                  "sloMoDeathChance": 0, "sloMoDeathTime": 0.9},
///   "weapon":     {"damage": 8, "fireInterval": 0.3, "magazine": 30, "reloadTime": 2.5,
///                  "range": 100, "inaccuracy": 2, "melee": false, "meleeRange": 2.2,
///                  "sound": "shot_rifle"},
///   "body":       {"height": 1.8, "radius": 0.3, "stoop": 0, "armed": true, "animator": "npc",
///                  "colours": {"skin": "#c8a27a", "uniform": "#b08d57", "armband": "#c0392b",
///                              "gear": "#3a3a2e"}},
///   "voice":      {"footsteps": "footstep_", "taunts": ["radio_chatter_0"], "alerts": []}
/// }
/// Sounds name clips of the synthesised bank (fps::sounds); "footsteps" is a
/// variant prefix. A bad file gives "<file>: <field>: <problem>".

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "levels/StandInEnemy.h"
#include "platform/math/Color.h"

namespace fps {

struct EnemyWeapon {
    float damage = 10.0f;
    /// Seconds between shots.
    float fireInterval = 0.3f;
    int magazine = 30;
    /// Seconds.
    float reloadTime = 2.5f;
    /// Metres.
    float range = 100.0f;
    /// Degrees either way.
    float inaccuracy = 2.0f;
    bool melee = false;
    float meleeRange = 2.2f;
    std::string sound = "shot_rifle";
};

struct EnemyBody {
    /// Metres, feet to the top of the head (1..3).
    float height = 1.8f;
    /// Metres, the nav agent's radius (0.1..1).
    float radius = 0.3f;
    /// 0 upright .. 1 hunched (zombies).
    float stoop = 0.0f;
    bool armed = true;
    /// The animator controller: content/animators/<animator>.json.
    std::string animator = "npc";
    Color skin{0.78f, 0.64f, 0.48f};
    Color uniform{0.69f, 0.55f, 0.34f};
    Color armband{0.75f, 0.22f, 0.17f};
    Color gear{0.23f, 0.23f, 0.18f};
};

struct EnemyVoice {
    /// Bank prefix of the footstep variants; empty: silent steps.
    std::string footsteps = "footstep_";
    std::vector<std::string> taunts;
    std::vector<std::string> alerts;
};

struct EnemyTemplate {
    std::string name;
    float health = 100.0f;
    int faction = 2;
    bool huntPlayer = false;
    bool followOnUse = false;
    bool ignoreFriendlyFire = false;
    // Movement, metres per second and seconds between steps.
    float walkSpeed = 1.5f;
    float runSpeed = 5.0f;
    float walkStepTime = 0.55f;
    float runStepTime = 0.32f;
    // Perception, metres.
    float attackRange = 30.0f;
    float shootRange = 15.0f;
    float listenRange = 30.0f;
    float eyeHeight = 1.6f;
    float sneakRangeMod = 0.4f;
    // Combat, seconds and 0..1 chances.
    float delayShootTime = 0.35f;
    float shotDuration = 0.0f;
    float tauntChance = 0.5f;
    float sloMoDeathChance = 0.0f;
    float sloMoDeathTime = 0.9f;
    EnemyWeapon weapon;
    EnemyBody body;
    EnemyVoice voice;
};

struct EnemyTemplateLoad {
    EnemyTemplate enemy;
    /// Empty when the file is good.
    std::string error;
    bool ok() const { return error.empty(); }
};

/// The format version this build reads.
inline constexpr int kEnemyFormatVersion = 1;

/// Checks and reads a template from JSON text; `file` names it in messages.
EnemyTemplateLoad ParseEnemyTemplate(std::string_view json, const std::string& file);
/// Reads and checks the file at `path`.
EnemyTemplateLoad LoadEnemyTemplate(const std::filesystem::path& path);

struct EnemyTemplateSet {
    std::vector<EnemyTemplate> enemies;
    /// One message per bad file (the good ones are still loaded).
    std::vector<std::string> errors;
};
/// Every *.json under <contentDir>/enemies, in file-name order.
EnemyTemplateSet LoadEnemyTemplates(const std::filesystem::path& contentDir);

/// Whether `name` is a clip of the synthesised bank (or, with `prefix`, a
/// variant prefix of one).
bool IsKnownSound(std::string_view name, bool prefix = false);

/// The template as a Prefab: an NPC root on the NPC layer with an AI, a
/// NavMeshAgent, an NpcHealth (with a dead body to leave), an NpcWeapon,
/// hitbox children ("Head", "Torso", "Legs": capsule and sphere colliders
/// with NpcHitbox and TagLocationDamage) and a "Model" child holding the
/// Animator and the body's ModelPart children.
Prefab BuildEnemyPrefab(const EnemyTemplate& enemy);
/// A prefab per template, by template name.
EnemyTemplateMap BuildEnemyPrefabs(const std::vector<EnemyTemplate>& enemies);
/// Every template of <contentDir>/enemies as a prefab; bad files are logged
/// as errors and left out.
EnemyTemplateMap LoadEnemyPrefabs(const std::filesystem::path& contentDir);

}  // namespace fps
