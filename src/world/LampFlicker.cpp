/*
 * Start captures the lamp's full glow and intensity once, and Update scales those captured values
 * at each timed toggle, so repeated dimming never builds up.
 */
#include "world/LampFlicker.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

namespace fps {

void LampFlicker::Start() {
    renderer_ = gameObject()->GetComponent<MeshRenderer>();
    if (renderer_) glow_ = renderer_->material.emissive;
    light_ = gameObject()->GetComponent<Light>();
    if (light_) lightIntensity_ = light_->intensity;
    timer_ = rng_.Range(0.5f, 3.0f);
}

void LampFlicker::Update() {
    if (!renderer_) return;
    timer_ -= Time::deltaTime();
    if (timer_ > 0) return;
    dimmed_ = !dimmed_;
    // Long steady stretches, brief dropouts.
    timer_ = dimmed_ ? rng_.Range(0.04f, 0.25f) : rng_.Range(0.3f, 4.0f);
    // Alpha stays out of the scaling. At the default dimLevel a red glow of 2.0 drops to 0.3 and
    // later returns to exactly 2.0.
    const float k = dimmed_ ? dimLevel : 1.0f;
    renderer_->material.emissive = Color(glow_.r * k, glow_.g * k, glow_.b * k, glow_.a);
    if (light_) light_->intensity = lightIntensity_ * k;
}

}  // namespace fps
