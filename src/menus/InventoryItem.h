#pragma once
/// One weapon card of the inventory panel. Its position in
/// InventoryController::InventoryItems is the item number of the saved keys
/// (ownership, selection, upgrades).

#include <string>

#include "platform/engine/Object.h"

namespace fps {

class GameObject;

struct InventoryItem {
    /// Highlight frame of the card, shown only on the highlighted card.
    Ref<GameObject> selectedImage;
    /// Lock overlay of the card, shown while the weapon is not owned.
    Ref<GameObject> inventoryItemlockButtons;
    /// Weapon name shown on the panel.
    std::string nameOfInventory;
    /// Price in coins; 0 or less means free.
    int price = 0;
    // Stats shown on the five bars, 0..100.
    int Damage = 0;
    int Accuracy = 0;
    int Handling = 0;
    int Range = 0;
    int RateOfFire = 0;
    /// Owned from the start.
    bool unlockByDefault = false;
    /// Index of this weapon in the player's weapon list at match start.
    int WeaponIndex = 0;
};

}  // namespace fps
