/*
 * Connects animator components to the per-frame service that advances them. Enabling adds an
 * animator to the service's list and disabling removes it, so the list holds plain pointers to
 * enabled animators.
 */
#include "platform/anim/Animator.h"

#include <algorithm>

#include "platform/engine/Time.h"

namespace fps {

void Animator::setRuntimeAnimatorController(std::shared_ptr<const AnimatorController> controller) {
    // The speed is stored in the runtime, which is replaced below, so it is carried over by hand.
    const float multiplier = runtime_.speed();
    controller_ = std::move(controller);
    runtime_ = controller_ ? AnimatorRuntime(controller_) : AnimatorRuntime();
    runtime_.SetSpeed(multiplier);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    return layer == 0 ? runtime_.GetCurrentStateInfo() : AnimatorStateInfo{};
}

void Animator::OnEnable() {
    Engine* e = Engine::Current();
    if (!e) return;
    system_ = &e->Service<AnimatorSystem>();
    system_->animators_.push_back(this);
}

void Animator::OnDisable() {
    if (!system_) return;
    auto& list = system_->animators_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    system_ = nullptr;
}

AnimatorSystem::~AnimatorSystem() {
    // Clears the back pointers so that a later OnDisable returns early instead of touching the
    // destroyed list.
    for (Animator* a : animators_) a->system_ = nullptr;
}

AnimatorSystem* AnimatorSystem::Current() {
    Engine* e = Engine::Current();
    return e ? &e->Service<AnimatorSystem>() : nullptr;
}

void AnimatorSystem::OnAfterUpdate() {
    const float dt = Time::deltaTime();
    for (Animator* a : animators_) a->Advance(dt);
}

}  // namespace fps
