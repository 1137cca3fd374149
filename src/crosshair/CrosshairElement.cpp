/*
 * Compares crosshair elements field by field, with textures matched by identity and colours by
 * distance.
 */
#include "crosshair/CrosshairElement.h"

namespace fps {

namespace {
bool ColorsClose(Color a, Color b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    // The distance is left squared to avoid a root; the limit equals a distance of about 0.00001.
    return dr * dr + dg * dg + db * db + da * da < 9.9999994e-11f;
}
}  // namespace

bool operator==(const CrosshairElement& a, const CrosshairElement& b) {
    return a.texture == b.texture && a.width == b.width && a.height == b.height &&
           a.xPositionOffset == b.xPositionOffset && a.yPositionOffset == b.yPositionOffset &&
           a.outlineAmount == b.outlineAmount && ColorsClose(a.color, b.color) &&
           ColorsClose(a.outlineColor, b.outlineColor);
}

}  // namespace fps
