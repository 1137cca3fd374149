#pragma once
/// The render service of an engine: every frame (the engine's Render step)
/// it builds a FrameDesc from the scene's components (cameras, mesh
/// renderers, character, part and skinned models, the sun, the environment, particle
/// systems) and draws it with its renderer: the GLES renderer of the window
/// when the game installed one, else its own headless renderer (sized to the
/// Screen), which keeps the same plan and counters.
///
/// Meshes and materials are uploaded once per distinct description and
/// shared. Particle systems advance after Update with game time.
///
/// With no enabled camera the frame still clears the screen to black (one
/// stand-in camera that draws nothing), so a scene without one shows no
/// stale picture.
///
/// Budget: once the scene is stable a frame allocates nothing here.
/// Threads: main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <unordered_map>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/render/Frame.h"
#include "platform/render/GraphicsSettings.h"
#include "platform/render/Material.h"
#include "platform/render/MeshDesc.h"

namespace fps {

class Camera;
class CharacterModel;
class HeadlessRenderer;
class Light;
class MeshRenderer;
class ParticleSystem;
class PartModel;
class RenderEnvironment;
class Renderer;
class SkinnedModel;
struct Image;

struct RenderCounters {
    /// Real milliseconds between the last two rendered frames (0 on the first).
    double frameMs = 0;
    /// Mean of frameMs over the last 60 frames.
    double averageFrameMs = 0;
    /// The last frame's renderer counters.
    int drawCalls = 0;
    int shadowDrawCalls = 0;
    int instances = 0;
    int64_t triangles = 0;
    int particles = 0;
    /// CPU milliseconds of the last Render call (planning and GL calls).
    double renderCpuMs = 0;
    /// CPU milliseconds spent gathering the scene into the frame description.
    double gatherMs = 0;
    int frames = 0;
};

class RenderSystem final : public EngineSystem {
public:
    RenderSystem();
    ~RenderSystem() override;

    /// The current engine's render system, made on first use.
    static RenderSystem& Current();
    /// The current engine's render system if it was made, else nullptr.
    static RenderSystem* Find();

    /// Draws through `renderer` (not owned; it must outlive its use here);
    /// nullptr goes back to the headless renderer. Cached meshes and
    /// materials are uploaded again to the new renderer.
    void SetRenderer(Renderer* renderer);
    Renderer& renderer();
    bool headless() const;

    /// Shadow, particle and anti-aliasing quality (GraphicsSettings); other fields are the app's.
    void SetSettings(const GraphicsSettings& settings);
    const GraphicsSettings& settings() const { return settings_; }

    const RenderCounters& counters() const { return counters_; }
    /// The frame handed to the renderer last (tests and tools read it).
    const FrameDesc& lastFrame() const { return frame_; }

    /// The uploaded mesh of a description (uploaded on first use).
    MeshId MeshFor(const MeshDesc& desc);
    /// The registered material equal to `material` (registered on first use).
    MaterialId MaterialFor(const Material& material);
    /// The one material every model part uses (white; the parts' tints colour it).
    MaterialId ModelMaterial();
    /// Frees the uploads of cached meshes that the last frame did not draw
    /// (the system is short of memory: meshes of levels no longer in play,
    /// say); they are built and uploaded again on their next use. Returns
    /// how many were freed.
    int DropUnusedMeshes();
    /// The uploaded texture of `image`, owned by `owner` (a loaded model):
    /// uploaded on first use, freed (cache and GPU) in the first frame after
    /// the owner goes.
    TextureId TextureFor(const std::shared_ptr<const void>& owner, const Image& image);
    int cachedMeshCount() const { return static_cast<int>(meshes_.size()); }
    int cachedMaterialCount() const { return static_cast<int>(materials_.size()); }
    /// Changes whenever cached ids become invalid (a new renderer); components
    /// that keep ids compare it.
    unsigned generation() const { return generation_; }

    /// Builds the frame description from the scene as it is now, without drawing.
    void Gather(FrameDesc& out);

    /// Something above the platform that draws into the frame (models kept
    /// by the kit, say): called on every gather after the platform's own
    /// components, to append items and particles. Returns a handle for
    /// RemoveDrawSource. Sources are not called for a frame without a camera.
    using DrawSource = std::function<void(RenderSystem& system, FrameDesc& frame)>;
    int AddDrawSource(DrawSource source);
    void RemoveDrawSource(int handle);

    void OnAfterUpdate() override;
    void OnRender() override;

    // Component registration (their OnEnable / OnDisable).
    void Register(Camera* c) { Add(cameras_, c); }
    void Unregister(Camera* c) { Remove(cameras_, c); }
    void Register(MeshRenderer* r) { Add(meshRenderers_, r); }
    void Unregister(MeshRenderer* r) { Remove(meshRenderers_, r); }
    void Register(CharacterModel* m) { Add(characters_, m); }
    void Unregister(CharacterModel* m) { Remove(characters_, m); }
    void Register(PartModel* m) { Add(partModels_, m); }
    void Unregister(PartModel* m) { Remove(partModels_, m); }
    void Register(SkinnedModel* m) { Add(skinnedModels_, m); }
    void Unregister(SkinnedModel* m) { Remove(skinnedModels_, m); }
    void Register(Light* l) { Add(lights_, l); }
    void Unregister(Light* l) { Remove(lights_, l); }
    void Register(RenderEnvironment* e) { Add(environments_, e); }
    void Unregister(RenderEnvironment* e) { Remove(environments_, e); }
    void Register(ParticleSystem* p) { Add(particleSystems_, p); }
    void Unregister(ParticleSystem* p) { Remove(particleSystems_, p); }

    /// Registered cameras in the order they were enabled.
    const std::vector<Camera*>& cameras() const { return cameras_; }

private:
    template <class T>
    static void Add(std::vector<T*>& list, T* item) {
        for (T* t : list)
            if (t == item) return;
        list.push_back(item);
    }
    template <class T>
    static void Remove(std::vector<T*>& list, T* item) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i] == item) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }
    struct MaterialKey {
        Material m;
        bool operator==(const MaterialKey& o) const;
    };
    struct MaterialKeyHash {
        size_t operator()(const MaterialKey& k) const;
    };

    void GatherEnvironment(Environment& env) const;
    /// Picks the point lights nearest to the frame's view (after its cameras are gathered).
    void GatherPointLights(const FrameDesc& f, Environment& env);
    /// Characters no camera sees are left out before they are posed.
    void SkinnedViews(const FrameDesc& f);
    bool SkinnedInView(const SkinnedModel& m) const;

    std::unique_ptr<HeadlessRenderer> headless_;
    Renderer* renderer_ = nullptr;
    GraphicsSettings settings_;
    unsigned generation_ = 1;

    std::unordered_map<MeshDesc, MeshId, MeshDescHash> meshes_;
    // Custom meshes are keyed by their data without owning it, so a level's
    // terrain goes (and its upload is freed) with the last filter showing it.
    struct CustomMesh {
        std::weak_ptr<const MeshData> data;
        MeshId id;
    };
    std::unordered_map<const MeshData*, CustomMesh> customMeshes_;
    std::size_t customSwept_ = 0;
    std::unordered_map<MaterialKey, MaterialId, MaterialKeyHash> materials_;
    struct CachedTexture {
        std::weak_ptr<const void> owner;
        TextureId id;
    };
    std::unordered_map<const Image*, CachedTexture> textures_;
    MaterialId modelMaterial_;
    bool warnedMaterials_ = false;

    std::vector<Camera*> cameras_;
    std::vector<MeshRenderer*> meshRenderers_;
    std::vector<CharacterModel*> characters_;
    std::vector<PartModel*> partModels_;
    std::vector<SkinnedModel*> skinnedModels_;
    std::vector<Light*> lights_;
    std::vector<RenderEnvironment*> environments_;
    std::vector<ParticleSystem*> particleSystems_;
    std::vector<ParticleSystem*> particleScratch_;
    std::vector<std::pair<float, Light*>> pointScratch_;
    struct SkinnedView {
        uint32_t cullingMask;
        Matrix4x4 viewProjection;
    };
    std::vector<SkinnedView> skinnedViews_;
    /// Half side of the box kept around a character's middle, metres at
    /// scale 1, and what shadows add to it.
    static constexpr float kSkinnedReach = 2.0f;
    static constexpr float kSkinnedShadowReach = 6.0f;
    std::vector<std::pair<int, DrawSource>> drawSources_;
    int nextDrawSource_ = 1;

    FrameDesc frame_;
    RenderCounters counters_;
    double lastFrameTime_ = -1;
    double frameHistory_[60] = {};
    int historyCount_ = 0, historyNext_ = 0;
};

}  // namespace fps
