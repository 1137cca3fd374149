/*
 * Chooses each frame which arms clip fits the weapon's state and how far through it is, poses the
 * arms with it, then moves the muzzle flash onto the posed hand. BuildViewWeaponModel sets this up
 * once per weapon: it resolves the model file, loads both models, attaches the gun to the hand
 * node and stores the gun's rest-pose muzzle point. Clip times are derived from the clock and the
 * weapon's and inventory's timestamps; the only state remembered between frames is when lowering
 * began.
 */
#include "player/ViewWeaponModel.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "kit/PlayerMotor.h"
#include "kit/WeaponController.h"
#include "kit/WeaponInventory.h"
#include "platform/render/ModelAsset.h"
#include "platform/render/ModelPose.h"
#include "platform/render/PartModel.h"
#include "platform/render/SkinnedModel.h"

namespace fps {

namespace {

constexpr const char* kArmsModel = "arms/arms.glb";
constexpr const char* kHand = "Weapon.R";

// Callers divide by the result, so a missing model, a missing clip and a zero length all give the
// fallback, which must be above zero.
float ClipLength(const SkinnedModel& arms, std::string_view name, float fallback) {
    const ModelClip* c = arms.model() ? arms.model()->FindClip(name) : nullptr;
    return c && c->length > 0 ? c->length : fallback;
}

// A node's position in its model's rest pose; false when there is no such node.
bool RestPosition(const ModelAsset& model, std::string_view node, Vector3& out) {
    const int index = model.FindNode(node);
    if (index < 0) return false;
    std::vector<NodePose> pose;
    std::vector<Matrix4x4> matrices;
    RestPose(model, pose);
    NodeMatrices(model, pose, matrices);
    out = matrices[static_cast<size_t>(index)].GetPosition();
    return true;
}

}  // namespace

std::string WeaponModelFile(const WeaponController& weapon) {
    if (!weapon.modelName.empty()) return "weapons/" + weapon.modelName + ".glb";
    const std::string_view name = weapon.weaponName;
    // The words of the shown names; "Marksman" before "Sniper", "Sniper" before "Rifle".
    static const std::pair<const char*, const char*> kByWord[] = {
        {"Pistol", "pistol_m9"}, {"Shotgun", "shotgun_pump"}, {"Knife", "knife_combat"}, {"SMG", "smg_compact"},
        {"Marksman", "sniper_marksman"}, {"Sniper", "sniper_bolt"}, {"Rifle", "rifle_ak"}};
    // The first match wins and case matters: "Bolt Sniper Rifle" contains both "Sniper" and
    // "Rifle", meets "Sniper" first and gives "weapons/sniper_bolt.glb".
    for (const auto& [word, id] : kByWord)
        if (name.find(word) != std::string_view::npos) return std::string("weapons/") + id + ".glb";
    return {};
}

std::string_view ViewWeaponModel::ClipNow(float& t) {
    t = 0;
    const WeaponController* w = weapon.get();
    const SkinnedModel* a = arms.get();
    if (!w || !a) return "idle";
    const float now = Time::time();
    const WeaponInventory* inv = w->inventory.get();
    if (inv && inv->switching) {
        // The floor keeps the divisions below valid when switchDuration is 0.
        const float half = std::max(inv->switchDuration * 0.5f, 1e-3f);
        if (inv->CurrentWeapon() == w && now >= inv->switchTime && now - inv->switchTime < half) {
            // Out: the clip's second half, up into view.
            lowerStart_ = -1;
            // With a switchDuration of 0.6, half is 0.3, so 0.15 s after switchTime t is 0.5 + 0.5
            // * 0.5 = 0.75.
            t = 0.5f + 0.5f * std::clamp((now - inv->switchTime) / half, 0.0f, 1.0f);
        } else {
            // Away: its first half, down out of view.
            if (lowerStart_ < 0) lowerStart_ = now;
            // The start is latched on the first lowering frame, and -1 means not lowering. With
            // half at 0.3, 0.15 s of lowering gives 0.25, and t then holds at 0.5 until the switch
            // moves on.
            t = 0.5f * std::clamp((now - lowerStart_) / half, 0.0f, 1.0f);
        }
        return "switch";
    }
    // Clearing the latch outside a switch makes the next lowering start from 0 again.
    lowerStart_ = -1;
    if (w->lastReload && w->reloadTime > 0) {
        t = std::clamp((now - w->reloadStartTime) / w->reloadTime, 0.0f, 1.0f);
        return "reload";
    }
    const bool melee = w->meleeSwingDelay > 0;
    const float kick = melee ? std::max(w->meleeDuration, 0.05f) : ClipLength(*a, "fire", 0.15f);
    // A gun that has fired no shot skips this, whatever its shootStartTime holds. After a shot the
    // time window decides: 0.05 s into a 0.2 s clip gives 0.25.
    if (w->shotsFired > 0 || melee || w->meleeActive) {
        const float since = now - w->shootStartTime;
        if (since >= 0 && since < kick) {
            t = since / kick;
            return "fire";
        }
    }
    if (const PlayerMotor* m = w->motor.get(); m && m->hideWeapon) {
        // Not clamped: t follows the global clock past 1, so 1.4 s over a 0.7 s clip gives 2, and
        // a sprint can begin partway through the cycle.
        t = now / ClipLength(*a, "sprint", 0.7f);
        return "sprint";
    }
    t = now / ClipLength(*a, "idle", 2.0f);
    return "idle";
}

void ViewWeaponModel::LateUpdate() {
    SkinnedModel* a = arms.get();
    if (!a) return;
    float t = 0;
    const std::string_view clip = ClipNow(t);
    // The clip is set before the hand's matrix is read below, so that the flash follows this
    // frame's pose.
    a->Play(clip, t);
    GameObject* m = muzzle.get();
    if (!m) return;
    Matrix4x4 hand;
    if (!a->NodeWorldMatrix(kHand, hand)) return;
    // The point is in the gun's frame but goes through the hand's matrix, which relies on the gun
    // being attached at that node.
    m->transform()->setPosition(hand.MultiplyPoint3x4(muzzleInWeapon));
}

ViewWeaponModel* BuildViewWeaponModel(GameObject& model, WeaponController& weapon, GameObject* muzzle,
                                      Vector3 eyeOffset) {
    const std::string file = WeaponModelFile(weapon);
    std::shared_ptr<const ModelAsset> gun = file.empty() ? nullptr : ModelLibrary::Get(file);
    std::shared_ptr<const ModelAsset> armsModel = gun ? ModelLibrary::Get(kArmsModel) : nullptr;
    // Every check comes before the first change to the scene; arms without the hand node count as
    // missing too.
    if (!gun || !armsModel || armsModel->FindNode(kHand) < 0) return nullptr;

    GameObject* go = GameObject::Create("ViewArms", model.transform());
    go->setLayer(model.layer());
    go->transform()->setLocalPosition(eyeOffset);
    auto* skin = go->AddComponent<SkinnedModel>(armsModel);
    skin->castShadows = false;
    // The kick and the cycling of a fast weapon change clips several times a second.
    skin->fadeSeconds = 0.08f;
    // The arms' hold of this weapon ("idle.pistol_m9"): the support hand on its own grip.
    skin->clipVariant = std::filesystem::path(file).stem().string();
    skin->Attach(kHand, gun);
    if (auto* parts = model.GetComponent<PartModel>()) parts->setEnabled(false);

    auto* view = go->AddComponent<ViewWeaponModel>();
    view->weapon = &weapon;
    view->arms = skin;
    view->muzzle = muzzle;
    // A gun without a "Muzzle" node leaves muzzleInWeapon at its default, 0.3 m ahead.
    RestPosition(*gun, "Muzzle", view->muzzleInWeapon);
    return view;
}

}  // namespace fps
