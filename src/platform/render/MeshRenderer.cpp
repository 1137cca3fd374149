/*
 * Keeps the renderer registered with the current render system while it is enabled, and serves its
 * world matrix from a cache.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/RenderSystem.h"

namespace fps {

const Matrix4x4& MeshRenderer::localToWorldMatrix() { return matrix_.Get(transform()); }

void MeshRenderer::OnEnable() {
    system_ = &RenderSystem::Current();
    system_->Register(this);
}

void MeshRenderer::OnDisable() {
    if (system_) system_->Unregister(this);
    system_ = nullptr;
}

}  // namespace fps
