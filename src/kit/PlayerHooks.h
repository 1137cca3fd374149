#pragma once
/// Where the kit's player side meets the game. The kit never includes a game
/// header: each place where it needs the game is a small interface declared
/// here, which the game implements.
///
/// Two kinds:
/// - Process-wide hooks, installed in KitHooks when the game builds its scene
///   (tests install their own). An unset hook is skipped; each call site says
///   what the kit does then.
/// - Interfaces that a game component implements on an object, found by type
///   the way components are (KitPlayer on the player object, WeaponCrosshair
///   on a weapon, Damageable on whatever a shot can hurt, SquadMember on
///   an NPC agent, SquadOrders and NavigationContacts on "NPC Manager").
///
/// Hooks, numbered as the game's hook list numbers them:
///  1 StartingWeaponHook   WeaponInventory, when created
///  2 AutoFireHook         InputState, when created
///  3 SettingsHook         look sensitivity (SightsController, every frame)
///  4 SettingsHook         first volumes and the effects registry of the kit's sources
///  5 WeaponCrosshair::ApplyFireSpread and BallisticsHook, for every shot
///  6 KitPlayer::UpdateHitTime, when an instant-hit shot lands on something damageable
///  7 KitPlayer::ApplyDamage / HealPlayer (fall damage, grenades, hazards)
/// 13 InputState::AutoFireClicked / ZoomBtnClicked, ScopeSliderHook
/// 14 MatchEventsHook, for the HUD navigation kit

#include <vector>

#include "platform/engine/Object.h"
#include "platform/math/Vector.h"

namespace fps {

class AudioSource;
class Collider;
class InputState;
class Transform;
class WeaponController;
/// A bullet record of the game's ballistics; the kit only carries it.
struct BulletProperties;

// ---------------------------------------------------------------------------
// Process-wide hooks

/// 1. Which weapon a match starts with.
class StartingWeaponHook {
public:
    virtual ~StartingWeaponHook() = default;
    /// Index into the inventory's weapons; the game may write its saved
    /// selection on the way (fixed-weapon modes do).
    virtual int StartingWeaponIndex() = 0;
};

/// 2. Told once by every InputState when it is created (automatic fire by mode).
class AutoFireHook {
public:
    virtual ~AutoFireHook() = default;
    virtual void InputStateCreated(InputState& input) = 0;
};

/// 3 and 4. The saved settings the kit follows.
class SettingsHook {
public:
    virtual ~SettingsHook() = default;
    /// Multiplier on every look speed (1 = as tuned).
    virtual float LookSensitivity() = 0;
    /// First volume (0..1) of the inventory's, the sights', grenades' and one-shot sources.
    virtual float MusicVolume() = 0;
    /// First volume (0..1) of each weapon's own source.
    virtual float SfxVolume() = 0;
    /// Adds a source to the game's effects registry, which follows later volume changes.
    virtual void RegisterEffectSource(AudioSource* source) = 0;
    virtual void UnregisterEffectSource(AudioSource* source) = 0;
};

/// 5. Shots of weapons with useActionCamera fly as simulated bullets. The
/// game reports each hit back through WeaponController::ApplyShotHit.
class BallisticsHook {
public:
    virtual ~BallisticsHook() = default;
    /// False when the shot could not fly (no ballistics in the scene, no
    /// bullet record): the weapon then fires its own instant hit.
    virtual bool FireBallisticsBullet(WeaponController& weapon) = 0;
    /// True while a slow-motion replay of a shot runs: the weapons then drop
    /// their shots before they use a round, play a sound or kick.
    virtual bool ShotsHeld() const { return false; }
};

/// 13. The scope overlay's magnification slider, shown while a scope zoom is held.
class ScopeSliderHook {
public:
    virtual ~ScopeSliderHook() = default;
    virtual void ShowZoomSlider(bool show) = 0;
};

/// 14. The match's four events, as the HUD navigation kit hears them.
class MatchEventListener {
public:
    virtual ~MatchEventListener() = default;
    virtual void OnGameStarted() = 0;
    virtual void OnGameResumed() = 0;
    virtual void OnGameEnded() = 0;
    virtual void OnGamePaused() = 0;
};

class MatchEventsHook {
public:
    virtual ~MatchEventsHook() = default;
    virtual void Subscribe(MatchEventListener* listener) = 0;
    virtual void Unsubscribe(MatchEventListener* listener) = 0;
};

/// One live agent, as the radar sees it.
struct NavigationContact {
    Vector3 position;
    /// 1 is the player's side; other factions are enemies.
    int faction = 2;
    /// The agent has spotted or heard the player.
    bool alerted = false;
};

/// The live agents of the scene (the NPC registry implements it).
class NavigationContacts {
public:
    virtual ~NavigationContacts() = default;
    /// Clears `out` and fills it with every live agent.
    virtual void CollectContacts(std::vector<NavigationContact>& out) const = 0;
};

/// The installed hooks. Main thread only; not owned.
struct KitHooks {
    static inline StartingWeaponHook* startingWeapon = nullptr;
    static inline AutoFireHook* autoFire = nullptr;
    static inline SettingsHook* settings = nullptr;
    static inline BallisticsHook* ballistics = nullptr;
    static inline ScopeSliderHook* scopeSlider = nullptr;
    static inline MatchEventsHook* matchEvents = nullptr;
    /// Where the radar finds the agents; when unset it looks for a
    /// NavigationContacts on the object named "NPC Manager".
    static inline NavigationContacts* navigationContacts = nullptr;

    /// Uninstalls every hook.
    static void Reset();

    // Shorthands with the fallbacks the kit uses when no hook is installed.
    static float LookSensitivity();
    static float MusicVolume();
    static float SfxVolume();
    /// Sets the first volume and registers the source with the effects registry.
    static void RegisterSource(AudioSource* source, float volume);
    static void UnregisterSource(AudioSource* source);
};

// ---------------------------------------------------------------------------
// Interfaces found on objects

/// The kit's view of the player (the game's player controller implements it
/// on the player object).
class KitPlayer {
public:
    virtual ~KitPlayer() = default;
    /// Aiming down sights, scoped, or blocking.
    virtual bool IsZoomed() const = 0;
    virtual bool IsDead() const = 0;
    /// Damage to the player; `attacker` may be null.
    virtual void ApplyDamage(float damage, Transform* attacker, bool isMeleeAttack) = 0;
    virtual void HealPlayer(float healAmt) = 0;
    /// A shot of the player's landed: show the hit marker.
    virtual void UpdateHitTime() = 0;
    /// That shot killed (before UpdateHitTime of the same hit); `headShot`
    /// when it struck the head.
    virtual void KillConfirmed(bool /*headShot*/) {}
};

/// A weapon's crosshair (the game's crosshair implements it on the weapon).
class WeaponCrosshair {
public:
    virtual ~WeaponCrosshair() = default;
    /// Kicks the spread open once per shot.
    virtual void ApplyFireSpread() = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    /// The hit effect of a landed shot.
    virtual void ShowHitEffect() = 0;
    /// The kill effect, in place of the hit effect, of a shot that killed.
    virtual void ShowKillEffect(bool /*headShot*/) {}
};

/// One hit on something damageable.
struct DamageInfo {
    /// Hit points to take (before the target's own rules).
    float damage = 0;
    /// Direction of the attack, unit length (zero when unknown).
    Vector3 direction;
    /// Where the attack came from (world).
    Vector3 attackerPosition;
    /// Where it landed (world).
    Vector3 point;
    /// The attacker's transform; may be null.
    Transform* attacker = nullptr;
    bool fromPlayer = false;
    bool isExplosion = false;
    bool isMelee = false;
    /// The collider that was struck; may be null (explosions).
    Collider* hitBody = nullptr;
    /// Push on the body part, newtons of the kit's own scale.
    float force = 0;
};

/// Something a shot, a blade or a blast can hurt: the kit looks for it on the
/// struck collider's object, then its parents (the NPC's hit zones and health
/// implement it).
class Damageable {
public:
    virtual ~Damageable() = default;
    virtual void ApplyDamage(const DamageInfo& info) = 0;
};

/// What the player's use button reads from a friendly NPC agent (found on
/// the agent's object): whether it takes orders, and the order itself.
class SquadMember {
public:
    virtual ~SquadMember() = default;
    /// The player can give this agent orders by using it.
    virtual bool FollowOnUse() const = 0;
    /// Toggles following / holding.
    virtual void CommandNPC() = 0;
};

/// Orders to the player's followers (the NPC registry implements it).
class SquadOrders {
public:
    virtual ~SquadOrders() = default;
    /// Sends every follower towards a ground point.
    virtual void MoveFollowers(Vector3 point) = 0;
};

/// A non-owning reference to an interface implemented by an engine object:
/// null once that object is destroyed.
template <class I>
class InterfaceRef {
public:
    InterfaceRef() = default;
    InterfaceRef(I* i) : iface_(i), life_(i ? dynamic_cast<Object*>(i) : nullptr) {}  // NOLINT
    I* get() const { return life_ ? iface_ : nullptr; }
    I* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = InterfaceRef(); }

private:
    I* iface_ = nullptr;
    Ref<Object> life_;
};

}  // namespace fps
