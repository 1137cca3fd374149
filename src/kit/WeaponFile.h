#pragma once
/// Weapons as data: content/weapons/<name>.json, one weapon per file, its
/// place in the player's list given by "index". The format is described field
/// by field in content/weapons/FORMAT.md.
///
/// Every field is checked (kind, range, unknown names); a bad file gives one
/// message "<file>: <field>: <problem>" and no weapon. A folder is then
/// checked as a set: indices 0..n-1 each exactly once, the starting weapons
/// of every mode and menu present (kRequiredWeaponIndices), and at least a
/// pistol, an assault rifle, a shotgun, a scoped sniper rifle with ballistic
/// bullets and a melee weapon. What fails there is reported, and only the bad
/// files' weapons are left out. Nothing throws out of here.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fps {

class WeaponController;

inline constexpr int kWeaponFormatVersion = 1;
/// Largest number of weapons in the player's list.
inline constexpr int kMaxWeapons = 32;
/// Indices the game starts matches with: zombie 0, survival 1, sniper 3, and
/// the level menu's 4 and 6.
inline constexpr std::array<int, 5> kRequiredWeaponIndices{0, 1, 3, 4, 6};

enum class WeaponKind { Pistol, Rifle, Smg, Shotgun, Sniper, Melee };

/// "pistol", "rifle", "smg", "shotgun", "sniper", "melee".
std::string_view ToString(WeaponKind kind);

struct WeaponDefinition {
    int index = 0;
    std::string name;
    WeaponKind kind = WeaponKind::Pistol;
    float damage = 25;
    float range = 150;
    float fireRate = 0.1f;
    bool semiAuto = false;
    int pellets = 1;
    float spread = 1.0f;
    float zoomSpread = 0.2f;
    int clip = 30;
    int ammo = 90;
    int bulletsToReload = 30;
    float reloadTime = 2.0f;
    float recoilUp = 1.0f;
    float recoilSide = 0.3f;
    bool canZoom = false;
    float zoomFov = 45;
    float zoomSensitivity = 0.6f;
    bool zoomCrosshair = false;
    bool scope = false;
    bool firstPersonZoomInThirdPerson = false;
    bool ballistic = false;
    /// Bullet record name (content/bullets/<name>.json) of a ballistic weapon.
    std::string bullet;
    bool block = false;
    float blockDefense = 0;
    float blockCoverage = 0.5f;
    bool blockOnlyMelee = false;
    bool blockHitCancels = false;
    bool melee = false;
    float meleeSwingDelay = 0;
    float meleeDamage = 50;
    float meleeRange = 1.8f;
    float meleeDuration = 0.6f;
    float readyTime = 0.4f;
    bool silent = false;
    /// Shot sound of the synthesised bank; empty for none.
    std::string sound;
    int shake = -1;
    bool crosshair = true;
    /// The model in hand, content/models/weapons/<model>.glb: letters, digits
    /// and '_' only (it names a file); the weapon file's own name when absent.
    std::string model;
};

struct WeaponLoadResult {
    /// The file name, as messages name it.
    std::string file;
    WeaponDefinition weapon;
    /// Empty when the file is good.
    std::string error;
    bool ok() const { return error.empty(); }
};

/// Checks and reads a weapon from JSON text; `file` names it in messages.
WeaponLoadResult ParseWeapon(std::string_view json, const std::string& file);
WeaponLoadResult LoadWeaponFile(const std::filesystem::path& path);

struct WeaponSet {
    /// The good weapons in index order; a weapon whose file was bad (or
    /// taken twice) is missing, so indices may skip.
    std::vector<WeaponDefinition> weapons;
    /// Every problem found: one line per bad file, then the set's own.
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};

/// Checks good files as a set; `folder` names the set in its messages.
WeaponSet CheckWeaponSet(const std::vector<WeaponLoadResult>& files, const std::string& folder);
/// Every *.json of `folder` (sorted by name), read and checked as a set.
WeaponSet LoadWeaponFolder(const std::filesystem::path& folder);
/// <content>/weapons, where <content> is $FPS_CONTENT_DIR when set, else
/// ./content when it holds weapons, else the source tree's content.
std::filesystem::path DefaultWeaponFolder();

/// Copies the tuning of a definition onto a weapon (ammunition full).
void ApplyWeaponDefinition(const WeaponDefinition& def, WeaponController& weapon);

}  // namespace fps
