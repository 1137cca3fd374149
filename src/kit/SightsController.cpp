#include "kit/SightsController.h"

#include "kit/MouseLook.h"
#include "kit/PlayerHooks.h"
#include "kit/WeaponController.h"
#include "kit/WeaponInventory.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"

namespace fps {

void SightsController::Start() {
    // Hook 4: the sights' sounds start at the saved music volume.
    KitHooks::RegisterSource(audioSource.get(), KitHooks::MusicVolume());
    fieldOfView = defaultFieldOfView;
}

void SightsController::Update() {
    const KitPlayer* player = GetComponent<KitPlayer>();
    const bool wasRaised = raised;
    raised = player && player->IsZoomed();
    const WeaponController* weapon = inventory ? inventory->CurrentWeapon() : nullptr;
    const float dt = Time::deltaTime();

    if (raised != wasRaised && audioSource) {
        if (const AudioClip* clip = AudioEngine::bank().Find(sounds::kUiClick)) audioSource->PlayOneShot(*clip, 0.3f);
    }

    // Hook 3: look speed from the base, the saved sensitivity and the zoom.
    if (MouseLook* look = mouseLook.get()) {
        float speed = look->sensitivity * KitHooks::LookSensitivity();
        if (raised && weapon && !weapon->zoomIsBlock) speed *= weapon->zoomSensitivity;
        look->sensitivityAmt = speed;
        const float k = Mathf::Clamp01(swayFollowSpeed * dt);
        side += (look->horizontalDelta - side) * k;
        raise += (look->verticalDelta - raise) * k;
    }

    const bool aiming = raised && weapon && !weapon->zoomIsBlock;
    const float b = Mathf::Clamp01(bobBlendSpeed * dt);
    const Vector2 wantPos = aiming ? zoomPositionBob : hipPositionBob;
    const Vector3 wantAngle = aiming ? zoomAngleBob : hipAngleBob;
    positionBobAmt = Vector2::Lerp(positionBobAmt, wantPos, b);
    angleBobAmt = Vector3::Lerp(angleBobAmt, wantAngle, b);

    // A scoped weapon's view belongs to the scope overlay, which sets the
    // field of view of each magnification and fades it in and out.
    Camera* cam = viewCamera.get();
    if (scopeDrivesView && weapon && weapon->m_useDynamicScopeSystem && cam) {
        fieldOfView = cam->fieldOfView;
        return;
    }
    const float wantFov = aiming ? weapon->zoomFov : defaultFieldOfView;
    fieldOfView += (wantFov - fieldOfView) * Mathf::Clamp01(fovBlendSpeed * dt);
    if (cam) cam->fieldOfView = fieldOfView;
}

}  // namespace fps
