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
///
/// Beside the sliders: the bullet-cam switch (BulletCamSetting.h), saved as
/// it flips, and the graphics quality (GraphicsSettings::quality: low,
/// medium, high), saved as it is chosen and picked up by the running game
/// within half a second; the chosen quality button is highlighted. Both
/// also take their saved values on the first frame only, and Reset puts
/// them back to on and high with the rest.

#include <array>

#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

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
    /// On: shots may play the bullet cam.
    Ref<Toggle> BulletCamToggle;
    /// Reads "ON" or "OFF" beside the switch (may be none).
    Ref<Text> BulletCamLabel;
    /// Low, medium, high (GraphicsQuality order); each may be none.
    std::array<Ref<Button>, 3> QualityButtons;
    /// Face colour of the chosen quality button (its "Title" text turns dark) and of the others.
    Color qualityChosenColor{0.95f, 0.72f, 0.15f, 1};
    Color qualityOtherColor{0.26f, 0.32f, 0.4f, 1};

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
    /// Saves the bullet-cam switch and updates its label.
    void BulletCamChanged(bool on);
    /// Saves quality 0 low, 1 medium, 2 high (others are clamped) and highlights its button.
    void SetGraphicsQuality(int quality);
    /// Highlights the button of `quality` (0..2) without saving.
    void ShowGraphicsQuality(int quality);
    /// Closes the panel.
    void Save();
    /// Music, effects and sensitivity back to 1, bullet cam on, quality high,
    /// then closes the panel.
    void Reset();

    static inline InstanceSlot<SettingsController> _instance;

protected:
    void Awake() override { _instance.Register(this); }
    void Start() override;

private:
    MainMenuController* Menu();
    void ShowBulletCam(bool on);

    Ref<MainMenuController> _mainMenuController;
};

}  // namespace fps
