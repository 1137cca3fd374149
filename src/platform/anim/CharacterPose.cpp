#include "platform/anim/CharacterPose.h"

#include <cctype>
#include <cmath>

#include "platform/anim/AnimatorRuntime.h"
#include "platform/math/Mathf.h"

namespace fps {

namespace {

constexpr float kTau = 2.0f * Mathf::PI;

// The pose while it is being written: Euler angles in degrees per joint and a
// gun hold, turned into rotations once the state has had its say.
struct Layout {
    std::array<Vector3, kJointCount> euler{};
    Vector3 grip{0.08f, 0.28f, 0.22f};  // low ready, at the belt
    float gunPitch = 25;                 // degrees below level, in character space
    float gunYaw = -15;                  // muzzle turned towards the left hand
    Vector3& operator[](Joint j) { return euler[static_cast<size_t>(j)]; }
};

float Smooth(float edge0, float edge1, float x) {
    float t = Mathf::Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

// Mirrored joints: the left side rolls the other way.
void Pair(Layout& l, Joint left, Joint right, Vector3 leftEuler, Vector3 rightEuler) {
    l[left] += leftEuler;
    l[right] += rightEuler;
}

void Stand(Layout& l) {
    // Feet a little apart, knees soft, arms hanging just clear of the body.
    Pair(l, Joint::UpperLegL, Joint::UpperLegR, {0, 0, -3}, {0, 0, 3});
    Pair(l, Joint::LowerLegL, Joint::LowerLegR, {4, 0, 0}, {4, 0, 0});
    Pair(l, Joint::UpperArmL, Joint::UpperArmR, {0, 0, -8}, {0, 0, 8});
    Pair(l, Joint::LowerArmL, Joint::LowerArmR, {-12, 0, 0}, {-12, 0, 0});
}

void Idle(Layout& l, float phase) {
    Stand(l);
    float breath = std::sin(phase);
    l[Joint::Spine].x += 1.5f - 1.0f * breath;
    l[Joint::Head].x += 0.8f * breath;
    l.grip.y += 0.006f * breath;
}

// One stride per cycle: the left leg leads while sin(phase) > 0, the opposite
// arm swings with it, and each knee folds as its leg swings through.
void Stride(Layout& l, float phase, bool armed, float legSwing, float legLead, float kneeLift, float kneeBase,
            float armSwing, float elbow, float lean) {
    float s = std::sin(phase), c = std::cos(phase);
    l[Joint::UpperLegL].x += -legLead - legSwing * s;
    l[Joint::UpperLegR].x += -legLead + legSwing * s;
    l[Joint::LowerLegL].x += kneeBase + kneeLift * Mathf::Max(0.0f, c);
    l[Joint::LowerLegR].x += kneeBase + kneeLift * Mathf::Max(0.0f, -c);
    Pair(l, Joint::UpperLegL, Joint::UpperLegR, {0, 0, -2}, {0, 0, 2});

    // The pelvis turns with the leading leg and the shoulders turn back, less
    // so when they carry a gun that has to stay pointed ahead.
    float pelvisYaw = legSwing * 0.18f * s;
    l[Joint::Hips].y += pelvisYaw;
    l[Joint::Spine].y -= pelvisYaw * (armed ? 1.0f : 1.8f);
    l[Joint::Spine].x += lean;
    l[Joint::Head].x -= lean * 0.7f;

    if (armed) {
        l.grip.y += 0.012f * std::sin(2 * phase);
    } else {
        Pair(l, Joint::UpperArmL, Joint::UpperArmR, {armSwing * s, 0, -7}, {-armSwing * s, 0, 7});
        Pair(l, Joint::LowerArmL, Joint::LowerArmR, {-elbow, 0, 0}, {-elbow, 0, 0});
    }
}

void Walk(Layout& l, float phase, bool armed) { Stride(l, phase, armed, 24, 2, 38, 5, 22, 15, 4); }

void Run(Layout& l, float phase, bool armed) {
    Stride(l, phase, armed, 38, 8, 85, 14, 42, 80, 14);
    if (armed) {
        // Port arms: the gun across the chest, muzzle up by the left shoulder.
        l.grip = {0.1f, 0.26f, 0.2f};
        l.gunPitch = -35;
        l.gunYaw = -40;
    }
}

void Aim(Layout& l, float phase, float aimPitch, bool armed) {
    // Bladed stance: left foot forward, hips turned, shoulders square to the target.
    Pair(l, Joint::UpperLegL, Joint::UpperLegR, {-12, 0, -4}, {8, 0, 5});
    Pair(l, Joint::LowerLegL, Joint::LowerLegR, {10, 0, 0}, {6, 0, 0});
    l[Joint::Hips].y += 15;
    l[Joint::Spine].y -= 15;
    l[Joint::Spine].x += 4 + 0.5f * aimPitch + 0.4f * std::sin(phase);
    l[Joint::Head].x += 0.5f * aimPitch - 4;
    l[Joint::Head].z -= 6;  // cheek on the stock
    l.grip = {0.1f, 0.36f, 0.16f};
    l.gunPitch = aimPitch;
    l.gunYaw = 0;
    if (!armed) {
        Pair(l, Joint::UpperArmL, Joint::UpperArmR, {-85 + aimPitch, 0, 4}, {-85 + aimPitch, 0, -4});
        Pair(l, Joint::LowerArmL, Joint::LowerArmR, {-5, 0, 0}, {-5, 0, 0});
    }
}

// A sharp kick at the start of each cycle that dies away before the next shot.
float Recoil(float f) { return f < 0.08f ? f / 0.08f : std::exp(-(f - 0.08f) * 9.0f); }

void Shoot(Layout& l, float f, float aimPitch, bool armed) {
    Aim(l, kTau * f, aimPitch, armed);
    float k = Recoil(f);
    l[Joint::Spine].x -= 3 * k;
    l[Joint::Head].x -= 1 * k;
    l.grip.z -= 0.04f * k;
    l.gunPitch -= 7 * k;
    if (!armed) Pair(l, Joint::UpperArmL, Joint::UpperArmR, {-10 * k, 0, 0}, {-10 * k, 0, 0});
}

// Wind-up (negative) to strike (positive) and back to rest by the end.
float Swing(float f) {
    if (f < 0.3f) return -Smooth(0.0f, 0.3f, f);
    if (f < 0.45f) return -1 + 2 * Smooth(0.3f, 0.45f, f);
    return 1 - Smooth(0.45f, 1.0f, f);
}

void Attack(Layout& l, float f, bool armed) {
    Stand(l);
    float w = Swing(f);
    float strike = Mathf::Max(0.0f, w);
    // Lunge onto the front foot for the blow.
    Pair(l, Joint::UpperLegL, Joint::UpperLegR, {-20 * strike, 0, 0}, {10 * strike, 0, 0});
    Pair(l, Joint::LowerLegL, Joint::LowerLegR, {18 * strike, 0, 0}, {4 * strike, 0, 0});
    l[Joint::Spine].y -= 18 * w;
    l[Joint::Spine].x += 4 + 10 * strike;
    l[Joint::Head].x -= 8 * strike;
    if (armed) {
        // Butt stroke: the gun drawn back and driven forward.
        l.grip.z += 0.1f * w;
        l.grip.y += 0.06f * strike;
        l.gunPitch = 10 - 15 * strike;
        l.gunYaw = -15 + 10 * w;
    } else {
        // A clawing swipe: the right arm up and back, then down across the front.
        l[Joint::UpperArmR] = {-90 + 60 * w, 0, 10 - 18 * strike};
        l[Joint::LowerArmR] = {-20 - 40 * Mathf::Max(0.0f, -w), 0, 0};
        l[Joint::UpperArmL] = {-70 + 25 * w, 0, -12};
        l[Joint::LowerArmL] = {-25, 0, 0};
    }
}

void Crouch(Layout& l, float phase, bool armed) {
    // Thighs near level, shins leaning back: the hips sink to about 60% of
    // standing height with the feet a little ahead of them.
    Pair(l, Joint::UpperLegL, Joint::UpperLegR, {-72, 0, -6}, {-62, 0, 6});
    Pair(l, Joint::LowerLegL, Joint::LowerLegR, {102, 0, 0}, {98, 0, 0});
    float breath = std::sin(phase);
    l[Joint::Spine].x += 28 - 1.0f * breath;
    l[Joint::Head].x += -22 + 0.8f * breath;
    if (!armed) {
        Pair(l, Joint::UpperArmL, Joint::UpperArmR, {-30, 0, -8}, {-30, 0, 8});
        Pair(l, Joint::LowerArmL, Joint::LowerArmR, {-40, 0, 0}, {-40, 0, 0});
    }
}

void Stoop(Layout& l, float s, bool freeArms) {
    l[Joint::Spine].x += 35 * s;
    l[Joint::Head].x -= 30 * s;  // still looking ahead
    Pair(l, Joint::UpperLegL, Joint::UpperLegR, {-8 * s, 0, 0}, {-8 * s, 0, 0});
    Pair(l, Joint::LowerLegL, Joint::LowerLegR, {16 * s, 0, 0}, {16 * s, 0, 0});
    if (freeArms) {
        Pair(l, Joint::UpperArmL, Joint::UpperArmR, {-55 * s, 0, 0}, {-55 * s, 0, 0});
        Pair(l, Joint::LowerArmL, Joint::LowerArmR, {-10 * s, 0, 0}, {-10 * s, 0, 0});
    }
}

// Knees give, then the body topples (gathering speed like a falling plank),
// bounces once and lies still from t = 0.9.
void Death(Layout& l, float t, bool forward) {
    float dir = forward ? 1.0f : -1.0f;
    float buckle = Smooth(0.0f, 0.25f, t);
    float p = Mathf::Clamp01((t - 0.1f) / 0.6f);
    p *= p;
    float bounce = std::sin(Mathf::PI * Mathf::Clamp01((t - 0.7f) / 0.2f));
    float fall = 90 * p - 6 * bounce;
    float upright = 1 - p;

    l[Joint::Hips] = {dir * fall, 0, 6 * p};
    l[Joint::Spine] = {12 * buckle * upright, 0, 0};
    l[Joint::Head] = {-dir * 12 * p, 25 * p, 0};
    Pair(l, Joint::UpperLegL, Joint::UpperLegR, {-5 - 25 * buckle * upright, 0, -4 - 6 * p},
         {-5 - 20 * buckle * upright, 0, 4 + 8 * p});
    Pair(l, Joint::LowerLegL, Joint::LowerLegR, {12 + 45 * buckle * upright, 0, 0},
         {10 + 40 * buckle * upright, 0, 0});
    // A gun is clutched to the chest, along the body, so the fall does not prop the body up on it.
    l.grip = Vector3::Lerp(l.grip, {0.08f, 0.3f, 0.13f}, buckle);
    l.gunPitch = Mathf::Lerp(l.gunPitch, -70, buckle);
    l.gunYaw = Mathf::Lerp(l.gunYaw, -20, buckle);
    // Unarmed arms fly out and up off the ground.
    Pair(l, Joint::UpperArmL, Joint::UpperArmR, {dir * 30 * p, 0, -10 - 70 * p}, {dir * 30 * p, 0, 10 + 70 * p});
    Pair(l, Joint::LowerArmL, Joint::LowerArmR, {-20, 0, 0}, {-20, 0, 0});
}

// Two-bone reach in the Spine frame: the elbow bends towards `pole`; a target
// out of reach gets a straight arm pointing at it.
void Reach(Vector3 shoulder, Vector3 target, Vector3 pole, float upper, float lower, Quaternion& upperRot,
           Quaternion& lowerRot) {
    Vector3 d = target - shoulder;
    float len = d.magnitude();
    Vector3 dir = len > 1e-5f ? d / len : Vector3::down;
    float dist = Mathf::Clamp(len, std::fabs(upper - lower) + 1e-4f, upper + lower - 1e-4f);
    float cosA = Mathf::Clamp((upper * upper + dist * dist - lower * lower) / (2 * upper * dist), -1.0f, 1.0f);
    float sinA = std::sqrt(1 - cosA * cosA);
    Vector3 bend = pole - dir * Vector3::Dot(pole, dir);
    if (bend.sqrMagnitude() < 1e-8f) bend = Vector3::Cross(dir, Vector3::right);
    bend.Normalize();
    Vector3 elbow = shoulder + dir * (upper * cosA) + bend * (upper * sinA);
    Vector3 hand = shoulder + dir * dist;
    upperRot = Quaternion::FromToRotation(Vector3::down, elbow - shoulder);
    lowerRot = Quaternion::FromToRotation(Vector3::down, Quaternion::Inverse(upperRot) * (hand - elbow));
}

void HoldGun(CharacterPose& pose, const MannequinRig& rig) {
    float shoulderY = rig.spineLength - rig.shoulderDrop;
    Vector3 grip = pose.weapon.position;
    Vector3 fore = grip + pose.weapon.rotation * Vector3(0, 0, rig.foreGrip);
    // Elbows hang down and out, the right one a little back.
    Reach({rig.shoulderWidth, shoulderY, 0}, grip, {0.6f, -1, -0.3f}, rig.upperArmLength, rig.lowerArmLength,
          pose[Joint::UpperArmR], pose[Joint::LowerArmR]);
    Reach({-rig.shoulderWidth, shoulderY, 0}, fore, {-0.7f, -1, 0}, rig.upperArmLength, rig.lowerArmLength,
          pose[Joint::UpperArmL], pose[Joint::LowerArmL]);
}

// Moves the body so its lowest contact touches the ground; a falling body also
// keeps its feet where they stood, so it topples rather than slides.
void Settle(CharacterPose& pose, const MannequinRig& rig, bool anchorFeet, bool armed) {
    PosedSkeleton s = ComputeSkeleton(pose, rig);
    Vector3 chest = s[Joint::Spine] + s.rotation[static_cast<size_t>(Joint::Spine)] *
                                          Vector3(0, rig.spineLength - rig.shoulderDrop, 0);
    float low = Mathf::Min(s.footL.y, s.footR.y);
    low = Mathf::Min(low, Mathf::Min(s[Joint::LowerLegL].y, s[Joint::LowerLegR].y) - rig.limbRadius);
    low = Mathf::Min(low, Mathf::Min(s[Joint::Hips].y, chest.y) - rig.bodyRadius);
    low = Mathf::Min(low, s.headCentre.y - rig.headRadius);
    if (armed) low = Mathf::Min(low, Mathf::Min(s.weaponGrip.y, s.weaponForeGrip.y) - rig.gunRadius);
    pose.hipsOffset.y -= low;
    if (anchorFeet) {
        pose.hipsOffset.x -= 0.5f * (s.footL.x + s.footR.x);
        pose.hipsOffset.z -= 0.5f * (s.footL.z + s.footR.z);
    }
}

}  // namespace

CharacterPose PoseForState(PoseKind kind, float normalizedTime, const PoseParams& params, const MannequinRig& rig) {
    float nt = std::isfinite(normalizedTime) ? normalizedTime : 0.0f;
    float f = nt - std::floor(nt);
    float phase = kTau * f;
    float aimPitch = Mathf::Clamp(params.aimPitch, -60.0f, 60.0f);
    bool armed = params.armed;

    Layout l;
    switch (kind) {
        case PoseKind::Idle: Idle(l, phase); break;
        case PoseKind::Walk: Walk(l, phase, armed); break;
        case PoseKind::Run: Run(l, phase, armed); break;
        case PoseKind::Aim: Aim(l, phase, aimPitch, armed); break;
        case PoseKind::Shoot: Shoot(l, f, aimPitch, armed); break;
        case PoseKind::Attack: Attack(l, f, armed); break;
        case PoseKind::Crouch: Crouch(l, phase, armed); break;
        case PoseKind::Death: Death(l, Mathf::Clamp01(nt), params.fallForward); break;
    }
    // Stooping also lifts hanging arms into a reach; states that pose the arms themselves keep theirs.
    bool posedArms = kind == PoseKind::Aim || kind == PoseKind::Shoot || kind == PoseKind::Attack;
    // A crouch already leans forward; a full stoop on top of it would fold the body in two.
    float stoop = Mathf::Clamp01(params.stoop) * (kind == PoseKind::Crouch ? 0.5f : 1.0f);
    if (kind != PoseKind::Death) Stoop(l, stoop, !armed && !posedArms);

    CharacterPose pose;
    for (size_t j = 0; j < kJointCount; ++j) pose.rotation[j] = Quaternion::Euler(l.euler[j]);
    // The gun keeps its aim however the chest leans, except in a fall, where it
    // goes down with the body.
    float chestPitch = l[Joint::Hips].x + l[Joint::Spine].x;
    float gunPitch = kind == PoseKind::Death ? l.gunPitch : l.gunPitch - chestPitch;
    pose.weapon = {l.grip, Quaternion::Euler(gunPitch, l.gunYaw, 0)};
    if (armed) HoldGun(pose, rig);
    Settle(pose, rig, kind == PoseKind::Death, armed);
    return pose;
}

CharacterPose BlendPoses(const CharacterPose& a, const CharacterPose& b, float weight) {
    float w = Mathf::Clamp01(weight);
    CharacterPose out;
    for (size_t j = 0; j < kJointCount; ++j) out.rotation[j] = Quaternion::Slerp(a.rotation[j], b.rotation[j], w);
    out.hipsOffset = Vector3::Lerp(a.hipsOffset, b.hipsOffset, w);
    out.weapon.position = Vector3::Lerp(a.weapon.position, b.weapon.position, w);
    out.weapon.rotation = Quaternion::Slerp(a.weapon.rotation, b.weapon.rotation, w);
    return out;
}

std::optional<PoseKind> PoseKindFromName(std::string_view name) {
    struct Entry {
        std::string_view name;
        PoseKind kind;
    };
    static constexpr Entry kNames[] = {
        {"idle", PoseKind::Idle},   {"walk", PoseKind::Walk},     {"run", PoseKind::Run},
        {"aim", PoseKind::Aim},     {"shoot", PoseKind::Shoot},   {"fire", PoseKind::Shoot},
        {"attack", PoseKind::Attack}, {"melee", PoseKind::Attack}, {"death", PoseKind::Death},
        {"die", PoseKind::Death},   {"dead", PoseKind::Death},    {"crouch", PoseKind::Crouch},
    };
    for (const Entry& e : kNames) {
        if (e.name.size() != name.size()) continue;
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(name[i])) == e.name[i];
        if (same) return e.kind;
    }
    return std::nullopt;
}

namespace {

CharacterPose StatePose(const AnimatorStateInfo& s, const PoseParams& params, const MannequinRig& rig) {
    PoseKind kind = PoseKindFromName(s.tag).value_or(PoseKindFromName(s.name).value_or(PoseKind::Idle));
    return PoseForState(kind, s.normalizedTime, params, rig);
}

}  // namespace

CharacterPose PoseFromAnimator(const AnimatorRuntime& animator, const PoseParams& params, const MannequinRig& rig) {
    AnimatorStateInfo current = animator.GetCurrentStateInfo();
    if (current.index < 0) return PoseForState(PoseKind::Idle, 0, params, rig);
    CharacterPose pose = StatePose(current, params, rig);
    AnimatorBlend blend = animator.GetBlend();
    if (blend.active) pose = BlendPoses(StatePose(blend.previous, params, rig), pose, blend.weight);
    return pose;
}

PosedSkeleton ComputeSkeleton(const CharacterPose& pose, const MannequinRig& rig) {
    PosedSkeleton s;
    auto local = [&](Joint j) { return pose.rotation[static_cast<size_t>(j)]; };
    auto place = [&](Joint j, Vector3 at, Quaternion rot) {
        s.position[static_cast<size_t>(j)] = at;
        s.rotation[static_cast<size_t>(j)] = rot;
    };

    Vector3 hips = Vector3(0, rig.hipHeight(), 0) + pose.hipsOffset;
    Quaternion hipsRot = local(Joint::Hips);
    Quaternion spineRot = hipsRot * local(Joint::Spine);
    place(Joint::Hips, hips, hipsRot);
    place(Joint::Spine, hips, spineRot);

    Vector3 neck = hips + spineRot * Vector3(0, rig.spineLength, 0);
    Vector3 headJoint = neck + spineRot * Vector3(0, rig.neckLength, 0);
    Quaternion headRot = spineRot * local(Joint::Head);
    place(Joint::Head, headJoint, headRot);
    s.headCentre = headJoint + headRot * Vector3(0, rig.headRadius, 0);

    auto limb = [&](Joint upper, Joint lower, Vector3 root, Quaternion parent, float upperLen, float lowerLen) {
        Quaternion upperRot = parent * local(upper);
        Vector3 mid = root + upperRot * Vector3(0, -upperLen, 0);
        Quaternion lowerRot = upperRot * local(lower);
        place(upper, root, upperRot);
        place(lower, mid, lowerRot);
        return mid + lowerRot * Vector3(0, -lowerLen, 0);
    };
    float shoulderY = rig.spineLength - rig.shoulderDrop;
    s.handL = limb(Joint::UpperArmL, Joint::LowerArmL, hips + spineRot * Vector3(-rig.shoulderWidth, shoulderY, 0),
                   spineRot, rig.upperArmLength, rig.lowerArmLength);
    s.handR = limb(Joint::UpperArmR, Joint::LowerArmR, hips + spineRot * Vector3(rig.shoulderWidth, shoulderY, 0),
                   spineRot, rig.upperArmLength, rig.lowerArmLength);
    s.footL = limb(Joint::UpperLegL, Joint::LowerLegL, hips + hipsRot * Vector3(-rig.hipWidth, 0, 0), hipsRot,
                   rig.upperLegLength, rig.lowerLegLength);
    s.footR = limb(Joint::UpperLegR, Joint::LowerLegR, hips + hipsRot * Vector3(rig.hipWidth, 0, 0), hipsRot,
                   rig.upperLegLength, rig.lowerLegLength);

    s.weaponRotation = spineRot * pose.weapon.rotation;
    s.weaponGrip = hips + spineRot * pose.weapon.position;
    s.weaponForeGrip = s.weaponGrip + s.weaponRotation * Vector3(0, 0, rig.foreGrip);
    return s;
}

}  // namespace fps
