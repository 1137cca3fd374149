// The settings panel: saved values on the first frame, slider saves, the 0.1
// steps with clamping, Reset that leaves the controls where they were, the
// optional scrollbars, the bullet-cam switch, the graphics quality and the
// controls list.

#include <gtest/gtest.h>

#include <algorithm>

#include "menus/BulletCamSetting.h"
#include "menus/KeyBindingsList.h"
#include "menus/MenuFixture.h"
#include "menus/SettingsController.h"
#include "platform/input/InputNames.h"
#include "platform/input/InputSystem.h"
#include "platform/render/GraphicsSettings.h"

namespace fps::test {
namespace {

class Settings : public MenuFixture {
protected:
    // A failed assertion in a helper leaves only the helper, so the calling test would carry on
    // with the panel closed.
    void OpenSettings() {
        Open();
        ASSERT_TRUE(Click("MainMenuPanel", "SettingsButton"));
    }
    // Controls are found by name: the row's name followed by "Slider". The step buttons follow the
    // same pattern, as in "EffectsIncreaseButton", so renaming a row in the scene breaks both
    // lookups.
    static Slider* SliderOf(const std::string& row) { return Get<Slider>("SettingsPanel", row + "Slider"); }
};

TEST_F(Settings, FreshInstallStartsEveryControlAtOne) {
    OpenSettings();
    for (const char* row : {"Effects", "Music", "Sensitivity"}) EXPECT_FLOAT_EQ(SliderOf(row)->value(), 1.0f) << row;
}

TEST_F(Settings, ControlsStartAtTheSavedValues) {
    // Three different values, so a slider filled from another setting's key would show. The 1.5
    // also needs a sensitivity range that reaches past 1.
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
    // The address of the local vector serves as the subscriber's key. The event is a static member
    // and outlives the test, so the handler must be removed before the vector goes out of scope.
    DataController::sensitivityChanged.Subscribe(&sensitivity, [&sensitivity](float v) { sensitivity.push_back(v); });
    SliderOf("Sensitivity")->setValue(0.5f);
    SliderOf("Music")->setValue(0.2f);
    DataController::sensitivityChanged.Unsubscribe(&sensitivity);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("sensitivity"), 0.5f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("music"), 0.2f);
    // The effects slider was not touched, so its key must still be absent: opening the panel may
    // show the default but must not store it.
    EXPECT_FALSE(PlayerPrefs::HasKey("sfx"));
    // Exactly one value was heard, so moving the music slider did not raise the sensitivity event.
    EXPECT_EQ(sensitivity, std::vector<float>{0.5f});
}

// One press of a step button. The row and button names are joined to find the button, start is set
// on the slider beforehand, and expected is both the shown and the saved value afterwards.
struct StepCase {
    const char* label;
    const char* row;
    float start;
    const char* button;
    float expected;
    friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.label; }
};

class SettingsSteps : public Settings, public ::testing::WithParamInterface<StepCase> {};

TEST_P(SettingsSteps, MoveByATenthAndClampToTheRange) {
    const StepCase& c = GetParam();
    OpenSettings();
    Slider* s = SliderOf(c.row);
    s->setValue(c.start);
    ASSERT_TRUE(Click("SettingsPanel", std::string(c.row) + c.button));
    EXPECT_FLOAT_EQ(s->value(), c.expected);
    // Any row other than Effects is compared with the sensitivity, so a case for another row, such
    // as Music, needs its own branch here.
    float saved = std::string(c.row) == "Effects" ? Data()->sfxVolume() : Data()->Sensitivity();
    EXPECT_FLOAT_EQ(saved, c.expected) << "the step is saved";
}

// The step is 0.1 on both rows, but the limits differ: 0 to 1 for effects and 0.1 to 2 for
// sensitivity. So 0.95 + 0.1 = 1.05 is cut to 1.0, and 0.15 - 0.1 = 0.05 is raised to 0.1. The
// cases starting at a limit check that the value stays there.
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
    // Subscribed after the slider was set to 0.95, so that move isn't counted. The first press
    // goes from 0.95 to 1.0 and counts once; the second leaves 1.0 unchanged and must raise
    // nothing.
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
    // Recording starts after the move to 0.3, so the list holds only what Reset announces, a
    // single 1.0.
    DataController::musicVolumeChanged.Subscribe(&music, [&music](float v) { music.push_back(v); });
    ASSERT_TRUE(Click("SettingsPanel", "ResetButton"));
    DataController::musicVolumeChanged.Unsubscribe(&music);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("music"), 1.0f);
    EXPECT_EQ(music, std::vector<float>{1.0f});
    EXPECT_EQ(Stack(), std::vector<int>{0}) << "the panel closes";
    // Reset writes the defaults to the store and announces them without moving the sliders. The
    // store therefore holds 1.0 while the slider, opened again without a scene load, still stands
    // at 0.3.
    Click("MainMenuPanel", "SettingsButton");
    EXPECT_FLOAT_EQ(SliderOf("Music")->value(), 0.3f) << "reopened in the same visit it still shows 0.3";
}

// A settings panel that uses the two scrollbars and no sliders.
class SettingsScrollbars : public EngineFixture {
protected:
    // Builds the smallest scene the controller needs, without the menu. The store is emptied
    // before any component exists, so values saved by an earlier test can't reach this one. The
    // scrollbars are assigned before the first step because that is when they take their saved
    // values; the slider fields are left unset.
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
    // Empties the store again so that the volumes saved here don't leak into the next test.
    ~SettingsScrollbars() override { PlayerPrefs::Install(nullptr); }
    UiSystem ui;
    DataController* data;
    SettingsController* settings;
    Scrollbar* effects;
    Scrollbar* music;
};

TEST_F(SettingsScrollbars, StartAtTheSavedVolumesAndSaveOnRequest) {
    // The components already exist, but nothing has stepped yet, so values stored now are still
    // picked up by the first Step.
    PlayerPrefs::SetFloat("sfx", 0.4f);
    PlayerPrefs::SetFloat("music", 0.7f);
    Step();
    EXPECT_FLOAT_EQ(effects->value(), 0.4f);
    EXPECT_FLOAT_EQ(music->value(), 0.7f);
    // Moving a scrollbar saves nothing by itself. After both moves, MasterVol stores 0.1 for the
    // effects while the music still reads 0.7, until MusicVol is called as well.
    effects->setValue(0.1f);
    music->setValue(0.9f);
    settings->MasterVol();
    EXPECT_FLOAT_EQ(data->sfxVolume(), 0.1f);
    EXPECT_FLOAT_EQ(data->musicVolume(), 0.7f) << "each scrollbar saves on its own request";
    settings->MusicVol();
    EXPECT_FLOAT_EQ(data->musicVolume(), 0.9f);
    settings->SensitivityVolumeChanged(0.5f);  // no sensitivity control: nothing to move
    // A null slider must be tolerated too. The sensitivity then still reads its default of 1.0, so
    // neither this call nor the 0.5 passed above was stored.
    settings->SliderValueChange(nullptr);
    EXPECT_FLOAT_EQ(data->Sensitivity(), 1.0f);
}

}  // namespace
}  // namespace fps::test

namespace fps::test {
namespace {

// The bullet-cam switch, the graphics quality and the controls list.
class SettingsAdditions : public Settings {
protected:
    static Toggle* BulletCam() { return Get<Toggle>("SettingsPanel", "BulletCamToggle"); }
    // A quality button counts as chosen when its image has exactly the controller's chosen color.
    // The controller's instance is read here, so the menu must be open first.
    static bool Lit(const char* button) {
        return Get<UIImage>("SettingsPanel", button)->color == SettingsController::instance()->qualityChosenColor;
    }
};

// This test has no fixture to prepare the store, so it empties it at the start and again at the
// end.
TEST(BulletCamSetting, AbsentOrAnythingButZeroReadsAsOn) {
    PlayerPrefs::Install(nullptr);
    EXPECT_TRUE(BulletCamEnabled()) << "fresh install";
    PlayerPrefs::SetInt(kBulletCamKey, 0);
    EXPECT_FALSE(BulletCamEnabled());
    SetBulletCamEnabled(true);
    // The fallback of -1 proves that switching on writes an explicit 1 and does not merely delete
    // the key, which would read as on as well.
    EXPECT_EQ(PlayerPrefs::GetInt(kBulletCamKey, -1), 1);
    PlayerPrefs::SetString(kBulletCamKey, "off");
    EXPECT_TRUE(BulletCamEnabled()) << "a value of another kind is ignored";
    PlayerPrefs::Install(nullptr);
}

TEST_F(SettingsAdditions, BulletCamSwitchStartsFromTheStoreAndSavesEachFlip) {
    OpenSettings();
    // With nothing saved the switch starts on, so the first press below turns it off and the
    // second turns it on again. Each press must update the store, and the first is also followed
    // through the label and the knob.
    EXPECT_TRUE(BulletCam()->isOn());
    EXPECT_EQ(TextOf("SettingsPanel", "State"), "ON");
    ASSERT_TRUE(Click("SettingsPanel", "BulletCamToggle"));
    EXPECT_FALSE(BulletCamEnabled());
    EXPECT_EQ(PlayerPrefs::GetInt(kBulletCamKey, -1), 0);
    EXPECT_EQ(TextOf("SettingsPanel", "State"), "OFF");
    EXPECT_FALSE(Get<UIImage>("SettingsPanel", "Knob")->enabled()) << "the green knob shows only while on";
    ASSERT_TRUE(Click("SettingsPanel", "BulletCamToggle"));
    EXPECT_TRUE(BulletCamEnabled());
}

TEST_F(SettingsAdditions, ASavedOffSwitchOpensOff) {
    // Saved before the panel opens, so the switch has to take its position from the store. Setting
    // that position must not count as a flip, or the saved value would change.
    SetBulletCamEnabled(false);
    OpenSettings();
    EXPECT_FALSE(BulletCam()->isOn());
    EXPECT_EQ(TextOf("SettingsPanel", "State"), "OFF");
    EXPECT_FALSE(BulletCamEnabled()) << "opening the panel saves nothing";
}

TEST_F(SettingsAdditions, QualityButtonsSaveTheQualityAndKeepTheOtherGraphicsSettings) {
    GraphicsSettings saved;
    // A frame cap and a render scale are stored along with the quality, so a button that saved
    // fresh settings instead of changing the loaded ones would be expected to lose them.
    saved.frameCap = 30;
    saved.renderScale = 0.75f;
    saved.quality = GraphicsQuality::Medium;
    saved.Save();
    OpenSettings();
    EXPECT_TRUE(Lit("QualityMedium"));
    EXPECT_FALSE(Lit("QualityHigh"));
    struct Case {
        const char* button;
        GraphicsQuality expected;
    };
    // The order matters: the panel opens at Medium, and Low, High and Medium each differ from the
    // quality before them, so every press has to change something.
    for (const Case& c : {Case{"QualityLow", GraphicsQuality::Low}, Case{"QualityHigh", GraphicsQuality::High},
                          Case{"QualityMedium", GraphicsQuality::Medium}}) {
        ASSERT_TRUE(Click("SettingsPanel", c.button));
        // Loaded anew after each press, so the check covers what was saved and not a copy held by
        // the panel.
        GraphicsSettings now = GraphicsSettings::Load();
        EXPECT_EQ(now.quality, c.expected) << c.button;
        EXPECT_EQ(now.frameCap, 30) << c.button;
        EXPECT_FLOAT_EQ(now.renderScale, 0.75f) << c.button;
        // Exactly one button may be lit: the new choice must light up and the former one must go
        // dark.
        for (const char* b : {"QualityLow", "QualityMedium", "QualityHigh"})
            EXPECT_EQ(Lit(b), std::string(b) == c.button) << "after " << c.button << ": " << b;
    }
}

TEST_F(SettingsAdditions, ResetAlsoRestoresTheBulletCamAndHighQuality) {
    OpenSettings();
    // Both settings are first moved off their defaults, the bullet cam from on to off and the
    // quality to Low. Otherwise Reset could do nothing and still pass.
    ASSERT_TRUE(Click("SettingsPanel", "BulletCamToggle"));
    ASSERT_TRUE(Click("SettingsPanel", "QualityLow"));
    ASSERT_TRUE(Click("SettingsPanel", "ResetButton"));
    EXPECT_TRUE(BulletCamEnabled());
    EXPECT_EQ(GraphicsSettings::Load().quality, GraphicsQuality::High);
}

TEST_F(SettingsAdditions, ControlsListShowsTheBindingsInUseMaskedToItsView) {
    InputSystem& input = engine.Service<InputSystem>();
    InputBindings b = InputBindings::Defaults();
    b.SetButton(InputNames::kJump, {InputCode::Of(Key::J)});
    // The changed bindings are put in place before the panel opens, so the list must come from the
    // bindings in use and not from the defaults.
    input.SetBindings(b);
    OpenSettings();
    const std::vector<KeyBindingLine> lines = DescribeBindings(b);
    ASSERT_EQ(lines.size(), b.axes.size() + b.buttons.size());
    int jumpRow = -1;
    for (size_t k = 0; k < lines.size(); ++k) {
        // The row is found by its text because its index depends on how many bindings come before
        // it. Rows in the scene are named by index in the order that DescribeBindings returns, so
        // the same index finds the row.
        if (lines[k].action == "Jump") jumpRow = static_cast<int>(k);
    }
    ASSERT_GE(jumpRow, 0);
    GameObject* row = Obj("SettingsPanel", "Row" + std::to_string(jumpRow));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->transform()->Find("Inputs")->gameObject()->GetComponent<Text>()->text, "J") << "the rebinding shows";
    // Rows count from 0, so the index equal to the number of lines is one past the last and must
    // find nothing.
    EXPECT_EQ(Obj("SettingsPanel", "Row" + std::to_string(lines.size())), nullptr) << "one row per binding";

    // The list starts at its top: the first row is in view, the last one hidden by the mask.
    auto* view = Get<ScrollRect>("SettingsPanel", "ControlsList");
    ASSERT_NE(view->GetComponent<RectMask>(), nullptr);
    // A vertical position of 1 is the top of the list and 0 is the bottom.
    EXPECT_FLOAT_EQ(view->verticalNormalizedPosition(), 1.0f);
    // A row counts as visible when the centre of its input text passes the masks above it, so a
    // row that is slightly cut off at the edge can still count.
    auto centre = [](GameObject* go) { return go->GetComponent<RectTransform>()->screenRect().center(); };
    GameObject* first = Obj("SettingsPanel", "Row0")->transform()->Find("Inputs")->gameObject();
    GameObject* last = Obj("SettingsPanel", "Row" + std::to_string(lines.size() - 1))->transform()->Find("Inputs")->gameObject();
    EXPECT_TRUE(RectMask::PassesMasks(first, centre(first)));
    EXPECT_FALSE(RectMask::PassesMasks(last, centre(last)));
    // Scrolling to the bottom must bring the last row into view. That shows it was hidden by the
    // mask alone and is not placed out of reach.
    view->setVerticalNormalizedPosition(0);
    EXPECT_TRUE(RectMask::PassesMasks(last, centre(last))) << "scrolled to the end";
}

struct DescribeCase {
    const char* label;
    const char* action;
    const char* inputs;
    friend void PrintTo(const DescribeCase& c, std::ostream* os) { *os << c.label; }
};

class DescribeBindingsCases : public ::testing::TestWithParam<DescribeCase> {};

TEST_P(DescribeBindingsCases, NamesEachActionAndItsInputs) {
    const DescribeCase& c = GetParam();
    InputBindings b = InputBindings::Defaults();
    // Adds a button and an axis with no inputs at all. Unbound actions must still get a line, with
    // "-" in place of the inputs, so the count below includes them.
    b.SetButton("Nothing", {});
    b.axes.push_back({"LookAround", {}, {}, GamepadAxis::None, false});
    const std::vector<KeyBindingLine> lines = DescribeBindings(b);
    ASSERT_EQ(lines.size(), b.axes.size() + b.buttons.size());
    EXPECT_EQ(lines.front().action, "Move left / right") << "the movement axes come first";
    auto it = std::find_if(lines.begin(), lines.end(), [&](const KeyBindingLine& l) { return l.action == c.action; });
    // Ends the test when the action is missing, because the next line reads through the iterator.
    ASSERT_NE(it, lines.end()) << c.action;
    EXPECT_EQ(it->inputs, c.inputs);
}

// An axis lists its positive inputs first, then a slash, the negative ones and the pad axis: "D,
// Right / A, Left, Pad LeftX". The inputs for right therefore come before those for left, the
// reverse of the label. A chord is joined with a plus, as in "Alt+Return", and a name is split at
// its capitals, so "LookAround" reads "Look around".
INSTANTIATE_TEST_SUITE_P(
    Controls, DescribeBindingsCases,
    ::testing::Values(DescribeCase{"MoveAxis", "Move left / right", "D, Right / A, Left, Pad LeftX"},
                      DescribeCase{"ForwardAxis", "Move forward / back", "W, Up / S, Down, Pad LeftY"},
                      DescribeCase{"MouseAndPad", "Fire", "Mouse Left, Pad RightTrigger"},
                      DescribeCase{"SplitAtCapitals", "Toggle camera", "V, Pad LeftShoulder"},
                      DescribeCase{"KeyChord", "Fullscreen", "F11, Alt+Return"},
                      DescribeCase{"NothingBound", "Nothing", "-"},
                      DescribeCase{"UnboundAxis", "Look around", "-"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace fps::test
