// Weapon files, alone and as a one-file set.
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "kit/WeaponFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fps;
    fuzz::QuietLog();
    const WeaponLoadResult r = ParseWeapon(fuzz::AsText(data, size), "weapon.json");
    if (!r.ok()) {
        fuzz::RequireMessage(r.error, "weapon.json");
        return 0;
    }
    fuzz::Require(r.weapon.index >= 0 && r.weapon.index < kMaxWeapons, "weapon index out of range accepted");
    // A single file is never a complete set; the set check must say so, not crash.
    const WeaponSet set = CheckWeaponSet({r}, "weapons");
    fuzz::Require(!set.ok(), "a one-weapon set passed the set check");
    // The good file keeps its weapon (a bad set leaves out only bad files).
    fuzz::Require(set.weapons.size() == 1 && set.weapons[0].index == r.weapon.index, "the good weapon was lost");
    return 0;
}
