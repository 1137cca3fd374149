/*
 * Plays one-shot particle bursts where shots land and passes bullet marks on to the shared
 * ShotEffects. An impact goes from SpawnImpact, which picks the kind, to Spawn, which counts it,
 * borrows a pooled system from Next, places it and emits. Awake has to run before marks can
 * appear, since it finds or creates the ShotEffects. OnDestroy removes the pooled objects, and the
 * ShotEffects object only if this component made it.
 */
#include "kit/ImpactEffects.h"

#include <string>

#include "kit/Layers.h"
#include "kit/ShotEffects.h"
#include "platform/render/ParticleSystem.h"
#include "platform/physics/Collider.h"

namespace fps {

namespace {

// With looping, start-up play and the emission rate all off, particles come only from the Emit
// call in Spawn.
ParticleSettings SettingsFor(ImpactKind kind) {
    ParticleSettings s;
    s.looping = false;
    s.playOnStart = false;
    s.emissionRate = 0;
    s.maxParticles = 128;
    switch (kind) {
        case ImpactKind::Dust:
            s.lifetime = 0.5f;
            s.startSpeed = 2.5f;
            s.speedVariation = 0.5f;
            s.startSize = 0.06f;
            s.endSize = 0.2f;
            s.startColor = {0.75f, 0.68f, 0.55f, 0.9f};
            s.endColor = {0.7f, 0.65f, 0.55f, 0};
            s.coneAngle = 45;
            s.gravityModifier = 0.5f;
            s.additive = false;
            break;
        case ImpactKind::Blood:
            // A splash that reads at 20 m: a wide, quickly spreading puff.
            s.lifetime = 0.5f;
            s.startSpeed = 2.2f;
            s.speedVariation = 0.5f;
            s.startSize = 0.1f;
            s.endSize = 0.26f;
            s.startColor = {0.62f, 0.03f, 0.03f, 1};
            s.endColor = {0.35f, 0.0f, 0.0f, 0};
            s.coneAngle = 35;
            s.gravityModifier = 1.0f;
            s.additive = false;
            break;
        case ImpactKind::Explosion:
            s.lifetime = 0.9f;
            s.lifetimeVariation = 0.3f;
            s.startSpeed = 7.0f;
            s.speedVariation = 0.5f;
            s.startSize = 0.5f;
            s.endSize = 1.6f;
            s.startColor = {1.0f, 0.7f, 0.25f, 1};
            s.endColor = {0.3f, 0.25f, 0.2f, 0};
            s.coneAngle = 180;
            s.additive = true;
            break;
    }
    return s;
}

// Indexed by the ImpactKind value, so the order must match the enum.
constexpr const char* kNames[kImpactKindCount] = {"DustImpact", "BloodImpact", "ExplosionImpact"};

}  // namespace

ParticleSystem* ImpactEffects::Next(ImpactKind kind) {
    const auto k = static_cast<size_t>(kind);
    auto& pool = pools_[k];
    // poolSize is read only while the pool is empty, so changing it after a kind's first burst has
    // no effect on that kind.
    if (pool.empty()) {
        for (int i = 0; i < poolSize; ++i) {
            GameObject* go = GameObject::Create(kNames[k] + std::to_string(i));
            auto* sys = go->AddComponent<ParticleSystem>(SettingsFor(kind));
            sys->playOnAwake = false;
            pool.push_back(sys);
        }
    }
    // Tries each slot at most once, skipping destroyed systems. With three slots and next_ at 2,
    // slot 2 is tried and next_ wraps to 0.
    for (size_t tries = 0; tries < pool.size(); ++tries) {
        const size_t i = static_cast<size_t>(next_[k]) % pool.size();
        next_[k] = static_cast<int>((i + 1) % pool.size());
        if (ParticleSystem* e = pool[i].get()) return e;
    }
    return nullptr;
}

void ImpactEffects::Spawn(ImpactKind kind, Vector3 point, Vector3 normal) {
    // Counted before a system is found, so an impact without a visible burst still counts.
    ++counts_[static_cast<size_t>(kind)];
    ParticleSystem* e = Next(kind);
    if (!e) return;
    Transform* t = e->transform();
    t->setPosition(point);
    // A near-zero normal gives no direction to face, so the system keeps the rotation of its
    // previous use.
    if (normal.sqrMagnitude() > 1e-6f) t->setRotation(Quaternion::LookRotation(normal));
    const int count = kind == ImpactKind::Blood ? bloodParticles
                      : kind == ImpactKind::Dust ? dustParticles
                                                 : explosionParticles;
    e->Emit(count);
}

void ImpactEffects::SpawnImpact(Vector3 point, Vector3 normal, const Collider* struck, bool bullet) {
    // A null collider counts as not a body and gives dust.
    const bool body = struck && struck->gameObject()->layer() == kLayerNpcBody;
    Spawn(body ? ImpactKind::Blood : ImpactKind::Dust, point, normal);
    if (ShotEffects* fx = shots_.get(); fx && (bullet || body)) fx->SpawnMark(point, normal, struck);
}

void ImpactEffects::Awake() {
    _instance.Register(this);
    shots_ = ShotEffects::Current();
    if (!shots_) {
        // A root object of its own: the effects stay where they were left
        // when the weapon moves or is put away.
        GameObject* go = GameObject::Create("ShotEffects");
        shots_ = go->AddComponent<ShotEffects>();
        // Stays null when an existing ShotEffects was found, so OnDestroy leaves that one alone.
        ownShots_ = go;
    }
}

void ImpactEffects::OnDestroy() {
    if (GameObject* go = ownShots_.get()) Destroy(go);
    // Clears the slot only if it still holds this component, so another registered instance stays
    // current.
    if (_instance.Peek() == this) _instance.Clear();
    for (auto& pool : pools_) {
        for (auto& e : pool) {
            if (e) Destroy(e->gameObject());
        }
        pool.clear();
    }
}

}  // namespace fps
