#pragma once
/// Builds the player's rig in the current scene, wired up and ready, from the
/// weapon, bullet and shake content:
///
///   "FPS Player" (template root, FPSPlayerSa; removed by the player on its first frame)
///     "Player" (layer 8): capsule, InputState, PlayerMotor, SightsController,
///        OriginShifter, FPSPlayer, NpcPlayerLink, three sound sources
///        (pain/death/bullet time, hit marker, footsteps)
///       "LeanProxy" (sphere collider), "TPSBody" (layer 8: ThirdPersonCharacter
///       and its CharacterModel), "TpMuzzle" (the body's muzzle flash),
///       "DeathCamera" (inactive Camera), "BlockParticles", "SightsAudio"
///     "CameraPivot": MouseLook, ViewAnimator
///       "MainCamera" (tag MainCamera): Camera, CameraControl, CameraShake, AudioListener
///       "WeaponObj": WeaponInventory, WeaponSway, ImpactEffects
///         "AimPivot": AimPivot
///           one object per weapon (inactive unless current): WeaponController
///             "Model": WeaponAnimationEventHandler and the gun's PartModel,
///             "Muzzle" (a ParticleSystem), "ShotOrigin", "BulletTimeBullet"
///             (inactive: the replay's round, a brass capsule and a glowing trail);
///             where the arms and the weapon's model load, "ViewArms" (the
///             arms holding the model, ViewWeaponModel) draws instead of the
///             PartModel
///
/// The third-person camera keeps 0.9 m to the side of the body and at least
/// 3 m behind it, so the body stands beside the aim point.
///   "PlayerHUD" (canvas): health bar, hit-direction indicator, HudNavigation
///
/// It installs the game's kit hooks (PlayerKitHooks) first. Content problems
/// (a bad weapon set, a missing bullet record, a bad shake table) are logged
/// as errors and returned; the rig is still built, without the weapons that
/// could not be made.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/WeaponFile.h"
#include "platform/math/Vector.h"

namespace fps {

class CameraControl;
class FPSPlayer;
class GameObject;
class HudNavigation;
class InputState;
class MouseLook;
class PlayerMotor;
class Transform;
class WeaponController;
class WeaponInventory;
struct ShakeMapping;

struct PlayerRigOptions {
    /// Where the player's feet stand, and the view's yaw in degrees.
    Vector3 position;
    float yaw = 0;
    /// The weapons; empty loads DefaultWeaponFolder().
    std::vector<WeaponDefinition> weapons;
    /// Bullet records of ballistic weapons; empty uses the default folder.
    std::filesystem::path bulletFolder;
    /// The camera shakes of the weapons; null loads DefaultShakeFile().
    std::shared_ptr<ShakeMapping> shakes;
    /// The health bar, the hit-direction indicator and the navigation HUD.
    bool buildHud = true;
    /// Called for each weapon object once it is built (a scene adds its crosshair here).
    std::function<void(GameObject& weapon, const WeaponDefinition& definition)> decorateWeapon;
};

struct PlayerRig {
    GameObject* root = nullptr;
    GameObject* player = nullptr;
    FPSPlayer* fps = nullptr;
    PlayerMotor* motor = nullptr;
    InputState* input = nullptr;
    MouseLook* look = nullptr;
    Transform* pivot = nullptr;
    Transform* mainCamera = nullptr;
    CameraControl* camera = nullptr;
    GameObject* weaponObj = nullptr;
    WeaponInventory* inventory = nullptr;
    GameObject* deathCamera = nullptr;
    HudNavigation* navigation = nullptr;
    /// By index (null where a weapon could not be made).
    std::vector<WeaponController*> weapons;
    /// Every content problem met.
    std::vector<std::string> errors;
};

/// Builds the rig now (inside one build, so every Awake sees the wiring).
PlayerRig BuildPlayerRig(const PlayerRigOptions& options = {});

}  // namespace fps
