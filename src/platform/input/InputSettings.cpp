/*
 * Loads and saves the player's control settings through PlayerPrefs, passing them through
 * Clamped() both ways so that neither a stored nor a written value falls outside its range.
 */
#include "platform/input/InputSettings.h"

#include <algorithm>
#include <cmath>

#include "platform/device/PlayerPrefs.h"

namespace fps {

namespace {

// NaN needs the separate test, since std::clamp would return it unchanged; infinities also take
// the fallback instead of an end of the range.
float Within(float v, float lo, float hi, float fallback) { return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback; }

}  // namespace

InputSettings InputSettings::Clamped() const {
    InputSettings s = *this;
    s.buttonScale = Within(buttonScale, 0.75f, 1.5f, 1.0f);
    s.opacity = Within(opacity, 0.2f, 1.0f, 0.6f);
    return s;
}

InputSettings InputSettings::Load() {
    InputSettings s;
    s.invertLook = PlayerPrefs::GetInt(kInvertLookKey, 0) != 0;
    s.leftHanded = PlayerPrefs::GetInt(kLeftHandedKey, 0) != 0;
    s.buttonScale = PlayerPrefs::GetFloat(kButtonScaleKey, s.buttonScale);
    s.opacity = PlayerPrefs::GetFloat(kOpacityKey, s.opacity);
    return s.Clamped();
}

void InputSettings::Save() const {
    // Clamps a copy, so saving leaves this object's own values alone.
    InputSettings s = Clamped();
    PlayerPrefs::SetInt(kInvertLookKey, s.invertLook ? 1 : 0);
    PlayerPrefs::SetInt(kLeftHandedKey, s.leftHanded ? 1 : 0);
    PlayerPrefs::SetFloat(kButtonScaleKey, s.buttonScale);
    PlayerPrefs::SetFloat(kOpacityKey, s.opacity);
}

}  // namespace fps
