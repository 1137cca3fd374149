/*
 * Steps a state machine described by an AnimatorController, keeping parameter values, playback
 * times and one cross-fade apart from the controller data it reads. The setters write into one
 * float array, Update advances the times and tests transitions against that array, and the state
 * and blend getters report the result for a caller to turn into a pose. State changes from Reset,
 * transitions, Play and CrossFade go through Enter, which keeps the current state, the fading
 * state and the fade timers consistent. A positive blendDuration_ means a fade is running and
 * previous_ is a valid index.
 */
#include "platform/anim/AnimatorRuntime.h"

#include <cmath>
#include <string>

#include "platform/engine/Debug.h"
#include "platform/math/Mathf.h"

namespace fps {

namespace {

const char* TypeWord(AnimParamType t) {
    switch (t) {
        case AnimParamType::Float: return "a float";
        case AnimParamType::Int: return "an int";
        case AnimParamType::Bool: return "a bool";
        case AnimParamType::Trigger: return "a trigger";
    }
    return "?";
}

}  // namespace

// On a null or rejected controller, controller_ stays null, and the other methods test for that or
// for current_ being -1. Validation comes first because later code indexes states and parameters
// without range checks.
AnimatorRuntime::AnimatorRuntime(std::shared_ptr<const AnimatorController> controller) {
    if (!controller) return;
    std::string problem = controller->Validate();
    if (!problem.empty()) {
        Debug::LogError("Animator: controller not played: " + problem);
        return;
    }
    controller_ = std::move(controller);
    // Hashed once here, in state order, so Info can look hashes up by state index instead of
    // hashing strings on each query.
    for (const AnimState& s : controller_->states) {
        nameHashes_.push_back(AnimatorController::StringToHash(s.name));
        tagHashes_.push_back(AnimatorController::StringToHash(s.tag));
    }
    Reset();
}

// Rebuilds values_ with one entry per parameter in controller order, so a parameter index also
// indexes values_. The zero blend drops any running fade. The speed multiplier is kept.
void AnimatorRuntime::Reset() {
    if (!controller_) return;
    values_.clear();
    for (const AnimParameter& p : controller_->parameters)
        values_.push_back(p.type == AnimParamType::Trigger ? 0.0f : p.defaultValue);
    Enter(controller_->defaultState, 0, 0);
}

// Shared lookup for the typed setters and getters: a result of 0 or more is a valid index into
// values_ of the requested type. `op` only names the caller in the warning.
int AnimatorRuntime::Param(std::string_view name, AnimParamType type, const char* op) const {
    if (!controller_) return -1;
    int i = controller_->FindParameter(name);
    if (i < 0) {
        Debug::LogWarning(std::string("Animator.") + op + ": parameter '" + std::string(name) + "' does not exist");
        return -1;
    }
    AnimParamType actual = controller_->parameters[static_cast<size_t>(i)].type;
    if (actual != type) {
        Debug::LogWarning(std::string("Animator.") + op + ": parameter '" + std::string(name) + "' is " +
                          TypeWord(actual) + ", not " + TypeWord(type));
        return -1;
    }
    return i;
}

void AnimatorRuntime::SetInteger(std::string_view name, int value) {
    int i = Param(name, AnimParamType::Int, "SetInteger");
    // Stored as a float, which is exact for whole numbers up to 16,777,216 in magnitude; within
    // that range Equals needs no tolerance.
    if (i >= 0) values_[static_cast<size_t>(i)] = static_cast<float>(value);
}

int AnimatorRuntime::GetInteger(std::string_view name) const {
    int i = Param(name, AnimParamType::Int, "GetInteger");
    return i >= 0 ? static_cast<int>(values_[static_cast<size_t>(i)]) : 0;
}

void AnimatorRuntime::SetFloat(std::string_view name, float value) {
    // A NaN would fail Greater, Less and Equals alike, so the old value is kept instead.
    if (!std::isfinite(value)) {
        Debug::LogWarning("Animator.SetFloat: '" + std::string(name) + "' given a value that is not finite");
        return;
    }
    int i = Param(name, AnimParamType::Float, "SetFloat");
    if (i >= 0) values_[static_cast<size_t>(i)] = value;
}

float AnimatorRuntime::GetFloat(std::string_view name) const {
    int i = Param(name, AnimParamType::Float, "GetFloat");
    return i >= 0 ? values_[static_cast<size_t>(i)] : 0.0f;
}

void AnimatorRuntime::SetBool(std::string_view name, bool value) {
    int i = Param(name, AnimParamType::Bool, "SetBool");
    if (i >= 0) values_[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}

bool AnimatorRuntime::GetBool(std::string_view name) const {
    int i = Param(name, AnimParamType::Bool, "GetBool");
    return i >= 0 && values_[static_cast<size_t>(i)] != 0;
}

void AnimatorRuntime::SetTrigger(std::string_view name) {
    int i = Param(name, AnimParamType::Trigger, "SetTrigger");
    if (i >= 0) values_[static_cast<size_t>(i)] = 1.0f;
}

void AnimatorRuntime::ResetTrigger(std::string_view name) {
    int i = Param(name, AnimParamType::Trigger, "ResetTrigger");
    if (i >= 0) values_[static_cast<size_t>(i)] = 0.0f;
}

bool AnimatorRuntime::IsTriggerSet(std::string_view name) const {
    int i = Param(name, AnimParamType::Trigger, "IsTriggerSet");
    return i >= 0 && values_[static_cast<size_t>(i)] != 0;
}

bool AnimatorRuntime::HasParameter(std::string_view name) const {
    return controller_ && controller_->FindParameter(name) >= 0;
}

double AnimatorRuntime::Advance(int state, double normalizedTime, float scaledDt) const {
    const AnimState& s = controller_->states[static_cast<size_t>(state)];
    double t = normalizedTime + static_cast<double>(scaledDt) * s.speed / s.length;
    return s.loop ? t : std::min(t, 1.0);
}

// An empty list holds, which lets a transition run on exit time alone. Triggers are only read
// here; Update clears them once the transition is certain.
bool AnimatorRuntime::ConditionsHold(const AnimTransition& t) const {
    for (const AnimCondition& c : t.conditions) {
        float v = values_[static_cast<size_t>(c.parameter)];
        bool holds = false;
        switch (c.mode) {
            case AnimConditionMode::If: holds = v != 0; break;
            case AnimConditionMode::IfNot: holds = v == 0; break;
            case AnimConditionMode::Equals: holds = v == c.threshold; break;
            case AnimConditionMode::NotEquals: holds = v != c.threshold; break;
            case AnimConditionMode::Greater: holds = v > c.threshold; break;
            case AnimConditionMode::Less: holds = v < c.threshold; break;
        }
        if (!holds) return false;
    }
    return true;
}

bool AnimatorRuntime::ExitTimeReached(const AnimTransition& t, double before, double after) const {
    const AnimState& s = controller_->states[static_cast<size_t>(current_)];
    double exit = t.exitTime;
    // With exit 0.75, a step from 1.7 to 1.8 gives floor(1.05) = 1 against floor(0.95) = 0, so it
    // is met; the next step, 1.8 to 1.9, gives 1 and 1, so it is not. An exit of 0 is not met on
    // entry, only when a loop wraps.
    if (s.loop && exit < 1) {
        // Met once per loop: some k + exit lies in (before, after].
        return std::floor(after - exit) > std::floor(before - exit);
    }
    // A one-shot's time never passes 1, so an exit of 1.5 is lowered to 1 to stay reachable.
    return after >= (s.loop ? exit : std::min(exit, 1.0));
}

void AnimatorRuntime::Update(float deltaTime) {
    if (!controller_) return;
    // A NaN delta also fails the comparison and counts as 0.
    float scaled = (deltaTime > 0 ? deltaTime : 0.0f) * speed_;

    // Kept because a looping exit time is judged by the interval this step covers, not by the new
    // time alone.
    double before = time_;
    time_ = Advance(current_, time_, scaled);
    if (blendDuration_ > 0) {
        previousTime_ = Advance(previous_, previousTime_, scaled);
        blendElapsed_ += scaled;
        // Ending the fade before transitions are tried lets one without canInterrupt be taken in
        // this same update.
        if (blendElapsed_ >= blendDuration_) {
            previous_ = -1;
            blendElapsed_ = blendDuration_ = 0;
        }
    }

    bool blending = blendDuration_ > 0;
    for (int group = 0; group < 2; ++group) {
        int from = group == 0 ? AnimatorController::kAnyState : current_;
        for (const AnimTransition& t : controller_->transitions) {
            if (t.from != from) continue;
            if (blending && !t.canInterrupt) continue;
            if (from == AnimatorController::kAnyState && t.to == current_ && !t.canTransitionToSelf) continue;
            if (t.hasExitTime() && !ExitTimeReached(t, before, time_)) continue;
            if (!ConditionsHold(t)) continue;
            // Reached only when every check has passed, so a transition that is refused leaves its
            // triggers set for a later update.
            for (const AnimCondition& c : t.conditions)
                if (controller_->parameters[static_cast<size_t>(c.parameter)].type == AnimParamType::Trigger)
                    values_[static_cast<size_t>(c.parameter)] = 0;
            // The target starts at 0; time left over from this step is not carried into it.
            // Returning here prevents a chain of transitions in one update.
            Enter(t.to, t.duration, 0);
            return;
        }
    }
}

void AnimatorRuntime::Enter(int state, float blendSeconds, double normalizedTime) {
    // The outgoing state must be saved before current_ and time_ are overwritten below. During an
    // existing fade, the state being entered becomes the one fading out, at its present time. With
    // nothing playing yet, there is no source to fade from, so it cuts.
    if (blendSeconds > 0 && current_ >= 0) {
        previous_ = current_;
        previousTime_ = time_;
        blendElapsed_ = 0;
        blendDuration_ = blendSeconds;
    } else {
        previous_ = -1;
        blendElapsed_ = blendDuration_ = 0;
    }
    current_ = state;
    bool loop = controller_->states[static_cast<size_t>(state)].loop;
    time_ = std::max(0.0, loop ? normalizedTime : std::min(normalizedTime, 1.0));
}

bool AnimatorRuntime::Play(std::string_view state, float normalizedTime) {
    if (!controller_) return false;
    int i = controller_->FindState(state);
    if (i < 0) {
        Debug::LogWarning("Animator.Play: state '" + std::string(state) + "' does not exist");
        return false;
    }
    // A time that is not finite starts the state from 0; Enter limits the rest, so -0.5 becomes 0
    // and 1.5 becomes 1 unless the state loops.
    Enter(i, 0, std::isfinite(normalizedTime) ? normalizedTime : 0.0);
    return true;
}

bool AnimatorRuntime::CrossFade(std::string_view state, float durationSeconds) {
    if (!controller_) return false;
    int i = controller_->FindState(state);
    if (i < 0) {
        Debug::LogWarning("Animator.CrossFade: state '" + std::string(state) + "' does not exist");
        return false;
    }
    // Does not consult canInterrupt, so it replaces a running fade. A negative or NaN duration
    // cuts.
    Enter(i, durationSeconds > 0 ? durationSeconds : 0.0f, 0);
    return true;
}

AnimatorStateInfo AnimatorRuntime::Info(int state, double normalizedTime) const {
    AnimatorStateInfo info;
    // An index of -1 yields the default snapshot, which is how callers see that nothing plays.
    if (state < 0) return info;
    const AnimState& s = controller_->states[static_cast<size_t>(state)];
    info.index = state;
    info.name = s.name;
    info.tag = s.tag;
    info.nameHash = nameHashes_[static_cast<size_t>(state)];
    info.tagHash = tagHashes_[static_cast<size_t>(state)];
    info.normalizedTime = static_cast<float>(normalizedTime);
    info.length = s.length;
    info.speed = s.speed;
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo AnimatorRuntime::GetCurrentStateInfo() const { return Info(current_, time_); }

bool AnimatorRuntime::IsName(std::string_view state) const {
    return current_ >= 0 && controller_->states[static_cast<size_t>(current_)].name == state;
}

AnimatorBlend AnimatorRuntime::GetBlend() const {
    AnimatorBlend blend;
    // Also guards the division below. A fade 0.05 s into 0.2 s gives the current state a weight of
    // 0.25.
    if (blendDuration_ <= 0) return blend;
    blend.active = true;
    blend.previous = Info(previous_, previousTime_);
    blend.weight = Mathf::Clamp01(blendElapsed_ / blendDuration_);
    return blend;
}

void AnimatorRuntime::SetSpeed(float multiplier) {
    // Written as a negated comparison so NaN is caught too. A rejected value sets the speed to 0
    // rather than keeping the old one; time then stands still, but Update still takes transitions
    // whose conditions hold without an exit time.
    if (!(multiplier >= 0) || !std::isfinite(multiplier)) {
        Debug::LogWarning("Animator.SetSpeed: the speed must be a finite number of at least 0");
        multiplier = 0;
    }
    speed_ = multiplier;
}

}  // namespace fps
