#pragma once
/// The player's control settings, kept in the saved-progress store under the
/// platform's own keys:
///
///   input.invertLook    int    0 or 1: pushing up looks down (default 0)
///   touch.leftHanded    int    0 or 1: the touch layout mirrored, the stick
///                              on the right and the buttons on the left (default 0)
///   touch.buttonScale   float  0.75..1.5, size of the on-screen controls (default 1)
///   touch.opacity       float  0.2..1, opacity of the on-screen controls (default 0.6)

namespace fps {

struct InputSettings {
    static constexpr const char* kInvertLookKey = "input.invertLook";
    static constexpr const char* kLeftHandedKey = "touch.leftHanded";
    static constexpr const char* kButtonScaleKey = "touch.buttonScale";
    static constexpr const char* kOpacityKey = "touch.opacity";

    bool invertLook = false;
    bool leftHanded = false;
    float buttonScale = 1.0f;
    float opacity = 0.6f;

    static InputSettings Load();
    void Save() const;
    InputSettings Clamped() const;
};

}  // namespace fps
