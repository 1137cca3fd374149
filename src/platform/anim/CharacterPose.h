#pragma once
/// The procedural pose of a jointed mannequin (torso, head, two-segment limbs,
/// a two-handed gun) for each kind of animator state, and blending between
/// poses. Pure functions of (kind, normalized time, params): no clips, no state.
///
/// Frames: character space has its origin on the ground between the feet at
/// rest, +Y up, +Z forward, +X right (left-handed). In the rest pose the body
/// stands straight with the limbs hanging down (-Y) from their joints. A
/// joint's rotation is local: relative to its parent's frame (Hips -> Spine ->
/// Head and upper arms; Hips -> upper legs; upper -> lower limb). Angles read
/// as the engine's Euler angles: positive x pitches a limb backwards / the
/// torso forwards, positive z rolls the bottom of a limb towards +X.

#include <array>
#include <optional>
#include <string_view>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace fps {

class AnimatorRuntime;

enum class Joint { Hips, Spine, Head, UpperArmL, LowerArmL, UpperArmR, LowerArmR, UpperLegL, LowerLegL, UpperLegR, LowerLegR };
inline constexpr int kJointCount = 11;

/// Body proportions in metres; the renderer builds the mannequin from the same numbers.
struct MannequinRig {
    float upperLegLength = 0.475f, lowerLegLength = 0.475f;  // the hip joint stands at their sum
    float hipWidth = 0.1f;                                    // half the distance between the hip joints
    float spineLength = 0.5f;                                 // hip joint to the base of the neck
    float neckLength = 0.1f;                                  // base of the neck to the head joint
    float headRadius = 0.12f;
    float shoulderWidth = 0.19f;                              // half the distance between the shoulder joints
    float shoulderDrop = 0.05f;                               // shoulder joints below the base of the neck
    float upperArmLength = 0.31f, lowerArmLength = 0.30f;     // the lower arm ends at the hand's grip
    float bodyRadius = 0.11f;                                 // half the torso's depth
    float limbRadius = 0.06f;
    float foreGrip = 0.25f;                                   // grip to the supporting hand, along the gun
    float gunRadius = 0.03f;                                  // half the gun's thickness

    float hipHeight() const { return upperLegLength + lowerLegLength; }
};

/// Where the gun sits: its grip (the right hand) in the Spine frame, and its
/// rotation there (the muzzle along the gun's +Z). The left hand holds it
/// `MannequinRig::foreGrip` further along +Z.
struct WeaponHold {
    Vector3 position;
    Quaternion rotation;
};

struct CharacterPose {
    /// Local joint rotations, indexed by Joint; identity is the rest pose.
    std::array<Quaternion, kJointCount> rotation{};
    /// Metres in character space added to the hip joint's rest position
    /// (bob, crouch, falling down).
    Vector3 hipsOffset;
    WeaponHold weapon;

    Quaternion& operator[](Joint j) { return rotation[static_cast<size_t>(j)]; }
    const Quaternion& operator[](Joint j) const { return rotation[static_cast<size_t>(j)]; }
};

enum class PoseKind { Idle, Walk, Run, Aim, Shoot, Attack, Death, Crouch };

struct PoseParams {
    /// 0 upright .. 1 hunched forward with the arms reaching out (zombies).
    float stoop = 0;
    /// Degrees the aim points below level (negative: above), clamped to +-60.
    float aimPitch = 0;
    /// Hands on a two-handed gun; unarmed arms swing, reach and strike freely.
    bool armed = true;
    /// Death falls on the face instead of the back.
    bool fallForward = false;
};

/// The pose at a normalized time of a state. Looping kinds repeat every 1
/// (walk and run take one stride, left and right, per cycle; the end of a
/// cycle meets its start); Death clamps the time to 0..1: it falls within the
/// first 0.9 and then lies still. Both feet stay at or above the ground with
/// the lower one on it; a lying body rests on its back (or front).
CharacterPose PoseForState(PoseKind kind, float normalizedTime, const PoseParams& params = {},
                           const MannequinRig& rig = {});

/// Per-joint spherical blend; `weight` (clamped to 0..1) is the share of `b`.
CharacterPose BlendPoses(const CharacterPose& a, const CharacterPose& b, float weight);

/// The kind a state name or tag stands for, ignoring case: idle, walk, run,
/// aim, shoot or fire, attack or melee, death, die or dead, crouch.
std::optional<PoseKind> PoseKindFromName(std::string_view name);

/// The pose of an animator's current state (its tag's kind, else its name's,
/// else Idle), blended with the state it is cross-fading from.
CharacterPose PoseFromAnimator(const AnimatorRuntime& animator, const PoseParams& params = {},
                               const MannequinRig& rig = {});

/// A pose placed in character space.
struct PosedSkeleton {
    /// Joint pivots (hip joint, base of the spine at the hip joint, head joint,
    /// shoulders, elbows, hip sockets, knees), indexed by Joint.
    std::array<Vector3, kJointCount> position{};
    /// Joint frames in character space.
    std::array<Quaternion, kJointCount> rotation{};
    Vector3 handL, handR, footL, footR;
    Vector3 headCentre;
    Vector3 weaponGrip, weaponForeGrip;
    Quaternion weaponRotation;

    Vector3 operator[](Joint j) const { return position[static_cast<size_t>(j)]; }
};

PosedSkeleton ComputeSkeleton(const CharacterPose& pose, const MannequinRig& rig = {});

}  // namespace fps
