#pragma once
/// A light on a scene object. Directional: the sun, shining along its
/// transform's forward (+Z); the render system lights the scene with the
/// first enabled directional Light on an active object, and with none the
/// environment's default sun stays. Point: a lamp at the transform's
/// position lighting what lies within `range` (no shadows); the frame
/// shades with the kMaxPointLights nearest to the view, none on low quality.

#include "platform/engine/Component.h"
#include "platform/math/Color.h"

namespace fps {

class RenderSystem;

enum class LightShadows { None, Soft };
enum class LightType { Directional, Point };

class Light final : public Behaviour {
public:
    LightType type = LightType::Directional;
    Color color{1.0f, 0.95f, 0.85f, 1};
    /// Multiplier of color, >= 0.
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::Soft;
    /// 0..1: share of the light a shadow removes.
    float shadowStrength = 0.8f;
    /// Point lights: metres at which the light has fallen to nothing (> 0).
    float range = 8.0f;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    RenderSystem* system_ = nullptr;
};

}  // namespace fps
