#pragma once
/// The description of one frame that the game hands to a renderer: cameras,
/// the lighting environment, mesh draw items and particle systems. The same
/// description drives the GLES renderer and the headless one.

#include <cstdint>
#include <vector>

#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector.h"
#include "platform/render/RenderCamera.h"
#include "platform/render/RenderTypes.h"

namespace fps {

class ParticleSim;

struct SunLight {
    /// Direction the light travels (from the sun toward the ground); normalised when used.
    Vector3 direction{0.35f, -0.8f, 0.5f};
    Color color{1.0f, 0.95f, 0.85f, 1};
    /// Multiplier of color, >= 0.
    float intensity = 1.0f;
};

/// Light from the sky: surfaces facing up get skyColor, facing down groundColor.
struct AmbientLight {
    Color skyColor{0.55f, 0.6f, 0.7f, 1};
    Color groundColor{0.3f, 0.28f, 0.25f, 1};
    float intensity = 0.6f;
};

/// Linear distance fog: none before `start`, full `color` from `end` on (metres from the camera).
struct Fog {
    bool enabled = true;
    Color color{0.7f, 0.75f, 0.8f, 1};
    float start = 30.0f;
    float end = 200.0f;
    /// 0..1: share of grey laid over lit surfaces after the fog (a slow-motion look).
    float desaturate = 0.0f;
};

/// Background of Skybox cameras: a vertical gradient by view direction, the
/// sun's disc (the moon at night) and a layer of clouds.
struct SkyGradient {
    Color zenith{0.32f, 0.5f, 0.78f, 1};
    Color horizon{0.7f, 0.75f, 0.8f, 1};
    Color ground{0.4f, 0.38f, 0.35f, 1};
    /// Colour of the clouds' lit side.
    Color clouds{1, 1, 1, 1};
    /// 0..1: share of the sky the clouds cover (0: a clear sky).
    float cloudCover = 0.3f;
    /// Angular radius of the sun's disc, degrees (0: no disc, only the glow).
    float sunSize = 1.0f;
};

/// One shadow map from the sun, centred ahead of the shadow camera (the first
/// enabled camera, in depth order, that clears colour).
struct ShadowSettings {
    bool enabled = true;
    /// Half width of the square area covered, metres.
    float distance = 30.0f;
    /// Shadow map size in texels (256..4096, rounded down to a power of two);
    /// 1024 over 2 x 30 m gives 6 cm texels, which the soft filter hides well.
    int resolution = 1024;
    /// 0..1: share of the sunlight a shadow removes.
    float strength = 0.8f;
    /// Depth bias in texels of the map, against self-shadowing stripes.
    float bias = 1.5f;
    /// Four filtered taps a pixel (a wider, smoother edge) instead of one.
    bool soft = true;
};

/// A lamp's light: falls off smoothly to nothing at `range` metres, no shadow.
struct PointLight {
    Vector3 position;
    Color color{1.0f, 0.85f, 0.6f, 1};
    /// Multiplier of color, >= 0.
    float intensity = 1.0f;
    /// Metres, > 0.
    float range = 8.0f;
};

/// Point lights a frame shades with at most: the nearest to the view.
constexpr int kMaxPointLights = 8;

struct Environment {
    SunLight sun;
    /// Point lights lighting the frame, nearest to the view first; pointLightCount of them are used.
    PointLight pointLights[kMaxPointLights];
    int pointLightCount = 0;
    AmbientLight ambient;
    Fog fog;
    SkyGradient sky;
    ShadowSettings shadows;
};

struct DrawItem {
    MeshId mesh;
    MaterialId material;
    /// Object to world (usually Matrix4x4::TRS of the object's transform).
    /// Negative scales (mirrored limbs) are fine; they batch separately.
    Matrix4x4 model = Matrix4x4::identity;
    /// Multiplies the material colour for this item only (hit flashes, team colours); may exceed 1.
    Color tint{1, 1, 1, 1};
    /// 0..31; a camera draws the item when its cullingMask has this bit.
    int layer = 0;
    /// Whether the item is drawn into the shadow map (flat ground with nothing beneath can skip it).
    bool castShadows = true;
    /// -1, or an index into FrameDesc::skins: the joint palette that moves a
    /// skinned mesh's vertices (in the item's object space, before `model`).
    /// A skinned item is a draw of its own; it never batches with others.
    int skin = -1;
};

/// The joint matrices of one posed skin: FrameDesc::joints[first .. first + count).
/// Each is joint-to-object times the joint's inverse bind matrix.
struct SkinPalette {
    uint32_t first = 0;
    uint32_t count = 0;
};

struct ParticleDraw {
    /// Must outlive the Render call; not owned.
    const ParticleSim* system = nullptr;
    int layer = 0;
};

struct FrameDesc {
    std::vector<RenderCamera> cameras;
    Environment environment;
    std::vector<DrawItem> items;
    std::vector<ParticleDraw> particles;
    std::vector<SkinPalette> skins;
    std::vector<Matrix4x4> joints;

    /// Empties the per-frame lists (keeping their capacity); the environment stays.
    void Clear() {
        cameras.clear();
        items.clear();
        particles.clear();
        skins.clear();
        joints.clear();
    }
};

/// Counters of the last rendered frame.
struct FrameStats {
    /// Every draw call issued: shadow pass, meshes, sky, particles.
    int drawCalls = 0;
    int shadowDrawCalls = 0;
    /// Triangles submitted over every pass (a billboard counts 2).
    int64_t triangles = 0;
    /// Mesh instances drawn, summed over cameras (not the shadow pass).
    int instances = 0;
    /// Of those, skinned ones (each its own draw call).
    int skinnedInstances = 0;
    /// Items outside a camera's view, summed over cameras.
    int culled = 0;
    /// Items skipped because their mesh or material is unknown.
    int invalidItems = 0;
    int particles = 0;
    int cameras = 0;
    /// CPU time of the Render call, milliseconds.
    double cpuMs = 0;
};

}  // namespace fps
