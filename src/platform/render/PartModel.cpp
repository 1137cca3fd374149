/*
 * Draws a rigid list of parts by emitting one draw item per part, with the part's pose multiplied
 * into the object's matrix and its palette colour by the tint. Mesh ids are looked up when drawing
 * and kept until the parts or the system's generation change.
 */
#include "platform/render/PartModel.h"

#include "platform/engine/GameObject.h"
#include "platform/render/Frame.h"
#include "platform/render/RenderSystem.h"

namespace fps {

void PartModel::SetParts(std::vector<ModelPiece> parts) {
    parts_ = std::move(parts);
    // A new list may be as long as the old one, which the size check in AppendDrawItems would not
    // notice.
    meshGeneration_ = 0;
}

void PartModel::OnEnable() {
    system_ = &RenderSystem::Current();
    system_->Register(this);
}

void PartModel::OnDisable() {
    if (system_) system_->Unregister(this);
    system_ = nullptr;
}

void PartModel::AppendDrawItems(RenderSystem& system, MaterialId material, std::vector<DrawItem>& out) {
    if (meshGeneration_ != system.generation() || meshIds_.size() != parts_.size()) {
        meshIds_.resize(parts_.size());
        for (size_t i = 0; i < parts_.size(); ++i) meshIds_[i] = system.MeshFor(parts_[i].mesh);
        meshGeneration_ = system.generation();
    }
    const Matrix4x4& object = matrix_.Get(transform());
    const int layer = gameObject()->layer();
    for (size_t i = 0; i < parts_.size(); ++i) {
        const ModelPiece& part = parts_[i];
        DrawItem item;
        item.mesh = meshIds_[i];
        item.material = material;
        item.model = object * Matrix4x4::TRS(part.position, part.rotation, part.scale);
        item.tint = palette.For(part.paint) * tint;
        item.layer = layer;
        item.castShadows = castShadows && part.castShadows;
        out.push_back(item);
    }
}

}  // namespace fps
