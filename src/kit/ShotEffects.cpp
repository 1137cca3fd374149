#include "kit/ShotEffects.h"

#include <memory>
#include <string>

#include "kit/Layers.h"
#include "kit/OriginShifter.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

namespace fps {

namespace {

constexpr float kGravity = 9.81f;
// Surface colour assumed where the struck object draws nothing of its own.
constexpr Color kPlainSurface{0.45f, 0.43f, 0.4f, 1};
constexpr Color kBlood{0.5f, 0.02f, 0.02f, 1};
// Share of a mark's life before it starts to shrink away.
constexpr float kMarkHold = 0.6f;

struct CasingLook {
    float radius, height;
    Color tint;
};

CasingLook LookOf(CasingKind kind) {
    constexpr Color brass{0.86f, 0.64f, 0.26f, 1};
    switch (kind) {
        case CasingKind::Pistol: return {0.0048f, 0.02f, brass};
        case CasingKind::Rifle: return {0.0058f, 0.038f, brass};
        case CasingKind::Sniper: return {0.0072f, 0.065f, brass};
        case CasingKind::Shell: return {0.0105f, 0.062f, {0.72f, 0.1f, 0.08f, 1}};
    }
    return {0.0058f, 0.038f, brass};
}

// A disc of unit diameter in the XY plane facing +Z: black at the centre, a
// dark ring, white at the rim, so that with the surface's colour as the tint
// the rim fades into the surface.
std::shared_ptr<const MeshData> MarkMesh() {
    static const std::shared_ptr<const MeshData> mesh = [] {
        auto m = std::make_shared<MeshData>();
        constexpr int kSides = 10;
        const auto vertex = [&](Vector3 p, uint8_t shade) {
            Vertex v;
            v.position = p;
            v.normal = Vector3::forward;
            v.color[0] = v.color[1] = v.color[2] = shade;
            m->vertices.push_back(v);
            return static_cast<uint32_t>(m->vertices.size() - 1);
        };
        const uint32_t centre = vertex(Vector3::zero, 8);
        std::vector<uint32_t> inner, outer;
        for (int i = 0; i < kSides; ++i) {
            const float a = 2.0f * Mathf::PI * static_cast<float>(i) / kSides;
            const Vector3 d{Mathf::Cos(a), Mathf::Sin(a), 0};
            inner.push_back(vertex(d * 0.2f, 30));
            outer.push_back(vertex(d * 0.5f, 255));
        }
        for (int i = 0; i < kSides; ++i) {
            const int j = (i + 1) % kSides;
            // Wound so that cross(b - a, c - a) points along +Z.
            m->indices.insert(m->indices.end(), {centre, inner[i], inner[j]});
            m->indices.insert(m->indices.end(), {inner[i], outer[i], outer[j]});
            m->indices.insert(m->indices.end(), {inner[i], outer[j], inner[j]});
        }
        return std::shared_ptr<const MeshData>(std::move(m));
    }();
    return mesh;
}

// The colour the struck surface shows (its tint, material and vertex
// colour; a pattern darkens it on average by half its contrast).
Color SurfaceColour(const Collider* struck) {
    if (!struck) return kPlainSurface;
    const GameObject* go = struck->gameObject();
    const auto* r = go->GetComponent<MeshRenderer>();
    if (!r) return kPlainSurface;
    Color c = r->material.color * r->tint;
    if (const auto* f = go->GetComponent<MeshFilter>(); f && f->mesh.shape != MeshShape::Custom) c = c * f->mesh.color;
    if (r->material.pattern != TexturePattern::None) c = c * (1.0f - 0.5f * r->material.patternContrast);
    c.a = 1;
    return c;
}

float Smooth01(float t) {
    t = Mathf::Clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

ShotEffectBudget BudgetFor(GraphicsQuality quality) {
    switch (quality) {
        case GraphicsQuality::Low: return {4, 3, 0, 16, 5.0f};
        case GraphicsQuality::Medium: return {3, 8, 12, 32, 8.0f};
        case GraphicsQuality::High: return {3, 12, 24, 64, 10.0f};
    }
    return {};
}

ShotEffects::ShotEffects()
    : casingMask(kPlayerShotMask & ~LayerBit(kLayerNpc) & ~LayerBit(kLayerNpcBody)), random_(0x5e11u) {}

void ShotEffects::Awake() {
    _instance.Register(this);
    // No pool ever grows past the highest quality's cap, so slots stay put.
    const ShotEffectBudget most = BudgetFor(GraphicsQuality::High);
    tracers_.reserve(static_cast<size_t>(most.tracers));
    casings_.reserve(static_cast<size_t>(most.casings));
    marks_.reserve(static_cast<size_t>(most.marks));
}

void ShotEffects::OnEnable() { OriginShifter::originShifted.Subscribe(this, &ShotEffects::OnOriginShifted); }

void ShotEffects::OnDisable() { OriginShifter::originShifted.Unsubscribe(this, &ShotEffects::OnOriginShifted); }

void ShotEffects::OnOriginShifted(Vector3 offset) {
    // Tracers and casings keep world positions of their own and move with
    // the world; marks follow what they are on, at once (the frame is drawn
    // after the shift).
    for (auto* pool : {&tracers_, &casings_}) {
        for (Slot& s : *pool) {
            if (s.live) s.from += offset;
        }
    }
    for (Slot& s : marks_) {
        if (s.live) StepMark(s, 0);
    }
}

ShotEffectBudget ShotEffects::Budget() const {
    const RenderSystem* rs = RenderSystem::Find();
    return BudgetFor(rs ? rs->settings().quality : GraphicsQuality::High);
}

bool ShotEffects::IsTracerRound(int round) const {
    const int every = Budget().tracerEvery;
    return every > 0 && round > 0 && (round - 1) % every == 0;
}

int ShotEffects::Live(const std::vector<Slot>& pool) {
    int n = 0;
    for (const Slot& s : pool) n += s.live ? 1 : 0;
    return n;
}

ShotEffects::Slot* ShotEffects::Take(Pool pool, std::vector<Slot>& slots, int cap) {
    if (cap <= 0) return nullptr;
    Slot* pick = nullptr;
    int index = 0;
    for (Slot& s : slots) {
        if (index++ >= cap) break;
        if (!s.renderer) continue;
        if (!s.live) {
            pick = &s;
            break;
        }
        if (!pick || s.serial < pick->serial) pick = &s;
    }
    if ((!pick || pick->live) && static_cast<int>(slots.size()) < cap) {
        // One mesh and one material per kind: each kind batches into one draw.
        static const char* kNames[] = {"Tracer", "Casing", "Mark"};
        GameObject* go = GameObject::Create(kNames[static_cast<int>(pool)] + std::to_string(slots.size()));
        Material m;
        MeshDesc mesh = MeshDesc::Box();
        switch (pool) {
            case Pool::Tracer:
                m.color = {1.0f, 0.85f, 0.5f, 1};
                m.emissive = {1.0f, 0.78f, 0.38f, 1};
                m.receiveShadows = false;
                break;
            case Pool::Casing:
                mesh = MeshDesc::Cylinder(0.5f, 1.0f, 8);
                // A little glint, so brass reads as metal even in shade.
                m.emissive = {0.22f, 0.16f, 0.06f, 1};
                break;
            case Pool::Mark: mesh = MeshDesc::Custom(MarkMesh()); break;
        }
        go->AddComponent<MeshFilter>(mesh);
        auto* r = go->AddComponent<MeshRenderer>(m);
        r->castShadows = false;
        go->SetActive(false);
        Slot s;
        s.renderer = r;
        slots.push_back(s);
        pick = &slots.back();
    }
    if (!pick) return nullptr;
    // A live one taken over stays active: no trip through the render lists.
    Slot fresh;
    fresh.renderer = pick->renderer;
    *pick = fresh;
    pick->live = true;
    pick->serial = ++serial_;
    return pick;
}

void ShotEffects::Release(Slot& s) {
    s.live = false;
    s.anchor.reset();
    if (MeshRenderer* r = s.renderer.get()) r->gameObject()->SetActive(false);
}

bool ShotEffects::SpawnTracer(Vector3 from, Vector3 to) {
    const Vector3 path = to - from;
    const float distance = path.magnitude();
    if (distance < 0.05f) return false;
    Slot* s = Take(Pool::Tracer, tracers_, Budget().tracers);
    if (!s) return false;
    ++tracersSpawned_;
    s->from = from;
    s->dir = path / distance;
    s->length = distance;
    // Drawn from the muzzle out on the frame it is fired.
    s->travelled = Mathf::Min(tracerLength, distance);
    s->frame = Time::frameCount();
    s->renderer->gameObject()->SetActive(true);
    const Camera* cam = Camera::main();
    StepTracer(*s, 0, cam ? cam->transform()->position() : from);
    return true;
}

bool ShotEffects::EjectCasing(CasingKind kind, Vector3 port, Vector3 right, Vector3 up) {
    Slot* s = Take(Pool::Casing, casings_, Budget().casings);
    if (!s) return false;
    ++casingsSpawned_;
    const CasingLook look = LookOf(kind);
    s->from = port;
    // Right, up and a little back: the arc stays in a first-person view a moment.
    const Vector3 back = -Vector3::Cross(right, up);
    s->velocity = right * random_.Range(1.3f, 1.9f) + up * random_.Range(1.4f, 2.0f) + back * 0.3f +
                  random_.insideUnitSphere() * 0.2f;
    s->spinAxis = (random_.onUnitSphere() + right).normalized();
    s->spin = random_.Range(900.0f, 1500.0f);
    s->roll = Quaternion::FromToRotation(Vector3::up, right);
    s->size = look.radius * 2;
    s->length = look.height;
    s->life = casingSeconds;
    MeshRenderer* r = s->renderer.get();
    r->tint = look.tint;
    r->gameObject()->SetActive(true);
    StepCasing(*s, 0);
    return true;
}

bool ShotEffects::SpawnMark(Vector3 point, Vector3 normal, const Collider* struck) {
    if (normal.sqrMagnitude() < 1e-6f) return false;
    const bool body = struck && struck->gameObject()->layer() == kLayerNpcBody;
    // An invisible wall keeps its secret: no hole hanging in the air.
    if (!body && (!struck || !struck->gameObject()->GetComponent<MeshRenderer>())) return false;
    const ShotEffectBudget budget = Budget();
    Slot* s = Take(Pool::Mark, marks_, budget.marks);
    if (!s) return false;
    ++marksSpawned_;
    s->normal = normal.normalized();
    s->from = point;
    s->roll = Quaternion::AngleAxis(random_.Range(0.0f, 360.0f), Vector3::forward);
    s->size = (body ? bloodSize : holeSize) * random_.Range(0.8f, 1.2f);
    s->life = body ? bloodSeconds : budget.markSeconds;
    s->blood = body;
    // Follows what it is on (a walking body, a door) and goes with it.
    Transform* on = struck->transform();
    s->anchor = on;
    s->localPoint = on->InverseTransformPoint(point);
    s->localNormal = on->InverseTransformDirection(s->normal);
    MeshRenderer* r = s->renderer.get();
    r->tint = body ? kBlood : SurfaceColour(struck);
    r->gameObject()->SetActive(true);
    StepMark(*s, 0);
    return true;
}

void ShotEffects::Update() {
    const float dt = Time::deltaTime();
    const Camera* cam = Camera::main();
    const Vector3 eye = cam ? cam->transform()->position() : Vector3::zero;
    for (Slot& s : tracers_) {
        if (s.live) StepTracer(s, dt, eye);
    }
    for (Slot& s : casings_) {
        if (s.live) StepCasing(s, dt);
    }
    for (Slot& s : marks_) {
        if (s.live) StepMark(s, dt);
    }
}

bool ShotEffects::Age(Slot& s, float dt) {
    if (!s.renderer) {
        s.live = false;
        return false;
    }
    s.age += dt;
    if (s.life > 0 && s.age >= s.life) {
        Release(s);
        return false;
    }
    return true;
}

void ShotEffects::StepTracer(Slot& s, float dt, Vector3 camera) {
    if (!Age(s, dt)) return;
    MeshRenderer* r = s.renderer.get();
    // Not advanced before it has been drawn once.
    if (s.frame == Time::frameCount()) dt = 0;
    // A slow frame does not let the streak skip its whole path unseen.
    s.travelled += Mathf::Min(tracerSpeed * dt, 2.0f * tracerLength);
    const float head = Mathf::Min(s.travelled, s.length);
    const float tail = Mathf::Max(0.0f, s.travelled - tracerLength);
    if (tail >= s.length) {
        Release(s);
        return;
    }
    const Vector3 centre = s.from + s.dir * ((head + tail) * 0.5f);
    // At least a pixel or two wide however far away it is.
    const float width = Mathf::Clamp(Vector3::Distance(camera, centre) * 0.0025f, 0.012f, 0.09f);
    Transform* t = r->transform();
    t->SetPositionAndRotation(centre, Quaternion::LookRotation(s.dir));
    t->setLocalScale({width, width, Mathf::Max(head - tail, 0.01f)});
}

void ShotEffects::StepCasing(Slot& s, float dt) {
    if (!Age(s, dt)) return;
    MeshRenderer* r = s.renderer.get();
    if (!s.resting && dt > 0) {
        s.velocity.y -= kGravity * dt;
        const Vector3 step = s.velocity * dt;
        const float dist = step.magnitude();
        Hit hit;
        if (dist > 1e-6f &&
            Physics::Raycast(s.from, step / dist, hit, dist + s.size, casingMask, QueryTriggerInteraction::Ignore)) {
            s.from = hit.point + hit.normal * (s.size * 0.5f);
            if (s.bounces++ == 0) {
                // One bounce: reflected, most of the speed lost.
                const Vector3 v = s.velocity;
                s.velocity = (v - hit.normal * (2.0f * Vector3::Dot(v, hit.normal))) * 0.35f;
                s.spin *= 0.5f;
            } else {
                // Then it lies on its side.
                s.resting = true;
                s.velocity = Vector3::zero;
                const Vector3 along = Vector3::Cross(hit.normal, s.spinAxis);
                s.roll = Quaternion::FromToRotation(Vector3::up, along.sqrMagnitude() > 1e-6f ? along.normalized()
                                                                                                : Vector3::right);
                s.spin = 0;
            }
        } else {
            s.from += step;
        }
        if (!s.resting) s.roll = Quaternion::AngleAxis(s.spin * dt, s.spinAxis) * s.roll;
    }
    Transform* t = r->transform();
    t->SetPositionAndRotation(s.from, s.roll);
    t->setLocalScale({s.size, s.length, s.size});
}

void ShotEffects::StepMark(Slot& s, float dt) {
    if (!Age(s, dt)) return;
    MeshRenderer* r = s.renderer.get();
    const Transform* a = s.anchor.get();
    if (!a) {
        // What it was on is gone.
        Release(s);
        return;
    }
    s.from = a->TransformPoint(s.localPoint);
    s.normal = a->TransformDirection(s.localNormal).normalized();
    // Fades by shrinking into its dark centre over the last part of its life.
    const float fade = 1.0f - Smooth01((s.age / s.life - kMarkHold) / (1.0f - kMarkHold));
    const float d = s.size * Mathf::Max(fade, 0.02f);
    const Vector3 up = Mathf::Abs(s.normal.y) > 0.95f ? Vector3::forward : Vector3::up;
    Transform* t = r->transform();
    t->SetPositionAndRotation(s.from + s.normal * markOffset, Quaternion::LookRotation(s.normal, up) * s.roll);
    t->setLocalScale({d, d, 1});
}

void ShotEffects::OnDestroy() {
    for (auto* pool : {&tracers_, &casings_, &marks_}) {
        for (Slot& s : *pool) {
            if (MeshRenderer* r = s.renderer.get()) Destroy(r->gameObject());
        }
        pool->clear();
    }
    if (_instance.Peek() == this) _instance.Clear();
}

}  // namespace fps
