#pragma once
/// A renderer without a screen: it plans every frame exactly as the GLES
/// renderer does and keeps the plan (LastPlan) and the counters (Stats), so
/// the game, its tests and --headless runs see what would have been drawn.

#include <memory>
#include <vector>

#include "platform/render/Renderer.h"

namespace fps {

class HeadlessRenderer final : public Renderer {
public:
    /// Pixel size used for viewports and aspect ratios (each at least 1).
    explicit HeadlessRenderer(int width = 1280, int height = 720);

    void SetDrawableSize(int width, int height);
    int DrawableWidth() const override { return width_; }
    int DrawableHeight() const override { return height_; }
    bool IsHeadless() const override { return true; }
    /// Meshes currently uploaded.
    int LiveMeshes() const { return liveMeshes_; }

    /// World positions of the vertices of a batch of the last frame, skinned
    /// by its palette as the GPU would place them (its first instance; plain
    /// meshes as uploaded). Empty when the batch's mesh is not kept: only
    /// skinned meshes keep their vertices here.
    std::vector<Vector3> BatchVertices(const PlannedBatch& batch) const;

protected:
    bool UploadMesh(uint32_t slot, const MeshData& mesh, const std::vector<uint32_t>& shadowIndices) override;
    void ReleaseMesh(uint32_t slot) override;
    bool UploadTexture(uint32_t, const Image&) override { return true; }
    void ReleaseTexture(uint32_t) override {}
    int Execute(const FrameDesc& frame, const FramePlan& plan) override;

private:
    int width_, height_;
    int liveMeshes_ = 0;
    std::vector<std::shared_ptr<const MeshData>> skinnedMeshes_;  // by slot
    std::vector<SkinPalette> skins_;
    std::vector<Matrix4x4> joints_;
};

}  // namespace fps
