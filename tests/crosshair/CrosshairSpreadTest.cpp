// The spread: the four update functions through the state table, the fire
// kick, and the crosshair's visibility by match events.

#include "crosshair/CrosshairFixture.h"
#include "kit/WeaponController.h"
#include "support/CaseName.h"

namespace fps::test {
namespace {

using CrosshairSpreading = CrosshairFixture;

// One table row, written {spread, speed}, with the spread before and after a single draw.
struct SpreadCase {
    const char* name;
    SpreadUpdateFunction function;
    CrosshairSpread entry;
    float from;
    float expected;  // after one draw at 0.02 s
    friend void PrintTo(const SpreadCase& c, std::ostream* os) { *os << c.name; }
};

class StateTableSpread : public CrosshairFixture, public ::testing::WithParamInterface<SpreadCase> {};

// MakeCrosshair's own frame runs before the table is set, so the spread moves in the one Frame
// call alone. The player's state equals the row's state, which is what selects the row.
TEST_P(StateTableSpread, OneDrawMovesTheSpreadTowardTheEntry) {
    const SpreadCase sc = GetParam();
    Crosshair* c = MakeCrosshair();
    c->SetSpreadUpdateFunction(sc.function);
    c->SetCrosshairStates({{ControllerState::Walking, sc.entry}});
    player->state = ControllerState::Walking;
    c->SetSpread(sc.from);
    Frame();
    EXPECT_NEAR(c->GetSpread(), sc.expected, 1e-4) << sc.name;
}

// The rate is speed x 0.02. SmoothStep: t = 0.2 covers 0.2 x 0.2 x 2.6 = 0.104 of the 20 to go,
// giving 22.08. MoveTowerds moves 100 x 0.02 = 2 pixels either way and stops at the target, so
// 39.5 ends at 40 and not 41.5. Lerp covers 0.2 of the distance, giving 24. A negative rate is
// clamped to 0 and leaves 20.
INSTANTIATE_TEST_SUITE_P(
    Cases, StateTableSpread,
    ::testing::Values(SpreadCase{"SmoothStep", SpreadUpdateFunction::SmoothStep, {40, 10}, 20, 22.08f},
                      SpreadCase{"MoveTowerds", SpreadUpdateFunction::MoveTowerds, {40, 100}, 20, 22},
                      SpreadCase{"MoveTowerdsSnaps", SpreadUpdateFunction::MoveTowerds, {40, 100}, 39.5f, 40},
                      SpreadCase{"MoveTowerdsDown", SpreadUpdateFunction::MoveTowerds, {10, 100}, 20, 18},
                      SpreadCase{"Lerp", SpreadUpdateFunction::Lerp, {40, 10}, 20, 24},
                      SpreadCase{"LerpNegativeRate", SpreadUpdateFunction::Lerp, {40, -10}, 20, 20},
                      SpreadCase{"Static", SpreadUpdateFunction::Static, {40, 10}, 20, 20}),
    [](const auto& info) { return std::string(info.param.name); });

// The first Walking row moves 20 to 22, and the second one, which pulls toward 0, must not act.
// Rows match by equality: Walking combined with Crouched contains Walking but selects no row, so
// the spread holds at 22.
TEST_F(CrosshairSpreading, OnlyTheFirstExactMatchIsUsedAndNoMatchKeepsTheSpread) {
    Crosshair* c = MakeCrosshair();
    c->SetSpreadUpdateFunction(SpreadUpdateFunction::MoveTowerds);
    c->SetCrosshairStates({{ControllerState::Walking, {40, 100}},
                           {ControllerState::Walking, {0, 100}},
                           {ControllerState::Idle, {10, 100}}});
    c->SetSpread(20);
    player->state = ControllerState::Walking;
    Frame();
    EXPECT_FLOAT_EQ(c->GetSpread(), 22);
    player->state = ControllerState::Walking | ControllerState::Crouched;  // not an exact match
    Frame();
    EXPECT_FLOAT_EQ(c->GetSpread(), 22);
}

// First a controller without a table, then a table without a controller. The player's state is
// None, so the row would match if the controller were still set, and the spread would move.
TEST_F(CrosshairSpreading, NoTableOrNoControllerLeavesTheSpread) {
    Crosshair* c = MakeCrosshair();
    c->SetSpread(20);
    Frame();
    EXPECT_FLOAT_EQ(c->GetSpread(), 20);
    EXPECT_EQ(c->GetCrosshairStatesLength(), 0);
    c->SetCrosshairStates({{ControllerState::None, {40, 100}}});
    c->SetController(nullptr);
    Frame();
    EXPECT_FLOAT_EQ(c->GetSpread(), 20);
}

// Indexed by the enum's numeric value, so the order here has to follow the enum's.
constexpr const char* kFunctionNames[] = {"Static", "SmoothStep", "Lerp", "MoveTowerds"};

// The spread starts at 20 and the fire spread is {60, 0.5}. frame is the length of the frame
// before the kick.
struct KickCase {
    SpreadUpdateFunction function;
    double frame;
    float expected;
    friend void PrintTo(const KickCase& c, std::ostream* os) {
        *os << std::string(kFunctionNames[static_cast<int>(c.function)]) + "AtFrame" + CaseNumber(c.frame);
    }
};

class FireKick : public CrosshairFixture, public ::testing::WithParamInterface<KickCase> {};

// The kick is applied directly with no frame after it, so the result is the kick alone. Step has
// to come before it, because Lerp and MoveTowerds scale the kick by the last frame's time.
TEST_P(FireKick, KicksTowardTheFireSpread) {
    const KickCase kc = GetParam();
    Crosshair* c = MakeCrosshair();
    c->SetSpreadUpdateFunction(kc.function);
    c->SetFireSpread({60, 0.5f});
    Step(kc.frame);  // sets the frame time the kick uses
    c->SetSpread(20);
    c->ApplyFireSpread();
    EXPECT_NEAR(c->GetSpread(), kc.expected, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Cases, FireKick,
                         ::testing::Values(KickCase{SpreadUpdateFunction::SmoothStep, 0.02, 40},  // t = 0.5
                                           KickCase{SpreadUpdateFunction::SmoothStep, 0.2, 40},   // frame-time free
                                           KickCase{SpreadUpdateFunction::Lerp, 0.2, 24},         // 40 x 0.1
                                           KickCase{SpreadUpdateFunction::MoveTowerds, 0.2, 20.1f},
                                           KickCase{SpreadUpdateFunction::Static, 0.2, 20}),
                         PrintedCaseName());

// Both sources of movement are offered, a row matching the Idle state and a fire kick, and neither
// may change the 12.
TEST_F(CrosshairSpreading, StaticChangesOnlyThroughSetSpread) {
    Crosshair* c = MakeCrosshair();
    c->SetSpreadUpdateFunction(SpreadUpdateFunction::Static);
    c->SetCrosshairStates({{ControllerState::Idle, {40, 100}}});
    c->SetFireSpread({60, 0.5f});
    player->state = ControllerState::Idle;
    c->SetSpread(12);
    c->ApplyFireSpread();
    Frame();
    EXPECT_FLOAT_EQ(c->GetSpread(), 12);
}

// A row is {state, {spread, speed}}, so the speed read back is the 4. An index outside the table
// is not fatal: reading returns a row with state None, writing changes nothing that is checked
// here, and each logs one error.
TEST_F(CrosshairSpreading, StateRowsReadAndWriteByIndex) {
    Crosshair* c = MakeCrosshair();
    c->SetCrosshairStates({{ControllerState::Idle, {1, 2}}});
    c->SetCrosshairState(0, {ControllerState::Jumped, {3, 4}});
    EXPECT_EQ(c->GetCrosshairState(0).GetState(), ControllerState::Jumped);
    EXPECT_FLOAT_EQ(c->GetCrosshairState(0).GetCrosshairSpread().GetSpeed(), 4);
    // Starts after the valid calls, so the two errors counted belong to the bad indexes 3 and -1.
    Debug::Capture log;
    EXPECT_EQ(c->GetCrosshairState(3).GetState(), ControllerState::None);
    c->SetCrosshairState(-1, {});
    EXPECT_EQ(log.Count(LogType::Error), 2);
}

// ---- Visibility by match events ----

TEST_F(CrosshairSpreading, HiddenUntilTheMatchStarts) {
    // Passing false skips ShowCrossHair, so visibility is left to the match events.
    Crosshair* c = MakeCrosshair(nullptr, false);
    EXPECT_FALSE(c->GameVisible());
    EXPECT_TRUE(Frame().empty());
    GameController::gameStarted.Invoke();
    EXPECT_FALSE(Frame().empty());
    GameController::gameEnded.Invoke();
    EXPECT_TRUE(Frame().empty());
}

// An inactive object gets neither the pause nor the resume event. The holstered crosshair
// therefore keeps the visibility it had when it was put away, yet draws nothing while inactive.
TEST_F(CrosshairSpreading, PauseHidesEveryActiveCrosshairAndResumeShowsThem) {
    Crosshair* a = MakeCrosshair(nullptr, false);
    Crosshair* b = MakeCrosshair(nullptr, false);
    Crosshair* holstered = MakeCrosshair(nullptr, false);
    GameController::gameStarted.Invoke();
    EXPECT_TRUE(a->GameVisible() && b->GameVisible() && holstered->GameVisible());
    holstered->gameObject()->SetActive(false);  // a weapon not held misses the events
    GameController::gamePaused.Invoke();
    EXPECT_FALSE(a->GameVisible());
    EXPECT_FALSE(b->GameVisible());
    EXPECT_TRUE(holstered->GameVisible());
    EXPECT_TRUE(Frame().empty());
    GameController::gameResumed.Invoke();
    EXPECT_TRUE(a->GameVisible());
    EXPECT_TRUE(b->GameVisible());
    // Two active crosshairs with ten draws each. The holstered one is still inactive and adds
    // none.
    EXPECT_EQ(Frame().size(), 20u);
}

// SetController is not called. The crosshair finds the player through the weapon's playerObj in
// its first frame and hands it on to its preset, so playerObj has to be set before Step.
TEST_F(CrosshairSpreading, TakesThePlayerOfTheWeaponControllerOnItsObject) {
    GameObject* go = GameObject::Create("Rifle");
    auto* weapon = go->AddComponent<WeaponController>();
    weapon->playerObj = player->gameObject();
    auto* c = go->AddComponent<Crosshair>();
    c->crosshairPreset = std::make_shared<DefaultCrosshairPreset>();
    Step(kFrame);
    EXPECT_EQ(c->GetController(), player);
    EXPECT_EQ(c->GetCrosshairPreset()->controller(), player);
}

}  // namespace
}  // namespace fps::test
