/*
 * Keeps three spread values, for the base, hit and kill presets, and draws them in that order in
 * OnGUI. Match events switch gamevisible, while shots, hits and kills only change the stored
 * spreads, which the next GUI pass eases and draws. Start finds the controller and hands it to the
 * presets, which need that call before they are drawn.
 */
#include "crosshair/Crosshair.h"

#include <string>

#include "core/GameController.h"
#include "kit/WeaponController.h"
#include "platform/ui/GUI.h"

namespace fps {

void Crosshair::Awake() { gamevisible = false; }

void Crosshair::OnEnable() {
    GameController::gameStarted.Subscribe(this, &Crosshair::ShowCrossHair);
    GameController::gameResumed.Subscribe(this, &Crosshair::ShowCrossHair);
    GameController::gameEnded.Subscribe(this, &Crosshair::HideCrosshair);
    GameController::gamePaused.Subscribe(this, &Crosshair::HideCrosshair);
}

// Mirrors OnEnable pair by pair. Events raised while disabled are missed, so gamevisible keeps its
// last value.
void Crosshair::OnDisable() {
    GameController::gameStarted.Unsubscribe(this, &Crosshair::ShowCrossHair);
    GameController::gameResumed.Unsubscribe(this, &Crosshair::ShowCrossHair);
    GameController::gameEnded.Unsubscribe(this, &Crosshair::HideCrosshair);
    GameController::gamePaused.Unsubscribe(this, &Crosshair::HideCrosshair);
}

void Crosshair::Start() {
    // A controller that was set beforehand is kept; otherwise it comes from the weapon's player
    // object. If none is found the presets receive null and skip their hide test.
    if (!controller) {
        if (auto* weapon = GetComponent<WeaponController>(); weapon && weapon->playerObj)
            controller = weapon->playerObj->GetComponent<ControllerBase>();
    }
    for (const auto& preset : {crosshairPreset, hitPreset, killPreset})
        if (preset) preset->Initialize(controller.get());
}

CrosshairState Crosshair::GetCrosshairState(int index) const {
    if (index < 0 || index >= GetCrosshairStatesLength()) {
        Debug::LogError("Crosshair state index " + std::to_string(index) + " is out of range.");
        return CrosshairState::none;
    }
    return crosshairStates[static_cast<std::size_t>(index)];
}

void Crosshair::SetCrosshairState(int index, CrosshairState state) {
    if (index < 0 || index >= GetCrosshairStatesLength()) {
        Debug::LogError("Crosshair state index " + std::to_string(index) + " is out of range.");
        return;
    }
    crosshairStates[static_cast<std::size_t>(index)] = state;
}

float Crosshair::GetSpreadValue() {
    if (crosshairStates.empty() || !controller) return spread;
    // The first matching row wins, so the table's order is its priority. With no match the spread
    // stays as it is.
    for (const CrosshairState& row : crosshairStates) {
        if (!controller->CompareState(row.state)) continue;
        const CrosshairSpread s = row.crosshairSpread;
        spread = UpdateSpread(spreadUpdateFunction, spread, s.value, s.speed * Time::deltaTime());
        break;
    }
    return spread;
}

void Crosshair::ApplyFireSpread() {
    // SmoothStep gets the speed unscaled, as one kick per shot; the other functions get it scaled
    // by frame time.
    const float rate = spreadUpdateFunction == SpreadUpdateFunction::SmoothStep
                           ? fireSpread.speed
                           : fireSpread.speed * Time::deltaTime();
    spread = UpdateSpread(spreadUpdateFunction, spread, fireSpread.value, rate);
}

void Crosshair::ShowHitEffect() { storedHitSpread = hitSpread.value; }

void Crosshair::ShowKillEffect() {
    // -1 lies below the default hide value of 0, so DrawEffect skips the hit effect.
    storedHitSpread = -1;
    storedKillSpread = killSpread.value;
}

void Crosshair::DrawEffect(float& stored, float hideValue, const CrosshairSpread& effect,
                           const std::shared_ptr<CrosshairPreset>& preset) {
    // The test comes before the easing: with a hide value of 5, a spread easing from 5.2 to 4.9 is
    // still drawn this once, then skipped.
    if (stored < hideValue) return;
    stored = UpdateSpread(SpreadUpdateFunction::SmoothStep, stored, 0, effect.speed * Time::deltaTime());
    if (preset) preset->DrawElementsLayout(stored);
}

void Crosshair::OnGUI() {
    if (!gamevisible || !visible) return;
    if (!crosshairPreset) return;
    // The presets' rotations add up within this crosshair only.
    const Matrix4x4 before = GUI::matrix();
    crosshairPreset->DrawElementsLayout(GetSpreadValue());
    DrawEffect(storedHitSpread, hitHideValue, hitSpread, hitPreset);
    DrawEffect(storedKillSpread, killHideValue, killSpread, killPreset);
    GUI::setMatrix(before);
}

}  // namespace fps
