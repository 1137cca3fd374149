// The game's side of the kit's player hooks: the starting weapon and the
// automatic fire by mode, the saved settings, the camera per mode at the
// match's first frame, the match events, ballistic shots, and the player as
// the NPCs see it.

#include "PlayerFixture.h"
#include "audio/GameplaySoundController.h"
#include "ballistics/DynamicScopeSystem.h"
#include "ballistics/SniperAndBallisticsSystem.h"
#include "kit/HudNavigation.h"
#include "kit/NpcPlayer.h"
#include "kit/TagLocationDamage.h"
#include "levels/LevelController.h"
#include "player/NpcPlayerLink.h"

namespace fps::test {
namespace {

// Holds the tests that need no parameters. Where the rig has to meet saved settings or another
// system, the test creates them before it calls Build().
class PlayerHooksTest : public PlayerFixture {};

// One row per mode: menuWeapon goes into Build(), and startWeapon is what the inventory and the
// saved selection must both hold afterwards.
struct ModeCase {
    const char* name;
    GameMode mode;
    int menuWeapon;
    int startWeapon;
    bool autofire;
    // GoogleTest finds this friend by argument-dependent lookup and prints the row's name in
    // failures instead of its raw bytes.
    friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }
};

class PlayerModeTest : public PlayerFixture, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(PlayerModeTest, StartingWeaponIsStoredAndAutomaticFireFollowsTheMode) {
    const ModeCase c = GetParam();
    Build(c.mode, c.menuWeapon);
    EXPECT_EQ(rig.inventory->currentWeapon, c.startWeapon);
    // Checked against startWeapon, not menuWeapon: survival goes in with 4, and 1 must be both in
    // hand and in the saved index.
    EXPECT_EQ(DataController::lastSelectedWeaponIndex(), c.startWeapon) << "written into the saved selection";
    EXPECT_EQ(fps->_autofire, c.autofire);
}

// In the sniper, survival and zombie rows the menu weapon differs from the expected one, so a menu
// choice that leaked through would fail. The campaign row expects its 5 to be kept.
INSTANTIATE_TEST_SUITE_P(Modes, PlayerModeTest,
                         ::testing::Values(ModeCase{"compaign", GameMode::compaign, 5, 5, true},
                                           ModeCase{"sniper", GameMode::sniper, 6, 3, false},
                                           ModeCase{"survival", GameMode::survival, 4, 1, true},
                                           ModeCase{"zombie", GameMode::zombie, 2, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// In three rows `before` is the opposite of `after`, so a camera that was never set cannot pass.
// The zombie row starts and ends true, which shows the mode leaves the flag alone.
struct CameraCase {
    const char* name;
    GameMode mode;
    bool before;  // thirdPersonActive before the match's first frame
    bool after;
    bool zoomHold;
    friend void PrintTo(const CameraCase& c, std::ostream* os) { *os << c.name; }
};

class PlayerCameraModeTest : public PlayerFixture, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(PlayerCameraModeTest, TheMatchSetsTheCameraOnItsFirstFrame) {
    const CameraCase c = GetParam();
    Build(c.mode);
    // Has to come after Build(), which makes the camera control, and before the frame below, in
    // which the match may overwrite it.
    CamControl()->thirdPersonActive = c.before;
    // Created last, so the single frame that follows is this controller's first.
    GameObject::Create("GameController")->AddComponent<GameController>();
    Frames(1);
    EXPECT_EQ(CamControl()->thirdPersonActive, c.after);
    EXPECT_EQ(input->zoomHold, c.zoomHold) << "survival presses the zoom button once";
}

INSTANTIATE_TEST_SUITE_P(Modes, PlayerCameraModeTest,
                         ::testing::Values(CameraCase{"compaign", GameMode::compaign, true, false, false},
                                           CameraCase{"sniper", GameMode::sniper, false, true, false},
                                           CameraCase{"survival", GameMode::survival, false, true, true},
                                           CameraCase{"zombieUntouched", GameMode::zombie, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The three settings are saved and the sound controller is created before Build(), because the
// test checks what the rig picks up while it is being set up.
TEST_F(PlayerHooksTest, SavedSettingsSetTheLookSpeedAndTheFirstVolumes) {
    data->setSensitivity(0.5f);
    data->setSfxVolume(0.3f);
    data->setMusicVolume(0.2f);
    auto* sound = GameObject::Create("GameplaySound")->AddComponent<GameplaySoundController>();
    Build(GameMode::compaign, 1);
    // The effective look speed is the product of the base sensitivity and the saved factor, so a
    // saved 0.5 halves it.
    EXPECT_FLOAT_EQ(rig.look->sensitivityAmt, rig.look->sensitivity * 0.5f);
    // The controller's list holds Ref handles, so the lambda compares the raw pointers inside
    // them: it asks for the very same source, not one with equal settings.
    auto registered = [&](AudioSource* s) {
        return std::any_of(sound->sfx_Audio.begin(), sound->sfx_Audio.end(),
                           [&](const Ref<AudioSource>& r) { return r.get() == s; });
    };
    EXPECT_TRUE(registered(fps->otherfx.get()));
    EXPECT_TRUE(registered(Weapon()->audioSource.get()));
    EXPECT_TRUE(registered(rig.inventory->audioSource.get()));
    // Moves the volume from 0.3 to 0.9 after the rig stands, so a source that only read the
    // setting once would still be at the old value.
    data->setSfxVolume(0.9f);
    EXPECT_FLOAT_EQ(Weapon()->audioSource->volume, 0.9f) << "later changes reach the registered sources";
    EXPECT_FLOAT_EQ(fps->hitmarkfx->volume, 0.9f);
}

// The events are static, so the test raises them by hand without a running match. Each call up to
// gameEnded must flip `shown`, so a missed event shows up at its own line.
TEST_F(PlayerHooksTest, MatchEventsShowAndHideTheNavigationHud) {
    Build();
    HudNavigation* nav = rig.navigation;
    ASSERT_NE(nav, nullptr);
    EXPECT_FALSE(nav->shown);
    GameController::gameStarted.Invoke();
    EXPECT_TRUE(nav->shown);
    GameController::gamePaused.Invoke();
    EXPECT_FALSE(nav->shown);
    GameController::gameResumed.Invoke();
    EXPECT_TRUE(nav->shown);
    GameController::gameEnded.Invoke();
    EXPECT_FALSE(nav->shown);
    // The HUD is already hidden by gameEnded here. If its handler still ran while the object is
    // inactive, the next gameStarted would turn `shown` back to true.
    nav->gameObject()->SetActive(false);
    GameController::gameStarted.Invoke();
    EXPECT_FALSE(nav->shown) << "unsubscribed while inactive";
}

// The radar and the compass are drawn in screen pixels: on any screen the
// radar stands under the health bar, its left edge on the bar's, as big
// beside it as on a 1280 x 720 screen, and the compass as wide for its size,
// so a phone's cut-out margin and its high density leave them in place.
struct HudScreen {
    int width, height;
    // Inset from the screen's edge in real pixels, not in the HUD's scaled units.
    float marginPixels;
};

void PrintTo(const HudScreen& c, std::ostream* os) { *os << c.width << "x" << c.height << " margin " << c.marginPixels; }

class NavigationLayoutTest : public PlayerFixture, public ::testing::WithParamInterface<HudScreen> {};

TEST_P(NavigationLayoutTest, TheRadarAndCompassFollowTheHudsScaleAndTheSafeMargin) {
    const HudScreen c = GetParam();
    // Resolution and margin are set before Build(), and the 0.1 s afterwards gives the layout time
    // to settle before any rectangle is read.
    Screen::SetResolution(c.width, c.height, false);
    Screen::SetSafeMargin(c.marginPixels);
    Build();
    Seconds(0.1);
    HudNavigation* nav = rig.navigation;
    ASSERT_NE(nav, nullptr);
    // The health bar is the yardstick: the expected radar and compass values below are derived
    // from its measured rectangle, so the test needs no scale factor of its own.
    const Rect bar = fps->HealthSlider->GetComponent<RectTransform>()->screenRect();
    // Screen rectangles count rows from the bottom, the GUI's from the top.
    const float barTop = static_cast<float>(c.height) - bar.yMax();
    // A lower bound only, since the bar may stand further in than the margin itself.
    EXPECT_GE(bar.x, c.marginPixels);
    EXPECT_NEAR(nav->radarRect.x, bar.x, 1.0f) << "the radar's left edge on the health bar's";
    // A 260 px bar goes with a 180 px radar; at one and a half times the scale, a 390 px bar needs
    // 270 px.
    EXPECT_NEAR(nav->radarRect.width, bar.width * 180.0f / 260.0f, 1.0f) << "its size beside the bar";
    // With rows counted from the top, barTop plus the height is the bar's lower edge, and a larger
    // y lies further down.
    EXPECT_GT(nav->radarRect.y, barTop + bar.height) << "under the bar";
    // On 1280 x 720: a 480 px compass 128 px down, the bar 260 px wide 16 px down.
    EXPECT_NEAR(nav->compassWidth, bar.width * 480.0f / 260.0f, 1.0f);
    // The compass stands eight times as far down as the bar: 16 px gives 128, and 24 px gives 192.
    EXPECT_NEAR(nav->compassTop, barTop * 128.0f / 16.0f, 1.0f);
}

// The first row is the reference screen without a margin. The third keeps its 720 px height but is
// wider and has a margin, so scaling by width alone would show up there.
INSTANTIATE_TEST_SUITE_P(Screens, NavigationLayoutTest,
                         ::testing::Values(HudScreen{1280, 720, 0}, HudScreen{2340, 1080, 63},
                                           HudScreen{1600, 720, 42}),
                         [](const ::testing::TestParamInfo<HudScreen>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // margin is cut to a whole number to keep a decimal point out, as in
                             // Size2340by1080Margin63.
                             return "Size" + std::to_string(info.param.width) + "by" +
                                    std::to_string(info.param.height) + "Margin" +
                                    std::to_string(static_cast<int>(info.param.marginPixels));
                         });

/// A damageable body part with its hits.
class Struck : public Behaviour, public Damageable {
public:
    // Kept in order of arrival, so an empty list means nothing has struck yet and hits[0] is the
    // first strike.
    std::vector<DamageInfo> hits;
    void ApplyDamage(const DamageInfo& info) override { hits.push_back(info); }
};

// Follows one shot from the trigger to the damage: a single frame after the tap the bullet is
// counted as pending and the target is unhurt, then the steps run until the hit arrives and the
// pending count is back at zero.
TEST_F(PlayerHooksTest, ScopedRifleShotsFlyAsBulletsAndTheirHitDamagesWhatTheyStrike) {
    GameObject* b = GameObject::Create("Ballistics");
    auto* ballistics = b->AddComponent<SniperAndBallisticsSystem>();
    ballistics->m_zeroDistances = {100, 300};
    ballistics->m_rayMask = kPlayerShotMask;
    Build(GameMode::sniper);
    ASSERT_EQ(rig.inventory->currentWeapon, 3);
    ASSERT_TRUE(Weapon()->m_bulletProperties) << "the record named in the weapon file";
    // The box is 1 m deep and centred at z = 150, so its near face, where the bullet must land, is
    // at 150 - 0.5 = 149.5.
    GameObject* target = Box("Target", {0, 1.65f, 150}, {2, 2, 1}, kLayerNpcBody);
    auto* struck = target->AddComponent<Struck>();
    Seconds(1.0);
    Tap(InputButton::Fire);
    Frames(1);
    EXPECT_EQ(Weapon()->shotsFired, 1);
    EXPECT_TRUE(Weapon()->m_bulletProperties->IsZeroCalculated()) << "zeroed on the first shot";
    EXPECT_EQ(ballistics->FireTransform(), rig.pivot) << "the player's aim";
    EXPECT_EQ(PlayerKitHooks::PendingBallisticShots(), 1);
    EXPECT_TRUE(struck->hits.empty()) << "150 m takes a few steps";
    // Stops at the first step with a hit, or fails after 100 steps. ASSERT is needed because the
    // lines below read hits[0].
    ASSERT_TRUE(StepUntil([&] { return !struck->hits.empty(); }, 100, kStep));
    EXPECT_EQ(struck->hits[0].damage, Weapon()->damage);
    EXPECT_TRUE(struck->hits[0].fromPlayer);
    EXPECT_NEAR(struck->hits[0].point.z, 149.5f, 0.01f);
    EXPECT_EQ(PlayerKitHooks::PendingBallisticShots(), 0);
    // StepUntil ended on the step that brought the hit, so the marker's time must equal the
    // present game time.
    EXPECT_NEAR(fps->hitTime, Time::time(), 1e-4) << "the hit marker";
}

// The same target at the same range as above, but no ballistics system in the scene: the hit is
// there after the one frame in which the other test still finds none.
TEST_F(PlayerHooksTest, WithoutBallisticsTheScopedRifleHitsAtOnce) {
    Build(GameMode::sniper);
    GameObject* target = Box("Target", {0, 1.65f, 150}, {2, 2, 1}, kLayerNpcBody);
    auto* struck = target->AddComponent<Struck>();
    Weapon()->shotSpread = 0;  // from the hip the rifle strays
    Seconds(1.0);
    Tap(InputButton::Fire);
    Frames(1);
    EXPECT_EQ(struck->hits.size(), 1u);
}

// The wait is split in two: the zoom state must be set after 0.2 s, while the scope is only looked
// at after 0.7 s in all. That hold is long enough for the release to end the zoom.
TEST_F(PlayerHooksTest, TheZoomButtonRaisesAndLowersTheScopeOfAScopeWeapon) {
    auto* scope = GameObject::Create("Scope")->AddComponent<DynamicScopeSystem>();
    scope->m_zoomLevels = {ZoomLevel{}};
    Build(GameMode::sniper);
    Seconds(1.0);
    Hold(InputButton::Zoom);
    Seconds(0.2);
    ASSERT_TRUE(fps->zoomed);
    Seconds(0.5);
    EXPECT_TRUE(scope->IsActive());
    Hold(InputButton::Zoom, false);
    Seconds(0.5);
    EXPECT_FALSE(fps->zoomed) << "a long hold unzooms on release";
    EXPECT_FALSE(scope->IsActive());
}

// The first checks compare pointers, so NPCs must be given the player's own transform, capsule and
// lean object. The later ones act through the link and read the result on the player.
TEST_F(PlayerHooksTest, NpcsSeeThePlayerThroughItsLink) {
    Build(GameMode::compaign, 4);
    NpcPlayer* seen = NpcPlayer::Current();
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->playerTransform(), fps->transform());
    EXPECT_EQ(seen->capsule(), motor->capsule.get());
    EXPECT_FLOAT_EQ(seen->collisionHeight(), motor->standingHeight);
    EXPECT_EQ(seen->leanProxy(), motor->leanObj->transform());
    EXPECT_TRUE(seen->hasCurrentWeapon());
    EXPECT_TRUE(seen->meleeWeapon()) << "the knife";
    Tap(InputButton::Crouch);
    Frames(2);
    EXPECT_TRUE(seen->crouched());
    // The player starts with 200 hit points, so 20 damage leaves 180.
    seen->ApplyDamage(20, nullptr, true);
    EXPECT_EQ(fps->hitPoints, 180);
    seen->ActivateBulletTime(0.5f);
    EXPECT_TRUE(fps->bulletTimeActive);
    // Once the player is inactive there is no current one, so callers of Current() have to cope
    // with null.
    rig.player->SetActive(false);
    EXPECT_EQ(NpcPlayer::Current(), nullptr);
}

struct StartCase {
    const char* name;
    GameMode mode;
    bool lookTurned;  // the look's reference takes the start's rotation
    friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
};

class PlayerLevelStartTest : public PlayerFixture, public ::testing::WithParamInterface<StartCase> {};

// The level is created after Build() because it is handed the rig's own transforms. All three
// modes must move the body to the start; only the look differs between them.
TEST_P(PlayerLevelStartTest, TheLevelPlacesThePlayerAndTurnsTheLookInCampaignAndZombie) {
    const StartCase c = GetParam();
    Build(c.mode);
    GameObject* start = GameObject::Create("StartPoint");
    start->transform()->setPosition({20, 0, -5});
    // A quarter turn about the vertical axis takes forward from +z to +x, which is why the view is
    // compared with Vector3::right below.
    start->transform()->setRotation(Quaternion::Euler(0, 90, 0));
    auto* level = GameObject::Create("level0")->AddComponent<LevelController>();
    // Despite its name, this field receives the start point; the body that gets moved is
    // PlayerBody.
    level->playerTransform = start->transform();
    level->PlayerBody = rig.player->transform();
    level->PlayerCamera = rig.pivot;
    Frames(2);
    EXPECT_NEAR(Vector3::Distance(rig.player->transform()->position(), {20, 0, -5}), 0, 0.1f);
    // Compares two booleans, so the sniper row passes only if the reference rotation differs from
    // the start's.
    EXPECT_EQ(rig.look->referenceRotation == Quaternion::Euler(0, 90, 0), c.lookTurned);
    if (c.lookTurned) {
        EXPECT_NEAR(Vector3::Dot(rig.pivot->forward(), Vector3::right), 1, 1e-3f) << "the view faces the start's way";
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, PlayerLevelStartTest,
                         ::testing::Values(StartCase{"compaign", GameMode::compaign, true},
                                           StartCase{"zombie", GameMode::zombie, true},
                                           StartCase{"sniper", GameMode::sniper, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fps::test
