/*
 * Ties the pause screen's sliders to the saved settings in both directions. The pause events show
 * or hide the canvas, display copies DataController's values onto the sliders, and
 * SliderValueChange writes a moved slider back. The step buttons only change a slider; saving
 * relies on its value-change binding.
 */
#include "levels/PauseController.h"

#include "core/DataController.h"
#include "core/GameController.h"

namespace fps {

void PauseController::OnEnable() {
    GameController::gamePaused.Subscribe(this, &PauseController::pauseClicked);
    GameController::gameResumed.Subscribe(this, &PauseController::resumeClicked);
}

void PauseController::OnDisable() {
    GameController::gamePaused.Unsubscribe(this, &PauseController::pauseClicked);
    GameController::gameResumed.Unsubscribe(this, &PauseController::resumeClicked);
}

void PauseController::display() {
    if (containerGO) containerGO->setEnabled(true);
    DataController* data = DataController::instance();
    // Without a DataController the screen still opens, and the sliders keep the positions they
    // had.
    if (!data) return;
    MusicVolumeChanged(data->musicVolume());
    SfxVolumeChanged(data->sfxVolume());
    SensitivityVolumeChanged(data->Sensitivity());
}

void PauseController::hide() {
    if (containerGO) containerGO->setEnabled(false);
}

void PauseController::MusicVolumeChanged(float newVolume) {
    if (MusicSlider) MusicSlider->setValue(newVolume);
}

void PauseController::SfxVolumeChanged(float newVolume) {
    if (SoundSlider) SoundSlider->setValue(newVolume);
}

void PauseController::SensitivityVolumeChanged(float newVolume) {
    if (SensitivitySlider) SensitivitySlider->setValue(newVolume);
}

void PauseController::IncreaseValue(Slider* slider) {
    // From 0.95 with a maximum of 1 this asks for 1.05, and the slider's clamp makes it 1.
    if (slider && slider->value() != slider->maxValue()) slider->setValue(slider->value() + kStep);
}

void PauseController::DecreaseValue(Slider* slider) {
    if (slider && slider->value() != slider->minValue()) slider->setValue(slider->value() - kStep);
}

void PauseController::SliderValueChange(Slider* slider) {
    if (!slider) return;
    DataController* data = DataController::instance();
    if (!data) return;
    // The slider is recognised by identity, so one that is none of these three saves nothing.
    if (slider == MusicSlider.get()) data->setMusicVolume(slider->value());
    if (slider == SoundSlider.get()) data->setSfxVolume(slider->value());
    if (slider == SensitivitySlider.get()) data->setSensitivity(slider->value());
}

}  // namespace fps
