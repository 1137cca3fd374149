#pragma once
/// A character drawn as a jointed mannequin from procedural parts, posed by
/// its animator state. Factions read at a glance by colour and shape (see
/// CharacterFaction); a hit flashes; a death falls.
///
/// Posing: whoever runs the character's animator hands the pose over each
/// frame (SetPoseFromAnimator, or SetPose with a pose of its own). Until it
/// does, the model plays PlayPose's state on its own clock (game time).
/// The model stands on its object's origin, facing the object's +Z.
///
/// Budget: posing and drawing allocate nothing per frame once the parts are set.

#include <vector>

#include "platform/anim/CharacterPose.h"
#include "platform/engine/Component.h"
#include "platform/render/ModelPieces.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/TransformMatrix.h"

namespace fps {

class AnimatorRuntime;
class RenderSystem;
struct DrawItem;

class CharacterModel final : public Behaviour {
public:
    CharacterModel() = default;
    explicit CharacterModel(CharacterFaction faction, GunKind gun = GunKind::Rifle);

    MannequinRig rig;
    /// Drawn into the sun's shadow map.
    bool castShadows = true;

    /// Dresses the model as `faction` (parts, palette, stoop, armed).
    void SetFaction(CharacterFaction faction, GunKind gun = GunKind::Rifle);
    /// Any style; parts are rebuilt from it.
    void SetStyle(const CharacterStyle& style, GunKind gun = GunKind::Rifle);
    const CharacterStyle& style() const { return style_; }
    CharacterFaction faction() const { return faction_; }

    /// The parts drawn (editable: add a backpack, drop the gun). Call
    /// PartsChanged() after editing them.
    std::vector<ModelPiece>& parts() { return parts_; }
    void PartsChanged() { meshGeneration_ = 0; }

    /// Poses the model with the pose of the animator's current state (and its
    /// cross-fade), with the style's pose parameters (stoop, armed).
    void SetPoseFromAnimator(const AnimatorRuntime& animator);
    /// Poses the model with a pose computed elsewhere.
    void SetPose(const CharacterPose& pose);
    /// Plays `kind` on the model's own clock, one cycle per `cycleSeconds` (> 0)
    /// of game time, until a pose is handed over again.
    void PlayPose(PoseKind kind, float cycleSeconds = 1.0f);
    const CharacterPose& pose() const { return pose_; }
    /// Joint positions of the current pose in character space.
    const PosedSkeleton& skeleton();

    /// Flashes the model bright for `seconds` of game time (a hit).
    void Flash(float seconds = 0.12f);
    /// 0..1: how strong the flash is now.
    float flashAmount() const;

    /// World position of the gun's muzzle (the grip when unarmed).
    Vector3 MuzzlePosition();

    /// Appends one draw item per part (the render system calls it).
    void AppendDrawItems(RenderSystem& system, MaterialId material, std::vector<DrawItem>& out);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Repose();

    CharacterFaction faction_ = CharacterFaction::Enemy;
    GunKind gun_ = GunKind::Rifle;
    CharacterStyle style_ = StyleFor(CharacterFaction::Enemy);
    std::vector<ModelPiece> parts_;
    std::vector<MeshId> meshIds_;
    unsigned meshGeneration_ = 0;
    bool dressed_ = false;

    CharacterPose pose_;
    PosedSkeleton skeleton_;
    bool skeletonDirty_ = true;
    bool ownClock_ = true;
    PoseKind ownKind_ = PoseKind::Idle;
    float ownCycle_ = 2.5f;
    float ownTime_ = 0;

    double flashUntil_ = 0;
    float flashLength_ = 0;

    CachedWorldMatrix matrix_;
    RenderSystem* system_ = nullptr;
};

}  // namespace fps
