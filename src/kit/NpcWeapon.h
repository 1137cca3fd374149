#pragma once
/// An NPC's gun (or claws): Fire() shoots one round at the agent's current
/// target, or strikes it when it is within reach for a melee weapon.
///
/// - A shot is one ray from the agent's eye towards its target's aim point,
///   turned by up to `inaccuracy` degrees; the first thing it hits that is
///   not the shooter takes the damage: the player through
///   NpcPlayer::ApplyDamage, an NPC through its hitbox or health.
/// - Fire refuses (returns false, nothing happens) while reloading, within
///   `fireInterval` of the last shot, without an agent, and while the match
///   is paused or over (NpcHooks::match). After `bulletsPerClip` shots the gun
///   reloads for `reloadTime` seconds of game time; the reload only runs in
///   the gun's per-frame work, which also stands still while the match is
///   paused or over.
/// - Sound: the gun's source takes the saved effects volume when it becomes
///   active and joins the effects list (KitHooks::settings) until deactivated.
/// - Effects, when the scene has ImpactEffects: a burst and a mark where the
///   shot lands (not on the player), and a tracer from the model's gun on
///   the rounds that carry one (ShotEffects::IsTracerRound).
/// - Budget: one ray per shot.

#include "platform/audio/AudioClip.h"
#include "platform/engine/Scene.h"
#include "platform/physics/PhysicsTypes.h"

namespace fps {

class AudioSource;
class NpcAgent;
struct Hit;

class NpcWeapon : public Behaviour {
public:
    /// Hit points a shot or strike takes.
    float damage = 10.0f;
    /// Seconds of game time between two shots at least.
    float fireInterval = 0.3f;
    int bulletsPerClip = 30;
    /// Seconds of game time.
    float reloadTime = 2.5f;
    /// Metres a shot reaches.
    float range = 100.0f;
    /// Degrees a shot may stray from the aim, either way on both axes.
    float inaccuracy = 2.0f;
    /// Strikes within meleeRange instead of shooting.
    bool melee = false;
    float meleeRange = 2.2f;
    /// Layers shots hit (kNpcShotMask).
    LayerMask hitMask = 0;
    AudioClip fireSnd;
    AudioClip reloadSnd;
    /// 0..1, relative to the effects volume.
    float fireVolume = 1.0f;

    NpcWeapon();

    /// One shot or strike at the current target; false when refused (above).
    bool Fire();
    /// Fills the magazine to bulletsPerClip at once, ending any reload.
    void RefillMagazine() {
        bulletsLeft_ = bulletsPerClip;
        reloading_ = false;
    }
    bool reloading() const { return reloading_; }
    int bulletsLeft() const { return bulletsLeft_; }
    /// Shots and strikes made, and how many of them hit something that took damage.
    int shotsFired() const { return shotsFired_; }
    int hitsLanded() const { return hitsLanded_; }
    AudioSource* audioSource() const { return source_.get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool Strike(NpcAgent& agent);
    bool Shoot(NpcAgent& agent);
    void LeaveShotEffects(NpcAgent& agent, Vector3 end, const Hit* struck);
    Ref<AudioSource> source_;
    int bulletsLeft_ = 0;
    bool reloading_ = false;
    float reloadEnd_ = 0;
    float lastFire_ = -1e9f;
    int shotsFired_ = 0;
    int hitsLanded_ = 0;
};

}  // namespace fps
