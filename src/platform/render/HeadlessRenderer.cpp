/*
 * Stands in for a drawing renderer: uploads and releases only move a live-mesh count, and Execute
 * reports the draw calls already counted in the plan without drawing anything.
 */
#include "platform/render/HeadlessRenderer.h"

#include <algorithm>

namespace fps {

HeadlessRenderer::HeadlessRenderer(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)) {}

void HeadlessRenderer::SetDrawableSize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

bool HeadlessRenderer::UploadMesh(uint32_t, const MeshData&) {
    ++liveMeshes_;
    return true;
}

void HeadlessRenderer::ReleaseMesh(uint32_t) { --liveMeshes_; }

int HeadlessRenderer::Execute(const FrameDesc&, const FramePlan& plan) { return plan.stats.drawCalls; }

}  // namespace fps
