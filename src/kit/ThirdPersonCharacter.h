#pragma once
/// The player's body for the third-person view: a jointed mannequin posed
/// procedurally from the motor's state every frame (idle, walk, run, crouch,
/// aim, shoot, death), facing the player's yaw, shown only while the camera is
/// in third person (MouseLook::thirdPerson) and a short moment after a switch
/// into it, so the body does not pop in front of the moving camera. The
/// pose and the visibility go to the CharacterModel that draws the body.

#include "platform/anim/CharacterPose.h"
#include "platform/engine/Scene.h"

namespace fps {

class CharacterModel;
class MouseLook;
class PlayerMotor;
class WeaponInventory;

class ThirdPersonCharacter : public Behaviour {
public:
    /// Game time of the last view switch (written by the camera).
    float switchTime = -10.0f;
    /// Seconds after a switch before the body shows.
    float showDelay = 0.15f;
    /// Metres of stride per walk cycle.
    float strideLength = 1.4f;
    /// The body is drawn.
    bool visible = false;
    PoseKind kind = PoseKind::Idle;
    float normalizedTime = 0;
    CharacterPose pose;
    MannequinRig rig;
    /// Seconds a shot keeps the shooting pose.
    float shootHold = 0.25f;

    Ref<PlayerMotor> motor;
    Ref<MouseLook> mouseLook;
    Ref<WeaponInventory> inventory;
    /// Draws the body; found on the same object when unset.
    Ref<CharacterModel> model;

protected:
    void Awake() override;
    void Update() override;
};

}  // namespace fps
