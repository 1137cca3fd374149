/*
 * Ties engine colliders to the collision world and answers the game's static queries from it.
 * PhysicsScene::Add turns a collider into one body whose user value is the collider's own address,
 * and ToHit casts that value back, so a hit leads to its Collider. Transform moves are not pushed
 * to the world: Physics::world() syncs changed poses before handing it out, and the queries here
 * go through that call. With no current engine they run on an empty world and find nothing.
 */
#include "platform/physics/Physics.h"

#include "platform/engine/Transform.h"

namespace fps {

namespace {

QueryFilter MakeFilter(float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
    QueryFilter f;
    f.layerMask = mask;
    f.maxDistance = maxDistance;
    // UseGlobal reads queriesHitTriggers at the time of the call, so changing the flag affects the
    // next query. Otherwise Collide gives true and Ignore false.
    f.hitTriggers = triggers == QueryTriggerInteraction::UseGlobal ? Physics::queriesHitTriggers
                                                                    : triggers == QueryTriggerInteraction::Collide;
    return f;
}

Hit ToHit(const RaycastHit& h) {
    return {h.point, h.normal, h.distance, PhysicsScene::ColliderOf(h.userValue)};
}

PhysicsScene* Scene() {
    Engine* e = Engine::Current();
    return e ? &e->Service<PhysicsScene>() : nullptr;
}

// Queries need a world even with no engine (tools, early start-up): an empty one.
PhysicsWorld& EmptyWorld() {
    static PhysicsWorld w;
    return w;
}

}  // namespace

// ---------------------------------------------------------------- colliders

Collider::~Collider() {
    // Covers a collider destroyed while still in a scene. After OnDisable scene_ is already null,
    // so the body is not removed twice.
    if (scene_) scene_->Remove(this);
}

void Collider::setIsTrigger(bool v) {
    isTrigger_ = v;
    if (scene_ && body_) scene_->world().SetTrigger(body_, v);
}

// Syncs first so that a transform moved since the last step is included. Without a body it returns
// false and leaves min and max as they were.
bool Collider::GetBounds(Vector3& min, Vector3& max) const {
    if (!scene_ || !body_) return false;
    scene_->Sync();
    return scene_->world().GetBounds(body_, min, max);
}

void Collider::OnEnable() {
    if (PhysicsScene* s = Scene()) s->Add(this);
}

// Goes through the scene that took the collider, not the current engine's, so the body is removed
// from the world that holds it.
void Collider::OnDisable() {
    if (scene_) scene_->Remove(this);
}

void Collider::ShapeChanged() {
    if (scene_ && body_) {
        scene_->Reshape(this);
    } else if (isActiveAndEnabled()) {
        // A mesh collider enters the world once it has a mesh.
        if (PhysicsScene* s = Scene()) s->Add(this);
    }
}

// ---------------------------------------------------------------- the service

PhysicsScene* PhysicsScene::Current() { return Scene(); }

// scene_ is set only once a body exists, so a null scene_ means "not in the world". That lets
// ShapeChanged try again after an early return, and makes a second Add do nothing.
void PhysicsScene::Add(Collider* c) {
    if (c->scene_) return;
    BodyDesc d;
    d.shape = c->shape();
    if (d.shape.type == ShapeType::Mesh && !d.shape.mesh) return;  // waits for its mesh
    Transform* t = c->transform();
    d.pose = {t->position(), t->rotation(), t->lossyScale()};
    d.layer = c->gameObject()->layer();
    d.isTrigger = c->isTrigger_;
    // The address serves as the lookup key, so the body must be gone before the collider is; the
    // destructor sees to that.
    d.userValue = reinterpret_cast<std::uint64_t>(c);
    c->body_ = world_.AddBody(d);
    if (!c->body_) return;  // the world logged why
    c->scene_ = this;
    // Records the version and layer the body was just built from, so the next sync skips it until
    // one of them changes.
    colliders_.push_back({c, t, t->version(), d.layer});
}

void PhysicsScene::Remove(Collider* c) {
    if (c->scene_ != this) return;
    world_.RemoveBody(c->body_);
    c->body_ = {};
    c->scene_ = nullptr;
    for (size_t i = 0; i < colliders_.size(); ++i) {
        if (colliders_[i].collider == c) {
            // Fills the gap with the last entry instead of shifting the rest: removing index 1 of
            // 4 moves entry 3 there. The order of colliders_ therefore carries no meaning.
            colliders_[i] = colliders_.back();
            colliders_.pop_back();
            break;
        }
    }
}

void PhysicsScene::Reshape(Collider* c) { world_.SetShape(c->body_, c->shape()); }

// Compares the transform's version with the one last copied, so an unmoved collider costs one
// comparison. Layers are looked at only when the caller asks.
void PhysicsScene::SyncOne(Entry& e, bool layers) {
    const std::uint64_t v = e.transform->version();
    if (v != e.version) {
        Transform* t = e.transform;
        world_.SetPose(e.collider->body_, Pose{t->position(), t->rotation(), t->lossyScale()});
        e.version = v;
    }
    if (!layers) return;
    const int layer = e.collider->gameObject()->layer();
    if (layer != e.layer) {
        world_.SetLayer(e.collider->body_, layer);
        e.layer = layer;
    }
}

void PhysicsScene::Sync() {
    // Both epochs are read before the walk and stored after it, so a change made during the walk
    // still differs at the next call.
    const std::uint64_t epoch = Transform::epoch();
    if (epoch == syncedEpoch_) return;
    // Layers change rarely: their objects are read only after one did.
    const std::uint64_t layerEpoch = GameObject::layerEpoch();
    const bool layers = layerEpoch != syncedLayerEpoch_;
    for (Entry& e : colliders_) SyncOne(e, layers);
    syncedEpoch_ = epoch;
    syncedLayerEpoch_ = layerEpoch;
}

// ---------------------------------------------------------------- queries

PhysicsWorld& Physics::world() {
    PhysicsScene* s = Scene();
    if (!s) return EmptyWorld();
    s->Sync();
    return s->world();
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, Hit& hit, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
    RaycastHit h;
    // The caller's hit is written only on success; after a miss it keeps its old contents.
    if (!world().Raycast(origin, direction, h, MakeFilter(maxDistance, mask, triggers))) return false;
    hit = ToHit(h);
    return true;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
    return world().Raycast(origin, direction, MakeFilter(maxDistance, mask, triggers));
}

int Physics::RaycastAll(Vector3 origin, Vector3 direction, std::vector<Hit>& hits, float maxDistance, LayerMask mask,
                        QueryTriggerInteraction triggers) {
    // Scratch buffer that keeps its capacity between calls, one per thread.
    thread_local std::vector<RaycastHit> raw;
    world().RaycastAll(origin, direction, raw, MakeFilter(maxDistance, mask, triggers));
    hits.clear();
    for (const RaycastHit& h : raw) hits.push_back(ToHit(h));
    return static_cast<int>(hits.size());
}

bool Physics::Linecast(Vector3 from, Vector3 to, Hit& hit, LayerMask mask, QueryTriggerInteraction triggers) {
    RaycastHit h;
    // The two end points already bound the cast, so the filter adds no distance limit.
    if (!world().Linecast(from, to, h, MakeFilter(Mathf::Infinity, mask, triggers))) return false;
    hit = ToHit(h);
    return true;
}

bool Physics::LinecastPath(std::span<const Vector3> points, Hit& hit, std::size_t& segment, LayerMask mask,
                           QueryTriggerInteraction triggers) {
    PathHit h;
    if (!world().LinecastPath(points, h, MakeFilter(Mathf::Infinity, mask, triggers))) return false;
    hit = ToHit(h.hit);
    segment = h.segment;
    return true;
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, Hit& hit, float maxDistance, LayerMask mask,
                         QueryTriggerInteraction triggers) {
    RaycastHit h;
    if (!world().SphereCast(origin, radius, direction, h, MakeFilter(maxDistance, mask, triggers))) return false;
    hit = ToHit(h);
    return true;
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, LayerMask mask,
                                              QueryTriggerInteraction triggers) {
    thread_local std::vector<OverlapHit> raw;
    world().OverlapSphere(center, radius, raw, MakeFilter(Mathf::Infinity, mask, triggers));
    std::vector<Collider*> out;
    out.reserve(raw.size());
    for (const OverlapHit& h : raw) out.push_back(PhysicsScene::ColliderOf(h.userValue));
    return out;
}

// The pair is stored on the bodies, not on the colliders. The call does nothing while either has
// no body, and a pair is forgotten when one leaves the world, so set it again after re-enabling.
void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    if (!a || !b || !a->body() || !b->body()) return;
    world().IgnoreCollision(a->body(), b->body(), ignore);
}

bool Physics::GetIgnoreCollision(Collider* a, Collider* b) {
    if (!a || !b || !a->body() || !b->body()) return false;
    return world().GetIgnoreCollision(a->body(), b->body());
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    world().IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    return world().GetIgnoreLayerCollision(layer1, layer2);
}

CharacterMoveResult Physics::MoveCharacter(const CharacterCapsule& capsule, Vector3 position, Vector3 desiredMove,
                                           CharacterSettings settings, Collider* self) {
    // settings is a copy, so the caller's stays unchanged. Without a body on self, whatever
    // settings.self held still applies.
    if (self && self->body()) settings.self = self->body();
    return world().MoveCharacter(capsule, position, desiredMove, settings);
}

}  // namespace fps
