/*
 * Maps typed accessors for progress and settings onto PlayerPrefs reads and writes, with the
 * composed keys built by small string helpers. Balances and the two volumes are kept in the
 * instance once read, while selections, unlocks and upgrades go to the store on each call.
 * Per-mode keys take the mode from the stored lastSelectedGameMode at the moment of the call, so
 * the mode has to be set before a level is read or written. Balance and settings writers update
 * the member, then the store, then raise their event.
 */
#include "core/DataController.h"

#include "platform/device/PlayerPrefs.h"

namespace fps {

namespace {
std::string Num(int v) { return std::to_string(v); }
}  // namespace

// Built by appending: g++ 12 at -O3 warns falsely (-Wrestrict) on "M" + std::string.
std::string DataController::LevelUnlockedKey(int mode, int level) {
    // Mode 1 with level 3 gives "M1levelUnlocked3"; the text between the two numbers keeps mode 1,
    // level 11 apart from mode 11, level 1.
    std::string key = "M";
    key += Num(mode);
    key += "levelUnlocked";
    key += Num(level);
    return key;
}
std::string DataController::LastSelectedLevelKey(int mode) {
    std::string key = "M";
    key += Num(mode);
    key += "lastSelectedLevel";
    return key;
}
std::string DataController::InventoryUnlockedKey(int item) { return "InventoryItemUnlocked" + Num(item); }

int DataController::lastSelectedGameMode() { return PlayerPrefs::GetInt("lastSelectedGameMode", 0); }
void DataController::setLastSelectedGameMode(int mode) { PlayerPrefs::SetInt("lastSelectedGameMode", mode); }
int DataController::lastSelectedLevel() { return PlayerPrefs::GetInt(LastSelectedLevelKey(lastSelectedGameMode()), 0); }
void DataController::setLastSelectedLevel(int level) {
    // With mode 2 stored, the level goes under "M2lastSelectedLevel" and the other modes keep
    // their own selection.
    PlayerPrefs::SetInt(LastSelectedLevelKey(lastSelectedGameMode()), level);
}
int DataController::lastSelectedInventoryItem() { return PlayerPrefs::GetInt("lastSelectedInventoryItem", 0); }
void DataController::setLastSelectedInventoryItem(int item) { PlayerPrefs::SetInt("lastSelectedInventoryItem", item); }
int DataController::lastSelectedWeaponIndex() { return PlayerPrefs::GetInt("lastSelectedWeaponIndex", 0); }
void DataController::setLastSelectedWeaponIndex(int index) { PlayerPrefs::SetInt("lastSelectedWeaponIndex", index); }
int DataController::lastTempSelectedInventoryItem() { return PlayerPrefs::GetInt("lastTempSelectedInventoryItem", 0); }
void DataController::setLastTempSelectedInventoryItem(int item) {
    PlayerPrefs::SetInt("lastTempSelectedInventoryItem", item);
}

int DataController::coins() {
    // A balance below zero also counts as not loaded, so it is read again on each call; the store
    // holds the same number because both coin writers save what they cache.
    if (_coins < 0) _coins = PlayerPrefs::GetInt("coins", 0);
    return _coins;
}

int DataController::AddCoins(int coin) {
    // Going through coins() loads the balance first; adding to the raw member would start from -1
    // on a fresh instance.
    int balance = coins() + coin;
    _coins = balance;
    PlayerPrefs::SetInt("coins", balance);
    coinsChanged.Invoke();
    return balance;
}

int DataController::RemoveCoins(int coin) {
    // Removing 50 from 30 caches, stores and returns -20, so a caller that must not overdraw has
    // to compare with coins() first.
    int balance = coins() - coin;
    _coins = balance;
    PlayerPrefs::SetInt("coins", balance);
    coinsChanged.Invoke();
    return balance;
}

int DataController::golds() {
    if (_gold < 0) _gold = PlayerPrefs::GetInt("gold", 0);
    return _gold;
}

int DataController::AddGold(int gold) {
    int balance = golds() + gold;
    _gold = balance;
    PlayerPrefs::SetInt("gold", balance);
    goldChanged.Invoke();
    return balance;
}

int DataController::RemoveGold(int gold) {
    int balance = golds() - gold;
    _gold = balance;
    PlayerPrefs::SetInt("gold", balance);
    goldChanged.Invoke();
    return balance;
}

void DataController::SetUnlockLevel(int levelID) {
    // The argument is the level just finished, not the one to open: 3 in mode 0 writes
    // "M0levelUnlocked4".
    PlayerPrefs::SetInt(LevelUnlockedKey(lastSelectedGameMode(), levelID + 1), 1);
}

bool DataController::GetUnlockLevel(int levelID) {
    int mode = lastSelectedGameMode();
    // Written before the lookup below, so level 0 answers true even on an empty store; this query
    // therefore changes saved data.
    if (levelID == 0) PlayerPrefs::SetInt(LevelUnlockedKey(mode, 0), 1);
    // The key's presence decides and its value is not looked at, so storing 0 would not lock the
    // level again.
    return PlayerPrefs::HasKey(LevelUnlockedKey(mode, levelID));
}

void DataController::SetUnlockInventoryItem(int itemID) { PlayerPrefs::SetInt(InventoryUnlockedKey(itemID), 1); }

bool DataController::GetUnlockInventoryItem(int itemID) {
    if (itemID == 0) PlayerPrefs::SetInt(InventoryUnlockedKey(0), 1);
    return PlayerPrefs::HasKey(InventoryUnlockedKey(itemID));
}

int DataController::GetLastUpgradeLevel(int itemID) {
    return PlayerPrefs::GetInt("Item" + Num(itemID) + "UpgradedLevel", 1);
}

void DataController::SetLastUpgradeLevel(int itemID) {
    // An absent key reads as level 1, so the first upgrade stores 2.
    PlayerPrefs::SetInt("Item" + Num(itemID) + "UpgradedLevel", GetLastUpgradeLevel(itemID) + 1);
}

int DataController::GetLastUpgradeValue(int itemID) {
    return PlayerPrefs::GetInt("Item" + Num(itemID) + "UpgradedValue", 0);
}

void DataController::SetLastUpgradeValue(int itemID) {
    // This counter starts at 0, unlike the level, so the first call stores 1.
    PlayerPrefs::SetInt("Item" + Num(itemID) + "UpgradedValue", GetLastUpgradeValue(itemID) + 1);
}

float DataController::sfxVolume() {
    // -1 has an exact float form, so the equality test is dependable, and a volume of 0 still
    // counts as loaded.
    if (_sfxVolume == -1.0f) _sfxVolume = PlayerPrefs::GetFloat("sfx", 1.0f);
    return _sfxVolume;
}

void DataController::setSfxVolume(float v) {
    // Until the volume is read or set the member holds -1, so a first set to the value already
    // stored still writes and raises the event.
    if (v == _sfxVolume) return;
    _sfxVolume = v;
    PlayerPrefs::SetFloat("sfx", v);
    sfxVolumeChanged.Invoke(v);
}

float DataController::musicVolume() {
    if (_musicVolume == -1.0f) _musicVolume = PlayerPrefs::GetFloat("music", 1.0f);
    return _musicVolume;
}

void DataController::setMusicVolume(float v) {
    if (v == _musicVolume) return;
    _musicVolume = v;
    PlayerPrefs::SetFloat("music", v);
    musicVolumeChanged.Invoke(v);
}

float DataController::Sensitivity() {
    _sensitivity = PlayerPrefs::GetFloat("sensitivity", 1.0f);
    return _sensitivity;
}

void DataController::setSensitivity(float v) {
    if (v == _sensitivity) return;
    _sensitivity = v;
    PlayerPrefs::SetFloat("sensitivity", v);
    sensitivityChanged.Invoke(v);
}

void DataController::setPref(const std::string& name, int value) { PlayerPrefs::SetInt(name, value); }
int DataController::getPref(const std::string& name) { return PlayerPrefs::GetInt(name, 0); }
// Only a stored 1 is true; an absent key, 0 or 2 all give false.
bool DataController::getPrefBool(const std::string& name) { return PlayerPrefs::GetInt(name, 0) == 1; }

}  // namespace fps
