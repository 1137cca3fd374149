#pragma once
/// Makes a control click: when its element is clicked, the pool of `Type`
/// plays on the GameplaySoundController (Gameplay set) or on the
/// MenuSoundController (Gameplay clear); with no such controller nothing
/// happens. It sits beside the control (a Button gets the same click), and a
/// click on a control that is not interactable clicks too: the player hears
/// that the press landed even on a locked level.

#include "audio/AudioLibrary.h"
#include "platform/engine/Scene.h"
#include "platform/ui/PointerEvents.h"

namespace fps {

class ButtonSound : public Behaviour, public IPointerClickHandler {
public:
    ButtonSound() = default;
    ButtonSound(AudioLibrary type, bool gameplay) : Type(type), Gameplay(gameplay) {}

    /// The effect to play.
    AudioLibrary Type = AudioLibrary::ButtonClick;
    /// True on controls of the Gameplay scene.
    bool Gameplay = false;

    void OnPointerClick(PointerEventData& eventData) override;
    /// The same as a click, for code that presses a control itself.
    void Play();
};

}  // namespace fps
