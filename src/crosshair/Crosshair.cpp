/*
 * Keeps a weapon's crosshair state and paints it in OnGUI. Match events flip `gamevisible`, while
 * shots, hits, kills and rewards only store a spread, a text or a time. OnGUI then draws from
 * those stored values and also moves them on, so it is both the painter and the clock of the
 * effects. Start must have run first, as it hands the presets their controller.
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

// Must mirror OnEnable pair by pair, or a disabled crosshair would go on receiving events.
// `gamevisible` keeps its last value while unsubscribed.
void Crosshair::OnDisable() {
    GameController::gameStarted.Unsubscribe(this, &Crosshair::ShowCrossHair);
    GameController::gameResumed.Unsubscribe(this, &Crosshair::ShowCrossHair);
    GameController::gameEnded.Unsubscribe(this, &Crosshair::HideCrosshair);
    GameController::gamePaused.Unsubscribe(this, &Crosshair::HideCrosshair);
}

void Crosshair::Start() {
    // A controller set before Start wins over the one found through the weapon. SetController and
    // the preset setters only store their argument, so a preset put in after Start needs its own
    // Initialize call.
    if (!controller) {
        if (auto* weapon = GetComponent<WeaponController>(); weapon && weapon->playerObj)
            controller = weapon->playerObj->GetComponent<ControllerBase>();
    }
    for (const auto& preset : {crosshairPreset, hitPreset, killPreset})
        if (preset) preset->Initialize(controller.get());
}

CrosshairState Crosshair::GetCrosshairState(int index) const {
    // Checked as a signed int, because a negative index would turn into a huge one in the cast
    // below.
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
    // The first row that matches the player's state wins, so the order of the table is its
    // priority. With no match the spread stays where it is, including any widening left by a shot.
    for (const CrosshairState& row : crosshairStates) {
        if (!controller->CompareState(row.state)) continue;
        const CrosshairSpread s = row.crosshairSpread;
        spread = UpdateSpread(spreadUpdateFunction, spread, s.value, s.speed * Time::deltaTime());
        break;
    }
    return spread;
}

void Crosshair::ApplyFireSpread() {
    // SmoothStep gets the full speed, so a shot's kick does not depend on frame length. The other
    // functions get it scaled: speed 10 in a 0.02 s frame passes 0.2.
    const float rate = spreadUpdateFunction == SpreadUpdateFunction::SmoothStep
                           ? fireSpread.speed
                           : fireSpread.speed * Time::deltaTime();
    spread = UpdateSpread(spreadUpdateFunction, spread, fireSpread.value, rate);
}

void Crosshair::ShowHitEffect() { storedHitSpread = hitSpread.value; }

void Crosshair::ShowKillEffect() {
    // -1 lies under the default hide value of 0, so DrawEffect skips the hit preset until the next
    // hit.
    storedHitSpread = -1;
    storedKillSpread = killSpread.value;
}

void Crosshair::ShowKillEffect(bool headShot) {
    ShowKillEffect();
    if (headShot) headShotLeft = kMarkSeconds;
}

// A second reward replaces the text and restarts the time; amounts are not summed.
void Crosshair::ShowReward(int coins) {
    rewardText = "+" + std::to_string(coins);
    rewardLeft = kMarkSeconds;
}

void Crosshair::DrawEffect(float& stored, float hideValue, const CrosshairSpread& effect,
                           const std::shared_ptr<CrosshairPreset>& preset) {
    // Tested before the step, so the last draw may be below the hide value: with a limit of 4, a
    // stored 5 that eases to 3 is still drawn once.
    if (stored < hideValue) return;
    stored = UpdateSpread(SpreadUpdateFunction::SmoothStep, stored, 0, effect.speed * Time::deltaTime());
    if (preset) preset->DrawElementsLayout(stored);
}

void Crosshair::OnGUI() {
    // Leaving here also freezes the spreads and the marks' remaining time.
    if (!gamevisible || !visible) return;
    if (!crosshairPreset) return;
    // The presets' rotations add up within this crosshair only.
    const Matrix4x4 before = GUI::matrix();
    crosshairPreset->DrawElementsLayout(GetSpreadValue());
    DrawEffect(storedHitSpread, hitHideValue, hitSpread, hitPreset);
    DrawEffect(storedKillSpread, killHideValue, killSpread, killPreset);
    GUI::setMatrix(before);
    // The marks over and under the centre, upright whatever the presets turned.
    const Vector2 c = CrosshairUtility::GetScreenCenter();
    // The marks run on unscaled time, unlike the spreads, so slow motion does not prolong them.
    // Each is drawn before its time is reduced, so one with 0.01 s left still shows for this pass.
    const float dt = Time::unscaledDeltaTime();
    const Color tint = GUI::color();
    if (headShotLeft > 0) {
        GUI::setColor(Color(1.0f, 0.82f, 0.2f, 1));
        GUI::Label(Rect(c.x - 70, c.y - 78, 140, 28), "HEADSHOT");
        headShotLeft = Mathf::Max(0.0f, headShotLeft - dt);
    }
    if (rewardLeft > 0) {
        GUI::setColor(Color(1.0f, 0.9f, 0.35f, 1));
        GUI::Label(Rect(c.x - 50, c.y + 44, 100, 28), rewardText);
        rewardLeft = Mathf::Max(0.0f, rewardLeft - dt);
    }
    GUI::setColor(tint);
}

}  // namespace fps
