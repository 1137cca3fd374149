// NpcHealth: retaliation, backstabs, bullet time on kills and the death.

#include "kit/NpcKitFixture.h"

namespace fps::test {
namespace {

// Sends damage to an NPC of faction 2 with 100 hit points and reads what reached the test brain,
// the test player and the death hook. A hit that it survives may give it a new target. A hit that
// brings it to zero or below runs the death once, which takes the NPC out of the registry, may
// slow time, and leaves a body, a removed object or a deactivated one to be used again. Most hits
// go straight to the health; the last test goes through hit zones, which scale the damage first.
class NpcHealthTest : public NpcKitFixture {
protected:
    void SetUp() override {
        AddPlayer();
        npc = AddNpc("Enemy", {0, 0, 0}, 2);
        health = HealthOf(npc);
    }
    // A hit from the player.
    void PlayerHit(float damage, bool explosion = false) {
        // The direction stays forward wherever the two stand. Whether the NPC is struck from
        // behind is decided by the agent's behind flag, which the tests set.
        health->ApplyDamage(damage, Vector3::forward, player->transform()->position(), player->transform(), true,
                            explosion);
    }
    NpcTestAgent* npc = nullptr;
    NpcHealth* health = nullptr;
};

struct RetaliationCase {
    const char* name;
    float hpBefore;
    bool fromPlayer;
    bool explosion;
    // Matters only when fromPlayer is false; the player's rows leave it at 0.
    int attackerFaction;  // for NPC attackers
    bool ignoreFriendly;
    bool hunting;
    bool alreadyDamaged;
    enum { None, Player, Npc } expected;
};

TEST_F(NpcHealthTest, RetaliatesOnlyWhenHurtBelowTwoThirdsAndNeverAfterExplosions) {
    // The limit is judged on the hit points before the hit: at 65 a hit of 1 leaves 64 and still
    // brings no answer, while 60 does. An explosion brings none even at 5 hit points.
    const RetaliationCase cases[] = {
        {"unhurt", 100, true, false, 0, false, false, false, RetaliationCase::None},
        {"at 65% exactly", 65, true, false, 0, false, false, false, RetaliationCase::None},
        {"below 65%", 60, true, false, 0, false, false, false, RetaliationCase::Player},
        {"explosion", 60, true, true, 0, false, false, false, RetaliationCase::None},
        {"explosion nearly dead", 5, true, true, 0, false, false, false, RetaliationCase::None},
        {"ignores friendly fire", 60, true, false, 0, true, false, false, RetaliationCase::None},
        {"hunting", 60, true, false, 0, false, true, false, RetaliationCase::None},
        {"already damaged", 60, true, false, 0, false, false, true, RetaliationCase::None},
        {"other faction", 60, false, false, 1, false, false, false, RetaliationCase::Npc},
        {"own faction", 60, false, false, 2, false, false, false, RetaliationCase::None},
        {"NPC explosion", 60, false, true, 1, false, false, false, RetaliationCase::None},
    };
    NpcTestAgent* other = AddNpc("Other", {5, 0, 0}, 1);
    for (const RetaliationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // One NPC serves all the rows, so whatever an earlier hit changed is put back first. A
        // leftover damaged flag alone would stop the next retaliation, as the "already damaged"
        // row shows.
        health->hitPoints = c.hpBefore;
        npc->target = nullptr;
        npc->targetIsPlayer = false;
        npc->targetNpc = nullptr;
        npc->playerAttacked = false;
        npc->damaged = c.alreadyDamaged;
        npc->ignoreFriendly = c.ignoreFriendly;
        npc->hunts = c.hunting;
        other->factionNum = c.attackerFaction;
        if (c.fromPlayer) {
            PlayerHit(1, c.explosion);
        } else {
            health->ApplyDamage(1, Vector3::forward, other->transform()->position(), other->transform(), false,
                                c.explosion);
        }
        // Both kinds of target are checked in each row, so turning on the wrong attacker fails as
        // well as not reacting.
        EXPECT_EQ(npc->targetIsPlayer && npc->playerAttacked, c.expected == RetaliationCase::Player);
        EXPECT_EQ(npc->targetNpc == other, c.expected == RetaliationCase::Npc);
        // The other rows cannot expect a fixed value, since one of them starts with damaged
        // already set.
        if (c.expected != RetaliationCase::None) {
            EXPECT_TRUE(npc->damaged);
        }
    }
}

TEST_F(NpcHealthTest, AnUnhurtAgentSwitchesToThePlayerOnlyOnceBelowTwoThirds) {
    int hits = 0;
    // The limit of 10 ends the loop if the NPC never turns on the player; the count below then
    // fails.
    while (!npc->targetIsPlayer && hits < 10) {
        PlayerHit(10);
        ++hits;
    }
    // 100, 90, 80 and 70 before the hit are not below 65; 60 is.
    EXPECT_EQ(hits, 5);
    // The fifth hit switches the target and still does its damage: 60 - 10 = 50.
    EXPECT_FLOAT_EQ(health->hitPoints, 50);
}

TEST_F(NpcHealthTest, BackstabWithAMeleeWeaponTakesThirtyTwoTimesAndKills) {
    health->sloMoBackstab = true;
    health->sloMoBackstabTime = 0.5f;
    // A chance of 1 makes the roll certain, so the number of bullet times does not depend on the
    // random seed.
    health->sloMoDeathChance = 1.0f;
    health->sloMoDeathTime = 0.9f;
    npc->behind = true;
    player->melee = true;
    // The 5 x 32 = 160 replaces the plain 5 instead of adding to it: 100 - 160 = -60. Unlike an
    // ordinary lethal hit, a backstab is not stopped at zero.
    PlayerHit(5);
    // 100 - 5 stays above zero, so the backstab branch takes 160.
    EXPECT_FLOAT_EQ(health->hitPoints, -60);
    EXPECT_TRUE(health->isdead);
    EXPECT_EQ(deaths.deaths, 1);
    ASSERT_EQ(player->bulletTimes.size(), 2u);
    EXPECT_FLOAT_EQ(player->bulletTimes[0], 0.5f);  // the backstab
    EXPECT_FLOAT_EQ(player->bulletTimes[1], 0.9f);  // the kill
    EXPECT_EQ(npc->voiceStops, 1);
    EXPECT_TRUE(npc->killed);
}

TEST_F(NpcHealthTest, BehindWithoutAMeleeWeaponIsAnOrdinaryHit) {
    // Being behind is only half of the condition; without the melee flag the hit costs its plain
    // 5.
    npc->behind = true;
    PlayerHit(5);
    EXPECT_FLOAT_EQ(health->hitPoints, 95);
    EXPECT_TRUE(player->bulletTimes.empty());
}

TEST_F(NpcHealthTest, AHitThatWouldReachZeroLeavesZeroAndDiesOnce) {
    int onDie = 0, onDeathEvents = 0;
    health->onDie.Subscribe(this, [&] { ++onDie; });
    // This static handler captures a local, so it must not outlive the test; the fixture's
    // destructor sets it back to null.
    NpcHealth::onDeathEvent = [&] { ++onDeathEvents; };
    PlayerHit(150);
    EXPECT_FLOAT_EQ(health->hitPoints, 0);
    // Once dead, neither another hit nor a direct death call may run the death again, or the
    // counters below would reach 2.
    PlayerHit(10);
    health->OnDeathCall();
    EXPECT_FLOAT_EQ(health->hitPoints, 0);
    EXPECT_EQ(onDie, 1);
    EXPECT_EQ(onDeathEvents, 1);
    EXPECT_EQ(deaths.deaths, 1);
    EXPECT_FALSE(registry->Contains(*npc));
    // Death leaves the object in place until the frame runs. The Ref turns false when the object
    // goes, where a plain pointer would dangle.
    Ref<GameObject> go = npc->gameObject();
    Step();
    EXPECT_FALSE(go) << "the living NPC is removed";
}

TEST_F(NpcHealthTest, TheKillRollsForBulletTimeOnlyForThePlayersKills) {
    // The roll would be certain to succeed, so an empty list shows that it is skipped for another
    // NPC's kill, not merely lost.
    health->sloMoDeathChance = 1.0f;
    NpcTestAgent* other = AddNpc("Other", {5, 0, 0}, 1);
    health->ApplyDamage(200, Vector3::forward, {}, other->transform(), false, false);
    EXPECT_TRUE(health->isdead);
    EXPECT_TRUE(player->bulletTimes.empty());
}

TEST_F(NpcHealthTest, EveryHitNotesItsTime) {
    // Moves the clock on first, so that a zero left in attackedTime cannot pass for the noted
    // time.
    StepFor(1.0);
    PlayerHit(1);
    EXPECT_FLOAT_EQ(npc->attackedTime, Time::time());
}

TEST_F(NpcHealthTest, ADeadBodyTakesThePlaceAndIsRemovedLater) {
    health->deadBody = Prefab{"Body", [](GameObject&) {}};
    health->bodyLifetime = 2.0f;
    // Moved away from where it was made, so the body's position must come from the NPC at its
    // death.
    npc->transform()->setPosition({3, 0, 4});
    PlayerHit(500);
    Ref<GameObject> body = health->body();
    ASSERT_TRUE(body);
    EXPECT_EQ(body->transform()->position(), Vector3(3, 0, 4));
    // With a lifetime of 2 s the body is still there after 1 s and gone after 2.5 s.
    StepFor(1.0);
    EXPECT_TRUE(body);
    StepFor(1.5);
    EXPECT_FALSE(body);
}

TEST_F(NpcHealthTest, ARecycledNpcIsDeactivatedAndComesBackWhole) {
    // Recycling switches the object off instead of destroying it, so npc stays valid after the
    // step. Activating it again clears the death and restores the initial 100 hit points.
    npc->recycle = true;
    PlayerHit(500);
    Step();
    ASSERT_TRUE(npc->gameObject());
    EXPECT_FALSE(npc->gameObject()->activeSelf());
    npc->gameObject()->SetActive(true);
    EXPECT_FALSE(health->isdead);
    EXPECT_FLOAT_EQ(health->hitPoints, 100);
}

TEST_F(NpcHealthTest, HitZonesForwardDamageTimesTheirLocation) {
    GameObject* head = GameObject::Create("Head", npc->transform());
    auto* sphere = head->AddComponent<SphereCollider>();
    head->AddComponent<NpcHitbox>();
    head->AddComponent<TagLocationDamage>()->Mark(HitLocation::Head);
    // Gear has a collider but no hit zone, so its damage goes unscaled to the health of the NPC it
    // hangs on: 80 - 10 = 70. The crate below belongs to no NPC and the call returns false.
    GameObject* gear = GameObject::Create("Gear", npc->transform());
    auto* box = gear->AddComponent<BoxCollider>();
    GameObject* crate = GameObject::Create("Crate");
    auto* loose = crate->AddComponent<BoxCollider>();

    // A head hit counts double: 10 becomes 20, and 100 drops to 80.
    EXPECT_TRUE(DamageNpcAt(sphere, 10, Vector3::forward, {}, player->transform(), true));
    EXPECT_FLOAT_EQ(health->hitPoints, 80);
    EXPECT_TRUE(DamageNpcAt(box, 10, Vector3::forward, {}, player->transform(), true)) << "no hit zone: the health";
    EXPECT_FLOAT_EQ(health->hitPoints, 70);
    EXPECT_FALSE(DamageNpcAt(loose, 10, Vector3::forward, {}, player->transform(), true));
    EXPECT_FLOAT_EQ(health->hitPoints, 70);

    // The player's weapons reach hit zones through Damageable.
    DamageInfo info;
    info.damage = 10;
    info.fromPlayer = true;
    info.attacker = player->transform();
    // The same head zone doubles this hit too: 70 - 20 = 50.
    head->GetComponent<Damageable>()->ApplyDamage(info);
    EXPECT_FLOAT_EQ(health->hitPoints, 50);
}

}  // namespace
}  // namespace fps::test
