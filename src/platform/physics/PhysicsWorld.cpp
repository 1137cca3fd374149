/*
 * Keeps bodies in a table of slots and mirrors the enabled ones in a Bullet collision world that
 * is used for queries alone. Callers hold BodyId handles, whose generation exposes a handle to a
 * removed body. Edits check their input first, then either take effect at once or leave work
 * behind: a stale pose still to be worked out, or a dirty slot whose bounding box must be refiled.
 * Impl::Sync refiles the dirty slots and has to run before the broadphase is read; Accept finishes
 * the stale pose of a body that a query comes near.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Debug.h"
#include "platform/physics/PhysicsNative.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace fps {

using namespace physics_detail;

namespace {

// Lower limit for scales and sizes, so a zero scale or radius still gives Bullet a shape with some
// extent.
constexpr float kMinSize = 1e-4f;

// The world only answers queries; it never simulates, so broadphase pairs
// would be bookkeeping nobody reads.
struct NoPairs final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy*, btBroadphaseProxy*) const override { return false; }
};

btDefaultCollisionConstructionInfo SmallPools() {
    // Pools sized for the few algorithms sweeps create, not for a simulation.
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 64;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 64;
    return info;
}

bool Finite(float v) { return std::isfinite(v); }
bool Finite(Vector3 v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
bool Finite(Quaternion q) { return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w); }

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

Quaternion NormalizedOrIdentity(Quaternion q) {
    const float len2 = Quaternion::Dot(q, q);
    // Written as a negated test so that a NaN length also ends in identity.
    if (!(len2 > 1e-12f)) return Quaternion::identity;
    const float inv = 1.0f / std::sqrt(len2);
    return {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
}

// Negative sizes pass, since BuildShape takes absolute values; only non-finite numbers and broken
// meshes are refused.
bool ValidShape(const ShapeDesc& shape) {
    if (!Finite(shape.center)) return false;
    switch (shape.type) {
        case ShapeType::Box: return Finite(shape.halfExtents);
        case ShapeType::Sphere: return Finite(shape.radius);
        case ShapeType::Capsule: return Finite(shape.radius) && Finite(shape.height);
        case ShapeType::Mesh: {
            const TriangleMesh* mesh = shape.mesh.get();
            // Seven indices, for example, are refused: two triangles and one left over.
            if (!mesh || mesh->indices.empty() || mesh->indices.size() % 3 != 0) return false;
            // Bullet takes both counts as int, so larger ones could not be handed over.
            if (mesh->vertices.size() > 0x7FFFFFFFu || mesh->indices.size() / 3 > 0x7FFFFFFFu) return false;
            // TriangleNormal and Bullet look vertices up by these indices without checking them
            // again.
            for (std::uint32_t i : mesh->indices)
                if (i >= mesh->vertices.size()) return false;
            return std::all_of(mesh->vertices.begin(), mesh->vertices.end(), [](Vector3 v) { return Finite(v); });
        }
    }
    // Reached only when type holds a value outside the enum.
    return false;
}

bool ValidPose(const Pose& pose) { return Finite(pose.position) && Finite(pose.rotation) && Finite(pose.scale); }

bool ValidLayer(int layer) { return layer >= 0 && layer < kLayerCount; }

}  // namespace

// ---- ShapeDesc factories -----------------------------------------------------

ShapeDesc ShapeDesc::Box(Vector3 halfExtents, Vector3 center) {
    ShapeDesc d;
    d.type = ShapeType::Box;
    d.halfExtents = halfExtents;
    d.center = center;
    return d;
}

ShapeDesc ShapeDesc::Sphere(float radius, Vector3 center) {
    ShapeDesc d;
    d.type = ShapeType::Sphere;
    d.radius = radius;
    d.center = center;
    return d;
}

ShapeDesc ShapeDesc::Capsule(float radius, float height, Vector3 center) {
    ShapeDesc d;
    d.type = ShapeType::Capsule;
    d.radius = radius;
    d.height = height;
    d.center = center;
    return d;
}

ShapeDesc ShapeDesc::Mesh(std::shared_ptr<const TriangleMesh> mesh, Vector3 center) {
    ShapeDesc d;
    d.type = ShapeType::Mesh;
    d.mesh = std::move(mesh);
    d.center = center;
    return d;
}

// ---- Impl ------------------------------------------------------------------------

PhysicsWorld::Impl::Impl()
    : config(SmallPools()),
      dispatcher(&config),
      world(&dispatcher, &broadphase, &config),
      noPairs(std::make_unique<NoPairs>()) {
    // The pair cache keeps just the raw pointer; noPairs owns the callback.
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(noPairs.get());
    // Nobody reads the pair cache, so a moved box need not be tested against
    // the tree for new pairs at once; that test would only wait for a collide
    // call the world never makes. Moving a body is then a tree update alone.
    broadphase.m_deferedcollide = true;
}

PhysicsWorld::Impl::~Impl() {
    // The Bullet world releases its proxies through the objects, so they go
    // first, while they still exist.
    for (Body& body : bodies)
        if (body.inWorld) world.removeCollisionObject(body.object.get());
}

// Resolves a handle, or returns null when it is stale. RemoveBody moves the slot to a new
// generation, so a handle with generation 4 no longer matches a slot at 5, even after another body
// moved in. AddBody may grow the table, so don't keep the pointer across it.
PhysicsWorld::Impl::Body* PhysicsWorld::Impl::Find(BodyId id) {
    if (id.generation == 0 || id.index >= bodies.size()) return nullptr;
    Body& body = bodies[id.index];
    return body.alive && body.generation == id.generation ? &body : nullptr;
}

const PhysicsWorld::Impl::Body* PhysicsWorld::Impl::Find(BodyId id) const {
    return const_cast<Impl*>(this)->Find(id);
}

// Works out rotation, scale and origin from the pose the caller set, and passes the transform to
// the Bullet object. The raw pose stays as given, so GetPose returns what was set.
void PhysicsWorld::Impl::UpdateDerivedPose(Body& body) {
    body.poseStale = false;
    body.rotation = NormalizedOrIdentity(body.pose.rotation);
    const Vector3 oldScale = body.scale;
    body.scale = Vector3::Max(Abs(body.pose.scale), Vector3(kMinSize, kMinSize, kMinSize));
    // The centre offset is scaled, then rotated, then moved. With centre (0, 1, 0), scale 2, no
    // rotation and position (5, 0, 0) the origin is (5, 2, 0).
    body.origin = body.pose.position + body.rotation * Vector3::Scale(body.shape.center, body.scale);
    if (body.object) {
        btTransform transform(ToBt(body.rotation), ToBt(body.origin));
        body.object->setWorldTransform(transform);
    }
    // Sizes are baked into the Bullet shape, so a new scale needs a new shape, while a move or
    // turn does not. In AddBody no shape exists yet, so this is skipped and AddBody builds it
    // itself.
    if (body.btShape && (oldScale - body.scale).sqrMagnitude() > 0.0f) BuildShape(body);
}

// Builds the Bullet shape from the description and body.scale, which must be up to date. dims
// keeps the scaled sizes for PoseBounds: half extents for a box, the radius in x for a sphere or
// capsule, half the capsule's straight part in y, and zero for a mesh.
bool PhysicsWorld::Impl::BuildShape(Body& body) {
    const ShapeDesc& s = body.shape;
    const Vector3 scale = body.scale;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    switch (s.type) {
        case ShapeType::Box: {
            body.dims = Vector3::Max(Vector3::Scale(Abs(s.halfExtents), scale), Vector3(kMinSize, kMinSize, kMinSize));
            shape = std::make_unique<btBoxShape>(ToBt(body.dims));
            break;
        }
        case ShapeType::Sphere: {
            // A sphere cannot stretch, so the largest axis decides: radius 0.5 with scale (1, 3,
            // 2) gives 1.5.
            const float r = std::fmax(kMinSize, std::fabs(s.radius) * std::fmax(scale.x, std::fmax(scale.y, scale.z)));
            body.dims = Vector3(r, 0.0f, 0.0f);
            shape = std::make_unique<btSphereShape>(r);
            break;
        }
        case ShapeType::Capsule: {
            const float r = std::fmax(kMinSize, std::fabs(s.radius) * std::fmax(scale.x, scale.z));
            const float height = std::fabs(s.height) * scale.y;
            // Bullet wants the length between the cap centres, not the total height. Radius 0.5
            // and height 2 give a half segment of 0.5, so a length of 1. Height 0.8 would give
            // -0.1, which becomes 0: a sphere.
            const float halfSegment = std::fmax(0.0f, height * 0.5f - r);
            body.dims = Vector3(r, halfSegment, 0.0f);
            shape = std::make_unique<btCapsuleShape>(r, 2.0f * halfSegment);
            break;
        }
        case ShapeType::Mesh: {
            const TriangleMesh& mesh = *s.mesh;
            // Bullet's interface takes mutable pointers but only reads static
            // meshes; the shared data stays untouched.
            meshArray = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(mesh.indices.size() / 3),
                reinterpret_cast<int*>(const_cast<std::uint32_t*>(mesh.indices.data())),
                static_cast<int>(3 * sizeof(std::uint32_t)), static_cast<int>(mesh.vertices.size()),
                const_cast<btScalar*>(&mesh.vertices.data()->x), static_cast<int>(sizeof(Vector3)));
            // The scale lives in this body's own array, so bodies sharing one mesh can have
            // different scales.
            meshArray->setScaling(ToBt(scale));
            body.dims = Vector3();
            shape = std::make_unique<btBvhTriangleMeshShape>(meshArray.get(), true, true);
            break;
        }
    }
    // The object is switched to the new shape before the old one is freed, so it never points at a
    // dead shape. The old shape also goes before the mesh array it reads from.
    if (body.object) body.object->setCollisionShape(shape.get());
    body.btShape = std::move(shape);
    body.meshArray = std::move(meshArray);
    // The slot comes from the body's address, so the reference must be an element of bodies, not a
    // copy.
    if (body.inWorld) MarkDirty(static_cast<std::uint32_t>(&body - bodies.data()));
    return true;
}

void PhysicsWorld::Impl::MarkDirty(std::uint32_t slot) {
    Body& body = bodies[slot];
    // The flag keeps a slot in the list at most once, however often the body moves between two
    // syncs.
    if (!body.inWorld || body.dirty) return;
    body.dirty = true;
    dirtySlots.push_back(slot);
}

void PhysicsWorld::Impl::Link(std::uint32_t slot) {
    Body& body = bodies[slot];
    if (body.inWorld) return;
    // A body can be unlinked with its pose still pending. Bullet files the box from the object's
    // transform, so the pose has to be worked out before the insert.
    if (body.poseStale) UpdateDerivedPose(body);
    // Group = the layer bit, so Bullet's own filtered callbacks select by
    // layer too; the mask stays "everything" because pairs are never made.
    world.addCollisionObject(body.object.get(), static_cast<int>(1u << body.layer), btBroadphaseProxy::AllFilter);
    const btBroadphaseProxy* proxy = body.object->getBroadphaseHandle();
    // Remembers the box as the tree holds it; later moves are compared with it. It has no slack
    // yet, which comes with the first refile in RefreshBounds.
    body.filedMin = FromBt(proxy->m_aabbMin);
    body.filedMax = FromBt(proxy->m_aabbMax);
    body.inWorld = true;
    ++changesSinceRebuild;
    ++stats.bodiesLinked;
    boundsStale = true;
}

void PhysicsWorld::Impl::Unlink(std::uint32_t slot) {
    Body& body = bodies[slot];
    if (!body.inWorld) return;
    world.removeCollisionObject(body.object.get());
    body.inWorld = false;
    body.dirty = false;
    // The flag and the list entry go together. With only the flag cleared, a relinked body could
    // be queued a second time.
    std::erase(dirtySlots, slot);
    ++changesSinceRebuild;
    boundsStale = true;
}

// Const because queries are, yet it writes to the tree and the cached bounds. Two threads must not
// sync the same world at once.
void PhysicsWorld::Impl::Sync() const {
    Impl& self = const_cast<Impl&>(*this);
    if (!dirtySlots.empty()) {
        for (std::uint32_t slot : dirtySlots) {
            Body& body = self.bodies[slot];
            if (body.inWorld) self.RefreshBounds(body);
            body.dirty = false;
        }
        dirtySlots.clear();
        boundsStale = true;
    }
    // Bodies inserted one by one make a passable tree; a full rebuild makes
    // one about 15% faster to cast through but costs milliseconds, so it
    // waits for a big batch of changes (a level load) instead of hitching
    // on spawns.
    const std::size_t batch = std::max<std::size_t>(32, static_cast<std::size_t>(world.getNumCollisionObjects()) / 2);
    if (changesSinceRebuild >= batch) {
        self.broadphase.optimize();
        changesSinceRebuild = 0;
        ++self.stats.broadphaseRebuilds;
    }
    if (boundsStale) {
        // In an empty world the old bounds stay in place but hasBounds is false, and Clip then
        // rejects every cast.
        hasBounds = world.getNumCollisionObjects() > 0;
        if (hasBounds) {
            btVector3 lo, hi;
            self.broadphase.getBroadphaseAabb(lo, hi);
            boundsMin = FromBt(lo);
            boundsMax = FromBt(hi);
        }
        boundsStale = false;
    }
}

namespace {

bool BoxHolds(Vector3 min, Vector3 max, const btVector3& lo, const btVector3& hi) {
    return min.x <= lo.x() && min.y <= lo.y() && min.z <= lo.z() && max.x >= hi.x() && max.y >= hi.y() &&
           max.z >= hi.z();
}

}  // namespace

// Computes the box of a sphere or capsule straight from the pending pose, without touching the
// Bullet object. It may use the stored scale and dims because SetPose applies a new scale at once;
// only position and rotation can be pending. For boxes and meshes it returns false and leaves lo
// and hi unset.
bool PhysicsWorld::Impl::PoseBounds(const Body& body, btVector3& lo, btVector3& hi) {
    if (body.shape.type != ShapeType::Sphere && body.shape.type != ShapeType::Capsule) return false;
    const Quaternion rotation = NormalizedOrIdentity(body.pose.rotation);
    const Vector3 centre = body.pose.position + rotation * Vector3::Scale(body.shape.center, body.scale);
    Vector3 extent(body.dims.x, body.dims.x, body.dims.x);
    // The extent is the radius plus the reach of the turned axis. With radius 0.5 and half segment
    // 0.5, an upright capsule gets (0.5, 1, 0.5) and one lying along X gets (1, 0.5, 0.5).
    if (body.shape.type == ShapeType::Capsule) extent = extent + Abs(rotation * Vector3(0.0f, body.dims.y, 0.0f));
    lo = ToBt(centre - extent);
    hi = ToBt(centre + extent);
    return true;
}

bool PhysicsWorld::Impl::InFiledBox(const Body& body) {
    btVector3 lo, hi;
    return PoseBounds(body, lo, hi) && BoxHolds(body.filedMin, body.filedMax, lo, hi);
}

void PhysicsWorld::Impl::RefreshBounds(Body& body) {
    btVector3 lo, hi;
    // Queries take the box only as a first cut and test the shape itself at
    // its exact pose, so a box with some slack round the shape stays good
    // while the body moves within it: a walking body is refiled in the tree
    // every few frames instead of every frame. A sphere or capsule still in
    // its box keeps its pose unworked until a query comes near it (Accept).
    if (body.poseStale && InFiledBox(body)) return;
    if (body.poseStale) UpdateDerivedPose(body);
    btCollisionObject& object = *body.object;
    btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!proxy) return;
    body.btShape->getAabb(object.getWorldTransform(), lo, hi);
    // A shape that shrank within its filed box keeps that box: larger than needed, but still valid
    // as a first cut.
    if (BoxHolds(body.filedMin, body.filedMax, lo, hi)) return;
    const btVector3 slack(kBoundsSlack, kBoundsSlack, kBoundsSlack);
    broadphase.setAabb(proxy, lo - slack, hi + slack, &dispatcher);
    // Read back from the proxy, so that later checks compare with what the tree really holds.
    body.filedMin = FromBt(proxy->m_aabbMin);
    body.filedMax = FromBt(proxy->m_aabbMax);
    ++stats.boundsUpdates;
}

bool PhysicsWorld::Impl::Accept(const btBroadphaseProxy* proxy, const Rule& rule) const {
    // The group is the body's layer bit, so layer 3 passes when the mask has bit 8 set. The cast
    // back to unsigned matters for layer 31, whose bit is the sign bit of the int.
    if ((static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & rule.layerMask) == 0) return false;
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == rule.ignore) return false;
    const std::uint32_t slot = SlotOf(object);
    if (bodies[slot].trigger && !rule.hitTriggers) return false;
    if (rule.ignoredSlots)
        for (std::uint32_t other : *rule.ignoredSlots)
            if (other == slot) return false;
    // Every query asks here before it tests a body's shape: the place to
    // bring a pose left for later (RefreshBounds) up to date.
    if (bodies[slot].poseStale) const_cast<Impl*>(this)->UpdateDerivedPose(const_cast<Body&>(bodies[slot]));
    return true;
}

// Cuts a cast down to the part inside the world's bounds, widened by pad on each side, and reports
// false when nothing is left. With X bounds 0 to 10, a ray from x = -5 along +X enters at 5 and
// leaves at 15: start 5, length 10. A maxDistance of 8 shortens the length to 3.
bool PhysicsWorld::Impl::Clip(Vector3 origin, Vector3 dir, float maxDistance, float pad, Cast& cast) const {
    if (!hasBounds) return false;
    float t0 = 0.0f;
    float t1 = std::fmin(maxDistance, kMaxCastDistance);
    for (int i = 0; i < 3; ++i) {
        const float lo = boundsMin[i] - pad;
        const float hi = boundsMax[i] + pad;
        // A ray parallel to this pair of faces never crosses them, so it only matters whether the
        // origin lies between them. This also avoids dividing by zero.
        if (std::fabs(dir[i]) < 1e-12f) {
            if (origin[i] < lo || origin[i] > hi) return false;
            continue;
        }
        float a = (lo - origin[i]) / dir[i];
        float b = (hi - origin[i]) / dir[i];
        if (a > b) std::swap(a, b);
        t0 = std::fmax(t0, a);
        t1 = std::fmin(t1, b);
        if (t0 > t1) return false;
    }
    // Also turns away a maxDistance of zero or less, and a ray that merely touches the bounds at
    // one point.
    if (!(t1 > t0)) return false;
    cast.from = origin + dir * t0;
    cast.dir = dir;
    cast.start = t0;
    cast.length = t1 - t0;
    return true;
}

// The body must be a mesh. Vertices are scaled before the cross product because uneven scale tilts
// a face: a 45 degree slope with normal along (1, 1, 0), stretched to twice its size along X, has
// its normal along (1, 2, 0).
btVector3 PhysicsWorld::Impl::TriangleNormal(const Body& body, int triangleIndex) const {
    const TriangleMesh& mesh = *body.shape.mesh;
    const std::size_t base = static_cast<std::size_t>(triangleIndex) * 3;
    const Vector3 a = Vector3::Scale(mesh.vertices[mesh.indices[base]], body.scale);
    const Vector3 b = Vector3::Scale(mesh.vertices[mesh.indices[base + 1]], body.scale);
    const Vector3 c = Vector3::Scale(mesh.vertices[mesh.indices[base + 2]], body.scale);
    return ToBt(body.rotation * Vector3::Cross(b - a, c - a).normalized());
}

RaycastHit PhysicsWorld::Impl::MakeHit(const Cast& cast, const CastHit& hit) const {
    RaycastHit out;
    out.point = hit.point;
    out.normal = hit.normal;
    // hit.t counts from the clipped start, so the skipped part is added back: start 5 and t 2 give
    // 7 from the caller's origin.
    out.distance = cast.start + hit.t;
    out.body = IdOf(hit.slot);
    out.userValue = bodies[hit.slot].userValue;
    return out;
}

// ---- PhysicsWorld: bodies ----------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

// All checks come before a slot is taken, so a refused body leaves the world unchanged and returns
// the empty handle.
BodyId PhysicsWorld::AddBody(const BodyDesc& desc) {
    if (!ValidShape(desc.shape)) {
        Debug::LogError("PhysicsWorld: invalid shape, body not added");
        return {};
    }
    if (!ValidPose(desc.pose)) {
        Debug::LogError("PhysicsWorld: non-finite pose, body not added");
        return {};
    }
    if (!ValidLayer(desc.layer)) {
        Debug::LogError("PhysicsWorld: layer " + std::to_string(desc.layer) + " is outside 0..31, body not added");
        return {};
    }
    Impl& im = *impl_;
    std::uint32_t slot;
    // A reused slot was reset by RemoveBody and keeps only its new generation, so just the values
    // from desc need setting.
    if (!im.freeSlots.empty()) {
        slot = im.freeSlots.back();
        im.freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(im.bodies.size());
        im.bodies.emplace_back();
    }
    Impl::Body& body = im.bodies[slot];
    body.alive = true;
    body.trigger = desc.isTrigger;
    body.enabled = desc.enabled;
    body.layer = desc.layer;
    body.userValue = desc.userValue;
    body.shape = desc.shape;
    body.pose = desc.pose;
    body.object = std::make_unique<btCollisionObject>();
    // Leads from a Bullet object back to its slot.
    body.object->setUserIndex(static_cast<int>(slot));
    body.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    // The order matters: BuildShape needs the scale worked out here, and Link needs both transform
    // and shape to file the box. A disabled body is built in full but not linked.
    im.UpdateDerivedPose(body);
    im.BuildShape(body);
    if (body.enabled) im.Link(slot);
    ++im.liveCount;
    return im.IdOf(slot);
}

bool PhysicsWorld::RemoveBody(BodyId id) {
    Impl& im = *impl_;
    Impl::Body* body = im.Find(id);
    if (!body) return false;
    const std::uint32_t slot = id.index;
    // The ignore lists hold bare slots without a generation. The slot must leave its partners'
    // lists, or the next body placed there would inherit the ignored pairs.
    for (std::uint32_t other : body->ignored) std::erase(im.bodies[other].ignored, slot);
    // Has to come before the reset below, which frees the Bullet object while the world would
    // still list it.
    im.Unlink(slot);
    // Generation 0 means "no body", so the counter wraps from its largest value to 1.
    const std::uint32_t nextGeneration = body->generation + 1 == 0 ? 1 : body->generation + 1;
    *body = Impl::Body{};
    body->generation = nextGeneration;
    im.freeSlots.push_back(slot);
    --im.liveCount;
    return true;
}

bool PhysicsWorld::Contains(BodyId id) const { return impl_->Find(id) != nullptr; }

std::size_t PhysicsWorld::BodyCount() const { return impl_->liveCount; }

PhysicsWorldStats PhysicsWorld::stats() const { return impl_->stats; }

bool PhysicsWorld::SetPose(BodyId id, const Pose& pose) {
    Impl::Body* body = impl_->Find(id);
    if (!body) return false;
    if (!ValidPose(pose)) {
        Debug::LogError("PhysicsWorld: non-finite pose ignored");
        return false;
    }
    // A new scale may rebuild the shape: at once. A move or turn alone is
    // worked out when the body is next refiled or tested by a query.
    const bool rescaled = pose.scale.x != body->pose.scale.x || pose.scale.y != body->pose.scale.y ||
                          pose.scale.z != body->pose.scale.z;
    body->pose = pose;
    // Sync and Accept don't reach a body outside the world, so nothing would pick up a pending
    // pose later.
    if (rescaled || !body->inWorld) {
        impl_->UpdateDerivedPose(*body);
    } else {
        body->poseStale = true;
        // Still inside its filed box: the broadphase has nothing to learn.
        if (!body->dirty && Impl::InFiledBox(*body)) return true;
    }
    impl_->MarkDirty(id.index);
    return true;
}

// Keeps the present scale, so the shape is never rebuilt by this call.
bool PhysicsWorld::SetPose(BodyId id, Vector3 position, Quaternion rotation) {
    const Impl::Body* body = impl_->Find(id);
    if (!body) return false;
    return SetPose(id, Pose{position, rotation, body->pose.scale});
}

bool PhysicsWorld::SetShape(BodyId id, const ShapeDesc& shape) {
    Impl& im = *impl_;
    Impl::Body* body = im.Find(id);
    if (!body) return false;
    if (!ValidShape(shape)) {
        Debug::LogError("PhysicsWorld: invalid shape ignored");
        return false;
    }
    // The broadphase proxy remembers the shape, so a new shape goes in through
    // a fresh proxy. The colliders call this only on a real change of size or
    // offset, so a steady frame never gets here.
    const bool linked = body->inWorld;
    im.Unlink(id.index);
    body->shape = shape;
    im.UpdateDerivedPose(*body);
    im.BuildShape(*body);
    if (linked) im.Link(id.index);
    return true;
}

bool PhysicsWorld::SetLayer(BodyId id, int layer) {
    Impl& im = *impl_;
    Impl::Body* body = im.Find(id);
    if (!body) return false;
    if (!ValidLayer(layer)) {
        Debug::LogError("PhysicsWorld: layer " + std::to_string(layer) + " is outside 0..31");
        return false;
    }
    body->layer = layer;
    // Changed in place, since the layer has no effect on where the box sits in the tree. An
    // unlinked body gets its group from Link.
    if (body->inWorld) body->object->getBroadphaseHandle()->m_collisionFilterGroup = static_cast<int>(1u << layer);
    return true;
}

bool PhysicsWorld::SetTrigger(BodyId id, bool isTrigger) {
    Impl::Body* body = impl_->Find(id);
    if (!body) return false;
    // Accept reads this flag from the body on each test, so nothing needs refiling.
    body->trigger = isTrigger;
    return true;
}

// Repeating a call is harmless, as Link and Unlink check inWorld. A disabled body keeps its
// handle, shape and ignored pairs.
bool PhysicsWorld::SetEnabled(BodyId id, bool enabled) {
    Impl& im = *impl_;
    Impl::Body* body = im.Find(id);
    if (!body) return false;
    body->enabled = enabled;
    if (enabled)
        im.Link(id.index);
    else
        im.Unlink(id.index);
    return true;
}

bool PhysicsWorld::SetUserValue(BodyId id, std::uint64_t value) {
    Impl::Body* body = impl_->Find(id);
    if (!body) return false;
    body->userValue = value;
    return true;
}

Pose PhysicsWorld::GetPose(BodyId id) const {
    const Impl::Body* body = impl_->Find(id);
    return body ? body->pose : Pose{};
}

ShapeDesc PhysicsWorld::GetShape(BodyId id) const {
    const Impl::Body* body = impl_->Find(id);
    return body ? body->shape : ShapeDesc{};
}

// For an unknown handle the getters return a default that can equal a real value, as layer 0 does;
// Contains tells the two apart.
int PhysicsWorld::GetLayer(BodyId id) const {
    const Impl::Body* body = impl_->Find(id);
    return body ? body->layer : 0;
}

bool PhysicsWorld::IsTrigger(BodyId id) const {
    const Impl::Body* body = impl_->Find(id);
    return body && body->trigger;
}

bool PhysicsWorld::IsEnabled(BodyId id) const {
    const Impl::Body* body = impl_->Find(id);
    return body && body->enabled;
}

std::uint64_t PhysicsWorld::GetUserValue(BodyId id) const {
    const Impl::Body* body = impl_->Find(id);
    return body ? body->userValue : 0;
}

// Measures the shape at its exact pose, not the filed box with its slack, so it also works for a
// disabled body.
bool PhysicsWorld::GetBounds(BodyId id, Vector3& min, Vector3& max) const {
    Impl::Body* body = impl_->Find(id);
    if (!body) return false;
    if (body->poseStale) impl_->UpdateDerivedPose(*body);
    btVector3 lo, hi;
    body->btShape->getAabb(body->object->getWorldTransform(), lo, hi);
    min = FromBt(lo);
    max = FromBt(hi);
    return true;
}

// ---- Collision rules for the character sweep --------------------------------------------

void PhysicsWorld::IgnoreCollision(BodyId a, BodyId b, bool ignore) {
    Impl& im = *impl_;
    Impl::Body* bodyA = im.Find(a);
    Impl::Body* bodyB = im.Find(b);
    if (!bodyA || !bodyB || a == b) return;
    // Erasing first keeps a repeated call from storing the pair twice. Both bodies list each
    // other, so either one can answer for the pair and RemoveBody can find the partners.
    std::erase(bodyA->ignored, b.index);
    std::erase(bodyB->ignored, a.index);
    if (ignore) {
        bodyA->ignored.push_back(b.index);
        bodyB->ignored.push_back(a.index);
    }
}

bool PhysicsWorld::GetIgnoreCollision(BodyId a, BodyId b) const {
    const Impl::Body* bodyA = impl_->Find(a);
    if (!bodyA || !impl_->Find(b)) return false;
    return std::find(bodyA->ignored.begin(), bodyA->ignored.end(), b.index) != bodyA->ignored.end();
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) {
        Debug::LogError("PhysicsWorld: IgnoreLayerCollision needs layers in 0..31");
        return;
    }
    auto& m = impl_->layerIgnores;
    if (ignore) {
        // Both rows are set so that the order of the layers doesn't matter: for layers 3 and 5,
        // row 3 gets bit 5 and row 5 gets bit 3. Two equal layers set one bit, ignoring collisions
        // within that layer.
        m[layer1] |= 1u << layer2;
        m[layer2] |= 1u << layer1;
    } else {
        m[layer1] &= ~(1u << layer2);
        m[layer2] &= ~(1u << layer1);
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) return false;
    return (impl_->layerIgnores[layer1] >> layer2) & 1u;
}

// ---- Native access -------------------------------------------------------------------

struct PhysicsWorldAccess {
    static PhysicsWorld::Impl& Get(PhysicsWorld& world) { return *world.impl_; }
};

btCollisionWorld& NativeCollisionWorld(PhysicsWorld& world) {
    PhysicsWorld::Impl& im = PhysicsWorldAccess::Get(world);
    // Refiles queued boxes before Bullet's tree is read directly. The returned reference lives
    // only as long as the PhysicsWorld.
    im.Sync();
    return im.world;
}

}  // namespace fps
