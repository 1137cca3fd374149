/*
 * Keeps the tables of meshes, textures and materials behind the ids handed out, and leaves the
 * device work to hooks of the derived class. An id is its table slot plus one, and the tables only
 * grow: freeing clears a live flag, so a stale id fails its lookup instead of naming a newer
 * resource. Render turns a frame description into a plan using the mesh and material tables, has
 * Execute issue it and stores the counters.
 */
#include "platform/render/Renderer.h"

#include <chrono>
#include <string>

#include "platform/engine/Debug.h"

namespace fps {

Renderer::~Renderer() = default;

MeshId Renderer::CreateMesh(const MeshData& mesh) {
    if (mesh.vertices.empty() || mesh.indices.empty() || mesh.indices.size() % 3 != 0) {
        Debug::LogError("CreateMesh: a mesh needs vertices and a whole number of triangles");
        return {};
    }
    for (uint32_t i : mesh.indices) {
        if (i >= mesh.vertices.size()) {
            Debug::LogError("CreateMesh: index " + std::to_string(i) + " is past the " +
                            std::to_string(mesh.vertices.size()) + " vertices");
            return {};
        }
    }
    if (!mesh.uv.empty() && mesh.uv.size() != mesh.vertices.size()) {
        Debug::LogError("CreateMesh: texture coordinates must be one per vertex");
        return {};
    }
    if (mesh.skinned()) {
        if (mesh.skin.size() != mesh.vertices.size()) {
            Debug::LogError("CreateMesh: a skinned mesh needs one set of joint weights per vertex");
            return {};
        }
        // Every joint index is checked, even one whose weight is zero; the valid range is 0 to
        // kMaxSkinJoints - 1.
        for (const SkinWeights& w : mesh.skin) {
            for (uint8_t j : w.joints) {
                if (j >= kMaxSkinJoints) {
                    Debug::LogError("CreateMesh: joint " + std::to_string(j) + " is past the " +
                                    std::to_string(kMaxSkinJoints) + " joints a skin may have");
                    return {};
                }
            }
        }
    }
    // The next free slot, counting freed meshes: with 3 entries the slot is 3 and the id 4. The
    // entry is added only after the upload succeeds, so a failed upload leaves the slot to the
    // next mesh.
    auto slot = static_cast<uint32_t>(meshes_.size());
    const std::vector<uint32_t> shadow = CoarseShadowIndices(mesh);
    if (!UploadMesh(slot, mesh, shadow)) return {};
    meshes_.push_back({mesh.bounds(), static_cast<uint32_t>(mesh.indices.size()), static_cast<uint32_t>(shadow.size()),
                       true, mesh.skinned()});
    return MeshId{slot + 1};
}

void Renderer::DestroyMesh(MeshId id) {
    if (!GetMeshInfo(id)) return;
    ReleaseMesh(id.value - 1);
    meshes_[id.value - 1].live = false;
}

// The pointer goes into a vector that CreateMesh may reallocate, so don't hold it across mesh
// creation.
const MeshInfo* Renderer::GetMeshInfo(MeshId id) const {
    if (id.value == 0 || id.value > meshes_.size() || !meshes_[id.value - 1].live) return nullptr;
    return &meshes_[id.value - 1];
}

TextureId Renderer::CreateTexture(const Image& image) {
    if (image.empty()) return {};
    const auto slot = static_cast<uint32_t>(textureLive_.size());
    if (!UploadTexture(slot, image)) return {};
    ++liveTextures_;
    textureLive_.push_back(1);
    return TextureId{slot + 1};
}

void Renderer::DestroyTexture(TextureId id) {
    // The live flag makes a second free of the same id do nothing, which keeps liveTextures_ from
    // being lowered twice.
    if (id.value == 0 || id.value > textureLive_.size() || !textureLive_[id.value - 1]) return;
    ReleaseTexture(id.value - 1);
    textureLive_[id.value - 1] = 0;
    --liveTextures_;
}

// Materials have no upload hook: the copy kept here is what derived classes read through
// materials(), so SetMaterial only has to overwrite it.
MaterialId Renderer::CreateMaterial(const Material& material) {
    materials_.push_back(material);
    materialLive_.push_back(1);
    return MaterialId{static_cast<uint32_t>(materials_.size())};
}

bool Renderer::SetMaterial(MaterialId id, const Material& material) {
    if (!GetMaterial(id)) return false;
    materials_[id.value - 1] = material;
    return true;
}

const Material* Renderer::GetMaterial(MaterialId id) const {
    if (id.value == 0 || id.value > materials_.size() || !materialLive_[id.value - 1]) return nullptr;
    return &materials_[id.value - 1];
}

void Renderer::DestroyMaterial(MaterialId id) {
    if (GetMaterial(id)) materialLive_[id.value - 1] = 0;
}

void Renderer::Render(const FrameDesc& frame) {
    auto start = std::chrono::steady_clock::now();
    BuildFramePlan(frame, DrawableWidth(), DrawableHeight(), meshes_, materialLive_, plan_);
    if (plan_.stats.invalidItems > 0 && !warnedInvalid_) {
        warnedInvalid_ = true;
        Debug::LogWarning(std::to_string(plan_.stats.invalidItems) +
                          " draw items name a mesh or material that does not exist (or a layer outside 0..31); "
                          "they are skipped");
    }
    int issued = Execute(frame, plan_);
    stats_ = plan_.stats;
    // The plan's own draw call count gives way to the number Execute really issued; the other
    // counters stay as planned.
    stats_.drawCalls = issued;
    stats_.cpuMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ++frames_;
}

bool Renderer::ReadPixels(Image& out) {
    // Clears the caller's image, so a failed read leaves no earlier picture in it.
    out = Image();
    return false;
}

}  // namespace fps
