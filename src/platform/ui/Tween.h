#pragma once
/// Uniform scale tweens (menus grow and shrink panels and buttons with them).
///
/// Tween::Scale moves an object's local scale from what it is at the call to
/// (target, target, target) over `duration` seconds of unscaled time (real
/// frame time, capped like deltaTime, so a paused game still animates its
/// menus). One tween per object: starting another on the same object
/// replaces the running one (whose completion callback is then never
/// called). A tween advances from the frame after the one it was started
/// in, after Update and before LateUpdate; on its last step the scale is set
/// to exactly the target, the tween ends and its callback runs. A duration
/// of 0 or less completes at its first step. A tween whose object is
/// destroyed ends silently; inactive objects keep tweening.
///
/// The tweens live in the UiSystem of the current engine (UiSystem.h); with
/// none, Tween::Scale logs an error and does nothing.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/math/Vector.h"

namespace fps {

class Component;
class GameObject;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutBack };

struct TweenOptions {
    Ease ease = Ease::Linear;
    /// Runs once when the tween reaches its target (not when cancelled or replaced).
    std::function<void()> onComplete;
};

/// 0 = no tween.
using TweenId = std::uint64_t;

class Tween {
public:
    /// Starts a uniform scale tween on `target`; `duration` in seconds of unscaled time.
    static TweenId Scale(GameObject* target, float scale, float duration, TweenOptions options = {});
    static TweenId Scale(Component* target, float scale, float duration, TweenOptions options = {});
    /// Stops a tween where it is (no callback). False when it is not running.
    static bool Cancel(TweenId id);
    /// Stops the tween of `target`, if any.
    static bool Cancel(const GameObject* target);
    static bool IsTweening(const GameObject* target);
    /// Running tweens.
    static int count();
    /// The eased fraction for t in 0..1 (t is clamped).
    static float Evaluate(Ease ease, float t);
};

/// The running tweens of one engine (owned by UiSystem).
class TweenRunner {
public:
    TweenId Start(GameObject* target, float scale, float duration, TweenOptions options, std::uint64_t frame);
    bool Cancel(TweenId id);
    bool Cancel(const GameObject* target);
    bool IsTweening(const GameObject* target) const;
    int count() const { return static_cast<int>(tweens_.size()); }
    /// Advances every tween started before `frame` by `dt` seconds.
    void Advance(float dt, std::uint64_t frame);
    void Clear() { tweens_.clear(); }

private:
    struct Entry {
        TweenId id;
        Ref<GameObject> target;
        const GameObject* key;
        Vector3 from;
        float to;
        float duration;
        float elapsed;
        Ease ease;
        std::function<void()> onComplete;
        std::uint64_t startFrame;
    };
    std::vector<Entry> tweens_;
    TweenId nextId_ = 0;
};

}  // namespace fps
