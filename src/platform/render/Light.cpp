/*
 * Keeps the light registered with a RenderSystem while it is enabled, remembering which system
 * took it so that OnDisable unregisters from that same one.
 */
#include "platform/render/Light.h"

#include "platform/render/RenderSystem.h"

namespace fps {

void Light::OnEnable() {
    system_ = &RenderSystem::Current();
    system_->Register(this);
}

void Light::OnDisable() {
    if (system_) system_->Unregister(this);
    system_ = nullptr;
}

}  // namespace fps
