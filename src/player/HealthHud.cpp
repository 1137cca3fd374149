/*
 * Each frame turns the player's hit points into a vignette opacity and a whole number for the
 * caption, touching the UI only when the value differs from the one already shown.
 */
#include "player/HealthHud.h"

#include <cmath>
#include <string>

#include "platform/math/Mathf.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"
#include "player/FPSPlayer.h"

namespace fps {

// At 45 hit points low is (60 - 45) / 60 = 0.25 and the result 0.25 x 0.8 = 0.2; the clamp holds
// hit points below zero at 0.8.
float HealthHud::VignetteAlpha(float hitPoints) {
    const float low = Mathf::Clamp01((kLowHealth - hitPoints) / kLowHealth);
    return low * kMaxVignetteAlpha;
}

Texture2DRef HealthHud::VignetteTexture() {
    constexpr int kSize = 128;
    auto t = std::make_shared<Texture2D>(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Distance from the centre in a stretched square: 1 at the edges' middles.
            const float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = Mathf::Clamp01((r - 0.55f) / 0.6f);
            t->SetPixel(x, y, Color(0.75f, 0.02f, 0.02f, a * a));
        }
    }
    t->Apply();
    return t;
}

void HealthHud::Update() {
    const FPSPlayer* p = player.get();
    if (!p) return;
    if (UIImage* v = vignette.get()) {
        Color c = v->color;
        c.a = VignetteAlpha(p->hitPoints);
        if (c.a != v->color.a) v->color = c;
    }
    // Rounding up shows 0.4 hit points as 1, so 0 appears only when none are left.
    const int whole = static_cast<int>(std::ceil(std::max(p->hitPoints, 0.0f)));
    if (whole == shown_) return;
    shown_ = whole;
    if (Text* t = label.get()) t->text = "HEALTH " + std::to_string(whole);
}

}  // namespace fps
