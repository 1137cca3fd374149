#pragma once
// The player's camera rig on the kit's range: the camera control on the main
// camera under the pivot, a weapon object with sway and one weapon, the
// third-person body, and a wall-free floor. Time starts at the level load.

#include "camera/CameraControl.h"
#include "kit/PlayerKitFixture.h"
#include "kit/ThirdPersonCharacter.h"
#include "kit/ViewAnimator.h"
#include "kit/WeaponSway.h"

namespace fps::test {

class CameraFixture : public PlayerKitFixture {
protected:
    /// Builds the rig; `tune` adjusts the weapon.
    template <class F>
    void Rig(F&& tune) {
        Floor();
        BuildPlayer();
        BuildWeapons(1, [&](WeaponController& w, int) {
            if (!w.inventory->GetComponent<WeaponSway>()) w.inventory->gameObject()->AddComponent<WeaponSway>();
            tune(w);
        });
        weapon = weapons[0];
        sway = inventory->GetComponent<WeaponSway>();
        sway->mouseLook = look;
        sway->motor = motor;
        auto* anim = pivot->gameObject()->AddComponent<ViewAnimator>();
        anim->motor = motor;
        GameObject* body = GameObject::Create("TPSBody", playerObj->transform());
        tps = body->AddComponent<ThirdPersonCharacter>();
        tps->motor = motor;
        tps->mouseLook = look;
        GameObject* cam = GameObject::Create("MainCamera", pivot);
        cam->setTag("MainCamera");
        camera = cam->AddComponent<CameraControl>();
        camera->playerObj = playerObj;
        camera->weaponObj = inventory->gameObject();
        camera->clipMask = kPlayerShotMask;
        Frames(2);
    }
    void Rig() {
        Rig([](WeaponController&) {});
    }
    Transform* Camera() const { return camera->transform(); }
    /// A tap of the camera toggle: down for one frame, then up.
    void ToggleTap() {
        Hold(InputButton::ToggleCamera);
        Frames(1);
        Hold(InputButton::ToggleCamera, false);
        Frames(1);
    }

    WeaponController* weapon = nullptr;
    WeaponSway* sway = nullptr;
    ThirdPersonCharacter* tps = nullptr;
    CameraControl* camera = nullptr;
};

}  // namespace fps::test
