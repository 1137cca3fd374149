/*
 * Turns an agent's order to fire into damage on the player or another NPC. Fire() checks the
 * refusals, spends the interval and then hands over to Strike or Shoot, whose result only decides
 * whether the hit counter goes up. Both look for the player first and fall back to the NPC damage
 * path. Update() is what ends a timed reload, so a gun that is not updated stays refused once its
 * clip is empty, unless RefillMagazine() is called.
 */
#include "kit/NpcWeapon.h"

#include <vector>

#include "kit/ImpactEffects.h"
#include "kit/NpcAgent.h"
#include "kit/NpcHealth.h"
#include "kit/NpcHitbox.h"
#include "kit/NpcHooks.h"
#include "kit/NpcLayers.h"
#include "kit/NpcPlayer.h"
#include "kit/PlayerHooks.h"
#include "kit/ShotEffects.h"
#include "platform/audio/AudioSource.h"
#include "platform/math/Random.h"
#include "platform/physics/Physics.h"

namespace fps {

namespace {

// The lean proxy is tested separately, so it counts even when it does not sit under the player's
// object. True implies that `player` is not null, which lets callers use it unchecked.
bool IsPlayerPart(NpcPlayer* player, const Transform* t) {
    if (!player || !t) return false;
    if (t->IsChildOf(player->playerTransform())) return true;
    Transform* proxy = player->leanProxy();
    return proxy && t->IsChildOf(proxy);
}

}  // namespace

NpcWeapon::NpcWeapon() : hitMask(kNpcShotMask) {}

void NpcWeapon::Awake() { bulletsLeft_ = bulletsPerClip; }

void NpcWeapon::OnEnable() {
    // The source is made on the first enable and reused after that, while registration is repeated
    // on each enable to pair with OnDisable.
    if (!source_) {
        source_ = gameObject()->AddComponent<AudioSource>();
        source_->spatialBlend = 1.0f;
        source_->rolloffMode = Rolloff::Linear;
        source_->maxDistance = 60.0f;
    }
    if (KitHooks::settings) KitHooks::RegisterSource(source_.get(), KitHooks::SfxVolume());
}

void NpcWeapon::OnDisable() {
    KitHooks::UnregisterSource(source_.get());
}

void NpcWeapon::Update() {
    if (NpcHooks::GunsIdle()) return;
    // reloadEnd_ is a point in game time, so a hold does not push it back: if it passes during the
    // hold, the first update afterwards fills the clip.
    if (reloading_ && Time::time() >= reloadEnd_) {
        reloading_ = false;
        bulletsLeft_ = bulletsPerClip;
    }
}

bool NpcWeapon::Fire() {
    if (NpcHooks::GunsIdle() || reloading_) return false;
    const float now = Time::time();
    if (now - lastFire_ < fireInterval) return false;
    NpcAgent* agent = AgentOf(gameObject());
    if (!agent) return false;
    lastFire_ = now;
    // Counted before the shot because LeaveShotEffects reads this number to pick tracer rounds. A
    // swing out of reach still counts and makes Fire() return true.
    ++shotsFired_;
    if (source_ && !fireSnd.empty()) source_->PlayOneShot(fireSnd, fireVolume);

    bool hit = false;
    if (melee) {
        hit = Strike(*agent);
    } else {
        hit = Shoot(*agent);
        // With bulletsPerClip at 30, the 30th shot brings the count to 0 and starts the reload in
        // the same call.
        if (--bulletsLeft_ <= 0) {
            reloading_ = true;
            reloadEnd_ = now + reloadTime;
            if (source_ && !reloadSnd.empty()) source_->PlayOneShot(reloadSnd, fireVolume);
        }
    }
    if (hit) ++hitsLanded_;
    return true;
}

bool NpcWeapon::Strike(NpcAgent& agent) {
    Transform* target = agent.currentTarget();
    if (!target) return false;
    const Vector3 from = agent.agentTransform()->position();
    if (Vector3::Distance(from, target->position()) > meleeRange) return false;
    NpcPlayer* player = NpcPlayer::Current();
    if (IsPlayerPart(player, target)) {
        player->ApplyDamage(damage, transform(), true);
        return true;
    }
    if (auto* health = target->GetComponentInParent<NpcHealth>()) {
        const Vector3 dir = (target->position() - from).normalized();
        health->ApplyDamage(damage, dir, from, transform(), false, false);
        return true;
    }
    return false;
}

bool NpcWeapon::Shoot(NpcAgent& agent) {
    const Vector3 origin = agent.EyePosition();
    Vector3 dir = (agent.AimPoint() - origin).normalized();
    if (dir == Vector3::zero) return false;
    if (inaccuracy > 0) {
        const Quaternion look = Quaternion::LookRotation(dir);
        const Quaternion spread = Quaternion::Euler(Random::Range(-inaccuracy, inaccuracy),
                                                    Random::Range(-inaccuracy, inaccuracy), 0.0f);
        // The spread turns forward first and the aim rotation follows, so the error stays relative
        // to the aim. With inaccuracy 2, pitch and yaw each stray up to 2 degrees, about 2.8
        // together.
        dir = (look * spread) * Vector3::forward;
    }
    // The buffer is kept between shots to reuse its memory, and is shared by all weapons on the
    // thread.
    static thread_local std::vector<Hit> hits;
    Physics::RaycastAll(origin, dir, hits, range, hitMask);
    const Transform* self = transform();
    NpcPlayer* player = NpcPlayer::Current();
    for (const Hit& h : hits) {
        Transform* t = h.transform();
        // The ray starts at the shooter's own eye, so its own colliders may be among the hits.
        if (!t || t->IsChildOf(self)) continue;
        if (IsPlayerPart(player, t)) {
            LeaveShotEffects(agent, h.point, nullptr);
            player->ApplyDamage(damage, transform(), false);
            return true;
        }
        // The effects first: the damage may end the struck body.
        const Hit struck = h;
        LeaveShotEffects(agent, struck.point, &struck);
        // Level geometry ends the shot here too: no NPC is found, so the result is false and no
        // hit is counted.
        return DamageNpcAt(struck.collider, damage, dir, origin, transform(), false, false);
    }
    LeaveShotEffects(agent, origin + dir * range, nullptr);
    return false;
}

void NpcWeapon::LeaveShotEffects(NpcAgent& agent, Vector3 end, const Hit* struck) {
    ImpactEffects* fx = ImpactEffects::Current();
    if (!fx) return;
    if (struck) fx->SpawnImpact(struck->point, struck->normal, struck->collider);
    ShotEffects* shots = fx->shots();
    if (!shots || !shots->IsTracerRound(shotsFired_)) return;
    // From the model's gun when it has one, so the player sees where the shot came from.
    Vector3 muzzle;
    if (const Transform* gun = transform()->Find("Model/Gun")) {
        muzzle = gun->position() + gun->forward() * 0.35f;
    } else {
        const Transform* body = agent.agentTransform();
        muzzle = agent.EyePosition() - body->up() * 0.25f + body->forward() * 0.4f;
    }
    // The tracer is only visual: it starts at the muzzle, whereas the ray that deals damage
    // started at the eye.
    shots->SpawnTracer(muzzle, end);
}

}  // namespace fps
