// The sniper scope as the game builds it, in a sniper match: holding zoom
// raises it over the whole view (the main camera narrows to the first
// magnification and the view of the weapon is switched off), letting go
// lowers it and brings both back.

#include <gtest/gtest.h>

#include "LevelsFixture.h"
#include "ballistics/DynamicScopeSystem.h"
#include "kit/InputState.h"
#include "platform/render/Camera.h"

namespace fps::test {
namespace {

class ScopeInGame : public LevelsFixture {};

TEST_F(ScopeInGame, HoldingZoomRaisesTheScopeOverTheViewAndLettingGoLowersIt) {
    WriteLevel(GameMode::sniper, 2, LevelJson(1));
    OpenGameplay(GameMode::sniper, 2);
    StepFor(2.3);
    ASSERT_EQ(GameController::gameStatus(), GameStatus::INGAME);
    DynamicScopeSystem* scope = DynamicScopeSystem::instance();
    ASSERT_NE(scope, nullptr);
    auto* input = FindObjectOfType<InputState>();
    ASSERT_NE(input, nullptr);
    GameObject* mainCamera = GameObject::FindWithTag("MainCamera");
    ASSERT_NE(mainCamera, nullptr);
    Camera* main = mainCamera->GetComponent<Camera>();
    ASSERT_NE(main, nullptr);
    const float wide = main->fieldOfView;
    ASSERT_NE(scope->weaponCamera, nullptr) << "the scope switches the view of the weapon";
    EXPECT_TRUE(scope->weaponCamera->IsOn());

    input->SetButton(InputButton::Zoom, true);
    StepFor(1.0);
    EXPECT_TRUE(scope->IsActive());
    EXPECT_FLOAT_EQ(scope->Alpha(), 1);
    EXPECT_LT(main->fieldOfView, wide) << "the view narrows";
    EXPECT_FALSE(scope->weaponCamera->IsOn()) << "no weapon in front of the scope picture";

    input->SetButton(InputButton::Zoom, false);
    StepFor(1.0);
    EXPECT_FALSE(scope->IsActive());
    EXPECT_FLOAT_EQ(scope->Alpha(), 0);
    EXPECT_FLOAT_EQ(main->fieldOfView, wide);
    EXPECT_TRUE(scope->weaponCamera->IsOn());
}

}  // namespace
}  // namespace fps::test
