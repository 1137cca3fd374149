// What the player reads on the HUD of a real match: the ammunition of the
// weapon in hand with its reload prompt and bar, the labelled health with
// its low-health vignette and the regeneration, and the end screens' kills
// and accuracy.

#include <gtest/gtest.h>

#include "LevelsFixture.h"
#include "core/ApplicationController.h"
#include "kit/WeaponController.h"
#include "kit/WeaponInventory.h"
#include "levels/AmmoReadout.h"
#include "player/FPSPlayer.h"
#include "player/HealthHud.h"

namespace fps::test {
namespace {

class MatchHud : public LevelsFixture {
protected:
    /// Campaign level 2 (one stand-in enemy) with card `weapon` in hand, until play begins.
    void Play(int weapon) {
        ApplicationController::setSelectedWeaponIndex(weapon);
        OpenGameplay(GameMode::compaign, 2);
        StepFor(2.4);
        ASSERT_EQ(GameController::gameStatus(), GameStatus::INGAME);
        ASSERT_NE(player(), nullptr);
        ASSERT_NE(weapon_(), nullptr);
    }
    static FPSPlayer* player() { return FPSPlayer::instance(); }
    static WeaponController* weapon_() {
        return player() && player()->PlayerWeaponsComponent ? player()->PlayerWeaponsComponent->CurrentWeapon()
                                                              : nullptr;
    }
    static GameObject* HudChild(const char* name) { return Child("HUD", name); }
    static bool Visible(const char* name) {
        GameObject* go = HudChild(name);
        return go && go->activeInHierarchy();
    }
    static std::string TextOf(GameObject* go) {
        Text* t = go ? go->GetComponent<Text>() : nullptr;
        return t ? t->text : "<none>";
    }
};

struct AmmoCase {
    const char* name;
    int weapon;
    bool readout;
};

class AmmoReadoutCases : public MatchHud, public ::testing::WithParamInterface<AmmoCase> {};

// Every weapon that uses ammunition shows magazine / reserve, and only those.
TEST_P(AmmoReadoutCases, ShowsMagazineAndReserveForWeaponsWithAmmunition) {
    Play(GetParam().weapon);
    WeaponController* w = weapon_();
    EXPECT_EQ(Visible("AmmoText"), GetParam().readout);
    if (!GetParam().readout) return;
    EXPECT_EQ(TextOf(HudChild("AmmoText")), AmmoReadout::Format(w->bulletsLeft, w->ammo));
    EXPECT_FALSE(Visible("ReloadPrompt")) << "a full magazine needs no reload";
    EXPECT_FALSE(Visible("ReloadBar"));
}

INSTANTIATE_TEST_SUITE_P(MatchHud, AmmoReadoutCases,
                         ::testing::Values(AmmoCase{"Pistol", 0, true}, AmmoCase{"Rifle", 1, true},
                                           AmmoCase{"Shotgun", 2, true}, AmmoCase{"SniperRifle", 3, true},
                                           AmmoCase{"Knife", 4, false}, AmmoCase{"Smg", 5, true},
                                           AmmoCase{"Marksman", 6, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The pistol's magazine runs dry: the prompt asks for a reload, the bar fills
// while it runs, then the readout shows the new magazine and reserve.
TEST_F(MatchHud, AnEmptyMagazinePromptsAReloadWhoseBarFillsUntilItEnds) {
    Play(0);
    WeaponController* w = weapon_();
    const int clip = w->bulletsPerClip;
    const int reserve = w->ammo;
    ASSERT_GT(reserve, 0);
    w->bulletsLeft = 0;
    Step();
    EXPECT_EQ(TextOf(HudChild("AmmoText")), AmmoReadout::Format(0, reserve));
    EXPECT_TRUE(Visible("ReloadPrompt"));
    EXPECT_EQ(TextOf(HudChild("ReloadPrompt")), AmmoReadout::kReloadPrompt);

    w->StartReload();
    StepFor(w->reloadTime / 2);
    EXPECT_FALSE(Visible("ReloadPrompt")) << "reloading";
    ASSERT_TRUE(Visible("ReloadBar"));
    const float half = HudChild("ReloadBar")->GetComponent<Slider>()->value();
    EXPECT_GT(half, 0.3f);
    EXPECT_LT(half, 0.8f);
    StepFor(w->reloadTime / 2 + 0.2);
    EXPECT_FALSE(Visible("ReloadBar"));
    EXPECT_FALSE(Visible("ReloadPrompt"));
    EXPECT_EQ(TextOf(HudChild("AmmoText")), AmmoReadout::Format(clip, reserve - clip));

    // Nothing left to load.
    w->bulletsLeft = 0;
    w->ammo = 0;
    Step();
    EXPECT_TRUE(Visible("ReloadPrompt"));
    EXPECT_EQ(TextOf(HudChild("ReloadPrompt")), AmmoReadout::kNoAmmoPrompt);
}

// The bar is labelled with the health; below 60 the edges turn red; five
// seconds after the last hit the health comes back to 150 and stops there.
TEST_F(MatchHud, HealthIsLabelledRedAtTheEdgesWhenLowAndRegeneratesToTheCap) {
    Play(0);
    FPSPlayer* p = player();
    GameObject* label = Child("PlayerHUD", "HealthText");
    GameObject* vignette = Child("PlayerHUD", "LowHealthVignette");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(vignette, nullptr);
    auto alpha = [&] { return vignette->GetComponent<UIImage>()->color.a; };
    EXPECT_EQ(TextOf(label), "HEALTH 200");
    EXPECT_EQ(alpha(), 0);

    p->ApplyDamage(160, nullptr, false);
    Step();
    EXPECT_EQ(TextOf(label), "HEALTH 40");
    EXPECT_NEAR(alpha(), HealthHud::VignetteAlpha(40), 1e-5f);
    EXPECT_GT(alpha(), 0.2f);

    StepFor(FPSPlayer::kMatchRegenDelay - 0.3);
    EXPECT_EQ(p->hitPoints, 40) << "nothing within the delay";
    StepFor(1.3);
    EXPECT_GT(p->hitPoints, 40) << "regenerating";
    StepFor(10);
    EXPECT_FLOAT_EQ(p->hitPoints, FPSPlayer::kMatchRegenCap) << "stops at the cap, below the maximum of 200";
    EXPECT_EQ(TextOf(label), "HEALTH 150");
    EXPECT_EQ(alpha(), 0);
}

// Three shots of which two land, one kill: the end screens say so.
TEST_F(MatchHud, TheEndScreensShowKillsAndAccuracy) {
    Play(0);
    WeaponController* w = weapon_();
    for (int shot = 0; shot < 3; ++shot) {
        ++w->shotsFired;
        if (shot < 2) player()->UpdateHitTime();
        Step();
    }
    EXPECT_EQ(hud()->shots(), 3);
    EXPECT_EQ(hud()->hits(), 2);
    LiveEnemies().front()->Die();
    StepFor(3.1);
    ASSERT_EQ(GameController::gameStatus(), GameStatus::GAMEOVER);
    EXPECT_EQ(TextOf(Child("GameWinScreen", "Kills")), "1");
    EXPECT_EQ(TextOf(Child("GameWinScreen", "Accuracy")), "67 %");
    EXPECT_EQ(TextOf(Child("GameOverScreen", "Accuracy")), "67 %");
    EXPECT_EQ(TextOf(Child("GameWinScreen", "Time")), hud()->TimerText->text);
}

}  // namespace
}  // namespace fps::test
