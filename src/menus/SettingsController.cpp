/*
 * Moves settings between the saved store and the panel's controls. Start copies saved values to
 * the controls; after that, control events go the other way, through the slider, scrollbar, toggle
 * and quality handlers, each of which writes to the store at once. Save therefore has nothing left
 * to write and just closes the panel. Volumes and sensitivity go through DataController, while the
 * bullet cam and graphics quality have stores of their own.
 */
#include "menus/SettingsController.h"

#include <algorithm>

#include "core/DataController.h"
#include "menus/BulletCamSetting.h"
#include "menus/MainMenuController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/GraphicsSettings.h"
#include "platform/ui/UIImage.h"

namespace fps {

void SettingsController::Start() {
    _mainMenuController = MainMenuController::instance();
    if (DataController* data = DataController::instance()) {
        MusicVolumeChanged(data->musicVolume());
        SfxVolumeChanged(data->sfxVolume());
        SensitivityVolumeChanged(data->Sensitivity());
    }
    // Set without notifying, so that showing the saved state does not count as a flip by the
    // player. The label is therefore updated separately on the next line.
    if (BulletCamToggle) BulletCamToggle->SetIsOnWithoutNotify(BulletCamEnabled());
    ShowBulletCam(BulletCamEnabled());
    ShowGraphicsQuality(static_cast<int>(GraphicsSettings::Load().quality));
}

void SettingsController::BulletCamChanged(bool on) {
    SetBulletCamEnabled(on);
    ShowBulletCam(on);
}

void SettingsController::ShowBulletCam(bool on) {
    if (BulletCamLabel) BulletCamLabel->text = on ? "ON" : "OFF";
}

void SettingsController::SetGraphicsQuality(int quality) {
    // Clamping first keeps the cast within the three quality values: -1 becomes 0 and 7 becomes 2.
    // The same clamped number then picks the highlighted button.
    quality = std::clamp(quality, 0, 2);
    // The stored settings are loaded whole and just the quality is replaced, so saving keeps the
    // other graphics options.
    GraphicsSettings gfx = GraphicsSettings::Load();
    gfx.quality = static_cast<GraphicsQuality>(quality);
    gfx.Save();
    ShowGraphicsQuality(quality);
}

// Repaints every assigned button, not just the chosen one, which also clears the previous
// highlight. With quality 1, slot 1 gets the chosen colour and slots 0 and 2 the other. A value
// outside 0..2 would leave none highlighted.
void SettingsController::ShowGraphicsQuality(int quality) {
    for (size_t k = 0; k < QualityButtons.size(); ++k) {
        Button* b = QualityButtons[k].get();
        if (!b) continue;
        const bool chosen = static_cast<int>(k) == quality;
        // The cast gives null when the button has no target graphic or one that is not a UIImage;
        // the face colour is then skipped, but the title is still updated.
        if (auto* face = dynamic_cast<UIImage*>(b->targetGraphic()))
            face->color = chosen ? qualityChosenColor : qualityOtherColor;
        // Dark on the light chosen face, white with its outline on the others.
        if (Transform* t = b->transform()->Find("Title")) {
            if (auto* title = t->gameObject()->GetComponent<Text>()) {
                title->color = chosen ? Color{0.12f, 0.09f, 0.02f, 1} : Color::white;
                title->outline = !chosen;
            }
        }
    }
}

MainMenuController* SettingsController::Menu() {
    if (!_mainMenuController) _mainMenuController = MainMenuController::instance();
    return _mainMenuController.get();
}

// Music volume has two controls, a scrollbar and a slider; both are set so they agree, and either
// may be missing.
void SettingsController::MusicVolumeChanged(float newVolume) {
    if (MusicSliderVol) MusicSliderVol->setValue(newVolume);
    if (MusicSlider) MusicSlider->setValue(newVolume);
}

void SettingsController::SfxVolumeChanged(float newVolume) {
    if (MasterSliderVol) MasterSliderVol->setValue(newVolume);
    if (SoundSlider) SoundSlider->setValue(newVolume);
}

void SettingsController::SensitivityVolumeChanged(float newVolume) {
    if (SensitivitySlider) SensitivitySlider->setValue(newVolume);
}

void SettingsController::MasterVol() {
    if (!MasterSliderVol) return;
    if (DataController* data = DataController::instance()) data->setSfxVolume(MasterSliderVol->value());
}

void SettingsController::MusicVol() {
    if (!MusicSliderVol) return;
    if (DataController* data = DataController::instance()) data->setMusicVolume(MusicSliderVol->value());
}

void SettingsController::SliderValueChange(Slider* myslider) {
    DataController* data = DataController::instance();
    // Rejecting a null slider here also keeps it from matching an unassigned slider field in the
    // comparisons below.
    if (!myslider || !data) return;
    if (myslider == MusicSlider.get()) data->setMusicVolume(myslider->value());
    if (myslider == SoundSlider.get()) data->setSfxVolume(myslider->value());
    if (myslider == SensitivitySlider.get()) data->setSensitivity(myslider->value());
}

void SettingsController::IncreaseValue(Slider* inputslider) {
    // The test only skips a slider already at its end. From 0.95 with a maximum of 1 the step asks
    // for 1.05, and the slider's own clamp brings it to 1.
    if (inputslider && inputslider->value() != inputslider->maxValue()) inputslider->setValue(inputslider->value() + kStep);
}

void SettingsController::DecreaseValue(Slider* inputslider) {
    if (inputslider && inputslider->value() != inputslider->minValue()) inputslider->setValue(inputslider->value() - kStep);
}

void SettingsController::Save() {
    if (MainMenuController* menu = Menu()) menu->RemoveLastPanelFormStack();
}

void SettingsController::Reset() {
    if (DataController* data = DataController::instance()) {
        data->setMusicVolume(1);
        data->setSfxVolume(1);
        data->setSensitivity(1);
    }
    SetBulletCamEnabled(true);
    // Loaded before the change for the same reason as in SetGraphicsQuality: Save writes the whole
    // settings object.
    GraphicsSettings gfx = GraphicsSettings::Load();
    gfx.quality = GraphicsQuality::High;
    gfx.Save();
    if (MainMenuController* menu = Menu()) menu->RemoveLastPanelFormStack();
}

}  // namespace fps
