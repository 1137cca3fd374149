#pragma once
/// The settings panel (panel 4): effects volume, music volume and look
/// sensitivity, saved at once through DataController (whose events let the
/// audio follow). Every control is optional. The controls take the saved
/// values on the first frame only: Reset restores the defaults in the store
/// and closes the panel, leaving the controls where they were until the menu
/// scene loads again.
///
/// Bind each slider's value changes to SliderValueChange(slider), the effects
/// and music scrollbars' to MasterVol and MusicVol. Steps are the
/// single-precision 0.1; the slider clamps the result to its range.

#include "platform/engine/Scene.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"

namespace fps {

class MainMenuController;

class SettingsController : public Behaviour {
public:
    static constexpr float kStep = 0.1f;

    static SettingsController* instance() { return _instance.Get(); }

    Ref<Slider> SoundSlider;
    Ref<Slider> MusicSlider;
    Ref<Slider> SensitivitySlider;
    /// Effects and music volume as scrollbars, 0..1.
    Ref<Scrollbar> MasterSliderVol;
    Ref<Scrollbar> MusicSliderVol;

    // Put a value on the matching controls.
    void MusicVolumeChanged(float newVolume);
    void SfxVolumeChanged(float newVolume);
    void SensitivityVolumeChanged(float newVolume);
    /// Saves the effects scrollbar's value.
    void MasterVol();
    /// Saves the music scrollbar's value.
    void MusicVol();
    /// Saves the value of the slider that changed, by which slider it is.
    void SliderValueChange(Slider* myslider);
    /// +0.1 unless the slider is exactly at its maximum.
    void IncreaseValue(Slider* inputslider);
    /// -0.1 unless the slider is exactly at its minimum.
    void DecreaseValue(Slider* inputslider);
    /// Closes the panel.
    void Save();
    /// Music, effects and sensitivity back to 1, then closes the panel.
    void Reset();

    static inline InstanceSlot<SettingsController> _instance;

protected:
    void Awake() override { _instance.Register(this); }
    void Start() override;

private:
    MainMenuController* Menu();

    Ref<MainMenuController> _mainMenuController;
};

}  // namespace fps
