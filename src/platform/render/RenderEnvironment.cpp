/*
 * Turns a named look into concrete lighting values and offers a scene's ambient, fog and sky to
 * the render system. MakeEnvironment builds the values; ApplyLook copies them into this component
 * and hands the sun part to a Light, since RenderSystem reads its sun from the lights. Enabling
 * registers the component and disabling takes it out again, so its values count only in between.
 */
#include "platform/render/RenderEnvironment.h"

#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSystem.h"

namespace fps {

// The braces fill the structs by position, so changing the field order in their declarations would
// silently change the looks. Sun vectors point the way the light travels and are only roughly unit
// length.
Environment MakeEnvironment(EnvironmentLook look) {
    Environment e;
    switch (look) {
        case EnvironmentLook::DustyDay:
            e.sun = {Vector3(0.45f, -0.75f, 0.5f), Color(1.0f, 0.93f, 0.8f, 1), 1.05f};
            e.ambient = {Color(0.62f, 0.6f, 0.55f, 1), Color(0.36f, 0.32f, 0.24f, 1), 0.6f};
            e.fog = {true, Color(0.78f, 0.72f, 0.6f, 1), 40.0f, 220.0f};
            e.sky = {Color(0.45f, 0.58f, 0.72f, 1), Color(0.82f, 0.76f, 0.64f, 1), Color(0.5f, 0.44f, 0.34f, 1),
                     Color(0.96f, 0.92f, 0.84f, 1), 0.38f, 1.0f};  // thin, hazy cloud
            break;
        case EnvironmentLook::CoolDusk:
            e.sun = {Vector3(-0.6f, -0.35f, 0.7f), Color(1.0f, 0.78f, 0.6f, 1), 0.9f};
            e.ambient = {Color(0.45f, 0.52f, 0.65f, 1), Color(0.25f, 0.27f, 0.32f, 1), 0.7f};
            e.fog = {true, Color(0.55f, 0.6f, 0.7f, 1), 80.0f, 600.0f};
            e.sky = {Color(0.2f, 0.28f, 0.5f, 1), Color(0.78f, 0.62f, 0.55f, 1), Color(0.28f, 0.3f, 0.34f, 1),
                     Color(0.92f, 0.66f, 0.6f, 1), 0.45f, 1.6f};  // long clouds lit pink by the low sun
            break;
        case EnvironmentLook::GreenNight:
            e.sun = {Vector3(0.3f, -0.85f, -0.4f), Color(0.6f, 0.75f, 0.7f, 1), 0.35f};
            e.ambient = {Color(0.25f, 0.35f, 0.3f, 1), Color(0.08f, 0.1f, 0.08f, 1), 0.7f};
            e.fog = {true, Color(0.12f, 0.2f, 0.14f, 1), 8.0f, 70.0f};
            e.sky = {Color(0.02f, 0.04f, 0.06f, 1), Color(0.12f, 0.2f, 0.14f, 1), Color(0.05f, 0.07f, 0.05f, 1),
                     Color(0.16f, 0.22f, 0.2f, 1), 0.5f, 1.3f};  // dark cloud drifting past a pale moon
            break;
        case EnvironmentLook::IndustrialRust:
            e.sun = {Vector3(0.55f, -0.6f, 0.45f), Color(1.0f, 0.75f, 0.5f, 1), 1.0f};
            e.ambient = {Color(0.6f, 0.45f, 0.35f, 1), Color(0.3f, 0.2f, 0.15f, 1), 0.6f};
            e.fog = {true, Color(0.7f, 0.5f, 0.35f, 1), 25.0f, 160.0f};
            e.sky = {Color(0.45f, 0.4f, 0.42f, 1), Color(0.85f, 0.6f, 0.4f, 1), Color(0.4f, 0.28f, 0.2f, 1),
                     Color(0.7f, 0.52f, 0.4f, 1), 0.6f, 0.9f};  // smoke-stained overcast
            break;
    }
    return e;
}

// Leaves shadowDistance as it is. Without a sun the look's sun values are dropped, and the scene
// keeps whatever directional light it has.
void RenderEnvironment::ApplyLook(EnvironmentLook look, Light* sun) {
    Environment e = MakeEnvironment(look);
    ambient = e.ambient;
    fog = e.fog;
    sky = e.sky;
    if (sun) {
        sun->color = e.sun.color;
        sun->intensity = e.sun.intensity;
        sun->transform()->setRotation(Quaternion::LookRotation(e.sun.direction));
    }
}

void RenderEnvironment::OnEnable() {
    // Kept so that OnDisable leaves the same system it joined, without calling Current, which
    // asserts that an engine exists.
    system_ = &RenderSystem::Current();
    system_->Register(this);
}

void RenderEnvironment::OnDisable() {
    if (system_) system_->Unregister(this);
    system_ = nullptr;
}

}  // namespace fps
