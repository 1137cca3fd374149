#pragma once
// A tiny scene for the kit's NPC components: an engine on a manual clock, the
// "NPC Manager" registry, a test player and functions that make NPCs with a test
// brain, health and hit zones. Death reports and match status go through
// hooks the fixture installs; the log is captured and not echoed.

#include <gtest/gtest.h>

#include "kit/NpcHealth.h"
#include "kit/NpcHitbox.h"
#include "kit/NpcHooks.h"
#include "kit/NpcLayers.h"
#include "kit/NpcRegistry.h"
#include "kit/PlayerHooks.h"
#include "kit/TagLocationDamage.h"
#include "kit/NpcTestAgent.h"
#include "kit/NpcTestPlayer.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "support/EngineFixture.h"

namespace fps::test {

struct CountingDeathHook final : NpcDeathHook {
    int deaths = 0;
    void OnNpcKilled(NpcHealth&) override { ++deaths; }
};

struct SwitchMatchHook final : NpcMatchHook {
    bool idle = false;
    bool EnemyGunsIdle() const override { return idle; }
};

class NpcKitFixture : public EngineFixture {
protected:
    NpcKitFixture() {
        Debug::SetEcho(false);
        Random::InitState(1234);
        NpcHooks::Reset();
        KitHooks::Reset();
        NpcHooks::death = &deaths;
        NpcHooks::match = &match;
        registry = GameObject::Create(NpcRegistry::kObjectName)->AddComponent<NpcRegistry>();
    }
    ~NpcKitFixture() override {
        NpcHooks::Reset();
        NpcHealth::onDeathEvent = nullptr;
    }

    NpcTestPlayer* AddPlayer(Vector3 position = {0, 1, 10}) {
        player = NpcTestPlayer::Create(position);
        return player;
    }

    /// An NPC with a brain, `hp` hit points and a torso hit zone (capsule, 1.8 m).
    NpcTestAgent* AddNpc(const std::string& name, Vector3 position, int faction = 2, float hp = 100) {
        NpcTestAgent* a = MakeTestAgent(name, position, faction);
        a->gameObject()->setLayer(kLayerNpc);
        auto* health = a->gameObject()->AddComponent<NpcHealth>();
        health->hitPoints = hp;
        health->initialHitPoints = hp;
        GameObject* torso = GameObject::Create("Torso", a->transform());
        torso->setLayer(kLayerNpcBody);
        torso->transform()->setLocalPosition({0, 0.9f, 0});
        auto* c = torso->AddComponent<CapsuleCollider>();
        c->setRadius(0.3f);
        c->setHeight(1.8f);
        torso->AddComponent<NpcHitbox>();
        torso->AddComponent<TagLocationDamage>()->Mark(HitLocation::Torso);
        registry->Register(*a);
        return a;
    }

    static NpcHealth* HealthOf(NpcTestAgent* a) { return a->GetComponent<NpcHealth>(); }

    Debug::Capture log;
    CountingDeathHook deaths;
    SwitchMatchHook match;
    NpcRegistry* registry = nullptr;
    NpcTestPlayer* player = nullptr;
};

}  // namespace fps::test
