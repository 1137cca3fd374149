#pragma once
// A tiny firing range for the kit's player side: a floor, a player object
// with the kit's movement and input components and a stand-in for the game's
// player (which records what the kit tells it), a camera pivot with the look
// control, and a weapon object whose inventory holds the weapons a test asks
// for. No game code: the kit's hooks are the test's own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/AimPivot.h"
#include "kit/ImpactEffects.h"
#include "kit/InputState.h"
#include "kit/Layers.h"
#include "kit/MouseLook.h"
#include "kit/PlayerHooks.h"
#include "kit/PlayerMotor.h"
#include "kit/SightsController.h"
#include "kit/WeaponController.h"
#include "kit/WeaponInventory.h"
#include "platform/math/Random.h"
#include "platform/physics/Physics.h"
#include "support/EngineFixture.h"

namespace fps::test {

/// The game's player as the kit sees it, recording every call.
class RecordingPlayer : public Behaviour, public KitPlayer {
public:
    struct Damage {
        float amount;
        Transform* attacker;
        bool melee;
    };
    bool zoomed = false;
    bool dead = false;
    std::vector<Damage> damage;
    std::vector<float> heals;
    int hitMarks = 0;

    bool IsZoomed() const override { return zoomed; }
    bool IsDead() const override { return dead; }
    void ApplyDamage(float amount, Transform* attacker, bool melee) override {
        damage.push_back({amount, attacker, melee});
    }
    void HealPlayer(float amount) override { heals.push_back(amount); }
    void UpdateHitTime() override { ++hitMarks; }
};

/// Something a shot can hurt, recording its hits.
class RecordingTarget : public Behaviour, public Damageable {
public:
    std::vector<DamageInfo> hits;
    float total() const {
        float t = 0;
        for (const auto& h : hits) t += h.damage;
        return t;
    }
    void ApplyDamage(const DamageInfo& info) override { hits.push_back(info); }
};

class RecordingCrosshair : public Behaviour, public WeaponCrosshair {
public:
    int spreads = 0;
    int hitEffects = 0;
    bool visible = true;
    void ApplyFireSpread() override { ++spreads; }
    bool IsVisible() const override { return visible; }
    void SetVisible(bool v) override { visible = v; }
    void ShowHitEffect() override { ++hitEffects; }
};

class PlayerKitFixture : public EngineFixture {
protected:
    static constexpr double kStep = 1.0 / 50.0;

    PlayerKitFixture() {
        Debug::SetEcho(false);
        KitHooks::Reset();
        InputState::ResetAxes();
        Random::InitState(1234);
        engine.time().fixedDeltaTime = 0.02f;
    }
    ~PlayerKitFixture() override {
        KitHooks::Reset();
        InputState::ResetAxes();
        Debug::SetEcho(true);
    }

    /// A static box: centre, full size, layer.
    GameObject* Box(const std::string& name, Vector3 centre, Vector3 size, int layer = kLayerDefault) {
        GameObject* go = GameObject::Create(name);
        go->setLayer(layer);
        go->transform()->setPosition(centre);
        go->AddComponent<BoxCollider>()->setSize(size);
        return go;
    }
    /// A 200 m square floor whose top is at y = 0.
    void Floor() { Box("Floor", {0, -0.5f, 0}, {200, 1, 200}); }

    /// The player's body at `feet`, with its input, motor, sights and stand-in player.
    void BuildPlayer(Vector3 feet = {}) {
        engine.BeginBuild();
        playerObj = GameObject::Create("Player");
        playerObj->setLayer(kLayerPlayer);
        playerObj->transform()->setPosition(feet);
        capsule = playerObj->AddComponent<CapsuleCollider>();
        input = playerObj->AddComponent<InputState>();
        motor = playerObj->AddComponent<PlayerMotor>();
        sights = playerObj->AddComponent<SightsController>();
        player = playerObj->AddComponent<RecordingPlayer>();
        GameObject* lean = GameObject::Create("LeanProxy", playerObj->transform());
        lean->setLayer(kLayerPlayer);
        leanCol = lean->AddComponent<SphereCollider>();
        leanCol->setRadius(0.25f);

        GameObject* pivotGo = GameObject::Create("CameraPivot");
        pivot = pivotGo->transform();
        pivot->setPosition(feet + Vector3(0, 1.65f, 0));
        look = pivotGo->AddComponent<MouseLook>();
        look->inputComponent = input;

        motor->viewTransform = pivot;
        motor->inputComponent = input;
        motor->capsule = capsule;
        motor->leanObj = lean;
        motor->leanCol = leanCol;
        motor->collisionMask = kPlayerShotMask;
        capsule->setHeight(motor->standingHeight);
        capsule->setRadius(motor->capsuleRadius);
        capsule->setCenter({0, motor->standingHeight * 0.5f, 0});
        sights->mouseLook = look;
        engine.EndBuild();
    }

    /// The weapon object under the pivot with `count` weapons made by `setup`.
    template <class F>
    void BuildWeapons(int count, F&& setup, int first = 0) {
        engine.BeginBuild();
        GameObject* weaponObj = GameObject::Create("WeaponObj", pivot);
        inventory = weaponObj->AddComponent<WeaponInventory>();
        impacts = weaponObj->AddComponent<ImpactEffects>();
        GameObject* aimGo = GameObject::Create("AimPivot", weaponObj->transform());
        aimGo->AddComponent<AimPivot>();
        for (int i = 0; i < count; ++i) {
            GameObject* w = GameObject::Create("Weapon" + std::to_string(i), aimGo->transform());
            auto* wc = w->AddComponent<WeaponController>();
            wc->weaponNumber = i;
            wc->input = input;
            wc->inventory = inventory;
            wc->sights = sights;
            wc->mouseLook = look;
            wc->motor = motor;
            wc->aimTransform = pivot;
            wc->impacts = impacts;
            wc->playerObj = playerObj;
            wc->hitMask = kPlayerShotMask;
            wc->readyTime = 0;
            setup(*wc, i);
            inventory->weapons.push_back(wc);
            weapons.push_back(wc);
        }
        inventory->firstWeapon = first;
        inventory->input = input;
        inventory->aimTransform = pivot;
        inventory->playerObj = playerObj;
        inventory->impacts = impacts;
        sights->inventory = inventory;
        engine.EndBuild();
    }

    void Tap(InputButton b) { input->TapButton(b); }
    void Hold(InputButton b, bool down = true) { input->SetButton(b, down); }
    /// Frames of kStep real seconds.
    void Frames(int n) { StepFrames(n, kStep); }
    void Seconds(double s) { StepFor(s, kStep); }

public:
    GameObject* playerObj = nullptr;
    CapsuleCollider* capsule = nullptr;
    SphereCollider* leanCol = nullptr;
    InputState* input = nullptr;
    PlayerMotor* motor = nullptr;
    SightsController* sights = nullptr;
    RecordingPlayer* player = nullptr;
    Transform* pivot = nullptr;
    MouseLook* look = nullptr;
    WeaponInventory* inventory = nullptr;
    ImpactEffects* impacts = nullptr;
    std::vector<WeaponController*> weapons;
};

}  // namespace fps::test
