#include "menus/SettingsController.h"

#include "core/DataController.h"
#include "menus/MainMenuController.h"

namespace fps {

void SettingsController::Start() {
    _mainMenuController = MainMenuController::instance();
    if (DataController* data = DataController::instance()) {
        MusicVolumeChanged(data->musicVolume());
        SfxVolumeChanged(data->sfxVolume());
        SensitivityVolumeChanged(data->Sensitivity());
    }
}

MainMenuController* SettingsController::Menu() {
    if (!_mainMenuController) _mainMenuController = MainMenuController::instance();
    return _mainMenuController.get();
}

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
    if (!myslider || !data) return;
    if (myslider == MusicSlider.get()) data->setMusicVolume(myslider->value());
    if (myslider == SoundSlider.get()) data->setSfxVolume(myslider->value());
    if (myslider == SensitivitySlider.get()) data->setSensitivity(myslider->value());
}

void SettingsController::IncreaseValue(Slider* inputslider) {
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
    if (MainMenuController* menu = Menu()) menu->RemoveLastPanelFormStack();
}

}  // namespace fps
