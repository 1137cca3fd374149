#pragma once
/// The player's weapons, by index, on the weapon object. Exactly one weapon
/// object is active: the current one. When created it asks the game which
/// weapon the match starts with (hook 1) and starts its own sound source at
/// the saved music volume (hook 4); on its first frame that weapon comes out
/// at once.
///
/// The player carries the starting weapon and whatever GiveWeapon adds; the
/// next and previous inputs cycle through the carried ones. A switch lowers
/// the old weapon for half of switchDuration, brings the new one out (its
/// switchTime is then stamped) and raises it for the other half.
///
/// The grenade input throws an off-hand grenade while any are left:
/// offhandThrowActive for throwDuration, the grenade leaving at its middle.

#include <vector>

#include "platform/engine/Scene.h"

namespace fps {

class AudioSource;
class ImpactEffects;
class InputState;
class WeaponController;

class WeaponInventory : public Behaviour {
public:
    std::vector<Ref<WeaponController>> weapons;
    /// The weapon the match starts with (hook 1 decides it when created).
    int firstWeapon = 0;
    /// Index of the current weapon; -1 before the first frame.
    int currentWeapon = -1;
    /// Game time the current weapon came out.
    float switchTime = -10.0f;
    float switchDuration = 0.35f;
    /// A switch is running.
    bool switching = false;

    // ---- Off-hand grenades ----
    int grenades = 2;
    float throwDuration = 0.8f;
    bool offhandThrowActive = false;
    float grenadeDamage = 150.0f;
    float grenadeRadius = 6.0f;
    float grenadeFuse = 2.5f;
    /// Metres per second the grenade leaves with.
    float throwSpeed = 14.0f;

    Ref<InputState> input;
    /// Whose forward the grenade is thrown along (the camera pivot).
    Ref<Transform> aimTransform;
    Ref<GameObject> playerObj;
    Ref<ImpactEffects> impacts;
    /// Weapon handling sounds.
    Ref<AudioSource> audioSource;

    WeaponController* CurrentWeapon() const;
    WeaponController* Weapon(int index) const;
    int Count() const { return static_cast<int>(weapons.size()); }
    bool Carries(int index) const;
    /// Adds a weapon to what the player carries (a pick-up).
    void GiveWeapon(int index);
    /// Switches to a carried weapon; `instant` skips the lowering and raising.
    /// False for an unknown or uncarried index, the current one, or while switching.
    bool SelectWeapon(int index, bool instant = false);
    /// Throws a grenade now (when any are left and none is in the air from this hand).
    bool ThrowGrenade();

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void Update() override;

private:
    Routine SwitchRoutine(int index);
    Routine ThrowRoutine();
    void Activate(int index);

    std::vector<bool> carried_;
};

}  // namespace fps
