// The settings panel: saved values on the first frame, slider saves, the 0.1
// steps with clamping, Reset that leaves the controls where they were, and
// the optional scrollbars.

#include <gtest/gtest.h>

#include "menus/MenuFixture.h"
#include "menus/SettingsController.h"

namespace fps::test {
namespace {

class Settings : public MenuFixture {
protected:
    void OpenSettings() {
        Open();
        ASSERT_TRUE(Click("MainMenuPanel", "SettingsButton"));
    }
    static Slider* SliderOf(const std::string& row) { return Get<Slider>("SettingsPanel", row + "Slider"); }
};

TEST_F(Settings, FreshInstallStartsEveryControlAtOne) {
    OpenSettings();
    for (const char* row : {"Effects", "Music", "Sensitivity"}) EXPECT_FLOAT_EQ(SliderOf(row)->value(), 1.0f) << row;
}

TEST_F(Settings, ControlsStartAtTheSavedValues) {
    PlayerPrefs::SetFloat("sfx", 0.25f);
    PlayerPrefs::SetFloat("music", 0.5f);
    PlayerPrefs::SetFloat("sensitivity", 1.5f);
    OpenSettings();
    EXPECT_FLOAT_EQ(SliderOf("Effects")->value(), 0.25f);
    EXPECT_FLOAT_EQ(SliderOf("Music")->value(), 0.5f);
    EXPECT_FLOAT_EQ(SliderOf("Sensitivity")->value(), 1.5f);
}

TEST_F(Settings, MovingASliderSavesItsOwnSettingOnly) {
    OpenSettings();
    std::vector<float> sensitivity;
    DataController::sensitivityChanged.Subscribe(&sensitivity, [&sensitivity](float v) { sensitivity.push_back(v); });
    SliderOf("Sensitivity")->setValue(0.5f);
    SliderOf("Music")->setValue(0.2f);
    DataController::sensitivityChanged.Unsubscribe(&sensitivity);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("sensitivity"), 0.5f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("music"), 0.2f);
    EXPECT_FALSE(PlayerPrefs::HasKey("sfx"));
    EXPECT_EQ(sensitivity, std::vector<float>{0.5f});
}

struct StepCase {
    const char* label;
    const char* row;
    float start;
    const char* button;
    float expected;
};

class SettingsSteps : public Settings, public ::testing::WithParamInterface<StepCase> {};

TEST_P(SettingsSteps, MoveByATenthAndClampToTheRange) {
    const StepCase& c = GetParam();
    OpenSettings();
    Slider* s = SliderOf(c.row);
    s->setValue(c.start);
    ASSERT_TRUE(Click("SettingsPanel", std::string(c.row) + c.button));
    EXPECT_FLOAT_EQ(s->value(), c.expected);
    float saved = std::string(c.row) == "Effects" ? Data()->sfxVolume() : Data()->Sensitivity();
    EXPECT_FLOAT_EQ(saved, c.expected) << "the step is saved";
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsSteps,
    ::testing::Values(StepCase{"UpFromNinetyFiveClampsToOne", "Effects", 0.95f, "IncreaseButton", 1.0f},
                      StepCase{"UpAtTheMaximumDoesNothing", "Effects", 1.0f, "IncreaseButton", 1.0f},
                      StepCase{"UpFromHalf", "Effects", 0.5f, "IncreaseButton", 0.6f},
                      StepCase{"DownClampsToZero", "Effects", 0.05f, "DecreaseButton", 0.0f},
                      StepCase{"DownAtTheMinimumDoesNothing", "Effects", 0.0f, "DecreaseButton", 0.0f},
                      StepCase{"SensitivityDownToItsMinimum", "Sensitivity", 0.15f, "DecreaseButton", 0.1f},
                      StepCase{"SensitivityUpToItsMaximum", "Sensitivity", 1.95f, "IncreaseButton", 2.0f}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Settings, SecondStepAtTheMaximumRaisesNoChange) {
    OpenSettings();
    Slider* s = SliderOf("Effects");
    s->setValue(0.95f);
    int changes = 0;
    s->onValueChanged.Subscribe(&changes, [&changes](float) { ++changes; });
    Click("SettingsPanel", "EffectsIncreaseButton");
    Click("SettingsPanel", "EffectsIncreaseButton");
    s->onValueChanged.Unsubscribe(&changes);
    EXPECT_EQ(changes, 1);
    EXPECT_FLOAT_EQ(s->value(), 1.0f);
}

TEST_F(Settings, ResetRestoresTheDefaultsButNotTheShownPositions) {
    OpenSettings();
    SliderOf("Music")->setValue(0.3f);
    std::vector<float> music;
    DataController::musicVolumeChanged.Subscribe(&music, [&music](float v) { music.push_back(v); });
    ASSERT_TRUE(Click("SettingsPanel", "ResetButton"));
    DataController::musicVolumeChanged.Unsubscribe(&music);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("music"), 1.0f);
    EXPECT_EQ(music, std::vector<float>{1.0f});
    EXPECT_EQ(Stack(), std::vector<int>{0}) << "the panel closes";
    Click("MainMenuPanel", "SettingsButton");
    EXPECT_FLOAT_EQ(SliderOf("Music")->value(), 0.3f) << "reopened in the same visit it still shows 0.3";
}

// A settings panel that uses the two scrollbars and no sliders.
class SettingsScrollbars : public EngineFixture {
protected:
    SettingsScrollbars() : ui(engine) {
        PlayerPrefs::Install(nullptr);
        GameObject* state = GameObject::Create("GameState");
        state->AddComponent<ApplicationController>();
        data = state->AddComponent<DataController>();
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        settings = canvas->AddComponent<SettingsController>();
        effects = GameObject::Create("Effects", canvas->transform())->AddComponent<Scrollbar>();
        music = GameObject::Create("Music", canvas->transform())->AddComponent<Scrollbar>();
        settings->MasterSliderVol = effects;
        settings->MusicSliderVol = music;
    }
    ~SettingsScrollbars() override { PlayerPrefs::Install(nullptr); }
    UiSystem ui;
    DataController* data;
    SettingsController* settings;
    Scrollbar* effects;
    Scrollbar* music;
};

TEST_F(SettingsScrollbars, StartAtTheSavedVolumesAndSaveOnRequest) {
    PlayerPrefs::SetFloat("sfx", 0.4f);
    PlayerPrefs::SetFloat("music", 0.7f);
    Step();
    EXPECT_FLOAT_EQ(effects->value(), 0.4f);
    EXPECT_FLOAT_EQ(music->value(), 0.7f);
    effects->setValue(0.1f);
    music->setValue(0.9f);
    settings->MasterVol();
    EXPECT_FLOAT_EQ(data->sfxVolume(), 0.1f);
    EXPECT_FLOAT_EQ(data->musicVolume(), 0.7f) << "each scrollbar saves on its own request";
    settings->MusicVol();
    EXPECT_FLOAT_EQ(data->musicVolume(), 0.9f);
    settings->SensitivityVolumeChanged(0.5f);  // no sensitivity control: nothing to move
    settings->SliderValueChange(nullptr);
    EXPECT_FLOAT_EQ(data->Sensitivity(), 1.0f);
}

}  // namespace
}  // namespace fps::test
