#pragma once
/// The only gateway to saved progress and settings. Every key the game keeps
/// in the player's store is spelled here; writes go through to the store at
/// once (the store commits before returning), and the change events are
/// raised after the store was written, so a subscriber that reads the value
/// again sees the new one.
///
/// Keys ("mode" is the stored lastSelectedGameMode at the moment of access):
///   lastSelectedGameMode, M<mode>lastSelectedLevel, lastSelectedInventoryItem,
///   lastSelectedWeaponIndex, lastTempSelectedInventoryItem   int, 0 when absent
///   coins, gold                                               int, 0
///   M<mode>levelUnlocked<level>, InventoryItemUnlocked<item>  int 1, presence only
///   Item<item>UpgradedLevel                                   int, 1
///   Item<n>UpgradedValue                                      int, 0
///   sfx, music, sensitivity                                   float, 1
/// The ad keys (DoNotShowAds, OnlyVantorADs, AdmobAdsOnly, _UnlockAllGame and
/// the watch counters) are written by the ads and reward code under the same
/// rules.

#include <string>

#include "platform/engine/Scene.h"

namespace fps {

class DataController : public Behaviour {
public:
    using CoinChangedDelegate = Event<>;
    using GoldChangedDelegate = Event<>;
    using sfxVolumeChangedDelegate = Event<float>;
    using musicVolumeChangedDelegate = Event<float>;
    using SensitivityChangedDelegate = Event<float>;

    static inline CoinChangedDelegate coinsChanged;
    static inline GoldChangedDelegate goldChanged;
    static inline sfxVolumeChangedDelegate sfxVolumeChanged;
    static inline musicVolumeChangedDelegate musicVolumeChanged;
    static inline SensitivityChangedDelegate sensitivityChanged;

    /// The registered instance, else the first live one in the loaded scenes (may be null).
    static DataController* instance() { return _instance.Get(); }

    // ---- Selection (direct reads and writes, no cache) ----
    static int lastSelectedGameMode();
    static void setLastSelectedGameMode(int mode);
    /// Per mode: the key follows the stored mode.
    static int lastSelectedLevel();
    static void setLastSelectedLevel(int level);
    static int lastSelectedInventoryItem();
    static void setLastSelectedInventoryItem(int item);
    static int lastSelectedWeaponIndex();
    static void setLastSelectedWeaponIndex(int index);
    static int lastTempSelectedInventoryItem();
    static void setLastTempSelectedInventoryItem(int item);

    // ---- Balances (cached; a negative cache means not loaded) ----
    int coins();
    int AddCoins(int coin);
    /// No lower bound: the balance may go negative and is stored as it is.
    int RemoveCoins(int coin);
    int golds();
    int AddGold(int gold);
    int RemoveGold(int gold);

    // ---- Unlocks and upgrades ----
    /// Unlocks the level after `levelID` in the current mode.
    void SetUnlockLevel(int levelID);
    /// Level 0 of a mode is unlocked by asking for it.
    bool GetUnlockLevel(int levelID);
    void SetUnlockInventoryItem(int itemID);
    /// Item 0 is always owned.
    bool GetUnlockInventoryItem(int itemID);
    int GetLastUpgradeLevel(int itemID);
    void SetLastUpgradeLevel(int itemID);
    int GetLastUpgradeValue(int itemID);
    void SetLastUpgradeValue(int itemID);

    // ---- Settings ----
    /// 0..1; cached, exactly -1 means not loaded.
    float sfxVolume();
    void setSfxVolume(float v);
    float musicVolume();
    void setMusicVolume(float v);
    /// Read from the store every time.
    float Sensitivity();
    void setSensitivity(float v);

    // ---- Generic access ----
    void setPref(const std::string& name, int value);
    int getPref(const std::string& name);
    bool getPrefBool(const std::string& name);

    // Key builders, shared with the code that reads the same keys.
    static std::string LevelUnlockedKey(int mode, int level);
    static std::string LastSelectedLevelKey(int mode);
    static std::string InventoryUnlockedKey(int item);

    static inline InstanceSlot<DataController> _instance;

protected:
    void Awake() override { _instance.Register(this); }

private:
    int _coins = -1;
    int _gold = -1;
    float _sfxVolume = -1;
    float _musicVolume = -1;
    float _sensitivity = 0;
};

}  // namespace fps
