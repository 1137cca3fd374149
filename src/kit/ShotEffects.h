#pragma once
/// What a shot leaves in the world besides its particles: tracers, ejected
/// shell casings and marks where bullets land (holes on walls and ground,
/// blood on bodies).
///
/// - Tracer: a bright streak `tracerLength` long that leaves the muzzle and
///   runs to where the shot stopped at `tracerSpeed`, then is gone. Weapons
///   ask IsTracerRound for every round; one round in BudgetFor().tracerEvery
///   carries one (the first of each group).
/// - Casing: a small cylinder thrown right and up from the ejection port,
///   falling with gravity; it bounces once off the first surface it meets,
///   lies still on the second and is gone after `casingSeconds`.
/// - Mark: a dark disc on the struck surface, facing along its normal and
///   lifted a few millimetres off it; its rim takes the surface's own colour
///   so it blends in. It shrinks away over the last part of its life. A mark
///   follows what it is on and goes with it. Marks on bodies are red and
///   live `bloodSeconds`.
///
/// Everything is pooled: the objects are made on the first use, the oldest
/// is reused once the quality's cap is reached, and all of a kind share one
/// mesh and one material, so each kind is one instanced draw call (tints
/// vary per object). Effects cast no shadows. Low quality shows no casings,
/// fewer tracers and fewer, shorter-lived marks.
///
/// Effects move with the world when the origin shifts (OriginShifter).
///
/// Time: game time (bullet time slows casings and tracers down). Random
/// numbers come from the component's own seeded sequence, so effects never
/// change the shots' own spread.

#include <cstdint>
#include <vector>

#include "platform/engine/Instance.h"
#include "platform/engine/Scene.h"
#include "platform/math/Random.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/GraphicsSettings.h"

namespace fps {

class Collider;
class MeshRenderer;

/// How many effects a graphics quality affords.
struct ShotEffectBudget {
    /// One round in this many carries a tracer (0: none).
    int tracerEvery = 3;
    /// Live at once, per kind (0: the kind is off).
    int tracers = 12;
    int casings = 24;
    int marks = 64;
    /// Seconds a bullet mark stays.
    float markSeconds = 10.0f;
};

ShotEffectBudget BudgetFor(GraphicsQuality quality);

/// What a weapon throws out of its ejection port.
enum class CasingKind { Pistol, Rifle, Sniper, Shell };

class ShotEffects : public Behaviour {
public:
    /// The live one in the loaded scenes, or nullptr.
    static ShotEffects* Current() { return _instance.Get(); }

    float tracerSpeed = 400.0f;
    float tracerLength = 4.0f;
    float casingSeconds = 2.0f;
    float bloodSeconds = 3.0f;
    /// Metres a mark sits off its surface (against depth fighting).
    float markOffset = 0.006f;
    /// Diameters in metres.
    float holeSize = 0.12f;
    float bloodSize = 0.2f;
    /// What casings land on.
    LayerMask casingMask = 0;

    ShotEffects();

    /// The budget of the current graphics quality.
    ShotEffectBudget Budget() const;
    /// Whether round `round` (1 for the first) carries a tracer.
    bool IsTracerRound(int round) const;

    /// A tracer from `from` to `to`; false when the quality allows none.
    bool SpawnTracer(Vector3 from, Vector3 to);
    /// A casing at `port`, thrown along the weapon's `right` and `up`.
    bool EjectCasing(CasingKind kind, Vector3 port, Vector3 right, Vector3 up);
    /// A mark on `struck` at `point`: blood on NPC body parts, a hole
    /// elsewhere (nothing on colliders that draw nothing).
    bool SpawnMark(Vector3 point, Vector3 normal, const Collider* struck);

    /// Effects in play now, per kind.
    int liveTracers() const { return Live(tracers_); }
    int liveCasings() const { return Live(casings_); }
    int liveMarks() const { return Live(marks_); }
    /// Effects made since the component was made (each pool's objects).
    int tracerObjects() const { return static_cast<int>(tracers_.size()); }
    int casingObjects() const { return static_cast<int>(casings_.size()); }
    int markObjects() const { return static_cast<int>(marks_.size()); }
    /// Spawned since the component was made.
    int tracersSpawned() const { return tracersSpawned_; }
    int casingsSpawned() const { return casingsSpawned_; }
    int marksSpawned() const { return marksSpawned_; }

    /// A live effect's object, by pool slot (tests look at them).
    struct Slot {
        Ref<MeshRenderer> renderer;
        bool live = false;
        float age = 0;
        float life = 0;
        uint64_t serial = 0;
        // Tracers: path and distance run. Casings: flight. Marks: surface.
        Vector3 from, dir, velocity, spinAxis, normal, localPoint, localNormal;
        float length = 0, travelled = 0, spin = 0, size = 0;
        int bounces = 0;
        bool resting = false;
        /// A mark of blood on a body.
        bool blood = false;
        /// Frame it was spawned in.
        int frame = 0;
        Ref<Transform> anchor;
        Quaternion roll = Quaternion::identity;
    };
    const std::vector<Slot>& tracers() const { return tracers_; }
    const std::vector<Slot>& casings() const { return casings_; }
    const std::vector<Slot>& marks() const { return marks_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnOriginShifted(Vector3 offset);
    enum class Pool { Tracer, Casing, Mark };
    static int Live(const std::vector<Slot>& pool);
    Slot* Take(Pool pool, std::vector<Slot>& slots, int cap);
    /// Ages a live effect; false (released) once its object or its life is gone.
    bool Age(Slot& s, float dt);
    void StepTracer(Slot& s, float dt, Vector3 camera);
    void StepCasing(Slot& s, float dt);
    void StepMark(Slot& s, float dt);
    void Release(Slot& s);

    std::vector<Slot> tracers_, casings_, marks_;
    RandomGenerator random_;
    uint64_t serial_ = 0;
    int tracersSpawned_ = 0, casingsSpawned_ = 0, marksSpawned_ = 0;

    static inline InstanceSlot<ShotEffects> _instance;
};

}  // namespace fps
