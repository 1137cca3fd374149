#pragma once
/// The sun: a directional light shining along its transform's forward (+Z).
/// The render system lights the scene with the first enabled Light on an
/// active object; with none, the environment's default sun stays.

#include "platform/engine/Component.h"
#include "platform/math/Color.h"

namespace fps {

class RenderSystem;

enum class LightShadows { None, Soft };

class Light final : public Behaviour {
public:
    Color color{1.0f, 0.95f, 0.85f, 1};
    /// Multiplier of color, >= 0.
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::Soft;
    /// 0..1: share of the light a shadow removes.
    float shadowStrength = 0.8f;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    RenderSystem* system_ = nullptr;
};

}  // namespace fps
