/*
 * The fields come in two groups: those a test sets, which the const queries hand back, and those
 * the overrides write as a record. TargetPlayer and TargetNpc change the target state, both
 * retaliation calls go through them, and AimPoint, currentTarget and alerted read the result.
 * PrepareSpawn stores the setup that spawner() later answers from. MakeTestAgent builds a named
 * object with such an agent on it.
 */
#pragma once
// A stand-in NPC brain for the kit's NPC components: it implements NpcAgent
// with plain fields and records what the kit asks of it (targets, orders,
// retaliation, death), so NpcHealth, NpcWeapon, NpcRegistry and NpcSpawner
// can be tested without the game's agent.

#include <string>
#include <vector>

#include "kit/NpcAgent.h"
#include "kit/NpcPlayer.h"
#include "platform/engine/Scene.h"

namespace fps::test {

class NpcTestAgent : public Behaviour, public NpcAgent {
public:
    int factionNum = 2;
    float eye = 1.6f;
    bool hunts = false;
    bool heard = false;
    float sneak = 0.4f;
    bool damaged = false;
    bool ignoreFriendly = false;
    bool behind = false;
    bool recycle = false;
    bool leads = false;
    bool follows = false;
    bool ordered = false;
    bool hasMoveLine = false;

    // What the kit did.
    Ref<Transform> target;
    // Changes together with target and targetNpc: a player target leaves targetNpc null, and an
    // NPC target leaves this false.
    bool targetIsPlayer = false;
    NpcAgent* targetNpc = nullptr;
    bool playerAttacked = false;
    // Starts below zero so that an agent nobody has hit does not look as if it was attacked at
    // time 0.
    float attackedTime = -16.0f;
    int voiceStops = 0;
    bool killed = false;
    std::vector<Vector3> orders;
    int movesSaid = 0;
    NpcSpawnSetup setup;
    int spawnStarts = 0;
    /// Where shots go when no target is set.
    Vector3 aim;

    Behaviour& agentComponent() override { return *this; }
    int faction() const override { return factionNum; }
    float agentEyeHeight() const override { return eye; }
    bool huntsPlayer() const override { return hunts; }
    bool hasHeardPlayer() const override { return heard; }
    float sneakRangeFactor() const override { return sneak; }
    bool isDamaged() const override { return damaged; }
    bool ignoresFriendlyFire() const override { return ignoreFriendly; }
    bool isPlayerBehind() const override { return behind; }
    bool recycleOnDeath() const override { return recycle; }
    bool leadsPlayer() const override { return leads; }
    bool followsPlayer() const override { return follows; }
    bool onOrderedMove() const override { return ordered; }
    bool alerted() const override { return targetIsPlayer; }

    // Without a current player the target becomes null but targetIsPlayer is still set, so
    // alerted() is true while AimPoint falls back to aim.
    void TargetPlayer() override {
        NpcPlayer* p = NpcPlayer::Current();
        target = p ? p->playerTransform() : nullptr;
        targetIsPlayer = true;
        targetNpc = nullptr;
    }
    void TargetNpc(NpcAgent& other) override {
        target = other.agentTransform();
        targetIsPlayer = false;
        targetNpc = &other;
    }
    Transform* currentTarget() override { return target.get(); }
    Vector3 EyePosition() override { return transform()->position() + Vector3::up * eye; }
    // A player at y = 1 is aimed at y = 1.5, since his position is the middle of his body. An NPC
    // at y = 0 is aimed at y = 1.6 with the default eye height.
    Vector3 AimPoint() override {
        if (!target) return aim;
        return target->position() + Vector3::up * (targetIsPlayer ? 0.5f : eye);
    }
    void NoteAttacked(float time) override { attackedTime = time; }
    // Sets playerAttacked as well, which retaliation against an NPC leaves alone, so a test can
    // tell the two apart.
    void RetaliateAgainstPlayer() override {
        TargetPlayer();
        playerAttacked = true;
        damaged = true;
    }
    void RetaliateAgainst(NpcAgent& attacker) override {
        TargetNpc(attacker);
        damaged = true;
    }
    void StopVoice() override { ++voiceStops; }
    void OnKilled() override { killed = true; }
    // The list keeps the whole history of orders, while ordered reflects just the latest one: a
    // walking order makes onOrderedMove() false again.
    void GoToPosition(Vector3 position, bool run) override {
        orders.push_back(position);
        ordered = run;
    }
    void StopFollowing() override { follows = false; }
    bool SayMoveOrder() override {
        // An agent without a line reports false and the count stays as it was, so movesSaid counts
        // spoken orders, not requests.
        if (!hasMoveLine) return false;
        ++movesSaid;
        return true;
    }
    // Stores a copy, so later changes to the spawner's settings do not alter what this agent was
    // told.
    void PrepareSpawn(const NpcSpawnSetup& s) override { setup = s; }
    void StartSpawn() override { ++spawnStarts; }
    NpcSpawner* spawner() override { return setup.spawner; }
};

/// An NPC object named `name` at `position` with a test agent on it.
inline NpcTestAgent* MakeTestAgent(const std::string& name, Vector3 position, int faction = 2) {
    GameObject* go = GameObject::Create(name);
    go->transform()->setPosition(position);
    auto* a = go->AddComponent<NpcTestAgent>();
    // The faction is set after the component is added, so code that runs during AddComponent still
    // sees the default of 2.
    a->factionNum = faction;
    return a;
}

}  // namespace fps::test
