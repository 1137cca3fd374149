#pragma once
/// The sniper scope overlay (one per scene, on the overlay's canvas object).
/// Raising it fades the overlay in over m_fadeDuration seconds of game time
/// while the main camera's field of view narrows to the selected level's,
/// with the weapon camera off; lowering reverses both. It shows the level's
/// label and the ballistics component's zero distance ("000" format), steps
/// levels from the zoom slider, sets the look-sensitivity factor per level,
/// and steps aside (instantly) for a bullet-time sequence, coming back when
/// it ends.
///
/// While raised (and no replay runs) the mouse wheel steps the level up
/// and down within the list (kScrollAxis, 0.1 a notch), and the gamepad's
/// magnification button (axis kMagnificationAxis, 1 a press) steps it up,
/// from the last level round to the first. The level label shows for
/// kLevelLabelSeconds of real time after every change of level; the touch
/// slider keeps its own ZoomIn / ZoomOut.
///
/// Needs at least one zoom level to be raised or stepped; with none, those
/// calls log a warning and change nothing. Missing labels, slider, cameras
/// or player link are skipped. KitScopePlayerLink joins it to the kit.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ballistics/BulletPoint.h"
#include "ballistics/BulletProperties.h"
#include "ballistics/ScopePlayerLink.h"
#include "ballistics/ViewCamera.h"
#include "ballistics/ZoomLevel.h"
#include "kit/PlayerHooks.h"
#include "platform/engine/Scene.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace fps {

class DynamicScopeSystem : public Behaviour, public ScopeSliderHook, public IPointerDownHandler {
public:
    /// One press of the gamepad's magnification button (fed by the input bridge).
    static constexpr std::string_view kMagnificationAxis = "Scope Magnification";
    /// Real seconds the level label stays after a change of level.
    static constexpr float kLevelLabelSeconds = 1.5f;
    static constexpr int DROP_DISTANCE_INTERVAL = 100;
    static constexpr int MIN_MUZZLEVELOCTIY_TOCALCULATE = 100;

    // ---- Scene settings ----
    Ref<ViewCamera> m_mainCamera;
    Ref<ViewCamera> weaponCamera;
    /// Set before the component is created: its maximum becomes the level
    /// count and its value changes call zoomValueChanged.
    Ref<Slider> m_ZoomSlider;
    Ref<Text> m_zeroDistanceText;
    /// Fade time of the overlay and the field of view, s of game time (> 0).
    float m_fadeDuration = 0.1f;
    /// Magnifications, lowest first.
    std::vector<ZoomLevel> m_zoomLevels;
    Ref<Text> m_zoomLevelText;
    Ref<GameObject> m_extraWindPointIndicator;
    Ref<ScopePlayerLink> fpsPlayer;

    /// The live scope, or the first one in the loaded scenes.
    static DynamicScopeSystem* instance() { return _instance.Get(); }
    /// Look-sensitivity factor of the current level while raised, else 1.
    static float ScopeSensitivityMultiplier() { return s_sensitivityMultiplier; }

    /// Raises (true) or lowers the scope; `delay` s of game time before the
    /// fade; `instantActivation` skips the fade (and the weapon camera).
    void ScopeActivation(bool activate, std::shared_ptr<BulletProperties> properties, float delay,
                         bool instantActivation);
    void ZoomIn();
    void ZoomOut();
    /// Moves the level by `steps` (clamped to the list, or round it with
    /// `wrap`) without touching the zoom button; shows the label.
    void StepMagnification(int steps, bool wrap = false);
    /// The slider's value-changed notification.
    void zoomValueChanged(float value);
    /// A press on the overlay: presses the player's zoom button once.
    void OnPointerDown();
    void OnPointerDown(PointerEventData&) override { OnPointerDown(); }

    void OnZeroDistanceChanged();
    void OnBulletTimeStarted(Transform* bullet, Transform* hitTarget, std::vector<BulletPoint>& path, float total);
    void OnBulletTimeEnded();
    /// The zoom button shows the slider while a scope zoom is held (the kit's
    /// slider hook; the scope installs itself as that hook while it lives).
    void ShowZoomSlider(bool show) override;

    // ---- Observers ----
    bool IsActive() const { return m_isActive; }
    int CurrentZoomLevel() const { return m_currentZoomLevel; }
    float DefaultFOV() const { return m_defaultFOV; }
    float Alpha() const { return m_canvasGroup ? m_canvasGroup->alpha : 0.0f; }
    bool WasActiveWhenBulletTimeStarted() const { return m_wasActiveWhenBulletTimeStarted; }
    /// "000" format: whole number, at least three digits.
    static std::string FormatZeroDistance(float metres);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Routine ActivationRoutine(bool activate, float delay);
    void ApplyLevel();
    void ShowLevelLabel();
    void OnBulletActivated(BulletProperties&) {}

    static inline InstanceSlot<DynamicScopeSystem> _instance;
    static inline float s_sensitivityMultiplier = 1;

    bool m_isActive = false;
    bool m_wasActiveWhenBulletTimeStarted = false;
    float m_defaultFOV = 60;
    int m_currentZoomLevel = 0;
    Ref<RectTransform> m_canvasRT;
    std::shared_ptr<BulletProperties> m_currentBulletProperties;
    RoutineHandle m_activationRoutine;
    Ref<CanvasGroup> m_canvasGroup;
    float m_tempzoomvalue = 0;
    /// Real time at which the level label hides again (below 0: not shown by a change).
    double m_levelLabelHideAt = -1;
};

}  // namespace fps
