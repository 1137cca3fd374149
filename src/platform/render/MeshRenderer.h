#pragma once
/// Draws the object's MeshFilter mesh with a material, from the object's
/// transform, on the object's layer. Materials are shared by value: objects
/// with equal materials and meshes batch into one instanced draw, and `tint`
/// varies the colour per object at no cost (hit flashes, team colours).

#include "platform/engine/Component.h"
#include "platform/math/Color.h"
#include "platform/render/Material.h"
#include "platform/render/TransformMatrix.h"

namespace fps {

class RenderSystem;

class MeshRenderer final : public Behaviour {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(const Material& m) : material(m) {}

    Material material;
    /// Multiplies the material colour for this object only; channels may exceed 1.
    Color tint{1, 1, 1, 1};
    /// Drawn into the sun's shadow map.
    bool castShadows = true;

    /// Object to world, cached until the transform moves.
    const Matrix4x4& localToWorldMatrix();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    RenderSystem* system_ = nullptr;
    CachedWorldMatrix matrix_;
};

}  // namespace fps
