#pragma once
// A minimal player body for NPC tests: it implements NpcPlayer with plain
// fields a test sets, and records the damage and bullet-time calls it gets.
// Its object's position is the middle of a 2 m capsule (stand it at y = 1 on
// a floor at y = 0); a "LeanProxy" child carries the lean collider.

#include <vector>

#include "kit/Layers.h"
#include "kit/NpcPlayer.h"
#include "platform/engine/Scene.h"
#include "platform/physics/Collider.h"

namespace fps::test {

class NpcTestPlayer : public Behaviour, public NpcPlayer {
public:
    struct DamageTaken {
        float amount;
        Transform* attacker;
        bool melee;
    };

    float height = 2.0f;
    float lean = 0.0f;
    bool isCrouched = false;
    bool isProne = false;
    bool sprinting = false;
    float lastDrop = -100.0f;
    bool weapon = true;
    float lastShot = -100.0f;
    bool silenced = false;
    bool melee = false;
    std::vector<DamageTaken> damage;
    std::vector<float> bulletTimes;

    CapsuleCollider* body = nullptr;
    Transform* proxy = nullptr;
    SphereCollider* proxyCollider = nullptr;

    /// "Player" at `position` (capsule middle), registered as the player.
    static NpcTestPlayer* Create(Vector3 position) {
        GameObject* go = GameObject::Create("Player");
        go->setLayer(kLayerPlayer);
        go->transform()->setPosition(position);
        auto* capsule = go->AddComponent<CapsuleCollider>();
        capsule->setRadius(0.4f);
        capsule->setHeight(2.0f);
        GameObject* lean = GameObject::Create("LeanProxy", go->transform());
        lean->setLayer(kLayerPlayer);
        lean->transform()->setLocalPosition({0, 0.6f, 0});
        auto* sphere = lean->AddComponent<SphereCollider>();
        sphere->setRadius(0.2f);
        auto* p = go->AddComponent<NpcTestPlayer>();
        p->body = capsule;
        p->proxy = lean->transform();
        p->proxyCollider = sphere;
        return p;
    }

    /// Fires the current weapon now.
    void Shoot() { lastShot = Time::time(); }
    float totalDamage() const {
        float sum = 0;
        for (const DamageTaken& d : damage) sum += d.amount;
        return sum;
    }

    Behaviour& playerComponent() override { return *this; }
    Collider* capsule() override { return body; }
    float collisionHeight() const override { return height; }
    Transform* leanProxy() override { return proxy; }
    Collider* leanCollider() override { return proxyCollider; }
    float leanAmount() const override { return lean; }
    bool crouched() const override { return isCrouched; }
    bool prone() const override { return isProne; }
    bool sprintActive() const override { return sprinting; }
    float dropTime() const override { return lastDrop; }
    bool hasCurrentWeapon() const override { return weapon; }
    float lastShootStartTime() const override { return lastShot; }
    bool silentShots() const override { return silenced; }
    bool meleeWeapon() const override { return melee; }
    void ApplyDamage(float amount, Transform* attacker, bool isMelee) override {
        damage.push_back({amount, attacker, isMelee});
    }
    void ActivateBulletTime(float duration) override { bulletTimes.push_back(duration); }

protected:
    void Awake() override { NpcPlayer::Register(this); }
    void OnDestroy() override { NpcPlayer::Unregister(this); }
};

}  // namespace fps::test
