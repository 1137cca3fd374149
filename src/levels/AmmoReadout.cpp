/*
 * Polls the current weapon once per late frame and turns its state into what three HUD pieces
 * show. Any of the pieces may be unset and is then skipped. Without a player, a weapon or
 * ammunition, everything is hidden and the frame ends early, so the later steps can read the
 * weapon without a null check.
 */
#include "levels/AmmoReadout.h"

#include "kit/WeaponController.h"
#include "platform/math/Mathf.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "player/FPSPlayer.h"

namespace fps {

bool AmmoReadout::UsesAmmunition(const WeaponController& weapon) {
    return !weapon.unarmed && weapon.meleeSwingDelay <= 0 && weapon.bulletsPerClip > 0;
}

std::string AmmoReadout::Format(int inMagazine, int inReserve) {
    return std::to_string(inMagazine) + " / " + std::to_string(inReserve);
}

float AmmoReadout::ReloadProgress(const WeaponController& weapon) {
    // A reload time of zero or less returns here, which also keeps the division below from
    // dividing by zero.
    if (!weapon.lastReload || weapon.reloadTime <= 0) return 0;
    // A 2 second reload started at 10 gives 0.75 at 11.5, and stays at 1 if it overruns.
    return Mathf::Clamp01((Time::time() - weapon.reloadStartTime) / weapon.reloadTime);
}

void AmmoReadout::Show(GameObject* go, bool shown) {
    if (go && go->activeSelf() != shown) go->SetActive(shown);
}

// After the weapons' own frame, so a shot or a finished reload shows at once.
void AmmoReadout::LateUpdate() {
    FPSPlayer* p = player ? player.get() : FPSPlayer::instance();
    const WeaponController* weapon = p ? p->WeaponBehaviorComponent.get() : nullptr;
    const bool uses = weapon && UsesAmmunition(*weapon);
    Text* ammo = AmmoText.get();
    Text* prompt = ReloadPrompt.get();
    Slider* bar = ReloadBar.get();
    if (ammo) Show(ammo->gameObject(), uses);
    if (!uses) {
        if (prompt) Show(prompt->gameObject(), false);
        if (bar) Show(bar->gameObject(), false);
        return;
    }
    // The remembered counts start at -1, so a first count of 0 / 0 is still written. They are not
    // tied to a weapon: equal counts after a switch read the same.
    if (ammo && (weapon->bulletsLeft != shownMagazine_ || weapon->ammo != shownReserve_)) {
        shownMagazine_ = weapon->bulletsLeft;
        shownReserve_ = weapon->ammo;
        ammo->text = Format(shownMagazine_, shownReserve_);
    }
    const bool reloading = weapon->lastReload;
    if (prompt) {
        const bool empty = weapon->bulletsLeft <= 0 && !reloading;
        Show(prompt->gameObject(), empty);
        const char* say = weapon->ammo > 0 ? kReloadPrompt : kNoAmmoPrompt;
        if (empty && prompt->text != say) prompt->text = say;
    }
    if (bar) {
        Show(bar->gameObject(), reloading);
        if (reloading) bar->setValue(ReloadProgress(*weapon));
    }
}

}  // namespace fps
