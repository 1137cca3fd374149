// One weapon in the player's hands on a small range: a target 10 m ahead
// whose hit zone is a child of the damageable object, a wall beside it.

#include <algorithm>
#include <cmath>

#include "PlayerKitFixture.h"
#include "platform/audio/AudioSource.h"

namespace fps::test {
namespace {

// Fires, reloads and swings one weapon through held and tapped buttons, then checks the weapon's
// counters against what the recording target, crosshair, player and impacts noted. Range must run
// before a test uses weapon, crosshair or target, which are null until then; the test of audio
// volumes builds its own weapon instead. A shot is thereby followed from the button to the damage,
// the hit marker and the crosshair kick. The tests on ballistics and settings put a scripted
// object in KitHooks to see what the weapon asks of the game around it.
class WeaponControllerTest : public PlayerKitFixture {
protected:
    void SetUp() override { Floor(); }

    /// Player, one weapon tuned by `tune`, a target straight ahead at `distance`.
    template <class F>
    void Range(F&& tune, float distance = 10.0f) {
        BuildPlayer();
        BuildWeapons(1, [&](WeaponController& w, int) {
            w.shotSpread = 0;
            w.zoomSpread = 0;
            w.damage = 10;
            tune(w);
        });
        weapon = weapons[0];
        crosshair = weapon->gameObject()->AddComponent<RecordingCrosshair>();
        weapon->crosshair = crosshair;
        GameObject* enemy = GameObject::Create("Enemy");
        target = enemy->AddComponent<RecordingTarget>();
        GameObject* zone = GameObject::Create("Chest", enemy->transform());
        zone->setLayer(kLayerNpcBody);
        // distance is to the centre of a zone 0.5 deep, so the default of 10 puts the surface that
        // shots meet at z = 9.75.
        zone->transform()->setPosition({0, 1.65f, distance});
        zone->AddComponent<BoxCollider>()->setSize({1, 1, 0.5f});
        Frames(2);
    }

    WeaponController* weapon = nullptr;
    RecordingCrosshair* crosshair = nullptr;
    RecordingTarget* target = nullptr;
};

TEST_F(WeaponControllerTest, AutomaticFireKeepsItsRateAndEveryShotLands) {
    Range([](WeaponController& w) {
        w.fireRate = 0.1f;
        w.bulletsPerClip = 100;
        w.bulletsLeft = 100;
    });
    Hold(InputButton::Fire);
    Seconds(1.0);
    Hold(InputButton::Fire, false);
    Frames(1);
    const int shots = weapon->shotsFired;
    // One second at 0.1 s a shot gives rounds at 0, 0.1 and so on up to 0.9, which is ten; an
    // eleventh may fall on the last frame.
    EXPECT_GE(shots, 10);
    EXPECT_LE(shots, 11);
    EXPECT_EQ(weapon->bulletsLeft, 100 - shots);
    EXPECT_EQ(static_cast<int>(target->hits.size()), shots);
    EXPECT_EQ(player->hitMarks, shots) << "hook 6: every landed shot shows the hit marker";
    EXPECT_EQ(crosshair->spreads, shots) << "hook 5: every shot kicks the crosshair";
    EXPECT_FALSE(weapon->shooting);
    EXPECT_NEAR(weapon->releaseTime, Time::time(), 1e-4);
    const DamageInfo& hit = target->hits[0];
    EXPECT_EQ(hit.damage, 10);
    EXPECT_TRUE(hit.fromPlayer);
    EXPECT_FALSE(hit.isMelee);
    EXPECT_EQ(hit.attacker, playerObj->transform());
    EXPECT_NEAR(hit.direction.z, 1, 1e-4f);
    EXPECT_EQ(impacts->Count(ImpactKind::Blood), shots);
}

TEST_F(WeaponControllerTest, SemiAutomaticFiresOncePerPress) {
    Range([](WeaponController& w) {
        w.semiAuto = true;
        w.fireRate = 0.05f;
    });
    Hold(InputButton::Fire);
    Seconds(0.5);
    EXPECT_EQ(weapon->shotsFired, 1);
    // Fire has to be up before the taps, since a press counts only when the button goes down anew.
    // The taps are 5 frames apart, longer than the 0.05 s between shots, so each one adds a round:
    // 1 + 3 = 4.
    Hold(InputButton::Fire, false);
    for (int i = 0; i < 3; ++i) {
        Frames(5);
        Tap(InputButton::Fire);
    }
    Frames(2);
    EXPECT_EQ(weapon->shotsFired, 4);
}

TEST_F(WeaponControllerTest, AnEmptyClipReloadsAndNoShotLeavesMeanwhile) {
    Range([](WeaponController& w) {
        w.fireRate = 0.05f;
        w.bulletsPerClip = 3;
        w.bulletsLeft = 3;
        w.bulletsToReload = 3;
        w.ammo = 5;
        w.reloadTime = 0.5f;
    });
    Hold(InputButton::Fire);
    Seconds(0.3);
    EXPECT_EQ(weapon->shotsFired, 3);
    EXPECT_TRUE(weapon->lastReload);
    EXPECT_TRUE(sights->reloading);
    // The clip is empty after about 0.1 s and the reload takes 0.5 s, so at 0.5 s in total it is
    // still running with Fire held.
    Seconds(0.2);
    EXPECT_EQ(weapon->shotsFired, 3) << "no shot while reloading";
    // Let go before the reload ends, or the weapon would fire from the new clip and the count of 3
    // below would be off. The reload takes 3 of the 5 spare rounds, leaving 2.
    Hold(InputButton::Fire, false);
    Seconds(0.4);
    EXPECT_FALSE(weapon->lastReload);
    EXPECT_FALSE(sights->reloading);
    EXPECT_EQ(weapon->bulletsLeft, 3);
    EXPECT_EQ(weapon->ammo, 2);
    Hold(InputButton::Fire);
    Seconds(0.1);
    EXPECT_GT(weapon->shotsFired, 3) << "fire resumes after the reload";
}

TEST_F(WeaponControllerTest, ShellByShellReloadEndsOnAFirePressWithWhatIsLoaded) {
    Range([](WeaponController& w) {
        w.bulletsPerClip = 4;
        w.bulletsLeft = 0;
        w.bulletsToReload = 1;
        w.ammo = 10;
        w.reloadTime = 0.2f;
        w.semiAuto = true;
    });
    Tap(InputButton::Reload);
    // At 0.2 s a shell, two are in after 0.4 s and the third is under way.
    Seconds(0.45);
    EXPECT_EQ(weapon->bulletsLeft, 2);
    EXPECT_TRUE(weapon->lastReload);
    Hold(InputButton::Fire);
    // Stops on the very frame the reload ends, before the held button can fire the loaded shells.
    // The third shell makes 3 of 4 in the clip, so it was the press and not a full clip that ended
    // it; 10 - 3 leaves 7 in reserve.
    ASSERT_TRUE(StepUntil([&] { return !weapon->lastReload; }, 50, kStep));
    EXPECT_EQ(weapon->bulletsLeft, 3) << "the shell in the hand goes in, then the reload stops";
    EXPECT_EQ(weapon->ammo, 7);
}

TEST_F(WeaponControllerTest, NoHitMarkTagAndPlainWallsShowNoHitMarker) {
    Range([](WeaponController& w) { w.semiAuto = true; });
    target->transform()->GetChild(0)->gameObject()->setTag("NoHitMark");
    Tap(InputButton::Fire);
    Frames(2);
    EXPECT_EQ(target->hits.size(), 1u) << "still damaged";
    EXPECT_EQ(player->hitMarks, 0);

    Destroy(target->gameObject());
    Box("Wall", {0, 1.65f, 8}, {4, 4, 0.2f});
    Frames(20);
    Tap(InputButton::Fire);
    Frames(2);
    EXPECT_EQ(player->hitMarks, 0);
    // The dust shows that the second shot did hit the wall, so the zero above is not due to a
    // miss.
    EXPECT_EQ(impacts->Count(ImpactKind::Dust), 1);
}

// Counts the shots offered to it and lets the test choose the answer: true takes the shot over,
// false hands it back to the weapon.
class ScriptedBallistics : public BallisticsHook {
public:
    bool accept = true;
    int fired = 0;
    bool FireBallisticsBullet(WeaponController&) override {
        ++fired;
        return accept;
    }
};

TEST_F(WeaponControllerTest, BallisticShotsGoToTheHookAndFallBackToInstantHits) {
    ScriptedBallistics ballistics;
    KitHooks::ballistics = &ballistics;
    Range([](WeaponController& w) {
        w.semiAuto = true;
        w.fireRate = 0.05f;
        w.useActionCamera = true;
    });
    Tap(InputButton::Fire);
    Frames(3);
    EXPECT_EQ(ballistics.fired, 1);
    EXPECT_TRUE(target->hits.empty()) << "the bullet's hit comes back later";
    // The test plays the bullet's arrival itself: 9.75 is the near face of the zone, the normal
    // points back at the player and the direction runs forward.
    weapon->ApplyShotHit(target->transform()->GetChild(0)->GetComponent<Collider>(), {0, 1.65f, 9.75f}, {0, 0, -1},
                         {0, 0, 1});
    EXPECT_EQ(target->hits.size(), 1u);
    EXPECT_EQ(player->hitMarks, 1);

    ballistics.accept = false;
    Tap(InputButton::Fire);
    Frames(3);
    EXPECT_EQ(ballistics.fired, 2);
    EXPECT_EQ(target->hits.size(), 2u) << "a shot the ballistics could not fly is an instant hit";
    EXPECT_EQ(crosshair->spreads, 2);
}

TEST_F(WeaponControllerTest, ACrosshairIsKickedOnlyWhenShown) {
    Range([](WeaponController& w) {
        w.semiAuto = true;
        w.showCrosshair = false;
    });
    Tap(InputButton::Fire);
    Frames(2);
    EXPECT_EQ(weapon->shotsFired, 1);
    EXPECT_EQ(crosshair->spreads, 0);
}

struct MeleeCase {
    const char* name;
    float distance;
    bool lands;
    friend void PrintTo(const MeleeCase& c, std::ostream* os) { *os << c.name; }
};

class WeaponMeleeTest : public WeaponControllerTest, public ::testing::WithParamInterface<MeleeCase> {};

TEST_P(WeaponMeleeTest, ASwingStrikesAfterItsDelayWithinReach) {
    const MeleeCase c = GetParam();
    Range(
        [](WeaponController& w) {
            w.meleeSwingDelay = 0.2f;
            w.meleeDuration = 0.5f;
            w.meleeDamage = 70;
            w.meleeRange = 1.8f;
            w.fireRate = 0.5f;
        },
        c.distance);
    Tap(InputButton::Fire);
    Frames(2);
    EXPECT_TRUE(weapon->meleeActive);
    EXPECT_TRUE(weapon->IsMelee());
    EXPECT_TRUE(target->hits.empty()) << "not before the swing delay";
    Seconds(0.25);
    ASSERT_EQ(target->hits.size(), c.lands ? 1u : 0u);
    if (c.lands) {
        EXPECT_EQ(target->hits[0].damage, 70);
        EXPECT_TRUE(target->hits[0].isMelee);
    }
    Seconds(0.3);
    EXPECT_FALSE(weapon->meleeActive);
    EXPECT_EQ(weapon->shotsFired, 0) << "a blade fires nothing";
}

// The zone's near face lies 0.25 before its centre: 1.2 gives 0.95, inside the reach of 1.8, and
// 3.0 gives 2.75, outside it.
INSTANTIATE_TEST_SUITE_P(Reach, WeaponMeleeTest,
                         ::testing::Values(MeleeCase{"close", 1.2f, true}, MeleeCase{"far", 3.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeaponControllerTest, AGunsQuickMeleeStrikesWithoutFiring) {
    Range([](WeaponController& w) { w.meleeDamage = 40; }, 1.2f);
    Tap(InputButton::Melee);
    Frames(1);
    EXPECT_TRUE(weapon->meleeActive);
    Seconds(0.3);
    ASSERT_EQ(target->hits.size(), 1u);
    EXPECT_TRUE(target->hits[0].isMelee);
    EXPECT_EQ(weapon->shotsFired, 0);
}

TEST_F(WeaponControllerTest, TheDeadAndTheSprintingDoNotFire) {
    Range([](WeaponController& w) { w.fireRate = 0.05f; });
    player->dead = true;
    Hold(InputButton::Fire);
    Seconds(0.2);
    EXPECT_EQ(weapon->shotsFired, 0);
    player->dead = false;
    input->SetMove({0, 1});
    Hold(InputButton::Sprint);
    Frames(3);
    // Counted only after three frames of sprinting, since Fire is still held and rounds may leave
    // before the sprint hides the weapon.
    const int before = weapon->shotsFired;
    Seconds(0.2);
    EXPECT_TRUE(motor->hideWeapon);
    EXPECT_EQ(weapon->shotsFired, before);
}

TEST_F(WeaponControllerTest, RecoilKicksTheViewUpAndRecovers) {
    Range([](WeaponController& w) {
        w.semiAuto = true;
        w.recoilUp = 2;
        w.recoilSide = 0;
    });
    // Degrees the view looks above the horizon.
    auto elevation = [&] { return std::asin(pivot->forward().y) * Mathf::Rad2Deg; };
    const float aim = elevation();
    Tap(InputButton::Fire);
    float kicked = 0;  // the look shows the shot a frame after it
    for (int i = 0; i < 3; ++i) {
        Frames(1);
        // The highest of three frames is kept because the view starts to recover soon after the
        // kick.
        kicked = std::max(kicked, elevation() - aim);
    }
    EXPECT_GT(kicked, 1.0f) << "the shot lifts the view by up to its 2 degrees";
    EXPECT_LE(kicked, 2.0f + 1e-3f);
    EXPECT_NEAR(pivot->forward().x, 0, 1e-4f) << "no sideways kick";
    Seconds(0.5);
    EXPECT_NEAR(elevation(), aim, 1e-3f) << "back on the old aim";
}

class RecordingSettings : public SettingsHook {
public:
    std::vector<AudioSource*> registered;
    float LookSensitivity() override { return 1; }
    // The two volumes differ, and 0.25 and 0.75 are exact as floats, so the test can tell which
    // one a source got and compare with EXPECT_EQ.
    float MusicVolume() override { return 0.25f; }
    float SfxVolume() override { return 0.75f; }
    void RegisterEffectSource(AudioSource* s) override { registered.push_back(s); }
    void UnregisterEffectSource(AudioSource*) override {}
};

TEST_F(WeaponControllerTest, WeaponSourcesStartAtTheEffectsVolumeAndInventorySoundsAtTheMusicVolume) {
    RecordingSettings settings;
    // In place before the player and weapon are built, as the sources take their volume when they
    // start.
    KitHooks::settings = &settings;
    BuildPlayer();
    BuildWeapons(1, [](WeaponController& w, int) {
        w.gameObject()->AddComponent<AudioSource>();
        w.inventory->gameObject()->AddComponent<AudioSource>();
    });
    Frames(1);
    AudioSource* inventorySource = inventory->audioSource.get();
    ASSERT_NE(inventorySource, nullptr);
    EXPECT_EQ(inventorySource->volume, 0.25f);
    AudioSource* weaponSource = weapons[0]->audioSource.get();
    ASSERT_NE(weaponSource, nullptr);
    EXPECT_EQ(weaponSource->volume, 0.75f);
    EXPECT_NE(std::find(settings.registered.begin(), settings.registered.end(), weaponSource),
              settings.registered.end());
}

}  // namespace
}  // namespace fps::test
