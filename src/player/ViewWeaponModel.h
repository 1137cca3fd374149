#pragma once
/// The first-person view of one weapon as models: the arms ("arms/arms.glb")
/// holding the weapon's own model ("weapons/<id>.glb") at their "Weapon.R"
/// node, drawn on the weapon's layer (so the scope and the third-person view
/// hide it with the rest of the view weapon) and without shadows.
///
/// The arms model's origin is the eye, so the arms sit under the weapon's
/// "Model" object moved back by the aim pivot's hip offset: at the hip the
/// arms' eye is the camera, and sway, recoil and the raised sights move them
/// as they moved the procedural gun. The arms' clips place the weapon low on
/// the right ("idle"); each clip is the arms' hold of this weapon when the
/// arms model has one ("idle.rifle_ak"), so the left hand grips the
/// weapon's own "Grip.L".
///
/// Clips, from the weapon's own state each frame: "switch" while the
/// inventory lowers this weapon (its first half) or raises it (its second
/// half), "reload" over a reload step, "fire" for the clip's length after
/// each shot or swing, "sprint" while the weapon is lowered for a sprint,
/// "idle" otherwise.
///
/// The first-person muzzle flash follows the weapon model's "Muzzle" node.

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Scene.h"
#include "platform/math/Vector.h"

namespace fps {

class SkinnedModel;
class WeaponController;
struct ModelAsset;

/// "weapons/<id>.glb" of a weapon: its file's `modelName`, else (a weapon made
/// in code) by the words of its shown name ("Bolt Sniper Rifle"); empty when none.
std::string WeaponModelFile(const WeaponController& weapon);

class ViewWeaponModel final : public Behaviour {
public:
    Ref<WeaponController> weapon;
    Ref<SkinnedModel> arms;
    /// Moved to the weapon model's "Muzzle" node each frame (may be null).
    Ref<GameObject> muzzle;

    /// The clip the arms should play now and its normalized time.
    std::string_view ClipNow(float& normalizedTime);

    /// Where the weapon model's nodes sit in its own frame.
    Vector3 muzzleInWeapon{0, 0, 0.3f};

protected:
    void LateUpdate() override;

private:
    float lowerStart_ = -1;
};

/// Builds the model view on `model` (the weapon's "Model" object) when both
/// the arms and the weapon's model load: the arms object "ViewArms" at
/// `eyeOffset` from `model` (metres, in its frame), the procedural gun on
/// `model` switched off, `muzzle` left to follow the model. Null (and
/// nothing changed) when a model is missing, so the procedural gun stays.
ViewWeaponModel* BuildViewWeaponModel(GameObject& model, WeaponController& weapon, GameObject* muzzle,
                                      Vector3 eyeOffset);

}  // namespace fps
