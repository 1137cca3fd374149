#pragma once
/// A rigid model made of procedural parts in the object's own frame: a
/// first-person gun, a prop, a pickup. Parts attached to bones are drawn in
/// the object's frame too (there is no skeleton here).

#include <vector>

#include "platform/engine/Component.h"
#include "platform/render/ModelPieces.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/TransformMatrix.h"

namespace fps {

class RenderSystem;
struct DrawItem;

class PartModel final : public Behaviour {
public:
    PartModel() = default;
    PartModel(std::vector<ModelPiece> parts, const CharacterPalette& palette)
        : palette(palette), parts_(std::move(parts)) {}

    CharacterPalette palette;
    /// Multiplies every part's colour (hit flashes, highlights).
    Color tint{1, 1, 1, 1};
    bool castShadows = true;

    void SetParts(std::vector<ModelPiece> parts);
    const std::vector<ModelPiece>& parts() const { return parts_; }

    /// Appends one draw item per part (the render system calls it).
    void AppendDrawItems(RenderSystem& system, MaterialId material, std::vector<DrawItem>& out);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<ModelPiece> parts_;
    std::vector<MeshId> meshIds_;
    unsigned meshGeneration_ = 0;
    CachedWorldMatrix matrix_;
    RenderSystem* system_ = nullptr;
};

}  // namespace fps
