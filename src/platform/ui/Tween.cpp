/*
 * Animates object scales from a list of entries held by the current UiSystem. The static Tween
 * calls find that system and forward to its TweenRunner; without one, queries and cancels report
 * false or 0. Start() records the scale and frame, and Advance() later steps each due entry,
 * writes the scale and removes finished ones. Callbacks run inside Advance() and may start or
 * cancel tweens, which shapes its loop.
 */
#include "platform/ui/Tween.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/ui/UiSystem.h"

namespace fps {
namespace {

UiSystem* Ui() { return UiSystem::Current(); }

TweenRunner* Runner() {
    UiSystem* ui = UiSystem::Current();
    return ui ? &ui->tweens() : nullptr;
}

}  // namespace

TweenId Tween::Scale(GameObject* target, float scale, float duration, TweenOptions options) {
    UiSystem* ui = Ui();
    if (!ui) {
        Debug::LogError("Tween.Scale: no UiSystem is running; the tween is ignored");
        return 0;
    }
    if (!target) {
        Debug::LogError("Tween.Scale: no target");
        return 0;
    }
    return ui->tweens().Start(target, scale, duration, std::move(options), ui->frameCount());
}

TweenId Tween::Scale(Component* target, float scale, float duration, TweenOptions options) {
    // A null component is passed on as a null object, so the overload above logs it.
    return Scale(target ? target->gameObject() : nullptr, scale, duration, std::move(options));
}

bool Tween::Cancel(TweenId id) {
    TweenRunner* r = Runner();
    return r && r->Cancel(id);
}

bool Tween::Cancel(const GameObject* target) {
    TweenRunner* r = Runner();
    return r && r->Cancel(target);
}

bool Tween::IsTweening(const GameObject* target) {
    TweenRunner* r = Runner();
    return r && r->IsTweening(target);
}

int Tween::count() {
    TweenRunner* r = Runner();
    return r ? r->count() : 0;
}

float Tween::Evaluate(Ease ease, float t) {
    t = Mathf::Clamp01(t);
    switch (ease) {
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        // The two halves meet at 0.5; t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::OutBack: {
            const float s = 1.70158f;
            float u = t - 1;
            // Rises past 1 before settling: t = 0.5 already gives about 1.088, while t = 0 and t =
            // 1 give 0 and 1.
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::Linear:
        default: return t;
    }
}

TweenId TweenRunner::Start(GameObject* target, float scale, float duration, TweenOptions options,
                           std::uint64_t frame) {
    // Keeps one entry per object, which lets Cancel() stop at the first match. The new tween
    // starts from the scale the old one had reached. The target must not be null, as it is read
    // below.
    Cancel(target);
    Entry e{++nextId_, target, target, target->transform()->localScale(), scale, duration, 0,
            options.ease, std::move(options.onComplete), frame};
    tweens_.push_back(std::move(e));
    return tweens_.back().id;
}

bool TweenRunner::Cancel(TweenId id) {
    auto it = std::find_if(tweens_.begin(), tweens_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == tweens_.end()) return false;
    tweens_.erase(it);
    return true;
}

bool TweenRunner::Cancel(const GameObject* target) {
    auto it = std::find_if(tweens_.begin(), tweens_.end(), [target](const Entry& e) { return e.key == target; });
    if (it == tweens_.end()) return false;
    tweens_.erase(it);
    return true;
}

bool TweenRunner::IsTweening(const GameObject* target) const {
    // The entry of a destroyed object stays until Advance() drops it, so the reference is tested
    // as well as the key.
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [target](const Entry& e) { return e.key == target && e.target; });
}

void TweenRunner::Advance(float dt, std::uint64_t frame) {
    // Ids are gathered first and looked up again one by one, because a callback can change tweens_
    // and invalidate its iterators. Tweens started by a callback are not in this list and wait for
    // a later call.
    std::vector<TweenId> due;
    for (const Entry& e : tweens_) {
        if (e.startFrame < frame) due.push_back(e.id);
    }
    for (TweenId id : due) {
        auto it = std::find_if(tweens_.begin(), tweens_.end(), [id](const Entry& e) { return e.id == id; });
        if (it == tweens_.end()) continue;  // cancelled by a callback meanwhile
        GameObject* go = it->target.get();
        if (!go) {
            tweens_.erase(it);
            continue;
        }
        it->elapsed += dt;
        Vector3 to(it->to, it->to, it->to);
        if (it->duration <= 0 || it->elapsed >= it->duration) {
            go->transform()->setLocalScale(to);
            // The callback is moved out and the entry erased before it runs, so it can start a new
            // tween on the same object without that one being removed here.
            std::function<void()> done = std::move(it->onComplete);
            tweens_.erase(it);
            if (done) done();
            continue;
        }
        float k = Tween::Evaluate(it->ease, it->elapsed / it->duration);
        // Unclamped so that OutBack's overshoot survives: from 1 to 2, a k of 1.088 gives 2.088.
        go->transform()->setLocalScale(Vector3::LerpUnclamped(it->from, to, k));
    }
}

}  // namespace fps
