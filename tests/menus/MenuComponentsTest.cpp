// The small menu components: click events, the rate-us overlay, the mode
// button transition, and the sound of the menu's buttons.

#include <gtest/gtest.h>

#include "audio/MenuSoundController.h"
#include "menus/MenuFixture.h"
#include "menus/ModeSelectTransition.h"
#include "menus/OnPointerClickEvent.h"
#include "menus/RateUsController.h"
#include "platform/audio/AudioSource.h"

namespace fps::test {
namespace {

// Four menu parts are tested on two fixtures. UiBits builds bare canvases by hand, with only the
// UI system and an event system behind them, for the click event, the rate-us overlay and the mode
// transition. MenuFixture loads the whole menu scene for the sound and the starting selection. The
// tests press buttons or call methods, step the engine so tweens and volumes move on, then read
// the resulting state.
class UiBits : public EngineFixture {
protected:
    UiBits() : ui(engine) { events = GameObject::Create("EventSystem")->AddComponent<EventSystem>(); }
    GameObject* Element(const std::string& name, GameObject* canvas) {
        GameObject* go = GameObject::Create(name, canvas->transform());
        go->AddComponent<RectTransform>();
        go->AddComponent<UIImage>();
        return go;
    }
    GameObject* MakeCanvas() {
        GameObject* c = GameObject::Create("Canvas");
        c->AddComponent<Canvas>();
        return c;
    }
    UiSystem ui;
    EventSystem* events;
};

// The callbacks push different numbers, so the vector proves their order as well as their count.
TEST_F(UiBits, PointerClickRunsEveryCallbackInBindingOrder) {
    GameObject* canvas = MakeCanvas();
    GameObject* go = Element("Badge", canvas);
    auto* click = go->AddComponent<OnPointerClickEvent>();
    std::vector<int> calls;
    click->OnClickEvent.Subscribe(&calls, [&calls] { calls.push_back(1); });
    click->OnClickEvent.Subscribe(&go, [&calls] { calls.push_back(2); });
    Step();
    EXPECT_TRUE(events->ClickObject(go));
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    click->setEnabled(false);
    events->ClickObject(go);
    EXPECT_EQ(calls.size(), 2u) << "a disabled component gets no click";
}

TEST_F(UiBits, RateUsShowsAndHidesThroughTheAlphaOnly) {
    GameObject* canvas = MakeCanvas();
    auto* group = Element("RateUs", canvas)->AddComponent<CanvasGroup>();
    group->alpha = 0;
    // Display must leave this false value alone, so it is set before the call to make any change
    // visible.
    group->interactable = false;
    auto* rate = canvas->AddComponent<RateUsController>();
    rate->containerGO = group;
    rate->display();
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_FALSE(group->interactable) << "interactivity stays as the scene set it";
    rate->hide();
    EXPECT_FLOAT_EQ(group->alpha, 0);
}

TEST_F(UiBits, ModeTransitionGrowsOneButtonAndReturnsTheOthers) {
    GameObject* canvas = MakeCanvas();
    auto* transition = canvas->AddComponent<ModeSelectTransition>();
    for (int k = 0; k < 4; ++k) {
        GameObject* go = Element("Mode" + std::to_string(k), canvas);
        // Button 2 starts at 1.1, as a previously chosen button would, so the transition has to
        // shrink it while it grows button 1.
        go->transform()->setLocalScale(Vector3::one * (k == 2 ? 1.1f : 1.0f));
        transition->ModeButtons.emplace_back(go->AddComponent<Button>());
    }
    transition->OnButtonClick(1);
    StepFor(0.5);
    EXPECT_GT(transition->ModeButtons[1]->transform()->localScale().x, 1.0f);
    EXPECT_LT(transition->ModeButtons[1]->transform()->localScale().x, 1.1f) << "the tween takes a second";
    // This brings the total to 1.2 seconds, past the one-second tween, so the final scales can be
    // compared almost exactly.
    StepFor(0.7);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(transition->ModeButtons[static_cast<size_t>(k)]->transform()->localScale().x, k == 1 ? 1.1f : 1.0f,
                    1e-6f);
    }
    Debug::Capture log;
    // The four buttons have indices 0 to 3, so 4 is the first one out of range: it logs one error
    // and leaves no tween running.
    transition->OnButtonClick(4);
    EXPECT_EQ(log.Count(LogType::Error), 1);
    EXPECT_EQ(Tween::count(), 0);
}

TEST_F(MenuFixture, MenuPlaysItsMusicAndEveryButtonClicks) {
    // The volume is stored before the menu opens, because the first frame is expected to have 0.4
    // on the pooled source already.
    PlayerPrefs::SetFloat("sfx", 0.4f);
    Open();
    MenuSoundController* sound = MenuSoundController::instance();
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->audioMusic->isPlaying());
    EXPECT_FLOAT_EQ(sound->pool.at(0).sources.at(0)->volume, 0.4f);
    // The pool's index moves when a click sound plays, so its value before the press is kept for
    // comparison.
    int before = sound->pool[0].index;
    Click("MainMenuPanel", "SettingsButton");
    EXPECT_NE(sound->pool[0].index, before) << "the button played the click";
    Step();
    Click("SettingsPanel", "EffectsDecreaseButton");
    EXPECT_FLOAT_EQ(sound->pool[0].sources[0]->volume, Data()->sfxVolume()) << "the clicks follow the effects volume";
}

TEST_F(MenuFixture, SelectionFromTheSceneOptionsIsFixedAsTheMenuOpens) {
    // Open copies the options into the scene builder, so the selection must be set first.
    options.selection = MatchSelection{GameMode::survival, 4};
    Open();
    EXPECT_EQ(DataController::lastSelectedGameMode(), 3);
    EXPECT_EQ(ApplicationController::SelectedLevel, 4);
}

}  // namespace
}  // namespace fps::test
