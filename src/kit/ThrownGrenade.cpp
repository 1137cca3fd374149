/*
 * Flies the grenade one ray-tested step per frame, counts down the fuse and then spreads damage
 * over the colliders in the blast. The exploded flag makes the blast happen once, whether the fuse
 * or a direct call to Explode sets it off, and stops the flight until the object is destroyed.
 */
#include "kit/ThrownGrenade.h"

#include <algorithm>
#include <vector>

#include "kit/ImpactEffects.h"
#include "kit/PlayerHooks.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Physics.h"

namespace fps {

namespace {

// The highest Damageable above a collider, so hit zones of one body count once.
Damageable* TopDamageable(const Collider* c) {
    Damageable* top = nullptr;
    // Climbs to the root without stopping at a match, so the last one found is the highest; null
    // when there is none.
    for (const Transform* t = c->transform(); t; t = t->parent()) {
        if (auto* d = t->GetComponent<Damageable>()) top = d;
    }
    return top;
}

}  // namespace

void ThrownGrenade::Update() {
    if (exploded) return;
    const float dt = Time::deltaTime();
    if (dt <= 0) return;
    velocity.y -= gravity * dt;
    const Vector3 from = transform()->position();
    const Vector3 step = velocity * dt;
    Hit hit;
    if (step.sqrMagnitude() > 1e-10f &&
        Physics::Raycast(from, step, hit, step.magnitude(), collisionMask, QueryTriggerInteraction::Ignore)) {
        // Resting 5 cm off the surface keeps the next ray from starting on it. The rest of this
        // step is dropped.
        transform()->setPosition(hit.point + hit.normal * 0.05f);
        velocity = Vector3::Reflect(velocity, hit.normal) * bounciness;
    } else {
        transform()->setPosition(from + step);
    }
    fuse -= dt;
    if (fuse <= 0) Explode();
}

void ThrownGrenade::Explode() {
    if (exploded) return;
    // Set before damage is dealt, so a call back into Explode from a damage handler returns at
    // once.
    exploded = true;
    const Vector3 centre = transform()->position();
    std::vector<Damageable*> done;
    std::vector<KitPlayer*> players;
    for (Collider* c : Physics::OverlapSphere(centre, radius, kAllLayers, QueryTriggerInteraction::Ignore)) {
        Vector3 lo, hi;
        Vector3 nearest = c->transform()->position();
        // Clamps the centre into the bounds to get their closest point. A centre inside them gives
        // distance 0 and full damage; 3 m away in a 6 m radius, 150 becomes 75.
        if (c->GetBounds(lo, hi)) nearest = Vector3::Max(lo, Vector3::Min(centre, hi));
        const float falloff = 1.0f - Mathf::Clamp01(Vector3::Distance(centre, nearest) / radius);
        const float amount = damage * falloff;
        if (KitPlayer* p = c->GetComponentInParent<KitPlayer>()) {
            if (std::find(players.begin(), players.end(), p) == players.end()) {
                players.push_back(p);
                p->ApplyDamage(amount, nullptr, false);
            }
            // The player is finished here, so a Damageable on the same body cannot hurt them a
            // second time.
            continue;
        }
        Damageable* d = TopDamageable(c);
        if (!d || std::find(done.begin(), done.end(), d) != done.end()) continue;
        done.push_back(d);
        DamageInfo info;
        info.damage = amount;
        info.direction = (nearest - centre).normalized();
        info.attackerPosition = centre;
        info.point = nearest;
        info.attacker = thrower ? thrower->transform() : nullptr;
        info.fromPlayer = static_cast<bool>(thrower);
        info.isExplosion = true;
        info.hitBody = c;
        // Based on the full damage, not the reduced amount, so the push does not weaken with
        // distance.
        info.force = damage * 4.0f;
        d->ApplyDamage(info);
    }
    if (ImpactEffects* fx = impacts.get()) fx->Spawn(ImpactKind::Explosion, centre, Vector3::up);
    if (auto* src = GetComponent<AudioSource>()) {
        if (const AudioClip* clip = AudioEngine::bank().Find(sounds::kExplosion)) src->PlayOneShot(*clip);
    }
    // Leave the object a moment so the blast sound plays out.
    Destroy(gameObject(), 2.0f);
}

}  // namespace fps
