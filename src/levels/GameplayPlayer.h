#pragma once
/// The player's side of the Gameplay scene, built in one go so every Awake
/// sees its wiring:
///
///   - the player rig (BuildPlayerRig) with a Crosshair on every weapon that
///     shows one (content/crosshairs: "PlainCross" base, "HitMarker" and
///     "KillMarker" effects; a built-in cross when the files are missing),
///     every weapon's damage and spread scaled by its card's upgrade level
///     (UpgradeFor, menus/WeaponUpgrade.h), and a KitScopePlayerLink;
///   - "PlayerController" with "SurvivalTPSPlayer" (the survival body marker)
///     and the rig's "FPS Player" as the first-person player;
///   - "Ballistics" (SniperAndBallisticsSystem: zero distances 100..1000 m,
///     bullet time on unless the bullet-cam setting is off) with
///     BulletTimeFastForward on the player's input;
///   - "BulletTimeCamera" (a switched-off Camera + CameraView +
///     BulletTimeCameraDefault with the designed effects of
///     content/cameraeffects, picked at random per replay);
///   - "ScopeOverlay" (canvas, sorting order 3): DynamicScopeSystem with three
///     zoom levels (4x, 8x, 12x), the drawn scope picture, the level and zero
///     distance labels and the zoom slider.
///
/// Content problems are logged as errors; what could not be loaded is left
/// out (a weapon without its bullet record, a crosshair preset) and the rest
/// still plays.

#include "player/PlayerRig.h"

namespace fps {

class DynamicScopeSystem;
class SniperAndBallisticsSystem;
class BulletTimeCameraDefault;

struct GameplayPlayer {
    PlayerRig rig;
    SniperAndBallisticsSystem* ballistics = nullptr;
    DynamicScopeSystem* scope = nullptr;
    BulletTimeCameraDefault* bulletTimeCamera = nullptr;
    /// The first-person player object handed to PlayerController.
    GameObject* fpsPlayer = nullptr;
    GameObject* survivalBody = nullptr;
};

/// Builds everything above in the current scene; `bulletCam` is the
/// bullet-cam setting (false: every shot flies normally).
GameplayPlayer BuildGameplayPlayer(bool bulletCam = true);

}  // namespace fps
