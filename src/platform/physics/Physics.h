#pragma once
/// Scene queries, as the game's code calls them: static functions over the
/// current engine's collision world. Hits come back with their collider, so
/// callers reach the object that was hit.
///
/// Defaults: every layer but "Ignore Raycast" (layer 2), unlimited distance,
/// triggers hit (queriesHitTriggers, on unless changed). IgnoreCollision and
/// IgnoreLayerCollision change character movement only, never queries.
/// RaycastAll returns hits sorted by distance, nearest first.

#include <span>
#include <vector>

#include "platform/engine/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace fps {

inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr LayerMask kDefaultRaycastLayers = ~(LayerMask{1} << kIgnoreRaycastLayer);

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct Hit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Collider* collider = nullptr;

    Transform* transform() const { return collider ? collider->transform() : nullptr; }
    GameObject* gameObject() const { return collider ? collider->gameObject() : nullptr; }
};

class Physics {
public:
    static inline bool queriesHitTriggers = true;

    static bool Raycast(Vector3 origin, Vector3 direction, Hit& hit, float maxDistance = Mathf::Infinity,
                        LayerMask mask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                        LayerMask mask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Fills `hits` (cleared first), nearest first; returns the count.
    static int RaycastAll(Vector3 origin, Vector3 direction, std::vector<Hit>& hits,
                          float maxDistance = Mathf::Infinity, LayerMask mask = kDefaultRaycastLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(Vector3 from, Vector3 to, Hit& hit, LayerMask mask = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// First hit along points[0] -> points[1] -> ...; `segment` is the index
    /// of the segment it is on and hit.distance is measured from that
    /// segment's start. A straight path costs one ray whatever its length.
    static bool LinecastPath(std::span<const Vector3> points, Hit& hit, std::size_t& segment,
                             LayerMask mask = kDefaultRaycastLayers,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, Hit& hit,
                           float maxDistance = Mathf::Infinity, LayerMask mask = kDefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, LayerMask mask = kAllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
    static bool GetIgnoreCollision(Collider* a, Collider* b);
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    /// Sweep-and-slide of a character capsule; `self` (its own collider) is
    /// left out and its ignored pairs are honoured.
    static CharacterMoveResult MoveCharacter(const CharacterCapsule& capsule, Vector3 position, Vector3 desiredMove,
                                             CharacterSettings settings = {}, Collider* self = nullptr);

    /// The current engine's world, synced with every collider.
    static PhysicsWorld& world();
};

/// The engine service behind colliders and queries.
class PhysicsScene final : public EngineSystem {
public:
    PhysicsWorld& world() { return world_; }
    /// Brings every moved collider's body up to date (cheap when nothing moved).
    void Sync();
    int colliderCount() const { return static_cast<int>(colliders_.size()); }
    static Collider* ColliderOf(std::uint64_t userValue) { return reinterpret_cast<Collider*>(userValue); }
    static PhysicsScene* Current();

    void Add(Collider* c);
    void Remove(Collider* c);
    void Reshape(Collider* c);

    void OnFixedStep(float) override { Sync(); }

private:
    // What each collider's body was last synced from, kept together so a
    // sync reads one transform per collider and nothing else.
    struct Entry {
        Collider* collider;
        Transform* transform;
        std::uint64_t version;
        int layer;
    };
    void SyncOne(Entry& e, bool layers);
    PhysicsWorld world_;
    std::vector<Entry> colliders_;
    std::uint64_t syncedEpoch_ = ~std::uint64_t{0};
    std::uint64_t syncedLayerEpoch_ = ~std::uint64_t{0};
};

}  // namespace fps
