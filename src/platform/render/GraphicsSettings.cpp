/*
 * Carries the settings between memory and PlayerPrefs, with Clamped as the gate both ways: Load
 * cleans what it read before returning it, and Save clamps a copy before writing. Load starts from
 * a default-built object and passes each current value as the fallback for its key.
 */
#include "platform/render/GraphicsSettings.h"

#include <algorithm>
#include <cmath>

#include "platform/device/PlayerPrefs.h"

namespace fps {

GraphicsSettings GraphicsSettings::Clamped() const {
    GraphicsSettings s = *this;
    s.frameCap = frameCap == 30 ? 30 : 60;
    // std::clamp hands a NaN straight back, so non-finite values are caught first and take the
    // default.
    s.renderScale = std::isfinite(renderScale) ? std::clamp(renderScale, 0.5f, 1.0f) : 1.0f;
    int q = std::clamp(static_cast<int>(quality), 0, 2);
    s.quality = static_cast<GraphicsQuality>(q);
    s.safeMargin = std::isfinite(safeMargin) ? std::clamp(safeMargin, 0.0f, 12.0f) : kDefaultSafeMargin;
    return s;
}

GraphicsSettings GraphicsSettings::Load() {
    GraphicsSettings s;
    s.frameCap = PlayerPrefs::GetInt(kFrameCapKey, s.frameCap);
    s.renderScale = PlayerPrefs::GetFloat(kRenderScaleKey, s.renderScale);
    // A stored 7 makes an enum value without a name here, which Clamped turns into High.
    s.quality = static_cast<GraphicsQuality>(PlayerPrefs::GetInt(kQualityKey, static_cast<int>(s.quality)));
    s.vsync = PlayerPrefs::GetInt(kVsyncKey, s.vsync ? 1 : 0) != 0;
    s.safeMargin = PlayerPrefs::GetFloat(kSafeMarginKey, s.safeMargin);
    return s.Clamped();
}

void GraphicsSettings::Save() const {
    GraphicsSettings s = Clamped();
    PlayerPrefs::SetInt(kFrameCapKey, s.frameCap);
    PlayerPrefs::SetFloat(kRenderScaleKey, s.renderScale);
    PlayerPrefs::SetInt(kQualityKey, static_cast<int>(s.quality));
    PlayerPrefs::SetInt(kVsyncKey, s.vsync ? 1 : 0);
    PlayerPrefs::SetFloat(kSafeMarginKey, s.safeMargin);
}

float GraphicsSettings::particleScale() const {
    switch (quality) {
        case GraphicsQuality::Low: return 0.35f;
        case GraphicsQuality::Medium: return 0.65f;
        case GraphicsQuality::High: return 1.0f;
    }
    // Reached only when quality holds a value outside the enum.
    return 1.0f;
}

}  // namespace fps
