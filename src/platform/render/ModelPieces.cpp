/*
 * Builds characters and guns as flat lists of pieces, each a mesh description with a pose in one
 * bone's frame and a colour role. StyleFor picks the palette, gear flags and pose for a faction;
 * MannequinParts turns these and the rig's measurements into pieces and, for an armed style,
 * appends those of GunParts. Colours and bone poses are resolved separately, through
 * CharacterPalette::For and BoneFrame, so a list stays valid when the character moves or is
 * recoloured.
 */
#include "platform/render/ModelPieces.h"

namespace fps {

namespace {

const Quaternion kAlongZ = Quaternion::Euler(90, 0, 0);  // a Y-axis mesh turned to lie along +Z

ModelPiece Part(MeshDesc mesh, PartBone bone, PartPaint paint, Vector3 position, Vector3 scale = Vector3::one,
               Quaternion rotation = Quaternion::identity) {
    ModelPiece p;
    p.mesh = std::move(mesh);
    p.bone = bone;
    p.paint = paint;
    p.position = position;
    p.rotation = rotation;
    p.scale = scale;
    return p;
}

// Boxes share one unit mesh scaled to size, so every box of every model is one batch.
ModelPiece Block(PartBone bone, PartPaint paint, Vector3 position, Vector3 size,
                Quaternion rotation = Quaternion::identity) {
    return Part(MeshDesc::Box(), bone, paint, position, size, rotation);
}

// The unit cylinder has radius 0.5, so the scale across is the diameter; scaling happens before
// the turn, so length goes on Y and ends up along Z. Radius 0.014 and length 0.3 give a scale of
// {0.028, 0.3, 0.028}.
ModelPiece Rod(PartBone bone, PartPaint paint, Vector3 position, float radius, float length) {
    return Part(MeshDesc::Cylinder(0.5f, 1.0f, 8), bone, paint, position, {2 * radius, length, 2 * radius}, kAlongZ);
}

// Heads and helmets share one sphere; hands a coarser one.
MeshDesc HeadSphere() { return MeshDesc::Sphere(0.5f, 10, 6); }
MeshDesc HandSphere() { return MeshDesc::Sphere(0.5f, 6, 4); }

ModelPiece NoShadow(ModelPiece p) {
    p.castShadows = false;
    return p;
}

// A limb segment hanging from its joint: a capsule of the real radius and
// length (so its caps stay round), overlapping both joints by its radius.
ModelPiece Limb(PartBone bone, PartPaint paint, float radius, float length) {
    // The joint is at the origin and the limb hangs along -Y, so the centre sits half a length
    // down. With radius 0.05 and length 0.3 the capsule is 0.4 high and reaches from 0.05 above
    // the joint to 0.35 below it.
    return Part(MeshDesc::Capsule(radius, length + 2 * radius, 8, 1), bone, paint, {0, -0.5f * length, 0});
}

}  // namespace

Color CharacterPalette::For(PartPaint paint) const {
    switch (paint) {
        case PartPaint::Primary: return primary;
        case PartPaint::Secondary: return secondary;
        case PartPaint::Skin: return skin;
        case PartPaint::Accent: return accent;
        case PartPaint::Gear: return gear;
        case PartPaint::Gun: return gun;
    }
    return primary;
}

// Each case overrides only what differs from the defaults: no case sets the gun colour, and only
// Zombie changes the skin.
CharacterStyle StyleFor(CharacterFaction faction) {
    CharacterStyle s;
    CharacterPalette& p = s.palette;
    switch (faction) {
        case CharacterFaction::Enemy:
            p.primary = {0.78f, 0.58f, 0.24f, 1};
            p.secondary = {0.52f, 0.4f, 0.22f, 1};
            p.accent = {0.85f, 0.08f, 0.06f, 1};
            p.gear = {0.22f, 0.17f, 0.11f, 1};
            s.cap = true;
            s.vest = true;
            s.armbands = true;
            break;
        case CharacterFaction::Friend:
            p.primary = {0.2f, 0.36f, 0.78f, 1};
            p.secondary = {0.13f, 0.19f, 0.42f, 1};
            p.accent = {0.85f, 0.9f, 1.0f, 1};
            p.gear = {0.11f, 0.15f, 0.27f, 1};
            s.helmet = true;
            s.vest = true;
            break;
        case CharacterFaction::Zombie:
            p.primary = {0.4f, 0.47f, 0.36f, 1};
            p.secondary = {0.29f, 0.31f, 0.26f, 1};
            p.skin = {0.55f, 0.66f, 0.48f, 1};
            p.accent = {0.45f, 0.1f, 0.08f, 1};
            p.gear = {0.2f, 0.2f, 0.17f, 1};
            s.pose.stoop = 0.75f;
            s.pose.armed = false;
            s.pose.fallForward = true;
            break;
        case CharacterFaction::Player:
            p.primary = {0.36f, 0.4f, 0.26f, 1};
            p.secondary = {0.25f, 0.27f, 0.2f, 1};
            p.accent = {0.9f, 0.8f, 0.3f, 1};
            p.gear = {0.16f, 0.17f, 0.13f, 1};
            s.helmet = true;
            s.vest = true;
            break;
    }
    return s;
}

std::vector<ModelPiece> MannequinParts(const CharacterStyle& style, const MannequinRig& rig, GunKind gun) {
    using B = PartBone;
    using P = PartPaint;
    std::vector<ModelPiece> parts;
    // Covers the fullest result without reallocating: 24 body pieces with vest, cap and armbands,
    // plus 6 for a sniper rifle, make 30.
    parts.reserve(32);
    const float hipSpan = 2 * (rig.hipWidth + rig.limbRadius) + 0.02f;
    const float depth = 2 * rig.bodyRadius;
    const float chestY = rig.spineLength - rig.shoulderDrop - 0.08f;

    // Pelvis, belly and chest: the silhouette tapers from the shoulders down.
    parts.push_back(Block(B::Hips, P::Secondary, {0, 0.04f, 0}, {hipSpan, 0.18f, depth}));
    // The belly is 1 cm shallower than the pelvis and the chest 2 cm deeper, which keeps
    // overlapping front faces out of one plane, where they would flicker.
    parts.push_back(Block(B::Spine, P::Primary, {0, 0.14f, 0}, {hipSpan, 0.22f, depth - 0.01f}));
    parts.push_back(Block(B::Spine, P::Primary, {0, chestY, 0}, {2 * rig.shoulderWidth + 0.04f, 0.26f, depth + 0.02f}));
    if (style.vest) {
        // The chest's front face is at half the depth plus 0.01. This plate runs from 0.01 short
        // of half the depth to 0.04 past it, so it is partly sunk in and stands out by 3 cm.
        parts.push_back(Block(B::Spine, P::Gear, {0, chestY - 0.03f, 0.5f * depth + 0.015f}, {0.34f, 0.22f, 0.05f}));
        parts.push_back(Block(B::Spine, P::Gear, {0, chestY - 0.03f, -0.5f * depth - 0.015f}, {0.34f, 0.22f, 0.04f}));
    }
    // The extra 0.04 of height carries the neck 2 cm past each end, into the torso and the head,
    // so no gap shows when they turn.
    parts.push_back(NoShadow(Part(MeshDesc::Cylinder(0.5f, 1.0f, 8), B::Spine, P::Skin,
                                  {0, rig.spineLength + 0.5f * rig.neckLength, 0}, {0.09f, rig.neckLength + 0.04f, 0.09f})));

    // Head, with a dark band across the eyes so the facing reads from afar.
    const float r = rig.headRadius;
    parts.push_back(Part(HeadSphere(), B::Head, P::Skin, {0, r, 0}, {2 * r, 2.2f * r, 2 * r}));
    parts.push_back(NoShadow(Block(B::Head, P::Gear, {0, 1.1f * r, 0.85f * r}, {1.3f * r, 0.28f * r, 0.3f * r})));
    // The helmet wins when both flags are set.
    if (style.helmet) {
        parts.push_back(Part(HeadSphere(), B::Head, P::Gear, {0, 1.45f * r, -0.05f * r}, {2.3f * r, 1.5f * r, 2.4f * r}));
    } else if (style.cap) {
        parts.push_back(Block(B::Head, P::Gear, {0, 1.85f * r, -0.05f * r}, {2.05f * r, 0.55f * r, 2.15f * r}));
        parts.push_back(NoShadow(Block(B::Head, P::Gear, {0, 1.65f * r, 1.1f * r}, {1.6f * r, 0.12f * r, 0.8f * r})));
    }

    // Arms: sleeves in the primary colour, bare hands, armbands above the elbows.
    const B upperArms[2] = {B::UpperArmL, B::UpperArmR};
    const B lowerArms[2] = {B::LowerArmL, B::LowerArmR};
    for (int side = 0; side < 2; ++side) {
        // The upper arm's radius is 1 cm larger than the forearm's, so the forearm's round end is
        // hidden inside it at the elbow.
        parts.push_back(Limb(upperArms[side], P::Primary, rig.limbRadius + 0.005f, rig.upperArmLength));
        parts.push_back(Limb(lowerArms[side], P::Primary, rig.limbRadius - 0.005f, rig.lowerArmLength));
        parts.push_back(NoShadow(Part(HandSphere(), lowerArms[side], P::Skin, {0, -rig.lowerArmLength, 0},
                                      Vector3::one * 0.1f)));
        if (style.armbands) {
            // The sleeve's diameter plus 0.025, so the band stands out 1.25 cm all round; the
            // 0.005 must match the one given to the upper arm's Limb.
            float d = 2 * (rig.limbRadius + 0.005f) + 0.025f;
            parts.push_back(NoShadow(Part(MeshDesc::Cylinder(0.5f, 1.0f, 8), upperArms[side], P::Accent,
                                          {0, -0.35f * rig.upperArmLength, 0}, {d, 0.075f, d})));
        }
    }

    // Legs and boots.
    const B upperLegs[2] = {B::UpperLegL, B::UpperLegR};
    const B lowerLegs[2] = {B::LowerLegL, B::LowerLegR};
    for (int side = 0; side < 2; ++side) {
        parts.push_back(Limb(upperLegs[side], P::Secondary, rig.limbRadius + 0.015f, rig.upperLegLength));
        parts.push_back(Limb(lowerLegs[side], P::Secondary, rig.limbRadius + 0.005f, rig.lowerLegLength));
        // Half the box height above the segment's end puts the sole exactly at that end; the
        // forward shift gives 0.165 of toe and 0.085 of heel.
        parts.push_back(Block(lowerLegs[side], P::Gear, {0, -rig.lowerLegLength + 0.045f, 0.04f}, {0.12f, 0.09f, 0.25f}));
    }

    if (style.pose.armed) {
        for (ModelPiece& p : GunParts(gun, B::Weapon)) parts.push_back(std::move(p));
    }
    return parts;
}

std::vector<ModelPiece> GunParts(GunKind kind, PartBone bone) {
    using P = PartPaint;
    std::vector<ModelPiece> g;
    const Quaternion gripTilt = Quaternion::Euler(-15, 0, 0);
    switch (kind) {
        case GunKind::Pistol:
            g.push_back(Block(bone, P::Gun, {0, 0.045f, 0.06f}, {0.034f, 0.04f, 0.19f}));
            g.push_back(Block(bone, P::Gun, {0, -0.01f, 0}, {0.03f, 0.1f, 0.045f}, gripTilt));
            break;
        case GunKind::Rifle:
        case GunKind::Smg: {
            const bool smg = kind == GunKind::Smg;
            const float body = smg ? 0.26f : 0.36f;
            g.push_back(Block(bone, P::Gun, {0, 0.04f, 0.1f}, {0.055f, 0.085f, body}));
            // Half the body plus half the barrel, from the body's centre, makes the barrel start
            // at the body's front face: for the rifle, 0.1 + 0.18 + 0.15 = 0.43, so it runs from
            // 0.28 to 0.58.
            g.push_back(Rod(bone, P::Gun, {0, 0.055f, 0.1f + 0.5f * body + (smg ? 0.06f : 0.15f)}, 0.014f,
                            smg ? 0.12f : 0.3f));
            g.push_back(Block(bone, P::Gun, {0, 0.02f, -0.15f}, {0.045f, 0.09f, smg ? 0.12f : 0.2f}));
            g.push_back(Block(bone, P::Gun, {0, -0.055f, 0.15f}, {0.04f, 0.13f, 0.07f}, Quaternion::Euler(-12, 0, 0)));
            g.push_back(Block(bone, P::Gun, {0, -0.03f, -0.01f}, {0.035f, 0.09f, 0.04f}, gripTilt));
            break;
        }
        case GunKind::Sniper:
            g.push_back(Block(bone, P::Gun, {0, 0.04f, 0.1f}, {0.055f, 0.08f, 0.4f}));
            g.push_back(Rod(bone, P::Gun, {0, 0.05f, 0.58f}, 0.015f, 0.56f));
            g.push_back(Rod(bone, P::Gun, {0, 0.125f, 0.1f}, 0.024f, 0.24f));
            g.push_back(Block(bone, P::Gun, {0, 0.015f, -0.18f}, {0.05f, 0.11f, 0.26f}));
            g.push_back(Block(bone, P::Gun, {0, -0.045f, 0.12f}, {0.035f, 0.07f, 0.06f}));
            g.push_back(Block(bone, P::Gun, {0, -0.03f, -0.01f}, {0.035f, 0.09f, 0.04f}, gripTilt));
            break;
        case GunKind::Shotgun:
            g.push_back(Block(bone, P::Gun, {0, 0.04f, 0.08f}, {0.06f, 0.08f, 0.3f}));
            g.push_back(Rod(bone, P::Gun, {0, 0.06f, 0.5f}, 0.022f, 0.5f));
            // Gear rather than Gun lets this piece and the next take the faction's colour.
            g.push_back(Rod(bone, P::Gear, {0, 0.02f, 0.4f}, 0.026f, 0.2f));
            g.push_back(Block(bone, P::Gear, {0, 0.02f, -0.17f}, {0.05f, 0.1f, 0.24f}));
            g.push_back(Block(bone, P::Gun, {0, -0.03f, -0.01f}, {0.035f, 0.09f, 0.04f}, gripTilt));
            break;
    }
    return g;
}

// These points repeat positions laid out in GunParts, so change both together: the pistol's top
// box is centred at 0.06 and 0.19 long, so it ends at 0.06 + 0.095 = 0.155.
Vector3 GunMuzzle(GunKind kind) {
    switch (kind) {
        case GunKind::Pistol: return {0, 0.045f, 0.155f};
        case GunKind::Rifle: return {0, 0.055f, 0.58f};
        case GunKind::Smg: return {0, 0.055f, 0.36f};
        case GunKind::Sniper: return {0, 0.05f, 0.86f};
        case GunKind::Shotgun: return {0, 0.06f, 0.75f};
    }
    return {};
}

void BoneFrame(const PosedSkeleton& skeleton, PartBone bone, Vector3& position, Quaternion& rotation) {
    if (bone == PartBone::Root) {
        position = Vector3::zero;
        rotation = Quaternion::identity;
    } else if (bone == PartBone::Weapon) {
        position = skeleton.weaponGrip;
        rotation = skeleton.weaponRotation;
    } else {
        // The joint bones double as array indices, Head being 2, so their order must stay that of
        // the skeleton's joints. Weapon and Root come after the joints and must be handled before
        // this cast.
        const auto j = static_cast<size_t>(bone);
        position = skeleton.position[j];
        rotation = skeleton.rotation[j];
    }
}

}  // namespace fps
