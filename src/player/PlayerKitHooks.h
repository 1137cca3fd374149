#pragma once
/// The game's side of the kit's player hooks, installed once per process
/// (Install is idempotent; the rig builder calls it):
///
///  1 starting weapon: sniper writes 3, survival 1, zombie 0 into the saved
///    selection (campaign keeps the menu's choice); the match starts with
///    the saved selection.
///  2 automatic fire: in every mode but sniper the player's _autofire is
///    inverted once when its InputState is created.
///  3, 4 settings: DataController's Sensitivity, musicVolume and sfxVolume
///    (1 without a DataController); the effects registry is
///    GameplaySoundController's sfx_Audio.
///  5 ballistic shots: SniperAndBallisticsSystem::FireBallisticsBullet with
///    the weapon's bullet record, shot origin and visible bullet. A record
///    whose zero distances were never calculated gets them first (nothing
///    else in the game calls ActivateBullet); a system without a fire
///    transform takes the weapon's aim. Each flight reports its own hit
///    back to the weapon that fired it, whose ApplyShotHit deals the damage.
///    While a bullet-time replay runs the weapons hold their fire
///    (ShotsHeld): no round, sound, kick or pending shot.
/// 13 the scope overlay's zoom slider (DynamicScopeSystem).
/// 14 the match events of GameController.
/// It also gives GameController the player's camera set-up per mode.

namespace fps {

class WeaponController;

class PlayerKitHooks {
public:
    static void Install();
    /// Uninstalls what Install set (tests).
    static void Uninstall();
    /// Bullets fired through hook 5 whose hit has not come back yet.
    static int PendingBallisticShots();
    /// GameController's first-frame camera set-up for `gameMode`: campaign
    /// first person, sniper third person, survival third person and one zoom
    /// press, zombie untouched.
    static void SetUpPlayerCamera(int gameMode);
};

}  // namespace fps
