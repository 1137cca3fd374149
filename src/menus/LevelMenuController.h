#pragma once
/// The level panel (panel 2) for the mode chosen on the mode panel: one
/// button per level, locked or unlocked by the saved unlock keys of the
/// current mode, the furthest unlocked level focused and scrolled to, and
/// the level tap that either opens the weapon inventory (campaign) or sets
/// the mode's weapon and starts the match.
///
/// The three per-level lists run parallel to levelButtons and must be at
/// least as long; a shorter one is reported and the scan stops.
/// A tap does not test the lock: locked buttons are simply not interactable.
///
/// Weapons by mode on a tap: sniper 6, zombie 0, survival 4 (the player's
/// weapon inventory may still fix its own starting weapon for the mode);
/// campaign picks the weapon in the inventory.

#include <vector>

#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollRect.h"

namespace fps {

class DataController;
class InventoryController;
class LoadingController;

class LevelMenuController : public Behaviour {
public:
    /// Weapons written to lastSelectedWeaponIndex by a tap in these modes.
    static constexpr int kSniperWeapon = 6;
    static constexpr int kZombieWeapon = 0;
    static constexpr int kSurvivalWeapon = 4;
    /// Levels per step of the scroll position: level L scrolls to L / 10.
    static constexpr float kScrollLevels = 10.0f;

    static LevelMenuController* instance() { return _instance.Get(); }

    /// One button per level; index = level number.
    std::vector<Ref<Button>> levelButtons;
    /// Per level, the lock overlay shown while locked.
    std::vector<Ref<GameObject>> lockButtons;
    /// Per level, the label shown while unlocked.
    std::vector<Ref<GameObject>> lockButtonsText;
    /// Horizontal scroll view holding the level buttons.
    Ref<ScrollRect> scrollRect;
    /// Mode and count used by CustomLevelUnlocking.
    int customMode = 0;
    int customLevelUnlock = 0;
    int i = 0;
    /// The furthest unlocked level found by the last scan.
    int lastSelectedLevel = 0;
    int levelButtonsLength = 0;
    /// The scroll position last applied, 0..1.
    float tempSlidervalue = 0;

    /// Refreshes the buttons, stores and focuses the furthest unlocked level, scrolls to it.
    void UnlockingLevel();
    void ExecuteLevel() { UnlockingLevel(); }
    /// Chooses level `index` of the current mode and goes on.
    void OnClickSelectLevel(int index);
    /// Plays the focused level (ApplicationController::SelectedLevel).
    void Play();
    /// Scrolls to lastSelectedLevel.
    void setSlider();
    /// Unlocks every level of modes 0, 1 and 2 (not survival); leaves the stored mode at 2.
    void UnlockAllLevels();
    /// Stores customMode and unlocks its levels 1..customLevelUnlock.
    void CustomLevelUnlocking();
    /// A pause of 0.5 s of real time that changes nothing.
    void AnimateLevelSelection();

    static inline InstanceSlot<LevelMenuController> _instance;

protected:
    void Awake() override { _instance.Register(this); }
    void Start() override;

private:
    DataController* Data();
    InventoryController* Inventory();
    LoadingController* Loading();
    void StartMatch();

    Ref<DataController> _dataController;
    Ref<InventoryController> _inventoryController;
    Ref<LoadingController> _loadingController;
};

}  // namespace fps
