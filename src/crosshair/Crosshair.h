#pragma once
/// A weapon's crosshair (a component on the weapon object). Draws up to
/// three presets every GUI pass: the base preset opened to a spread that
/// follows the player's state through the state table and widens on every
/// shot, a hit preset that flashes open on a hit, and a kill preset that does
/// the same on a kill (in place of the hit preset), with "HEADSHOT" over the
/// centre for a head shot and "+<coins>" under it for a counted kill, each
/// for kMarkSeconds of drawn time. Everything turns and centres on the
/// screen's middle as it is at each draw (a resize or full screen moves it).
/// Hidden until the match starts; follows the match's start, end, pause and
/// resume events while active.
///
/// Every GUI pass advances the spreads with the frame's game time, so a frame
/// with two passes advances them twice. The base preset is required to draw;
/// a hit or kill preset is required once its effect opens at or above its
/// hide value (a missing one is skipped).

#include <memory>
#include <string>
#include <vector>

#include "crosshair/CrosshairPreset.h"
#include "crosshair/CrosshairSpread.h"
#include "kit/PlayerHooks.h"
#include "platform/engine/Scene.h"

namespace fps {

class Crosshair : public Behaviour, public WeaponCrosshair {
public:
    Crosshair() = default;

    // ---- Design-time settings ----
    std::shared_ptr<CrosshairPreset> crosshairPreset;
    std::vector<CrosshairState> crosshairStates;
    CrosshairSpread fireSpread;
    std::shared_ptr<CrosshairPreset> hitPreset;
    CrosshairSpread hitSpread;
    float hitHideValue = 0;
    std::shared_ptr<CrosshairPreset> killPreset;
    CrosshairSpread killSpread;
    float killHideValue = 0;
    SpreadUpdateFunction spreadUpdateFunction = SpreadUpdateFunction::SmoothStep;
    float spread = 0;  ///< px
    bool visible = true;

    /// Advances the base spread for this draw and returns it, px.
    float GetSpreadValue();
    /// Kicks the base spread toward fireSpread once (one shot).
    void ApplyFireSpread() override;
    void ShowHitEffect() override;
    /// Ends a running hit effect and opens the kill effect.
    void ShowKillEffect();
    /// The kill effect, and with `headShot` the head-shot mark over it.
    void ShowKillEffect(bool headShot) override;
    /// "+<coins>" under the centre, for a kill the match counts.
    void ShowReward(int coins);
    /// Seconds the head-shot mark and the reward stay up, counted only while
    /// the crosshair is drawn (a replay's kill shows them once it is over).
    static constexpr float kMarkSeconds = 1.2f;
    /// What is up now: seconds left (0 when none) and the reward's text.
    float HeadShotMarkLeft() const { return headShotLeft; }
    float RewardLeft() const { return rewardLeft; }
    const std::string& RewardText() const { return rewardText; }
    void ShowCrossHair() { gamevisible = true; }
    void HideCrosshair() { gamevisible = false; }
    bool Visible() const { return visible; }
    void Visible(bool value) { visible = value; }
    bool IsVisible() const override { return visible; }
    void SetVisible(bool value) override { visible = value; }
    bool GameVisible() const { return gamevisible; }

    ControllerBase* GetController() const { return controller.get(); }
    void SetController(ControllerBase* c) { controller = c; }
    const std::shared_ptr<CrosshairPreset>& GetCrosshairPreset() const { return crosshairPreset; }
    void SetCrosshairPreset(std::shared_ptr<CrosshairPreset> p) { crosshairPreset = std::move(p); }
    const std::vector<CrosshairState>& GetCrosshairStates() const { return crosshairStates; }
    void SetCrosshairStates(std::vector<CrosshairState> s) { crosshairStates = std::move(s); }
    /// One row; out of range reads CrosshairState::none and writes nothing (logged).
    CrosshairState GetCrosshairState(int index) const;
    void SetCrosshairState(int index, CrosshairState state);
    int GetCrosshairStatesLength() const { return static_cast<int>(crosshairStates.size()); }
    float GetSpread() const { return spread; }
    void SetSpread(float v) { spread = v; }
    SpreadUpdateFunction GetSpreadUpdateFunction() const { return spreadUpdateFunction; }
    void SetSpreadUpdateFunction(SpreadUpdateFunction f) { spreadUpdateFunction = f; }
    CrosshairSpread GetFireSpread() const { return fireSpread; }
    void SetFireSpread(CrosshairSpread s) { fireSpread = s; }
    const std::shared_ptr<CrosshairPreset>& GetHitPreset() const { return hitPreset; }
    void SetHitPreset(std::shared_ptr<CrosshairPreset> p) { hitPreset = std::move(p); }
    CrosshairSpread GetHitSpread() const { return hitSpread; }
    void SetHitSpread(CrosshairSpread s) { hitSpread = s; }
    float GetHitHideValue() const { return hitHideValue; }
    void SetHitHideValue(float v) { hitHideValue = v; }
    const std::shared_ptr<CrosshairPreset>& GetKillPreset() const { return killPreset; }
    void SetKillPreset(std::shared_ptr<CrosshairPreset> p) { killPreset = std::move(p); }
    CrosshairSpread GetKillSpread() const { return killSpread; }
    void SetKillSpread(CrosshairSpread s) { killSpread = s; }
    float GetKillHideValue() const { return killHideValue; }
    void SetKillHideValue(float v) { killHideValue = v; }
    float StoredHitSpread() const { return storedHitSpread; }
    float StoredKillSpread() const { return storedKillSpread; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnGUI() override;

private:
    void DrawEffect(float& stored, float hideValue, const CrosshairSpread& effect,
                    const std::shared_ptr<CrosshairPreset>& preset);

    bool gamevisible = true;
    Ref<ControllerBase> controller;
    float storedHitSpread = 0;
    float storedKillSpread = 0;
    float headShotLeft = 0;
    float rewardLeft = 0;
    std::string rewardText;
};

}  // namespace fps
