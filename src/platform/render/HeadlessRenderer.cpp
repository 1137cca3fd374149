/*
 * Stands in for a GPU backend: uploads only count meshes and keep copies of skinned ones, while
 * Execute stores the frame's palettes and reports the planned draw calls. BatchVertices then joins
 * the three sources, kept mesh, last plan and stored palettes, to work out positions on the CPU,
 * so it answers for the most recently executed frame.
 */
#include "platform/render/HeadlessRenderer.h"

#include <algorithm>

#include "platform/render/ModelPose.h"

namespace fps {

HeadlessRenderer::HeadlessRenderer(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)) {}

void HeadlessRenderer::SetDrawableSize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

bool HeadlessRenderer::UploadMesh(uint32_t slot, const MeshData& mesh, const std::vector<uint32_t>& /*shadowIndices*/) {
    ++liveMeshes_;
    if (mesh.skinned()) {
        if (skinnedMeshes_.size() <= slot) skinnedMeshes_.resize(slot + 1);
        skinnedMeshes_[slot] = std::make_shared<const MeshData>(mesh);
    }
    return true;
}

void HeadlessRenderer::ReleaseMesh(uint32_t slot) {
    --liveMeshes_;
    // UploadMesh leaves this entry alone for plain meshes, so without the reset a plain mesh
    // reusing the slot would be taken for the old skinned one.
    if (slot < skinnedMeshes_.size()) skinnedMeshes_[slot].reset();
}

int HeadlessRenderer::Execute(const FrameDesc& frame, const FramePlan& plan) {
    // The palettes are kept (in reused storage) so tests can see where skinned vertices went.
    skins_.assign(frame.skins.begin(), frame.skins.end());
    joints_.assign(frame.joints.begin(), frame.joints.end());
    return plan.stats.drawCalls;
}

std::vector<Vector3> HeadlessRenderer::BatchVertices(const PlannedBatch& batch) const {
    std::vector<Vector3> out;
    // Handles are slot plus one. Handle 0 wraps to a huge slot here, and the next line rejects it
    // before it is used.
    const uint32_t slot = batch.mesh.value - 1;
    if (batch.mesh.value == 0 || slot >= skinnedMeshes_.size() || !skinnedMeshes_[slot]) return out;
    const MeshData& mesh = *skinnedMeshes_[slot];
    const FramePlan& plan = LastPlan();
    if (batch.firstInstance >= plan.instances.size()) return out;
    Matrix4x4 model;
    std::copy(plan.instances[batch.firstInstance].model, plan.instances[batch.firstInstance].model + 16, model.m);
    const Matrix4x4* palette = nullptr;
    size_t count = 0;
    // A skin index that is negative or past the stored palettes leaves palette null, and the
    // vertices keep their unskinned positions.
    if (batch.skin >= 0 && static_cast<size_t>(batch.skin) < skins_.size()) {
        const SkinPalette& p = skins_[static_cast<size_t>(batch.skin)];
        palette = &joints_[p.first];
        count = p.count;
    }
    out.reserve(mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i)
        out.push_back(model.MultiplyPoint3x4(palette ? SkinnedPosition(mesh, i, palette, count)
                                                     : mesh.vertices[i].position));
    return out;
}

}  // namespace fps
