// The wiring between the platform and the kit, headless: the player's
// InputState fed from synthetic device events, the pause key, the cursor
// lock, and the kit's procedural bodies in the frame.

#include <gtest/gtest.h>

#include "KitAdapters.h"
#include "core/GameController.h"
#include "core/GameTypes.h"
#include "kit/InputState.h"
#include "kit/ModelPart.h"
#include "platform/anim/Animator.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "ballistics/BulletTimeFastForward.h"
#include "ballistics/DynamicScopeSystem.h"
#include "ballistics/SniperAndBallisticsSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Screen.h"
#include "support/EngineFixture.h"

namespace fps {
namespace {

// Plays synthetic device events into a small hand-built Gameplay scene and checks what one frame
// makes of them. The fixture creates the adapters first and then loads the scene, whose builder
// fills in the pointers the tests read. Each test alternates between queueing events, stepping a
// frame and looking at the player's input, the game status, the bullet-time replay or the drawn
// frame. Events have no effect until a frame is stepped, so every check describes the state that
// frame left behind.
class KitAdaptersTest : public test::EngineFixture {
protected:
    KitAdaptersTest() {
        Screen::ResetForTests();
        engine.MakeCurrent();
        input = &engine.Service<InputSystem>();
        adapters = std::make_unique<KitAdapters>(engine);
        engine.RegisterScene(0, "Splash", [] {});
        // This builder captures the fixture and runs when the scene is loaded, so state and
        // fastForward stay null until LoadSceneNow below. Both point at components of scene
        // objects; the fixture does not own them.
        engine.RegisterScene(static_cast<int>(Scenes::Gameplay), "Gameplay", [this] {
            GameObject* player = GameObject::Create("Player");
            state = player->AddComponent<InputState>();
            GameObject::Create("GameController")->AddComponent<GameController>();
            // Only the tag is put on this object, no Camera component. The last test relies on
            // that when it expects exactly one camera after a frame.
            GameObject::Create("MainCamera", player->transform())->setTag(Camera::kMainCameraTag);
            fastForward = GameObject::Create("Ballistics")->AddComponent<BulletTimeFastForward>();
            GameObject* model = GameObject::Create("Model", player->transform());
            model->AddComponent<Animator>();
            GameObject* head = GameObject::Create("Head", model->transform());
            auto* part = head->AddComponent<ModelPart>();
            part->shape = ModelShape::Sphere;
            part->size = Vector3::one * 0.24f;
            part->colour = Color(0.8f, 0.6f, 0.5f, 1);
            part->joint = Joint::Head;
            part->offset = {0, 0.12f, 0};
        });
        engine.LoadSceneNow(static_cast<int>(Scenes::Gameplay));
    }
    ~KitAdaptersTest() override {
        // The adapters hold on to the engine, which lives in the base class, so they are dropped
        // here while it still exists and before the screen state is reset.
        adapters.reset();
        Screen::ResetForTests();
    }
    // All events of one call land in the same frame. An empty list still steps, so Send({}) means
    // one frame in which no device changes.
    void Send(std::initializer_list<InputEvent> events) {
        for (const InputEvent& e : events) input->Queue(e);
        Step(1.0 / 60.0);
    }

    InputSystem* input = nullptr;
    std::unique_ptr<KitAdapters> adapters;
    InputState* state = nullptr;
    BulletTimeFastForward* fastForward = nullptr;
};

TEST_F(KitAdaptersTest, DeviceInputReachesThePlayersInputState) {
    Send({InputEvent::KeyPress(Key::Space, true), InputEvent::KeyPress(Key::W, true)});
    EXPECT_TRUE(state->jumpPress);
    EXPECT_TRUE(state->jumpHold);
    EXPECT_GT(state->moveY, 0.0f);
    // No key changed in this frame: the press flag lasts for the frame of the event only, while
    // the hold flag stays up until the key is released.
    Send({});
    EXPECT_FALSE(state->jumpPress);
    EXPECT_TRUE(state->jumpHold);
    Send({InputEvent::KeyPress(Key::Space, false)});
    EXPECT_FALSE(state->jumpHold);

    // The game's own presses (automatic fire) are not undone by an idle mouse.
    state->AutoFireClicked(true);
    Send({});
    EXPECT_TRUE(state->fireHold);
}

TEST_F(KitAdaptersTest, PlayLocksTheCursorAndPauseToggles) {
    EXPECT_EQ(GameController::gameStatus(), GameStatus::STARTING);
    // One frame is enough for the lock, although the match is still STARTING. The 2.5 seconds
    // stepped afterwards carry it to INGAME, which the pause key check needs.
    Send({});
    EXPECT_TRUE(input->cursorLocked()) << "the match is being played";
    StepFor(2.5, 1.0 / 60.0);
    ASSERT_EQ(GameController::gameStatus(), GameStatus::INGAME);

    // Locked motion is scaled by a tenth on its way to look: 50 across becomes 5 and 10 down the
    // other axis becomes 1.
    Send({InputEvent::MouseMove({}, {50, 10})});
    EXPECT_FLOAT_EQ(state->lookX, 5.0f) << "locked mouse motion is look";
    EXPECT_FLOAT_EQ(state->lookY, 1.0f);

    // Down and up arrive within a single frame, so the toggle has to come from the press itself;
    // by the end of the frame the key is no longer held.
    Send({InputEvent::KeyPress(Key::Escape, true), InputEvent::KeyPress(Key::Escape, false)});
    EXPECT_EQ(GameController::gameStatus(), GameStatus::PAUSED);
    // The status changed in the previous frame, but the cursor is checked after one more.
    Send({});
    EXPECT_FALSE(input->cursorLocked()) << "the pause screen needs the pointer";
    Send({InputEvent::KeyPress(Key::Escape, true), InputEvent::KeyPress(Key::Escape, false)});
    EXPECT_EQ(GameController::gameStatus(), GameStatus::INGAME);
}

// The scope's magnification from the devices: the wheel as the scroll axis,
// the gamepad's D-pad up as one press of the magnification axis.
TEST_F(KitAdaptersTest, WheelAndPadButtonReachTheScopesMagnification) {
    Send({InputEvent::Wheel(1)});
    EXPECT_GT(InputState::GetAxis(InputState::kScrollAxis), 0.0f);
    EXPECT_EQ(InputState::GetAxis(DynamicScopeSystem::kMagnificationAxis), 0.0f);
    Send({InputEvent::PadButton(GamepadButton::DPadUp, true)});
    EXPECT_FLOAT_EQ(InputState::GetAxis(DynamicScopeSystem::kMagnificationAxis), 1.0f) << "one press";
    // The D-pad button has not been released, yet the axis falls back to zero, so a held button
    // gives one step of magnification and not one per frame.
    Send({});
    EXPECT_EQ(InputState::GetAxis(DynamicScopeSystem::kMagnificationAxis), 0.0f) << "held, not pressed again";
    Send({InputEvent::PadButton(GamepadButton::DPadUp, false)});
}

// A tap anywhere (a finger, a click) during a replay hurries it; outside one
// it does nothing.
TEST_F(KitAdaptersTest, ATapHurriesABulletTimeReplay) {
    Send({InputEvent::Finger(InputEventType::FingerDown, 1, {900, 300})});
    EXPECT_FALSE(fastForward->FastForwarding());
    // The first finger is lifted before the replay starts, so the later touch with id 2 is a fresh
    // tap and not a finger that was already down.
    Send({InputEvent::Finger(InputEventType::FingerUp, 1, {900, 300})});
    std::vector<BulletPoint> path;
    // The replay is announced by hand with null pointers and an empty path, so no shot has to be
    // fired. Listeners to this event must cope with both.
    SniperAndBallisticsSystem::EBulletTimeStarted.Invoke(nullptr, nullptr, path, 100.0f);
    ASSERT_TRUE(fastForward->SequenceRunning());
    Send({InputEvent::Finger(InputEventType::FingerDown, 2, {900, 300})});
    EXPECT_TRUE(fastForward->FastForwarding());
    SniperAndBallisticsSystem::EBulletTimeEnded.Invoke();
    EXPECT_FALSE(fastForward->SequenceRunning());
}

TEST_F(KitAdaptersTest, KitBodiesAreDrawnAndTheSceneGetsACamera) {
    Step(1.0 / 60.0);
    RenderSystem& rs = engine.Service<RenderSystem>();
    ASSERT_EQ(rs.cameras().size(), 1u) << "the player camera was given a Camera";
    const FrameDesc& f = rs.lastFrame();
    // The head is the only ModelPart in the scene, hence exactly one draw item.
    ASSERT_EQ(f.items.size(), 1u);
    EXPECT_EQ(f.items[0].tint, Color(0.8f, 0.6f, 0.5f, 1));
    // The head rides on the head joint of the idle pose, above the model's origin.
    EXPECT_GT(f.items[0].model.GetPosition().y, 1.5f);
}

}  // namespace
}  // namespace fps
