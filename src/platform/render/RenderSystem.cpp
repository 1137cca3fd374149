/*
 * Collects what the registered components want drawn into one FrameDesc per frame and passes it to
 * the current renderer. OnAfterUpdate advances the particles; OnRender times the frame, calls
 * Gather and Render, and copies the renderer's statistics into the counters. Meshes, textures and
 * materials are uploaded on first use and cached by content or address. Those ids belong to one
 * renderer, so SetRenderer empties the caches and raises generation_, the signal for components to
 * look up the ids they hold.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <chrono>
#include <unordered_set>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/CharacterModel.h"
#include "platform/render/FramePlan.h"
#include "platform/render/HeadlessRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PartModel.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedModel.h"
#include "platform/ui/Screen.h"

namespace fps {

namespace {

// Distinct materials beyond this usually mean a material is rebuilt with a
// new value every frame instead of using the tint; worth one warning.
constexpr size_t kManyMaterials = 512;

// -0.0 and 0.0 compare equal but differ in their bits, so both are hashed as 0; otherwise equal
// materials could land in different buckets.
void Mix(size_t& h, float f) {
    size_t v = f == 0.0f ? 0 : std::bit_cast<uint32_t>(f);
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}

bool SameColor(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

using Ms = std::chrono::duration<double, std::milli>;

}  // namespace

// A Material field that affects drawing must be compared here, or materials differing only in it
// would share one id. The hash may skip a field, but must not use one that is left out here.
bool RenderSystem::MaterialKey::operator==(const MaterialKey& o) const {
    const Material& x = m;
    const Material& y = o.m;
    return SameColor(x.color, y.color) && x.pattern == y.pattern && x.patternScale == y.patternScale &&
           x.patternContrast == y.patternContrast && SameColor(x.emissive, y.emissive) &&
           x.receiveShadows == y.receiveShadows && x.texture == y.texture;
}

size_t RenderSystem::MaterialKeyHash::operator()(const MaterialKey& k) const {
    const Material& m = k.m;
    size_t h = static_cast<size_t>(m.pattern) * 31 + (m.receiveShadows ? 1 : 0) + (size_t{m.texture.value} << 8);
    for (float f : {m.color.r, m.color.g, m.color.b, m.color.a, m.patternScale, m.patternContrast, m.emissive.r,
                    m.emissive.g, m.emissive.b, m.emissive.a})
        Mix(h, f);
    return h;
}

// renderer_ starts out pointing at the headless renderer, so headless_ has to be declared before
// it in the class.
RenderSystem::RenderSystem()
    : headless_(std::make_unique<HeadlessRenderer>(Screen::width(), Screen::height())), renderer_(headless_.get()) {
    renderer_->SetAntiAliasing(settings_.antiAliasingSamples());
}

RenderSystem::~RenderSystem() = default;

RenderSystem& RenderSystem::Current() {
    Engine* e = Engine::Current();
    assert(e && "render components need an engine");
    return e->Service<RenderSystem>();
}

RenderSystem* RenderSystem::Find() {
    Engine* e = Engine::Current();
    return e ? e->FindService<RenderSystem>() : nullptr;
}

// Null selects the headless renderer. The pointer is borrowed, so the caller must keep the
// renderer alive until another is set. Setting the current one again returns early and keeps the
// caches.
void RenderSystem::SetRenderer(Renderer* renderer) {
    Renderer* next = renderer ? renderer : headless_.get();
    if (next == renderer_) return;
    renderer_ = next;
    renderer_->SetAntiAliasing(settings_.antiAliasingSamples());
    // Ids issued by the previous renderer mean nothing to the new one, so each cache starts over,
    // modelMaterial_ included.
    meshes_.clear();
    customMeshes_.clear();
    customSwept_ = 0;
    textures_.clear();
    materials_.clear();
    modelMaterial_ = {};
    ++generation_;
}

Renderer& RenderSystem::renderer() { return *renderer_; }

bool RenderSystem::headless() const { return renderer_ == headless_.get(); }

void RenderSystem::SetSettings(const GraphicsSettings& settings) {
    settings_ = settings.Clamped();
    renderer_->SetAntiAliasing(settings_.antiAliasingSamples());
    const float scale = settings_.particleScale();
    for (ParticleSystem* p : particleSystems_) p->SetQualityScale(scale);
}

// Custom meshes are cached by the address of their data, with a weak reference that tells whether
// that data still lives. Other shapes, and a Custom one without data, are cached by the
// description itself, so equal descriptions share a mesh and Build runs only on a miss.
MeshId RenderSystem::MeshFor(const MeshDesc& desc) {
    if (desc.shape == MeshShape::Custom && desc.custom) {
        auto it = customMeshes_.find(desc.custom.get());
        if (it != customMeshes_.end()) {
            if (!it->second.data.expired()) return it->second.id;
            renderer_->DestroyMesh(it->second.id);  // the address was reused by new data
            customMeshes_.erase(it);
        }
        // Sweeping only once the cache has doubled since the last sweep, plus 16, keeps the cost
        // per new mesh small. The first sweep comes at 16 entries; if 10 survive it, the next
        // comes at 36.
        if (customMeshes_.size() >= 2 * customSwept_ + 16) {
            for (auto e = customMeshes_.begin(); e != customMeshes_.end();) {
                if (e->second.data.expired()) {
                    renderer_->DestroyMesh(e->second.id);
                    e = customMeshes_.erase(e);
                } else {
                    ++e;
                }
            }
            customSwept_ = customMeshes_.size();
        }
        const MeshId id = renderer_->CreateMesh(*desc.custom);
        customMeshes_.emplace(desc.custom.get(), CustomMesh{desc.custom, id});
        return id;
    }
    auto it = meshes_.find(desc);
    if (it != meshes_.end()) return it->second;
    MeshId id = renderer_->CreateMesh(desc.Build());
    meshes_.emplace(desc, id);
    return id;
}

// Frees each cached mesh that the last gathered frame did not draw and returns how many. It goes
// by frame_, so a frame without items frees them all; MeshFor builds them again when next asked.
int RenderSystem::DropUnusedMeshes() {
    std::unordered_set<uint32_t> drawn;
    drawn.reserve(frame_.items.size());
    for (const DrawItem& item : frame_.items) drawn.insert(item.mesh.value);
    int freed = 0;
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (drawn.count(it->second.value) == 0) {
            renderer_->DestroyMesh(it->second);
            it = meshes_.erase(it);
            ++freed;
        } else {
            ++it;
        }
    }
    for (auto it = customMeshes_.begin(); it != customMeshes_.end();) {
        if (drawn.count(it->second.id.value) == 0) {
            renderer_->DestroyMesh(it->second.id);
            it = customMeshes_.erase(it);
            ++freed;
        } else {
            ++it;
        }
    }
    customSwept_ = customMeshes_.size();
    // Components that keep mesh ids (models not drawn this frame among them)
    // look them up again, so none is left naming a freed one.
    if (freed > 0) ++generation_;
    return freed;
}

// The key is the image's address, so an entry is valid only while owner lives; owner has to be the
// object that keeps the image in place.
TextureId RenderSystem::TextureFor(const std::shared_ptr<const void>& owner, const Image& image) {
    auto it = textures_.find(&image);
    if (it != textures_.end() && !it->second.owner.expired()) return it->second.id;
    // A new image at the address of one whose owner is gone: upload it anew.
    if (it != textures_.end()) renderer_->DestroyTexture(it->second.id);
    const TextureId id = renderer_->CreateTexture(image);
    textures_[&image] = CachedTexture{owner, id};
    return id;
}

// Entries stay until SetRenderer, unlike meshes and textures, so each distinct value adds to the
// cache for good. That is why a colour that changes per frame belongs in the tint.
MaterialId RenderSystem::MaterialFor(const Material& material) {
    MaterialKey key{material};
    auto it = materials_.find(key);
    if (it != materials_.end()) return it->second;
    MaterialId id = renderer_->CreateMaterial(material);
    materials_.emplace(key, id);
    if (materials_.size() > kManyMaterials && !warnedMaterials_) {
        warnedMaterials_ = true;
        Debug::LogWarning("RenderSystem: more than 512 distinct materials; vary MeshRenderer::tint instead of the "
                          "material for per-object colours");
    }
    return id;
}

MaterialId RenderSystem::ModelMaterial() {
    if (!modelMaterial_) modelMaterial_ = MaterialFor(Material{});
    return modelMaterial_;
}

// Starts from defaults, then takes the first registered environment and the first directional
// light; others are ignored. Settings are applied last and can only take quality away: the
// resolution is the smaller of the two and soft shadows need both to agree.
void RenderSystem::GatherEnvironment(Environment& env) const {
    env = Environment{};
    for (RenderEnvironment* e : environments_) {
        env.ambient = e->ambient;
        env.fog = e->fog;
        env.sky = e->sky;
        env.shadows.distance = e->shadowDistance;
        break;
    }
    for (Light* l : lights_) {
        if (l->type != LightType::Directional) continue;
        env.sun.direction = l->transform()->forward();
        env.sun.color = l->color;
        env.sun.intensity = std::max(0.0f, l->intensity);
        env.shadows.enabled = l->shadows != LightShadows::None;
        env.shadows.strength = l->shadowStrength;
        break;
    }
    if (!settings_.shadows()) env.shadows.enabled = false;
    // Low quality keeps the sky to its gradient and sun: no cloud noise per pixel.
    if (settings_.quality == GraphicsQuality::Low) env.sky.cloudCover = 0;
    env.shadows.resolution = std::min(env.shadows.resolution, settings_.shadowResolution());
    env.shadows.soft = env.shadows.soft && settings_.softShadows();
}

// Picks at most kMaxPointLights point lights for the frame, nearest first, from one eye position
// shared by all cameras.
void RenderSystem::GatherPointLights(const FrameDesc& f, Environment& env) {
    env.pointLightCount = 0;
    // Low quality shades with the sun and the sky alone.
    if (!settings_.pointLights() || f.cameras.empty()) return;
    // Nearest to the camera that paints the world (a weapon camera only clears depth).
    Vector3 eye = f.cameras.front().position;
    for (const RenderCamera& c : f.cameras) {
        if (c.enabled && (c.clearFlags == ClearFlags::Skybox || c.clearFlags == ClearFlags::SolidColor)) {
            eye = c.position;
            break;
        }
    }
    pointScratch_.clear();
    for (Light* l : lights_) {
        if (l->type != LightType::Point || l->intensity <= 0 || l->range <= 0) continue;
        const Vector3 p = l->transform()->position();
        // Reach counts: a wide light a little further off still lights what is near the view.
        const float d = std::max(0.0f, Vector3::Distance(p, eye) - l->range);
        pointScratch_.emplace_back(d, l);
    }
    const size_t n = std::min(pointScratch_.size(), static_cast<size_t>(kMaxPointLights));
    std::partial_sort(pointScratch_.begin(), pointScratch_.begin() + static_cast<std::ptrdiff_t>(n),
                      pointScratch_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < n; ++i) {
        const Light* l = pointScratch_[i].second;
        PointLight& out = env.pointLights[i];
        out.position = l->transform()->position();
        out.color = l->color;
        out.intensity = l->intensity;
        out.range = l->range;
    }
    env.pointLightCount = static_cast<int>(n);
}

// The order counts: GatherEnvironment resets the whole environment, so it must come before
// GatherPointLights, which in turn needs the cameras to find its eye position.
void RenderSystem::Gather(FrameDesc& f) {
    f.Clear();
    GatherEnvironment(f.environment);
    // The pictures of models no longer loaded (a level left, a model replaced).
    std::erase_if(textures_, [this](const auto& entry) {
        if (!entry.second.owner.expired()) return false;
        renderer_->DestroyTexture(entry.second.id);
        return true;
    });

    for (Camera* c : cameras_) f.cameras.push_back(c->ToRenderCamera());
    GatherPointLights(f, f.environment);
    if (f.cameras.empty()) {
        // Nothing is seen: clear, and spend nothing on the scene (not even its shadow map).
        RenderCamera blank;
        blank.clearFlags = ClearFlags::SolidColor;
        blank.backgroundColor = {0, 0, 0, 1};
        blank.cullingMask = 0;
        f.cameras.push_back(blank);
        return;
    }

    for (MeshRenderer* r : meshRenderers_) {
        MeshFilter* filter = r->GetComponent<MeshFilter>();
        if (!filter) continue;
        DrawItem item;
        item.mesh = MeshFor(filter->mesh);
        item.material = MaterialFor(r->material);
        item.model = r->localToWorldMatrix();
        item.tint = r->tint;
        item.layer = r->gameObject()->layer();
        item.castShadows = r->castShadows;
        f.items.push_back(item);
    }
    if (!characters_.empty() || !partModels_.empty() || !skinnedModels_.empty()) {
        MaterialId model = ModelMaterial();
        for (CharacterModel* m : characters_) m->AppendDrawItems(*this, model, f.items);
        for (PartModel* m : partModels_) m->AppendDrawItems(*this, model, f.items);
        // Must precede the loop below: SkinnedInView tests against the views built here, and an
        // empty list hides every skinned model.
        SkinnedViews(f);
        for (SkinnedModel* m : skinnedModels_)
            if (SkinnedInView(*m)) m->AppendDrawItems(*this, model, f);
    }
    for (ParticleSystem* p : particleSystems_) {
        // The frame holds a pointer to the simulation, not a copy, so the particle system has to
        // outlive Render.
        if (p->particleCount() > 0) f.particles.push_back({&p->simulation(), p->gameObject()->layer()});
    }
    // Sources run last, in the order they were added. One that adds or removes a source from
    // inside its call would invalidate this loop.
    for (auto& [handle, source] : drawSources_) source(*this, f);
}

// Posing a character is most of what a crowd costs to draw, and most of a
// large crowd is behind the camera: one seen by no camera (nor near enough
// to throw a shadow into view) is neither posed nor drawn this frame. What
// needs a bone of it (an attachment, a muzzle) poses it on demand.
void RenderSystem::SkinnedViews(const FrameDesc& f) {
    skinnedViews_.clear();
    const int w = std::max(1, Screen::width()), h = std::max(1, Screen::height());
    for (const RenderCamera& c : f.cameras) {
        if (!c.enabled || c.cullingMask == 0) continue;
        // View first, then projection: the product takes world points straight to clip space. The
        // mask travels with it so that each camera judges only its own layers.
        skinnedViews_.push_back({c.cullingMask, ProjectionMatrix(c, CameraAspect(c, w, h)) * ViewMatrix(c)});
    }
}

bool RenderSystem::SkinnedInView(const SkinnedModel& m) const {
    const Transform* t = m.transform();
    const Vector3 scale = t->lossyScale();
    // The largest axis scale stands for the whole model, so uneven scaling errs towards a larger
    // box; mirrored axes count by magnitude, and the floor keeps a box even at scale 0.
    const float size = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z), 1e-3f});
    // A person with a weapon at arm's length, standing or lying, fits in 2 m
    // around a point 1 m above the feet; a low sun's shadow reaches further.
    const float reach = size * kSkinnedReach + (settings_.shadows() ? kSkinnedShadowReach : 0.0f);
    const Vector3 centre = t->position() + Vector3(0, size, 0);
    const MeshBounds box{centre - Vector3(reach, reach, reach), centre + Vector3(reach, reach, reach)};
    const int layer = m.gameObject()->layer();
    for (const SkinnedView& v : skinnedViews_)
        if (((v.cullingMask >> layer) & 1u) && BoxInFrustum(v.viewProjection, box)) return true;
    return false;
}

int RenderSystem::AddDrawSource(DrawSource source) {
    // Handles count up and are not reused, so removing with an old handle cannot hit a newer
    // source; an unknown one removes nothing.
    const int handle = nextDrawSource_++;
    drawSources_.emplace_back(handle, std::move(source));
    return handle;
}

void RenderSystem::RemoveDrawSource(int handle) {
    drawSources_.erase(std::remove_if(drawSources_.begin(), drawSources_.end(),
                                      [handle](const auto& s) { return s.first == handle; }),
                       drawSources_.end());
}

void RenderSystem::OnAfterUpdate() {
    const float dt = Time::deltaTime();
    if (dt <= 0) return;
    // A copy: nothing here should change the list, but a system that stops
    // itself must not skip its neighbour.
    particleScratch_.assign(particleSystems_.begin(), particleSystems_.end());
    for (ParticleSystem* p : particleScratch_) p->Simulate(dt);
}

void RenderSystem::OnRender() {
    const double now = Time::realtimeSinceStartup();
    // A negative lastFrameTime_ means no frame has been timed yet, so the first call only records
    // the time and leaves the averages alone.
    if (lastFrameTime_ >= 0) {
        counters_.frameMs = (now - lastFrameTime_) * 1000.0;
        frameHistory_[historyNext_] = counters_.frameMs;
        // Ring of the last 60 frame times. historyCount_ grows to 60 and stays there, so early
        // averages cover just the frames seen: 16, 18 and 20 ms give 18.
        historyNext_ = (historyNext_ + 1) % 60;
        historyCount_ = std::min(historyCount_ + 1, 60);
        double sum = 0;
        for (int i = 0; i < historyCount_; ++i) sum += frameHistory_[i];
        counters_.averageFrameMs = sum / historyCount_;
    }
    lastFrameTime_ = now;

    if (headless()) headless_->SetDrawableSize(Screen::width(), Screen::height());
    auto start = std::chrono::steady_clock::now();
    Gather(frame_);
    counters_.gatherMs = Ms(std::chrono::steady_clock::now() - start).count();
    renderer_->Render(frame_);

    const FrameStats& s = renderer_->Stats();
    counters_.drawCalls = s.drawCalls;
    counters_.shadowDrawCalls = s.shadowDrawCalls;
    counters_.instances = s.instances;
    counters_.triangles = s.triangles;
    counters_.particles = s.particles;
    counters_.renderCpuMs = s.cpuMs;
    ++counters_.frames;
}

}  // namespace fps
