// The sniper scope: magnification steps and the zoom button, the fades in
// game time (stretched under bullet time), the labels, and stepping aside
// for a bullet-time sequence.

#include <gtest/gtest.h>

#include "ballistics/BallisticsFixture.h"
#include "ballistics/DynamicScopeSystem.h"
#include "ballistics/CameraView.h"
#include "ballistics/KitScopePlayerLink.h"
#include "kit/WeaponController.h"
#include "support/CaseName.h"

namespace fps::test {
namespace {

// The player side: a zoom button that toggles, and the weapon's sensitivity.
class FakePlayer : public ScopePlayerLink {
public:
    bool held = false;
    int presses = 0;
    // Starts at -1, which is none of the levels' factors, so a test can tell that the scope has
    // written a value.
    float sensitivity = -1;
    bool ZoomHeld() const override { return held; }
    // A toggle, so the parity matters: after one press the sights are up, after two they are down.
    // The count also reveals a press too many.
    void PressZoom() override {
        held = !held;
        ++presses;
    }
    void SetWeaponZoomSensitivity(float f) override { sensitivity = f; }
};

class Scope : public BallisticsFixture {
protected:
    // The overlay stays inactive while its component gets the camera, player, levels and texts, so
    // that start-up code run on activation finds them in place. The camera's 60 degrees must be
    // set before that too, since the scope takes them as its default field of view.
    Scope() {
        mainCam = GameObject::Create("MainCamera")->AddComponent<ViewCamera>();
        mainCam->SetFieldOfView(60);
        player = GameObject::Create("Player")->AddComponent<FakePlayer>();
        GameObject* go = GameObject::Create("ScopeOverlay");
        go->SetActive(false);
        scope = go->AddComponent<DynamicScopeSystem>();
        scope->m_mainCamera = mainCam;
        scope->fpsPlayer = player;
        scope->m_zoomLevels = {{"4x", 15, 0.5f}, {"8x", 8, 0.3f}, {"12x", 5, 0.2f}};
        levelText = GameObject::Create("Level")->AddComponent<Text>();
        zeroText = GameObject::Create("Zero")->AddComponent<Text>();
        scope->m_zoomLevelText = levelText;
        scope->m_zeroDistanceText = zeroText;
        go->SetActive(true);
    }

    ViewCamera* mainCam = nullptr;
    FakePlayer* player = nullptr;
    DynamicScopeSystem* scope = nullptr;
    Text* levelText = nullptr;
    Text* zeroText = nullptr;
};

TEST_F(Scope, CreatedLoweredWithTheCamerasOwnFieldOfView) {
    EXPECT_EQ(DynamicScopeSystem::instance(), scope);
    EXPECT_FLOAT_EQ(scope->Alpha(), 0);
    EXPECT_FLOAT_EQ(scope->DefaultFOV(), 60);
    EXPECT_FLOAT_EQ(DynamicScopeSystem::ScopeSensitivityMultiplier(), 1);
    EXPECT_FALSE(scope->IsActive());
}

TEST_F(Scope, TwoZoomInsReachTheThirdLevelAndStayThere) {
    scope->ZoomIn();
    EXPECT_EQ(player->presses, 1);  // zooming in from level 0 raises the sights
    scope->ZoomIn();
    EXPECT_EQ(scope->CurrentZoomLevel(), 2);
    EXPECT_EQ(levelText->text, "12x");
    // No frame is stepped and ScopeActivation was not called, so the zoom step itself writes the
    // view, without a fade.
    EXPECT_FLOAT_EQ(mainCam->FieldOfView(), 5);
    EXPECT_FLOAT_EQ(player->sensitivity, 0.2f);
    EXPECT_FLOAT_EQ(DynamicScopeSystem::ScopeSensitivityMultiplier(), 0.2f);
    // Index 2 is the last of three, so this call leaves the level alone and must not press the
    // button again.
    scope->ZoomIn();
    EXPECT_EQ(scope->CurrentZoomLevel(), 2);
    EXPECT_EQ(player->presses, 1);
}

TEST_F(Scope, ZoomOutToLevelZeroPressesTheZoomButtonEachTime) {
    scope->ZoomIn();  // level 1, button held
    ASSERT_TRUE(player->held);
    scope->ZoomOut();
    EXPECT_EQ(scope->CurrentZoomLevel(), 0);
    EXPECT_EQ(player->presses, 2);
    EXPECT_FALSE(player->held);  // the sights come down
    EXPECT_EQ(levelText->text, "4x");
    // Already at level 0: the level is clamped, yet the press still goes out, which makes three
    // with the one from ZoomIn.
    scope->ZoomOut();
    EXPECT_EQ(scope->CurrentZoomLevel(), 0);
    EXPECT_EQ(player->presses, 3);
}

// From 0 the values 1, 2, 1 mean up, up, down, and the level follows one step per call.
TEST_F(Scope, SliderStepsByTheDirectionOfTheChange) {
    scope->zoomValueChanged(1);
    EXPECT_EQ(scope->CurrentZoomLevel(), 1);
    scope->zoomValueChanged(2);
    EXPECT_EQ(scope->CurrentZoomLevel(), 2);
    scope->zoomValueChanged(1);
    EXPECT_EQ(scope->CurrentZoomLevel(), 1);
}

// The bounds enclose a delay of 0.25 game seconds and the fade after it. At scale 1, 0.24 s is
// just short of the delay and 0.37 s leaves 0.12 s for the fade; at scale 0.01 the same game times
// take 24 and 37 real seconds.
struct FadeCase {
    float timeScale;
    double lowered;  // real seconds after the call at which the overlay is still untouched
    double raised;   // real seconds after which the fade is over
    friend void PrintTo(const FadeCase& c, std::ostream* os) { *os << "AtTimeScale" + CaseNumber(c.timeScale); }
};

class ScopeFade : public Scope, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(ScopeFade, WaitsThenFadesInGameTime) {
    const FadeCase c = GetParam();
    Time::setTimeScale(c.timeScale);
    // Raise after 0.25 game seconds; the last argument, false, asks for a fade instead of an
    // instant change.
    scope->ScopeActivation(true, nullptr, 0.25f, false);
    StepFor(c.lowered, 0.01);
    EXPECT_FLOAT_EQ(scope->Alpha(), 0);
    EXPECT_FLOAT_EQ(mainCam->FieldOfView(), 60);
    StepFor(c.raised - c.lowered, 0.01);
    EXPECT_FLOAT_EQ(scope->Alpha(), 1);
    EXPECT_FLOAT_EQ(mainCam->FieldOfView(), 15);
    EXPECT_TRUE(scope->IsActive());
    Time::setTimeScale(1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScopeFade,
                         ::testing::Values(FadeCase{1.0f, 0.24, 0.37},
                                           FadeCase{0.01f, 24.0, 37.0}),  // a hundredfold under bullet time
                         PrintedCaseName());

TEST_F(Scope, LoweringFadesBackAndRepeatedCallsAreIgnored) {
    scope->ScopeActivation(true, nullptr, 0, false);
    StepFor(0.05, 0.01);
    const float midway = scope->Alpha();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 1);
    // The overlay is already on its way up; a restart would drop alpha back and fail the
    // comparison after the next step.
    scope->ScopeActivation(true, nullptr, 0, false);  // no restart
    Step(0.01);
    EXPECT_GT(scope->Alpha(), midway);
    // Makes 0.16 s in total, past the end of the fade, so the lowering starts from a fully raised
    // scope.
    StepFor(0.1, 0.01);
    scope->ScopeActivation(false, nullptr, 0, false);
    // The sensitivity returns at the call itself, before the view has begun to widen.
    EXPECT_FLOAT_EQ(DynamicScopeSystem::ScopeSensitivityMultiplier(), 1);
    StepFor(0.12, 0.01);
    EXPECT_FLOAT_EQ(scope->Alpha(), 0);
    EXPECT_FLOAT_EQ(mainCam->FieldOfView(), 60);
}

struct ZeroCase {
    float metres;
    const char* shown;
};

TEST_F(Scope, ZeroDistanceIsShownWithAtLeastThreeDigits) {
    for (const ZeroCase& c : std::vector<ZeroCase>{{50, "050"}, {7, "007"}, {300, "300"}, {1200, "1200"}, {0, "000"}})
        EXPECT_EQ(DynamicScopeSystem::FormatZeroDistance(c.metres), c.shown) << c.metres;
    system->m_zeroDistances = {50, 100};
    scope->ScopeActivation(true, nullptr, 0, true);
    EXPECT_EQ(zeroText->text, "050");
    EXPECT_EQ(levelText->text, "4x");
    // The scope is not called here and no frame passes, so the label has to follow the change of
    // zero distance by itself.
    system->CycleZeroDistanceUp();
    EXPECT_EQ(zeroText->text, "100");
}

TEST_F(Scope, BulletTimeLowersARaisedScopeAndRaisesItAfterwards) {
    scope->ScopeActivation(true, nullptr, 0, true);
    EXPECT_FLOAT_EQ(scope->Alpha(), 1);
    EXPECT_FLOAT_EQ(mainCam->FieldOfView(), 15);
    std::vector<BulletPoint> path(1);
    // The events are raised by hand, with no round in flight; a path of one default point is
    // enough for the scope.
    Ballistics::EBulletTimeStarted.Invoke(bullet, fire, path, 100.0f);
    // This memory is needed because IsActive is false once the scope is lowered, and the end of
    // the sequence could not tell from it that the scope had been up.
    EXPECT_TRUE(scope->WasActiveWhenBulletTimeStarted());
    EXPECT_FLOAT_EQ(scope->Alpha(), 0);
    EXPECT_FLOAT_EQ(mainCam->FieldOfView(), 60);
    EXPECT_FALSE(scope->IsActive());
    Ballistics::EBulletTimeEnded.Invoke();
    EXPECT_FALSE(scope->WasActiveWhenBulletTimeStarted());
    EXPECT_FLOAT_EQ(scope->Alpha(), 1);
    EXPECT_TRUE(scope->IsActive());
}

TEST_F(Scope, ALoweredScopeStaysDownThroughBulletTime) {
    std::vector<BulletPoint> path(1);
    Ballistics::EBulletTimeStarted.Invoke(bullet, fire, path, 100.0f);
    Ballistics::EBulletTimeEnded.Invoke();
    EXPECT_FALSE(scope->IsActive());
    EXPECT_FLOAT_EQ(scope->Alpha(), 0);
}

TEST_F(Scope, WithoutLevelsItCannotBeRaisedOrStepped) {
    scope->m_zoomLevels.clear();
    // Captures from here, so the three warnings counted below are those of the three refused
    // calls.
    Debug::Capture log;
    scope->ScopeActivation(true, nullptr, 0, true);
    scope->ZoomIn();
    scope->ZoomOut();
    EXPECT_FALSE(scope->IsActive());
    EXPECT_EQ(log.Count(LogType::Warning), 3);
}

// Over the renderer's cameras: the field of view and the switch are theirs.
TEST_F(Scope, DrivesRendererCamerasThroughCameraViews) {
    GameObject* go = GameObject::Create("ScopeOverRenderer");
    go->SetActive(false);
    GameObject* mainObj = GameObject::Create("Main");
    Camera* main = mainObj->AddComponent<Camera>();
    main->fieldOfView = 70;
    auto* mainView = mainObj->AddComponent<CameraView>();
    GameObject* weaponObj = GameObject::Create("Weapon");
    Camera* weaponCamera = weaponObj->AddComponent<Camera>();
    auto* weaponView = weaponObj->AddComponent<CameraView>();
    // A second scope beside the fixture's, so the test works through s and not through instance().
    // It has no player link, and raising and lowering work without one.
    auto* s = go->AddComponent<DynamicScopeSystem>();
    s->m_mainCamera = mainView;
    s->weaponCamera = weaponView;
    s->m_zoomLevels = {{"6x", 10, 0.4f}};
    go->SetActive(true);
    EXPECT_FLOAT_EQ(s->DefaultFOV(), 70);
    s->ScopeActivation(true, nullptr, 0, false);
    StepFor(0.2, 0.01);
    EXPECT_FLOAT_EQ(main->fieldOfView, 10);
    EXPECT_FALSE(weaponCamera->enabled());
    s->ScopeActivation(false, nullptr, 0, true);
    EXPECT_FLOAT_EQ(main->fieldOfView, 70);
}

// Through the kit: the zoom button of the input toggles, shows the slider for
// a scope weapon, and the level's factor lands on the current weapon.
TEST_F(Scope, KitLinkDrivesTheInputAndTheCurrentWeapon) {
    GameObject* rig = GameObject::Create("Rig");
    rig->SetActive(false);
    auto* input = rig->AddComponent<InputState>();
    auto* inventory = rig->AddComponent<WeaponInventory>();
    auto* weapon = GameObject::Create("Rifle")->AddComponent<WeaponController>();
    inventory->weapons = {weapon};
    inventory->currentWeapon = 0;
    auto* link = rig->AddComponent<KitScopePlayerLink>();
    link->input = input;
    link->inventory = inventory;
    rig->SetActive(true);
    // Set again after activation, so the selection does not depend on what start-up leaves in it.
    inventory->currentWeapon = 0;
    input->currentWeaponUsesScope = true;
    GameObject* sliderObject = GameObject::Create("ZoomSlider");
    scope->m_ZoomSlider = sliderObject->AddComponent<Slider>();
    sliderObject->SetActive(false);
    scope->fpsPlayer = link;

    scope->ZoomIn();
    EXPECT_TRUE(input->zoomHold);
    EXPECT_TRUE(sliderObject->activeSelf());
    EXPECT_FLOAT_EQ(weapon->zoomSensitivity, 0.3f);
    scope->ZoomOut();
    EXPECT_FALSE(input->zoomHold);
    EXPECT_FALSE(sliderObject->activeSelf());
    // Back at level 0 the weapon gets that level's 0.5, not the 1 of a lowered scope.
    EXPECT_FLOAT_EQ(weapon->zoomSensitivity, 0.5f);
}

}  // namespace
}  // namespace fps::test
