#pragma once
/// The renderer interface the game draws through. Meshes are uploaded once
/// and drawn by id; materials are registered once and may change later; each
/// frame is a FrameDesc. Two implementations: GlesRenderer (a window) and
/// HeadlessRenderer (records what would be drawn).

#include <cstdint>
#include <vector>

#include "platform/render/Frame.h"
#include "platform/render/FramePlan.h"
#include "platform/render/Image.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace fps {

class Renderer {
public:
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Uploads a mesh. An empty mesh, an index count that is not a multiple
    /// of 3 or an index past the vertices logs an error and gives MeshId{}.
    MeshId CreateMesh(const MeshData& mesh);
    /// Frees a mesh; items still naming it are skipped (ids are never reused).
    /// Unknown ids are ignored.
    void DestroyMesh(MeshId id);
    MaterialId CreateMaterial(const Material& material);
    /// Uploads an RGBA image for materials to sample (mipmapped, repeating);
    /// an empty image gives TextureId{}.
    TextureId CreateTexture(const Image& image);
    /// Textures created so far (freed ones included).
    int textureCount() const { return static_cast<int>(textureLive_.size()); }
    /// Frees a texture; materials still naming it draw untextured (ids are
    /// never reused). Unknown ids are ignored.
    void DestroyTexture(TextureId id);
    /// Textures uploaded and not freed.
    int liveTextureCount() const { return liveTextures_; }
    /// Replaces a material; false for an unknown id.
    bool SetMaterial(MaterialId id, const Material& material);
    /// nullptr for an unknown id.
    const Material* GetMaterial(MaterialId id) const;
    void DestroyMaterial(MaterialId id);
    /// nullptr for an unknown id.
    const MeshInfo* GetMeshInfo(MeshId id) const;

    /// Draws (or records) one frame. Items naming an unknown mesh or material
    /// are skipped and counted in FrameStats::invalidItems (one warning per renderer).
    void Render(const FrameDesc& frame);

    /// Counters of the last Render.
    const FrameStats& Stats() const { return stats_; }
    /// The passes and batches of the last Render.
    const FramePlan& LastPlan() const { return plan_; }
    int FramesRendered() const { return frames_; }

    /// Pixels of the surface drawn into.
    virtual int DrawableWidth() const = 0;
    virtual int DrawableHeight() const = 0;
    virtual bool IsHeadless() const = 0;
    /// The colour buffer after the last Render (before the swap); false when
    /// there is nothing to read (headless).
    virtual bool ReadPixels(Image& out);

    /// Multisample anti-aliasing of the 3D picture: 0 (off) or the samples
    /// per pixel wanted (4 on medium and high quality). A renderer takes at
    /// most what its device offers; antiAliasing() tells what it uses.
    virtual void SetAntiAliasing(int samples) { antiAliasing_ = samples > 1 ? samples : 0; }
    int antiAliasing() const { return antiAliasing_; }

protected:
    Renderer() = default;
    /// Called with the slot (id - 1) of a validated mesh and the triangles of
    /// its coarse copy for the shadow pass (empty: none); false if the upload failed.
    virtual bool UploadMesh(uint32_t slot, const MeshData& mesh, const std::vector<uint32_t>& shadowIndices) = 0;
    virtual void ReleaseMesh(uint32_t slot) = 0;
    /// Called with the slot (id - 1) of a new texture; false if the upload failed.
    virtual bool UploadTexture(uint32_t slot, const Image& image) = 0;
    virtual void ReleaseTexture(uint32_t slot) = 0;
    /// Executes a plan; returns the draw calls really issued.
    virtual int Execute(const FrameDesc& frame, const FramePlan& plan) = 0;

    const std::vector<Material>& materials() const { return materials_; }

private:
    std::vector<MeshInfo> meshes_;
    std::vector<Material> materials_;
    std::vector<uint8_t> materialLive_;
    FramePlan plan_;
    FrameStats stats_;
    int frames_ = 0;
    bool warnedInvalid_ = false;
    int antiAliasing_ = 0;
    int liveTextures_ = 0;
    std::vector<uint8_t> textureLive_;  // by slot
};

}  // namespace fps
