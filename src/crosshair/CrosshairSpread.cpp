/*
 * Steps a spread toward a target by the chosen rule, keeping no state between calls.
 */
#include "crosshair/CrosshairSpread.h"

#include <cmath>

#include "platform/math/Mathf.h"

namespace fps {

float UpdateSpread(SpreadUpdateFunction function, float s, float v, float r) {
    switch (function) {
        case SpreadUpdateFunction::Static: return s;
        case SpreadUpdateFunction::SmoothStep: {
            float t = Mathf::Clamp01(r);
            // Flattens both ends of the blend: r = 0.25 gives t = 0.15625, while r = 0.5 stays
            // 0.5.
            t = 3 * t * t - 2 * t * t * t;
            return v * t + s * (1 - t);
        }
        case SpreadUpdateFunction::Lerp: return s + (v - s) * Mathf::Clamp01(r);
        case SpreadUpdateFunction::MoveTowerds:
            if (std::fabs(v - s) <= r) return v;
            return s + r * (v - s >= 0 ? 1.0f : -1.0f);
    }
    return s;
}

}  // namespace fps
