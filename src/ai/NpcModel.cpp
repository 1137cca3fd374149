/*
 * Builds the visible body of an NPC and finds the animator controller that drives it.
 * BuildNpcModel scales a mannequin rig to the body's height and hands it to an Animator, then
 * attaches a skinned character model if one loads for the template name. Failing that, it makes
 * simple shapes, one child per body part, placed from the rig's rest pose. Controllers are kept in
 * a cache that lasts for the whole process and is shared by both LoadNpcAnimator overloads.
 */
#include "ai/NpcModel.h"

#include <map>

#include "kit/ModelPart.h"
#include "levels/LevelLibrary.h"
#include "platform/anim/Animator.h"
#include "platform/render/SkinnedModel.h"

namespace fps {

std::shared_ptr<const AnimatorController> LoadNpcAnimator(const std::filesystem::path& contentDir,
                                                          const std::string& name) {
    // Keyed by the full path, so the same name under two content folders gives two entries.
    static std::map<std::string, std::shared_ptr<const AnimatorController>> cache;
    const std::string path = (contentDir / "animators" / (name + ".json")).string();
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    AnimatorControllerLoad load = AnimatorController::FromFile(path);
    if (!load.ok()) Debug::LogError(path + ": " + load.error);
    // The result of a failed load is stored too, so a bad file is logged once and not read again
    // until the process restarts.
    return cache[path] = load.controller;
}

std::shared_ptr<const AnimatorController> LoadNpcAnimator(const std::string& name) {
    return LoadNpcAnimator(DefaultContentDir(), name);
}

namespace {

MannequinRig Scaled(float height) {
    MannequinRig rig;
    // Standing height of the unscaled rig, feet to crown; the head counts twice its radius. It is
    // taken before the loop changes any length. If it came to 1.6, a 1.8 m body would get a factor
    // of 1.125.
    const float rest = rig.hipHeight() + rig.spineLength + rig.neckLength + 2.0f * rig.headRadius;
    const float s = height / rest;
    // Lengths missing from this list keep their default size, so a new rig dimension must be added
    // here to grow with the body.
    for (float* f : {&rig.upperLegLength, &rig.lowerLegLength, &rig.hipWidth, &rig.spineLength, &rig.neckLength,
                     &rig.headRadius, &rig.shoulderWidth, &rig.shoulderDrop, &rig.upperArmLength,
                     &rig.lowerArmLength, &rig.bodyRadius, &rig.limbRadius, &rig.foreGrip, &rig.gunRadius})
        *f *= s;
    return rig;
}

// One procedural part before it becomes a child object. The offset runs from the joint to the
// part's centre, in the joint's own frame, or in the weapon's frame when onWeapon is set.
struct PartShape {
    const char* name;
    ModelShape shape;
    Vector3 size;
    Color colour;
    Joint joint;
    Vector3 offset;
    bool onWeapon = false;
};

}  // namespace

std::string NpcModelFile(const std::string& templateName) {
    std::string kind = templateName;
    if (kind == "friendly") kind = "friend";
    if (kind == "runner_zombie") kind = "runner";
    return "characters/" + kind + ".glb";
}

GameObject* BuildNpcModel(Transform* parent, const EnemyBody& body, const std::string& templateName) {
    GameObject* model = GameObject::Create("Model", parent);
    auto* animator = model->AddComponent<Animator>();
    animator->setRuntimeAnimatorController(LoadNpcAnimator(body.animator));
    animator->rig = Scaled(body.height);
    animator->poseParams.stoop = body.stoop;
    animator->poseParams.armed = body.armed;
    // Refers to the rig just stored in the animator, so the parts below are cut to the same
    // lengths the animator poses with.
    const MannequinRig& r = animator->rig;

    // An empty name skips the lookup, and a null result falls through to the procedural parts. In
    // the skinned case the function returns early, so the body's colours are not used and no
    // ModelPart children exist.
    if (auto skinned = templateName.empty() ? nullptr : ModelLibrary::Get(NpcModelFile(templateName))) {
        auto* look = model->AddComponent<SkinnedModel>(skinned);
        if (body.armed) {
            const char* gun = templateName == "sniper" ? "weapons/sniper_bolt.glb" : "weapons/rifle_ak.glb";
            // If the weapon model does not load, the character is still used, without a gun in
            // hand.
            if (auto weapon = ModelLibrary::Get(gun)) look->Attach("Weapon.R", weapon);
        }
        return model;
    }

    const float limb = 2.0f * r.limbRadius;
    const float torsoW = 2.0f * r.shoulderWidth;
    const float depth = 2.0f * r.bodyRadius;
    // Limbs hang from their joint, so their centres sit half a length below it, while torso and
    // head rise above theirs. The armband is 0.15 of the upper arm long and centred 0.3 down,
    // covering 0.225 to 0.375 of it, and is 1.15 times the limb's width so that it shows outside
    // the sleeve.
    std::vector<PartShape> parts = {
        {"Hips", ModelShape::Box, {2.0f * r.hipWidth + limb, 0.15f * r.spineLength, depth}, body.uniform, Joint::Hips, {}},
        {"Torso", ModelShape::Box, {torsoW, r.spineLength, depth}, body.uniform, Joint::Spine, {0, 0.5f * r.spineLength, 0}},
        {"Head", ModelShape::Sphere, Vector3::one * (2.0f * r.headRadius), body.skin, Joint::Head, {0, r.headRadius, 0}},
        {"UpperArmL", ModelShape::Capsule, {limb, r.upperArmLength, limb}, body.uniform, Joint::UpperArmL, {0, -0.5f * r.upperArmLength, 0}},
        {"Armband", ModelShape::Box, {limb * 1.15f, 0.05f * r.upperArmLength * 3.0f, limb * 1.15f}, body.armband, Joint::UpperArmL, {0, -0.3f * r.upperArmLength, 0}},
        {"LowerArmL", ModelShape::Capsule, {limb, r.lowerArmLength, limb}, body.skin, Joint::LowerArmL, {0, -0.5f * r.lowerArmLength, 0}},
        {"UpperArmR", ModelShape::Capsule, {limb, r.upperArmLength, limb}, body.uniform, Joint::UpperArmR, {0, -0.5f * r.upperArmLength, 0}},
        {"LowerArmR", ModelShape::Capsule, {limb, r.lowerArmLength, limb}, body.skin, Joint::LowerArmR, {0, -0.5f * r.lowerArmLength, 0}},
        {"UpperLegL", ModelShape::Capsule, {limb * 1.2f, r.upperLegLength, limb * 1.2f}, body.uniform, Joint::UpperLegL, {0, -0.5f * r.upperLegLength, 0}},
        {"LowerLegL", ModelShape::Capsule, {limb, r.lowerLegLength, limb}, body.gear, Joint::LowerLegL, {0, -0.5f * r.lowerLegLength, 0}},
        {"UpperLegR", ModelShape::Capsule, {limb * 1.2f, r.upperLegLength, limb * 1.2f}, body.uniform, Joint::UpperLegR, {0, -0.5f * r.upperLegLength, 0}},
        {"LowerLegR", ModelShape::Capsule, {limb, r.lowerLegLength, limb}, body.gear, Joint::LowerLegR, {0, -0.5f * r.lowerLegLength, 0}},
    };
    if (body.armed) {
        // For a 1.8 m body the gun is 0.684 m long and centred 0.18 m ahead of the grip, so it
        // reaches from 0.162 m behind to 0.522 m in front. With onWeapon set, the Spine joint does
        // not place it in the loop below.
        parts.push_back({"Gun", ModelShape::Box, {2.0f * r.gunRadius, 3.0f * r.gunRadius, 0.38f * body.height},
                         body.gear, Joint::Spine, {0, 0, 0.1f * body.height}, true});
    }

    // The rest pose places each part for views that do not animate.
    const PosedSkeleton rest = ComputeSkeleton(CharacterPose{}, r);
    for (const PartShape& p : parts) {
        GameObject* go = GameObject::Create(p.name, model->transform());
        auto* part = go->AddComponent<ModelPart>();
        part->shape = p.shape;
        part->size = p.size;
        part->colour = p.colour;
        part->joint = p.joint;
        part->offset = p.offset;
        part->onWeapon = p.onWeapon;
        const size_t j = static_cast<size_t>(p.joint);
        const Vector3 pivot = p.onWeapon ? rest.weaponGrip : rest.position[j];
        const Quaternion frame = p.onWeapon ? rest.weaponRotation : rest.rotation[j];
        // The offset is turned into the joint's frame before it is added; without that, parts on a
        // rotated joint would drift off their limb.
        go->transform()->setLocalPosition(pivot + frame * p.offset);
        go->transform()->setLocalRotation(frame);
    }
    return model;
}

}  // namespace fps
