#pragma once
/// The lighting environment of a scene: ambient light, fog, sky and shadow
/// reach. The render system uses the first enabled one on an active object
/// (the sun itself comes from Light); without one the defaults of
/// Frame.h apply. Four looks come ready-made, one per mood of the game.

#include "platform/engine/Component.h"
#include "platform/render/Frame.h"

namespace fps {

class RenderSystem;

/// Ready-made looks: the sun, ambient, fog and sky that go together.
enum class EnvironmentLook {
    DustyDay,        ///< tan and olive compounds under a hazy sun
    CoolDusk,        ///< blue-grey long views, a low sun
    GreenNight,      ///< dark, green-tinted fog, a pale moon
    IndustrialRust,  ///< orange haze and rust
};

/// The environment of a look (shadow settings left at their defaults).
Environment MakeEnvironment(EnvironmentLook look);

class RenderEnvironment final : public Behaviour {
public:
    AmbientLight ambient;
    Fog fog;
    SkyGradient sky;
    /// Half width, metres, of the area the sun's shadow map covers.
    float shadowDistance = 30.0f;

    /// Takes the ambient, fog and sky of a look; when `sun` is given it gets
    /// the look's colour, intensity and direction (rotating its transform).
    void ApplyLook(EnvironmentLook look, class Light* sun = nullptr);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    RenderSystem* system_ = nullptr;
};

}  // namespace fps
