#pragma once
/// Plays an AnimatorController: parameter values, the current state and its
/// normalized time, and the cross-fade from the previous state. One layer.
///
/// Update(dt) first advances time (current state, the state fading out, the
/// cross-fade), then takes at most one transition: any-state transitions first,
/// then those of the current state, each group in list order. While a
/// cross-fade runs only transitions marked canInterrupt are tried; taking one
/// drops the state that was fading out. A taken transition consumes the
/// triggers among its conditions; a trigger nothing consumes stays set.
///
/// The current state is the one being entered: right after a transition
/// IsName() names the target, and GetBlend() gives the state fading out.
/// Update and the setters do not allocate (apart from logging a misuse).

#include <memory>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"

namespace fps {

/// A snapshot of a state being played.
struct AnimatorStateInfo {
    /// Index into the controller's states; -1 when nothing plays.
    int index = -1;
    /// Points into the controller; valid while the runtime holds it.
    std::string_view name;
    std::string_view tag;
    int32_t nameHash = 0;
    int32_t tagHash = 0;
    /// Play-throughs so far. Looping states count past 1 (the fractional part
    /// is the progress of the current loop); others stop at 1.
    float normalizedTime = 0;
    /// Seconds of one play-through at speed 1.
    float length = 0;
    /// The state's own speed (the runtime's multiplier not included).
    float speed = 1;
    bool loop = false;

    bool IsName(std::string_view n) const { return index >= 0 && name == n; }
    bool IsTag(std::string_view t) const { return index >= 0 && tag == t; }
};

/// The cross-fade in progress, if any.
struct AnimatorBlend {
    bool active = false;
    /// The state fading out (index -1 when not blending).
    AnimatorStateInfo previous;
    /// Weight of the current state, 0..1; the previous state weighs 1 - weight.
    float weight = 1;
};

class AnimatorRuntime {
public:
    /// An animator with no controller: every call is a quiet no-op.
    AnimatorRuntime() = default;
    /// Starts in the controller's default state with default parameters. A
    /// controller that fails Validate() is logged and not played.
    explicit AnimatorRuntime(std::shared_ptr<const AnimatorController> controller);

    const AnimatorController* controller() const { return controller_.get(); }

    /// Unknown names and parameters of another type log a warning and change
    /// nothing (getters then return 0 / false).
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    /// Sets a trigger; it stays set until a taken transition consumes it.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    /// Advances by `deltaTime` seconds of game time (negative counts as 0).
    void Update(float deltaTime);

    /// Jumps to a state at a normalized time, cancelling any cross-fade.
    /// An unknown state logs a warning and returns false.
    bool Play(std::string_view state, float normalizedTime = 0);
    /// Cross-fades to a state over `durationSeconds` (0 cuts), as a transition would.
    bool CrossFade(std::string_view state, float durationSeconds);

    AnimatorStateInfo GetCurrentStateInfo() const;
    bool IsName(std::string_view state) const;
    bool IsInTransition() const { return blendDuration_ > 0; }
    AnimatorBlend GetBlend() const;

    /// Playback multiplier for states and cross-fades, at least 0 (1 by default).
    void SetSpeed(float multiplier);
    float speed() const { return speed_; }

    /// Back to the default state, default parameters, triggers cleared.
    void Reset();

private:
    int Param(std::string_view name, AnimParamType type, const char* op) const;
    bool ConditionsHold(const AnimTransition& t) const;
    bool ExitTimeReached(const AnimTransition& t, double before, double after) const;
    void Enter(int state, float blendSeconds, double normalizedTime);
    AnimatorStateInfo Info(int state, double normalizedTime) const;
    double Advance(int state, double normalizedTime, float scaledDt) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<int32_t> nameHashes_, tagHashes_;
    std::vector<float> values_;  // floats, ints (whole) and bools / triggers (0 or 1)
    int current_ = -1;
    double time_ = 0;  // normalized; double so hours of looping keep their fraction
    int previous_ = -1;
    double previousTime_ = 0;
    float blendElapsed_ = 0;
    float blendDuration_ = 0;
    float speed_ = 1;
};

}  // namespace fps
