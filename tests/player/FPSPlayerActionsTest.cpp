// The player's per-frame actions: the zoom button's tap and hold rules per
// zoom mode, the crosshair's return after a zoom, use and pick-up, automatic
// fire on tagged body parts, the bullet-time switch and ease, the hit marker
// and the controller state.

#include "PlayerFixture.h"
#include "kit/TagLocationDamage.h"

namespace fps::test {
namespace {

// Drives a freshly built player through simulated frames and checks what its controls change:
// zoom, crosshair, pick-up messages, fire input, time scale and state flags. SetUp builds the rig
// before the test body runs, so a test starts a few frames into a new world. Tests feed the shared
// input object or set fields, advance 0.02 s a frame with Frames or Seconds, then read the player,
// its weapon, the motor, the sound log or the clock. The number of frames between an action and
// its check matters, because many of the rules here are time windows that a few extra frames would
// cross.
class FPSPlayerActionsTest : public PlayerFixture {
protected:
    void SetUp() override { Build(); }
};

// ---------------------------------------------------------------------------
// Zoom

struct ZoomCase {
    // Becomes the last part of the generated test's name, so it must be unique within the suite
    // and hold only letters, digits and underscores.
    const char* name;
    int mode;
    double hold;          // seconds the button is held
    bool zoomedWhileHeld;
    bool zoomedAfter;     // after the release
    // GoogleTest finds this by argument-dependent lookup and prints the name on a failure, where
    // it would otherwise dump the struct's raw bytes.
    friend void PrintTo(const ZoomCase& c, std::ostream* os) { *os << c.name; }
};

class FPSPlayerZoomTest : public FPSPlayerActionsTest, public ::testing::WithParamInterface<ZoomCase> {};

// The release ends the zoom only if the button was held longer than the mode's delay: mode 0 has
// none, mode 1 has 999 s and mode 2 has 0.4 s. So in mode 2 a hold of 0.3 s leaves the zoom on and
// one of 0.5 s ends it, while in mode 1 even 2 s counts as a tap.
TEST_P(FPSPlayerZoomTest, TapAndHoldFollowTheZoomMode) {
    const ZoomCase c = GetParam();
    rig.player->GetComponent<SightsController>()->zoomMode = c.mode;
    Seconds(1.0);
    Hold(InputButton::Zoom);
    Seconds(c.hold);
    EXPECT_EQ(fps->zoomed, c.zoomedWhileHeld) << "while held";
    Hold(InputButton::Zoom, false);
    Frames(2);
    EXPECT_EQ(fps->zoomed, c.zoomedAfter) << "after the release";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FPSPlayerZoomTest,
    ::testing::Values(ZoomCase{"holdMode", 0, 0.5, true, false}, ZoomCase{"toggleModeTap", 1, 0.3, true, true},
                      ZoomCase{"toggleModeLongHold", 1, 2.0, true, true},
                      ZoomCase{"tapHoldModeTap", 2, 0.3, true, true},
                      ZoomCase{"tapHoldModeHold", 2, 0.5, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FPSPlayerActionsTest, ZoomDelayFollowsTheModeAndTheSecondTapUnzooms) {
    SightsController* sights = rig.player->GetComponent<SightsController>();
    struct Row {
        int mode;
        float delay;
    };
    // Mode 7 stands for a value outside the known ones and must get the same 0.4 s delay as mode
    // 2. A frame has to run after each change before the new delay is read.
    for (const Row& r : {Row{0, 0}, Row{1, 999}, Row{2, 0.4f}, Row{7, 0.4f}}) {
        sights->zoomMode = r.mode;
        Frames(1);
        EXPECT_EQ(fps->zoomDelay(), r.delay) << "mode " << r.mode;
    }
    // The loop leaves mode 7 behind, so the mode is set again. Both holds last 0.2 s, under the
    // 0.4 s delay, and therefore count as taps: the first zooms in, the second zooms out.
    sights->zoomMode = 2;
    HoldFor(InputButton::Zoom, 0.2);
    ASSERT_TRUE(fps->zoomed);
    Frames(5);
    HoldFor(InputButton::Zoom, 0.2);
    EXPECT_FALSE(fps->zoomed) << "a second tap toggles back";
}

// The refusal is checked after a complete press and release, so the later press is a new one and
// does not depend on a button still held from the reload.
TEST_F(FPSPlayerActionsTest, ZoomIsRefusedWhileReloadingAndProneMovementEndsIt) {
    SightsController* sights = rig.player->GetComponent<SightsController>();
    sights->reloading = true;
    HoldFor(InputButton::Zoom, 0.1);
    EXPECT_FALSE(fps->zoomed);
    sights->reloading = false;
    Hold(InputButton::Zoom);
    Frames(2);
    ASSERT_TRUE(fps->zoomed);
    Tap(InputButton::Prone);
    Seconds(0.3);
    // The zoom button is still down here, so the unzoom must come from moving while prone and not
    // from a release.
    input->SetMove({0, 1});
    Frames(2);
    EXPECT_FALSE(fps->zoomed);
}

TEST_F(FPSPlayerActionsTest, TheCrosshairComesBackOnly200MsAfterTheZoomEnds) {
    rig.player->GetComponent<SightsController>()->zoomMode = 0;
    TestCrosshair* cross = Crosshair();
    Frames(2);
    EXPECT_TRUE(fps->crosshairVisibleState());
    Hold(InputButton::Zoom);
    Frames(2);
    EXPECT_FALSE(cross->visible) << "hidden while aiming down the sights";
    Hold(InputButton::Zoom, false);
    Frames(1);
    ASSERT_FALSE(fps->zoomed);
    const float ended = Time::time();
    // Frames are 0.02 s apart, so the checks fall at 0, 0.02 and so on up to 0.18 s, and the loop
    // ends at 0.20 s. The limit of 0.19 lies halfway between two frames, which keeps float
    // rounding from adding or dropping a check. The two frames after the loop give the crosshair
    // until 0.24 s to return.
    while (Time::time() <= ended + 0.19f) {
        EXPECT_FALSE(cross->visible) << Time::time() - ended << " s after";
        Frames(1);
    }
    Frames(2);
    EXPECT_TRUE(cross->visible);
    EXPECT_TRUE(fps->crosshairVisibleState());
}

// ---------------------------------------------------------------------------
// Use and pick-up

class Pickup : public Behaviour {
public:
    Pickup() {
        // The counter rises whatever the argument holds. The pointer form of any_cast yields null
        // for another type, so a message with the wrong payload shows up as a count of 1 with
        // picker still null.
        Bind("PickUpItem", [this](const std::any& a) {
            ++pickedUp;
            if (auto* const* by = std::any_cast<GameObject*>(&a)) picker = *by;
        });
        Bind("ActivateObject", [this](const std::any&) { ++activated; });
    }
    int pickedUp = 0;
    int activated = 0;
    GameObject* picker = nullptr;
};

// The window runs from the release of one press to the start of the next. The first gap is 0.6 s,
// too long, so the second press only opens a new window; the third starts 0.2 s after that release
// and picks the item up.
TEST_F(FPSPlayerActionsTest, APickUpNeedsASecondPressWithin400MsOfTheFirstRelease) {
    GameObject* crate = Box("Crate", {0, 1.65f, 1.5f}, {0.4f, 0.4f, 0.4f});
    crate->setTag("Usable");
    auto* root = GameObject::Create("Ammo");
    // The handlers sit on the parent while the collider and the tag sit on the crate, so the item
    // hears the message only if it travels up the hierarchy.
    crate->transform()->SetParent(root->transform());
    auto* item = root->AddComponent<Pickup>();
    Seconds(1.0);
    HoldFor(InputButton::Use, 0.1);
    Seconds(0.3);
    EXPECT_EQ(item->pickedUp, 0) << "one press after a long pause, even a short one";
    Seconds(0.3);
    HoldFor(InputButton::Use, 0.1);
    EXPECT_EQ(item->pickedUp, 0) << "the second press came 0.6 s after the release";
    Seconds(0.2);
    Hold(InputButton::Use);
    Frames(1);
    EXPECT_EQ(item->pickedUp, 1) << "on the press itself, sent upwards from the crate";
    EXPECT_EQ(item->activated, 1);
    EXPECT_EQ(item->picker, rig.player);
    // A successful pick-up puts the press time back to -8, well in the past, so this press cannot
    // serve as the first half of another pair.
    EXPECT_EQ(fps->usePressTime, -8);
    Seconds(0.3);
    Hold(InputButton::Use, false);
    Frames(1);
    EXPECT_EQ(item->pickedUp, 1) << "once per press";
}

// ---------------------------------------------------------------------------
// Automatic fire

TEST_F(FPSPlayerActionsTest, AutomaticFireHoldsOnATaggedPartAndReleasesOnceOffIt) {
    ASSERT_TRUE(fps->_autofire) << "on outside sniper mode";
    // The box is centred at height 1.65, straight ahead of the player. Both the layer and the
    // TagLocationDamage component mark it as a body part.
    GameObject* body = Box("Body", {0, 1.65f, 12}, {1, 1, 0.4f}, kLayerNpcBody);
    body->AddComponent<TagLocationDamage>();
    // Stands on the +x side at the same height, so a 90 degree turn to the right replaces the body
    // with a plain, untagged collider.
    Box("Wall", {30, 1.65f, 0}, {0.4f, 4, 4});
    Seconds(0.5);
    EXPECT_TRUE(input->fireHold);
    EXPECT_FALSE(fps->setautofire);
    Seconds(0.5);
    EXPECT_GT(Weapon()->shotsFired, 0) << "the weapon fires on its own";
    // Turn to the wall: fire is released once.
    input->AddLook({90, 0});
    Frames(2);
    EXPECT_FALSE(input->fireHold);
    EXPECT_TRUE(fps->setautofire);
    // Sampled after fire has been released, so any further shot in the next half second would mean
    // the weapon kept firing.
    const int shots = Weapon()->shotsFired;
    Seconds(0.5);
    EXPECT_EQ(Weapon()->shotsFired, shots);
    // setautofire is already true, meaning the release has been done. If the release were repeated
    // on every frame off target, it would clear this manual hold too.
    Hold(InputButton::Fire);
    Frames(2);
    EXPECT_TRUE(input->fireHold) << "released once, the player's own fire is left alone";
}

// ---------------------------------------------------------------------------
// Bullet time

TEST_F(FPSPlayerActionsTest, BulletTimeEasesAt3PerScaledSecondWithOneEnterAndOneExitSound) {
    const float fixed = fps->initialFixedTime();
    Tap(InputButton::BulletTime);
    Frames(1);
    ASSERT_TRUE(fps->bulletTimeActive);
    EXPECT_EQ(motor->moveSpeedMult, 2.0f);
    float previous = Time::timeScale();
    // One frame at full speed takes off 3 x 0.02 = 0.06, so the scale is now 0.94.
    EXPECT_NEAR(previous, 1 - 3 * kStep, 1e-5f);
    while (Time::timeScale() > fps->bulletTimeSpeed + 1e-4f) {
        const float before = Time::timeScale();
        Frames(1);
        // The step shrinks with the scale: from 0.94 it is 0.06 x 0.94 = 0.0564, giving 0.8836.
        // The second argument of min covers the last frame, which is cut short to land on 0.35.
        EXPECT_NEAR(before - Time::timeScale(), std::min(3.0f * static_cast<float>(kStep) * before, before - 0.35f), 1e-4f)
            << "3 x the scaled frame time";
        // With a scale of 0.94 before the frame and a base step of 0.02, the physics step is
        // 0.0188 although the scale has already moved on to 0.8836.
        EXPECT_NEAR(Time::fixedDeltaTime(), fixed * before, 1e-6f) << "the step follows the scale before the change";
    }
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.35f);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.35f);
    EXPECT_EQ(sounds.Count("bullettime_in"), 1);

    Tap(InputButton::BulletTime);
    Frames(1);
    EXPECT_FALSE(fps->bulletTimeActive);
    EXPECT_EQ(motor->moveSpeedMult, 1.0f);
    previous = Time::timeScale();
    int frames = 0;
    // Each frame raises the scale by 6 percent, so fewer than 20 frames lead from 0.35 to 1. The
    // cap of 200 only keeps a stalled ease from looping forever.
    while (Time::timeScale() < 1 && frames++ < 200) {
        const float before = Time::timeScale();
        Frames(1);
        // The frame that reaches 1 is left out, because the final snap can be larger or smaller
        // than the regular step.
        if (Time::timeScale() < 1) {
            EXPECT_NEAR(Time::timeScale() - before, 3 * kStep * before, 1e-4f);
        }
    }
    EXPECT_EQ(Time::timeScale(), 1.0f) << "snaps to 1 within 0.05";
    Seconds(0.5);
    EXPECT_EQ(sounds.Count("bullettime_out"), 1);
    EXPECT_EQ(sounds.Count("bullettime_in"), 1);
}

TEST_F(FPSPlayerActionsTest, PausedTheBulletTimeControlTouchesNothing) {
    Time::setTimeScale(0);
    // Kept because a step derived from a scale of 0 would be 0 as well; the pause must leave the
    // old value in place.
    const float step = Time::fixedDeltaTime();
    Tap(InputButton::BulletTime);
    Frames(3);
    EXPECT_TRUE(fps->bulletTimeActive) << "the switch still flips";
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(Time::fixedDeltaTime(), step);
    EXPECT_EQ(sounds.Count("bullettime_in"), 0);
    Time::setTimeScale(1);
}

TEST_F(FPSPlayerActionsTest, TimedBulletTimeEndsOnItsOwnAndLeavesTheMoveSpeedAlone) {
    fps->StartRoutine(fps->ActivateBulletTime(0.5f));
    EXPECT_TRUE(fps->bulletTimeActive);
    // The button doubles the move speed, as the ease test above shows, but the timed routine must
    // not.
    EXPECT_EQ(motor->moveSpeedMult, 1.0f);
    fps->StartRoutine(fps->ActivateBulletTime(10.0f));  // ignored: already on
    // 0.5 s of game time, checked every 0.1 s, while the world slows down.
    ASSERT_TRUE(StepUntil([&] { return !fps->bulletTimeActive; }, 200, kStep));
    // The clock counts scaled time, so an end set by the 10 s call could not come before the clock
    // had passed 10. A limit of 4 tells the two apart.
    EXPECT_LT(Time::time(), 4.0f) << "the second call did not extend it";
    Seconds(1.0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

// Slow motion never outlives the match: a player destroyed while slowed
// hands back normal time, and one started in slowed time takes the unscaled
// physics step as its base (else the step shrank with every such start).
TEST_F(FPSPlayerActionsTest, SlowMotionEndsWithThePlayerAndNeverShrinksTheBaseStep) {
    const float base = fps->initialFixedTime();
    Tap(InputButton::BulletTime);
    Seconds(1.0);
    ASSERT_FLOAT_EQ(Time::timeScale(), 0.35f);
    Destroy(fps->gameObject());
    Frames(1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), base);

    // Mimics a scene left in slow motion: half the step at half the scale. Dividing one by the
    // other, 0.01 / 0.5, gives back the base of 0.02, which the new player has to find.
    Time::setFixedDeltaTime(base * 0.5f);
    Time::setTimeScale(0.5f);
    Build();
    Frames(1);
    EXPECT_FLOAT_EQ(fps->initialFixedTime(), base);
    // Build runs three frames and one more follows. Easing up from 0.5 at 6 percent a frame would
    // only reach about 0.63 by now, so the scale must have been reset outright.
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(FPSPlayerActionsTest, RestartingFreezesTheTimeScaleControl) {
    Time::setTimeScale(0.5f);
    fps->RestartMap();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // Set by hand after the restart has put it to 1. A running control would ease it back towards
    // 1 within these three frames.
    Time::setTimeScale(0.5f);
    Frames(3);
    EXPECT_EQ(Time::timeScale(), 0.5f) << "left alone while restarting";
    Time::setTimeScale(1);
}

// ---------------------------------------------------------------------------
// Hit marker and controller state

TEST_F(FPSPlayerActionsTest, AHitMarkerShowsOnceFor300MsAndANewHitShowsANewOne) {
    // Walking matters here: a player who stands still has the whole state replaced by Idle, which
    // would drop the HitMark flag.
    input->SetMove({0, 1});
    Frames(2);
    fps->UpdateHitTime();
    Frames(1);
    EXPECT_TRUE(fps->hitMarkerState);
    EXPECT_TRUE(fps->HasState(ControllerState::HitMark | ControllerState::Walking))
        << "the marker survives while walking";
    EXPECT_EQ(Crosshair()->hitEffects, 1);
    Seconds(0.2);
    EXPECT_EQ(Crosshair()->hitEffects, 1) << "once per hit";
    EXPECT_EQ(sounds.Count("hit_marker"), 1);
    // Brings the total to at least 0.36 s, past the 300 ms limit; the checks before it ran at 0.22
    // s, still inside.
    Seconds(0.15);
    EXPECT_FALSE(fps->hitMarkerState);
    EXPECT_FALSE(fps->HasState(ControllerState::HitMark));
    fps->UpdateHitTime();
    Frames(1);
    EXPECT_EQ(Crosshair()->hitEffects, 2);
}

// Only the flag in the controller state is lost; hitMarkerState keeps running on its own timer.
TEST_F(FPSPlayerActionsTest, StandingStillReplacesTheHitMark) {
    fps->UpdateHitTime();
    Frames(1);
    EXPECT_TRUE(fps->hitMarkerState);
    EXPECT_TRUE(fps->CompareState(ControllerState::Idle));
}

struct StateCase {
    const char* name;
    // Takes the base fixture because FPSPlayerStateTest is declared further down. The actions cast
    // back to it, which is valid since the parameterised test body derives from it.
    std::function<void(FPSPlayerActionsTest&)> act;
    ControllerState expected;
    friend void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }
};

class FPSPlayerStateTest : public FPSPlayerActionsTest, public ::testing::WithParamInterface<StateCase> {
public:
    // The fixture's input member is protected, so the lambdas in the case table, which are not
    // members, need this public way in.
    InputState* in() { return input; }
};

TEST_P(FPSPlayerStateTest, FlagsFollowTheMotor) {
    GetParam().act(*this);
    Seconds(0.4);
    // Compared as integers so that a failure prints the actual flag bits. The match is exact:
    // crouch-walking must give Crouched alone, and sprinting must not carry Walking as well.
    EXPECT_EQ(static_cast<int>(fps->GetState()), static_cast<int>(GetParam().expected));
    EXPECT_TRUE(fps->CompareState(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Motion, FPSPlayerStateTest,
    ::testing::Values(
        StateCase{"standing", [](FPSPlayerActionsTest&) {}, ControllerState::Idle},
        StateCase{"walking", [](FPSPlayerActionsTest& t) { static_cast<FPSPlayerStateTest&>(t).in()->SetMove({0, 1}); },
                  ControllerState::Walking},
        StateCase{"backing", [](FPSPlayerActionsTest& t) { static_cast<FPSPlayerStateTest&>(t).in()->SetMove({0, -1}); },
                  ControllerState::Walking},
        StateCase{"sprinting",
                  [](FPSPlayerActionsTest& t) {
                      auto* in = static_cast<FPSPlayerStateTest&>(t).in();
                      in->SetMove({0, 1});
                      in->SetButton(InputButton::Sprint, true);
                  },
                  ControllerState::Sprinting},
        StateCase{"crouched",
                  [](FPSPlayerActionsTest& t) { static_cast<FPSPlayerStateTest&>(t).in()->TapButton(InputButton::Crouch); },
                  ControllerState::Idle | ControllerState::Crouched},
        StateCase{"crouchWalking",
                  [](FPSPlayerActionsTest& t) {
                      auto* in = static_cast<FPSPlayerStateTest&>(t).in();
                      in->TapButton(InputButton::Crouch);
                      in->SetMove({0, 1});
                  },
                  ControllerState::Crouched}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FPSPlayerActionsTest, AJumpIsInAirAndJumped) {
    Tap(InputButton::Jump);
    Frames(3);
    EXPECT_TRUE(fps->CompareState(ControllerState::InAir | ControllerState::Jumped));
    EXPECT_TRUE(fps->HasState(ControllerState::InAir));
    // HasState asks for all the flags in the mask, so one missing flag is enough to fail, and an
    // empty mask always passes. CompareState wants the whole state to be equal.
    EXPECT_FALSE(fps->HasState(ControllerState::InAir | ControllerState::Crouched));
    EXPECT_TRUE(fps->HasState(ControllerState::None));
}

TEST_F(FPSPlayerActionsTest, ZoomingWithAScopeWeaponInFirstPersonSetsZooming) {
    rig.inventory->GiveWeapon(3);
    rig.inventory->SelectWeapon(3, true);
    Seconds(1.0);
    Hold(InputButton::Zoom);
    Frames(2);
    ASSERT_TRUE(fps->zoomed);
    EXPECT_TRUE(fps->HasState(ControllerState::Zooming)) << "standing still replaces it, then zoom adds it";
    input->SetMove({0, 1});
    Frames(2);
    EXPECT_TRUE(fps->HasState(ControllerState::Zooming | ControllerState::Walking));
}

}  // namespace
}  // namespace fps::test
