/*
 * Builds a mannequin's parts from a style, keeps its current pose and turns both into draw items.
 * A pose comes either from the model's own clock, advanced in Update, or from outside through
 * SetPose, which stops that clock until PlayPose restarts it. Either way only a dirty flag is set,
 * and skeleton() computes the joints when the muzzle query or drawing first needs them.
 */
#include "platform/render/CharacterModel.h"

#include <array>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/Frame.h"
#include "platform/render/RenderSystem.h"

namespace fps {

namespace {

// Sizes the per-bone arrays in AppendDrawItems, so Root must keep the highest value in PartBone;
// parts with a bone beyond it are not drawn.
constexpr int kBoneCount = static_cast<int>(PartBone::Root) + 1;

// A hit turns every part toward a hot white-red, strongest at the hit.
Color Flashed(Color base, float amount) {
    if (amount <= 0) return base;
    const Color hot{1.9f, 0.75f, 0.6f, 1};
    // At amount 0.5 a red of 0.5 becomes 0.5 + (1.9 - 0.5) * 0.5 = 1.2, brighter than full colour.
    return Color::LerpUnclamped(base, hot, amount);
}

}  // namespace

CharacterModel::CharacterModel(CharacterFaction faction, GunKind gun) : faction_(faction), gun_(gun) {}

void CharacterModel::SetFaction(CharacterFaction faction, GunKind gun) {
    faction_ = faction;
    SetStyle(StyleFor(faction), gun);
}

void CharacterModel::SetStyle(const CharacterStyle& style, GunKind gun) {
    style_ = style;
    gun_ = gun;
    parts_ = MannequinParts(style_, rig, gun_);
    // Tells Awake that a style is already set, so it does not replace it with the faction's
    // default.
    dressed_ = true;
    PartsChanged();
    if (ownClock_) Repose();
}

void CharacterModel::Awake() {
    if (!dressed_) SetFaction(faction_, gun_);
}

void CharacterModel::OnEnable() {
    system_ = &RenderSystem::Current();
    system_->Register(this);
}

void CharacterModel::OnDisable() {
    if (system_) system_->Unregister(this);
    system_ = nullptr;
}

void CharacterModel::Update() {
    if (!ownClock_) return;
    // ownTime_ counts cycles, not seconds: 0.5 s at 2.5 s per cycle adds 0.2.
    ownTime_ += Time::deltaTime() / ownCycle_;
    Repose();
}

void CharacterModel::Repose() {
    pose_ = PoseForState(ownKind_, ownTime_, style_.pose, rig);
    skeletonDirty_ = true;
}

void CharacterModel::SetPoseFromAnimator(const AnimatorRuntime& animator) {
    SetPose(PoseFromAnimator(animator, style_.pose, rig));
}

void CharacterModel::SetPose(const CharacterPose& pose) {
    ownClock_ = false;
    pose_ = pose;
    skeletonDirty_ = true;
}

void CharacterModel::PlayPose(PoseKind kind, float cycleSeconds) {
    // Asking again for the kind already playing keeps its phase, so repeated calls do not restart
    // the motion.
    if (!ownClock_ || kind != ownKind_) ownTime_ = 0;
    ownClock_ = true;
    ownKind_ = kind;
    ownCycle_ = cycleSeconds > 1e-3f ? cycleSeconds : 1e-3f;
    Repose();
}

const PosedSkeleton& CharacterModel::skeleton() {
    if (skeletonDirty_) {
        skeleton_ = ComputeSkeleton(pose_, rig);
        skeletonDirty_ = false;
    }
    return skeleton_;
}

void CharacterModel::Flash(float seconds) {
    if (seconds <= 0) return;
    flashLength_ = seconds;
    // A new flash replaces the running one, even if it ends sooner.
    flashUntil_ = Time::timeAsDouble() + seconds;
}

float CharacterModel::flashAmount() const {
    if (flashLength_ <= 0) return 0;
    double left = flashUntil_ - Time::timeAsDouble();
    if (left <= 0) return 0;
    // Fades linearly: 0.03 s left of a 0.12 s flash gives 0.25.
    return static_cast<float>(left / flashLength_);
}

Vector3 CharacterModel::MuzzlePosition() {
    const PosedSkeleton& s = skeleton();
    Vector3 local = style_.pose.armed ? s.weaponGrip + s.weaponRotation * GunMuzzle(gun_) : s.handR;
    return matrix_.Get(transform()).MultiplyPoint3x4(local);
}

void CharacterModel::AppendDrawItems(RenderSystem& system, MaterialId material, std::vector<DrawItem>& out) {
    // Mesh ids are looked up again only when the system's generation or the part count differs.
    // Swapping a part's mesh leaves the count alone, so that edit relies on PartsChanged.
    if (meshGeneration_ != system.generation() || meshIds_.size() != parts_.size()) {
        meshIds_.resize(parts_.size());
        for (size_t i = 0; i < parts_.size(); ++i) meshIds_[i] = system.MeshFor(parts_[i].mesh);
        meshGeneration_ = system.generation();
    }
    const Matrix4x4& object = matrix_.Get(transform());
    const PosedSkeleton& s = skeleton();
    std::array<Matrix4x4, kBoneCount> bones;
    std::array<bool, kBoneCount> known{};
    const float flash = flashAmount();
    const int layer = gameObject()->layer();
    for (size_t i = 0; i < parts_.size(); ++i) {
        const ModelPiece& part = parts_[i];
        const int b = static_cast<int>(part.bone);
        if (b < 0 || b >= kBoneCount) continue;
        // Parts on the same bone share one object-times-bone matrix, built when the first of them
        // is reached.
        if (!known[b]) {
            Vector3 p;
            Quaternion q;
            BoneFrame(s, part.bone, p, q);
            bones[b] = object * Matrix4x4::TRS(p, q, Vector3::one);
            known[b] = true;
        }
        DrawItem item;
        item.mesh = meshIds_[i];
        item.material = material;
        item.model = bones[b] * Matrix4x4::TRS(part.position, part.rotation, part.scale);
        item.tint = Flashed(style_.palette.For(part.paint), flash);
        item.layer = layer;
        item.castShadows = castShadows && part.castShadows;
        out.push_back(item);
    }
}

}  // namespace fps
