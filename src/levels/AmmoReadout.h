#pragma once
/// The ammunition on the HUD, for the player's current weapon when it uses
/// ammunition (not a melee weapon, not empty hands): "rounds in the magazine /
/// rounds in reserve", a prompt when the magazine is empty and no reload runs
/// ("RELOAD", or "NO AMMO" with nothing left in reserve), and a bar that fills
/// over each reload step while reloading. Hidden for weapons without
/// ammunition. The texts are rewritten only when what they say changes.

#include <string>

#include "platform/engine/Scene.h"

namespace fps {

class FPSPlayer;
class Slider;
class Text;
class WeaponController;

class AmmoReadout : public Behaviour {
public:
    static constexpr const char* kReloadPrompt = "RELOAD";
    static constexpr const char* kNoAmmoPrompt = "NO AMMO";

    /// The player whose weapon is shown; the live player when unset.
    Ref<FPSPlayer> player;
    Ref<Text> AmmoText;
    Ref<Text> ReloadPrompt;
    Ref<Slider> ReloadBar;

    /// Whether `weapon` fires rounds from a magazine.
    static bool UsesAmmunition(const WeaponController& weapon);
    /// "15 / 45".
    static std::string Format(int inMagazine, int inReserve);
    /// 0..1 through the running reload step of `weapon` (0 when none runs).
    static float ReloadProgress(const WeaponController& weapon);

protected:
    void LateUpdate() override;

private:
    void Show(GameObject* go, bool shown);
    int shownMagazine_ = -1, shownReserve_ = -1;
};

}  // namespace fps
