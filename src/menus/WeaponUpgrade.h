#pragma once
/// What a weapon card's upgrade level does to the weapon. Upgrades are free
/// and the saved counter ("Item" + card + "UpgradedLevel", 1 when never
/// upgraded) keeps counting without a maximum; the effect stops growing at
/// level 5:
///
///   level      1     2     3     4     5 and above
///   damage   x1.00 x1.10 x1.20 x1.30 x1.40    (+10 % a level)
///   accuracy x1.00 x1.06 x1.12 x1.18 x1.24    (+6 % a level)
///   spread   1 / accuracy: x1.00 .. x0.806    (the cone narrows)
///
/// Levels below 1 read as 1. The card's bars show the upgraded stats
/// (UpgradedStat). For the weapon a match starts with: multiply its damage
/// per hit by damageMultiplier and its spread angles by spreadMultiplier.
/// The level is that of the card giving the weapon (CardForWeapon): modes
/// with a fixed weapon still use the upgrades of that weapon's card.

#include <vector>

#include "menus/InventoryCards.h"

namespace fps {

struct UpgradeEffect {
    /// The level the numbers come from: the saved level clamped to 1..kMaxUpgradeEffectLevel.
    int effectiveLevel = 1;
    /// Multiplies the weapon's damage per hit, >= 1.
    float damageMultiplier = 1;
    /// Multiplies the accuracy stat shown on the card, >= 1.
    float accuracyMultiplier = 1;
    /// Multiplies the weapon's spread angles (1 / accuracyMultiplier), 0..1.
    float spreadMultiplier = 1;
};

/// The level beyond which upgrades change nothing.
inline constexpr int kMaxUpgradeEffectLevel = 5;
/// Damage added per level above 1, as a fraction of the base.
inline constexpr float kDamageStepPerLevel = 0.10f;
/// Accuracy added per level above 1, as a fraction of the base.
inline constexpr float kAccuracyStepPerLevel = 0.06f;

/// The effect of a saved upgrade level (any int; pure, no store access).
UpgradeEffect UpgradeFor(int level);

/// A card stat (0..100) after a multiplier, rounded to the nearest whole
/// number and kept within 0..100 so it fits its bar.
int UpgradedStat(int baseStat, float multiplier);

/// The card (index in `cards`, the item number of the saved keys) that gives
/// weapon `weaponIndex` of the player's list; -1 when no card does.
int CardForWeapon(const std::vector<InventoryCard>& cards, int weaponIndex);

}  // namespace fps
