#pragma once
/// The animator as a component: an AnimatorRuntime on a game object, advanced
/// by the AnimatorSystem service in the frame's animation step
/// (EngineSystem::OnAfterUpdate) by the frame's game time times `speed`, so
/// it slows with the time scale and stands still while it is 0. A disabled
/// animator (or one on an inactive object) does not advance; its parameters
/// can still be set.
///
/// The procedural mannequin pose follows the animator: Pose() gives the pose
/// of the current state (blended with the one it fades from), with the
/// model's own PoseParams; it is computed on request, not every frame.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorRuntime.h"
#include "platform/anim/CharacterPose.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"

namespace fps {

class AnimatorSystem;

class Animator : public Behaviour {
public:
    Animator() = default;

    /// The controller played; setting one restarts in its default state.
    const std::shared_ptr<const AnimatorController>& runtimeAnimatorController() const { return controller_; }
    void setRuntimeAnimatorController(std::shared_ptr<const AnimatorController> controller);

    /// Playback multiplier, at least 0.
    float speed() const { return runtime_.speed(); }
    void setSpeed(float v) { runtime_.SetSpeed(v); }

    void SetInteger(std::string_view name, int value) { runtime_.SetInteger(name, value); }
    int GetInteger(std::string_view name) const { return runtime_.GetInteger(name); }
    void SetFloat(std::string_view name, float value) { runtime_.SetFloat(name, value); }
    float GetFloat(std::string_view name) const { return runtime_.GetFloat(name); }
    void SetBool(std::string_view name, bool value) { runtime_.SetBool(name, value); }
    bool GetBool(std::string_view name) const { return runtime_.GetBool(name); }
    void SetTrigger(std::string_view name) { runtime_.SetTrigger(name); }
    void ResetTrigger(std::string_view name) { runtime_.ResetTrigger(name); }
    bool IsTriggerSet(std::string_view name) const { return runtime_.IsTriggerSet(name); }
    bool HasParameter(std::string_view name) const { return runtime_.HasParameter(name); }

    /// The state being played on `layer` (only layer 0 exists; others give an
    /// empty info with index -1).
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const { return layer == 0 && runtime_.IsInTransition(); }
    bool Play(std::string_view state, float normalizedTime = 0) { return runtime_.Play(state, normalizedTime); }
    bool CrossFade(std::string_view state, float seconds) { return runtime_.CrossFade(state, seconds); }

    /// How this model is posed (stoop, armed, fall direction).
    PoseParams poseParams;
    MannequinRig rig;
    /// The pose of the current state now.
    CharacterPose Pose() const { return PoseFromAnimator(runtime_, poseParams, rig); }

    /// Advances by `deltaTime` seconds now (the service calls this each frame).
    void Advance(float deltaTime) { runtime_.Update(deltaTime); }
    const AnimatorRuntime& runtime() const { return runtime_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimatorSystem;
    std::shared_ptr<const AnimatorController> controller_;
    AnimatorRuntime runtime_;
    AnimatorSystem* system_ = nullptr;
};

/// Advances every enabled animator once per frame, after Update and the
/// routines. Budget: one runtime update per animator, no allocation.
class AnimatorSystem final : public EngineSystem {
public:
    ~AnimatorSystem() override;
    /// The current engine's service (made on first use); null without an engine.
    static AnimatorSystem* Current();
    int animatorCount() const { return static_cast<int>(animators_.size()); }
    void OnAfterUpdate() override;

private:
    friend class Animator;
    std::vector<Animator*> animators_;
};

}  // namespace fps
