#pragma once
/// Where the NPC side of the kit calls the game. Each hook is a small
/// interface the game implements and installs (NpcHooks); with no hook
/// installed the kit skips that step.
///
/// - NpcMatchHook: enemy guns hold still while the match is paused or over.
/// - NpcDeathHook: every NPC death reports to the in-match kill count.
/// - NpcWaveHook: a spawner reports each removed NPC it made to the wave
///   manager that drives it (held per spawner, see NpcSpawner).
/// The player side (damage, bullet time, what NPCs perceive) is NpcPlayer;
/// NPC sound sources take their volumes and join the effects list through the
/// kit's SettingsHook (PlayerHooks.h), like the player's.

namespace fps {

class Behaviour;
class NpcHealth;
class NpcSpawner;

class NpcMatchHook {
public:
    virtual ~NpcMatchHook() = default;
    /// True while enemy guns do nothing (the match is paused or over).
    virtual bool EnemyGunsIdle() const = 0;
};

class NpcDeathHook {
public:
    virtual ~NpcDeathHook() = default;
    /// An NPC died (called once per NPC).
    virtual void OnNpcKilled(NpcHealth& npc) = 0;
};

class NpcWaveHook {
public:
    virtual ~NpcWaveHook() = default;
    /// The component implementing this; reports go only to a live, enabled one.
    virtual Behaviour& waveComponent() = 0;
    /// `spawner` removed one of the NPCs it made (it died).
    virtual void OnSpawnedNpcRemoved(NpcSpawner& spawner) = 0;
};

/// The installed game hooks (plain pointers to objects that outlive their
/// use; null = not installed). Main thread only.
struct NpcHooks {
    static inline NpcMatchHook* match = nullptr;
    static inline NpcDeathHook* death = nullptr;

    /// True while enemy guns must hold still.
    static bool GunsIdle() { return match && match->EnemyGunsIdle(); }
    /// Clears every hook (tests).
    static void Reset() {
        match = nullptr;
        death = nullptr;
    }
};

}  // namespace fps
