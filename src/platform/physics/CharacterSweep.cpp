// Capsule sweep-and-slide for characters (PhysicsWorld::MoveCharacter).
//
// A move runs in three passes, each a capsule sweep (radius grown by the skin
// width) through btCollisionWorld::convexSweepTest:
//   up    the move's upward part, plus a lift of stepHeight when the
//         character stands on ground and moves sideways;
//   side  the horizontal part, sliding along what it hits; ground too steep
//         to walk counts as a wall here, so slopes are not climbed by sliding;
//   down  the downward part plus the lift that was used; it stops on
//         walkable ground and slides down steeper ground.
// A lifted move whose down pass meets steep ground (or a ledge higher than
// the step height) is redone without the lift, so a step never helps up a
// slope or ledge the character could not walk.

#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace fps {

using namespace physics_detail;

namespace {

constexpr int kMaxSlides = 5;
constexpr float kMinMove = 1e-5f;
// Sweeps stop this far short of a hit, so the next sweep starts clear of it.
constexpr float kContactOffset = 1e-3f;
// A character is on ground when ground lies within this distance below it.
constexpr float kGroundProbe = 0.01f;
// Contact normals with |y| below this touch the capsule's side.
constexpr float kSideNormalY = 0.05f;

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

enum class Pass { Up, Side, Down };

class Mover {
public:
    /// `stepTop` is the highest ledge (world y) the capsule may glide onto or
    /// settle on through a leaning contact.
    Mover(const PhysicsWorld::Impl& world, const btCapsuleShape& shape, const Rule& rule, float cosSlopeLimit,
          float stepTop)
        : world_(world), shape_(shape), rule_(rule), cosSlopeLimit_(cosSlopeLimit), stepTop_(stepTop) {}

    struct Outcome {
        Vector3 position;
        bool touchedSteep = false;  // the down pass met ground it cannot stand on
    };

    Outcome Run(Vector3 start, Vector3 move, float lift, CharacterMoveResult& result) {
        result_ = &result;
        result.collisionFlags = kCollidedNone;
        result.contactCount = 0;
        result.groundNormal = Vector3::zero;
        result.groundBody = BodyId{};
        touchedSteep_ = false;

        Vector3 pos = start;
        const float up = std::fmax(0.0f, move.y);
        const float down = std::fmax(0.0f, -move.y);
        float liftUsed = 0.0f;
        if (up + lift > 0.0f) {
            // Only the move's own rise reports a ceiling, not the lift.
            const float moved = Straight(pos, Vector3::up * (up + lift), up);
            pos += Vector3::up * moved;
            liftUsed = std::fmax(0.0f, moved - up);
        }
        pos = Slide(pos, Vector3(move.x, 0.0f, move.z), Pass::Side);
        if (down + liftUsed > 0.0f) pos = Slide(pos, Vector3::down * (down + liftUsed), Pass::Down);
        return Outcome{pos, touchedSteep_};
    }

    /// Sweeps straight along `motion` without sliding; returns the distance
    /// moved. A hit counts as a contact when it cuts the first `reportWithin`.
    float Straight(Vector3 pos, Vector3 motion, float reportWithin) {
        const float len = motion.magnitude();
        if (len < kMinMove) return 0.0f;
        CastHit hit;
        if (!SweepOnce(pos, motion / len, len, hit)) return len;
        if (hit.t < reportWithin) Touch(hit, Pass::Up);
        return std::fmax(0.0f, hit.t - kContactOffset);
    }

    /// Whether ground lies within kGroundProbe below `pos`.
    bool Ground(Vector3 pos, CastHit& hit) const {
        return SweepOnce(pos, Vector3::down, kGroundProbe, hit) && hit.normal.y > kSideNormalY;
    }

    void TouchGround(const CastHit& hit) { Touch(hit, Pass::Down); }

private:
    bool SweepOnce(Vector3 pos, Vector3 dir, float len, CastHit& hit) const {
        Cast cast;
        cast.from = pos;
        cast.dir = dir;
        cast.length = len;
        // Double-sided meshes: a character must not fall through a floor or
        // walk through a wall made of one-sided triangles.
        const PhysicsWorld::Impl::SweepOptions options{false, true, false};
        return world_.Sweep(shape_, cast, rule_, options, hit);
    }

    Vector3 Slide(Vector3 pos, Vector3 motion, Pass pass) {
        const Vector3 wanted = motion;
        Vector3 remaining = motion;
        for (int i = 0; i < kMaxSlides; ++i) {
            const float len = remaining.magnitude();
            if (len < kMinMove) break;
            const Vector3 dir = remaining / len;
            CastHit hit;
            if (!SweepOnce(pos, dir, len, hit)) {
                pos += remaining;
                break;
            }
            const float advance = std::fmax(0.0f, hit.t - kContactOffset);
            pos += dir * advance;
            const bool walkable = Walkable(hit);
            Touch(hit, pass);
            Vector3 plane = hit.normal;
            if (pass == Pass::Down) {
                if (hit.normal.y > kSideNormalY) {
                    if (walkable) break;  // landed
                    touchedSteep_ = true;
                }
            } else if (!walkable) {
                // A wall, a ceiling or a slope too steep to walk: slide
                // sideways along it, never up it.
                plane = Vector3(hit.normal.x, 0.0f, hit.normal.z).normalized();
                if (plane == Vector3::zero) break;
            }
            remaining = dir * (len - advance);
            remaining -= plane * Vector3::Dot(remaining, plane);
            if (Vector3::Dot(remaining, wanted) <= 0.0f) break;  // would turn back: stuck in a corner
        }
        return pos;
    }

    /// Whether the surface under a contact can be walked on. The contact
    /// normal of an edge or a step's corner leans toward the capsule, so a
    /// leaning normal is checked against the surface itself with a short ray
    /// just beyond the contact. The rounded bottom would otherwise glide
    /// onto (or settle on) any ledge below its sphere's centre; only ledges
    /// within the step height of where the move started count.
    bool Walkable(const CastHit& hit) const {
        if (hit.normal.y >= cosSlopeLimit_ - 1e-4f) return true;
        if (hit.normal.y <= kSideNormalY) return false;
        if (hit.point.y > stepTop_) return false;
        const Vector3 across(hit.normal.x, 0.0f, hit.normal.z);
        const float acrossLen = across.magnitude();
        if (acrossLen < 1e-6f) return false;
        constexpr float kStep = 0.01f;
        const float rise = Mathf::Clamp(kStep * (1.0f + acrossLen / hit.normal.y), kStep, 0.5f);
        Cast ray;
        ray.from = hit.point - across / acrossLen * kStep + Vector3::up * rise;
        ray.dir = Vector3::down;
        ray.length = 2.0f * rise;
        CastHit surface;
        return world_.CastRay(ray, rule_, surface) && surface.normal.y >= cosSlopeLimit_ - 1e-4f;
    }

    void Touch(const CastHit& hit, Pass pass) {
        CharacterMoveResult& r = *result_;
        const float ny = hit.normal.y;
        if (ny > kSideNormalY) {
            r.collisionFlags |= kCollidedBelow;
            if (pass == Pass::Down || r.groundBody.IsNone()) {
                r.groundNormal = hit.normal;
                r.groundBody = world_.IdOf(hit.slot);
            }
        } else if (ny < -kSideNormalY) {
            r.collisionFlags |= kCollidedAbove;
        } else {
            r.collisionFlags |= kCollidedSides;
        }
        if (r.contactCount < kMaxCharacterContacts) {
            CharacterContact& c = r.contacts[static_cast<std::size_t>(r.contactCount++)];
            c.point = hit.point;
            c.normal = hit.normal;
            c.body = world_.IdOf(hit.slot);
            c.userValue = world_.bodies[hit.slot].userValue;
        }
    }

    const PhysicsWorld::Impl& world_;
    const btCapsuleShape& shape_;
    const Rule& rule_;
    float cosSlopeLimit_;
    float stepTop_;
    CharacterMoveResult* result_ = nullptr;
    bool touchedSteep_ = false;
};

}  // namespace

CharacterMoveResult PhysicsWorld::MoveCharacter(const CharacterCapsule& capsule, Vector3 position,
                                                Vector3 desiredMove, const CharacterSettings& settings) const {
    CharacterMoveResult result;
    result.newPosition = position;
    const bool valid = Finite(position) && Finite(desiredMove) && Finite(capsule.center) &&
                       std::isfinite(capsule.radius) && capsule.radius > 0.0f && std::isfinite(capsule.height) &&
                       std::isfinite(settings.stepHeight) && std::isfinite(settings.slopeLimit) &&
                       std::isfinite(settings.skinWidth);
    if (!valid) {
        Debug::LogError("PhysicsWorld: MoveCharacter needs finite inputs and a positive radius");
        return result;
    }
    const Impl& im = *impl_;
    im.Sync();

    const Impl::Body* self = im.Find(settings.self);
    int layer = settings.layer >= 0 ? settings.layer : (self ? self->layer : 0);
    if (layer >= kLayerCount) layer = 0;
    Rule rule;
    rule.layerMask = settings.layerMask & ~im.layerIgnores[static_cast<std::size_t>(layer)];
    rule.hitTriggers = false;
    if (self) {
        rule.ignore = self->object.get();
        rule.ignoredSlots = &self->ignored;
    }

    const float skin = std::fmax(settings.skinWidth, 1e-3f);
    const float halfSegment = std::fmax(0.0f, std::fabs(capsule.height) * 0.5f - capsule.radius);
    const btCapsuleShape shape(capsule.radius + skin, 2.0f * halfSegment);
    const float slopeLimit = Mathf::Clamp(settings.slopeLimit, 0.0f, 90.0f);
    const Vector3 start = position + capsule.center;
    const float groundY = start.y - halfSegment - capsule.radius - skin;
    Mover mover(im, shape, rule, std::cos(slopeLimit * Mathf::Deg2Rad),
                groundY + std::fmax(0.0f, settings.stepHeight) + 1e-3f);

    const bool sideways = desiredMove.x * desiredMove.x + desiredMove.z * desiredMove.z > kMinMove * kMinMove;
    CastHit ground;
    const bool canStep = sideways && settings.stepHeight > 0.0f && desiredMove.y <= 0.0f && mover.Ground(start, ground);

    Mover::Outcome outcome = mover.Run(start, desiredMove, canStep ? settings.stepHeight : 0.0f, result);
    if (canStep && outcome.touchedSteep) outcome = mover.Run(start, desiredMove, 0.0f, result);

    if (!(result.collisionFlags & kCollidedBelow) && desiredMove.y <= 0.0f && mover.Ground(outcome.position, ground))
        mover.TouchGround(ground);

    result.newPosition = outcome.position - capsule.center;
    result.grounded = (result.collisionFlags & kCollidedBelow) != 0;
    return result;
}

}  // namespace fps
