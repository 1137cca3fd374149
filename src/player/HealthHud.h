#pragma once
/// The player's health on the HUD beside the bar: its caption ("HEALTH 150",
/// whole hit points, rewritten only when the number changes) and the red
/// low-health vignette round the screen edges, invisible from kLowHealth hit
/// points up and rising to kMaxVignetteAlpha as the health runs out. Every
/// frame; an absent piece is skipped.

#include "platform/engine/Scene.h"
#include "platform/ui/Texture2D.h"

namespace fps {

class FPSPlayer;
class Text;
class UIImage;

class HealthHud : public Behaviour {
public:
    /// Hit points below which the vignette shows (30 % of the 200).
    static constexpr float kLowHealth = 60.0f;
    static constexpr float kMaxVignetteAlpha = 0.8f;

    Ref<FPSPlayer> player;
    Ref<Text> label;
    Ref<UIImage> vignette;

    /// The vignette's opacity at `hitPoints`.
    static float VignetteAlpha(float hitPoints);
    /// Red round the edges, clear in the middle.
    static Texture2DRef VignetteTexture();

protected:
    void Update() override;

private:
    int shown_ = -1000000;
};

}  // namespace fps
