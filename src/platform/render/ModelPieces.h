#pragma once
/// Procedural models made of parts: the jointed mannequins of every
/// character (torso, head, limbs, gear, a gun) and the guns themselves.
///
/// A part is a mesh description placed in the frame of a bone: a joint of
/// the mannequin (see CharacterPose.h for the joint frames), the gun's grip
/// frame (grip at the origin, muzzle along +Z), or the model's own frame.
/// Colours come from a palette by role, applied as per-part tints over one
/// shared material, so a crowd of characters costs one draw call per
/// distinct mesh, whatever their factions.

#include <vector>

#include "platform/anim/CharacterPose.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/render/MeshDesc.h"

namespace fps {

/// What a part is attached to. The joint values follow fps::Joint.
enum class PartBone : int {
    Hips, Spine, Head, UpperArmL, LowerArmL, UpperArmR, LowerArmR, UpperLegL, LowerLegL, UpperLegR, LowerLegR,
    /// The gun's grip frame (PosedSkeleton::weaponGrip / weaponRotation).
    Weapon,
    /// The model's own frame (props, a first-person gun).
    Root,
};

/// Colour roles of a palette.
enum class PartPaint { Primary, Secondary, Skin, Accent, Gear, Gun };

struct ModelPiece {
    MeshDesc mesh;
    PartBone bone = PartBone::Root;
    PartPaint paint = PartPaint::Primary;
    /// Pose of the mesh in the bone's frame: metres, rotation, scale of the mesh.
    Vector3 position;
    Quaternion rotation = Quaternion::identity;
    Vector3 scale = Vector3::one;
    /// Small pieces (hands, bands, trim) leave the shadow map out: nobody sees their shadows.
    bool castShadows = true;
};

struct CharacterPalette {
    Color primary{0.6f, 0.6f, 0.6f, 1};    ///< shirt, sleeves
    Color secondary{0.4f, 0.4f, 0.4f, 1};  ///< trousers
    Color skin{0.82f, 0.64f, 0.5f, 1};
    Color accent{0.85f, 0.08f, 0.06f, 1};  ///< armbands, markings
    Color gear{0.2f, 0.18f, 0.14f, 1};     ///< headgear, vest, boots
    Color gun{0.12f, 0.12f, 0.13f, 1};

    Color For(PartPaint paint) const;
};

/// Who a character is; each reads at a glance by colour and shape.
enum class CharacterFaction {
    Enemy,   ///< ochre uniform, red armbands, a dark cap
    Friend,  ///< blue uniform and helmet
    Zombie,  ///< grey-green, no gear, unarmed, stooping
    Player,  ///< olive uniform and helmet (the third-person body)
};

struct CharacterStyle {
    CharacterPalette palette;
    /// Pose parameters the faction implies (stoop, armed).
    PoseParams pose;
    bool helmet = false;
    bool cap = false;
    bool vest = false;
    bool armbands = false;
};

enum class GunKind { Pistol, Rifle, Sniper, Shotgun, Smg };

CharacterStyle StyleFor(CharacterFaction faction);

/// The mannequin of `rig` dressed in `style`; with style.pose.armed, a gun of
/// `gun` kind in the Weapon frame.
std::vector<ModelPiece> MannequinParts(const CharacterStyle& style, const MannequinRig& rig = {},
                                      GunKind gun = GunKind::Rifle);

/// A gun's parts (receiver, barrel, stock, magazine, scope...), grip at the
/// origin and muzzle along +Z, attached to `bone`.
std::vector<ModelPiece> GunParts(GunKind kind, PartBone bone = PartBone::Weapon);

/// Where the muzzle of a gun of `kind` is, in its grip frame (metres).
Vector3 GunMuzzle(GunKind kind);

/// A bone's frame in character space, from a posed skeleton (Root: identity).
void BoneFrame(const PosedSkeleton& skeleton, PartBone bone, Vector3& position, Quaternion& rotation);

}  // namespace fps
