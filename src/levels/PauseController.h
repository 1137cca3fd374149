#pragma once
/// The pause screen: opens on gamePaused, closes on gameResumed, and edits
/// the effects volume, music volume and look sensitivity through
/// DataController. Opening it moves the sliders to the saved values; moving a
/// slider saves at once (there is no cancel). The step buttons move a slider
/// by 0.1 and the slider clamps the result to its range.

#include "platform/engine/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"

namespace fps {

class PauseController : public Behaviour {
public:
    /// One press of a step button.
    static constexpr float kStep = 0.1f;

    static PauseController* instance() { return _instance.Get(); }

    /// The pause screen; enabled means shown.
    Ref<Canvas> containerGO;
    Ref<Slider> SoundSlider;
    Ref<Slider> MusicSlider;
    Ref<Slider> SensitivitySlider;

    // Match event handlers (subscribed while active).
    void pauseClicked() { display(); }
    void resumeClicked() { hide(); }

    /// Shows the screen, then sets the music, effects and sensitivity sliders
    /// from the saved values, in that order.
    void display();
    void hide();

    // Put a value on the matching slider; nothing when it is absent.
    void MusicVolumeChanged(float newVolume);
    void SfxVolumeChanged(float newVolume);
    void SensitivityVolumeChanged(float newVolume);

    /// +0.1 unless the slider is at its maximum.
    void IncreaseValue(Slider* slider);
    /// -0.1 unless the slider is at its minimum.
    void DecreaseValue(Slider* slider);
    /// Saves the slider's value as the setting it edits (bound to value changes).
    void SliderValueChange(Slider* slider);

    static inline InstanceSlot<PauseController> _instance;

protected:
    void Awake() override { _instance.Register(this); }
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace fps
