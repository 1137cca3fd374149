// A whole match, scripted and headless: the player walks up a range, kills a
// rifleman with the assault rifle (automatic fire on his tagged torso), kills
// a far target with the scoped rifle's ballistic bullet, is shot back by a
// third NPC, regenerates, and dies; the game-over screen opens 2 s later.
// The NPCs are the kit's own components (health, hit zones, gun, registry)
// with a scripted brain in place of the game's agent.

#include <cmath>

#include "PlayerFixture.h"
#include "ballistics/SniperAndBallisticsSystem.h"
#include "core/GameOverController.h"
#include "core/UiBuild.h"
#include "kit/HudNavigation.h"
#include "kit/NpcHealth.h"
#include "kit/NpcHitbox.h"
#include "kit/NpcHooks.h"
#include "kit/NpcLayers.h"
#include "kit/NpcRegistry.h"
#include "kit/NpcTestAgent.h"
#include "kit/NpcWeapon.h"
#include "kit/TagLocationDamage.h"
#include "platform/ui/Canvas.h"

namespace fps::test {
namespace {

struct DeathCount final : NpcDeathHook {
    int deaths = 0;
    void OnNpcKilled(NpcHealth&) override { ++deaths; }
};

class PlayerMatchTest : public PlayerFixture {
protected:
    PlayerMatchTest() { NpcHooks::death = &deaths; }
    ~PlayerMatchTest() override { NpcHooks::Reset(); }

    void BuildMatch() {
        registry = GameObject::Create(NpcRegistry::kObjectName)->AddComponent<NpcRegistry>();
        auto* ballistics = GameObject::Create("Ballistics")->AddComponent<SniperAndBallisticsSystem>();
        ballistics->m_zeroDistances = {100};
        ballistics->m_rayMask = kPlayerShotMask;
        Canvas* over = MakeScreenCanvas("GameOverScreen", 20, false);
        over->gameObject()->AddComponent<GameOverController>()->containerGO = over;
        game = GameObject::Create("GameController")->AddComponent<GameController>();
        Box("Backstop", {0, 5, 300}, {600, 10, 1});
        Build(GameMode::compaign, 1);
        fps->regenerateHealth = true;
    }

    /// An enemy with a scripted brain, 100 hit points, a tagged torso hit zone and a gun.
    NpcTestAgent* Enemy(const char* name, Vector3 at) {
        NpcTestAgent* a = MakeTestAgent(name, at, 2);
        a->gameObject()->setLayer(kLayerNpc);
        a->transform()->LookAt(Vector3::zero);
        auto* health = a->gameObject()->AddComponent<NpcHealth>();
        health->hitPoints = 100;
        GameObject* torso = GameObject::Create("Torso", a->transform());
        torso->setLayer(kLayerNpcBody);
        torso->transform()->setLocalPosition({0, 0.9f, 0});
        auto* c = torso->AddComponent<CapsuleCollider>();
        c->setRadius(0.35f);
        c->setHeight(1.8f);
        torso->AddComponent<NpcHitbox>();
        torso->AddComponent<TagLocationDamage>()->Mark(HitLocation::Torso);
        auto* gun = a->gameObject()->AddComponent<NpcWeapon>();
        gun->damage = 15;
        gun->inaccuracy = 0;
        gun->hitMask = kNpcShotMask;
        registry->Register(*a);
        return a;
    }

    /// Turns the view by look input to face `target` (level).
    void Face(Vector3 target) {
        const Vector3 d = target - fps->transform()->position();
        const float want = std::atan2(d.x, d.z) * Mathf::Rad2Deg;
        input->AddLook({Mathf::DeltaAngle(rig.look->yaw, want) / rig.look->sensitivityAmt, -rig.look->pitch});
        Frames(1);
    }

    DeathCount deaths;
    NpcRegistry* registry = nullptr;
    GameController* game = nullptr;
};

TEST_F(PlayerMatchTest, WalksShootsIsShotBackRegeneratesAndDies) {
    BuildMatch();
    NpcTestAgent* rifleman = Enemy("Rifleman", {0, 0, 25});
    NpcTestAgent* far = Enemy("FarTarget", {40, 0, 120});
    fps->_autofire = false;  // the walk first
    Seconds(2.5);
    ASSERT_EQ(GameController::gameStatus(), GameStatus::INGAME);
    EXPECT_TRUE(rig.navigation->shown) << "the match started the navigation HUD";
    EXPECT_EQ(rig.navigation->blips.size(), 1u) << "the rifleman is within 50 m, the far target is not";

    // 1. Walk up the range.
    input->SetMove({0, 1});
    Seconds(1.0);
    input->SetMove({0, 0});
    Frames(2);
    EXPECT_NEAR(fps->transform()->position().z, 4.0f, 0.5f);
    EXPECT_TRUE(fps->CompareState(ControllerState::Idle));

    // 2. The assault rifle: automatic fire on the rifleman's tagged torso.
    fps->_autofire = true;
    WeaponController* rifle = Weapon();
    ASSERT_EQ(rifle->weaponNumber, 1);
    ASSERT_TRUE(StepUntil([&] { return deaths.deaths == 1; }, 300, kStep)) << "the rifleman falls";
    EXPECT_GE(rifle->shotsFired, 4) << "28 a hit, 100 hit points";
    EXPECT_LT(rifle->shotsFired, rifle->bulletsPerClip) << "from the hip some miss, but one clip does it";
    EXPECT_GT(fps->hitTime, 0) << "the hit marker showed";
    Frames(3);
    EXPECT_FALSE(input->fireHold) << "fire released once the torso was gone";
    fps->_autofire = false;

    // 3. The scoped rifle: one ballistic bullet at 120 m.
    rig.inventory->GiveWeapon(3);
    ASSERT_TRUE(rig.inventory->SelectWeapon(3));
    Seconds(1.5);
    ASSERT_EQ(Weapon()->weaponNumber, 3);
    Face(far->transform()->position() + Vector3::up * 1.65f);
    Hold(InputButton::Zoom);
    Seconds(0.6);
    ASSERT_TRUE(fps->zoomed);
    Tap(InputButton::Fire);
    Frames(1);
    EXPECT_EQ(Weapon()->shotsFired, 1);
    EXPECT_EQ(deaths.deaths, 1) << "the bullet is still in the air";
    EXPECT_EQ(PlayerKitHooks::PendingBallisticShots(), 1);
    ASSERT_TRUE(StepUntil([&] { return deaths.deaths == 2; }, 100, kStep)) << "the far target falls";
    EXPECT_EQ(PlayerKitHooks::PendingBallisticShots(), 0);
    Hold(InputButton::Zoom, false);
    Frames(2);

    // 4. Shot back by a third NPC on the left.
    NpcTestAgent* shooter = Enemy("Shooter", fps->transform()->position() + Vector3(-10, 0, 0));
    shooter->transform()->LookAt(fps->transform()->position());
    shooter->TargetPlayer();
    auto* gun = shooter->GetComponent<NpcWeapon>();
    while (fps->hitPoints > 80) {
        gun->Fire();
        Seconds(0.35);
    }
    EXPECT_EQ(fps->hitPoints, 200 - 15 * 8);
    EXPECT_EQ(gun->hitsLanded(), 8);
    EXPECT_NEAR(fps->angle, FPSPlayer::GetHitAngle(fps->transform(), shooter->transform()->forward()), 1e-3f);
    EXPECT_LT(fps->angle, -45) << "the indicator points left";
    EXPECT_FALSE(fps->PlayerisDead);

    // 5. Regeneration 7 s after the last hit, up to about 100.
    const float hurt = fps->hitPoints;
    Seconds(6.5);
    EXPECT_EQ(fps->hitPoints, hurt);
    Seconds(2.5);
    EXPECT_GE(fps->hitPoints, 100);
    EXPECT_LT(fps->hitPoints, 101);

    // 6. Killed: the death camera, then the game-over screen 2 s later.
    while (!fps->PlayerisDead) {
        gun->Fire();
        Seconds(0.35);
    }
    const float died = fps->timeLastDamaged();
    EXPECT_TRUE(rig.deathCamera->activeSelf());
    EXPECT_FALSE(rig.mainCamera->gameObject()->activeSelf());
    // The death camera looks at the killer, from behind the fallen player.
    auto lookError = [&] {
        const Transform* cam = rig.deathCamera->transform();
        const Vector3 killer = shooter->transform()->position() + Vector3::up * FPSPlayer::kDeathCameraAimHeight;
        return Vector3::Angle(cam->forward(), killer - cam->position());
    };
    EXPECT_LT(lookError(), 2.0f);
    shooter->transform()->setPosition(shooter->transform()->position() + Vector3(0, 0, 6));
    Frames(2);
    EXPECT_LT(lookError(), 2.0f) << "and follows him";
    EXPECT_FALSE(GameOverController::instance()->containerGO->enabled());
    while (Time::time() < died + 1.9f) Frames(1);
    EXPECT_NE(GameController::gameStatus(), GameStatus::GAMEOVER);
    while (Time::time() < died + 2.05f) Frames(1);
    EXPECT_EQ(GameController::gameStatus(), GameStatus::GAMEOVER);
    EXPECT_TRUE(GameOverController::instance()->containerGO->enabled());
    EXPECT_FALSE(rig.navigation->shown) << "the match's end hides the navigation HUD";
    EXPECT_EQ(sounds.Count("death"), 1);
    (void)rifleman;
}

// A killing shot shows the kill marker in place of the hit marker, with the
// head-shot mark when it struck the head; a hit that does not kill shows
// the hit marker.
TEST_F(PlayerMatchTest, KillingShotsShowTheKillMarkerAndHeadShotsTheirMark) {
    BuildMatch();
    fps->_autofire = false;
    Seconds(2.5);
    struct Target {
        const char* name;
        HitLocation part;
        float hitPoints;
        int kills, headShots;
    };
    const Target targets[] = {
        {"Tough", HitLocation::Torso, 1000, 0, 0},
        {"Body", HitLocation::Torso, 1, 1, 0},
        {"Head", HitLocation::Head, 1, 2, 1},
    };
    for (const Target& t : targets) {
        NpcTestAgent* enemy = Enemy(t.name, fps->transform()->position() + Vector3(0, 0, 12));
        enemy->GetComponent<NpcHealth>()->hitPoints = t.hitPoints;
        enemy->GetComponentInChildren<TagLocationDamage>()->Mark(t.part);
        Face(enemy->transform()->position() + Vector3::up * 0.9f);
        Tap(InputButton::Fire);
        Seconds(0.5);
        EXPECT_EQ(Crosshair()->killEffects, t.kills) << t.name;
        EXPECT_EQ(Crosshair()->headShots, t.headShots) << t.name;
        EXPECT_EQ(Crosshair()->hitEffects, 1) << t.name << ": only the first, which did not kill";
        if (enemy && t.hitPoints > 1) Destroy(enemy->gameObject());
        Seconds(1.0);
    }
}

}  // namespace
}  // namespace fps::test
