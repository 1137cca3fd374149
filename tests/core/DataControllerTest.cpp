// Saved progress through DataController: keys, defaults, caches and events.

#include <gtest/gtest.h>

#include "CoreFixture.h"

namespace fps::test {
namespace {

// Checks what DataController saves by writing through it and reading the raw PlayerPrefs keys, or
// by changing the store directly and seeing what the controller returns. Coins and volume are
// served from values held in the object, while sensitivity is read from the store on each call.
// Level keys carry the number of the stored game mode, so the mode has to be set before a level is
// written or read. The change events are class-level, so a test that subscribes with its own
// locals unsubscribes before it ends.
class SavedProgress : public CoreFixture {};

TEST_F(SavedProgress, FreshInstallDefaults) {
    EXPECT_EQ(data->coins(), 0);
    EXPECT_EQ(data->golds(), 0);
    EXPECT_FLOAT_EQ(data->sfxVolume(), 1.0f);
    EXPECT_FLOAT_EQ(data->musicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(data->Sensitivity(), 1.0f);
    EXPECT_EQ(DataController::lastSelectedGameMode(), 0);
    EXPECT_EQ(DataController::lastSelectedLevel(), 0);
    EXPECT_EQ(DataController::lastSelectedInventoryItem(), 0);
    EXPECT_EQ(DataController::lastSelectedWeaponIndex(), 0);
    EXPECT_EQ(DataController::lastTempSelectedInventoryItem(), 0);
    // Upgrade levels count from 1 and upgrade values from 0, so an item never upgraded reads 1 and
    // 0.
    EXPECT_EQ(data->GetLastUpgradeLevel(5), 1);
    EXPECT_EQ(data->GetLastUpgradeValue(5), 0);

    // The order matters: asking for level 0 writes its key, so its absence has to be checked
    // first. The same question about level 1 gets false.
    EXPECT_FALSE(PlayerPrefs::HasKey("M0levelUnlocked0"));
    EXPECT_TRUE(data->GetUnlockLevel(0));
    EXPECT_TRUE(PlayerPrefs::HasKey("M0levelUnlocked0")) << "asking for level 0 unlocks it";
    EXPECT_FALSE(data->GetUnlockLevel(1));
    EXPECT_TRUE(data->GetUnlockInventoryItem(0));
    EXPECT_TRUE(PlayerPrefs::HasKey("InventoryItemUnlocked0"));
    EXPECT_FALSE(data->GetUnlockInventoryItem(1));
}

TEST_F(SavedProgress, KeysAreSpelledExactly) {
    struct Case {
        std::function<void()> write;
        const char* key;
        int value;
    };
    // The cases run in order on one store. The first sets mode 2, which is why the level keys
    // after it begin with M2; moving it would change those keys.
    const std::vector<Case> cases = {
        {[] { DataController::setLastSelectedGameMode(2); }, "lastSelectedGameMode", 2},
        {[] { DataController::setLastSelectedLevel(7); }, "M2lastSelectedLevel", 7},
        {[] { DataController::setLastSelectedInventoryItem(3); }, "lastSelectedInventoryItem", 3},
        {[] { DataController::setLastSelectedWeaponIndex(4); }, "lastSelectedWeaponIndex", 4},
        {[] { DataController::setLastTempSelectedInventoryItem(6); }, "lastTempSelectedInventoryItem", 6},
        {[&] { data->AddCoins(250); }, "coins", 250},
        {[&] { data->AddGold(9); }, "gold", 9},
        {[&] { data->SetUnlockLevel(4); }, "M2levelUnlocked5", 1},
        {[&] { data->SetUnlockInventoryItem(2); }, "InventoryItemUnlocked2", 1},
        {[&] { data->SetLastUpgradeLevel(2); }, "Item2UpgradedLevel", 2},
        {[&] { data->SetLastUpgradeValue(11); }, "Item11UpgradedValue", 1},
        {[&] { data->setPref("Gold3", 2); }, "Gold3", 2},
        {[&] { data->SetUnlockLevel(-3); }, "M2levelUnlocked-2", 1},
    };
    // Reading with -999 as the default tells a missing key from a stored value. SetUnlockLevel
    // takes the level just won and writes the one after it, so 4 gives key 5 and -3 gives key -2,
    // while SetUnlockInventoryItem(2) writes item 2 itself.
    for (const Case& c : cases) {
        c.write();
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -999), c.value) << c.key;
    }
}

TEST_F(SavedProgress, WinningLevelFourOfZombieUnlocksLevelFiveOnly) {
    DataController::setLastSelectedGameMode(static_cast<int>(GameMode::zombie));
    data->SetUnlockLevel(4);
    EXPECT_TRUE(PlayerPrefs::HasKey("M2levelUnlocked5"));
    EXPECT_FALSE(PlayerPrefs::HasKey("M2levelUnlocked4"));
    EXPECT_TRUE(data->GetUnlockLevel(5));
    // With mode 0 stored, the same question looks for M0levelUnlocked5, which was never written.
    DataController::setLastSelectedGameMode(0);
    EXPECT_FALSE(data->GetUnlockLevel(5)) << "unlocks are per mode";
}

// The first write goes under mode 0, the default. Mode 3 has no level yet and reads 0; storing 8
// there leaves mode 0's 4 in place.
TEST_F(SavedProgress, PerModeLevelFollowsTheStoredMode) {
    DataController::setLastSelectedLevel(4);
    DataController::setLastSelectedGameMode(3);
    EXPECT_EQ(DataController::lastSelectedLevel(), 0);
    DataController::setLastSelectedLevel(8);
    EXPECT_EQ(PlayerPrefs::GetInt("M3lastSelectedLevel"), 8);
    EXPECT_EQ(PlayerPrefs::GetInt("M0lastSelectedLevel"), 4);
}

TEST_F(SavedProgress, RemovingMoreCoinsThanHeldGoesNegativeAndIsReadBack) {
    data->AddCoins(30);
    int raised = 0;
    // Only the address of this local matters: it identifies the subscriber, so Unsubscribe can
    // find the handler again.
    int key = 0;
    DataController::coinsChanged.Subscribe(&key, [&] { ++raised; });
    // The total isn't held at zero: 30 - 50 is returned and stored as -20, and the event is raised
    // once.
    EXPECT_EQ(data->RemoveCoins(50), -20);
    DataController::coinsChanged.Unsubscribe(&key);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), -20);
    PlayerPrefs::SetInt("coins", -7);  // a negative cache counts as not loaded: every read goes to the store
    EXPECT_EQ(data->coins(), -7);
}

// AddCoins leaves 100 in this object's cache, so the 5 put straight into the store goes unseen
// here. The second controller has read nothing yet and gets the 5.
TEST_F(SavedProgress, CoinCacheServesReadsUntilAWriteThroughThisObject) {
    data->AddCoins(100);
    PlayerPrefs::SetInt("coins", 5);  // written behind the cache's back
    EXPECT_EQ(data->coins(), 100);
    auto* fresh = GameObject::Create("Other")->AddComponent<DataController>();
    EXPECT_EQ(fresh->coins(), 5) << "a new object starts with an empty cache";
}

TEST_F(SavedProgress, StoreIsWrittenBeforeTheEventIsRaised) {
    // Starting at -1, a field whose event is never raised fails the checks at the end.
    struct Seen {
        int coins = -1;
        float sfx = -1, music = -1, sens = -1;
    } seen;
    int key = 0;
    // The handlers read the store and ignore any value passed to them, so a setter that raised its
    // event before saving would show the old value here.
    DataController::coinsChanged.Subscribe(&key, [&] { seen.coins = PlayerPrefs::GetInt("coins"); });
    DataController::sfxVolumeChanged.Subscribe(&key, [&](float) { seen.sfx = PlayerPrefs::GetFloat("sfx"); });
    DataController::musicVolumeChanged.Subscribe(&key, [&](float) { seen.music = PlayerPrefs::GetFloat("music"); });
    DataController::sensitivityChanged.Subscribe(&key,
                                                 [&](float) { seen.sens = PlayerPrefs::GetFloat("sensitivity"); });
    // Each new value differs from what the controller holds, since a setter given an unchanged
    // volume or sensitivity raises no event.
    data->AddCoins(40);
    data->setSfxVolume(0.3f);
    data->setMusicVolume(0.4f);
    data->setSensitivity(2.5f);
    DataController::coinsChanged.Unsubscribe(&key);
    DataController::sfxVolumeChanged.Unsubscribe(&key);
    DataController::musicVolumeChanged.Unsubscribe(&key);
    DataController::sensitivityChanged.Unsubscribe(&key);
    EXPECT_EQ(seen.coins, 40);
    EXPECT_FLOAT_EQ(seen.sfx, 0.3f);
    EXPECT_FLOAT_EQ(seen.music, 0.4f);
    EXPECT_FLOAT_EQ(seen.sens, 2.5f);
}

TEST_F(SavedProgress, VolumeWritesOnlyOnChange) {
    std::vector<float> events;
    int key = 0;
    DataController::sfxVolumeChanged.Subscribe(&key, [&](float v) { events.push_back(v); });
    // Without this read the cache would not yet hold the default 1.0, and the next call would not
    // be a test of setting an unchanged value.
    EXPECT_FLOAT_EQ(data->sfxVolume(), 1.0f);  // loads the cache
    data->setSfxVolume(1.0f);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(PlayerPrefs::HasKey("sfx")) << "setting the cached value writes nothing";
    // The first call saves and raises the event; the second finds 0.5 already cached and does
    // neither, so a single event is recorded.
    data->setSfxVolume(0.5f);
    data->setSfxVolume(0.5f);
    DataController::sfxVolumeChanged.Unsubscribe(&key);
    EXPECT_EQ(events, std::vector<float>{0.5f});
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("sfx"), 0.5f);
}

TEST_F(SavedProgress, SensitivityCompareUsesTheLastValueThisObjectSaw) {
    std::vector<float> events;
    int key = 0;
    DataController::sensitivityChanged.Subscribe(&key, [&](float v) { events.push_back(v); });
    data->setSensitivity(0.0f);  // the field starts at 0: nothing happens
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(PlayerPrefs::HasKey("sensitivity"));
    // This read puts 1.0 in the field the setter compares with. The same setSensitivity(0) that
    // did nothing above now counts as a change, is saved and raises the event.
    EXPECT_FLOAT_EQ(data->Sensitivity(), 1.0f);
    data->setSensitivity(0.0f);
    DataController::sensitivityChanged.Unsubscribe(&key);
    EXPECT_EQ(events, std::vector<float>{0.0f});
    // The default of 9 proves that the 0 was really stored.
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("sensitivity", 9), 0.0f);
}

TEST_F(SavedProgress, SensitivityIsReadFromTheStoreEveryTime) {
    EXPECT_FLOAT_EQ(data->Sensitivity(), 1.0f);
    PlayerPrefs::SetFloat("sensitivity", 0.4f);  // written behind the controller's back
    EXPECT_FLOAT_EQ(data->Sensitivity(), 0.4f);
    PlayerPrefs::DeleteKey("sensitivity");
    EXPECT_FLOAT_EQ(data->Sensitivity(), 1.0f) << "absent again: the default";
}

// The argument is the item, not the new level: each call adds one. Twelve calls take item 3 from
// level 1 to 13, and two calls take its value from 0 to 2.
TEST_F(SavedProgress, UpgradeCountersHaveNoUpperBound) {
    for (int i = 0; i < 12; ++i) data->SetLastUpgradeLevel(3);
    EXPECT_EQ(data->GetLastUpgradeLevel(3), 13);
    data->SetLastUpgradeValue(3);
    data->SetLastUpgradeValue(3);
    EXPECT_EQ(data->GetLastUpgradeValue(3), 2);
}

TEST_F(SavedProgress, GenericPrefs) {
    data->setPref("RemoveAd", 1);
    EXPECT_EQ(data->getPref("RemoveAd"), 1);
    EXPECT_TRUE(data->getPrefBool("RemoveAd"));
    data->setPref("RemoveAd", 2);
    // As a bool, 1 reads as true but 2 does not, so getPrefBool is no test for nonzero.
    EXPECT_FALSE(data->getPrefBool("RemoveAd"));
    EXPECT_EQ(data->getPref("missing"), 0);
}

// The key may hold the number 1 or the text "Unlocked", and writing one form replaces the other.
// HasKey is true for both, whereas a typed read misses the other form.
TEST_F(SavedProgress, DoNotShowAdsPresenceCoversBothWriters) {
    PlayerPrefs::SetInt("DoNotShowAds", 1);
    EXPECT_TRUE(PlayerPrefs::HasKey("DoNotShowAds"));
    EXPECT_NE(PlayerPrefs::GetString("DoNotShowAds"), "Unlocked") << "the int form does not read as the string";
    PlayerPrefs::SetString("DoNotShowAds", "Unlocked");
    EXPECT_TRUE(PlayerPrefs::HasKey("DoNotShowAds"));
    EXPECT_EQ(PlayerPrefs::GetString("DoNotShowAds"), "Unlocked");
    EXPECT_EQ(PlayerPrefs::GetInt("DoNotShowAds", 0), 0) << "one value of one kind per key";
}

TEST_F(SavedProgress, InstanceAccessorFindsTheLiveComponent) {
    EXPECT_EQ(DataController::instance(), data);
    Destroy(data);
    // The frame gives the destroy time to take effect; after it the accessor returns null, so
    // callers have to expect that.
    Step();
    EXPECT_EQ(DataController::instance(), nullptr);
}

}  // namespace
}  // namespace fps::test
