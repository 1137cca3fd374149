/*
 * Drives the scope overlay. ScopeActivation flips the state at once, then either snaps alpha and
 * field of view to their end values or leaves them to ActivationRoutine, which fades both over
 * several frames. Level changes from the wheel, the gamepad button and the slider meet in
 * ApplyLevel, which pushes the selected level to the label, the camera and the sensitivity.
 * Ballistics events, subscribed while the component is enabled, refresh the zero distance and
 * lower and re-raise the scope around a replay. The selected level survives lowering, so the next
 * raise resumes there.
 */
#include "ballistics/DynamicScopeSystem.h"

#include <cmath>
#include <cstdio>

#include "ballistics/SniperAndBallisticsSystem.h"
#include "kit/InputState.h"
#include "platform/math/Mathf.h"
#include "platform/ui/Canvas.h"

namespace fps {

using Ballistics = SniperAndBallisticsSystem;

std::string DynamicScopeSystem::FormatZeroDistance(float metres) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%03d", Mathf::RoundToInt(metres));
    return buf;
}

void DynamicScopeSystem::Awake() {
    _instance.Register(this);
    KitHooks::scopeSlider = this;
    m_canvasGroup = GetComponent<CanvasGroup>();
    if (!m_canvasGroup) m_canvasGroup = gameObject()->AddComponent<CanvasGroup>();
    m_canvasGroup->alpha = 0;
    m_canvasGroup->interactable = false;
    m_canvasGroup->blocksRaycasts = false;
    if (m_mainCamera) m_defaultFOV = m_mainCamera->FieldOfView();
    s_sensitivityMultiplier = 1;
    if (Transform* parent = transform()->parent()) {
        if (auto* canvas = parent->GetComponentInParent<Canvas>()) m_canvasRT = canvas->rectTransform();
    }
    if (m_ZoomSlider) {
        m_ZoomSlider->setMaxValue(static_cast<float>(m_zoomLevels.size()));
        m_ZoomSlider->onValueChanged.Subscribe(this, &DynamicScopeSystem::zoomValueChanged);
    }
}

void DynamicScopeSystem::Start() {
    if (m_ZoomSlider) m_ZoomSlider->gameObject()->SetActive(false);
    if (m_zoomLevelText) m_zoomLevelText->gameObject()->SetActive(false);
}

void DynamicScopeSystem::Update() {
    // Runs ahead of the early return below, so a label shown just before the scope is lowered or a
    // replay starts still hides on time.
    if (m_levelLabelHideAt >= 0 && Time::unscaledTimeAsDouble() >= m_levelLabelHideAt) {
        m_levelLabelHideAt = -1;
        if (m_zoomLevelText) m_zoomLevelText->gameObject()->SetActive(false);
    }
    const Ballistics* b = Ballistics::instance();
    if (!m_isActive || m_zoomLevels.empty() || (b && b->BulletTimeRunning())) return;
    const float wheel = InputState::GetAxis(InputState::kScrollAxis);
    // Only the sign of the wheel counts: 0.1 and 0.3 in one frame both move a single level.
    // Gamepad presses are counted instead, so 2 moves two levels.
    if (wheel > 0) StepMagnification(1);
    if (wheel < 0) StepMagnification(-1);
    const int presses = Mathf::RoundToInt(InputState::GetAxis(kMagnificationAxis));
    if (presses > 0) StepMagnification(presses, true);
}

void DynamicScopeSystem::StepMagnification(int steps, bool wrap) {
    const int count = static_cast<int>(m_zoomLevels.size());
    if (count == 0 || steps == 0) return;
    int level = m_currentZoomLevel + steps;
    // With 3 levels, one step up from level 2 wraps to 3 % 3 = 0, or clamps back to 2 and changes
    // nothing. Adding count before the second % keeps downward wraps in range, since -1 % 3 is -1
    // in C++.
    level = wrap ? ((level % count) + count) % count : Mathf::Clamp(level, 0, count - 1);
    if (level == m_currentZoomLevel) return;
    m_currentZoomLevel = level;
    ApplyLevel();
}

void DynamicScopeSystem::ShowLevelLabel() {
    if (!m_zoomLevelText) return;
    m_zoomLevelText->gameObject()->SetActive(true);
    m_levelLabelHideAt = Time::unscaledTimeAsDouble() + kLevelLabelSeconds;
}

void DynamicScopeSystem::OnDestroy() {
    // Another scope may have installed itself as the hook since; clearing it unconditionally would
    // disconnect that one.
    if (KitHooks::scopeSlider == this) KitHooks::scopeSlider = nullptr;
}

void DynamicScopeSystem::ShowZoomSlider(bool show) {
    if (m_ZoomSlider) m_ZoomSlider->gameObject()->SetActive(show);
}

void DynamicScopeSystem::OnEnable() {
    Ballistics::EBulletActivated.Subscribe(this, &DynamicScopeSystem::OnBulletActivated);
    Ballistics::EZeroDistanceChanged.Subscribe(this, &DynamicScopeSystem::OnZeroDistanceChanged);
    Ballistics::EBulletTimeStarted.Subscribe(this, &DynamicScopeSystem::OnBulletTimeStarted);
    Ballistics::EBulletTimeEnded.Subscribe(this, &DynamicScopeSystem::OnBulletTimeEnded);
}

void DynamicScopeSystem::OnDisable() {
    Ballistics::EBulletActivated.Unsubscribe(this, &DynamicScopeSystem::OnBulletActivated);
    Ballistics::EZeroDistanceChanged.Unsubscribe(this, &DynamicScopeSystem::OnZeroDistanceChanged);
    Ballistics::EBulletTimeStarted.Unsubscribe(this, &DynamicScopeSystem::OnBulletTimeStarted);
    Ballistics::EBulletTimeEnded.Unsubscribe(this, &DynamicScopeSystem::OnBulletTimeEnded);
}

void DynamicScopeSystem::ScopeActivation(bool activate, std::shared_ptr<BulletProperties> properties, float delay,
                                         bool instantActivation) {
    // m_isActive holds the requested state, not the fade's progress. A reversal in mid-fade
    // therefore gets through, while a repeated request neither restarts the fade nor replaces the
    // stored properties.
    if (activate == m_isActive) return;
    if (activate && m_zoomLevels.empty()) {
        Debug::LogWarning("The scope has no zoom levels and cannot be raised.");
        return;
    }
    // The view goes back to what it was before the scope came up, which is
    // not always what the camera had when the scope was made (the sights may
    // have set the weapon's own field of view since). Only from a fully
    // lowered scope: mid-fade the camera is on its way between the two.
    if (activate && !m_activationRoutine && m_mainCamera) m_defaultFOV = m_mainCamera->FieldOfView();
    m_isActive = activate;
    m_currentBulletProperties = std::move(properties);
    // A fade left running would compete with the new one for alpha and field of view, and would
    // set m_isActive back to its own target when it finished.
    if (m_activationRoutine) StopRoutine(m_activationRoutine);
    m_activationRoutine = {};
    if (!instantActivation) m_activationRoutine = StartRoutine(ActivationRoutine(activate, delay));

    if (activate) {
        const ZoomLevel& level = m_zoomLevels[static_cast<std::size_t>(m_currentZoomLevel)];
        if (m_zoomLevelText) m_zoomLevelText->text = level.m_level;
        // The magnification shows as the scope comes up, as on every change.
        if (!instantActivation) ShowLevelLabel();
        s_sensitivityMultiplier = level.m_sensitivityMultiplier;
        // Must come after m_isActive is set, because the method ignores calls while the scope is
        // lowered.
        OnZeroDistanceChanged();
        if (instantActivation) {
            if (m_canvasGroup) m_canvasGroup->alpha = 1;
            if (m_mainCamera) m_mainCamera->SetFieldOfView(level.m_cameraFOV);
        }
    } else {
        s_sensitivityMultiplier = 1;
        if (instantActivation) {
            if (m_canvasGroup) m_canvasGroup->alpha = 0;
            if (m_mainCamera) m_mainCamera->SetFieldOfView(m_defaultFOV);
        }
    }
}

Routine DynamicScopeSystem::ActivationRoutine(bool activate, float delay) {
    if (delay != 0) co_await Seconds{delay};
    if (weaponCamera) weaponCamera->SetOn(!activate);
    // Start values are read after the delay and from the live state, so a reversed fade carries on
    // without a jump: interrupted at alpha 0.4, lowering runs from 0.4 to 0.
    const float alphaFrom = m_canvasGroup ? m_canvasGroup->alpha : 0.0f;
    const float alphaTo = activate ? 1.0f : 0.0f;
    const float fovFrom = m_mainCamera ? m_mainCamera->FieldOfView() : m_defaultFOV;
    const float fovTo = activate && !m_zoomLevels.empty()
                            ? m_zoomLevels[static_cast<std::size_t>(m_currentZoomLevel)].m_cameraFOV
                            : m_defaultFOV;
    float t = 0;
    while (t < 1) {
        co_await NextFrame{};
        // With a 0.1 s fade, two 0.08 s frames give t = 0.8, then 1.6, which the clamp turns into
        // exactly 1. A duration of 0 or less finishes in one frame instead of dividing by zero.
        t += m_fadeDuration > 0 ? Time::deltaTime() / m_fadeDuration : 1.0f;
        const float f = Mathf::Clamp01(t);
        if (m_canvasGroup) m_canvasGroup->alpha = alphaFrom + (alphaTo - alphaFrom) * f;
        if (m_mainCamera) m_mainCamera->SetFieldOfView(fovFrom + (fovTo - fovFrom) * f);
    }
    m_isActive = activate;
    // An empty handle marks the fade as complete, which lets the next raise record m_defaultFOV
    // again.
    m_activationRoutine = {};
}

// Indexes the list unchecked: callers must first make sure that it isn't empty and that
// m_currentZoomLevel is within it.
void DynamicScopeSystem::ApplyLevel() {
    const ZoomLevel& level = m_zoomLevels[static_cast<std::size_t>(m_currentZoomLevel)];
    if (m_zoomLevelText) m_zoomLevelText->text = level.m_level;
    if (m_mainCamera) m_mainCamera->SetFieldOfView(level.m_cameraFOV);
    s_sensitivityMultiplier = level.m_sensitivityMultiplier;
    if (fpsPlayer) fpsPlayer->SetWeaponZoomSensitivity(level.m_sensitivityMultiplier);
    ShowLevelLabel();
}

void DynamicScopeSystem::ZoomIn() {
    if (m_zoomLevels.empty()) {
        Debug::LogWarning("The scope has no zoom levels to step.");
        return;
    }
    // Leaving the first level while zoom isn't held also presses the zoom button. The step follows
    // either way, and at the last level ApplyLevel still runs and shows the label again.
    if (m_currentZoomLevel == 0 && fpsPlayer && !fpsPlayer->ZoomHeld()) OnPointerDown();
    m_currentZoomLevel = Mathf::Min(m_currentZoomLevel + 1, static_cast<int>(m_zoomLevels.size()) - 1);
    ApplyLevel();
}

void DynamicScopeSystem::ZoomOut() {
    if (m_zoomLevels.empty()) {
        Debug::LogWarning("The scope has no zoom levels to step.");
        return;
    }
    m_currentZoomLevel -= 1;
    // Going from 2 to 1 only steps. Going from 1 to 0, or calling this at 0 already, ends at level
    // 0 and presses the zoom button as well.
    if (m_currentZoomLevel <= 0) {
        m_currentZoomLevel = 0;
        OnPointerDown();
    }
    ApplyLevel();
}

void DynamicScopeSystem::zoomValueChanged(float value) {
    // Only the direction against the last value matters: a slider jump from 1 to 3 is one ZoomIn.
    if (value > m_tempzoomvalue) ZoomIn();
    else ZoomOut();
    m_tempzoomvalue = value;
}

void DynamicScopeSystem::OnPointerDown() {
    if (fpsPlayer) fpsPlayer->PressZoom();
}

void DynamicScopeSystem::OnZeroDistanceChanged() {
    if (!m_isActive || !m_zeroDistanceText) return;
    const Ballistics* b = Ballistics::instance();
    m_zeroDistanceText->text = FormatZeroDistance(b ? b->CurrentZeroDistance() : 0.0f);
}

void DynamicScopeSystem::OnBulletTimeStarted(Transform*, Transform*, std::vector<BulletPoint>&, float) {
    // A scope that is already down leaves the flag unset, so the replay's end raises only a scope
    // that its start lowered.
    if (!m_isActive) return;
    m_wasActiveWhenBulletTimeStarted = true;
    // Lowered instantly because the fade counts game time, which the replay slows. The properties
    // go in as a copy of the pointer, so the move inside ScopeActivation stores the same ones for
    // the later raise.
    ScopeActivation(false, m_currentBulletProperties, 0, true);
}

void DynamicScopeSystem::OnBulletTimeEnded() {
    if (!m_wasActiveWhenBulletTimeStarted) return;
    m_wasActiveWhenBulletTimeStarted = false;
    ScopeActivation(true, m_currentBulletProperties, 0, true);
}

}  // namespace fps
