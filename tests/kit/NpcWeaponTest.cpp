// NpcWeapon: shots at the player and at NPCs, the fire interval, reloads,
// melee reach, and holding still while the match is paused or over.

#include "kit/NpcKitFixture.h"
#include "kit/ImpactEffects.h"
#include "kit/NpcWeapon.h"
#include "kit/ShotEffects.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace fps::test {
namespace {

// Fires one NPC's gun by hand and checks what the target, the magazine and the effects record.
// SetUp puts the player 10 m along z from the shooter, gives the gun zero inaccuracy and a 0.5 s
// interval, picks the player as target and steps once before a test begins. The tests then call
// Fire() themselves: true means a shot or swing was made, even one that hurts nobody, and false
// means the gun refused. Between shots they step the engine so that intervals and reloads can run
// out.
class NpcWeaponTest : public NpcKitFixture {
protected:
    void SetUp() override {
        AddPlayer({0, 1, 10});
        shooter = AddNpc("Shooter", {0, 0, 0}, 2);
        shooter->eye = 1.5f;
        gun = shooter->gameObject()->AddComponent<NpcWeapon>();
        gun->inaccuracy = 0;
        gun->fireInterval = 0.5f;
        shooter->TargetPlayer();
        Step();
    }
    NpcTestAgent* shooter = nullptr;
    NpcWeapon* gun = nullptr;
};

TEST_F(NpcWeaponTest, AShotAtThePlayerHurtsHimThroughHisHook) {
    ASSERT_TRUE(gun->Fire());
    ASSERT_EQ(player->damage.size(), 1u);
    EXPECT_FLOAT_EQ(player->damage[0].amount, gun->damage);
    EXPECT_EQ(player->damage[0].attacker, shooter->transform());
    EXPECT_FALSE(player->damage[0].melee);
    EXPECT_EQ(gun->hitsLanded(), 1);
}

TEST_F(NpcWeaponTest, ShotsWaitForTheFireInterval) {
    EXPECT_TRUE(gun->Fire());
    EXPECT_FALSE(gun->Fire());
    StepFor(0.3);
    EXPECT_FALSE(gun->Fire());
    // The two waits add up to 0.6 s, past the 0.5 s interval. The refused call at 0.3 s must not
    // restart the wait, or this shot would be refused too.
    StepFor(0.3);
    EXPECT_TRUE(gun->Fire());
    EXPECT_EQ(gun->shotsFired(), 2);
}

TEST_F(NpcWeaponTest, AnEmptyMagazineReloadsBeforeTheNextShot) {
    gun->fireInterval = 0;
    gun->bulletsPerClip = 3;
    gun->reloadTime = 1.0f;
    // Refilled after the clip size changes, so the magazine holds exactly the three rounds that
    // the loop fires.
    gun->RefillMagazine();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(gun->Fire()) << i;
    EXPECT_TRUE(gun->reloading());
    EXPECT_FALSE(gun->Fire());
    StepFor(1.2);
    EXPECT_FALSE(gun->reloading());
    EXPECT_EQ(gun->bulletsLeft(), 3);
    EXPECT_TRUE(gun->Fire());
}

TEST_F(NpcWeaponTest, APausedOrFinishedMatchHoldsTheGunAndItsReload) {
    gun->fireInterval = 0;
    gun->bulletsPerClip = 1;
    gun->reloadTime = 0.5f;
    gun->RefillMagazine();
    ASSERT_TRUE(gun->Fire());
    match.idle = true;
    // Four times the reload time passes, yet the reload must still be pending, because an idle
    // match holds the gun's frame work.
    StepFor(2.0);
    EXPECT_TRUE(gun->reloading()) << "the reload runs in the gun's per-frame work";
    EXPECT_FALSE(gun->Fire());
    match.idle = false;
    // A single step is enough to finish the reload, so the time spent idle counts towards it.
    Step();
    EXPECT_TRUE(gun->Fire());
    EXPECT_EQ(player->damage.size(), 2u);
}

TEST_F(NpcWeaponTest, AShotAtAnotherNpcHitsItsHitZoneAndMayTurnIt) {
    // He stands at z = 5, on the line to the player at z = 10, so the player's empty damage list
    // also shows that the round stopped here.
    NpcTestAgent* friendly = AddNpc("Friendly", {0, 0, 5}, 1, 100);
    HealthOf(friendly)->hitPoints = 60;
    shooter->TargetNpc(*friendly);
    Step();
    ASSERT_TRUE(gun->Fire());
    EXPECT_FLOAT_EQ(HealthOf(friendly)->hitPoints, 50);
    EXPECT_EQ(friendly->targetNpc, shooter) << "hurt below two thirds by another faction";
    EXPECT_TRUE(player->damage.empty());
}

TEST_F(NpcWeaponTest, WallsStopShotsAndTheShootersOwnBodyDoesNot) {
    // The shooter's torso is around the eye line's start; a wall stands in the way.
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->setPosition({0, 1, 5});
    wall->AddComponent<BoxCollider>()->setSize({4, 4, 0.3f});
    Step();
    EXPECT_TRUE(gun->Fire());
    EXPECT_TRUE(player->damage.empty());
    EXPECT_EQ(gun->hitsLanded(), 0);
    Destroy(wall);
    // The shot into the wall used up the interval as well, so the next one needs more than 0.5 s.
    StepFor(0.6);
    EXPECT_TRUE(gun->Fire());
    EXPECT_EQ(player->damage.size(), 1u);
}

TEST_F(NpcWeaponTest, ShotsShowTracersAndMarkTheWallsTheyHit) {
    auto* fx = GameObject::Create("Effects")->AddComponent<ImpactEffects>();
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->setPosition({0, 1, 5});
    wall->AddComponent<BoxCollider>()->setSize({4, 4, 0.3f});
    wall->AddComponent<MeshFilter>(MeshDesc::Box({4, 4, 0.3f}));
    wall->AddComponent<MeshRenderer>();
    Step();
    ShotEffects* shots = fx->shots();
    ASSERT_NE(shots, nullptr);
    gun->fireInterval = 0;
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(gun->Fire()) << i;
    EXPECT_EQ(shots->tracersSpawned(), 2) << "rounds 1 and 4";
    // The scan keeps the last live slot it meets; either tracer would do, as the shots share one
    // line.
    const ShotEffects::Slot* t = nullptr;
    for (const auto& s : shots->tracers())
        if (s.live) t = &s;
    ASSERT_NE(t, nullptr);
    EXPECT_GT(t->dir.z, 0.99f) << "from the shooter towards where it aimed";
    // The wall is centred at z = 5 and 0.3 m thick, so its near face is at 5 - 0.15 = 4.85.
    EXPECT_NEAR(t->from.z + t->dir.z * t->length, 5 - 0.15f, 1e-3f) << "up to the wall";
    EXPECT_EQ(shots->marksSpawned(), 4) << "every round marks the wall";
    EXPECT_EQ(fx->Count(ImpactKind::Dust), 4);
    // Shots that reach the player leave no mark on him.
    Destroy(wall);
    StepFor(0.2);
    ASSERT_TRUE(gun->Fire());
    EXPECT_EQ(player->damage.size(), 1u);
    EXPECT_EQ(shots->marksSpawned(), 4);
}

TEST_F(NpcWeaponTest, MeleeStrikesOnlyWithinReach) {
    gun->melee = true;
    gun->meleeRange = 2.2f;
    EXPECT_TRUE(gun->Fire()) << "a swing at the air still counts as a swing";
    EXPECT_TRUE(player->damage.empty());
    // From 10 m away to 1.5 m, inside the 2.2 m reach. The missed swing started the interval,
    // hence the wait.
    player->transform()->setPosition({0, 1, 1.5f});
    StepFor(0.6);
    EXPECT_TRUE(gun->Fire());
    ASSERT_EQ(player->damage.size(), 1u);
    EXPECT_TRUE(player->damage[0].melee);
}

}  // namespace
}  // namespace fps::test
