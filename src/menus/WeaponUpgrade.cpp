/*
 * Turns a saved upgrade level into multipliers and applies them to card stats, using pure
 * functions that keep no state.
 */
#include "menus/WeaponUpgrade.h"

#include <algorithm>
#include <cmath>

namespace fps {

UpgradeEffect UpgradeFor(int level) {
    UpgradeEffect e;
    e.effectiveLevel = std::clamp(level, 1, kMaxUpgradeEffectLevel);
    const float steps = static_cast<float>(e.effectiveLevel - 1);
    e.damageMultiplier = 1.0f + kDamageStepPerLevel * steps;
    e.accuracyMultiplier = 1.0f + kAccuracyStepPerLevel * steps;
    e.spreadMultiplier = 1.0f / e.accuracyMultiplier;
    return e;
}

int CardForWeapon(const std::vector<InventoryCard>& cards, int weaponIndex) {
    // The first matching card wins if several give the same weapon.
    for (size_t k = 0; k < cards.size(); ++k) {
        if (cards[k].weaponIndex == weaponIndex) return static_cast<int>(k);
    }
    return -1;
}

// At x1.24, a stat of 50 becomes 62, while 90 gives 111.6 and is capped at 100.
int UpgradedStat(int baseStat, float multiplier) {
    const float v = std::round(static_cast<float>(baseStat) * multiplier);
    return std::clamp(static_cast<int>(v), 0, 100);
}

}  // namespace fps
