#pragma once
/// Turns a frame description into the exact list of passes and draw calls a
/// renderer issues: cameras in depth order, items culled per camera by layer
/// and view frustum, then grouped into one instanced draw per mesh + material
/// (per mesh in the shadow pass). Pure CPU work, shared by the GLES and the
/// headless renderer, so both report the same draw calls for the same frame.
///
/// Budget: building a plan into a reused FramePlan does not allocate once the
/// frame's sizes have been seen before.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/math/Matrix4x4.h"
#include "platform/render/Frame.h"
#include "platform/render/Mesh.h"
#include "platform/render/Particles.h"

namespace fps {

/// What the planner needs to know about an uploaded mesh.
struct MeshInfo {
    MeshBounds bounds;
    uint32_t indexCount = 0;
    /// Indices of the coarse copy the shadow pass draws instead (CoarseShadowIndices), 0 if none.
    uint32_t shadowIndexCount = 0;
    bool live = false;
    bool skinned = false;
};

/// Per-instance data as the GPU reads it.
struct InstanceData {
    float model[16];   ///< object to world, column-major
    float normal[9];   ///< inverse transpose of the model's 3x3, column-major
    float tint[4];
};

/// A camera-facing billboard: centre and width in metres, colour, roll in radians.
struct ParticleInstance {
    float positionSize[4];
    float color[4];
    float roll;
};

struct PlannedBatch {
    MeshId mesh;
    /// None in the shadow pass, which draws a mesh's coarse copy where it has one.
    MaterialId material;
    uint32_t firstInstance = 0;
    uint32_t instanceCount = 0;
    uint32_t indexCount = 0;
    /// The instances mirror (negative determinant), which turns their winding
    /// around; they are batched apart and drawn with the opposite front face.
    bool mirrored = false;
    /// -1, or the FrameDesc::skins palette of the batch's one (skinned) instance.
    int skin = -1;
};

struct PlannedParticles {
    const ParticleSim* system = nullptr;
    uint32_t firstParticle = 0;  ///< into FramePlan::particleInstances
    uint32_t count = 0;
    bool additive = true;
    ParticleShape shape = ParticleShape::Soft;
};

struct PlannedCamera {
    int cameraIndex = 0;  ///< into FrameDesc::cameras
    PixelRect viewport;   ///< framebuffer pixels, rows from the bottom
    Vector3 position;
    Matrix4x4 view, projection, viewProjection;
    bool clearColor = false;
    bool clearDepth = false;
    bool drawSky = false;
    Color clearColorValue;
    std::vector<PlannedBatch> batches;
    std::vector<PlannedParticles> particles;
};

struct PlannedShadow {
    /// False when shadows are off, there is no shadow camera or nothing casts.
    bool active = false;
    Matrix4x4 lightViewProjection;
    Vector3 center;
    int resolution = 0;
    /// World metres covered by one shadow-map texel.
    float texelSize = 0;
    /// Metres in front of and behind the centre, along the light, that the map covers.
    float depthRange = 0;
    std::vector<PlannedBatch> batches;
};

struct FramePlan {
    int width = 0, height = 0;
    PlannedShadow shadow;
    std::vector<PlannedCamera> cameras;
    std::vector<InstanceData> instances;
    std::vector<ParticleInstance> particleInstances;
    /// Counters the plan implies (cpuMs left 0).
    FrameStats stats;

    // Scratch reused between frames.
    std::vector<InstanceData> itemData;
    std::vector<MeshBounds> itemWorldBounds;
    std::vector<uint8_t> itemValid;
    std::vector<uint8_t> itemMirrored;
    std::vector<int> itemSkin;
    std::vector<std::pair<uint64_t, uint32_t>> sortScratch;
    std::vector<int> cameraOrder;
};

/// Fills `plan` for a drawable of width x height pixels. meshes[i] describes
/// MeshId{i + 1}; materialLive[i] tells whether MaterialId{i + 1} exists.
/// Items with an unknown mesh or material, or a layer outside 0..31, are skipped.
void BuildFramePlan(const FrameDesc& frame, int width, int height, const std::vector<MeshInfo>& meshes,
                    const std::vector<uint8_t>& materialLive, FramePlan& plan);

/// Whether a world-space box is at least partly inside the clip volume of viewProjection.
bool BoxInFrustum(const Matrix4x4& viewProjection, const MeshBounds& worldBox);

/// World-space box around `local` transformed by `model`.
MeshBounds TransformBounds(const Matrix4x4& model, const MeshBounds& local);

}  // namespace fps
